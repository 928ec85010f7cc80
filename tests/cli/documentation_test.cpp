// What a player reads about the command line says what the program does: the manifest's
// fields in its man page and the README, and help texts free of the parser's markers.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "manifest/manifest.h"
#include "runcli.h"

namespace vehiquo {
namespace {

using testing::Cli;

std::string SourceFile(const std::string& name) {
  std::ifstream in(std::string(VEHIQUO_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fields the manifest reader knows, as its refusal of an unknown one lists them.
std::vector<std::string> ManifestFields() {
  std::string message;
  try {
    (void)manifest::ParseCarManifestText(R"({"no such field": 1})", ".", GameData{}, CodePage::Windows1252);
  } catch (const manifest::ManifestError& e) {
    message = e.what();
  }
  const std::string::size_type list = message.find("the known ones are ");
  EXPECT_NE(list, std::string::npos) << message;
  std::vector<std::string> fields;
  for (std::string::size_type at = message.find('"', list); at != std::string::npos;) {
    const std::string::size_type end = message.find('"', at + 1);
    if (end == std::string::npos) break;
    fields.push_back(message.substr(at + 1, end - at - 1));
    at = message.find('"', end + 1);
  }
  return fields;
}

TEST(Documentation, EveryManifestFieldIsInTheManPageAndTheReadme) {
#ifdef _WIN32
  GTEST_SKIP() << "the documents are read by the Linux run";
#endif
  const std::vector<std::string> fields = ManifestFields();
  ASSERT_GE(fields.size(), 10u);
  const std::string page = SourceFile("packaging/vehiquo-manifest.5.in");
  const std::string readme = SourceFile("README.md");
  ASSERT_FALSE(page.empty());
  ASSERT_FALSE(readme.empty());
  for (const std::string& field : fields) {
    EXPECT_NE(page.find("\n.B " + field + "\n"), std::string::npos) << "vehiquo-manifest(5) lacks " << field;
    EXPECT_NE(readme.find("| `" + field + "` |"), std::string::npos) << "the README's table lacks " << field;
  }
}

TEST(Documentation, HelpTextsShowNoMarkersOfTheOptionParser) {
  const testing::CliResult top = Cli({"--help"});
  ASSERT_EQ(top.code, 0);
  std::vector<std::vector<std::string>> runs = {{"--help"}, {"--help-all"}};
  std::istringstream lines(top.out);
  bool inCommands = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "Subcommands:")
      inCommands = true;
    else if (inCommands && line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ')
      runs.push_back({line.substr(2, line.find(' ', 2) - 2), "--help"});
  }
  ASSERT_GE(runs.size(), 12u);
  const std::regex typeOrDefault(R"(--[a-z-]+ (TEXT|INT|UINT|FLOAT)\b|[A-Z]=[^ ])");
  for (const auto& run : runs) {
    const testing::CliResult help = Cli(run);
    EXPECT_EQ(help.code, 0) << run.front();
    for (const char* marker : {"REQUIRED", "Needs:", "Excludes:", "[Option Group", "[Exactly", "HELP"})
      EXPECT_EQ(help.out.find(marker), std::string::npos)
          << run.front() << " --help shows \"" << marker << "\"";
    // A value shown by its type ("--name TEXT"), or a default glued to it ("N=40").
    std::smatch found;
    EXPECT_FALSE(std::regex_search(help.out, found, typeOrDefault))
        << run.front() << " --help shows " << found.str();
  }
}

// The README's synopsis of each command offers exactly the options its --help lists.
TEST(Documentation, TheReadmesSynopsisOfEachCommandHasItsOptions) {
#ifdef _WIN32
  GTEST_SKIP() << "the documents are read by the Linux run";
#endif
  const std::string readme = SourceFile("README.md");
  const std::string::size_type section = readme.find("## The command line\n");
  ASSERT_NE(section, std::string::npos);
  // The block of synopses: indented lines up to the first blank one; a line that does
  // not start with the program goes on the command before it.
  std::map<std::string, std::set<std::string>> synopsis;
  std::istringstream lines(readme.substr(readme.find("\n\n", section) + 2));
  const std::regex option(R"(--[a-z][a-z-]*)");
  std::string command;
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    const std::string program = "    vehiquo-cli ";
    if (line.rfind(program, 0) == 0)
      command = line.substr(program.size(), line.find(' ', program.size()) - program.size());
    for (std::sregex_iterator at(line.begin(), line.end(), option), end; at != end; ++at)
      synopsis[command].insert(at->str());
  }
  synopsis.erase("--version");
  const std::string top = Cli({"--help"}).out;
  std::istringstream commands(top.substr(top.find("Subcommands:")));
  std::size_t checked = 0;
  for (std::string line; std::getline(commands, line);) {
    if (line.size() < 3 || line.rfind("  ", 0) != 0 || line[2] == ' ') continue;
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    std::set<std::string> options;
    const std::string help = Cli({name, "--help"}).out;
    // An option's line starts with it, or with its short name and then it.
    const std::regex listed(R"((?:^|\n) +(?:-[a-z], ?)?(--[a-z][a-z-]*))");
    for (std::sregex_iterator at(help.begin(), help.end(), listed), end; at != end; ++at)
      if ((*at)[1] != "--help" && (*at)[1] != "--help-all") options.insert((*at)[1]);
    EXPECT_EQ(synopsis[name], options) << "the README's synopsis of " << name;
    ++checked;
  }
  EXPECT_GE(checked, 12u);
}

}  // namespace
}  // namespace vehiquo
