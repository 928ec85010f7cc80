#pragma once

// Loading the game data: the tables are read in a fixed order, each step needing what
// the ones before it produced, and the first step that fails names its file.
//
//   1 carcyclopedia.def   record size (the encyclopedia's own)
//   2 carindex.def        record size and the car list
//   3 textdb_<suffix>.def the text table
//   4 vehicles.bin        the vehicle list, names resolved through the car index
//   5 menu.def            the manufacturer list, names from the text table
//   6 selectcarmanufacturer.mnu, only when present

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/format/errors.h"
#include "core/format/installrecord.h"
#include "core/format/menus.h"
#include "core/format/textdb.h"
#include "core/format/vehicles.h"
#include "core/game/gamefolder.h"

namespace vehiquo {

class FileLayer;

enum class LoadStep { CarCyclopedia = 1, CarIndex, TextDb, Vehicles, MenuDef, ManufacturerMenu };

// A step of loading failed. `StepFileName` is the name the load message shows
// ("textdb_" + suffix + ".def" for the text database).
class LoadError final : public GameFileError {
 public:
  LoadError(LoadStep step, std::string stepFileName, const GameFileError& cause)
      : GameFileError(cause.Info()), step_(step), stepFileName_(std::move(stepFileName)) {}

  [[nodiscard]] LoadStep Step() const noexcept { return step_; }
  [[nodiscard]] const std::string& StepFileName() const noexcept { return stepFileName_; }

 private:
  LoadStep step_;
  std::string stepFileName_;
};

// What one load produced (see GameData).
struct GameDataFields {
  GameFilePaths Paths;
  std::string TextDbSuffix;
  bool HasManufacturerMenu = false;

  // The whole files as loaded: the operations patch these and check before writing
  // that the files on disk still hold them.
  std::string CarCyclopediaBytes;
  std::string CarIndexBytes;
  std::string TextDbBytes;
  std::string VehiclesBytes;
  std::string MenuDefBytes;
  std::string ManufacturerMenuBytes;  // empty without the file

  int CyclopediaRecordSize = 0;
  int CarIndexRecordSize = 0;

  std::vector<std::string> Cars;  // car k is Cars[k - 1], names from the car index
  TextTable Texts;                // views into TextDbBytes
  std::vector<VehicleRecord> Vehicles;
  std::vector<std::string> VehicleNames;  // as the vehicle list shows them
  ManufacturerList Manufacturers;

  // The install record as loaded: nothing when the file is missing (an empty record).
  std::optional<std::string> InstallRecordBytes;
  InstallRecord Installs;

  // What loaded but disagrees with itself or its twin, in loading order; an operation
  // refuses to write a table named here (RefuseDamagedTables).
  std::vector<ErrorInfo> Damage;
};

// Everything one load produced; a later load replaces it whole. A copy's texts view its
// own bytes.
struct GameData : GameDataFields {
  GameData() = default;
  GameData(const GameData& other) : GameDataFields(other) { RebaseTexts(other.TextDbBytes.data()); }
  GameData(GameData&& other) noexcept : GameData(std::move(other), other.TextDbBytes.data()) {}
  GameData& operator=(const GameData& other) {
    if (this != &other) {
      GameDataFields::operator=(other);
      RebaseTexts(other.TextDbBytes.data());
    }
    return *this;
  }
  GameData& operator=(GameData&& other) noexcept {
    const char* from = other.TextDbBytes.data();
    GameDataFields::operator=(std::move(other));
    RebaseTexts(from);
    return *this;
  }
  ~GameData() = default;

 private:
  GameData(GameData&& other, const char* from) noexcept : GameDataFields(std::move(other)) {
    RebaseTexts(from);
  }
  void RebaseTexts(const char* from) { Texts.Rebase(from, TextDbBytes.size(), TextDbBytes.data()); }
};

// The name a load message gives the step's file.
[[nodiscard]] std::string LoadStepFileName(LoadStep step, const std::string& textDbSuffix);

// Requires folder.CanLoad. Throws LoadError for the first step that fails; a damaged table
// that still loads is listed in GameData::Damage instead.
[[nodiscard]] GameData LoadGameData(const GameFolder& folder, FileLayer& files);

// The same steps over bytes already in `data` (Paths, TextDbSuffix, HasManufacturerMenu
// and the *Bytes set): fills the rest, or throws LoadError naming the step's path.
void ParseGameData(GameData& data);
// The same for the steps given, in their order: a folder cars are imported from may lack
// the text database and the menus, whose steps are then left out.
void ParseGameSteps(GameData& data, const std::vector<LoadStep>& steps);

// The operations that write tables.
enum class WriteOperation { AddCar, RemoveCar, AddManufacturer };

// Every operation calls this first: a damaged table is never written, because the
// change would be made on a misreading of it. Throws DamagedTableError carrying the
// first damage found in a table the operation writes: adding a car writes the four
// tables of cars and texts; removing one the encyclopedia, the car index and the
// vehicle list (the text database stays as it is); adding a manufacturer the text
// database and the menu files.
void RefuseDamagedTables(const GameData& data, WriteOperation operation);
// The damage RefuseDamagedTables would throw, or nothing: what the window shows before
// the player fills anything in.
[[nodiscard]] std::optional<ErrorInfo> DamagedTableRefusal(const GameData& data, WriteOperation operation);

// A table is damaged; writing it would make it worse.
class DamagedTableError final : public GameFileError {
 public:
  using GameFileError::GameFileError;
};

}  // namespace vehiquo
