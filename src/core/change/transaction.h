#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/change/changeplan.h"
#include "core/change/journal.h"
#include "core/change/leftovers.h"
#include "core/format/errors.h"

namespace vehiquo {

class FileLayer;

// A copy beside a table: its last three characters replaced by `ending`
// (carindex.def -> carindex.vqh).
[[nodiscard]] std::filesystem::path SafetyCopyName(const std::filesystem::path& table, std::string_view ending);
[[nodiscard]] inline std::filesystem::path UndoCopyName(const std::filesystem::path& table) {
  return SafetyCopyName(table, "vqh");
}
[[nodiscard]] inline std::filesystem::path BackupName(const std::filesystem::path& table) {
  return SafetyCopyName(table, "bak");
}
// The undo copy of an asset file keeps the whole name (car07.bmp -> car07.bmp.vqh), so
// two assets that differ only in their extension get different copies.
[[nodiscard]] std::filesystem::path AssetUndoName(const std::filesystem::path& asset);
// The safety copies of a list of tables, in the list's order. Each throws
// FileAccessError at the first file it cannot handle.
void ClearReadOnly(FileLayer& files, const std::vector<std::filesystem::path>& tables);
void MakeUndoCopies(FileLayer& files, const std::vector<std::filesystem::path>& tables);
void MakeBackups(FileLayer& files, const std::vector<std::filesystem::path>& tables);
// Backups are made beside their final name and take it only when the operation has
// committed, so a failed run keeps the backups of the last one that succeeded.
[[nodiscard]] std::filesystem::path PendingBackupName(const std::filesystem::path& table);
void MakePendingBackups(FileLayer& files, const std::vector<std::filesystem::path>& tables);
void PromotePendingBackups(FileLayer& files, const std::vector<std::filesystem::path>& tables);
// Tables without an undo copy are left as they are.
void RestoreFromUndoCopies(FileLayer& files, const std::vector<std::filesystem::path>& tables);
void DeleteUndoCopies(FileLayer& files, const std::vector<std::filesystem::path>& tables);

// The plan was refused before anything was written: a table changed since loading,
// a file that cannot be opened for writing, a missing source file, leftovers of an
// interrupted operation.
class PreflightError final : public GameFileError {
 public:
  using GameFileError::GameFileError;
};

// Applying failed and every change was undone; the error is the failure's.
class RolledBackError final : public GameFileError {
 public:
  using GameFileError::GameFileError;
};

// Applying failed and undoing failed too: the undo copies and the journal are kept for
// RecoverGameFolder. The error is the failure's; UndoFailure tells why undoing failed.
class RollbackFailedError final : public GameFileError {
 public:
  RollbackFailedError(const ErrorInfo& failure, ErrorInfo undoFailure)
      : GameFileError(failure, undoFailure.File.string() + ": " + EnglishReason(failure) +
                                   "; undoing it failed too (" + EnglishReason(undoFailure) +
                                   "): the undo copies are kept for recovery"),
        undoFailure_(std::move(undoFailure)) {}
  [[nodiscard]] const ErrorInfo& UndoFailure() const noexcept { return undoFailure_; }

 private:
  ErrorInfo undoFailure_;
};

// Applying committed, but finishing the run failed, and trying once more, as recovery
// would, failed too: the change is made, and its journal and leftovers stay for
// RecoverGameFolder, which finishes it. The error is the last failure's.
class CommittedUnsettledError final : public GameFileError {
 public:
  using GameFileError::GameFileError;
};

// The lock file that lets one run at a time change `gameFolder`; it stays in tables/.
[[nodiscard]] std::filesystem::path FolderLockPath(const std::filesystem::path& gameFolder);

// Throws PreflightError (FolderNotWritable) when this user may not write to the game
// folder: every change, and recovery, asks first, before the lock file is made.
void RefuseUnwritableFolder(const std::filesystem::path& gameFolder);

struct TransactionOptions {
  bool Backups = false;
};

// The checks a run makes before its first write, for a dry run: throws PreflightError
// where RunTransaction would refuse before writing. Writes nothing, not even the
// probe files that test whether a folder takes new files.
void CheckTransaction(const ChangePlan& plan, FileLayer& files, const TransactionOptions& options);

// Runs the plan under the folder's lock; throws PreflightError (nothing written: also
// when another run holds the lock), RolledBackError (all undone),
// RollbackFailedError (recovery needed) or CommittedUnsettledError (changed; recovery
// finishes it). Returning means the change is made and nothing of the run is left.
void RunTransaction(const ChangePlan& plan, FileLayer& files, const TransactionOptions& options);

// Shared with recovery, which finishes what a run left.
// Whether a table still holds its undo copy's bytes (then nothing needs copying back).
[[nodiscard]] bool SameBytes(FileLayer& files, const std::filesystem::path& a,
                             const std::filesystem::path& b);
// Undoes one asset step as far as it got; safe to repeat.
void UndoAssetStep(FileLayer& files, const JournalEntry& step);
// Removes what a finished (committed or undone) transaction leaves behind.
void DeleteLeftovers(FileLayer& files, const Journal& journal, const std::filesystem::path& journalPath);
// Finishes a committed transaction: its backups take their names, then its leftovers
// go, the journal last. Safe to repeat after a failure at any step. With `forgoTakenNames`
// a backup whose name a folder holds is given up (its pending backup deleted) rather than
// stop there; the folders are returned.
std::vector<std::filesystem::path> SettleCommitted(FileLayer& files, const Journal& journal,
                                                   const std::filesystem::path& journalPath,
                                                   bool forgoTakenNames = false);
// What the exception in flight says, as data; a failure that is not one of ours (an
// allocation that failed, say) is still a failure to undo. Call only inside a catch.
[[nodiscard]] ErrorInfo CurrentFailure();

}  // namespace vehiquo
