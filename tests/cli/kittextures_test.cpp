// add-car with a colour whose textures are left out installs what its model names from
// the kit, exactly as the same car with its textures listed by hand, and notes the rest.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>

#include "demo/gamegen.h"
#include "runcli.h"
#include "support/tempdir.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::Cli;
using testing::CliResult;
using testing::ModelFile;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The game's tables, models and textures by relative path, with their bytes; not the
// backups and the lock, which name the run.
std::map<std::string, std::string> FilesOf(const fs::path& game) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(game)) {
    const std::string name = fs::relative(entry.path(), game).generic_string();
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (!name.starts_with("tables/") || ext == ".def" || ext == ".bin"))
      files[name] = ReadFile(entry.path());
  }
  return files;
}

class KitTextures : public ::testing::Test {
 protected:
  KitTextures() {
    demo::DemoOptions o;
    o.Cars = 2;
    o.Vehicles = 2;
    o.Texts = 1;
    o.Manufacturers = 2;
    const demo::DemoGame described = demo::DescribeGame(o);
    const demo::GameFiles files = demo::GenerateGameFiles(described);
    demo::WriteGameFolder(byKit_, files);
    demo::WriteGameFolder(byHand_, files);
    // The demo car's model names its body, VQ_ENV, VQ_GLASS, VQ_GLASS_A, VQ_TYRE and
    // VQ_LIGHT00; the game is left without env and glass, the kit brings glass only.
    const std::string car = described.Cars[0].ModelName;
    for (const fs::path& game : {byKit_, byHand_})
      for (const char* gone : {"maps/vq_env.bmp", "maps/vq_glass.bmp", "maps/vq_glass_a.bmp"})
        fs::remove(game / gone);
    fs::create_directories(kit_ / "models");
    fs::copy_file(byKit_ / "models" / (car + "00.4ds"), kit_ / "models/body.4ds");
    WriteFile(kit_ / "Maps/vq_glass.BMP", "kit glass");
    WriteFile(kit_ / "models/Vq_Glass_A.bmp", "kit glass alpha");
    WriteFile(kit_ / "models/boom.4ds", ModelFile("boom", {"BOOM.BMP"}));
    WriteFile(kit_ / "models/boom.bmp", "kit boom");
  }

  [[nodiscard]] fs::path Manifest(const std::string& name, bool listed) const {
    json colour = {{"name", "Red"}, {"model", "models/body.4ds"}};
    json manifest = {{"name", "Kit Car"},
                     {"model", "kitcar"},
                     {"manufacturer", 1},
                     {"properties_of", 1},
                     {"shadow_of", 1},
                     {"colours", {colour}},
                     {"explosion", {{"file", "models/boom.4ds"}}}};
    if (listed) {
      manifest["colours"][0]["textures"] = {"Maps/vq_glass.BMP", "models/Vq_Glass_A.bmp"};
      manifest["common_textures"] = {"models/boom.bmp"};
    }
    const fs::path file = kit_ / name;
    WriteFile(file, manifest.dump());
    return file;
  }

  TempDir dir_;
  fs::path byKit_ = dir_.Path() / "by kit";
  fs::path byHand_ = dir_.Path() / "by hand";
  fs::path kit_ = dir_.Path() / "kit";
};

TEST_F(KitTextures, TexturesLeftOutInstallWhatTheListedOnesWouldAndNoteTheRest) {
  const std::string note = "Note: VQ_ENV.BMP, which ";
  const std::string why = "the game must have it in its archives, or the car shows it blank.\n";
  const CliResult dry =
      Cli({"add-car", byKit_.string(), "--manifest", Manifest("kit.json", false).string(), "--dry-run"});
  EXPECT_EQ(dry.code, 0) << dry.err;
  EXPECT_NE(dry.out.find("\n  VQ_ENV.BMP, which "), std::string::npos) << dry.out;

  const CliResult kit = Cli({"add-car", byKit_.string(), "--manifest", Manifest("kit.json", false).string()});
  const CliResult hand =
      Cli({"add-car", byHand_.string(), "--manifest", Manifest("hand.json", true).string()});
  ASSERT_EQ(kit.code, 0) << kit.err;
  ASSERT_EQ(hand.code, 0) << hand.err;
  EXPECT_TRUE(FilesOf(byKit_) == FilesOf(byHand_));
  EXPECT_EQ(ReadFile(byKit_ / "maps/vq_glass.BMP"), "kit glass");
  EXPECT_EQ(ReadFile(byKit_ / "maps/boom.bmp"), "kit boom");
  // What the game lacks is the one note, whether the textures were listed or not.
  for (const CliResult* r : {&kit, &hand}) {
    const std::size_t at = r->out.find(note);
    ASSERT_NE(at, std::string::npos) << r->out;
    EXPECT_EQ(r->out.find("Note:", at + 1), std::string::npos) << r->out;
    EXPECT_NE(r->out.find(why, at), std::string::npos) << r->out;
  }
}

TEST_F(KitTextures, AModelThatDoesNotReadIsRefusedNamingItAndNothingIsWritten) {
  WriteFile(kit_ / "models/body.4ds", "4DS body");
  const auto before = FilesOf(byKit_);
  const CliResult r = Cli({"add-car", byKit_.string(), "--manifest", Manifest("kit.json", false).string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("colours[0].model"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find((kit_ / "models/body.4ds").make_preferred().string()), std::string::npos) << r.err;
  EXPECT_TRUE(FilesOf(byKit_) == before);
}

// A texture listed that no model it came with names is installed all the same, and the
// note says that the model does not name it.
TEST_F(KitTextures, ATextureNoModelNamesIsInstalledWithANoteSayingSo) {
  WriteFile(kit_ / "maps/decal.bmp", "decal");
  WriteFile(kit_ / "maps/spare.bmp", "spare");
  const json manifest = {
      {"name", "Kit Car"},
      {"model", "kitcar"},
      {"manufacturer", 1},
      {"properties_of", 1},
      {"shadow_of", 1},
      {"colours", {{{"name", "Red"}, {"model", "models/body.4ds"}, {"textures", {"maps/decal.bmp"}}}}},
      {"common_textures", {"maps/spare.bmp"}},
      {"explosion", {{"file", "models/boom.4ds"}}}};
  WriteFile(kit_ / "car.json", manifest.dump());
  const CliResult r = Cli({"add-car", byKit_.string(), "--manifest", kit_.string(), "--dry-run", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::map<std::string, std::string> said;  // file name → message
  const json plan = json::parse(r.out);
  for (const json& note : plan["notes"])
    if (note["kind"] == "texture_not_named")
      said[fs::path(note["file"].get<std::string>()).filename().string()] = note["message"];
  ASSERT_EQ(said.size(), 2U) << r.out;
  EXPECT_TRUE(said["decal.bmp"].ends_with(
      "decal.bmp is installed as asked, but the model of colour 1 does not name it"))
      << said["decal.bmp"];
  EXPECT_TRUE(
      said["spare.bmp"].ends_with("spare.bmp is installed as asked, but no model of the car names it"))
      << said["spare.bmp"];
}

}  // namespace
}  // namespace vehiquo
