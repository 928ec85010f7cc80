// The operations on game folders whose files carry Windows attributes, as a game
// installed from disc has them. Runs in the Windows build (under Wine in CI).
#ifdef _WIN32

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/change/recovery.h"
#include "core/ops/addmanufacturer.h"
#include "core/ops/removecar.h"
#include "support/gamefixture.h"

#include "core/files/win32.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::GameFixture;
using testing::ReadFile;
using testing::WriteFile;

constexpr DWORD kGuarded = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

void Guard(const fs::path& file) {
  ASSERT_NE(SetFileAttributesW(file.c_str(), kGuarded), 0) << file.string();
}

TEST(WindowsOperations, ReadOnlyTablesAndBackupsAreReplaced) {
  GameFixture game;
  const GameData data = game.Load();
  FileLayer files;
  RunTransaction(PlanAddManufacturer(data, game.Folder(), "First"), files, {.Backups = true});
  const std::string menuBefore = ReadFile(data.Paths.MenuDefPath);
  for (const fs::path& file : {data.Paths.MenuDefPath, data.Paths.TextDbPath, data.Paths.ManufacturerMenuPath,
                               BackupName(data.Paths.MenuDefPath), BackupName(data.Paths.TextDbPath)})
    Guard(file);

  RunTransaction(PlanAddManufacturer(game.Data(), game.Folder(), "Second"), files, {.Backups = true});
  EXPECT_EQ(game.Load().Manufacturers.Entries.back().Name, "Second");
  EXPECT_EQ(ReadFile(BackupName(data.Paths.MenuDefPath)), menuBefore);
  EXPECT_FALSE(fs::exists(UndoCopyName(data.Paths.MenuDefPath)));
  EXPECT_FALSE(fs::exists(JournalPath(game.Folder())));
}

// The files of cars 3 and 4 carry the attributes of a copy from disc.
void GuardCarFileAttributes(const GameFixture& game) {
  for (const char* file : {"maps/car03.bmp", "maps/car03_extra.tga", "maps/car04.bmp"}) Guard(game / file);
  Guard(game / ("models/" + game.Game().Cars[2].ModelName + "00.4ds"));
}

void GuardCarFiles(const GameFixture& game) {
  WriteFile(game / "maps/car03_extra.tga", "extra");
  GuardCarFileAttributes(game);
}

bool IsReadOnly(const fs::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The pictures of the removed car go and the later ones move down a number, whatever
// their attributes; a failure at any step puts every file back, attributes included.
TEST(WindowsOperations, RemovingACarTakesGuardedFilesAlongOrPutsThemBack) {
  GameFixture game;
  GuardCarFiles(game);
  const testing::FolderSnapshot before = testing::Snapshot(game.Folder());
  const std::string model = game.Game().Cars[2].ModelName;
  FileLayer counting;
  RunTransaction(PlanRemoveCar(game.Data(), game.Folder(), 3), counting, {});
  EXPECT_FALSE(fs::exists(game / ("models/" + model + "00.4ds")));
  EXPECT_FALSE(fs::exists(game / "maps/car03_extra.tga"));
  EXPECT_FALSE(fs::exists(AssetUndoName(game / "maps/car03_extra.tga")));  // read-only, yet deleted
  EXPECT_EQ(ReadFile(game / "maps/car03.bmp"), before.at("maps/car04.bmp"));
  EXPECT_TRUE(IsReadOnly(game / "maps/car03.bmp"));  // moved as it was
  EXPECT_FALSE(fs::exists(game / "maps/car12.bmp"));
  const testing::FolderSnapshot after = testing::Snapshot(game.Folder());

  // One more folder for the failing runs, put back before each.
  GameFixture failing;
  GuardCarFiles(failing);
  const ChangePlan plan = PlanRemoveCar(failing.Data(), failing.Folder(), 3);
  testing::FolderSnapshot now = before;
  for (std::size_t step = 1; step <= counting.StepsTaken(); ++step) {
    SCOPED_TRACE("failing step " + std::to_string(step));
    testing::ResetFolder(failing.Folder(), now, before);
    GuardCarFileAttributes(failing);
    FileLayer files;
    files.FailAtStep(step);
    bool undone = false;
    try {
      RunTransaction(plan, files, {});
    } catch (const RolledBackError&) {
      undone = true;
    } catch (const PreflightError&) {
      undone = true;
    }
    if (!undone) {
      // Committed; a clean-up step that failed leaves copies for the next recovery.
      std::vector<fs::path> tables;
      for (const TableChange& table : plan.Tables) tables.push_back(table.Table);
      FileLayer recovery;
      (void)RecoverGameFolder(failing.Folder(), tables, recovery);
      now = testing::Snapshot(failing.Folder());
      EXPECT_EQ(testing::Differences(after, now), "");
      continue;
    }
    now = testing::Snapshot(failing.Folder());
    ASSERT_EQ(testing::Differences(before, now), "");
    EXPECT_TRUE(IsReadOnly(failing / "maps/car03_extra.tga"));
    EXPECT_TRUE(IsReadOnly(failing / "maps/car04.bmp"));
  }
}

}  // namespace
}  // namespace vehiquo

#endif  // _WIN32
