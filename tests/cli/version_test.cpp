#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "runcli.h"

namespace vehiquo {
namespace {

using testing::Cli;

// The version is set once, in CMake; the command line shows that one.
TEST(Version, IsCMakesVersionAsTextAndAsJson) {
  const std::string label = VEHIQUO_CMAKE_VERSION_LABEL;
  const std::string text = std::string(VEHIQUO_CMAKE_VERSION) + (label.empty() ? "" : " " + label);

  const testing::CliResult plain = Cli({"--version"});
  EXPECT_EQ(plain.code, 0);
  EXPECT_EQ(plain.out, "vehiquo-cli " + text + "\n");

  for (const auto& args : {std::vector<std::string>{"--version", "--json"}, {"--json", "--version"}}) {
    const testing::CliResult json = Cli(args);
    ASSERT_EQ(json.code, 0) << json.err;
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(parsed["program"], "vehiquo-cli");
    EXPECT_EQ(parsed["version"], VEHIQUO_CMAKE_VERSION);
    EXPECT_EQ(parsed["label"], label);
    EXPECT_EQ(parsed["text"], text);
  }

  // --json alone at the top is no command's.
  const testing::CliResult alone = Cli({"--json"});
  EXPECT_EQ(alone.code, 2);
  EXPECT_NE(alone.err.find("--version"), std::string::npos) << alone.err;
}

}  // namespace
}  // namespace vehiquo
