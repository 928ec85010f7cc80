#include "core/ops/restorebackup.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/change/transaction.h"
#include "core/ops/addmanufacturer.h"
#include "support/gamefixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::GameFixture;
using testing::ReadFile;
using testing::WriteFile;

void BackUp(const fs::path& table) {
  WriteFile(BackupName(table), ReadFile(table));
}

TEST(RestoreBackup, PutsBackEveryTableThatHasABackupAndBacksUpWhatItReplaces) {
  GameFixture game;
  const GameData before = game.Load();
  FileLayer files;
  RunTransaction(PlanAddManufacturer(before, game.Folder(), "Maker"), files, {.Backups = true});
  const GameData after = game.Load();

  const BackupRestore restore = PlanRestoreBackup(game.Check(), files);
  ASSERT_EQ(restore.Tables.size(), 3U);
  EXPECT_EQ(restore.Tables[0].Backup.filename(), "textdb_en.bak");
  EXPECT_EQ(testing::TableNamed(restore.Plan, "menu.def").Loaded, after.MenuDefBytes);
  EXPECT_EQ(RenderNext(testing::TableNamed(restore.Plan, "menu.def")), before.MenuDefBytes);
  RunTransaction(restore.Plan, files, {.Backups = true});
  EXPECT_EQ(ReadFile(before.Paths.TextDbPath), before.TextDbBytes);
  EXPECT_EQ(ReadFile(before.Paths.ManufacturerMenuPath), before.ManufacturerMenuBytes);
  EXPECT_EQ(ReadFile(BackupName(before.Paths.MenuDefPath)), after.MenuDefBytes);
}

// The car tables are backed up together, the text database by every operation, the menu
// files together: a set with one missing would mix two points in time.
TEST(RestoreBackup, RefusesAnIncompleteSetOrABackupThatDoesNotParse) {
  struct Case {
    const char* name;
    std::function<void(const GameFilePaths&)> backups;
    ErrorKind kind;
    const char* file;
  };
  const auto cars = [](const GameFilePaths& p) {
    for (const fs::path& table : {p.CarCyclopediaPath, p.CarIndexPath, p.TextDbPath, p.VehiclesPath})
      BackUp(table);
  };
  const Case cases[] = {
      {"none", [](const GameFilePaths&) {}, ErrorKind::NoBackups, "tables"},
      {"a car table missing",
       [](const GameFilePaths& p) {
         for (const fs::path& table : {p.CarCyclopediaPath, p.CarIndexPath, p.TextDbPath}) BackUp(table);
       },
       ErrorKind::BackupMissing, "vehicles.bak"},
      {"no text database",
       [&](const GameFilePaths& p) {
         cars(p);
         fs::remove(BackupName(p.TextDbPath));
       },
       ErrorKind::BackupMissing, "textdb_en.bak"},
      {"a menu file missing",
       [](const GameFilePaths& p) {
         BackUp(p.TextDbPath);
         BackUp(p.MenuDefPath);
       },
       ErrorKind::BackupMissing, "selectcarmanufacturer.bak"},
      {"a car index cut short",
       [&](const GameFilePaths& p) {
         cars(p);
         WriteFile(BackupName(p.CarIndexPath), ReadFile(p.CarIndexPath).substr(0, 300));
       },
       ErrorKind::BackupDoesNotParse, "carindex.bak"},
      {"an empty text database",
       [](const GameFilePaths& p) {
         BackUp(p.MenuDefPath);
         BackUp(p.ManufacturerMenuPath);
         WriteFile(BackupName(p.TextDbPath), "");
       },
       ErrorKind::BackupDoesNotParse, "textdb_en.bak"},
  };
  for (const Case& c : cases) {
    GameFixture game;
    c.backups(game.Load().Paths);
    FileLayer files;
    try {
      (void)PlanRestoreBackup(game.Check(), files);
      ADD_FAILURE() << c.name << ": planned";
    } catch (const PreflightError& e) {
      EXPECT_EQ(e.Kind(), c.kind) << c.name << ": " << e.what();
      EXPECT_EQ(e.FileName(), c.file) << c.name;
    }
  }
}

}  // namespace
}  // namespace vehiquo
