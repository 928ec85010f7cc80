// The health of the game folder in the window: the check on demand, and damage named as
// soon as a load finds it.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "app/panels/deletecarpanel.h"
#include "support/damagedgames.h"
#include "support/gamefixture.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

using app::MessageIcon;
using testing::GameFixture;
using testing::Window;

class HealthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.Show();
    window_.form->ChooseGameFolder(QString::fromStdString(game_.Folder().string()));
  }
  void Load() { window_.Find<QPushButton>("Button26")->click(); }
  // The damage players found first: ten bytes cut from the car index.
  void CutTheCarIndex() {
    for (const testing::DamagedGame& damaged : testing::DamagedGames())
      if (damaged.File == "tables/carindex.def" && damaged.Kind == ErrorKind::PartialRecord) {
        damaged.Damage(game_.Folder());
        return;
      }
    FAIL() << "no damaged car index among the cases";
  }

  GameFixture game_;
  Window window_;
};

TEST_F(HealthTest, TheCheckReportsAHealthyFolderThenNamesTheDamageInTheInterfaceLanguage) {
  window_.form->MM13->trigger();
  ASSERT_EQ(window_.dialogs.Reports.size(), 1U);
  EXPECT_EQ(window_.dialogs.Reports[0].Icon, MessageIcon::Information);
  EXPECT_TRUE(window_.dialogs.Reports[0].Text.contains("No damage: the game folder can be changed.")) << window_.dialogs.Reports[0].Text.toStdString();

  CutTheCarIndex();
  const auto before = testing::Snapshot(game_.Folder());
  struct Case {
    int LanguageItem;
    const char* Title;
    const char* Kind;
  };
  for (const Case& c : {Case{0, "Spielordner prüfen", "Schaden — tables/carindex.def: "},
                        Case{1, "Check game folder", "Damage — tables/carindex.def: "},
                        Case{2, "Vérifier le dossier du jeu", "Dommage — tables/carindex.def : "}}) {
    window_.form->LanguageItems[static_cast<std::size_t>(c.LanguageItem)]->click();
    window_.dialogs.Reports.clear();
    window_.form->MM13->trigger();
    ASSERT_EQ(window_.dialogs.Reports.size(), 1U);
    const auto& report = window_.dialogs.Reports[0];
    EXPECT_EQ(report.Icon, MessageIcon::Warning);
    EXPECT_EQ(report.Caption, QString::fromUtf8(c.Title));
    EXPECT_TRUE(report.Text.contains(QString::fromUtf8(c.Kind))) << report.Text.toStdString();
  }
  // The check writes nothing, not even a lock.
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game_.Folder())), "");
}

TEST_F(HealthTest, ALoadThatFindsDamageSaysSoAtOnce) {
  CutTheCarIndex();
  window_.form->LanguageItems[1]->click();
  Load();
  ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
  EXPECT_EQ(window_.dialogs.Messages[0].Icon, MessageIcon::Warning);
  EXPECT_EQ(window_.dialogs.Messages[0].Caption, "Damaged tables");
  EXPECT_TRUE(window_.dialogs.Messages[0].Text.contains("\n    The file carindex.def"))
      << window_.dialogs.Messages[0].Text.toStdString();
  ASSERT_TRUE(window_.form->LoadedData().has_value());  // shown as far as it can be read
}

// Each mode that would write a damaged table says so on its line and in its mode
// button's tooltip and opens no button that leads to the refusal; the others stay open.
// The warning comes once per load the player asks for, not again after an operation.
TEST(DamagedFolder, TheModesThatWouldWriteADamagedTableAreClosedWithTheReason) {
  for (const testing::DamagedGame& damaged : testing::DamagedGames()) {
    SCOPED_TRACE(damaged.Name);
    GameFixture game;
    damaged.Damage(game.Folder());
    Window window;
    window.Show();
    window.form->ChooseGameFolder(testing::Path(game.Folder()));
    window.Find<QPushButton>("Button26")->click();
    ASSERT_EQ(window.dialogs.Messages.size(), 1U);
    const QString table = QString::fromStdString(std::filesystem::path(damaged.File).filename().string());
    const std::array<testing::Window::ModeState, 3> modes = window.Modes();
    const bool blocks[] = {damaged.BlocksAddCar, damaged.BlocksRemoveCar, damaged.BlocksAddManufacturer};
    for (std::size_t k = 0; k < modes.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(modes[k].Open, !blocks[k]);
      EXPECT_EQ(modes[k].Line.contains(table), blocks[k]) << modes[k].Line.toStdString();
      EXPECT_EQ(modes[k].Tip, modes[k].Line);
    }

    // An operation the damage lets through reloads without warning again.
    window.dialogs.Messages.clear();
    if (!damaged.BlocksAddManufacturer) {
      window.Find<QToolButton>("SpeedButton3")->click();
      window.Find<QLineEdit>("Edit1")->setText("Mended Motors");
      window.Find<QWidget>("GroupBox2")->findChild<QPushButton*>("Button1")->click();
    } else {
      window.Find<QToolButton>("SpeedButton2")->click();
      window.form->GroupBox5->SetCurrentRow(2);
      window.dialogs.Replies.push_back(true);
      window.Find<QPushButton>("Button25")->click();
    }
    ASSERT_EQ(window.dialogs.Messages.size(), 1U);
    EXPECT_EQ(window.dialogs.Messages[0].Icon, MessageIcon::Information)
        << window.dialogs.Messages[0].Text.toStdString();
    // The player's own load warns again, unless the operation mended it (a manufacturer
    // the cars knew and the menu had lost).
    window.dialogs.Messages.clear();
    window.Find<QPushButton>("Button26")->click();
    ASSERT_TRUE(window.form->LoadedData().has_value());
    EXPECT_EQ(window.dialogs.Messages.size(), window.form->LoadedData()->Damage.empty() ? 0U : 1U);
  }
}

}  // namespace
}  // namespace vehiquo
