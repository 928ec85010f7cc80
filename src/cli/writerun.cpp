#include "cli/writerun.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <ostream>
#include <system_error>

#include "cli/cli.h"
#include "cli/errorjson.h"
#include "cli/loadgame.h"
#include "core/change/installs.h"
#include "core/change/leftovers.h"
#include "core/change/recovery.h"
#include "core/files/fileio.h"
#include "core/format/errors.h"
#include "core/format/pathtext.h"
#include "core/game/gamefolder.h"
#include "manifest/fieldname.h"

namespace vehiquo::cli {

namespace fs = std::filesystem;

std::string RecoverCommandLine(const std::string& game, std::string_view flag) {
  std::string line = "vehiquo-cli recover \"" + Printable(game) + "\"";
  if (!flag.empty()) line += " " + std::string(flag);
  return "`" + line + "`";
}

fs::path FolderOf(const std::string& game) {
  return Utf8Path(WithTrailingSeparator(game));
}

namespace {

std::string RecoverHint(const std::string& game) {
  return "run " + RecoverCommandLine(game);
}

// A damage as one line: the file and what is wrong with it.
std::string DamageText(const ErrorInfo& damage) {
  return damage.File.filename().string() + ": " + EnglishReason(damage);
}

}  // namespace

// The ways out of undo copies without a journal that can succeed, one per line: each
// choice that would leave damaged tables is refused, so only those that would not (or
// their --despite-damage form) are named.
std::string UndoCopyWays(const std::string& game) {
  const fs::path folder = FolderOf(game);
  FileLayer files;
  std::vector<fs::path> withCopies;
  for (const fs::path& table : TablesToRecover(game)) {
    std::error_code ec;
    if (fs::is_regular_file(UndoCopyName(table), ec)) withCopies.push_back(table);
  }
  const std::vector<ErrorInfo> fromCopies = TableDamage(folder, files, withCopies);
  const std::vector<ErrorInfo> asTheyAre = TableDamage(folder, files);
  std::string text;
  if (fromCopies.empty())
    text += "  " + RecoverCommandLine(game, "--use-undo-copies") +
            "  puts every table back from its copy (all of them, or none), then deletes the copies\n";
  else
    text += "  (the copies cannot be used: with them " + Printable(DamageText(fromCopies.front())) + ")\n";
  if (asTheyAre.empty())
    text += "  " + RecoverCommandLine(game, "--discard") + "  deletes the copies and keeps the tables\n";
  else
    text += "  " + RecoverCommandLine(game, "--discard --despite-damage") +
            "  deletes the copies and keeps the tables, damaged as they are (" +
            Printable(DamageText(asTheyAre.front())) + ")\n";
  return text;
}

// The way out of a journal that cannot be used here.
std::string ForgetHint(const std::string& game) {
  FileLayer files;
  const std::vector<ErrorInfo> damage = TableDamage(FolderOf(game), files);
  if (damage.empty())
    return "Run " + RecoverCommandLine(game, "--forget-journal") +
           " to delete it with the undo copies and other leftovers of its run, listing them; the tables stay "
           "as they are.\n";
  return "The tables as they are are damaged (" + Printable(DamageText(damage.front())) + "). " +
         RecoverCommandLine(game, "--forget-journal --despite-damage") +
         " deletes the journal with the undo copies and other leftovers of its run all the same, listing "
         "them, "
         "and keeps the tables as they are.\n";
}

namespace {

// Leftovers block every command until the player has dealt with them; this says how.
std::string LeftoversHint(ErrorKind kind, const std::string& game) {
  try {
    if (kind == ErrorKind::Interrupted) {
      FileLayer files;
      if (const std::optional<ErrorInfo> problem = JournalProblem(FolderOf(game), files))
        return "An earlier run was interrupted, and its journal cannot be used here: " +
               Printable(EnglishReason(*problem)) + ".\n" + ForgetHint(game);
      return "An earlier run was interrupted; " + RecoverHint(game) + " to finish or undo it.\n";
    }
    if (kind == ErrorKind::UndoCopyPresent)
      return "Undo copies without a journal are there; " + RecoverCommandLine(game) +
             " lists them. Choose one:\n" + UndoCopyWays(game);
  } catch (const std::exception&) {
    return "Run " + RecoverCommandLine(game) + " to see what is left.\n";
  }
  return {};
}

}  // namespace

// Called from a catch block: tells why the command failed and in what state it left
// the game folder. Before the transaction nothing has been written; once it runs, only
// its own errors say whether everything was undone. With `json` the same goes there as
// data too; the text stays on `err` for whoever reads it.
int ReportFailure(const std::string& game, Phase phase, std::ostream& err, std::ostream* json) {
  constexpr std::string_view kNothingChanged = "Nothing was changed.\n";
  const auto asJson = [&](const std::exception& e, FailureState state) {
    if (json != nullptr) PrintErrorJson(*json, e, state, FolderOf(game));
  };
  try {
    throw;
  } catch (const UsageError& e) {
    err << "error: " << Printable(MessageWithField(e)) << '\n' << kNothingChanged;
    asJson(e, FailureState::Unchanged);
    return kExitUsage;
  } catch (const RollbackFailedError& e) {
    err << "error: " << Printable(MessageWithField(e))
        << "\nUndoing the change failed as well, so the game folder is half-changed; " << RecoverHint(game)
        << " to put its tables back.\n";
    asJson(e, FailureState::RollbackFailed);
    return kExitRefused;
  } catch (const CommittedUnsettledError& e) {
    err << "error: " << Printable(MessageWithField(e))
        << "\nThe game folder was changed, but not settled: " << RecoverHint(game) << " to finish it.\n";
    asJson(e, FailureState::CommittedUnsettled);
    return kExitUnsettled;
  } catch (const PreflightError& e) {
    err << "error: " << Printable(MessageWithField(e)) << '\n'
        << kNothingChanged << LeftoversHint(e.Kind(), game);
    asJson(e, FailureState::Unchanged);
    return kExitRefused;
  } catch (const RolledBackError& e) {
    err << "error: " << Printable(MessageWithField(e)) << '\n' << kNothingChanged;
    asJson(e, FailureState::RolledBack);
    return kExitRefused;
  } catch (const std::exception& e) {
    err << "error: " << Printable(MessageWithField(e)) << '\n';
    if (phase == Phase::Planning)
      err << kNothingChanged;
    else
      err << "The game folder may be half-changed; " << RecoverHint(game) << " to put its tables back.\n";
    asJson(e, phase == Phase::Planning ? FailureState::Unchanged : FailureState::MayBeHalfChanged);
    return kExitRefused;
  }
}

// Runs the plan as one transaction, or for a dry run prints it; returns whether it ran.
bool Run(const ChangePlan& plan, const WriteSettings& settings, Phase& phase, std::ostream& out) {
  FileLayer files;
  if (settings.DryRun) {
    if (!settings.Json) {
      out << "Dry run, nothing was written. Planned changes:\n";
      for (const std::string& line : DescribePlan(plan)) out << "  " << Printable(line) << '\n';
    }
    // A dry run answers as the run would: `--dry-run && run` must not pass what the run refuses.
    CheckTransaction(plan, files, {.Backups = settings.Backups});
    return false;
  }
  if (settings.BeforeRun) settings.BeforeRun(files);
  phase = Phase::Running;
  RunTransaction(plan, files, {.Backups = settings.Backups});
  return true;
}

// What the plan did otherwise than asked (a file kept, a picture left out).
void PrintNotes(const ChangePlan& plan, std::ostream& out) {
  for (const PlanNote& note : plan.Notes)
    out << "Note: " << Printable(DescribeNote(note, plan.GameFolder)) << ".\n";
}

std::string Shown(const fs::path& file, const fs::path& folder) {
  return Printable(GameFileName(file, folder));
}

void BackupNote(const WriteSettings& settings, std::ostream& out) {
  if (settings.Backups) out << "The tables as they were before are kept beside them as *.bak.\n";
}

std::string_view NoteKindName(PlanNoteKind kind) {
  switch (kind) {
    case PlanNoteKind::NoPreviewPicture:
      return "no_preview_picture";
    case PlanNoteKind::FileKept:
      return "file_kept";
    case PlanNoteKind::TextureNotProvided:
      return "texture_not_provided";
    case PlanNoteKind::TextureNotNamed:
      return "texture_not_named";
    case PlanNoteKind::TextureOffered:
      return "texture_offered";
    case PlanNoteKind::TextureRemoved:
      return "texture_removed";
    case PlanNoteKind::TextureKeptShared:
      return "texture_kept_shared";
    case PlanNoteKind::TextureKeptAsked:
      return "texture_kept_asked";
    case PlanNoteKind::TextureKeptChanged:
      return "texture_kept_changed";
  }
  return {};
}

// The plan the text output prints, as data: what each table and file undergoes, the
// notes, and for a run whether backups were kept.
nlohmann::json PlanJson(const ChangePlan& plan, const WriteSettings& settings,
                        const std::vector<fs::path>& replaced) {
  using json = nlohmann::json;
  const fs::path& game = plan.GameFolder;
  json tables = json::array();
  for (const TableChange& table : plan.Tables)
    tables.push_back({{"table", GameFileName(table.Table, game)},
                      {"changes", table.Changes()},
                      {"size_before", table.Loaded.size()},
                      {"size_after", table.NextSize()}});
  json files = json::array();
  for (const fs::path& folder : plan.FoldersToCreate)
    files.push_back({{"action", "create_folder"}, {"file", GameFileName(folder, game)}});
  for (const AssetStep& step : plan.Assets) {
    json item = {{"file", GameFileName(step.Target, game)}};
    switch (step.Kind) {
      case FileStepKind::Install:
        if (step.Bytes) {
          item["action"] = step.Before ? "replace" : "write";
        } else {
          const bool replaces = std::find(replaced.begin(), replaced.end(), step.Target) != replaced.end();
          item["action"] = replaces ? "replace" : "install";
          item["source"] = PathText(step.Source);
        }
        break;
      case FileStepKind::Remove:
        item["action"] = "delete";
        break;
      case FileStepKind::Rename:
        item["action"] = "rename";
        item["from"] = GameFileName(step.Source, game);
        break;
    }
    files.push_back(std::move(item));
  }
  json notes = json::array();
  for (const PlanNote& note : plan.Notes) {
    json item = {{"kind", NoteKindName(note.Kind)},
                 {"message", DescribeNote(note, game)},
                 {"file", GameFileName(note.File, game)}};
    if (note.Number != 0) item["number"] = note.Number;
    if (!note.Name.empty()) item["name"] = note.Name;
    notes.push_back(std::move(item));
  }
  json j = {{"dry_run", settings.DryRun}, {"tables", tables}, {"files", files}, {"notes", notes}};
  if (settings.DryRun)
    j["planned"] = DescribePlan(plan);
  else
    j["previous_tables_kept_as_backups"] = settings.Backups;
  return j;
}

void PrintJson(const nlohmann::json& j, std::ostream& out) {
  out << j.dump(2) << '\n';
}

bool RefuseReplacing(const std::vector<fs::path>& replaced, const WriteSettings& settings,
                     const fs::path& gameFolder, std::ostream& out, std::ostream& err) {
  if (replaced.empty() || (settings.ReplaceFiles && settings.Json)) return false;
  const bool refused = !settings.ReplaceFiles;
  (refused ? err : out) << (refused ? "error: " : "") << replaced.size()
                        << (replaced.size() == 1 ? " file is" : " files are")
                        << " already in the game folder with other content"
                        << (settings.ReplaceFiles ? " and will be replaced" : "") << ":\n";
  for (const fs::path& file : replaced) (refused ? err : out) << "  " << Shown(file, gameFolder) << '\n';
  if (!refused) return false;
  err << "They may belong to other cars. Nothing was changed; add --replace-files to replace them.\n";
  if (settings.Json) {
    nlohmann::json j = ErrorJson(GameFileError({.Kind = ErrorKind::FilesWouldBeReplaced,
                                                .File = replaced.front(),
                                                .Count = static_cast<std::int64_t>(replaced.size())}),
                                 FailureState::Unchanged, gameFolder);
    for (const fs::path& file : replaced) j["error"]["files"].push_back(GameFileName(file, gameFolder));
    PrintJson(j, out);
  }
  return true;
}

// Every table a transaction may have protected. An interrupted run can leave a folder
// that does not load, so this asks only what exists: a table, or an undo copy of one.
std::vector<fs::path> TablesToRecover(const std::string& game) {
  const GameFolder folder = FindGameFolder(game);
  std::vector<fs::path> tables;
  for (const fs::path& table : ProtectableTables(folder)) {
    std::error_code ec;
    if (fs::is_regular_file(table, ec) || fs::is_regular_file(UndoCopyName(table), ec))
      tables.push_back(table);
  }
  return tables;
}

// Asked before anything else (after the folder is found to be a game folder): a folder
// this user may not write to takes no change, and the player learns it first.
void RefuseUnlessWritable(const std::string& game) {
  RefuseUnwritableFolder(FindGameFolder(game).Folder);
}

}  // namespace vehiquo::cli
