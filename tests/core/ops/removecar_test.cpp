/*
 * Checks that removing a car through the planned transaction cuts exactly that car's records from
 * the car index, cyclopedia and vehicle list, deletes its model files and renumbers the later
 * preview pictures. It also checks the plan's edge cases: explosion models shared with another
 * car, vehicle lists without the model, and out-of-range numbers. Each check builds a fresh
 * GameFixture, plans with PlanRemoveCar and runs the plan with RunTransaction, then reloads the
 * folder and compares it with what was there before.
 */
#include "core/ops/removecar.h"

#include <gtest/gtest.h>

#include "core/change/transaction.h"
#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/ops/addcar.h"
#include "support/gamefixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::GameFixture;
using testing::ReadFile;
using testing::TableNamed;
using testing::WriteFile;

// Runs the removal with a fresh FileLayer and empty options, so no backups are written.
void Remove(const GameFixture& game, int number) {
  FileLayer files;
  RunTransaction(PlanRemoveCar(game.Data(), game.Folder(), number), files, {});
}

TEST(RemoveCar, CutsTheRecordsOfFirstMiddleAndLastCar) {
  // Covers the first, a middle and the last of the fixture's twelve cars; each number gets its own
  // fixture, so every removal starts from the same game.
  for (int number : {1, 6, 12}) {
    GameFixture game;
    const GameData before = game.Load();
    Remove(game, number);
    const GameData after = game.Load();
    // Car k's record starts at byte k times the record size, because one record comes before car
    // 1; removing car 6 keeps bytes [0, 6*rc) and resumes at 7*rc.
    const auto k = static_cast<std::size_t>(number);
    const auto rc = static_cast<std::size_t>(before.CyclopediaRecordSize);
    const auto ri = static_cast<std::size_t>(before.CarIndexRecordSize);
    EXPECT_EQ(after.CarCyclopediaBytes,
              before.CarCyclopediaBytes.substr(0, k * rc) + before.CarCyclopediaBytes.substr((k + 1) * rc));
    EXPECT_EQ(after.CarIndexBytes,
              before.CarIndexBytes.substr(0, k * ri) + before.CarIndexBytes.substr((k + 1) * ri));
    std::vector<std::string> cars = before.Cars;
    cars.erase(cars.begin() + number - 1);
    EXPECT_EQ(after.Cars, cars);
    // Removal never touches the text database.
    EXPECT_EQ(after.TextDbBytes, before.TextDbBytes);

    // The vehicle whose record carries the model name goes whole; the count follows.
    const auto vehicle = std::find_if(game.Game().Vehicles.begin(), game.Game().Vehicles.end(),
                                      [&](const demo::DemoVehicle& v) { return v.Car == number; });
    ASSERT_NE(vehicle, game.Game().Vehicles.end());
    // The demo vehicles and the loaded records share positions, so the iterator's distance from
    // begin selects the matching VehicleRecord.
    const VehicleRecord& record =
        before.Vehicles[static_cast<std::size_t>(vehicle - game.Game().Vehicles.begin())];
    std::string expected = before.VehiclesBytes.substr(0, record.Offset) +
                           before.VehiclesBytes.substr(record.Offset + record.Size());
    // The vehicle count is the int32 at byte 4.
    WriteInt32(expected, 4, ReadInt32(expected, 4) - 1);
    EXPECT_EQ(after.VehiclesBytes, expected) << number;
  }
}

TEST(RemoveCar, DeletesModelFilesAndRenumbersThePreviewsAfterIt) {
  GameFixture game;
  // Cars[2] is car number 3, because the vector is 0-based while car numbers start at 1.
  const std::string model = game.Game().Cars[2].ModelName;
  WriteFile(game / ("models/" + model + "03.4ds"), "colour 4");
  WriteFile(game / "maps/car03_extra.tga", "old extra");
  WriteFile(game / "maps/car05_extra.tga", "five extra");
  const std::string picture4 = ReadFile(game / "maps/car04.bmp");
  const std::string picture12 = ReadFile(game / "maps/car12.bmp");
  Remove(game, 3);
  EXPECT_FALSE(fs::exists(game / ("models/" + model + "00.4ds")));
  EXPECT_FALSE(fs::exists(game / ("models/" + model + "03.4ds")));
  EXPECT_FALSE(fs::exists(game / "maps/car03_extra.tga"));
  EXPECT_FALSE(fs::exists(game / "maps/car05_extra.tga"));
  // Each later preview moves down one number, so car04's picture becomes car03 and car12's becomes
  // car11, and car12.bmp no longer exists.
  EXPECT_EQ(ReadFile(game / "maps/car03.bmp"), picture4);
  EXPECT_EQ(ReadFile(game / "maps/car11.bmp"), picture12);
  EXPECT_FALSE(fs::exists(game / "maps/car12.bmp"));
  // Another car's files stay.
  EXPECT_TRUE(fs::exists(game / ("models/" + game.Game().Cars[3].ModelName + "00.4ds")));
}

TEST(RemoveCar, PictureMaskNeverTakesAThreeDigitNumber) {
  demo::DemoOptions options = testing::SmallGame();
  options.Cars = 101;
  options.Vehicles = 101;
  options.Texts = 700;
  GameFixture game(options);
  // Pictures 100 and 101 have three-digit names, unlike the two-digit car01 to car99.
  const std::string picture100 = ReadFile(game / "maps/car100.bmp");
  const std::string picture101 = ReadFile(game / "maps/car101.bmp");
  const std::string picture11 = ReadFile(game / "maps/car11.bmp");
  Remove(game, 10);
  EXPECT_EQ(ReadFile(game / "maps/car99.bmp"), picture100);
  EXPECT_EQ(ReadFile(game / "maps/car100.bmp"), picture101);
  EXPECT_EQ(ReadFile(game / "maps/car10.bmp"), picture11);
  EXPECT_FALSE(fs::exists(game / "maps/car101.bmp"));
}

TEST(RemoveCar, SharedExplosionModelStays) {
  GameFixture game;
  GameData data = game.Load();
  // Car 4 takes car 2's explosion model name, in other letters' case.
  const auto ri = static_cast<std::size_t>(data.CarIndexRecordSize);
  std::string index = data.CarIndexBytes;
  // The explosion model name is the 32-byte field at offset 32 of car 2's index record.
  std::string field = index.substr(2 * ri + 32, 32);
  for (char& c : field) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  index.replace(4 * ri + 32, 32, field);
  WriteFile(data.Paths.CarIndexPath, index);
  const std::string model = game.Game().Cars[1].ModelName;
  // The digit-less .4ds is the explosion model; after the removal it stays because car 4 still
  // names it, while the colour model 00.4ds goes.
  ASSERT_TRUE(fs::exists(game / ("models/" + model + ".4ds")));
  Remove(game, 2);
  EXPECT_TRUE(fs::exists(game / ("models/" + model + ".4ds")));
  EXPECT_FALSE(fs::exists(game / ("models/" + model + "00.4ds")));
}

TEST(RemoveCar, VehicleListWithoutTheModelKeepsItsCount) {
  GameFixture game;
  GameData data = game.Load();
  std::string index = data.CarIndexBytes;
  // Overwrites the model name at the start of car 2's index record, so that no vehicle record
  // matches it.
  index.replace(2 * static_cast<std::size_t>(data.CarIndexRecordSize), 32, PadName32("nowhere"));
  WriteFile(data.Paths.CarIndexPath, index);
  // Reloads the folder so that the plan sees the edited index.
  data = game.Load();
  const ChangePlan plan = PlanRemoveCar(data, game.Folder(), 2);
  EXPECT_FALSE(TableNamed(plan, "vehicles.bin").Changes());
}

TEST(RemoveCar, OnlyExistingCarsAndNeverTheLastOneLeft) {
  demo::DemoOptions options = testing::SmallGame();
  options.Cars = 1;
  GameFixture single(options);
  // Removing the only car left is refused, and so are numbers outside 1 to 12.
  EXPECT_THROW((void)PlanRemoveCar(single.Data(), single.Folder(), 1), InvalidInputError);
  GameFixture game;
  EXPECT_THROW((void)PlanRemoveCar(game.Data(), game.Folder(), 0), InvalidInputError);
  EXPECT_THROW((void)PlanRemoveCar(game.Data(), game.Folder(), 13), InvalidInputError);
}

// Only files that are there are planned: a folder without models/ or maps/ (a game that
// keeps them packed) loses the car from its tables and nothing else is asked of it.
TEST(RemoveCar, PlansOnlyFilesThatExist) {
  for (const bool assets : {false, true}) {
    demo::DemoOptions options = testing::SmallGame();
    options.Assets = assets;
    GameFixture game(options);
    const std::string model = game.Game().Cars[2].ModelName;
    const ChangePlan plan = PlanRemoveCar(game.Data(), game.Folder(), 3);
    // A rename needs its source to exist and any other step needs its target; symlink_status also
    // counts a dangling link as existing.
    for (const AssetStep& step : plan.Assets)
      EXPECT_TRUE(
          fs::exists(fs::symlink_status(step.Kind == FileStepKind::Rename ? step.Source : step.Target)))
          << step.Target;
    if (!assets) {
      EXPECT_TRUE(plan.Assets.empty());
      EXPECT_FALSE(fs::exists(game / "models"));
    }
    FileLayer files;
    RunTransaction(plan, files, {});
    // With or without asset files, the run still drops the car from the tables.
    EXPECT_EQ(game.Load().Cars.size(), game.Game().Cars.size() - 1) << assets;
  }
}

}  // namespace
}  // namespace vehiquo
