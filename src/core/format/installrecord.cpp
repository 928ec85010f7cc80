/*
 * Writes and reads the install record as text: a header line, then for each car a car line
 * followed by its file lines. Parsing walks the text line by line, splits each line on tabs, and
 * attaches every file line to the most recent car line. Any line that does not fit throws a
 * FormatError carrying the line and its number. Find and SameRecordPath compare names and paths
 * with A to Z case ignored, and IsCarFilePath limits which paths a record may hold.
 */
#include "core/format/installrecord.h"

#include <charconv>
#include <iterator>

#include "core/format/bytetext.h"
#include "core/format/errors.h"
#include "core/format/pathfields.h"
#include "core/format/pathtext.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "vehiquo installs 1";

std::u8string_view AsU8(std::string_view text) {
  return {reinterpret_cast<const char8_t*>(text.data()), text.size()};
}

std::string Unescaped(std::string_view field) {
  const std::u8string text = UnescapePathField(field).u8string();
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

// Splits on every tab, so the result always has at least one field: an empty line gives one empty
// field, and "a\t\tb" gives three fields with an empty one in the middle.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

bool ReadSize(std::string_view text, std::uintmax_t& size) {
  // Nineteen digits always fit in 64 bits. The end check rejects trailing characters, so "12x"
  // fails rather than reading as 12.
  if (text.empty() || text.size() > 19) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
  return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

bool IsCarFilePath(const fs::path& relative) {
  if (!StaysInside(relative)) return false;
  auto part = relative.begin();
  const std::string top = AsciiLower(GenericPathText(*part));
  if (top != "models" && top != "maps") return false;
  // Exactly two parts are required: "maps/paint.tga" passes, while "maps", "maps/" (empty last
  // part) and "maps/sub/paint.tga" fail.
  return ++part != relative.end() && !part->empty() && std::next(part) == relative.end();
}

const InstalledCar* InstallRecord::Find(std::string_view model) const {
  const std::string key = AsciiLower(model);
  for (const InstalledCar& car : Cars)
    if (AsciiLower(car.Model) == key) return &car;
  return nullptr;
}

bool SameRecordPath(const fs::path& a, const fs::path& b) {
  return AsciiLower(GenericPathText(a)) == AsciiLower(GenericPathText(b));
}

std::string SerializeInstallRecord(const InstallRecord& record) {
  std::string text(kHeader);
  text += '\n';
  for (const InstalledCar& car : record.Cars) {
    text += "car\t" + EscapePathField(AsU8(car.Model)) + '\t' + car.Time + '\n';
    for (const InstalledFile& file : car.Files)
      text += "file\t" + EscapePathField(file.Path.generic_u8string()) + '\t' + std::to_string(file.Size) + '\t' +
              file.Sha256 + '\t' + (file.Shared ? "shared" : "own") + '\n';
  }
  return text;
}

InstallRecord ParseInstallRecord(std::string_view text, const fs::path& file) {
  std::size_t at = text.find('\n');
  // If there is no newline, substr takes the whole text, so a file that is only the header reads
  // as an empty record.
  if (text.substr(0, at) != kHeader) throw FormatError({.File = file, .Fault = FormatFault::NotAnInstallRecord});
  InstallRecord record;
  std::int64_t lineNumber = 1;
  // Stops at the end of the text or after a final newline, so a trailing newline adds no empty
  // line.
  while (at != std::string_view::npos && at + 1 < text.size()) {
    const std::size_t start = at + 1;
    at = text.find('\n', start);
    const std::string_view line = text.substr(start, at == std::string_view::npos ? at : at - start);
    ++lineNumber;
    if (line.empty()) continue;
    const std::vector<std::string_view> f = Fields(line);
    const auto unreadable = [&] {
      return FormatError(
          {.File = file, .Fault = FormatFault::InstallRecordLine, .Text = std::string(line), .Number = lineNumber});
    };
    // The time field is kept as written and is not checked.
    if (f[0] == "car" && f.size() == 3 && !f[1].empty()) {
      record.Cars.push_back({Unescaped(f[1]), std::string(f[2]), {}});
    } else if (f[0] == "file" && f.size() == 5 && !record.Cars.empty()) {
      InstalledFile entry{.Path = UnescapePathField(f[1]), .Sha256 = std::string(f[3]), .Line = lineNumber};
      // The path is checked before the other fields, so a bad path gets its own fault even when
      // the rest of the line is also wrong.
      if (!IsCarFilePath(entry.Path))
        throw FormatError({.File = file, .Fault = FormatFault::InstallRecordPathOutside, .Number = lineNumber});
      if (!ReadSize(f[2], entry.Size) || !IsSha256Text(f[3]) || (f[4] != "own" && f[4] != "shared"))
        throw unreadable();
      entry.Shared = f[4] == "shared";
      record.Cars.back().Files.push_back(std::move(entry));
    } else {
      throw unreadable();
    }
  }
  return record;
}

}  // namespace vehiquo
