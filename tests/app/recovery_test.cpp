/*
 * Tests how loading a game folder deals with what an interrupted change leaves behind: a journal
 * in the active or committed state, undo copies without a journal, an unreadable journal, a folder
 * held by another run, and a folder copied elsewhere. Each test builds the leftovers with
 * InterruptedGame and queues answers in the window's dialogs as Picks for choices and Replies for
 * yes/no questions. It then clicks load and checks the recorded questions and messages. Folder
 * snapshots taken before and after a real add-manufacturer run are the two states recovery may
 * restore, and an empty difference string means the folder matches.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/change/journal.h"
#include "core/change/recovery.h"
#include "core/files/folderlock.h"
#include "core/ops/addmanufacturer.h"
#include "support/damagedgames.h"
#include "support/gamefixture.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using app::MessageIcon;
using testing::FolderSnapshot;

// A game folder in which a manufacturer was added, and a window on it that has not
// loaded yet. What an interrupted run leaves is made by hand from the run's plan: the
// undo copies hold the tables as they were before it.
struct InterruptedGame {
  // Order matters here: before is taken after the folder is chosen but before RunTransaction
  // changes any table, and after is taken once the run has finished with a plain FileLayer, so the
  // two snapshots bracket exactly one complete operation.
  InterruptedGame() {
    window.Show();
    window.form->ChooseGameFolder(QString::fromStdString(game.Folder().string()));
    before = testing::Snapshot(game.Folder());
    // The plan is kept because LeaveUndoCopies and LeaveJournal both rebuild the leftovers from
    // its tables.
    plan = PlanAddManufacturer(game.Data(), game.Folder(), "Maker");
    FileLayer files;
    RunTransaction(plan, files, {});
    after = testing::Snapshot(game.Folder());
  }
  // Writes each planned table's Loaded content under its undo copy name, so the copies hold the
  // pre-run tables while the tables themselves stay in the after state.
  void LeaveUndoCopies() const {
    for (const TableChange& table : plan.Tables) testing::WriteFile(UndoCopyName(table.Table), table.Loaded);
  }
  // The journal lists every table of the plan and carries the given state; recovery reads that
  // state to decide between finishing and undoing.
  void LeaveJournal(JournalState state) const {
    Journal journal = NewJournal(game.Folder());
    journal.State = state;
    for (const TableChange& table : plan.Tables) journal.Tables.push_back(table.Table);
    FileLayer files;
    WriteJournal(files, JournalPath(game.Folder()), journal);
  }
  void Load() const { window.Find<QPushButton>("Button26")->click(); }
  [[nodiscard]] bool Loaded() const { return window.form->LoadedData().has_value(); }
  // Returns the differences between expected and the folder as it is now; an empty string means no
  // file differs.
  [[nodiscard]] std::string Changes(const FolderSnapshot& expected) const {
    return testing::Differences(expected, testing::Snapshot(game.Folder()));
  }
  // Adds a manufacturer through the window; returns the message it shows.
  [[nodiscard]] QString AddManufacturer() {
    // Cleared first so that front() is the message of this add and not one left from loading; an
    // empty QString is returned if no message is shown.
    window.dialogs.Messages.clear();
    window.Find<QToolButton>("SpeedButton3")->click();
    window.Find<QLineEdit>("Edit1")->setText("Other");
    window.Find<QWidget>("GroupBox2")->findChild<QPushButton*>("Button1")->click();
    return window.dialogs.Messages.empty() ? QString() : window.dialogs.Messages.front().Text;
  }

  // Declared first, so the folder is built before the window that shows it and destroyed after it.
  testing::GameFixture game;
  testing::Window window;
  ChangePlan plan;
  FolderSnapshot before;
  FolderSnapshot after;
};

TEST(Recovery, AJournalledOperationIsFinishedOrUndoneAsItsJournalSays) {
  struct Case {
    JournalState state;
    const char* outcome;
    bool undone;
  };
  // Active means the run may not have finished writing, so it is undone and the folder matches
  // before; Committed means it had finished writing, so it is completed and the folder matches
  // after.
  const Case cases[] = {
      {JournalState::Active, "The interrupted operation was undone: the tables are as they were before it.",
       true},
      {JournalState::Committed,
       "The interrupted operation had already been written completely; it was finished and its leftover "
       "copies were removed.",
       false},
  };
  for (const Case& c : cases) {
    InterruptedGame g;
    g.LeaveUndoCopies();
    g.LeaveJournal(c.state);
    // Pick 0 answers the question with its first choice, "Finish or undo".
    g.window.dialogs.Picks.push_back(0);
    g.Load();
    // Exactly one question is expected per load; its text, choices and defaults are checked below
    // before the single information message.
    ASSERT_EQ(g.window.dialogs.Questions.size(), 1U) << c.outcome;
    const auto& question = g.window.dialogs.Questions[0];
    EXPECT_EQ(question.Caption, "Interrupted operation");
    EXPECT_EQ(question.Icon, MessageIcon::Warning);
    EXPECT_EQ(question.Choices, QStringList({"Finish or undo", "Leave as it is"}));
    EXPECT_EQ(question.DefaultChoice, 0);
    EXPECT_EQ(question.CancelChoice, 1);
    EXPECT_TRUE(question.Text.contains("Its journal vehiquo.vqj tells how far it got"));
    ASSERT_EQ(g.window.dialogs.Messages.size(), 1U);
    EXPECT_EQ(g.window.dialogs.Messages[0].Icon, MessageIcon::Information);
    EXPECT_EQ(g.window.dialogs.Messages[0].Caption, "Game folder recovered");
    EXPECT_EQ(g.window.dialogs.Messages[0].Text, c.outcome);
    // undone chooses which snapshot the recovered folder must match.
    EXPECT_EQ(g.Changes(c.undone ? g.before : g.after), "");
    EXPECT_TRUE(g.Loaded());
  }
}

// Left as it is, the folder loads and stays untouched; every operation is refused with a
// reason that points to loading again, and the next load offers the recovery again.
TEST(Recovery, AJournalLeftAsItIsBlocksOperationsUntilTheNextLoadSettlesIt) {
  InterruptedGame g;
  g.LeaveUndoCopies();
  g.LeaveJournal(JournalState::Active);
  const FolderSnapshot interrupted = testing::Snapshot(g.game.Folder());
  // Index 0 switches to German, which is why the caption and the reason below are German.
  g.window.form->LanguageItems[0]->click();
  g.Load();  // the question is closed unanswered
  ASSERT_EQ(g.window.dialogs.Questions.size(), 1U);
  EXPECT_EQ(g.window.dialogs.Questions[0].Caption, "Unterbrochener Vorgang");
  EXPECT_TRUE(g.window.dialogs.Messages.empty());
  EXPECT_TRUE(g.Loaded());
  EXPECT_EQ(g.Changes(interrupted), "");

  // Every mode says so before the player fills in anything, and opens no button that
  // would only be refused.
  const QString reason = QString::fromUtf8(
      "Ein früherer Vorgang wurde unterbrochen (vehiquo.vqj); bitte die Dateien neu laden, um ihn "
      "abzuschließen oder rückgängig zu machen.");
  // No mode opens its panel; each shows the same reason in its line and in its tooltip.
  for (const testing::Window::ModeState& mode : g.window.Modes()) {
    EXPECT_FALSE(mode.Open);
    EXPECT_EQ(mode.Line, reason);
    EXPECT_EQ(mode.Tip, reason);
  }
  // MM12 is refused the same way: it is disabled and carries the same reason as its tooltip.
  EXPECT_FALSE(g.window.form->MM12->isEnabled());
  EXPECT_EQ(g.window.form->MM12->toolTip(), reason);
  // Checks again that showing the refusals wrote nothing to the folder.
  EXPECT_EQ(g.Changes(interrupted), "");

  // The second load offers the question again; pick 0 undoes the Active journal, so the folder
  // must equal before, and the modes open again.
  g.window.dialogs.Picks.push_back(0);
  g.Load();
  EXPECT_EQ(g.Changes(g.before), "");
  for (const testing::Window::ModeState& mode : g.window.Modes()) {
    EXPECT_TRUE(mode.Open);
    EXPECT_EQ(mode.Line, "");
  }
  EXPECT_TRUE(g.window.form->MM12->isEnabled());
  // After recovery an operation succeeds, and its message is still in German.
  EXPECT_EQ(g.AddManufacturer(),
            QString::fromUtf8("Der Hersteller „Other“ wurde erfolgreich hinzugefügt."));
}

TEST(Recovery, UndoCopiesWithoutAJournalAreListedWithTheirDates) {
  InterruptedGame g;
  g.LeaveUndoCopies();
  // A copy identical to carindex.def gives the "the same as" line, while menu.vqh from
  // LeaveUndoCopies holds the pre-run menu and so differs from the current menu.def.
  testing::WriteFile(g.game / "tables/carindex.vqh", testing::ReadFile(g.game / "tables/carindex.def"));
  // A local time, so the text is the same in every time zone.
  const auto seconds = QDateTime(QDate(2008, 7, 5), QTime(14, 3, 11)).toSecsSinceEpoch();
  // Both copies get the same modification time, so every language lists the same moment in its own
  // date format.
  for (const char* copy : {"tables/carindex.vqh", "tables/menu.vqh"})
    fs::last_write_time(g.game / copy, std::chrono::file_clock::from_sys(
                                           std::chrono::sys_seconds(std::chrono::seconds(seconds))));
  struct Case {
    int languageItem;
    QStringList lines;
    QStringList choices;
  };
  // Language items are 1 English, 0 German and 2 French; each case expects that language's date
  // format, its wording of each line and its three choices.
  const Case cases[] = {
      {1,
       {"carindex.vqh of 7/5/2008 2:03:11 PM: the same as carindex.def",
        "menu.vqh of 7/5/2008 2:03:11 PM: differs from menu.def"},
       {"Use the copies", "Discard the copies", "Leave as it is"}},
      {0,
       {QString::fromUtf8("carindex.vqh vom 05.07.2008 14:03:11: gleich wie carindex.def"),
        QString::fromUtf8("menu.vqh vom 05.07.2008 14:03:11: weicht von menu.def ab")},
       {"Kopien verwenden", "Kopien verwerfen", "So lassen"}},
      {2,
       {QString::fromUtf8("carindex.vqh du 05/07/2008 14:03:11 : identique à carindex.def"),
        QString::fromUtf8("menu.vqh du 05/07/2008 14:03:11 : diffère de menu.def")},
       {"Utiliser les copies", "Supprimer les copies", "Laisser tel quel"}},
  };
  for (const Case& c : cases) {
    g.window.form->LanguageItems[static_cast<std::size_t>(c.languageItem)]->click();
    // Cleared so that index 0 is the question from this load. No Picks are queued, so each
    // question ends on its cancel choice, "Leave as it is", and the copies stay for the next
    // language.
    g.window.dialogs.Questions.clear();
    g.Load();
    ASSERT_EQ(g.window.dialogs.Questions.size(), 1U);
    const auto& question = g.window.dialogs.Questions[0];
    for (const QString& line : c.lines)
      EXPECT_TRUE(question.Text.contains("\n    " + line + "\n")) << question.Text.toStdString();
    EXPECT_EQ(question.Choices, c.choices);
    EXPECT_EQ(question.DefaultChoice, 2);  // nothing happens to copies of unknown age unasked
    EXPECT_EQ(question.CancelChoice, 2);
  }
}

TEST(Recovery, UndoCopiesAreUsedDiscardedOrLeftAsThePlayerChooses) {
  struct Case {
    int pick;
    const char* outcome;  // empty: no message
    bool tablesAsBefore;
  };
  // Pick 0 puts the copies back, giving before; pick 1 deletes them, leaving after; pick 2 leaves
  // everything, shows no message and blocks the modes.
  const Case cases[] = {
      {0, "The tables were put back from their undo copies; the copies were deleted.", true},
      {1, "The undo copies were deleted; the tables are as they were.", false},
      {2, "", false},
  };
  for (const Case& c : cases) {
    InterruptedGame g;
    g.LeaveUndoCopies();
    // This snapshot includes the .vqh copies, so a matching folder proves that pick 2 deleted
    // nothing.
    const FolderSnapshot withCopies = testing::Snapshot(g.game.Folder());
    g.window.dialogs.Picks.push_back(c.pick);
    g.Load();
    ASSERT_EQ(g.window.dialogs.Questions.size(), 1U) << c.pick;
    EXPECT_TRUE(g.Loaded()) << c.pick;
    if (c.pick == 2) {
      EXPECT_TRUE(g.window.dialogs.Messages.empty());
      // The folder is compared both before and after the modes are inspected, so neither the load
      // nor the refusals touch it.
      EXPECT_EQ(g.Changes(withCopies), "");
      for (const testing::Window::ModeState& mode : g.window.Modes()) {
        EXPECT_FALSE(mode.Open);
        EXPECT_TRUE(mode.Line.contains("of an interrupted operation is still there; load the files again to "
                                       "choose what becomes of it."))
            << mode.Line.toStdString();
      }
      EXPECT_EQ(g.Changes(withCopies), "");
      continue;
    }
    ASSERT_EQ(g.window.dialogs.Messages.size(), 1U) << c.pick;
    EXPECT_EQ(g.window.dialogs.Messages[0].Text, c.outcome);
    // The folder must match before or after exactly, so any copy that is left over also counts as
    // a difference.
    EXPECT_EQ(g.Changes(c.tablesAsBefore ? g.before : g.after), "") << c.pick;
  }
}

TEST(Recovery, AFailedRecoveryIsReportedAndChangesNothing) {
  InterruptedGame g;
  g.LeaveUndoCopies();
  const FolderSnapshot withCopies = testing::Snapshot(g.game.Folder());
  {
    // The lock lives only inside this block. While it is held, the load answers pick 0 and tries
    // to recover, and it must fail.
    const FolderLock other(FolderLockPath(g.game.Folder()));  // another run holds the folder
    g.window.dialogs.Picks.push_back(0);
    g.Load();
  }
  // The load that follows waits for the other run, which does not end: it reads nothing.
  ASSERT_EQ(g.window.dialogs.Messages.size(), 2U);
  EXPECT_EQ(g.window.dialogs.Messages[1].Text, "Another Vehiquo is changing this game folder; try again.");
  EXPECT_EQ(g.window.dialogs.Messages[0].Icon, MessageIcon::Error);
  EXPECT_EQ(g.window.dialogs.Messages[0].Caption, "Recovery failed");
  EXPECT_EQ(
      g.window.dialogs.Messages[0].Text,
      "The game folder could not be recovered.\n\nAnother Vehiquo is changing this game folder; try again.\n"
      "Nothing was changed.")
      << g.window.dialogs.Messages[0].Text.toStdString();
  // Nothing changed: the copies remain and nothing was loaded.
  EXPECT_EQ(g.Changes(withCopies), "");
  EXPECT_FALSE(g.Loaded());
}

// A journal that cannot be used here is offered only to be forgotten, listing what goes;
// with the tables damaged, forgetting it takes a second answer.
TEST(Recovery, AnUnusableJournalIsOnlyForgottenAndOverDamageOnlyOnASecondAnswer) {
  InterruptedGame g;
  g.LeaveUndoCopies();
  // Overwriting the journal with text that cannot be parsed leaves a journal recovery cannot use.
  testing::WriteFile(JournalPath(g.game.Folder()), "half a journal");
  // The first damage from the damaged-games set is applied, so forgetting the journal now needs a
  // second confirmation.
  testing::DamagedGames().front().Damage(g.game.Folder());
  const FolderSnapshot left = testing::Snapshot(g.game.Folder());

  // Pick 0 chooses "Forget the journal", but reply false says No to the second question, so the
  // folder must remain exactly as left.
  g.window.dialogs.Picks = {0};
  g.window.dialogs.Replies = {false};
  g.Load();
  ASSERT_EQ(g.window.dialogs.Questions.size(), 2U);
  const auto& offer = g.window.dialogs.Questions[0];
  EXPECT_EQ(offer.Choices, QStringList({"Forget the journal", "Leave as it is"}));
  EXPECT_EQ(offer.DefaultChoice, 1);
  for (const char* shown : {"The journal vehiquo.vqj of an interrupted operation cannot be read.",
                            "vehiquo.vqj\n", "menu.vqh\n", "the tables stay as they are"})
    EXPECT_TRUE(offer.Text.contains(shown)) << shown << " in\n" << offer.Text.toStdString();
  const auto& second = g.window.dialogs.Questions[1];
  EXPECT_TRUE(
      second.Text.startsWith("The tables are damaged as they are now: The file carindex.def is damaged"))
      << second.Text.toStdString();
  EXPECT_EQ(second.DefaultChoice, 1);  // No
  EXPECT_EQ(g.Changes(left), "");

  g.window.dialogs.Questions.clear();
  g.window.dialogs.Messages.clear();
  // The same answers again, except reply true confirms, so the journal and its leftovers are
  // deleted.
  g.window.dialogs.Picks = {0};
  g.window.dialogs.Replies = {true};
  g.Load();
  EXPECT_EQ(g.window.dialogs.Questions.size(), 2U);
  ASSERT_FALSE(g.window.dialogs.Messages.empty());
  EXPECT_EQ(g.window.dialogs.Messages[0].Text,
            "The journal and the leftovers of its operation were deleted; the tables are as they were.");
  // The expected folder is the left snapshot without its .vqh and .vqj files; the damage itself
  // stays.
  FolderSnapshot forgotten = left;
  std::erase_if(forgotten, [](const auto& file) {
    return file.first.ends_with(".vqh") || file.first.ends_with(".vqj");
  });
  EXPECT_EQ(g.Changes(forgotten), "");
}

// Copies that would give damaged tables are not offered; discarding copies over damaged
// tables takes a second answer.
TEST(Recovery, UndoCopiesOfferOnlyWhatKeepsTheTablesWhole) {
  {
    InterruptedGame g;
    g.LeaveUndoCopies();
    // A corrupt menu.vqh would leave a damaged table, so only Discard and Leave are offered; with
    // no Picks queued, nothing changes.
    testing::WriteFile(g.game / "tables/menu.vqh", "not a menu");
    const FolderSnapshot left = testing::Snapshot(g.game.Folder());
    g.Load();
    ASSERT_EQ(g.window.dialogs.Questions.size(), 1U);
    const auto& offer = g.window.dialogs.Questions[0];
    EXPECT_EQ(offer.Choices, QStringList({"Discard the copies", "Leave as it is"}));
    EXPECT_TRUE(offer.Text.contains("“Use the copies” is not offered, as the tables would then be damaged: "))
        << offer.Text.toStdString();
    EXPECT_EQ(g.Changes(left), "");
  }
  InterruptedGame g;
  g.LeaveUndoCopies();
  // Here the current menu.def is damaged, so discarding the copies keeps a damaged table and needs
  // a second answer.
  testing::WriteFile(g.game / "tables/menu.def", "not a menu");
  const FolderSnapshot left = testing::Snapshot(g.game.Folder());
  // Each load takes one pick and one reply in turn: the first load picks Discard and says No,
  // changing nothing; the second picks Discard and says Yes.
  g.window.dialogs.Picks = {1, 1};
  g.window.dialogs.Replies = {false, true};
  g.Load();
  ASSERT_EQ(g.window.dialogs.Questions.size(), 2U);
  EXPECT_TRUE(g.window.dialogs.Questions[1].Text.contains("menu.def"))
      << g.window.dialogs.Questions[1].Text.toStdString();
  EXPECT_EQ(g.Changes(left), "");
  g.Load();
  // The second load deleted the copy but left the damaged menu.def as it was.
  EXPECT_FALSE(fs::exists(g.game / "tables/menu.vqh"));
  EXPECT_EQ(testing::ReadFile(g.game / "tables/menu.def"), "not a menu");
}

// A folder renamed after an interruption is recovered where it is, and the window says so.
TEST(Recovery, AMovedFolderIsRecoveredWhereItIsAndSaysSo) {
  testing::GameFixture game;
  const FolderSnapshot before = testing::Snapshot(game.Folder());
  bool interrupted = false;
  // Fails the run at step 1, 2 and so on, until rollback itself fails and leaves a journal behind.
  // A GameFileError means the run was rolled back, so the next step is tried. The folder is reset
  // to before on each attempt, and the search stops after 199 steps.
  for (std::size_t n = 1; !interrupted && n < 200; ++n) {
    testing::ResetFolder(game.Folder(), testing::Snapshot(game.Folder()), before);
    FileLayer failing;
    failing.FailFromStep(n);
    try {
      RunTransaction(PlanAddManufacturer(game.Data(), game.Folder(), "Maker"), failing, {});
    } catch (const RollbackFailedError&) {
      interrupted = true;
    } catch (const GameFileError&) {
    }
  }
  ASSERT_TRUE(interrupted);
  const testing::TempDir elsewhere;
  const fs::path moved = elsewhere / "renamed";
  // The interrupted folder is copied recursively to a new path, so the journal names a folder
  // other than the one being loaded.
  fs::copy(game.Folder(), moved, fs::copy_options::recursive);

  testing::Window window;
  window.Show();
  window.form->ChooseGameFolder(QString::fromStdString(moved.string()));
  window.dialogs.Picks = {0};
  window.Find<QPushButton>("Button26")->click();
  ASSERT_EQ(window.dialogs.Messages.size(), 1U);
  const QString& text = window.dialogs.Messages[0].Text;
  EXPECT_TRUE(text.startsWith("The interrupted operation was undone")) << text.toStdString();
  // The message names the folder identity that the journal was written for, which is the original
  // folder.
  EXPECT_TRUE(text.contains("The journal was written for this folder when it was at " +
                            QString::fromStdString(FolderIdentity(game.Folder()).string())))
      << text.toStdString();
  // The copy is recovered in place to exactly the state before the run.
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(moved)), "");
}

}  // namespace
}  // namespace vehiquo
