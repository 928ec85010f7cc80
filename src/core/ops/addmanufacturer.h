#pragma once

// Adding a manufacturer: its name becomes a text, and both menu files get an item with
// that caption after the last manufacturer.

#include <filesystem>
#include <optional>
#include <string>

#include "core/change/changeplan.h"
#include "core/format/errors.h"
#include "core/game/loader.h"

namespace vehiquo {

// Why the game takes no further manufacturer (its list is full), or nothing.
[[nodiscard]] std::optional<ErrorInfo> ManufacturerAdditionRefusal(const GameData& data);

// Throws InvalidInputError for an empty name or a full list (32), and
// FormatError for a menu file that cannot take another item. The name is code page bytes.
[[nodiscard]] ChangePlan PlanAddManufacturer(const GameData& data, const std::filesystem::path& gameFolder,
                                             const std::string& name);

}  // namespace vehiquo
