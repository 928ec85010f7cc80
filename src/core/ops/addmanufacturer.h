#pragma once

// Adding a manufacturer: its name becomes a text, and both menu files get an item with
// that caption after the last manufacturer.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/change/changeplan.h"
#include "core/format/errors.h"
#include "core/game/loader.h"

namespace vehiquo {

// Why the game takes no further manufacturer (its list is full), or nothing.
[[nodiscard]] std::optional<ErrorInfo> ManufacturerAdditionRefusal(const GameData& data);

// Why `name` (code page bytes) cannot name a new manufacturer: empty, only spaces, or the
// name of one there is (A to Z case and outer spaces ignored, as players read them).
[[nodiscard]] std::optional<ErrorInfo> ManufacturerNameProblem(const GameData& data, std::string_view name);

// Throws InvalidInputError for a name ManufacturerNameProblem refuses or a full list (32), and
// FormatError for a menu file that cannot take another item. The name is code page bytes.
[[nodiscard]] ChangePlan PlanAddManufacturer(const GameData& data, const std::filesystem::path& gameFolder,
                                             const std::string& name);
// The plan views the loaded data, which must outlive it.
ChangePlan PlanAddManufacturer(const GameData&& data, const std::filesystem::path& gameFolder,
                               const std::string& name) = delete;

}  // namespace vehiquo
