/*
 * Checks and plans the addition of a manufacturer. ManufacturerNameProblem compares a trimmed,
 * A-to-Z-folded name against every existing entry, and ManufacturerAdditionRefusal checks the
 * list's item count against kMaxManufacturers. PlanAddManufacturer runs the damaged-table check
 * and both refusals before building anything, then appends the name as a text. Its new id becomes
 * the caption of the item added to the menu definition and, when the game has one, to the
 * manufacturer menu.
 */
#include "core/ops/addmanufacturer.h"

#include "core/format/bytetext.h"
#include "core/format/codepage.h"

namespace vehiquo {

namespace {

// Spaces and tabs around a name do not show in the game's menu.
std::string_view WithoutOuterSpaces(std::string_view name) {
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!name.empty() && space(name.front())) name.remove_prefix(1);
  while (!name.empty() && space(name.back())) name.remove_suffix(1);
  return name;
}

}  // namespace

std::optional<ErrorInfo> ManufacturerNameProblem(const GameData& data, std::string_view name) {
  const ErrorField field{InputField::ManufacturerName};
  if (name.empty()) return ErrorInfo{.Kind = ErrorKind::Empty, .Field = field};
  // Empty is tested on the raw bytes and Blank only after trimming, so "" is Empty while " \t" is
  // Blank.
  const std::string wanted = AsciiLower(WithoutOuterSpaces(name));
  if (wanted.empty()) return ErrorInfo{.Kind = ErrorKind::Blank, .Field = field};
  const auto& makers = data.Manufacturers.Entries;
  for (std::size_t k = 0; k < makers.size(); ++k) {
    // Existing names are trimmed and folded the same way, so " alpha" collides with "Alpha";
    // Number is 1-based, so a clash at index 2 reports 3.
    if (AsciiLower(WithoutOuterSpaces(makers[k].Name)) != wanted) continue;
    return ErrorInfo{.Kind = ErrorKind::ManufacturerNameTaken,
                     .Field = field,
                     .Name = ToUtf8(makers[k].Name, CodePageForSuffix(data.TextDbSuffix)),
                     .Number = static_cast<std::int64_t>(k + 1)};
  }
  return std::nullopt;
}

std::optional<ErrorInfo> ManufacturerAdditionRefusal(const GameData& data) {
  // The refusal applies once ItemCount reaches the limit, not only when it exceeds it.
  if (data.Manufacturers.ItemCount < kMaxManufacturers) return std::nullopt;
  return ErrorInfo{.Kind = ErrorKind::ManufacturerMenuFull,
                   .Count = data.Manufacturers.ItemCount,
                   .Limit = kMaxManufacturers};
}

ChangePlan PlanAddManufacturer(const GameData& data, const std::filesystem::path& gameFolder,
                               const std::string& name) {
  RefuseDamagedTables(data, WriteOperation::AddManufacturer);
  if (const auto problem = ManufacturerNameProblem(data, name)) throw InvalidInputError(*problem);
  if (const auto refusal = ManufacturerAdditionRefusal(data)) throw InvalidInputError(*refusal);
  TextDbAppend texts = AppendTextsToTextDb(data.TextDbBytes, data.Texts, {name});
  // The id of the appended name is what both menu items take as their caption.
  const std::int32_t textId = texts.Ids.front();
  // The menu files are a few KiB: their new bytes are kept whole.
  auto whole = [](std::string_view loaded, std::string next) {
    // A single edit from offset 0 across the loaded length replaces the whole file with the
    // rebuilt bytes.
    return ByteEdits{{0, loaded.size(), std::move(next)}};
  };

  ChangePlan plan;
  plan.GameFolder = gameFolder;
  plan.Tables = {
      {data.Paths.TextDbPath, data.TextDbBytes, std::move(texts.Edits)},
      {data.Paths.MenuDefPath, data.MenuDefBytes,
       whole(data.MenuDefBytes, AddManufacturerToMenuDef(data.MenuDefBytes, textId, data.Paths.MenuDefPath))},
  };
  // Only games that have a separate manufacturer menu get a third table edit.
  if (data.HasManufacturerMenu)
    plan.Tables.push_back({data.Paths.ManufacturerMenuPath, data.ManufacturerMenuBytes,
                           whole(data.ManufacturerMenuBytes,
                                 AddManufacturerToManufacturerMenu(data.ManufacturerMenuBytes, textId,
                                                                   data.Paths.ManufacturerMenuPath))});
  return plan;
}

}  // namespace vehiquo
