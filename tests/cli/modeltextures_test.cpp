// `model-textures` lists what each model asks for and where it is found: beside the model
// (its folder, a maps/ in it or beside it, any letter case) and loose in a game's maps/.
// A model that does not read is named with its fault; the others are still listed.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>

#include "core/format/bytetext.h"
#include "core/format/pathtext.h"
#include "demo/gamegen.h"
#include "runcli.h"
#include "support/tempdir.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using nlohmann::json;
using testing::Cli;
using testing::CliResult;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// One untextured-but-for-its-diffuse material per name: the flags, ten floats, the name.
std::string ModelNaming(const std::vector<std::string>& names) {
  // The fixed header and a zero block come first, then the material count as a single byte, so at
  // most 255 names fit.
  std::string bytes = "4DS\0\x1D\0"s + std::string(8, '\0') + static_cast<char>(names.size()) + '\0';
  for (const std::string& name : names)
    bytes += UInt32ToBytes(0) + std::string(40, '\0') + static_cast<char>(name.size()) + name;
  // Two zero bytes follow the materials to close the model.
  return bytes + "\0\0"s;
}

class ModelTexturesTest : public ::testing::Test {
 protected:
  // The demo game supplies real models and maps/ textures.
  ModelTexturesTest() {
    demo::DemoOptions o;
    o.Cars = 2;
    o.Vehicles = 2;
    o.Texts = 1;
    o.Manufacturers = 2;
    const demo::DemoGame described = demo::DescribeGame(o);
    car_ = described.Cars[0].ModelName;
    demo::WriteGameFolder(game_, demo::GenerateGameFiles(described));
    // Removing vq_env.bmp leaves the environment texture without an in-game file, which the tests
    // expect as "not found" or null.
    fs::remove(game_ / "maps/vq_env.bmp");
    // The kit spells its folder and files in other cases than the model does.
    fs::create_directories(dir_.Path() / "kit/models");
    // The kit copy is car_'s 00 model renamed body.4ds, so lookups beside the model start from
    // kit/models.
    fs::copy_file(game_ / "models" / (car_ + "00.4ds"), kit_);
    // A capitalised Maps folder, an upper-case extension and a mixed-case tyre file beside the
    // model check that lookups ignore letter case.
    WriteFile(dir_.Path() / "kit/Maps/vq_glass.BMP", "glass");
    WriteFile(dir_.Path() / "kit/models/Vq_Tyre.bmp", "tyre");
  }

  TempDir dir_;
  fs::path game_ = dir_.Path() / "game";
  fs::path kit_ = dir_.Path() / "kit/models/body.4ds";
  std::string car_;
};

TEST_F(ModelTexturesTest, ListsTheNamesTheDemoWroteWithTheirKinds) {
  // Two models go into one run, and the output must begin with the first model's header and rows.
  const CliResult r = Cli({"model-textures", (game_ / "models" / (car_ + ".4ds")).string(),
                           (game_ / "models" / (car_ + "00.4ds")).string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string body = AsciiUpper(car_) + "_BODY.BMP";
  const std::string maps = (game_ / "maps").generic_string() + "/";
  // Names are padded to the width of the longest name, here the BODY texture. "VQ_TYRE.BMP" has 11
  // characters, so it gets body.size() - 11 spaces. Paths print with forward slashes.
  const std::string expected =
      (game_ / "models" / (car_ + ".4ds")).string() + ": 2 materials, 2 textures\n" +  //
      "  " + body + "  diffuse  " + maps + car_ + "_body.bmp\n" +                      //
      "  VQ_TYRE.BMP" + std::string(body.size() - 11, ' ') + "  diffuse  " + maps + "vq_tyre.bmp\n";
  EXPECT_TRUE(r.out.starts_with(expected)) << r.out;
  // In these rows the kind column is widened to fit "diffuse, animated", so shorter kinds gain
  // trailing spaces. A texture with no file shows "not found" where its path would go.
  for (const std::string& line :
       {"  VQ_ENV.BMP" + std::string(body.size() - 10, ' ') + "  environment        not found\n",
        "  VQ_GLASS_A.BMP" + std::string(body.size() - 14, ' ') + "  alpha              " + maps +
            "vq_glass_a.bmp\n",
        "  VQ_LIGHT00.BMP" + std::string(body.size() - 14, ' ') + "  diffuse, animated  " + maps +
            "vq_light00.bmp\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
}

TEST_F(ModelTexturesTest, FindsTexturesBesideTheKitsModelAndInTheGameInAnyLetterCase) {
  // --json gives an array with one entry per model.
  const CliResult r = Cli({"model-textures", kit_.string(), "--game", game_.string(), "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  const json all = json::parse(r.out);
  ASSERT_EQ(all.size(), 1U);
  EXPECT_EQ(all[0]["file"], kit_.string());
  EXPECT_EQ(all[0]["materials"], 4);
  const std::string kit = (dir_.Path() / "kit").generic_string();
  const std::string maps = (game_ / "maps").generic_string();
  const json beside = json::parse(R"({"VQ_GLASS.BMP": ")" + kit + R"(/Maps/vq_glass.BMP", "VQ_TYRE.BMP": ")" +
                                  kit + R"(/models/Vq_Tyre.bmp"})");
  std::set<std::string> names;
  for (const json& t : all[0]["textures"]) {
    const std::string name = t["name"];
    SCOPED_TRACE(name);
    names.insert(name);
    // beside holds the matched file's spelling on disk, such as kit/Maps/vq_glass.BMP, not the
    // model's spelling.
    EXPECT_EQ(t["beside"], beside.contains(name) ? beside[name] : json(nullptr));
    if (name == "VQ_ENV.BMP")
      EXPECT_EQ(t["in_game"], nullptr);
    else
      EXPECT_EQ(t["in_game"], maps + "/" + AsciiLower(name));
    EXPECT_EQ(t["kind"], name == "VQ_ENV.BMP"       ? "environment"
                         : name == "VQ_GLASS_A.BMP" ? "alpha"
                                                    : "diffuse");
    EXPECT_EQ(t["animated"], name == "VQ_LIGHT00.BMP");
  }
  // There are six distinct names across four materials, so some materials carry more than one
  // texture.
  EXPECT_EQ(names.size(), 6U);
}

TEST_F(ModelTexturesTest, NamesAModelThatDoesNotReadAndListsTheOthers) {
  std::string broken = ReadFile(kit_);
  // Byte 4 is set to 30, and the expected error reports version 30 against the game's 29.
  broken[4] = 30;
  const fs::path damaged = dir_.Path() / "kit/damaged.4ds";
  WriteFile(damaged, broken);
  const fs::path missing = dir_.Path() / "kit/missing.4ds";
  const CliResult r = Cli({"model-textures", damaged.string(), kit_.string(), missing.string()});
  // The exit code is 1 when any model fails, yet the readable model is still listed. Errors come
  // in the order the models were given.
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.starts_with("error: " + damaged.string() +
                                ": the model format version is 30; this game's models have version 29\n"
                                "error: " +
                                missing.string() + ": cannot open"))
      << r.err;
  EXPECT_TRUE(r.out.starts_with(kit_.string() + ": 4 materials, 6 textures\n")) << r.out;

  const CliResult j = Cli({"model-textures", damaged.string(), kit_.string(), "--json"});
  EXPECT_EQ(j.code, 1);
  // In JSON a failed model keeps its place in the array, with an error field instead of textures.
  const json all = json::parse(j.out);
  ASSERT_EQ(all.size(), 2U);
  EXPECT_EQ(all[0]["error"], "the model format version is 30; this game's models have version 29");
  EXPECT_EQ(all[1]["textures"].size(), 6U);
}

TEST_F(ModelTexturesTest, ReadsNamesInTheGamesCodePageOrTheOneGiven) {
  const fs::path model = dir_.Path() / "kit/cafe.4ds";
  // The model stores the name in windows-1252 bytes, and the output gives it in UTF-8.
  WriteFile(model, ModelNaming({"CAF\xC9.BMP"}));
  // The file on disk is spelled with a lower-case "caf", yet it still matches as the texture
  // beside the model.
  WriteFile(dir_.Path() / "kit" / Utf8Path("caf\xC3\x89.bmp"), "cafe");
  const CliResult found = Cli({"model-textures", model.string(), "--game", game_.string(), "--json"});
  ASSERT_EQ(found.code, 0) << found.err;
  const json texture = json::parse(found.out)[0]["textures"][0];
  EXPECT_EQ(texture["name"], "CAF\xC3\x89.BMP");
  EXPECT_EQ(texture["beside"], (dir_.Path() / "kit").generic_string() + "/caf\xC3\x89.bmp");
  // With --codepage 1251 and no --game, the same byte reads as another letter, so no file beside
  // the model matches.
  const CliResult cyrillic = Cli({"model-textures", model.string(), "--codepage", "1251", "--json"});
  EXPECT_EQ(json::parse(cyrillic.out)[0]["textures"][0]["name"], "CAF\xD0\x99.BMP");  // "CAFЙ.BMP"
  EXPECT_EQ(json::parse(cyrillic.out)[0]["textures"][0]["beside"], nullptr);
}

TEST_F(ModelTexturesTest, RefusesAGameFolderOrCodePageItCannotUse) {
  const CliResult notGame = Cli({"model-textures", kit_.string(), "--game", (dir_.Path() / "kit").string()});
  EXPECT_EQ(notGame.code, 1);
  EXPECT_NE(notGame.err.find("is not a game folder"), std::string::npos) << notGame.err;
  EXPECT_EQ(notGame.out, "");
  const CliResult page = Cli({"model-textures", kit_.string(), "--codepage", "437"});
  // Usage errors exit with 2, while an unusable game folder exits with 1 and prints nothing on
  // stdout.
  EXPECT_EQ(page.code, 2);
  EXPECT_EQ(page.err, "error: --codepage: unknown code page '437'\n");
  EXPECT_EQ(Cli({"model-textures"}).code, 2);
}

}  // namespace
}  // namespace vehiquo
