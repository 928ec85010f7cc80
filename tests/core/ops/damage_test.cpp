// An operation never writes a damaged table: it refuses, naming the damage, before it
// plans anything. A table it keeps unchanged may be damaged.

#include <gtest/gtest.h>

#include <functional>

#include "core/ops/addcar.h"
#include "core/ops/addmanufacturer.h"
#include "core/ops/removecar.h"
#include "support/damagedgames.h"
#include "support/gamefixture.h"

namespace vehiquo {
namespace {

using testing::DamagedGame;
using testing::GameFixture;
using testing::TempDir;
using testing::WriteFile;

// Runs once for each spoiled game from testing::DamagedGames(). Each case carries its damage kind,
// count and one flag per operation saying whether that operation must refuse.
class DamagedTableTest : public ::testing::TestWithParam<DamagedGame> {};

TEST_P(DamagedTableTest, OperationsThatWriteTheTableRefuseNamingTheDamage) {
  const DamagedGame& c = GetParam();
  GameFixture game;
  c.Damage(game.Folder());
  const GameData data = game.Load();
  // The spoiling must produce exactly one damage finding, so the refused operation's error file
  // can be checked against it.
  ASSERT_EQ(data.Damage.size(), 1U);

  TempDir kit;
  WriteFile(kit / "body.4ds", testing::ModelFile("body"));
  NewCar car;
  car.CarName = "Kit Car";
  car.ModelName = "kitcar";
  car.Colours = {{"Red", kit / "body.4ds", {}}};
  car.ExplosionFile = kit / "body.4ds";

  struct Operation {
    const char* Name;
    bool Refuses;
    std::function<ChangePlan()> Plan;
  };
  // Plans are only built, never run. remove-car takes out car 2, and both kit models reuse one
  // file.
  const Operation operations[] = {
      {"add-car", c.BlocksAddCar, [&] { return PlanAddCar(data, game.Folder(), car); }},
      {"remove-car", c.BlocksRemoveCar, [&] { return PlanRemoveCar(data, game.Folder(), 2); }},
      {"add-manufacturer", c.BlocksAddManufacturer,
       [&] { return PlanAddManufacturer(data, game.Folder(), "Kit Werke"); }},
  };
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.Name);
    // An operation that keeps the damaged table unchanged must plan without throwing.
    if (!op.Refuses) {
      EXPECT_NO_THROW((void)op.Plan());
      continue;
    }
    try {
      (void)op.Plan();
      ADD_FAILURE() << "planned a change of a damaged table";
    } catch (const DamagedTableError& e) {
      EXPECT_EQ(e.Info().Kind, c.Kind);
      EXPECT_EQ(e.File(), data.Damage.front().File);
      EXPECT_EQ(e.Info().Count, c.Count);
    }
  }
}

// Each case's Name becomes the test-name suffix, so it must be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(AsPlayersFoundThem, DamagedTableTest, ::testing::ValuesIn(testing::DamagedGames()),
                         [](const auto& param) { return param.param.Name; });

}  // namespace
}  // namespace vehiquo
