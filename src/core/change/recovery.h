#pragma once

// Finishing what an interrupted run left in a game folder: its journal, or undo copies
// of tables without one.

#include <filesystem>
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
