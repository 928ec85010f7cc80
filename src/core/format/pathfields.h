#pragma once

// Paths in the line files of our own (the journal, the backup set, the install record): UTF-8, with the
// backslash, the line end and the tab escaped, so that no file name can end a field or a
// line early.

#include <filesystem>
#include <string>
#include <string_view>

namespace vehiquo {

[[nodiscard]] std::string EscapePathField(std::u8string_view text);
[[nodiscard]] std::filesystem::path UnescapePathField(std::string_view text);

// Whether a relative path read from such a file stays below the folder it is relative to:
// no root, drive, "..", ".", backslash or colon.
[[nodiscard]] bool StaysInside(const std::filesystem::path& relative);
// Whether the text is a SHA-256 digest as these files write it: 64 lower-case hex digits.
[[nodiscard]] bool IsSha256Text(std::string_view text);

}  // namespace vehiquo
