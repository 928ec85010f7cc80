/*
 * Reads the car names out of the car index and car encyclopedia files, and splits single records
 * into fields and joins them back. The record size is not stored: ProbeRecordSize picks it from
 * one byte, CarCountFromSize turns the file size into a car count, and LoadCarFile reads car k's
 * CarName at k times the record size plus 96, checking each range through ByteReader. Parse keeps
 * unknown bytes as raw strings, so a parsed record serializes back to the same bytes.
 */
#include "core/format/carfiles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/format/bytereader.h"
#include "core/format/bytetext.h"

namespace vehiquo {

// A field of only zero bytes gives npos here, which yields an empty string.
std::string TrimTrailingZeros(std::string_view field) {
  const std::size_t end = field.find_last_not_of('\0');
  return std::string(end == std::string_view::npos ? std::string_view{} : field.substr(0, end + 1));
}

std::string PadName32(std::string_view text) {
  std::string padded(text);
  if (padded.size() < kNameFieldSize) padded.resize(kNameFieldSize, '\0');
  return padded;
}

// For the index, with R = 164 the byte at 164 is the first byte of car 1's ModelName, and with R =
// 168 it lies in the lead block; a zero there selects 168. The encyclopedia does the same at 200
// with 200 and 204.
int ProbeRecordSize(CarFileKind kind, std::string_view bytes, const std::filesystem::path& file) {
  const bool index = kind == CarFileKind::CarIndex;
  const ByteReader in(bytes, file);
  const std::size_t probe = index ? kCarIndexProbeOffset : kCyclopediaProbeOffset;
  const bool zero = in.ByteAt(static_cast<std::int64_t>(probe), FilePart::RecordSizeProbe) == 0;
  if (index) return zero ? 168 : 164;
  return zero ? 204 : 200;
}

int CarCountFromSize(std::uint64_t size, int recordSize) {
  // The lead and end blocks are not cars. With R = 164, a size of 820 gives 3; 574 gives 1.5,
  // rounded to 2; 738 gives 2.5, also rounded to 2.
  const double count = (static_cast<double>(size) - 2.0 * recordSize) / recordSize;
  // nearbyint rounds half to even in the default rounding mode.
  const double rounded = std::nearbyint(count);
  // Very large sizes clamp to the int maximum instead of overflowing the cast.
  if (rounded > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(rounded);
}

namespace {

CarFile LoadCarFile(CarFileKind kind, std::string_view bytes, const std::filesystem::path& file) {
  const ByteReader in(bytes, file);
  CarFile car;
  car.RecordSize = ProbeRecordSize(kind, bytes, file);
  const int count = CarCountFromSize(in.Size(), car.RecordSize);
  // Catches a count that rounds to zero or below; the error carries the file size.
  if (count < 1) in.Fail({.Fault = FormatFault::NoCar, .Count = static_cast<std::int64_t>(in.Size())});
  car.CarNames.reserve(static_cast<std::size_t>(count));
  for (std::int64_t k = 1; k <= count; ++k) {
    const std::int64_t at = k * car.RecordSize + static_cast<std::int64_t>(kCarNameOffset);
    // Each name's 32 bytes are checked before substr, so a file too short for them fails as
    // CarName with car number k.
    in.Require(at, kNameFieldSize, FilePart::CarName, k);
    car.CarNames.push_back(TrimTrailingZeros(bytes.substr(static_cast<std::size_t>(at), kNameFieldSize)));
  }
  return car;
}

}  // namespace

CarFile LoadCarIndex(std::string_view bytes, const std::filesystem::path& file) {
  return LoadCarFile(CarFileKind::CarIndex, bytes, file);
}

CarFile LoadCarCyclopedia(std::string_view bytes, const std::filesystem::path& file) {
  return LoadCarFile(CarFileKind::Cyclopedia, bytes, file);
}

std::optional<ErrorInfo> CarFileDamage(std::string_view bytes, int recordSize,
                                       const std::filesystem::path& file) {
  if (recordSize <= 0) return std::nullopt;
  const auto r = static_cast<std::size_t>(recordSize);
  // An exact multiple of the record size counts as undamaged. Otherwise, for 830 bytes with R =
  // 164, Number is the 10 leftover bytes, Count is 830 and Limit is 164.
  if (bytes.size() % r == 0) return std::nullopt;
  return ErrorInfo{.Kind = ErrorKind::PartialRecord,
                   .File = file,
                   .Number = static_cast<std::int64_t>(bytes.size() % r),
                   .Count = static_cast<std::int64_t>(bytes.size()),
                   .Limit = recordSize};
}

// The stored name is trimmed of trailing zeros and lowered; `name` is lowered but not trimmed. The
// loop stops at the first record whose CarName would start past the data, and a later match
// replaces an earlier one.
std::size_t FindCarRecordByName(std::string_view cyclopediaBytes, int recordSize, std::string_view name) {
  const auto r = static_cast<std::size_t>(recordSize);
  const int count = CarCountFromSize(cyclopediaBytes.size(), recordSize);
  const std::string wanted = AsciiLower(name);
  std::size_t found = 0;
  for (std::size_t k = 1; k <= static_cast<std::size_t>(std::max(count, 0)); ++k) {
    const std::size_t at = k * r + kCarNameOffset;
    if (at >= cyclopediaBytes.size()) break;
    if (AsciiLower(TrimTrailingZeros(cyclopediaBytes.substr(at, kNameFieldSize))) == wanted) found = k * r;
  }
  // A match gives k * r with k at least 1, so found stays 0 only when nothing matched; car 1's
  // offset r is returned then.
  return found == 0 ? r : found;
}

CarIndexRecord CarIndexRecord::Parse(std::string_view record) {
  if (record.size() < kCarIndexRestOffset)
    throw std::invalid_argument("a car index record needs at least 132 bytes");
  CarIndexRecord r;
  r.ModelName = record.substr(kModelNameOffset, kNameFieldSize);
  r.ExplosionModelName = record.substr(kExplosionModelNameOffset, kNameFieldSize);
  r.ShadowModelName = record.substr(kShadowModelNameOffset, kNameFieldSize);
  r.CarName = record.substr(kCarNameOffset, kNameFieldSize);
  r.ManufacturerMask = ReadUInt32(record, kManufacturerMaskOffset);
  r.Rest = record.substr(kCarIndexRestOffset);
  return r;
}

std::string CarIndexRecord::Serialize() const {
  // Each name is cut or zero-padded to 32 bytes, so the output is always 132 bytes plus Rest,
  // whatever the field lengths.
  auto field = [](const std::string& name) {
    std::string f = name.substr(0, kNameFieldSize);
    f.resize(kNameFieldSize, '\0');
    return f;
  };
  return field(ModelName) + field(ExplosionModelName) + field(ShadowModelName) + field(CarName) +
         UInt32ToBytes(ManufacturerMask) + Rest;
}

// With a 200-byte record and I = 164 the extension ends exactly at 200 and Tail is empty; with 204
// bytes and I = 164, Tail holds the last 4.
CyclopediaRecord CyclopediaRecord::Parse(std::string_view record, int indexRecordSize) {
  const auto i = static_cast<std::size_t>(indexRecordSize);
  if (indexRecordSize < static_cast<int>(kCarIndexRestOffset) || record.size() < i + kCyclopediaExtensionSize)
    throw std::invalid_argument("an encyclopedia record of " + std::to_string(record.size()) +
                                " bytes cannot hold a car index record of " + std::to_string(i) +
                                " bytes and its extension");
  CyclopediaRecord r;
  r.Index = CarIndexRecord::Parse(record.substr(0, i));
  r.ColourSlots = static_cast<std::uint8_t>(record[i + kColourSlotsOffset]);
  // Unused spans I+1 to I+11, between ColourSlots and the five colour ids at I+12 to I+31.
  r.Unused = record.substr(i + 1, 11);
  for (std::size_t j = 0; j < kColourCount; ++j)
    r.ColourNameIds[j] = ReadUInt32(record, i + kColourNameIdsOffset + 4 * j);
  r.CarDataTextId = ReadUInt32(record, i + kCarDataTextIdOffset);
  r.Tail = record.substr(i + kCyclopediaExtensionSize);
  return r;
}

std::string CyclopediaRecord::Serialize() const {
  // Fields go back in Parse's order, with Unused cut or padded to 11 bytes, so the extension is
  // always 36 bytes after the index part.
  std::string bytes = Index.Serialize();
  bytes.push_back(static_cast<char>(ColourSlots));
  std::string unused = Unused.substr(0, 11);
  unused.resize(11, '\0');
  bytes += unused;
  for (std::uint32_t id : ColourNameIds) bytes += UInt32ToBytes(id);
  bytes += UInt32ToBytes(CarDataTextId);
  return bytes + Tail;
}

}  // namespace vehiquo
