#include "core/format/pathtext.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

std::string Utf8(const std::u8string& text) {
  return {text.begin(), text.end()};
}

}  // namespace

fs::path Utf8Path(std::string_view utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathText(const fs::path& path) {
  return Utf8(path.u8string());
}

std::string GenericPathText(const fs::path& path) {
  return Utf8(path.generic_u8string());
}

std::string GameFileName(const fs::path& file, const fs::path& gameFolder) {
  // "game/" and "game" are one folder; the trailing separator would make an empty
  // component that nothing below it matches.
  const fs::path base = gameFolder.has_filename() ? gameFolder : gameFolder.parent_path();
  const fs::path relative = file.lexically_relative(base);
  const bool inside = !relative.empty() && *relative.begin() != "..";
  return GenericPathText(inside ? relative : file);
}

}  // namespace vehiquo
