/*
 * Plans the addition of one car to the game and returns it as a ChangePlan instead of writing
 * anything: byte edits for the car encyclopedia, the car index, the text database and the vehicles
 * table, plus asset files to install and notes for the player. PlanAddCar sets the order. It
 * refuses damaged tables, checks every input, takes template records from an existing vehicle or
 * from a kit's record files, appends the texts, patches the records, and then plans the files. All
 * edits are positioned against the table bytes as loaded in GameData. The other public helpers
 * reuse the same checks and byte mappings, so an interface can test a model name, a model's kit,
 * or a record's driving bytes before planning.
 */
#include "core/ops/addcar.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "core/change/installs.h"
#include "core/files/fileio.h"
#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/codepage.h"
#include "core/format/pathtext.h"
#include "core/format/textdb.h"
#include "core/format/vehicles.h"
#include "core/game/gamefolder.h"
#include "core/game/loosefiles.h"
#include "core/ops/installrecord.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

// One byte per axle, as the vehicle record stores it at its front and rear offsets. The *Bytes
// functions map a choice to a pair, and DrivingOf maps a pair back to a choice.
struct AxlePair {
  char Front;
  char Rear;
};

// Throws an InvalidInputError carrying the kind, the input field and up to three numbers. Being
// [[noreturn]] lets the mapping functions below end with it after their switches.
[[noreturn]] void Refuse(ErrorKind kind, ErrorField field, std::int64_t number = 0, std::int64_t count = 0,
                         std::int64_t limit = 0) {
  throw InvalidInputError({.Kind = kind, .Field = field, .Number = number, .Count = count, .Limit = limit});
}

// Front gives {1,0}, Rear {0,1} and All {1,1}. A Drive value outside the listed enumerators leaves
// the switch and is refused as an unknown choice.
AxlePair DriveBytes(Drive d) {
  switch (d) {
    case Drive::Front:
      return {1, 0};
    case Drive::Rear:
      return {0, 1};
    case Drive::All:
      return {1, 1};
  }
  Refuse(ErrorKind::UnknownChoice, {InputField::Drive});
}

// Same pattern as DriveBytes: Both sets the byte of each axle.
AxlePair SteeringBytes(Steering s) {
  switch (s) {
    case Steering::Front:
      return {1, 0};
    case Steering::Rear:
      return {0, 1};
    case Steering::Both:
      return {1, 1};
  }
  Refuse(ErrorKind::UnknownChoice, {InputField::Steering});
}

// None is the only choice that leaves both axle bytes at zero.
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
  Refuse(ErrorKind::UnknownChoice, {InputField::Handbrake});
}

// One byte, written at kVehicleExhaustOffset. None writes zero, and an unlisted value is refused.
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
  Refuse(ErrorKind::UnknownChoice, {InputField::Exhaust});
}

// Car numbers are 1-based. With 5 cars, 0 and 6 are refused, and the error reports the number and
// the count of 5.
void CheckCarNumber(const GameData& data, int number, InputField field) {
  if (number < 1 || static_cast<std::size_t>(number) > data.Cars.size())
    Refuse(ErrorKind::NoSuchCar, {field}, number, static_cast<std::int64_t>(data.Cars.size()));
}

// Only an empty path is refused here. Whether the file exists is not checked at this point.
void CheckFile(const fs::path& file, ErrorField field) {
  if (file.empty()) Refuse(ErrorKind::NoFile, field);
}

// The game finds a car's vehicle record and model files by its model name: a name that
// is taken would overwrite the other car's files, and removing either car later could
// not tell their records apart.
void CheckModelNameIsFree(const GameData& data, std::string_view modelName) {
  // Both sides are lowered, so "Car" and "CAR" collide.
  const std::string wanted = AsciiLower(modelName);
  // Width of one car index record. Car k's record starts at byte k*ri, so record 0 is never
  // compared.
  const auto ri = static_cast<std::size_t>(data.CarIndexRecordSize);
  for (std::size_t k = 1; k <= data.Cars.size(); ++k) {
    // Stops before a record that would run past the bytes. With ri = 200 and 1000 bytes, k = 4
    // still fits (1000 is not above 1000), but k = 5 needs 1200 and ends the loop.
    if ((k + 1) * ri > data.CarIndexBytes.size()) break;
    // The model name is the first kNameFieldSize bytes of the record, with padding zeros trimmed
    // before the comparison.
    if (AsciiLower(TrimTrailingZeros(std::string_view(data.CarIndexBytes).substr(k * ri, kNameFieldSize))) !=
        wanted)
      continue;
    // The error names the other car by its name converted to UTF-8 with the text database's code
    // page, together with its 1-based number.
    throw InvalidInputError({.Kind = ErrorKind::ModelNameTaken,
                             .Field = {InputField::ModelName},
                             .Name = ToUtf8(data.Cars[k - 1], CodePageForSuffix(data.TextDbSuffix)),
                             .Number = static_cast<std::int64_t>(k)});
  }
  // Vehicle records are compared as well. The error reports the vehicle's 1-based position, j + 1.
  for (std::size_t j = 0; j < data.Vehicles.size(); ++j)
    if (AsciiLower(TrimTrailingZeros(data.Vehicles[j].ModelName)) == wanted)
      Refuse(ErrorKind::ModelNameOfVehicle, {InputField::ModelName}, static_cast<std::int64_t>(j + 1));
}

// Everything is checked before anything is computed: each of these would write a
// broken table.
void CheckNewCar(const GameData& data, const NewCar& car) {
  // Car name must be non-empty and at most kMaxCarNameLength bytes long.
  if (car.CarName.empty()) Refuse(ErrorKind::Empty, {InputField::CarName});
  if (car.CarName.size() > kMaxCarNameLength)
    Refuse(ErrorKind::TooLong, {InputField::CarName}, 0, static_cast<std::int64_t>(car.CarName.size()),
           kMaxCarNameLength);
  CheckModelName(car.ModelName);
  // Each of these tables must have at least one entry, otherwise there is no template car,
  // vehicle, manufacturer or text to build on.
  if (data.Cars.empty() || data.Vehicles.empty() || data.Manufacturers.Entries.empty() ||
      data.Texts.Entries.empty())
    Refuse(ErrorKind::NothingToBuildFrom, {});
  // An encyclopedia record must be exactly a car index record followed by kCyclopediaExtensionSize
  // bytes. PlanAddCar relies on this when it writes the first ri bytes of the new encyclopedia
  // record into the car index.
  if (data.CyclopediaRecordSize != data.CarIndexRecordSize + static_cast<int>(kCyclopediaExtensionSize))
    Refuse(ErrorKind::RecordSizesDisagree, {}, 0, data.CyclopediaRecordSize, data.CarIndexRecordSize);
  CheckModelNameIsFree(data, car.ModelName);
  // Manufacturer is a 0-based index into the list, but the error reports it 1-based.
  if (car.Manufacturer < 0 || static_cast<std::size_t>(car.Manufacturer) >= data.Manufacturers.Entries.size())
    Refuse(ErrorKind::NoSuchManufacturer, {InputField::Manufacturer}, car.Manufacturer + 1);
  const ManufacturerEntry& maker = data.Manufacturers.Entries[static_cast<std::size_t>(car.Manufacturer)];
  // BuildCarRecord turns the position into the bit 1 << (Position - 1). Positions outside
  // 1..kMaxManufacturers would have no bit in the mask.
  if (maker.Position < 1 || maker.Position > kMaxManufacturers)
    Refuse(ErrorKind::ManufacturerBeyondMask, {InputField::Manufacturer}, maker.Position);
  // The two kit record files must come as a pair. When exactly one is given, the error names the
  // field of the one that is missing.
  if (car.VehicleRecordFile.empty() != car.CyclopediaRecordFile.empty())
    Refuse(ErrorKind::NoFile, {car.VehicleRecordFile.empty() ? InputField::VehicleRecordFile
                                                             : InputField::CyclopediaRecordFile});
  // Without kit files the template vehicle must exist. Its record must be at least
  // kMinTemplateVehicleSize bytes, because AddVehicleRecord overwrites bytes at fixed offsets of a
  // copy of it.
  if (car.VehicleRecordFile.empty()) {
    if (car.TemplateVehicle < 0 || static_cast<std::size_t>(car.TemplateVehicle) >= data.Vehicles.size())
      Refuse(ErrorKind::NoSuchVehicle, {InputField::TemplateVehicle}, car.TemplateVehicle + 1);
    const VehicleRecord& vehicle = data.Vehicles[static_cast<std::size_t>(car.TemplateVehicle)];
    if (vehicle.Size() < kMinTemplateVehicleSize)
      Refuse(ErrorKind::VehicleTooShort, {InputField::TemplateVehicle}, 0,
             static_cast<std::int64_t>(vehicle.Size()), kMinTemplateVehicleSize);
  }
  // Between 1 and kMaxColours colours are allowed.
  if (car.Colours.empty() || car.Colours.size() > kMaxColours)
    Refuse(ErrorKind::ColourCount, {InputField::Colours}, 0, static_cast<std::int64_t>(car.Colours.size()),
           kMaxColours);
  // Only listed textures are counted here. PlanCarFiles counts again once the textures found in
  // kits are known.
  std::size_t textures = car.CommonTextures.size();
  for (const NewColour& colour : car.Colours) textures += colour.Textures.size();
  if (textures > kMaxTextures)
    Refuse(ErrorKind::TooManyTextures, {}, 0, static_cast<std::int64_t>(textures), kMaxTextures);
  for (std::size_t i = 0; i < kCarDataLines; ++i)
    if (car.CarData[i].size() > kMaxCarDataLineLength)
      Refuse(ErrorKind::TooLong, {InputField::CarData, static_cast<int>(i)}, 0,
             static_cast<std::int64_t>(car.CarData[i].size()), kMaxCarDataLineLength);
  for (std::size_t i = 0; i < car.Colours.size(); ++i) {
    const int colour = static_cast<int>(i);
    if (car.Colours[i].Name.empty()) Refuse(ErrorKind::Empty, {InputField::ColourName, colour});
    if (car.Colours[i].Name.size() > kMaxColourNameLength)
      Refuse(ErrorKind::TooLong, {InputField::ColourName, colour}, 0,
             static_cast<std::int64_t>(car.Colours[i].Name.size()), kMaxColourNameLength);
    CheckFile(car.Colours[i].ModelFile, {InputField::ColourModel, colour});
    // A texture path with no file name part is refused, because TextureName later installs under
    // that file name.
    for (std::size_t t = 0; t < car.Colours[i].Textures.size(); ++t)
      if (car.Colours[i].Textures[t].filename().empty())
        Refuse(ErrorKind::NotAFile, {InputField::ColourTexture, colour, static_cast<int>(t)});
  }
  for (std::size_t t = 0; t < car.CommonTextures.size(); ++t)
    if (car.CommonTextures[t].filename().empty())
      Refuse(ErrorKind::NotAFile, {InputField::CommonTexture, -1, static_cast<int>(t)});
  // ExplosionName may be empty; in that case names are derived from the model name later. A
  // non-empty name is checked as the file name ExplosionModelFile makes of it.
  if (car.Explosion == ExplosionChoice::OwnFile) {
    CheckFile(car.ExplosionFile, {InputField::ExplosionFile});
    if (car.ExplosionName.size() > kNameFieldSize)
      Refuse(ErrorKind::TooLong, {InputField::ExplosionFile}, 0,
             static_cast<std::int64_t>(car.ExplosionName.size()), kNameFieldSize);
    if (!car.ExplosionName.empty())
      if (std::optional<ErrorInfo> problem = FileNameProblem(ExplosionModelFile(car.ExplosionName))) {
        problem->Field = {InputField::ExplosionFile};
        throw InvalidInputError(*problem);
      }
  }
  // Shadow car is checked always, because BuildCarRecord copies its shadow model name whatever the
  // other choices are.
  if (car.Explosion == ExplosionChoice::ExistingCar)
    CheckCarNumber(data, car.ExplosionCar, InputField::ExplosionCar);
  if (car.Preview == PreviewChoice::ExistingCar) CheckCarNumber(data, car.PreviewCar, InputField::PreviewCar);
  CheckCarNumber(data, car.ShadowCar, InputField::ShadowCar);
}

// The car-data text first, then one per colour.
struct NewTexts {
  // Appends to the text database, positioned against TextDbBytes as loaded.
  ByteEdits Edits;
  std::int32_t CarDataId = 0;
  // Slots beyond the car's colours stay 0, and BuildCarRecord writes all kColourCount of them.
  std::array<std::int32_t, kColourCount> ColourIds{};
};

NewTexts AddCarTexts(const GameData& data, const NewCar& car) {
  std::string carData;
  // Car-data lines are joined with '~' into one text, so the lines "a", "b" and "c" become
  // "a~b~c".
  for (std::size_t i = 0; i < kCarDataLines; ++i) carData += (i == 0 ? "" : "~") + car.CarData[i];
  std::vector<std::string> added = {std::move(carData)};
  for (const NewColour& colour : car.Colours) added.push_back(colour.Name);
  // Texts are appended in list order, so Ids[0] is the car data and Ids[i + 1] belongs to colour
  // i.
  TextDbAppend append = AppendTextsToTextDb(data.TextDbBytes, data.Texts, added);
  NewTexts texts;
  texts.Edits = std::move(append.Edits);
  texts.CarDataId = append.Ids[0];
  for (std::size_t i = 0; i < car.Colours.size(); ++i) texts.ColourIds[i] = append.Ids[i + 1];
  return texts;
}

// The records a new car is built from: the template vehicle's and its car's, or the car's
// own from its kit.
struct Templates {
  // Raw bytes of the vehicle record, later patched and appended by AddVehicleRecord.
  std::string Vehicle;
  CyclopediaRecord Cyclopedia;
};

// A record file of a kit: a plain file of at most kMaxRecordFileSize bytes, never a link.
std::string ReadRecordFile(const fs::path& file, InputField input) {
  // MeasureSource enforces the size limit before the whole file is read. Any GameFileError is
  // rethrown as invalid input tied to the given field.
  FileLayer files;
  try {
    (void)files.MeasureSource(file, kMaxRecordFileSize);
    return files.ReadWholeFile(file, false);
  } catch (const GameFileError& e) {
    ErrorInfo info = e.Info();
    info.Field = {input};
    throw InvalidInputError(info);
  }
}

// Car index record size of the game is passed on so that ReadOwnRecords fits the kit's record to
// this game's size.
Templates OwnTemplates(const GameData& data, const NewCar& car) {
  OwnRecords own = ReadOwnRecords(ReadRecordFile(car.VehicleRecordFile, InputField::VehicleRecordFile),
                                  ReadRecordFile(car.CyclopediaRecordFile, InputField::CyclopediaRecordFile),
                                  data.CarIndexRecordSize, car.VehicleRecordFile, car.CyclopediaRecordFile);
  return {std::move(own.Vehicle), std::move(own.Cyclopedia)};
}

Templates TemplatesOf(const GameData& data, const NewCar& car) {
  if (!car.VehicleRecordFile.empty()) return OwnTemplates(data, car);
  // CheckNewCar has already confirmed that TemplateVehicle is in range.
  const VehicleRecord& vehicle = data.Vehicles[static_cast<std::size_t>(car.TemplateVehicle)];
  const std::string& cyclopedia = data.CarCyclopediaBytes;
  const auto rc = static_cast<std::size_t>(data.CyclopediaRecordSize);
  // Template car's encyclopedia record is found by the vehicle's name. The returned value is used
  // as the byte offset of that record.
  const std::size_t at =
      FindCarRecordByName(cyclopedia, data.CyclopediaRecordSize,
                          data.VehicleNames[static_cast<std::size_t>(car.TemplateVehicle)]);
  // Vehicle's bytes are copied out from Offset for Size() bytes, and the encyclopedia record is
  // parsed with the game's car index size.
  return {data.VehiclesBytes.substr(vehicle.Offset, vehicle.Size()),
          CyclopediaRecord::Parse(std::string_view(cyclopedia).substr(at, rc), data.CarIndexRecordSize)};
}

// The template vehicle's record, patched, at the end; the count one more.
ByteEdits AddVehicleRecord(const GameData& data, const NewCar& car, std::string record) {
  // Model name lies at bytes 4 onward, after the 4-byte length that ReadOwnRecords checks against
  // the size. PadName32 fills the field to its full width.
  record.replace(4, kNameFieldSize, PadName32(car.ModelName));
  // Kit's own driving bytes are kept only when a kit record is used and DrivingFromRecord is set.
  // A template vehicle always gets the chosen values.
  const bool ownDriving = car.DrivingFromRecord && !car.VehicleRecordFile.empty();
  // Choices are mapped even when they will not be written, so an unknown choice is refused in
  // every case.
  const AxlePair drive = DriveBytes(car.DriveWheels);
  const AxlePair steering = SteeringBytes(car.SteeringWheels);
  const AxlePair handbrake = HandbrakeBytes(car.HandbrakeWheels);
  if (!ownDriving) {
    // Stored inverted: a convertible writes 0 and a closed car writes 1, which is how DrivingOf
    // reads the byte back.
    record[kVehicleConvertibleOffset] = car.Convertible ? '\x00' : '\x01';
    record[kVehicleExhaustOffset] = ExhaustByte(car.ExhaustFumes);
    record[kVehicleFrontDrivenOffset] = drive.Front;
    record[kVehicleFrontSteeredOffset] = steering.Front;
    record[kVehicleFrontHandbrakeOffset] = handbrake.Front;
    record[kVehicleRearDrivenOffset] = drive.Rear;
    record[kVehicleRearSteeredOffset] = steering.Rear;
    record[kVehicleRearHandbrakeOffset] = handbrake.Rear;
  }
  ByteEdits edits;
  // Vehicle count at kVehicleCountOffset becomes one more than the value in the loaded bytes.
  edits.push_back(
      Overwrite(kVehicleCountOffset, Int32ToBytes(ReadInt32(data.VehiclesBytes, kVehicleCountOffset) + 1)));
  // Insertion at the table's end: offset VehiclesBytes.size(), replacing 0 bytes.
  edits.push_back({data.VehiclesBytes.size(), 0, std::move(record)});
  return edits;
}

// The template car's encyclopedia record, patched. Fields copied from other cars come
// from the records as loaded.
CyclopediaRecord BuildCarRecord(const GameData& data, const NewCar& car, const NewTexts& texts,
                                CyclopediaRecord record) {
  const std::string& cyclopedia = data.CarCyclopediaBytes;
  const auto rc = static_cast<std::size_t>(data.CyclopediaRecordSize);
  // Reads kNameFieldSize bytes at the given offset inside car number's encyclopedia record. Car k
  // starts at k*rc, the same numbering CheckModelNameIsFree uses for the index.
  const auto field = [&](int number, std::size_t offset) {
    return cyclopedia.substr(static_cast<std::size_t>(number) * rc + offset, kNameFieldSize);
  };
  CarIndexRecord& index = record.Index;
  index.ModelName = car.ModelName;
  // Own explosion file with no name gives ModelName + ".i3d". ExistingCar copies that car's name.
  // Any other choice keeps the template's name.
  if (car.Explosion == ExplosionChoice::OwnFile)
    index.ExplosionModelName = car.ExplosionName.empty() ? car.ModelName + ".i3d" : car.ExplosionName;
  else if (car.Explosion == ExplosionChoice::ExistingCar)
    index.ExplosionModelName = field(car.ExplosionCar, kExplosionModelNameOffset);
  index.ShadowModelName = field(car.ShadowCar, kShadowModelNameOffset);
  index.CarName = car.CarName;
  const ManufacturerEntry& maker = data.Manufacturers.Entries[static_cast<std::size_t>(car.Manufacturer)];
  // Position 3 gives 1 << 2 = 4, so a single bit is set.
  index.ManufacturerMask = 1U << (maker.Position - 1);
  // One more than the colour count: 2 colours store 3.
  record.ColourSlots = static_cast<std::uint8_t>(car.Colours.size() + 1);
  for (std::size_t i = 0; i < kColourCount; ++i)
    record.ColourNameIds[i] = static_cast<std::uint32_t>(texts.ColourIds[i]);
  record.CarDataTextId = static_cast<std::uint32_t>(texts.CarDataId);
  return record;
}

// The name a texture gets in maps/: its own file name, which must be a plain name on
// every platform (a backslash in a name made on Linux is not a folder on Windows).
fs::path TextureName(const fs::path& texture, ErrorField field) {
  // Name's text is checked for problems that would make it unusable as a plain file name. The
  // returned name is the path's last component, unchanged.
  const std::string name = PathText(texture.filename());
  if (std::optional<ErrorInfo> problem = FileNameProblem(name)) {
    problem->Field = field;
    throw InvalidInputError(*problem);
  }
  return texture.filename();
}

// A BMP file opens with "BM"; the game shows nothing else as a preview picture. A file
// that cannot be read is left for the transaction's checks to name.
void CheckPreviewIsBmp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char signature[2] = {};
  // Returns only when nothing was read and the end was not reached, meaning the file did not open
  // or its read failed. An empty file reaches eof and is refused below, and so is a one-byte file.
  if (!in.read(signature, 2) && in.gcount() == 0 && !in.eof()) return;
  if (in.gcount() == 2 && signature[0] == 'B' && signature[1] == 'M') return;
  throw InvalidInputError(
      {.Kind = ErrorKind::PreviewNotBmp, .File = file, .Field = {InputField::PreviewFile}});
}

// What a model asks for, or nothing when it cannot be opened: the transaction's checks
// name a missing or unreadable source. A model that opens but does not read is refused,
// naming the input it came from.
std::optional<ModelTextures> ReadModel(const fs::path& model, ErrorField field) {
  // Format faults are rethrown with the input field attached. A file that cannot be opened or read
  // yields nullopt.
  FileLayer files;
  try {
    return ReadModelFile(files, model, kMaxAssetFileSize);
  } catch (const FormatError& e) {
    ErrorInfo info = e.Info();
    info.Field = field;
    throw FormatError(info);
  } catch (const GameFileError&) {
    return std::nullopt;
  }
}

struct ReadModelOf {
  fs::path File;
  ModelTextures Textures;
};

// Files, in the order the game's own installer copies them.
void PlanCarFiles(const GameData& data, const fs::path& gameFolder, const NewCar& car, ChangePlan& plan) {
  // New car becomes number Cars.size() + 1, and its preview picture is named after that number.
  const int newNumber = static_cast<int>(data.Cars.size()) + 1;
  const CodePage page = CodePageForSuffix(data.TextDbSuffix);
  const fs::path maps = ResolveGamePath(gameFolder, "maps");
  const fs::path models = ResolveGamePath(gameFolder, "models");
  // Folder is planned for creation when it is not a directory, including when the check itself
  // fails.
  for (const fs::path& folder : {maps, models}) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) plan.FoldersToCreate.push_back(folder);
  }

  // Every model read once, before anything is planned.
  std::vector<std::optional<ModelTextures>> colourModels;
  // Results are kept in colour order, and an unreadable model is kept as nullopt.
  for (std::size_t i = 0; i < car.Colours.size(); ++i)
    colourModels.push_back(
        ReadModel(car.Colours[i].ModelFile, {InputField::ColourModel, static_cast<int>(i)}));
  std::optional<ModelTextures> explosionModel;
  if (car.Explosion == ExplosionChoice::OwnFile)
    explosionModel = ReadModel(car.ExplosionFile, {InputField::ExplosionFile});

  // Per colour: the listed textures, or the files found beside a readable model in its kit, or
  // none when the model could not be read.
  std::vector<std::vector<fs::path>> colourTextures;
  for (std::size_t i = 0; i < car.Colours.size(); ++i) {
    const NewColour& colour = car.Colours[i];
    if (!colour.TexturesFromKit)
      colourTextures.push_back(colour.Textures);
    else if (colourModels[i])
      colourTextures.push_back(FindKitTextures(*colourModels[i], colour.ModelFile, page).Found);
    else
      colourTextures.emplace_back();
  }
  std::vector<fs::path> explosionTextures;
  if (explosionModel && car.ExplosionTexturesFromKit)
    explosionTextures = FindKitTextures(*explosionModel, car.ExplosionFile, page).Found;
  // Recount that includes kit and explosion textures, which CheckNewCar could not know about.
  std::size_t textureCount = car.CommonTextures.size() + explosionTextures.size();
  for (const auto& textures : colourTextures) textureCount += textures.size();
  if (textureCount > kMaxTextures)
    Refuse(ErrorKind::TooManyTextures, {}, 0, static_cast<std::int64_t>(textureCount), kMaxTextures);

  const std::string model = ToUtf8(car.ModelName, page);
  auto install = [&](const fs::path& source, const fs::path& target) {
    plan.Assets.push_back({FileStepKind::Install, source, target});
  };
  // Explosion model goes to models/ as model + ".4ds" when it has no name, and otherwise as the
  // file ExplosionModelFile makes of its name.
  if (car.Explosion == ExplosionChoice::OwnFile)
    install(car.ExplosionFile,
            ResolveGameEntry(models, Utf8Path(car.ExplosionName.empty()
                                                  ? model + ".4ds"
                                                  : ToUtf8(ExplosionModelFile(car.ExplosionName), page))));
  const fs::path previewTarget = ResolveGameEntry(maps, Utf8Path("car" + PreviewNumber(newNumber) + ".bmp"));
  // An own preview with an empty path plans nothing. A given file must start with "BM".
  if (car.Preview == PreviewChoice::OwnFile && !car.PreviewFile.empty()) {
    CheckPreviewIsBmp(car.PreviewFile);
    install(car.PreviewFile, previewTarget);
  }
  if (car.Preview == PreviewChoice::ExistingCar) {
    // The game may keep a car's picture packed, where no file can be copied from.
    const fs::path picture = ResolveGameEntry(maps, Utf8Path("car" + PreviewNumber(car.PreviewCar) + ".bmp"));
    std::error_code ec;
    // Only a regular file, not a link, is copied. Anything else leaves a note naming the picture
    // and the car's number.
    if (fs::is_regular_file(fs::symlink_status(picture, ec)))
      install(picture, previewTarget);
    else
      plan.Notes.push_back({PlanNoteKind::NoPreviewPicture, picture, car.PreviewCar});
  }
  // Two of the package's files for one name in maps/ (the game's file system ignores
  // letter case) are one file when their bytes are equal; otherwise one would silently
  // lose the other, so the player is asked to rename one.
  const std::string previewName = AsciiLower(GenericPathText(previewTarget.filename()));
  // First source planned under a name keeps it. Later sources under the same name are compared
  // against it.
  std::map<std::string, fs::path> textureSources;  // lower-case name in maps/ -> source
  auto installTexture = [&](const fs::path& texture, ErrorField field) {
    const fs::path target = ResolveGameEntry(maps, TextureName(texture, field));
    const std::string name = AsciiLower(GenericPathText(target.filename()));
    // A texture named like the preview picture, ignoring case, is refused because it would take
    // its place.
    if (name == previewName)
      throw InvalidInputError({.Kind = ErrorKind::TextureIsPreviewName,
                               .Field = field,
                               .Name = GenericPathText(previewTarget.filename())});
    // Colour 0's "Body.bmp" and a common "body.BMP" share the key "body.bmp". Both are planned
    // only once when the paths match or the bytes are equal, and otherwise the second one is
    // refused.
    const auto [earlier, added] = textureSources.try_emplace(name, texture);
    if (!added) {
      if (earlier->second == texture || SameFileBytes(earlier->second, texture)) return;
      throw InvalidInputError({.Kind = ErrorKind::SourcesCollide,
                               .File = texture,
                               .Field = field,
                               .Name = GenericPathText(earlier->second)});
    }
    install(texture, target);
  };
  // Counts down from the last colour, and i-- > 0 stops after colour 0 without unsigned
  // wrap-around. So the last colour's textures claim names first, and common and explosion
  // textures come after all colours.
  for (std::size_t i = car.Colours.size(); i-- > 0;) {
    const std::string d = std::to_string(i);
    // For model "abc", colour 2 installs the same source file twice, as "abc02.4ds" and as
    // "abc12.4ds".
    install(car.Colours[i].ModelFile, ResolveGameEntry(models, Utf8Path(model + "0" + d + ".4ds")));
    install(car.Colours[i].ModelFile, ResolveGameEntry(models, Utf8Path(model + "1" + d + ".4ds")));
    const auto& textures = colourTextures[i];
    for (std::size_t t = 0; t < textures.size(); ++t)
      installTexture(textures[t], {InputField::ColourTexture, static_cast<int>(i), static_cast<int>(t)});
  }
  for (std::size_t t = 0; t < car.CommonTextures.size(); ++t)
    installTexture(car.CommonTextures[t], {InputField::CommonTexture, -1, static_cast<int>(t)});
  for (const fs::path& texture : explosionTextures) installTexture(texture, {InputField::ExplosionFile});

  // What the car will show: each name a model asks for, once, from the car's files or the
  // game's loose maps/; the rest the game must keep packed.
  std::optional<LooseFiles> gameMaps;
  std::set<std::string> noted;
  // Each asked-for name is noted at most once, and only when neither the car's files nor the loose
  // files in maps/ supply it. The maps/ listing is built only on first need.
  auto noteMissing = [&](const std::optional<ModelTextures>& read, const fs::path& file) {
    if (!read) return;
    for (const std::string& name : read->Names()) {
      const std::string utf8 = ToUtf8(name, page);
      const std::string key = AsciiLower(utf8);
      if (textureSources.contains(key) || noted.contains(key)) continue;
      if (!gameMaps) gameMaps.emplace(maps);
      if (gameMaps->Find(utf8)) continue;
      noted.insert(key);
      plan.Notes.push_back({.Kind = PlanNoteKind::TextureNotProvided, .File = file, .Name = utf8});
    }
  };
  for (std::size_t i = 0; i < car.Colours.size(); ++i) noteMissing(colourModels[i], car.Colours[i].ModelFile);
  noteMissing(explosionModel, car.ExplosionFile);

  // A listed file no model names is installed all the same: a model of another tool may
  // name it in a part not read here, or the player knows better.
  auto keys = [&](const std::optional<ModelTextures>& read, std::set<std::string>& into) {
    if (read)
      for (const std::string& name : read->Names()) into.insert(AsciiLower(ToUtf8(name, page)));
  };
  std::set<std::string> carKeys;
  for (const auto& read : colourModels) keys(read, carKeys);
  keys(explosionModel, carKeys);
  // Notes a listed file whose name the given set lacks. The colour is 1-based, and 0 stands for
  // the common textures.
  auto noteUnnamed = [&](const fs::path& texture, const std::set<std::string>& named, int colour) {
    if (!named.contains(AsciiLower(PathText(texture.filename()))))
      plan.Notes.push_back({.Kind = PlanNoteKind::TextureNotNamed, .File = texture, .Number = colour});
  };
  for (std::size_t i = 0; i < car.Colours.size(); ++i) {
    // Kit textures are skipped because they were found by the model's names. An unreadable model
    // cannot vouch for anything.
    if (car.Colours[i].TexturesFromKit || !colourModels[i]) continue;
    std::set<std::string> named;
    keys(colourModels[i], named);
    for (const fs::path& texture : car.Colours[i].Textures)
      noteUnnamed(texture, named, static_cast<int>(i) + 1);
  }
  // Only a car whose every model read can say that none of them names a file.
  const bool allRead =
      std::all_of(colourModels.begin(), colourModels.end(), [](const auto& m) { return m.has_value(); }) &&
      (car.Explosion != ExplosionChoice::OwnFile || explosionModel);
  // Common textures are compared against the names of every model together.
  if (allRead)
    for (const fs::path& texture : car.CommonTextures) noteUnnamed(texture, carKeys, 0);
}

}  // namespace

// Each name goes to the first kit folder, in KitTextureFolders order, that holds it. Found keeps
// the paths, while Missing keeps the names as stored, not converted to UTF-8.
KitTextures FindKitTextures(const ModelTextures& textures, const fs::path& model, CodePage page) {
  std::vector<LooseFiles> kit;
  for (const fs::path& folder : KitTextureFolders(model)) kit.emplace_back(folder);
  KitTextures found;
  for (const std::string& name : textures.Names()) {
    const std::string utf8 = ToUtf8(name, page);
    std::optional<fs::path> file;
    for (const LooseFiles& folder : kit)
      if ((file = folder.Find(utf8))) break;
    if (file)
      found.Found.push_back(*file);
    else
      found.Missing.push_back(name);
  }
  return found;
}

// Asked lists every name the model uses, and InGame those present in maps/. Missing lists those
// found neither in the kit nor in maps/, converted to UTF-8.
ModelKit ReadModelKit(const fs::path& model, const fs::path& gameFolder, CodePage page) {
  FileLayer files;
  (void)files.MeasureSource(model, kMaxAssetFileSize);  // a missing model is named as a source
  const ModelTextures read = ReadModelFile(files, model, kMaxAssetFileSize);
  KitTextures kit = FindKitTextures(read, model, page);
  ModelKit found{.Found = std::move(kit.Found)};
  for (const std::string& name : read.Names()) found.Asked.push_back(ToUtf8(name, page));
  const LooseFiles maps(ResolveGamePath(gameFolder, "maps"));
  for (const std::string& name : found.Asked)
    if (maps.Find(name)) found.InGame.push_back(name);
  for (const std::string& name : kit.Missing) {
    const std::string utf8 = ToUtf8(name, page);
    if (!maps.Find(utf8)) found.Missing.push_back(utf8);
  }
  return found;
}

// Runs the same checks PlanAddCar uses and returns their InvalidInputError info instead of
// throwing. Other exceptions pass through.
std::optional<ErrorInfo> ModelNameRefusal(const GameData& data, std::string_view modelName) {
  try {
    CheckModelName(modelName);
    CheckModelNameIsFree(data, modelName);
  } catch (const InvalidInputError& e) {
    return e.Info();
  }
  return std::nullopt;
}

// Non-empty, at most kMaxModelNameLength bytes, and free of the file-name problems that
// FileNameProblem reports.
void CheckModelName(std::string_view modelName) {
  const ErrorField field{InputField::ModelName};
  if (modelName.empty()) Refuse(ErrorKind::Empty, field);
  if (modelName.size() > kMaxModelNameLength)
    Refuse(ErrorKind::TooLong, field, 0, static_cast<std::int64_t>(modelName.size()), kMaxModelNameLength);
  if (std::optional<ErrorInfo> problem = FileNameProblem(modelName)) {
    problem->Field = field;
    throw InvalidInputError(*problem);
  }
}

OwnRecords ReadOwnRecords(std::string vehicle, std::string_view cyclopedia, int carIndexRecordSize,
                          const fs::path& vehicleFile, const fs::path& cyclopediaFile) {
  OwnRecords own{std::move(vehicle), {}};
  const auto size = static_cast<std::int64_t>(own.Vehicle.size());
  // First 4 bytes must equal the size minus 4, so a 300-byte file must start with 296. A file
  // shorter than 4 bytes gets -1, which never matches.
  const std::int64_t body = own.Vehicle.size() >= 4 ? ReadInt32(own.Vehicle, 0) : -1;
  if (size < static_cast<std::int64_t>(kMinTemplateVehicleSize) || body != size - 4)
    throw InvalidInputError({.Kind = ErrorKind::VehicleRecordFileInvalid,
                             .File = vehicleFile,
                             .Field = {InputField::VehicleRecordFile},
                             .Number = body,
                             .Count = size,
                             .Limit = static_cast<std::int64_t>(kMinTemplateVehicleSize)});

  const auto ri = static_cast<std::size_t>(carIndexRecordSize);
  const std::size_t rc = ri + kCyclopediaExtensionSize;
  // The car index part of another size differs only in its uninterpreted bytes: they
  // grow with zeros, or shrink when what goes is zeros.
  const auto refuse = [&] {
    throw InvalidInputError({.Kind = ErrorKind::CyclopediaRecordFileSize,
                             .File = cyclopediaFile,
                             .Field = {InputField::CyclopediaRecordFile},
                             .Count = static_cast<std::int64_t>(cyclopedia.size()),
                             .Limit = static_cast<std::int64_t>(rc)});
  };
  // Car index part of the kit record is the file size minus the extension, floored at 0.
  const std::size_t index = cyclopedia.size() - std::min(cyclopedia.size(), kCyclopediaExtensionSize);
  if (index != kCarIndexProbeOffset && index != kCarIndexProbeOffset + 4) refuse();  // 164 or 168
  // Parsed with the kit's own index size, then its Rest is fitted to this game's size below.
  own.Cyclopedia = CyclopediaRecord::Parse(cyclopedia, static_cast<int>(index));
  std::string& rest = own.Cyclopedia.Index.Rest;
  const std::size_t restSize = ri - kCarIndexRestOffset;
  // Shrinking is allowed only if every byte beyond restSize is zero. Growing pads with zeros
  // through the resize.
  if (rest.size() > restSize && rest.find_first_not_of('\0', restSize) != std::string::npos) refuse();
  rest.resize(restSize, '\0');
  return own;
}

// Every axle pair must equal the bytes of some choice and the exhaust byte must equal a listed
// value; otherwise the result is nullopt. For example, drive bytes {1,1} read as All.
// std::exchange reports whether the group matched and resets the flag for the next group.
std::optional<Driving> DrivingOf(std::string_view record) {
  if (record.size() < kMinVehicleSizeWithDrivingBytes) return std::nullopt;
  const auto pair = [&](std::size_t front, std::size_t rear) {
    return AxlePair{record[front], record[rear]};
  };
  const auto same = [](AxlePair a, AxlePair b) { return a.Front == b.Front && a.Rear == b.Rear; };
  Driving driving;
  bool known = false;
  for (const Drive d : {Drive::Front, Drive::Rear, Drive::All})
    if (same(DriveBytes(d), pair(kVehicleFrontDrivenOffset, kVehicleRearDrivenOffset)))
      driving.DriveWheels = d, known = true;
  if (!std::exchange(known, false)) return std::nullopt;
  for (const Steering s : {Steering::Front, Steering::Rear, Steering::Both})
    if (same(SteeringBytes(s), pair(kVehicleFrontSteeredOffset, kVehicleRearSteeredOffset)))
      driving.SteeringWheels = s, known = true;
  if (!std::exchange(known, false)) return std::nullopt;
  for (const Handbrake h : {Handbrake::Front, Handbrake::Rear, Handbrake::Both, Handbrake::None})
    if (same(HandbrakeBytes(h), pair(kVehicleFrontHandbrakeOffset, kVehicleRearHandbrakeOffset)))
      driving.HandbrakeWheels = h, known = true;
  if (!std::exchange(known, false)) return std::nullopt;
  for (const Exhaust e : {Exhaust::White, Exhaust::Black, Exhaust::Flames, Exhaust::None})
    if (ExhaustByte(e) == record[kVehicleExhaustOffset]) driving.ExhaustFumes = e, known = true;
  if (!known) return std::nullopt;
  const char convertible = record[kVehicleConvertibleOffset];
  // Only 0 (convertible) and 1 are accepted, mirroring what AddVehicleRecord writes.
  if (convertible != '\x00' && convertible != '\x01') return std::nullopt;
  driving.Convertible = convertible == '\x00';
  return driving;
}

ChangePlan PlanAddCar(const GameData& data, const fs::path& gameFolder, const NewCar& car) {
  // Damaged tables and invalid input are both refused before any record is built.
  RefuseDamagedTables(data, WriteOperation::AddCar);
  CheckNewCar(data, car);
  Templates templates = TemplatesOf(data, car);
  NewTexts texts = AddCarTexts(data, car);
  // Record is serialized once. Its first ri bytes also serve as the car index record.
  const std::string record = BuildCarRecord(data, car, texts, std::move(templates.Cyclopedia)).Serialize();

  // The new record goes over the old end block, and a new end block follows.
  const auto rc = static_cast<std::size_t>(data.CyclopediaRecordSize);
  const auto ri = static_cast<std::size_t>(data.CarIndexRecordSize);
  // Last record of each table is its end block. The new record replaces it there, and a
  // zero-filled record follows as the new end block, so a 10-record encyclopedia gains one record
  // at 9*rc.
  const std::size_t cyclopediaEnd = data.CarCyclopediaBytes.size() - rc;
  const std::size_t indexEnd = data.CarIndexBytes.size() - ri;

  ChangePlan plan;
  plan.GameFolder = gameFolder;
  plan.Tables = {
      {data.Paths.CarCyclopediaPath,
       data.CarCyclopediaBytes,
       {{cyclopediaEnd, rc, record + std::string(rc, '\0')}}},
      {data.Paths.CarIndexPath,
       data.CarIndexBytes,
       {{indexEnd, ri, record.substr(0, ri) + std::string(ri, '\0')}}},
      {data.Paths.TextDbPath, data.TextDbBytes, std::move(texts.Edits)},
      {data.Paths.VehiclesPath, data.VehiclesBytes,
       AddVehicleRecord(data, car, std::move(templates.Vehicle))},
  };
  // Files are planned after the table edits, and may still throw for texture conflicts.
  PlanCarFiles(data, gameFolder, car, plan);
  // Install record gets the model name in UTF-8, converted with the text database's code page.
  RecordAddedCar(data, ToUtf8(car.ModelName, CodePageForSuffix(data.TextDbSuffix)), plan);
  return plan;
}

}  // namespace vehiquo
