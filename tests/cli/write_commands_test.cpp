#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/change/recovery.h"
#include "core/files/fileio.h"
#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/sha256.h"
#include "core/format/vehicles.h"
#include "core/game/gamefolder.h"
#include "core/game/loader.h"
#include "core/ops/exportcar.h"
#include "demo/gamegen.h"
#include "manifest/kit.h"
#include "runcli.h"
#include "support/gamefixture.h"
#include "support/tempdir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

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

constexpr const char* kTables[] = {"tables/carcyclopedia.def", "tables/carindex.def",
                                   "tables/textdb_en.def",     "tables/vehicles.bin",
                                   "tables/menu.def",          "tables/menu/selectcarmanufacturer.mnu",
                                   "tables/vehiquo.vqi"};

// The install record with each car's time set aside: two runs of one add differ there.
std::string WithoutTimes(std::string record) {
  for (std::size_t at = 0; (at = record.find("\ncar\t", at)) != std::string::npos;) {
    const std::size_t time = record.find('\t', at + 5);
    const std::size_t end = record.find('\n', time);
    record.replace(time + 1, end - time - 1, "TIME");
    at = time;
  }
  return record;
}

// Relative path to bytes, for every file below `folder`.
using Snapshot = std::map<std::string, std::string>;

Snapshot Take(const fs::path& folder, bool withBackups = true) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename() == "vehiquo.lock") continue;
    const std::string name = fs::relative(entry.path(), folder).generic_string();
    // The backup set names its run and time, which differ from one run to the next.
    const bool backup = entry.path().extension() == ".bak" || name == "tables/vehiquo.vqb" ||
                        name.starts_with("tables/vehiquo-backup/");
    if (!withBackups && backup) continue;
    files[name] = ReadFile(entry.path());
  }
  return files;
}

// The files that differ between two snapshots, for readable failures.
std::vector<std::string> Differences(const Snapshot& a, const Snapshot& b) {
  std::vector<std::string> names;
  const auto comparable = [](const std::string& name, const std::string& bytes) {
    return name == "tables/vehiquo.vqi" ? WithoutTimes(bytes) : bytes;
  };
  for (const auto& [name, bytes] : a)
    if (b.count(name) == 0 || comparable(name, b.at(name)) != comparable(name, bytes)) names.push_back(name);
  for (const auto& [name, bytes] : b)
    if (a.count(name) == 0) names.push_back(name);
  return names;
}

Snapshot Tables(const Snapshot& all) {
  Snapshot tables;
  for (const std::string name : kTables)
    tables[name] = all.count(name) == 0                ? "<missing>"
                   : name == "tables/vehiquo.vqi" ? WithoutTimes(all.at(name))
                                                  : all.at(name);
  return tables;
}

// What a transaction leaves only while it runs: undo copies (tables and assets),
// temporary files and the journal.
bool IsLeftover(const fs::path& file) {
  return file.extension() == ".vqh" || file.extension() == ".vqtmp";
}

std::vector<std::string> Leftovers(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (IsLeftover(entry.path())) found.push_back(fs::relative(entry.path(), folder).generic_string());
  if (fs::exists(JournalPath(folder))) found.push_back(JournalPath(folder).filename().string());
  return found;
}

demo::DemoOptions SmallGame() {
  demo::DemoOptions o;
  o.Cars = 3;
  o.Vehicles = 4;
  o.Texts = 1;  // raised to the fewest the game needs
  o.Manufacturers = 3;
  return o;
}

// A car shipped as a folder: its manifest and files, with paths relative to it.
json WriteKit(const fs::path& kit, const std::string& manufacturer) {
  WriteFile(kit / "models/body.4ds", ModelFile("kit body", {"KIT_RED.BMP", "kit_blue.bmp", "kit_glass.bmp"}));
  WriteFile(kit / "models/boom.4ds", ModelFile("kit boom"));
  for (const char* file : {"maps/kit_red.bmp", "maps/kit_blue.bmp", "maps/kit_glass.bmp", "preview.bmp"})
    WriteFile(kit / file, std::string(file == std::string_view("preview.bmp") ? "BM" : "") + "kit " + file);
  const json manifest = {
      {"name", "Kit Car"},
      {"model", "kitcar"},
      {"manufacturer", manufacturer},
      {"properties_of", 1},
      {"shadow_of", 2},
      {"colours",
       {{{"name", "Red"}, {"model", "models/body.4ds"}, {"textures", {"maps/kit_red.bmp"}}},
        {{"name", "Blue"}, {"model", "models/body.4ds"}, {"textures", {"maps/kit_blue.bmp"}}}}},
      {"common_textures", {"maps/kit_glass.bmp"}},
      {"explosion", {{"file", "models/boom.4ds"}}},
      {"preview", {{"file", "preview.bmp"}}},
      {"drive", "all"},
      {"car_data", {"1990", "V8"}},
  };
  WriteFile(kit / "car.json", manifest.dump(2));
  return manifest;
}

class WriteCommandsTest : public ::testing::Test {
 protected:
  WriteCommandsTest() : game_(demo::DescribeGame(SmallGame())) {
    demo::WriteGameFolder(dir_.Path(), demo::GenerateGameFiles(game_));
    WriteKit(kit_.Path(), game_.ManufacturerNames[1]);
  }

  [[nodiscard]] std::string Game() const { return dir_.Path().string(); }
  [[nodiscard]] std::string Manifest() const { return (kit_ / "car.json").string(); }

  [[nodiscard]] json ListJson(const std::string& what) const {
    const CliResult r = Cli({"list", what, Game(), "--json"});
    EXPECT_EQ(r.code, 0) << r.err;
    return r.code == 0 ? json::parse(r.out) : json::array();
  }

  demo::DemoGame game_;
  TempDir dir_;
  TempDir kit_;
};

// Adding and removing a car leaves the game as it was, but for the texts the car keeps,
// the record and the backups; without --with-textures its own textures stay too.
TEST_F(WriteCommandsTest, RemovingARecordedCarTakesAwayWhatItsAddBrought) {
  const Snapshot before = Take(dir_.Path(), false);
  const std::vector<std::string> ownTextures = {"maps/kit_blue.bmp", "maps/kit_glass.bmp", "maps/kit_red.bmp"};
  for (const bool withTextures : {false, true}) {
    SCOPED_TRACE(withTextures);
    ASSERT_EQ(Cli({"add-car", Game(), "--manifest", Manifest()}).code, 0);
    const json installs = ListJson("installs");
    ASSERT_EQ(installs.size(), 1U);
    EXPECT_EQ(installs[0]["model"], "kitcar");
    for (const json& file : installs[0]["files"]) {
      EXPECT_EQ(file["state"], "as written") << file.dump();
      EXPECT_FALSE(file["shared"].get<bool>()) << file.dump();
    }
    EXPECT_EQ(installs[0]["files"].size(), 9U);  // two models a colour, the explosion, three textures, the preview

    std::vector<std::string> remove = {"remove-car", Game(), "--number", "4"};
    const CliResult dry = Cli([&] {
      auto args = remove;
      args.push_back("--dry-run");
      return args;
    }());
    ASSERT_EQ(dry.code, 0) << dry.err;
    for (const std::string& texture : ownTextures)
      EXPECT_NE(dry.out.find("texture of this car only: " + texture), std::string::npos) << dry.out;
    if (withTextures) remove.push_back("--with-textures");
    const CliResult removed = Cli(remove);
    ASSERT_EQ(removed.code, 0) << removed.err;
    std::vector<std::string> expected = {"tables/textdb_en.def", "tables/vehiquo.vqi"};
    if (!withTextures) expected.insert(expected.end(), ownTextures.begin(), ownTextures.end());
    std::vector<std::string> differ = Differences(Take(dir_.Path(), false), before);
    std::sort(differ.begin(), differ.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(differ, expected);
    EXPECT_TRUE(ListJson("installs").empty());
    for (const std::string& texture : ownTextures) fs::remove(dir_ / texture);
    WriteFile(dir_ / "tables/textdb_en.def", before.at("tables/textdb_en.def"));
  }
}

// A texture another recorded car brought too, one a loose model asks for and one changed
// since the add stay, each with its reason; only the car's own untouched one goes.
TEST_F(WriteCommandsTest, TexturesOthersNeedOrThatChangedAreKept) {
  ASSERT_EQ(Cli({"add-car", Game(), "--manifest", Manifest()}).code, 0);
  // A second kit sharing the glass, under another model name.
  TempDir second;
  json manifest = WriteKit(second.Path(), game_.ManufacturerNames[1]);
  manifest["name"] = "Kit Two";
  manifest["model"] = "kittwo";
  manifest["colours"] = {{{"name", "Red"}, {"model", "models/body.4ds"}, {"textures", {"maps/kit_glass.bmp"}}}};
  manifest.erase("common_textures");
  WriteFile(second / "car.json", manifest.dump(2));
  WriteFile(second / "models/body.4ds", ModelFile("two", {"kit_glass.bmp"}));
  ASSERT_EQ(Cli({"add-car", Game(), "--manifest", (second / "car.json").string()}).code, 0);
  WriteFile(dir_ / "models/other00.4ds", ModelFile("other", {"Kit_Blue.bmp"}));
  WriteFile(dir_ / "maps/kit_red.bmp", "painted over");

  const CliResult r = Cli({"remove-car", Game(), "--number", "4", "--with-textures", "--no-backup"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("keep maps/kit_glass.bmp: the car with model \"kittwo\" was added with it too"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("keep maps/kit_blue.bmp: other00.4ds asks for it"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("keep maps/kit_red.bmp: it changed since the car was added"), std::string::npos) << r.out;
  for (const char* kept : {"maps/kit_glass.bmp", "maps/kit_blue.bmp", "maps/kit_red.bmp"})
    EXPECT_TRUE(fs::exists(dir_ / kept)) << kept;
  const json installs = ListJson("installs");
  ASSERT_EQ(installs.size(), 1U);
  EXPECT_EQ(installs[0]["model"], "kittwo");
  // Kit Two was car 5 and is car 4 now: its preview's new name is recorded.
  bool preview = false;
  for (const json& file : installs[0]["files"]) preview = preview || file["path"] == "maps/car04.bmp";
  EXPECT_TRUE(preview) << installs.dump();
}

// The records a kit brings are the new car's templates: what the add does not set
// travels byte for byte; an encyclopedia record of the other size is converted through
// its uninterpreted bytes, or refused when bytes would be lost; a record file that is no
// record, too large or a link is refused with nothing written.
TEST(OwnRecords, AreTheTemplatesConvertedOrRefused) {
  struct Case {
    int gameIndexSize;
    int recordIndexSize;
    bool tailUsed;  // a 168-byte record whose last 4 uninterpreted bytes are not zero
    bool refused;
  };
  const Case cases[] = {{164, 164, false, false}, {168, 164, false, false},
                        {164, 168, false, false}, {164, 168, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gameIndexSize) + " <- " + std::to_string(c.recordIndexSize));
    TempDir dir;
    TempDir kit;
    demo::DemoOptions options = SmallGame();
    options.CarIndexRecordSize = c.gameIndexSize;
    const demo::DemoGame game = demo::DescribeGame(options);
    demo::WriteGameFolder(dir.Path(), demo::GenerateGameFiles(game));
    json manifest = WriteKit(kit.Path(), game.ManufacturerNames[1]);
    // Car 1's records as a game of the record's size keeps them, marked where nothing sets them.
    const std::string vehicles = ReadFile(dir / "tables/vehicles.bin");
    const VehicleRecord first = LoadVehicleNames(vehicles, "vehicles.bin").front();
    std::string vehicle = vehicles.substr(first.Offset, first.Size());
    vehicle[100] = '\x5A';
    const auto ri = static_cast<std::size_t>(c.recordIndexSize);
    std::string cyclopedia = ReadFile(dir / "tables/carcyclopedia.def")
                                 .substr(static_cast<std::size_t>(c.gameIndexSize) + 36, c.gameIndexSize + 36);
    cyclopedia.insert(c.gameIndexSize, std::string(ri > static_cast<std::size_t>(c.gameIndexSize) ? 4 : 0, '\0'));
    if (ri < static_cast<std::size_t>(c.gameIndexSize)) cyclopedia.erase(ri, 4);
    cyclopedia[140] = '\x33';
    if (c.tailUsed) cyclopedia[ri - 1] = '\x01';
    WriteFile(kit / "records/vehicle.bin", vehicle);
    WriteFile(kit / "records/cyclopedia.bin", cyclopedia);
    manifest.erase("properties_of");
    manifest["properties"] = {{"vehicle_record", "records/vehicle.bin"}, {"cyclopedia_record", "records/cyclopedia.bin"}};
    WriteFile(kit / "car.json", manifest.dump(2));
    const Snapshot before = Take(dir.Path());
    const CliResult r = Cli({"add-car", dir.Path().string(), "--manifest", (kit / "car.json").string()});
    if (c.refused) {
      EXPECT_EQ(r.code, cli::kExitRefused);
      EXPECT_NE(r.err.find("cyclopedia.bin holds an encyclopedia record of 204 bytes; this game's have 200"),
                std::string::npos)
          << r.err;
      EXPECT_EQ(Differences(Take(dir.Path()), before), std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string after = ReadFile(dir / "tables/vehicles.bin");
    const std::string added = after.substr(after.size() - vehicle.size());
    EXPECT_EQ(added[100], '\x5A');
    EXPECT_EQ(added.substr(0, 4), vehicle.substr(0, 4));
    EXPECT_EQ(TrimTrailingZeros(added.substr(4, 32)), "kitcar");
    const std::size_t rc = static_cast<std::size_t>(c.gameIndexSize) + 36;
    const std::string record = ReadFile(dir / "tables/carcyclopedia.def").substr(4 * rc, rc);
    EXPECT_EQ(record[140], '\x33');
    EXPECT_EQ(TrimTrailingZeros(record.substr(96, 32)), "Kit Car");
  }

  // Hostile record files.
  TempDir dir;
  TempDir kit;
  const demo::DemoGame game = demo::DescribeGame(SmallGame());
  demo::WriteGameFolder(dir.Path(), demo::GenerateGameFiles(game));
  json manifest = WriteKit(kit.Path(), game.ManufacturerNames[1]);
  manifest.erase("properties_of");
  manifest["properties"] = {{"vehicle_record", "records/vehicle.bin"}, {"cyclopedia_record", "records/cyclopedia.bin"}};
  WriteFile(kit / "car.json", manifest.dump(2));
  WriteFile(kit / "records/cyclopedia.bin", std::string(200, '\0'));
  const std::string lying = std::string("\x10\0\0\0", 4) + std::string(1800, '\0');
  const std::vector<std::pair<std::string, std::string>> hostile = {
      {lying, "not one vehicle record"},
      {std::string(70 << 10, '\0'), "too large"},
      {"", "not one vehicle record"},
  };
  const Snapshot before = Take(dir.Path());
  for (const auto& [bytes, said] : hostile) {
    WriteFile(kit / "records/vehicle.bin", bytes);
    const CliResult r = Cli({"add-car", dir.Path().string(), "--manifest", (kit / "car.json").string()});
    EXPECT_EQ(r.code, cli::kExitRefused) << said;
    EXPECT_NE(r.err.find("properties.vehicle_record"), std::string::npos) << r.err;
    EXPECT_EQ(Differences(Take(dir.Path()), before), std::vector<std::string>{});
  }
  // An encyclopedia record of a size no record has is named with its size and theirs.
  const std::string vehicles = ReadFile(dir / "tables/vehicles.bin");
  const VehicleRecord first = LoadVehicleNames(vehicles, "vehicles.bin").front();
  WriteFile(kit / "records/vehicle.bin", vehicles.substr(first.Offset, first.Size()));
  for (const std::size_t size : {0, 199}) {
    WriteFile(kit / "records/cyclopedia.bin", std::string(size, '\0'));
    const CliResult r = Cli({"add-car", dir.Path().string(), "--manifest", (kit / "car.json").string()});
    EXPECT_EQ(r.code, cli::kExitRefused) << size;
    EXPECT_NE(r.err.find("properties.cyclopedia_record"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cyclopedia.bin holds " + std::to_string(size) +
                         " bytes, which is no encyclopedia record: a record has 200 or 204 bytes"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("not empty"), std::string::npos) << r.err;
    EXPECT_EQ(Differences(Take(dir.Path()), before), std::vector<std::string>{});
  }
#ifndef _WIN32
  fs::remove(kit / "records/vehicle.bin");
  fs::create_symlink(dir / "tables/vehicles.bin", kit / "records/vehicle.bin");
  const CliResult linked = Cli({"add-car", dir.Path().string(), "--manifest", (kit / "car.json").string()});
  EXPECT_EQ(linked.code, cli::kExitRefused);
  EXPECT_EQ(Differences(Take(dir.Path()), before), std::vector<std::string>{});
#endif
}

// Where two byte strings differ, for failures one can read.
std::vector<std::size_t> Offsets(const std::string& a, const std::string& b) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) at.push_back(i);
  return at;
}

// Exporting car K, removing it and adding its kit gives the car back: the same records
// apart from the text ids the add sets, the same model files and preview picture. Every car
// of a demo game (1 to 5 colours, textures shared between cars), one without a preview and
// one that borrows another car's explosion model.
TEST(ExportCar, EveryCarRoundTrips) {
  TempDir pristine;
  demo::DemoOptions options;
  options.Cars = 12;
  options.Vehicles = 14;
  demo::WriteGameFolder(pristine.Path(), demo::GenerateGameFiles(options));
  fs::remove(pristine / "maps/car05.bmp");
  {
    // Car 13 uses car 2's explosion model.
    TempDir kit;
    json manifest = WriteKit(kit.Path(), "");
    manifest["manufacturer"] = 1;
    manifest["explosion"] = {{"car", 2}};
    WriteFile(kit / "car.json", manifest.dump(2));
    const CliResult r =
        Cli({"add-car", pristine.Path().string(), "--manifest", (kit / "car.json").string(), "--no-backup"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  const std::string cyclopedia = ReadFile(pristine / "tables/carcyclopedia.def");
  const std::size_t rc = 200;
  const int count = 13;
  TempDir scratch;
  for (int k = 1; k <= count; ++k) {
    SCOPED_TRACE("car " + std::to_string(k));
    const fs::path game = scratch / ("game" + std::to_string(k));
    const fs::path kit = scratch / ("kit" + std::to_string(k));
    fs::copy(pristine.Path(), game, fs::copy_options::recursive);
    const CliResult exported = Cli({"export-car", game.string(), "--number", std::to_string(k), kit.string()});
    ASSERT_EQ(exported.code, 0) << exported.err;
    const std::string record = cyclopedia.substr(static_cast<std::size_t>(k) * rc, rc);
    const std::string model = TrimTrailingZeros(record.substr(0, 32));
    const std::string vehicles = ReadFile(game / "tables/vehicles.bin");
    std::string vehicle;
    for (const VehicleRecord& v : LoadVehicleNames(vehicles, "vehicles.bin"))
      if (AsciiLower(v.ModelName) == AsciiLower(model)) vehicle = vehicles.substr(v.Offset, v.Size());
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(game / "models"))
      if (entry.path().filename().string().starts_with(model + "0") || entry.path().filename() == model + ".4ds")
        files["models/" + entry.path().filename().string()] = ReadFile(entry.path());
    const bool picture = fs::exists(game / ("maps/car" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".bmp"));
    if (picture) files["preview"] = ReadFile(game / ("maps/car" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".bmp"));

    ASSERT_EQ(Cli({"remove-car", game.string(), "--number", std::to_string(k), "--no-backup"}).code, 0);
    const CliResult added = Cli({"add-car", game.string(), "--manifest", kit.string(), "--no-backup"});
    ASSERT_EQ(added.code, 0) << added.err;

    std::string now = ReadFile(game / "tables/carcyclopedia.def").substr(static_cast<std::size_t>(count) * rc, rc);
    std::string was = record;
    for (std::string* r : {&now, &was}) r->replace(164 + 12, 24, 24, '\0');  // the text ids
    // A shadow model no other car has cannot travel by a car's name; the export says so.
    if (exported.out.find("shadow model is no other car's") != std::string::npos)
      for (std::string* r : {&now, &was}) r->replace(64, 32, 32, '\0');
    EXPECT_EQ(Offsets(now, was), std::vector<std::size_t>{});
    const std::string after = ReadFile(game / "tables/vehicles.bin");
    std::string appended = after.substr(after.size() - vehicle.size());
    for (std::string* r : {&appended, &vehicle}) r->replace(4, 32, AsciiLower(r->substr(4, 32)));  // as the kit spells it
    EXPECT_EQ(Offsets(appended, vehicle), std::vector<std::size_t>{});
    for (const auto& [name, bytes] : files) {
      const fs::path file = name == "preview" ? game / ("maps/car" + std::to_string(count) + ".bmp") : game / name;
      EXPECT_TRUE(ReadFile(file) == bytes) << name;
    }
    EXPECT_EQ(fs::exists(game / ("maps/car" + std::to_string(count) + ".bmp")), picture);
  }
}

// A car whose models the game keeps packed: the export names each file it would need,
// says why, and writes no kit.
TEST(ExportCar, RefusesACarWhoseModelsArePackedNamingEachFile) {
  TempDir game;
  const demo::DemoGame described = demo::DescribeGame(testing::SmallGame());
  demo::WriteGameFolder(game.Path(), demo::GenerateGameFiles(described));
  const demo::DemoCar& car = described.Cars[2];
  std::string names;
  for (int d = 0; d < car.Colours; ++d) {
    for (const char* variant : {"0", "1"})
      fs::remove(game / ("models/" + car.ModelName + variant + std::to_string(d) + ".4ds"));
    names += car.ModelName + "0" + std::to_string(d) + ".4ds, ";
  }
  fs::remove(game / ("models/" + car.ModelName + ".4ds"));
  names += car.ModelName + ".4ds";
  TempDir kits;
  const CliResult r =
      Cli({"export-car", game.Path().string(), "--number", "3", (kits / "kit").string(), "--json"});
  EXPECT_EQ(r.code, cli::kExitRefused);
  EXPECT_NE(r.err.find(names), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("packed in its archives"), std::string::npos) << r.err;
  EXPECT_EQ(json::parse(r.out)["error"]["kind"], "models_not_loose") << r.out;
  EXPECT_FALSE(fs::exists(kits / "kit"));
}

// The game folder is only read: a kit inside it is refused, as are a link (none is followed)
// and a file where the kit's folder is to be; each named, with nothing written.
TEST(ExportCar, AKitFolderThatCannotTakeTheKitIsNamedWithWhy) {
  TempDir game;
  demo::WriteGameFolder(game.Path(), demo::GenerateGameFiles(SmallGame()));
  TempDir kits;
  WriteFile(kits / "file", "the player's");
  struct Case {
    fs::path Kit;
    const char* Kind;
    std::string Said;
  };
  std::vector<Case> cases = {
      {game / "maps/kit", "kit_folder_in_game", ": lies inside the game folder "},
      {game / "tables", "kit_folder_in_game", ": lies inside the game folder "},
      {kits / "file", "not_a_folder", ": not a folder"},
  };
#ifndef _WIN32
  fs::create_directory(kits / "empty");
  fs::create_directory_symlink(kits / "empty", kits / "link");
  cases.push_back({kits / "link", "symbolic_link", ": a symbolic link is not followed"});
#endif
  const Snapshot gameBefore = Take(game.Path());
  const Snapshot kitsBefore = Take(kits.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Kit.string());
    const CliResult r = Cli({"export-car", game.Path().string(), "--number", "2", c.Kit.string(), "--json"});
    EXPECT_EQ(r.code, cli::kExitRefused);
    EXPECT_NE(r.err.find(c.Kit.string() + c.Said), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("not empty"), std::string::npos) << r.err;
    EXPECT_EQ(json::parse(r.out)["error"]["kind"], c.Kind) << r.out;
    EXPECT_EQ(Differences(Take(game.Path()), gameBefore), std::vector<std::string>{});
    EXPECT_EQ(Differences(Take(kits.Path()), kitsBefore), std::vector<std::string>{});
  }
  EXPECT_FALSE(fs::exists(game / "maps/kit"));
}

// Cars as real games have them: without a manufacturer, with a colour whose text id is 0,
// and one whose name another car has, which lends its explosion and shadow models. The
// export says what it chose, and each kit adds into the game the car came from.
TEST(ExportCar, KitsOfCarsOtherToolsWroteAddIntoTheirGame) {
  TempDir pristine;
  const demo::DemoGame described = demo::DescribeGame(testing::SmallGame());
  demo::WriteGameFolder(pristine.Path(), demo::GenerateGameFiles(described));
  const auto patch = [&](const std::string& table, std::size_t record, int k, std::size_t offset,
                         const std::string& bytes) {
    std::string file = ReadFile(pristine / table);
    file.replace(static_cast<std::size_t>(k) * record + offset, bytes.size(), bytes);
    WriteFile(pristine / table, file);
  };
  const auto patchBoth = [&](int k, std::size_t offset, const std::string& bytes) {
    patch("tables/carindex.def", 164, k, offset, bytes);
    patch("tables/carcyclopedia.def", 200, k, offset, bytes);
  };
  patchBoth(2, kManufacturerMaskOffset, std::string(4, '\0'));
  patch("tables/carcyclopedia.def", 200, 3, 164 + 12, std::string(4, '\0'));
  patchBoth(4, kCarNameOffset, PadName32(described.Cars[4].CarName));  // cars 4 and 5 share a name
  patchBoth(6, kExplosionModelNameOffset, PadName32(described.Cars[3].ExplosionModelName));
  patchBoth(6, kShadowModelNameOffset, PadName32(described.Cars[3].ShadowModelName));

  TempDir scratch;
  const struct {
    int Car;
    std::string Said;  // in the export's output
  } cases[] = {
      {2, "the kit gives it \"" + described.ManufacturerNames[0] + "\" (number 1)"},
      {3, "colour 1 has no name in the game's texts; the kit names it \"Colour 1\""},
      {4, ""},
      {6, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("car " + std::to_string(c.Car));
    const fs::path game = scratch / ("game" + std::to_string(c.Car));
    const fs::path kit = scratch / ("kit" + std::to_string(c.Car));
    fs::copy(pristine.Path(), game, fs::copy_options::recursive);
    const CliResult exported =
        Cli({"export-car", game.string(), "--number", std::to_string(c.Car), kit.string()});
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_NE(exported.out.find(c.Said), std::string::npos) << exported.out;
    const json manifest = json::parse(ReadFile(kit / "car.json"));
    if (c.Car == 6) {
      EXPECT_EQ(manifest["explosion"], json({{"car_model", described.Cars[3].ModelName}}));
    }
    ASSERT_EQ(Cli({"remove-car", game.string(), "--number", std::to_string(c.Car), "--no-backup"}).code, 0);
    const CliResult added = Cli({"add-car", game.string(), "--manifest", kit.string(), "--no-backup"});
    EXPECT_EQ(added.code, 0) << added.err;
  }
}

// A kit whose writing fails half way leaves nothing behind to pass for a kit.
TEST(ExportCar, AFailedWriteLeavesNoHalfKit) {
  TempDir game;
  demo::WriteGameFolder(game.Path(), demo::GenerateGameFiles(SmallGame()));
  FileLayer files;
  GameFolder folder;
  CheckGameFolder(folder, game.Path().string());
  const GameData data = LoadGameData(folder, files);
  const CarExport car = PlanExportCar(data, folder.Folder, 2);
  fs::remove(game / "maps/car02.bmp");  // gone between the plan and the copy
  TempDir kits;
  for (const bool existing : {false, true}) {
    const fs::path kit = kits / "kit";
    if (existing) fs::create_directories(kit);
    EXPECT_THROW(WriteKit(car, kit), GameFileError);
    EXPECT_EQ(fs::exists(kit), existing);
    if (existing) {
      EXPECT_TRUE(fs::is_empty(kit));
    }
  }
}

// A kit from one game installs into another of other record sizes, with its handling, and
// its dry run there names the textures it expects the game to have.
TEST(ExportCar, AKitInstallsIntoAnotherGame) {
  TempDir from;
  demo::WriteGameFolder(from.Path(), demo::GenerateGameFiles(SmallGame()));
  fs::remove(from / "maps/vq_tyre.bmp");  // now only in the game's archives
  TempDir kits;
  const CliResult exported = Cli({"export-car", from.Path().string(), "--number", "2", (kits / "kit").string(), "--json"});
  ASSERT_EQ(exported.code, 0) << exported.err;
  const json result = json::parse(exported.out);
  EXPECT_EQ(result["textures_from_game"], json::array({"VQ_TYRE.BMP"}));
  // Exporting again into the same folder writes nothing over it.
  EXPECT_EQ(Cli({"export-car", from.Path().string(), "--number", "2", (kits / "kit").string()}).code,
            cli::kExitRefused);

  TempDir to;
  demo::DemoOptions other = SmallGame();
  other.CarIndexRecordSize = 168;
  demo::WriteGameFolder(to.Path(), demo::GenerateGameFiles(other));
  fs::remove(to / "maps/vq_tyre.bmp");
  // The friend's game has a car of that model already: the kit gets a name of its own.
  json manifest = json::parse(ReadFile(kits / "kit/car.json"));
  manifest["model"] = "vq_copy";
  manifest["name"] = "Copy";
  WriteFile(kits / "kit/car.json", manifest.dump(2));
  const CliResult dry = Cli({"add-car", to.Path().string(), "--manifest", (kits / "kit").string(), "--dry-run"});
  ASSERT_EQ(dry.code, 0) << dry.err;
  EXPECT_NE(dry.out.find("VQ_TYRE.BMP, which"), std::string::npos) << dry.out;
  ASSERT_EQ(Cli({"add-car", to.Path().string(), "--manifest", (kits / "kit").string()}).code, 0);
  const std::string vehicle = ReadFile(kits / "kit/records/vehicle.bin");
  const std::string after = ReadFile(to / "tables/vehicles.bin");
  std::string expected = vehicle;
  expected.replace(4, 32, PadName32("vq_copy"));
  EXPECT_EQ(after.substr(after.size() - vehicle.size()), expected);
}

// A record edited by hand is damage: adding and removing cars refuse before writing, and
// check names it; a record far too large is not even read.
// A record edited to say the added car brought car 2's preview: check names the line, and
// removing the car with its textures keeps the preview and says whose it is.
TEST_F(WriteCommandsTest, ARecordClaimingAnotherCarsPreviewIsDamageAndTheRemovalKeepsIt) {
  ASSERT_EQ(Cli({"add-car", Game(), "--manifest", Manifest()}).code, 0);
  const std::string preview = ReadFile(dir_ / "maps/car02.bmp");
  WriteFile(dir_ / "tables/vehiquo.vqi",
            "vehiquo installs 1\ncar\tkitcar\t2026-01-01T00:00:00Z\nfile\tmaps/car02.bmp\t" +
                std::to_string(preview.size()) + "\t" + Sha256Hex(preview) + "\town\n");
  const CliResult check = Cli({"check", Game(), "--json"});
  EXPECT_EQ(check.code, 1) << check.out << check.err;
  bool named = false;
  const json report = json::parse(check.out);
  for (const json& finding : report["findings"])
    named = named || (finding["file"] == "tables/vehiquo.vqi" &&
                      finding["code"] == "bookkeeping_names_car_file" && finding["number"] == 3);
  EXPECT_TRUE(named) << check.out;

  const CliResult r =
      Cli({"remove-car", Game(), "--number", "4", "--with-textures", "--no-backup", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir_ / "maps/car02.bmp"), preview);
  const json kept = json::parse(r.out)["kept"];
  ASSERT_EQ(kept.size(), 1U) << r.out;
  EXPECT_EQ(kept[0]["file"], "maps/car02.bmp");
  EXPECT_EQ(kept[0]["reason"], "file_kept");
}

TEST_F(WriteCommandsTest, ADamagedRecordRefusesChangesAndCheckNamesIt) {
  const std::string sha(64, 'a');
  const std::string records[] = {
      "vehiquo installs 1\ncar\tx\tT\nfile\t../outside.bmp\t1\t" + sha + "\town\n",
      "vehiquo installs 1\ncar\tx\tT\nfile\ttables/carindex.def\t1\t" + sha + "\town\n",
      "vehiquo installs 1\ncar\tx\tT\nfile\tmaps/sub/x.bmp\t1\t" + sha + "\town\n",
      "vehiquo installs 1\nfile\tmaps/x.bmp\t1\t" + sha + "\town\n",
      "vehiquo installs 1\ncar\tx\tT\nfile\tmaps/x.bmp\t1\tnot-a-hash\town\n",
      "not a record\n",
      "vehiquo installs 1\n" + std::string(std::size_t{17} << 20, '\n'),
  };
  for (const std::string& record : records) {
    SCOPED_TRACE(record.substr(0, 80));
    WriteFile(dir_ / "tables/vehiquo.vqi", record);
    const Snapshot before = Take(dir_.Path());
    EXPECT_EQ(Cli({"add-car", Game(), "--manifest", Manifest()}).code, cli::kExitRefused);
    const CliResult removal = Cli({"remove-car", Game(), "--number", "2"});
    EXPECT_EQ(removal.code, cli::kExitRefused);
    EXPECT_NE(removal.err.find("vehiquo.vqi"), std::string::npos) << removal.err;
    EXPECT_EQ(Differences(Take(dir_.Path()), before), std::vector<std::string>{});
    const CliResult check = Cli({"check", Game()});
    EXPECT_NE(check.out.find("vehiquo.vqi"), std::string::npos) << check.out;
  }
}

TEST_F(WriteCommandsTest, AddACarFromAManifestFolderThenRemoveItByNameThenAddAManufacturer) {
  const Snapshot before = Take(dir_.Path());

  const CliResult added = Cli({"add-car", Game(), "--manifest", kit_.Path().string()});  // its car.json
  ASSERT_EQ(added.code, 0) << added.err;
  EXPECT_NE(added.out.find("Added car \"Kit Car\" (number 4) for manufacturer \"" +
                           game_.ManufacturerNames[1] + "\"."),
            std::string::npos)
      << added.out;
  const json cars = ListJson("cars");
  ASSERT_EQ(cars.size(), 4U);
  EXPECT_EQ(cars[3]["name"], "Kit Car");
  // The manifest's relative paths were taken from its folder.
  EXPECT_EQ(ReadFile(dir_ / "models/kitcar01.4ds"), ReadFile(kit_ / "models/body.4ds"));
  EXPECT_EQ(ReadFile(dir_ / "maps/car04.bmp"), ReadFile(kit_ / "preview.bmp"));
  EXPECT_EQ(ReadFile(dir_ / "tables/carindex.bak"), before.at("tables/carindex.def"));
  EXPECT_TRUE(Leftovers(dir_.Path()).empty());

  const CliResult removed = Cli({"remove-car", Game(), "--name", "Kit Car", "--no-backup"});
  ASSERT_EQ(removed.code, 0) << removed.err;
  EXPECT_NE(removed.out.find("Removed car 4 \"Kit Car\"."), std::string::npos) << removed.out;
  EXPECT_EQ(ListJson("cars").size(), 3U);
  // Removing the last car undoes the add in the record tables; the texts stay.
  const Snapshot afterRemoval = Take(dir_.Path());
  for (const char* table : {"tables/carcyclopedia.def", "tables/carindex.def", "tables/vehicles.bin"})
    EXPECT_EQ(afterRemoval.at(table), before.at(table)) << table;
  EXPECT_FALSE(fs::exists(dir_ / "models/kitcar00.4ds"));
  EXPECT_FALSE(fs::exists(dir_ / "maps/car04.bmp"));

  const CliResult maker = Cli({"add-manufacturer", Game(), "Kit Werke"});
  ASSERT_EQ(maker.code, 0) << maker.err;
  EXPECT_NE(maker.out.find("Added manufacturer \"Kit Werke\" (position 4)."), std::string::npos) << maker.out;
  const json makers = ListJson("manufacturers");
  ASSERT_EQ(makers.size(), 4U);
  EXPECT_EQ(makers[3]["name"], "Kit Werke");
  EXPECT_EQ(makers[3]["position"], 4);
  EXPECT_EQ(Cli({"info", Game()}).code, 0);
  EXPECT_TRUE(Leftovers(dir_.Path()).empty());
}

TEST_F(WriteCommandsTest, DryRunsPrintThePlanAndLeaveEveryFileAsItWas) {
  const Snapshot before = Take(dir_.Path());
  const std::vector<std::vector<std::string>> commands = {
      {"add-car", Game(), "--manifest", Manifest(), "--dry-run"},
      {"remove-car", Game(), "--number", "2", "--dry-run"},
      {"add-manufacturer", Game(), "Kit Werke", "--dry-run"},
  };
  for (const auto& command : commands) {
    const CliResult r = Cli(command);
    EXPECT_EQ(r.code, 0) << command[0] << ": " << r.err;
    EXPECT_NE(r.out.find("Dry run"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n  "), std::string::npos) << command[0] << " planned nothing:\n" << r.out;
    EXPECT_EQ(Differences(Take(dir_.Path()), before), std::vector<std::string>{}) << command[0];
  }
}

TEST_F(WriteCommandsTest, DryRunsExitWithTheCodeOfTheRun) {
  // Leftovers of an interrupted run refuse every change before its first write.
  WriteFile(dir_ / "tables/carindex.vqh", ReadFile(dir_ / "tables/carindex.def"));
  const Snapshot before = Take(dir_.Path());
  const std::vector<std::vector<std::string>> commands = {
      {"add-car", Game(), "--manifest", Manifest()},
      {"remove-car", Game(), "--number", "2"},
      {"add-manufacturer", Game(), "Kit Werke"},
  };
  for (std::vector<std::string> command : commands) {
    const CliResult run = Cli(command);
    command.push_back("--dry-run");
    const CliResult dry = Cli(command);
    EXPECT_EQ(run.code, 1) << command[0] << ": " << run.err;
    EXPECT_EQ(dry.code, run.code) << command[0] << ": " << dry.out;
    EXPECT_NE(dry.err.find("carindex.vqh"), std::string::npos) << dry.err;
    EXPECT_EQ(Differences(Take(dir_.Path()), before), std::vector<std::string>{}) << command[0];
  }
}

// An add creates maps/ and models/ when they are missing, before its first install; a file
// or a link at such a name refuses the run before anything is written, and its dry run
// alike, naming it.
TEST_F(WriteCommandsTest, AFileOrLinkWhereAFolderIsToBeMadeRefusesTheDryRunAsTheRun) {
  struct Case {
    const char* Folder;
    bool Link;  // else a file
    const char* Kind;
  };
  const Case cases[] = {
      {"maps", false, "not_a_folder"},
      {"models", false, "not_a_folder"},
#ifndef _WIN32
      {"maps", true, "symbolic_link"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Folder) + (c.Link ? " link" : " file"));
    fs::rename(dir_ / c.Folder, dir_ / "kept");
    if (c.Link)
      fs::create_symlink(dir_ / "nowhere", dir_ / c.Folder);
    else
      WriteFile(dir_ / c.Folder, "the player's");
    const Snapshot before = Take(dir_.Path());
    for (const bool dry : {true, false}) {
      std::vector<std::string> command = {"add-car", Game(), "--manifest", Manifest(), "--json"};
      if (dry) command.push_back("--dry-run");
      const CliResult r = Cli(command);
      EXPECT_EQ(r.code, 1) << (dry ? "dry run: " : "run: ") << r.out;
      EXPECT_NE(r.err.find(c.Folder + std::string(c.Link ? ": a symbolic link" : ": not a folder")),
                std::string::npos)
          << r.err;
      const json error = json::parse(r.out)["error"];
      EXPECT_EQ(error["kind"], c.Kind);
      EXPECT_EQ(error["file"], c.Folder);
      EXPECT_EQ(error["state"], "unchanged");
      EXPECT_EQ(Differences(Take(dir_.Path()), before), std::vector<std::string>{});
      EXPECT_EQ(Leftovers(dir_.Path()), std::vector<std::string>{});
    }
    fs::remove(dir_ / c.Folder);
    fs::rename(dir_ / "kept", dir_ / c.Folder);
  }

  // Missing, they are made by the run its dry run passes.
  fs::remove_all(dir_ / "maps");
  EXPECT_EQ(Cli({"add-car", Game(), "--manifest", Manifest(), "--dry-run"}).code, 0);
  EXPECT_FALSE(fs::exists(dir_ / "maps"));
  const CliResult added = Cli({"add-car", Game(), "--manifest", Manifest()});
  EXPECT_EQ(added.code, 0) << added.err;
  EXPECT_TRUE(fs::is_regular_file(dir_ / "maps/kit_glass.bmp"));
}

TEST_F(WriteCommandsTest, FilesWithOtherBytesAreReplacedOnlyWhenAsked) {
  WriteFile(dir_ / "maps/kit_glass.bmp", "another car's glass");
  WriteFile(dir_ / "maps/kit_blue.bmp", ReadFile(kit_ / "maps/kit_blue.bmp"));
  const Snapshot before = Take(dir_.Path());

  const CliResult refused = Cli({"add-car", Game(), "--manifest", Manifest()});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(
      refused.err.find("1 file is already in the game folder with other content:\n  maps/kit_glass.bmp\n"),
      std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("--replace-files"), std::string::npos) << refused.err;
  EXPECT_EQ(Differences(Take(dir_.Path()), before), std::vector<std::string>{});

  // A dry run answers as the run would, so `--dry-run && run` never passes a refusal.
  const CliResult dryRefused = Cli({"add-car", Game(), "--manifest", Manifest(), "--dry-run"});
  EXPECT_EQ(dryRefused.code, 1) << dryRefused.out;
  EXPECT_NE(dryRefused.err.find("maps/kit_glass.bmp"), std::string::npos) << dryRefused.err;
  const CliResult dryRun = Cli({"add-car", Game(), "--manifest", Manifest(), "--dry-run", "--replace-files"});
  EXPECT_EQ(dryRun.code, 0) << dryRun.err;
  EXPECT_NE(dryRun.out.find("maps/kit_glass.bmp"), std::string::npos) << dryRun.out;
  EXPECT_EQ(dryRun.out.find("as maps/kit_blue.bmp"), std::string::npos) << "the same bytes are copied again";
  EXPECT_EQ(Differences(Take(dir_.Path()), before), std::vector<std::string>{});

  const CliResult replaced = Cli({"add-car", Game(), "--manifest", Manifest(), "--replace-files"});
  ASSERT_EQ(replaced.code, 0) << replaced.err;
  EXPECT_EQ(ReadFile(dir_ / "maps/kit_glass.bmp"), ReadFile(kit_ / "maps/kit_glass.bmp"));
  EXPECT_TRUE(Leftovers(dir_.Path()).empty());
}

TEST_F(WriteCommandsTest, NotesSayWhatWasLeftOutOrKept) {
  json manifest = json::parse(ReadFile(kit_ / "car.json"));
  manifest["preview"] = {{"car", 2}};
  WriteFile(kit_ / "car.json", manifest.dump());
  fs::remove(dir_ / "maps/car02.bmp");
  const CliResult added = Cli({"add-car", Game(), "--manifest", Manifest(), "--no-backup"});
  ASSERT_EQ(added.code, 0) << added.err;
  EXPECT_NE(added.out.find("Note: no preview picture: car 2 has none as a loose file (maps/car02.bmp)."),
            std::string::npos)
      << added.out;
  EXPECT_FALSE(fs::exists(dir_ / "maps/car04.bmp"));
}

TEST_F(WriteCommandsTest, RefusedCommandsSayWhyAndChangeNothing) {
  // Two cars of one name (and two model names), to be ambiguous about.
  json twin = json::parse(ReadFile(kit_ / "car.json"));
  twin["model"] = twin["model"].get<std::string>() + "2";
  WriteFile(kit_ / "twin.json", twin.dump());
  ASSERT_EQ(Cli({"add-car", Game(), "--manifest", Manifest(), "--no-backup"}).code, 0);
  ASSERT_EQ(Cli({"add-car", Game(), "--manifest", (kit_ / "twin.json").string(), "--no-backup"}).code, 0);
  json broken = json::parse(ReadFile(kit_ / "car.json"));
  broken["colours"][1]["textures"] = {"maps/kit_green.bmp"};
  WriteFile(kit_ / "broken.json", broken.dump());
  json slip = json::parse(ReadFile(kit_ / "car.json"));
  const std::string maker = game_.ManufacturerNames[1];
  slip["manufacturer"] = AsciiLower(maker) + " ";
  WriteFile(kit_ / "slip.json", slip.dump());
  fs::create_directory(kit_ / "empty");
  const Snapshot before = Take(dir_.Path());

  struct Case {
    std::vector<std::string> args;
    int code;
    std::string inMessage;
  };
  const Case cases[] = {
      {{"remove-car", Game(), "--name", "Kit Car"}, 1, "cars 4 and 5"},
      {{"remove-car", Game(), "--name", "Nobody"}, 1, "no car is named \"Nobody\""},
      {{"remove-car", Game(), "--number", "9"}, 1, "9"},
      {{"remove-car", Game(), "--number", "2", "--name", "Kit Car"}, 2, ""},
      {{"remove-car", Game()}, 2, ""},
      {{"add-car", Game(), "--manifest", (kit_ / "broken.json").string()}, 1, "colours[1].textures[0]"},
      {{"add-car", Game(), "--manifest", (kit_ / "absent.json").string()}, 1, "absent.json"},
      {{"add-car", Game(), "--manifest", (kit_ / "empty").string()}, 1, "holds no car.json"},
      {{"add-car", Game(), "--manifest", (kit_ / "slip.json").string()},
       1,
       "did you mean \"" + maker + "\" (number 2)?"},
      {{"add-car", Game()}, 2, "--manifest"},
      {{"add-manufacturer", Game(), "\xD0\x96uk"}, 1, "windows-1252"},
      {{"add-manufacturer", (dir_ / "models").string(), "Kit Werke"}, 1, "not a game folder"},
  };
  for (const Case& c : cases) {
    const CliResult r = Cli(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0] << ": " << r.err;
    EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << r.err;
    if (c.code == 1) {
      EXPECT_NE(r.err.find("Nothing was changed."), std::string::npos) << r.err;
    }
    EXPECT_EQ(Differences(Take(dir_.Path()), before), std::vector<std::string>{})
        << c.args[0] << " " << c.inMessage;
  }
}

// Any terminal control character other than the line ends the commands print themselves.
bool HasControl(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
  }
  return false;
}

// Game files and manifests are made by others. A name printed raw would drive the
// terminal: ESC starts a sequence, and byte 0x9D of windows-1252 is the C1 control U+009D.
TEST(HostileTextTest, ControlCharactersInNamesAreEscapedInTextOutputAndKeptInJson) {
  demo::DemoGame game = demo::DescribeGame(SmallGame());
  game.Cars[0].CarName = "Evil\x1B[2J";
  for (TextEntry& text : game.Texts.Entries)
    if (text.Id == game.ManufacturerTextIds[1])
      text.Text = game.Texts.Keep(std::string("Maker\x9D") + "0;pwned\x07");
  TempDir dir;
  TempDir kit;
  demo::WriteGameFolder(dir.Path(), demo::GenerateGameFiles(game));
  json manifest = WriteKit(kit.Path(), "");
  manifest["manufacturer"] = 2;
  manifest["name"] = "Kit\x1B]0;title\x07";
  WriteFile(kit / "car.json", manifest.dump());
  manifest["shadow_of"] = "Nobody\x1B[8m";
  WriteFile(kit / "unknown.json", manifest.dump());
  const std::string folder = dir.Path().string();

  struct Case {
    std::vector<std::string> args;
    std::string shown;  // on standard output, or on standard error for a refusal
  };
  const Case cases[] = {
      {{"list", "cars", folder}, "Evil\\x1B[2J"},
      {{"list", "manufacturers", folder}, "Maker\\u009D0;pwned\\x07"},
      {{"add-car", folder, "--manifest", (kit / "car.json").string(), "--no-backup"},
       "Added car \"Kit\\x1B]0;title\\x07\" (number 4) for manufacturer \"Maker\\u009D0;pwned\\x07\"."},
      {{"add-car", folder, "--manifest", (kit / "unknown.json").string()},
       "no car is named \"Nobody\\x1B[8m\""},
      {{"remove-car", folder, "--number", "1", "--no-backup"}, "Removed car 1 \"Evil\\x1B[2J\"."},
  };
  for (const Case& c : cases) {
    const CliResult r = Cli(c.args);
    const std::string& shown = r.code == 0 ? r.out : r.err;
    EXPECT_NE(shown.find(c.shown), std::string::npos) << c.args[0] << ":\n" << shown;
    EXPECT_FALSE(HasControl(r.out + r.err)) << c.args[0] << ":\n" << r.out << r.err;
  }
  // JSON escapes by itself and keeps the name as it is.
  const CliResult listed = Cli({"list", "cars", folder, "--json"});
  ASSERT_EQ(listed.code, 0) << listed.err;
  EXPECT_EQ(json::parse(listed.out)[2]["name"], "Kit\x1B]0;title\x07");
}

TEST_F(WriteCommandsTest, RecoverFindsNothingInACleanFolderAndRefusesAFolderThatIsNoGame) {
  const CliResult clean = Cli({"recover", Game()});
  EXPECT_EQ(clean.code, 0) << clean.err;
  EXPECT_NE(clean.out.find("Nothing to recover"), std::string::npos) << clean.out;
  EXPECT_EQ(Cli({"recover", (dir_ / "models").string()}).code, 1);
}

// The players' finding: an undo copy of the car index from before a car was added, and no
// journal. Copying it back would put five cars beside an encyclopedia of six, so only
// discarding it is offered; copies of all the car tables from then fit and can be used.
TEST_F(WriteCommandsTest, AnOldUndoCopyIsListedAndOnlyUsedOrDiscardedWhenChosenAndWhenItFits) {
  const fs::path index = dir_ / "tables/carindex.def";
  const Snapshot old = Tables(Take(dir_.Path()));
  ASSERT_EQ(Cli({"add-car", Game(), "--manifest", Manifest(), "--no-backup"}).code, 0);
  WriteFile(dir_ / "tables/carindex.vqh", old.at("tables/carindex.def"));
  const Snapshot before = Take(dir_.Path());
  const std::string use = "recover \"" + Game() + "\" --use-undo-copies`";
  const std::string discard = "recover \"" + Game() + "\" --discard`";

  const CliResult listed = Cli({"recover", Game()});
  EXPECT_EQ(listed.code, 1) << listed.err;
  for (const std::string& shown :
       {std::string("carindex.vqh"), std::to_string(old.at("tables/carindex.def").size()) + " bytes",
        std::string("differs from carindex.def"), std::string("the copies cannot be used"), discard})
    EXPECT_NE(listed.out.find(shown), std::string::npos) << shown << " in\n" << listed.out;
  EXPECT_EQ(listed.out.find(use), std::string::npos) << listed.out;
  const CliResult asJson = Cli({"recover", Game(), "--json"});
  EXPECT_EQ(asJson.code, 1);
  EXPECT_EQ(json::parse(asJson.out)["undo_copies"][0]["differs"], true);
  // Meanwhile the operations refuse, naming the way out that works.
  const CliResult refused = Cli({"remove-car", Game(), "--number", "1"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find(discard), std::string::npos) << refused.err;
  EXPECT_EQ(refused.err.find(use), std::string::npos) << refused.err;
  EXPECT_EQ(Cli({"recover", Game(), "--use-undo-copies", "--discard"}).code, 2);
  const CliResult notUsed = Cli({"recover", Game(), "--use-undo-copies"});
  EXPECT_EQ(notUsed.code, 1);
  EXPECT_NE(notUsed.err.find("the undo copies cannot be used"), std::string::npos) << notUsed.err;
  EXPECT_NE(notUsed.err.find(discard), std::string::npos) << notUsed.err;
  EXPECT_EQ(Differences(Take(dir_.Path()), before), std::vector<std::string>{});

  const CliResult discarded = Cli({"recover", Game(), "--discard"});
  EXPECT_EQ(discarded.code, 0) << discarded.err;
  EXPECT_FALSE(fs::exists(dir_ / "tables/carindex.vqh"));
  EXPECT_EQ(Tables(Take(dir_.Path())), Tables(before));

  for (const char* table : {"tables/carcyclopedia.def", "tables/carindex.def", "tables/vehicles.bin"})
    WriteFile(UndoCopyName(dir_ / table), old.at(table));
  EXPECT_NE(Cli({"recover", Game()}).out.find(use), std::string::npos);
  const CliResult used = Cli({"recover", Game(), "--use-undo-copies"});
  EXPECT_EQ(used.code, 0) << used.err;
  EXPECT_NE(used.out.find("restored carindex.def"), std::string::npos) << used.out;
  EXPECT_EQ(ReadFile(index), old.at("tables/carindex.def"));
  EXPECT_TRUE(Leftovers(dir_.Path()).empty());
  EXPECT_NE(Cli({"recover", Game()}).out.find("Nothing to recover"), std::string::npos);
}

// Discarding copies over damaged tables would keep the damage: refused, naming it and the
// choices that work; --despite-damage is the second word that goes on all the same.
TEST_F(WriteCommandsTest, DiscardingOverDamagedTablesIsRefusedUnlessAskedTwice) {
  const fs::path index = dir_ / "tables/carindex.def";
  const std::string good = ReadFile(index);
  WriteFile(UndoCopyName(index), good);
  WriteFile(index, good.substr(0, good.size() - 4));
  const Snapshot before = Take(dir_.Path());

  const CliResult refused = Cli({"recover", Game(), "--discard"});
  EXPECT_EQ(refused.code, 1);
  for (const std::string& shown : {std::string("carindex.def"), std::string("not a whole number"),
                                   "recover \"" + Game() + "\" --use-undo-copies`",
                                   "recover \"" + Game() + "\" --discard --despite-damage`"})
    EXPECT_NE(refused.err.find(shown), std::string::npos) << shown << " in\n" << refused.err;
  EXPECT_EQ(Differences(Take(dir_.Path()), before), std::vector<std::string>{});

  EXPECT_EQ(Cli({"recover", Game(), "--despite-damage"}).code, 2);
  EXPECT_EQ(Cli({"recover", Game(), "--use-undo-copies", "--forget-journal"}).code, 2);
  const CliResult discarded = Cli({"recover", Game(), "--discard", "--despite-damage"});
  EXPECT_EQ(discarded.code, 0) << discarded.err;
  EXPECT_EQ(ReadFile(index), good.substr(0, good.size() - 4));
  EXPECT_TRUE(Leftovers(dir_.Path()).empty());
}

TEST_F(WriteCommandsTest, RestoreBackupPutsTheTablesBackAndRestoringAgainUndoesIt) {
  const Snapshot before = Tables(Take(dir_.Path()));
  ASSERT_EQ(Cli({"add-car", Game(), "--manifest", Manifest()}).code, 0);
  const Snapshot after = Tables(Take(dir_.Path()));
  const Snapshot all = Take(dir_.Path());

  const CliResult dry = Cli({"restore-backup", Game(), "--dry-run"});
  EXPECT_EQ(dry.code, 0) << dry.err;
  EXPECT_NE(dry.out.find("replace tables/carindex.def"), std::string::npos) << dry.out;
  EXPECT_EQ(Differences(Take(dir_.Path()), all), std::vector<std::string>{});

  const CliResult restored = Cli({"restore-backup", Game()});
  ASSERT_EQ(restored.code, 0) << restored.err;
  for (const char* table : {"carcyclopedia.def from carcyclopedia.bak of ",
                            "carindex.def from carindex.bak of ", "textdb_en.def from textdb_en.bak of ",
                            "vehicles.bin from vehicles.bak of ", "restore-backup again undoes"})
    EXPECT_NE(restored.out.find(table), std::string::npos) << table << " in\n" << restored.out;
  EXPECT_EQ(Tables(Take(dir_.Path())), before);

  const CliResult again = Cli({"restore-backup", Game(), "--json"});
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(json::parse(again.out)["tables"].size(), 4U);
  EXPECT_EQ(Tables(Take(dir_.Path())), after);
  EXPECT_TRUE(Leftovers(dir_.Path()).empty());
}

TEST_F(WriteCommandsTest, RestoreBackupRefusesAnIncompleteOrBrokenSetAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& tables)> spoil;
    std::string inMessage;
  };
  const Case cases[] = {
      {"no backups",
       [](const fs::path& t) {
         for (const char* b :
              {"carcyclopedia.bak", "carindex.bak", "textdb_en.bak", "vehicles.bak", "vehiquo.vqb"})
           fs::remove(t / b);
       },
       "no table has a backup"},
      {"a set whose backups are gone", [](const fs::path& t) { fs::remove(t / "carindex.bak"); },
       "carindex.bak: the backup is missing, yet vehiquo.vqb is there"},
      {"one car table without", [](const fs::path& t) { fs::remove(t / "vehicles.bak"); }, "vehicles.bak"},
      {"a backup that does not parse", [](const fs::path& t) { WriteFile(t / "carindex.bak", "short"); },
       "carindex.bak"},
  };
  ASSERT_EQ(Cli({"add-car", Game(), "--manifest", Manifest()}).code, 0);
  const Snapshot good = Take(dir_.Path());
  for (const Case& c : cases) {
    for (const auto& [name, bytes] : good) WriteFile(dir_ / name, bytes);
    c.spoil(dir_ / "tables");
    const Snapshot before = Take(dir_.Path());
    const CliResult r = Cli({"restore-backup", Game()});
    EXPECT_EQ(r.code, 1) << c.name;
    EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find("Nothing was changed."), std::string::npos) << r.err;
    EXPECT_EQ(Differences(Take(dir_.Path()), before), std::vector<std::string>{}) << c.name;
  }
}

// The real binary as a subprocess, with the test hooks set in its environment. The
// build that reads them is the tests' own; the one that ships must ignore them.
#if !defined(VEHIQUO_CLI_BINARY) || !defined(VEHIQUO_SHIPPED_CLI_BINARY)
#error "VEHIQUO_CLI_BINARY and VEHIQUO_SHIPPED_CLI_BINARY must name the vehiquo-cli executables"
#endif

struct ProcessResult {
  int code = -1;  // -1: no code of the program's own
  std::string err;
  std::string how;  // how it ended, for a failure's message
};

// Under Wine a started process has, rarely and only under load, ended at once with no code
// of its own and no word printed. That is the runner's fault, not the program's: the
// crash tests start that step again, after `reset` puts the folder back.
template <typename Run, typename Reset>
ProcessResult RunStep(const Run& run, const Reset& reset) {
  ProcessResult result = run();
  for (int again = 0; again < 2 && result.code == -1 && result.err.empty(); ++again) {
    std::cerr << "a step's process ended with no code of its own (" << result.how << "); started again\n";
    reset();
    result = run();
  }
  return result;
}

#ifdef _WIN32
// One argument as the child's command line parser reads it back: quoted, with the
// backslashes before a quote doubled.
std::wstring ArgumentQuoted(const std::wstring& text) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : text) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// Started directly rather than through cmd.exe: under Wine, starting a process is most of
// what a step of the crash tests costs, and cmd.exe was one process more each time.
ProcessResult RunBinary(const std::vector<std::string>& args, const std::string& hook, std::size_t step,
                        const fs::path& scratch, const char* binary = VEHIQUO_CLI_BINARY) {
  std::wstring commandLine = ArgumentQuoted(fs::path(binary).wstring());
  for (const std::string& arg : args) commandLine += L" " + ArgumentQuoted(fs::path(arg).wstring());
  const fs::path errFile = scratch / "stderr.txt";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  auto create = [&](const fs::path& file) {
    return CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  const HANDLE out = create(scratch / "stdout.txt");
  const HANDLE err = create(errFile);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  const std::wstring variable = fs::path(hook).wstring();
  SetEnvironmentVariableW(variable.c_str(), std::to_wstring(step).c_str());  // the child inherits it
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  SetEnvironmentVariableW(variable.c_str(), nullptr);
  ProcessResult r;
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) {
      r.code = static_cast<int>(code);
      r.how = "exit code " + std::to_string(code);
    } else {
      r.how = "no exit code, error " + std::to_string(GetLastError());
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    r.how = "not started, error " + std::to_string(GetLastError());
  }
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  r.err = fs::exists(errFile) ? ReadFile(errFile) : "";
  return r;
}
#else
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ProcessResult RunBinary(const std::vector<std::string>& args, const std::string& hook, std::size_t step,
                        const fs::path& scratch, const char* binary = VEHIQUO_CLI_BINARY) {
  std::string command = hook + "=" + std::to_string(step) + " " + ShellQuoted(binary);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  const fs::path errFile = scratch / "stderr.txt";
  command += " >" + ShellQuoted((scratch / "stdout.txt").string()) + " 2>" + ShellQuoted(errFile.string());
  const int status = std::system(command.c_str());
  ProcessResult r;
  if (status != -1 && WIFEXITED(status))
    r.code = WEXITSTATUS(status);
  else if (status != -1)
    r.code = 128 + WTERMSIG(status);  // as a shell reports a signal: never the runner's
  r.how = "status " + std::to_string(status);
  r.err = fs::exists(errFile) ? ReadFile(errFile) : "";
  return r;
}
#endif

void CopyFolder(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

// Kills the command at file step 1, 2, 3, ... until it runs to its end. After every
// crash `recover` must leave the folder exactly as before the command or exactly as an
// uninterrupted run leaves it, and nothing of the transaction behind.
void ProveEveryCrashRecovers(const fs::path& pristine, const std::vector<std::string>& argsAfterGame) {
  TempDir scratch;
  auto argsFor = [&](const fs::path& game) {
    std::vector<std::string> args = {argsAfterGame.front(), game.string()};
    args.insert(args.end(), argsAfterGame.begin() + 1, argsAfterGame.end());
    return args;
  };
  const Snapshot before = Take(pristine, false);

  const fs::path finished = scratch / "finished";
  CopyFolder(pristine, finished);
  const ProcessResult uninterrupted =
      RunBinary(argsFor(finished), "VEHIQUO_TEST_EXIT_AT_STEP", 0, scratch.Path());
  ASSERT_EQ(uninterrupted.code, 0) << uninterrupted.err;
  const Snapshot after = Take(finished, false);
  ASSERT_NE(Tables(after), Tables(before));

  const fs::path game = scratch / "game";
  CopyFolder(pristine, game);
  const Snapshot pristineFiles = Take(pristine);
  constexpr std::size_t kEnoughSteps = 1000;
  std::size_t crashes = 0;
  std::vector<std::string> problems;  // one line per step that went wrong, to see them all at once
  auto listed = [](const std::vector<std::string>& names) { return ::testing::PrintToString(names); };
  for (std::size_t step = 1; step < kEnoughSteps; ++step) {
    // Put back what the last crash and recovery changed; a whole copy costs far more.
    const auto reset = [&] { testing::ResetFolder(game, Take(game), pristineFiles); };
    reset();
    const ProcessResult run = RunStep(
        [&] { return RunBinary(argsFor(game), "VEHIQUO_TEST_EXIT_AT_STEP", step, scratch.Path()); }, reset);
    if (run.code == 0) {
      EXPECT_EQ(Differences(Take(game, false), after), std::vector<std::string>{})
          << "finished at step " << step;
      break;
    }
    ASSERT_EQ(run.code, FileLayer::kSimulatedCrashExitCode) << "step " << step << " (" << run.how << "): " << run.err;
    ++crashes;

    const CliResult recovered = Cli({"recover", game.string()});
    if (recovered.code != 0) {
      problems.push_back("step " + std::to_string(step) + ": recover failed: " + recovered.err);
      continue;
    }
    const Snapshot now = Take(game, false);
    const bool asBefore = Tables(now) == Tables(before);
    std::vector<std::string> differ = Differences(now, asBefore ? before : after);
    std::erase_if(differ, [](const std::string& name) { return IsLeftover(name); });  // reported below
    if (!asBefore && Tables(now) != Tables(after))
      problems.push_back("step " + std::to_string(step) +
                         ": tables neither as before nor as after, differing from before in " +
                         listed(Differences(Tables(now), Tables(before))));
    else if (!differ.empty())
      problems.push_back("step " + std::to_string(step) + ": tables as " + (asBefore ? "before" : "after") +
                         ", but these files differ: " + listed(differ));
    if (const auto left = Leftovers(game); !left.empty())
      problems.push_back("step " + std::to_string(step) + ": left behind " + listed(left));
  }
  EXPECT_GT(crashes, 0U);
  std::string report;
  for (const std::string& problem : problems) report += "\n  " + problem;
  EXPECT_TRUE(problems.empty()) << problems.size() << " crash points not recovered:" << report;
}

class CrashTest : public ::testing::Test {
 protected:
  CrashTest() : game_(demo::DescribeGame(SmallGame())) {
    demo::WriteGameFolder(pristine_.Path(), demo::GenerateGameFiles(game_));
    WriteKit(kit_.Path(), game_.ManufacturerNames[0]);
  }

  demo::DemoGame game_;
  TempDir pristine_;
  TempDir kit_;
};

// One texture is in the game already with the kit's bytes (left alone), one with other
// bytes (replaced, as agreed): both must be as before after any crash.
TEST_F(CrashTest, AddCarKilledAtAnyStepIsRecovered) {
  WriteFile(pristine_ / "maps/kit_red.bmp", ReadFile(kit_ / "maps/kit_red.bmp"));
  WriteFile(pristine_ / "maps/kit_glass.bmp", "the game's glass");
  ProveEveryCrashRecovers(pristine_.Path(),
                          {"add-car", "--manifest", (kit_ / "car.json").string(), "--replace-files"});
}

TEST_F(CrashTest, RemoveCarKilledAtAnyStepIsRecovered) {
  ProveEveryCrashRecovers(pristine_.Path(), {"remove-car", "--number", "2"});
}

// The car's entry leaves the record and its own textures go in the same transaction.
TEST_F(CrashTest, RemovingARecordedCarWithItsTexturesKilledAtAnyStepIsRecovered) {
  ASSERT_EQ(Cli({"add-car", pristine_.Path().string(), "--manifest", (kit_ / "car.json").string()}).code, 0);
  ProveEveryCrashRecovers(pristine_.Path(), {"remove-car", "--number", "4", "--with-textures"});
}

TEST_F(CrashTest, AddManufacturerKilledAtAnyStepIsRecovered) {
  ProveEveryCrashRecovers(pristine_.Path(), {"add-manufacturer", "Kit Werke"});
}

// A car of another game with a manufacturer it adds, its shared textures replaced as
// agreed: one transaction, whatever the step it is killed at.
TEST_F(CrashTest, ImportCarsKilledAtAnyStepIsRecovered) {
  TempDir source;
  ASSERT_EQ(Cli({"make-demo", (source / "mod").string(), "--seed", "2", "--cars", "1", "--manufacturers", "24"}).code,
            0);
  ProveEveryCrashRecovers(pristine_.Path(),
                          {"import-cars", (source / "mod").string(), "--all-new", "--replace-files"});
}

TEST_F(CrashTest, RestoreBackupKilledAtAnyStepIsRecovered) {
  ASSERT_EQ(Cli({"add-car", pristine_.Path().string(), "--manifest", (kit_ / "car.json").string()}).code, 0);
  ProveEveryCrashRecovers(pristine_.Path(), {"restore-backup"});
}

// Putting undo copies back is journalled: killed at any step, `recover` either finishes it
// (the tables hold the copies and nothing of either run is left, pending backups included)
// or finds it had not begun (the folder as it was, the choice still open, and choosing
// again finishes it).
TEST_F(CrashTest, UsingUndoCopiesKilledAtAnyStepIsFinishedOrHadNotBegun) {
  const Snapshot original = Take(pristine_.Path());
  ASSERT_EQ(Cli({"add-manufacturer", pristine_.Path().string(), "Kit Werke", "--no-backup"}).code, 0);
  for (const char* table :
       {"tables/textdb_en.def", "tables/menu.def", "tables/menu/selectcarmanufacturer.mnu"})
    WriteFile(UndoCopyName(pristine_ / table), original.at(table));
  WriteFile(PendingBackupName(pristine_ / "tables/menu.def"), original.at("tables/menu.def"));
  const Snapshot before = Take(pristine_.Path());

  TempDir scratch;
  const fs::path game = scratch / "game";
  CopyFolder(pristine_.Path(), game);
  std::size_t finished = 0;
  std::size_t notBegun = 0;
  for (std::size_t step = 1; step < 1000; ++step) {
    const auto reset = [&] { testing::ResetFolder(game, Take(game), before); };
    reset();
    const ProcessResult run = RunStep(
        [&] {
          return RunBinary({"recover", game.string(), "--use-undo-copies"}, "VEHIQUO_TEST_EXIT_AT_STEP", step,
                           scratch.Path());
        },
        reset);
    if (run.code == 0) {
      EXPECT_EQ(Differences(Take(game), original), std::vector<std::string>{}) << "finished at step " << step;
      break;
    }
    ASSERT_EQ(run.code, FileLayer::kSimulatedCrashExitCode) << "step " << step << " (" << run.how << "): " << run.err;
    const CliResult recovered = Cli({"recover", game.string()});
    if (recovered.code == 0) {
      ++finished;
      EXPECT_EQ(Differences(Take(game), original), std::vector<std::string>{}) << "step " << step;
      continue;
    }
    ++notBegun;
    EXPECT_EQ(recovered.code, 1) << "step " << step << ": " << recovered.err;
    // A temporary file of the journal the kill cut short goes too.
    EXPECT_EQ(Differences(Take(game), before), std::vector<std::string>{}) << "step " << step;
    const CliResult chosen = Cli({"recover", game.string(), "--use-undo-copies"});
    EXPECT_EQ(chosen.code, 0) << "step " << step << ": " << chosen.err;
    EXPECT_EQ(Differences(Take(game), original), std::vector<std::string>{}) << "step " << step;
  }
  EXPECT_GT(finished, 0U);
  EXPECT_GT(notBegun, 0U);
}

// Undoing a removal moves the car's kept files back and the later previews back to
// their numbers: every step of that too.
TEST_F(CrashTest, RestoreBackupAfterARemovalKilledAtAnyStepIsRecovered) {
  ASSERT_EQ(Cli({"remove-car", pristine_.Path().string(), "--number", "2"}).code, 0);
  ProveEveryCrashRecovers(pristine_.Path(), {"restore-backup"});
}

TEST_F(CrashTest, AFailedStepIsRolledBackAndReportedAsNoChange) {
  const Snapshot before = Take(pristine_.Path());
  TempDir scratch;
  const std::vector<std::string> addCar = {"add-car", pristine_.Path().string(), "--manifest",
                                           (kit_ / "car.json").string(), "--no-backup"};
  // Step 1 fails in the checks before anything is written; later steps fail while the
  // tables are being replaced.
  std::size_t failed = 0;
  for (const std::size_t step : {1U, 12U, 20U}) {
    const ProcessResult r =
        RunStep([&] { return RunBinary(addCar, "VEHIQUO_TEST_FAIL_AT_STEP", step, scratch.Path()); },
                [&] { testing::ResetFolder(pristine_.Path(), Take(pristine_.Path()), before); });
    if (r.code == 0) break;  // the run has fewer steps
    ++failed;
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("injected failure"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Nothing was changed."), std::string::npos) << r.err;
    EXPECT_EQ(Differences(Take(pristine_.Path()), before), std::vector<std::string>{}) << "step " << step;
  }
  // One before the first write and one among the writes, or the test proved nothing.
  EXPECT_GE(failed, 2U);

  // The program as it ships has no such door: the same variable changes nothing.
  const ProcessResult shipped =
      RunBinary(addCar, "VEHIQUO_TEST_FAIL_AT_STEP", 1, scratch.Path(), VEHIQUO_SHIPPED_CLI_BINARY);
  EXPECT_EQ(shipped.code, 0) << shipped.err;
  EXPECT_NE(Differences(Take(pristine_.Path()), before), std::vector<std::string>{});
}

// The command line run in-process with every file step of its change, from `step` on,
// failing, as when the disk goes away.
CliResult CliFailingFrom(const std::vector<std::string>& args, std::size_t step) {
  return Cli(args, [step](FileLayer& files) { files.FailFromStep(step); });
}

// From any step on failing, a change says what it left: nothing changed (exit 1), half
// changed (exit 1, rollback_failed) or changed but not settled (exit 3,
// committed_unsettled); then `recover` leaves the tables as before or as after, and
// nothing of the run. No run exits 0 with anything left behind.
TEST_F(WriteCommandsTest, AChangeThatCannotSettleSaysSoAndRecoverSettlesIt) {
  const Snapshot pristine = Take(dir_.Path());
  const Snapshot before = Take(dir_.Path(), false);
  const std::vector<std::string> add = {"add-manufacturer", Game(), "Kit Werke", "--json"};
  ASSERT_EQ(Cli(add).code, 0);
  const Snapshot after = Take(dir_.Path(), false);
  std::size_t unsettled = 0;
  std::size_t step = 1;
  for (; step < 1000; ++step) {
    testing::ResetFolder(dir_.Path(), Take(dir_.Path()), pristine);
    const CliResult r = CliFailingFrom(add, step);
    if (r.code == 0) {
      EXPECT_EQ(Differences(Take(dir_.Path(), false), after), std::vector<std::string>{}) << "step " << step;
      EXPECT_EQ(Leftovers(dir_.Path()), std::vector<std::string>{}) << "step " << step;
      break;
    }
    const json error = json::parse(r.out)["error"];
    const std::string state = error["state"];
    bool changed = false;
    if (r.code == 3) {
      ++unsettled;
      changed = true;
      EXPECT_EQ(state, "committed_unsettled") << "step " << step;
      EXPECT_NE(r.err.find("changed, but not settled: run `vehiquo-cli recover \"" + Game() + "\"`"),
                std::string::npos)
          << r.err;
    } else {
      EXPECT_EQ(r.code, 1) << "step " << step << ": " << r.err;
      EXPECT_TRUE(state == "unchanged" || state == "rolled_back" || state == "rollback_failed")
          << "step " << step << ": " << state;
    }
    const CliResult recovered = Cli({"recover", Game()});
    EXPECT_EQ(recovered.code, 0) << "step " << step << ": " << recovered.err;
    EXPECT_EQ(Differences(Take(dir_.Path(), false), changed ? after : before), std::vector<std::string>{})
        << "step " << step;
    EXPECT_EQ(Leftovers(dir_.Path()), std::vector<std::string>{}) << "step " << step;
  }
  EXPECT_LT(step, 1000U);
  EXPECT_GT(unsettled, 0U);
}

// `mkdir tables/menu.bak`: the run would fail to keep its backup there after its commit,
// so it is refused first, dry run and all, naming the folder. Should such a folder come
// later, `recover` finishes the run without that backup, names the folder and says what
// that costs.
TEST_F(WriteCommandsTest, AFolderAtABackupsNameRefusesTheRunAndRecoverGoesWithoutIt) {
  const fs::path menuBackup = dir_ / "tables/menu.bak";
  fs::create_directory(menuBackup);
  const Snapshot before = Take(dir_.Path());
  for (const bool dryRun : {true, false}) {
    std::vector<std::string> args = {"add-manufacturer", Game(), "Kit Werke"};
    if (dryRun) args.push_back("--dry-run");
    const CliResult r = Cli(args);
    EXPECT_EQ(r.code, 1) << dryRun;
    EXPECT_NE(r.err.find("menu.bak: a folder has this name"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Nothing was changed."), std::string::npos) << r.err;
  }
  EXPECT_EQ(Differences(Take(dir_.Path()), before), std::vector<std::string>{});
  EXPECT_TRUE(fs::is_directory(menuBackup));

  fs::remove(menuBackup);
  std::size_t step = 1;
  while (step < 1000 && CliFailingFrom({"add-manufacturer", Game(), "Kit Werke"}, step).code != 3) {
    testing::ResetFolder(dir_.Path(), Take(dir_.Path()), before);
    ++step;
  }
  ASSERT_LT(step, 1000U);
  fs::create_directory(menuBackup);
  const CliResult recovered = Cli({"recover", Game()});
  EXPECT_EQ(recovered.code, 0) << recovered.err;
  EXPECT_NE(recovered.out.find("kept no new backup as menu.bak: a folder has that name; it stays as it is, "
                               "and the run's other backups cannot be restored without it"),
            std::string::npos)
      << recovered.out;
  EXPECT_TRUE(fs::is_directory(menuBackup));
  EXPECT_EQ(Leftovers(dir_.Path()), std::vector<std::string>{});
  // The set lacks that backup: a restore is refused, naming it, and a change without backups goes.
  const CliResult restore = Cli({"restore-backup", Game(), "--dry-run"});
  EXPECT_EQ(restore.code, 1);
  EXPECT_NE(restore.err.find("menu.bak"), std::string::npos) << restore.err;
  EXPECT_EQ(Cli({"add-manufacturer", Game(), "Other", "--no-backup"}).code, 0);
}

// The journal of a folder that was elsewhere: recovered here when its files match,
// otherwise refused with the one way out that works, which then works. So is a journal
// that does not parse. No message names a command that would only refuse again.
TEST_F(WriteCommandsTest, AJournalFromElsewhereIsRecoveredHereOrForgotten) {
  const Snapshot before = Take(dir_.Path());
  // A run killed half way, in a folder that is then renamed.
  const TempDir scratch;
  const fs::path original = scratch / "game";
  CopyFolder(dir_.Path(), original);
  std::size_t killedAt = 1;
  const auto killed = [&](std::size_t step) {
    const auto reset = [&] { CopyFolder(dir_.Path(), original); };
    reset();
    const ProcessResult run = RunStep(
        [&] {
          return RunBinary({"add-manufacturer", original.string(), "Kit Werke"}, "VEHIQUO_TEST_EXIT_AT_STEP", step,
                           scratch.Path());
        },
        reset);
    return run.code == FileLayer::kSimulatedCrashExitCode;
  };
  // Killed once the menu has been replaced: undoing it needs the journal.
  while (killed(killedAt) && ReadFile(original / "tables/menu.def") == before.at("tables/menu.def"))
    ++killedAt;
  ASSERT_TRUE(fs::exists(JournalPath(original)));
  const fs::path moved = scratch / "renamed";
  fs::rename(original, moved);
  const CliResult recovered = Cli({"recover", moved.string()});
  EXPECT_EQ(recovered.code, 0) << recovered.err;
  EXPECT_NE(recovered.out.find("was written for this folder at"), std::string::npos) << recovered.out;
  EXPECT_EQ(Differences(Take(moved), before), std::vector<std::string>{});

  struct Case {
    const char* name;
    std::function<void()> leave;
  };
  const fs::path menu = dir_ / "tables/menu.def";
  const Case cases[] = {
      {"unreadable", [&] { WriteFile(JournalPath(dir_.Path()), "half a journal"); }},
      {"another folder's",
       [&] {
         // Copied here without its folder, beside an undo copy it did not make.
         ASSERT_TRUE(killed(killedAt));
         fs::copy_file(JournalPath(original), JournalPath(dir_.Path()));
         WriteFile(UndoCopyName(menu), "a copy that is not this folder's");
       }},
  };
  for (const Case& c : cases) {
    c.leave();
    const Snapshot left = Take(dir_.Path());
    const std::string forget = "recover \"" + Game() + "\" --forget-journal`";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"recover", Game()},
                                                 {"recover", Game(), "--discard"},
                                                 {"add-manufacturer", Game(), "Other"}}) {
      const CliResult r = Cli(args);
      EXPECT_EQ(r.code, 1) << c.name << " " << args.back();
      EXPECT_NE(r.err.find(forget), std::string::npos) << c.name << " " << args.back() << ":\n" << r.err;
      EXPECT_EQ(r.err.find("recover \"" + Game() + "\"`"), std::string::npos) << c.name << ":\n" << r.err;
      EXPECT_EQ(r.err.find("again"), std::string::npos) << c.name << ":\n" << r.err;
    }
    EXPECT_EQ(Differences(Take(dir_.Path()), left), std::vector<std::string>{}) << c.name;
    const CliResult forgotten = Cli({"recover", Game(), "--forget-journal"});
    EXPECT_EQ(forgotten.code, 0) << c.name << ": " << forgotten.err;
    EXPECT_NE(forgotten.out.find("deleted vehiquo.vqj"), std::string::npos) << forgotten.out;
    EXPECT_TRUE(Leftovers(dir_.Path()).empty()) << c.name;
    EXPECT_EQ(Differences(Take(dir_.Path()), before), std::vector<std::string>{}) << c.name;
    EXPECT_EQ(Cli({"add-manufacturer", Game(), "Other", "--dry-run"}).code, 0) << c.name;
  }
}

}  // namespace
}  // namespace vehiquo
