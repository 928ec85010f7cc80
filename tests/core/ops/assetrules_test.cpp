// A car's files live beside every other car's: adding and removing one must never
// overwrite or delete what another car uses, and must say what it did otherwise.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "core/change/installs.h"
#include "core/change/transaction.h"
#include "core/format/bytetext.h"
#include "core/game/assetnames.h"
#include "core/ops/addcar.h"
#include "core/ops/removecar.h"
#include "support/gamefixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::GameFixture;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The fixture has a one-colour kit whose body model mentions red.bmp, plus an explosion model.
class AddCarAssets : public ::testing::Test {
 protected:
  AddCarAssets() {
    WriteFile(kit_ / "body.4ds", testing::ModelFile("body", {"red.bmp"}));
    WriteFile(kit_ / "boom.4ds", testing::ModelFile("boom"));
    WriteFile(kit_ / "red.bmp", "red paint");
  }

  // Builds the smallest valid car: one colour with one texture and an explosion file, every other
  // field left at its default.
  [[nodiscard]] NewCar Car() const {
    NewCar car;
    car.CarName = "Twin Car";
    car.ModelName = "vq_twin";
    car.Colours = {{"Red", kit_ / "body.4ds", {kit_ / "red.bmp"}}};
    car.ExplosionFile = kit_ / "boom.4ds";
    return car;
  }

  TempDir kit_;
  GameFixture game_;
};

TEST_F(AddCarAssets, AModelNameInUseIsRefusedBeforeAnythingIsWritten) {
  const GameData data = game_.Load();
  // ember is the first car's model name, and traffic is the first described vehicle of that car,
  // which has a model name of its own.
  const std::string ember = game_.Game().Cars[0].ModelName;
  const auto traffic = std::find_if(game_.Game().Vehicles.begin(), game_.Game().Vehicles.end(),
                                    [](const demo::DemoVehicle& v) { return v.Car == 0; });
  ASSERT_NE(traffic, game_.Game().Vehicles.end());
  struct Case {
    std::string Model;
    ErrorKind Kind;
    std::int64_t Number;
  };
  // Number is a 1-based position: the car that owns the name, or the vehicle record that uses it,
  // counted from the iterator distance plus one.
  const Case cases[] = {
      {ember, ErrorKind::ModelNameTaken, 1},
      {AsciiUpper(ember), ErrorKind::ModelNameTaken, 1},
      {traffic->ModelName, ErrorKind::ModelNameOfVehicle, traffic - game_.Game().Vehicles.begin() + 1},
  };
  for (const Case& c : cases) {
    // The wizard asks as the name is typed, and hears what the add would say.
    const std::optional<ErrorInfo> asked = ModelNameRefusal(data, c.Model);
    ASSERT_TRUE(asked) << c.Model;
    EXPECT_EQ(asked->Kind, c.Kind) << c.Model;
    EXPECT_EQ(asked->Number, c.Number) << c.Model;
    NewCar car = Car();
    car.ModelName = c.Model;
    try {
      (void)PlanAddCar(data, game_.Folder(), car);
      ADD_FAILURE() << c.Model << " was accepted";
    } catch (const InvalidInputError& e) {
      EXPECT_EQ(e.Info().Kind, c.Kind) << c.Model;
      EXPECT_EQ(e.Info().Number, c.Number) << c.Model;
      EXPECT_EQ(e.Info().Field.Input, InputField::ModelName);
      if (c.Kind == ErrorKind::ModelNameTaken) {
        // For a taken name, Name carries the owning car's display name.
        EXPECT_EQ(e.Info().Name, data.Cars[0]);
      }
    }
  }
  // A free name passes. Empty and over-long names get their own kinds, and the slash case only
  // checks that the field is named.
  EXPECT_FALSE(ModelNameRefusal(data, "vq_twin"));
  EXPECT_EQ(ModelNameRefusal(data, "")->Kind, ErrorKind::Empty);
  EXPECT_EQ(ModelNameRefusal(data, std::string(kMaxModelNameLength + 1, 'x'))->Kind, ErrorKind::TooLong);
  EXPECT_EQ(ModelNameRefusal(data, "vq/twin")->Field.Input, InputField::ModelName);
}

// Two files of one package for one name in maps/ (letter case ignored, as on the
// game's file system) are one file only when their bytes are equal; a texture never
// takes the new car's preview name.
TEST_F(AddCarAssets, FilesOfOnePackageForOneNameInstallOnceOrAreRefused) {
  // Sources a, b and c have equal bytes under names that differ only in case. Sources d and e hold
  // other bytes.
  WriteFile(kit_ / "a/glass.bmp", "glass");
  WriteFile(kit_ / "b/glass.bmp", "glass");
  WriteFile(kit_ / "c/GLASS.bmp", "glass");
  WriteFile(kit_ / "d/glass.bmp", "other glass");
  WriteFile(kit_ / "e/Glass.BMP", "other glass");
  // This is the name the new car's preview would take, so a texture of that name must be refused.
  const std::string previewName =
      "car" + PreviewNumber(static_cast<int>(game_.Game().Cars.size()) + 1) + ".bmp";
  WriteFile(kit_ / previewName, "BM a texture");
  const GameData data = game_.Load();
  struct Case {
    const char* Name;
    std::vector<fs::path> Textures;
    std::optional<ErrorKind> Refusal;  // none: one install of glass
  };
  const Case cases[] = {
      {"the same file twice", {kit_ / "a/glass.bmp", kit_ / "a/glass.bmp"}, std::nullopt},
      {"equal bytes", {kit_ / "a/glass.bmp", kit_ / "b/glass.bmp"}, std::nullopt},
      {"equal bytes, other case", {kit_ / "a/glass.bmp", kit_ / "c/GLASS.bmp"}, std::nullopt},
      {"other bytes", {kit_ / "a/glass.bmp", kit_ / "d/glass.bmp"}, ErrorKind::SourcesCollide},
      {"other bytes, other case", {kit_ / "a/glass.bmp", kit_ / "e/Glass.BMP"}, ErrorKind::SourcesCollide},
      {"the preview's name", {kit_ / previewName}, ErrorKind::TextureIsPreviewName},
  };
  for (const Case& c : cases) {
    NewCar car = Car();
    car.CommonTextures = c.Textures;
    try {
      const ChangePlan plan = PlanAddCar(data, game_.Folder(), car);
      EXPECT_FALSE(c.Refusal) << c.Name << " was accepted";
      // Accepted cases must leave exactly one install step whose target is glass.bmp, with letter
      // case ignored.
      const auto glass = std::count_if(plan.Assets.begin(), plan.Assets.end(), [](const AssetStep& step) {
        return AsciiLower(step.Target.filename().string()) == "glass.bmp";
      });
      EXPECT_EQ(glass, 1) << c.Name;
    } catch (const InvalidInputError& e) {
      ASSERT_TRUE(c.Refusal) << c.Name << ": " << e.what();
      EXPECT_EQ(e.Kind(), *c.Refusal) << c.Name;
      EXPECT_EQ(e.Info().Field.Input, InputField::CommonTexture) << c.Name;
      // The refusal points at the later texture, the last in the list. File is that source, and
      // Name is the earlier source it collides with.
      EXPECT_EQ(e.Info().Field.Item, static_cast<int>(c.Textures.size()) - 1) << c.Name;
      if (e.Kind() == ErrorKind::SourcesCollide) {
        EXPECT_EQ(e.Info().File, c.Textures[1]) << c.Name;
        EXPECT_EQ(e.Info().Name, c.Textures[0].generic_string()) << c.Name;
      }
    }
  }
}

TEST_F(AddCarAssets, AnOwnPreviewPictureMustBeABmpFile) {
  const GameData data = game_.Load();
  WriteFile(kit_ / "shot.bmp", "BM\x36\x00");
  WriteFile(kit_ / "shot.png", "\x89PNG\r\n");
  // empty.bmp shows that a .bmp extension alone is not enough.
  WriteFile(kit_ / "empty.bmp", "");
  NewCar car = Car();
  car.Preview = PreviewChoice::OwnFile;
  car.PreviewFile = kit_ / "shot.bmp";
  EXPECT_NO_THROW((void)PlanAddCar(data, game_.Folder(), car));
  for (const char* name : {"shot.png", "empty.bmp"}) {
    car.PreviewFile = kit_ / name;
    try {
      (void)PlanAddCar(data, game_.Folder(), car);
      ADD_FAILURE() << name << " was accepted";
    } catch (const InvalidInputError& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::PreviewNotBmp) << name;
      EXPECT_EQ(e.Info().Field.Input, InputField::PreviewFile) << name;
    }
  }
}

// What the review leaves to install and what it reports, for files already in maps/.
TEST_F(AddCarAssets, FilesAlreadyThereAreCopiedOnlyWhenTheyDifferAndOnlyWithAgreement) {
  const fs::path stock = game_ / "maps/stock_tyre.bmp";
  WriteFile(stock, "stock tyre");
  WriteFile(kit_ / "same/stock_tyre.bmp", "stock tyre");
  WriteFile(kit_ / "other/stock_tyre.bmp", "a tyre of my own");
  struct Case {
    const char* Name;
    fs::path Texture;
    bool Installed;  // a step copies the texture
    bool Reported;   // it would replace other bytes
  };
  const Case cases[] = {
      {"the game's own file chosen", stock, false, false},
      {"the same bytes from the kit", kit_ / "same/stock_tyre.bmp", false, false},
      {"other bytes from the kit", kit_ / "other/stock_tyre.bmp", true, true},
      {"a new file", kit_ / "red.bmp", true, false},
  };
  // Each case gets a fresh game, so a file installed by one case cannot change what the next one
  // finds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameFixture game;
    WriteFile(game / "maps/stock_tyre.bmp", "stock tyre");
    NewCar car = Car();
    // The stock case chooses the file already in this case's game, not the fixture's copy.
    car.Colours[0].Textures = {c.Texture == stock ? game / "maps/stock_tyre.bmp" : c.Texture};
    ChangePlan plan = PlanAddCar(game.Data(), game.Folder(), car);
    // Lists install targets whose existing bytes would be replaced, and only those are reported.
    const std::vector<fs::path> replaced = ReviewInstalls(plan);
    const fs::path target = ResolveGameEntry(game / "maps", c.Texture.filename());
    EXPECT_EQ(std::count_if(plan.Assets.begin(), plan.Assets.end(),
                            [&](const AssetStep& s) { return s.Target == target; }),
              c.Installed ? 1 : 0);
    EXPECT_EQ(replaced, c.Reported ? std::vector<fs::path>{target} : std::vector<fs::path>{});

    // With agreement the car is added and the file holds the kit's bytes; nothing is
    // left beside it.
    FileLayer files;
    RunTransaction(plan, files, {});
    // The target ends up with the kit's bytes, or keeps its own bytes when the game's file was
    // chosen.
    EXPECT_EQ(ReadFile(target), ReadFile(c.Texture == stock ? target : c.Texture));
    EXPECT_EQ(game.Load().Cars.back(), "Twin Car");
    // No undo copy stays beside the target once the transaction finishes.
    EXPECT_FALSE(fs::exists(AssetUndoName(target)));
  }
}

TEST_F(AddCarAssets, AnExistingPreviewThatIsNoLooseFileAddsTheCarWithoutOne) {
  const GameData data = game_.Load();
  // Car 2's preview is removed from the folder, so the existing-preview choice has no file to
  // copy.
  fs::remove(game_ / "maps/car02.bmp");
  NewCar car = Car();
  car.Preview = PreviewChoice::ExistingCar;
  car.PreviewCar = 2;
  ChangePlan plan = PlanAddCar(data, game_.Folder(), car);
  // The plan carries one NoPreviewPicture note naming car 2. The car is still added, only without
  // a preview file.
  ASSERT_EQ(plan.Notes.size(), 1U);
  EXPECT_EQ(plan.Notes[0].Kind, PlanNoteKind::NoPreviewPicture);
  EXPECT_EQ(plan.Notes[0].Number, 2);
  FileLayer files;
  RunTransaction(plan, files, {});
  EXPECT_EQ(game_.Load().Cars.size(), data.Cars.size() + 1);
  EXPECT_FALSE(
      fs::exists(game_ / ("maps/car" + PreviewNumber(static_cast<int>(data.Cars.size()) + 1) + ".bmp")));
}

// Records changed behind the generator's back may name one file twice: such folders are
// written without models and pictures.
demo::DemoGame WithoutAssets() {
  // Turning off Assets leaves the folder without model and picture files, so only the tables are
  // generated.
  demo::DemoOptions options = testing::SmallGame();
  options.Assets = false;
  return demo::DescribeGame(options);
}

// A folder left by another tool, where records say more than the names can tell.
struct RemovalCase {
  const char* Name;
  std::function<void(demo::DemoGame&)> Change;
  // Remove is the 1-based position of the car to remove, and Change edits the description before
  // the folder is generated.
  int Remove;
  std::optional<ErrorKind> Refusal;
  std::int64_t Number = 0;  // of the refusal: the other car, or the removed one
};

class RemoveCarAssets : public ::testing::TestWithParam<RemovalCase> {};

// Whether the plan is refused or accepted, planning alone must leave the folder unchanged.
TEST_P(RemoveCarAssets, RefusesWhenRecordsCannotBeToldApart) {
  const RemovalCase& c = GetParam();
  demo::DemoGame described = WithoutAssets();
  c.Change(described);
  GameFixture game(described);
  const testing::FolderSnapshot before = testing::Snapshot(game.Folder());
  try {
    const ChangePlan plan = PlanRemoveCar(game.Data(), game.Folder(), c.Remove);
    ASSERT_FALSE(c.Refusal) << "accepted";
  } catch (const InvalidInputError& e) {
    ASSERT_TRUE(c.Refusal) << e.what();
    EXPECT_EQ(e.Info().Kind, *c.Refusal);
    EXPECT_EQ(e.Info().Number, c.Number);
  }
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game.Folder())), "");
}

// Giving car 3 car 1's model name makes removing either one refused, each naming the other.
// Removing car 2 is still accepted. Pointing car 1's vehicles at car 2's model makes the removal
// of car 2 ambiguous.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveCarAssets,
    ::testing::Values(RemovalCase{"twin added after car 1",
                                  [](demo::DemoGame& g) { g.Cars[2].ModelName = g.Cars[0].ModelName; }, 3,
                                  ErrorKind::ModelNameShared, 1},
                      RemovalCase{"car 1 of a twin pair",
                                  [](demo::DemoGame& g) { g.Cars[2].ModelName = g.Cars[0].ModelName; }, 1,
                                  ErrorKind::ModelNameShared, 3},
                      RemovalCase{"two vehicle records of one model",
                                  [](demo::DemoGame& g) {
                                    for (demo::DemoVehicle& v : g.Vehicles)
                                      if (v.Car == 0) v.ModelName = g.Cars[1].ModelName;
                                  },
                                  2, ErrorKind::VehicleRecordsAmbiguous, 2},
                      RemovalCase{"another car's twin elsewhere",
                                  [](demo::DemoGame& g) { g.Cars[2].ModelName = g.Cars[0].ModelName; }, 2,
                                  std::nullopt}),
    [](const auto& testInfo) {
      // Test names may only use letters, digits and underscores, so spaces and apostrophes become
      // underscores.
      std::string name = testInfo.param.Name;
      std::replace(name.begin(), name.end(), ' ', '_');
      std::replace(name.begin(), name.end(), '\'', '_');
      return name;
    });

TEST(RemoveCarFiles, AFileAnotherCarUsesIsKeptAndNamed) {
  demo::DemoGame described = WithoutAssets();
  // Car 4 takes car 2's explosion model, car 5 its first colour as shadow.
  const std::string model = described.Cars[1].ModelName;
  // The explosion name carries .i3d while the file on disk is <model>.4ds, the same pairing as
  // vq_spirit.i3d in the add test.
  described.Cars[3].ExplosionModelName = model + ".i3d";
  described.Cars[4].ShadowModelName = model + "00";
  GameFixture game(described);
  WriteFile(game / ("models/" + model + ".4ds"), "explosion");
  WriteFile(game / ("models/" + model + "00.4ds"), "colour 1");
  WriteFile(game / ("models/" + model + "10.4ds"), "colour 1");
  const ChangePlan plan = PlanRemoveCar(game.Data(), game.Folder(), 2);
  ASSERT_EQ(plan.Notes.size(), 2U);
  for (const PlanNote& note : plan.Notes) EXPECT_EQ(note.Kind, PlanNoteKind::FileKept);
  EXPECT_EQ(plan.Notes[0].File.filename(), model + ".4ds");
  EXPECT_EQ(plan.Notes[0].Number, 3);  // car 4 before the removal
  EXPECT_EQ(plan.Notes[0].Name, described.Cars[3].CarName);
  // Numbers are positions once car 2 is gone, so car 5 becomes 4.
  EXPECT_EQ(plan.Notes[1].File.filename(), model + "00.4ds");
  EXPECT_EQ(plan.Notes[1].Number, 4);

  FileLayer files;
  RunTransaction(plan, files, {});
  EXPECT_TRUE(fs::exists(game / ("models/" + model + ".4ds")));
  EXPECT_TRUE(fs::exists(game / ("models/" + model + "00.4ds")));
  // The colour file that no other car names is deleted, while the two files other cars use stay.
  EXPECT_FALSE(fs::exists(game / ("models/" + model + "10.4ds")));
}

}  // namespace
}  // namespace vehiquo
