#pragma once

// Paths as text. Texts in the core are UTF-8 on every platform; a plain std::string
// handed to std::filesystem would be read in the system's ANSI code page on Windows,
// so every conversion between the two goes through here.

#include <filesystem>
#include <string>
#include <string_view>

namespace vehiquo {

[[nodiscard]] std::filesystem::path Utf8Path(std::string_view utf8);
// With the platform's separators, as a folder field shows it.
[[nodiscard]] std::string PathText(const std::filesystem::path& path);
// With forward slashes, as the game's own names and JSON show it.
[[nodiscard]] std::string GenericPathText(const std::filesystem::path& path);
// A file as the game folder names it: relative, with forward slashes, when it lies in
// `gameFolder` (models/x0d.4ds); else the whole path. The one way every front end names
// a game file.
[[nodiscard]] std::string GameFileName(const std::filesystem::path& file,
                                       const std::filesystem::path& gameFolder);

}  // namespace vehiquo
