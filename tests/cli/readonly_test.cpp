// A game folder the player may only read (a game under Program Files without
// administrator rights, a read-only mount), run through the real program as a user who
// cannot write to it: every reading command answers and creates nothing, every changing
// command refuses at once, naming the folder and what to do.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "demo/gamegen.h"
#include "runcli.h"
#include "support/gamefixture.h"
#include "support/unwritablegame.h"

#ifndef VEHIQUO_SHIPPED_CLI_BINARY
#error "VEHIQUO_SHIPPED_CLI_BINARY must name the vehiquo-cli executable"
#endif

#ifndef _WIN32

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::UnwritableGame;

demo::DemoOptions SmallGame() {
  // The counts are small so the game is quick to build. info's "Cars: 4" line then confirms
  // options.Cars.
  demo::DemoOptions options;
  options.Cars = 4;
  options.Vehicles = 5;
  options.Texts = 1;
  options.Manufacturers = 3;
  return options;
}

// Returns the first .4ds found in models/ in directory-iteration order, or an empty path when
// there is none.
fs::path AModel(const fs::path& game) {
  for (const fs::directory_entry& entry : fs::directory_iterator(game / "models"))
    if (entry.path().extension() == ".4ds") return entry.path();
  return {};
}

// Prepare runs on the game before it is made unwritable; an empty function means no preparation.
struct Preparation {
  const char* Name;
  std::function<void(const fs::path&)> Prepare;
};

TEST(UnwritableGameFolder, EveryReadingCommandAnswersAndEveryChangeIsRefusedWithNothingWritten) {
  const Preparation setups[] = {
      {"no change has run on it: no lock file", {}},
      // The lock file, backups and a backup set of a change its owner made.
      {"changed before by its owner",
       [](const fs::path& game) {
         // Running a real change while the folder is still writable leaves behind the lock file,
         // backups and backup set.
         const testing::CliResult added = testing::Cli({"add-manufacturer", game.string(), "Owner Motors"});
         ASSERT_EQ(added.code, 0) << added.err;
         ASSERT_TRUE(fs::exists(game / "tables/vehiquo.lock"));
       }},
  };
  for (const Preparation& setup : setups) {
    SCOPED_TRACE(setup.Name);
    const UnwritableGame folder(SmallGame(), setup.Prepare);
    // WhyNot is non-empty when the folder cannot be made unwritable here. GTEST_SKIP then ends the
    // whole test, both setups included.
    if (!folder.WhyNot().empty()) GTEST_SKIP() << folder.WhyNot();
    const fs::path cli = folder.Reachable(VEHIQUO_SHIPPED_CLI_BINARY);
    const std::string game = folder.Game().string();
    // Each setup exports into its own scratch folder outside the game, so the export-car reading
    // command writes nothing into the game.
    const fs::path kit = folder.Scratch() / (std::string("kit-") + (setup.Prepare ? "2" : "1"));
    // The snapshot and the lock state are taken before any command, so the end of the test can
    // show that nothing changed.
    const testing::FolderSnapshot before = testing::Snapshot(folder.Game());
    const bool locked = fs::exists(folder.Game() / "tables/vehiquo.lock");

    struct Reading {
      std::vector<std::string> Args;
      std::string Says;
    };
    const std::vector<Reading> reading = {
        {{"info", game}, "Cars:                4"},
        {{"list", "cars", game}, "1    "},
        {{"list", "manufacturers", game, "--json"}, "\"name\""},
        {{"list", "installs", game}, ""},
        {{"find", game, "2", "--number"}, "2"},
        {{"check", game}, "tables checked: no damage"},
        {{"export-car", game, "--number", "1", kit.string()}, "Exported car 1"},
        {{"model-textures", AModel(folder.Game()).string(), "--game", game}, ".4ds"},
    };
    for (const Reading& r : reading) {
      SCOPED_TRACE(r.Args.front());
      const ProgramRun run = folder.Run(cli, r.Args);
      EXPECT_EQ(run.Code, 0) << run.Err << run.Out;
      EXPECT_NE(run.Out.find(r.Says), std::string::npos) << run.Out;
      // "ermission" matches both "Permission" and "permission".
      EXPECT_EQ(run.Err.find("ermission"), std::string::npos) << run.Err;
    }
    // The exported car.json is used below as the input for add-car.
    ASSERT_TRUE(fs::exists(kit / "car.json"));

    // Even the --dry-run variants must be refused in the same way.
    const std::vector<std::vector<std::string>> changing = {
        {"add-car", game, "--manifest", (kit / "car.json").string()},
        {"add-car", game, "--manifest", (kit / "car.json").string(), "--dry-run"},
        {"remove-car", game, "--number", "2"},
        {"remove-car", game, "--number", "2", "--dry-run", "--no-backup"},
        {"add-manufacturer", game, "Reader Motors"},
        {"restore-backup", game},
        {"recover", game},
        {"recover", game, "--discard"},
    };
    for (const std::vector<std::string>& args : changing) {
      // front and back together tell apart the variants of one command.
      SCOPED_TRACE(args.front() + " " + args.back());
      const ProgramRun run = folder.Run(cli, args);
      EXPECT_EQ(run.Code, 1) << run.Out;
      EXPECT_NE(run.Err.find("error: " + game + ": this user may not write to the folder"), std::string::npos)
          << run.Err;
      EXPECT_NE(run.Err.find("copy the game to a folder of your own"), std::string::npos) << run.Err;
      EXPECT_NE(run.Err.find("Nothing was changed."), std::string::npos) << run.Err;
    }
    const ProgramRun asJson = folder.Run(cli, {"add-manufacturer", game, "Reader Motors", "--json"});
    EXPECT_EQ(asJson.Code, 1);
    // With --json the error goes to stdout as an object with a kind and a state.
    const nlohmann::json error = nlohmann::json::parse(asJson.Out).at("error");
    EXPECT_EQ(error.at("kind"), "folder_not_writable");
    EXPECT_EQ(error.at("state"), "unchanged");

    // Not a byte changed, and no lock file left where there was none.
    EXPECT_EQ(testing::Differences(before, testing::Snapshot(folder.Game())), "");
    // The lock must exist afterwards exactly when it existed before.
    EXPECT_EQ(fs::exists(folder.Game() / "tables/vehiquo.lock"), locked);
  }
}

}  // namespace
}  // namespace vehiquo

#endif
