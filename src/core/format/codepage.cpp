/*
 * Converts between UTF-8 and three single-byte Windows code pages whose bytes below 0x80 are
 * ASCII. Each page has a table of 128 UTF-16 code units for bytes 0x80 to 0xFF; ToUtf8 looks each
 * byte up there directly, while FromUtf8 and CanEncode decode strict UTF-8 one character at a time
 * and binary-search a reverse table sorted by code point. The reverse tables are built and checked
 * at compile time, so an entry listed twice stops the build instead of letting two bytes encode
 * alike. The remaining functions map a text database suffix or a code page name to a CodePage and
 * back.
 */
#include "core/format/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/format/bytetext.h"

namespace vehiquo {

namespace {

using HighHalf = std::array<char16_t, 128>;

// Bytes 0x80..0xFF; 0x00..0x7F are ASCII in all three. Undefined bytes hold their
// own value, a C1 control.
constexpr HighHalf kWindows1250 = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// Indexed like kWindows1250, by byte minus 0x80.
constexpr HighHalf kWindows1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

constexpr HighHalf kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8
};

// One entry of the way back: a code point and the byte at or above 0x80 that decodes to it.
struct ReverseEntry {
  char16_t CodePoint;
  std::uint8_t Byte;
};
using ReverseTable = std::array<ReverseEntry, 128>;

// Pairs entry i with byte 0x80 + i, then sorts by code point; std::sort is constexpr from C++20,
// so the whole table is a compile-time constant ready for std::lower_bound in EncodeOne.
constexpr ReverseTable MakeReverse(const HighHalf& high) {
  ReverseTable table{};
  for (std::size_t i = 0; i < high.size(); ++i) table[i] = {high[i], static_cast<std::uint8_t>(0x80 + i)};
  std::sort(table.begin(), table.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.CodePoint < b.CodePoint; });
  return table;
}

// A character listed twice would make the way back ambiguous; none may clash with ASCII.
constexpr bool IsOneToOne(const ReverseTable& table) {
  // After the sort the first entry is the smallest, so checking it alone keeps every entry at or
  // above 0x80; strictly rising neighbours then rule out duplicates, which sorting places side by
  // side.
  if (table.front().CodePoint < 0x80) return false;
  for (std::size_t i = 1; i < table.size(); ++i)
    if (table[i - 1].CodePoint >= table[i].CodePoint) return false;
  return true;
}

constexpr ReverseTable kReverse1250 = MakeReverse(kWindows1250);
constexpr ReverseTable kReverse1251 = MakeReverse(kWindows1251);
constexpr ReverseTable kReverse1252 = MakeReverse(kWindows1252);
// Any clash fails compilation, so no runtime check of the tables is needed.
static_assert(IsOneToOne(kReverse1250) && IsOneToOne(kReverse1251) && IsOneToOne(kReverse1252));

// Windows1252 breaks out to the final return, which also catches any value outside the three
// enumerators.
const HighHalf& HighHalfOf(CodePage codePage) {
  switch (codePage) {
    case CodePage::Windows1250:
      return kWindows1250;
    case CodePage::Windows1251:
      return kWindows1251;
    case CodePage::Windows1252:
      break;
  }
  return kWindows1252;
}

// The same selection as HighHalfOf, for the reverse tables.
const ReverseTable& ReverseOf(CodePage codePage) {
  switch (codePage) {
    case CodePage::Windows1250:
      return kReverse1250;
    case CodePage::Windows1251:
      return kReverse1251;
    case CodePage::Windows1252:
      break;
  }
  return kReverse1252;
}

// Writes one to three bytes: U+00E9 gives C3 A9 and U+1234 gives E1 88 B4.
void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    // The tables hold nothing beyond the Basic Multilingual Plane.
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// Length tells the caller how far to advance; a zero Length marks malformed input and leaves
// CodePoint at 0.
struct Decoded {
  char32_t CodePoint = 0;
  std::size_t Length = 0;  // 0 when the sequence is malformed
};

// One character of strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
Decoded DecodeUtf8(std::string_view text, std::size_t pos) {
  // pos must be below text.size(); both callers loop only while it is.
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t codePoint = 0;
  char32_t minimum = 0;
  // Bytes 80 to BF, C0, C1 and F5 to FF are refused as leads: the first are continuation bytes, C0
  // and C1 could only start overlong two-byte forms, and F5 onward would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
    minimum = 0x10000;
  } else {
    return {};
  }
  // Checked before any continuation byte is read, so a sequence cut off at the end is malformed
  // rather than read past the view.
  if (text.size() - pos < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return {};
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  // minimum catches overlong three- and four-byte forms: E0 80 80 assembles 0, below 0x800. F4 90
  // 80 80 assembles 0x110000 and fails the upper bound; ED A0 80 assembles a surrogate.
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return {};
  return {codePoint, length};
}

// ASCII maps to itself; anything above U+FFFF cannot be in a char16_t table and is refused before
// the search.
std::optional<char> EncodeOne(char32_t codePoint, const ReverseTable& reverse) {
  if (codePoint < 0x80) return static_cast<char>(codePoint);
  if (codePoint > 0xFFFF) return std::nullopt;
  const auto it =
      std::lower_bound(reverse.begin(), reverse.end(), codePoint,
                       [](const ReverseEntry& entry, char32_t value) { return entry.CodePoint < value; });
  // lower_bound gives the first entry not below the code point; only an exact match is a byte of
  // this page.
  if (it == reverse.end() || it->CodePoint != codePoint) return std::nullopt;
  return static_cast<char>(it->Byte);
}

}  // namespace

// The suffix compares ignoring A to Z case, so "RU" and "Pl" match as well; any other suffix falls
// to Windows-1252.
CodePage CodePageForSuffix(std::string_view textDbSuffix) {
  if (EqualsIgnoringAsciiCase(textDbSuffix, "ru") || EqualsIgnoringAsciiCase(textDbSuffix, "ua"))
    return CodePage::Windows1251;
  if (EqualsIgnoringAsciiCase(textDbSuffix, "cz") || EqualsIgnoringAsciiCase(textDbSuffix, "pl"))
    return CodePage::Windows1250;
  return CodePage::Windows1252;
}

std::optional<CodePage> ParseCodePage(std::string_view name) {
  for (std::string_view prefix : {"windows-", "cp"}) {
    // At most one prefix is removed, and only when text follows it: "cp" alone stays "cp", and
    // "windows-cp1251" becomes "cp1251", which the exact digit comparisons below refuse.
    if (name.size() > prefix.size() && EqualsIgnoringAsciiCase(name.substr(0, prefix.size()), prefix)) {
      name.remove_prefix(prefix.size());
      break;
    }
  }
  if (name == "1250") return CodePage::Windows1250;
  if (name == "1251") return CodePage::Windows1251;
  if (name == "1252") return CodePage::Windows1252;
  return std::nullopt;
}

// As in HighHalfOf, Windows1252 and any value outside the enumeration end at the final return.
std::string_view CodePageName(CodePage codePage) {
  switch (codePage) {
    case CodePage::Windows1250:
      return "windows-1250";
    case CodePage::Windows1251:
      return "windows-1251";
    case CodePage::Windows1252:
      break;
  }
  return "windows-1252";
}

int CodePageNumber(CodePage codePage) {
  switch (codePage) {
    case CodePage::Windows1250:
      return 1250;
    case CodePage::Windows1251:
      return 1251;
    case CodePage::Windows1252:
      break;
  }
  return 1252;
}

std::string ToUtf8(std::string_view bytes, CodePage codePage) {
  const HighHalf& high = HighHalfOf(codePage);
  std::string out;
  // One byte per input byte is exact for ASCII; a byte at 0x80 or above becomes two or three UTF-8
  // bytes through its table entry.
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      out += c;
    else
      AppendUtf8(out, high[byte - 0x80]);
  }
  return out;
}

std::string FromUtf8(std::string_view utf8, CodePage codePage) {
  const ReverseTable& reverse = ReverseOf(codePage);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Decoded decoded = DecodeUtf8(utf8, pos);
    // Stops at the first malformed sequence, reporting its first byte and its byte position in
    // utf8; no partial output is returned.
    if (decoded.Length == 0)
      throw CodePageError({.Kind = ErrorKind::InvalidUtf8,
                           .Character = static_cast<unsigned char>(utf8[pos]),
                           .Number = static_cast<std::int64_t>(pos)});
    const std::optional<char> byte = EncodeOne(decoded.CodePoint, reverse);
    // A valid character this page lacks is reported with its UTF-8 bytes, its code point and the
    // page number.
    if (!byte)
      throw CodePageError({.Kind = ErrorKind::Unencodable,
                           .Name = std::string(utf8.substr(pos, decoded.Length)),
                           .Character = decoded.CodePoint,
                           .CodePageNumber = CodePageNumber(codePage)});
    out += *byte;
    // Advancing by the decoded length keeps pos on character boundaries.
    pos += decoded.Length;
  }
  return out;
}

// Only CodePageError is caught; its ErrorInfo is copied, given the field and thrown again as a new
// CodePageError, while any other exception passes through unchanged.
std::string FromUtf8(std::string_view utf8, CodePage codePage, const ErrorField& field) {
  try {
    return FromUtf8(utf8, codePage);
  } catch (const CodePageError& e) {
    ErrorInfo info = e.Info();
    info.Field = field;
    throw CodePageError(info);
  }
}

// Walks the text as FromUtf8 does, but returns false at the first malformed or unencodable
// character instead of throwing, and builds no output.
bool CanEncode(std::string_view utf8, CodePage codePage) {
  const ReverseTable& reverse = ReverseOf(codePage);
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Decoded decoded = DecodeUtf8(utf8, pos);
    if (decoded.Length == 0 || !EncodeOne(decoded.CodePoint, reverse)) return false;
    pos += decoded.Length;
  }
  return true;
}

}  // namespace vehiquo
