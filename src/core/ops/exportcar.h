#pragma once

// Taking a car out of a game as a kit another game can add: its table data, its own
// vehicle and encyclopedia records (so its handling travels), its model files, the
// textures its models ask for that are loose in maps/, and its preview picture. The
// front ends write the kit (a manifest beside the files); this says what goes in it.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/game/loader.h"
#include "core/ops/addcar.h"

namespace vehiquo {

enum class ExportNoteKind {
  ColourModelsDiffer,  // Number: the colour (1-based); File: its second model, not carried
  DrivingNotAChoice,   // the vehicle record's driving bytes are no choice: they travel as they are
  ShadowOfItsOwn,      // the car's shadow model is no other car's; Name: the car the kit borrows it from
};

struct ExportNote {
  ExportNoteKind Kind = ExportNoteKind::ColourModelsDiffer;
  std::filesystem::path File;
  int Number = 0;
  std::string Name;  // UTF-8

  friend bool operator==(const ExportNote&, const ExportNote&) = default;
};

// A file of the game that goes into the kit: To is relative to the kit folder.
struct KitFile {
  std::filesystem::path From;
  std::filesystem::path To;
};

// Names and texts in UTF-8; kit paths relative to the kit folder, with '/'.
struct CarExport {
  int Number = 0;
  std::string Name;
  std::string Model;
  std::string Manufacturer;
  std::vector<std::string> ColourNames;
  std::vector<std::filesystem::path> ColourModels;
  std::array<std::string, kCarDataLines> CarData;
  std::optional<Driving> DrivingChoices;  // nothing: see DrivingNotAChoice
  std::filesystem::path ExplosionFile;    // the car's own explosion model, or empty
  std::string ExplosionCar;               // else the car whose explosion model it uses
  std::filesystem::path PreviewFile;      // empty without a loose picture
  std::string ShadowCar;
  std::string VehicleRecord;     // the game's bytes for the car, whole
  std::string CyclopediaRecord;  // ditto
  std::vector<KitFile> Files;
  std::vector<std::string> TexturesFromGame;  // asked for, not loose: the game keeps them packed
  std::vector<ExportNote> Notes;
};

// Throws InvalidInputError for a number outside 1..N, a car without its own vehicle
// record (none or several with its model name: VehicleRecordsAmbiguous) or without a loose
// model file for a colour (SourceMissing); a model that does not read throws its
// FormatError. Reads the car's model files; writes nothing.
[[nodiscard]] CarExport PlanExportCar(const GameData& data, const std::filesystem::path& gameFolder,
                                      int carNumber);

}  // namespace vehiquo
