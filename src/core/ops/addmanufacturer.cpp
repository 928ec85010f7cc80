#include "core/ops/addmanufacturer.h"

namespace vehiquo {

std::optional<ErrorInfo> ManufacturerAdditionRefusal(const GameData& data) {
  if (data.Manufacturers.ItemCount < kMaxManufacturers) return std::nullopt;
  return ErrorInfo{.Kind = ErrorKind::ManufacturerMenuFull,
                   .Count = data.Manufacturers.ItemCount,
                   .Limit = kMaxManufacturers};
}

ChangePlan PlanAddManufacturer(const GameData& data, const std::filesystem::path& gameFolder,
                               const std::string& name) {
  RefuseDamagedTables(data, WriteOperation::AddManufacturer);
  if (name.empty())
    throw InvalidInputError({.Kind = ErrorKind::Empty, .Field = {InputField::ManufacturerName}});
  if (const auto refusal = ManufacturerAdditionRefusal(data)) throw InvalidInputError(*refusal);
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
