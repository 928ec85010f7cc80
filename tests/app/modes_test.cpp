/*
 * Drives the main window through a car wizard (Panel1 to Panel3), car deletion and manufacturer
 * adding, chosen with SpeedButton1 to SpeedButton3, and through its keyboard handling, on a
 * generated game folder. ModesTest builds the folder and a sources directory of model and texture
 * files, and loads the game in SetUp. Its helpers type into fields, fill wizard rows and queue
 * file choices for the Window fixture. The fixture's dialogs object takes queued Files and Replies
 * and records Messages, Questions and Prompts. Folder snapshots compare results with the core's
 * own transaction, or with the state before a refused operation, which must leave every file
 * unchanged.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>

#include "app/panels/addcarpanel.h"
#include "app/panels/deletecarpanel.h"
#include "core/change/transaction.h"
#include "core/ops/addcar.h"
#include "support/gamefixture.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using app::MessageIcon;
using testing::GameFixture;
using testing::Window;

using testing::Path;

// Each test gets a fresh sources directory, game folder and window. The constructor body runs
// after all three exist, so it can write the source files; SetUp then shows the window and loads
// the game.
class ModesTest : public ::testing::Test {
 protected:
  // The options parameter lets a subclass choose another game size, as ManufacturerModeTest does.
  explicit ModesTest(demo::DemoOptions options = testing::SmallGame()) : game_(options) {
    // body.4ds names two textures that exist beside it, and one of them has a space in its name to
    // exercise quoting. boom.4ds has no textures and serves as the explosion model.
    testing::WriteFile(sources_ / "body.4ds", testing::ModelFile("body", {"paint one.tga", "trim.tga"}));
    testing::WriteFile(sources_ / "paint one.tga", "paint");
    testing::WriteFile(sources_ / "trim.tga", "trim");
    testing::WriteFile(sources_ / "boom.4ds", testing::ModelFile("boom"));
  }
  void SetUp() override {
    window_.Show();
    window_.form->ChooseGameFolder(Path(game_.Folder()));
    Load();
  }
  // Button26 loads the files, and any message box means the load failed. A fatal failure recorded
  // during SetUp also keeps the test body from running.
  void Load() {
    Find<QPushButton>("Button26")->click();
    ASSERT_TRUE(window_.dialogs.Messages.empty());
  }
  // A missing control is reported by name, but the null pointer is still returned to the caller.
  template <typename T>
  T* Find(const QString& name) const {
    T* found = window_.Find<T>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  // Clears the field, then sends the text one key at a time, so the field's key handling and
  // validation see each character as if a user typed it.
  void Type(const char* field, const QString& text) const {
    auto* edit = Find<QLineEdit>(field);
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  // Page 1 filled with names and the given number of colours, then on to page 2.
  void ToPage2(int colours) {
    // Both names must be filled to enable Button22. The colour count is ComboBox2's index plus
    // one, so ToPage2(4) selects index 3.
    Type("Edit16", "Spirit GT");
    Type("Edit18", "vq_spirit");
    Find<QComboBox>("ComboBox2")->setCurrentIndex(colours - 1);
    Find<QPushButton>("Button22")->click();
  }
  // Row k (0-based) of page 2: colour name, model and textures.
  QLineEdit* ColourName(int k) const { return Find<QLineEdit>(QStringLiteral("Edit%1").arg(20 + k)); }
  // Page 2 rows map to fixed control numbers: colour names are Edit20+k, model fields Edit4+k,
  // texture fields Edit9+k and texture lists ListBox(k+1). For example, k=1 gives Edit21, Edit5,
  // Edit10 and ListBox2.
  app::FileField* ModelField(int k) const {
    return Find<app::FileField>(QStringLiteral("Edit%1").arg(4 + k));
  }
  app::FileField* TextureField(int k) const {
    return Find<app::FileField>(QStringLiteral("Edit%1").arg(9 + k));
  }
  QListWidget* TextureList(int k) const { return Find<QListWidget>(QStringLiteral("ListBox%1").arg(k + 1)); }
  // Each browse click is preceded by queuing the answer the fixture gives to that file dialog. The
  // texture browse receives two files at once.
  void FillRow(int k) {
    ColourName(k)->setText(QStringLiteral("Colour %1").arg(k + 1));
    window_.dialogs.Files.push_back({Path(sources_ / "body.4ds")});
    ModelField(k)->BrowseButton()->click();
    window_.dialogs.Files.push_back({Path(sources_ / "paint one.tga"), Path(sources_ / "trim.tga")});
    TextureField(k)->BrowseButton()->click();
  }

  // Members are destroyed in reverse order, so the window goes first, then the game folder, then
  // the sources directory.
  testing::TempDir sources_;
  GameFixture game_;
  Window window_;
};

// Button22 needs both names to be non-empty. Typing 40 characters shows Edit16 keeps at most 32
// and Edit18 at most 28.
TEST_F(ModesTest, PageOneNeedsBothNames) {
  auto* next = Find<QPushButton>("Button22");
  Type("Edit16", "Car");
  EXPECT_FALSE(next->isEnabled());
  Type("Edit18", "m");
  EXPECT_TRUE(next->isEnabled());
  Type("Edit16", "");
  EXPECT_FALSE(next->isEnabled());
  Type("Edit16", QString(40, 'x'));
  EXPECT_EQ(Find<QLineEdit>("Edit16")->text().size(), 32);
  Type("Edit18", QString(40, 'y'));
  EXPECT_EQ(Find<QLineEdit>("Edit18")->text().size(), 28);
}

// Page 2 is rebuilt from the colour count each time it is entered. Going back with Button20 and
// choosing 2 colours keeps rows 0 and 1 filled, so Button19 stays enabled; row 2 is emptied and
// row 3 disabled, while row 3's texture list keeps its two entries. Returning with 4 colours
// leaves rows 2 and 3 incomplete, which disables Button19.
TEST_F(ModesTest, PageTwoIsLaidOutForTheColoursEachTimeItIsEntered) {
  ToPage2(4);
  for (int k = 0; k < 4; ++k) FillRow(k);
  auto* next = Find<QPushButton>("Button19");
  EXPECT_TRUE(next->isEnabled());
  EXPECT_TRUE(Find<QWidget>("AdvFileNameEdit4")
                  ->isVisibleTo(Find<QWidget>("GroupBox1")));  // row 5's model placeholder
  Find<QPushButton>("Button20")->click();
  Find<QComboBox>("ComboBox2")->setCurrentIndex(1);
  Find<QPushButton>("Button22")->click();
  EXPECT_TRUE(next->isEnabled());
  EXPECT_TRUE(ColourName(2)->text().isEmpty());
  EXPECT_FALSE(ColourName(3)->isEnabled());
  EXPECT_EQ(TextureList(3)->count(), 2);  // hidden lists stay
  Find<QPushButton>("Button20")->click();
  Find<QComboBox>("ComboBox2")->setCurrentIndex(3);
  Find<QPushButton>("Button22")->click();
  EXPECT_FALSE(next->isEnabled());
}

// The texture field shows the chosen paths as comma text: only the path containing a space is
// quoted, while the list keeps full paths. CommaText quotes items that contain a quote or a comma
// and doubles inner quotes, so a"b becomes "a""b".
TEST_F(ModesTest, TextureSelectionShowsCommaTextAndKeepsFullPaths) {
  ToPage2(1);
  FillRow(0);
  const QString expected =
      u'"' + Path(sources_ / "paint one.tga") + u'"' + u',' + Path(sources_ / "trim.tga");
  EXPECT_EQ(TextureField(0)->text(), expected);
  EXPECT_EQ(TextureList(0)->item(0)->text(), Path(sources_ / "paint one.tga"));
  EXPECT_EQ(app::AddCarPanel::CommaText({"a\"b", "c,d", "plain"}), "\"a\"\"b\",\"c,d\",plain");
  EXPECT_TRUE(window_.dialogs.Prompts.back().endsWith("+"));  // several files allowed
}

// On page 3, Button17 becomes enabled as soon as RadioButton2 is chosen, and RadioButton1 disables
// it again.
TEST_F(ModesTest, ExistingExplosionModelEnablesAddCarAtOnce) {
  ToPage2(1);
  FillRow(0);
  Find<QPushButton>("Button19")->click();
  auto* add = Find<QPushButton>("Button17");
  EXPECT_FALSE(add->isEnabled());
  Find<QRadioButton>("RadioButton2")->click();
  EXPECT_TRUE(add->isEnabled());
  Find<QRadioButton>("RadioButton1")->click();
  EXPECT_FALSE(add->isEnabled());
}

// The same car is added to a separate reference folder through PlanAddCar and RunTransaction with
// backups. The window inputs below mirror these fields, and the two folders must then match file
// for file.
TEST_F(ModesTest, AddingACarWritesWhatTheCoreWritesAndReturnsToPageOne) {
  // The same input through the core, in a copy of the folder.
  GameFixture reference;
  NewCar car;
  car.CarName = "Spirit GT";
  car.ModelName = "vq_spirit";
  car.Manufacturer = 2;
  car.TemplateVehicle = 3;
  car.Colours = {{"Colour 1", sources_ / "body.4ds", {sources_ / "paint one.tga", sources_ / "trim.tga"}},
                 {"Colour 2", sources_ / "body.4ds", {sources_ / "paint one.tga", sources_ / "trim.tga"}}};
  car.ExplosionFile = sources_ / "boom.4ds";
  car.ShadowCar = 4;
  car.DriveWheels = Drive::All;
  // The first two data fields match the "1" and "2" typed into Edit25 and Edit26 below.
  car.CarData = {"1", "2", "", "", "", ""};
  {
    FileLayer files;
    // The block limits the FileLayer's lifetime to this one transaction.
    RunTransaction(PlanAddCar(reference.Data(), reference.Folder(), car), files, {.Backups = true});
  }

  // Item 0 switches the interface to German, whose caption and „“ quotes the success message is
  // checked against.
  window_.form->LanguageItems[0]->click();
  Find<QComboBox>("ComboBox1")->setCurrentIndex(2);
  Find<QComboBox>("ComboBox3")->setCurrentIndex(3);
  Find<QComboBox>("ComboBox9")->setCurrentIndex(2);
  Type("Edit25", "1");
  Type("Edit26", "2");
  ToPage2(2);
  FillRow(0);
  FillRow(1);
  Find<QPushButton>("Button19")->click();
  window_.dialogs.Files.push_back({Path(sources_ / "boom.4ds")});
  Find<app::FileField>("Edit14")->BrowseButton()->click();
  Find<QComboBox>("ComboBox8")->setCurrentIndex(3);
  // The manufacturer's display text is read before the add, because the add reloads the window.
  const QString maker = Find<QComboBox>("ComboBox1")->currentText();
  Find<QPushButton>("Button17")->click();

  ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
  EXPECT_EQ(window_.dialogs.Messages[0].Icon, MessageIcon::Information);
  EXPECT_EQ(window_.dialogs.Messages[0].Caption, QString::fromUtf8("Auto erfolgreich hinzugefügt"));
  EXPECT_EQ(window_.dialogs.Messages[0].Text,
            QString::fromUtf8("Das Auto „Spirit GT“ wurde erfolgreich zum Hersteller „") + maker +
                QString::fromUtf8("“ hinzugefügt."));
  // Both snapshots pass through SameRun before Differences, which yields an empty string when the
  // folders agree.
  EXPECT_EQ(testing::Differences(testing::SameRun(testing::Snapshot(reference.Folder())),
                                 testing::SameRun(testing::Snapshot(game_.Folder()))),
            "");
  // Reloaded: page 1, empty names, default selections, the new car listed.
  EXPECT_TRUE(Find<QWidget>("Panel1")->isVisible());
  EXPECT_TRUE(Find<QLineEdit>("Edit16")->text().isEmpty());
  EXPECT_EQ(Find<QComboBox>("ComboBox9")->currentIndex(), 1);
  // One more ComboBox4 entry than the game's car count shows that the reload picked up the new
  // car.
  EXPECT_EQ(Find<QComboBox>("ComboBox4")->count(), static_cast<int>(game_.Game().Cars.size()) + 1);
}

// Changing vehicles.bin after the load makes the add fail. The error names that file, and the
// folder still matches the snapshot taken just before the attempt.
TEST_F(ModesTest, AFailingAddChangesNothingAndSaysWhy) {
  ToPage2(1);
  FillRow(0);
  Find<QPushButton>("Button19")->click();
  Find<QRadioButton>("RadioButton2")->click();
  // Another program changes a table after loading.
  std::string vehicles = testing::ReadFile(game_ / "tables/vehicles.bin");
  // XOR with 1 flips only the lowest bit of byte 20, so the file keeps its size and differs only
  // in content.
  vehicles[20] ^= 1;
  testing::WriteFile(game_ / "tables/vehicles.bin", vehicles);
  const auto before = testing::Snapshot(game_.Folder());
  Find<QPushButton>("Button17")->click();
  ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
  EXPECT_EQ(window_.dialogs.Messages[0].Icon, MessageIcon::Error);
  EXPECT_EQ(window_.dialogs.Messages[0].Caption, "Car not added");
  EXPECT_TRUE(window_.dialogs.Messages[0].Text.startsWith(
      QString::fromUtf8("The car “Spirit GT” could not be added to the manufacturer “")));
  EXPECT_TRUE(window_.dialogs.Messages[0].Text.contains("vehicles.bin"));
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game_.Folder())), "");
}

// A file of the game's with other bytes may be another car's: it is replaced only when
// the player says so; a picture that cannot be copied is left out, and the message says so.
TEST_F(ModesTest, FilesWithOtherContentAreReplacedOnlyWhenThePlayerAgrees) {
  // maps/trim.tga gets content other than the source trim.tga, so the add must ask before
  // replacing it. Removing maps/car02.bmp leaves the preview picture chosen below with nothing to
  // copy from.
  testing::WriteFile(game_ / "maps/trim.tga", "another car's trim");
  fs::remove(game_ / "maps/car02.bmp");
  const auto add = [this] {
    ToPage2(1);
    FillRow(0);
    Find<QPushButton>("Button19")->click();
    Find<QRadioButton>("RadioButton2")->click();
    Find<QRadioButton>("RadioButton4")->click();
    Find<QComboBox>("ComboBox5")->setCurrentIndex(1);
    Find<QPushButton>("Button17")->click();
  };
  const auto before = testing::Snapshot(game_.Folder());
  add();  // not answered: closing the question is "No"
  ASSERT_EQ(window_.dialogs.Questions.size(), 1U);
  const auto& question = window_.dialogs.Questions[0];
  EXPECT_EQ(question.Caption, "Replace files?");
  EXPECT_EQ(question.Icon, MessageIcon::Warning);
  EXPECT_EQ(question.DefaultChoice, 1);  // No
  EXPECT_EQ(question.Text,
            "These files are already in the game folder with other content and may belong to other cars:\n"
            "    maps/trim.tga\n\n"
            "Replace them with the new car's files? With “No” nothing is added.");
  EXPECT_TRUE(window_.dialogs.Messages.empty());
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game_.Folder())), "");
  EXPECT_TRUE(Find<QWidget>("Panel3")->isVisible());  // the wizard keeps its inputs

  // A true reply answers the next question with Yes, so trim.tga is replaced and the car is added.
  window_.dialogs.Replies.push_back(true);
  Find<QPushButton>("Button17")->click();
  ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
  EXPECT_EQ(window_.dialogs.Messages[0].Icon, MessageIcon::Information);
  EXPECT_TRUE(window_.dialogs.Messages[0].Text.endsWith(
      "Added without a preview picture: car 2 has no loose picture file car02.bmp."))
      << window_.dialogs.Messages[0].Text.toStdString();
  EXPECT_EQ(testing::ReadFile(game_ / "maps/trim.tga"), "trim");
  EXPECT_EQ(window_.form->LoadedData()->Cars.size(), game_.Game().Cars.size() + 1);
}

// Textures taken from the model as it is chosen: what the kit lacks is named after the
// add, in the interface language, and the car is added all the same.
TEST_F(ModesTest, TexturesComeFromTheModelAndTheSuccessNamesWhatNothingProvides) {
  // The model now also asks for chrome2.bmp, which exists in neither sources_ nor maps/. Only two
  // textures are listed, and the success message ends with a note about the third.
  testing::WriteFile(sources_ / "body.4ds",
                     testing::ModelFile("body", {"paint one.tga", "trim.tga", "chrome2.bmp"}));
  struct Case {
    int language;
    const char* note;
  };
  // Each case gives the LanguageItems index and the note expected in that language: 0 German, 1
  // English, 2 French.
  const Case cases[] = {
      {0,
       "Die Textur chrome2.bmp, die body.4ds verlangt, ist weder unter den Dateien des Autos noch einzeln "
       "in maps/: Das Spiel muss sie in seinen Archiven haben, sonst bleibt sie am Auto leer."},
      {1,
       "The texture chrome2.bmp that body.4ds asks for is neither among the car's files nor loose in "
       "maps/: the game must have it in its archives, or the car shows it blank."},
      {2,
       "La texture chrome2.bmp que demande body.4ds ne se trouve ni parmi les fichiers de la voiture ni "
       "en fichier séparé dans maps/ : le jeu doit l'avoir dans ses archives, sinon elle restera vide sur "
       "la voiture."},
  };
  for (const Case& c : cases) {
    window_.form->LanguageItems[c.language]->click();
    window_.dialogs.Messages.clear();
    Type("Edit16", "Spirit GT");
    // Each run uses its own model name, so the three adds do not share one.
    Type("Edit18", QStringLiteral("vq_spirit%1").arg(c.language));
    Find<QComboBox>("ComboBox2")->setCurrentIndex(0);
    Find<QPushButton>("Button22")->click();
    ColourName(0)->setText("Red");
    window_.dialogs.Files.push_back({Path(sources_ / "body.4ds")});
    ModelField(0)->BrowseButton()->click();
    // Choosing the model alone fills the texture list with the two textures found beside it,
    // without any texture browse.
    EXPECT_EQ(TextureList(0)->count(), 2);
    Find<QPushButton>("Button19")->click();
    Find<QRadioButton>("RadioButton2")->click();
    Find<QPushButton>("Button17")->click();
    ASSERT_EQ(window_.dialogs.Messages.size(), 1U) << c.language;
    EXPECT_EQ(window_.dialogs.Messages[0].Icon, MessageIcon::Information);
    EXPECT_TRUE(window_.dialogs.Messages[0].Text.endsWith(QString::fromUtf8(c.note)))
        << window_.dialogs.Messages[0].Text.toStdString();
  }
  // maps/ then holds the two copied textures, and no file is created for the missing one.
  EXPECT_EQ(testing::ReadFile(game_ / "maps/paint one.tga"), "paint");
  EXPECT_EQ(testing::ReadFile(game_ / "maps/trim.tga"), "trim");
  EXPECT_FALSE(fs::exists(game_ / "maps/chrome2.bmp"));
}

// The player corrects the one field named; nothing else has to be entered again.
TEST_F(ModesTest, ARefusedAddKeepsEveryEntry) {
  // Entries are set on all three pages before the add is refused for a 70-character colour name.
  // After the refusal, every entry must be as it was, including the page shown and the radio and
  // combo choices.
  Find<QComboBox>("ComboBox1")->setCurrentIndex(2);
  Type("Edit25", "1998");
  Type("Edit16", "Spirit GT");
  // A name that is no file name is refused where it is typed.
  Type("Edit18", "bad/name");
  // Button22 stays disabled while Edit18 contains a slash.
  EXPECT_FALSE(Find<QPushButton>("Button22")->isEnabled());
  Type("Edit18", "vq_spirit");
  Find<QComboBox>("ComboBox2")->setCurrentIndex(1);
  Find<QPushButton>("Button22")->click();
  FillRow(0);
  FillRow(1);
  // Longer than a line of the game's colour list: only the add says so.
  const QString longName(70, u'x');
  ColourName(1)->setText(longName);
  Find<QPushButton>("Button19")->click();
  Find<QRadioButton>("RadioButton2")->click();
  Find<QComboBox>("ComboBox8")->setCurrentIndex(3);
  const auto before = testing::Snapshot(game_.Folder());
  Find<QPushButton>("Button17")->click();
  ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
  EXPECT_EQ(window_.dialogs.Messages[0].Icon, MessageIcon::Error);
  // The refused add leaves the folder exactly as it was before the click.
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game_.Folder())), "");

  EXPECT_TRUE(Find<QWidget>("Panel3")->isVisible());
  EXPECT_TRUE(Find<QRadioButton>("RadioButton2")->isChecked());
  EXPECT_EQ(Find<QComboBox>("ComboBox8")->currentIndex(), 3);
  EXPECT_EQ(Find<QLineEdit>("Edit16")->text(), "Spirit GT");
  EXPECT_EQ(Find<QLineEdit>("Edit18")->text(), "vq_spirit");
  EXPECT_EQ(Find<QLineEdit>("Edit25")->text(), "1998");
  EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentIndex(), 2);
  EXPECT_EQ(ColourName(1)->text(), longName);
  EXPECT_EQ(TextureList(1)->count(), 2);

  // Button21 goes back to page 2, where only the long name is corrected. The second add then
  // succeeds, and the new car ends up last in the loaded data.
  Find<QPushButton>("Button21")->click();
  ColourName(1)->setText("Colour 2");
  Find<QPushButton>("Button19")->click();
  window_.dialogs.Messages.clear();
  Find<QPushButton>("Button17")->click();
  ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
  EXPECT_EQ(window_.dialogs.Messages[0].Icon, MessageIcon::Information);
  EXPECT_EQ(window_.form->LoadedData()->Cars.back(), "Spirit GT");
}

TEST_F(ModesTest, NameTheGameCannotHoldIsRefused) {
  // The Cyrillic name cannot be written in windows-1252, so the add fails with a message naming
  // that encoding and leaves the folder untouched.
  Find<QLineEdit>("Edit16")->setText(QString::fromUtf8("Жук"));  // typed through an input method
  Type("Edit18", "vq_zhuk");
  Find<QPushButton>("Button22")->click();
  FillRow(0);
  Find<QPushButton>("Button19")->click();
  Find<QRadioButton>("RadioButton2")->click();
  const auto before = testing::Snapshot(game_.Folder());
  Find<QPushButton>("Button17")->click();
  ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
  EXPECT_TRUE(window_.dialogs.Messages[0].Text.contains("windows-1252"));
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game_.Folder())), "");
}

// The reason under a failure message is in the interface language, never the core's English.
TEST_F(ModesTest, AFailureGivesItsReasonInTheInterfaceLanguage) {
  struct Case {
    int languageItem;
    const char* reason;
  };
  // Each reason names the step, the character with its code point U+0416 and the encoding, then
  // ends with a line saying nothing was changed, all in the chosen language.
  const Case cases[] = {
      {0,
       "Neuer Hersteller: Das Zeichen „Ж“ (U+0416) lässt sich in windows-1252 nicht schreiben.\n"
       "Es wurde nichts geändert."},
      {1,
       "New manufacturer: The character “Ж” (U+0416) cannot be written in windows-1252.\n"
       "Nothing was changed."},
      {2,
       "Nouveau constructeur : Le caractère « Ж » (U+0416) ne peut pas être écrit en windows-1252.\n"
       "Rien n'a été modifié."},
  };
  Find<QToolButton>("SpeedButton3")->click();
  const auto before = testing::Snapshot(game_.Folder());
  for (const Case& c : cases) {
    window_.form->LanguageItems[static_cast<std::size_t>(c.languageItem)]->click();
    window_.dialogs.Messages.clear();
    Find<QLineEdit>("Edit1")->setText(QString::fromUtf8("Жук Werke"));  // typed through an input method
    Find<QPushButton>("Button1")->click();
    ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
    const QString text = window_.dialogs.Messages[0].Text;
    EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.reason))) << text.toStdString();
    // The English wording may appear only when English, item 1, is chosen.
    EXPECT_FALSE(text.contains("cannot be written") && c.languageItem != 1) << text.toStdString();
  }
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game_.Folder())), "");
}

// Rows count from 1, so Cars[2] is row 3. From row 1 the upper-cased name finds row 3, so names
// match regardless of case. Searching by number (RadioButton5) disables RadioButton7 and compares
// the number as text: 07 leaves row 3, 7 moves to row 7. Back on names, the RadioButton8 direction
// finds nothing below row 7 and stays there without wrapping, and RadioButton7 searches back up to
// row 3.
TEST_F(ModesTest, SearchFindsByNameInTheChosenDirectionAndByNumberAsText) {
  Find<QToolButton>("SpeedButton2")->click();
  app::DeleteCarPanel& d = *window_.form->GroupBox5;
  auto* search = Find<QPushButton>("Button28");
  const std::string third = game_.Game().Cars[2].CarName;
  d.SetCurrentRow(1);
  Type("Edit32", QString::fromStdString(third).toUpper());
  search->click();
  EXPECT_EQ(d.CurrentRow(), 3);
  Find<QRadioButton>("RadioButton5")->click();
  EXPECT_FALSE(Find<QRadioButton>("RadioButton7")->isEnabled());
  Type("Edit32", "07");
  // Return in the search field triggers the same search as Button28.
  QTest::keyClick(Find<QLineEdit>("Edit32"), Qt::Key_Return);
  EXPECT_EQ(d.CurrentRow(), 3);
  Type("Edit32", "7");
  QTest::keyClick(Find<QLineEdit>("Edit32"), Qt::Key_Return);
  EXPECT_EQ(d.CurrentRow(), 7);
  Find<QRadioButton>("RadioButton6")->click();
  EXPECT_TRUE(Find<QRadioButton>("RadioButton8")->isChecked());  // the direction comes back
  Type("Edit32", QString::fromStdString(third));
  search->click();
  EXPECT_EQ(d.CurrentRow(), 7);  // nothing further down, no wrap
  Find<QRadioButton>("RadioButton7")->click();
  search->click();
  EXPECT_EQ(d.CurrentRow(), 3);
}

// With no reply queued, the question is answered No, so the folder and the selected row stay
// unchanged. A second attempt in German, with CheckBox2 cleared, says no backups are made, and the
// fixture's dialog buttons follow the interface language.
TEST_F(ModesTest, DeletingACarAsksFirstAndNoChangesNothing) {
  Find<QToolButton>("SpeedButton2")->click();
  app::DeleteCarPanel& d = *window_.form->GroupBox5;
  const demo::DemoCar& third = game_.Game().Cars[2];
  const QString name = QString::fromStdString(third.CarName);
  const QString model = QString::fromStdString(third.ModelName);
  d.SetCurrentRow(3);
  const auto before = testing::Snapshot(game_.Folder());
  Find<QPushButton>("Button25")->click();
  ASSERT_EQ(window_.dialogs.Questions.size(), 1U);
  const auto& question = window_.dialogs.Questions[0];
  EXPECT_EQ(question.Caption, "Delete car?");
  EXPECT_EQ(question.DefaultChoice, 1);  // No keeps the car
  const QString text = question.Text;
  EXPECT_TRUE(
      text.startsWith("Delete car 3 “" + name + "” from the game?\n\nThese files are deleted with it:"))
      << text.toStdString();
  for (const QString& file :
       {"models/" + model + "00.4ds", "models/" + model + ".4ds", QString("maps/car03.bmp")})
    EXPECT_TRUE(text.contains("\n    " + file + "\n")) << file.toStdString() << '\n' << text.toStdString();
  // Only the files that are there: the car's colour models end at its number of colours.
  const QString missing = model + "0" + QString::number(third.Colours) + ".4ds";
  if (third.Colours < 5) {
    EXPECT_FALSE(text.contains(missing)) << text.toStdString();
  }
  EXPECT_TRUE(text.endsWith(
      "The cars after it move up one number, their preview pictures with them.\n\n"
      "The tables as they are now are kept as backups (*.bak), and the deleted files with them: "
      "“Restore backups…” brings the car back."))
      << text.toStdString();
  EXPECT_TRUE(window_.dialogs.Messages.empty());
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game_.Folder())), "");
  EXPECT_EQ(d.CurrentRow(), 3);

  // In German, without backups.
  window_.form->LanguageItems[0]->click();
  Find<QCheckBox>("CheckBox2")->setChecked(false);
  Find<QPushButton>("Button25")->click();
  ASSERT_EQ(window_.dialogs.Questions.size(), 2U);
  EXPECT_EQ(window_.dialogs.Questions[1].Caption, QString::fromUtf8("Auto löschen?"));
  EXPECT_TRUE(window_.dialogs.Questions[1].Text.startsWith(
      QString::fromUtf8("Soll Auto 3 „") + name + QString::fromUtf8("“ aus dem Spiel gelöscht werden?")));
  EXPECT_TRUE(window_.dialogs.Questions[1].Text.endsWith(
      QString::fromUtf8("Es werden keine Backups erstellt („Backups erstellen“ ist aus).")));
  EXPECT_EQ(window_.dialogs.ButtonLanguage, app::Language::German);
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game_.Folder())), "");
}

// Deletes the middle car and then the last one, each confirmed with a queued Yes. The name comes
// from column 2 of model row row-1, because the model counts from 0 while the panel's rows count
// from 1.
TEST_F(ModesTest, RemovingTheMiddleAndTheLastCarOnceConfirmed) {
  Find<QToolButton>("SpeedButton2")->click();
  app::DeleteCarPanel& d = *window_.form->GroupBox5;
  const QAbstractItemModel& cars = *Find<QTableView>("StringGrid1")->model();
  int count = static_cast<int>(game_.Game().Cars.size());
  for (int row : {count / 2, count - 1}) {
    window_.dialogs.Messages.clear();
    window_.dialogs.Questions.clear();
    const QString name = cars.index(row - 1, 2).data().toString();
    d.SetCurrentRow(row);
    window_.dialogs.Replies.push_back(true);
    Find<QPushButton>("Button25")->click();
    ASSERT_EQ(window_.dialogs.Questions.size(), 1U);
    // Only a car before the last moves others up.
    EXPECT_EQ(window_.dialogs.Questions[0].Text.contains("move up one number"), row < count);
    ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
    EXPECT_EQ(window_.dialogs.Messages[0].Text,
              QString::fromUtf8("The car “") + name + QString::fromUtf8("” was removed successfully."));
    // count follows the shrinking table, so the second pass picks the new last car and the size
    // check stays exact.
    --count;
    EXPECT_EQ(window_.form->LoadedData()->Cars.size(), static_cast<std::size_t>(count));
  }
}

// Starts from 18 manufacturers, so the added one becomes the 19th, at index 18 of ComboBox1.
class ManufacturerModeTest : public ModesTest {
 protected:
  static demo::DemoOptions Eighteen() {
    demo::DemoOptions options = testing::SmallGame();
    options.Manufacturers = 18;
    return options;
  }
  ManufacturerModeTest() : ModesTest(Eighteen()) {}
};

TEST_F(ManufacturerModeTest, AddingThe19thManufacturer) {
  Find<QToolButton>("SpeedButton3")->click();
  auto* add = Find<QPushButton>("Button1");
  EXPECT_FALSE(add->isEnabled());
  Type("Edit1", "Newmark");
  EXPECT_TRUE(add->isEnabled());
  add->click();
  ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
  EXPECT_EQ(window_.dialogs.Messages[0].Text,
            QString::fromUtf8("The manufacturer “Newmark” was added successfully."));
  auto* makers = Find<QComboBox>("ComboBox1");
  EXPECT_EQ(makers->count(), 19);
  EXPECT_EQ(makers->itemText(18), "Newmark");
  EXPECT_TRUE(Find<QLineEdit>("Edit1")->text().isEmpty());
}

}  // namespace
}  // namespace vehiquo

namespace vehiquo {
namespace {

// The focus follows the page or panel just shown, Tab walks the page's fields in reading
// order, and Enter presses the forward button where the field has no use for it.
class KeyboardTest : public ModesTest {
 protected:
  // Focus and shortcut checks need an active window, and qWaitForWindowActive waits until the
  // platform reports it.
  void SetUp() override {
    ModesTest::SetUp();
    window_.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.form.get()));
  }
  // Returns the object name of the widget with keyboard focus, or an empty string when no widget
  // has it.
  [[nodiscard]] QString Focused() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus == nullptr ? QString() : focus->objectName();
  }
};

// Each mode button moves focus to its first field: Edit32, Edit1, then Edit16. Return in Edit18
// opens page 2 with focus on Edit20, and Button20 brings focus back to Edit16.
TEST_F(KeyboardTest, FocusFollowsThePageAndTabWalksItsFields) {
  Find<QToolButton>("SpeedButton2")->click();
  EXPECT_EQ(Focused(), "Edit32");
  Find<QToolButton>("SpeedButton3")->click();
  EXPECT_EQ(Focused(), "Edit1");
  Find<QToolButton>("SpeedButton1")->click();
  EXPECT_EQ(Focused(), "Edit16");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(Focused(), "Edit18");

  QTest::keyClicks(Find<QLineEdit>("Edit16"), "Spirit");
  QTest::keyClicks(Find<QLineEdit>("Edit18"), "vq_spirit");
  QTest::keyClick(Find<QLineEdit>("Edit18"), Qt::Key_Return);
  EXPECT_TRUE(Find<QWidget>("Panel2")->isVisible());
  EXPECT_EQ(Focused(), "Edit20");
  Find<QPushButton>("Button20")->click();
  EXPECT_EQ(Focused(), "Edit16");
}

// Alt and a button's key letter press it, in every language, on every page and panel;
// no two controls on screen at once share a letter (menus included).
TEST_F(KeyboardTest, AltAndTheKeyLetterPressTheButton) {
  struct Screen {
    const char* Name;
    std::function<void()> Show;
  };
  // Returns to page 1 from any wizard page, going back one page at a time.
  const auto toPage1 = [this] {
    Find<QToolButton>("SpeedButton1")->click();
    if (Find<QWidget>("Panel3")->isVisible()) Find<QPushButton>("Button21")->click();
    if (Find<QWidget>("Panel2")->isVisible()) Find<QPushButton>("Button20")->click();
  };
  const Screen screens[] = {
      {"page 1",
       [&] {
         toPage1();
         // Without this, page 1 would be empty when Button26's letter is pressed, so Button22
         // could not be reached.
         Type("Edit16", "Spirit GT");  // a press of Load files empties the page
         Type("Edit18", "vq_spirit");
       }},
      {"page 2",
       [&] {
         toPage1();
         ToPage2(1);
       }},
      {"page 3",
       [&] {
         toPage1();
         ToPage2(1);
         FillRow(0);
         Find<QPushButton>("Button19")->click();
       }},
      {"delete", [this] { Find<QToolButton>("SpeedButton2")->click(); }},
      {"manufacturer", [this] { Find<QToolButton>("SpeedButton3")->click(); }},
  };
  // For each language, on every screen, the menu titles and visible buttons must not share a
  // mnemonic letter. The load and mode buttons must have one, and each enabled button is pressed
  // once with Alt and its letter.
  for (int l = 0; l < 3; ++l) {
    window_.form->LanguageItems[static_cast<std::size_t>(l)]->click();
    QSet<QString> pressed;  // each button once per language: a press waits for its click to show
    for (const Screen& screen : screens) {
      screen.Show();
      const std::string where = std::string(screen.Name) + " in language " + std::to_string(l);
      std::map<int, QString> taken;  // key letter → control
      // Records a control's mnemonic key and fails if another control on the same screen already
      // holds it. A text without a mnemonic gives key 0 and claims nothing.
      const auto take = [&](const QString& text, const QString& control) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(text);
        if (mnemonic.isEmpty()) return Qt::Key(0);
        const Qt::Key key = mnemonic[0].key();
        const auto [it, fresh] = taken.emplace(key, control);
        EXPECT_TRUE(fresh) << where << ": " << control.toStdString() << " and " << it->second.toStdString();
        return key;
      };
      // Menu titles count against the buttons' letters; the title doubles as the name in failure
      // output.
      for (const QAction* menu : window_.form->menuBar()->actions()) take(menu->text(), menu->text());
      std::vector<std::pair<QAbstractButton*, Qt::Key>> pressable;
      for (QAbstractButton* button : window_.form->findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) continue;
        const Qt::Key key = take(button->text(), button->objectName());
        // Only enabled buttons not yet pressed in this language are queued, so each button is
        // pressed once per language even though it appears on several screens.
        if (key != 0 && button->isEnabled() && !pressed.contains(button->objectName())) {
          pressable.emplace_back(button, key);
          pressed.insert(button->objectName());
        }
      }
      for (const char* expected : {"Button26", "SpeedButton1", "SpeedButton2", "SpeedButton3"})
        EXPECT_TRUE(
            std::any_of(taken.begin(), taken.end(), [&](const auto& t) { return t.second == expected; }))
            << expected << ' ' << where;
      for (const auto& [button, key] : pressable) {
        // The screen is rebuilt before each press, because the previous press may have changed the
        // page or mode.
        screen.Show();
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(window_.form.get(), key, Qt::AltModifier);
        // The click may be delivered after the key event returns, so the spy waits up to one
        // second if it has not counted one yet.
        EXPECT_TRUE(clicked.count() == 1 || clicked.wait(1000))
            << button->objectName().toStdString() << ' ' << where;
      }
    }
  }
}

// After an operation, whatever it ended in, the focus is on the first field of the mode
// shown, never on the language choice, where Space or an arrow key switches the window.
TEST_F(KeyboardTest, AfterEachOperationTheFocusIsOnTheModesFirstField) {
  struct Case {
    const char* Name;
    std::function<void()> Run;
    const char* Focus;
  };
  // This is an existing manufacturer's name, so adding it again must be refused.
  const QString taken = QString::fromStdString(window_.form->LoadedData()->Manufacturers.Entries[0].Name);
  const Case cases[] = {
      {"a manufacturer added",
       [&] {
         Find<QToolButton>("SpeedButton3")->click();
         QTest::keyClicks(Find<QLineEdit>("Edit1"), "Focus Werke");
         QTest::keyClick(Find<QLineEdit>("Edit1"), Qt::Key_Return);
       },
       "Edit1"},
      {"a manufacturer refused",
       [&] {
         Find<QToolButton>("SpeedButton3")->click();
         QTest::keyClicks(Find<QLineEdit>("Edit1"), taken);
         QTest::keyClick(Find<QLineEdit>("Edit1"), Qt::Key_Return);
       },
       "Edit1"},
      {"a car deleted",
       [&] {
         Find<QToolButton>("SpeedButton2")->click();
         window_.form->GroupBox5->SetCurrentRow(2);
         window_.dialogs.Replies.push_back(true);
         Find<QPushButton>("Button25")->click();
       },
       "Edit32"},
      {"a car added",
       [&] {
         Find<QToolButton>("SpeedButton1")->click();
         ToPage2(1);
         FillRow(0);
         Find<QPushButton>("Button19")->click();
         window_.dialogs.Files.push_back({Path(sources_ / "boom.4ds")});
         Find<app::FileField>("Edit14")->BrowseButton()->click();
         Find<QPushButton>("Button17")->click();
       },
       "Edit16"},
  };
  // The cases run in order on one window, so the manufacturer added first is still present in the
  // later cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    window_.dialogs.Messages.clear();
    c.Run();
    ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
    EXPECT_EQ(Focused(), c.Focus);
  }
  // The refused name is given back for correcting.
  EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), QString());  // the field of the last add, emptied
  // After a refusal the field keeps the typed name for correcting, unlike the field emptied after
  // a successful add.
  Find<QToolButton>("SpeedButton3")->click();
  QTest::keyClicks(Find<QLineEdit>("Edit1"), taken);
  QTest::keyClick(Find<QLineEdit>("Edit1"), Qt::Key_Return);
  EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), taken);
}

// The mode buttons' letters work after an operation as before it (the reload that follows
// every operation gives the buttons their captions anew).
TEST_F(KeyboardTest, AltAndALetterStillWorkAfterAnOperation) {
  Find<QToolButton>("SpeedButton3")->click();
  QTest::keyClicks(Find<QLineEdit>("Edit1"), "Letter Werke");
  QTest::keyClick(Find<QLineEdit>("Edit1"), Qt::Key_Return);
  ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
  // The letter is read from the caption the reload just set, so the check holds whatever letter
  // the language assigns.
  const QKeySequence letter = QKeySequence::mnemonic(Find<QToolButton>("SpeedButton1")->text());
  QSignalSpy clicked(Find<QToolButton>("SpeedButton1"), &QAbstractButton::clicked);
  QTest::keyClick(QApplication::focusWidget(), letter[0].key(), Qt::AltModifier);
  EXPECT_TRUE(clicked.count() == 1 || clicked.wait(1000));
  EXPECT_EQ(Focused(), "Edit16");
}

// Tab leaves the car table for the next field instead of walking its cells (which moved
// the car "Delete car" removes); the arrow keys still move through the cars.
TEST_F(KeyboardTest, TabLeavesTheCarTableAndArrowsMoveThroughIt) {
  // Down moves the selection from row 3 to row 4. Tab then takes focus out of the table without
  // changing the selected row.
  Find<QToolButton>("SpeedButton2")->click();
  auto* grid = Find<QTableView>("StringGrid1");
  window_.form->GroupBox5->SetCurrentRow(3);
  grid->setFocus(Qt::TabFocusReason);
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(window_.form->GroupBox5->CurrentRow(), 4);
  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_NE(Focused(), "StringGrid1");
  EXPECT_EQ(window_.form->GroupBox5->CurrentRow(), 4);
}

// Enter presses the focused button, as Space does, on every page and panel.
TEST_F(KeyboardTest, EnterPressesTheFocusedButton) {
  struct Case {
    const char* Button;
    std::function<void()> Show;
  };
  // Each case sets up a screen where its button is visible and enabled. The Button25 case queues a
  // No, so pressing it deletes nothing.
  const Case cases[] = {
      {"Button22",
       [&] {
         Find<QToolButton>("SpeedButton1")->click();
         Type("Edit16", "Spirit GT");
         Type("Edit18", "vq_spirit");
       }},
      {"Button17",
       [&] {
         ToPage2(1);
         FillRow(0);
         Find<QPushButton>("Button19")->click();
         window_.dialogs.Files.push_back({Path(sources_ / "boom.4ds")});
         Find<app::FileField>("Edit14")->BrowseButton()->click();
       }},
      {"SpeedButton2", [] {}},
      {"Button28", [&] { Type("Edit32", "a"); }},
      {"Button25", [&] { window_.dialogs.Replies.push_back(false); }},
      {"SpeedButton3", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button);
    c.Show();
    auto* button = Find<QAbstractButton>(c.Button);
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    button->setFocus(Qt::TabFocusReason);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
  }
  // A file field, which only its browse button fills, browses on Enter.
  Find<QToolButton>("SpeedButton1")->click();
  ToPage2(1);
  QLineEdit* field = ModelField(0)->Edit();
  field->setFocus(Qt::TabFocusReason);
  window_.dialogs.Prompts.clear();
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(window_.dialogs.Prompts.size(), 1);
}

// F10 opens the menu bar, Alt and a menu's letter that menu, in every language.
TEST_F(KeyboardTest, F10AndTheMenusLettersOpenTheMenus) {
  // F10 activates the first menu, MM10; the two Escapes close it and then leave the menu bar.
  QMenuBar* bar = window_.form->menuBar();
  QTest::keyClick(window_.form.get(), Qt::Key_F10);
  EXPECT_EQ(bar->activeAction(), window_.form->MM10->menuAction());
  QTest::keyClick(bar, Qt::Key_Escape);
  QTest::keyClick(bar, Qt::Key_Escape);
  for (int l = 0; l < 3; ++l) {
    window_.form->LanguageItems[static_cast<std::size_t>(l)]->click();
    for (QMenu* menu : {window_.form->MM10, window_.form->MM20}) {
      const QKeySequence letter = QKeySequence::mnemonic(menu->title());
      ASSERT_FALSE(letter.isEmpty()) << menu->title().toStdString();
      QTest::keyClick(window_.form.get(), letter[0].key(), Qt::AltModifier);
      EXPECT_TRUE(menu->isVisible()) << menu->title().toStdString();
      // Every menu item that is not a separator must also carry a mnemonic letter.
      for (const QAction* item : menu->actions())
        EXPECT_TRUE(item->isSeparator() || !QKeySequence::mnemonic(item->text()).isEmpty())
            << item->text().toStdString();
      menu->close();
    }
  }
}

// Return in Edit1 adds the typed manufacturer, which becomes the last entry in the loaded data.
TEST_F(KeyboardTest, EnterInTheNameFieldAddsTheManufacturer) {
  Find<QToolButton>("SpeedButton3")->click();
  QTest::keyClicks(Find<QLineEdit>("Edit1"), "Keyboard Werke");
  QTest::keyClick(Find<QLineEdit>("Edit1"), Qt::Key_Return);
  ASSERT_EQ(window_.dialogs.Messages.size(), 1U);
  EXPECT_EQ(window_.dialogs.Messages[0].Icon, MessageIcon::Information);
  EXPECT_EQ(window_.form->LoadedData()->Manufacturers.Entries.back().Name, "Keyboard Werke");
}

}  // namespace
}  // namespace vehiquo
