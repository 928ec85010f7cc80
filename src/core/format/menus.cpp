/*
 * Reads and grows the manufacturer list that two menu files hold as fixed-size items. In the menu
 * definition, the manufacturer section lies between two numbered occurrences of a marker, and its
 * item count is derived from their distance. LoadManufacturerList reads the text id of each item
 * and joins it with the text table. Adding a manufacturer to either file appends one item of
 * zeros, moves the last manufacturer and everything after it up by one item, renumbers the copy,
 * and writes the new item's layout and text id.
 */
#include "core/format/menus.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/format/bytereader.h"
#include "core/format/bytetext.h"

namespace vehiquo {
namespace {

// Item numbers count on in 32-bit arithmetic, wrapping as the game's fields do.
std::int32_t AddWrapping(std::int32_t value, std::int32_t add) {
  // Adding as unsigned and converting back wraps instead of overflowing, so 2147483647 + 1 gives
  // -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(add));
}

// What an append writes besides moving items, the same in both files: the widths of the
// frame items, and the place and text of the item `added` (trailing items follow it).
void WriteAppendedLayout(std::string& bytes, std::size_t firstLeading, std::size_t added,
                         std::size_t itemSize, const ItemLayout& layout, std::int32_t textId) {
  // The first two writes set the two frame items from firstLeading on to the new width. The item
  // after `added` gets the trailing width, and the one after that gets the full width.
  WriteFloat(bytes, firstLeading + kWidthOffset, layout.Width);
  WriteFloat(bytes, firstLeading + itemSize + kWidthOffset, layout.Width);
  WriteFloat(bytes, added + kPosXOffset, layout.PosX);
  WriteFloat(bytes, added + kPosYOffset, layout.PosY);
  WriteInt32(bytes, added + kTextIdOffset, textId);
  WriteFloat(bytes, added + itemSize + kWidthOffset, layout.TrailingWidth);
  WriteFloat(bytes, added + 2 * itemSize + kWidthOffset, layout.Width);
}

}  // namespace

ManufacturerSection FindManufacturerSection(std::string_view bytes, const std::filesystem::path& file) {
  std::size_t start = 0;
  std::size_t previous = 0;
  // Finds the marker kManufacturerSectionMarker + 1 times. Each search starts one byte after the
  // previous hit, and the last two hits become P30 and P31. If there are too few markers, the
  // error reports how many were found.
  for (int k = 1; k <= kManufacturerSectionMarker + 1; ++k) {
    const std::size_t at = bytes.find(kMenuSectionMarker, start);
    if (at == std::string_view::npos)
      throw FormatError({.File = file,
                         .Fault = FormatFault::MenuSectionMarkers,
                         .Count = k - 1,
                         .Limit = kManufacturerSectionMarker + 1});
    if (k == kManufacturerSectionMarker + 1) return ManufacturerSection{previous, at};
    previous = at;
    start = at + 1;
  }
  return {};  // not reached
}

int ManufacturerItemCount(const ManufacturerSection& section) {
  // Takes away the section frame, divides by the item size, and takes away the frame items,
  // rounded to the nearest integer. A distance of frame size + 7 items with 2 frame items gives 5.
  const double distance = static_cast<double>(section.P31) - static_cast<double>(section.P30);
  return static_cast<int>(std::nearbyint((distance - static_cast<double>(kMenuDefSectionFrameSize)) /
                                             static_cast<double>(kMenuDefItemSize) -
                                         static_cast<double>(kFrameItems)));
}

ManufacturerList LoadManufacturerList(std::string_view menuDefBytes, const TextTable& texts,
                                      const std::filesystem::path& file) {
  const ByteReader in(menuDefBytes, file);
  const ManufacturerSection section = FindManufacturerSection(menuDefBytes, file);
  ManufacturerList list;
  list.ItemCount = ManufacturerItemCount(section);
  if (list.ItemCount < 1)
    in.Fail({.Fault = FormatFault::NoManufacturerItem,
             .Count = static_cast<std::int64_t>(section.P31 - section.P30)});

  // Item i's text id lies at this offset plus (i - 1) item sizes.
  const auto firstTextId =
      static_cast<std::int64_t>(section.P30 + kMenuDefFirstManufacturerOffset + kTextIdOffset);
  constexpr auto kStride = static_cast<std::int64_t>(kMenuDefItemSize);
  std::vector<std::int32_t> itemTextIds;
  for (int i = 1; i <= list.ItemCount; ++i)
    itemTextIds.push_back(in.Int32At(firstTextId + kStride * (i - 1), FilePart::ManufacturerItemTextId, i));

  // One pass over the texts for all items (a few dozen), by sorted id.
  std::vector<std::int32_t> wanted = itemTextIds;
  // Sorting and removing duplicates means each id is looked up once, and rows[k] gathers every
  // entry with id wanted[k] in text table order.
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  std::vector<std::vector<const TextEntry*>> rows(wanted.size());
  for (const TextEntry& entry : texts.Entries) {
    // Ids outside the wanted range are skipped before the binary search.
    if (entry.Id < wanted.front() || entry.Id > wanted.back()) continue;
    const auto at = std::lower_bound(wanted.begin(), wanted.end(), entry.Id);
    if (at != wanted.end() && *at == entry.Id)
      rows[static_cast<std::size_t>(at - wanted.begin())].push_back(&entry);
  }
  // An item whose id has no text adds no entry, and an id with several texts adds one entry per
  // text, all with the same item number.
  for (int i = 1; i <= list.ItemCount; ++i) {
    const std::int32_t textId = itemTextIds[static_cast<std::size_t>(i - 1)];
    const auto at = std::lower_bound(wanted.begin(), wanted.end(), textId);
    for (const TextEntry* entry : rows[static_cast<std::size_t>(at - wanted.begin())])
      list.Entries.push_back(ManufacturerEntry{i, textId, std::string(entry->Text)});
  }
  return list;
}

// itemCount is the number of manufacturers already present, and the new item takes the next place.
// Columns hold 18 items. For 5: PosX 0, PosY 155, Width 210, TrailingWidth 190. For 20: PosX 210,
// PosY 80, Width 420, TrailingWidth 400.
ItemLayout ManufacturerItemLayout(int itemCount) {
  if (itemCount < 1 || itemCount >= kMaxManufacturers)
    throw std::out_of_range("no place for a manufacturer item after " + std::to_string(itemCount));
  const bool secondColumn = itemCount >= 18;
  ItemLayout layout;
  layout.PosX = secondColumn ? 210.0F : 0.0F;
  layout.PosY = 30.0F + 25.0F * static_cast<float>(itemCount % 18);
  layout.Width = secondColumn ? 420.0F : 210.0F;
  layout.TrailingWidth = layout.Width - 20.0F;
  return layout;
}

std::string ExtendMenuFile(std::string_view bytes, std::size_t itemSize) {
  std::string extended(bytes);
  // The zero bytes are overwritten by the move in the insert that follows.
  extended.append(itemSize, '\0');
  return extended;
}

void InsertIntoMenuDef(std::string& extended, std::size_t loadedSize, std::int32_t textId,
                       const std::filesystem::path& file) {
  // Only the loaded bytes are searched, so the appended zeros cannot hold a marker.
  const std::string_view old = std::string_view(extended).substr(0, loadedSize);
  const ManufacturerSection section = FindManufacturerSection(old, file);
  const int count = ManufacturerItemCount(section);
  if (count < 1 || count >= kMaxManufacturers)
    throw FormatError({.File = file, .Fault = FormatFault::SectionCannotGrow, .Count = count});
  const std::size_t last = section.P31 - kMenuDefLastManufacturerFromEnd;  // manufacturer item M
  const std::size_t added = last + kMenuDefItemSize;
  // Everything from item M on moves one item up, so M stays and its copy becomes M + 1.
  const std::string moved = extended.substr(last, loadedSize - last);
  // The moved block runs from last to loadedSize and lands at last + item size, so it ends exactly
  // at the extended length.
  extended.replace(added, moved.size(), moved);
  // The copy at `added` gets item M's number plus one, and the original item M keeps its number.
  WriteInt32(extended, added + kItemNumberOffset,
             AddWrapping(ReadInt32(extended, last + kItemNumberOffset), 1));

  WriteAppendedLayout(extended, section.P30 + kMenuDefLeadingItemOffset, added, kMenuDefItemSize,
                      ManufacturerItemLayout(count), textId);
}

// The count includes the frame items and must be greater than their number. The file size must
// equal the header plus exactly count items, or the check fails with both sizes.
int CheckManufacturerMenu(std::string_view bytes, const std::filesystem::path& file) {
  const ByteReader in(bytes, file);
  const std::int64_t count = in.Int32At(kManufacturerMenuCountOffset, FilePart::MenuItemCount);
  if (count <= static_cast<std::int64_t>(kFrameItems))
    in.Fail({.Fault = FormatFault::MenuCountTooSmall, .Count = count});
  const std::int64_t needed = static_cast<std::int64_t>(kManufacturerMenuHeaderSize) +
                              static_cast<std::int64_t>(kManufacturerMenuItemSize) * count;
  if (static_cast<std::int64_t>(in.Size()) != needed)
    in.Fail({.Fault = FormatFault::MenuSizeWrong,
             .Number = count,
             .Count = static_cast<std::int64_t>(in.Size()),
             .Limit = needed});
  return static_cast<int>(count);
}

void InsertIntoManufacturerMenu(std::string& extended, std::size_t loadedSize, std::int32_t textId,
                                const std::filesystem::path& file) {
  const int count = CheckManufacturerMenu(std::string_view(extended).substr(0, loadedSize), file);
  // Manufacturers are the items that are not frame items, so this is also the place index of the
  // new item in ManufacturerItemLayout.
  const int manufacturers = count - static_cast<int>(kFrameItems);
  if (manufacturers >= kMaxManufacturers)
    throw FormatError({.File = file, .Fault = FormatFault::MenuFull, .Count = manufacturers});
  // The size matches the count (checked above), so items can be placed from the front.
  const std::size_t last = kManufacturerMenuHeaderSize +
                           (static_cast<std::size_t>(count) - kTrailingItems - 1) * kManufacturerMenuItemSize;
  const std::size_t added = last + kManufacturerMenuItemSize;

  WriteInt32(extended, kManufacturerMenuCountOffset, count + 1);
  // The last manufacturer and the trailing items move one item up.
  const std::string moved = extended.substr(last, (kTrailingItems + 1) * kManufacturerMenuItemSize);
  extended.replace(added, moved.size(), moved);
  // Numbered from the first manufacturer item on.
  WriteInt32(extended, added + kItemNumberOffset,
             AddWrapping(ReadInt32(extended, kManufacturerMenuFirstManufacturerOffset + kItemNumberOffset),
                         manufacturers));

  WriteAppendedLayout(extended, kManufacturerMenuHeaderSize, added, kManufacturerMenuItemSize,
                      ManufacturerItemLayout(manufacturers), textId);
}

// Both add functions grow by one item, then insert using the original size to find the old layout.
std::string AddManufacturerToMenuDef(std::string_view bytes, std::int32_t textId,
                                     const std::filesystem::path& file) {
  std::string extended = ExtendMenuFile(bytes, kMenuDefItemSize);
  InsertIntoMenuDef(extended, bytes.size(), textId, file);
  return extended;
}

std::string AddManufacturerToManufacturerMenu(std::string_view bytes, std::int32_t textId,
                                              const std::filesystem::path& file) {
  std::string extended = ExtendMenuFile(bytes, kManufacturerMenuItemSize);
  InsertIntoManufacturerMenu(extended, bytes.size(), textId, file);
  return extended;
}

}  // namespace vehiquo
