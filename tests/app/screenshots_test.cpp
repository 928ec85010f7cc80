// Pictures of every wizard page, the delete panel, the manufacturer panel and the
// dialogs in the three languages, for a person to look at. Runs only when
// VEHIQUO_SCREENSHOTS names a folder to write them to.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs.h"
#include "app/form5.h"
#include "app/importcarsdialog.h"
#include "app/panels/deletecarpanel.h"
#include "app/widgets.h"
#include "core/change/transaction.h"
#include "core/ops/addcar.h"
#include "core/ops/importcars.h"
#include "support/damagedgames.h"
#include "support/gamefixture.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

TEST(Screenshots, EveryPageInEveryLanguage) {
  const QString folder = qEnvironmentVariable("VEHIQUO_SCREENSHOTS");
  if (folder.isEmpty()) GTEST_SKIP() << "set VEHIQUO_SCREENSHOTS to a folder to take them";
  QDir().mkpath(folder);
  testing::GameFixture game;
  // Car 2's picture as a person would recognise one: a body on wheels.
  QImage picture(160, 80, QImage::Format_RGB32);
  picture.fill(QColor(0xD8, 0xE4, 0xF0));
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xC0, 0x20, 0x20));
    painter.drawRoundedRect(20, 28, 120, 28, 8, 8);
    painter.drawRoundedRect(50, 14, 56, 22, 6, 6);
    painter.setBrush(Qt::black);
    painter.drawEllipse(36, 48, 22, 22);
    painter.drawEllipse(102, 48, 22, 22);
  }
  picture.save(QString::fromStdString((game / "maps/car02.bmp").string()));
  // A kit whose model asks for eleven textures and brings nine.
  testing::TempDir kit;
  const std::vector<std::string> asked = {"BODY.TGA",  "GLASS.TGA",  "TYRE.TGA",  "RIM.TGA",
                                          "SEAT.TGA",  "LIGHTS.TGA", "DASH.TGA",  "GRILL.TGA",
                                          "PLATE.TGA", "ENV2.BMP",   "2CLGL+.BMP"};
  testing::WriteFile(kit / "body.4ds", testing::ModelFile("body", asked));
  for (std::size_t i = 0; i < 9; ++i) testing::WriteFile(kit / "maps" / asked[i], asked[i]);
  testing::TempDir empty;
  testing::Window window;
  app::TForm1& form = window.Show();
  // Before loading, from a folder without the game's tables: every reason line shows.
  form.ChooseGameFolder(QString::fromStdString(empty.Path().string()));
  const char* languages[] = {"de", "en", "fr"};
  for (int l = 0; l < 3; ++l) {
    form.LanguageItems[l]->click();
    form.grab().save(QStringLiteral("%1/%2-0-no-tables.png").arg(folder, languages[l]));
  }
  form.ChooseGameFolder(QString::fromStdString(game.Folder().string()));
  window.Find<QPushButton>("Button26")->click();
  auto button = [&](const char* name) { return window.Find<QPushButton>(name); };
  window.Find<QLineEdit>("Edit16")->setText(QStringLiteral("Spirit GT"));
  window.Find<QLineEdit>("Edit18")->setText(QStringLiteral("vq_spirit"));
  window.Find<QComboBox>("ComboBox2")->setCurrentIndex(2);
  for (int l = 0; l < 3; ++l) {
    form.LanguageItems[l]->click();
    auto shoot = [&](const char* what) {
      form.grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, languages[l], what));
    };
    form.SpeedButton1->click();
    button("Button20")->click();
    shoot("1-page1");
    button("Button22")->click();
    window.Find<QLineEdit>("Edit20")->setText(QStringLiteral("Rosso"));
    window.dialogs.Files = {{QString::fromStdString((kit / "body.4ds").string())}};
    window.Find<app::FileField>("Edit4")->BrowseButton()->click();
    shoot("2-page2");
    button("Button19")->setEnabled(true);
    button("Button19")->click();
    shoot("3-page3");
    window.Find<QRadioButton>("RadioButton4")->click();
    window.Find<QComboBox>("ComboBox5")->setCurrentIndex(1);
    shoot("3-page3-picture");
    window.Find<QRadioButton>("RadioButton3")->click();
    button("Button21")->click();
    button("Button20")->click();
    form.SpeedButton2->click();
    form.GroupBox5->SetCurrentRow(2);
    shoot("4-delete");
    form.SpeedButton3->click();
    shoot("5-manufacturer");
    form.MM21->trigger();
    form.Form5->grab().save(QStringLiteral("%1/%2-6-about.png").arg(folder, languages[l]));
    form.Form5->close();
  }

  // A game that refuses both: its only car cannot go, its manufacturer list is full.
  testing::GameFixture limited(testing::RefusingGame());
  form.ChooseGameFolder(QString::fromStdString(limited.Folder().string()));
  window.Find<QPushButton>("Button26")->click();
  for (int l = 0; l < 3; ++l) {
    form.LanguageItems[l]->click();
    form.SpeedButton2->click();
    form.grab().save(QStringLiteral("%1/%2-7-delete-only-car.png").arg(folder, languages[l]));
    form.SpeedButton3->click();
    form.grab().save(QStringLiteral("%1/%2-8-manufacturers-full.png").arg(folder, languages[l]));
  }
}

// Runs `open`, which shows a modal dialog; the dialog is photographed and closed.
void ShootModal(const QString& file, const std::function<void()>& open) {
  QTimer poll;
  poll.setInterval(50);
  int ticks = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (++ticks < 3) return;  // laid out and painted first
    dialog->grab().save(file);
    ticks = 0;
    dialog->reject();
  });
  poll.start();
  open();
  poll.stop();
}

TEST(Screenshots, EveryDialogInEveryLanguage) {
  const QString folder = qEnvironmentVariable("VEHIQUO_SCREENSHOTS");
  if (folder.isEmpty()) GTEST_SKIP() << "set VEHIQUO_SCREENSHOTS to a folder to take them";
  QDir().mkpath(folder);
  testing::GameFixture game;
  testing::GameFixture damaged;
  testing::DamagedGames().front().Damage(damaged.Folder());
  testing::TempDir kit;
  testing::WriteFile(kit / "car.json", R"({"name": "Kit Car", "model": "kitcar", "manufacturer": "Nobody"})");
  // Two cars added here: the first brought two textures of its own and one both share.
  testing::WriteFile(
      kit / "first.4ds",
      testing::ModelFile("first", {"VQ_RALLY_BODY.TGA", "VQ_RALLY_DECALS.TGA", "VQ_CHROME.TGA"}));
  testing::WriteFile(kit / "second.4ds", testing::ModelFile("second", {"VQ_CHROME.TGA"}));
  testing::WriteFile(kit / "boom.4ds", testing::ModelFile("boom"));
  for (const char* texture : {"vq_rally_body.tga", "vq_rally_decals.tga", "vq_chrome.tga"})
    testing::WriteFile(kit / texture, texture);
  const int textured = static_cast<int>(game.Game().Cars.size()) + 1;
  for (const auto& [name, model] : {std::pair{"Rally Spirit", "vq_rally"}, std::pair{"Coupe", "vq_coupe"}}) {
    NewCar car;
    car.CarName = name;
    car.ModelName = model;
    car.Colours = {{"Red", kit / (model == std::string("vq_rally") ? "first.4ds" : "second.4ds"), {}, true}};
    car.ExplosionFile = kit / "boom.4ds";
    const GameData data = game.Load();
    FileLayer files;
    RunTransaction(PlanAddCar(data, game.Folder(), car), files, {});
  }
  app::QtDialogs dialogs;
  app::Environment environment;
  environment.DialogService = &dialogs;
  app::TForm1 form(environment);
  form.show();
  form.ChooseGameFolder(QString::fromStdString(game.Folder().string()));
  const char* languages[] = {"de", "en", "fr"};
  for (int l = 0; l < 3; ++l) {
    form.LanguageItems[l]->click();
    const auto shot = [&](const char* what) {
      return QStringLiteral("%1/%2-d-%3.png").arg(folder, languages[l], what);
    };
    // Undo copies without a journal: the choice offered before loading.
    // An old copy that still reads as a car index: its first car named otherwise.
    std::string oldCopy = testing::ReadFile(game / "tables/carindex.def");
    oldCopy[static_cast<std::size_t>(game.Data().CarIndexRecordSize) + 96] = 'Q';
    testing::WriteFile(game / "tables/carindex.vqh", oldCopy);
    ShootModal(shot("1-recovery"), [&] { form.findChild<QPushButton*>("Button26")->click(); });
    // Left as it is: every mode says why it takes no change.
    form.SpeedButton1->click();
    form.grab().save(shot("1-left-with-undo-copies"));
    form.SpeedButton2->click();
    form.grab().save(shot("1-left-with-undo-copies-delete"));
    std::filesystem::remove(game / "tables/carindex.vqh");
    // A journal that cannot be used can only be forgotten.
    testing::WriteFile(game / "tables/vehiquo.vqj", "not a journal");
    ShootModal(shot("1-unusable-journal"), [&] { form.findChild<QPushButton*>("Button26")->click(); });
    std::filesystem::remove(game / "tables/vehiquo.vqj");
    form.findChild<QPushButton*>("Button26")->click();
    form.SpeedButton2->click();
    ShootModal(shot("2-delete-question"), [&] { form.findChild<QPushButton*>("Button25")->click(); });
    form.GroupBox5->SetCurrentRow(textured);
    ShootModal(shot("2-delete-question-textures"),
               [&] { form.findChild<QPushButton*>("Button25")->click(); });
    form.GroupBox5->SetCurrentRow(1);
    ShootModal(shot("3-restore-refused"), [&] { form.MM12->trigger(); });
    ShootModal(shot("4-check-report"), [&] { form.MM13->trigger(); });
    ShootModal(shot("5-open-car-refused"),
               [&] { form.OpenCar(QString::fromStdString((kit / "car.json").string())); });
    ShootModal(shot("6-file-dialog"), [&] { form.MM14->trigger(); });
    ShootModal(shot("7-folder-dialog"), [&] { form.AdvDirectoryEdit1->BrowseButton()->click(); });
    form.SpeedButton3->click();
    form.findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("Newmark %1").arg(l));
    ShootModal(shot("8-manufacturer-added"), [&] { form.findChild<QPushButton*>("Button1")->click(); });
    ShootModal(shot("9-restore-question"), [&] { form.MM12->trigger(); });

    // A damaged folder: the warning once, the modes it blocks, the check's report.
    form.ChooseGameFolder(QString::fromStdString(damaged.Folder().string()));
    ShootModal(shot("10-damage-warning"), [&] { form.findChild<QPushButton*>("Button26")->click(); });
    form.SpeedButton1->click();
    form.grab().save(shot("10-damaged-folder"));
    form.SpeedButton2->click();
    form.grab().save(shot("10-damaged-folder-delete"));
    ShootModal(shot("10-damaged-check-report"), [&] { form.MM13->trigger(); });
    form.ChooseGameFolder(QString::fromStdString(game.Folder().string()));
  }
}

// The import dialog while it reads the source and with its list: cars the game has since an
// import greyed with why, one whose models are packed refused, the new ones ticked.
TEST(Screenshots, EveryImportDialogInEveryLanguage) {
  const QString folder = qEnvironmentVariable("VEHIQUO_SCREENSHOTS");
  if (folder.isEmpty()) GTEST_SKIP() << "set VEHIQUO_SCREENSHOTS to a folder to take them";
  QDir().mkpath(folder);
  demo::DemoOptions options = testing::SmallGame();
  options.SharedAssetSeed = 5;
  testing::GameFixture game(options);
  options.Seed = 9;
  options.Cars = 30;
  options.Vehicles = 32;
  options.Manufacturers = 11;
  testing::GameFixture mod(options);
  {
    const GameData& data = game.Data();
    const ImportSource source = LoadImportSource(game.Folder(), mod.Folder());
    std::vector<int> taken;
    for (const SourceCar& car : SurveyImport(data, game.Folder(), source))
      if (car.State == SourceCarState::New && taken.size() < 2) taken.push_back(car.Number);
    FileLayer files;
    RunTransaction(PlanImportCars(data, game.Folder(), source, taken).Change, files, {});
  }
  std::filesystem::remove(mod / ("models/" + mod.Game().Cars[4].ModelName + ".4ds"));
  testing::Window window;
  app::TForm1& form = window.Show();
  form.ChooseGameFolder(QString::fromStdString(game.Folder().string()));
  window.Find<QPushButton>("Button26")->click();
  const char* languages[] = {"de", "en", "fr"};
  for (int l = 0; l < 3; ++l) {
    form.LanguageItems[l]->click();
    window.dialogs.Folders.push_back(QString::fromStdString(mod.Folder().string()));
    form.ImportCarsAction->trigger();
    app::ImportCarsDialog* dialog = form.ImportDialog;
    ASSERT_NE(dialog, nullptr);
    // The list comes through the event loop: until then the dialog shows that it reads.
    dialog->grab().save(QStringLiteral("%1/%2-i-1-reading.png").arg(folder, languages[l]));
    for (int i = 0; i < 3000 && dialog->Busy(); ++i) QTest::qWait(10);
    QCoreApplication::processEvents();
    dialog->CarList->setCurrentIndex(dialog->Cars->index(4, 0));
    QCoreApplication::processEvents();  // laid out anew for the car's line
    dialog->grab().save(QStringLiteral("%1/%2-i-2-list.png").arg(folder, languages[l]));
    dialog->Details->setCurrentIndex(2);
    QCoreApplication::processEvents();
    dialog->grab().save(QStringLiteral("%1/%2-i-3-notes.png").arg(folder, languages[l]));
    dialog->reject();
    QCoreApplication::processEvents();
  }
}

}  // namespace
}  // namespace vehiquo
