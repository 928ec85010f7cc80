#include "core/ops/restorebackup.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/change/leftovers.h"
#include "core/change/transaction.h"
#include "core/files/fileio.h"
#include "core/game/loader.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

bool HasBackup(const fs::path& table) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(BackupName(table), ec));
}

// Refuses a group of tables that are backed up together when some have a backup and
// others not; `withAny` also requires the group whenever any backup exists at all.
void RequireWhole(const std::vector<fs::path>& group, const std::vector<fs::path>& backedUp, bool withAny) {
  const auto present = std::find_if(group.begin(), group.end(), HasBackup);
  const fs::path* reference = present != group.end() ? &*present : nullptr;
  if (reference == nullptr) {
    if (!withAny || backedUp.empty()) return;
    reference = &backedUp.front();
  }
  for (const fs::path& table : group)
    if (!HasBackup(table))
      throw PreflightError({.Kind = ErrorKind::BackupMissing,
                            .File = BackupName(table),
                            .Name = BackupName(*reference).filename().string()});
}

// The tables as they will be, read once (each backup, the other tables as they are) and
// parsed as a load parses them; an error names the backup. The bytes of the backups
// are handed on to the plan rather than read again.
GameData CheckTheyLoad(const GameFolder& folder, const BackupRestore& restore, FileLayer& files) {
  GameData data;
  data.Paths = folder.Paths;
  data.TextDbSuffix = folder.TextDbSuffix;
  data.HasManufacturerMenu = folder.HasManufacturerMenu;
  const auto take = [&](fs::path& path, std::string& bytes) {
    const bool backedUp = std::any_of(restore.Tables.begin(), restore.Tables.end(),
                                      [&](const TableBackup& t) { return t.Table == path; });
    if (backedUp) path = BackupName(path);
    bytes = files.ReadWholeFile(path, false);
  };
  take(data.Paths.CarCyclopediaPath, data.CarCyclopediaBytes);
  take(data.Paths.CarIndexPath, data.CarIndexBytes);
  take(data.Paths.TextDbPath, data.TextDbBytes);
  take(data.Paths.VehiclesPath, data.VehiclesBytes);
  take(data.Paths.MenuDefPath, data.MenuDefBytes);
  try {
    ParseGameData(data);
  } catch (const GameFileError& e) {
    const bool ofABackup = std::any_of(restore.Tables.begin(), restore.Tables.end(),
                                       [&](const TableBackup& t) { return t.Backup == e.File(); });
    if (!ofABackup) throw PreflightError(e.Info());
    throw PreflightError({.Kind = ErrorKind::BackupDoesNotParse, .File = e.File(), .Text = e.Reason()});
  }
  return data;
}

// The bytes CheckTheyLoad read for `table`, if any.
std::string* CheckedBytes(GameData& data, const GameFilePaths& paths, const fs::path& table) {
  if (table == paths.CarCyclopediaPath) return &data.CarCyclopediaBytes;
  if (table == paths.CarIndexPath) return &data.CarIndexBytes;
  if (table == paths.TextDbPath) return &data.TextDbBytes;
  if (table == paths.VehiclesPath) return &data.VehiclesBytes;
  if (table == paths.MenuDefPath) return &data.MenuDefBytes;
  return nullptr;
}

}  // namespace

BackupRestore PlanRestoreBackup(const GameFolder& folder, FileLayer& files) {
  if (!folder.CanLoad) throw std::logic_error("the game folder's data file set is incomplete");
  files.ConfineTo(Utf8Path(folder.Folder));
  const GameFilePaths& paths = folder.Paths;
  std::vector<fs::path> tables = ProtectableTables(folder);
  // Without the optional menu file a stray backup of it has nothing to go back to.
  if (!folder.HasManufacturerMenu)
    std::erase(tables, ResolveGamePath(Utf8Path(folder.Folder), kManufacturerMenuFile));
  std::vector<fs::path> backedUp;
  std::copy_if(tables.begin(), tables.end(), std::back_inserter(backedUp), HasBackup);
  if (backedUp.empty())
    throw PreflightError({.Kind = ErrorKind::NoBackups, .File = paths.MenuDefPath.parent_path()});
  RequireWhole({paths.CarCyclopediaPath, paths.CarIndexPath, paths.VehiclesPath}, backedUp, false);
  RequireWhole({paths.TextDbPath}, backedUp, true);
  std::vector<fs::path> menus = {paths.MenuDefPath};
  if (folder.HasManufacturerMenu) menus.push_back(paths.ManufacturerMenuPath);
  RequireWhole(menus, backedUp, false);

  BackupRestore restore;
  restore.Plan.GameFolder = Utf8Path(folder.Folder);
  for (const fs::path& table : backedUp) {
    const fs::path backup = BackupName(table);
    restore.Tables.push_back({table, backup, FileModified(backup)});
  }
  std::vector<std::string> backups;
  {
    // What the check parsed goes before the tables as they are now are read.
    GameData checked = CheckTheyLoad(folder, restore, files);
    for (const fs::path& table : backedUp) {
      std::string* read = CheckedBytes(checked, paths, table);
      backups.push_back(read != nullptr ? std::move(*read) : files.ReadWholeFile(BackupName(table), false));
    }
  }
  for (std::size_t k = 0; k < backedUp.size(); ++k)
    restore.Plan.Tables.push_back(
        ReplacedTable(backedUp[k], files.ReadWholeFile(backedUp[k], false), std::move(backups[k])));
  return restore;
}

}  // namespace vehiquo
