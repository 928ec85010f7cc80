#include "core/game/loader.h"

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

  RunStep(LoadStep::CarCyclopedia, data, [&] {
    data.CarCyclopediaBytes = files.ReadWholeFile(paths.CarCyclopediaPath);
    data.CyclopediaRecordSize =
        LoadCarCyclopedia(data.CarCyclopediaBytes, paths.CarCyclopediaPath).RecordSize;
  });
  RunStep(LoadStep::CarIndex, data, [&] {
    data.CarIndexBytes = files.ReadWholeFile(paths.CarIndexPath);
    CarFile index = LoadCarIndex(data.CarIndexBytes, paths.CarIndexPath);
    data.CarIndexRecordSize = index.RecordSize;
    data.Cars = std::move(index.CarNames);
  });
  RunStep(LoadStep::TextDb, data, [&] {
    data.TextDbBytes = files.ReadWholeFile(paths.TextDbPath);
    data.Texts = LoadTextDb(data.TextDbBytes, paths.TextDbPath);
  });
  RunStep(LoadStep::Vehicles, data, [&] {
    data.VehiclesBytes = files.ReadWholeFile(paths.VehiclesPath);
    data.Vehicles = LoadVehicleNames(data.VehiclesBytes, paths.VehiclesPath);
    data.VehicleNames = ResolveVehicleNames(data.Vehicles, data.CarIndexBytes, data.CarIndexRecordSize);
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

}  // namespace vehiquo
