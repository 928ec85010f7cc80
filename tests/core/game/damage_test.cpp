// Tables that load but are damaged: the load shows what it can read and names the damage.

#include <gtest/gtest.h>

#include "core/game/loader.h"
#include "support/damagedgames.h"
#include "support/gamefixture.h"

namespace vehiquo {
namespace {

using testing::DamagedGame;
using testing::GameFixture;

// Each parameter is one damaged-game case, giving how to damage a folder and the kind, file and
// numbers the load should report.
class LoadDamageTest : public ::testing::TestWithParam<DamagedGame> {};

// Every case starts from a freshly generated game folder. The folder is damaged and then loaded,
// and exactly one damage entry must come back beside the cars that could still be read.
TEST_P(LoadDamageTest, TheLoadNamesTheFileTheDamageAndItsNumbers) {
  const DamagedGame& c = GetParam();
  GameFixture game;
  c.Damage(game.Folder());
  const GameData data = game.Load();  // still loads, as leniently as before
  EXPECT_FALSE(data.Cars.empty());
  ASSERT_EQ(data.Damage.size(), 1U);
  const ErrorInfo& damage = data.Damage.front();
  EXPECT_EQ(damage.Kind, c.Kind) << EnglishReason(damage);
  // The path is made relative to the game folder and written in generic form, so the expected file
  // names use forward slashes on every platform.
  EXPECT_EQ(damage.File.lexically_relative(game.Folder()).generic_string(), c.File);
  EXPECT_EQ(damage.Number, c.Number);
  EXPECT_EQ(damage.Count, c.Count);
  EXPECT_EQ(damage.Limit, c.Limit);
}

// Each instantiated test is named after its case's Name.
INSTANTIATE_TEST_SUITE_P(AsPlayersFoundThem, LoadDamageTest, ::testing::ValuesIn(testing::DamagedGames()),
                         [](const auto& param) { return param.param.Name; });

TEST(LoadDamage, GeneratedGamesHaveNone) {
  // Five copies of the small game, altered to use 168-byte car index records, the "ru" suffix
  // without a manufacturer menu, a single car and vehicle, or a 20-times larger game.
  std::vector<demo::DemoOptions> variants(5, testing::SmallGame());
  variants[1].CarIndexRecordSize = 168;
  variants[2].Suffix = "ru";
  variants[2].ManufacturerMenu = false;
  variants[3].Cars = 1;
  variants[3].Vehicles = 1;
  variants[4] = variants[4].Scaled(20);
  for (const demo::DemoOptions& options : variants) {
    const GameData data = GameFixture(options).Load();
    // googletest only builds the message when the expectation fails, so front() is called only
    // when Damage is not empty.
    EXPECT_TRUE(data.Damage.empty()) << options.Cars << " cars, " << options.CarIndexRecordSize << ": "
                                     << EnglishReason(data.Damage.front());
  }
}

}  // namespace
}  // namespace vehiquo
