#pragma once

// Menu definition (tables/menu.def): sections separated by the marker "pots". The
// manufacturer section runs from the 30th marker (P30) to the 31st (P31):
//
//   P30+0     marker          P30+4    28-byte header
//   P30+32    leading item 1  P30+68   leading item 2
//   P30+104+36(i-1)           manufacturer item i, i = 1..M
//   P30+104+36M  trailing 1   P30+140+36M  trailing 2
//   P30+176+36M  4 bytes      P30+180+36M  the 31st marker (P31)
//
// Manufacturer menu (tables/menu/selectcarmanufacturer.mnu): 8 bytes, ItemCount@8,
// 4 bytes, then ItemCount 32-byte items: 2 leading, the manufacturers, 2 trailing.
//
// Items (36 bytes in menu.def, 32 in the .mnu): ItemNumber@0 (int32), PosX@8, PosY@12,
// Width@16 (float32), TextId@24 (int32); other bytes are carried unchanged.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/textdb.h"

namespace vehiquo {

inline constexpr std::string_view kMenuSectionMarker = "pots";  // 70 6F 74 73
inline constexpr int kManufacturerSectionMarker = 30;
inline constexpr std::size_t kMenuDefItemSize = 36;
inline constexpr std::size_t kManufacturerMenuItemSize = 32;
inline constexpr std::size_t kManufacturerMenuHeaderSize = 16;
inline constexpr std::size_t kManufacturerMenuCountOffset = 8;
inline constexpr int kMaxManufacturers = 32;  // one bit each in a car's ManufacturerMask

inline constexpr std::size_t kItemNumberOffset = 0;
inline constexpr std::size_t kPosXOffset = 8;
inline constexpr std::size_t kPosYOffset = 12;
inline constexpr std::size_t kWidthOffset = 16;
inline constexpr std::size_t kTextIdOffset = 24;

// Both files frame the manufacturer items with the same items.
inline constexpr std::size_t kLeadingItems = 2;
inline constexpr std::size_t kTrailingItems = 2;
inline constexpr std::size_t kFrameItems = kLeadingItems + kTrailingItems;

// menu.def's manufacturer section, counted from P30 forwards and from P31 backwards:
// the item count comes from the markers' distance rounded, so each anchor is kept.
inline constexpr std::size_t kMenuDefSectionHeaderSize = 28;
inline constexpr std::size_t kMenuDefLeadingItemOffset =
    kMenuSectionMarker.size() + kMenuDefSectionHeaderSize;
inline constexpr std::size_t kMenuDefFirstManufacturerOffset =
    kMenuDefLeadingItemOffset + kLeadingItems * kMenuDefItemSize;
inline constexpr std::size_t kMenuDefSectionEndSize = 4;  // after trailing item 2, before P31
// What is not an item: marker, header and end bytes.
inline constexpr std::size_t kMenuDefSectionFrameSize = kMenuDefLeadingItemOffset + kMenuDefSectionEndSize;
// Manufacturer item M, counted back from P31.
inline constexpr std::size_t kMenuDefLastManufacturerFromEnd =
    kMenuDefSectionEndSize + (kTrailingItems + 1) * kMenuDefItemSize;

inline constexpr std::size_t kManufacturerMenuFirstManufacturerOffset =
    kManufacturerMenuHeaderSize + kLeadingItems * kManufacturerMenuItemSize;

struct ManufacturerSection {
  std::size_t P30 = 0;
  std::size_t P31 = 0;
};

// Throws FormatError naming `file` when the file holds fewer than 31 markers.
[[nodiscard]] ManufacturerSection FindManufacturerSection(std::string_view bytes,
                                                          const std::filesystem::path& file);
// M, from the distance of the two markers: round((P31 - P30 - 36) / 36 - 4), half to even.
[[nodiscard]] int ManufacturerItemCount(const ManufacturerSection& section);

struct ManufacturerEntry {
  int Position = 0;  // 1-based number of its menu item; bit Position - 1 of a car's mask
  std::int32_t TextId = 0;
  std::string Name;  // bytes in the game's code page

  friend bool operator==(const ManufacturerEntry&, const ManufacturerEntry&) = default;
};

struct ManufacturerList {
  int ItemCount = 0;  // M, the manufacturer items in the menu
  // One entry per text row whose id matches an item's TextId, in item order; an item
  // without a text has no entry, one with two texts has two.
  std::vector<ManufacturerEntry> Entries;
};

// Throws FormatError naming `file` when the section is missing, holds no manufacturer
// item, or its items leave the file.
[[nodiscard]] ManufacturerList LoadManufacturerList(std::string_view menuDefBytes, const TextTable& texts,
                                                    const std::filesystem::path& file);

// Where the (M+1)-th manufacturer item goes: two columns of 18 rows, 25 units apart.
struct ItemLayout {
  float PosX = 0;
  float PosY = 0;
  float Width = 0;          // of the leading items and trailing item 2
  float TrailingWidth = 0;  // of trailing item 1
};

// For M = 1..31 manufacturer items before the addition; throws std::out_of_range otherwise.
[[nodiscard]] ItemLayout ManufacturerItemLayout(int itemCount);

// The two phases of an append: extend adds filler bytes at the end, insert moves the
// items after the last manufacturer and writes the new one. `loadedSize` is the size
// before extending. Both throw FormatError naming `file` on a file they cannot append to.
[[nodiscard]] std::string ExtendMenuFile(std::string_view bytes, std::size_t itemSize);
void InsertIntoMenuDef(std::string& extended, std::size_t loadedSize, std::int32_t textId,
                       const std::filesystem::path& file);
void InsertIntoManufacturerMenu(std::string& extended, std::size_t loadedSize, std::int32_t textId,
                                const std::filesystem::path& file);

// The whole append: the bytes the file holds afterwards.
[[nodiscard]] std::string AddManufacturerToMenuDef(std::string_view bytes, std::int32_t textId,
                                                   const std::filesystem::path& file);
[[nodiscard]] std::string AddManufacturerToManufacturerMenu(std::string_view bytes, std::int32_t textId,
                                                            const std::filesystem::path& file);

// ItemCount of a manufacturer menu file that an item can be appended to; throws
// FormatError naming `file` when its size is not 16 + 32 * ItemCount or ItemCount < 5.
[[nodiscard]] int CheckManufacturerMenu(std::string_view bytes, const std::filesystem::path& file);

}  // namespace vehiquo
