#pragma once

// Importing cars from another game folder or a car mod laid out like one: the source's
// tables are read, never written, and every car the target lacks (by model name, letter
// case ignored) can come whole, many in one change: its own records, its texts converted
// to the target's code page, its manufacturer by name (added when the target lacks it),
// its preview picture under its new number, its model files and the textures they name
// that the source has loose, and an install record entry so that a removal takes it
// away again. Its records come byte for byte but for the fields that point elsewhere (the
// text ids, the manufacturer mask) and, between code pages, its names, which are written
// in the target's (the vehicle record's model name with them, so the game still finds it).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/change/changeplan.h"
#include "core/format/codepage.h"
#include "core/format/errors.h"
#include "core/game/loader.h"

namespace vehiquo {

// A folder laid out like a game folder, as loaded for an import. Its tables/ holds at
// least the car index, the encyclopedia and the vehicle list; the text database (the one
// version.txt names, else any textdb_*.def: of several, the one in the target's language,
// else the first by name), menu.def and the manufacturer menu are optional, and their
// bytes in Data are empty when missing. Folders in any letter case.
struct ImportSource {
  std::filesystem::path Folder;
  GameData Data;
  bool HasTextDb = false;
  bool HasMenu = false;  // menu.def: without it the source's cars name no manufacturer
  CodePage Page = CodePage::Windows1252;  // of its texts and names; the target's without a text database
  std::filesystem::path Models;           // its models/ as it is spelt; empty when missing
  std::filesystem::path Maps;             // its maps/ likewise
};

// Loads the source read-only: no lock file, nothing written, no link followed. Refuses
// (InvalidInputError naming the source folder) a source that is the target, lies inside
// it or contains it (ImportSourceOverlapsGame, Name: the game folder), is no folder or a
// link (SymbolicLink, NotAFolder, FolderMissing), or lacks one of the three required tables
// (ImportSourceLacksTable, File: the table); LoadError for a table that does not load;
// DamagedTableError for the first damage found, as for a game. A loose file of the source
// that is a link counts as missing.
[[nodiscard]] ImportSource LoadImportSource(const std::filesystem::path& targetFolder,
                                            const std::filesystem::path& sourceFolder);

enum class SourceCarState {
  New,            // no car or vehicle of the target has its model name
  // A car of the target has it, with the same records: its encyclopedia record (the car
  // index part in it) byte for byte but for the text ids and the manufacturer mask, the
  // manufacturer the same by name (by bit without the source's names), and its vehicle
  // record byte for byte. Texts are not compared: a language patch changes only them.
  Present,
  Different,      // a car or vehicle of the target has it, with other records
  NotImportable,  // new, but it cannot come whole: Refusal says why
};

enum class ImportNoteKind {
  // The source has no text database: the texts of the car's ids are the target's.
  TextsFromTarget,
  // The source (or, without a text database, the target) has no text of the car's id;
  // Name: which ("car data", "colour 2"), left empty.
  TextEmpty,
  // The source has no menu: the car keeps its bit Number, the target's item there (Name).
  ManufacturerBitKept,
  // Name: a texture a model of the car (File) names that neither the source nor the
  // target has loose; the game may still have it packed.
  TextureNotProvided,
  // File: a file of the car that the target has with the same bytes: shared, not copied.
  FileShared,
  // The source has no loose preview picture for the car: it gets none.
  NoPreviewPicture,
};

struct ImportNote {
  ImportNoteKind Kind = ImportNoteKind::TextsFromTarget;
  std::filesystem::path File;
  int Number = 0;
  std::string Name;  // UTF-8
  friend bool operator==(const ImportNote&, const ImportNote&) = default;
};

// A car of the source as the import sees it. Names and texts in UTF-8.
struct SourceCar {
  int Number = 0;  // 1-based in the source
  std::string Name;
  std::string Model;
  std::string Manufacturer;       // its name; empty when the source names none
  bool AddsManufacturer = false;  // the target lacks that manufacturer: the import adds it
  SourceCarState State = SourceCarState::New;
  int TargetCar = 0;  // Present, Different: the target's car of that model name; 0 for a vehicle
  // NotImportable: why. SourceModelsNotLoose names the files; ImportTextNotEncodable the text
  // (Name) the target's code page cannot hold; ManufacturerCannotBeAdded the maker (Name); a
  // name that is no file name as for a kit; NoSuchManufacturer (Number: the bit) when its
  // mask names no manufacturer the import can give it; ModelNameShared when another car of
  // the source has its model name; VehicleRecordsAmbiguous without a vehicle record of its own.
  std::optional<ErrorInfo> Refusal;
  // New: the source files it brings, each once, shared ones too; its preview picture last.
  std::vector<std::filesystem::path> Files;
  std::vector<ImportNote> Notes;
};

// How much a survey reads of the new cars.
enum class SurveyDepth {
  // Their models (the material blocks) for the textures they bring, and the files the
  // target has by name, compared for sharing: Files and Notes whole.
  Full,
  // Neither: a new car has no Files and only the notes of its texts and manufacturer. A
  // car whose model does not read, or names a texture that is no file name, still shows
  // New; planning it says why it cannot come.
  States,
};

// Every car of the source against the target, in the source's order. A manufacturer that
// would take the target beyond 32 makes the cars of it NotImportable, taking the
// manufacturers in the order their first new car comes. Lists the source's and target's
// models/ and maps/.
[[nodiscard]] std::vector<SourceCar> SurveyImport(const GameData& target,
                                                  const std::filesystem::path& targetFolder,
                                                  const ImportSource& source,
                                                  SurveyDepth depth = SurveyDepth::Full);

// A chosen car that cannot be imported: not new, or NotImportable. Info(): Kind
// CarNotImportable, Number the source car, Name its model; Reason() the car's refusal
// (ModelNameTaken for a car that is not new).
class CarNotImportableError final : public InvalidInputError {
 public:
  CarNotImportableError(ErrorInfo info, ErrorInfo reason)
      : InvalidInputError(std::move(info)), reason_(std::move(reason)) {}
  [[nodiscard]] const ErrorInfo& Reason() const noexcept { return reason_; }

 private:
  ErrorInfo reason_;
};

struct ImportedCar {
  int SourceNumber = 0;
  int Number = 0;  // in the target after the import
  std::string Name;
  std::string Model;
  std::string Manufacturer;
  std::vector<ImportNote> Notes;  // as a full survey gives them
};

struct ImportPlan {
  ChangePlan Change;  // one transaction: every table, file and the install record
  std::vector<ImportedCar> Cars;
  std::vector<std::string> ManufacturersAdded;  // UTF-8, in the order they are added
  std::vector<ImportNote> Notes;                // of the imported cars, in their order
};

// Plans importing the source cars `sourceNumbers` (1-based; a number given twice counts
// once; in that order they become the target's last cars). The 32-manufacturer limit
// counts the manufacturers of the chosen cars only. Throws CarNotImportableError for a chosen car
// that is not New or is NotImportable, InvalidInputError for an empty choice or a
// number the source has not, SourcesCollide for two source files of other bytes that would
// get one name in the target's maps/ (letter case aside), TextureIsPreviewName for a
// texture named as a new car's preview picture, DamagedTableError for a target table it
// would write that is damaged. Files the target has with other bytes are install steps like any other:
// ReviewInstalls names them, for the player to agree to replace them.
[[nodiscard]] ImportPlan PlanImportCars(const GameData& target, const std::filesystem::path& targetFolder,
                                        const ImportSource& source, const std::vector<int>& sourceNumbers);
// The plan views both loaded data, which must outlive it.
ImportPlan PlanImportCars(const GameData&& target, const std::filesystem::path& targetFolder,
                          const ImportSource& source, const std::vector<int>& sourceNumbers) = delete;

// A survey and a plan of one source against one target, sharing what both need: the
// folders listed and the tables indexed once, each car surveyed once and each model read
// once, however often it is asked for. It views both loaded data, which must outlive it
// and stay as they are; one thread at a time.
class CarImport final {
 public:
  CarImport(const GameData& target, const std::filesystem::path& targetFolder, const ImportSource& source);
  CarImport(const GameData&& target, const std::filesystem::path& targetFolder,
            const ImportSource& source) = delete;
  CarImport(const GameData& target, const std::filesystem::path& targetFolder,
            const ImportSource&& source) = delete;
  CarImport(CarImport&&) noexcept;
  CarImport& operator=(CarImport&&) noexcept;
  ~CarImport();

  // As SurveyImport.
  [[nodiscard]] std::vector<SourceCar> Survey(SurveyDepth depth = SurveyDepth::Full);
  // As PlanImportCars: the chosen cars' models are read here when no full survey read them.
  [[nodiscard]] ImportPlan Plan(const std::vector<int>& sourceNumbers);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vehiquo
