#pragma once

// Putting the game back as it was before the last run that kept backups: exactly the
// tables of its backup set (tables/vehiquo.vqb), the files it removed or replaced back
// in place, the files it added removed while they hold the bytes it wrote. One
// transaction, planned whole before anything is written: a backup that is damaged, of
// another run, or larger than a table can be, or a set that would not load together
// with the tables it leaves as they are, refuses the restore.
//
// Backups of an older Vehiquo come without a set: they are restored as before (every
// table with a backup, the sets operations back up together whole) only if the tables
// they make load without damage; nothing says which files their run changed.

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

enum class FileRestoreKind {
  PutBack,       // File: kept by the set, goes back in place
  Removed,       // File: added by the run and still as it wrote it, goes
  RenamedBack,   // File: gets its old name back; From: the name it has
  KeptChanged,   // File: the run wrote it, but it holds other bytes now: left as it is
  KeptOccupied,  // File: something else is at the name the set would put back: left as it is
  KeptNeeded,    // File: added by the run, but the loose model From, which stays, names it: left as it is
};

struct FileRestore {
  FileRestoreKind Kind = FileRestoreKind::PutBack;
  std::filesystem::path File;
  std::filesystem::path From;
};

struct BackupRestore {
  ChangePlan Plan;                  // Loaded: the table now; its edit: the backup
  std::vector<TableBackup> Tables;  // in the plan's order
  std::vector<FileRestore> Files;   // in the order they are taken; the kept ones too
  std::vector<TableBackup> Older;   // backups no set claims: named, left alone
  bool WithoutSet = false;          // backups of an older Vehiquo, no set file
};

// Requires folder.CanLoad. Throws PreflightError when there is no backup (NoBackups), a
// backup or kept file is missing (BackupMissing), of another run (BackupNotOfSet), too
// large (FileTooLarge) or damaged (its damage, or BackupDoesNotParse), the tables would
// not load together, a file the set names lies beyond a linked folder (SymbolicLink), or
// the set says the run added a file that a car of the restored tables uses by name
// (BookkeepingNamesCarFile); the set file that does not parse throws its FormatError.
// Nothing is written.
[[nodiscard]] BackupRestore PlanRestoreBackup(const GameFolder& folder, FileLayer& files);

// The backups beside the tables that the backup set does not claim; empty when there is
// no set (then every backup is as good as any).
[[nodiscard]] std::vector<TableBackup> BackupsNoSetClaims(const GameFolder& folder, FileLayer& files);

}  // namespace vehiquo
