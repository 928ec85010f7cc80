#pragma once

// Loading a game folder for a command, with the refusals the commands share.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/format/codepage.h"
#include "core/format/errors.h"
#include "core/game/gamefolder.h"
#include "core/game/loader.h"

namespace vehiquo::cli {

// The command refused by the game data: the message names the file and the reason.
// The core's error behind it, when there is one, is kept for --json.
class Refusal final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  Refusal(const std::string& message, ErrorInfo cause)
      : std::runtime_error(message), cause_(std::move(cause)) {}
  [[nodiscard]] const std::optional<ErrorInfo>& Cause() const noexcept { return cause_; }

 private:
  std::optional<ErrorInfo> cause_;
};

// An option's value the command cannot use ("--codepage: unknown code page"): a usage
// error, exit 2, as the parser's own. Kept apart from CLI11 so that only the parser's
// file needs its header.
class UsageError final : public std::runtime_error {
 public:
  UsageError(const std::string& option, const std::string& reason)
      : std::runtime_error(option + ": " + reason) {}
};

struct Loaded {
  GameFolder Folder;
  GameData Data;
  CodePage Page = CodePage::Windows1252;
};

// The checked folder, which may lack tables; throws Refusal when it is missing or is no
// game folder (no version file).
[[nodiscard]] GameFolder FindGameFolder(const std::string& game);

// The checked folder, which has every table a load needs; throws Refusal otherwise.
[[nodiscard]] GameFolder CheckGame(const std::string& game);

// The code page of the game's texts, or of the override; CLI::ValidationError for an
// unknown override.
[[nodiscard]] CodePage GamePage(const std::string& textDbSuffix, const std::string& codePageOverride);

// Throws Refusal when the folder cannot be loaded, CLI::ValidationError for an unknown
// code page override.
[[nodiscard]] Loaded LoadGame(const std::string& game, const std::string& codePageOverride);

// One "warning: <file>: <reason>" line per damage the load found.
void WarnOfDamage(const Loaded& game, std::ostream& err);

}  // namespace vehiquo::cli
