#include "core/change/transaction.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <system_error>

#include "core/files/fileio.h"
#include "core/game/gamefolder.h"

namespace vehiquo {
namespace fs = std::filesystem;

fs::path UndoCopyName(const fs::path& table) {
  std::string name = table.string();
  name.resize(name.size() >= 3 ? name.size() - 3 : 0);
  return fs::path(name + "vqh");
}

fs::path BackupName(const fs::path& table) {
  std::string name = table.string();
  name.resize(name.size() >= 3 ? name.size() - 3 : 0);
  return fs::path(name + "bak");
}

fs::path AssetUndoName(const fs::path& asset) {
  fs::path undo = asset;
  undo += ".vqh";
  return undo;
}

fs::path JournalPath(const fs::path& gameFolder) {
  return ResolveGamePath(gameFolder, "tables\\vehiquo.vqj");
}

void ClearReadOnly(FileLayer& files, const std::vector<fs::path>& tables) {
  for (const fs::path& table : tables) files.ClearReadOnly(table);
}

void MakeUndoCopies(FileLayer& files, const std::vector<fs::path>& tables) {
  for (const fs::path& table : tables) files.CopyFile(table, UndoCopyName(table));
}

void MakeBackups(FileLayer& files, const std::vector<fs::path>& tables) {
  for (const fs::path& table : tables) files.CopyFile(table, BackupName(table));
}

void RestoreFromUndoCopies(FileLayer& files, const std::vector<fs::path>& tables) {
  for (const fs::path& table : tables) {
    std::error_code ec;
    if (fs::exists(UndoCopyName(table), ec)) files.CopyFile(UndoCopyName(table), table);
  }
}

void DeleteUndoCopies(FileLayer& files, const std::vector<fs::path>& tables) {
  for (const fs::path& table : tables) files.RemoveFile(UndoCopyName(table));
}

namespace {

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// The journal: which tables are protected, how far the transaction got, and every asset
// step before it is taken. One entry per line, paths escaped.
enum class JournalState { Prepared, Active, Committed };

struct JournalEntry {
  FileStepKind Kind = FileStepKind::Install;
  bool Replaced = false;  // Install over an existing file
  fs::path Source;
  fs::path Target;
};

struct Journal {
  JournalState State = JournalState::Prepared;
  std::vector<fs::path> Tables;
  std::vector<JournalEntry> Steps;
};

constexpr std::string_view kJournalHeader = "vehiquo journal 1";

std::string Escape(const fs::path& path) {
  std::string out;
  for (const char8_t unit : path.u8string()) {
    const char c = static_cast<char>(unit);
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out.push_back(c);
  }
  return out;
}

fs::path Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char n = text[++i];
      out.push_back(n == 'n' ? '\n' : n == 't' ? '\t' : n);
    } else {
      out.push_back(text[i]);
    }
  }
  return fs::path(std::u8string(out.begin(), out.end()));
}

std::string_view StateName(JournalState state) {
  switch (state) {
    case JournalState::Prepared:
      return "prepared";
    case JournalState::Active:
      return "active";
    case JournalState::Committed:
      return "committed";
  }
  return "";
}

std::string SerializeJournal(const Journal& journal) {
  std::string text = std::string(kJournalHeader) + "\n";
  text += "state\t" + std::string(StateName(journal.State)) + "\n";
  for (const fs::path& table : journal.Tables) text += "table\t" + Escape(table) + "\n";
  for (const JournalEntry& step : journal.Steps) {
    switch (step.Kind) {
      case FileStepKind::Install:
        text += std::string(step.Replaced ? "replaced" : "created") + "\t" + Escape(step.Target) + "\n";
        break;
      case FileStepKind::Remove:
        text += "removed\t" + Escape(step.Target) + "\n";
        break;
      case FileStepKind::Rename:
        text += "renamed\t" + Escape(step.Source) + "\t" + Escape(step.Target) + "\n";
        break;
    }
  }
  return text;
}

Journal ParseJournal(const std::string& text, const fs::path& file) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kJournalHeader) throw FormatError(file, "not a transaction journal");
  Journal journal;
  bool haveState = false;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    const std::string& key = fields[0];
    if (key == "state" && fields.size() == 2) {
      haveState = true;
      if (fields[1] == "prepared")
        journal.State = JournalState::Prepared;
      else if (fields[1] == "active")
        journal.State = JournalState::Active;
      else if (fields[1] == "committed")
        journal.State = JournalState::Committed;
      else
        throw FormatError(file, "unknown journal state '" + fields[1] + "'");
    } else if (key == "table" && fields.size() == 2) {
      journal.Tables.push_back(Unescape(fields[1]));
    } else if ((key == "created" || key == "replaced") && fields.size() == 2) {
      journal.Steps.push_back({FileStepKind::Install, key == "replaced", {}, Unescape(fields[1])});
    } else if (key == "removed" && fields.size() == 2) {
      journal.Steps.push_back({FileStepKind::Remove, false, {}, Unescape(fields[1])});
    } else if (key == "renamed" && fields.size() == 3) {
      journal.Steps.push_back({FileStepKind::Rename, false, Unescape(fields[1]), Unescape(fields[2])});
    } else if (!line.empty()) {
      throw FormatError(file, "unreadable journal line '" + line + "'");
    }
  }
  if (!haveState) throw FormatError(file, "the journal has no state");
  return journal;
}

void WriteJournal(FileLayer& files, const fs::path& path, const Journal& journal) {
  files.ReplaceFile(path, SerializeJournal(journal));
}

// Undoes one asset step as far as it got; safe to repeat.
void UndoAssetStep(FileLayer& files, const JournalEntry& step) {
  switch (step.Kind) {
    case FileStepKind::Install:
      files.RemoveFile(FileLayer::TemporaryNameFor(step.Target));
      if (step.Replaced) {
        if (Exists(AssetUndoName(step.Target))) {
          files.RemoveFile(step.Target);
          files.RenameFile(AssetUndoName(step.Target), step.Target);
        }
      } else {
        files.RemoveFile(step.Target);
      }
      break;
    case FileStepKind::Remove:
      if (Exists(AssetUndoName(step.Target)) && !Exists(step.Target))
        files.RenameFile(AssetUndoName(step.Target), step.Target);
      break;
    case FileStepKind::Rename:
      if (Exists(step.Target) && !Exists(step.Source)) files.RenameFile(step.Target, step.Source);
      break;
  }
}

// Removes what a finished (committed or undone) transaction leaves behind.
void DeleteLeftovers(FileLayer& files, const Journal& journal, const fs::path& journalPath) {
  for (const JournalEntry& step : journal.Steps)
    if (step.Kind != FileStepKind::Rename) files.RemoveFile(AssetUndoName(step.Target));
  DeleteUndoCopies(files, journal.Tables);
  for (const fs::path& table : journal.Tables) files.RemoveFile(FileLayer::TemporaryNameFor(table));
  files.RemoveFile(journalPath);
  files.RemoveFile(FileLayer::TemporaryNameFor(journalPath));
}

void Preflight(const ChangePlan& plan, FileLayer& files, const fs::path& journalPath) {
  if (Exists(journalPath))
    throw PreflightError(journalPath, "an earlier operation was interrupted; recover the game folder first");
  for (const TableChange& table : plan.Tables) {
    if (Exists(UndoCopyName(table.Table)))
      throw PreflightError(
          UndoCopyName(table.Table),
          "an undo copy of an interrupted operation is there; recover the game folder first");
    std::string bytes;
    try {
      bytes = files.ReadWholeFile(table.Table, false);
    } catch (const GameFileError& e) {
      throw PreflightError(table.Table, e.Reason());
    }
    if (bytes != table.Loaded)
      throw PreflightError(table.Table, "the file has changed since it was loaded; load the game data again");
  }
  std::set<fs::path> folders;
  for (const AssetStep& step : plan.Assets) {
    if (Exists(AssetUndoName(step.Target)))
      throw PreflightError(
          AssetUndoName(step.Target),
          "an undo copy of an interrupted operation is there; recover the game folder first");
    if (step.Kind == FileStepKind::Install) {
      std::error_code ec;
      if (!fs::is_regular_file(step.Source, ec))
        throw PreflightError(step.Source, "the file to install is missing");
      try {
        (void)files.MeasureFile(step.Source, false);
      } catch (const GameFileError& e) {
        throw PreflightError(step.Source, e.Reason());
      }
    }
    folders.insert(step.Target.parent_path());
  }
  for (const fs::path& folder : folders) {
    if (std::find(plan.FoldersToCreate.begin(), plan.FoldersToCreate.end(), folder) !=
        plan.FoldersToCreate.end())
      continue;
    try {
      files.CheckFolderWritable(folder);
    } catch (const GameFileError& e) {
      throw PreflightError(folder, e.Reason());
    }
  }
}

std::vector<JournalEntry> JournalSteps(const ChangePlan& plan);
std::vector<fs::path> TablePaths(const ChangePlan& plan);

// Read-only attributes off, every table opened for writing, undo copies, backups. Any
// failure undoes what was made here and leaves the tables untouched.
void Prepare(const ChangePlan& plan, FileLayer& files, const TransactionOptions& options, Journal& journal,
             const fs::path& journalPath) {
  try {
    WriteJournal(files, journalPath, journal);
    const std::vector<fs::path> tables = TablePaths(plan);
    ClearReadOnly(files, tables);
    for (const TableChange& table : plan.Tables) (void)files.MeasureFile(table.Table, true);
    MakeUndoCopies(files, tables);
    if (options.Backups) MakeBackups(files, tables);
    for (const fs::path& folder : plan.FoldersToCreate) files.CreateFolder(folder);
    journal.Steps = JournalSteps(plan);
    journal.State = JournalState::Active;
    WriteJournal(files, journalPath, journal);
  } catch (const GameFileError& e) {
    try {
      DeleteLeftovers(files, journal, journalPath);
    } catch (const GameFileError&) {
      // The prepared journal stays; recovering it only deletes the copies.
    }
    throw PreflightError(e.File(), e.Reason());
  }
}

// The asset steps as the journal records them, all before the first is taken: undoing
// a step checks how far it got, so a journal written once covers any interruption.
std::vector<JournalEntry> JournalSteps(const ChangePlan& plan) {
  std::vector<JournalEntry> steps;
  std::set<fs::path> installed;
  for (const AssetStep& step : plan.Assets) {
    JournalEntry entry{step.Kind, false, step.Source, step.Target};
    if (step.Kind == FileStepKind::Install) {
      if (!installed.insert(step.Target).second) continue;  // a second install over our own file
      entry.Replaced = Exists(step.Target);
    }
    steps.push_back(std::move(entry));
  }
  return steps;
}

void Apply(const ChangePlan& plan, FileLayer& files, const Journal& journal) {
  for (const TableChange& table : plan.Tables)
    if (table.Changes()) files.ReplaceFile(table.Table, table.Next);
  std::set<fs::path> toReplace;
  for (const JournalEntry& entry : journal.Steps)
    if (entry.Kind == FileStepKind::Install && entry.Replaced) toReplace.insert(entry.Target);
  for (const AssetStep& step : plan.Assets) {
    switch (step.Kind) {
      case FileStepKind::Install:
        // Only the first install over a file of the user's moves it aside.
        if (toReplace.erase(step.Target) > 0) files.RenameFile(step.Target, AssetUndoName(step.Target));
        files.CopyFile(step.Source, step.Target);
        break;
      case FileStepKind::Remove:
        if (Exists(step.Target)) files.RenameFile(step.Target, AssetUndoName(step.Target));
        break;
      case FileStepKind::Rename:
        if (Exists(step.Source)) files.RenameFile(step.Source, step.Target);
        break;
    }
  }
}

std::vector<fs::path> TablePaths(const ChangePlan& plan) {
  std::vector<fs::path> tables;
  for (const TableChange& table : plan.Tables) tables.push_back(table.Table);
  return tables;
}

}  // namespace

void RunTransaction(const ChangePlan& plan, FileLayer& files, const TransactionOptions& options) {
  const fs::path journalPath = JournalPath(plan.GameFolder);
  Preflight(plan, files, journalPath);

  Journal journal;
  journal.Tables = TablePaths(plan);
  Prepare(plan, files, options, journal, journalPath);

  try {
    Apply(plan, files, journal);
  } catch (const GameFileError& failure) {
    try {
      for (auto step = journal.Steps.rbegin(); step != journal.Steps.rend(); ++step)
        UndoAssetStep(files, *step);
      RestoreFromUndoCopies(files, journal.Tables);
    } catch (const GameFileError& e) {
      throw RollbackFailedError(e.File(), failure.Reason() + "; undoing it failed too (" + e.Reason() +
                                              "): the undo copies are kept for recovery");
    }
    try {
      DeleteLeftovers(files, journal, journalPath);
    } catch (const GameFileError&) {
      // The tables are as before; the active journal left here is undone again by recovery.
    }
    throw RolledBackError(failure.File(), failure.Reason());
  }

  journal.State = JournalState::Committed;
  try {
    WriteJournal(files, journalPath, journal);
  } catch (const GameFileError& failure) {
    // Not committed yet: undo as for any other failure.
    try {
      for (auto step = journal.Steps.rbegin(); step != journal.Steps.rend(); ++step)
        UndoAssetStep(files, *step);
      RestoreFromUndoCopies(files, journal.Tables);
      DeleteLeftovers(files, journal, journalPath);
    } catch (const GameFileError& e) {
      throw RollbackFailedError(e.File(), failure.Reason() + "; undoing it failed too (" + e.Reason() +
                                              "): the undo copies are kept for recovery");
    }
    throw RolledBackError(failure.File(), failure.Reason());
  }
  try {
    DeleteLeftovers(files, journal, journalPath);
  } catch (const GameFileError&) {
    // Committed: what is left is removed by the next recovery, which keeps the new state.
  }
}

// Temporary files of copies that a crash cut short; the copies they would have
// become are not needed any more.
static void DeleteCopyTemporaries(FileLayer& files, const std::vector<fs::path>& tables,
                                  const fs::path& journalPath) {
  files.RemoveFile(FileLayer::TemporaryNameFor(journalPath));
  for (const fs::path& table : tables) {
    if (table.empty()) continue;
    files.RemoveFile(FileLayer::TemporaryNameFor(table));
    files.RemoveFile(FileLayer::TemporaryNameFor(UndoCopyName(table)));
    files.RemoveFile(FileLayer::TemporaryNameFor(BackupName(table)));
  }
}

RecoveryReport RecoverGameFolder(const fs::path& gameFolder, const std::vector<fs::path>& tables,
                                 FileLayer& files) {
  RecoveryReport report;
  const fs::path journalPath = JournalPath(gameFolder);
  if (Exists(journalPath)) {
    report.Found = true;
    const Journal journal = ParseJournal(files.ReadWholeFile(journalPath, false), journalPath);
    switch (journal.State) {
      case JournalState::Prepared:
        report.RolledBack = true;
        report.Steps.push_back("the interrupted operation had not changed anything");
        break;
      case JournalState::Active:
        for (auto step = journal.Steps.rbegin(); step != journal.Steps.rend(); ++step) {
          UndoAssetStep(files, *step);
          report.Steps.push_back(
              "undid the " + std::string(step->Kind == FileStepKind::Rename ? "rename of " : "change of ") +
              step->Target.filename().string());
        }
        for (const fs::path& table : journal.Tables) {
          if (!Exists(UndoCopyName(table))) continue;
          files.CopyFile(UndoCopyName(table), table);
          report.Steps.push_back("restored " + table.filename().string() + " from its undo copy");
        }
        report.RolledBack = true;
        break;
      case JournalState::Committed:
        report.Completed = true;
        report.Steps.push_back("the interrupted operation had completed; removed its undo copies");
        break;
    }
    DeleteLeftovers(files, journal, journalPath);
    DeleteCopyTemporaries(files, journal.Tables, journalPath);
    DeleteCopyTemporaries(files, tables, journalPath);
    return report;
  }
  // Undo copies without a journal: an operation that wrote no journal was interrupted,
  // so the copies hold the state before it.
  for (const fs::path& table : tables) {
    if (table.empty() || !Exists(UndoCopyName(table))) continue;
    report.Found = true;
    report.RolledBack = true;
    files.CopyFile(UndoCopyName(table), table);
    files.RemoveFile(UndoCopyName(table));
    report.Steps.push_back("restored " + table.filename().string() + " from its undo copy");
  }
  DeleteCopyTemporaries(files, tables, journalPath);
  return report;
}

}  // namespace vehiquo
