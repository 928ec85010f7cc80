#pragma once

// Adding a manufacturer: its name becomes a text, and both menu files get an item with
// that caption after the last manufacturer.

#include <filesystem>
#include <string>

#include "core/change/changeplan.h"
#include "core/game/loader.h"

namespace vehiquo {

// Throws InvalidInputError (addcar/newcar.h) for an empty name or a full list (32), and
// FormatError for a menu file that cannot take another item. The name is code page bytes.
[[nodiscard]] ChangePlan PlanAddManufacturer(const GameData& data, const std::filesystem::path& gameFolder,
                                             const std::string& name);

}  // namespace vehiquo
