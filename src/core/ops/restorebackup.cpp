#include "core/ops/restorebackup.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unordered_map>

#include "core/change/backupset.h"
#include "core/change/leftovers.h"
#include "core/change/transaction.h"
#include "core/files/fileio.h"
#include "core/format/bytetext.h"
#include "core/format/codepage.h"
#include "core/format/pathtext.h"
#include "core/format/sha256.h"
#include "core/game/carfileusers.h"
#include "core/game/loader.h"
#include "core/game/loosefiles.h"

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

// A backup measured before it is read: a giant planted there is refused unread.
std::string ReadBackup(FileLayer& files, const fs::path& backup) {
  std::uintmax_t size = 0;
  try {
    size = files.MeasureFile(backup, false);
  } catch (const GameFileError& e) {
    throw PreflightError(e.Info());
  }
  if (size > kMaxTableFileSize)
    throw PreflightError({.Kind = ErrorKind::FileTooLarge,
                          .File = backup,
                          .Count = static_cast<std::int64_t>(size),
                          .Limit = static_cast<std::int64_t>(kMaxTableFileSize)});
  return files.ReadWholeFile(backup, false);
}

// The bytes of `table` in a load's data, if a load holds them.
std::string* LoadedBytes(GameData& data, const fs::path& table) {
  if (table == data.Paths.CarCyclopediaPath || table == BackupName(data.Paths.CarCyclopediaPath))
    return &data.CarCyclopediaBytes;
  if (table == data.Paths.CarIndexPath || table == BackupName(data.Paths.CarIndexPath))
    return &data.CarIndexBytes;
  if (table == data.Paths.TextDbPath || table == BackupName(data.Paths.TextDbPath)) return &data.TextDbBytes;
  if (table == data.Paths.VehiclesPath || table == BackupName(data.Paths.VehiclesPath))
    return &data.VehiclesBytes;
  if (table == data.Paths.MenuDefPath || table == BackupName(data.Paths.MenuDefPath))
    return &data.MenuDefBytes;
  return nullptr;
}

// The tables as they will be (each backup, the other tables as they are) parsed as a
// load parses them, with the load's damage checks: a backup that loads but disagrees
// with itself or with a table left as it is would be restored into a broken game. The
// backups' bytes are lent to the check and handed back. Returns the files the cars of the
// tables as they will be use by name.
CarFileUsers CheckTheyLoad(const GameFolder& folder, const std::vector<TableBackup>& restored,
                           std::vector<std::string>& backups, FileLayer& files) {
  GameData data;
  data.Paths = folder.Paths;
  data.TextDbSuffix = folder.TextDbSuffix;
  data.HasManufacturerMenu = folder.HasManufacturerMenu;
  for (fs::path* path : {&data.Paths.CarCyclopediaPath, &data.Paths.CarIndexPath, &data.Paths.TextDbPath,
                         &data.Paths.VehiclesPath, &data.Paths.MenuDefPath}) {
    std::string* bytes = LoadedBytes(data, *path);
    const auto backedUp = std::find_if(restored.begin(), restored.end(),
                                       [&](const TableBackup& t) { return t.Table == *path; });
    if (backedUp == restored.end()) {
      *bytes = files.ReadWholeFile(*path, false);
    } else {
      *bytes = std::move(backups[static_cast<std::size_t>(backedUp - restored.begin())]);
      *path = backedUp->Backup;
    }
  }
  const auto giveBack = [&] {
    for (std::size_t k = 0; k < restored.size(); ++k)
      if (std::string* bytes = LoadedBytes(data, restored[k].Backup)) backups[k] = std::move(*bytes);
  };
  try {
    ParseGameData(data);
  } catch (const GameFileError& e) {
    const bool ofABackup = std::any_of(restored.begin(), restored.end(),
                                       [&](const TableBackup& t) { return t.Backup == e.File(); });
    if (!ofABackup) throw PreflightError(e.Info());
    throw PreflightError({.Kind = ErrorKind::BackupDoesNotParse, .File = e.File(), .Text = e.Reason()});
  }
  if (!data.Damage.empty()) throw PreflightError(data.Damage.front());
  CarFileUsers users(data, CodePageForSuffix(data.TextDbSuffix));
  giveBack();
  return users;
}

// The files of the folder as the planned steps leave them: which file's bytes a name
// holds, or none.
class PlannedFiles final {
 public:
  [[nodiscard]] std::optional<fs::path> Origin(const fs::path& name) const {
    if (const auto it = changed_.find(name); it != changed_.end()) return it->second;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(name, ec))) return name;
    return std::nullopt;
  }
  void Remove(const fs::path& name) { changed_[name] = std::nullopt; }
  void Rename(const fs::path& from, const fs::path& to) {
    changed_[to] = Origin(from);
    changed_[from] = std::nullopt;
  }

 private:
  std::map<fs::path, std::optional<fs::path>> changed_;
};

// The hash of a file that may be the player's; nothing when it is no file one could
// have installed (a link, a folder, a giant), which then counts as other bytes.
std::optional<std::string> HashOf(FileLayer& files, const std::optional<fs::path>& file) {
  if (!file) return std::nullopt;
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(*file, ec))) return std::nullopt;
  try {
    if (files.MeasureFile(*file, false) > kMaxAssetFileSize) return std::nullopt;
    return FileSha256(files, *file);
  } catch (const GameFileError&) {
    return std::nullopt;
  }
}

class FilesFromSet final {
 public:
  FilesFromSet(FileLayer& files, const BackupSet& set, const fs::path& game, const fs::path& setFile,
               const CarFileUsers& users, CodePage page, BackupRestore& restore)
      : files_(files),
        set_(set),
        game_(game),
        setFile_(setFile),
        users_(users),
        restore_(restore),
        page_(page) {}

  // The run's file steps undone from its last to its first.
  void Plan() {
    for (auto it = set_.Files.rbegin(); it != set_.Files.rend(); ++it) Undo(*it);
    RefuseRemovingAnotherCarsFile();
  }

 private:
  void Undo(const BackupSetFile& file) {
    const std::optional<fs::path> now = planned_.Origin(file.Target);
    switch (file.Kind) {
      case BackupSetFileKind::Created:
        if (!now) return;  // gone already
        if (HashOf(files_, now) != file.Written) return Note(FileRestoreKind::KeptChanged, file.Target);
        if (const std::optional<fs::path> model = ModelNaming(file.Target)) {
          restore_.Files.push_back({FileRestoreKind::KeptNeeded, file.Target, *model});
          return;
        }
        Remove(file.Target);
        removedCreated_.push_back(&file);
        Note(FileRestoreKind::Removed, file.Target);
        return;
      case BackupSetFileKind::Replaced: {
        const std::optional<std::string> hash = HashOf(files_, now);
        if (now && hash == file.Kept) return;  // back already
        if (now && hash != file.Written) return Note(FileRestoreKind::KeptChanged, file.Target);
        const fs::path kept = Kept(file);
        if (now) Remove(file.Target);
        Rename(kept, file.Target);
        return Note(FileRestoreKind::PutBack, file.Target);
      }
      case BackupSetFileKind::Removed: {
        if (now) {
          if (HashOf(files_, now) != file.Kept) Note(FileRestoreKind::KeptOccupied, file.Target);
          return;
        }
        Rename(Kept(file), file.Target);
        return Note(FileRestoreKind::PutBack, file.Target);
      }
      case BackupSetFileKind::Renamed: {
        const bool source = planned_.Origin(file.Source).has_value();
        if (now && !source) {
          Rename(file.Target, file.Source);
          restore_.Files.push_back({FileRestoreKind::RenamedBack, file.Source, file.Target});
        } else if (!(source && !now)) {
          restore_.Files.push_back({FileRestoreKind::KeptOccupied, file.Source, file.Target});
        }
        return;
      }
    }
  }

  // No run adds a file that a car of the tables before it uses by name (its preview, its
  // model files): a set saying so was written by hand, and is not followed where it would
  // leave that car without the file. (Undoing a restore removes what it put back and
  // puts back what was there: the name is not left empty.)
  void RefuseRemovingAnotherCarsFile() const {
    for (const BackupSetFile* file : removedCreated_) {
      if (planned_.Origin(file->Target)) continue;
      const fs::path relative = file->Target.lexically_normal().lexically_relative(game_.lexically_normal());
      if (const auto user = users_.OtherThan(relative))
        throw PreflightError({.Kind = ErrorKind::BookkeepingNamesCarFile,
                              .File = setFile_,
                              .Name = user->Name,
                              .Text = GenericPathText(relative),
                              .Number = file->Line,
                              .Count = user->Car});
    }
  }

  // The loose model that stays and names `texture` as a texture, if one does. A texture the
  // run added can be one an older car's model asked for all along.
  std::optional<fs::path> ModelNaming(const fs::path& texture) {
    const fs::path relative = texture.lexically_normal().lexically_relative(game_.lexically_normal());
    if (AsciiLower(GenericPathText(relative.parent_path())) != "maps") return std::nullopt;
    if (!named_) {
      // The models the run added go with it, unless they changed since.
      std::set<fs::path> going;
      for (const BackupSetFile& file : set_.Files)
        if (file.Kind == BackupSetFileKind::Created && HashOf(files_, file.Target) == file.Written)
          going.insert(file.Target.lexically_normal());
      named_ = TexturesNamedByLooseModels(game_, page_, going, kMaxAssetFileSize);
    }
    const auto found = named_->find(AsciiLower(GenericPathText(texture.filename())));
    if (found == named_->end()) return std::nullopt;
    return ResolveGamePath(game_, "models") / Utf8Path(found->second);
  }

  // The kept file of a step, which must hold what the set recorded.
  fs::path Kept(const BackupSetFile& file) {
    const fs::path kept = KeptFilePath(game_, set_.Run, file.Target);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(kept, ec)))
      throw PreflightError(
          {.Kind = ErrorKind::BackupMissing, .File = kept, .Name = setFile_.filename().string()});
    try {
      (void)files_.MeasureSource(kept, kMaxAssetFileSize);
    } catch (const GameFileError& e) {
      throw PreflightError(e.Info());
    }
    if (FileSha256(files_, kept) != file.Kept)
      throw PreflightError({.Kind = ErrorKind::BackupNotOfSet, .File = kept});
    return kept;
  }

  void Remove(const fs::path& target) {
    restore_.Plan.Assets.push_back({FileStepKind::Remove, {}, target});
    planned_.Remove(target);
  }
  // A move, never a copy: a move undoes itself after any interruption, and the file
  // is the kept one's bytes without room for a second.
  void Rename(const fs::path& from, const fs::path& to) {
    restore_.Plan.Assets.push_back({FileStepKind::Rename, from, to});
    planned_.Rename(from, to);
    const fs::path folder = to.parent_path();
    std::error_code ec;
    if (!fs::exists(folder, ec) &&
        std::find(restore_.Plan.FoldersToCreate.begin(), restore_.Plan.FoldersToCreate.end(), folder) ==
            restore_.Plan.FoldersToCreate.end())
      restore_.Plan.FoldersToCreate.push_back(folder);
  }
  void Note(FileRestoreKind kind, const fs::path& file) { restore_.Files.push_back({kind, file, {}}); }

  FileLayer& files_;
  const BackupSet& set_;
  const fs::path& game_;
  const fs::path& setFile_;
  const CarFileUsers& users_;
  BackupRestore& restore_;
  PlannedFiles planned_;
  std::vector<const BackupSetFile*> removedCreated_;  // in the order they are undone
  CodePage page_;                                     // of the texture names models hold
  std::optional<std::unordered_map<std::string, std::string>> named_;
};

// Every file the set names is reached as the other commands reach it: through no linked
// folder (models/ a link to a folder elsewhere), which is refused naming the link.
void RefuseLinkedFolders(const BackupSet& set, FileLayer& files) {
  for (const BackupSetFile& file : set.Files) {
    for (const fs::path* path : {&file.Target, &file.Source}) {
      if (path->empty()) continue;
      try {
        (void)files.Examine(*path);
      } catch (const GameFileError& e) {
        throw PreflightError(e.Info());
      }
    }
  }
}

std::vector<fs::path> RestorableTables(const GameFolder& folder) {
  std::vector<fs::path> tables = ProtectableTables(folder);
  // Without the optional menu file a stray backup of it has nothing to go back to.
  if (!folder.HasManufacturerMenu) std::erase(tables, ResolveGamePath(folder.Folder, kManufacturerMenuFile));
  return tables;
}

void AddTables(const std::vector<fs::path>& tables, std::vector<std::string>& backups, FileLayer& files,
               BackupRestore& restore) {
  for (std::size_t k = 0; k < tables.size(); ++k)
    restore.Plan.Tables.push_back(
        ReplacedTable(tables[k], files.ReadWholeFile(tables[k], false), std::move(backups[k])));
}

BackupRestore PlanWithoutSet(const GameFolder& folder, FileLayer& files) {
  const GameFilePaths& paths = folder.Paths;
  const std::vector<fs::path> tables = RestorableTables(folder);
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
  restore.WithoutSet = true;
  restore.Plan.GameFolder = folder.Folder;
  std::vector<std::string> backups;
  for (const fs::path& table : backedUp) {
    const fs::path backup = BackupName(table);
    restore.Tables.push_back({table, backup, FileModified(backup)});
    backups.push_back(ReadBackup(files, backup));
  }
  CheckTheyLoad(folder, restore.Tables, backups, files);
  AddTables(backedUp, backups, files, restore);
  return restore;
}

BackupRestore PlanFromSet(const GameFolder& folder, FileLayer& files, const fs::path& setFile) {
  const fs::path game = folder.Folder;
  const BackupSet set = ParseBackupSet(ReadBackup(files, setFile), setFile, game);
  const std::vector<fs::path> tables = RestorableTables(folder);
  BackupRestore restore;
  restore.Plan.GameFolder = game;
  std::vector<fs::path> claimed;
  std::vector<std::string> backups;
  for (const BackupSetTable& table : set.Tables) {
    if (std::find(tables.begin(), tables.end(), table.Table) == tables.end())
      throw FormatError({.File = setFile, .Fault = FormatFault::BackupSetUnknownTable});
    const fs::path backup = BackupName(table.Table);
    if (!HasBackup(table.Table))
      throw PreflightError(
          {.Kind = ErrorKind::BackupMissing, .File = backup, .Name = setFile.filename().string()});
    std::string bytes = ReadBackup(files, backup);
    if (bytes.size() != table.Size || Sha256Hex(bytes) != table.Sha256)
      throw PreflightError({.Kind = ErrorKind::BackupNotOfSet, .File = backup});
    restore.Tables.push_back({table.Table, backup, FileModified(backup)});
    claimed.push_back(table.Table);
    backups.push_back(std::move(bytes));
  }
  if (claimed.empty()) throw PreflightError({.Kind = ErrorKind::NoBackups, .File = setFile.parent_path()});
  RefuseLinkedFolders(set, files);
  const CarFileUsers users = CheckTheyLoad(folder, restore.Tables, backups, files);
  FilesFromSet(files, set, game, setFile, users, CodePageForSuffix(folder.TextDbSuffix), restore).Plan();
  for (const fs::path& table : tables)
    if (HasBackup(table) && std::find(claimed.begin(), claimed.end(), table) == claimed.end())
      restore.Older.push_back({table, BackupName(table), FileModified(BackupName(table))});
  AddTables(claimed, backups, files, restore);
  return restore;
}

bool HasSet(const GameFolder& folder) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(BackupSetPath(folder.Folder), ec));
}

}  // namespace

BackupRestore PlanRestoreBackup(const GameFolder& folder, FileLayer& files) {
  if (!folder.CanLoad) throw std::logic_error("the game folder's data file set is incomplete");
  files.ConfineTo(folder.Folder);
  if (HasSet(folder)) return PlanFromSet(folder, files, BackupSetPath(folder.Folder));
  return PlanWithoutSet(folder, files);
}

std::vector<TableBackup> BackupsNoSetClaims(const GameFolder& folder, FileLayer& files) {
  std::vector<TableBackup> older;
  if (!HasSet(folder)) return older;
  const fs::path game = folder.Folder;
  const fs::path setFile = BackupSetPath(game);
  BackupSet set;
  try {
    set = ParseBackupSet(ReadBackup(files, setFile), setFile, game);
  } catch (const GameFileError&) {
    return older;  // the restore names what is wrong with the set
  }
  for (const fs::path& table : ProtectableTables(folder)) {
    const bool claimed = std::any_of(set.Tables.begin(), set.Tables.end(),
                                     [&](const BackupSetTable& t) { return t.Table == table; });
    if (HasBackup(table) && !claimed)
      older.push_back({table, BackupName(table), FileModified(BackupName(table))});
  }
  return older;
}

}  // namespace vehiquo
