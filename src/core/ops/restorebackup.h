#pragma once

// Putting the backups (*.bak) back: every table that has one gets its backup's bytes, in
// one transaction, so the tables stay a set the game can load together. Operations back
// up their tables together (the car tables with the text database, the text database
// with the menu files), so a set with a member missing is refused rather than mixed.

#include <chrono>
#include <filesystem>
#include <vector>

#include "core/change/changeplan.h"
#include "core/game/gamefolder.h"

namespace vehiquo {

class FileLayer;

struct TableBackup {
  std::filesystem::path Table;
  std::filesystem::path Backup;
  std::chrono::system_clock::time_point Modified;  // the backup's
};

struct BackupRestore {
  ChangePlan Plan;                  // Loaded: the table now; its edit: the backup
  std::vector<TableBackup> Tables;  // in the plan's order
};

// Requires folder.CanLoad. Throws PreflightError when there is no backup (NoBackups), a
// set is incomplete (BackupMissing) or a backup does not parse (BackupDoesNotParse), or
// the tables would not load together; a file that cannot be read throws its GameFileError.
[[nodiscard]] BackupRestore PlanRestoreBackup(const GameFolder& folder, FileLayer& files);

}  // namespace vehiquo
