/*
 * Builds, without writing anything, the plan that adds one car to the game. `PlanAddCar` first
 * checks every choice in `NewCar` against the loaded tables and throws `InvalidInputError` on the
 * first problem. It then derives new bytes for four tables: a text entry per car-data block and
 * colour, a copy of a template vehicle record with the new name and driving bytes, and an
 * encyclopedia record taken from the template car. That record is written over the old end block,
 * and its first `ri` bytes go into the car index the same way. Last, it lists the files to copy
 * into maps and models. `PreviewNumber` and `CheckModelName` are also used by other operations.
 */
#include "core/ops/newcar.h"

#include <system_error>

#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/codepage.h"
#include "core/game/gamefolder.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

// Offsets in a vehicle record, counted from its BodyLength field.
constexpr std::size_t kFrontDriven = 428;
constexpr std::size_t kFrontSteered = 429;
constexpr std::size_t kFrontHandbrake = 430;
constexpr std::size_t kRearDriven = 547;
constexpr std::size_t kRearSteered = 548;
constexpr std::size_t kRearHandbrake = 549;
constexpr std::size_t kConvertibleByte = 1570;
constexpr std::size_t kExhaustByte = 1571;

// One flag byte per axle, written at the front and the rear offsets above.
struct AxlePair {
  char Front;
  char Rear;
};

// A value outside the enum falls past the switch and is refused rather than written.
AxlePair DriveBytes(Drive d) {
  switch (d) {
    case Drive::Front:
      return {1, 0};
    case Drive::Rear:
      return {0, 1};
    case Drive::All:
      return {1, 1};
  }
  throw InvalidInputError("drive: unknown choice");
}

AxlePair SteeringBytes(Steering s) {
  switch (s) {
    case Steering::Front:
      return {1, 0};
    case Steering::Rear:
      return {0, 1};
    case Steering::Both:
      return {1, 1};
  }
  throw InvalidInputError("steering: unknown choice");
}

AxlePair HandbrakeBytes(Handbrake h) {
  switch (h) {
    case Handbrake::Front:
      return {1, 0};  // the front axle's byte set, as for drive and steering
    case Handbrake::Rear:
      return {0, 1};
    case Handbrake::Both:
      return {1, 1};
    case Handbrake::None:
      return {0, 0};
  }
  throw InvalidInputError("handbrake: unknown choice");
}

// The byte stored at `kExhaustByte`; `None` writes zero, and any value outside the enum throws.
char ExhaustByte(Exhaust e) {
  switch (e) {
    case Exhaust::White:
      return 0x0C;
    case Exhaust::Black:
      return 0x0F;
    case Exhaust::Flames:
      return 0x15;
    case Exhaust::None:
      return 0x00;
  }
  throw InvalidInputError("exhaust: unknown choice");
}

// Car numbers are 1-based: with 12 cars, 0 and 13 are refused and 1 to 12 pass.
void CheckCarNumber(const GameData& data, int number, const std::string& field) {
  if (number < 1 || static_cast<std::size_t>(number) > data.Cars.size())
    throw InvalidInputError(field + ": there is no car " + std::to_string(number) + " (the game has " +
                            std::to_string(data.Cars.size()) + ")");
}

// Only checks that a path was chosen; whether the file exists is not checked here.
void CheckFile(const fs::path& file, const std::string& field) {
  if (file.empty()) throw InvalidInputError(field + ": no file chosen");
}

}  // namespace

// Pads 0 to 9 to two digits: 7 gives "07", 12 gives "12" and 100 gives "100". Negative numbers are
// not padded, so -1 gives "-1".
std::string PreviewNumber(int carNumber) {
  return (carNumber >= 0 && carNumber < 10 ? "0" : "") + std::to_string(carNumber);
}

// The name becomes a padded name field and file names such as name + "00.4ds". So it must be 1 to
// `kMaxModelNameLength` bytes and free of "..", control bytes and the characters Windows forbids
// in file names.
void CheckModelName(std::string_view modelName) {
  if (modelName.empty()) throw InvalidInputError("model: the model file name is empty");
  if (modelName.size() > kMaxModelNameLength)
    throw InvalidInputError("model: the model file name has " + std::to_string(modelName.size()) +
                            " bytes; at most 28 fit");
  if (modelName.find("..") != std::string_view::npos)
    throw InvalidInputError("model: the model file name must not contain \"..\"");
  for (unsigned char c : modelName) {
    if (c < 0x20 || c == 0x7F)
      throw InvalidInputError("model: the model file name must not contain control characters");
    if (std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
      throw InvalidInputError(std::string("model: the model file name must not contain '") +
                              static_cast<char>(c) + "'");
  }
}

ChangePlan PlanAddCar(const GameData& data, const fs::path& gameFolder, const NewCar& car) {
  // Everything is checked before anything is computed: each of these would write a
  // broken table.
  if (car.CarName.empty()) throw InvalidInputError("name: the car name is empty");
  if (car.CarName.size() > kMaxCarNameLength)
    throw InvalidInputError("name: the car name has " + std::to_string(car.CarName.size()) +
                            " bytes; at most 32 fit");
  CheckModelName(car.ModelName);
  // The template vehicle, the template car and new text ids all need existing entries to copy
  // from.
  if (data.Cars.empty() || data.Vehicles.empty() || data.Manufacturers.Entries.empty() ||
      data.Texts.Entries.empty())
    throw InvalidInputError(
        "the loaded game has no cars, vehicles, manufacturers or texts to build a car from");
  // One record buffer feeds both tables: its first `ri` bytes are the car index record, and the
  // rest holds the colour and car-data fields at `ri` + offset.
  if (data.CyclopediaRecordSize != data.CarIndexRecordSize + static_cast<int>(kCyclopediaExtensionSize))
    throw InvalidInputError("the encyclopedia's records (" + std::to_string(data.CyclopediaRecordSize) +
                            " bytes) do not fit the car index's (" + std::to_string(data.CarIndexRecordSize) +
                            " bytes): a new record would be written across two");
  // `Manufacturer` is a 0-based index; the message reports it 1-based.
  if (car.Manufacturer < 0 || static_cast<std::size_t>(car.Manufacturer) >= data.Manufacturers.Entries.size())
    throw InvalidInputError("manufacturer: there is no manufacturer " + std::to_string(car.Manufacturer + 1));
  const ManufacturerEntry& maker = data.Manufacturers.Entries[static_cast<std::size_t>(car.Manufacturer)];
  // Position p sets bit p - 1: position 1 gives mask 1 and position 32 gives bit 31. Outside 1 to
  // 32 the shift below would leave the 32-bit range.
  if (maker.Position < 1 || maker.Position > 32)
    throw InvalidInputError("manufacturer: position " + std::to_string(maker.Position) +
                            " cannot be written in a car's 32-bit manufacturer mask");
  if (car.TemplateVehicle < 0 || static_cast<std::size_t>(car.TemplateVehicle) >= data.Vehicles.size())
    throw InvalidInputError("properties_of: there is no vehicle " + std::to_string(car.TemplateVehicle + 1));
  const VehicleRecord& vehicle = data.Vehicles[static_cast<std::size_t>(car.TemplateVehicle)];
  // The template must reach past `kExhaustByte`, the last driving byte patched below.
  if (vehicle.Size() < kMinTemplateVehicleSize)
    throw InvalidInputError("properties_of: the vehicle record is " + std::to_string(vehicle.Size()) +
                            " bytes long, too short for the driving properties (1572)");
  if (car.Colours.empty() || car.Colours.size() > kMaxColours)
    throw InvalidInputError("colours: a car has 1 to 5 colours, not " + std::to_string(car.Colours.size()));
  for (std::size_t i = 0; i < car.Colours.size(); ++i) {
    const std::string field = "colours[" + std::to_string(i) + "]";
    CheckFile(car.Colours[i].ModelFile, field + ".model");
    // A texture is installed under its own file name, so a path with no file name part (one ending
    // in a separator) is refused.
    for (std::size_t t = 0; t < car.Colours[i].Textures.size(); ++t)
      if (car.Colours[i].Textures[t].filename().empty())
        throw InvalidInputError(field + ".textures[" + std::to_string(t) + "]: not a file");
  }
  for (std::size_t t = 0; t < car.CommonTextures.size(); ++t)
    if (car.CommonTextures[t].filename().empty())
      throw InvalidInputError("common_textures[" + std::to_string(t) + "]: not a file");
  // Only the source the chosen option actually uses is checked.
  if (car.Explosion == ExplosionChoice::OwnFile) CheckFile(car.ExplosionFile, "explosion.file");
  if (car.Explosion == ExplosionChoice::ExistingCar) CheckCarNumber(data, car.ExplosionCar, "explosion.car");
  if (car.Preview == PreviewChoice::ExistingCar) CheckCarNumber(data, car.PreviewCar, "preview.car");
  CheckCarNumber(data, car.ShadowCar, "shadow_of");

  const std::size_t rc = static_cast<std::size_t>(data.CyclopediaRecordSize);
  const std::size_t ri = static_cast<std::size_t>(data.CarIndexRecordSize);
  // The new car is appended, so it takes the number after the last car's.
  const int newNumber = static_cast<int>(data.Cars.size()) + 1;

  // Texts: the car-data text first, then one per colour.
  TextTable texts = data.Texts;
  std::string carData;
  // The lines are joined with '~': lines A, B and C become "A~B~C".
  for (std::size_t i = 0; i < kCarDataLines; ++i) carData += (i == 0 ? "" : "~") + car.CarData[i];
  const std::int32_t carDataId = AppendTextEntry(texts, carData);
  // Ids start at zero, so colour slots beyond `Colours.size()` are written as 0 below.
  std::array<std::int32_t, kColourCount> colourIds{};
  for (std::size_t i = 0; i < car.Colours.size(); ++i)
    colourIds[i] = AppendTextEntry(texts, car.Colours[i].Name);

  // Vehicle list: the template record appended, renamed and given the driving bytes.
  std::string vehicles = data.VehiclesBytes;
  // The vehicle count in the header goes up by one to match the appended record.
  WriteInt32(vehicles, kVehicleCountOffset, ReadInt32(vehicles, kVehicleCountOffset) + 1);
  // The old length is where the copied record starts.
  const std::size_t at = data.VehiclesBytes.size();
  vehicles += data.VehiclesBytes.substr(vehicle.Offset, vehicle.Size());
  // The record's name field starts 4 bytes into the record.
  vehicles.replace(at + 4, kNameFieldSize, PadName32(car.ModelName));
  const AxlePair drive = DriveBytes(car.DriveWheels);
  const AxlePair steering = SteeringBytes(car.SteeringWheels);
  const AxlePair handbrake = HandbrakeBytes(car.HandbrakeWheels);
  // The flag is inverted: a convertible writes 0 and any other car writes 1.
  vehicles[at + kConvertibleByte] = car.Convertible ? '\x00' : '\x01';
  vehicles[at + kExhaustByte] = ExhaustByte(car.ExhaustFumes);
  vehicles[at + kFrontDriven] = drive.Front;
  vehicles[at + kFrontSteered] = steering.Front;
  vehicles[at + kFrontHandbrake] = handbrake.Front;
  vehicles[at + kRearDriven] = drive.Rear;
  vehicles[at + kRearSteered] = steering.Rear;
  vehicles[at + kRearHandbrake] = handbrake.Rear;

  // Encyclopedia: the template car's record over the old end block, patched, and a new
  // end block. Fields copied from other cars come from the records as loaded.
  const std::string& cyclopedia = data.CarCyclopediaBytes;
  // The template car's encyclopedia record is found by the template vehicle's name.
  const std::size_t templateAt =
      FindCarRecordByName(cyclopedia, data.CyclopediaRecordSize,
                          data.VehicleNames[static_cast<std::size_t>(car.TemplateVehicle)]);
  std::string record = cyclopedia.substr(templateAt, rc);
  record.replace(kModelNameOffset, kNameFieldSize, PadName32(car.ModelName));
  if (car.Explosion == ExplosionChoice::OwnFile)
    record.replace(kExplosionModelNameOffset, kNameFieldSize,
                   PadName32(car.ModelName + ".i3d").substr(0, kNameFieldSize));
  else if (car.Explosion == ExplosionChoice::ExistingCar)
    record.replace(
        kExplosionModelNameOffset, kNameFieldSize,
        cyclopedia.substr(static_cast<std::size_t>(car.ExplosionCar) * rc + kExplosionModelNameOffset,
                          kNameFieldSize));
  record.replace(kShadowModelNameOffset, kNameFieldSize,
                 cyclopedia.substr(static_cast<std::size_t>(car.ShadowCar) * rc + kShadowModelNameOffset,
                                   kNameFieldSize));
  record.replace(kCarNameOffset, kNameFieldSize, PadName32(car.CarName));
  WriteUInt32(record, kManufacturerMaskOffset, 1U << (maker.Position - 1));
  // Stores the colour count plus one: 3 colours write 4.
  record[ri + kColourSlotsOffset] = static_cast<char>(car.Colours.size() + 1);
  for (std::size_t i = 0; i < kColourCount; ++i)
    WriteInt32(record, ri + kColourNameIdsOffset + 4 * i, colourIds[i]);
  WriteInt32(record, ri + kCarDataTextIdOffset, carDataId);

  // The last `rc` bytes (the old end block) are replaced by the record, and `rc` zero bytes form
  // the new end block, so the table grows by one record. The index is treated the same way with
  // `ri`.
  std::string newCyclopedia = cyclopedia.substr(0, cyclopedia.size() - rc) + record + std::string(rc, '\0');
  std::string newIndex = data.CarIndexBytes.substr(0, data.CarIndexBytes.size() - ri) + record.substr(0, ri) +
                         std::string(ri, '\0');

  ChangePlan plan;
  plan.GameFolder = gameFolder;
  // Each table step pairs a path with its bytes as loaded and its new bytes.
  plan.Tables = {
      {data.Paths.CarCyclopediaPath, data.CarCyclopediaBytes, std::move(newCyclopedia)},
      {data.Paths.CarIndexPath, data.CarIndexBytes, std::move(newIndex)},
      {data.Paths.TextDbPath, data.TextDbBytes, SaveTextDb(texts)},
      {data.Paths.VehiclesPath, data.VehiclesBytes, std::move(vehicles)},
  };

  // Files, in the order the game's own installer copies them.
  const fs::path maps = ResolveGamePath(gameFolder, "maps");
  const fs::path models = ResolveGamePath(gameFolder, "models");
  // A folder that is missing, or whose check fails, is queued to be created before files are
  // copied into it.
  for (const fs::path& folder : {maps, models}) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) plan.FoldersToCreate.push_back(folder);
  }
  // The model name is in the game's code page; file names are built from its UTF-8 form.
  const std::string model = ToUtf8(car.ModelName, CodePageForSuffix(data.TextDbSuffix));
  // Names are looked up in the letter case the folder has them (Wine users).
  auto inFolder = [](const fs::path& folder, const fs::path& name) {
#ifdef _WIN32
    return folder / name;
#else
    // Elsewhere than Windows, an existing file's letter case is reused, so no second copy
    // differing only in case is created.
    return ResolveGamePath(folder, name.string());
#endif
  };
  // Treats the bytes as UTF-8 whatever the locale is.
  auto utf8 = [](const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); };
  auto install = [&](const fs::path& source, const fs::path& target) {
    plan.Assets.push_back({FileStepKind::Install, source, target});
  };
  if (car.Explosion == ExplosionChoice::OwnFile)
    install(car.ExplosionFile, inFolder(models, utf8(model + ".4ds")));
  // For example, new car 9 gets "car09.bmp".
  const fs::path previewTarget = inFolder(maps, utf8("car" + PreviewNumber(newNumber) + ".bmp"));
  // `OwnFile` with no file chosen installs no preview.
  if (car.Preview == PreviewChoice::OwnFile && !car.PreviewFile.empty())
    install(car.PreviewFile, previewTarget);
  if (car.Preview == PreviewChoice::ExistingCar)
    install(inFolder(maps, utf8("car" + PreviewNumber(car.PreviewCar) + ".bmp")), previewTarget);
  // Colours are walked last to first. Each colour's model is copied twice: model "bolt", colour 2
  // gives bolt02.4ds and bolt12.4ds.
  for (std::size_t i = car.Colours.size(); i-- > 0;) {
    const std::string d = std::to_string(i);
    install(car.Colours[i].ModelFile, inFolder(models, utf8(model + "0" + d + ".4ds")));
    install(car.Colours[i].ModelFile, inFolder(models, utf8(model + "1" + d + ".4ds")));
    // Textures land in maps under their own names, so two textures with the same name target the
    // same file.
    for (const fs::path& texture : car.Colours[i].Textures)
      install(texture, inFolder(maps, texture.filename()));
  }
  // Common textures are queued after every colour's files.
  for (const fs::path& texture : car.CommonTextures) install(texture, inFolder(maps, texture.filename()));
  return plan;
}

}  // namespace vehiquo
