/*
 * Tests adding a manufacturer. PlanAddManufacturer builds a plan over the menu and text tables,
 * plus the manufacturer menu when the game has one, and RunTransaction applies it. A reload then
 * checks the new entry, its text id and the menu bytes. Other tests cover name checks through
 * ManufacturerNameProblem and the 32-item limit, which counts menu items rather than named
 * entries. Another checks that a broken manufacturer menu is refused at planning time.
 */
#include "core/ops/addmanufacturer.h"

#include <gtest/gtest.h>

#include "core/change/transaction.h"
#include "core/format/bytetext.h"
#include "core/format/menus.h"
#include "core/ops/addcar.h"
#include "support/gamefixture.h"

namespace vehiquo {
namespace {

using testing::GameFixture;

// Builds the small demo game with the given number of manufacturers. Passing menu as false leaves
// out the manufacturer menu file.
demo::DemoOptions WithManufacturers(int count, bool menu = true) {
  demo::DemoOptions options = testing::SmallGame();
  options.Manufacturers = count;
  options.ManufacturerMenu = menu;
  return options;
}

TEST(AddManufacturer, The19thOpensTheSecondColumnInBothMenus) {
  GameFixture game(WithManufacturers(18));
  const GameData before = game.Load();
  FileLayer files;
  RunTransaction(PlanAddManufacturer(before, game.Folder(), "Newmaker"), files, {});
  const GameData after = game.Load();

  ASSERT_EQ(after.Manufacturers.ItemCount, 19);
  EXPECT_EQ(after.Manufacturers.Entries.back().Name, "Newmaker");
  EXPECT_EQ(after.Manufacturers.Entries.back().Position, 19);
  const std::int32_t id = after.Manufacturers.Entries.back().TextId;
  // The new text takes the id after the last real entry, and the end entry stays last.
  EXPECT_EQ(id, before.Texts.Entries[before.Texts.Entries.size() - 2].Id + 1);
  EXPECT_EQ(after.Texts.Entries.back().Id, kEndEntryId);

  // The whole menu.def change must equal what AddManufacturerToMenuDef produces on its own.
  EXPECT_EQ(after.MenuDefBytes, AddManufacturerToMenuDef(before.MenuDefBytes, id, "menu.def"));
  // The new item adds exactly 32 bytes, and its fields are read back relative to the old size s.
  EXPECT_EQ(after.ManufacturerMenuBytes.size(), before.ManufacturerMenuBytes.size() + 32);
  EXPECT_EQ(ReadInt32(after.ManufacturerMenuBytes, 8), 23);
  const std::size_t s = before.ManufacturerMenuBytes.size();
  EXPECT_EQ(ReadFloat(after.ManufacturerMenuBytes, s - 56), 210.0F);
  EXPECT_EQ(ReadFloat(after.ManufacturerMenuBytes, s - 52), 30.0F);
  EXPECT_EQ(ReadInt32(after.ManufacturerMenuBytes, s - 40), id);
  EXPECT_EQ(ReadFloat(after.ManufacturerMenuBytes, 32), 420.0F);
}

TEST(AddManufacturer, WithoutTheMenuFileOnlyTwoTablesAreProtected) {
  GameFixture game(WithManufacturers(5, false));
  const ChangePlan plan = PlanAddManufacturer(game.Data(), game.Folder(), "  Nova ");
  ASSERT_EQ(plan.Tables.size(), 2U);
  FileLayer files;
  RunTransaction(plan, files, {.Backups = true});
  EXPECT_EQ(game.Load().Manufacturers.Entries.back().Name, "  Nova ");  // written as typed
  EXPECT_TRUE(std::filesystem::exists(game / "tables/menu.bak"));
  EXPECT_TRUE(std::filesystem::exists(game / "tables/textdb_en.bak"));
}

// Thirty-two manufacturers fill the list, while thirty-one still accept one more.
TEST(AddManufacturer, FullListIsRefused) {
  GameFixture full(WithManufacturers(32));
  EXPECT_THROW((void)PlanAddManufacturer(full.Data(), full.Folder(), "One more"), InvalidInputError);
  GameFixture game(WithManufacturers(31));
  EXPECT_NO_THROW((void)PlanAddManufacturer(game.Data(), game.Folder(), "The 32nd"));
}

// Players read names without letter case or outer spaces: two such names in the menu
// could not be told apart, and a name of spaces shows nothing.
TEST(AddManufacturer, NamesMustBeNewAndVisible) {
  GameFixture game(WithManufacturers(5));
  const GameData data = game.Load();
  const std::string second = data.Manufacturers.Entries[1].Name;
  // Upper case with outer spaces and a tab must still match the second name.
  const std::string shouted = "  " + AsciiUpper(second) + "\t";
  struct Case {
    std::string Name;
    std::optional<ErrorKind> Refusal;
  };
  const Case cases[] = {
      {"", ErrorKind::Empty},
      {"   ", ErrorKind::Blank},
      {" \t ", ErrorKind::Blank},
      {second, ErrorKind::ManufacturerNameTaken},
      {shouted, ErrorKind::ManufacturerNameTaken},
      {second + "s", std::nullopt},
      {"Nova", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.Name + "\"");
    // ManufacturerNameProblem answers without throwing. Its verdict must agree with whether
    // PlanAddManufacturer throws for the same name.
    const std::optional<ErrorInfo> problem = ManufacturerNameProblem(data, c.Name);
    ASSERT_EQ(problem.has_value(), c.Refusal.has_value());
    if (!c.Refusal) {
      EXPECT_NO_THROW((void)PlanAddManufacturer(data, game.Folder(), c.Name));
      continue;
    }
    EXPECT_EQ(problem->Kind, *c.Refusal);
    EXPECT_EQ(problem->Field.Input, InputField::ManufacturerName);
    if (problem->Kind == ErrorKind::ManufacturerNameTaken) {
      // Number is the taken entry's 1-based position, so Entries[1] gives 2.
      EXPECT_EQ(problem->Number, 2);
      EXPECT_EQ(problem->Name, second);
    }
    EXPECT_THROW((void)PlanAddManufacturer(data, game.Folder(), c.Name), InvalidInputError);
  }
}

// An item without a text still takes its place in the menu: the new one comes after it,
// and 32 items are full however many have names.
TEST(AddManufacturer, CountsMenuItemsNotNamedEntries) {
  // Six items with item 2 untitled leave five named entries. The add makes item 7, the sixth
  // entry.
  GameFixture gapped(testing::WithUntitledMenuItem(WithManufacturers(6), 2));
  FileLayer files;
  RunTransaction(PlanAddManufacturer(gapped.Data(), gapped.Folder(), "Newmaker"), files, {});
  const GameData after = gapped.Load();
  EXPECT_EQ(after.Manufacturers.ItemCount, 7);
  EXPECT_EQ(after.Manufacturers.Entries.size(), 6U);
  EXPECT_EQ(after.Manufacturers.Entries.back().Position, 7);
  EXPECT_EQ(after.Manufacturers.Entries.back().Name, "Newmaker");

  // Thirty-two items with one untitled still count as full, even with only 31 named entries.
  GameFixture full(testing::WithUntitledMenuItem(WithManufacturers(32), 5));
  ASSERT_EQ(full.Load().Manufacturers.Entries.size(), 31U);
  EXPECT_THROW((void)PlanAddManufacturer(full.Data(), full.Folder(), "One more"), InvalidInputError);
}

TEST(AddManufacturer, BrokenManufacturerMenuIsRefusedBeforeWriting) {
  GameFixture game(WithManufacturers(5));
  GameData data = game.Load();
  // One extra byte gives the menu a length that fails to parse, so planning throws FormatError.
  data.ManufacturerMenuBytes += "x";
  EXPECT_THROW((void)PlanAddManufacturer(data, game.Folder(), "Maker"), FormatError);
}

}  // namespace
}  // namespace vehiquo
