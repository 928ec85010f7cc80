// A car's models name the textures the game draws them with: adding a car installs
// them from its kit when the player lists none, and says what nothing provides.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/ops/addcar.h"
#include "support/gamefixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::GameFixture;
using testing::ModelFile;
using testing::TempDir;
using testing::WriteFile;

class CarTextures : public ::testing::Test {
 protected:
  CarTextures() {
    // The game's maps/ holds vq_tyre.bmp loose; the kit keeps its textures in a Maps/
    // beside the models and beside the model itself, in other letter cases.
    WriteFile(kit_ / "models/body.4ds",
              ModelFile("body", {"RED.BMP", "CHROME.BMP", "VQ_TYRE.BMP", "GONE.BMP"}));
    WriteFile(kit_ / "models/boom.4ds", ModelFile("boom", {"FIRE.BMP", "GONE.BMP"}));
    WriteFile(kit_ / "Maps/red.bmp", "red");
    WriteFile(kit_ / "models/Chrome.Bmp", "chrome");
    WriteFile(kit_ / "Maps/fire.bmp", "fire");
    WriteFile(kit_ / "extra.bmp", "extra");
  }

  [[nodiscard]] NewCar Car() const {
    NewCar car;
    car.CarName = "Kit Car";
    car.ModelName = "vq_kit";
    car.Colours = {{"Red", kit_ / "models/body.4ds", {}, true}};
    car.ExplosionFile = kit_ / "models/boom.4ds";
    car.ExplosionTexturesFromKit = true;
    return car;
  }

  // Each texture the plan installs in maps/, by its name there, with its source.
  [[nodiscard]] std::map<std::string, fs::path> Textures(const ChangePlan& plan) const {
    std::map<std::string, fs::path> textures;
    for (const AssetStep& step : plan.Assets)
      if (step.Target.parent_path().filename() == "maps")
        textures[step.Target.filename().string()] = step.Source;
    return textures;
  }

  TempDir kit_;
  GameFixture game_;
};

TEST_F(CarTextures, TexturesLeftOutAreWhatTheModelsNameFromTheKitAndTheRestAreNotes) {
  const GameData data = game_.Load();
  const ChangePlan plan = PlanAddCar(data, game_.Folder(), Car());
  const std::map<std::string, fs::path> expected = {{"red.bmp", kit_ / "Maps/red.bmp"},
                                                    {"Chrome.Bmp", kit_ / "models/Chrome.Bmp"},
                                                    {"fire.bmp", kit_ / "Maps/fire.bmp"}};
  EXPECT_EQ(Textures(plan), expected);
  // VQ_TYRE.BMP is loose in the game; GONE.BMP, asked for by both models, is one note.
  ASSERT_EQ(plan.Notes.size(), 1U);
  EXPECT_EQ(plan.Notes[0], (PlanNote{.Kind = PlanNoteKind::TextureNotProvided,
                                     .File = kit_ / "models/body.4ds",
                                     .Name = "GONE.BMP"}));
}

// What the wizard shows as a model is chosen is what the add then does with it.
TEST_F(CarTextures, AChosenModelSaysWhatItsKitAndTheGameHold) {
  const ModelKit kit = ReadModelKit(kit_ / "models/body.4ds", game_.Folder(), CodePage::Windows1252);
  EXPECT_EQ(kit.Asked, (std::vector<std::string>{"RED.BMP", "CHROME.BMP", "VQ_TYRE.BMP", "GONE.BMP"}));
  EXPECT_EQ(kit.Found, (std::vector<fs::path>{kit_ / "Maps/red.bmp", kit_ / "models/Chrome.Bmp"}));
  EXPECT_EQ(kit.InGame, std::vector<std::string>{"VQ_TYRE.BMP"});
  EXPECT_EQ(kit.Missing, std::vector<std::string>{"GONE.BMP"});
}

TEST_F(CarTextures, ListedTexturesAreInstalledAsAskedAndComparedWithTheModels) {
  NewCar car = Car();
  car.Colours[0].TexturesFromKit = false;
  car.ExplosionTexturesFromKit = false;
  car.Colours[0].Textures = {kit_ / "Maps/red.bmp", kit_ / "extra.bmp"};
  car.CommonTextures = {kit_ / "Maps/fire.bmp", kit_ / "models/Chrome.Bmp"};
  const GameData data = game_.Load();
  const ChangePlan plan = PlanAddCar(data, game_.Folder(), car);
  EXPECT_EQ(Textures(plan).size(), 4U);
  // Chrome and fire are named by the colour's and the explosion's model: common to the car.
  const std::vector<PlanNote> expected = {
      {.Kind = PlanNoteKind::TextureNotProvided, .File = kit_ / "models/body.4ds", .Name = "GONE.BMP"},
      {.Kind = PlanNoteKind::TextureNotNamed, .File = kit_ / "extra.bmp", .Number = 1},
  };
  EXPECT_EQ(plan.Notes, expected);

  car.CommonTextures.push_back(kit_ / "extra.bmp");
  car.Colours[0].Textures = {kit_ / "Maps/red.bmp"};
  const ChangePlan common = PlanAddCar(data, game_.Folder(), car);
  ASSERT_EQ(common.Notes.size(), 2U);
  EXPECT_EQ(common.Notes[1], (PlanNote{.Kind = PlanNoteKind::TextureNotNamed, .File = kit_ / "extra.bmp"}));
}

TEST_F(CarTextures, AModelThatDoesNotReadIsRefusedNamingItsInput) {
  const fs::path broken = kit_ / "broken.4ds";
  WriteFile(broken, "4DS body");
  struct Case {
    const char* Name;
    void (*Break)(NewCar&, const fs::path&);
    ErrorField Field;
  };
  const Case cases[] = {
      {"second colour",
       [](NewCar& car, const fs::path& file) {
         car.Colours.push_back({"Blue", file, {}, false});
       },
       {InputField::ColourModel, 1}},
      {"explosion",
       [](NewCar& car, const fs::path& file) { car.ExplosionFile = file; },
       {InputField::ExplosionFile}},
  };
  const GameData data = game_.Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    NewCar car = Car();
    c.Break(car, broken);
    try {
      (void)PlanAddCar(data, game_.Folder(), car);
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.File(), broken);
      EXPECT_EQ(e.Info().Field.Input, c.Field.Input);
      EXPECT_EQ(e.Info().Field.Index, c.Field.Index);
    }
  }
}

}  // namespace
}  // namespace vehiquo
