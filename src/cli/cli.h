#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace vehiquo::cli {

// Exit codes: 0 done, 1 the game data refused the command, 2 usage.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// The whole command line front end; output and errors go to the given streams so
// tests can run it in-process.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// A name or value as messages show it: in double quotes, nothing escaped.
[[nodiscard]] inline std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace vehiquo::cli
