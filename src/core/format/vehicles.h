#pragma once

// Vehicle list (tables/vehicles.bin), numbers int32 little-endian:
//
//   0    4 bytes without meaning
//   4    V, the number of records
//   8    V records back to back: BodyLength L, then L bytes starting with the
//        32-byte zero-padded ModelName; the next record starts 4 + L further on

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/errors.h"

namespace vehiquo {

inline constexpr std::size_t kVehicleCountOffset = 4;
inline constexpr std::size_t kFirstVehicleOffset = 8;
inline constexpr std::int32_t kMinVehicleBodyLength = 32;

// The driving bytes of a record, one byte each, counted from its BodyLength field. A new
// car's record sets them; the generator fills them as a game would.
inline constexpr std::size_t kVehicleFrontDrivenOffset = 428;
inline constexpr std::size_t kVehicleFrontSteeredOffset = 429;
inline constexpr std::size_t kVehicleFrontHandbrakeOffset = 430;
inline constexpr std::size_t kVehicleRearDrivenOffset = 547;
inline constexpr std::size_t kVehicleRearSteeredOffset = 548;
inline constexpr std::size_t kVehicleRearHandbrakeOffset = 549;
inline constexpr std::size_t kVehicleConvertibleOffset = 1570;  // 0 means convertible
inline constexpr std::size_t kVehicleExhaustOffset = 1571;
// The smallest record, BodyLength field included, that holds all of them.
inline constexpr std::size_t kMinVehicleSizeWithDrivingBytes = kVehicleExhaustOffset + 1;

struct VehicleRecord {
  std::size_t Offset = 0;  // of its BodyLength field
  std::int32_t BodyLength = 0;
  std::string ModelName;  // up to the field's first zero byte

  [[nodiscard]] std::size_t Size() const noexcept { return 4 + static_cast<std::size_t>(BodyLength); }
  friend bool operator==(const VehicleRecord&, const VehicleRecord&) = default;
};

// Throws FormatError naming `file` when the count or a BodyLength leads outside the
// file, or a BodyLength is too short to hold the model name.
[[nodiscard]] std::vector<VehicleRecord> LoadVehicleNames(std::string_view bytes,
                                                          const std::filesystem::path& file);

// Whether the records LoadVehicleNames found end the file. When they do not, either the
// count is wrong (more records follow, chained up to the end) or bytes follow the last
// record; a record appended then could not be reached. Never throws.
[[nodiscard]] std::optional<ErrorInfo> VehicleListDamage(std::string_view bytes,
                                                         const std::vector<VehicleRecord>& vehicles,
                                                         const std::filesystem::path& file);

// The names the vehicle list shows: a vehicle whose model name equals, ignoring the case
// of A to Z, the ModelName of a car in the car index shows that car's CarName (the last
// such car wins); any other keeps its model name.
[[nodiscard]] std::vector<std::string> ResolveVehicleNames(const std::vector<VehicleRecord>& vehicles,
                                                           std::string_view carIndexBytes,
                                                           int carIndexRecordSize);

}  // namespace vehiquo
