/*
 * Encodes and decodes path text for the line files, and vets the relative paths and digests read
 * back from them. Escaping doubles each backslash and writes a newline or tab as \n or \t, so a
 * field never holds a raw line end or tab. UnescapePathField reverses EscapePathField.
 */
#include "core/format/pathfields.h"

#include <algorithm>

namespace vehiquo {

std::string EscapePathField(std::u8string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char8_t unit : text) {
    const char c = static_cast<char>(unit);
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out.push_back(c);
  }
  return out;
}

std::filesystem::path UnescapePathField(std::string_view text) {
  std::u8string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      const char n = text[++i];
      c = n == 'n' ? '\n' : n == 't' ? '\t' : n;
    }
    out.push_back(static_cast<char8_t>(c));
  }
  return std::filesystem::path(out);
}

// Checked both per component and on the text, so a/../b fails on its ".." and a\b on its
// backslash, even where the backslash is no separator.
bool StaysInside(const std::filesystem::path& relative) {
  if (relative.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
    return false;
  for (const std::filesystem::path& part : relative)
    if (part == ".." || part == ".") return false;
  const std::u8string text = relative.generic_u8string();
  return text.find(u8'\\') == std::u8string::npos && text.find(u8':') == std::u8string::npos;
}

// Upper-case hex digits fail, matching the lower-case digits HexDigest writes.
bool IsSha256Text(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace vehiquo
