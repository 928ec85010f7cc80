#pragma once

// import-cars: the cars of another game folder or a car mod laid out like one, listed
// against the game's, or the chosen ones imported whole as one transaction.

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/writecommands.h"

namespace vehiquo::cli {

struct ImportSettings {
  WriteSettings Write;  // Game is the target; ReplaceFiles, DryRun, Backups, Json as for add-car
  std::string Source;
  bool AllNew = false;
  std::vector<std::string> Models;  // model names, letter case ignored
  // Neither AllNew nor Models: the source's cars are listed and nothing is changed.
};

int ImportCarsCommand(const ImportSettings& settings, std::ostream& out, std::ostream& err);

}  // namespace vehiquo::cli
