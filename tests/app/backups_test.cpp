/*
 * Drives the window's restore-backups action (MM12) against a fixture game folder, answering
 * through the recording dialogs: queued Replies answer questions, while Questions and Messages
 * collect what was asked and shown. A confirmed restore brings back the tables as they were before
 * a manufacturer was added, and a second restore undoes it. A declined question, or a backup set
 * that cannot be restored, leaves the folder as it was.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "support/gamefixture.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using app::MessageIcon;
using testing::FolderSnapshot;
using testing::GameFixture;
using testing::Window;

// The tables of a snapshot, without backups or other files.
FolderSnapshot Tables(const FolderSnapshot& all) {
  // Keeps only paths under tables/ that are not .bak files and do not start with tables/vehiquo,
  // so tables can be compared after a restore even though the backups themselves have changed.
  FolderSnapshot tables;
  for (const auto& [path, bytes] : all)
    if (path.starts_with("tables/") && !path.ends_with(".bak") && !path.starts_with("tables/vehiquo"))
      tables.emplace(path, bytes);
  return tables;
}

class RestoreBackups : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.Show();
    // The action opens only once a folder has been chosen and loaded with Button26.
    EXPECT_FALSE(window_.form->MM12->isEnabled());
    window_.form->ChooseGameFolder(QString::fromStdString(game_.Folder().string()));
    window_.Find<QPushButton>("Button26")->click();
    EXPECT_TRUE(window_.form->MM12->isEnabled());
  }
  // A manufacturer added with backups, so that each of its tables has one.
  void AddManufacturer(const QString& name) {
    window_.Find<QToolButton>("SpeedButton3")->click();
    window_.Find<QLineEdit>("Edit1")->setText(name);
    window_.Find<QWidget>("GroupBox2")->findChild<QPushButton*>("Button1")->click();
    // Dropping the add's message lets each test count only what the restore shows.
    window_.dialogs.Messages.clear();
  }
  [[nodiscard]] FolderSnapshot Now() const { return testing::Snapshot(game_.Folder()); }

  GameFixture game_;
  Window window_;
};

TEST_F(RestoreBackups, ConfirmedTheBackupsComeBackAndTheTablesBecomeTheBackups) {
  const FolderSnapshot original = Now();
  AddManufacturer("Newmark");
  const FolderSnapshot added = Now();
  const std::size_t makers = window_.form->LoadedData()->Manufacturers.Entries.size();

  // The one queued true answers the restore question with yes.
  window_.dialogs.Replies.push_back(true);
  window_.form->MM12->trigger();
  ASSERT_EQ(window_.dialogs.Questions.size(), 1U);
  const auto& question = window_.dialogs.Questions[0];
  EXPECT_EQ(question.Icon, MessageIcon::Question);
  EXPECT_EQ(question.Caption, "Restore backups");
  EXPECT_EQ(question.DefaultChoice, 1);
  EXPECT_TRUE(
      question.Text.startsWith("Put these tables back from their backups?\n    textdb_en.def from "
                               "textdb_en.bak of "))
      << question.Text.toStdString();
  EXPECT_TRUE(question.Text.contains("\n    menu.def from menu.bak of "));
  EXPECT_TRUE(question.Text.contains("\n    selectcarmanufacturer.mnu from selectcarmanufacturer.bak of "));
  EXPECT_TRUE(question.Text.endsWith(
      "\n\nThe tables as they are now become the new backups: restoring the backups again undoes this."));
  ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
  EXPECT_EQ(window_.dialogs.Messages[0].Icon, MessageIcon::Information);
  EXPECT_EQ(window_.dialogs.Messages[0].Caption, "Backups restored");
  // The backups were taken from the tables before the add, so restoring them gives back the
  // original tables byte for byte.
  EXPECT_EQ(testing::Differences(Tables(original), Tables(Now())), "");
  EXPECT_EQ(window_.form->LoadedData()->Manufacturers.Entries.size(), makers - 1);  // reloaded

  // The restore is undone by another.
  window_.dialogs.Replies.push_back(true);
  window_.form->MM12->trigger();
  // The first restore made the added tables the backups, so this restore brings them back, and the
  // manufacturer count with them.
  EXPECT_EQ(testing::Differences(Tables(added), Tables(Now())), "");
  EXPECT_EQ(window_.form->LoadedData()->Manufacturers.Entries.size(), makers);
}

TEST_F(RestoreBackups, DeclinedNothingChanges) {
  AddManufacturer("Newmark");
  const FolderSnapshot before = Now();
  // Switches the interface to French. No reply is queued, so the question goes unanswered and
  // counts as declined.
  window_.form->LanguageItems[2]->click();
  window_.form->MM12->trigger();  // closed unanswered
  ASSERT_EQ(window_.dialogs.Questions.size(), 1U);
  EXPECT_EQ(window_.dialogs.Questions[0].Caption, "Restaurer les sauvegardes");
  EXPECT_TRUE(
      window_.dialogs.Questions[0].Text.contains(QString::fromUtf8("\n    menu.def depuis menu.bak du ")));
  EXPECT_TRUE(window_.dialogs.Messages.empty());
  EXPECT_EQ(testing::Differences(before, Now()), "");
}

// A set that cannot be restored is refused with its reason before anything is asked.
TEST_F(RestoreBackups, ASetThatDoesNotFitIsRefusedWithItsReason) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> backups;  // name, copied from (empty: garbage)
    const char* reason;
  };
  // Three sets: no backup at all, a carindex backup without the carcyclopedia backup it is made
  // with, and a menu backup holding text that is no table.
  const Case cases[] = {
      {{}, "holds no backup (*.bak) of a table to restore."},
      {{{"tables/carindex.bak", "tables/carindex.def"}, {"tables/textdb_en.bak", "tables/textdb_en.def"}},
       "The backup carcyclopedia.bak is missing, yet carindex.bak is there: they are made together, so the "
       "backups cannot be restored."},
      {{{"tables/menu.bak", ""},
        {"tables/textdb_en.bak", "tables/textdb_en.def"},
        {"tables/menu/selectcarmanufacturer.bak", "tables/menu/selectcarmanufacturer.mnu"}},
       "The backup menu.bak does not follow its table's format and cannot be restored."},
  };
  for (const Case& c : cases) {
    for (const auto& [name, from] : c.backups)
      testing::WriteFile(game_ / name, *from ? testing::ReadFile(game_ / from) : std::string("no table"));
    const FolderSnapshot before = Now();
    window_.dialogs.Messages.clear();
    window_.form->MM12->trigger();
    EXPECT_TRUE(window_.dialogs.Questions.empty());
    ASSERT_EQ(window_.dialogs.Messages.size(), 1U) << c.reason;
    EXPECT_EQ(window_.dialogs.Messages[0].Icon, MessageIcon::Error);
    EXPECT_EQ(window_.dialogs.Messages[0].Caption, "Backups not restored");
    const QString text = window_.dialogs.Messages[0].Text;
    EXPECT_TRUE(text.startsWith("The backups could not be restored.\n\n")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.reason) + "\nNothing was changed.")) << text.toStdString();
    // A refused set writes nothing, compared against the folder as it was just before the trigger.
    EXPECT_EQ(testing::Differences(before, Now()), "");
    // Removing this case's backups means each case sees only its own backups, and the first case
    // finds none.
    for (const auto& [name, from] : c.backups) fs::remove(game_ / name);
  }
}

}  // namespace
}  // namespace vehiquo
