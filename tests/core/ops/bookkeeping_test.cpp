// Vehiquo's own bookkeeping files (the backup set, the install record) are text anyone can
// edit. Whatever they say, a restore or a removal reaches only what a run could have
// touched: never a table, never another car's preview or model files; and check names
// the line that says otherwise.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "core/change/backupset.h"
#include "core/change/transaction.h"
#include "core/format/carfiles.h"
#include "core/format/sha256.h"
#include "core/ops/checkgame.h"
#include "core/ops/removecar.h"
#include "core/ops/restorebackup.h"
#include "support/gamefixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::GameFixture;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::string ModelOf(const GameData& data, int car) {
  const auto at = static_cast<std::size_t>(car * data.CarIndexRecordSize) + kModelNameOffset;
  return TrimTrailingZeros(std::string_view(data.CarIndexBytes).substr(at, kNameFieldSize));
}

std::string HashOf(const fs::path& file) {
  return Sha256Hex(ReadFile(file));
}

// A backup set as a run of the car tables leaves it, written line by line, its table
// backups holding the tables as they are, and `fileLines` from line 8 on.
void WriteSet(const GameFixture& game, const std::string& fileLines) {
  const GameData data = game.Load();
  std::string text = "vehiquo backup set 1\nrun\t20260101T000000Z-0badf00d\nmade\t2026-01-01T00:00:00Z\n";
  for (const fs::path& table : {data.Paths.CarCyclopediaPath, data.Paths.CarIndexPath, data.Paths.TextDbPath,
                                data.Paths.VehiclesPath}) {
    const std::string bytes = ReadFile(table);
    WriteFile(BackupName(table), bytes);
    text += "table\ttables/" + table.filename().string() + "\t" + Sha256Hex(bytes) + "\t" +
            std::to_string(bytes.size()) + "\n";
  }
  WriteFile(BackupSetPath(game.Folder()), text + fileLines);
}

// The damage check finds in `file` at `line`, or null.
const Finding* DamageAt(const HealthReport& report, const fs::path& file, std::int64_t line) {
  const auto found = std::find_if(report.Findings.begin(), report.Findings.end(), [&](const Finding& f) {
    return f.Level == Severity::Damage && f.File == file && f.Damage.Number == line;
  });
  return found == report.Findings.end() ? nullptr : &*found;
}

TEST(BackupSetWrittenByHand, NamingATableOrAnotherCarsFileRefusesTheRestoreAndCheckNamesTheLine) {
  struct Case {
    const char* name;
    std::function<std::string(const GameFixture&)> line;
    ErrorKind kind;
    FormatFault fault;
    int car;  // the car that uses the file
  };
  const auto created = [](const char* path) {
    return [path](const GameFixture& g) {
      return "created\t" + std::string(path) + "\t" + HashOf(g / path) + "\n";
    };
  };
  const Case cases[] = {
      {"another car's preview", created("maps/car05.bmp"), ErrorKind::BookkeepingNamesCarFile, {}, 5},
      {"another car's model file",
       [](const GameFixture& g) {
         const std::string model = "models/" + ModelOf(g.Data(), 2) + "00.4ds";
         return "created\t" + model + "\t" + HashOf(g / model) + "\n";
       },
       ErrorKind::BookkeepingNamesCarFile,
       {},
       2},
      {"a table", created("tables/menu.def"), ErrorKind::Format, FormatFault::BackupSetFileElsewhere, 0},
      {"the version file", created("tables/version.txt"), ErrorKind::Format,
       FormatFault::BackupSetFileElsewhere, 0},
      {"a table replaced",
       [](const GameFixture& g) {
         return "replaced\ttables/carindex.def\t" + HashOf(g / "tables/carindex.def") + "\t" +
                HashOf(g / "tables/menu.def") + "\n";
       },
       ErrorKind::Format, FormatFault::BackupSetFileElsewhere, 0},
      {"a table through ..", created("maps/../tables/menu.def"), ErrorKind::Format,
       FormatFault::BackupSetPathOutside, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture game;
    WriteSet(game, c.line(game));
    const fs::path set = BackupSetPath(game.Folder());
    const testing::FolderSnapshot before = testing::Snapshot(game.Folder());
    FileLayer files;
    try {
      (void)PlanRestoreBackup(game.Check(), files);
      ADD_FAILURE() << "planned";
    } catch (const GameFileError& e) {
      EXPECT_EQ(e.Kind(), c.kind) << e.what();
      EXPECT_EQ(e.File(), set) << e.what();
      EXPECT_EQ(e.Info().Number, 8) << e.what();
      if (c.kind == ErrorKind::Format) {
        EXPECT_EQ(e.Info().Fault, c.fault) << e.what();
      }
      if (c.car != 0) {
        EXPECT_EQ(e.Info().Count, c.car) << e.what();
        EXPECT_EQ(e.Info().Name, game.Data().Cars[static_cast<std::size_t>(c.car - 1)]) << e.what();
      }
    }
    EXPECT_EQ(testing::Differences(before, testing::Snapshot(game.Folder())), "");

    const HealthReport report = CheckGame(game.Folder(), files);
    const Finding* damage = DamageAt(report, set, 8);
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->Damage.Kind, c.kind);
  }
}

// A texture the run added may be one an older car's model named all along (the game had it
// packed): it stays, and says which model names it; the run's other files go.
TEST(BackupSetWrittenByHand, ATextureAStayingModelNamesIsKept) {
  GameFixture game;
  WriteFile(game / "maps/extra.bmp", "added by the run");
  WriteSet(game, "created\tmaps/vq_tyre.bmp\t" + HashOf(game / "maps/vq_tyre.bmp") + "\n" +
                     "created\tmaps/extra.bmp\t" + HashOf(game / "maps/extra.bmp") + "\n");
  const std::string tyre = ReadFile(game / "maps/vq_tyre.bmp");
  FileLayer files;
  const BackupRestore restore = PlanRestoreBackup(game.Check(), files);
  ASSERT_EQ(restore.Files.size(), 2U);
  EXPECT_EQ(restore.Files[0].Kind, FileRestoreKind::Removed);
  EXPECT_EQ(restore.Files[0].File, game / "maps/extra.bmp");
  EXPECT_EQ(restore.Files[1].Kind, FileRestoreKind::KeptNeeded);
  EXPECT_EQ(restore.Files[1].File, game / "maps/vq_tyre.bmp");
  EXPECT_EQ(restore.Files[1].From.parent_path(), game / "models");
  RunTransaction(restore.Plan, files, {.Backups = false});
  EXPECT_FALSE(fs::exists(game / "maps/extra.bmp"));
  EXPECT_EQ(ReadFile(game / "maps/vq_tyre.bmp"), tyre);
}

#ifndef _WIN32
// A linked models/ or maps/ is refused as every other command refuses it, naming the link;
// nothing beyond it changes.
TEST(BackupSetWrittenByHand, AFileBeyondALinkedFolderIsRefused) {
  for (const char* folder : {"models", "maps"}) {
    SCOPED_TRACE(folder);
    GameFixture game;
    const TempDir elsewhere;
    WriteFile(elsewhere / "x00.4ds", "the player's file");
    fs::remove_all(game / folder);
    fs::create_directory_symlink(elsewhere.Path(), game / folder);
    WriteSet(game, "created\t" + std::string(folder) + "/x00.4ds\t" + HashOf(elsewhere / "x00.4ds") + "\n");
    FileLayer files;
    try {
      (void)PlanRestoreBackup(game.Check(), files);
      ADD_FAILURE() << "planned";
    } catch (const PreflightError& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::SymbolicLink) << e.what();
      EXPECT_EQ(e.File(), game / folder) << e.what();
    }
    EXPECT_EQ(ReadFile(elsewhere / "x00.4ds"), "the player's file");
  }
}
#endif

// The record of car 7, edited by hand: it claims car 5's preview and car 2's model as files
// its add wrote. Removing car 7 with its textures keeps both, saying who uses the preview,
// and takes its own texture; check names the two lines.
TEST(InstallRecordWrittenByHand, RemovalKeepsAnotherCarsFilesAndCheckNamesTheLines) {
  GameFixture game;
  const GameData& data = game.Data();
  const std::string otherModel = "models/" + ModelOf(data, 2) + "00.4ds";
  WriteFile(game / "maps/own.tga", "car 7's own texture");
  const auto line = [&](const std::string& path) {
    return "file\t" + path + "\t" + std::to_string(fs::file_size(game / path)) + "\t" + HashOf(game / path) +
           "\town\n";
  };
  WriteFile(game / "tables/vehiquo.vqi",
            "vehiquo installs 1\ncar\t" + ModelOf(data, 7) + "\t2026-01-01T00:00:00Z\n" +
                line("maps/car05.bmp") + line(otherModel) + line("maps/car07.bmp") + line("maps/own.tga"));
  const std::string preview = ReadFile(game / "maps/car05.bmp");
  const std::string model = ReadFile(game / otherModel);

  FileLayer files;
  const HealthReport report = CheckGame(game.Folder(), files);
  const fs::path record = game / "tables/vehiquo.vqi";
  for (const auto& [lineNumber, car] : {std::pair{3, 5}, std::pair{4, 2}}) {
    const Finding* damage = DamageAt(report, record, lineNumber);
    ASSERT_NE(damage, nullptr) << lineNumber;
    EXPECT_EQ(damage->Damage.Kind, ErrorKind::BookkeepingNamesCarFile);
    EXPECT_EQ(damage->Damage.Count, car);
  }
  EXPECT_EQ(DamageAt(report, record, 5), nullptr);  // its own preview
  EXPECT_EQ(DamageAt(report, record, 6), nullptr);

  const GameData loaded = game.Load();
  const ChangePlan plan = PlanRemoveCar(loaded, game.Folder(), 7, true);
  const auto kept = std::find_if(plan.Notes.begin(), plan.Notes.end(), [&](const PlanNote& n) {
    return n.Kind == PlanNoteKind::FileKept && n.File == game / "maps/car05.bmp";
  });
  ASSERT_NE(kept, plan.Notes.end());
  EXPECT_EQ(kept->Number, 5);
  EXPECT_EQ(kept->Name, data.Cars[4]);
  RunTransaction(plan, files, {.Backups = false});
  EXPECT_EQ(ReadFile(game / "maps/car05.bmp"), preview);
  EXPECT_EQ(ReadFile(game / otherModel), model);
  EXPECT_FALSE(fs::exists(game / "maps/own.tga"));
  EXPECT_EQ(game.Load().Cars.size(), data.Cars.size() - 1);
}

// A model the car's add brought besides those of its name (a shadow the game lacked) goes
// with it when asked and nothing else uses it; one another car's field names stays.
TEST(InstallRecordWrittenByHand, RemovalTakesAModelOnlyThatCarsAddBrought) {
  for (const bool withTextures : {true, false}) {
    SCOPED_TRACE(withTextures);
    GameFixture game;
    const GameData& data = game.Data();
    const auto ri = static_cast<std::size_t>(data.CarIndexRecordSize);
    const std::string usedShadow =
        "models/" +
        TrimTrailingZeros(data.CarIndexBytes.substr(2 * ri + kShadowModelNameOffset, kNameFieldSize)) +
        ".4ds";
    WriteFile(game / "models/extra.4ds", "a model no car names");
    const auto line = [&](const std::string& path) {
      return "file\t" + path + "\t" + std::to_string(fs::file_size(game / path)) + "\t" +
             HashOf(game / path) + "\town\n";
    };
    WriteFile(game / "tables/vehiquo.vqi", "vehiquo installs 1\ncar\t" + ModelOf(data, 7) +
                                               "\t2026-01-01T00:00:00Z\n" + line("models/extra.4ds") +
                                               line(usedShadow));
    const GameData loaded = game.Load();
    const ChangePlan plan = PlanRemoveCar(loaded, game.Folder(), 7, withTextures);
    const PlanNote taken{withTextures ? PlanNoteKind::TextureRemoved : PlanNoteKind::TextureOffered,
                         game / "models/extra.4ds"};
    EXPECT_NE(std::find(plan.Notes.begin(), plan.Notes.end(), taken), plan.Notes.end());
    FileLayer files;
    RunTransaction(plan, files, {.Backups = false});
    EXPECT_EQ(fs::exists(game / "models/extra.4ds"), !withTextures);
    EXPECT_TRUE(fs::exists(game / usedShadow));
  }
}

}  // namespace
}  // namespace vehiquo
