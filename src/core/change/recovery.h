#pragma once

// Finishing what an interrupted run left in a game folder: its journal, or undo copies
// of tables without one.

#include <filesystem>
#include <optional>
#include <vector>

#include "core/change/leftovers.h"
#include "core/change/transaction.h"

namespace vehiquo {

class FileLayer;

enum class RecoveryStepKind {
  NothingChanged,     // the operation had not changed anything yet
  UndidChange,        // File: an asset installed or removed is as before
  UndidRename,        // File: an asset renamed has its old name again
  RestoredTable,      // File: a table was put back from its undo copy
  Completed,          // the operation had committed; its undo copies were removed
  DiscardedUndoCopy,  // File: an undo copy without a journal was deleted
  RemovedLeftover,    // File: another leftover of the run was deleted (a pending backup, a forgotten journal)
  // File: a folder holds the name a committed run's backup was to take; the folder stays and
  // that table has no backup of the run (its pending backup was deleted), so the run's backup
  // set, kept all the same, cannot be restored.
  BackupNameTaken,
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
  // Delete a journal that cannot be used here (it does not parse, or was written elsewhere
  // and its files here differ) and every leftover of its run; the tables stay as they are.
  Forget,
};

// Whether Discard and Forget go on when the tables as they are would be damaged: the
// player is asked a second time first.
enum class DamagedTables { Refuse, Keep };

enum class RecoveryOutcome {
  NothingFound,
  RolledBack,           // journal: the tables are as before the interrupted operation
  Completed,            // journal: it had committed; its leftovers were removed
  ChoiceNeeded,         // undo copies without a journal, left as they are (UndoCopies)
  RestoredUndoCopies,   // undo copies without a journal were put back and deleted
  DiscardedUndoCopies,  // undo copies without a journal were deleted
  Forgotten,            // a journal that could not be used and the run's leftovers were deleted
};

struct RecoveryReport {
  RecoveryOutcome Outcome = RecoveryOutcome::NothingFound;
  std::vector<UndoCopyState> UndoCopies;  // without a journal: each copy as it was found
  std::vector<RecoveryStep> Steps;
  // Set when the journal was written for this folder under another path (it was moved or
  // renamed since) and was recovered here because its files hold what it recorded.
  std::filesystem::path MovedFrom;
  [[nodiscard]] bool Found() const { return Outcome != RecoveryOutcome::NothingFound; }
};

// Finishes an interrupted transaction in `gameFolder`: before its commit everything is
// undone, after it only the leftovers go (a backup whose name a folder holds is given up,
// and the report names the folder), and putting undo copies back is finished;
// `choice` then does not matter, except that Discard and Forget are refused
// (PreflightError, JournalBlocksDiscard) rather than drop a change half applied. A journal
// that cannot be used here is refused (PreflightError: JournalUnreadable, ForeignJournal,
// JournalFileDiffers) unless the choice is Forget.
//
// Undo copies of `tables` without a journal are handled as `choice` says. Restore is
// refused (UndoCopiesDamaged) unless the tables they give load without damage, then
// journalled: once started it is finished, by a later recovery if need be. It throws
// PreflightError (nothing changed), RolledBackError (the tables put back as they were, the
// copies kept) or RollbackFailedError. Discard and Forget are refused (TablesDamaged)
// when the tables as they are would be damaged, unless `damaged` says Keep.
// Other GameFileErrors: a step failed; what is left stays for a retry.
RecoveryReport RecoverGameFolder(const std::filesystem::path& gameFolder,
                                 const std::vector<std::filesystem::path>& tables, FileLayer& files,
                                 UndoCopyChoice choice = UndoCopyChoice::Keep,
                                 DamagedTables damaged = DamagedTables::Refuse);

// Why the journal in `gameFolder` cannot be used here (JournalUnreadable, ForeignJournal,
// JournalFileDiffers), or nothing when there is none or it can. Reads only.
[[nodiscard]] std::optional<ErrorInfo> JournalProblem(const std::filesystem::path& gameFolder,
                                                      FileLayer& files);

// The files Forget would delete, the journal first. Reads only.
[[nodiscard]] std::vector<std::filesystem::path> LeftoversToForget(
    const std::filesystem::path& gameFolder, const std::vector<std::filesystem::path>& tables);

}  // namespace vehiquo
