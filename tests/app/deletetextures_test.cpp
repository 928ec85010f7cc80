// Deleting a car that Vehiquo added: the question offers the textures only that car
// brought, apart from its files, and a check box takes them too.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <string>

#include "app/panels/deletecarpanel.h"
#include "core/change/transaction.h"
#include "core/ops/addcar.h"
#include "support/gamefixture.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::ModelFile;
using testing::Path;
using testing::WriteFile;

class DeleteTexturesTest : public ::testing::Test {
 protected:
  DeleteTexturesTest() {
    // Each car brings a texture of its own; the chrome comes with both.
    WriteFile(kit_ / "first.4ds", ModelFile("first", {"vq_paint.tga", "vq_chrome.tga"}));
    WriteFile(kit_ / "second.4ds", ModelFile("second", {"vq_decal.tga", "vq_chrome.tga"}));
    WriteFile(kit_ / "vq_decal.tga", "decal");
    WriteFile(kit_ / "boom.4ds", ModelFile("boom"));
    WriteFile(kit_ / "vq_paint.tga", "paint");
    WriteFile(kit_ / "vq_chrome.tga", "chrome");
    Add("First", "vq_first", kit_ / "first.4ds");
    Add("Second", "vq_second", kit_ / "second.4ds");
    first_ = static_cast<int>(game_.Game().Cars.size()) + 1;
  }
  void SetUp() override {
    window_.Show();
    window_.form->ChooseGameFolder(Path(game_.Folder()));
    window_.Find<QPushButton>("Button26")->click();
    ASSERT_TRUE(window_.dialogs.Messages.empty());
    window_.Find<QToolButton>("SpeedButton2")->click();
  }
  void Add(const char* name, const char* model, const fs::path& file) {
    NewCar car;
    car.CarName = name;
    car.ModelName = model;
    car.Colours = {{"Red", file, {}, true}};
    car.ExplosionFile = kit_ / "boom.4ds";
    const GameData data = game_.Load();
    FileLayer files;
    RunTransaction(PlanAddCar(data, game_.Folder(), car), files, {});
  }
  // Asks to delete car `number` and answers: Yes or No, the box ticked or not.
  const testing::RecordingDialogs::Question& Delete(int number, bool yes, bool tick) {
    window_.form->GroupBox5->SetCurrentRow(number);
    window_.dialogs.Replies.push_back(yes);
    window_.dialogs.Ticks.push_back(tick);
    window_.dialogs.Questions.clear();
    window_.form->findChild<QPushButton*>("Button25")->click();
    EXPECT_EQ(window_.dialogs.Questions.size(), 1U);
    return window_.dialogs.Questions.back();
  }

  testing::TempDir kit_;
  testing::GameFixture game_;
  testing::Window window_;
  int first_ = 0;
};

TEST_F(DeleteTexturesTest, TheQuestionListsTheCarsOwnTexturesApartInEachLanguage) {
  struct Case {
    int Language;
    const char* Heading;
    const char* Shared;
    const char* Option;
  };
  const Case cases[] = {
      {0, "Diese Texturen hat nur dieses Auto mitgebracht:",
       "maps/vq_chrome.tga bleibt: Das Auto mit dem Modell „vq_second“ wurde ebenfalls damit installiert.",
       "Diese Texturen auch löschen"},
      {1, "Only this car brought these textures:",
       "maps/vq_chrome.tga stays: the car with the model “vq_second” was installed with it too.",
       "Delete these textures too"},
      {2, "Seule cette voiture a apporté ces textures :",
       "maps/vq_chrome.tga est conservé : la voiture au modèle « vq_second » a aussi été installée avec.",
       "Supprimer aussi ces textures"},
  };
  const auto before = testing::Snapshot(game_.Folder());
  for (const Case& c : cases) {
    window_.form->LanguageItems[c.Language]->click();
    const auto& question = Delete(first_, false, true);
    const QString text = question.Text;
    SCOPED_TRACE(text.toStdString());
    // The paint under its own heading, after the files that go with the car.
    const qsizetype files = text.indexOf(QStringLiteral("\n    models/vq_first.4ds"));
    const qsizetype heading =
        text.indexOf(QString::fromUtf8(c.Heading) + QStringLiteral("\n    maps/vq_paint.tga\n"));
    EXPECT_GE(files, 0);
    EXPECT_GT(heading, files);
    EXPECT_EQ(text.count(QStringLiteral("vq_paint.tga")), 1);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.Shared)));
    EXPECT_EQ(question.Option, QString::fromUtf8(c.Option));
    EXPECT_FALSE(question.OptionDefault);
    EXPECT_EQ(question.DefaultChoice, 1);
  }
  // No deletes nothing, whatever the box says.
  EXPECT_TRUE(window_.dialogs.Messages.empty());
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game_.Folder())), "");
}

TEST_F(DeleteTexturesTest, TheTexturesGoOnlyWhenTheBoxIsTicked) {
  // Left unticked: the car goes, its paint stays.
  Delete(first_, true, false);
  ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
  EXPECT_TRUE(window_.dialogs.Messages[0].Text.contains(
      QString::fromUtf8("The texture vq_paint.tga, which only this car brought, was kept.")))
      << window_.dialogs.Messages[0].Text.toStdString();
  EXPECT_FALSE(fs::exists(game_ / "models/vq_first.4ds"));
  EXPECT_EQ(testing::ReadFile(game_ / "maps/vq_paint.tga"), "paint");
  EXPECT_EQ(testing::ReadFile(game_ / "maps/vq_chrome.tga"), "chrome");

  // The second car moved up; ticked, its decal goes with it. The paint, no car's any
  // more, is not offered; the chrome only ever came with the second car as it was.
  window_.dialogs.Messages.clear();
  const auto& question = Delete(first_, true, true);
  EXPECT_TRUE(question.Text.contains(QStringLiteral("textures:\n    maps/vq_decal.tga\n")))
      << question.Text.toStdString();
  EXPECT_FALSE(question.Text.contains(QStringLiteral("vq_paint")));
  ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
  EXPECT_EQ(window_.dialogs.Messages[0].Icon, app::MessageIcon::Information)
      << window_.dialogs.Messages[0].Text.toStdString();
  EXPECT_TRUE(window_.dialogs.Messages[0].Text.contains(
      QString::fromUtf8("The texture vq_decal.tga, which only this car brought, was removed.")));
  EXPECT_FALSE(fs::exists(game_ / "models/vq_second.4ds"));
  EXPECT_FALSE(fs::exists(game_ / "maps/vq_decal.tga"));
  EXPECT_EQ(testing::ReadFile(game_ / "maps/vq_paint.tga"), "paint");
  EXPECT_EQ(testing::ReadFile(game_ / "maps/vq_chrome.tga"), "chrome");
  EXPECT_EQ(window_.form->LoadedData()->Cars.size(), game_.Game().Cars.size());
}

TEST_F(DeleteTexturesTest, ACarWithoutTexturesToOfferHasNoBox) {
  // A car of the game as it came: nothing recorded, a tick is no answer.
  const auto& question = Delete(first_ - 1, false, true);
  EXPECT_TRUE(question.Option.isEmpty());
  EXPECT_FALSE(question.Text.contains(QStringLiteral("Only this car brought")));
}

// The platform's box: the check box as the player leaves it comes back with the answer,
// off unless asked; an empty option shows none.
TEST(Dialogs, TheQuestionWithAnOptionReturnsTheBoxAsLeft) {
  app::QtDialogs dialogs;
  dialogs.SetLanguage(app::Language::English);
  struct Case {
    QString Option;
    bool Tick;
    bool Yes;
  };
  const Case cases[] = {{"Delete these textures too", true, true},
                        {"Delete these textures too", false, true},
                        {"Delete these textures too", true, false},
                        {"", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Option.toStdString() + (c.Tick ? " ticked" : "") + (c.Yes ? " yes" : " no"));
    bool sawBox = false;
    bool startedOff = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      if (auto* option = box->findChild<QCheckBox*>("OptionBox")) {
        sawBox = true;
        startedOff = !option->isChecked();
        option->setChecked(c.Tick);
      }
      for (QAbstractButton* button : box->buttons())
        if (testing::ShownText(button) == (c.Yes ? "Yes" : "No")) button->click();
    });
    const app::OptionAnswer answer =
        dialogs.AskWithOption(nullptr, app::MessageIcon::Warning, "Delete car?", "Text", c.Option, false);
    EXPECT_EQ(sawBox, !c.Option.isEmpty());
    EXPECT_TRUE(!sawBox || startedOff);
    EXPECT_EQ(answer.Yes, c.Yes);
    EXPECT_EQ(answer.Option, sawBox && c.Tick);
  }
}

}  // namespace
}  // namespace vehiquo
