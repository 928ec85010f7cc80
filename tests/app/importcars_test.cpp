#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/importcarsdialog.h"
#include "app/texts/importcars.h"
#include "app/texts/safety.h"
#include "app/widgets.h"
#include "cli/runcli.h"
#include "core/change/installs.h"
#include "core/change/transaction.h"
#include "core/ops/importcars.h"
#include "support/gamefixture.h"
#include "support/tempdir.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using app::ImportCarsDialog;
using app::MessageIcon;
using testing::GameFixture;
using testing::Window;

// The files every car shares come in the same bytes in both games.
constexpr std::uint64_t kSharedAssets = 11;

demo::DemoOptions Game() {
  demo::DemoOptions options = testing::SmallGame();
  options.SharedAssetSeed = kSharedAssets;
  return options;
}

// The game the cars come from: another seed, other manufacturers.
demo::DemoOptions ModGame() {
  demo::DemoOptions options = Game();
  options.Seed = 7;
  options.Manufacturers = 9;
  options.Cars = 15;
  options.Vehicles = 17;
  return options;
}

// The numbers of the source's new cars, as the core sees them against `game`.
std::vector<int> NewCars(const GameFixture& game, const fs::path& source) {
  const ImportSource loaded = LoadImportSource(game.Folder(), source);
  std::vector<int> numbers;
  for (const SourceCar& car : SurveyImport(game.Data(), game.Folder(), loaded))
    if (car.State == SourceCarState::New) numbers.push_back(car.Number);
  return numbers;
}

class ImportCars : public ::testing::Test {
 protected:
  void Load(int language = 1033) {
    window_ = std::make_unique<Window>(language);
    window_->Show();
    window_->form->ChooseGameFolder(QString::fromStdString(target_.Folder().string()));
    window_->Find<QPushButton>("Button26")->click();
    ASSERT_TRUE(window_->form->ImportCarsAction->isEnabled());
    // Keys go to the active window.
    window_->form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_->form.get()));
  }
  // File › Import cars… by its letters, the folder dialog answered with `source`; waits
  // until the dialog has read the source, or closed refusing it.
  void OpenImport(const fs::path& source) {
    window_->dialogs.Folders.push_back(QString::fromStdString(source.string()));
    app::TForm1* form = window_->form.get();
    QTest::keyClick(form, QKeySequence::mnemonic(form->MM10->title())[0].key(), Qt::AltModifier);
    ASSERT_TRUE(form->MM10->isVisible());
    QTest::keyClick(form->MM10, QKeySequence::mnemonic(form->ImportCarsAction->text())[0].key());
    if (Dialog() != nullptr)
      for (QAbstractItemModel* model :
           std::initializer_list<QAbstractItemModel*>{Dialog()->Cars, Dialog()->Files, Dialog()->Notes})
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal, model);
    WaitUntilIdle();
    // As the system activates a dialog it shows.
    if (Dialog() != nullptr) {
      Dialog()->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog()));
    }
  }
  // The core runs off the window's thread: its result comes through the event loop.
  void WaitUntilIdle() const {
    // A guard against a hang, not a measure of speed.
    for (int i = 0; i < 6000 && Dialog() != nullptr && Dialog()->Busy(); ++i) QTest::qWait(10);
    QCoreApplication::processEvents();
  }
  [[nodiscard]] ImportCarsDialog* Dialog() const { return window_->form->ImportDialog; }
  // Presses a key where the focus is, as the player does.
  static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
  }
  // Alt and Import's letter; the button lets go a moment later, as a pressed key's does.
  void Import() {
    const QKeySequence letter = QKeySequence::mnemonic(Dialog()->ImportButton->text());
    QSignalSpy clicked(Dialog()->ImportButton, &QAbstractButton::clicked);
    Key(letter[0].key(), Qt::AltModifier);
    ASSERT_TRUE(clicked.count() == 1 || clicked.wait(5000));
    WaitUntilIdle();
  }
  // The same import made through the core alone, into a copy of the game as it was.
  void ImportByCore(GameFixture& game, const std::vector<int>& numbers) const {
    const GameData& data = game.Data();
    const ImportSource source = LoadImportSource(game.Folder(), source_.Folder());
    ImportPlan plan = PlanImportCars(data, game.Folder(), source, numbers);
    (void)ReviewInstalls(plan.Change);
    FileLayer files;
    RunTransaction(plan.Change, files, {.Backups = true});
  }

  GameFixture target_{Game()};
  GameFixture twin_{Game()};  // the same game, for the core's import
  GameFixture source_{ModGame()};
  std::unique_ptr<Window> window_;
};

// The player opens the import by its letters and takes every new car with Enter: the game's
// folder then holds what the core's import of the same cars writes, and the command line's.
TEST_F(ImportCars, TheKeyboardImportsEveryNewCarAsTheCoreAndTheCommandLineDo) {
  const std::vector<int> fresh = NewCars(target_, source_.Folder());
  ASSERT_FALSE(fresh.empty());
  Load();
  OpenImport(source_.Folder());
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_TRUE(window_->dialogs.Messages.empty());
  EXPECT_EQ(Dialog()->Cars->rowCount(), static_cast<int>(source_.Game().Cars.size()));
  EXPECT_EQ(Dialog()->Cars->Chosen(), fresh);
  EXPECT_EQ(QApplication::focusWidget(), Dialog()->CarList);
  EXPECT_TRUE(Dialog()->ImportButton->isDefault());
  Key(Qt::Key_Return);
  WaitUntilIdle();
  for (const auto& question : window_->dialogs.Questions) ADD_FAILURE() << question.Text.toStdString();
  for (const auto& message : window_->dialogs.Messages) ADD_FAILURE() << message.Text.toStdString();
  ASSERT_EQ(window_->dialogs.Reports.size(), 1U);
  const auto& report = window_->dialogs.Reports.front();
  EXPECT_EQ(report.Icon, MessageIcon::Information);
  EXPECT_EQ(report.Caption, "Cars imported");
  EXPECT_TRUE(report.Text.startsWith(QString::number(fresh.size()) + " cars were imported from "))
      << report.Text.toStdString();
  const int first = static_cast<int>(target_.Game().Cars.size()) + 1;
  EXPECT_TRUE(report.Text.contains(QStringLiteral("Car %1 “").arg(first))) << report.Text.toStdString();
  EXPECT_EQ(Dialog(), nullptr);
  // Reloaded: the imported cars are the game's last.
  EXPECT_EQ(window_->form->LoadedData()->Cars.size(), target_.Game().Cars.size() + fresh.size());

  ImportByCore(twin_, fresh);
  EXPECT_EQ(testing::Differences(testing::SameRun(testing::Snapshot(twin_.Folder())),
                                 testing::SameRun(testing::Snapshot(target_.Folder()))),
            "");
  // The command line's import of every new car writes the same.
  GameFixture byCli(Game());
  const testing::CliResult cli =
      testing::Cli({"import-cars", byCli.Folder().string(), source_.Folder().string(), "--all-new"});
  ASSERT_EQ(cli.code, 0) << cli.err;
  EXPECT_EQ(testing::Differences(testing::SameRun(testing::Snapshot(byCli.Folder())),
                                 testing::SameRun(testing::Snapshot(target_.Folder()))),
            "");
}

// A car unticked with Space is left out; the rest come as the core imports them.
TEST_F(ImportCars, AnUntickedCarStaysOut) {
  std::vector<int> fresh = NewCars(target_, source_.Folder());
  ASSERT_GT(fresh.size(), 1U);
  Load();
  OpenImport(source_.Folder());
  ASSERT_NE(Dialog(), nullptr);
  QTableView* list = Dialog()->CarList;
  list->setCurrentIndex(Dialog()->Cars->index(fresh.front() - 1, 2));
  const int files = Dialog()->Files->rowCount();
  Key(Qt::Key_Space);
  EXPECT_FALSE(Dialog()->Cars->Ticked(fresh.front() - 1));
  EXPECT_LT(Dialog()->Files->rowCount(), files);  // its files are no longer listed
  fresh.erase(fresh.begin());
  EXPECT_EQ(Dialog()->Cars->Chosen(), fresh);
  Import();
  ASSERT_EQ(window_->dialogs.Reports.size(), 1U);
  EXPECT_TRUE(window_->dialogs.Reports.front().Text.startsWith(QString::number(fresh.size()) + " cars"));

  ImportByCore(twin_, fresh);
  EXPECT_EQ(testing::Differences(testing::SameRun(testing::Snapshot(twin_.Folder())),
                                 testing::SameRun(testing::Snapshot(target_.Folder()))),
            "");
}

// A car whose model is not loose in the source is greyed, its state naming the file; the
// current car's line says it whole.
TEST_F(ImportCars, ACarWithoutItsModelIsGreyedNamingIt) {
  const std::vector<int> fresh = NewCars(target_, source_.Folder());
  ASSERT_FALSE(fresh.empty());
  const std::string model =
      source_.Game().Cars[static_cast<std::size_t>(fresh.front() - 1)].ModelName + ".4ds";
  fs::remove(source_ / ("models/" + model));
  Load();
  OpenImport(source_.Folder());
  ASSERT_NE(Dialog(), nullptr);
  const int row = fresh.front() - 1;
  app::ImportCarsModel* cars = Dialog()->Cars;
  EXPECT_FALSE(cars->Ticked(row));
  EXPECT_FALSE(cars->flags(cars->index(row, 0)).testFlag(Qt::ItemIsUserCheckable));
  const QString state = cars->index(row, 4).data().toString();
  EXPECT_TRUE(state.contains(QString::fromStdString(model))) << state.toStdString();
  Dialog()->CarList->setCurrentIndex(cars->index(row, 1));
  EXPECT_TRUE(Dialog()->CurrentLine->text().endsWith(state)) << Dialog()->CurrentLine->text().toStdString();
}

// Escape while the source is read: the dialog says it stops, then goes once the reading
// ended, and nothing is written or reported.
TEST_F(ImportCars, CancelWhileReadingStopsOnceTheStepEnds) {
  Load();
  const testing::FolderSnapshot before = testing::Snapshot(target_.Folder());
  window_->dialogs.Folders.push_back(QString::fromStdString(source_.Folder().string()));
  window_->form->ImportCarsAction->trigger();
  ImportCarsDialog* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  // What the reading ends with comes through the event loop, which has not turned yet.
  ASSERT_TRUE(dialog->Busy());
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog->StatusLine->text(), "Stopping once the current step is done…");
  EXPECT_FALSE(dialog->CancelButton->isEnabled());
  for (int i = 0; i < 6000 && Dialog() != nullptr; ++i) QTest::qWait(10);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_TRUE(window_->dialogs.Messages.empty());
  EXPECT_TRUE(window_->dialogs.Reports.empty());
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(target_.Folder())), "");
  EXPECT_TRUE(window_->form->ImportCarsAction->isEnabled());
}

// Tab walks every control of the dialog and comes back to the list.
TEST_F(ImportCars, TabReachesEveryControl) {
  Load();
  OpenImport(source_.Folder());
  ASSERT_NE(Dialog(), nullptr);
  ASSERT_EQ(QApplication::focusWidget(), Dialog()->CarList);
  QWidgetList reached;
  for (int i = 0; i < 20; ++i) {
    Key(Qt::Key_Tab);
    if (QApplication::focusWidget() == Dialog()->CarList) break;
    reached.append(QApplication::focusWidget());
  }
  EXPECT_EQ(QApplication::focusWidget(), Dialog()->CarList);
  for (QWidget* control : std::initializer_list<QWidget*>{Dialog()->TickNewButton, Dialog()->TickNoneButton,
                                                          Dialog()->MakersText, Dialog()->BackupsBox,
                                                          Dialog()->ImportButton, Dialog()->CancelButton})
    EXPECT_TRUE(reached.contains(control)) << control->objectName().toStdString();
}

// The game folder itself is no source: the refusal comes in the interface language, the
// dialog goes and the folder stays as it was.
TEST_F(ImportCars, TheGameFolderAsSourceIsRefusedInEachLanguage) {
  struct Case {
    int Language;
    const char* Refused;
    const char* Reason;
  };
  const Case cases[] = {
      {1031, "lassen sich keine Autos importieren", "ist der Spielordner"},
      {1033, "No cars can be imported from", "is the game folder"},
      {1036, "Aucune voiture ne peut être importée de", "est le dossier du jeu"},
  };
  const testing::FolderSnapshot before = testing::Snapshot(target_.Folder());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Language);
    Load(c.Language);
    OpenImport(target_.Folder());
    EXPECT_EQ(Dialog(), nullptr);
    ASSERT_EQ(window_->dialogs.Messages.size(), 1U);
    const auto& message = window_->dialogs.Messages.front();
    EXPECT_EQ(message.Icon, MessageIcon::Error);
    EXPECT_TRUE(message.Text.contains(QString::fromUtf8(c.Refused))) << message.Text.toStdString();
    EXPECT_TRUE(message.Text.contains(QString::fromUtf8(c.Reason))) << message.Text.toStdString();
  }
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(target_.Folder())), "");
}

// A file of the game with other bytes where a new car's file goes: No keeps the game as it
// was and brings the list back, ticks and all; without that car no question is asked.
TEST_F(ImportCars, NoToReplacingFilesChangesNothing) {
  const ImportSource loaded = LoadImportSource(target_.Folder(), source_.Folder());
  const std::vector<SourceCar> survey = SurveyImport(target_.Data(), target_.Folder(), loaded);
  const SourceCar* taken = nullptr;
  for (const SourceCar& car : survey)
    if (car.State == SourceCarState::New && !car.Files.empty()) taken = &car;
  ASSERT_NE(taken, nullptr);
  testing::WriteFile(target_ / fs::relative(taken->Files.front(), source_.Folder()).generic_string(),
                     "the player's own");
  Load();
  const testing::FolderSnapshot before = testing::Snapshot(target_.Folder());
  OpenImport(source_.Folder());
  ASSERT_NE(Dialog(), nullptr);
  const std::vector<int> chosen = Dialog()->Cars->Chosen();
  window_->dialogs.Replies = {false};
  Import();
  ASSERT_FALSE(window_->dialogs.Questions.empty());
  EXPECT_EQ(window_->dialogs.Questions.front().Caption,
            app::SafetyTextFor(app::SafetyText::ReplaceTitle, app::Language::English));
  EXPECT_TRUE(window_->dialogs.Messages.empty());
  EXPECT_TRUE(window_->dialogs.Reports.empty());
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(target_.Folder())), "");
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_TRUE(Dialog()->isVisible());
  EXPECT_EQ(Dialog()->Cars->Chosen(), chosen);

  Dialog()->Cars->SetTicked(taken->Number - 1, false);
  window_->dialogs.Questions.clear();
  Import();
  EXPECT_TRUE(window_->dialogs.Questions.empty());
  ASSERT_EQ(window_->dialogs.Reports.size(), 1U);
  EXPECT_EQ(
      testing::ReadFile(target_ / fs::relative(taken->Files.front(), source_.Folder()).generic_string()),
      "the player's own");
}

// A source whose cars the game has already: each greyed with why, none ticked, Import
// closed; the dialog follows a language switch; Escape leaves the game as it was.
TEST_F(ImportCars, CarsTheGameHasAreGreyedWithWhyInTheLanguageShown) {
  Load();
  const testing::FolderSnapshot before = testing::Snapshot(target_.Folder());
  OpenImport(twin_.Folder());
  ASSERT_NE(Dialog(), nullptr);
  app::ImportCarsModel* cars = Dialog()->Cars;
  ASSERT_EQ(cars->rowCount(), static_cast<int>(target_.Game().Cars.size()));
  EXPECT_TRUE(cars->Chosen().empty());
  EXPECT_FALSE(Dialog()->ImportButton->isEnabled());
  EXPECT_FALSE(cars->flags(cars->index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
  EXPECT_EQ(cars->index(2, 4).data().toString(), "already in the game as car 3");
  Key(Qt::Key_Space);
  EXPECT_TRUE(cars->Chosen().empty());

  window_->form->LanguageItems[0]->click();
  EXPECT_EQ(Dialog()->windowTitle(), "Autos importieren");
  EXPECT_EQ(cars->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "Status");
  EXPECT_EQ(cars->index(2, 4).data().toString(), "schon im Spiel als Auto 3");
  EXPECT_EQ(Dialog()->ImportButton->text(), "&Importieren");

  Key(Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_TRUE(window_->dialogs.Messages.empty());
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(target_.Folder())), "");
}

// Every text of the import in each language, with the values its English text takes: a
// translation that drops one would show a car or a file no more.
TEST(ImportTexts, EachLanguageTakesTheValuesOfTheEnglishText) {
  const QRegularExpression value(QStringLiteral("%[1-9]"));
  const auto values = [&](const QString& text) {
    QStringList found;
    for (auto match = value.globalMatch(text); match.hasNext();) found.append(match.next().captured());
    found.sort();
    found.removeDuplicates();
    return found;
  };
  for (int k = 0; k < app::kImportTextCount; ++k) {
    const auto text = static_cast<app::ImportText>(k);
    const QString english = app::TextFor(text, app::Language::English);
    EXPECT_FALSE(english.isEmpty()) << k;
    for (app::Language language : {app::Language::German, app::Language::French}) {
      const QString translated = app::TextFor(text, language);
      EXPECT_FALSE(translated.isEmpty()) << k;
      EXPECT_EQ(values(translated), values(english)) << translated.toStdString();
    }
  }
  // The notes name what the core names in English in the player's language.
  const ImportNote empty{.Kind = ImportNoteKind::TextEmpty, .Name = "colour 2"};
  EXPECT_EQ(
      app::ImportNoteText(empty, {}, app::Language::German),
      QString::fromUtf8("Weder die Quelle noch das Spiel hat den Text für den Namen der Farbe 2: Er bleibt "
                        "leer."));
  const ImportNote kept{.Kind = ImportNoteKind::ManufacturerBitKept, .Number = 4, .Name = "Breova"};
  EXPECT_EQ(app::ImportNoteText(kept, {}, app::Language::English),
            QString::fromUtf8(
                "The source has no menu: the car keeps manufacturer position 4, in the game “Breova”."));
}

}  // namespace
}  // namespace vehiquo
