#pragma once

// Names of a car's files in the game folder. Model names come from the player or from a
// table someone else wrote, so a name becomes a file name only when it cannot lead
// elsewhere.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/format/errors.h"

namespace vehiquo {

// Every name written into the game folder stays below the file system's 255 with room
// for the undo copy's and the temporary file's suffixes.
inline constexpr std::size_t kMaxAssetNameLength = 200;

// Why `name` (UTF-8 or code page bytes) cannot name a file of the game folder, on either
// platform: empty, longer than kMaxAssetNameLength, "..", a control character, a path
// separator of either platform, a drive colon or wildcard, a name Windows reserves (CON,
// NUL, COM1... with any extension), or a trailing dot or space that Windows drops. The
// result has no Field set.
[[nodiscard]] std::optional<ErrorInfo> FileNameProblem(std::string_view name);

// The model file a car's explosion field names: the text before its first zero byte, its
// extension (".i3d" as a rule, any letter case) replaced by ".4ds"; a car's own explosion
// model "boltD.I3D" is kept in models/boltD.4ds.
[[nodiscard]] std::string ExplosionModelFile(std::string_view field);

// Decimal with a leading 0 below 10, as preview pictures are numbered (car07.bmp).
[[nodiscard]] std::string PreviewNumber(int carNumber);

}  // namespace vehiquo
