/*
 * Escapes and unescapes single path fields for tab-separated line files, so a backslash, newline
 * or tab in a name survives the round trip.
 */
#include "core/change/pathfields.h"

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
      // Any other escaped character stands for itself, and a lone trailing backslash is kept as it
      // is.
      c = n == 'n' ? '\n' : n == 't' ? '\t' : n;
    }
    out.push_back(static_cast<char8_t>(c));
  }
  return std::filesystem::path(out);
}

}  // namespace vehiquo
