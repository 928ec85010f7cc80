#pragma once

// Adding a car: the inputs the wizard (or a manifest) gathers, and the plan that
// registers the car in the four tables and installs its files.
//
// Tables: the text database gets the car-data text and one text per colour; the vehicle
// list a copy of the template vehicle's record with the new model name and driving
// bytes; the encyclopedia a copy of the template car's record, patched; the car index
// that record's first part. All names are bytes in the game's code page.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/change/changeplan.h"
#include "core/format/carfiles.h"
#include "core/format/codepage.h"
#include "core/format/errors.h"
#include "core/format/model.h"
#include "core/format/vehicles.h"
#include "core/game/assetnames.h"
#include "core/game/loader.h"

namespace vehiquo {

inline constexpr std::size_t kMaxCarNameLength = 32;
inline constexpr std::size_t kMaxModelNameLength = 28;
inline constexpr std::size_t kMaxColours = 5;
inline constexpr std::size_t kCarDataLines = 6;
// Room beyond what the game's menus show: a colour name takes one line of the colour
// list, a car-data line one line of the encyclopedia page.
inline constexpr std::size_t kMaxColourNameLength = 64;
inline constexpr std::size_t kMaxCarDataLineLength = 100;
// The most a record file of a kit may hold: far beyond any record, small enough to read whole.
inline constexpr std::uintmax_t kMaxRecordFileSize = std::uintmax_t{64} << 10;
// All texture files of a car together, its colours' and the common ones.
inline constexpr std::size_t kMaxTextures = 256;
inline constexpr std::size_t kMinTemplateVehicleSize = kMinVehicleSizeWithDrivingBytes;

// Positions in the window's lists; the bytes they write depend only on the position.
enum class Drive { Front = 0, Rear = 1, All = 2 };
enum class Steering { Front = 0, Rear = 1, Both = 2 };
enum class Handbrake { Front = 0, Rear = 1, Both = 2, None = 3 };
enum class Exhaust { White = 0, Black = 1, Flames = 2, None = 3 };

struct NewColour {
  std::string Name;  // code page bytes
  std::filesystem::path ModelFile;
  std::vector<std::filesystem::path> Textures;
  // Textures left empty: the colour's textures are the names its model asks for, as the
  // kit beside the model holds them (KitTextureFolders).
  bool TexturesFromKit = false;

  bool operator==(const NewColour&) const = default;
};

enum class ExplosionChoice { Template, OwnFile, ExistingCar };
enum class PreviewChoice { None, OwnFile, ExistingCar };

struct NewCar {
  std::string CarName;             // at most 32 bytes
  std::string ModelName;           // at most 28 bytes; the stem of its model files
  int Manufacturer = 0;            // 0-based entry of GameData::Manufacturers.Entries
  int TemplateVehicle = 0;         // 0-based record of the vehicle list
  std::vector<NewColour> Colours;  // 1 to 5
  std::vector<std::filesystem::path> CommonTextures;

  ExplosionChoice Explosion = ExplosionChoice::OwnFile;
  std::filesystem::path ExplosionFile;  // OwnFile
  // OwnFile: the car's explosion field, at most 32 bytes, a plain file name; the file is
  // installed as ExplosionModelFile of it. Empty: ModelName + ".i3d", installed as
  // ModelName + ".4ds". A kit sets it to keep a car's own name ("boltD.I3D").
  std::string ExplosionName;
  int ExplosionCar = 1;                   // ExistingCar: 1-based car number
  bool ExplosionTexturesFromKit = false;  // OwnFile: install what it asks for from its kit

  PreviewChoice Preview = PreviewChoice::None;
  std::filesystem::path PreviewFile;  // OwnFile; empty means no picture
  int PreviewCar = 1;                 // ExistingCar: 1-based car number

  int ShadowCar = 1;  // 1-based car number whose shadow model the car uses

  // The car's own records, from a kit exported from a game, as the templates instead of
  // TemplateVehicle's: one vehicle record and one encyclopedia record in the game's
  // layout (an encyclopedia record of the other size is converted through its
  // uninterpreted bytes). Both or neither.
  std::filesystem::path VehicleRecordFile;
  std::filesystem::path CyclopediaRecordFile;
  // With the own records: their driving bytes stay as they are, the choices below unused.
  bool DrivingFromRecord = false;

  Drive DriveWheels = Drive::Rear;
  Steering SteeringWheels = Steering::Front;
  Handbrake HandbrakeWheels = Handbrake::Rear;
  bool Convertible = false;
  Exhaust ExhaustFumes = Exhaust::White;
  std::array<std::string, kCarDataLines> CarData;  // joined with "~"

  bool operator==(const NewCar&) const = default;
};

// A kit's own records as templates, from the files' bytes: a vehicle record whose length
// field spans it and that holds the driving bytes, and an encyclopedia record of 200 or
// 204 bytes, converted to `carIndexRecordSize` + 36 through its uninterpreted bytes.
// Throws InvalidInputError (VehicleRecordFileInvalid, CyclopediaRecordFileSize) naming the
// files.
struct OwnRecords {
  std::string Vehicle;
  CyclopediaRecord Cyclopedia;
};
[[nodiscard]] OwnRecords ReadOwnRecords(std::string vehicle, std::string_view cyclopedia,
                                        int carIndexRecordSize, const std::filesystem::path& vehicleFile,
                                        const std::filesystem::path& cyclopediaFile);

// The driving choices a vehicle record's bytes make, as the wizard and a manifest name
// them; nothing when a byte is one no choice writes (or the record is too short).
struct Driving {
  Drive DriveWheels = Drive::Rear;
  Steering SteeringWheels = Steering::Front;
  Handbrake HandbrakeWheels = Handbrake::Rear;
  bool Convertible = false;
  Exhaust ExhaustFumes = Exhaust::White;
};
[[nodiscard]] std::optional<Driving> DrivingOf(std::string_view vehicleRecord);

// Refuses names that would leave the models folder or break a file name; throws
// InvalidInputError.
void CheckModelName(std::string_view modelName);
// Why a new car cannot have this model name (code page bytes): what CheckModelName
// refuses, or a car or vehicle of the loaded game that has it already, letter case
// ignored; nothing when the name is free. The add checks the same.
[[nodiscard]] std::optional<ErrorInfo> ModelNameRefusal(const GameData& data, std::string_view modelName);

// The textures a model asks for as its kit holds them: the files found, in the order the
// model names them, and the names (code page bytes) the kit lacks.
struct KitTextures {
  std::vector<std::filesystem::path> Found;
  std::vector<std::string> Missing;
};
[[nodiscard]] KitTextures FindKitTextures(const ModelTextures& textures, const std::filesystem::path& model,
                                          CodePage page);

// A model chosen for a colour: the names (UTF-8) of the textures it asks for, the files
// of those its kit holds (as FindKitTextures), and the names neither the kit nor the
// game's loose maps/ provide. Throws FormatError for a model that does not read, GameFileError for a file
// that cannot be read as a source.
struct ModelKit {
  std::vector<std::string> Asked;
  std::vector<std::filesystem::path> Found;
  std::vector<std::string> Missing;
  // The names asked for that the game's loose maps/ holds, whether the kit has them too.
  std::vector<std::string> InGame;
};
[[nodiscard]] ModelKit ReadModelKit(const std::filesystem::path& model,
                                    const std::filesystem::path& gameFolder, CodePage page);

// Checks the input against the loaded data and computes the change; reads the models'
// material blocks and the existence of other source files. Throws InvalidInputError, or
// FormatError (its Field naming the input) for a model that does not read; a model that
// cannot be opened is left for the transaction's checks to name. Textures no file of the
// car provides and the game's maps/ lacks, and listed textures no model names, are notes.
[[nodiscard]] ChangePlan PlanAddCar(const GameData& data, const std::filesystem::path& gameFolder,
                                    const NewCar& car);
// The plan views the loaded data, which must outlive it.
ChangePlan PlanAddCar(const GameData&& data, const std::filesystem::path& gameFolder,
                      const NewCar& car) = delete;

}  // namespace vehiquo
