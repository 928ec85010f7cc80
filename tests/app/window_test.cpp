/*
 * Tests the main window through the Window fixture, whose registry, environment and dialogs the
 * tests preset and read, covering start-up language, loading, mode switching, translated captions,
 * help, About, layout fit, answer key letters and the reasons shown for disabled controls.
 * Controls are found by object name, so each expectation is tied to a designed control name.
 * LoadedWindow's SetUp chooses a GameFixture folder and clicks Button26 before each of its tests,
 * so they start in the loaded state. window.dialogs records Messages, Questions and Opened URLs
 * and supplies queued Files, so tests clear or preset them before the step they check.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QSet>
#include <QTimer>

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolButton>

#include "app/dialogs.h"
#include "app/form5.h"
#include "app/panels/addcarpanel.h"
#include "app/panels/deletecarpanel.h"
#include "app/texts/languages.h"
#include "app/widgets.h"
#include "core/change/transaction.h"
#include "support/damagedgames.h"
#include "support/gamefixture.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using app::Language;
using app::MessageIcon;
using testing::GameFixture;
using testing::Window;

using testing::Path;

// Each case builds a fresh Window from a system language id and checks the chosen language, the
// load button's caption, the title and the state before anything is loaded.
TEST(StartUp, SystemLanguagePicksTheInterfaceLanguage) {
  struct Case {
    int systemId;
    Language language;
    const char* loadButton;
  };
  // Only 1031 and 1036 give German and French; every other id listed here, 1033 included, gives
  // English.
  const Case cases[] = {
      {1031, Language::German, "Dateien laden"}, {1036, Language::French, "Charger les fichiers"},
      {1033, Language::English, "Load files"},   {2055, Language::English, "Load files"},
      {3084, Language::English, "Load files"},   {1049, Language::English, "Load files"}};
  for (const Case& c : cases) {
    Window window(c.systemId);
    app::TForm1& form = window.Show();
    EXPECT_EQ(form.CurrentLanguage(), c.language) << c.systemId;
    EXPECT_EQ(testing::ShownText(window.Find<QPushButton>("Button26")), QString::fromUtf8(c.loadButton));
    EXPECT_EQ(form.windowTitle(), "Vehiquo " VEHIQUO_CMAKE_VERSION_TEXT);
    EXPECT_TRUE(window.Find<QWidget>("GroupBox1")->isVisible());
    // Nothing is loaded yet, so the add-car mode button starts disabled.
    EXPECT_FALSE(window.Find<QToolButton>("SpeedButton1")->isEnabled());
    // The status text starts with exactly one space: the second check rules out two.
    EXPECT_TRUE(window.form->StatusText->text().startsWith(' '));
    EXPECT_FALSE(window.form->StatusText->text().startsWith("  "));
  }
}

TEST(StartUp, RegistryProposesTheGameFolder) {
  GameFixture game;
  Window window;
  // Eighteen bytes with type 3: the seventeen characters of the folder path and a terminating NUL.
  // The lambda below expects the path without that NUL, so the window must drop it before mapping.
  window.registry.Set("Software\\Pellmark\\Vantrel", "idir", {3, std::string("C:\\Games\\Vantrel\\\0", 18)});
  window.environment.MapRegistryFolder = [&](const std::string& folder) {
    EXPECT_EQ(folder, "C:\\Games\\Vantrel\\");
    return game.Folder();
  };
  // A new form is built from the environment after the mapping is installed, so the mapping is in
  // place when this form starts.
  window.form = std::make_unique<app::TForm1>(window.environment);
  window.Show();
  EXPECT_TRUE(window.Find<QPushButton>("Button26")->isEnabled());
  // startsWith, not equality: the folder field may show more after the folder's path.
  EXPECT_TRUE(window.form->AdvDirectoryEdit1->text().startsWith(Path(game.Folder())));
}

// A value of type 1 and eight bytes is refused with one error message. Though the system id is
// 1036, the load button keeps the German caption, not the French one the first test expects for
// that id.
TEST(StartUp, StringValueInTheRegistryIsReportedAndKeepsTheDesignedTexts) {
  Window window(1036);
  window.registry.Set("Software\\Pellmark\\Vantrel", "idir", {1, std::string("C\0:\0\\\0\0\0", 8)});
  window.Show();
  ASSERT_EQ(window.dialogs.Messages.size(), 1U);
  EXPECT_EQ(window.dialogs.Messages[0].Caption, "Vehiquo");
  // No full stop is added: the text ends in a character before it.
  EXPECT_EQ(window.dialogs.Messages[0].Text, "Invalid data type for 'idir'");
  EXPECT_EQ(window.dialogs.Messages[0].Icon, MessageIcon::Error);
  EXPECT_EQ(window.Find<QPushButton>("Button26")->text(), "Dateien laden");
}

// Starts each test with a loaded game: SetUp shows the window, chooses the fixture's folder and
// loads it.
class LoadedWindow : public ::testing::Test {
 protected:
  // An ASSERT failing here ends SetUp, and the test body is not run.
  void SetUp() override {
    window_.Show();
    window_.form->ChooseGameFolder(Path(game_.Folder()));
    ASSERT_TRUE(window_.Find<QPushButton>("Button26")->isEnabled());
    window_.Find<QPushButton>("Button26")->click();
    // A load that succeeds shows no message; any message here means the fixture's game did not
    // load.
    ASSERT_TRUE(window_.dialogs.Messages.empty());
  }
  template <typename T>
  T* Find(const char* name) const {
    return window_.Find<T>(name);
  }
  // Dereferences the car grid's model, so it may only be called while the grid has one.
  const QAbstractItemModel& Cars() const { return *Find<QTableView>("StringGrid1")->model(); }

  // Declared before window_, so the game folder is made first and outlives the window, which
  // members destroy in reverse order.
  GameFixture game_;
  Window window_;
};

TEST_F(LoadedWindow, LoadFillsEveryListAndEntersTheLoadedState) {
  const demo::DemoGame& game = game_.Game();
  // All three lists hold every car in game order; reading item 2 needs the fixture to have at
  // least three cars.
  for (const char* name : {"ComboBox4", "ComboBox5", "ComboBox8"}) {
    auto* list = Find<QComboBox>(name);
    ASSERT_EQ(list->count(), static_cast<int>(game.Cars.size())) << name;
    EXPECT_EQ(list->itemText(2), QString::fromStdString(game.Cars[2].CarName));
  }
  EXPECT_EQ(Find<QComboBox>("ComboBox3")->count(), static_cast<int>(game.Vehicles.size()));
  EXPECT_EQ(Find<QComboBox>("ComboBox1")->count(), static_cast<int>(game.ManufacturerNames.size()));
  for (const char* name : {"SpeedButton1", "SpeedButton2", "SpeedButton3", "Edit16", "Edit18", "Button25"})
    EXPECT_TRUE(Find<QWidget>(name)->isEnabled()) << name;
  EXPECT_FALSE(Find<QWidget>("Button22")->isEnabled());
  // The selections a fresh load leaves: index 1 in two lists, "1" in ComboBox2, row 1 in
  // GroupBox5.
  EXPECT_EQ(Find<QComboBox>("ComboBox9")->currentIndex(), 1);
  EXPECT_EQ(Find<QComboBox>("ComboBox6")->currentIndex(), 1);
  EXPECT_EQ(Find<QComboBox>("ComboBox2")->currentText(), "1");
  EXPECT_EQ(window_.form->GroupBox5->CurrentRow(), 1);
  EXPECT_TRUE(Find<QRadioButton>("RadioButton6")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>("RadioButton8")->isChecked());
  // Loading twice gives the same content.
  Find<QPushButton>("Button26")->click();
  EXPECT_EQ(Find<QComboBox>("ComboBox4")->count(), static_cast<int>(game.Cars.size()));
  EXPECT_EQ(Cars().rowCount(), static_cast<int>(game.Cars.size()));
  // The text grid, never shown, shows every text once it is.
  auto* texts = Find<QTableView>("StringGrid2");
  // The text grid has a model only while shown: it is attached on show and dropped again on hide.
  EXPECT_EQ(texts->model(), nullptr);
  texts->show();
  ASSERT_NE(texts->model(), nullptr);
  EXPECT_EQ(texts->model()->rowCount(), static_cast<int>(game.Texts.Entries.size()));
  EXPECT_FALSE(texts->isColumnHidden(1));  // set up as shown: the id column has its width
  texts->hide();
  EXPECT_EQ(texts->model(), nullptr);
}

TEST_F(LoadedWindow, FailedLoadNamesTheFileInTheCurrentLanguage) {
  // Ten bytes of 0x7F replace the vehicle table, so the next load fails on that file.
  testing::WriteFile(game_ / "tables/vehicles.bin", std::string(10, '\x7F'));
  // LanguageItems index 2 is French, 0 German and 1 English, as the captions checked in these
  // tests show.
  window_.form->LanguageItems[2]->click();
  Find<QPushButton>("Button26")->click();
  ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
  EXPECT_EQ(window_.dialogs.Messages[0].Caption, "Erreur");
  EXPECT_EQ(window_.dialogs.Messages[0].Text, "Erreur lors du chargement de vehicles.bin.");
  // A failed load leaves the loaded state: mode buttons and inputs are disabled and the car grid
  // is empty.
  EXPECT_FALSE(Find<QWidget>("SpeedButton2")->isEnabled());
  EXPECT_FALSE(Find<QWidget>("Edit16")->isEnabled());
  EXPECT_EQ(Cars().rowCount(), 0);
}

// Each mode button shows its own group and hides the others, while text typed in a hidden group
// stays.
TEST_F(LoadedWindow, ModeButtonsShowOneGroupAndKeepInputs) {
  Find<QLineEdit>("Edit16")->setText("Kept");
  Find<QToolButton>("SpeedButton2")->click();
  EXPECT_TRUE(Find<QWidget>("GroupBox5")->isVisible());
  EXPECT_FALSE(Find<QWidget>("GroupBox1")->isVisible());
  EXPECT_FALSE(Find<QWidget>("GroupBox2")->isVisible());
  Find<QToolButton>("SpeedButton3")->click();
  EXPECT_TRUE(Find<QWidget>("GroupBox2")->isVisible());
  EXPECT_FALSE(Find<QWidget>("GroupBox5")->isVisible());
  EXPECT_FALSE(Find<QWidget>("GroupBox4")->isVisible());
  Find<QToolButton>("SpeedButton1")->click();
  EXPECT_TRUE(Find<QWidget>("GroupBox1")->isVisible());
  EXPECT_EQ(Find<QLineEdit>("Edit16")->text(), "Kept");
}

TEST_F(LoadedWindow, LanguageSwitchKeepsSelectionsInputsAndPage) {
  Find<QComboBox>("ComboBox9")->setCurrentIndex(1);
  Find<QLineEdit>("Edit16")->setText("Name");
  Find<QLineEdit>("Edit18")->setText("model");
  // Button22 moves the wizard on, making Panel2 visible; the switch below must keep that page.
  Find<QPushButton>("Button22")->click();
  ASSERT_TRUE(Find<QWidget>("Panel2")->isVisible());
  window_.form->LanguageItems[0]->click();
  // The same selected index reads "Heck" in German and "Propulsion" in French, so list items are
  // retranslated in place.
  EXPECT_EQ(Find<QComboBox>("ComboBox9")->currentText(), "Heck");
  window_.form->LanguageItems[2]->click();
  EXPECT_EQ(Find<QComboBox>("ComboBox9")->currentText(), "Propulsion");
  EXPECT_TRUE(Find<QWidget>("Panel2")->isVisible());
  EXPECT_EQ(Find<QLineEdit>("Edit16")->text(), "Name");
  EXPECT_EQ(window_.form->RadioGroup1->title(), "Langue");
  EXPECT_EQ(window_.form->LanguageItems[0]->text(), "Deutsch");
  // The car grid's column 2 header follows the language too.
  EXPECT_EQ(Cars().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Voiture");
}

TEST_F(LoadedWindow, ChangingTheFolderLeavesTheLoadedState) {
  GameFixture other;
  // Choosing another folder, even a valid one, drops the loaded data; loading is offered again.
  window_.form->ChooseGameFolder(Path(other.Folder()));
  EXPECT_FALSE(Find<QWidget>("SpeedButton1")->isEnabled());
  EXPECT_FALSE(window_.form->LoadedData().has_value());
  EXPECT_TRUE(Find<QPushButton>("Button26")->isEnabled());
}

// Every key in each language's Captions names an object of the form, and every ListItems key names
// a combo box holding exactly that many items.
TEST(Captions, EveryTranslatedNameIsAControlOfTheWindow) {
  Window window;
  window.Show();
  for (Language language : {Language::German, Language::English, Language::French}) {
    const app::LanguageTexts& texts = app::TextsFor(language);
    for (auto it = texts.Captions.cbegin(); it != texts.Captions.cend(); ++it)
      EXPECT_NE(window.form->findChild<QObject*>(it.key()), nullptr) << it.key().toStdString();
    for (auto it = texts.ListItems.cbegin(); it != texts.ListItems.cend(); ++it)
      EXPECT_EQ(window.Find<QComboBox>(it.key())->count(), it.value().size()) << it.key().toStdString();
  }
  // The About window's close button is not the add-manufacturer button.
  EXPECT_EQ(window.form->Form5->Button1->text(), "Close");
  EXPECT_EQ(testing::ShownText(window.Find<QWidget>("GroupBox2")->findChild<QPushButton*>("Button1")),
            "Add manufacturer");
}

TEST(Help, MissingFileWarnsAndAPresentOneIsOpened) {
  testing::TempDir program;
  // The second argument is the program folder; help files are looked for under its help/ folder,
  // and the system id 1036 picks the French file.
  Window window(1036, Path(program.Path()));
  window.Show();
  window.form->MM22->trigger();
  ASSERT_EQ(window.dialogs.Messages.size(), 1U);
  EXPECT_EQ(window.dialogs.Messages[0].Icon, MessageIcon::Warning);
  EXPECT_EQ(window.dialogs.Messages[0].Caption, "Fichier d'aide introuvable");
  // Once the French help file exists, the next trigger opens it as a local-file URL instead of
  // warning.
  testing::WriteFile(program / "help/vqh_fr_help.html", "<html></html>");
  window.form->MM22->trigger();
  ASSERT_EQ(window.dialogs.Opened.size(), 1);
  EXPECT_EQ(window.dialogs.Opened[0], QUrl::fromLocalFile(Path(program / "help/vqh_fr_help.html")));

  // Where no browser takes it, the player learns where the help lies.
  window.dialogs.Messages.clear();
  // With ShellOpens false the fake reports that nothing opened the file, and the window answers
  // with a message naming it.
  window.dialogs.ShellOpens = false;
  window.form->MM22->trigger();
  ASSERT_EQ(window.dialogs.Messages.size(), 1U);
  EXPECT_EQ(window.dialogs.Messages[0].Caption, "Aide non ouverte");
  EXPECT_TRUE(window.dialogs.Messages[0].Text.contains("vqh_fr_help.html"));
}

// Qt's own buttons and dialogs follow the interface language where the system has Qt's
// translations (the set-up installs them).
TEST(QtTexts, FollowTheInterfaceLanguage) {
  // German id, so Qt's own strings should come in German once translations are installed.
  Window window(1031);
  window.Show();
  const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
  // Without Qt's translations, translate returns the source text unchanged, and nothing here can
  // be checked.
  if (cancel == "Cancel") GTEST_SKIP() << "Qt's translations are not installed";
  EXPECT_EQ(cancel, "Abbrechen");
  window.form->LanguageItems[2]->click();
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuler");
  // Switching to English makes Qt's string read as its source again.
  window.form->LanguageItems[1]->click();
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

// For every dialog filter, each pattern after the '|' appears exactly once in the Qt form, which
// ends with ')' and holds no ';'.
TEST(FileDialogs, ShowEachPatternOnce) {
  for (const app::Language language :
       {app::Language::German, app::Language::English, app::Language::French}) {
    for (const QString& filter : app::TextsFor(language).DialogFilters) {
      const QString shown = app::QtNameFilter(filter);
      SCOPED_TRACE(shown.toStdString());
      // The patterns are the part after the first '|', split on "; ".
      for (const QString& pattern : filter.mid(filter.indexOf(u'|') + 1).split(QStringLiteral("; ")))
        EXPECT_EQ(shown.count(pattern), 1) << pattern.toStdString();
      EXPECT_TRUE(shown.endsWith(u')'));
      EXPECT_FALSE(shown.contains(u';'));
    }
  }
  // Worked case: the semicolon inside the brackets becomes a space and the part after '|' is
  // dropped, giving "(*.bmp *.tga)".
  EXPECT_EQ(app::QtNameFilter("Vantrel texture files (*.bmp; *.tga)|*.bmp; *.tga"),
            "Vantrel texture files (*.bmp *.tga)");
}

TEST(About, OneWindowThatFollowsTheLanguage) {
  Window window;
  window.Show();
  // Triggered twice, yet the form has exactly one TForm5 child.
  window.form->MM21->trigger();
  window.form->MM21->trigger();
  EXPECT_EQ(window.form->findChildren<app::TForm5*>().size(), 1);
  EXPECT_TRUE(window.form->Form5->isVisible());
  EXPECT_EQ(window.form->Form5->windowTitle(), "About");
  window.form->LanguageItems[0]->click();
  // The open About window's title and close button follow a later switch to German.
  EXPECT_EQ(window.form->Form5->windowTitle(), "Info");
  EXPECT_EQ(window.form->Form5->Button1->text(), QString::fromUtf8("Schließen"));
  // Of a mail link and a relative page, exactly one reaches Opened.
  window.form->Form5->LinkClicked("mailto:someone@example.invalid");
  window.form->Form5->LinkClicked("relative/page.html");
  ASSERT_EQ(window.dialogs.Opened.size(), 1);
}

}  // namespace
}  // namespace vehiquo

namespace vehiquo {
namespace {

// Car numbers of five digits read whole, and a file field shows its whole choice on
// hovering; the About text fits its window in every language.
TEST(Layout, NumbersFileChoicesAndAboutFit) {
  testing::GameFixture game;
  Window window;
  window.Show();
  window.form->ChooseGameFolder(QString::fromStdString(game.Folder().string()));
  window.Find<QPushButton>("Button26")->click();
  auto* cars = window.Find<QTableView>("StringGrid1");
  ASSERT_NE(cars, nullptr);
  // Column 0 is at least as wide as "99999" in the grid's font, so five-digit car numbers read
  // whole.
  EXPECT_GE(cars->horizontalHeader()->sectionSize(0), cars->fontMetrics().horizontalAdvance("99999"));

  auto* field = window.Find<app::FileField>("Edit14");
  ASSERT_NE(field, nullptr);
  field->setText("/a/very/long/folder/name/with/the/explosion/model.4ds");
  // The inner edit's tooltip carries the field's full text.
  EXPECT_EQ(field->Edit()->toolTip(), field->text());

  for (int l = 0; l < 3; ++l) {
    window.form->LanguageItems[static_cast<std::size_t>(l)]->click();
    auto* about = window.form->Form5->findChild<QLabel*>("HTMLabel1");
    ASSERT_NE(about, nullptr);
    // The label is at least as tall as its text needs at its width, and ends above the close
    // button's top.
    EXPECT_GE(about->height(), about->heightForWidth(about->width())) << l;
    EXPECT_LE(about->geometry().bottom(), window.form->Form5->findChild<QPushButton*>("Button1")->y()) << l;
  }
}

// `widget` lies inside its parent, clear of every other control there (shown or not: the
// others take turns), and a label's text fits it.
void ExpectRoomFor(const QWidget* widget, const std::string& when) {
  // Prefix for every failure message: the widget's name and the situation passed in.
  const std::string name = widget->objectName().toStdString() + " " + when;
  const QWidget* parent = widget->parentWidget();
  EXPECT_TRUE(parent->rect().contains(widget->geometry())) << name;
  for (const QObject* child : parent->children()) {
    const auto* sibling = qobject_cast<const QWidget*>(child);
    // Non-widget children, the widget itself and top-level windows are skipped; a window's
    // geometry is not in the parent's coordinates.
    if (sibling == nullptr || sibling == widget || sibling->isWindow()) continue;
    EXPECT_FALSE(sibling->geometry().intersects(widget->geometry()))
        << name << " overlaps " << sibling->objectName().toStdString();
  }
  const auto* label = qobject_cast<const QLabel*>(widget);
  if (label == nullptr || label->text().isEmpty()) return;
  // A wrapping label needs enough height for its width; any other label needs its one-line text to
  // fit its contents width.
  if (label->wordWrap())
    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name << label->text().toStdString();
  else
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
        << name << label->text().toStdString();
}

// The reason lines and the picture frames find room beside the controls around them, with
// the longest reason each can show, in every language.
TEST(Layout, ReasonLinesAndPicturesFitBesideTheirNeighbours) {
  // RefusingGame, as the later reason tests show, has a single car and 32 manufacturers, so
  // deleting and adding manufacturers both give reasons.
  testing::GameFixture limited(testing::RefusingGame());
  testing::TempDir empty;
  Window window;
  window.Show();
  // Each group holds its own label named ReasonLine; the lookup is scoped to the group.
  const auto reasonLine = [&](const char* group) {
    return window.Find<QWidget>(group)->findChild<QLabel*>(QStringLiteral("ReasonLine"));
  };
  // Runs every check in each language in turn, leaving the last language, French, selected.
  const auto expectRoom = [&](const char* when) {
    for (int l = 0; l < 3; ++l) {
      window.form->LanguageItems[static_cast<std::size_t>(l)]->click();
      const std::string at = std::string(when) + " in language " + std::to_string(l);
      ExpectRoomFor(window.Find<QLabel>("FolderReason"), at);
      for (const char* group : {"GroupBox1", "GroupBox5", "GroupBox2"}) ExpectRoomFor(reasonLine(group), at);
      ExpectRoomFor(window.Find<QWidget>("CarImage"), at);
      ExpectRoomFor(window.Find<QWidget>("PreviewImage"), at);
    }
  };
  // An empty folder lacks tables, so the folder line has text to measure.
  window.form->ChooseGameFolder(QString::fromStdString(empty.Path().string()));
  ASSERT_FALSE(window.Find<QLabel>("FolderReason")->text().isEmpty());
  expectRoom("before loading");

  window.form->ChooseGameFolder(QString::fromStdString(limited.Folder().string()));
  window.Find<QPushButton>("Button26")->click();
  window.Find<QLineEdit>("Edit16")->setText("Spirit");
  window.Find<QLineEdit>("Edit18")->setText("vq_spirit");
  window.Find<QPushButton>("Button22")->click();
  // Button19 is enabled directly before the click, so the step does not depend on the wizard's own
  // enabling.
  window.Find<QPushButton>("Button19")->setEnabled(true);
  window.Find<QPushButton>("Button19")->click();
  for (const char* group : {"GroupBox1", "GroupBox5", "GroupBox2"})
    ASSERT_FALSE(reasonLine(group)->text().isEmpty()) << group;
  expectRoom("with a game that refuses");

  // Folders that refuse every change (an undo copy left, a damaged table): the wizard's
  // narrow line holds the reason on each page.
  testing::GameFixture unsettled;
  // An undo copy beside the vehicle table makes this folder refuse changes.
  testing::WriteFile(UndoCopyName(unsettled / "tables/vehicles.bin"), "left by a run long ago");
  testing::GameFixture damaged;
  // The first damage DamagedGames lists is applied to the second folder.
  testing::DamagedGames().front().Damage(damaged.Folder());
  for (const testing::GameFixture* game : {&unsettled, &damaged}) {
    window.form->ChooseGameFolder(QString::fromStdString(game->Folder().string()));
    window.Find<QPushButton>("Button26")->click();
    // Shows the add-car group, whose reason line is checked below.
    window.form->SpeedButton1->click();
    window.Find<QLineEdit>("Edit16")->setText("Spirit");
    window.Find<QLineEdit>("Edit18")->setText("vq_spirit");
    ASSERT_FALSE(reasonLine("GroupBox1")->text().isEmpty());
    expectRoom("with a folder that refuses changes");
  }
}

// The steering and handbrake lists show their longest item whole, closed and open, in
// every language; their labels give way and still read whole.
TEST(Layout, WheelListsShowTheirItemsWhole) {
  testing::GameFixture game;
  Window window;
  window.Show();
  window.form->ChooseGameFolder(QString::fromStdString(game.Folder().string()));
  window.Find<QPushButton>("Button26")->click();
  for (int l = 0; l < 3; ++l) {
    window.form->LanguageItems[static_cast<std::size_t>(l)]->click();
    for (const auto& [listName, labelName] :
         {std::pair{"ComboBox10", "Label36"}, std::pair{"ComboBox11", "Label37"}}) {
      SCOPED_TRACE(std::string(listName) + " in language " + std::to_string(l));
      auto* list = window.Find<QComboBox>(listName);
      auto* label = window.Find<QLabel>(labelName);
      // The style gives the closed list's edit-field rectangle for a framed combo box; each item's
      // text must fit that width.
      QStyleOptionComboBox option;
      option.initFrom(list);
      option.frame = true;
      const QRect field =
          list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
      int longest = 0;
      for (int i = 0; i < list->count(); ++i) {
        const int text = list->fontMetrics().horizontalAdvance(list->itemText(i));
        longest = std::max(longest, text);
        EXPECT_LE(text, field.width()) << list->itemText(i).toStdString();
      }
      // Opened, the popup's view must be at least as wide as the longest item, both as minimum and
      // as viewport width.
      list->showPopup();
      EXPECT_GE(list->view()->minimumWidth(), longest);
      EXPECT_GE(list->view()->viewport()->width(), longest);
      list->hidePopup();
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
      // The label ends left of the list's x, and the list lies inside its parent.
      EXPECT_LT(label->geometry().right(), list->x());
      EXPECT_TRUE(list->parentWidget()->rect().contains(list->geometry()));
    }
  }
}

// Every list opens as wide as its longest item, in every language: names that differ
// only at their end (several cars of one make) stay apart.
TEST_F(LoadedWindow, EveryListOpensWideEnoughForItsLongestItem) {
  for (int l = 0; l < 3; ++l) {
    window_.form->LanguageItems[static_cast<std::size_t>(l)]->click();
    for (QComboBox* list : window_.form->GroupBox1->findChildren<QComboBox*>()) {
      SCOPED_TRACE(list->objectName().toStdString() + " in language " + std::to_string(l));
      int longest = 0;
      for (int i = 0; i < list->count(); ++i)
        longest = std::max(longest, list->view()->fontMetrics().horizontalAdvance(list->itemText(i)));
      list->showPopup();
      EXPECT_GE(list->view()->minimumWidth(), longest);
      // Popup items must not be elided in the middle.
      EXPECT_NE(list->view()->textElideMode(), Qt::ElideMiddle);
      list->hidePopup();
    }
  }
}

// The check report is no wider than the window it reports on; a long finding wraps.
TEST(Layout, TheReportFitsBesideTheWindowAndWrapsLongLines) {
  Window window;
  window.Show();
  app::QtDialogs dialogs;
  int width = 0;
  bool wraps = false;
  // A zero-delay timer runs once ShowReport's dialog is running: it records the active modal
  // widget's width and wrap mode, then closes it so ShowReport returns.
  QTimer::singleShot(0, [&] {
    QWidget* report = QApplication::activeModalWidget();
    ASSERT_NE(report, nullptr);
    width = report->width();
    wraps = report->findChild<QPlainTextEdit*>("ReportText")->lineWrapMode() != QPlainTextEdit::NoWrap;
    report->close();
  });
  dialogs.ShowReport(window.form.get(), MessageIcon::Warning, "Check", "Summary",
                     QString("Damage — tables/carindex.def: ") + QString(400, u'x'));
  EXPECT_GT(width, 0);
  EXPECT_LE(width, window.form->width());
  EXPECT_TRUE(wraps);
}

// Each question's answers get a key letter of their own, in every language.
TEST(Dialogs, EveryAnswerGetsALetterNoneShared) {
  // Cases include captions sharing first letters across languages, and ones already carrying '&'
  // ("A&bc", "R&D").
  const QStringList cases[] = {
      {"Ja", "Nein"},
      {"Yes", "No"},
      {"Oui", "Non"},
      {"Abschließen oder rückgängig machen", "So lassen"},
      {"Kopien verwenden", "Kopien verwerfen", "So lassen"},
      {"Use the copies", "Discard the copies", "Leave as it is"},
      {"Utiliser les copies", "Supprimer les copies", "Laisser tel quel"},
      {"Oublier le journal", "Laisser tel quel"},
      {"A&bc", "Abd", "bad"},
      {"R&D", "Rest"},
  };
  for (const QStringList& choices : cases) {
    SCOPED_TRACE(choices.join(u'|').toStdString());
    // One lettered caption for each answer, in the same order.
    const QStringList lettered = app::WithKeyLetters(choices);
    ASSERT_EQ(lettered.size(), choices.size());
    QSet<int> letters;
    for (qsizetype i = 0; i < lettered.size(); ++i) {
      // mnemonic reads the key from the '&' marker; an empty sequence means the caption got no
      // letter.
      const QKeySequence letter = QKeySequence::mnemonic(lettered[i]);
      ASSERT_FALSE(letter.isEmpty()) << lettered[i].toStdString();
      EXPECT_TRUE(letters.insert(letter[0].key()) != letters.end());
      // The caption reads as it did.
      QString shown = lettered[i];
      // With every '&' removed on both sides, the lettered caption equals the given one, so only
      // the marker moves.
      EXPECT_EQ(shown.remove(u'&'), QString(choices[i]).remove(u'&'));
    }
    // The set's size equals the answer count only when no two answers share a letter.
    EXPECT_EQ(letters.size(), lettered.size());
  }
}

}  // namespace
}  // namespace vehiquo

namespace vehiquo {
namespace {

// What the state disables says why, in the interface language.
TEST(Reasons, DisabledControlsSayWhy) {
  // A game with one car and 32 manufacturers, as the tooltips below name.
  testing::GameFixture game(testing::RefusingGame());
  testing::TempDir empty;
  Window window;
  window.Show();
  // Before any folder is chosen, the delete mode says the files must be loaded first.
  EXPECT_EQ(window.form->SpeedButton2->toolTip(), "Load the game's files first.");
  window.form->ChooseGameFolder(QString::fromStdString(empty.Path().string()));
  EXPECT_FALSE(window.form->Button26->isEnabled());
  // An empty folder disables loading, and the tooltip starts with what is missing.
  EXPECT_TRUE(window.form->Button26->toolTip().startsWith("This folder lacks tables of the game"));

  window.form->ChooseGameFolder(QString::fromStdString(game.Folder().string()));
  // A folder with tables loads, so the load button carries no reason.
  EXPECT_TRUE(window.form->Button26->toolTip().isEmpty());
  window.Find<QPushButton>("Button26")->click();
  EXPECT_EQ(window.form->SpeedButton2->toolTip(), "The only car of the game cannot be deleted.");
  EXPECT_TRUE(window.form->SpeedButton3->toolTip().startsWith("The game already has 32 manufacturers"));
  // Adding a car is open, so its mode button has no tooltip.
  EXPECT_TRUE(window.form->SpeedButton1->toolTip().isEmpty());
  // German: tooltips are retranslated on the switch, Button17's included.
  window.form->LanguageItems[0]->click();
  EXPECT_EQ(window.form->SpeedButton2->toolTip(),
            QString::fromUtf8("Das einzige Auto des Spiels kann nicht gelöscht werden."));
  EXPECT_EQ(window.Find<QPushButton>("Button17")->toolTip(),
            QString::fromUtf8("Zuerst die Datei des Explosionsmodells wählen."));
}

// The same reasons stand on a line in the panel, and under the folder field, while they
// hold: in the interface language, following a switch, gone with the reason.
TEST(Reasons, EachPanelAndTheFolderFieldSayWhyOnALine) {
  testing::GameFixture limited(testing::RefusingGame());
  testing::GameFixture roomy;
  testing::TempDir empty;
  Window window;
  window.Show();
  const auto line = [&](const char* group) {
    return window.Find<QWidget>(group)->findChild<QLabel*>(QStringLiteral("ReasonLine"));
  };
  auto* folderLine = window.Find<QLabel>("FolderReason");
  // Shown while its text is there, and only then.
  // A line cut short has the whole in its tooltip.
  const auto says = [](const QLabel* label) {
    // A hidden line says nothing; a line whose tooltip is set says the tooltip (the whole text of
    // a cut line), else its own text.
    return label->isHidden() ? QString() : label->toolTip().isEmpty() ? label->text() : label->toolTip();
  };
  // In each language in turn, checks what the line says and that it is hidden exactly when its
  // text is empty.
  const auto expectSay = [&](const char* what, const char* german, const char* english, const char* french) {
    for (int l = 0; l < 3; ++l) {
      window.form->LanguageItems[static_cast<std::size_t>(l)]->click();
      const char* expected[] = {german, english, french};
      // FolderReason lies outside the groups, so it is taken from folderLine rather than a group
      // lookup.
      const QLabel* label = std::string_view(what) == "FolderReason" ? folderLine : line(what);
      EXPECT_EQ(says(label), QString::fromUtf8(expected[l])) << what << ' ' << l;
      EXPECT_EQ(label->isHidden(), label->text().isEmpty()) << what << ' ' << l;
    }
  };
  const char* const kNotLoaded[] = {"Zuerst die Dateien des Spiels laden.", "Load the game's files first.",
                                    "Chargez d'abord les fichiers du jeu."};
  for (const char* group : {"GroupBox1", "GroupBox5", "GroupBox2"})
    expectSay(group, kNotLoaded[0], kNotLoaded[1], kNotLoaded[2]);
  // No folder chosen yet, so the folder line is empty and hidden.
  expectSay("FolderReason", "", "", "");

  window.form->ChooseGameFolder(QString::fromStdString(empty.Path().string()));
  expectSay(
      "FolderReason",
      "In diesem Ordner fehlen Tabellen des Spiels (tables/version.txt und die Tabellen, die sie nennt).",
      "This folder lacks tables of the game (tables/version.txt and the tables it names).",
      "Il manque à ce dossier des tables du jeu (tables/version.txt et les tables qu'il nomme).");

  // A folder that is not there is named as missing, not as lacking tables.
  window.form->ChooseGameFolder(QString::fromStdString((empty.Path() / "nowhere").string()));
  // A path that does not exist is named by its last part, "nowhere".
  expectSay("FolderReason", "Den Ordner nowhere gibt es nicht.", "The folder nowhere does not exist.",
            "Le dossier nowhere n'existe pas.");

  window.form->ChooseGameFolder(QString::fromStdString(limited.Folder().string()));
  // The refusing game has its tables, so the folder line is empty again.
  expectSay("FolderReason", "", "", "");
  window.Find<QPushButton>("Button26")->click();
  expectSay("GroupBox5", "Das einzige Auto des Spiels kann nicht gelöscht werden.",
            "The only car of the game cannot be deleted.",
            "La seule voiture du jeu ne peut pas être supprimée.");
  // Button25's tooltip repeats the delete group's reason line.
  EXPECT_EQ(window.Find<QWidget>("GroupBox5")->findChild<QPushButton*>("Button25")->toolTip(),
            line("GroupBox5")->text());
  expectSay("GroupBox2", "Das Spiel hat schon 32 Hersteller; mehr als 32 sind nicht möglich.",
            "The game already has 32 manufacturers; no more than 32 are possible.",
            "Le jeu a déjà 32 constructeurs ; 32 au plus sont possibles.");
  const char* const kNoName[] = {"Zuerst den Namen des Autos eingeben.", "Enter the car's name first.",
                                 "Saisissez d'abord le nom de la voiture."};
  expectSay("GroupBox1", kNoName[0], kNoName[1], kNoName[2]);

  // Page 2 says which textures the chosen model asks for that nothing provides; page 3
  // why "Add car" waits until an explosion model is chosen.
  testing::TempDir kit;
  // The model asks for three textures; only paint.tga is in maps/. Its name differs in case from
  // PAINT.TGA, yet the field below is filled from it, so the other two are named as unprovided: "2
  // of 3".
  testing::WriteFile(kit / "body.4ds", testing::ModelFile("body", {"PAINT.TGA", "ENV2.BMP", "2CLGL+.BMP"}));
  testing::WriteFile(kit / "maps/paint.tga", "paint");
  window.Find<QLineEdit>("Edit16")->setText("Spirit");
  window.Find<QLineEdit>("Edit18")->setText("vq_spirit");
  window.Find<QPushButton>("Button22")->click();
  window.Find<QLineEdit>("Edit20")->setText("Red");
  // The next file dialog returns this path.
  window.dialogs.Files = {{Path(kit / "body.4ds")}};
  window.Find<app::FileField>("Edit4")->BrowseButton()->click();
  // make_preferred gives the path native separators, as the field shows it.
  EXPECT_EQ(window.Find<app::FileField>("Edit9")->text(), Path((kit / "maps/paint.tga").make_preferred()));
  const char* const kUnprovided[] = {
      "2 von 3 Texturen weder beim Auto noch in maps/ (gepackt oder leer): ENV2.BMP, 2CLGL+.BMP",
      "2 of 3 textures in neither the car nor maps/ (packed, or blank): ENV2.BMP, 2CLGL+.BMP",
      "2 textures sur 3 ni à la voiture ni dans maps/ (archivées, ou vides) : ENV2.BMP, 2CLGL+.BMP"};
  expectSay("GroupBox1", kUnprovided[0], kUnprovided[1], kUnprovided[2]);
  // A file that is no model is refused as it is chosen, naming it and what is wrong.
  testing::WriteFile(kit / "notamodel.4ds", "4DS body");
  window.dialogs.Messages.clear();
  window.dialogs.Files = {{Path(kit / "notamodel.4ds")}};
  window.Find<app::FileField>("Edit4")->BrowseButton()->click();
  ASSERT_EQ(window.dialogs.Messages.size(), 1U);
  EXPECT_TRUE(window.dialogs.Messages[0].Text.contains("notamodel.4ds"))
      << window.dialogs.Messages[0].Text.toStdString();
  EXPECT_EQ(window.Find<app::FileField>("Edit4")->text(), Path(kit / "body.4ds"));
  // Chosen by hand, the textures are the player's; what the model asks for stays asked.
  window.dialogs.Files = {{Path(kit / "maps/paint.tga")}};
  window.Find<app::FileField>("Edit9")->BrowseButton()->click();
  expectSay("GroupBox1", kUnprovided[0], kUnprovided[1], kUnprovided[2]);
  // Button19 shows Panel3, where the reason is the missing explosion model.
  window.Find<QPushButton>("Button19")->click();
  ASSERT_TRUE(window.Find<QWidget>("Panel3")->isVisible());
  expectSay("GroupBox1", "Zuerst die Datei des Explosionsmodells wählen.",
            "Choose the explosion model file first.", "Choisissez d'abord le fichier du modèle d'explosion.");
  // RadioButton2 clears the reason; RadioButton1 brings back the need for a model, which a chosen
  // file then meets.
  window.Find<QRadioButton>("RadioButton2")->click();
  expectSay("GroupBox1", "", "", "");
  window.Find<QRadioButton>("RadioButton1")->click();
  // A relative path is taken as the choice; the reason clears once it is chosen.
  window.dialogs.Files = {{"kit/boom.4ds"}};
  window.Find<app::FileField>("Edit14")->BrowseButton()->click();
  expectSay("GroupBox1", "", "", "");
  window.Find<app::FileField>("Edit14")->clear();
  // With the explosion field cleared, Button21 brings back the page-2 reason about unprovided
  // textures.
  window.Find<QPushButton>("Button21")->click();
  expectSay("GroupBox1", kUnprovided[0], kUnprovided[1], kUnprovided[2]);

  // A game whose cars and manufacturers leave room: nothing to say.
  window.form->ChooseGameFolder(QString::fromStdString(roomy.Folder().string()));
  // Choosing another folder drops the loaded state, so the not-loaded reason returns until
  // Button26 is clicked.
  expectSay("GroupBox5", kNotLoaded[0], kNotLoaded[1], kNotLoaded[2]);
  window.Find<QPushButton>("Button26")->click();
  for (const char* group : {"GroupBox5", "GroupBox2"}) expectSay(group, "", "", "");
  // Only the add-car group still has a reason: no name has been typed in the new game.
  expectSay("GroupBox1", kNoName[0], kNoName[1], kNoName[2]);
}

}  // namespace
}  // namespace vehiquo
