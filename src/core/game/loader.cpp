#include "core/game/loader.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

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

GameData LoadGameData(const GameFolder& folder, FileLayer& files) {
  if (!folder.CanLoad) throw std::logic_error("the game folder's data file set is incomplete");
  GameData data;
  data.Paths = folder.Paths;
  data.TextDbSuffix = folder.TextDbSuffix;
  data.HasManufacturerMenu = folder.HasManufacturerMenu;
  const GameFilePaths& paths = data.Paths;

  auto noteDamage = [&](std::optional<ErrorInfo> damage) {
    if (damage) data.Damage.push_back(std::move(*damage));
  };

  std::size_t cyclopediaCars = 0;
  RunStep(LoadStep::CarCyclopedia, data, [&] {
    data.CarCyclopediaBytes = files.ReadWholeFile(paths.CarCyclopediaPath);
    const CarFile cyclopedia = LoadCarCyclopedia(data.CarCyclopediaBytes, paths.CarCyclopediaPath);
    data.CyclopediaRecordSize = cyclopedia.RecordSize;
    cyclopediaCars = cyclopedia.CarNames.size();
    noteDamage(CarFileDamage(data.CarCyclopediaBytes, data.CyclopediaRecordSize, paths.CarCyclopediaPath));
  });
  RunStep(LoadStep::CarIndex, data, [&] {
    data.CarIndexBytes = files.ReadWholeFile(paths.CarIndexPath);
    CarFile index = LoadCarIndex(data.CarIndexBytes, paths.CarIndexPath);
    data.CarIndexRecordSize = index.RecordSize;
    data.Cars = std::move(index.CarNames);
    noteDamage(CarFileDamage(data.CarIndexBytes, data.CarIndexRecordSize, paths.CarIndexPath));
  });
  // Car k of one is car k of the other: with a record more or less in one, every
  // change pairs the wrong records.
  if (cyclopediaCars != data.Cars.size())
    data.Damage.push_back({.Kind = ErrorKind::CarCountsDisagree,
                           .File = paths.CarCyclopediaPath,
                           .Count = static_cast<std::int64_t>(cyclopediaCars),
                           .Limit = static_cast<std::int64_t>(data.Cars.size())});
  RunStep(LoadStep::TextDb, data, [&] {
    data.TextDbBytes = files.ReadWholeFile(paths.TextDbPath);
    data.Texts = LoadTextDb(data.TextDbBytes, paths.TextDbPath);
    noteDamage(TextDbDamage(data.TextDbBytes, paths.TextDbPath));
  });
  RunStep(LoadStep::Vehicles, data, [&] {
    data.VehiclesBytes = files.ReadWholeFile(paths.VehiclesPath);
    data.Vehicles = LoadVehicleNames(data.VehiclesBytes, paths.VehiclesPath);
    data.VehicleNames = ResolveVehicleNames(data.Vehicles, data.CarIndexBytes, data.CarIndexRecordSize);
    noteDamage(VehicleListDamage(data.VehiclesBytes, data.Vehicles, paths.VehiclesPath));
  });
  RunStep(LoadStep::MenuDef, data, [&] {
    data.MenuDefBytes = files.ReadWholeFile(paths.MenuDefPath);
    data.Manufacturers = LoadManufacturerList(data.MenuDefBytes, data.Texts, paths.MenuDefPath);
  });
  if (data.HasManufacturerMenu) {
    RunStep(LoadStep::ManufacturerMenu, data,
            [&] { data.ManufacturerMenuBytes = files.ReadWholeFile(paths.ManufacturerMenuPath); });
  }
  return data;
}

void RefuseDamagedTables(const GameData& data, WriteOperation operation) {
  const GameFilePaths& p = data.Paths;
  std::vector<std::filesystem::path> written;
  switch (operation) {
    case WriteOperation::AddCar:
      written = {p.CarCyclopediaPath, p.CarIndexPath, p.TextDbPath, p.VehiclesPath};
      break;
    case WriteOperation::RemoveCar:
      written = {p.CarCyclopediaPath, p.CarIndexPath, p.VehiclesPath};
      break;
    case WriteOperation::AddManufacturer:
      written = {p.TextDbPath, p.MenuDefPath, p.ManufacturerMenuPath};
      break;
  }
  for (const ErrorInfo& damage : data.Damage)
    if (std::find(written.begin(), written.end(), damage.File) != written.end())
      throw DamagedTableError(damage);
}

}  // namespace vehiquo
