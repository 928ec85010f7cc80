#include "core/change/transaction.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "core/change/backupset.h"
#include "core/files/fileio.h"
#include "core/files/folderlock.h"
#include "core/format/sha256.h"
#include "core/game/gamefolder.h"

namespace vehiquo {
namespace fs = std::filesystem;

fs::path SafetyCopyName(const fs::path& table, std::string_view ending) {
  // Native characters, so a folder name outside the code page survives on Windows.
  fs::path::string_type name = table.native();
  name.resize(name.size() >= 3 ? name.size() - 3 : 0);
  name.append(ending.begin(), ending.end());
  return fs::path(std::move(name));
}

fs::path AssetUndoName(const fs::path& asset) {
  fs::path undo = asset;
  undo += ".vqh";
  return undo;
}

void ClearReadOnly(FileLayer& files, const std::vector<fs::path>& tables) {
  for (const fs::path& table : tables) files.ClearReadOnly(table);
}

void MakeUndoCopies(FileLayer& files, const std::vector<fs::path>& tables) {
  for (const fs::path& table : tables) files.CopyFile(table, UndoCopyName(table));
}

void MakeBackups(FileLayer& files, const std::vector<fs::path>& tables) {
  for (const fs::path& table : tables) files.CopyFile(table, BackupName(table));
}

fs::path PendingBackupName(const fs::path& table) {
  fs::path pending = BackupName(table);
  pending += ".new";
  return pending;
}

void MakePendingBackups(FileLayer& files, const std::vector<fs::path>& tables) {
  for (const fs::path& table : tables) files.CopyFile(table, PendingBackupName(table));
}

void PromotePendingBackups(FileLayer& files, const std::vector<fs::path>& tables) {
  for (const fs::path& table : tables) {
    std::error_code ec;
    if (!fs::exists(PendingBackupName(table), ec)) continue;
    files.RemoveFile(BackupName(table));
    files.RenameFile(PendingBackupName(table), BackupName(table));
  }
}

void RestoreFromUndoCopies(FileLayer& files, const std::vector<fs::path>& tables) {
  for (const fs::path& table : tables) {
    std::error_code ec;
    if (fs::exists(UndoCopyName(table), ec)) files.CopyFile(UndoCopyName(table), table);
  }
}

void DeleteUndoCopies(FileLayer& files, const std::vector<fs::path>& tables) {
  for (const fs::path& table : tables) files.RemoveFile(UndoCopyName(table));
}

namespace {

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// Anything at all at the name, a link to nothing included.
bool Taken(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

// Whether a table still holds its undo copy's bytes: then there is nothing to copy back,
// which also spares a full disk the write.
bool SameBytes(FileLayer& files, const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (!Exists(b) || fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
  return files.ReadWholeFile(a, false) == files.ReadWholeFile(b, false);
}

// Undoes one asset step as far as it got; safe to repeat.
void UndoAssetStep(FileLayer& files, const JournalEntry& step) {
  switch (step.Kind) {
    case FileStepKind::Install:
      files.RemoveTemporariesOf(step.Target);
      if (step.Replaced) {
        if (Exists(AssetUndoName(step.Target))) {
          files.RemoveFile(step.Target);
          files.RenameFile(AssetUndoName(step.Target), step.Target);
        }
      } else {
        files.RemoveFile(step.Target);
      }
      break;
    case FileStepKind::Remove:
      if (Exists(AssetUndoName(step.Target)) && !Exists(step.Target))
        files.RenameFile(AssetUndoName(step.Target), step.Target);
      break;
    case FileStepKind::Rename:
      if (Exists(step.Target) && !Exists(step.Source)) files.RenameFile(step.Target, step.Source);
      break;
  }
}

// What the exception in flight says, as data; a failure that is not one of ours (an
// allocation that failed, say) is still a failure to undo.
ErrorInfo CurrentFailure() {
  try {
    throw;
  } catch (const Error& e) {
    return e.Info();
  } catch (const std::exception& e) {
    return {.Kind = ErrorKind::Unexpected, .Text = e.what()};
  } catch (...) {
    return {.Kind = ErrorKind::Unexpected, .Text = "unknown exception"};
  }
}

std::vector<fs::path> SettleCommitted(FileLayer& files, const Journal& journal, const fs::path& journalPath,
                                      bool forgoTakenNames) {
  std::vector<fs::path> forgone;
  if (forgoTakenNames && !journal.BackupSet.empty()) {
    std::error_code ec;
    for (const fs::path& table : journal.Tables) {
      if (!fs::is_directory(fs::symlink_status(BackupName(table), ec))) continue;
      // The folder is the player's; the table goes without this run's backup.
      files.RemoveFile(PendingBackupName(table));
      forgone.push_back(BackupName(table));
    }
  }
  PromoteBackupSet(files, journal);
  DeleteLeftovers(files, journal, journalPath);
  return forgone;
}

// Removes what a finished (committed or undone) transaction leaves behind.
void DeleteLeftovers(FileLayer& files, const Journal& journal, const fs::path& journalPath) {
  for (const JournalEntry& step : journal.Steps)
    if (step.Kind != FileStepKind::Rename) files.RemoveFile(AssetUndoName(step.Target));
  DeleteUndoCopies(files, journal.Tables);
  // Pending backups are the run's own only when it made backups: a run without them
  // refused nothing at those names and must leave whatever is there.
  if (!journal.BackupSet.empty()) {
    for (const fs::path& table : journal.Tables) files.RemoveFile(PendingBackupName(table));
    files.RemoveFile(PendingBackupSetPath(journal.Root));
    files.RemoveTemporariesOf(PendingBackupSetPath(journal.Root));
  }
  for (const fs::path& table : journal.Tables) files.RemoveTemporariesOf(table);
  // The journal last: while it is there, recovery finishes this.
  files.RemoveTemporariesOf(journalPath);
  files.RemoveFile(journalPath);
}

namespace {

// The error of a step that failed on `file`'s behalf (a probe file for its folder).
ErrorInfo Concerning(ErrorInfo info, const fs::path& file) {
  info.File = file;
  return info;
}

// What a file takes on disk: whole allocation units. A table of a few bytes more than
// the free bytes still needs a unit more, and thousands of small files add up.
constexpr std::uintmax_t kAllocationUnit = 4096;

std::uintmax_t OnDisk(std::uintmax_t size) {
  return (size + kAllocationUnit - 1) / kAllocationUnit * kAllocationUnit;
}

// The journal and the backup set list every table and asset step; a generous guess of
// their size, each written once more as a temporary file while it is replaced.
std::uintmax_t JournalBytes(const ChangePlan& plan) {
  std::uintmax_t bytes = 512;
  for (const TableChange& table : plan.Tables) bytes += table.Table.native().size() + 160;
  for (const AssetStep& step : plan.Assets)
    bytes += step.Source.native().size() + step.Target.native().size() + 160;
  return 2 * OnDisk(bytes);
}

// The undo copies, the backups, the growth of the tables, one table's temporary file,
// the installed files, the journal and the backup set must all fit before anything is
// written: a full disk half way would leave rollback without room either.
void CheckFreeSpace(const ChangePlan& plan, const FileLayer& files, const TransactionOptions& options,
                    std::uintmax_t assetBytes) {
  if (plan.Tables.empty()) return;
  std::uintmax_t needed = assetBytes + JournalBytes(plan) * (options.Backups ? 2 : 1);
  std::uintmax_t largest = 0;
  for (const TableChange& table : plan.Tables) {
    const std::uintmax_t now = OnDisk(table.Loaded.size());
    const std::uintmax_t next = OnDisk(table.NextSize());
    needed += now * (options.Backups ? 2 : 1);
    if (next > now) needed += next - now;
    largest = std::max(largest, next);
  }
  needed += largest;
  const fs::path folder = plan.Tables.front().Table.parent_path();
  const std::optional<std::uintmax_t> available = files.FreeSpace(folder);
  if (!available) return;  // the system does not say
  if (*available < needed)
    throw PreflightError({.Kind = ErrorKind::NotEnoughSpace,
                          .File = folder,
                          .Count = static_cast<std::int64_t>(*available),
                          .Limit = static_cast<std::int64_t>(needed)});
}

// Why the entry at `file` is no regular file (a folder, a link, a pipe or device), or
// nothing when it is one or is missing.
std::optional<ErrorKind> NotAFile(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (!fs::exists(status) || fs::is_regular_file(status)) return std::nullopt;
  if (fs::is_symlink(status)) return ErrorKind::SymbolicLink;
  if (fs::is_directory(status)) return ErrorKind::DirectoryInTheWay;
  return ErrorKind::NotARegularFile;
}

// An undo copy's name taken: by a copy of an interrupted run, or by something else that
// the run would stumble on, named as what it is.
[[noreturn]] void RefuseTakenUndoName(const fs::path& copy) {
  throw PreflightError({.Kind = NotAFile(copy).value_or(ErrorKind::UndoCopyPresent), .File = copy});
}

// Nothing a run with backups would write over or delete may be there before it: such a
// file is no run's (a stray or something planted), and only the player may remove it.
// Nor may anything but a file be where a backup takes its name after the commit: the
// step would fail with the change already made.
void CheckBackupPlaces(const ChangePlan& plan) {
  std::error_code ec;
  const auto refuse = [](ErrorKind kind, const fs::path& file) {
    throw PreflightError({.Kind = kind, .File = file});
  };
  const auto unclaimed = [&](const fs::path& file) {
    if (!fs::exists(fs::symlink_status(file, ec))) return;
    refuse(fs::is_directory(fs::symlink_status(file, ec)) ? ErrorKind::DirectoryInTheWay
                                                          : ErrorKind::LeftoverUnclaimed,
           file);
  };
  const auto fileOrNothing = [&](const fs::path& file) {
    if (const std::optional<ErrorKind> kind = NotAFile(file)) refuse(*kind, file);
  };
  for (const TableChange& table : plan.Tables) {
    unclaimed(PendingBackupName(table.Table));
    fileOrNothing(BackupName(table.Table));
  }
  unclaimed(PendingBackupSetPath(plan.GameFolder));
  fileOrNothing(BackupSetPath(plan.GameFolder));
  const fs::path kept = BackupFilesFolder(plan.GameFolder);
  const fs::file_status keptStatus = fs::symlink_status(kept, ec);
  if (fs::is_symlink(keptStatus)) refuse(ErrorKind::SymbolicLink, kept);
  if (fs::exists(keptStatus) && !fs::is_directory(keptStatus)) refuse(ErrorKind::NotAFolder, kept);
}

// The folders the run creates before it installs anything: each name must be free or
// hold a folder already, and the folder above must take a new entry.
void CheckFoldersToCreate(const ChangePlan& plan, FileLayer& files) {
  for (const fs::path& folder : plan.FoldersToCreate) {
    native::EntryType type = native::EntryType::Missing;
    try {
      type = files.Examine(folder).Type;
    } catch (const GameFileError& e) {
      throw PreflightError(Concerning(e.Info(), folder));
    }
    if (type == native::EntryType::Directory) continue;
    if (type == native::EntryType::Link)
      throw PreflightError({.Kind = ErrorKind::SymbolicLink, .File = folder});
    if (type != native::EntryType::Missing)
      throw PreflightError({.Kind = ErrorKind::NotAFolder, .File = folder});
    std::error_code ec;
    const native::Folder above = native::Folder::Open(folder.parent_path(), ec);
    if (above.IsOpen() && !native::MayCreateIn(above, ec) && !ec)
      throw PreflightError({.Kind = ErrorKind::FolderNotWritable, .File = folder.parent_path()});
  }
}

// `probeFolders` creates and removes a file in each folder files go to; a dry run, which
// writes nothing, leaves that out.
void Preflight(const ChangePlan& plan, FileLayer& files, const TransactionOptions& options,
               const fs::path& journalPath, bool probeFolders = true) {
  std::uintmax_t assetBytes = 0;
  if (Exists(journalPath)) throw PreflightError({.Kind = ErrorKind::Interrupted, .File = journalPath});
  // An undo copy of any table recovery knows, not only of this plan's (every plan
  // protects the text database), means an interrupted run whose choice (use the copies or
  // discard them) is still the player's: a change now could be undone by that choice later.
  for (const TableChange& table : plan.Tables)
    if (Taken(UndoCopyName(table.Table))) RefuseTakenUndoName(UndoCopyName(table.Table));
  if (!plan.Tables.empty()) {
    for (const std::string_view table :
         {kCarCyclopediaFile, kCarIndexFile, kVehiclesFile, kMenuDefFile, kManufacturerMenuFile}) {
      const fs::path copy = UndoCopyName(ResolveGamePath(plan.GameFolder, table));
      if (Taken(copy)) RefuseTakenUndoName(copy);
    }
  }
  for (const TableChange& table : plan.Tables) {
    bool unchanged = false;
    try {
      unchanged = files.FileHolds(table.Table, table.Loaded, false);
    } catch (const GameFileError& e) {
      throw PreflightError(Concerning(e.Info(), table.Table));
    }
    if (!unchanged) throw PreflightError({.Kind = ErrorKind::ChangedSinceLoad, .File = table.Table});
  }
  std::set<fs::path> folders;
  for (const AssetStep& step : plan.Assets) {
    if (Taken(AssetUndoName(step.Target))) RefuseTakenUndoName(AssetUndoName(step.Target));
    std::error_code ec;
    const fs::file_status target = fs::symlink_status(step.Target, ec);
    if (fs::is_directory(target))
      throw PreflightError({.Kind = ErrorKind::DirectoryInTheWay, .File = step.Target});
    if (fs::is_symlink(target)) throw PreflightError({.Kind = ErrorKind::SymbolicLink, .File = step.Target});
    if (step.Kind == FileStepKind::Install && step.Bytes) {
      bool unchanged = false;
      try {
        unchanged = step.Before ? files.FileHolds(step.Target, *step.Before, false)
                                : !fs::exists(fs::symlink_status(step.Target, ec));
      } catch (const GameFileError& e) {
        throw PreflightError(Concerning(e.Info(), step.Target));
      }
      if (!unchanged) throw PreflightError({.Kind = ErrorKind::ChangedSinceLoad, .File = step.Target});
      assetBytes += OnDisk(step.Bytes->size());
    } else if (step.Kind == FileStepKind::Install) {
      if (!fs::exists(fs::symlink_status(step.Source, ec)))
        throw PreflightError({.Kind = ErrorKind::SourceMissing, .File = step.Source});
      try {
        assetBytes += OnDisk(files.MeasureSource(step.Source, kMaxAssetFileSize));
      } catch (const GameFileError& e) {
        throw PreflightError(Concerning(e.Info(), step.Source));
      }
    }
    folders.insert(step.Target.parent_path());
  }
  CheckFoldersToCreate(plan, files);
  if (options.Backups) CheckBackupPlaces(plan);
  CheckFreeSpace(plan, files, options, assetBytes);
  if (!probeFolders) return;
  for (const fs::path& folder : folders) {
    if (std::find(plan.FoldersToCreate.begin(), plan.FoldersToCreate.end(), folder) !=
        plan.FoldersToCreate.end())
      continue;
    try {
      files.CheckFolderWritable(folder);
    } catch (const GameFileError& e) {
      throw PreflightError(Concerning(e.Info(), folder));
    }
  }
}

std::vector<JournalEntry> JournalSteps(const ChangePlan& plan);
std::vector<fs::path> TablePaths(const ChangePlan& plan);

// Read-only attributes off, every table opened for writing, undo copies, backups. Any
// failure undoes what was made here and leaves the tables untouched.
void Prepare(const ChangePlan& plan, FileLayer& files, const TransactionOptions& options, Journal& journal,
             const fs::path& journalPath) {
  try {
    WriteJournal(files, journalPath, journal);
    const std::vector<fs::path> tables = TablePaths(plan);
    ClearReadOnly(files, tables);
    for (const TableChange& table : plan.Tables) (void)files.MeasureFile(table.Table, true);
    // The copies' folder is flushed once, before the journal says they are there.
    files.DeferFolderFlushes();
    MakeUndoCopies(files, tables);
    if (options.Backups) MakePendingBackups(files, tables);
    files.FlushDeferredFolders();
    for (const fs::path& folder : plan.FoldersToCreate) files.CreateFolder(folder);
    journal.Steps = JournalSteps(plan);
    journal.State = JournalState::Active;
    WriteJournal(files, journalPath, journal);
  } catch (...) {
    files.FlushDeferredFolders();
    const ErrorInfo failure = CurrentFailure();
    try {
      DeleteLeftovers(files, journal, journalPath);
    } catch (const GameFileError&) {
      // The prepared journal stays; recovering it only deletes the copies.
    }
    throw PreflightError(failure);
  }
}

// The asset steps as the journal records them, all before the first is taken: undoing
// a step checks how far it got, so a journal written once covers any interruption.
std::vector<JournalEntry> JournalSteps(const ChangePlan& plan) {
  std::vector<JournalEntry> steps;
  std::set<fs::path> installed;
  for (const AssetStep& step : plan.Assets) {
    JournalEntry entry{step.Kind, false, step.Source, step.Target};
    if (step.Kind == FileStepKind::Install) {
      if (!installed.insert(step.Target).second) continue;  // a second install over our own file
      entry.Replaced = Exists(step.Target);
    }
    steps.push_back(std::move(entry));
  }
  return steps;
}

// `replaced` gets each table before it is replaced, so rollback restores only those.
void Apply(const ChangePlan& plan, FileLayer& files, const Journal& journal, std::vector<fs::path>& replaced,
           std::vector<char>& taken) {
  // The journal lists every step before the first is taken, undo copies keep the tables
  // and undoing an asset step checks how far it got, so the folders need to be on disk
  // only before the commit.
  files.DeferFolderFlushes();
  struct FlushAtEnd {
    FileLayer& Files;
    ~FlushAtEnd() { Files.FlushDeferredFolders(); }
  } flushAtEnd{files};
  for (const TableChange& table : plan.Tables) {
    if (!table.Changes()) continue;
    replaced.push_back(table.Table);
    files.ReplaceFile(table.Table, table.NextPieces());
  }
  std::set<fs::path> toReplace;
  for (const JournalEntry& entry : journal.Steps)
    if (entry.Kind == FileStepKind::Install && entry.Replaced) toReplace.insert(entry.Target);
  taken.assign(plan.Assets.size(), 0);
  for (std::size_t k = 0; k < plan.Assets.size(); ++k) {
    const AssetStep& step = plan.Assets[k];
    taken[k] = step.Kind == FileStepKind::Install ||
               Exists(step.Kind == FileStepKind::Remove ? step.Target : step.Source);
    switch (step.Kind) {
      case FileStepKind::Install:
        // Only the first install over a file of the user's moves it aside.
        if (toReplace.erase(step.Target) > 0) files.RenameFile(step.Target, AssetUndoName(step.Target));
        if (step.Bytes)
          files.ReplaceFile(step.Target, *step.Bytes);
        else
          files.CopyFile(step.Source, step.Target, kMaxAssetFileSize);
        break;
      case FileStepKind::Remove:
        if (Exists(step.Target)) files.RenameFile(step.Target, AssetUndoName(step.Target));
        break;
      case FileStepKind::Rename:
        if (Exists(step.Source)) files.RenameFile(step.Source, step.Target);
        break;
    }
  }
}

// What each file that recovery may overwrite or delete can hold during the run, so that
// the run can still be recovered after its folder was moved.
std::vector<JournalHash> JournalHashes(const ChangePlan& plan, FileLayer& files) {
  std::vector<JournalHash> hashes;
  for (const TableChange& table : plan.Tables) {
    const std::string before = Sha256Hex(table.Loaded);
    Sha256 next;
    for (const std::string_view piece : table.NextPieces()) next.Add(piece);
    hashes.push_back({table.Table, {before, next.HexDigest()}});
    hashes.push_back({UndoCopyName(table.Table), {before}});
    hashes.push_back({PendingBackupName(table.Table), {before}});
  }
  std::map<fs::path, std::vector<std::string>> installed;  // a later install over our own file
  for (const AssetStep& step : plan.Assets)
    if (step.Kind == FileStepKind::Install)
      installed[step.Target].push_back(
          Sha256Hex(step.Bytes ? *step.Bytes : files.ReadWholeFile(step.Source, false)));
  for (auto& [target, digests] : installed) hashes.push_back({target, std::move(digests)});
  return hashes;
}

// The set of this run's backups, written beside its final name before the commit: the
// tables as loaded, and what the asset steps did, as far as they did anything.
void WritePendingBackupSet(const ChangePlan& plan, FileLayer& files, const Journal& journal,
                           const std::vector<char>& taken) {
  BackupSet set{.Run = journal.BackupSet};  // made now
  for (const TableChange& table : plan.Tables)
    set.Tables.push_back({table.Table, Sha256Hex(table.Loaded), table.Loaded.size()});
  std::set<fs::path> replacing;
  for (const JournalEntry& entry : journal.Steps)
    if (entry.Kind == FileStepKind::Install && entry.Replaced) replacing.insert(entry.Target);
  std::set<fs::path> installed;
  const fs::path keptFiles = BackupFilesFolder(plan.GameFolder).lexically_normal();
  for (std::size_t k = 0; k < plan.Assets.size(); ++k) {
    const AssetStep& step = plan.Assets[k];
    if (!taken[k]) continue;
    const fs::path undo = AssetUndoName(step.Target);
    switch (step.Kind) {
      case FileStepKind::Install:
        if (!installed.insert(step.Target).second) break;  // the first entry hashes the last bytes
        if (replacing.count(step.Target) != 0)
          set.Files.push_back({BackupSetFileKind::Replaced,
                               step.Target,
                               {},
                               FileSha256(files, step.Target),
                               FileSha256(files, undo)});
        else
          set.Files.push_back(
              {BackupSetFileKind::Created, step.Target, {}, FileSha256(files, step.Target), {}});
        break;
      case FileStepKind::Remove:
        set.Files.push_back({BackupSetFileKind::Removed, step.Target, {}, {}, FileSha256(files, undo)});
        break;
      case FileStepKind::Rename: {
        // A file put back from an older set: that set goes at the commit, so undoing this
        // run removes the file rather than move it back there.
        const fs::path relative = step.Source.lexically_normal().lexically_relative(keptFiles);
        if (!relative.empty() && *relative.begin() != "..")
          set.Files.push_back(
              {BackupSetFileKind::Created, step.Target, {}, FileSha256(files, step.Target), {}});
        else
          set.Files.push_back({BackupSetFileKind::Renamed, step.Target, step.Source, {}, {}});
        break;
      }
    }
  }
  files.ReplaceFile(PendingBackupSetPath(plan.GameFolder), SerializeBackupSet(set, plan.GameFolder));
}

std::vector<fs::path> TablePaths(const ChangePlan& plan) {
  std::vector<fs::path> tables;
  for (const TableChange& table : plan.Tables) tables.push_back(table.Table);
  return tables;
}

// Puts everything back after `failure` and reports it: RolledBackError when the tables
// and files are as before, RollbackFailedError when undoing failed too. Only the tables
// in `replaced` changed, so only they are copied back.
[[noreturn]] void RollBack(FileLayer& files, const Journal& journal, const fs::path& journalPath,
                           const std::vector<fs::path>& replaced, const ErrorInfo& failure) {
  try {
    for (auto step = journal.Steps.rbegin(); step != journal.Steps.rend(); ++step)
      UndoAssetStep(files, *step);
    RestoreFromUndoCopies(files, replaced);
  } catch (const GameFileError& e) {
    throw RollbackFailedError(failure, e.Info());
  } catch (...) {
    throw RollbackFailedError(failure, CurrentFailure());
  }
  try {
    DeleteLeftovers(files, journal, journalPath);
  } catch (...) {
    // The tables are as before; the journal left here is undone again by recovery.
  }
  throw RolledBackError(failure);
}

}  // namespace

fs::path FolderLockPath(const fs::path& gameFolder) {
  return ResolveGamePath(gameFolder, kLockFile);
}

void RefuseUnwritableFolder(const fs::path& gameFolder) {
  if (const std::optional<ErrorInfo> refusal = FolderWriteRefusal(gameFolder)) throw PreflightError(*refusal);
}

namespace {

FolderLock LockFolder(const fs::path& gameFolder) {
  RefuseUnwritableFolder(gameFolder);
  try {
    return FolderLock(FolderLockPath(gameFolder), LockMode::Exclusive, gameFolder);
  } catch (const GameFileError& e) {
    throw PreflightError(e.Info());
  }
}

}  // namespace

void CheckTransaction(const ChangePlan& plan, FileLayer& files, const TransactionOptions& options) {
  RefuseUnwritableFolder(plan.GameFolder);
  try {
    Preflight(plan, files, options, JournalPath(plan.GameFolder), false);
  } catch (const PreflightError&) {
    throw;
  } catch (...) {
    throw PreflightError(CurrentFailure());
  }
}

void RunTransaction(const ChangePlan& plan, FileLayer& files, const TransactionOptions& options) {
  const FolderLock lock = LockFolder(plan.GameFolder);
  files.ConfineTo(plan.GameFolder);
  const fs::path journalPath = JournalPath(plan.GameFolder);
  Journal journal = NewJournal(plan.GameFolder);
  journal.Tables = TablePaths(plan);
  try {
    Preflight(plan, files, options, journalPath);
    journal.Hashes = JournalHashes(plan, files);
  } catch (const PreflightError&) {
    throw;
  } catch (...) {
    throw PreflightError(CurrentFailure());  // nothing written yet
  }

  if (options.Backups) journal.BackupSet = NewBackupRunId();
  Prepare(plan, files, options, journal, journalPath);

  std::vector<fs::path> replaced;
  std::vector<char> taken;
  try {
    Apply(plan, files, journal, replaced, taken);
    if (!journal.BackupSet.empty()) WritePendingBackupSet(plan, files, journal, taken);
    journal.State = JournalState::Committed;
    WriteJournal(files, journalPath, journal);
  } catch (...) {
    // Not committed: undo as far as it got.
    RollBack(files, journal, journalPath, replaced, CurrentFailure());
  }
  try {
    (void)SettleCommitted(files, journal, journalPath);
  } catch (...) {
    // Committed: the change stays. Finishing it is tried once more, as recovery would;
    // when that fails too, the run must not pass for settled.
    try {
      (void)SettleCommitted(files, journal, journalPath);
    } catch (...) {
      throw CommittedUnsettledError(CurrentFailure());
    }
  }
}

}  // namespace vehiquo
