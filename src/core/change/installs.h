#pragma once

// Installing over files that are already there. A car package often brings textures the
// game has (a stock tyre, a texture chosen from the game's own maps folder): copying
// such a file onto itself or onto the same bytes changes nothing and needs no undo step.
// A file with other bytes may belong to another car, so only the player may agree to
// replace it.

#include <filesystem>
#include <vector>

#include "core/change/changeplan.h"

namespace vehiquo {

// Whether two regular files hold the same bytes; false when either cannot be read.
[[nodiscard]] bool SameFileBytes(const std::filesystem::path& a, const std::filesystem::path& b);

// Drops the install steps that would change nothing: a target that is the source itself
// or already holds its bytes, and an install that a later one to the same target
// overwrites. Returns the targets that exist with other bytes, each once, in plan order.
// Reads the files it compares; a target or source that is not a plain file is left for
// the transaction's checks to refuse.
[[nodiscard]] std::vector<std::filesystem::path> ReviewInstalls(ChangePlan& plan);

}  // namespace vehiquo
