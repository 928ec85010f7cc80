#pragma once

// The texts of what keeps the player's game safe: the questions before deleting a car,
// replacing files or restoring backups, and the recovery of an interrupted operation.
// Each exists in German, English and French; %n marks a value filled in by the caller.

#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>

#include "app/texts/languages.h"
#include "manifest/manifest.h"

namespace vehiquo::app {

enum class SafetyText {
  Yes,
  No,
  AndMore,  // %1 the number of names left out
  // Deleting a car.
  DeleteTitle,
  DeleteQuestion,  // %1 number, %2 name
  DeleteFiles,
  DeleteNoFiles,
  DeleteFileKept,  // %1 file, %2 the car that uses it
  DeleteRenumbers,
  DeleteBackups,
  DeleteNoBackups,
  // Replacing files with other content.
  ReplaceTitle,
  ReplaceList,
  ReplaceQuestion,
  // Leftovers of an interrupted operation.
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
  RecoveredMoved,  // %1 the folder the journal was written for
  // Restoring the backups.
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
  RestoreOlderBackup,       // %1 the backup, %2 its date
  RestoreWithoutSet,
  // The health check of the game folder, and damage found by a load.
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
  NoteBackup,           // %1 the backup's date
  NoteBackupUnclaimed,  // the same
  Copy,
  Close,
  LoadDamagedTitle,
  LoadDamaged,
  // The help file that no program opened.
  HelpNotOpenedTitle,
  HelpNotOpened,  // %1 the file
  // Opening a car's manifest into the wizard.
  OpenCarTitle,
  OpenCarFilter,
  ManifestRefused,       // %1 the manifest, %2 the reason
  ManifestFieldRefused,  // %1 the manifest, %2 the field, %3 the reason
  ManifestNotAManifest,
  ManifestRequired,
  ManifestWrongType,
  ManifestUnknownField,
  ManifestEmpty,
  ManifestTooLong,  // %1 bytes that fit
  ManifestNotInCodePage,
  ManifestForbiddenCharacter,
  ManifestOutsideFolder,  // %1 the path given
  ManifestFileMissing,    // the same
  ManifestNotAFile,       // the same
  ManifestWrongCount,
  ManifestOutOfRange,  // %1 the number given
  ManifestNoSuchName,  // %1 the name given
  ManifestAmbiguous,   // the same
  ManifestNotAChoice,  // %1 the value given
  OpenedCarToCorrect,  // %1 the manifest, %2 the reason
  // Why a control is disabled.
  WhyNotLoaded,
  WhyNoTables,
  WhyNoExplosion,
};

inline constexpr int kSafetyTextCount = static_cast<int>(SafetyText::WhyNoExplosion) + 1;

[[nodiscard]] QString SafetyTextFor(SafetyText text, Language language);

// Why a car's manifest cannot be opened, naming the field.
[[nodiscard]] QString ManifestErrorText(const manifest::ManifestError& error,
                                        const std::filesystem::path& file, Language language);

// A file's name; a file of the game folder as the game names it ("maps/car03.bmp").
[[nodiscard]] QString FileNameText(const std::filesystem::path& file);
[[nodiscard]] QString GameFileText(const std::filesystem::path& file,
                                   const std::filesystem::path& gameFolder);

// One name a line, indented; after ten lines the rest is counted ("and 3 more").
[[nodiscard]] QString NameList(const QStringList& names, Language language);

// A file's date and time as the language writes them.
[[nodiscard]] QString FileDateText(std::chrono::system_clock::time_point time, Language language);

}  // namespace vehiquo::app
