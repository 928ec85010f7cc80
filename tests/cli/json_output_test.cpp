/*
 * Checks that every command's --json run prints exactly one JSON object with the expected keys and
 * the same exit code as the text run, and that the names scripts match on are distinct snake_case
 * words. Each case builds a fresh Game (a demo game folder, a car kit with its manifest, and an
 * empty output folder) and then runs the command line through Cli. The helpers Keys and With
 * compare whole key sets. HasFile searches a plan's "files" list for one action on one path.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cli/errorjson.h"
#include "demo/gamegen.h"
#include "manifest/manifest.h"
#include "runcli.h"
#include "support/tempdir.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::Cli;
using testing::CliResult;
using testing::ModelFile;
using testing::TempDir;
using testing::WriteFile;

// Checks that every value from 0 through last has a non-empty name made only of lowercase letters,
// digits and underscores, and that no two values of the same enum share a name.
template <class Enum>
void ExpectUniqueNames(Enum last, std::string_view (*name)(Enum)) {
  std::set<std::string_view> seen;
  // Casting each int back to Enum assumes the enum's values run without gaps from 0 up to last, so
  // the loop visits each value exactly once.
  for (int v = 0; v <= static_cast<int>(last); ++v) {
    const std::string_view n = name(static_cast<Enum>(v));
    EXPECT_FALSE(n.empty()) << v;
    // find_first_not_of returns npos only when every character is in the allowed set. For example,
    // "no_such_car" passes, while "NoSuchCar" fails at its first character.
    EXPECT_EQ(n.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string_view::npos) << n;
    EXPECT_TRUE(seen.insert(n).second) << n;
  }
}

// Scripts match on these names: each value has its own.
TEST(ErrorNames, EveryKindActionAndFaultHasItsOwnSnakeCaseName) {
  ExpectUniqueNames(kLastErrorKind, &cli::ErrorKindName);
  ExpectUniqueNames(kLastFileAction, &cli::FileActionName);
  ExpectUniqueNames(kLastFormatFault, &cli::FormatFaultName);
  // A manifest's refusals share the "kind" key with the core's errors and the command
  // line's own, so no name may stand for two of them.
  ExpectUniqueNames(manifest::kLastManifestProblem, &cli::ManifestProblemName);
  // The set starts with three names, and each core error kind below kLastErrorKind and each
  // manifest problem must add a new entry. So no manifest problem can reuse a core kind's name or
  // any of these three.
  std::set<std::string_view> kinds = {"refused", "usage", "unexpected"};
  for (int v = 0; v < static_cast<int>(kLastErrorKind); ++v)
    EXPECT_TRUE(kinds.insert(cli::ErrorKindName(static_cast<ErrorKind>(v))).second);
  for (int v = 0; v <= static_cast<int>(manifest::kLastManifestProblem); ++v)
    EXPECT_TRUE(kinds.insert(cli::ManifestProblemName(static_cast<manifest::ManifestProblem>(v))).second)
        << cli::ManifestProblemName(static_cast<manifest::ManifestProblem>(v));
}

// A small game with a car kit beside it, made anew for each run.
struct Game {
  // Generates a demo game with 3 cars, 4 vehicles, 1 text and 3 manufacturers into dir. It then
  // fills kit with two models, a texture, a preview and car.json. The manifest names the second
  // generated manufacturer, and the member manufacturer keeps the first for the name-taken case.
  Game() {
    demo::DemoOptions o;
    o.Cars = 3;
    o.Vehicles = 4;
    o.Texts = 1;
    o.Manufacturers = 3;
    const demo::DemoGame game = demo::DescribeGame(o);
    demo::WriteGameFolder(dir.Path(), demo::GenerateGameFiles(game));
    // The body model names kit_red.bmp, which the manifest's colour also lists under maps/, so
    // installing the kit places maps/kit_red.bmp in the game.
    WriteFile(kit / "models/body.4ds", ModelFile("kit body", {"kit_red.bmp"}));
    WriteFile(kit / "models/boom.4ds", ModelFile("kit boom"));
    WriteFile(kit / "maps/kit_red.bmp", "kit red");
    WriteFile(kit / "preview.bmp", "BM preview");
    const json manifest = {
        {"name", "Kit Car"},
        {"model", "kitcar"},
        {"manufacturer", game.ManufacturerNames[1]},
        {"properties_of", 1},
        {"shadow_of", 2},
        {"colours", {{{"name", "Red"}, {"model", "models/body.4ds"}, {"textures", {"maps/kit_red.bmp"}}}}},
        {"explosion", {{"file", "models/boom.4ds"}}},
        {"preview", {{"file", "preview.bmp"}}},
        {"drive", "all"},
    };
    // Writes the manifest indented by two spaces. The refusal test parses this file back and
    // rewrites it after each change.
    WriteFile(kit / "car.json", manifest.dump(2));
    manufacturer = game.ManufacturerNames[0];
  }
  // These members are initialised before the constructor body runs, so the body can already write
  // into their folders. The out folder is left empty for export-car and check.
  TempDir dir;
  TempDir kit;
  TempDir out;
  std::string manufacturer;
};

// Collects an object's top-level keys into a set, so comparisons ignore order but catch both extra
// and missing keys.
std::set<std::string> Keys(const json& object) {
  std::set<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.insert(key);
  return keys;
}

// kPlan holds the keys every successful plan has, and kError the keys every error object has.
// Cases add their command's own keys through With.
const std::set<std::string> kPlan = {"dry_run", "tables", "files", "notes"};
const std::set<std::string> kError = {"kind", "message", "file", "field", "state"};

// Takes the base set by value, so kPlan and kError stay unchanged. For example, With(kError,
// {"numbers"}) yields six keys.
std::set<std::string> With(std::set<std::string> keys, std::initializer_list<std::string> more) {
  keys.insert(more);
  return keys;
}

// Returns true only when one entry of the files array has both the given action and the given
// file.
bool HasFile(const json& files, const std::string& action, const std::string& file) {
  for (const json& f : files)
    if (f["action"] == action && f["file"] == file) return true;
  return false;
}

// Each command, run once with --json and once without on a game of its own: one object
// on standard output holding the documented keys, the text run's exit code, and the
// values that matter. A failure's object is {"error": {...}} with at least kError.
TEST(JsonOutput, EveryCommandPrintsOneDocumentedObjectWithTheTextRunsExitCode) {
  // args builds the argument list from each Game's own temporary paths, because every run gets new
  // folders. code is the expected exit status: 0 for success, 1 for a refusal, 2 for a usage
  // error. check and setup may be left empty, in which case the loop skips them.
  struct Case {
    std::string name;
    std::function<std::vector<std::string>(Game&)> args;  // without --json
    int code;
    std::set<std::string> keys;  // top-level keys, or the error's
    std::function<void(const json&, Game&)> check = {};
    std::function<void(Game&)> setup = {};
  };
  // The undo-copy case writes this file before its run and expects the refusal to name it.
  const std::string bak = "tables/carindex.vqh";
  const std::vector<Case> cases = {
      {"add-car dry run",
       [](Game& g) {
         return std::vector<std::string>{"add-car", g.dir.Path().string(), "--manifest",
                                         (g.kit / "car.json").string(), "--dry-run"};
       },
       0, With(kPlan, {"car", "name", "manufacturer", "replaced_files", "planned"}),
       [](const json& j, Game& g) {
         // The demo game has 3 cars, so the added car is numbered 4.
         EXPECT_EQ(j["car"], 4);
         EXPECT_EQ(j["name"], "Kit Car");
         EXPECT_TRUE(HasFile(j["files"], "install", "maps/kit_red.bmp")) << j["files"].dump();
         // A dry run must report the texture's install without writing it into the game.
         EXPECT_FALSE(fs::exists(g.dir / "maps/kit_red.bmp"));
       }},
      {"add-car",
       [](Game& g) {
         return std::vector<std::string>{"add-car", g.dir.Path().string(), "--manifest",
                                         (g.kit / "car.json").string()};
       },
       0, With(kPlan, {"car", "name", "manufacturer", "replaced_files", "previous_tables_kept_as_backups"}),
       [](const json& j, Game& g) {
         EXPECT_EQ(j["car"], 4);
         EXPECT_TRUE(j["previous_tables_kept_as_backups"].get<bool>());
         EXPECT_TRUE(HasFile(j["files"], "write", "tables/vehiquo.vqi")) << j["files"].dump();
         // A real run writes the texture into the game folder and reports that the old tables were
         // kept as backups.
         EXPECT_TRUE(fs::exists(g.dir / "maps/kit_red.bmp"));
       }},
      {"add-car over another file",
       [](Game& g) {
         return std::vector<std::string>{"add-car", g.dir.Path().string(), "--manifest",
                                         (g.kit / "car.json").string()};
       },
       1, With(kError, {"numbers", "files"}),
       [](const json& e, Game&) {
         // Setup has already written maps/kit_red.bmp, so installing the kit would replace it. The
         // command refuses, names the file, and leaves the game unchanged.
         EXPECT_EQ(e["kind"], "files_would_be_replaced");
         EXPECT_EQ(e["file"], "maps/kit_red.bmp");
         EXPECT_EQ(e["files"], json::array({"maps/kit_red.bmp"}));
         EXPECT_EQ(e["state"], "unchanged");
       },
       [](Game& g) { WriteFile(g.dir / "maps/kit_red.bmp", "someone else's"); }},
      {"add-car with an unknown code page",
       [](Game& g) {
         return std::vector<std::string>{"add-car",    g.dir.Path().string(),
                                         "--manifest", (g.kit / "car.json").string(),
                                         "--codepage", "437"};
       },
       2, kError, [](const json& e, Game&) { EXPECT_EQ(e["kind"], "usage"); }},
      {"remove-car dry run",
       [](Game& g) {
         return std::vector<std::string>{"remove-car", g.dir.Path().string(), "--number", "2", "--dry-run"};
       },
       0, With(kPlan, {"car", "name", "kept", "textures_offered", "planned"}),
       [](const json& j, Game& g) {
         EXPECT_EQ(j["car"], 2);
         ASSERT_FALSE(j["files"].empty());
         const std::string removed = j["files"][0]["file"];
         EXPECT_EQ(j["files"][0]["action"], "delete");
         // The dry run lists a delete, but the file it names must still exist afterwards.
         EXPECT_TRUE(fs::exists(g.dir / removed)) << removed;
       }},
      {"remove-car of a car that is not there",
       [](Game& g) {
         return std::vector<std::string>{"remove-car", g.dir.Path().string(), "--number", "9"};
       },
       1, With(kError, {"numbers"}),
       [](const json& e, Game&) {
         EXPECT_EQ(e["kind"], "no_such_car");
         // Asking for car 9 in a game of 3 cars reports both the number asked for and the count.
         EXPECT_EQ(e["numbers"]["number"], 9);
         EXPECT_EQ(e["numbers"]["count"], 3);
       }},
      {"remove-car by a name no car has",
       [](Game& g) {
         return std::vector<std::string>{"remove-car", g.dir.Path().string(), "--name", "Nobody"};
       },
       1, kError, [](const json& e, Game&) { EXPECT_EQ(e["kind"], "refused"); }},
      {"add-manufacturer",
       [](Game& g) {
         return std::vector<std::string>{"add-manufacturer", g.dir.Path().string(), "Zed", "--no-backup"};
       },
       0, With(kPlan, {"manufacturer", "position", "name", "previous_tables_kept_as_backups"}),
       [](const json& j, Game& g) {
         // The game starts with 3 manufacturers, so Zed becomes number 4. A separate list run then
         // confirms it is the fourth entry, at index 3, with the same number and position.
         EXPECT_EQ(j["manufacturer"], 4);
         EXPECT_FALSE(j["previous_tables_kept_as_backups"].get<bool>());
         const json listed = json::parse(Cli({"list", "manufacturers", g.dir.Path().string(), "--json"}).out);
         ASSERT_EQ(listed.size(), 4U);
         EXPECT_EQ(listed[3]["name"], "Zed");
         EXPECT_EQ(listed[3]["number"], j["manufacturer"]);
         EXPECT_EQ(listed[3]["position"], j["position"]);
       }},
      {"add-manufacturer with a name taken",
       [](Game& g) {
         return std::vector<std::string>{"add-manufacturer", g.dir.Path().string(), g.manufacturer};
       },
       1, With(kError, {"numbers", "name"}),
       [](const json& e, Game&) { EXPECT_EQ(e["kind"], "manufacturer_name_taken"); }},
      {"add-manufacturer dry run over an undo copy",
       [](Game& g) {
         return std::vector<std::string>{"add-manufacturer", g.dir.Path().string(), "Zed", "--dry-run"};
       },
       1, With(kError, {"numbers"}),
       [&](const json& e, Game&) {
         EXPECT_EQ(e["kind"], "undo_copy_present");
         EXPECT_EQ(e["file"], bak);
         EXPECT_EQ(e["state"], "unchanged");
       },
       [&](Game& g) { WriteFile(g.dir / bak, "old"); }},
      {"export-car into a folder that holds something",
       [](Game& g) {
         return std::vector<std::string>{"export-car", g.dir.Path().string(), "--number", "1",
                                         g.out.Path().string()};
       },
       1, With(kError, {"numbers"}),
       [](const json& e, Game&) { EXPECT_EQ(e["kind"], "kit_folder_not_empty"); },
       [](Game& g) { WriteFile(g.out / "x.txt", "x"); }},
      {"restore-backup without backups",
       [](Game& g) {
         return std::vector<std::string>{"restore-backup", g.dir.Path().string()};
       },
       1, With(kError, {"numbers"}),
       [](const json& e, Game&) {
         EXPECT_EQ(e["kind"], "no_backups");
         EXPECT_EQ(e["file"], "tables");
       }},
      {"recover with --despite-damage alone",
       [](Game& g) {
         return std::vector<std::string>{"recover", g.dir.Path().string(), "--despite-damage"};
       },
       2, kError, [](const json& e, Game&) { EXPECT_EQ(e["kind"], "usage"); }},
      {"list of a folder that is not there",
       [](Game& g) {
         return std::vector<std::string>{"list", "cars", (g.dir / "nowhere").string()};
       },
       1, With(kError, {"numbers"}),
       [](const json& e, Game& g) {
         EXPECT_EQ(e["kind"], "folder_missing");
         // This path is compared in native form, while manifest_missing below reports its file in
         // generic form with forward slashes.
         EXPECT_EQ(e["file"], (g.dir / "nowhere").string());
       }},
      {"find of a car that is not there",
       [](Game& g) {
         return std::vector<std::string>{"find", g.dir.Path().string(), "Nobody"};
       },
       1, With(kError, {"numbers", "text"}),
       [](const json& e, Game&) {
         EXPECT_EQ(e["kind"], "no_such_car");
         EXPECT_EQ(e["text"], "Nobody");
         EXPECT_EQ(e["numbers"]["count"], 3);
         EXPECT_EQ(e["message"], "No car's name holds \"Nobody\".");
         EXPECT_EQ(e["state"], "unchanged");
       }},
      {"add-car with a manifest that is not there",
       [](Game& g) {
         return std::vector<std::string>{"add-car", g.dir.Path().string(), "--manifest",
                                         (g.kit / "nowhere.json").string()};
       },
       1, kError,
       [](const json& e, Game& g) {
         EXPECT_EQ(e["kind"], "manifest_missing");
         EXPECT_EQ(e["file"], (g.kit / "nowhere.json").generic_string());
         EXPECT_EQ(e["field"], nullptr);
       }},
      {"check of a folder that is no game",
       [](Game& g) {
         return std::vector<std::string>{"check", g.out.Path().string()};
       },
       1, kError, [](const json& e, Game&) { EXPECT_EQ(e["kind"], "refused"); }},
  };
  // Each case runs twice, each time on its own Game with the same setup. The run without --json
  // gives the exit code the --json run must match. SCOPED_TRACE tags any failure with the case's
  // name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int textCode = -1;
    {
      Game text;
      if (c.setup) c.setup(text);
      const CliResult r = Cli(c.args(text));
      textCode = r.code;
      // Text output may be empty, since errors go to standard error, but it must not begin with an
      // object.
      EXPECT_TRUE(r.out.empty() || r.out.front() != '{') << r.out;
    }
    Game g;
    if (c.setup) c.setup(g);
    std::vector<std::string> args = c.args(g);
    args.push_back("--json");
    const CliResult r = Cli(args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.code, textCode);
    json j;
    // json::parse throws if anything but whitespace follows the value. An ASSERT failure here ends
    // the whole test, so later cases do not run.
    ASSERT_NO_THROW(j = json::parse(r.out)) << r.out;  // one value and nothing after it
    ASSERT_TRUE(j.is_object()) << r.out;
    if (c.code == 0) {
      EXPECT_EQ(Keys(j), c.keys) << r.out;
      if (c.check) c.check(j, g);
    } else {
      // A failure's object holds only "error", and its inner keys are then compared with the
      // case's keys.
      ASSERT_EQ(Keys(j), std::set<std::string>{"error"}) << r.out;
      EXPECT_EQ(Keys(j["error"]), c.keys) << r.out;
      EXPECT_FALSE(r.err.empty());  // the text is still there for a person
      if (c.check) c.check(j["error"], g);
    }
  }
}

// Each way a manifest is refused has its kind, and the field at fault its JSON path, so
// a script can tell them apart and point at the field; the game folder stays as it was.
TEST(JsonOutput, EachManifestRefusalHasItsKindAndField) {
  // change edits the parsed kit manifest before the run. An empty change instead writes text that
  // is not JSON. value defaults to null, which also stands for an error with no "value" key.
  struct Case {
    std::string name;
    std::function<void(json&)> change;
    std::string kind;
    json field;  // null for the manifest as a whole
    json value = nullptr;
  };
  // Each case changes one field of a valid manifest. The name case uses 33 characters and expects
  // "32" as the value, the limit the name exceeded.
  const std::vector<Case> cases = {
      {"a file that is not there", [](json& m) { m["colours"][0]["model"] = "models/gone.4ds"; },
       "file_not_found", "colours[0].model", "models/gone.4ds"},
      {"an unknown field", [](json& m) { m["colour"] = "red"; }, "unknown_field", "colour"},
      {"a wrong type", [](json& m) { m["colours"][0]["textures"] = "maps/kit_red.bmp"; }, "wrong_type",
       "colours[0].textures"},
      {"a value that is none of the choices", [](json& m) { m["drive"] = "fwd"; }, "not_a_choice", "drive",
       "fwd"},
      {"a name too long", [](json& m) { m["name"] = std::string(33, 'n'); }, "value_too_long", "name", "32"},
      {"an absolute path", [](json& m) { m["preview"]["file"] = "/etc/passwd"; }, "path_not_relative",
       "preview.file", "/etc/passwd"},
      {"a path leading out", [](json& m) { m["explosion"]["file"] = "../boom.4ds"; }, "path_outside_folder",
       "explosion.file", "../boom.4ds"},
      {"a required field left out", [](json& m) { m.erase("shadow_of"); }, "field_missing", "shadow_of"},
      {"a manufacturer no one has", [](json& m) { m["manufacturer"] = "Nobody"; }, "no_such_name",
       "manufacturer", "Nobody"},
      {"not JSON", {}, "manifest_not_json", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    const fs::path file = g.kit / "car.json";
    if (c.change) {
      json manifest = json::parse(testing::ReadFile(file));
      c.change(manifest);
      WriteFile(file, manifest.dump());
    } else {
      // The trailing comma makes the object invalid JSON, so the refusal concerns the manifest as
      // a whole and its field is null.
      WriteFile(file, R"({"name": "Kit Car",})");
    }
    // Taken before the run and compared at the end, to show that the refused add-car wrote nothing
    // to the car table.
    const std::string carIndex = testing::ReadFile(g.dir / "tables/carindex.def");
    const CliResult r = Cli({"add-car", g.dir.Path().string(), "--manifest", file.string(), "--json"});
    EXPECT_EQ(r.code, 1) << r.err;
    json e;
    ASSERT_NO_THROW(e = json::parse(r.out).at("error")) << r.out;
    EXPECT_EQ(e["kind"], c.kind) << r.out;
    EXPECT_EQ(e["field"], c.field) << r.out;
    EXPECT_EQ(e["file"], file.generic_string());
    // A missing "value" key is compared as null, so cases that expect no value pass whether or not
    // the key is printed.
    EXPECT_EQ(e.contains("value") ? e["value"] : json(nullptr), c.value) << r.out;
    EXPECT_EQ(e["state"], "unchanged");
    // The message is the text run's, field first.
    EXPECT_NE(r.err.find(e["message"].get<std::string>()), std::string::npos) << r.err;
    if (!c.field.is_null()) {
      // rfind with position 0 checks for a prefix only. For example, the drive case needs the
      // message to start with "drive: ".
      EXPECT_EQ(e["message"].get<std::string>().rfind(c.field.get<std::string>() + ": ", 0), 0U);
    }
    EXPECT_EQ(testing::ReadFile(g.dir / "tables/carindex.def"), carIndex);
  }
}

}  // namespace
}  // namespace vehiquo
