#pragma once

// Taking a car out of a game as a kit another game can add: its table data, its own
// vehicle and encyclopedia records (so its handling travels), its model files, the
// textures its models ask for that are loose in maps/, and its preview picture. The
// front ends write the kit (a manifest beside the files); this says what goes in it, and
// a note for everything the car added from the kit would have otherwise than the car has.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/format/errors.h"
#include "core/game/loader.h"
#include "core/game/loosefiles.h"
#include "core/ops/addcar.h"

namespace vehiquo {

enum class ExportNoteKind {
  ColourModelsDiffer,  // Number: the colour (1-based); File: its second model, not carried
  DrivingNotAChoice,   // the vehicle record's driving bytes are no choice: they travel as they are
  ShadowOfItsOwn,  // the car's shadow model is no other car's; Name, Model: the car the kit borrows it from
  NoManufacturer,  // its mask names no manufacturer of the menu; Name, Number: the one the kit gives
  SeveralManufacturers,  // its mask names several; Name, Number: the first, which the kit gives
  ColourUnnamed,         // Number: the colour, whose text id names no text; Name: the name the kit gives it
  ColourNameCut,         // Number: the colour; Name: its name cut to kMaxColourNameLength bytes
  ColourCountChanged,    // Number: the colours its record counts; the kit has ColourNames.size()
  CarDataCut,            // Number: the line (1-based), cut to kMaxCarDataLineLength bytes
  CarDataLinesDropped,   // Number: the lines beyond six, which the kit leaves out
  CarNameChanged,        // the name is empty or holds a zero byte; Name: the kit's
  ExplosionRenamed,  // Name: the field, a file no other car's name claims; the kit names it Model + ".i3d"
  NoPreviewPicture,  // File: the picture that is no loose file; the kit has none
};

struct ExportNote {
  ExportNoteKind Kind = ExportNoteKind::ColourModelsDiffer;
  std::filesystem::path File;
  int Number = 0;
  std::string Name;   // UTF-8
  std::string Model;  // UTF-8

  friend bool operator==(const ExportNote&, const ExportNote&) = default;
};

// A file of the game that goes into the kit: To is relative to the kit folder.
struct KitFile {
  std::filesystem::path From;
  std::filesystem::path To;
};

// Names and texts in UTF-8; kit paths relative to the kit folder, with '/'. Cars the kit
// borrows from are named by their model names, which no two cars share.
struct CarExport {
  std::filesystem::path GameFolder;  // read from; a kit never goes inside it
  int Number = 0;
  std::string Name;
  std::string Model;
  std::string Manufacturer;    // its name, unless ManufacturerNumber
  int ManufacturerNumber = 0;  // 1-based in the list, when the name does not tell it alone
  std::vector<std::string> ColourNames;
  std::vector<std::filesystem::path> ColourModels;
  std::array<std::string, kCarDataLines> CarData;
  std::optional<Driving> DrivingChoices;  // nothing: see DrivingNotAChoice
  std::filesystem::path ExplosionFile;    // the car's own explosion model, or empty
  std::string ExplosionName;              // with it: the car's field, when other than Model + ".i3d"
  std::string ExplosionCar;               // else the car whose explosion model it uses
  std::string ExplosionCarModel;          // and that car's model name
  std::filesystem::path PreviewFile;      // empty without a loose picture
  std::string ShadowCar;
  std::string ShadowCarModel;
  std::string VehicleRecord;     // the game's bytes for the car, whole
  std::string CyclopediaRecord;  // ditto
  std::vector<KitFile> Files;
  std::vector<std::string> TexturesFromGame;  // asked for, not loose: the game keeps them packed
  std::vector<ExportNote> Notes;
};

// Names the export gives where the car has none, in the player's language.
struct ExportWords {
  std::string Colour = "Colour";  // an unnamed colour becomes "Colour 2"
};

// Why car `carNumber` cannot be exported, or nothing: a number outside 1..N, no
// encyclopedia record, a model name that is no file name, no vehicle record of its own
// (none or several with its model name: VehicleRecordsAmbiguous), or model files that are
// no loose files in `models` (the game's models/ folder; ModelsNotLoose). Reads nothing.
[[nodiscard]] std::optional<ErrorInfo> CarExportRefusal(const GameData& data, const LooseFiles& models,
                                                        int carNumber);

// Throws InvalidInputError for what CarExportRefusal names; a model that does not read
// throws its FormatError. Reads the car's model files; writes nothing.
[[nodiscard]] CarExport PlanExportCar(const GameData& data, const std::filesystem::path& gameFolder,
                                      int carNumber, const ExportWords& words = {});

// Why a kit cannot be written into `kitFolder`, or nothing. Each names the folder as
// given: KitFolderInGame when it is the game folder or lies in it (links, ".." and letter
// case seen through), SymbolicLink when it is a link (none is followed), NotAFolder when
// something else has its name, KitFolderNotEmpty when it holds anything. Reads only.
[[nodiscard]] std::optional<ErrorInfo> KitFolderRefusal(const std::filesystem::path& gameFolder,
                                                        const std::filesystem::path& kitFolder);
// Where a kit given as `kitFolder` goes: the folders above it resolved (links, ".."), its
// own name kept, so that what was checked is what is written.
[[nodiscard]] std::filesystem::path KitFolderPlace(const std::filesystem::path& kitFolder);

}  // namespace vehiquo
