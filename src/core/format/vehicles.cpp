/*
 * Reads the vehicle list's chain of length-prefixed records into offsets, lengths and model names,
 * tells whether that chain really ends the file, and maps each model name to the name the car
 * index gives it. LoadVehicleNames checks each record as it walks and throws on the first one that
 * leaves the file. VehicleListDamage takes its result and looks only at the bytes after the last
 * loaded record. ResolveVehicleNames needs only those records and the car index bytes.
 */
#include "core/format/vehicles.h"

#include <algorithm>
#include <unordered_map>

#include "core/format/bytereader.h"
#include "core/format/bytetext.h"
#include "core/format/carfiles.h"

namespace vehiquo {
namespace {

// With no zero byte, find gives npos and substr keeps the whole field.
std::string UpToFirstZero(std::string_view field) {
  return std::string(field.substr(0, field.find('\0')));
}

}  // namespace

std::vector<VehicleRecord> LoadVehicleNames(std::string_view bytes, const std::filesystem::path& file) {
  const ByteReader in(bytes, file);
  const std::int64_t count = in.Int32At(kVehicleCountOffset, FilePart::VehicleCount);
  std::vector<VehicleRecord> vehicles;
  // A zero or negative count gives an empty list, not an error.
  if (count <= 0) return vehicles;
  // Each record needs its 4-byte length field and a body of at least 32 bytes, so 36 bytes. An
  // 80-byte file holds at most (80 - 8) / 36 = 2 records. Checking before reserve keeps a huge
  // count from allocating.
  const std::int64_t smallestRecord = 4 + kMinVehicleBodyLength;
  if (count > (static_cast<std::int64_t>(in.Size()) - static_cast<std::int64_t>(kFirstVehicleOffset)) /
                  smallestRecord)
    in.Fail({.Fault = FormatFault::VehicleCountTooLarge, .Count = count});
  vehicles.reserve(static_cast<std::size_t>(count));

  std::int64_t pos = kFirstVehicleOffset;
  for (std::int64_t j = 1; j <= count; ++j) {
    VehicleRecord record;
    record.Offset = static_cast<std::size_t>(pos);
    in.Require(pos, 4, FilePart::VehicleRecord, j);
    record.BodyLength = ReadInt32(bytes, record.Offset);
    // A body shorter than the name field would put the name past the record's end.
    if (record.BodyLength < kMinVehicleBodyLength)
      in.Fail({.Fault = FormatFault::BodyLengthTooShort, .Number = j, .Count = record.BodyLength});
    // The whole record must be in the file, so the 32-byte name read below stays inside it.
    in.Require(pos, 4 + static_cast<std::int64_t>(record.BodyLength), FilePart::VehicleRecord, j);
    record.ModelName = UpToFirstZero(bytes.substr(record.Offset + 4, kNameFieldSize));
    // A record at 8 with BodyLength 100 puts the next one at 112.
    pos += 4 + static_cast<std::int64_t>(record.BodyLength);
    vehicles.push_back(std::move(record));
  }
  return vehicles;
}

std::optional<ErrorInfo> VehicleListDamage(std::string_view bytes, const std::vector<VehicleRecord>& vehicles,
                                           const std::filesystem::path& file) {
  if (bytes.size() < kFirstVehicleOffset) return std::nullopt;
  // Where the loaded records end: 8 when there are none, otherwise the last record's offset plus 4
  // plus its BodyLength.
  const std::size_t end =
      vehicles.empty() ? kFirstVehicleOffset : vehicles.back().Offset + vehicles.back().Size();
  // Records that reach exactly the file's end mean there is no damage.
  if (end >= bytes.size()) return std::nullopt;

  // Records the count leaves out are found by following the chain on to the end.
  std::size_t pos = end;
  std::int64_t more = 0;
  while (bytes.size() - pos >= 4) {
    const std::int32_t length = ReadInt32(bytes, pos);
    // At least 4 bytes remain inside the loop, so size - pos - 4 cannot wrap. The walk stops at
    // the first length that is too short or runs past the file.
    if (length < kMinVehicleBodyLength || static_cast<std::size_t>(length) > bytes.size() - pos - 4) break;
    pos += 4 + static_cast<std::size_t>(length);
    ++more;
  }
  // A chain that lands exactly on the end means the stored count is too small. For example, stored
  // 3, loaded 3 and 2 more chained gives Count 5.
  if (pos == bytes.size())
    return ErrorInfo{.Kind = ErrorKind::VehicleCountWrong,
                     .File = file,
                     .Number = ReadInt32(bytes, kVehicleCountOffset),
                     .Count = static_cast<std::int64_t>(vehicles.size()) + more};
  // Otherwise every byte after the loaded records is reported as trailing, even bytes that chained
  // as records before the walk stopped.
  return ErrorInfo{
      .Kind = ErrorKind::TrailingBytes, .File = file, .Count = static_cast<std::int64_t>(bytes.size() - end)};
}

std::vector<std::string> ResolveVehicleNames(const std::vector<VehicleRecord>& vehicles,
                                             std::string_view carIndexBytes, int carIndexRecordSize) {
  const auto r = static_cast<std::size_t>(carIndexRecordSize);
  const int count = CarCountFromSize(carIndexBytes.size(), carIndexRecordSize);

  // One pass over the cars instead of one per vehicle; later cars overwrite earlier ones.
  std::unordered_map<std::string, std::size_t> carByModel;
  carByModel.reserve(static_cast<std::size_t>(std::max(count, 0)));
  // Cars are numbered from 1 and car k's record starts at k times the record size, so the bytes
  // before the first car record are never read as one.
  for (std::size_t k = 1; count > 0 && k <= static_cast<std::size_t>(count); ++k) {
    const std::size_t at = k * r + kModelNameOffset;
    // A name field starting past the end would make substr throw. A field cut short at the end is
    // clamped by substr instead.
    if (at > carIndexBytes.size()) break;
    // Assigning by key lets a later car with the same model name replace an earlier one.
    carByModel[AsciiLower(TrimTrailingZeros(carIndexBytes.substr(at, kNameFieldSize)))] = k;
  }

  std::vector<std::string> names;
  names.reserve(vehicles.size());
  for (const VehicleRecord& vehicle : vehicles) {
    // Both sides are lower-cased, so model names differing only in ASCII letter case match.
    const auto match = carByModel.find(AsciiLower(vehicle.ModelName));
    if (match == carByModel.end()) {
      names.push_back(vehicle.ModelName);
      continue;
    }
    const std::size_t at = match->second * r + kCarNameOffset;
    // A CarName field starting past the index bytes gives an empty name.
    names.push_back(at > carIndexBytes.size() ? std::string{}
                                              : UpToFirstZero(carIndexBytes.substr(at, kNameFieldSize)));
  }
  return names;
}

}  // namespace vehiquo
