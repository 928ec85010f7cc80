#pragma once

// The recovery of an interrupted operation: what its leftovers are, the choices, what was done.
// Each exists in German, English and French; %n marks a value filled in by the caller.

#include <QString>

#include "app/texts/languages.h"

namespace vehiquo::app {

enum class RecoveryText {
  RecoveryTitle,
  JournalFound,  // %1 the journal's file name
  JournalChoices,
  UndoCopiesFound,
  CopyDiffers,       // %1 copy, %2 its date, %3 table
  CopySame,          // the same
  CopyTableMissing,  // the same
  UndoCopyChoices,
  FinishOrUndo,
  UseCopies,
  DiscardCopies,
  LeaveAsItIs,
  RecoveredTitle,
  RecoveredRolledBack,
  RecoveredCompleted,
  RecoveredRestored,
  RecoveredDiscarded,
  RecoveryFailedTitle,
  RecoveryFailed,
  JournalUnusable,  // %1 the journal's file name, %2 why
  ForgetList,       // followed by the files
  ForgetChoices,
  ForgetJournal,
  CopiesUnusable,     // %1 the damage they would give
  KeepDamagedTables,  // %1 the damage
  RecoveredForgotten,
  RecoveredMoved,            // %1 the folder the journal was written for
  RecoveredBackupNameTaken,  // %1 the folder at a backup's name
};

inline constexpr int kRecoveryTextCount = static_cast<int>(RecoveryText::RecoveredBackupNameTaken) + 1;

[[nodiscard]] QString TextFor(RecoveryText text, Language language);

}  // namespace vehiquo::app
