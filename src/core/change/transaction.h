#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/change/changeplan.h"
#include "core/change/journal.h"
#include "core/change/leftovers.h"
#include "core/format/errors.h"

namespace vehiquo {

class FileLayer;

// Copies beside a table: its last three characters replaced (carindex.def -> carindex.vqh).
[[nodiscard]] std::filesystem::path UndoCopyName(const std::filesystem::path& table);
[[nodiscard]] std::filesystem::path BackupName(const std::filesystem::path& table);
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

// The lock file that lets one run at a time change `gameFolder`; it stays in tables/.
[[nodiscard]] std::filesystem::path FolderLockPath(const std::filesystem::path& gameFolder);

struct TransactionOptions {
  bool Backups = false;
};

// Runs the plan under the folder's lock; throws PreflightError (nothing written: also
// when another run holds the lock), RolledBackError (all undone)
// or RollbackFailedError (recovery needed).
void RunTransaction(const ChangePlan& plan, FileLayer& files, const TransactionOptions& options);

enum class RecoveryStepKind {
  NothingChanged,     // the operation had not changed anything yet
  UndidChange,        // File: an asset installed or removed is as before
  UndidRename,        // File: an asset renamed has its old name again
  RestoredTable,      // File: a table was put back from its undo copy
  Completed,          // the operation had committed; its undo copies were removed
  DiscardedUndoCopy,  // File: an undo copy without a journal was deleted
};

struct RecoveryStep {
  RecoveryStepKind Kind = RecoveryStepKind::NothingChanged;
  std::filesystem::path File;

  friend bool operator==(const RecoveryStep&, const RecoveryStep&) = default;
};

// What to do with undo copies found without a journal. Nothing says how old they are, so
// they are never copied over the tables unless the player says so.
enum class UndoCopyChoice {
  Keep,     // list them and change nothing
  Restore,  // put every table back from its copy, all or none, then delete the copies
  Discard,  // delete the copies, leave the tables
};

enum class RecoveryOutcome {
  NothingFound,
  RolledBack,           // journal: the tables are as before the interrupted operation
  Completed,            // journal: it had committed; its leftovers were removed
  ChoiceNeeded,         // undo copies without a journal, left as they are (UndoCopies)
  RestoredUndoCopies,   // undo copies without a journal were put back and deleted
  DiscardedUndoCopies,  // undo copies without a journal were deleted
};

struct RecoveryReport {
  RecoveryOutcome Outcome = RecoveryOutcome::NothingFound;
  std::vector<UndoCopyState> UndoCopies;  // without a journal: each copy as it was found
  std::vector<RecoveryStep> Steps;
  [[nodiscard]] bool Found() const { return Outcome != RecoveryOutcome::NothingFound; }
};

// Finishes an interrupted transaction in `gameFolder`: before its commit everything is
// undone, after it only the leftovers go; `choice` then does not matter, except that
// Discard is refused (PreflightError, JournalBlocksDiscard) rather than drop a change
// half applied. Undo copies of `tables` without a journal are handled as `choice` says;
// Restore throws PreflightError (nothing changed), RolledBackError (the tables put back
// as they were, the copies kept) or RollbackFailedError. Other GameFileErrors: a step
// failed; what is left stays for a retry.
RecoveryReport RecoverGameFolder(const std::filesystem::path& gameFolder,
                                 const std::vector<std::filesystem::path>& tables, FileLayer& files,
                                 UndoCopyChoice choice = UndoCopyChoice::Keep);

}  // namespace vehiquo
