#include "core/game/loader.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/files/fileio.h"
#include "core/format/carfiles.h"

namespace vehiquo {

std::string LoadStepFileName(LoadStep step, const std::string& textDbSuffix) {
  switch (step) {
    case LoadStep::CarCyclopedia:
      return "carcyclopedia.def";
    case LoadStep::CarIndex:
      return "carindex.def";
    case LoadStep::TextDb:
      return "textdb_" + textDbSuffix + ".def";
    case LoadStep::Vehicles:
      return "vehicles.bin";
    case LoadStep::MenuDef:
      return "menu.def";
    case LoadStep::ManufacturerMenu:
      return "selectcarmanufacturer.mnu";
  }
  return {};
}

namespace {

template <typename Work>
void RunStep(LoadStep step, const GameData& data, Work&& work) {
  try {
    work();
  } catch (const LoadError&) {
    throw;
  } catch (const GameFileError& e) {
    throw LoadError(step, LoadStepFileName(step, data.TextDbSuffix), e);
  }
}

}  // namespace

namespace {

// A car's manufacturer mask has a bit per menu item; a bit past the menu's items names a
// manufacturer the game does not have (tables of two different runs, say). The car
// index holds the reference, so it is the table named; adding the manufacturer back
// writes only the menu and the texts, and stays open.
std::optional<ErrorInfo> ManufacturerBeyondMenu(const GameData& data) {
  const auto ri = static_cast<std::size_t>(data.CarIndexRecordSize);
  const int items = data.Manufacturers.ItemCount;
  if (ri == 0 || items >= 32) return std::nullopt;
  for (std::size_t k = 1; k <= data.Cars.size() && (k + 1) * ri <= data.CarIndexBytes.size(); ++k) {
    const std::uint32_t mask =
        static_cast<std::uint32_t>(ReadInt32(data.CarIndexBytes, k * ri + kManufacturerMaskOffset));
    if ((mask >> items) == 0) continue;
    int highest = 31;
    while ((mask >> highest) == 0) --highest;
    return ErrorInfo{.Kind = ErrorKind::ManufacturerBeyondMenu,
                     .File = data.Paths.CarIndexPath,
                     .Number = static_cast<std::int64_t>(k),
                     .Count = highest + 1,
                     .Limit = items};
  }
  return std::nullopt;
}

// Parses the bytes `data` holds for one step; errors name the step's path in data.Paths.
// A damaged table still loads as far as it can be read; the damage is noted, and no
// operation writes the table (RefuseDamagedTables).
void ParseStep(LoadStep step, GameData& data) {
  const GameFilePaths& paths = data.Paths;
  auto noteDamage = [&](std::optional<ErrorInfo> damage) {
    if (damage) data.Damage.push_back(std::move(*damage));
  };
  switch (step) {
    case LoadStep::CarCyclopedia:
      data.CyclopediaRecordSize =
          LoadCarCyclopedia(data.CarCyclopediaBytes, paths.CarCyclopediaPath).RecordSize;
      noteDamage(CarFileDamage(data.CarCyclopediaBytes, data.CyclopediaRecordSize, paths.CarCyclopediaPath));
      break;
    case LoadStep::CarIndex: {
      CarFile index = LoadCarIndex(data.CarIndexBytes, paths.CarIndexPath);
      data.CarIndexRecordSize = index.RecordSize;
      data.Cars = std::move(index.CarNames);
      noteDamage(CarFileDamage(data.CarIndexBytes, data.CarIndexRecordSize, paths.CarIndexPath));
      // Car k of one is car k of the other: with a record more or less in one, every
      // change pairs the wrong records.
      const auto cyclopediaCars = static_cast<std::size_t>(
          CarCountFromSize(data.CarCyclopediaBytes.size(), data.CyclopediaRecordSize));
      if (cyclopediaCars != data.Cars.size())
        data.Damage.push_back({.Kind = ErrorKind::CarCountsDisagree,
                               .File = paths.CarCyclopediaPath,
                               .Count = static_cast<std::int64_t>(cyclopediaCars),
                               .Limit = static_cast<std::int64_t>(data.Cars.size())});
      break;
    }
    case LoadStep::TextDb:
      data.Texts = LoadTextDb(data.TextDbBytes, paths.TextDbPath);
      noteDamage(TextDbDamage(data.TextDbBytes, paths.TextDbPath));
      break;
    case LoadStep::Vehicles:
      data.Vehicles = LoadVehicleNames(data.VehiclesBytes, paths.VehiclesPath);
      data.VehicleNames = ResolveVehicleNames(data.Vehicles, data.CarIndexBytes, data.CarIndexRecordSize);
      noteDamage(VehicleListDamage(data.VehiclesBytes, data.Vehicles, paths.VehiclesPath));
      break;
    case LoadStep::MenuDef:
      data.Manufacturers = LoadManufacturerList(data.MenuDefBytes, data.Texts, paths.MenuDefPath);
      noteDamage(ManufacturerBeyondMenu(data));
      break;
    case LoadStep::ManufacturerMenu:
      break;  // kept as bytes; adding a manufacturer reads it
  }
}

std::string& StepBytes(LoadStep step, GameData& data) {
  switch (step) {
    case LoadStep::CarCyclopedia:
      return data.CarCyclopediaBytes;
    case LoadStep::CarIndex:
      return data.CarIndexBytes;
    case LoadStep::TextDb:
      return data.TextDbBytes;
    case LoadStep::Vehicles:
      return data.VehiclesBytes;
    case LoadStep::MenuDef:
      return data.MenuDefBytes;
    case LoadStep::ManufacturerMenu:
      break;
  }
  return data.ManufacturerMenuBytes;
}

const std::filesystem::path& StepPath(LoadStep step, const GameFilePaths& paths) {
  switch (step) {
    case LoadStep::CarCyclopedia:
      return paths.CarCyclopediaPath;
    case LoadStep::CarIndex:
      return paths.CarIndexPath;
    case LoadStep::TextDb:
      return paths.TextDbPath;
    case LoadStep::Vehicles:
      return paths.VehiclesPath;
    case LoadStep::MenuDef:
      return paths.MenuDefPath;
    case LoadStep::ManufacturerMenu:
      break;
  }
  return paths.ManufacturerMenuPath;
}

std::vector<LoadStep> StepsOf(const GameData& data) {
  std::vector<LoadStep> steps = {LoadStep::CarCyclopedia, LoadStep::CarIndex, LoadStep::TextDb,
                                 LoadStep::Vehicles, LoadStep::MenuDef};
  if (data.HasManufacturerMenu) steps.push_back(LoadStep::ManufacturerMenu);
  return steps;
}

}  // namespace

namespace {

// The record is Vehiquo's own: one that does not read is damage that refuses the
// operations writing it, never a reason the game cannot load.
void LoadInstallRecord(GameData& data, FileLayer& files) {
  const std::filesystem::path& path = data.Paths.InstallRecordPath;
  try {
    if (files.Examine(path).Type == native::EntryType::Missing) return;
    const std::uintmax_t size = files.MeasureFile(path, false);
    if (size > kMaxInstallRecordSize) {
      data.Damage.push_back({.Kind = ErrorKind::FileTooLarge,
                             .File = path,
                             .Count = static_cast<std::int64_t>(size),
                             .Limit = static_cast<std::int64_t>(kMaxInstallRecordSize)});
      return;
    }
    data.InstallRecordBytes = files.ReadWholeFile(path, false);
    data.Installs = ParseInstallRecord(*data.InstallRecordBytes, path);
  } catch (const GameFileError& e) {
    data.Damage.push_back(e.Info());
  }
}

}  // namespace

GameData LoadGameData(const GameFolder& folder, FileLayer& files) {
  if (!folder.CanLoad) throw std::logic_error("the game folder's data file set is incomplete");
  files.ConfineTo(folder.Folder);
  GameData data;
  data.Paths = folder.Paths;
  data.TextDbSuffix = folder.TextDbSuffix;
  data.HasManufacturerMenu = folder.HasManufacturerMenu;
  // Read and parse step by step, so the first file that fails is the one named. Reading
  // asks for no write access: a change checks that for itself before it starts.
  for (const LoadStep step : StepsOf(data)) {
    RunStep(step, data, [&] {
      StepBytes(step, data) = files.ReadWholeFile(StepPath(step, data.Paths), false);
      ParseStep(step, data);
    });
  }
  LoadInstallRecord(data, files);
  return data;
}

void ParseGameData(GameData& data) { ParseGameSteps(data, StepsOf(data)); }

void ParseGameSteps(GameData& data, const std::vector<LoadStep>& steps) {
  for (const LoadStep step : steps) RunStep(step, data, [&] { ParseStep(step, data); });
}

std::optional<ErrorInfo> DamagedTableRefusal(const GameData& data, WriteOperation operation) {
  const GameFilePaths& p = data.Paths;
  std::vector<std::filesystem::path> written;
  switch (operation) {
    case WriteOperation::AddCar:
      written = {p.CarCyclopediaPath, p.CarIndexPath, p.TextDbPath, p.VehiclesPath, p.InstallRecordPath};
      break;
    case WriteOperation::RemoveCar:
      written = {p.CarCyclopediaPath, p.CarIndexPath, p.VehiclesPath, p.InstallRecordPath};
      break;
    case WriteOperation::AddManufacturer:
      written = {p.TextDbPath, p.MenuDefPath, p.ManufacturerMenuPath};
      break;
  }
  for (const ErrorInfo& damage : data.Damage)
    if (std::find(written.begin(), written.end(), damage.File) != written.end()) return damage;
  return std::nullopt;
}

void RefuseDamagedTables(const GameData& data, WriteOperation operation) {
  if (std::optional<ErrorInfo> damage = DamagedTableRefusal(data, operation)) throw DamagedTableError(*damage);
}

}  // namespace vehiquo
