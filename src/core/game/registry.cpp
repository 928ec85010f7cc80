/*
 * Reads the game's install folder from the Windows registry, either by parsing a Wine prefix's
 * system.reg as text or from a fake reader that holds values under lower-cased names.
 * SystemRegParser splits the file into lines and checks the header. Its Find then walks the
 * sections once, matches key and value names ignoring ASCII case, and decodes the value into the
 * bytes the registry API would return. RegistryGameDir cuts such a value back to a folder text
 * ending in a backslash. MapWindowsPathToPrefix turns a drive-letter path into a path inside the
 * prefix. The parser's lines are views into the text it was given, so that text must outlive the
 * parser.
 */
#include "core/game/registry.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "core/format/bytetext.h"
#include "core/format/errors.h"

namespace vehiquo {

namespace {

// Registry key and value names are ASCII here, so widening byte by byte is enough.
std::u16string Widen(std::string_view text) {
  return {text.begin(), text.end()};
}

// Returns the value of one hex digit in either case, or -1 for any other character; every caller
// tests for a negative result before using the value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// An unset variable and one set to an empty text both give an empty string, and callers treat them
// alike; on MSVC the copy from _dupenv_s is freed here.
std::string Environment(const char* name) {
#ifdef _MSC_VER
  char* value = nullptr;
  std::size_t size = 0;
  if (_dupenv_s(&value, &size, name) != 0 || value == nullptr) return {};
  std::string result(value);
  std::free(value);
  return result;
#else
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
#endif
}

// system.reg is a text file: a header line, then sections "[Key\\Name] stamp" relative
// to HKEY_LOCAL_MACHINE, each followed by lines "name"=data. Names and strings escape
// backslash, quote and everything beyond ASCII (\xHHHH is one UTF-16 unit); binary data
// is comma-separated hex that may continue over lines ending in a backslash.
class SystemRegParser final {
 public:
  // Splits on LF and drops one CR before it; a final line without LF is kept, and a trailing LF
  // adds no empty line, so "A\r\nB\n" gives "A" and "B".
  SystemRegParser(std::filesystem::path file, std::string_view text) : file_(std::move(file)) {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.push_back(line);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    // Only trailing blanks are trimmed before the comparison; an empty file or any other first
    // line throws NotARegistry.
    if (lines_.empty() || TrimRight(lines_.front()) != "WINE REGISTRY Version 2")
      throw FormatError({.File = file_, .Fault = FormatFault::NotARegistry});
  }

  // The value from the first of the keys that holds it.
  [[nodiscard]] std::optional<RegistryValue> Find(const std::vector<std::u16string>& keys,
                                                  std::u16string_view valueName) {
    // One slot per key, so a match under a later key is held until an earlier key turns up; the
    // result follows the order of `keys`, not the order of the file.
    std::vector<std::optional<RegistryValue>> found(keys.size());
    std::optional<std::size_t> section;
    // line_ is a member so Fail can report the current line and ParseHex can move it over
    // continuation lines; index 0 is the header, so it is skipped.
    for (line_ = 1; line_ < lines_.size(); ++line_) {
      const std::string_view text = lines_[line_];
      if (text.empty()) continue;
      if (text.front() == '[') {
        std::size_t pos = 1;
        const std::u16string name = Unescape(text, pos, ']');
        const auto match = std::find_if(keys.begin(), keys.end(), [&](const std::u16string& key) {
          return EqualsIgnoringAsciiCase(key, name);
        });
        // A header naming no key in `keys` clears `section`, so that section's values are skipped;
        // any text after the closing ']' is ignored.
        section = match == keys.end() ? std::nullopt : std::optional(std::size_t(match - keys.begin()));
        continue;
      }
      // Comments, metadata ("#time=..."), default values ("@=...") and the continuation
      // lines of values not asked for all fall through here.
      if (!section || text.front() != '"' || found[*section]) continue;
      std::size_t pos = 1;
      const std::u16string name = Unescape(text, pos, '"');
      if (!EqualsIgnoringAsciiCase(name, valueName)) continue;
      const std::string_view rest = TrimLeft(text.substr(pos));
      // The requested name with no '=' after it is a malformed line and throws.
      if (rest.empty() || rest.front() != '=') Fail();
      found[*section] = ParseData(TrimLeft(rest.substr(1)));
      // Key 0 is preferred over all others, so once it holds the value nothing later can win and
      // the scan stops early.
      if (*section == 0) break;
    }
    for (auto& value : found)
      if (value) return value;
    return std::nullopt;
  }

 private:
  // The error names the line and shows it; the line tells the player what is wrong.
  [[noreturn]] void Fail() const {
    throw FormatError({.File = file_,
                       .Fault = FormatFault::RegistryLine,
                       .Text = std::string(lines_[line_]),
                       .Number = static_cast<std::int64_t>(line_ + 1)});
  }

  // Reads up to the unescaped closing character; pos starts after the opening one and
  // ends after the closing one.
  std::u16string Unescape(std::string_view text, std::size_t& pos, char closing) const {
    std::u16string out;
    while (pos < text.size() && text[pos] != closing) {
      const char c = text[pos++];
      if (c != '\\') {
        // Plain bytes become one unit each, unchanged, so bytes above 0x7F are not decoded as
        // UTF-8.
        out += static_cast<char16_t>(static_cast<unsigned char>(c));
        continue;
      }
      // A backslash that ends the text leaves the loop here, and the check after the loop then
      // fails.
      if (pos == text.size()) break;
      const char e = text[pos++];
      switch (e) {
        case 'a':
          out += u'\a';
          break;
        case 'b':
          out += u'\b';
          break;
        case 'e':
          out += u'\x1B';
          break;
        case 'f':
          out += u'\f';
          break;
        case 'n':
          out += u'\n';
          break;
        case 'r':
          out += u'\r';
          break;
        case 't':
          out += u'\t';
          break;
        case 'v':
          out += u'\v';
          break;
        case 'x': {
          unsigned unit = 0;
          std::size_t digits = 0;
          // Takes up to four hex digits: "\x00e9" gives the unit 0xE9, and in "\x41g" the 'g'
          // stays plain text after 'A'.
          for (; digits < 4 && pos < text.size() && HexDigit(text[pos]) >= 0; ++digits, ++pos)
            unit = unit * 16 + static_cast<unsigned>(HexDigit(text[pos]));
          if (digits == 0) Fail();
          out += static_cast<char16_t>(unit);
          break;
        }
        default:
          // One to three octal digits: "\101" gives 65.
          if (e >= '0' && e <= '7') {
            unsigned unit = static_cast<unsigned>(e - '0');
            for (std::size_t digits = 1;
                 digits < 3 && pos < text.size() && text[pos] >= '0' && text[pos] <= '7'; ++digits, ++pos)
              unit = unit * 8 + static_cast<unsigned>(text[pos] - '0');
            out += static_cast<char16_t>(unit);
          } else {
            out += static_cast<char16_t>(static_cast<unsigned char>(e));  // \\, \", \] and the like
          }
      }
    }
    // Reaching the end of the text before the closing character throws, so an unterminated name or
    // string is a format error.
    if (pos >= text.size()) Fail();
    ++pos;
    return out;
  }

  // The bytes the registry API would return for a string: UTF-16LE and a zero character.
  static std::string StringBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(2 * text.size() + 2);
    for (const char16_t unit : text) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    bytes.append(2, '\0');
    return bytes;
  }

  // "(N):" after str or hex; N is hexadecimal.
  std::uint32_t ParseTypeNumber(std::string_view& data) const {
    // Without '(' no type is given and 0 comes back, which ParseData rejects after "str"; close ==
    // 1 is empty parentheses, and close > 9 allows at most eight digits, so the number fits 32
    // bits.
    if (data.empty() || data.front() != '(') return 0;
    const std::size_t close = data.find(')');
    if (close == std::string_view::npos || close == 1 || close > 9) Fail();
    std::uint32_t type = 0;
    for (const char c : data.substr(1, close - 1)) {
      if (HexDigit(c) < 0) Fail();
      type = type * 16 + static_cast<std::uint32_t>(HexDigit(c));
    }
    data.remove_prefix(close + 1);
    return type;
  }

  RegistryValue ParseString(std::uint32_t type, std::string_view data) const {
    if (data.empty() || data.front() != '"') Fail();
    std::size_t pos = 1;
    const std::u16string text = Unescape(data, pos, '"');
    // Anything but blanks after the closing quote fails.
    if (!TrimRight(data.substr(pos)).empty()) Fail();
    return {type, StringBytes(text)};
  }

  RegistryValue ParseDword(std::string_view data) const {
    data = TrimRight(data);
    // At most eight digits keep the number within 32 bits; "dword:0000002a" gives the bytes 2A 00
    // 00 00, least significant first.
    if (data.empty() || data.size() > 8) Fail();
    std::uint32_t number = 0;
    for (const char c : data) {
      if (HexDigit(c) < 0) Fail();
      number = number * 16 + static_cast<std::uint32_t>(HexDigit(c));
    }
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    return {kRegDword, bytes};
  }

  RegistryValue ParseHex(std::uint32_t type, std::string_view data) {
    std::string joined;
    // Each line ending in a backslash is joined to the next one, whose leading blanks are trimmed
    // in lines_ itself; line_ stays on the last line used, so Find carries on after it.
    for (data = TrimRight(data); !data.empty() && data.back() == '\\'; data = TrimRight(lines_[line_])) {
      joined += data.substr(0, data.size() - 1);
      // A continuation on the file's last line fails; line_ is stepped back so that Fail reports a
      // line that exists.
      if (++line_ == lines_.size()) {
        --line_;
        Fail();
      }
      lines_[line_] = TrimLeft(lines_[line_]);
    }
    joined += data;

    std::string bytes;
    std::string_view list = joined;
    while (!list.empty()) {
      const std::size_t comma = list.find(',');
      const std::string_view item = TrimRight(TrimLeft(list.substr(0, comma)));
      list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
      // One trailing comma is harmless; an empty item anywhere else is not.
      if (item.empty() && list.empty() && comma != std::string_view::npos) break;
      if (item.empty() || item.size() > 2 || HexDigit(item.front()) < 0 || HexDigit(item.back()) < 0) Fail();
      // A one-digit item counts as a byte of its own: "a" gives 0x0A.
      bytes += static_cast<char>(item.size() == 1 ? HexDigit(item[0])
                                                  : HexDigit(item[0]) * 16 + HexDigit(item[1]));
    }
    return {type, bytes};
  }

  RegistryValue ParseData(std::string_view data) {
    // A bare quoted string gets kRegSz, and "str(N):" carries its own type N; "hex:" defaults to
    // kRegBinary, and "hex(N):" takes N.
    if (!data.empty() && data.front() == '"') return ParseString(kRegSz, data);
    if (data.starts_with("str")) {
      data.remove_prefix(3);
      const std::uint32_t type = ParseTypeNumber(data);
      if (type == 0 || data.empty() || data.front() != ':') Fail();
      return ParseString(type, data.substr(1));
    }
    if (data.starts_with("dword:")) return ParseDword(data.substr(6));
    if (data.starts_with("hex")) {
      data.remove_prefix(3);
      std::uint32_t type = kRegBinary;
      if (!data.empty() && data.front() == '(') type = ParseTypeNumber(data);
      if (data.empty() || data.front() != ':') Fail();
      return ParseHex(type, data.substr(1));
    }
    // Any other form, including "@=" defaults that reach this far, fails; Fail never returns.
    Fail();
  }

  std::filesystem::path file_;
  // Views into the constructor's text; ParseHex narrows some of them in place.
  std::vector<std::string_view> lines_;
  std::size_t line_ = 0;
};

std::optional<std::string> ReadTextFileIfPresent(const std::filesystem::path& file) {
  std::error_code error;
  // status follows links; a missing file also sets `error`, so not_found is tested before `error`,
  // which makes absence a plain nullopt.
  const auto status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
  if (error) throw FileAccessError(file, FileAction::Examine, error.message());
  // A folder, device or other non-regular entry throws NotAFile rather than being read.
  if (status.type() != std::filesystem::file_type::regular) throw FileAccessError(file, FileAction::NotAFile);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw FileAccessError(file, FileAction::Open);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Hitting the end of the file is normal here; only bad() means the read failed.
  if (in.bad()) throw FileAccessError(file, FileAction::Read);
  return text;
}

}  // namespace

std::optional<RegistryValue> WineRegistryReader::ReadLocalMachineValue(std::string_view key,
                                                                       std::string_view valueName) const {
  const std::filesystem::path file = SystemRegPath();
  const std::optional<std::string> text = ReadTextFileIfPresent(file);
  // A prefix without system.reg simply has no value; it is not an error.
  if (!text) return std::nullopt;
  return FindSystemRegValue(*text, file, key, valueName);
}

std::optional<RegistryValue> FindSystemRegValue(std::string_view text, const std::filesystem::path& file,
                                                std::string_view key, std::string_view valueName) {
  // On a 64-bit prefix a 32-bit program's view of Software is the Wow6432Node branch;
  // a 32-bit prefix has only the plain key.
  std::vector<std::u16string> keys;
  // "Software\\Vendor\\Game" gives the keys "Software\\Wow6432Node\\Vendor\\Game" and then
  // "Software\\Vendor\\Game", so the 32-bit view is preferred and the prefix keeps the caller's
  // spelling.
  constexpr std::string_view kSoftware = "Software\\";
  if (StartsWithIgnoringCase(key, kSoftware))
    keys.push_back(Widen(key.substr(0, kSoftware.size())) + u"Wow6432Node\\" +
                   Widen(key.substr(kSoftware.size())));
  keys.push_back(Widen(key));
  return SystemRegParser(file, text).Find(keys, Widen(valueName));
}

std::filesystem::path WineRegistryReader::DefaultPrefix() {
  // WINEPREFIX wins when it is set and non-empty, else HOME/.wine; with neither, the path is
  // empty.
  if (std::string prefix = Environment("WINEPREFIX"); !prefix.empty()) return prefix;
  const std::string home = Environment("HOME");
  if (home.empty()) return {};
  return std::filesystem::path(home) / ".wine";
}

void FakeRegistryReader::Set(std::string_view key, std::string_view valueName, RegistryValue value) {
  // Keys are stored lower-cased, so Set and ReadLocalMachineValue match ignoring ASCII case.
  values_[{AsciiLower(key), AsciiLower(valueName)}] = std::move(value);
}

std::optional<RegistryValue> FakeRegistryReader::ReadLocalMachineValue(std::string_view key,
                                                                       std::string_view valueName) const {
  const auto it = values_.find({AsciiLower(key), AsciiLower(valueName)});
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string RegistryGameDir(const RegistryReader& registry) {
  const std::optional<RegistryValue> value =
      registry.ReadLocalMachineValue(kGameRegistryKey, kGameRegistryValue);
  // A missing or empty value gives an empty folder text, which means no folder was found.
  if (!value || value->Data.empty()) return {};
  // String and DWORD types throw RegistryValueType; any other type, binary among them, is read as
  // raw bytes.
  if (value->Type == kRegSz || value->Type == kRegExpandSz || value->Type == kRegDword)
    throw RegistryError({.Kind = ErrorKind::RegistryValueType, .Name = std::string(kGameRegistryValue)});

  // Zero bytes become line breaks rather than ending the text, so whatever the
  // installer put after the folder is cut off with the file name below.
  std::string text;
  text.reserve(value->Data.size() + 16);
  for (const char c : value->Data) {
    if (c == '\0')
      text += "\r\n";
    else
      text += c;
  }
  // Everything after the last backslash is dropped and the backslash is kept, so
  // "C:\\Games\\Game\\game.exe" gives "C:\\Games\\Game\\"; data without any backslash gives empty
  // text.
  const std::size_t lastBackslash = text.rfind('\\');
  if (lastBackslash == std::string::npos) return {};
  text.resize(lastBackslash + 1);
  return text;
}

std::filesystem::path MapWindowsPathToPrefix(const std::filesystem::path& prefix,
                                             std::string_view windowsPath) {
  namespace fs = std::filesystem;
  // A drive letter and colon are required; "C:" alone is accepted.
  if (windowsPath.size() < 2 || windowsPath[1] != ':') return {};
  const char letter = AsciiLower(windowsPath[0]);
  if (letter < 'a' || letter > 'z') return {};

  std::error_code error;
  fs::path drive;
  bool linked = false;
  // The first dosdevices entry for this letter, in either case, is resolved through canonical to
  // its target.
  for (fs::directory_iterator it(prefix / "dosdevices", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() == 2 && name[1] == ':' && AsciiLower(name[0]) == letter) {
      linked = true;
      drive = fs::canonical(it->path(), error);
      break;
    }
  }
  // Only c: falls back to drive_c when no link exists; other letters without a link give an empty
  // path.
  if (!linked && letter == 'c') drive = fs::canonical(prefix / "drive_c", error);
  // An unresolved link, a failed call, or a target that is not a folder gives an empty path.
  if (drive.empty() || error || !fs::is_directory(drive, error)) return {};

  std::string rest(windowsPath.substr(2));
  std::replace(rest.begin(), rest.end(), '\\', '/');
  const std::size_t start = rest.find_first_not_of('/');
  // Leading slashes are stripped so the rest stays relative to the drive: "C:" maps to the drive
  // itself, "C:\\" to the drive with a trailing separator, and "C:\\Games\\X" to drive/Games/X.
  if (start == std::string::npos) return rest.empty() ? drive : drive / "";
  return drive / rest.substr(start);
}

}  // namespace vehiquo
