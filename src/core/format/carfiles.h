#pragma once

// Car index (tables/carindex.def) and car encyclopedia (tables/carcyclopedia.def) share
// one block layout of record size R, with no header and no count:
//
//   0            lead block, never changed
//   k*R          car k, k = 1..N
//   (N+1)*R      end block
//
// Index record (R = 164 or 168): ModelName@0, ExplosionModelName@32, ShadowModelName@64,
// CarName@96 (32 bytes each, zero-padded), ManufacturerMask@128 (uint32), rest@132.
// Encyclopedia record (R = 200 or 204): the index record of I bytes, then ColourSlots@I,
// 11 uninterpreted bytes, five ColourNameIds@I+12, CarDataTextId@I+32.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/bytetext.h"  // AsciiLower, the rule by which car names match
#include "core/format/errors.h"

namespace vehiquo {

inline constexpr std::size_t kNameFieldSize = 32;
inline constexpr std::size_t kModelNameOffset = 0;
inline constexpr std::size_t kExplosionModelNameOffset = 32;
inline constexpr std::size_t kShadowModelNameOffset = 64;
inline constexpr std::size_t kCarNameOffset = 96;
inline constexpr std::size_t kManufacturerMaskOffset = 128;
inline constexpr std::size_t kCarIndexRestOffset = 132;

inline constexpr std::size_t kCarIndexProbeOffset = 164;
inline constexpr std::size_t kCyclopediaProbeOffset = 200;

inline constexpr std::size_t kColourSlotsOffset = 0;  // relative to the end of the index record
inline constexpr std::size_t kColourNameIdsOffset = 12;
inline constexpr std::size_t kCarDataTextIdOffset = 32;
inline constexpr std::size_t kCyclopediaExtensionSize = 36;
inline constexpr std::size_t kColourCount = 5;

enum class CarFileKind { CarIndex, Cyclopedia };

struct CarFile {
  int RecordSize = 0;
  // CarNames[k - 1] is car k's CarName with trailing zero bytes removed.
  std::vector<std::string> CarNames;
};

// Only trailing zero bytes go; inner ones stay part of the text.
[[nodiscard]] std::string TrimTrailingZeros(std::string_view field);
// Pads with zero bytes to 32; longer texts are returned unchanged.
[[nodiscard]] std::string PadName32(std::string_view text);

// The record size the file's probe byte selects. Throws FormatError for a file too
// short to hold the probe byte.
[[nodiscard]] int ProbeRecordSize(CarFileKind kind, std::string_view bytes,
                                  const std::filesystem::path& file);
// The number of cars the file's size gives, (size - 2R) / R rounded half to even.
[[nodiscard]] int CarCountFromSize(std::uint64_t size, int recordSize);

// Throw FormatError naming `file` when the file holds no car.
[[nodiscard]] CarFile LoadCarIndex(std::string_view bytes, const std::filesystem::path& file);
[[nodiscard]] CarFile LoadCarCyclopedia(std::string_view bytes, const std::filesystem::path& file);

// A car file that loads may still be cut short or grown: its size then is no whole number
// of records, and a record appended at its end would straddle two. Never throws.
[[nodiscard]] std::optional<ErrorInfo> CarFileDamage(std::string_view bytes, int recordSize,
                                                     const std::filesystem::path& file);

// The file offset of the encyclopedia record whose CarName equals `name` ignoring the
// case of A to Z; the last match wins; car 1's record when none matches.
[[nodiscard]] std::size_t FindCarRecordByName(std::string_view cyclopediaBytes, int recordSize,
                                              std::string_view name);

struct CarIndexRecord {
  std::string ModelName;           // 32 raw bytes
  std::string ExplosionModelName;  // 32 raw bytes
  std::string ShadowModelName;     // 32 raw bytes
  std::string CarName;             // 32 raw bytes
  std::uint32_t ManufacturerMask = 0;
  std::string Rest;  // R - 132 bytes, carried unchanged

  // Throws std::invalid_argument for fewer than 132 bytes.
  [[nodiscard]] static CarIndexRecord Parse(std::string_view record);
  [[nodiscard]] std::string Serialize() const;

  friend bool operator==(const CarIndexRecord&, const CarIndexRecord&) = default;
};

struct CyclopediaRecord {
  CarIndexRecord Index;  // the first I bytes
  std::uint8_t ColourSlots = 0;
  std::string Unused;  // 11 bytes after ColourSlots, carried unchanged
  std::array<std::uint32_t, kColourCount> ColourNameIds{};
  std::uint32_t CarDataTextId = 0;
  std::string Tail;  // bytes beyond I + 36 when the record is longer

  // Throws std::invalid_argument when the record cannot hold the extension after I bytes.
  [[nodiscard]] static CyclopediaRecord Parse(std::string_view record, int indexRecordSize);
  [[nodiscard]] std::string Serialize() const;

  friend bool operator==(const CyclopediaRecord&, const CyclopediaRecord&) = default;
};

}  // namespace vehiquo
