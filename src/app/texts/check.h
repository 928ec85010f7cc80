#pragma once

// The health check of the game folder and the damage a load found.
// Each exists in German, English and French; %n marks a value filled in by the caller.

#include <QString>

#include "app/texts/languages.h"

namespace vehiquo::app {

enum class CheckText {
  CheckTitle,
  CheckSummary,  // %1 tables checked, %2 damage findings, %3 notes
  CheckHealthy,
  CheckDamaged,
  CheckNotAGame,  // %1 the folder
  FindingDamage,
  FindingNote,
  NoteVehicleUnresolved,  // %1 car numbers
  NoteModelFilesNotLoose,
  NotePreviewNotLoose,
  NoteNamesDiffer,
  NoteTexturesNotLoose,  // %1 car numbers
  NoteBackup,           // %1 the backup's date
  NoteBackupUnclaimed,  // the same
  Copy,
  Close,
  LoadDamagedTitle,
  LoadDamaged,
};

inline constexpr int kCheckTextCount = static_cast<int>(CheckText::LoadDamaged) + 1;

[[nodiscard]] QString TextFor(CheckText text, Language language);

}  // namespace vehiquo::app
