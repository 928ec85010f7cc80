#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>

#include <string>
#include <utility>
#include <vector>

#include "app/namelist.h"
#include "app/panels/deletecarpanel.h"
#include "app/widgets.h"
#include "core/format/codepage.h"
#include "support/gamefixture.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

using testing::GameFixture;
using testing::Path;
using testing::Window;

const char* const kCarLists[] = {"ComboBox4", "ComboBox5", "ComboBox8"};

// A small game whose second car's name holds a letter beyond ASCII ("é" is 0xE9 in
// windows-1252), loaded into a window.
class GameLists : public ::testing::Test {
 protected:
  GameLists() : game_(WithCafe()) {}
  static demo::DemoGame WithCafe() {
    demo::DemoGame game = demo::DescribeGame(testing::SmallGame());
    game.Cars[1].CarName = "Caf\xE9 Racer";
    return game;
  }
  void SetUp() override {
    window_.Show();
    window_.form->ChooseGameFolder(Path(game_.Folder()));
    window_.Find<QPushButton>("Button26")->click();
    ASSERT_TRUE(window_.dialogs.Messages.empty());
  }
  template <typename T>
  T* Find(const char* name) const {
    return window_.Find<T>(name);
  }
  const QAbstractItemModel* Cars() const { return Find<QTableView>("StringGrid1")->model(); }
  // The loaded game's car names as the window should show them.
  QStringList LoadedNames() const {
    QStringList names;
    for (const std::string& name : window_.form->LoadedData()->Cars)
      names.append(QString::fromStdString(ToUtf8(name, CodePage::Windows1252)));
    return names;
  }
  // What each car list and the delete table show; all must be one model.
  void ExpectEveryViewShows(const QStringList& names) const {
    QStringList table;
    for (int row = 0; row < Cars()->rowCount(); ++row) {
      table.append(Cars()->index(row, 2).data().toString());
      EXPECT_EQ(Cars()->index(row, 0).data().toString(), QString::number(row + 1));
    }
    EXPECT_EQ(table, names);
    for (const char* name : kCarLists) {
      auto* list = Find<QComboBox>(name);
      EXPECT_EQ(list->model(), Cars()) << name;
      QStringList items;
      for (int i = 0; i < list->count(); ++i) items.append(list->itemText(i));
      EXPECT_EQ(items, names) << name;
    }
  }

  GameFixture game_;
  Window window_;
};

TEST_F(GameLists, TheCarListsAndTheDeleteTableShareOneModelOfTheLoadedCars) {
  ASSERT_EQ(LoadedNames().size(), static_cast<qsizetype>(game_.Game().Cars.size()));
  EXPECT_EQ(LoadedNames()[1], QString::fromUtf8("Café Racer"));
  ExpectEveryViewShows(LoadedNames());
  auto* vehicles = Find<QComboBox>("ComboBox3");
  EXPECT_NE(vehicles->model(), Cars());
  ASSERT_EQ(vehicles->count(), static_cast<int>(game_.Game().Vehicles.size()));
  for (int i = 0; i < vehicles->count(); ++i)
    EXPECT_EQ(
        vehicles->itemText(i),
        QString::fromStdString(ToUtf8(window_.form->LoadedData()->VehicleNames[static_cast<std::size_t>(i)],
                                      CodePage::Windows1252)));
  // A language switch changes no name, so no list is filled again.
  QSignalSpy resets(Cars(), &QAbstractItemModel::modelReset);
  window_.form->LanguageItems[2]->click();
  window_.form->LanguageItems[0]->click();
  EXPECT_EQ(resets.count(), 0);
}

TEST_F(GameLists, AReloadAfterRemovingACarShowsTheNewCarsInEveryView) {
  const QAbstractItemModel* before = Cars();
  QSignalSpy resets(before, &QAbstractItemModel::modelReset);
  Find<QToolButton>("SpeedButton2")->click();
  window_.form->GroupBox5->SetCurrentRow(2);
  window_.dialogs.Replies.push_back(true);
  Find<QPushButton>("Button25")->click();
  ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
  ASSERT_EQ(window_.form->LoadedData()->Cars.size(), game_.Game().Cars.size() - 1);

  EXPECT_EQ(Cars(), before);
  EXPECT_GE(resets.count(), 1);
  EXPECT_FALSE(LoadedNames().contains(QString::fromUtf8("Café Racer")));
  ExpectEveryViewShows(LoadedNames());
  EXPECT_EQ(window_.form->GroupBox5->CurrentRow(), 1);
  EXPECT_EQ(Find<QComboBox>("ComboBox4")->currentIndex(), 0);
}

// The name search runs over the game's bytes: what is typed is put into its code page,
// and a letter the code page lacks is in no name.
TEST_F(GameLists, TheNameSearchFindsANameBeyondAscii) {
  Find<QToolButton>("SpeedButton2")->click();
  app::DeleteCarPanel& panel = *window_.form->GroupBox5;
  panel.SetCurrentRow(1);
  struct Case {
    const char* typed;
    int found;
  };
  const Case cases[] = {{"CAFé", 2}, {"cafÉ", 1}, {"Жук", 1}, {"é r", 2}};
  for (const Case& c : cases) {
    panel.SetCurrentRow(1);
    Find<QLineEdit>("Edit32")->setText(QString::fromUtf8(c.typed));
    Find<QPushButton>("Button28")->click();
    EXPECT_EQ(panel.CurrentRow(), c.found) << c.typed;
  }
}

// A long list is not measured name by name, yet the popup still fits its widest name,
// which need not be its longest in bytes.
TEST(NameList, TheWidestNameOfALongListIsFoundWithoutMeasuringEach) {
  std::vector<std::string> names(400, "Car");
  // More names longer in bytes than the widest one than a handful.
  for (std::size_t row = 100; row < 130; ++row) names[row] = std::string(16, 'i');
  names[321] = std::string(12, 'W');
  names[222] = "Caf\xE9 \xC6\xC6\xC6";
  app::NameListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetNames(names, CodePage::Windows1252);
  const QFontMetrics metrics(QApplication::font());
  int widest = 0;
  for (int row = 0; row < model.rowCount(); ++row)
    widest = std::max(widest, metrics.horizontalAdvance(model.Name(row)));
  EXPECT_EQ(app::WidestName(model, metrics), widest);
  EXPECT_EQ(model.Name(222), QString::fromUtf8("Café ÆÆÆ"));
  model.Clear();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(app::WidestName(model, metrics), 0);
}

// A list measures its names when it opens, and again after they changed: a reload with a
// longer name must not open as narrow as before.
TEST(NameList, AListOpensAsWideAsItsNamesAfterTheyChanged) {
  app::NameListModel model;
  app::FittingComboBox list(nullptr);
  app::ShowNames(&list, &model);
  const std::vector<std::string> shortNames(40, "Car");
  const std::vector<std::string> longNames = [&] {
    std::vector<std::string> names = shortNames;
    names[33] = std::string(60, 'W');
    return names;
  }();
  const auto widest = [&] {
    int width = 0;
    for (int row = 0; row < model.rowCount(); ++row)
      width = std::max(width, list.view()->fontMetrics().horizontalAdvance(model.Name(row)));
    return width;
  };
  for (const std::vector<std::string>* names : {&shortNames, &longNames}) {
    model.SetNames(*names, CodePage::Windows1252);
    list.showPopup();
    EXPECT_GE(list.view()->minimumWidth(), widest()) << names->size();
    list.hidePopup();
  }
  EXPECT_GT(widest(), list.view()->fontMetrics().horizontalAdvance(QStringLiteral("Car")) * 10);
}

}  // namespace
}  // namespace vehiquo
