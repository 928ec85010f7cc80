#pragma once

// Restoring the backups: the question, what was done, and what a failure left.
// Each exists in German, English and French; %n marks a value filled in by the caller.

#include <QString>

#include "app/texts/languages.h"

namespace vehiquo::app {

enum class RestoreText {
  RestoreTitle,
  RestoreQuestion,
  RestoreTable,  // %1 table, %2 backup, %3 its date
  RestoreSame,   // the same
  RestoreKeepsNow,
  RestoredTitle,
  Restored,
  RestoreFailedTitle,
  RestoreFailed,
  RestoreFilePutBack,       // %1 the file
  RestoreFileRemoved,       // %1 the file
  RestoreFileRenamedBack,   // %1 the old name, %2 the name it has
  RestoreFileKeptChanged,   // %1 the file
  RestoreFileKeptOccupied,  // %1 the file
  RestoreFileKeptNeeded,    // %1 the file, %2 the model that names it
  RestoreOlderBackup,       // %1 the backup, %2 its date
  RestoreWithoutSet,
};

inline constexpr int kRestoreTextCount = static_cast<int>(RestoreText::RestoreWithoutSet) + 1;

[[nodiscard]] QString TextFor(RestoreText text, Language language);

}  // namespace vehiquo::app
