#include "core/change/recovery.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <system_error>

#include "core/change/journal.h"
#include "core/files/fileio.h"
#include "core/files/folderlock.h"
#include "core/game/gamefolder.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

}  // namespace

// Temporary files of copies that a crash cut short; the copies they would have
// become are not needed any more.
static void DeleteCopyTemporaries(FileLayer& files, const std::vector<fs::path>& tables,
                                  const fs::path& journalPath) {
  files.RemoveTemporariesOf(journalPath);
  for (const fs::path& table : tables) {
    if (table.empty()) continue;
    files.RemoveTemporariesOf(table);
    files.RemoveTemporariesOf(UndoCopyName(table));
    files.RemoveTemporariesOf(BackupName(table));
    files.RemoveTemporariesOf(PendingBackupName(table));
  }
}

// The write probes of a run killed during its checks, in the folders files go to.
static void DeleteProbeLeftovers(FileLayer& files, const fs::path& gameFolder) {
  for (const char* folder : {"maps", "models"}) {
    const fs::path path = ResolveGamePath(gameFolder, folder);
    std::error_code ec;
    if (fs::is_directory(path, ec)) files.RemoveProbeLeftovers(path);
  }
}

namespace {

// Puts every table that differs from its undo copy back from it, or none: a failure puts
// the tables already replaced back from memory. The copies stay; the caller deletes them.
void RestoreTablesTogether(FileLayer& files, const std::vector<UndoCopyState>& copies,
                           RecoveryReport& report) {
  struct Current {
    fs::path Table;
    std::optional<std::string> Bytes;  // none: the table was missing
  };
  std::vector<Current> current;
  try {
    for (const UndoCopyState& copy : copies) {
      if (!copy.Differs) continue;
      current.push_back({copy.Table, copy.TableMissing
                                         ? std::nullopt
                                         : std::optional(files.ReadWholeFile(copy.Table, false))});
      if (!copy.TableMissing) files.ClearReadOnly(copy.Table);
    }
  } catch (const PreflightError&) {
    throw;
  } catch (...) {
    throw PreflightError(CurrentFailure());
  }
  std::size_t replacing = 0;
  try {
    for (; replacing < current.size(); ++replacing)
      files.CopyFile(UndoCopyName(current[replacing].Table), current[replacing].Table);
  } catch (...) {
    const ErrorInfo failure = CurrentFailure();
    try {
      // A copy that failed left its table as it was: only those before it changed.
      for (std::size_t k = replacing; k-- > 0;) {
        if (current[k].Bytes)
          files.ReplaceFile(current[k].Table, *current[k].Bytes);
        else
          files.RemoveFile(current[k].Table);
      }
    } catch (const GameFileError& e) {
      throw RollbackFailedError(failure, e.Info());
    } catch (...) {
      throw RollbackFailedError(failure, CurrentFailure());
    }
    throw RolledBackError(failure);
  }
  for (const Current& table : current) report.Steps.push_back({RecoveryStepKind::RestoredTable, table.Table});
}

// Undo copies without a journal, as `choice` says.
void HandleUndoCopies(FileLayer& files, UndoCopyChoice choice, RecoveryReport& report) {
  switch (choice) {
    case UndoCopyChoice::Keep:
      report.Outcome = RecoveryOutcome::ChoiceNeeded;
      return;
    case UndoCopyChoice::Restore:
      RestoreTablesTogether(files, report.UndoCopies, report);
      for (const UndoCopyState& copy : report.UndoCopies) files.RemoveFile(copy.Copy);
      report.Outcome = RecoveryOutcome::RestoredUndoCopies;
      return;
    case UndoCopyChoice::Discard:
      for (const UndoCopyState& copy : report.UndoCopies) {
        files.RemoveFile(copy.Copy);
        report.Steps.push_back({RecoveryStepKind::DiscardedUndoCopy, copy.Copy});
      }
      report.Outcome = RecoveryOutcome::DiscardedUndoCopies;
      return;
  }
}

}  // namespace

RecoveryReport RecoverGameFolder(const fs::path& gameFolder, const std::vector<fs::path>& tables,
                                 FileLayer& files, UndoCopyChoice choice) {
  const FolderLock lock(FolderLockPath(gameFolder), LockMode::Exclusive, gameFolder);
  files.ConfineTo(gameFolder);
  RecoveryReport report;
  const fs::path journalPath = JournalPath(gameFolder);
  if (Exists(journalPath)) {
    if (choice == UndoCopyChoice::Discard)
      throw PreflightError({.Kind = ErrorKind::JournalBlocksDiscard, .File = journalPath});
    Journal journal = ParseJournal(files.ReadWholeFile(journalPath, false), journalPath);
    BindJournal(journal, gameFolder, journalPath);
    switch (journal.State) {
      case JournalState::Prepared:
        report.Outcome = RecoveryOutcome::RolledBack;
        report.Steps.push_back({RecoveryStepKind::NothingChanged});
        break;
      case JournalState::Active:
        for (auto step = journal.Steps.rbegin(); step != journal.Steps.rend(); ++step) {
          UndoAssetStep(files, *step);
          report.Steps.push_back({step->Kind == FileStepKind::Rename ? RecoveryStepKind::UndidRename
                                                                     : RecoveryStepKind::UndidChange,
                                  step->Target});
        }
        for (const fs::path& table : journal.Tables) {
          if (!Exists(UndoCopyName(table)) || SameBytes(files, UndoCopyName(table), table)) continue;
          files.CopyFile(UndoCopyName(table), table);
          report.Steps.push_back({RecoveryStepKind::RestoredTable, table});
        }
        report.Outcome = RecoveryOutcome::RolledBack;
        break;
      case JournalState::Committed:
        PromotePendingBackups(files, journal.Tables);
        report.Outcome = RecoveryOutcome::Completed;
        report.Steps.push_back({RecoveryStepKind::Completed});
        break;
    }
    DeleteLeftovers(files, journal, journalPath);
    DeleteCopyTemporaries(files, journal.Tables, journalPath);
    DeleteCopyTemporaries(files, tables, journalPath);
    DeleteProbeLeftovers(files, gameFolder);
    return report;
  }
  std::vector<fs::path> named;
  std::copy_if(tables.begin(), tables.end(), std::back_inserter(named),
               [](const fs::path& t) { return !t.empty(); });
  try {
    report.UndoCopies = FindLeftovers(gameFolder, named, files).UndoCopies;
  } catch (...) {
    throw PreflightError(CurrentFailure());  // only read so far
  }
  if (!report.UndoCopies.empty()) {
    HandleUndoCopies(files, choice, report);
    if (report.Outcome == RecoveryOutcome::ChoiceNeeded) return report;  // changes nothing
  }
  DeleteCopyTemporaries(files, tables, journalPath);
  DeleteProbeLeftovers(files, gameFolder);
  return report;
}

}  // namespace vehiquo
