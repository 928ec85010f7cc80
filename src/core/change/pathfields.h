#pragma once

// Paths in the change layer's line files (the journal, the backup set): UTF-8, with the
// backslash, the line end and the tab escaped, so that no file name can end a field or a
// line early.

#include <filesystem>
#include <string>
#include <string_view>

namespace vehiquo {

[[nodiscard]] std::string EscapePathField(std::u8string_view text);
[[nodiscard]] std::filesystem::path UnescapePathField(std::string_view text);

}  // namespace vehiquo
