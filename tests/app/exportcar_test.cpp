#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <filesystem>
#include <memory>
#include <string>

#include "app/panels/deletecarpanel.h"
#include "cli/runcli.h"
#include "support/gamefixture.h"
#include "support/tempdir.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using app::MessageIcon;
using testing::GameFixture;
using testing::TempDir;
using testing::Window;

class ExportCar : public ::testing::Test {
 protected:
  void Load(int language = 1033) {
    window_ = std::make_unique<Window>(language);
    window_->Show();
    window_->form->ChooseGameFolder(QString::fromStdString(game_.Folder().string()));
    window_->Find<QPushButton>("Button26")->click();
    window_->form->SpeedButton2->click();
  }
  // Exports car `number` from the delete panel into `kit`.
  void Export(int number, const fs::path& kit) {
    window_->form->GroupBox5->SetCurrentRow(number);
    window_->dialogs.Folders.push_back(QString::fromStdString(kit.string()));
    Button()->click();
  }
  [[nodiscard]] QPushButton* Button() const { return window_->Find<QPushButton>("Button27"); }
  [[nodiscard]] const testing::RecordingDialogs::Message& OnlyMessage() const {
    EXPECT_EQ(window_->dialogs.Messages.size(), 1U);
    return window_->dialogs.Messages.back();
  }

  GameFixture game_;
  TempDir kits_;
  std::unique_ptr<Window> window_;
};

// Every car of the game, one of them with a texture only the game's archives hold: the
// window writes the folder the command line writes, file for file.
TEST_F(ExportCar, TheWindowWritesWhatTheCommandLineWritesByteForByte) {
  fs::remove(game_ / "maps/vq_tyre.bmp");
  Load();
  const testing::FolderSnapshot before = testing::Snapshot(game_.Folder());
  const int cars = window_->form->GroupBox5->CarCount();
  ASSERT_GT(cars, 1);
  bool packed = false;
  for (int k = 1; k <= cars; ++k) {
    SCOPED_TRACE("car " + std::to_string(k));
    const fs::path byCli = kits_ / ("cli" + std::to_string(k));
    const fs::path byWindow = kits_ / ("window" + std::to_string(k));
    const testing::CliResult cli = testing::Cli(
        {"export-car", game_.Folder().string(), "--number", std::to_string(k), byCli.string(), "--json"});
    ASSERT_EQ(cli.code, 0) << cli.err;
    const nlohmann::json result = nlohmann::json::parse(cli.out);

    window_->dialogs.Messages.clear();
    Export(k, byWindow);
    const auto& message = OnlyMessage();
    EXPECT_EQ(message.Icon, MessageIcon::Information) << message.Text.toStdString();
    EXPECT_EQ(message.Caption, "Export car");
    EXPECT_TRUE(message.Text.contains(QString::number(result["files"].size()) + " files"))
        << message.Text.toStdString();
    for (const std::string texture : result["textures_from_game"]) {
      packed = true;
      EXPECT_TRUE(message.Text.contains(QString::fromStdString("\n    " + texture)))
          << message.Text.toStdString();
    }
    const testing::FolderSnapshot expected = testing::Snapshot(byCli);
    EXPECT_GT(expected.size(), 3U);
    EXPECT_EQ(testing::Differences(expected, testing::Snapshot(byWindow)), "");
  }
  EXPECT_TRUE(packed);
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game_.Folder())), "");
}

// A folder that holds something, or one inside the game, is refused in the interface
// language and named whole, nothing written; cancelling the folder dialog does nothing at all.
TEST_F(ExportCar, AFolderThatIsNotEmptyIsRefusedInEachLanguage) {
  const fs::path kit = kits_ / "mine";
  testing::WriteFile(kit / "notes.txt", "the player's");
  struct Case {
    int Language;
    const char* Caption;
    const char* NotExported;
    const char* NotEmpty;
  };
  const Case cases[] = {
      {1031, "Auto exportieren", "wurde nicht nach", "ist nicht leer"},
      {1033, "Export car", "was not exported", "is not empty"},
      {1036, "Exporter la voiture", "n'a pas été exportée", "n'est pas vide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Language);
    Load(c.Language);
    Export(2, kit);
    const auto& message = OnlyMessage();
    EXPECT_EQ(message.Icon, MessageIcon::Error);
    EXPECT_EQ(message.Caption, QString::fromUtf8(c.Caption));
    EXPECT_TRUE(message.Text.contains(QString::fromUtf8(c.NotExported))) << message.Text.toStdString();
    EXPECT_TRUE(message.Text.contains(QDir::toNativeSeparators(QString::fromStdString(kit.string()))))
        << message.Text.toStdString();
    EXPECT_TRUE(message.Text.contains(QString::fromUtf8(c.NotEmpty))) << message.Text.toStdString();
    EXPECT_EQ(testing::Snapshot(kit), (testing::FolderSnapshot{{"notes.txt", "the player's"}}));
  }

  // The game is only read: a folder inside it is refused, both named whole.
  const testing::FolderSnapshot game = testing::Snapshot(game_.Folder());
  window_->dialogs.Messages.clear();
  Export(2, game_ / "maps/kit");
  const QString text = OnlyMessage().Text;
  EXPECT_TRUE(text.contains(QStringLiteral(" se trouve dans le dossier du jeu "))) << text.toStdString();
  EXPECT_TRUE(text.contains(QDir::toNativeSeparators(QString::fromStdString((game_ / "maps/kit").string()))))
      << text.toStdString();
  EXPECT_EQ(testing::Differences(game, testing::Snapshot(game_.Folder())), "");
  EXPECT_FALSE(fs::exists(game_ / "maps/kit"));

  window_->dialogs.Messages.clear();
  Button()->click();  // no folder queued: the dialog is cancelled
  EXPECT_TRUE(window_->dialogs.Messages.empty());
  EXPECT_FALSE(fs::exists(kits_ / "window"));
}

// The notes of an export come in the interface language, its files named as the game
// names them.
TEST_F(ExportCar, NotesComeInTheInterfaceLanguage) {
  const std::string model = game_.Game().Cars[0].ModelName;
  // The first colour's second model, which the game keeps beside its first.
  testing::WriteFile(game_ / ("models/" + model + "10.4ds"), "another model");
  Load(1031);
  Export(1, kits_ / "kit");
  const auto& message = OnlyMessage();
  EXPECT_EQ(message.Icon, MessageIcon::Information) << message.Text.toStdString();
  EXPECT_TRUE(message.Text.contains(
      QString::fromStdString("models/" + model + "10.4ds der Farbe 1 weicht vom ersten ab")))
      << message.Text.toStdString();
}

// Export follows the current car: none before a load or without a current row.
TEST_F(ExportCar, TheButtonNeedsAChosenCar) {
  Window window;
  window.Show();
  window.form->SpeedButton2->click();
  auto* button = window.Find<QPushButton>("Button27");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isEnabled());
  window.form->ChooseGameFolder(QString::fromStdString(game_.Folder().string()));
  window.Find<QPushButton>("Button26")->click();
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(testing::ShownText(button), "Export car…");
  window.Find<QTableView>("StringGrid1")->setCurrentIndex({});
  EXPECT_FALSE(button->isEnabled());
  button->click();
  EXPECT_TRUE(window.dialogs.Prompts.empty());
  window.form->GroupBox5->SetCurrentRow(3);
  EXPECT_TRUE(button->isEnabled());
}

// A car whose models the game keeps packed cannot be exported: the button closes for it
// and says why, naming the files, in the interface language; the next car opens it again.
TEST_F(ExportCar, TheButtonClosesForACarWhoseModelsArePackedAndSaysWhy) {
  const demo::DemoCar& car = game_.Game().Cars[2];
  for (int d = 0; d < car.Colours; ++d)
    fs::remove(game_ / ("models/" + car.ModelName + "0" + std::to_string(d) + ".4ds"));
  const std::string first = car.ModelName + "00.4ds";
  const struct {
    int Language;
    const char* Why;
  } cases[] = {
      {1031, "in seinen Archiven gepackt"}, {1033, "packed in its archives"}, {1036, "dans ses archives"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    Load(c.Language);
    const auto* reason = window_->form->GroupBox5->findChild<QLabel*>(QStringLiteral("ReasonLine"));
    ASSERT_NE(reason, nullptr);
    window_->form->GroupBox5->SetCurrentRow(3);
    EXPECT_FALSE(Button()->isEnabled());
    EXPECT_TRUE(Button()->toolTip().contains(QString::fromStdString(first)))
        << Button()->toolTip().toStdString();
    EXPECT_TRUE(Button()->toolTip().contains(QString::fromUtf8(c.Why))) << Button()->toolTip().toStdString();
    EXPECT_EQ(reason->text(), Button()->toolTip());
    window_->form->GroupBox5->SetCurrentRow(2);
    EXPECT_TRUE(Button()->isEnabled());
    EXPECT_EQ(Button()->toolTip(), "");
  }
}

}  // namespace
}  // namespace vehiquo

namespace vehiquo {
namespace {

// The export button reads whole under the car's picture in every language, clear of the
// controls around it.
TEST(Layout, TheExportButtonFitsUnderThePicture) {
  GameFixture game;
  Window window;
  window.Show();
  window.form->ChooseGameFolder(QString::fromStdString(game.Folder().string()));
  window.Find<QPushButton>("Button26")->click();
  window.form->SpeedButton2->click();
  auto* button = window.Find<QPushButton>("Button27");
  for (int l = 0; l < 3; ++l) {
    window.form->LanguageItems[static_cast<std::size_t>(l)]->click();
    SCOPED_TRACE(l);
    EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
    for (const QObject* child : button->parentWidget()->children()) {
      const auto* sibling = qobject_cast<const QWidget*>(child);
      if (sibling == nullptr || sibling == button) continue;
      EXPECT_FALSE(sibling->geometry().intersects(button->geometry())) << sibling->objectName().toStdString();
    }
  }
}

}  // namespace
}  // namespace vehiquo
