// import-cars as a player runs it: two generated games, the cars of one listed against
// and imported into the other, and taken back out by removal or by the restore.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/fileio.h"
#include "core/format/carfiles.h"
#include "core/game/gamefolder.h"
#include "core/game/loader.h"
#include "runcli.h"
#include "support/gamefixture.h"
#include "support/tempdir.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::Cli;
using testing::CliResult;
using testing::FolderSnapshot;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Changes only the ASCII letters A to Z. Every other byte, including a code page's letters above
// 127, stays as it is.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// `sharedSeed` draws the shadows and the textures all cars share, as two mods built on
// one game have them in the same bytes.
void MakeDemo(const fs::path& folder, int seed, int cars, int manufacturers, int sharedSeed = 0,
              const std::string& suffix = "en") {
  // The mod gets four more vehicles than cars, e.g. 9 cars give 11 vehicles.
  const CliResult made =
      Cli({"make-demo", folder.string(), "--seed", std::to_string(seed), "--cars", std::to_string(cars),
           "--vehicles", std::to_string(cars + 4), "--manufacturers", std::to_string(manufacturers),
           "--shared-seed", std::to_string(sharedSeed), "--suffix", suffix});
  ASSERT_EQ(made.code, 0) << made.err;
}

// A game and a mod beside it, each generated with its own seed.
struct GameAndMod {
  // `Dir` must be declared before `Game` and `Mod`, because their initializers build paths inside
  // it.
  TempDir Dir;
  fs::path Game = Dir / "game";
  fs::path Mod = Dir / "mod";

  GameAndMod(int seed, int cars, int makers, int modCars, int modMakers, bool sharedFiles = true,
             const std::string& modSuffix = "en") {
    // With shared files, both folders use shared seed 99, so their common shadows and textures
    // come out with the same bytes. Without them, both use 0. The mod is also drawn with seed + 1,
    // so its cars differ from the game's.
    MakeDemo(Game, seed, cars, makers, sharedFiles ? 99 : 0);
    MakeDemo(Mod, seed + 1, modCars, modMakers, sharedFiles ? 99 : 0, modSuffix);
  }
};

// On output that is not JSON, this records a non-fatal failure showing both streams and returns an
// empty object, so the caller's lookups still run and fail on their own.
json Parsed(const CliResult& result) {
  try {
    return json::parse(result.out);
  } catch (const json::exception& e) {
    ADD_FAILURE() << e.what() << "\n" << result.out << result.err;
    return json::object();
  }
}

// import-cars without --model or --all-new only lists the source's cars against the game.
json Listing(const fs::path& game, const fs::path& source) {
  const CliResult listed = Cli({"import-cars", game.string(), source.string(), "--json"});
  EXPECT_EQ(listed.code, 0) << listed.err;
  return Parsed(listed);
}

// Car numbers start at 1: car 1 is element 0. `at` throws when the number is past the list.
const json& SourceCarJson(const json& listing, int number) {
  return listing["cars"].at(static_cast<std::size_t>(number - 1));
}

// The folder with what only the runs' bookkeeping holds set aside: the backups.
FolderSnapshot WithoutBackups(const fs::path& folder) {
  // Drops every .bak file, the backup table and the backup folder, so a run's own backups do not
  // count as differences.
  FolderSnapshot files = testing::Snapshot(folder);
  std::erase_if(files, [](const auto& file) {
    const std::string& name = file.first;
    return name.ends_with(".bak") || name == "tables/vehiquo.vqb" ||
           name.starts_with("tables/vehiquo-backup/");
  });
  return files;
}

// The folder is checked first, and that check's state feeds the load, so loading needs a folder
// `CheckGameFolder` has seen.
GameData LoadFolder(const fs::path& folder) {
  GameFolder state;
  CheckGameFolder(state, folder);
  FileLayer files;
  return LoadGameData(state, files);
}

// The record of a car starts at the car's number times the record size. With 200-byte records, car
// 7 starts at byte 1400. The card-index record size is passed along for parsing.
CyclopediaRecord RecordOf(const GameData& data, int car) {
  const auto size = static_cast<std::size_t>(data.CyclopediaRecordSize);
  return CyclopediaRecord::Parse(
      std::string_view(data.CarCyclopediaBytes).substr(static_cast<std::size_t>(car) * size, size),
      data.CarIndexRecordSize);
}

// A missing id gives a placeholder naming it instead of throwing, so a comparison fails and shows
// which id was absent.
std::string TextOf(const GameData& data, std::uint32_t id) {
  for (const TextEntry& entry : data.Texts.Entries)
    if (static_cast<std::uint32_t>(entry.Id) == id) return std::string(entry.Text);
  return "<no text " + std::to_string(id) + ">";
}

std::string MakerOf(const GameData& data, std::uint32_t mask) {
  for (const ManufacturerEntry& maker : data.Manufacturers.Entries)
    if ((mask & (1U << (maker.Position - 1))) != 0) return maker.Name;
  return "<none>";
}

// Model names match in any letter case. The result is the vehicle's raw bytes, from its offset for
// its size.
std::string VehicleBytes(const GameData& data, const std::string& model) {
  for (const VehicleRecord& vehicle : data.Vehicles)
    if (Lower(vehicle.ModelName) == Lower(model))
      return data.VehiclesBytes.substr(vehicle.Offset, vehicle.Size());
  return "<no vehicle " + model + ">";
}

// The file of `folder` with this name in any letter case.
fs::path FileNamed(const fs::path& folder, const std::string& name) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (Lower(entry.path().filename().string()) == Lower(name)) return entry.path();
  return folder / name;
}

// The names keep the order the listing gives.
std::vector<std::string> MakerNames(const fs::path& game) {
  std::vector<std::string> names;
  for (const json& maker : Parsed(Cli({"list", "manufacturers", game.string(), "--json"})))
    names.push_back(maker["name"]);
  return names;
}

// Overwrites bytes.size() bytes starting at `at`, so the file keeps its length.
void Patch(const fs::path& file, std::size_t at, std::string_view bytes) {
  std::string content = ReadFile(file);
  content.replace(at, bytes.size(), bytes);
  WriteFile(file, content);
}

// Deletes the source car's colour models: it is new, but cannot come whole.
void PackModelsOf(const fs::path& source, const std::string& model) {
  for (const auto& entry : fs::directory_iterator(source / "models")) {
    const std::string name = Lower(entry.path().filename().string());
    if (name.starts_with(Lower(model)) && name.size() == model.size() + 6) fs::remove(entry.path());
  }
}

// Each run gives an incomplete or self-contradicting set of options: no folders, one folder,
// --list with a choice, a choice with another choice, --model without a value, and --dry-run,
// --no-backup or --replace-files where they do not fit. Each must exit with 2.
TEST(ImportCars, OptionsItCannotUseAreUsageErrors) {
  const std::vector<std::vector<std::string>> runs = {
      {"import-cars"},
      {"import-cars", "game"},
      {"import-cars", "game", "mod", "--list", "--all-new"},
      {"import-cars", "game", "mod", "--all-new", "--model", "vq_a"},
      {"import-cars", "game", "mod", "--list", "--model", "vq_a"},
      {"import-cars", "game", "mod", "--model"},
      {"import-cars", "game", "mod", "--dry-run"},
      {"import-cars", "game", "mod", "--no-backup"},
      {"import-cars", "game", "mod", "--list", "--replace-files"},
  };
  for (const auto& run : runs) {
    const CliResult result = Cli(run);
    EXPECT_EQ(result.code, 2) << run.size() << " words: " << result.err;
  }
  // With --json even a usage error comes as JSON, with kind "usage".
  const CliResult asJson = Cli({"import-cars", "game", "mod", "--dry-run", "--json"});
  EXPECT_EQ(asJson.code, 2);
  EXPECT_EQ(Parsed(asJson)["error"]["kind"], "usage");
}

TEST(ImportCars, ASourceThatOverlapsTheGameIsRefusedWritingNothing) {
  TempDir dir;
  const fs::path game = dir / "game";
  MakeDemo(game, 1, 5, 4);
  MakeDemo(game / "mods" / "inside", 2, 5, 4);
  const FolderSnapshot before = testing::Snapshot(dir.Path());
  // The game itself, a folder inside it, the folder around it, and the game spelled with a detour
  // through "tables/..". The last one means the refusal cannot rest on comparing paths as written.
  for (const fs::path& source : {game, game / "mods" / "inside", dir.Path(), game / "tables" / ".."}) {
    SCOPED_TRACE(source.string());
    const CliResult result = Cli({"import-cars", game.string(), source.string(), "--all-new", "--json"});
    EXPECT_EQ(result.code, 1) << result.err;
    EXPECT_NE(result.err.find("Nothing was changed"), std::string::npos) << result.err;
    const json error = Parsed(result)["error"];
    EXPECT_EQ(error["kind"], "import_source_overlaps_game");
    EXPECT_EQ(error["state"], "unchanged");
  }
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(dir.Path())), "");
}

// The listing's states: new, not importable with the reason, and after an import of
// one of them present; that one's records changed in the game make it different.
TEST(ImportCars, ListsEachSourceCarAgainstTheGameAndChangesNothing) {
  // The game has 6 cars and 4 manufacturers; the mod has 8 cars and 9 manufacturers.
  const GameAndMod two(1, 6, 4, 8, 9);
  const fs::path& game = two.Game;
  const fs::path& mod = two.Mod;
  const TempDir& dir = two.Dir;
  // Cars of the same number may share a model name across seeds: only new ones are picked.
  std::vector<int> fresh;
  const json first = Listing(game, mod);
  for (const json& car : first["cars"])
    if (car["state"] == "new") fresh.push_back(car["number"]);
  ASSERT_GE(fresh.size(), 3U);
  // The second new car loses its loose models and must list as not importable. The first new car
  // stays whole for the import further down.
  const int packedNumber = fresh[1];
  const std::string packed = SourceCarJson(first, packedNumber)["model"];
  PackModelsOf(mod, packed);
  // Taken after the packing, so only changes made by the runs below count.
  const FolderSnapshot before = testing::Snapshot(dir.Path());

  const json listing = Listing(game, mod);
  EXPECT_EQ(listing["source"], mod.string());
  ASSERT_EQ(listing["cars"].size(), 8U);
  const std::vector<std::string> makers = MakerNames(game);
  std::map<std::string, int> counts;
  for (const json& car : listing["cars"]) {
    SCOPED_TRACE(car.dump());
    ++counts[car["state"]];
    const bool known = std::find(makers.begin(), makers.end(), car["manufacturer"]) != makers.end();
    // A car adds a manufacturer exactly when its manufacturer's name is not among the game's.
    EXPECT_EQ(car["adds_manufacturer"], !known);
    if (car["number"] == packedNumber) {
      EXPECT_EQ(car["state"], "not_importable");
      EXPECT_EQ(car["reason"]["kind"], "source_models_not_loose");
      continue;
    }
    EXPECT_EQ(car["reason"], nullptr);
    // A present or different car names the game car it matches. A new one has target 0.
    if (car["state"] != "new") {
      EXPECT_NE(car["target_car"], 0);
      continue;
    }
    EXPECT_EQ(car["target_car"], 0);
    std::set<std::string> files(car["files"].begin(), car["files"].end());
    EXPECT_TRUE(files.contains("models/" + car["model"].get<std::string>() + "00.4ds"));
    EXPECT_TRUE(
        std::any_of(files.begin(), files.end(), [](const std::string& f) { return f.starts_with("maps/"); }));
  }
  // One less than the first count, because the packed car left the new ones.
  EXPECT_EQ(counts["new"], static_cast<int>(fresh.size()) - 1);

  const CliResult text = Cli({"import-cars", game.string(), mod.string()});
  EXPECT_EQ(text.code, 0) << text.err;
  const json& chosen = SourceCarJson(listing, fresh[0]);
  const std::string model = chosen["model"];
  // A text listing line is two spaces, the number, two spaces, the model, two spaces and the
  // quoted name.
  EXPECT_NE(text.out.find("  " + std::to_string(fresh[0]) + "  " + model + "  \"" +
                          chosen["name"].get<std::string>() + "\""),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\n      files: models/" + model + "00.4ds"), std::string::npos);
  EXPECT_NE(text.out.find("\n      in the game with the same bytes, shared: maps/vq_"), std::string::npos);
  const std::string number = std::to_string(packedNumber);
  EXPECT_NE(text.out.find("  " + number + "  " + packed), std::string::npos);
  EXPECT_NE(text.out.find("not importable: car " + number + "'s model files"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("8 in all, " + std::to_string(counts["new"]) + " new, " +
                          std::to_string(counts["present"]) + " present, " +
                          std::to_string(counts["different"]) + " different, 1 not importable"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("Nothing was changed"), std::string::npos);
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(dir.Path())), "");

  // --model is given in upper case, so it must match the model name in any letter case.
  const CliResult imported = Cli({"import-cars", game.string(), mod.string(), "--model", Upper(model)});
  ASSERT_EQ(imported.code, 0) << imported.err;
  const json present = SourceCarJson(Listing(game, mod), fresh[0]);
  EXPECT_EQ(present["state"], "present");
  // The game had 6 cars, so the first imported car becomes number 7.
  EXPECT_EQ(present["target_car"], 7);
  // A present car has nothing left to copy.
  EXPECT_EQ(present["files"], json::array());

  // Another byte of the game's car 7 past its names, in both of its records.
  Patch(game / "tables/carindex.def", 7 * 164 + kCarIndexRestOffset + 1, "\x5A");
  Patch(game / "tables/carcyclopedia.def", 7 * 200 + kCarIndexRestOffset + 1, "\x5A");
  const json different = SourceCarJson(Listing(game, mod), fresh[0]);
  EXPECT_EQ(different["state"], "different");
  EXPECT_EQ(different["target_car"], 7);
  EXPECT_NE(Cli({"import-cars", game.string(), mod.string()}).out.find("different: car 7 of the game"),
            std::string::npos);
}

// Each imported car as the source has it, `check` content, and the game as it was after
// each car is removed again, or after the restore.
TEST(ImportCars, AllNewCarsComeWholeAndGoAgainByRemovalOrRestore) {
  // The game has 7 cars and 5 manufacturers; the mod has 9 cars and 12 manufacturers.
  const GameAndMod two(11, 7, 5, 9, 12);
  const fs::path& game = two.Game;
  const fs::path& mod = two.Mod;
  const fs::path twin = two.Dir / "twin";
  // An untouched copy of the game, to be imported into the same way and then restored with
  // restore-backup.
  fs::copy(game, twin, fs::copy_options::recursive);
  const FolderSnapshot before = WithoutBackups(game);
  const std::vector<std::string> makersBefore = MakerNames(game);
  const json listing = Listing(game, mod);

  const CliResult result = Cli({"import-cars", game.string(), mod.string(), "--all-new", "--json"});
  ASSERT_EQ(result.code, 0) << result.err << result.out;
  const json done = Parsed(result);
  EXPECT_EQ(done["dry_run"], false);
  EXPECT_EQ(done["replaced_files"], json::array());
  // The expected added manufacturers: each new car's manufacturer that the game lacks, once each,
  // in listing order.
  std::vector<std::string> makersAdded;
  for (const json& car : listing["cars"])
    if (car["state"] == "new" && car["adds_manufacturer"] == true &&
        std::find(makersAdded.begin(), makersAdded.end(), car["manufacturer"]) == makersAdded.end())
      makersAdded.push_back(car["manufacturer"]);
  EXPECT_EQ(done["manufacturers_added"], makersAdded);
  std::vector<std::string> makersAfter = makersBefore;
  makersAfter.insert(makersAfter.end(), makersAdded.begin(), makersAdded.end());
  // Added manufacturers come after the game's own, in that order.
  EXPECT_EQ(MakerNames(game), makersAfter);

  const GameData from = LoadFolder(mod);
  const GameData to = LoadFolder(game);
  ASSERT_FALSE(done["cars"].empty());
  // The game had 7 cars, so the imported ones are 8, 9, ... in the order the result lists them.
  // `number` is raised before each comparison.
  int number = 7;
  for (const json& car : done["cars"]) {
    SCOPED_TRACE(car.dump());
    EXPECT_EQ(car["number"], ++number);
    const int k = car["source_number"];
    // `k` numbers the car in the mod; `number` numbers it in the game.
    const CyclopediaRecord was = RecordOf(from, k);
    const CyclopediaRecord now = RecordOf(to, number);
    EXPECT_EQ(now.Index.ModelName, was.Index.ModelName);
    EXPECT_EQ(now.Index.CarName, was.Index.CarName);
    EXPECT_EQ(now.Index.ExplosionModelName, was.Index.ExplosionModelName);
    EXPECT_EQ(now.Index.ShadowModelName, was.Index.ShadowModelName);
    EXPECT_EQ(MakerOf(to, now.Index.ManufacturerMask), MakerOf(from, was.Index.ManufacturerMask));
    EXPECT_EQ(MakerOf(to, now.Index.ManufacturerMask), car["manufacturer"]);
    EXPECT_EQ(now.ColourSlots, was.ColourSlots);
    // Colour name ids of 0 are skipped. The others are compared by their texts, because an id may
    // differ between the two games.
    for (std::size_t c = 0; c < kColourCount; ++c)
      if (was.ColourNameIds[c] != 0) {
        EXPECT_EQ(TextOf(to, now.ColourNameIds[c]), TextOf(from, was.ColourNameIds[c]));
      }
    EXPECT_EQ(TextOf(to, now.CarDataTextId), TextOf(from, was.CarDataTextId));
    // The stored model name is trimmed of its trailing zero bytes before it is used to look up the
    // vehicle.
    const std::string model = TrimTrailingZeros(was.Index.ModelName);
    EXPECT_EQ(VehicleBytes(to, model), VehicleBytes(from, model));
    for (const json& file : SourceCarJson(listing, k)["files"]) {
      const fs::path path = file.get<std::string>();
      const std::string name = path.filename().string();
      // Any carNN.bmp preview takes the car's new number, padded to two digits: car 8 gets
      // car08.bmp, car 12 gets car12.bmp. Every other file keeps its name and is looked up in any
      // letter case.
      const bool preview = std::regex_match(Lower(name), std::regex(R"(car\d+\.bmp)"));
      const std::string wanted =
          preview ? (number < 10 ? "car0" : "car") + std::to_string(number) + ".bmp" : name;
      EXPECT_EQ(ReadFile(FileNamed(game / path.parent_path(), wanted)), ReadFile(mod / path)) << path;
    }
  }
  const CliResult checked = Cli({"check", game.string()});
  EXPECT_EQ(checked.code, 0) << checked.out;

  // The imported cars are removed from the highest number down to 8, so each number named is still
  // an imported car even if a removal renumbers the cars after it.
  for (number = static_cast<int>(to.Cars.size()); number > 7; --number) {
    const CliResult removed =
        Cli({"remove-car", game.string(), "--number", std::to_string(number), "--with-textures"});
    ASSERT_EQ(removed.code, 0) << removed.err;
  }
  EXPECT_EQ(Parsed(Cli({"list", "installs", game.string(), "--json"})), json::array());
  // The texts stay, and so do the manufacturers the import added, with their menus.
  FolderSnapshot after = WithoutBackups(game);
  FolderSnapshot expected = before;
  for (const char* table : {"tables/textdb_en.def", "tables/menu.def",
                            "tables/menu/selectcarmanufacturer.mnu", "tables/vehiquo.vqi"}) {
    if (std::string_view(table).starts_with("tables/menu") && makersAdded.empty()) continue;
    after.erase(table);
    expected.erase(table);
  }
  EXPECT_EQ(testing::Differences(expected, after), "");

  // The twin gets the same import, and the restore must bring it back to the game's state from
  // before, backups aside.
  ASSERT_EQ(Cli({"import-cars", twin.string(), mod.string(), "--all-new"}).code, 0);
  const CliResult restored = Cli({"restore-backup", twin.string()});
  ASSERT_EQ(restored.code, 0) << restored.err;
  EXPECT_EQ(testing::Differences(before, WithoutBackups(twin)), "");
}

TEST(ImportCars, FilesOfOtherBytesAreReplacedOnlyWhenAsked) {
  // Both folders use shared seed 0, so the mod's shared-looking files have other bytes than the
  // game's.
  const GameAndMod two(3, 5, 4, 5, 4, false);  // the mod's glass, tyres and shadows are its own
  const fs::path& game = two.Game;
  const fs::path& mod = two.Mod;
  const FolderSnapshot before = testing::Snapshot(game);

  // Without --replace-files the run is refused, the files it would have overwritten are listed,
  // and the game stays as it was.
  const CliResult refused = Cli({"import-cars", game.string(), mod.string(), "--all-new", "--json"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("add --replace-files to replace them"), std::string::npos) << refused.err;
  const json error = Parsed(refused)["error"];
  EXPECT_EQ(error["kind"], "files_would_be_replaced");
  const json others = error["files"];
  EXPECT_NE(std::find(others.begin(), others.end(), "maps/vq_glass.bmp"), others.end()) << others.dump();
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game)), "");

  // A dry run with --replace-files, as text and as JSON: it reports the 5 cars and the planned
  // steps, and the game still stays as it was.
  const CliResult dryRun =
      Cli({"import-cars", game.string(), mod.string(), "--all-new", "--replace-files", "--dry-run"});
  EXPECT_EQ(dryRun.code, 0) << dryRun.err;
  EXPECT_NE(dryRun.out.find("Dry run, nothing was written"), std::string::npos);
  EXPECT_NE(dryRun.out.find("and will be replaced"), std::string::npos);
  EXPECT_NE(dryRun.out.find("Would import 5 cars"), std::string::npos) << dryRun.out;
  const json planned = Parsed(Cli(
      {"import-cars", game.string(), mod.string(), "--all-new", "--replace-files", "--dry-run", "--json"}));
  EXPECT_EQ(planned["dry_run"], true);
  EXPECT_FALSE(planned["planned"].empty());
  EXPECT_EQ(planned["cars"].size(), 5U);
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game)), "");

  const CliResult replaced =
      Cli({"import-cars", game.string(), mod.string(), "--all-new", "--replace-files", "--json"});
  ASSERT_EQ(replaced.code, 0) << replaced.err;
  // The replaced files are exactly those the refused run listed, in the same order.
  EXPECT_EQ(Parsed(replaced)["replaced_files"], others);
  EXPECT_EQ(ReadFile(game / "maps/vq_glass.bmp"), ReadFile(mod / "maps/vq_glass.bmp"));
  EXPECT_EQ(Cli({"check", game.string()}).code, 0);
}

// A chosen car the source has not, that the game has, or that cannot come: the whole run
// is refused, naming it and why.
TEST(ImportCars, AChosenCarThatCannotComeRefusesTheRun) {
  const GameAndMod two(5, 5, 4, 5, 4);
  const fs::path& game = two.Game;
  const fs::path& mod = two.Mod;
  // A copy of the game as the source: every car in it already has its model name in the game, so
  // none can come.
  const fs::path copy = two.Dir / "copy";
  const TempDir& dir = two.Dir;
  fs::copy(game, copy, fs::copy_options::recursive);
  std::vector<std::string> fresh;
  const json listing = Listing(game, mod);
  for (const json& car : listing["cars"])
    if (car["state"] == "new") fresh.push_back(car["model"]);
  ASSERT_GE(fresh.size(), 2U);
  const std::string fine = fresh[0];
  const std::string packed = fresh[1];
  PackModelsOf(mod, packed);
  const std::string ownModel = Listing(game, copy)["cars"][0]["model"];
  const FolderSnapshot before = testing::Snapshot(dir.Path());

  struct Case {
    fs::path Source;
    std::vector<std::string> Models;
    std::string Kind;
    std::string ReasonKind;
  };
  // Each case names the car that cannot come last, and the error must name it. The first case
  // pairs a car that could come with a missing one, so one bad choice refuses the whole run.
  const Case cases[] = {
      {mod, {fine, "vq_nothing_like_it"}, "no_such_car", ""},
      {mod, {fine, packed}, "car_not_importable", "source_models_not_loose"},
      {copy, {ownModel}, "car_not_importable", "model_name_taken"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Models.back());
    std::vector<std::string> run = {"import-cars", game.string(), c.Source.string(), "--json", "--model"};
    run.insert(run.end(), c.Models.begin(), c.Models.end());
    const CliResult result = Cli(run);
    EXPECT_EQ(result.code, 1) << result.out;
    EXPECT_NE(result.err.find(c.Models.back()), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Nothing was changed"), std::string::npos) << result.err;
    const json error = Parsed(result)["error"];
    EXPECT_EQ(error["kind"], c.Kind);
    if (!c.ReasonKind.empty()) {
      EXPECT_EQ(error["reason"]["kind"], c.ReasonKind);
    }
  }
  // All of the copy's cars are refused, so --all-new has nothing left to take.
  const CliResult none = Cli({"import-cars", game.string(), copy.string(), "--all-new"});
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("none of the source's 5 cars can be imported"), std::string::npos) << none.err;
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(dir.Path())), "");

  // --all-new takes the others and names the one left out.
  const CliResult allNew = Cli({"import-cars", game.string(), mod.string(), "--all-new"});
  ASSERT_EQ(allNew.code, 0) << allNew.err;
  EXPECT_NE(allNew.out.find("Imported " + std::to_string(fresh.size() - 1) + " cars"), std::string::npos)
      << allNew.out;
  const std::size_t leftOut = allNew.out.find("Not imported:\n  ");
  ASSERT_NE(leftOut, std::string::npos) << allNew.out;
  EXPECT_NE(allNew.out.find("  " + packed + "  not importable: car ", leftOut), std::string::npos)
      << allNew.out;
}

// A mod that ships neither a text database nor a menu: the game's texts and the car's
// manufacturer bit, each said in a note.
TEST(ImportCars, ASourceWithoutTextsOrMenuImportsWithNotes) {
  const GameAndMod two(7, 5, 6, 5, 6);
  const fs::path& game = two.Game;
  const fs::path& mod = two.Mod;
  // The mod loses its text database, its menu table and its menu folder.
  fs::remove(mod / "tables/textdb_en.def");
  fs::remove(mod / "tables/menu.def");
  fs::remove_all(mod / "tables/menu");

  const json listing = Listing(game, mod);
  EXPECT_EQ(listing["source_has_text_database"], false);
  EXPECT_EQ(listing["source_has_menu"], false);
  std::set<std::string> kinds;
  // Notes are collected over all cars, so each kind need only appear on one of them.
  for (const json& car : listing["cars"])
    for (const json& note : car["notes"]) kinds.insert(note["kind"]);
  EXPECT_TRUE(kinds.contains("texts_from_game")) << listing.dump(1);
  EXPECT_TRUE(kinds.contains("manufacturer_bit_kept")) << listing.dump(1);

  const CliResult imported = Cli({"import-cars", game.string(), mod.string(), "--all-new"});
  ASSERT_EQ(imported.code, 0) << imported.err;
  EXPECT_NE(imported.out.find("note: the source has no text database"), std::string::npos) << imported.out;
  EXPECT_NE(imported.out.find("note: the source has no menu"), std::string::npos) << imported.out;
  EXPECT_EQ(Cli({"check", game.string()}).code, 0);
}

// A mod whose texts are Cyrillic (windows-1251) into a Western game (windows-1252): a
// name is converted, the euro sign at another byte; a name with a letter the game cannot
// write keeps its car out, naming the name.
TEST(ImportCars, TextsOfAnotherCodePageAreConvertedOrTheirCarRefused) {
  // Only the mod gets the "ru" suffix; the game keeps "en".
  const GameAndMod two(9, 5, 4, 5, 4, true, "ru");
  const json listing = Listing(two.Game, two.Mod);
  std::vector<int> fresh;
  for (const json& car : listing["cars"])
    if (car["state"] == "new") fresh.push_back(car["number"]);
  ASSERT_GE(fresh.size(), 2U);
  // Writes the padded name at the car's name field in both tables: at car × 164 in the car index
  // and car × 200 in the cyclopedia.
  const auto rename = [&](int car, const std::string& name) {
    Patch(two.Mod / "tables/carindex.def", static_cast<std::size_t>(car) * 164 + kCarNameOffset,
          PadName32(name));
    Patch(two.Mod / "tables/carcyclopedia.def", static_cast<std::size_t>(car) * 200 + kCarNameOffset,
          PadName32(name));
  };
  // The test expects byte 0x88 in the mod to list as U+20AC and to be stored in the game as 0x80.
  // It expects 0xC6 to list as U+0416, which the game's code page cannot write.
  rename(fresh[0], "Vale \x88");  // the euro sign
  rename(fresh[1], "\xC6uk");     // a Cyrillic letter

  const json refused = SourceCarJson(Listing(two.Game, two.Mod), fresh[1]);
  EXPECT_EQ(refused["name"], "\u0416uk");
  EXPECT_EQ(refused["state"], "not_importable");
  EXPECT_EQ(refused["reason"]["kind"], "import_text_not_encodable");
  EXPECT_NE(refused["reason"]["message"].get<std::string>().find("\u0416uk"), std::string::npos);

  const CliResult imported = Cli({"import-cars", two.Game.string(), two.Mod.string(), "--all-new", "--json"});
  ASSERT_EQ(imported.code, 0) << imported.err;
  const json cars = Parsed(Cli({"list", "cars", two.Game.string(), "--json"}));
  // The first imported car, looked up in the game's car list by its new number less one.
  const json first = Parsed(imported)["cars"][0];
  EXPECT_EQ(first["name"], "Vale \u20AC");
  EXPECT_EQ(cars.at(first["number"].get<std::size_t>() - 1)["name"], "Vale \u20AC");
  // The game's raw table holds the converted byte, not the mod's.
  EXPECT_NE(ReadFile(two.Game / "tables/carindex.def").find("Vale \x80"), std::string::npos);
}

}  // namespace
}  // namespace vehiquo
