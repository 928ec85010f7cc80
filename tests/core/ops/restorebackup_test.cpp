#include "core/ops/restorebackup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/change/backupset.h"
#include "core/change/transaction.h"
#include "core/format/sha256.h"
#include "core/ops/addcar.h"
#include "core/ops/addmanufacturer.h"
#include "core/ops/removecar.h"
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

// A kit of a car's files and a new car built from it.
struct Kit {
  testing::TempDir Dir;
  NewCar Car;
  explicit Kit(int manufacturer = 0) {
    WriteFile(Dir / "body.4ds", testing::ModelFile("body", {"paint.tga"}));
    WriteFile(Dir / "paint.tga", "paint");
    WriteFile(Dir / "preview.bmp", "BM preview");
    Car.CarName = "Spirit";
    Car.ModelName = "vq_spirit";
    Car.Manufacturer = manufacturer;
    Car.Colours = {{"Red", Dir / "body.4ds", {Dir / "paint.tga"}}};
    Car.ExplosionFile = Dir / "body.4ds";
    Car.Preview = PreviewChoice::OwnFile;
    Car.PreviewFile = Dir / "preview.bmp";
  }
};

void RunWithBackups(const ChangePlan& plan) {
  FileLayer files;
  RunTransaction(plan, files, {.Backups = true});
}

void Restore(const GameFixture& game) {
  FileLayer files;
  RunTransaction(PlanRestoreBackup(game.Check(), files).Plan, files, {.Backups = true});
}

// Every file of the game but the backups, which a restore makes anew.
testing::FolderSnapshot GameFiles(const GameFixture& game) {
  testing::FolderSnapshot files = testing::Snapshot(game.Folder());
  std::erase_if(files, [](const auto& f) {
    return f.first.ends_with(".bak") || f.first == "tables/vehiquo.vqb" ||
           f.first.starts_with("tables/vehiquo-backup/");
  });
  return files;
}

// Three runs with backups: a manufacturer, a car of that maker, another car removed.
// The restore undoes the last run only; the manufacturer's menu backup is older than
// the set and stays as it is, as does the menu.
TEST(RestoreBackup, PutsBackExactlyTheLastRunAndLeavesOlderBackupsAlone) {
  GameFixture game;
  RunWithBackups(PlanAddManufacturer(game.Data(), game.Folder(), "Maker"));
  const GameData withMaker = game.Load();
  const Kit kit(static_cast<int>(withMaker.Manufacturers.Entries.size()) - 1);
  RunWithBackups(PlanAddCar(game.Data(), game.Folder(), kit.Car));
  const testing::FolderSnapshot withCar = GameFiles(game);
  RunWithBackups(PlanRemoveCar(game.Data(), game.Folder(), 2));
  ASSERT_NE(GameFiles(game), withCar);

  FileLayer files;
  const BackupRestore restore = PlanRestoreBackup(game.Check(), files);
  EXPECT_FALSE(restore.WithoutSet);
  ASSERT_EQ(restore.Older.size(), 2U);  // menu.def and the manufacturer menu
  EXPECT_EQ(restore.Older[0].Backup.filename(), "menu.bak");
  for (const TableChange& table : restore.Plan.Tables) EXPECT_NE(table.Table.filename(), "menu.def");
  const std::string menuBackup = ReadFile(BackupName(withMaker.Paths.MenuDefPath));
  RunTransaction(restore.Plan, files, {.Backups = true});
  EXPECT_EQ(testing::Differences(withCar, GameFiles(game)), "");
  EXPECT_EQ(ReadFile(BackupName(withMaker.Paths.MenuDefPath)), menuBackup);
}

// After an add the car's files go (the preview too, or the next car of that number would
// show it); after a removal the car's files come back and the later cars' previews get
// their numbers back. Each restore is a run of its own: restoring again undoes it.
TEST(RestoreBackup, PutsTheFilesOfTheLastRunBackAndRestoringAgainUndoesIt) {
  struct Case {
    const char* name;
    std::function<ChangePlan(const GameFixture&)> plan;
  };
  const Kit kit;
  const Case cases[] = {
      {"add", [&](const GameFixture& g) { return PlanAddCar(g.Data(), g.Folder(), kit.Car); }},
      {"remove", [](const GameFixture& g) { return PlanRemoveCar(g.Data(), g.Folder(), 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture game;
    WriteFile(game / "maps/car13.bmp", "a stray picture");  // replaced by the add's preview
    const testing::FolderSnapshot before = GameFiles(game);
    RunWithBackups(c.plan(game));
    const testing::FolderSnapshot after = GameFiles(game);
    ASSERT_NE(before, after);
    Restore(game);
    EXPECT_EQ(testing::Differences(before, GameFiles(game)), "");
    Restore(game);
    EXPECT_EQ(testing::Differences(after, GameFiles(game)), "");
  }
}

// A file the run wrote that holds other bytes now is the player's: it stays, named.
TEST(RestoreBackup, KeepsAFileChangedSinceTheRunAndNamesIt) {
  GameFixture game;
  const Kit kit;
  RunWithBackups(PlanAddCar(game.Data(), game.Folder(), kit.Car));
  WriteFile(game / "maps/paint.tga", "repainted");
  FileLayer files;
  const BackupRestore restore = PlanRestoreBackup(game.Check(), files);
  const auto changed = std::find_if(restore.Files.begin(), restore.Files.end(), [](const FileRestore& f) {
    return f.Kind == FileRestoreKind::KeptChanged;
  });
  ASSERT_NE(changed, restore.Files.end());
  EXPECT_EQ(changed->File, game / "maps/paint.tga");
  RunTransaction(restore.Plan, files, {.Backups = true});
  EXPECT_EQ(ReadFile(game / "maps/paint.tga"), "repainted");
  EXPECT_FALSE(fs::exists(game / "maps/car13.bmp"));
}

// Every file's bytes, a giant's by its size only (reading one whole is what is refused).
testing::FolderSnapshot Files(const fs::path& folder) {
  testing::FolderSnapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename() == "vehiquo.lock") continue;
    const std::string name = fs::relative(entry.path(), folder).generic_string();
    files[name] = entry.file_size() > (1U << 20) ? std::to_string(entry.file_size()) : ReadFile(entry.path());
  }
  return files;
}

// A backup set made by a run, then one backup spoilt: whatever vouches for it (the set,
// the set rewritten to match, no set at all as an older Vehiquo left it), the restore
// is refused before anything is written.
TEST(RestoreBackup, RefusesADamagedMismatchedOrOversizedBackupWritingNothing) {
  enum class Vouch { Set, SetRewritten, NoSet };
  struct Case {
    const char* name;
    const char* backup;
    std::function<void(const fs::path& backup, const GameData& data)> spoil;
    bool damage;  // refused as damage when nothing else tells it apart
  };
  const Case cases[] = {
      {"car index cut by 4 bytes", "carindex.bak",
       [](const fs::path& b, const GameData&) {
         const std::string bytes = ReadFile(b);
         WriteFile(b, bytes.substr(0, bytes.size() - 4));
       },
       true},
      {"car index one record short", "carindex.bak",
       [](const fs::path& b, const GameData& d) {
         const std::string bytes = ReadFile(b);
         WriteFile(b, bytes.substr(0, bytes.size() - static_cast<std::size_t>(d.CarIndexRecordSize)));
       },
       true},
      {"car index of another run, one car more", "carindex.bak",
       [](const fs::path& b, const GameData& d) { WriteFile(b, ReadFile(d.Paths.CarIndexPath)); }, true},
      {"vehicle list with a trailing byte", "vehicles.bak",
       [](const fs::path& b, const GameData&) { WriteFile(b, ReadFile(b) + "x"); }, true},
      {"text database with a wrong offset", "textdb_en.bak",
       [](const fs::path& b, const GameData&) {
         std::string bytes = ReadFile(b);
         bytes[12] = static_cast<char>(bytes[12] + 1);  // the first entry's offset
         WriteFile(b, bytes);
       },
       true},
      {"a giant car index", "carindex.bak",
       [](const fs::path& b, const GameData&) {
         fs::resize_file(b, kMaxTableFileSize + 1);  // sparse: nothing is written but its size
       },
       false},
  };
  for (const Vouch vouch : {Vouch::Set, Vouch::SetRewritten, Vouch::NoSet}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " / vouched " + std::to_string(static_cast<int>(vouch)));
      GameFixture game;
      const Kit kit;
      RunWithBackups(PlanAddCar(game.Data(), game.Folder(), kit.Car));
      const GameData data = game.Load();
      const fs::path backup = game / "tables" / c.backup;
      const std::string good = ReadFile(backup);
      c.spoil(backup, data);
      const fs::path set = BackupSetPath(game.Folder());
      if (vouch == Vouch::NoSet) fs::remove(set);
      if (vouch == Vouch::SetRewritten && fs::file_size(backup) <= kMaxTableFileSize) {
        std::string text = ReadFile(set);
        const std::string spoilt = ReadFile(backup);
        const auto replace = [&](const std::string& from, const std::string& to) {
          text.replace(text.find(from), from.size(), to);
        };
        replace(Sha256Hex(good) + "\t" + std::to_string(good.size()),
                Sha256Hex(spoilt) + "\t" + std::to_string(spoilt.size()));
        WriteFile(set, text);
      }
      const testing::FolderSnapshot before = Files(game.Folder());
      FileLayer files;
      try {
        (void)PlanRestoreBackup(game.Check(), files);
        ADD_FAILURE() << "planned";
      } catch (const PreflightError& e) {
        if (!c.damage) {
          EXPECT_EQ(e.Kind(), ErrorKind::FileTooLarge) << e.what();
        } else if (vouch == Vouch::Set) {
          EXPECT_EQ(e.Kind(), ErrorKind::BackupNotOfSet) << e.what();
        }
        EXPECT_EQ(e.File().parent_path(), game / "tables") << e.what();
        EXPECT_EQ(e.File().extension(), ".bak") << e.what();
      }
      EXPECT_EQ(testing::Differences(before, Files(game.Folder())), "");
    }
  }
}

}  // namespace
}  // namespace vehiquo
