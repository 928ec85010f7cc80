#include "core/change/leftovers.h"

#include <gtest/gtest.h>

#include "core/change/journal.h"
#include "core/change/recovery.h"
#include "core/ops/addmanufacturer.h"
#include "core/ops/removecar.h"
#include "support/damagedgames.h"
#include "support/gamefixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::FolderSnapshot;
using testing::GameFixture;
using testing::ReadFile;
using testing::WriteFile;

// What a crash long ago can leave: undo copies of the record tables from before the last
// car was added (removing that car gives exactly those bytes), and no journal. The text
// database's copy holds what the table holds.
struct OldCopies {
  GameFixture game;
  GameData data = game.Load();
  ChangePlan withoutLastCar = PlanRemoveCar(data, game.Folder(), static_cast<int>(data.Cars.size()));

  explicit OldCopies(bool allRecordTables = false) {
    Keep("carindex.def");
    if (allRecordTables) {
      Keep("carcyclopedia.def");
      Keep("vehicles.bin");
    }
    WriteFile(UndoCopyName(data.Paths.TextDbPath), data.TextDbBytes);
  }
  void Keep(std::string_view table) {
    const TableChange& change = testing::TableNamed(withoutLastCar, table);
    WriteFile(UndoCopyName(change.Table), RenderNext(change));
  }
  [[nodiscard]] std::string Old(std::string_view table) const {
    return RenderNext(testing::TableNamed(withoutLastCar, table));
  }
  [[nodiscard]] std::vector<fs::path> Tables() const { return ProtectableTables(game.Check()); }
};

TEST(UndoCopiesWithoutAJournal, AreListedWithWhetherTheyDifferAndNothingChanges) {
  OldCopies left;
  const FolderSnapshot before = testing::Snapshot(left.game.Folder());
  FileLayer files;
  const RecoveryReport report = RecoverGameFolder(left.game.Folder(), left.Tables(), files);
  EXPECT_EQ(report.Outcome, RecoveryOutcome::ChoiceNeeded);
  EXPECT_TRUE(report.Steps.empty());
  ASSERT_EQ(report.UndoCopies.size(), 2U);
  const UndoCopyState& index = report.UndoCopies[0];
  EXPECT_EQ(index.Copy.filename(), "carindex.vqh");
  EXPECT_EQ(index.Size, left.Old("carindex.def").size());
  EXPECT_TRUE(index.Differs);
  EXPECT_FALSE(index.TableMissing);
  EXPECT_EQ(report.UndoCopies[1].Copy.filename(), "textdb_en.vqh");
  EXPECT_FALSE(report.UndoCopies[1].Differs);
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(left.game.Folder())), "");

  // Meanwhile an operation on those tables is refused, naming the copy.
  try {
    RunTransaction(left.withoutLastCar, files, {});
    FAIL() << "ran beside an undo copy";
  } catch (const PreflightError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::UndoCopyPresent);
    EXPECT_EQ(e.FileName(), "carindex.vqh");
  }
  // So is one on other tables only: the choice still to be made could undo it later.
  fs::remove(left.game / "tables/textdb_en.vqh");
  const FolderSnapshot withOneCopy = testing::Snapshot(left.game.Folder());
  try {
    RunTransaction(PlanAddManufacturer(left.game.Data(), left.game.Folder(), "Maker"), files, {});
    FAIL() << "ran beside an undo copy of another table";
  } catch (const PreflightError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::UndoCopyPresent);
    EXPECT_EQ(e.FileName(), "carindex.vqh");
  }
  EXPECT_EQ(testing::Differences(withOneCopy, testing::Snapshot(left.game.Folder())), "");
}

// Either way the pending backups of the run that left the copies go too: that run never
// committed, so they would never become the backups.
TEST(UndoCopiesWithoutAJournal, AreRestoredOrDiscardedOnlyAsChosen) {
  struct Case {
    UndoCopyChoice choice;
    RecoveryOutcome outcome;
    bool tablesFromCopies;
  };
  for (const Case& c : {Case{UndoCopyChoice::Restore, RecoveryOutcome::RestoredUndoCopies, true},
                        Case{UndoCopyChoice::Discard, RecoveryOutcome::DiscardedUndoCopies, false}}) {
    OldCopies left(true);
    const std::string index = ReadFile(left.data.Paths.CarIndexPath);
    const fs::path pending = PendingBackupName(left.data.Paths.CarCyclopediaPath);
    WriteFile(pending, "a backup of a run that never committed");
    FileLayer files;
    const RecoveryReport report = RecoverGameFolder(left.game.Folder(), left.Tables(), files, c.choice);
    EXPECT_EQ(report.Outcome, c.outcome);
    EXPECT_EQ(ReadFile(left.data.Paths.CarIndexPath), c.tablesFromCopies ? left.Old("carindex.def") : index);
    EXPECT_EQ(ReadFile(left.data.Paths.TextDbPath), left.data.TextDbBytes);
    EXPECT_FALSE(fs::exists(UndoCopyName(left.data.Paths.CarIndexPath)));
    EXPECT_FALSE(fs::exists(UndoCopyName(left.data.Paths.TextDbPath)));
    EXPECT_FALSE(fs::exists(pending));
    EXPECT_FALSE(fs::exists(JournalPath(left.game.Folder())));
    EXPECT_FALSE(RecoverGameFolder(left.game.Folder(), left.Tables(), files).Found());
  }
}

// Copies are put back only when the tables they give load without damage and fit
// together; copies are discarded only when the tables as they are do, unless the player
// says so a second time. Each refusal names the damage and changes nothing.
TEST(UndoCopiesWithoutAJournal, AreNeitherUsedNorDiscardedIntoDamagedTables) {
  // Only the car index from before the last car was added: it no longer fits the others.
  {
    OldCopies left;
    const FolderSnapshot before = testing::Snapshot(left.game.Folder());
    FileLayer files;
    try {
      (void)RecoverGameFolder(left.game.Folder(), left.Tables(), files, UndoCopyChoice::Restore);
      ADD_FAILURE() << "put back a car index that does not fit";
    } catch (const PreflightError& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::UndoCopiesDamaged);
      EXPECT_NE(e.Info().Text.find("cars"), std::string::npos) << e.what();
    }
    EXPECT_EQ(testing::Differences(before, testing::Snapshot(left.game.Folder())), "");
  }
  for (const testing::DamagedGame& c : testing::DamagedGames()) {
    GameFixture game;
    const fs::path table = game / c.File;
    const std::string good = ReadFile(table);
    c.Damage(game.Folder());
    const std::string damaged = ReadFile(table);
    const std::vector<fs::path> tables = ProtectableTables(game.Check());
    FileLayer files;
    const auto refused = [&](UndoCopyChoice choice, ErrorKind kind) {
      const FolderSnapshot before = testing::Snapshot(game.Folder());
      try {
        (void)RecoverGameFolder(game.Folder(), tables, files, choice);
        ADD_FAILURE() << c.Name << ": not refused";
      } catch (const PreflightError& e) {
        EXPECT_EQ(e.Kind(), kind) << c.Name;
        EXPECT_EQ(e.File(), table) << c.Name;
      }
      EXPECT_EQ(testing::Differences(before, testing::Snapshot(game.Folder())), "") << c.Name;
    };

    // A damaged copy over a good table.
    WriteFile(table, good);
    WriteFile(UndoCopyName(table), damaged);
    refused(UndoCopyChoice::Restore, ErrorKind::UndoCopiesDamaged);

    // A good copy over a damaged table: discarding is refused, using it heals the table.
    WriteFile(table, damaged);
    WriteFile(UndoCopyName(table), good);
    refused(UndoCopyChoice::Discard, ErrorKind::TablesDamaged);
    const FolderSnapshot withCopy = testing::Snapshot(game.Folder());
    EXPECT_EQ(
        RecoverGameFolder(game.Folder(), tables, files, UndoCopyChoice::Discard, DamagedTables::Keep).Outcome,
        RecoveryOutcome::DiscardedUndoCopies)
        << c.Name;
    EXPECT_EQ(ReadFile(table), damaged) << c.Name;
    EXPECT_FALSE(fs::exists(UndoCopyName(table))) << c.Name;
    testing::ResetFolder(game.Folder(), testing::Snapshot(game.Folder()), withCopy);
    EXPECT_EQ(RecoverGameFolder(game.Folder(), tables, files, UndoCopyChoice::Restore).Outcome,
              RecoveryOutcome::RestoredUndoCopies)
        << c.Name;
    EXPECT_EQ(ReadFile(table), good) << c.Name;
  }
}

// Every table back from its copy or none: a failure at any file step leaves every table
// and every copy as it was; past the last table only deleting the copies is left. When
// undoing fails too, the journal written before the first table was touched lets the
// next recovery finish putting the copies back.
TEST(UndoCopiesWithoutAJournal, RestoringThemFailingAtAnyStepIsAllOrNothing) {
  auto prepare = [](OldCopies& left) {
    // A table that is gone comes back from its copy, and goes again when undone.
    const fs::path menu = left.data.Paths.ManufacturerMenuPath;
    WriteFile(UndoCopyName(menu), ReadFile(menu));
    fs::remove(menu);
  };
  OldCopies left(true);
  prepare(left);
  const FolderSnapshot before = testing::Snapshot(left.game.Folder());
  FileLayer counting;
  ASSERT_EQ(RecoverGameFolder(left.game.Folder(), left.Tables(), counting, UndoCopyChoice::Restore).Outcome,
            RecoveryOutcome::RestoredUndoCopies);
  const std::size_t steps = counting.StepsTaken();
  const FolderSnapshot after = testing::Snapshot(left.game.Folder());
  EXPECT_EQ(ReadFile(left.data.Paths.VehiclesPath), left.Old("vehicles.bin"));
  for (const bool undoingFails : {false, true}) {
    int undone = 0;
    int finishedLater = 0;
    testing::ForEachFailingStep(left.game.Folder(), before, steps, [&](std::size_t n) -> FolderSnapshot {
      const std::string at = std::string(undoingFails ? "from" : "at") + " step " + std::to_string(n);
      FileLayer files;
      if (undoingFails)
        files.FailFromStep(n);
      else
        files.FailAtStep(n);
      try {
        (void)RecoverGameFolder(left.game.Folder(), left.Tables(), files, UndoCopyChoice::Restore);
        ADD_FAILURE() << at << " did not fail";
      } catch (const RolledBackError&) {
        ++undone;
        EXPECT_EQ(testing::Differences(before, testing::Snapshot(left.game.Folder())), "") << at;
      } catch (const PreflightError&) {
        EXPECT_EQ(testing::Differences(before, testing::Snapshot(left.game.Folder())), "") << at;
      } catch (const GameFileError& e) {
        // Undoing failed, or deleting a copy did once every table held its copy's bytes:
        // the journal is there, and recovery without a choice finishes. Past the journal's
        // removal only temporaries were left to clean up.
        EXPECT_EQ(e.Kind(), ErrorKind::FileAccess) << at;
        if (fs::exists(JournalPath(left.game.Folder()))) {
          ++finishedLater;
          FileLayer retry;
          EXPECT_EQ(RecoverGameFolder(left.game.Folder(), left.Tables(), retry).Outcome,
                    RecoveryOutcome::RestoredUndoCopies)
              << at;
        }
        EXPECT_EQ(testing::Differences(after, testing::Snapshot(left.game.Folder())), "") << at;
      }
      return testing::Snapshot(left.game.Folder());
    });
    EXPECT_GT(undoingFails ? finishedLater : undone, 0);
  }
}

// With a journal the copies belong to a change it can finish or undo: they are not
// dropped, and recovery without a choice does what the journal says.
TEST(UndoCopiesWithAJournal, AreNotDiscarded) {
  OldCopies left;
  FileLayer files;
  Journal journal = NewJournal(left.game.Folder());
  journal.Tables = {left.data.Paths.CarIndexPath};
  journal.State = JournalState::Active;
  WriteJournal(files, JournalPath(left.game.Folder()), journal);
  const FolderSnapshot before = testing::Snapshot(left.game.Folder());
  try {
    (void)RecoverGameFolder(left.game.Folder(), left.Tables(), files, UndoCopyChoice::Discard);
    FAIL() << "discarded beside a journal";
  } catch (const PreflightError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::JournalBlocksDiscard);
  }
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(left.game.Folder())), "");

  EXPECT_EQ(RecoverGameFolder(left.game.Folder(), left.Tables(), files).Outcome, RecoveryOutcome::RolledBack);
  EXPECT_EQ(ReadFile(left.data.Paths.CarIndexPath), left.Old("carindex.def"));
  EXPECT_FALSE(fs::exists(JournalPath(left.game.Folder())));
}

}  // namespace
}  // namespace vehiquo
