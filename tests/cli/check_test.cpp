// `check` reports damage (exit 1) and notes (exit 0) and writes nothing; the commands
// that would write a damaged table refuse and leave the folder as it was.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/change/journal.h"
#include "core/change/transaction.h"
#include "core/format/bytetext.h"
#include "runcli.h"
#include "support/damagedgames.h"
#include "support/gamefixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::Cli;
using testing::CliResult;
using testing::DamagedGame;
using testing::Differences;
using testing::GameFixture;
using testing::Snapshot;
using testing::TempDir;
using testing::WriteFile;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The findings of `check --json`, after checking that it parses and agrees with its counts.
json Findings(const std::string& game, int expectedCode) {
  // Exit codes are checked with EXPECT, not ASSERT, so a wrong code is reported and the body is
  // still parsed and inspected.
  const CliResult r = Cli({"check", game, "--json"});
  EXPECT_EQ(r.code, expectedCode) << r.out << r.err;
  // With the third argument false, parse returns a discarded value instead of throwing, so output
  // that is not JSON becomes one reported failure and an empty array.
  const json report = json::parse(r.out, nullptr, false);
  if (report.is_discarded()) {
    ADD_FAILURE() << "not JSON:\n" << r.out;
    return json::array();
  }
  std::size_t damage = 0;
  // Every finding whose kind is not "damage" counts as a note. For example, three findings with
  // one damage must report damage 1 and notes 2.
  for (const json& f : report["findings"]) damage += f["kind"] == "damage" ? 1 : 0;
  EXPECT_EQ(report["damage"], damage);
  EXPECT_EQ(report["notes"], report["findings"].size() - damage);
  return report["findings"];
}

// Returns the first finding with that code, or nullptr. The pointer points into findings, so it is
// valid only while that json lives.
const json* FindingWith(const json& findings, const std::string& code) {
  for (const json& f : findings)
    if (f["code"] == code) return &f;
  return nullptr;
}

// Each DamagedGame parameter supplies the damage to do, the file it hits, the count check must
// report, which writing commands it blocks and the test's name.
class DamagedFolderTest : public ::testing::TestWithParam<DamagedGame> {};

TEST_P(DamagedFolderTest, CommandsThatWouldWriteItRefuseAndCheckNamesIt) {
  const DamagedGame& c = GetParam();
  GameFixture game;
  c.Damage(game.Folder());
  const std::string folder = game.Folder().string();
  TempDir kit;
  // A complete kit outside the game folder, with a model, its texture and a manifest that uses
  // them, so add-car has readable input of its own.
  WriteFile(kit / "body.4ds", testing::ModelFile("body", {"paint.bmp"}));
  WriteFile(kit / "paint.bmp", "BM paint");
  WriteFile(kit / "car.json",
            json{{"name", "Kit Car"},
                 {"model", "kitcar"},
                 {"manufacturer", 1},
                 {"properties_of", 1},
                 {"shadow_of", 1},
                 {"colours", {{{"name", "Red"}, {"model", "body.4ds"}, {"textures", {"paint.bmp"}}}}},
                 {"explosion", {{"file", "body.4ds"}}}}
                .dump());
  // Taken after the damage is done, so the final comparison shows only what the refused commands
  // and check themselves wrote.
  const testing::FolderSnapshot before = Snapshot(game.Folder());
  // at(0) throws if the damaged folder loads with no damage reason, so a case that fails to damage
  // anything stops the test.
  const std::string named = c.File + ": " + EnglishReason(game.Load().Damage.at(0));

  // Reading commands still succeed on a damaged folder and only warn on stderr.
  const CliResult info = Cli({"info", folder});
  EXPECT_EQ(info.code, 0) << info.err;
  EXPECT_TRUE(Has(info.err, "warning: " + named + "\n")) << info.err;
  EXPECT_TRUE(Has(Cli({"list", "cars", folder}).err, "warning: " + named)) << "list";

  struct Command {
    std::vector<std::string> Args;
    bool Refused;
  };
  // Commands the case does not block are skipped, not run. A successful one would change the
  // folder and spoil the snapshot comparison.
  const Command commands[] = {
      {{"add-car", folder, "--manifest", (kit / "car.json").string()}, c.BlocksAddCar},
      {{"remove-car", folder, "--number", "2"}, c.BlocksRemoveCar},
      {{"add-manufacturer", folder, "Kit Werke"}, c.BlocksAddManufacturer},
  };
  for (const Command& command : commands) {
    if (!command.Refused) continue;
    const CliResult r = Cli(command.Args);
    EXPECT_EQ(r.code, 1) << command.Args[0] << ": " << r.out << r.err;
    // Refusals name only the file's last component, while check and info name c.File as given.
    EXPECT_TRUE(
        Has(r.err, fs::path(c.File).filename().string() + ": " + EnglishReason(game.Load().Damage.at(0))))
        << command.Args[0] << ": " << r.err;
    EXPECT_TRUE(Has(r.err, "Nothing was changed.")) << r.err;
  }

  // Damage exits 1. "damage  " and "note    " are both eight characters wide, so the file names
  // line up in the text report.
  const CliResult check = Cli({"check", folder});
  EXPECT_EQ(check.code, 1) << check.out << check.err;
  EXPECT_TRUE(Has(check.out, "\ndamage  " + named + "\n")) << check.out;
  const json findings = Findings(folder, 1);
  ASSERT_FALSE(findings.empty());
  // Damage is expected to be listed before any notes.
  EXPECT_EQ(findings[0]["kind"], "damage");
  EXPECT_EQ(findings[0]["file"], c.File);
  EXPECT_EQ(findings[0]["count"], c.Count);

  // An empty difference means no file was added, removed or changed.
  EXPECT_EQ(Differences(before, Snapshot(game.Folder())), "");
}

// Each instance is named after its case's Name.
INSTANTIATE_TEST_SUITE_P(AsPlayersFoundThem, DamagedFolderTest, ::testing::ValuesIn(testing::DamagedGames()),
                         [](const auto& param) { return param.param.Name; });

TEST(Check, AGeneratedFolderIsHealthy) {
  TempDir dir;
  ASSERT_EQ(Cli({"make-demo", dir.Path().string(), "--cars", "12"}).code, 0);
  const CliResult r = Cli({"check", dir.Path().string()});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  // A demo folder of 12 cars must give exactly this line and nothing else.
  EXPECT_EQ(r.out, "6 tables checked: no damage, 0 notes\n");
  EXPECT_TRUE(Findings(dir.Path().string(), 0).empty());
}

TEST(Check, LeftoversOfAnInterruptedRunAreDamageABackupIsANote) {
  GameFixture game;
  const std::string folder = game.Folder().string();
  const fs::path index = game / "tables/carindex.def";
  struct Leftover {
    fs::path File;
    std::string Code;
    int Exit;
  };
  // Each leftover is a copy of carindex.def under a name an interrupted run or a backup would use.
  // The journal and the undo copy are damage (exit 1), while the backup is a note (exit 0).
  const Leftover leftovers[] = {
      {JournalPath(game.Folder()), "interrupted", 1},
      {UndoCopyName(index), "undo_copy", 1},
      {BackupName(index), "backup", 0},
  };
  for (const Leftover& leftover : leftovers) {
    SCOPED_TRACE(leftover.Code);
    // The bytes are a readable table, so the finding can come only from the file's name and place.
    WriteFile(leftover.File, testing::ReadFile(index));
    const testing::FolderSnapshot before = Snapshot(game.Folder());
    const json findings = Findings(folder, leftover.Exit);
    ASSERT_EQ(findings.size(), 1U) << findings.dump(2);
    EXPECT_EQ(findings[0]["code"], leftover.Code);
    // Files are reported relative to the game folder with forward slashes. All three leftovers are
    // expected under tables/.
    EXPECT_EQ(findings[0]["file"], "tables/" + leftover.File.filename().string());
    EXPECT_EQ(Differences(before, Snapshot(game.Folder())), "");
    // Removed before the next round, so each round sees exactly one finding.
    fs::remove(leftover.File);
  }
  // A backup whose bytes do not read as a table is still only a note, and the text report gives
  // its age.
  WriteFile(BackupName(index), "old");
  const CliResult text = Cli({"check", folder});
  EXPECT_EQ(text.code, 0);
  EXPECT_TRUE(Has(text.out, "note    tables/carindex.bak: a backup of an earlier run, ")) << text.out;
  // A slow machine may take a whole second: "1 second old".
  EXPECT_TRUE(std::regex_search(text.out, std::regex(" [0-9]+ seconds? old\n"))) << text.out;
}

TEST(Check, MissingTablesAndCarsWithoutLooseFiles) {
  // Without assets no car has loose model or preview files. Each of the 200 cars should therefore
  // show up in both notes.
  demo::DemoOptions options = testing::SmallGame();
  options.Cars = 200;
  options.Vehicles = 200;
  options.Texts = 2000;
  options.Assets = false;
  GameFixture game(options);
  const std::string folder = game.Folder().string();

  const CliResult r = Cli({"check", folder});
  EXPECT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<std::string> shown;
  for (std::string line; std::getline(lines, line);) shown.push_back(line);
  // A summary line plus one line per note.
  ASSERT_EQ(shown.size(), 3U) << r.out;
  EXPECT_EQ(shown[0], "6 tables checked: no damage, 2 notes");
  EXPECT_TRUE(Has(shown[1], "note    models: 200 cars have model files that are not loose files"))
      << shown[1];
  EXPECT_TRUE(Has(shown[2], "note    maps: 200 cars have no loose preview picture")) << shown[2];
  // The text lists car numbers and then counts the rest. With 200 cars, the numbers 1 to 30 are
  // shown and "and 170 more" covers the others, since 30 + 170 = 200.
  EXPECT_TRUE(Has(shown[2], ": 1, 2, 3, ")) << shown[2];
  EXPECT_TRUE(Has(shown[2], ", 30 and 170 more")) << shown[2];
  const json findings = Findings(folder, 0);
  ASSERT_EQ(findings.size(), 2U);
  // The JSON finding is not shortened: its cars hold all 200 numbers, even though the text line
  // stops at 30.
  EXPECT_EQ(findings[1]["cars"].size(), 200U);

  // A missing table turns the report into damage, so check now exits 1.
  fs::remove(game / "tables/vehicles.bin");
  const json missing = Findings(folder, 1);
  // Searched by code, because other findings may come before it.
  const json* table = FindingWith(missing, "table_missing");
  ASSERT_NE(table, nullptr) << missing.dump(2);
  EXPECT_EQ((*table)["file"], "tables/vehicles.bin");
}

TEST(Check, CarsTheTablesDoNotTieTogetherAreNotes) {
  GameFixture game;
  // Loaded before any edit, so the record offsets are those of the intact tables.
  const GameData data = game.Load();
  // Car 3's vehicle record loses its model name; car 5 is renamed in the encyclopedia only.
  std::string vehicles = testing::ReadFile(game / "tables/vehicles.bin");
  // Cars[2] is car number 3. Its record is found by model name, ignoring ASCII case, and the byte
  // four past the record's start is overwritten.
  for (const VehicleRecord& v : data.Vehicles)
    if (EqualsIgnoringAsciiCase(v.ModelName, game.Game().Cars[2].ModelName)) vehicles[v.Offset + 4] = '#';
  WriteFile(game / "tables/vehicles.bin", vehicles);
  std::string cyclopedia = testing::ReadFile(game / "tables/carcyclopedia.def");
  // Offset 96 within the record five record sizes into the file, cast to size_t because the
  // product is computed as int.
  cyclopedia[static_cast<std::size_t>(5 * data.CyclopediaRecordSize + 96)] = '#';
  WriteFile(game / "tables/carcyclopedia.def", cyclopedia);
  // Cars[6] is car 7, which loses one loose model file. Removing maps/car08.bmp leaves car 8
  // without its preview picture.
  fs::remove(game / ("models/" + game.Game().Cars[6].ModelName + "10.4ds"));
  fs::remove(game / "maps/car08.bmp");

  const json findings = Findings(game.Folder().string(), 0);
  // All four are notes, so check still exits 0, and each must name exactly its one car.
  const std::pair<const char*, int> expected[] = {
      {"vehicle_unresolved", 3}, {"names_differ", 5}, {"model_files_not_loose", 7}, {"preview_not_loose", 8}};
  for (const auto& [code, car] : expected) {
    const json* note = FindingWith(findings, code);
    ASSERT_NE(note, nullptr) << code << findings.dump(2);
    EXPECT_EQ((*note)["kind"], "note");
    EXPECT_EQ((*note)["cars"], json::array({car})) << code;
  }
}

// A texture the loose models ask for and maps/ lacks names the cars that would show it
// blank: one car's own, or one all cars share. A model that does not read is damage.
TEST(Check, CarsWhoseModelsNameTexturesMapsLacksAreNotesAModelThatDoesNotReadIsDamage) {
  GameFixture game;
  const std::vector<demo::DemoCar>& cars = game.Game().Cars;
  std::vector<int> all;
  // Car numbers 1 to N, matching the JSON's one-based numbering.
  for (int k = 1; k <= static_cast<int>(cars.size()); ++k) all.push_back(k);
  struct Case {
    std::string Texture;
    std::vector<int> Cars;
  };
  // Cars[3] is car 4, whose own body texture affects only it. The tyre texture is shared by every
  // car, so its note must list them all.
  for (const Case& c : {Case{cars[3].ModelName + "_body.bmp", {4}}, Case{"vq_tyre.bmp", all}}) {
    SCOPED_TRACE(c.Texture);
    // The bytes are kept and written back after the case, so the next case and the final check
    // start from complete maps.
    const std::string bytes = testing::ReadFile(game / ("maps/" + c.Texture));
    fs::remove(game / ("maps/" + c.Texture));
    const json findings = Findings(game.Folder().string(), 0);
    const json* note = FindingWith(findings, "textures_not_loose");
    ASSERT_NE(note, nullptr) << findings.dump(2);
    EXPECT_EQ((*note)["cars"], json(c.Cars));
    WriteFile(game / ("maps/" + c.Texture), bytes);
  }
  EXPECT_EQ(FindingWith(Findings(game.Folder().string(), 0), "textures_not_loose"), nullptr);

  // Cars[1] is car 2. Writing a few bytes that do not read as a model turns its model file into
  // damage naming that file.
  const std::string model = "models/" + cars[1].ModelName + "00.4ds";
  WriteFile(game / model, "4DS body");
  const json damaged = Findings(game.Folder().string(), 1);
  ASSERT_FALSE(damaged.empty());
  EXPECT_EQ(damaged[0]["kind"], "damage");
  EXPECT_EQ(damaged[0]["file"], model) << damaged.dump(2);
}

TEST(Check, NoGameFolderOrBadUsage) {
  TempDir empty;
  const CliResult none = Cli({"check", empty.Path().string()});
  // A folder that is not a game is a refusal (exit 1), while a missing folder argument is a usage
  // error (exit 2).
  EXPECT_EQ(none.code, 1);
  EXPECT_TRUE(Has(none.err, "is not a game folder")) << none.err;
  EXPECT_EQ(Cli({"check"}).code, 2);
  GameFixture game;
  // The code page option is validated as usage: this value is rejected with exit 2 and the next is
  // accepted.
  EXPECT_EQ(Cli({"check", game.Folder().string(), "--codepage", "437"}).code, 2);
  EXPECT_EQ(Cli({"check", game.Folder().string(), "--codepage", "1251"}).code, 0);
}

// With no run going on, what runs leave on their way belongs to none: check names each.
// A backup of the set that another run's bytes replaced is damage; one older than the
// set is a note.
TEST(Check, NamesLeftoversNoRunClaimsAndBackupsTheSetDoesNotFit) {
  GameFixture game;
  const std::string folder = game.Folder().string();
  ASSERT_EQ(Cli({"add-manufacturer", folder, "Maker"}).code, 0);
  ASSERT_EQ(Cli({"remove-car", folder, "--number", "2"}).code, 0);
  // Two real runs first, so the planted files below sit beside backups that belong to a genuine
  // set.
  ASSERT_EQ(Findings(folder, 0).size(), 6U);  // notes: the set's four backups, two older ones
  // Four plants follow: a stray .new, a cut-short .vqtmp, a dated folder under vehiquo-backup, and
  // carindex.bak overwritten with the current index.
  WriteFile(game / "tables/carindex.bak.new", "stray");
  WriteFile(game / "maps/car03.bmp.0123456789abcdef.vqtmp", "cut short");
  WriteFile(game / "tables/vehiquo-backup/20000101T000000Z-00000000/maps/old.bmp", "old");
  // The backup now holds the current table rather than the bytes the last run replaced, which
  // makes it backup_not_of_set damage and check exits 1.
  WriteFile(game / "tables/carindex.bak", testing::ReadFile(game / "tables/carindex.def"));
  const json findings = Findings(folder, 1);
  std::set<std::string> found;
  for (const json& f : findings)
    found.insert(f["file"].get<std::string>() + " " + f["code"].get<std::string>());
  for (const char* expected :
       {"tables/carindex.bak.new leftover_unclaimed",
        "maps/car03.bmp.0123456789abcdef.vqtmp leftover_unclaimed",
        "tables/vehiquo-backup/20000101T000000Z-00000000 leftover_unclaimed",
        "tables/carindex.bak backup_not_of_set", "tables/menu.bak backup_older_than_set"})
    EXPECT_EQ(found.count(expected), 1U) << expected << " in " << findings.dump(2);
}

}  // namespace
}  // namespace vehiquo
