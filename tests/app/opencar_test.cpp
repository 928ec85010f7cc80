#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <string>

#include "cli/runcli.h"
#include "support/gamefixture.h"
#include "support/tempdir.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using app::MessageIcon;
using nlohmann::json;
using testing::GameFixture;
using testing::TempDir;
using testing::Window;
using testing::WriteFile;

// A car shipped as a folder; every choice differs from the wizard's defaults.
json OwnFilesCar() {
  return {
      {"name", "Kit Roadster"},
      {"model", "kitroad"},
      {"manufacturer", 2},
      {"properties_of", 3},
      {"shadow_of", 2},
      {"colours",
       {{{"name", "Rot"}, {"model", "models/red.4ds"}, {"textures", {"maps/red.bmp", "maps/tyre.bmp"}}},
        {{"name", "Blau"}, {"model", "models/blue.4ds"}, {"textures", {"maps/blue.bmp"}}}}},
      {"common_textures", {"maps/glass.bmp"}},
      {"explosion", {{"file", "models/wreck.4ds"}}},
      {"preview", {{"file", "preview.bmp"}}},
      {"drive", "all"},
      {"steering", "rear"},
      {"handbrake", "none"},
      {"convertible", true},
      {"exhaust", "flames"},
      {"car_data", {"1961", "V8, 4.2 l", "", "210 km/h"}},
  };
}

// The explosion and preview of other cars, and no preview file of its own.
json BorrowingCar() {
  return {
      {"name", "Kit Coupé"},
      {"model", "kitcoupe"},
      {"manufacturer", 1},
      {"properties_of", 1},
      {"shadow_of", 3},
      {"colours", {{{"name", "Grün"}, {"model", "models/red.4ds"}, {"textures", {"maps/red.bmp"}}}}},
      {"explosion", {{"car", 2}}},
      {"preview", {{"car", 1}}},
  };
}

// The same car leaving its textures to what its models ask for.
json KitTexturesCar() {
  json car = OwnFilesCar();
  for (json& colour : car["colours"]) colour.erase("textures");
  car.erase("common_textures");
  return car;
}

class OpenCar : public ::testing::Test {
 protected:
  OpenCar() {
    WriteFile(kit_ / "models/red.4ds", testing::ModelFile("red", {"red.bmp", "tyre.bmp", "glass.bmp"}));
    WriteFile(kit_ / "models/blue.4ds", testing::ModelFile("blue", {"blue.bmp", "tyre.bmp", "glass.bmp"}));
    WriteFile(kit_ / "models/wreck.4ds", testing::ModelFile("wreck"));
    for (const char* file :
         {"maps/red.bmp", "maps/tyre.bmp", "maps/blue.bmp", "maps/glass.bmp", "preview.bmp"})
      WriteFile(kit_ / file,
                std::string(file == std::string_view("preview.bmp") ? "BM" : "") + "kit file " + file);
  }
  void Load(int language = 1033) {
    window_ = std::make_unique<Window>(language);
    window_->Show();
    window_->form->ChooseGameFolder(QString::fromStdString(game_->Folder().string()));
    window_->Find<QPushButton>("Button26")->click();
  }
  [[nodiscard]] QString Manifest(const json& manifest) const {
    WriteFile(kit_ / "car.json", manifest.dump(2));
    return QString::fromStdString((kit_ / "car.json").string());
  }
  [[nodiscard]] QString Field(const char* name) const { return window_->Find<QLineEdit>(name)->text(); }

  TempDir kit_;
  std::unique_ptr<GameFixture> game_ = std::make_unique<GameFixture>();
  std::unique_ptr<Window> window_;
};

// The player opens the manifest, reviews the three pages and presses "Add car": the
// game folder ends up as the command line leaves a twin of it.
TEST_F(OpenCar, TheWizardAddsWhatTheCommandLineAddsByteForByte) {
  for (const json& manifest : {OwnFilesCar(), BorrowingCar(), KitTexturesCar()}) {
    SCOPED_TRACE(manifest.dump());
    GameFixture twin;
    game_ = std::make_unique<GameFixture>();
    const QString file = Manifest(manifest);
    ASSERT_EQ(testing::Cli({"add-car", twin.Folder().string(), "--manifest", file.toStdString()}).code, 0);

    Load();
    // Opened from another mode, the wizard's mode button goes down with it.
    window_->Find<QToolButton>("SpeedButton3")->click();
    window_->dialogs.Files.push_back({file});
    window_->form->MM14->trigger();
    EXPECT_TRUE(window_->dialogs.Messages.empty());
    EXPECT_TRUE(window_->form->SpeedButton1->isChecked());
    EXPECT_FALSE(window_->form->SpeedButton3->isChecked());
    EXPECT_EQ(Field("Edit16"), QString::fromStdString(manifest["name"].get<std::string>()));
    auto* add = window_->Find<QPushButton>("Button17");
    ASSERT_TRUE(add->isVisible());
    ASSERT_TRUE(add->isEnabled());
    add->click();
    ASSERT_EQ(window_->dialogs.Messages.size(), 1U);
    EXPECT_EQ(window_->dialogs.Messages[0].Icon, MessageIcon::Information)
        << window_->dialogs.Messages[0].Text.toStdString();
    EXPECT_EQ(testing::Differences(testing::SameRun(testing::Snapshot(twin.Folder())),
                                   testing::SameRun(testing::Snapshot(game_->Folder()))),
              "");
  }
}

// A kit another game exported brings its own records; the wizard keeps them through the
// review and adds what the command line adds.
TEST_F(OpenCar, AnExportedKitKeepsItsOwnRecords) {
  GameFixture source;
  TempDir kits;
  const fs::path kit = kits / "kit";
  ASSERT_EQ(testing::Cli({"export-car", source.Folder().string(), "--number", "2", kit.string()}).code, 0);
  json manifest = json::parse(testing::ReadFile(kit / "car.json"));
  manifest["model"] = "vq_copy";
  manifest["name"] = "Copy";
  WriteFile(kit / "car.json", manifest.dump(2));
  GameFixture twin;
  ASSERT_EQ(testing::Cli({"add-car", twin.Folder().string(), "--manifest", kit.string()}).code, 0);

  Load();
  window_->dialogs.Files.push_back({QString::fromStdString((kit / "car.json").string())});
  window_->form->MM14->trigger();
  ASSERT_TRUE(window_->dialogs.Messages.empty());
  window_->Find<QPushButton>("Button17")->click();
  ASSERT_EQ(window_->dialogs.Messages.size(), 1U);
  EXPECT_EQ(window_->dialogs.Messages[0].Icon, MessageIcon::Information)
      << window_->dialogs.Messages[0].Text.toStdString();
  EXPECT_EQ(testing::Differences(testing::SameRun(testing::Snapshot(twin.Folder())),
                                 testing::SameRun(testing::Snapshot(game_->Folder()))),
            "");
  const std::string vehicle = testing::ReadFile(kit / "records/vehicle.bin");
  const std::string vehicles = testing::ReadFile(game_->Folder() / "tables/vehicles.bin");
  EXPECT_EQ(vehicles.substr(vehicles.size() - vehicle.size(), 4), vehicle.substr(0, 4));
  EXPECT_EQ(vehicles.substr(vehicles.size() - vehicle.size() + 36), vehicle.substr(36));
}

TEST_F(OpenCar, AFolderDroppedOnTheWindowOpensItsManifest) {
  Load();
  (void)Manifest(BorrowingCar());
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(kit_.Path().string()))});
  // The drag enters first: the window takes a drop only where it took the drag.
  QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window_->form.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window_->form.get(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_TRUE(window_->dialogs.Messages.empty());
  EXPECT_EQ(Field("Edit18"), "kitcoupe");
  EXPECT_TRUE(window_->Find<QRadioButton>("RadioButton2")->isChecked());
  EXPECT_EQ(window_->Find<QComboBox>("ComboBox4")->currentIndex(), 1);
  EXPECT_TRUE(window_->Find<QPushButton>("Button17")->isVisible());

  // Anything else is not taken: a folder without a manifest, a file of another kind.
  for (const fs::path& other : {kit_ / "maps", kit_ / "preview.bmp"}) {
    QMimeData foreign;
    foreign.setUrls({QUrl::fromLocalFile(QString::fromStdString(other.string()))});
    QDragEnterEvent refused(QPoint(300, 200), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window_->form.get(), &refused);
    EXPECT_FALSE(refused.isAccepted()) << other;
  }
}

// Nothing of a manifest that does not fit reaches the wizard; the message names the
// field and says what is wrong in the interface language.
TEST_F(OpenCar, AManifestThatDoesNotFitNamesTheFieldInTheInterfaceLanguage) {
  struct Case {
    const char* name;
    std::function<void(json&)> change;
    int language;
    QString expected;
  };
  const Case cases[] = {
      {"missing file", [](json& m) { m["colours"][1]["model"] = "models/green.4ds"; }, 1031,
       QStringLiteral("Feld „colours[1].model“: Die Datei „models/green.4ds“ gibt es nicht.")},
      {"unknown manufacturer", [](json& m) { m["manufacturer"] = "Nobody"; }, 1033,
       QStringLiteral("Field “manufacturer”: nothing in the loaded game is named “Nobody”.")},
      {"file outside the kit", [](json& m) { m["preview"]["file"] = "../x.bmp"; }, 1036,
       QStringLiteral(
           "Champ « preview.file » : « ../x.bmp » ne se trouve pas dans le dossier du manifeste.")},
      {"missing name", [](json& m) { m.erase("name"); }, 1033, QStringLiteral("Field “name”: is missing.")},
      {"car number out of range", [](json& m) { m["shadow_of"] = 99; }, 1031,
       QStringLiteral("Feld „shadow_of“: Die Nummer 99 gibt es im geladenen Spiel nicht.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json manifest = OwnFilesCar();
    c.change(manifest);
    const QString file = Manifest(manifest);
    Load(c.language);
    window_->dialogs.Files.push_back({file});
    window_->form->MM14->trigger();
    ASSERT_EQ(window_->dialogs.Messages.size(), 1U);
    EXPECT_EQ(window_->dialogs.Messages[0].Icon, MessageIcon::Error);
    EXPECT_TRUE(window_->dialogs.Messages[0].Text.contains(c.expected))
        << window_->dialogs.Messages[0].Text.toStdString();
    EXPECT_TRUE(window_->dialogs.Messages[0].Text.contains(QStringLiteral("car.json")));
    EXPECT_EQ(Field("Edit16"), "");
  }
  // Not JSON at all.
  WriteFile(kit_ / "car.json", "{ not json");
  Load(1033);
  window_->form->OpenCar(QString::fromStdString((kit_ / "car.json").string()));
  ASSERT_EQ(window_->dialogs.Messages.size(), 1U);
  EXPECT_TRUE(window_->dialogs.Messages[0].Text.contains(QStringLiteral("the file is not valid JSON.")));
}

// A manifest the game takes but the add would refuse (its model name is taken) still
// fills the wizard, and the player learns at once which field to correct.
TEST_F(OpenCar, ACarTheAddWouldRefuseIsOpenedWithTheReason) {
  json manifest = OwnFilesCar();
  manifest["model"] = game_->Game().Cars[0].ModelName;
  const QString file = Manifest(manifest);
  Load(1031);
  window_->form->OpenCar(file);
  ASSERT_EQ(window_->dialogs.Messages.size(), 1U);
  EXPECT_EQ(window_->dialogs.Messages[0].Icon, MessageIcon::Warning);
  EXPECT_TRUE(window_->dialogs.Messages[0].Text.contains(QStringLiteral("steht im Assistenten")));
  EXPECT_EQ(Field("Edit18"), QString::fromStdString(game_->Game().Cars[0].ModelName));
  EXPECT_EQ(Field("Edit16"), "Kit Roadster");
}

// The plan that checked the opened car runs only while the car is as opened: an entry
// changed in the wizard, or tables reloaded after a failed add, are planned again.
TEST_F(OpenCar, AnOpenedCarIsPlannedAgainOnceTheCarOrTheGameChanged) {
  Load();
  window_->form->OpenCar(Manifest(OwnFilesCar()));
  ASSERT_TRUE(window_->dialogs.Messages.empty());
  window_->Find<QPushButton>("Button21")->click();
  window_->Find<QPushButton>("Button20")->click();
  window_->Find<QLineEdit>("Edit16")->setText("Kit Speedster");
  window_->Find<QPushButton>("Button22")->click();
  window_->Find<QPushButton>("Button19")->click();
  window_->Find<QPushButton>("Button17")->click();
  ASSERT_EQ(window_->dialogs.Messages.size(), 1U);
  EXPECT_EQ(window_->dialogs.Messages[0].Icon, MessageIcon::Information);
  EXPECT_EQ(window_->form->LoadedData()->Cars.back(), "Kit Speedster");

  // Another program changes a table after the car was opened: the add fails, the reload
  // reads the table as it is now, and the next add plans on that.
  window_->dialogs.Messages.clear();
  window_->form->OpenCar(Manifest(BorrowingCar()));
  ASSERT_TRUE(window_->dialogs.Messages.empty());
  std::string vehicles = testing::ReadFile(*game_ / "tables/vehicles.bin");
  vehicles[20] ^= 1;
  WriteFile(*game_ / "tables/vehicles.bin", vehicles);
  window_->Find<QPushButton>("Button17")->click();
  ASSERT_EQ(window_->dialogs.Messages.size(), 1U);
  EXPECT_EQ(window_->dialogs.Messages[0].Icon, MessageIcon::Error);
  EXPECT_EQ(Field("Edit16"), "Kit Coupé");
  window_->Find<QPushButton>("Button17")->click();
  ASSERT_EQ(window_->dialogs.Messages.size(), 2U);
  EXPECT_EQ(window_->dialogs.Messages[1].Icon, MessageIcon::Information)
      << window_->dialogs.Messages[1].Text.toStdString();
  EXPECT_EQ(window_->form->LoadedData()->VehiclesBytes.substr(20, 1), vehicles.substr(20, 1));
}

}  // namespace
}  // namespace vehiquo
