#pragma once

// A game folder the programs may read but not write to, as a game under Program Files is
// for a player without administrator rights. Root writes anywhere, so as root the folder
// is root's and the programs run as nobody (through setpriv); any other user gets a folder
// whose write permissions are taken away. POSIX only.

#ifndef _WIN32

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "demo/gamegen.h"

namespace vehiquo::testing {

struct ProgramRun {
  int Code = -1;
  std::string Out;
  std::string Err;
};

class UnwritableGame final {
 public:
  // A demo game made with `options`; `prepare` runs on it (as this process's user) before
  // it is closed to writing.
  explicit UnwritableGame(const demo::DemoOptions& options,
                          const std::function<void(const std::filesystem::path& game)>& prepare = {});
  ~UnwritableGame();
  UnwritableGame(const UnwritableGame&) = delete;
  UnwritableGame& operator=(const UnwritableGame&) = delete;

  // Empty when programs can run without write access here; else why not (to skip with).
  [[nodiscard]] const std::string& WhyNot() const noexcept { return whyNot_; }
  [[nodiscard]] const std::filesystem::path& Game() const noexcept { return game_; }
  // A folder outside the game that the programs' user may write to.
  [[nodiscard]] const std::filesystem::path& Scratch() const noexcept { return scratch_; }
  // Whether the programs run as another user (nobody) than this process.
  [[nodiscard]] bool AsAnotherUser() const noexcept { return asRoot_; }

  // `program` where the programs' user can run it: as root, when the build folder lies
  // where nobody cannot reach it, a copy beside the game.
  [[nodiscard]] std::filesystem::path Reachable(const std::filesystem::path& program) const;
  // Runs `program args...` as the user who may not write to the game, with the
  // environment's `NAME=value` pairs added, and collects its output.
  [[nodiscard]] ProgramRun Run(const std::filesystem::path& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& environment = {}) const;

 private:
  std::filesystem::path base_;
  std::filesystem::path game_;
  std::filesystem::path scratch_;
  std::string whyNot_;
  bool asRoot_ = false;
};

}  // namespace vehiquo::testing

#endif
