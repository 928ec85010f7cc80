/*
 * Writes a car export as a self-contained kit folder: a car.json manifest, the copied asset files
 * and two record files. KitManifest builds the manifest from a CarExport, and the Choice helpers
 * spell each driving enum as its manifest word. WriteKit checks the target with KitFolderRefusal,
 * lays out the folders through a FileLayer, copies files, writes the records and then the
 * manifest. On any failure it empties the folder again.
 */
#include "manifest/kit.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <system_error>
#include <vector>

#include "core/change/changeplan.h"
#include "core/files/fileio.h"
#include "core/format/pathtext.h"

namespace vehiquo {
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Each Choice compares in turn, and any value not matched earlier gets the last word: a Drive that
// is neither Front nor Rear gives "all".
std::string Choice(Drive d) {
  return d == Drive::Front ? "front" : d == Drive::Rear ? "rear" : "all";
}
std::string Choice(Steering s) {
  return s == Steering::Front ? "front" : s == Steering::Rear ? "rear" : "both";
}
std::string Choice(Handbrake h) {
  return h == Handbrake::Front ? "front" : h == Handbrake::Rear ? "rear" : h == Handbrake::Both ? "both" : "none";
}
std::string Choice(Exhaust e) {
  return e == Exhaust::White ? "white" : e == Exhaust::Black ? "black" : e == Exhaust::Flames ? "flames" : "none";
}

}  // namespace

// The record paths are the fixed names that WriteKit writes the two records to.
json KitManifest(const CarExport& car) {
  json manifest = {
      {"name", car.Name},
      {"model", car.Model},
      {"properties",
       {{"vehicle_record", "records/vehicle.bin"}, {"cyclopedia_record", "records/cyclopedia.bin"}}},
      {"shadow_of", {{"car_model", car.ShadowCarModel}}},
  };
  // A nonzero ManufacturerNumber is written as a number; zero writes the Manufacturer string
  // instead.
  if (car.ManufacturerNumber != 0)
    manifest["manufacturer"] = car.ManufacturerNumber;
  else
    manifest["manufacturer"] = car.Manufacturer;
  json colours = json::array();
  // ColourModels is read at every ColourNames position, so it must be at least as long.
  for (std::size_t d = 0; d < car.ColourNames.size(); ++d)
    colours.push_back({{"name", car.ColourNames[d]}, {"model", GenericPathText(car.ColourModels[d])}});
  manifest["colours"] = std::move(colours);
  // The explosion is either a file, with an optional name, or another car's model, never both.
  if (!car.ExplosionFile.empty()) {
    manifest["explosion"] = {{"file", GenericPathText(car.ExplosionFile)}};
    if (!car.ExplosionName.empty()) manifest["explosion"]["name"] = car.ExplosionName;
  } else {
    manifest["explosion"] = {{"car_model", car.ExplosionCarModel}};
  }
  if (!car.PreviewFile.empty()) manifest["preview"] = {{"file", GenericPathText(car.PreviewFile)}};
  // Without DrivingChoices, the drive, steering, handbrake, convertible and exhaust keys are left
  // out entirely.
  if (car.DrivingChoices) {
    const Driving& d = *car.DrivingChoices;
    manifest["drive"] = Choice(d.DriveWheels);
    manifest["steering"] = Choice(d.SteeringWheels);
    manifest["handbrake"] = Choice(d.HandbrakeWheels);
    manifest["convertible"] = d.Convertible;
    manifest["exhaust"] = Choice(d.ExhaustFumes);
  }
  manifest["car_data"] = car.CarData;
  if (!car.TexturesFromGame.empty()) manifest["textures_from_game"] = car.TexturesFromGame;
  return manifest;
}

void WriteKit(const CarExport& car, const fs::path& kitFolder) {
  if (const std::optional<ErrorInfo> refusal = KitFolderRefusal(car.GameFolder, kitFolder))
    throw GameFileError(*refusal);
  const fs::path kit = KitFolderPlace(kitFolder);
  std::error_code ec;
  // Records whether the kit path was absent beforehand; symlink_status does not follow links, so a
  // link there counts as present.
  const bool made = !fs::exists(fs::symlink_status(kit, ec));
  FileLayer files;
  try {
    fs::create_directories(kit, ec);
    if (ec) throw FileAccessError(kitFolder, FileAction::CreateFolder, ec.message());
    for (const char* folder : {"models", "maps", "records"}) files.CreateFolder(kit / folder);
    for (const KitFile& file : car.Files) files.CopyFile(file.From, kit / file.To, kMaxAssetFileSize);
    files.ReplaceFile(kit / "records/vehicle.bin", car.VehicleRecord);
    files.ReplaceFile(kit / "records/cyclopedia.bin", car.CyclopediaRecord);
    // The manifest is written last, with two-space indentation and a trailing newline.
    files.ReplaceFile(kit / "car.json", KitManifest(car).dump(2) + '\n');
  } catch (...) {
    // No half kit is left to be mistaken for one: the folder was new or empty, so all in it is ours.
    for (const fs::path& entry : std::vector<fs::path>(fs::directory_iterator(kit, ec), {}))
      fs::remove_all(entry, ec);
    // The folder itself is removed only when this call made it; a folder that already existed is
    // left in place, emptied.
    if (made) fs::remove(kit, ec);
    // Cleanup errors go into ec and are ignored, so the original exception is the one rethrown.
    throw;
  }
}

}  // namespace vehiquo
