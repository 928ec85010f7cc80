#include "core/change/leftovers.h"

#include <gtest/gtest.h>

#include "core/change/journal.h"
#include "core/change/recovery.h"
#include "core/ops/addmanufacturer.h"
#include "core/ops/removecar.h"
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

TEST(UndoCopiesWithoutAJournal, AreRestoredOrDiscardedOnlyAsChosen) {
  struct Case {
    UndoCopyChoice choice;
    RecoveryOutcome outcome;
    bool tablesFromCopies;
  };
  for (const Case& c : {Case{UndoCopyChoice::Restore, RecoveryOutcome::RestoredUndoCopies, true},
                        Case{UndoCopyChoice::Discard, RecoveryOutcome::DiscardedUndoCopies, false}}) {
    OldCopies left;
    const std::string index = ReadFile(left.data.Paths.CarIndexPath);
    FileLayer files;
    const RecoveryReport report = RecoverGameFolder(left.game.Folder(), left.Tables(), files, c.choice);
    EXPECT_EQ(report.Outcome, c.outcome);
    EXPECT_EQ(ReadFile(left.data.Paths.CarIndexPath), c.tablesFromCopies ? left.Old("carindex.def") : index);
    EXPECT_EQ(ReadFile(left.data.Paths.TextDbPath), left.data.TextDbBytes);
    EXPECT_FALSE(fs::exists(UndoCopyName(left.data.Paths.CarIndexPath)));
    EXPECT_FALSE(fs::exists(UndoCopyName(left.data.Paths.TextDbPath)));
    EXPECT_FALSE(RecoverGameFolder(left.game.Folder(), left.Tables(), files).Found());
  }
}

// Every table back from its copy or none: a failure at any file step leaves every table
// and every copy as it was; past the last table only deleting the copies is left.
TEST(UndoCopiesWithoutAJournal, RestoringThemFailingAtAnyStepChangesNoTable) {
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
  FolderSnapshot now = after;
  int undone = 0;
  for (std::size_t n = 1; n <= steps; ++n) {
    testing::ResetFolder(left.game.Folder(), now, before);
    FileLayer files;
    files.FailAtStep(n);
    try {
      (void)RecoverGameFolder(left.game.Folder(), left.Tables(), files, UndoCopyChoice::Restore);
      ADD_FAILURE() << "step " << n << " did not fail";
    } catch (const RolledBackError&) {
      ++undone;
      EXPECT_EQ(testing::Differences(before, testing::Snapshot(left.game.Folder())), "") << "step " << n;
    } catch (const PreflightError&) {
      EXPECT_EQ(testing::Differences(before, testing::Snapshot(left.game.Folder())), "") << "step " << n;
    } catch (const GameFileError& e) {
      // Deleting a copy failed once every table held its copy's bytes; a retry finishes.
      ASSERT_EQ(e.Kind(), ErrorKind::FileAccess) << "step " << n;
      EXPECT_EQ(ReadFile(left.data.Paths.CarIndexPath), left.Old("carindex.def")) << "step " << n;
      FileLayer retry;
      (void)RecoverGameFolder(left.game.Folder(), left.Tables(), retry, UndoCopyChoice::Restore);
      EXPECT_EQ(testing::Differences(after, testing::Snapshot(left.game.Folder())), "") << "step " << n;
    }
    now = testing::Snapshot(left.game.Folder());
  }
  EXPECT_GT(undone, 0);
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
