// Two runs of the real program on one folder at the same moment: the folder's lock lets
// one change it at a time, and the loser of a race finds the tables changed and refuses.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "core/change/journal.h"
#include "demo/gamegen.h"
#include "runcli.h"
#include "support/tempdir.h"

#ifndef VEHIQUO_CLI_BINARY
#error "VEHIQUO_CLI_BINARY must name the vehiquo-cli executable"
#endif

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::Cli;
using testing::ReadFile;
using testing::TempDir;

#ifndef _WIN32
std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

std::set<std::string> Manufacturers(const fs::path& game) {
  const testing::CliResult listed = Cli({"list", "manufacturers", game.string(), "--json"});
  EXPECT_EQ(listed.code, 0) << listed.err;
  std::set<std::string> names;
  for (const auto& maker : nlohmann::json::parse(listed.out))
    names.insert(maker.at("name").get<std::string>());
  return names;
}

bool HasLeftovers(const fs::path& game) {
  for (const auto& entry : fs::recursive_directory_iterator(game)) {
    const fs::path ext = entry.path().extension();
    if (ext == ".vqh" || ext == ".vqtmp" || ext == ".new") return true;
  }
  return fs::exists(JournalPath(game));
}

TEST(TwoWriters, EverySuccessIsInTheTablesAndEveryRefusalChangedNothing) {
  const TempDir dir;
  const fs::path pristine = dir / "pristine";
  demo::DemoOptions options;
  options.Cars = 3;
  options.Vehicles = 4;
  options.Texts = 1;
  options.Manufacturers = 3;
  demo::WriteGameFolder(pristine, demo::GenerateGameFiles(options));
  const std::set<std::string> before = Manufacturers(pristine);

  int bothWon = 0;
  int oneWon = 0;
  for (int round = 0; round < 100; ++round) {
    const fs::path game = dir / "game";
    fs::remove_all(game);
    fs::copy(pristine, game, fs::copy_options::recursive);
    // Both started by one shell, a few microseconds apart.
    std::string command;
    for (const char* name : {"Alpha", "Beta"}) {
      command += "(" + Quoted(VEHIQUO_CLI_BINARY) + " add-manufacturer " + Quoted(game) + " " + name +
                 " --no-backup >/dev/null 2>" + Quoted(dir / (std::string(name) + ".err")) + "; echo $? >" +
                 Quoted(dir / (std::string(name) + ".code")) + ") & ";
    }
    command += "wait";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::set<std::string> expected = before;
    int wins = 0;
    for (const char* name : {"Alpha", "Beta"}) {
      const int code = std::stoi(ReadFile(dir / (std::string(name) + ".code")));
      const std::string err = ReadFile(dir / (std::string(name) + ".err"));
      ASSERT_TRUE(code == 0 || code == 1) << name << ": " << err;
      if (code == 0) {
        expected.insert(name);
        ++wins;
      } else {
        EXPECT_NE(err.find("Nothing was changed."), std::string::npos) << err;
      }
    }
    EXPECT_GE(wins, 1) << "round " << round;
    (wins == 2 ? bothWon : oneWon) += 1;
    EXPECT_EQ(Manufacturers(game), expected) << "round " << round;
    EXPECT_FALSE(HasLeftovers(game)) << "round " << round;
  }
  // Not a requirement, only what the rounds were: races and runs one after the other.
  RecordProperty("OneWon", oneWon);
  RecordProperty("BothWon", bothWon);
}

// A reader started beside a writer reads the tables before the change or after it: a
// healthy folder never looks damaged, and a second writer that loads meanwhile never
// refuses with a damage reason.
TEST(AReaderBesideAWriter, NeverSeesAChangeHalfMade) {
  const TempDir dir;
  const fs::path pristine = dir / "pristine";
  demo::DemoOptions options;
  options.Cars = 3;
  options.Vehicles = 4;
  options.Texts = 1;
  options.Manufacturers = 3;
  demo::WriteGameFolder(pristine, demo::GenerateGameFiles(options));
  // A car changes three tables that must agree, so a reader between them would see damage.
  const fs::path kit = dir / "kit";
  testing::WriteFile(kit / "body.4ds", testing::ModelFile("body", {"red.bmp"}));
  testing::WriteFile(kit / "red.bmp", "red.bmp");
  const nlohmann::json manifest = {
      {"name", "Kit Car"},
      {"model", "kitcar"},
      {"manufacturer", 1},
      {"properties_of", 1},
      {"shadow_of", 1},
      {"colours", {{{"name", "Red"}, {"model", "body.4ds"}, {"textures", {"red.bmp"}}}}},
      {"explosion", {{"file", "body.4ds"}}},
  };
  testing::WriteFile(kit / "car.json", manifest.dump());
  int carsAdded = 0;
  for (int round = 0; round < 40; ++round) {
    const fs::path game = dir / "game";
    fs::remove_all(game);
    fs::copy(pristine, game, fs::copy_options::recursive);
    const std::string cli = Quoted(VEHIQUO_CLI_BINARY);
    const auto run = [&](const std::string& args, const std::string& name) {
      return "(" + cli + " " + args + " >" + Quoted(dir / (name + ".out")) + " 2>&1; echo $? >" +
             Quoted(dir / (name + ".code")) + ") & ";
    };
    const std::string command =
        run("add-car " + Quoted(game) + " --manifest " + Quoted(kit / "car.json"), "writer") +
        run("check " + Quoted(game), "check") + run("add-manufacturer " + Quoted(game) + " Beta", "second") +
        "wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    carsAdded += std::stoi(ReadFile(dir / "writer.code")) == 0 ? 1 : 0;
    const std::string check = ReadFile(dir / "check.out");
    EXPECT_EQ(std::stoi(ReadFile(dir / "check.code")), 0) << "round " << round << ": " << check;
    EXPECT_EQ(check.find("damage "), std::string::npos) << "round " << round << ": " << check;
    const std::string second = ReadFile(dir / "second.out");
    if (std::stoi(ReadFile(dir / "second.code")) != 0) {
      EXPECT_TRUE(second.find("another Vehiquo is changing this game folder") != std::string::npos ||
                  second.find("changed since") != std::string::npos)
          << "round " << round << ": " << second;
      EXPECT_EQ(second.find("damage"), std::string::npos) << "round " << round << ": " << second;
    }
  }
  EXPECT_GT(carsAdded, 0);
}
#endif

}  // namespace
}  // namespace vehiquo
