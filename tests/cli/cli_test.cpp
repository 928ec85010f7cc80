/*
 * Runs the command-line program through Cli, which returns its exit code, stdout and stderr,
 * mostly against demo folders that make-demo writes into a fresh temporary folder per test. The
 * tests cover listing in text and JSON, find's search rules, texts of another code page, the exit
 * codes (0 done, 1 refused or not found, 2 usage error), help, the escaping done by Printable and
 * Quoted, and make-demo's refusal to overwrite. Expected car names come from demo::DescribeGame
 * with the same counts as the make-demo run, so the two must be changed together.
 */
#include "cli/cli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "demo/gamegen.h"
#include "runcli.h"
#include "support/tempdir.h"

namespace vehiquo {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

using Result = testing::CliResult;
using testing::Cli;

// Each test gets its own empty temporary folder. Game() is that folder's path as a string.
class CliTest : public ::testing::Test {
 protected:
  std::string Game() const { return dir_.Path().string(); }
  TempDir dir_;
};

TEST_F(CliTest, MakeDemoThenListEveryCarAsTextAndJson) {
  ASSERT_EQ(Cli({"make-demo", Game(), "--cars", "12", "--vehicles", "15", "--no-assets"}).code, 0);
  // Described with the same counts as the make-demo call above. If they differ, the names will not
  // match.
  const demo::DemoGame game = [] {
    demo::DemoOptions o;
    o.Cars = 12;
    o.Vehicles = 15;
    return demo::DescribeGame(o);
  }();

  const Result text = Cli({"list", "cars", Game()});
  ASSERT_EQ(text.code, 0) << text.err;
  for (const demo::DemoCar& car : game.Cars)
    EXPECT_NE(text.out.find(car.CarName), std::string::npos) << car.CarName;

  const Result json = Cli({"list", "cars", Game(), "--json"});
  ASSERT_EQ(json.code, 0);
  const auto parsed = nlohmann::json::parse(json.out);
  // Numbers are one-based: with 12 cars, index 11 holds car number 12.
  ASSERT_EQ(parsed.size(), 12U);
  EXPECT_EQ(parsed[11]["number"], 12);
  EXPECT_EQ(parsed[11]["name"], game.Cars[11].CarName);

  for (const char* what : {"vehicles", "manufacturers", "texts"}) {
    const Result r = Cli({"list", what, Game(), "--json"});
    EXPECT_EQ(r.code, 0) << what << r.err;
    EXPECT_TRUE(nlohmann::json::accept(r.out)) << what;
  }
  // The tables named as every command names a game's files, on Linux too.
  const Result infoText = Cli({"info", Game()});
  // Paths are relative, with forward slashes on every platform, and the expected strings include
  // the text report's padding.
  EXPECT_NE(infoText.out.find(":       tables/textdb_en.def (windows-1252)\n"), std::string::npos)
      << infoText.out;
  EXPECT_NE(infoText.out.find(":   tables/menu/selectcarmanufacturer.mnu\n"), std::string::npos)
      << infoText.out;
  const auto info = nlohmann::json::parse(Cli({"info", Game(), "--json"}).out);
  EXPECT_EQ(info["cars"], 12);
  EXPECT_EQ(info["vehicles"], 15);
  EXPECT_EQ(info["car_index_record_size"], 164);
}

TEST_F(CliTest, FindSearchesLikeTheDeletePanelWithoutWrappingAround) {
  demo::DemoOptions o;
  o.Cars = 12;
  o.Vehicles = 12;
  ASSERT_EQ(Cli({"make-demo", Game(), "--cars", "12", "--vehicles", "12", "--no-assets"}).code, 0);
  const demo::DemoGame game = demo::DescribeGame(o);
  const std::string seventh = game.Cars[6].CarName;
  // The upper-case name must still find car 7, because the search ignores ASCII case. toupper
  // takes the char as unsigned char.
  std::string shouted = seventh;
  for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Rows holding an "e" or "E", to walk through.
  std::vector<int> withE;
  // One-based numbers of the cars whose names hold an e, in row order.
  for (int k = 1; k <= 12; ++k)
    if (game.Cars[static_cast<std::size_t>(k - 1)].CarName.find_first_of("eE") != std::string::npos)
      withE.push_back(k);
  // At least three are needed so that withE[2] exists.
  ASSERT_GE(withE.size(), 3U);
  const std::string second = std::to_string(withE[1]);
  struct Case {
    std::vector<std::string> Args;
    int Found;  // 0: none
  };
  // --from N starts after row N and --up walks backwards, with no wrap-around. So searching for
  // car 7's own name from row 7, in either direction, finds nothing. For "e" starting after the
  // second match, downward gives withE[2] and upward gives withE[0]. --number needs the exact
  // number: "07" and 13 (past 12 cars) match nothing, and an empty query matches nothing.
  const std::vector<Case> cases = {
      {{shouted}, 7},
      {{seventh, "--from", "7"}, 0},
      {{seventh, "--up"}, 7},
      {{seventh, "--up", "--from", "7"}, 0},
      {{"e"}, withE.front()},
      {{"e", "--from", second}, withE[2]},
      {{"e", "--up", "--from", second}, withE[0]},
      {{"e", "--up"}, withE.back()},
      {{"7", "--number"}, 7},
      {{"07", "--number"}, 0},
      {{"13", "--number"}, 0},
      {{""}, 0},
      {{"\xE6\x97\xA5"}, 0},  // not in the game's code page: matches nothing
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"find", Game()};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    args.push_back("--json");
    const Result r = Cli(args);
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    // Found exits 0 and not found exits 1. Both cases still print JSON on stdout.
    EXPECT_EQ(r.code, c.Found != 0 ? 0 : 1) << r.err;
    ASSERT_TRUE(nlohmann::json::accept(r.out)) << r.out;
    const auto found = nlohmann::json::parse(r.out);
    if (c.Found != 0) {
      EXPECT_EQ(found["found"], true);
      EXPECT_EQ(found["number"], c.Found);
    } else {
      EXPECT_EQ(found["error"]["kind"], "no_such_car") << r.out;
    }
  }
  const Result text = Cli({"find", Game(), shouted});
  // The text answer is the number, two spaces and the name as stored, not as typed.
  EXPECT_EQ(text.out, "7  " + seventh + "\n");
  // --number cannot be combined with --up, which is a usage error.
  EXPECT_EQ(Cli({"find", Game(), "7", "--number", "--up"}).code, 2);
}

TEST_F(CliTest, RussianTextsAreListedInUtf8) {
  ASSERT_EQ(
      Cli({"make-demo", Game(), "--suffix", "ru", "--no-assets", "--cars", "2", "--vehicles", "2"}).code, 0);
  const Result r = Cli({"list", "texts", Game(), "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto texts = nlohmann::json::parse(r.out);
  bool cyrillic = false;
  // Texts are listed in UTF-8, so one text holding this byte is enough.
  for (const auto& t : texts)
    cyrillic = cyrillic || t["text"].get<std::string>().find("\xD0") != std::string::npos;
  EXPECT_TRUE(cyrillic) << "no Cyrillic letter among the texts of a Russian game";
  EXPECT_EQ(nlohmann::json::parse(Cli({"info", Game(), "--json"}).out)["code_page"], "windows-1251");
}

TEST_F(CliTest, RefusalsAndUsageErrorsHaveTheirExitCodes) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string inMessage;
  };
  ASSERT_EQ(Cli({"make-demo", Game(), "--no-assets"}).code, 0);
  // A six-byte vehicles.bin fails to load, so reading commands refuse with exit 1 and name the
  // file.
  testing::WriteFile(dir_ / "tables/vehicles.bin", std::string(6, '\x01'));
  TempDir empty;
  // An empty expected message always matches, so the case with no arguments checks only its exit
  // code.
  const Case cases[] = {
      {{"list", "cars", empty.Path().string()}, 1, "not a game folder"},
      {{"list", "cars", Game()}, 1, "vehicles.bin"},
      {{"info", Game()}, 1, "vehicles.bin"},
      {{"list", "wheels", Game()}, 2, "wheels"},
      {{"info"}, 2, "GAME"},
      {{"frobnicate"},
       2,
       "\"frobnicate\" is no command; the commands are info, list, find, make-demo, add-car"},
      {{"--json", "lst", "cars", Game()}, 2, "\"lst\" is no command"},
      {{"help", "frobnicate"}, 2, "\"frobnicate\" is no command"},
      {{}, 2, ""},
      {{"make-demo", (dir_ / "x").string(), "--manufacturers", "40"}, 2, "manufacturers"},
  };
  for (const Case& c : cases) {
    const Result r = Cli(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << r.err;
    // Refusals and usage errors write only to stderr.
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  EXPECT_EQ(Cli({"list", "--help"}).code, 0);
}

// `help` is what many type first: it answers as --help does, for the program or a command.
TEST(CliHelp, HelpAnswersAsTheHelpOptionDoes) {
  // "help" becomes "--help" and "help add-car" becomes "add-car --help", and both pairs must print
  // the same text.
  for (const std::vector<std::string>& asked : {std::vector<std::string>{"help"}, {"help", "add-car"}}) {
    const Result help = Cli(asked);
    std::vector<std::string> option(asked.begin() + 1, asked.end());
    option.push_back("--help");
    const Result byOption = Cli(option);
    EXPECT_EQ(help.code, 0) << help.err;
    EXPECT_EQ(help.out, byOption.out);
    EXPECT_TRUE(help.err.empty()) << help.err;
  }
  EXPECT_NE(Cli({"help", "add-car"}).out.find("--manifest"), std::string::npos);
}

TEST(PrintableTest, EscapesWhatATerminalWouldObeyAndKeepsEveryOtherCharacter) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"Kit Car \"1\" \\ 2", "Kit Car \"1\" \\ 2"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97",
       "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97"},  // é € 🚗
      {"red\x1B[31m", "red\\x1B[31m"},
      {"a\tb\nc\rd", "a\\x09b\\x0Ac\\x0Dd"},
      {std::string("zero\0", 5), "zero\\x00"},
      {"del\x7F", "del\\x7F"},
      {"csi\xC2\x9B"
       "2J \xC2\x80 \xC2\x9F \xC2\xA0",
       "csi\\u009B2J \\u0080 \\u009F \xC2\xA0"},  // C1 controls; no-break space stays
      // Bytes that are no UTF-8, which a terminal of another encoding may obey.
      {"raw\x9B"
       "2J",
       "raw\\x9B2J"},
      {"\xC0\x9B", "\\xC0\\x9B"},                    // overlong ESC
      {"\xE0\x80\x9B", "\\xE0\\x80\\x9B"},           // overlong ESC
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
      {"cut\xE2\x82", "cut\\xE2\\x82"},
  };
  // Each text must escape as expected, and escaping the result again must change nothing, because
  // every escape is itself printable.
  for (const Case& c : cases) {
    EXPECT_EQ(cli::Printable(c.text), c.shown) << c.shown;
    EXPECT_EQ(cli::Printable(c.shown), c.shown) << "escaped twice: " << c.shown;
  }
  // Quoted escapes first and then wraps the text in double quotes.
  EXPECT_EQ(cli::Quoted("a\x1B"), "\"a\\x1B\"");
}

// The demo's tables must never land over a real game's.
TEST_F(CliTest, MakeDemoWritesOnlyANewOrEmptyFolder) {
  // One target holds a table and the other is a plain file. make-demo must refuse both with exit 1
  // and name the path.
  WriteFile(dir_ / "game/tables/carindex.def", "the player's cars");
  WriteFile(dir_ / "file", "a file");
  for (const char* taken : {"game", "file"}) {
    const Result r = Cli({"make-demo", (dir_ / taken).string()});
    EXPECT_EQ(r.code, 1) << taken;
    EXPECT_NE(r.err.find(taken), std::string::npos) << r.err;
  }
  // Nothing was written: the existing table is untouched and no new table appeared.
  EXPECT_EQ(ReadFile(dir_ / "game/tables/carindex.def"), "the player's cars");
  EXPECT_FALSE(fs::exists(dir_ / "game/tables/version.txt"));
  fs::create_directory(dir_ / "empty");
  // An existing empty folder and a nested folder that does not exist yet are both accepted.
  EXPECT_EQ(Cli({"make-demo", (dir_ / "empty").string(), "--no-assets"}).code, 0);
  EXPECT_EQ(Cli({"make-demo", (dir_ / "new/folder").string(), "--no-assets"}).code, 0);
}

TEST_F(CliTest, FindSaysWhatItDidNotFindAndWhichRowsItTakes) {
  ASSERT_EQ(Cli({"make-demo", Game(), "--cars", "12", "--vehicles", "12", "--no-assets"}).code, 0);
  struct Case {
    std::vector<std::string> Args;
    int Code;
    std::string InMessage;
  };
  // With 12 cars, --from takes rows 0 to 13. Row 13 is accepted and simply finds nothing (exit 1),
  // while 14 or a negative row is a usage error (exit 2).
  const Case cases[] = {
      {{"zzz"}, 1, "No car's name holds \"zzz\".\n"},
      {{"99", "--number"}, 1, "No car has the number \"99\".\n"},
      {{"zzz", "--from", "3"}, 1, "No car's name holds \"zzz\" after that row.\n"},
      {{"zzz", "--from", "13"}, 1, ""},
      {{"zzz", "--from", "14"}, 2, "rows 0 to 13"},
      {{"zzz", "--from", "-5"}, 2, "must be a row from 0"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"find", Game()};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const Result r = Cli(args);
    EXPECT_EQ(r.code, c.Code) << c.Args[0] << ": " << r.err;
    EXPECT_NE(r.err.find(c.InMessage), std::string::npos) << r.err;
    // Every message stays short, under 200 bytes.
    EXPECT_LT(r.err.size(), 200U) << r.err;
  }
}

// A manifest must name a manufacturer exactly, blanks included, so the list shows them.
TEST_F(CliTest, ListQuotesANameWithABlankAtAnEnd) {
  ASSERT_EQ(Cli({"make-demo", Game(), "--no-assets"}).code, 0);
  // The name has a blank at each end, and the list quotes it so the blanks can be seen.
  ASSERT_EQ(Cli({"add-manufacturer", Game(), " Kit Werke ", "--no-backup"}).code, 0);
  const Result r = Cli({"list", "manufacturers", Game()});
  EXPECT_NE(r.out.find("\" Kit Werke \"\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vehiquo
