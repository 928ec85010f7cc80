#include "manifest/printable.h"

namespace vehiquo::manifest {

std::string Printable(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  // Appends prefix and then value as `digits` uppercase hex digits, highest first: 0x1B with 2
  // digits takes shifts 4 and 0, giving \x1B.
  auto escape = [&](const char* prefix, unsigned value, int digits) {
    constexpr char kHex[] = "0123456789ABCDEF";
    text += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += kHex[(value >> shift) & 0xF];
  };
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x20 || lead == 0x7F) {
      escape("\\x", lead, 2);
      ++i;
      continue;
    }
    if (lead < 0x80) {
      text += static_cast<char>(lead);
      ++i;
      continue;
    }
    // A well-formed sequence: no overlong form, no surrogate, nothing past U+10FFFF.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    char32_t codePoint = lead & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
    bool valid = length != 0 && i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    valid = valid && (length != 3 || codePoint >= 0x800) && (length != 4 || codePoint >= 0x10000) &&
            codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
    // Only the lead byte is escaped. The bytes after it are then read again on their own, so each
    // stray continuation byte gets its own \xNN.
    if (!valid) {
      escape("\\x", lead, 2);
      ++i;
      continue;
    }
    if (codePoint <= 0x9F)
      escape("\\u", static_cast<unsigned>(codePoint), 4);  // C1
    else
      text.append(utf8.substr(i, length));
    i += length;
  }
  return text;
}

}  // namespace vehiquo::manifest
