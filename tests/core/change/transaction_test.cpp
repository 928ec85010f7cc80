#include "core/change/recovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "core/change/installs.h"
#include "core/ops/addcar.h"
#include "core/ops/addmanufacturer.h"
#include "core/ops/removecar.h"
#include "core/ops/restorebackup.h"
#include "support/damagedgames.h"
#include "support/gamefixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::FolderSnapshot;
using testing::GameFixture;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(SafetyCopyNames, ReplaceTheLastThreeCharacters) {
  EXPECT_EQ(UndoCopyName("tables/textdb_de.def"), fs::path("tables/textdb_de.vqh"));
  EXPECT_EQ(BackupName("tables/textdb_de.def"), fs::path("tables/textdb_de.bak"));
  EXPECT_EQ(UndoCopyName("tables/vehicles.bin"), fs::path("tables/vehicles.vqh"));
  EXPECT_EQ(AssetUndoName("maps/car07.bmp"), fs::path("maps/car07.bmp.vqh"));
}

struct Operation {
  const char* name;
  std::function<ChangePlan(const GameFixture&)> plan;
};

// One folder and one plan, run once as it goes well; the folder is put back before each
// failing run.
class FaultInjection : public ::testing::TestWithParam<Operation> {
 protected:
  void SetUp() override {
    plan_ = GetParam().plan(game_);
    before_ = testing::Snapshot(game_.Folder());
    FileLayer counting;
    RunTransaction(plan_, counting, {.Backups = true});
    steps_ = counting.StepsTaken();
    after_ = testing::SameRun(testing::Snapshot(game_.Folder()));
  }

  GameFixture game_;
  ChangePlan plan_;
  FolderSnapshot before_;
  FolderSnapshot after_;  // as SameRun reads it
  std::size_t steps_ = 0;
};

// For each file step of a run, a run in which that step fails leaves the folder exactly
// as it was (or, when the step came after the commit, as a successful run leaves it).
TEST_P(FaultInjection, AnyFailingStepLeavesEveryFileAsBeforeOrAsAfter) {
  const Operation& op = GetParam();
  ASSERT_NE(before_, after_);
  int failures = 0;
  testing::ForEachFailingStep(game_.Folder(), before_, steps_, [&](std::size_t n) {
    FileLayer files;
    files.FailAtStep(n);
    bool failed = false;
    try {
      RunTransaction(plan_, files, {.Backups = true});
    } catch (const PreflightError&) {
      failed = true;
    } catch (const RolledBackError&) {
      failed = true;
    }
    if (failed) {
      ++failures;
      FolderSnapshot now = testing::Snapshot(game_.Folder());
      // The backups too: a failed run keeps those of the last good one.
      EXPECT_EQ(testing::Differences(before_, now), "") << op.name << ": step " << n;
      return now;
    }
    // A step after the commit failed: the run finished what it left by itself.
    FolderSnapshot now = testing::Snapshot(game_.Folder());
    EXPECT_EQ(testing::Differences(after_, testing::SameRun(now)), "") << op.name << ": step " << n;
    return now;
  });
  EXPECT_GT(failures, static_cast<int>(steps_) / 2) << op.name;
}

// Every step from one on failing (the disk went away): before the commit the run is
// refused or undone, or says that recovery must undo it; after it, the run says the
// folder is changed but not settled, and a plain recovery settles it as a run that went
// well leaves it. No run returns with anything of it left behind.
TEST_P(FaultInjection, FromAnyStepOnFailingTheRunSaysWhatItLeft) {
  const Operation& op = GetParam();
  int unsettled = 0;
  testing::ForEachFailingStep(game_.Folder(), before_, steps_, [&](std::size_t n) {
    FileLayer files;
    files.FailFromStep(n);
    bool changed = true;
    std::optional<RecoveryOutcome> recovered;
    try {
      RunTransaction(plan_, files, {.Backups = true});
    } catch (const CommittedUnsettledError& e) {
      ++unsettled;
      EXPECT_EQ(e.Kind(), ErrorKind::FileAccess) << op.name << ": step " << n;
      EXPECT_TRUE(fs::exists(JournalPath(game_.Folder()))) << op.name << ": step " << n;
      recovered = RecoveryOutcome::Completed;
    } catch (const RollbackFailedError&) {
      changed = false;
      recovered = RecoveryOutcome::RolledBack;
    } catch (const GameFileError&) {
      changed = false;  // refused or undone; cleaning up may have failed as well
    }
    FileLayer recovery;
    const RecoveryOutcome outcome = RecoverGameFolder(game_.Folder(), {}, recovery).Outcome;
    if (recovered) {
      EXPECT_EQ(outcome, *recovered) << op.name << ": step " << n;
    }
    FolderSnapshot now = testing::Snapshot(game_.Folder());
    if (changed) {
      EXPECT_EQ(testing::Differences(after_, testing::SameRun(now)), "") << op.name << ": step " << n;
    } else {
      EXPECT_EQ(testing::Differences(before_, now), "") << op.name << ": step " << n;
    }
    return now;
  });
  EXPECT_GT(unsettled, 0) << op.name;
}

const TempDir& Sources() {
  static const TempDir dir;
  static const bool written = [] {
    WriteFile(dir / "body.4ds", testing::ModelFile("body", {"paint.tga"}));
    WriteFile(dir / "paint.tga", "paint");
    WriteFile(dir / "preview.bmp", "BM");
    return true;
  }();
  (void)written;
  return dir;
}

ChangePlan AddCarPlan(const GameFixture& game) {
  NewCar car;
  car.CarName = "Spirit";
  car.ModelName = "vq_spirit";
  car.Colours = {{"Red", Sources() / "body.4ds", {Sources() / "paint.tga"}},
                 {"Blue", Sources() / "body.4ds", {}}};
  car.ExplosionFile = Sources() / "body.4ds";
  car.Preview = PreviewChoice::OwnFile;
  car.PreviewFile = Sources() / "preview.bmp";
  // The preview replaces a picture that is already there, which must come back on failure.
  WriteFile(game / "maps/car13.bmp", "an old picture");
  return PlanAddCar(game.Data(), game.Folder(), car);
}

// A texture already there with the same bytes is left alone; one with other bytes is
// replaced (as agreed) and must come back on failure.
ChangePlan AddCarOverFilesPlan(const GameFixture& game) {
  WriteFile(game / "maps/paint.tga", "paint");
  WriteFile(game / "maps/tyre.tga", "the game's tyre");
  WriteFile(Sources() / "tyre.tga", "the kit's tyre");
  NewCar car;
  car.CarName = "Spirit";
  car.ModelName = "vq_spirit";
  car.Colours = {{"Red", Sources() / "body.4ds", {Sources() / "paint.tga", Sources() / "tyre.tga"}}};
  car.ExplosionFile = Sources() / "body.4ds";
  ChangePlan plan = PlanAddCar(game.Data(), game.Folder(), car);
  EXPECT_EQ(ReviewInstalls(plan), std::vector<fs::path>{game / "maps/tyre.tga"});
  return plan;
}

// The backups of an added car, to be put back.
ChangePlan RestoreBackupPlan(const GameFixture& game) {
  FileLayer files;
  RunTransaction(AddCarPlan(game), files, {.Backups = true});
  return PlanRestoreBackup(game.Check(), files).Plan;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FaultInjection,
    ::testing::Values(
        Operation{"add car", AddCarPlan}, Operation{"add car over files", AddCarOverFilesPlan},
        Operation{"remove car", [](const GameFixture& g) { return PlanRemoveCar(g.Data(), g.Folder(), 4); }},
        Operation{"add manufacturer",
                  [](const GameFixture& g) { return PlanAddManufacturer(g.Data(), g.Folder(), "Maker"); }},
        Operation{"restore backup", RestoreBackupPlan}),
    [](const auto& testInfo) {
      std::string name = testInfo.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// When the disk goes away in the middle of a run, undoing fails as well: the run says
// so, keeps its undo copies and journal, and recovery then puts the folder back.
TEST(Transaction, WhenUndoingFailsTooRecoveryPutsEverythingBack) {
  GameFixture game;
  const ChangePlan plan = AddCarPlan(game);
  const FolderSnapshot before = testing::Snapshot(game.Folder());
  FileLayer counting;
  RunTransaction(plan, counting, {});
  const std::size_t steps = counting.StepsTaken();
  int rollbackFailures = 0;
  testing::ForEachFailingStep(game.Folder(), before, steps, [&](std::size_t n) {
    FileLayer files;
    files.FailFromStep(n);
    try {
      RunTransaction(plan, files, {});
    } catch (const RollbackFailedError& e) {
      ++rollbackFailures;
      EXPECT_EQ(e.Info().Kind, ErrorKind::FileAccess) << "step " << n;
      EXPECT_EQ(e.UndoFailure().Kind, ErrorKind::FileAccess) << "step " << n;
      EXPECT_TRUE(fs::exists(JournalPath(game.Folder()))) << "step " << n;
      FileLayer recovery;
      EXPECT_EQ(RecoverGameFolder(game.Folder(), {}, recovery).Outcome, RecoveryOutcome::RolledBack)
          << "step " << n;
      EXPECT_EQ(testing::Differences(before, testing::Snapshot(game.Folder())), "") << "step " << n;
    } catch (const GameFileError&) {
      // Refused before the first change, or undone without a further step.
    }
    return testing::Snapshot(game.Folder());
  });
  EXPECT_GT(rollbackFailures, 0);
}

// Running out of memory half way is no file error, yet everything is undone as well.
TEST(Transaction, AFailureThatIsNoFileErrorIsRolledBackToo) {
  GameFixture game;
  const ChangePlan plan = AddCarPlan(game);
  const FolderSnapshot before = testing::Snapshot(game.Folder());
  FileLayer counting;
  RunTransaction(plan, counting, {});
  const std::size_t steps = counting.StepsTaken();
  int rolledBack = 0;
  testing::ForEachFailingStep(game.Folder(), before, steps, [&](std::size_t n) {
    FileLayer files;
    files.RunOutOfMemoryAtStep(n);
    bool committed = false;
    try {
      RunTransaction(plan, files, {});
      committed = true;
    } catch (const RolledBackError& e) {
      ++rolledBack;
      EXPECT_EQ(e.Kind(), ErrorKind::Unexpected) << "step " << n;
    } catch (const PreflightError&) {
    }
    FolderSnapshot now = testing::Snapshot(game.Folder());
    if (!committed) {
      EXPECT_EQ(testing::Differences(before, now), "") << "step " << n;
    }
    return now;
  });
  EXPECT_GT(rolledBack, 0);
}

// A disk that cannot take the undo copies and the new tables is found out before the
// first write, not half way.
TEST(Transaction, TooLittleFreeSpaceIsRefusedBeforeAnythingIsWritten) {
  class AlmostFullDisk final : public FileLayer {
   public:
    [[nodiscard]] std::optional<std::uintmax_t> FreeSpace(const fs::path&) const override { return 1024; }
  };
  GameFixture game;
  const ChangePlan plan = AddCarPlan(game);
  const FolderSnapshot before = testing::Snapshot(game.Folder());
  AlmostFullDisk files;
  try {
    RunTransaction(plan, files, {});
    FAIL() << "ran on a full disk";
  } catch (const PreflightError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::NotEnoughSpace);
    EXPECT_EQ(e.Info().Count, 1024);
    EXPECT_GT(e.Info().Limit, 1024);
  }
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game.Folder())), "");
}

// The estimate counts whole allocation units: a disk with exactly the bytes of the
// copies, the growth and one temporary table has no room for them as files.
TEST(Transaction, FreeSpaceCountsWholeAllocationUnits) {
  class ExactlyTheBytes final : public FileLayer {
   public:
    std::uintmax_t Free = 0;
    [[nodiscard]] std::optional<std::uintmax_t> FreeSpace(const fs::path&) const override { return Free; }
  };
  GameFixture game;
  const ChangePlan plan = PlanAddManufacturer(game.Data(), game.Folder(), "Maker");
  ExactlyTheBytes files;
  std::uintmax_t largest = 0;
  for (const TableChange& table : plan.Tables) {
    files.Free += 2 * table.Loaded.size() + (table.NextSize() - table.Loaded.size());
    largest = std::max<std::uintmax_t>(largest, table.NextSize());
  }
  files.Free += largest;
  const FolderSnapshot before = testing::Snapshot(game.Folder());
  try {
    RunTransaction(plan, files, {.Backups = true});
    FAIL() << "ran without room for whole units";
  } catch (const PreflightError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::NotEnoughSpace);
  }
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game.Folder())), "");
}

// A run takes away only what it made: a file or link at a name its backups would take
// is no run's, and the run is refused with it still there. A finished run leaves none
// of its own.
TEST(Transaction, ARefusedRunLeavesWhatItFoundAtItsPendingNames) {
  GameFixture game;
  const ChangePlan plan = PlanAddManufacturer(game.Data(), game.Folder(), "Maker");
  const fs::path pending = PendingBackupName(game / "tables/textdb_en.def");
  const fs::path outside = game.Folder().parent_path() / (game.Folder().filename().string() + "-victim");
  WriteFile(outside, "not the game's");
  std::error_code ec;
  fs::create_symlink(outside, pending, ec);
  if (ec) GTEST_SKIP() << "no symbolic links here";
  const FolderSnapshot before = testing::Snapshot(game.Folder());
  FileLayer files;
  try {
    RunTransaction(plan, files, {.Backups = true});
    FAIL() << "ran over a planted link";
  } catch (const PreflightError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::LeftoverUnclaimed);
    EXPECT_EQ(e.File(), pending);
  }
  EXPECT_TRUE(fs::is_symlink(pending));
  EXPECT_EQ(ReadFile(outside), "not the game's");
  // Without backups the name is not the run's either: it runs and leaves the link.
  RunTransaction(plan, files, {});
  EXPECT_TRUE(fs::is_symlink(pending));
  fs::remove(pending);
  fs::remove(outside);

  RunTransaction(PlanAddManufacturer(game.Data(), game.Folder(), "Other"), files, {.Backups = true});
  for (const auto& entry : fs::recursive_directory_iterator(game.Folder())) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.ends_with(".new") || name.ends_with(".vqtmp") || name.ends_with(".vqh") ||
                 name.ends_with(".vqj"))
        << name;
  }
}

// With backups off the last set stays as it is, kept files and all.
TEST(Transaction, ARunWithoutBackupsKeepsTheLastSet) {
  GameFixture game;
  FileLayer files;
  WriteFile(game / "maps/car13.bmp", "an old picture");
  RunTransaction(AddCarPlan(game), files, {.Backups = true});
  const FolderSnapshot withSet = testing::Snapshot(game.Folder());
  ASSERT_EQ(withSet.count("tables/vehiquo.vqb"), 1U);
  RunTransaction(PlanAddManufacturer(game.Data(), game.Folder(), "Maker"), files, {});
  FolderSnapshot now = testing::Snapshot(game.Folder());
  for (const auto& [name, bytes] : withSet)
    if (name.ends_with(".bak") || name.starts_with("tables/vehiquo")) {
      EXPECT_EQ(now[name], bytes) << name;
    }
}

// The backups of the last run that succeeded stay until another run succeeds.
TEST(Transaction, AFailedRunKeepsTheBackupsOfTheLastGoodOne) {
  GameFixture game;
  FileLayer files;
  RunTransaction(PlanAddManufacturer(game.Data(), game.Folder(), "One"), files, {.Backups = true});
  const FolderSnapshot before = testing::Snapshot(game.Folder());
  std::size_t steps = 0;
  {
    GameFixture counting;  // in the same state: one run with backups before
    FileLayer all;
    RunTransaction(PlanAddManufacturer(counting.Data(), counting.Folder(), "One"), all, {.Backups = true});
    const std::size_t first = all.StepsTaken();
    RunTransaction(PlanAddManufacturer(counting.Data(), counting.Folder(), "Two"), all, {.Backups = true});
    steps = all.StepsTaken() - first;
  }
  std::size_t failed = 0;
  for (std::size_t n = 1; n <= steps; ++n) {
    const ChangePlan plan = PlanAddManufacturer(game.Data(), game.Folder(), "Two");
    FileLayer failing;
    failing.FailAtStep(n);
    try {
      RunTransaction(plan, failing, {.Backups = true});
    } catch (const GameFileError&) {
      ++failed;
      EXPECT_EQ(testing::Differences(before, testing::Snapshot(game.Folder())), "") << "step " << n;
      continue;
    }
    break;  // past the commit: the new backups are the right ones now
  }
  // Failures before the backups were made and while they were made, or nothing was shown.
  EXPECT_GT(failed, 2U) << "of " << steps << " steps";
}

// A folder that a run adding a manufacturer left to recovery: undoing failed too.
std::unique_ptr<GameFixture> InterruptedAddManufacturer(FolderSnapshot& before) {
  for (std::size_t n = 1; n < 200; ++n) {
    auto game = std::make_unique<GameFixture>();
    before = testing::Snapshot(game->Folder());
    const ChangePlan plan = PlanAddManufacturer(game->Data(), game->Folder(), "Maker");
    FileLayer failing;
    failing.FailFromStep(n);
    try {
      RunTransaction(plan, failing, {});
    } catch (const RollbackFailedError&) {
      return game;
    } catch (const GameFileError&) {
    }
  }
  return nullptr;
}

FolderSnapshot WithoutLeftovers(FolderSnapshot files) {
  std::erase_if(files, [](const auto& file) {
    return file.first.ends_with(".vqh") || file.first.ends_with(".vqj") || file.first.ends_with(".bak.new");
  });
  return files;
}

// Recovery finds the interrupted folder by itself, whichever working folder it runs from
// and however it is named. A folder moved or renamed since (here: copied) is recovered
// where it is when every file its journal would overwrite or delete holds what the
// journal recorded; otherwise nothing is done, and the journal can only be forgotten.
TEST(Recovery, OfAMovedFolderWorksWhenItsFilesAreThoseTheJournalRecorded) {
  FolderSnapshot before;
  const std::unique_ptr<GameFixture> interrupted = InterruptedAddManufacturer(before);
  ASSERT_TRUE(interrupted);
  const GameFixture& game = *interrupted;
  ASSERT_TRUE(fs::exists(JournalPath(game.Folder())));

  struct Case {
    const char* name;
    std::function<void(const fs::path&)> change;
    std::optional<ErrorKind> refusal;
    const char* file;  // the one named
  };
  const Case cases[] = {
      {"moved as it is", [](const fs::path&) {}, std::nullopt, ""},
      {"a table changed since", [](const fs::path& f) { WriteFile(f / "tables/menu.def", "other"); },
       ErrorKind::JournalFileDiffers, "menu.def"},
      {"an undo copy changed since", [](const fs::path& f) { WriteFile(f / "tables/menu.vqh", "other"); },
       ErrorKind::JournalFileDiffers, "menu.vqh"},
      {"a journal without hashes",
       [](const fs::path& f) {
         std::string text = ReadFile(JournalPath(f));
         text.replace(0, text.find('\n'), "vehiquo journal 2");
         for (std::size_t at; (at = text.find("\nhash\t")) != std::string::npos;)
           text.erase(at + 1, text.find('\n', at + 1) - at);
         WriteFile(JournalPath(f), text);
       },
       ErrorKind::ForeignJournal, "vehiquo.vqj"},
  };
  for (const Case& c : cases) {
    const TempDir elsewhere;
    const fs::path moved = elsewhere / "renamed";
    fs::copy(game.Folder(), moved, fs::copy_options::recursive);
    c.change(moved);
    const FolderSnapshot copied = testing::Snapshot(moved);
    FileLayer files;
    // Forgetting is for journals that cannot be used; this one may be.
    if (!c.refusal) {
      EXPECT_FALSE(JournalProblem(moved, files)) << c.name;
      EXPECT_THROW((void)RecoverGameFolder(moved, {}, files, UndoCopyChoice::Forget), PreflightError)
          << c.name;
      const RecoveryReport report = RecoverGameFolder(moved, {}, files);
      EXPECT_EQ(report.Outcome, RecoveryOutcome::RolledBack) << c.name;
      EXPECT_EQ(report.MovedFrom, FolderIdentity(game.Folder())) << c.name;
      EXPECT_EQ(testing::Differences(before, testing::Snapshot(moved)), "") << c.name;
      continue;
    }
    for (const UndoCopyChoice choice :
         {UndoCopyChoice::Keep, UndoCopyChoice::Restore, UndoCopyChoice::Discard}) {
      try {
        (void)RecoverGameFolder(moved, {}, files, choice);
        ADD_FAILURE() << c.name << ": recovered";
      } catch (const PreflightError& e) {
        EXPECT_EQ(e.Kind(), *c.refusal) << c.name;
        EXPECT_EQ(e.FileName(), c.file) << c.name;
      }
    }
    const std::optional<ErrorInfo> problem = JournalProblem(moved, files);
    ASSERT_TRUE(problem) << c.name;
    EXPECT_EQ(problem->Kind, *c.refusal) << c.name;
    EXPECT_EQ(testing::Differences(copied, testing::Snapshot(moved)), "") << c.name;

    const std::vector<fs::path> listed = LeftoversToForget(moved, {});
    ASSERT_FALSE(listed.empty()) << c.name;
    EXPECT_EQ(listed.front(), JournalPath(moved)) << c.name;
    // The changed menu no longer loads; that refusal has its own test.
    const RecoveryReport report =
        RecoverGameFolder(moved, {}, files, UndoCopyChoice::Forget, DamagedTables::Keep);
    EXPECT_EQ(report.Outcome, RecoveryOutcome::Forgotten) << c.name;
    ASSERT_EQ(report.Steps.size(), listed.size()) << c.name;
    for (std::size_t k = 0; k < listed.size(); ++k) EXPECT_EQ(report.Steps[k].File, listed[k]) << c.name;
    EXPECT_EQ(testing::Differences(WithoutLeftovers(copied), testing::Snapshot(moved)), "") << c.name;
    EXPECT_FALSE(RecoverGameFolder(moved, {}, files).Found()) << c.name;
  }

  const fs::path home = fs::current_path();
  fs::current_path(game.Folder().parent_path());
  const fs::path relative = game.Folder().filename() / "." / "";
  RecoveryReport report;
  try {
    FileLayer files;
    report = RecoverGameFolder(relative, {}, files);
  } catch (...) {
    fs::current_path(home);
    throw;
  }
  fs::current_path(home);
  EXPECT_EQ(report.Outcome, RecoveryOutcome::RolledBack);
  EXPECT_TRUE(report.MovedFrom.empty());
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game.Folder())), "");
}

// A journal that does not parse cannot say what its run did: every choice but forgetting
// it is refused, and forgetting it while the tables are damaged needs a second word.
TEST(Recovery, AJournalThatDoesNotParseIsOnlyForgottenAndOverDamageOnlyWhenAskedTwice) {
  GameFixture game;
  const std::vector<fs::path> tables = ProtectableTables(game.Check());
  const fs::path journal = JournalPath(game.Folder());
  WriteFile(journal, "vehiquo journal 3\nstate\thalf\n");
  WriteFile(UndoCopyName(tables[0]), ReadFile(tables[0]));
  WriteFile(PendingBackupName(tables[1]), ReadFile(tables[1]));
  const testing::DamagedGame damage = testing::DamagedGames().front();
  damage.Damage(game.Folder());
  const FolderSnapshot left = testing::Snapshot(game.Folder());
  FileLayer files;
  const auto refused = [&](UndoCopyChoice choice, ErrorKind kind) {
    try {
      (void)RecoverGameFolder(game.Folder(), tables, files, choice);
      ADD_FAILURE() << "not refused";
    } catch (const PreflightError& e) {
      EXPECT_EQ(e.Kind(), kind);
    }
    EXPECT_EQ(testing::Differences(left, testing::Snapshot(game.Folder())), "");
  };
  refused(UndoCopyChoice::Keep, ErrorKind::JournalUnreadable);
  refused(UndoCopyChoice::Restore, ErrorKind::JournalUnreadable);
  refused(UndoCopyChoice::Discard, ErrorKind::JournalUnreadable);
  refused(UndoCopyChoice::Forget, ErrorKind::TablesDamaged);

  EXPECT_EQ(LeftoversToForget(game.Folder(), tables),
            (std::vector<fs::path>{journal, UndoCopyName(tables[0]), PendingBackupName(tables[1])}));
  const RecoveryReport report =
      RecoverGameFolder(game.Folder(), tables, files, UndoCopyChoice::Forget, DamagedTables::Keep);
  EXPECT_EQ(report.Outcome, RecoveryOutcome::Forgotten);
  EXPECT_EQ(report.Steps.size(), 3U);
  EXPECT_EQ(testing::Differences(WithoutLeftovers(left), testing::Snapshot(game.Folder())), "");
}

TEST(Transaction, TableChangedSinceLoadingIsRefused) {
  GameFixture game;
  const ChangePlan plan = PlanAddManufacturer(game.Data(), game.Folder(), "Maker");
  std::string menu = ReadFile(game / "tables/menu.def");
  menu.back() ^= 1;
  WriteFile(game / "tables/menu.def", menu);
  const FolderSnapshot before = testing::Snapshot(game.Folder());
  FileLayer files;
  try {
    RunTransaction(plan, files, {});
    FAIL();
  } catch (const PreflightError& e) {
    EXPECT_EQ(e.FileName(), "menu.def");
  }
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game.Folder())), "");
}

TEST(Transaction, BackupsHoldTheStateBeforeAndAreReplacedByTheNextRun) {
  GameFixture game;
  const std::string first = ReadFile(game / "tables/textdb_en.def");
  FileLayer files;
  RunTransaction(PlanAddManufacturer(game.Data(), game.Folder(), "One"), files, {.Backups = true});
  EXPECT_EQ(ReadFile(game / "tables/textdb_en.bak"), first);
  const std::string second = ReadFile(game / "tables/textdb_en.def");
  RunTransaction(PlanAddManufacturer(game.Data(), game.Folder(), "Two"), files, {.Backups = true});
  EXPECT_EQ(ReadFile(game / "tables/textdb_en.bak"), second);
  RunTransaction(PlanAddManufacturer(game.Data(), game.Folder(), "Three"), files, {.Backups = false});
  EXPECT_EQ(ReadFile(game / "tables/textdb_en.bak"), second);
  EXPECT_FALSE(fs::exists(game / "tables/textdb_en.vqh"));
}

// What would make a step after the commit fail, and can be seen before, refuses the run
// (and its dry run alike) before anything is written, naming the path and what it is.
// Names that only backups take stop only a run with backups.
TEST(Transaction, WhatWouldStopItAfterTheCommitRefusesTheRunBeforeIt) {
  const auto folder = [](const fs::path& at) { return fs::create_directory(at); };
  const auto link = [](const fs::path& at) {
    std::error_code ec;
    fs::create_symlink(at.parent_path() / "menu.def", at, ec);
    return !ec;
  };
  const auto file = [](const fs::path& at) {
    WriteFile(at, "a file");
    return true;
  };
  struct Case {
    const char* path;
    std::function<bool(const fs::path&)> make;
    ErrorKind kind;
    bool backupsOnly;
  };
  const Case cases[] = {
      {"tables/menu.bak", folder, ErrorKind::DirectoryInTheWay, true},
      {"tables/menu.bak", link, ErrorKind::SymbolicLink, true},
      {"tables/menu.bak.new", folder, ErrorKind::DirectoryInTheWay, true},
      {"tables/vehiquo.vqb", folder, ErrorKind::DirectoryInTheWay, true},
      {"tables/vehiquo.vqb", link, ErrorKind::SymbolicLink, true},
      {"tables/vehiquo.vqb.new", folder, ErrorKind::DirectoryInTheWay, true},
      {"tables/vehiquo-backup", file, ErrorKind::NotAFolder, true},
      {"tables/menu.vqh", folder, ErrorKind::DirectoryInTheWay, false},
      {"tables/menu.vqh", link, ErrorKind::SymbolicLink, false},
  };
  for (const Case& c : cases) {
    GameFixture game;
    const fs::path taken = game / c.path;
    if (!c.make(taken)) continue;  // no symbolic links here
    const std::string name = std::string(c.path) + " " + ::testing::PrintToString(static_cast<int>(c.kind));
    const ChangePlan plan = PlanAddManufacturer(game.Data(), game.Folder(), "Maker");
    const FolderSnapshot before = testing::Snapshot(game.Folder());
    FileLayer files;
    for (const bool dryRun : {true, false}) {
      try {
        if (dryRun)
          CheckTransaction(plan, files, {.Backups = true});
        else
          RunTransaction(plan, files, {.Backups = true});
        ADD_FAILURE() << name << ": not refused";
      } catch (const PreflightError& e) {
        EXPECT_EQ(e.Kind(), c.kind) << name;
        EXPECT_EQ(e.File(), taken) << name;
      }
    }
    EXPECT_EQ(testing::Differences(before, testing::Snapshot(game.Folder())), "") << name;
    EXPECT_TRUE(fs::exists(fs::symlink_status(taken))) << name;
    if (!c.backupsOnly) {
      const std::optional<ErrorInfo> refusal =
          LeftoverRefusal(game.Folder(), ProtectableTables(game.Check()), files);
      ASSERT_TRUE(refusal) << name;
      EXPECT_EQ(refusal->Kind, c.kind) << name;
      continue;
    }
    RunTransaction(plan, files, {});
    EXPECT_EQ(game.Load().Manufacturers.Entries.back().Name, "Maker") << name;
    EXPECT_TRUE(fs::exists(fs::symlink_status(taken))) << name;
  }
}

// A folder at a backup's name that came after the run's checks: the run cannot settle
// and says so; recovery then finishes without that backup, names the folder and leaves it.
TEST(Recovery, SettlesACommittedRunWithoutTheBackupWhoseNameAFolderTook) {
  std::unique_ptr<GameFixture> game;
  for (std::size_t n = 1; n < 200 && !game; ++n) {
    auto fixture = std::make_unique<GameFixture>();
    FileLayer failing;
    failing.FailFromStep(n);
    try {
      RunTransaction(PlanAddManufacturer(fixture->Data(), fixture->Folder(), "Maker"), failing,
                     {.Backups = true});
    } catch (const CommittedUnsettledError&) {
      game = std::move(fixture);
    } catch (const GameFileError&) {
    }
  }
  ASSERT_TRUE(game);
  const fs::path menuBackup = *game / "tables/menu.bak";
  ASSERT_FALSE(fs::exists(menuBackup));
  ASSERT_TRUE(fs::exists(PendingBackupName(*game / "tables/menu.def")));
  const std::string textsBefore = ReadFile(PendingBackupName(*game / "tables/textdb_en.def"));
  fs::create_directory(menuBackup);
  WriteFile(menuBackup / "mine.txt", "the player's");

  FileLayer files;
  const RecoveryReport report = RecoverGameFolder(game->Folder(), {}, files);
  EXPECT_EQ(report.Outcome, RecoveryOutcome::Completed);
  EXPECT_NE(std::find(report.Steps.begin(), report.Steps.end(),
                      RecoveryStep{RecoveryStepKind::BackupNameTaken, menuBackup}),
            report.Steps.end());
  EXPECT_EQ(ReadFile(menuBackup / "mine.txt"), "the player's");
  EXPECT_EQ(ReadFile(*game / "tables/textdb_en.bak"), textsBefore);
  EXPECT_EQ(game->Load().Manufacturers.Entries.back().Name, "Maker");
  for (const auto& entry : fs::recursive_directory_iterator(game->Folder())) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.ends_with(".new") || name.ends_with(".vqtmp") || name.ends_with(".vqh") ||
                 name.ends_with(".vqj"))
        << name;
  }
  EXPECT_FALSE(RecoverGameFolder(game->Folder(), {}, files).Found());
}

// A temporary file of a journal that a killed run left (putting undo copies back, say)
// holds nothing anyone needs: recovery removes it, also while the copies wait for a choice.
TEST(Recovery, RemovesATemporaryJournalEvenWhileUndoCopiesWaitForAChoice) {
  GameFixture game;
  const std::vector<fs::path> tables = ProtectableTables(game.Check());
  WriteFile(UndoCopyName(tables[0]), ReadFile(tables[0]));
  fs::path temporary = JournalPath(game.Folder());
  temporary += ".0123456789abcdef.vqtmp";
  WriteFile(temporary, "vehiquo journal 3\nfol");
  FileLayer files;
  EXPECT_EQ(RecoverGameFolder(game.Folder(), tables, files).Outcome, RecoveryOutcome::ChoiceNeeded);
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_TRUE(fs::exists(UndoCopyName(tables[0])));
}

#ifndef _WIN32
TEST(Transaction, ReadOnlyTableIsMadeWritable) {
  GameFixture game;
  const ChangePlan plan = PlanAddManufacturer(game.Data(), game.Folder(), "Maker");
  fs::permissions(game / "tables/menu.def",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  FileLayer files;
  RunTransaction(plan, files, {});
  EXPECT_EQ(game.Load().Manufacturers.Entries.back().Name, "Maker");
}
#endif

}  // namespace
}  // namespace vehiquo
