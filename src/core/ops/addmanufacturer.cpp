#include "core/ops/addmanufacturer.h"

#include "core/ops/newcar.h"

namespace vehiquo {

ChangePlan PlanAddManufacturer(const GameData& data, const std::filesystem::path& gameFolder,
                               const std::string& name) {
  if (name.empty()) throw InvalidInputError("the manufacturer's name is empty");
  if (data.Manufacturers.ItemCount >= kMaxManufacturers)
    throw InvalidInputError("the game already has " + std::to_string(data.Manufacturers.ItemCount) +
                            " manufacturers; a car's manufacturer mask has room for 32");
  TextTable texts = data.Texts;
  const std::int32_t textId = AppendTextEntry(texts, name);

  ChangePlan plan;
  plan.GameFolder = gameFolder;
  plan.Tables = {
      {data.Paths.TextDbPath, data.TextDbBytes, SaveTextDb(texts)},
      {data.Paths.MenuDefPath, data.MenuDefBytes,
       AddManufacturerToMenuDef(data.MenuDefBytes, textId, data.Paths.MenuDefPath)},
  };
  if (data.HasManufacturerMenu)
    plan.Tables.push_back({data.Paths.ManufacturerMenuPath, data.ManufacturerMenuBytes,
                           AddManufacturerToManufacturerMenu(data.ManufacturerMenuBytes, textId,
                                                             data.Paths.ManufacturerMenuPath)});
  return plan;
}

}  // namespace vehiquo
