/*
 * Tests the manufacturer part of two menu files. In menu.def that part is the items lying between
 * the 30th and 31st "pots" marker; in selectcarmanufacturer.mnu it is the 32-byte items after a
 * 16-byte header holding the item count. In both files two leading items come first, then the
 * manufacturers, then two trailing items. Files are built two ways: from the layout through Item,
 * MenuDef and ManufacturerMenu, and byte for byte through LiteralItem with hand-worked offsets.
 * Reads go through FindManufacturerSection and LoadManufacturerList or CheckManufacturerMenu, and
 * appends through AddManufacturerToMenuDef (or its two phases) and
 * AddManufacturerToManufacturerMenu.
 */
#include "core/format/menus.h"

#include <gtest/gtest.h>

#include <string>

#include "core/format/bytetext.h"
#include "core/format/errors.h"
#include "support/formatfault.h"

namespace vehiquo {
namespace {

using namespace std::string_literals;

// Fields sit at 0 (number), 8 (x), 12 (y), 16 (width) and 24 (text id), with filler at 4 and 20,
// for 28 bytes in all. Padding then fills up to size: 8 bytes for a 36-byte item, 4 for a 32-byte
// one.
std::string Item(std::size_t size, std::int32_t number, float x, float y, float width, std::int32_t textId) {
  std::string item = Int32ToBytes(number) + "\xA1\xA2\xA3\xA4"s + FloatToBytes(x) + FloatToBytes(y) +
                     FloatToBytes(width) + "\xB1\xB2\xB3\xB4"s + Int32ToBytes(textId);
  item.resize(size, '\xC5');
  return item;
}

// Gives the row of the i-th manufacturer within its column of 18. For example, i = 1 gives 30, i =
// 18 gives 30 + 25 * 17 = 455, and i = 19 starts again at 30.
float PosY(int i) {
  return 30.0F + 25.0F * static_cast<float>((i - 1) % 18);
}

// A menu definition whose manufacturer section holds `count` items with text ids
// 500 + i, between 29 plain sections before and 3 after.
std::string MenuDef(int count) {
  std::string bytes = "HEAD";
  // Filler lengths run from 10 to 16 letters, so the 29 markers are unevenly spaced.
  for (int s = 1; s < 30; ++s) bytes += "pots" + std::string(static_cast<std::size_t>(s % 7 + 10), 'a');
  // Leading items are 210 wide for up to 18 manufacturers, a single column, and 420 for more. The
  // first trailing item is 20 narrower.
  const float w = count <= 18 ? 210.0F : 420.0F;
  // The section opens with its marker and 28 bytes, and "tail" closes the items. Those 36 bytes
  // plus count + 4 items make the section 36 * (count + 5) bytes long; for count 17 that is 792.
  bytes += "pots" + std::string(28, 'h');
  bytes += Item(36, 1, 0, 0, w, 10) + Item(36, 2, 0, 0, w, 11);
  for (int i = 1; i <= count; ++i)
    bytes += Item(36, 100 + i, i <= 18 ? 0.0F : 210.0F, PosY(i), 190.0F, 500 + i);
  bytes += Item(36, 900, 0, 0, w - 20, 12) + Item(36, 901, 0, 0, w, 13) + "tail";
  for (int s = 0; s < 3; ++s) bytes += "pots" + std::string(9, 'z');
  return bytes;
}

std::string ManufacturerMenu(int count) {
  // The third header word is the item count: the manufacturers plus the four leading and trailing
  // items.
  std::string bytes = "HDR0HDR1"s + Int32ToBytes(count + 4) + "HDR3"s;
  const float w = count <= 18 ? 210.0F : 420.0F;
  bytes += Item(32, 1, 0, 0, w, 10) + Item(32, 2, 0, 0, w, 11);
  for (int i = 1; i <= count; ++i)
    bytes += Item(32, 40 + i, i <= 18 ? 0.0F : 210.0F, PosY(i), 190.0F, 500 + i);
  return bytes + Item(32, 900, 0, 0, w - 20, 12) + Item(32, 901, 0, 0, w, 13);
}

// Names text ids 501 to 500 + count as "Maker 1" and upward, and closes the table with the end
// entry.
TextTable Names(int count) {
  TextTable texts;
  for (int i = 1; i <= count; ++i)
    texts.Entries.push_back({500 + i, texts.Keep("Maker " + std::to_string(i))});
  texts.Entries.push_back({kEndEntryId, ""});
  return texts;
}

// Both menu files with two manufacturers, every field spelled out from the documented
// layout; the offsets worked out by hand. The reader finds the section and the items' text
// ids where the layout puts them, and an append writes the bytes the layout gives.
struct MenuItemFields {
  // Each field already holds its four little-endian bytes, so LiteralItem only has to join them.
  std::string Number, PosX, PosY, Width, TextId;
};

// An item of either file: its fields in their places, the uninterpreted bytes between
// them, and 8 (menu.def) or 4 (.mnu) bytes at the end.
std::string LiteralItem(const MenuItemFields& f, std::size_t endBytes) {
  // Gives 28 bytes of fields and filler, then the first endBytes of an eight-byte tail: 36 bytes
  // for menu.def and 32 for the .mnu.
  return f.Number + "\xA1\xA2\xA3\xA4"s + f.PosX + f.PosY + f.Width + "\xB1\xB2\xB3\xB4"s + f.TextId +
         "\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8"s.substr(0, endBytes);
}

// Floats as their four bytes, little-endian.
const std::string kZero = "\x00\x00\x00\x00"s;  // 0.0, and the number 0
const std::string k30 = "\x00\x00\xF0\x41"s;
const std::string k55 = "\x00\x00\x5C\x42"s;
const std::string k80 = "\x00\x00\xA0\x42"s;
const std::string k180 = "\x00\x00\x34\x43"s;
const std::string k190 = "\x00\x00\x3E\x43"s;
const std::string k200 = "\x00\x00\x48\x43"s;
const std::string k210 = "\x00\x00\x52\x43"s;

// The items of a file, before and after a manufacturer with text id 503 is appended:
// leading 1 and 2, manufacturers, trailing 1 and 2. menu.def numbers its manufacturers
// 101, 102; the .mnu 41, 42.
std::string LiteralItems(std::size_t endBytes, bool appended) {
  // Before the append the leading items are 200 wide and the first trailing item 180, not the
  // layout's values. The append rewrites them to 210 and 190, the widths ManufacturerItemLayout
  // gives for an item added after two.
  const std::string lead = appended ? k210 : k200;
  // Only menu.def items end in 8 bytes, so endBytes tells the two files apart.
  const bool def = endBytes == 8;
  std::string items = LiteralItem({"\x01\x00\x00\x00"s, kZero, kZero, lead, "\x0A\x00\x00\x00"s}, endBytes) +
                      LiteralItem({"\x02\x00\x00\x00"s, kZero, kZero, lead, "\x0B\x00\x00\x00"s}, endBytes) +
                      LiteralItem({def ? "\x65\x00\x00\x00"s : "\x29\x00\x00\x00"s, kZero, k30, k190,
                                   "\xF5\x01\x00\x00"s},  // text 501
                                  endBytes) +
                      LiteralItem({def ? "\x66\x00\x00\x00"s : "\x2A\x00\x00\x00"s, kZero, k55, k190,
                                   "\xF6\x01\x00\x00"s},  // text 502
                                  endBytes);
  if (appended)  // item 2 copied, numbered 103 (the last plus one) or 43 (the first plus two)
    items += LiteralItem(
        {def ? "\x67\x00\x00\x00"s : "\x2B\x00\x00\x00"s, kZero, k80, k190, "\xF7\x01\x00\x00"s}, endBytes);
  items += LiteralItem({"\x84\x03\x00\x00"s, kZero, kZero, appended ? k190 : k180, "\x0C\x00\x00\x00"s},
                       endBytes) +
           LiteralItem({"\x85\x03\x00\x00"s, kZero, kZero, lead, "\x0D\x00\x00\x00"s}, endBytes);
  return items;
}

// menu.def: "MENU", 29 sections of 16 bytes (markers at 4, 20, ..., 452), the
// manufacturer section at P30 = 468, then one more section.
std::string LiteralMenuDef(bool appended) {
  // The 29 sections are 16 bytes each (marker plus 12 letters), so the 30th marker lands at 4 + 29
  // * 16 = 468. The manufacturer section is 32 + 6 * 36 + 4 = 252 bytes and ends at the 31st
  // marker, 720.
  std::string bytes = "MENU";
  for (char s = 'a'; s < 'a' + 29; ++s) bytes += "pots" + std::string(12, s);
  bytes += "pots"s + std::string(28, 'h') + LiteralItems(8, appended) + "tail"s;
  return bytes + "pots"s + "zzzz"s;
}

// selectcarmanufacturer.mnu: 8 bytes, ItemCount, 4 bytes, the 32-byte items.
std::string LiteralManufacturerMenu(bool appended) {
  // The item count is 6 (two manufacturers plus four) and becomes 7 after the append.
  return "HDR0HDR1"s + (appended ? "\x07\x00\x00\x00"s : "\x06\x00\x00\x00"s) + "HDR3"s +
         LiteralItems(4, appended);
}

TEST(ManufacturerMenus, ReadAndAppendAsTheLayoutGives) {
  const std::string menuDef = LiteralMenuDef(false);
  // That is 728 bytes: 468 before the section, 252 in it and 8 after it.
  ASSERT_EQ(menuDef.size(), 468U + 4 + 28 + 6 * 36 + 4 + 8);
  const ManufacturerSection section = FindManufacturerSection(menuDef, "menu.def");
  EXPECT_EQ(section.P30, 468U);
  EXPECT_EQ(section.P31, 720U);
  // The ids are out of item order and include an unrelated id 7, so the lookup must go by text id
  // rather than by table position. Id 503 is only matched once the append has used it.
  const TextTable texts{{{502, "Maker Two"}, {7, "Other"}, {501, "Maker One"}, {503, "New"}}};
  const ManufacturerList list = LoadManufacturerList(menuDef, texts, "menu.def");
  // ItemCount counts manufacturer items only, and each entry's first field is the item's 1-based
  // position among them.
  EXPECT_EQ(list.ItemCount, 2);
  EXPECT_EQ(list.Entries, (std::vector<ManufacturerEntry>{{1, 501, "Maker One"}, {2, 502, "Maker Two"}}));

  const std::string menuDefAfter = AddManufacturerToMenuDef(menuDef, 503, "menu.def");
  EXPECT_EQ(menuDefAfter, LiteralMenuDef(true));
  // 764 = 728 + 36: the file is one item longer, with everything after the new item shifted.
  ASSERT_EQ(menuDefAfter.size(), 764U);
  EXPECT_EQ(LoadManufacturerList(menuDefAfter, texts, "menu.def").Entries.back(),
            (ManufacturerEntry{3, 503, "New"}));

  const std::string menu = LiteralManufacturerMenu(false);
  ASSERT_EQ(menu.size(), 16U + 6 * 32);
  // Returns the item count from the header.
  EXPECT_EQ(CheckManufacturerMenu(menu, "selectcarmanufacturer.mnu"), 6);
  const std::string menuAfter = AddManufacturerToManufacturerMenu(menu, 503, "selectcarmanufacturer.mnu");
  EXPECT_EQ(menuAfter, LiteralManufacturerMenu(true));
  ASSERT_EQ(menuAfter.size(), 16U + 7 * 32);
}

TEST(ManufacturerSection, IsBetweenThe30thAnd31stMarker) {
  const std::string bytes = MenuDef(17);
  const ManufacturerSection section = FindManufacturerSection(bytes, "menu.def");
  EXPECT_EQ(bytes.substr(section.P30, 4), "pots");
  EXPECT_EQ(section.P31 - section.P30, 36U * (17 + 5));
  EXPECT_EQ(ManufacturerItemCount(section), 17);
}

TEST(ManufacturerSection, FewerThan31MarkersIsRefused) {
  std::string bytes = MenuDef(5);
  // Cutting at P31 leaves exactly 30 markers. The fault reports 30 found against 31 needed, and
  // the file is named without its folder.
  bytes = bytes.substr(0, FindManufacturerSection(bytes, "m").P31);  // the 31st marker and after are gone
  try {
    (void)FindManufacturerSection(bytes, "tables/menu.def");
    FAIL();
  } catch (const FormatError& e) {
    EXPECT_EQ(e.FileName(), "menu.def");
    EXPECT_EQ(FaultOf(e.Info()), (FaultAt{FormatFault::MenuSectionMarkers, {}, 0, 30, 31}));
  }
}

TEST(LoadManufacturerList, KeepsItemPositionsWhenATextIsMissingOrDoubled) {
  TextTable texts = Names(4);
  // Names(4) holds 501 to 504 and then the end entry, so index 1 is 502.
  texts.Entries.erase(texts.Entries.begin() + 1);             // item 2 has no text
  texts.Entries.insert(texts.Entries.begin(), {503, "Tri"});  // item 3 has two
  const ManufacturerList list = LoadManufacturerList(MenuDef(4), texts, "menu.def");
  EXPECT_EQ(list.ItemCount, 4);
  // Item 2 gets no entry, and item 3 gets one entry per matching text, in table order. ItemCount
  // stays 4.
  EXPECT_EQ(list.Entries,
            (std::vector<ManufacturerEntry>{
                {1, 501, "Maker 1"}, {3, 503, "Tri"}, {3, 503, "Maker 3"}, {4, 504, "Maker 4"}}));
}

TEST(LoadManufacturerList, SectionWithoutManufacturerItemsIsRefused) {
  try {
    (void)LoadManufacturerList(MenuDef(0), Names(1), "menu.def");
    FAIL();
  } catch (const FormatError& e) {
    // With no manufacturers the section is 36 * 5 = 180 bytes, the value the fault carries.
    EXPECT_EQ(FaultOf(e.Info()), (FaultAt{FormatFault::NoManufacturerItem, {}, 0, 36 * 5}));
  }
}

TEST(ManufacturerItemLayout, PlacesItemsInTwoColumnsOf18) {
  struct Case {
    int m;
    std::string posX;  // the bytes of the floats
    std::string posY;
    std::string width;
    std::string trailing;
  };
  // m is the number of manufacturers already present, and the layout is for the item added after
  // them. For example, m = 1 gives the k55 bytes, PosY(2). At m = 18 the layout moves to the
  // second column, with the k210 and k30 bytes, and the widths change with it.
  const Case cases[] = {
      {1, "\x00\x00\x00\x00"s, "\x00\x00\x5C\x42"s, "\x00\x00\x52\x43"s, "\x00\x00\x3E\x43"s},
      {10, "\x00\x00\x00\x00"s, "\x00\x00\x8C\x43"s, "\x00\x00\x52\x43"s, "\x00\x00\x3E\x43"s},
      {11, "\x00\x00\x00\x00"s, "\x00\x80\x98\x43"s, "\x00\x00\x52\x43"s, "\x00\x00\x3E\x43"s},
      {17, "\x00\x00\x00\x00"s, "\x00\x80\xE3\x43"s, "\x00\x00\x52\x43"s, "\x00\x00\x3E\x43"s},
      {18, "\x00\x00\x52\x43"s, "\x00\x00\xF0\x41"s, "\x00\x00\xD2\x43"s, "\x00\x00\xC8\x43"s},
      {31, "\x00\x00\x52\x43"s, "\x00\x80\xB1\x43"s, "\x00\x00\xD2\x43"s, "\x00\x00\xC8\x43"s},
  };
  for (const Case& c : cases) {
    const ItemLayout layout = ManufacturerItemLayout(c.m);
    EXPECT_EQ(FloatToBytes(layout.PosX), c.posX) << c.m;
    EXPECT_EQ(FloatToBytes(layout.PosY), c.posY) << c.m;
    EXPECT_EQ(FloatToBytes(layout.Width), c.width) << c.m;
    EXPECT_EQ(FloatToBytes(layout.TrailingWidth), c.trailing) << c.m;
  }
  // Only m from 1 to 31 is accepted; outside that range ManufacturerItemLayout throws
  // std::out_of_range.
  EXPECT_THROW((void)ManufacturerItemLayout(0), std::out_of_range);
  EXPECT_THROW((void)ManufacturerItemLayout(32), std::out_of_range);
}

// The expected file after an append, built from the layout rather than from offsets.
std::string ExpectedMenuDefAfterAppend(int m, std::int32_t textId) {
  const std::string before = MenuDef(m);
  // The leading width follows the count after the append, m + 1, so it stays 210 only while m + 1
  // <= 18.
  const float w = m < 18 ? 210.0F : 420.0F;
  std::string expected =
      before.substr(0, FindManufacturerSection(before, "m").P30) + "pots" + std::string(28, 'h');
  expected += Item(36, 1, 0, 0, w, 10) + Item(36, 2, 0, 0, w, 11);
  for (int i = 1; i <= m; ++i)
    expected += Item(36, 100 + i, i <= 18 ? 0.0F : 210.0F, PosY(i), 190.0F, 500 + i);
  // The new item is numbered one past the last, 100 + m + 1, and placed at PosY(m + 1). Its column
  // switches at m = 18.
  expected += Item(36, 100 + m + 1, m < 18 ? 0.0F : 210.0F, PosY(m + 1), 190.0F, textId);
  expected += Item(36, 900, 0, 0, w - 20, 12) + Item(36, 901, 0, 0, w, 13) + "tail";
  for (int s = 0; s < 3; ++s) expected += "pots" + std::string(9, 'z');
  return expected;
}

TEST(AddManufacturerToMenuDef, GivesTheBytesOfTheLayout) {
  // 17 and 18 lie on either side of the column change, and 30 is grown to the 31 that
  // ManufacturerItemLayout still accepts.
  for (int m : {17, 18, 5, 31 - 1}) {
    const std::string after = AddManufacturerToMenuDef(MenuDef(m), 777, "menu.def");
    EXPECT_EQ(after, ExpectedMenuDefAfterAppend(m, 777)) << m;
    const ManufacturerList list = LoadManufacturerList(after, TextTable{{{777, "New"}}}, "menu.def");
    EXPECT_EQ(list.ItemCount, m + 1);
    // Only 777 has a text, so the list holds just the new item, at position m + 1.
    EXPECT_EQ(list.Entries, (std::vector<ManufacturerEntry>{{m + 1, 777, "New"}}));
  }
}

TEST(AddManufacturerToMenuDef, PhasesComposeToTheWholeAppend) {
  const std::string before = MenuDef(18);
  // ExtendMenuFile grows the bytes by one 36-byte item. InsertIntoMenuDef then takes the old size
  // as the end of the valid data, and the two phases together must give the same bytes as the
  // whole append.
  std::string extended = ExtendMenuFile(before, kMenuDefItemSize);
  EXPECT_EQ(extended.size(), before.size() + 36);
  InsertIntoMenuDef(extended, before.size(), 9, "menu.def");
  EXPECT_EQ(extended, AddManufacturerToMenuDef(before, 9, "menu.def"));
}

TEST(AddManufacturerToMenuDef, FullSectionIsRefused) {
  // 32 manufacturers already fill more than the 31 places ManufacturerItemLayout gives, so the
  // append throws.
  EXPECT_THROW((void)AddManufacturerToMenuDef(MenuDef(32), 1, "menu.def"), FormatError);
}

TEST(AddManufacturerToManufacturerMenu, GrowsBy32BytesWithTheGivenLayout) {
  for (int n : {17, 18, 1}) {
    const std::string before = ManufacturerMenu(n);
    const std::string after = AddManufacturerToManufacturerMenu(before, 777, "selectcarmanufacturer.mnu");
    const float w = n < 18 ? 210.0F : 420.0F;
    // The header count goes from n + 4 to n + 5.
    std::string expected = "HDR0HDR1"s + Int32ToBytes(n + 5) + "HDR3"s;
    expected += Item(32, 1, 0, 0, w, 10) + Item(32, 2, 0, 0, w, 11);
    for (int i = 1; i <= n; ++i)
      expected += Item(32, 40 + i, i <= 18 ? 0.0F : 210.0F, PosY(i), 190.0F, 500 + i);
    // Numbered from the first manufacturer item plus the old count.
    expected += Item(32, 41 + n, n < 18 ? 0.0F : 210.0F, PosY(n + 1), 190.0F, 777);
    expected += Item(32, 900, 0, 0, w - 20, 12) + Item(32, 901, 0, 0, w, 13);
    EXPECT_EQ(after, expected) << n;
    EXPECT_EQ(CheckManufacturerMenu(after, "m"), n + 5);
  }
}

TEST(AddManufacturerToManufacturerMenu, MalformedFilesAreRefusedWithTheirFault) {
  const std::string good = ManufacturerMenu(3);  // 7 items of 32 bytes after a 16-byte header
  struct Case {
    const char* name;
    std::string bytes;
    FaultAt fault;
  };
  using enum FormatFault;
  // A byte short (239) and a byte over (241) are both measured against 16 + 7 * 32 = 240. The
  // 3-byte file cannot hold the count at bytes 4 to 8. ManufacturerMenu(0) has count 4 and no
  // manufacturer, and ManufacturerMenu(32) is full.
  const Case cases[] = {
      {"a byte short", good.substr(0, good.size() - 1), {MenuSizeWrong, {}, 7, 239, 240}},
      {"a byte over", good + "x", {MenuSizeWrong, {}, 7, 241, 240}},
      {"no manufacturer", ManufacturerMenu(0), {MenuCountTooSmall, {}, 0, 4}},
      {"no count", "abc", {PartOutside, FilePart::MenuItemCount, 0, 4, 3, 8}},
      {"full", ManufacturerMenu(32), {MenuFull, {}, 0, 32}},
  };
  for (const Case& c : cases) {
    try {
      (void)AddManufacturerToManufacturerMenu(c.bytes, 5, "tables/menu/selectcarmanufacturer.mnu");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const FormatError& e) {
      // The file is named without its tables/menu/ folder.
      EXPECT_EQ(e.FileName(), "selectcarmanufacturer.mnu") << c.name;
      EXPECT_EQ(FaultOf(e.Info()), c.fault) << c.name;
    }
  }
}

}  // namespace
}  // namespace vehiquo
