/*
 * Checks whether a name may become a file name in the game folder, and builds an explosion model's
 * .4ds name and a preview number. FileNameProblem tests in a fixed order and reports only the
 * first problem it meets.
 */
#include "core/game/assetnames.h"

#include "core/format/bytetext.h"

namespace vehiquo {

namespace {

// The device names Windows keeps in every folder, whatever follows the first dot.
bool IsReservedOnWindows(std::string_view name) {
  // Only the text before the first dot counts, lower-cased and with trailing spaces dropped. So
  // "Con .txt" and "NUL.x.y" are both reserved.
  std::string base = AsciiLower(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* device : {"con", "prn", "aux", "nul"})
    if (base == device) return true;
  // COM or LPT followed by exactly one digit from 0 to 9.
  return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) && base[3] >= '0' &&
         base[3] <= '9';
}

}  // namespace

std::optional<ErrorInfo> FileNameProblem(std::string_view name) {
  if (name.empty()) return ErrorInfo{.Kind = ErrorKind::Empty};
  if (name.size() > kMaxAssetNameLength)
    return ErrorInfo{.Kind = ErrorKind::TooLong,
                     .Count = static_cast<std::int64_t>(name.size()),
                     .Limit = kMaxAssetNameLength};
  // Two dots in a row are refused anywhere, including inside "a..b".
  if (name.find("..") != std::string_view::npos) return ErrorInfo{.Kind = ErrorKind::NameHasDots};
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes 0x80 and above pass, so UTF-8 and code page letters are allowed.
    if (u < 0x20 || u == 0x7F) return ErrorInfo{.Kind = ErrorKind::NameHasControl};
    if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
      return ErrorInfo{.Kind = ErrorKind::NameHasCharacter, .Character = u};
  }
  // This is checked after the loop, so an earlier bad character is reported instead of the
  // trailing one.
  if (name.back() == '.' || name.back() == ' ')
    return ErrorInfo{.Kind = ErrorKind::NameHasCharacter,
                     .Character = static_cast<unsigned char>(name.back())};
  if (IsReservedOnWindows(name)) return ErrorInfo{.Kind = ErrorKind::ReservedName, .Name = std::string(name)};
  return std::nullopt;
}

std::string ExplosionModelFile(std::string_view field) {
  field = field.substr(0, field.find('\0'));
  // Only the last dot starts the extension: "a.b.i3d" gives "a.b.4ds". With no dot, ".4ds" is
  // appended to the whole text.
  const std::size_t dot = field.rfind('.');
  return std::string(dot == std::string_view::npos ? field : field.substr(0, dot)) + ".4ds";
}

std::string PreviewNumber(int carNumber) {
  // Only 0 to 9 get the zero: 7 gives "07", 12 gives "12", and -3 gives "-3".
  return (carNumber >= 0 && carNumber < 10 ? "0" : "") + std::to_string(carNumber);
}

}  // namespace vehiquo
