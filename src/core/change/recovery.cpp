#include "core/change/recovery.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <system_error>

#include "core/change/journal.h"
#include "core/files/fileio.h"
#include "core/files/folderlock.h"
#include "core/format/sha256.h"
#include "core/game/gamefolder.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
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

bool IsJournalProblem(ErrorKind kind) {
  return kind == ErrorKind::JournalUnreadable || kind == ErrorKind::ForeignJournal ||
         kind == ErrorKind::JournalFileDiffers;
}

// A journal written under another path is acted on only when every file it would overwrite
// or delete holds bytes it recorded: then the folder is the one it was written for, moved.
void CheckMovedJournal(FileLayer& files, const Journal& journal, const fs::path& journalPath) {
  if (journal.Version < 3) throw PreflightError({.Kind = ErrorKind::ForeignJournal, .File = journalPath});
  std::set<fs::path> touched;
  for (const fs::path& table : journal.Tables) {
    touched.insert(table);
    touched.insert(UndoCopyName(table));
    touched.insert(PendingBackupName(table));
  }
  for (const JournalEntry& step : journal.Steps) {
    if (step.Kind != FileStepKind::Install) continue;
    // Until the file of the player's is moved aside, nothing is done to it.
    if (step.Replaced && !Exists(AssetUndoName(step.Target))) continue;
    touched.insert(step.Target);
  }
  for (const fs::path& file : touched) {
    if (!Exists(file)) continue;
    const auto recorded = std::find_if(journal.Hashes.begin(), journal.Hashes.end(),
                                       [&](const JournalHash& h) { return h.File == file; });
    const bool matches = recorded != journal.Hashes.end() &&
                         std::find(recorded->Hashes.begin(), recorded->Hashes.end(),
                                   Sha256Hex(files.ReadWholeFile(file, false))) != recorded->Hashes.end();
    if (!matches) throw PreflightError({.Kind = ErrorKind::JournalFileDiffers, .File = file});
  }
}

struct UsableJournal {
  Journal Read;
  fs::path MovedFrom;  // empty: written here
};

// The journal, bound to `gameFolder`. Throws PreflightError when it cannot be used here.
UsableJournal ReadJournalHere(FileLayer& files, const fs::path& gameFolder, const fs::path& journalPath) {
  try {
    UsableJournal usable;
    try {
      usable.Read = ParseJournal(files.ReadWholeFile(journalPath, false), journalPath);
    } catch (const FormatError& e) {
      throw PreflightError({.Kind = ErrorKind::JournalUnreadable, .File = journalPath, .Text = e.Reason()});
    }
    const fs::path writtenFor = usable.Read.Identity;
    if (BindJournal(usable.Read, gameFolder, journalPath)) {
      CheckMovedJournal(files, usable.Read, journalPath);
      usable.MovedFrom = writtenFor;
    }
    return usable;
  } catch (const PreflightError&) {
    throw;
  } catch (...) {
    throw PreflightError(CurrentFailure());  // only read so far
  }
}

void RemoveIfThere(FileLayer& files, const fs::path& file, RecoveryStepKind kind, RecoveryReport& report) {
  if (!Exists(file)) return;
  files.RemoveFile(file);
  report.Steps.push_back({kind, file});
}

// Pending backups belong to a run that never committed; they would never take their names.
void RemovePendingBackups(FileLayer& files, const std::vector<fs::path>& tables, RecoveryReport& report) {
  for (const fs::path& table : tables)
    RemoveIfThere(files, PendingBackupName(table), RecoveryStepKind::RemovedLeftover, report);
}

ErrorInfo Damaged(ErrorKind kind, const ErrorInfo& damage) {
  return {.Kind = kind, .File = damage.File, .Text = EnglishReason(damage)};
}

// Refuses (before anything is written) to leave tables that would be damaged.
void RefuseDamage(const fs::path& gameFolder, FileLayer& files, const std::vector<fs::path>& fromUndoCopies,
                  ErrorKind kind) {
  std::vector<ErrorInfo> damage;
  try {
    damage = TableDamage(gameFolder, files, fromUndoCopies);
  } catch (...) {
    throw PreflightError(CurrentFailure());
  }
  if (!damage.empty()) throw PreflightError(Damaged(kind, damage.front()));
}

// The copies go, then the pending backups, and the journal last: until it goes, a later
// recovery finishes this.
void DropRestoredCopies(FileLayer& files, const Journal& journal, const fs::path& journalPath,
                        const std::vector<fs::path>& tables, RecoveryReport& report) {
  DeleteUndoCopies(files, journal.Tables);
  RemovePendingBackups(files, journal.Tables, report);
  RemovePendingBackups(files, tables, report);
  files.RemoveFile(journalPath);
}

// Puts every table that differs from its undo copy back from it, under a journal that
// says so: a failure puts the tables already replaced back from memory, a kill is
// finished by the next recovery.
void RestoreUndoCopies(FileLayer& files, const fs::path& gameFolder, const fs::path& journalPath,
                       const std::vector<fs::path>& tables, RecoveryReport& report) {
  struct Current {
    fs::path Table;
    std::optional<std::string> Bytes;  // none: the table was missing
  };
  std::vector<Current> current;
  Journal journal = NewJournal(gameFolder);
  journal.State = JournalState::RestoringUndoCopies;
  try {
    std::vector<fs::path> fromCopies;
    for (const UndoCopyState& copy : report.UndoCopies) fromCopies.push_back(copy.Table);
    RefuseDamage(gameFolder, files, fromCopies, ErrorKind::UndoCopiesDamaged);
    for (const UndoCopyState& copy : report.UndoCopies) {
      const std::string copyHash = Sha256Hex(files.ReadWholeFile(copy.Copy, false));
      std::optional<std::string> now;
      if (!copy.TableMissing) now = files.ReadWholeFile(copy.Table, false);
      journal.Tables.push_back(copy.Table);
      journal.Hashes.push_back({copy.Copy, {copyHash}});
      journal.Hashes.push_back({copy.Table, {copyHash}});
      if (now) journal.Hashes.back().Hashes.push_back(Sha256Hex(*now));
      if (!copy.Differs) continue;
      if (now) files.ClearReadOnly(copy.Table);
      current.push_back({copy.Table, std::move(now)});
    }
    for (const fs::path& table : tables)
      if (Exists(PendingBackupName(table)))
        journal.Hashes.push_back(
            {PendingBackupName(table), {Sha256Hex(files.ReadWholeFile(PendingBackupName(table), false))}});
  } catch (const PreflightError&) {
    throw;
  } catch (...) {
    throw PreflightError(CurrentFailure());
  }
  try {
    WriteJournal(files, journalPath, journal);
  } catch (...) {
    const ErrorInfo failure = CurrentFailure();
    try {
      files.RemoveFile(journalPath);
      files.RemoveTemporariesOf(journalPath);
    } catch (...) {
      // A journal left behind is finished by the next recovery: its copies were checked.
    }
    throw PreflightError(failure);
  }
  std::size_t replacing = 0;
  try {
    for (; replacing < current.size(); ++replacing)
      files.CopyFile(UndoCopyName(current[replacing].Table), current[replacing].Table);
  } catch (...) {
    const ErrorInfo failure = CurrentFailure();
    try {
      // The copy that failed may have got as far as replacing its table.
      for (std::size_t k = std::min(replacing + 1, current.size()); k-- > 0;) {
        if (current[k].Bytes)
          files.ReplaceFile(current[k].Table, *current[k].Bytes);
        else
          files.RemoveFile(current[k].Table);
      }
      files.RemoveFile(journalPath);
    } catch (const GameFileError& e) {
      throw RollbackFailedError(failure, e.Info());
    } catch (...) {
      throw RollbackFailedError(failure, CurrentFailure());
    }
    throw RolledBackError(failure);
  }
  for (const Current& table : current) report.Steps.push_back({RecoveryStepKind::RestoredTable, table.Table});
  DropRestoredCopies(files, journal, journalPath, tables, report);
}

// Undo copies without a journal, as `choice` says.
void HandleUndoCopies(FileLayer& files, const fs::path& gameFolder, const fs::path& journalPath,
                      const std::vector<fs::path>& tables, UndoCopyChoice choice, DamagedTables damaged,
                      RecoveryReport& report) {
  switch (choice) {
    case UndoCopyChoice::Keep:
      report.Outcome = RecoveryOutcome::ChoiceNeeded;
      return;
    case UndoCopyChoice::Restore:
      RestoreUndoCopies(files, gameFolder, journalPath, tables, report);
      report.Outcome = RecoveryOutcome::RestoredUndoCopies;
      return;
    case UndoCopyChoice::Discard:
    case UndoCopyChoice::Forget:
      if (damaged == DamagedTables::Refuse) RefuseDamage(gameFolder, files, {}, ErrorKind::TablesDamaged);
      for (const UndoCopyState& copy : report.UndoCopies) {
        files.RemoveFile(copy.Copy);
        report.Steps.push_back({RecoveryStepKind::DiscardedUndoCopy, copy.Copy});
      }
      RemovePendingBackups(files, tables, report);
      report.Outcome = choice == UndoCopyChoice::Discard ? RecoveryOutcome::DiscardedUndoCopies
                                                         : RecoveryOutcome::Forgotten;
      return;
  }
}

std::vector<fs::path> Named(const std::vector<fs::path>& tables) {
  std::vector<fs::path> named;
  std::copy_if(tables.begin(), tables.end(), std::back_inserter(named),
               [](const fs::path& t) { return !t.empty(); });
  return named;
}

// The journal's own lines, when they can be read and stay inside the folder.
std::optional<Journal> JournalToForget(const fs::path& gameFolder, const fs::path& journalPath) {
  try {
    FileLayer reader;
    Journal journal = ParseJournal(reader.ReadWholeFile(journalPath, false), journalPath);
    (void)BindJournal(journal, gameFolder, journalPath);
    return journal;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

std::vector<fs::path> LeftoversToForget(const fs::path& gameFolder, const std::vector<fs::path>& tables) {
  const fs::path journalPath = JournalPath(gameFolder);
  std::vector<fs::path> found;
  std::set<fs::path> seen;
  const auto add = [&](const fs::path& file) {
    if (Exists(file) && seen.insert(file.lexically_normal()).second) found.push_back(file);
  };
  add(journalPath);
  std::vector<fs::path> all = Named(tables);
  if (Exists(journalPath)) {
    if (const std::optional<Journal> journal = JournalToForget(gameFolder, journalPath)) {
      all.insert(all.end(), journal->Tables.begin(), journal->Tables.end());
      for (const JournalEntry& step : journal->Steps)
        if (step.Kind != FileStepKind::Rename) add(AssetUndoName(step.Target));
    }
  }
  for (const fs::path& table : all) add(UndoCopyName(table));
  for (const fs::path& table : all) add(PendingBackupName(table));
  return found;
}

std::optional<ErrorInfo> JournalProblem(const fs::path& gameFolder, FileLayer& files) {
  const fs::path journalPath = JournalPath(gameFolder);
  if (!Exists(journalPath)) return std::nullopt;
  try {
    (void)ReadJournalHere(files, gameFolder, journalPath);
  } catch (const PreflightError& e) {
    if (IsJournalProblem(e.Kind())) return e.Info();
    throw;
  }
  return std::nullopt;
}

RecoveryReport RecoverGameFolder(const fs::path& gameFolder, const std::vector<fs::path>& tables,
                                 FileLayer& files, UndoCopyChoice choice, DamagedTables damaged) {
  RefuseUnwritableFolder(gameFolder);
  const FolderLock lock(FolderLockPath(gameFolder), LockMode::Exclusive, gameFolder);
  files.ConfineTo(gameFolder);
  RecoveryReport report;
  const fs::path journalPath = JournalPath(gameFolder);
  const std::vector<fs::path> named = Named(tables);
  if (Exists(journalPath)) {
    std::optional<UsableJournal> usable;
    try {
      usable = ReadJournalHere(files, gameFolder, journalPath);
    } catch (const PreflightError& e) {
      if (choice != UndoCopyChoice::Forget || !IsJournalProblem(e.Kind())) throw;
    }
    if (!usable) {
      // The journal is gone first: a kill after it leaves undo copies without one, which
      // are listed and chosen about like any others.
      if (damaged == DamagedTables::Refuse) RefuseDamage(gameFolder, files, {}, ErrorKind::TablesDamaged);
      const std::vector<fs::path> doomed = LeftoversToForget(gameFolder, named);
      for (const fs::path& file : doomed) {
        files.RemoveFile(file);
        report.Steps.push_back({RecoveryStepKind::RemovedLeftover, file});
      }
      report.Outcome = RecoveryOutcome::Forgotten;
      DeleteCopyTemporaries(files, named, journalPath);
      DeleteProbeLeftovers(files, gameFolder);
      return report;
    }
    if (choice == UndoCopyChoice::Discard || choice == UndoCopyChoice::Forget)
      throw PreflightError({.Kind = ErrorKind::JournalBlocksDiscard, .File = journalPath});
    Journal& journal = usable->Read;
    report.MovedFrom = usable->MovedFrom;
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
        for (const fs::path& folder : SettleCommitted(files, journal, journalPath, true))
          report.Steps.push_back({RecoveryStepKind::BackupNameTaken, folder});
        report.Outcome = RecoveryOutcome::Completed;
        report.Steps.push_back({RecoveryStepKind::Completed});
        break;
      case JournalState::RestoringUndoCopies:
        // Checked before the journal was written, and every copy stays until all are back.
        for (const fs::path& table : journal.Tables) {
          if (!Exists(UndoCopyName(table)) || SameBytes(files, UndoCopyName(table), table)) continue;
          files.CopyFile(UndoCopyName(table), table);
          report.Steps.push_back({RecoveryStepKind::RestoredTable, table});
        }
        DropRestoredCopies(files, journal, journalPath, named, report);
        report.Outcome = RecoveryOutcome::RestoredUndoCopies;
        break;
    }
    DeleteLeftovers(files, journal, journalPath);
    DeleteCopyTemporaries(files, journal.Tables, journalPath);
    DeleteCopyTemporaries(files, named, journalPath);
    DeleteProbeLeftovers(files, gameFolder);
    return report;
  }
  try {
    report.UndoCopies = FindLeftovers(gameFolder, named, files).UndoCopies;
  } catch (...) {
    throw PreflightError(CurrentFailure());  // only read so far
  }
  if (!report.UndoCopies.empty()) {
    HandleUndoCopies(files, gameFolder, journalPath, named, choice, damaged, report);
    if (report.Outcome == RecoveryOutcome::ChoiceNeeded) {
      // The copies and tables wait for the choice; a temporary file a killed run left (the
      // journal of putting the copies back, say) holds nothing anyone needs.
      DeleteCopyTemporaries(files, named, journalPath);
      DeleteProbeLeftovers(files, gameFolder);
      return report;
    }
  } else if (choice == UndoCopyChoice::Forget) {
    RemovePendingBackups(files, named, report);
    if (!report.Steps.empty()) report.Outcome = RecoveryOutcome::Forgotten;
  }
  DeleteCopyTemporaries(files, named, journalPath);
  DeleteProbeLeftovers(files, gameFolder);
  return report;
}

}  // namespace vehiquo
