#pragma once

// Names of a car's files in the game folder. Model names come from the player or from a
// table someone else wrote, so a name becomes a file name only when it cannot lead
// elsewhere.

#include <optional>
#include <string>
#include <string_view>

#include "core/format/errors.h"

namespace vehiquo {

// Why `stem` cannot name a file of the game folder (empty, "..", a control character,
// a path or wildcard character), or nothing. The result has no Field set.
[[nodiscard]] std::optional<ErrorInfo> FileStemProblem(std::string_view stem);

// Decimal with a leading 0 below 10, as preview pictures are numbered (car07.bmp).
[[nodiscard]] std::string PreviewNumber(int carNumber);

}  // namespace vehiquo
