/*
 * Implements the command-line front ends that add a car, remove a car, add a manufacturer, recover
 * an interrupted run, restore backups and export a car's kit. The write commands share one path:
 * check the folder is writable, load the game, build a ChangePlan, pass it to Run, then print
 * either text or one JSON object. `phase` is passed by reference into Run, which switches it to
 * Running just before the transaction. ReportFailure, called from each catch-all with the
 * exception being handled, uses it to say whether anything may have been written. RecoverCommand
 * and ExportCarCommand report their own failures instead.
 */
#include "cli/writecommands.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/cli.h"
#include "cli/errorjson.h"
#include "cli/loadgame.h"
#include "cli/writerun.h"
#include "core/change/changeplan.h"
#include "core/change/installs.h"
#include "core/change/leftovers.h"
#include "core/change/recovery.h"
#include "core/files/fileio.h"
#include "core/format/errors.h"
#include "core/format/pathtext.h"
#include "core/game/gamefolder.h"
#include "core/ops/addcar.h"
#include "core/ops/addmanufacturer.h"
#include "core/ops/exportcar.h"
#include "core/ops/removecar.h"
#include "core/ops/restorebackup.h"
#include "manifest/fieldname.h"
#include "manifest/kit.h"
#include "manifest/manifest.h"

namespace vehiquo::cli {
namespace {

namespace fs = std::filesystem;
using manifest::CarsNamed;
using manifest::JoinNumbers;
using manifest::ReadCarManifest;

// Local time, as file managers show a file's date.
std::string LocalTime(std::chrono::system_clock::time_point time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  // A null result from localtime, or a zero return from strftime (buffer too small or nothing
  // written), both yield "?". The format gives 19 characters, well within the 32-byte buffer.
  const std::tm* parts = std::localtime(&t);  // one thread: its shared buffer is fine
  char text[32];
  return parts != nullptr && std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", parts) > 0 ? text : "?";
}

// Builds the text-mode line for one recovery step from the file's name alone, not its path.
// DiscardedUndoCopy and RemovedLeftover share the same wording.
std::string RecoveryStepText(const RecoveryStep& step) {
  const std::string name = step.File.filename().string();
  switch (step.Kind) {
    case RecoveryStepKind::NothingChanged:
      return "the interrupted operation had not changed anything";
    case RecoveryStepKind::UndidChange:
      return "undid the change of " + name;
    case RecoveryStepKind::UndidRename:
      return "undid the rename of " + name;
    case RecoveryStepKind::RestoredTable:
      return "restored " + name + " from its undo copy";
    case RecoveryStepKind::Completed:
      return "the interrupted operation had completed; removed its undo copies";
    case RecoveryStepKind::DiscardedUndoCopy:
    case RecoveryStepKind::RemovedLeftover:
      return "deleted " + name;
    case RecoveryStepKind::BackupNameTaken:
      return "kept no new backup as " + name +
             ": a folder has that name; it stays as it is, and the run's other backups cannot be restored "
             "without it";
  }
  // Only reached for a value outside the enumerators; the bare file name is printed then.
  return name;
}

}  // namespace

// Adds the car that a manifest describes. It prints the result as text or JSON, or refuses when
// files already in the folder would be overwritten without --replace-files.
int AddCarCommand(const WriteSettings& settings, const fs::path& manifest, std::ostream& out,
                  std::ostream& err) {
  // Stays Planning until Run starts the transaction. A failure before that point is therefore
  // reported as "Nothing was changed".
  Phase phase = Phase::Planning;
  try {
    RefuseUnlessWritable(settings.Game);
    const Loaded game = LoadGame(settings.Game, settings.CodePage);
    // A damaged table is the reason to give, not what the manifest then finds in it.
    RefuseDamagedTables(game.Data, WriteOperation::AddCar);
    // Reading the manifest needs the loaded tables and code page, so it comes after the damage
    // check.
    const NewCar car = ReadCarManifest(manifest, game.Data, game.Page);
    ChangePlan plan = PlanAddCar(game.Data, game.Folder.Folder, car);
    // Lists the files already in the folder with other content. RefuseReplacing prints them
    // itself, on `err` or in JSON. It returns true only without --replace-files, and then nothing
    // has run.
    const std::vector<fs::path> replaced = ReviewInstalls(plan);
    if (RefuseReplacing(replaced, settings, plan.GameFolder, out, err)) return kExitRefused;
    // False for a dry run. A dry run still checks the transaction and may throw, as the real run
    // would.
    const bool ran = Run(plan, settings, phase, out);
    // The manufacturer number is used directly as an index into the loaded Entries. An index
    // outside them makes `at` throw, and ReportFailure then reports it.
    const std::string& manufacturer =
        game.Data.Manufacturers.Entries.at(static_cast<std::size_t>(car.Manufacturer)).Name;
    if (settings.Json) {
      // The number is counted from the tables as loaded, before the add. With 40 cars, the new car
      // is reported as 41.
      nlohmann::json j = {{"car", game.Data.Cars.size() + 1},
                          {"name", ToUtf8(car.CarName, game.Page)},
                          {"manufacturer", ToUtf8(manufacturer, game.Page)},
                          {"replaced_files", nlohmann::json::array()}};
      for (const fs::path& file : replaced)
        j["replaced_files"].push_back(GameFileName(file, plan.GameFolder));
      // Merges the plan's keys into this object. Passing `replaced` lets install steps over
      // existing files show as "replace".
      j.update(PlanJson(plan, settings, replaced));
      PrintJson(j, out);
      // In JSON mode the object is printed for a dry run as well. Its "dry_run" key tells the two
      // cases apart.
      return kExitOk;
    }
    // A dry run's plan has already been printed by Run, so the text ends there.
    if (!ran) return kExitOk;
    out << "Added car " << Quoted(ToUtf8(car.CarName, game.Page)) << " (number " << game.Data.Cars.size() + 1
        << ") for manufacturer " << Quoted(ToUtf8(manufacturer, game.Page)) << ".\n";
    PrintNotes(plan, out);
    BackupNote(settings, out);
    return kExitOk;
  } catch (...) {
    // ReportFailure rethrows the current exception to choose a message and exit code. JSON goes to
    // `out` only when asked for.
    return ReportFailure(settings.Game, phase, err, settings.Json ? &out : nullptr);
  }
}

// The car --number or --name (UTF-8) names; a name must name exactly one.
int CarNumberOf(const Loaded& game, std::optional<int> number, const std::optional<std::string>& name) {
  // With no name, the number is returned as given. If neither is given, this returns 0.
  if (!name) return number.value_or(0);
  const std::string notFound = "no car is named " + Quoted(*name);
  // A name the game's code page cannot hold cannot match any car. It gets the same not-found
  // refusal instead of an encoding error.
  if (!CanEncode(*name, game.Page)) throw Refusal(notFound);
  const std::vector<int> matches = CarsNamed(game.Data, FromUtf8(*name, game.Page));
  if (matches.empty()) throw Refusal(notFound);
  // Two or more cars share the name, for example cars 3 and 7. The refusal lists every match so
  // the user can pick one by number.
  if (matches.size() > 1)
    throw Refusal(Quoted(*name) + " is ambiguous: cars " + JoinNumbers(matches) +
                  " have that name; choose one with --number");
  // Car numbers are one-based: RemoveCarCommand reads car n at index n - 1.
  return matches.front();
}

// A manufacturer as the kit gives it: by name, or by number where the name is not its alone.
std::string MakerText(const ExportNote& note) {
  // An empty Name means the kit identifies the manufacturer by number alone. Otherwise the quoted
  // name is followed by, for example, "(number 4)".
  return note.Name.empty() ? "number " + std::to_string(note.Number)
                           : Quoted(note.Name) + " (number " + std::to_string(note.Number) + ")";
}

// Builds a note as a sentence without its final full stop. Text output wraps it as "Note: ….",
// while JSON stores it unchanged. Depending on the kind, Number is a colour, a count or a line.
std::string ExportNoteText(const ExportNote& note, const fs::path& gameFolder) {
  switch (note.Kind) {
    case ExportNoteKind::ColourModelsDiffer:
      return "colour " + std::to_string(note.Number) + "'s second model " + Shown(note.File, gameFolder) +
             " differs from its first; the kit carries the first, which the add installs as both";
    case ExportNoteKind::DrivingNotAChoice:
      return "the vehicle record's driving bytes are none of the choices; the kit's record carries them as "
             "they are";
    case ExportNoteKind::ShadowOfItsOwn:
      return "the car's shadow model is no other car's; the kit borrows that of " + Quoted(note.Name) +
             " (model " + Quoted(note.Model) + ")";
    case ExportNoteKind::NoManufacturer:
      return "the car's manufacturer is none of the menu's; the kit gives it " + MakerText(note);
    case ExportNoteKind::SeveralManufacturers:
      return "the car names several manufacturers; the kit gives it the first, " + MakerText(note);
    case ExportNoteKind::ColourUnnamed:
      return "colour " + std::to_string(note.Number) + " has no name in the game's texts; the kit names it " +
             Quoted(note.Name);
    case ExportNoteKind::ColourNameCut:
      return "colour " + std::to_string(note.Number) +
             "'s name is longer than a colour name may be; the kit has " + Quoted(note.Name);
    case ExportNoteKind::ColourCountChanged:
      return "the car's record counts " + std::to_string(note.Number) +
             " colours; the kit has those it can carry";
    case ExportNoteKind::CarDataCut:
      return "line " + std::to_string(note.Number) +
             " of the car's data is longer than a line may be; the kit "
             "has its start";
    case ExportNoteKind::CarDataLinesDropped:
      return "the car's data has " + std::to_string(note.Number) +
             " lines more than six; the kit leaves them out";
    case ExportNoteKind::CarNameChanged:
      return "the car's name is empty or holds a zero byte; the kit names it " + Quoted(note.Name);
    case ExportNoteKind::ExplosionRenamed:
      return "the car's explosion model " + Quoted(note.Name) +
             " is not named after its model, and no other car "
             "uses it; the kit carries it under the model's name";
    case ExportNoteKind::NoPreviewPicture:
      return "the car's preview picture " + Shown(note.File, gameFolder) +
             " is no loose file (the game may keep it packed); the kit has none";
  }
  // Reached only for a value outside the enumerators.
  return {};
}

// Removes the car picked by number or name, then reports how the following cars were renumbered.
int RemoveCarCommand(const WriteSettings& settings, std::optional<int> number,
                     const std::optional<std::string>& name, std::ostream& out, std::ostream& err) {
  Phase phase = Phase::Planning;
  try {
    RefuseUnlessWritable(settings.Game);
    const Loaded game = LoadGame(settings.Game, settings.CodePage);
    RefuseDamagedTables(game.Data, WriteOperation::RemoveCar);  // before names are looked up in it
    const int carNumber = CarNumberOf(game, number, name);
    // WithTextures is passed through to the plan, which decides which textures go with the car.
    const ChangePlan plan = PlanRemoveCar(game.Data, game.Folder.Folder, carNumber, settings.WithTextures);
    // The name is read from the tables as loaded, before the removal changes them; number n is
    // element n - 1.
    const std::string carName = ToUtf8(game.Data.Cars.at(static_cast<std::size_t>(carNumber - 1)), game.Page);
    const bool ran = Run(plan, settings, phase, out);
    if (settings.Json) {
      nlohmann::json j = {{"car", carNumber}, {"name", carName}};
      j.update(PlanJson(plan, settings));
      nlohmann::json kept = nlohmann::json::array();
      nlohmann::json offered = nlohmann::json::array();
      // TextureOffered notes go to "textures_offered" and the four kept kinds go to "kept" with
      // their reason. Every note also appears in the "notes" array that PlanJson built.
      for (const PlanNote& note : plan.Notes) {
        const std::string file = GameFileName(note.File, plan.GameFolder);
        if (note.Kind == PlanNoteKind::TextureOffered) offered.push_back(file);
        if (note.Kind == PlanNoteKind::FileKept || note.Kind == PlanNoteKind::TextureKeptShared ||
            note.Kind == PlanNoteKind::TextureKeptAsked || note.Kind == PlanNoteKind::TextureKeptChanged)
          kept.push_back({{"file", file}, {"reason", NoteKindName(note.Kind)}});
      }
      j["kept"] = std::move(kept);
      j["textures_offered"] = std::move(offered);
      PrintJson(j, out);
      return kExitOk;
    }
    if (!ran) return kExitOk;
    out << "Removed car " << carNumber << " " << Quoted(carName) << ".\n";
    // The car count before the removal.
    const std::size_t count = game.Data.Cars.size();
    // With 10 cars, removing car 9 prints "Car 10 is now number 9", and removing car 4 prints
    // "Cars 5 to 10 are now numbered 4 to 9". Removing car 10 renumbers nothing, so nothing is
    // printed.
    if (static_cast<std::size_t>(carNumber) + 1 == count)
      out << "Car " << count << " is now number " << carNumber << ".\n";
    else if (static_cast<std::size_t>(carNumber) < count)
      out << "Cars " << carNumber + 1 << " to " << count << " are now numbered " << carNumber << " to "
          << count - 1 << ".\n";
    PrintNotes(plan, out);
    BackupNote(settings, out);
    return kExitOk;
  } catch (...) {
    return ReportFailure(settings.Game, phase, err, settings.Json ? &out : nullptr);
  }
}

// Adds a manufacturer whose name is given in UTF-8 and stored in the game's code page.
int AddManufacturerCommand(const WriteSettings& settings, const std::string& name, std::ostream& out,
                           std::ostream& err) {
  Phase phase = Phase::Planning;
  try {
    RefuseUnlessWritable(settings.Game);
    const Loaded game = LoadGame(settings.Game, settings.CodePage);
    std::string bytes;
    // A name the code page cannot hold becomes a Refusal. Its message names the code page, so the
    // user sees which characters are allowed.
    try {
      bytes = FromUtf8(name, game.Page);
    } catch (const CodePageError& e) {
      throw Refusal("the manufacturer's name: " + std::string(e.what()) + " (the game's texts are " +
                    std::string(CodePageName(game.Page)) + ")");
    }
    const ChangePlan plan = PlanAddManufacturer(game.Data, game.Folder.Folder, bytes);
    const bool ran = Run(plan, settings, phase, out);
    if (settings.Json) {
      // Two separate counts from the tables as loaded: the entry number comes from Entries, the
      // position from ItemCount. Each is one past its count before the add.
      nlohmann::json j = {{"manufacturer", game.Data.Manufacturers.Entries.size() + 1},
                          {"position", game.Data.Manufacturers.ItemCount + 1},
                          {"name", name}};
      j.update(PlanJson(plan, settings));
      PrintJson(j, out);
      return kExitOk;
    }
    if (!ran) return kExitOk;
    out << "Added manufacturer " << Quoted(name) << " (position " << game.Data.Manufacturers.ItemCount + 1
        << ").\n";
    BackupNote(settings, out);
    return kExitOk;
  } catch (...) {
    return ReportFailure(settings.Game, phase, err, settings.Json ? &out : nullptr);
  }
}

namespace {

// The JSON names of the recovery outcomes; an empty string for a value outside the enumerators.
const char* OutcomeName(RecoveryOutcome outcome) {
  switch (outcome) {
    case RecoveryOutcome::NothingFound:
      return "nothing_found";
    case RecoveryOutcome::RolledBack:
      return "rolled_back";
    case RecoveryOutcome::Completed:
      return "completed";
    case RecoveryOutcome::ChoiceNeeded:
      return "choice_needed";
    case RecoveryOutcome::RestoredUndoCopies:
      return "restored_undo_copies";
    case RecoveryOutcome::DiscardedUndoCopies:
      return "discarded_undo_copies";
    case RecoveryOutcome::Forgotten:
      return "forgotten";
  }
  return "";
}

// The JSON names of the recovery step kinds; an empty string for a value outside the enumerators.
const char* StepName(RecoveryStepKind kind) {
  switch (kind) {
    case RecoveryStepKind::NothingChanged:
      return "nothing_changed";
    case RecoveryStepKind::UndidChange:
      return "undid_change";
    case RecoveryStepKind::UndidRename:
      return "undid_rename";
    case RecoveryStepKind::RestoredTable:
      return "restored_table";
    case RecoveryStepKind::Completed:
      return "completed";
    case RecoveryStepKind::DiscardedUndoCopy:
      return "discarded_undo_copy";
    case RecoveryStepKind::RemovedLeftover:
      return "removed_leftover";
    case RecoveryStepKind::BackupNameTaken:
      return "backup_name_taken";
  }
  return "";
}

// Writes the recovery report as one JSON object. A step without a file gets "" rather than a name
// built from an empty path.
void RecoveryJson(const RecoveryReport& report, const fs::path& game, std::ostream& out) {
  nlohmann::json steps = nlohmann::json::array();
  for (const RecoveryStep& step : report.Steps)
    steps.push_back(
        {{"kind", StepName(step.Kind)}, {"file", step.File.empty() ? "" : GameFileName(step.File, game)}});
  nlohmann::json copies = nlohmann::json::array();
  for (const UndoCopyState& copy : report.UndoCopies)
    copies.push_back({{"table", GameFileName(copy.Table, game)},
                      {"undo_copy", GameFileName(copy.Copy, game)},
                      {"modified", LocalTime(copy.Modified)},
                      {"size", copy.Size},
                      {"differs", copy.Differs},
                      {"table_missing", copy.TableMissing}});
  nlohmann::json j = {{"outcome", OutcomeName(report.Outcome)}, {"steps", steps}, {"undo_copies", copies}};
  // Present only when the journal was recovered in a folder other than the one it was written for.
  if (!report.MovedFrom.empty()) j["moved_from"] = report.MovedFrom.generic_string();
  out << j.dump(2) << '\n';
}

// Printed when the outcome is ChoiceNeeded: one line per undo copy with its name, time, size and
// how it compares with its table. A missing table is reported ahead of any difference.
void UndoCopyList(const RecoveryReport& report, const std::string& game, std::ostream& out) {
  out << "Undo copies of an interrupted run are here without a journal, so nothing tells which run made "
         "them; they may be older than the tables:\n";
  for (const UndoCopyState& copy : report.UndoCopies) {
    const std::string table = copy.Table.filename().string();
    out << "  " << Printable(copy.Copy.filename().string()) << "  " << LocalTime(copy.Modified) << "  "
        << copy.Size << " bytes  "
        << Printable(copy.TableMissing ? table + " is missing"
                     : copy.Differs    ? "differs from " + table
                                       : "the same as " + table)
        << '\n';
  }
  // UndoCopyWays reads the folder again and offers only the choices whose result would not be
  // damaged tables.
  out << "Nothing was changed. Choose one:\n" << UndoCopyWays(game);
}

}  // namespace

// Runs recovery on a folder that may not even load. It catches its own error kinds instead of
// calling ReportFailure, and each kind gets its own hint.
int RecoverCommand(const RecoverSettings& settings, std::ostream& out, std::ostream& err) {
  const std::string& game = settings.Game;
  const auto asJson = [&](const std::exception& e, FailureState state) {
    if (settings.Json) PrintErrorJson(out, e, state, FolderOf(game));
  };
  try {
    // Only asks which tables or undo copies exist, because an interrupted run can leave tables
    // that do not load.
    const std::vector<fs::path> tables = TablesToRecover(game);
    FileLayer files;
    // The hook gets the file layer before recovery uses it.
    if (settings.BeforeRun) settings.BeforeRun(files);
    // The same folder form as FolderOf, so the paths in the report are named relative to it.
    const fs::path folder = Utf8Path(WithTrailingSeparator(game));
    const RecoveryReport report = RecoverGameFolder(folder, tables, files, settings.Choice, settings.Damaged);
    // A pending choice exits with kExitRefused even though nothing failed, so scripts can tell
    // that the user still has to choose.
    const int code = report.Outcome == RecoveryOutcome::ChoiceNeeded ? kExitRefused : kExitOk;
    if (settings.Json) {
      RecoveryJson(report, folder, out);
      return code;
    }
    if (!report.MovedFrom.empty())
      out << "The journal was written for this folder at " << Shown(report.MovedFrom, fs::path())
          << "; every file it names here holds what it recorded, so it was recovered here.\n";
    for (const RecoveryStep& step : report.Steps) out << "  " << Printable(RecoveryStepText(step)) << '\n';
    switch (report.Outcome) {
      case RecoveryOutcome::NothingFound:
        out << "Nothing to recover in " << Printable(game) << ".\n";
        break;
      case RecoveryOutcome::RolledBack:
        out << "The interrupted operation was undone: the tables are as they were before it.\n";
        break;
      case RecoveryOutcome::Completed:
        out << "The interrupted operation had finished; its leftover copies were removed.\n";
        break;
      case RecoveryOutcome::ChoiceNeeded:
        UndoCopyList(report, game, out);
        break;
      case RecoveryOutcome::RestoredUndoCopies:
        out << "The tables hold what their undo copies held; the copies were deleted.\n";
        break;
      case RecoveryOutcome::DiscardedUndoCopies:
        out << "The undo copies were deleted; the tables are as they were.\n";
        break;
      case RecoveryOutcome::Forgotten:
        out << "The leftovers listed above were deleted; the tables are as they were.\n";
        break;
    }
    return code;
  } catch (const Refusal& e) {
    err << "error: " << Printable(MessageWithField(e)) << '\n';
    asJson(e, FailureState::Unchanged);
    return kExitRefused;
  } catch (const PreflightError& e) {
    err << "error: " << Printable(MessageWithField(e)) << "\nNothing was changed.\n";
    asJson(e, FailureState::Unchanged);
    // Building the hints reads the folder again and may throw. That error is swallowed so the
    // message already printed and the exit code still stand.
    try {
      switch (e.Kind()) {
        case ErrorKind::JournalBlocksDiscard:
          err << "Its journal can be used here: run " << RecoverCommandLine(game)
              << " without a choice to finish or undo the interrupted operation.\n";
          break;
        case ErrorKind::JournalUnreadable:
        case ErrorKind::ForeignJournal:
        case ErrorKind::JournalFileDiffers:
          err << ForgetHint(game);
          break;
        case ErrorKind::UndoCopiesDamaged:
        case ErrorKind::TablesDamaged:
          // When --forget-journal was the choice, its own hint follows; that hint names
          // --despite-damage when the tables are damaged. Otherwise the undo-copy choices are
          // listed.
          if (settings.Choice == UndoCopyChoice::Forget) {
            err << ForgetHint(game);
          } else {
            err << "Choose one:\n" << UndoCopyWays(game);
          }
          break;
        default:
          break;
      }
    } catch (const std::exception&) {
    }
    return kExitRefused;
  } catch (const RolledBackError& e) {
    err << "error: " << Printable(MessageWithField(e))
        << "\nThe tables were put back as they were; the undo copies stay.\n";
    asJson(e, FailureState::RolledBack);
    return kExitRefused;
  } catch (const std::exception& e) {
    // Rebuilds the flag so the suggested command repeats the same choice. For example, Restore
    // with damage kept suggests "--use-undo-copies --despite-damage".
    std::string flag = settings.Choice == UndoCopyChoice::Restore   ? "--use-undo-copies"
                       : settings.Choice == UndoCopyChoice::Discard ? "--discard"
                       : settings.Choice == UndoCopyChoice::Forget  ? "--forget-journal"
                                                                    : "";
    // --despite-damage is added only to an explicit choice; the default Keep choice suggests the
    // bare command.
    if (settings.Damaged == DamagedTables::Keep && !flag.empty()) flag += " --despite-damage";
    err << "error: " << Printable(MessageWithField(e))
        << "\nRecovery stopped; what is left stays for another try: run " << RecoverCommandLine(game, flag)
        << " again.\n";
    asJson(e, FailureState::RecoveryStopped);
    return kExitRefused;
  }
}

namespace {

// The JSON names of the file actions in a backup restore; empty for a value outside the
// enumerators.
std::string_view FileRestoreName(FileRestoreKind kind) {
  switch (kind) {
    case FileRestoreKind::PutBack:
      return "put_back";
    case FileRestoreKind::Removed:
      return "removed";
    case FileRestoreKind::RenamedBack:
      return "renamed_back";
    case FileRestoreKind::KeptChanged:
      return "kept_changed";
    case FileRestoreKind::KeptOccupied:
      return "kept_occupied";
    case FileRestoreKind::KeptNeeded:
      return "kept_needed";
  }
  return "";
}

// From is the old name for RenamedBack and the model that names the file for KeptNeeded.
std::string FileRestoreLine(const FileRestore& f, const fs::path& game) {
  const std::string file = Shown(f.File, game);
  switch (f.Kind) {
    case FileRestoreKind::PutBack:
      return file + " comes back";
    case FileRestoreKind::Removed:
      return file + ", added by the last run, is removed";
    case FileRestoreKind::RenamedBack:
      return Shown(f.From, game) + " gets its old name " + file + " back";
    case FileRestoreKind::KeptChanged:
      return file + " has changed since the last run and stays as it is";
    case FileRestoreKind::KeptOccupied:
      return file + " is taken by another file and stays as it is; the kept file does not come back";
    case FileRestoreKind::KeptNeeded:
      return file + ", added by the last run, stays: the model " + Shown(f.From, game) +
             ", which stays, names it";
  }
  return file;
}

}  // namespace

// Puts the last run's backups back as one transaction. It checks the game folder without loading
// its tables, and takes its JSON switch as a separate argument.
int RestoreBackupCommand(const WriteSettings& settings, bool asJson, std::ostream& out, std::ostream& err) {
  Phase phase = Phase::Planning;
  try {
    RefuseUnlessWritable(settings.Game);
    const GameFolder folder = CheckGame(settings.Game);
    (void)GamePage(folder.TextDbSuffix, settings.CodePage);  // no text is shown; a wrong value is still wrong
    FileLayer reader;
    // Tables and Plan.Tables are read in step with the same index k below, so they must match in
    // length and order.
    const BackupRestore restore = PlanRestoreBackup(folder, reader);
    const fs::path game = restore.Plan.GameFolder;
    if (asJson) {
      nlohmann::json tables = nlohmann::json::array();
      for (std::size_t k = 0; k < restore.Tables.size(); ++k)
        tables.push_back({{"table", GameFileName(restore.Tables[k].Table, game)},
                          {"backup", GameFileName(restore.Tables[k].Backup, game)},
                          {"backup_modified", LocalTime(restore.Tables[k].Modified)},
                          {"changes", restore.Plan.Tables[k].Changes()}});
      nlohmann::json files = nlohmann::json::array();
      for (const FileRestore& f : restore.Files) {
        nlohmann::json item = {{"action", FileRestoreName(f.Kind)}, {"file", GameFileName(f.File, game)}};
        if (f.Kind == FileRestoreKind::RenamedBack) item["from"] = GameFileName(f.From, game);
        if (f.Kind == FileRestoreKind::KeptNeeded) item["named_by"] = GameFileName(f.From, game);
        files.push_back(std::move(item));
      }
      nlohmann::json older = nlohmann::json::array();
      for (const TableBackup& b : restore.Older)
        older.push_back(
            {{"backup", GameFileName(b.Backup, game)}, {"backup_modified", LocalTime(b.Modified)}});
      // "backup_set" is false when nothing records which files the backed-up run changed, so only
      // the tables come back.
      nlohmann::json j = {{"dry_run", settings.DryRun},
                          {"backup_set", !restore.WithoutSet},
                          {"tables", tables},
                          {"files", files},
                          {"older_backups_left_alone", older}};
      // Run also for a dry run: its checks answer as the run would.
      WriteSettings quiet = settings;
      // Json is forced on so that Run prints no dry-run listing. The JSON object is built here
      // instead of by PlanJson.
      quiet.Json = true;
      (void)Run(restore.Plan, quiet, phase, out);
      if (settings.DryRun)
        j["planned"] = DescribePlan(restore.Plan);
      else
        j["previous_tables_kept_as_backups"] = settings.Backups;
      out << j.dump(2) << '\n';
      return kExitOk;
    }
    // For a dry run, Run has already printed the planned changes before this heading.
    const bool ran = Run(restore.Plan, settings, phase, out);
    out << (ran ? "Put the game back as it was before the last run:\n" : "Backups to restore:\n");
    for (std::size_t k = 0; k < restore.Tables.size(); ++k) {
      const TableBackup& t = restore.Tables[k];
      const std::string table = Printable(t.Table.filename().string());
      const std::string backup = Printable(t.Backup.filename().string()) + " of " + LocalTime(t.Modified);
      // A table already equal to its backup is listed as holding it rather than restored from it.
      if (restore.Plan.Tables[k].Changes())
        out << "  " << table << " from " << backup << '\n';
      else
        out << "  " << table << " already holds " << backup << '\n';
    }
    for (const FileRestore& f : restore.Files) out << "  " << FileRestoreLine(f, game) << '\n';
    for (const TableBackup& b : restore.Older)
      out << "Left alone, older than the last run's backups: " << Shown(b.Backup, game) << " of "
          << LocalTime(b.Modified) << '\n';
    if (restore.WithoutSet)
      out << "These backups were made by an older Vehiquo: nothing says which files their run changed, so "
             "only the tables come back.\n";
    // With backups on, the transaction keeps the tables from before the restore as *.bak, so the
    // next restore-backup reverses this one.
    if (ran && settings.Backups)
      out << "The game as it was before the restore is now the backup: running restore-backup again undoes "
             "this restore.\n";
    return kExitOk;
  } catch (...) {
    // Uses `asJson` rather than settings.Json, because this command takes its JSON switch as a
    // separate argument.
    return ReportFailure(settings.Game, phase, err, asJson ? &out : nullptr);
  }
}

// Writes one car's kit from a game folder that it only reads. There is no writability check and no
// phase, so every failure is reported as Unchanged with kExitRefused.
int ExportCarCommand(const ExportSettings& settings, std::ostream& out, std::ostream& err) {
  using json = nlohmann::json;
  try {
    const Loaded game = LoadGame(settings.Game, settings.CodePage);
    const int carNumber = CarNumberOf(game, settings.Number, settings.Name);
    const CarExport car = PlanExportCar(game.Data, game.Folder.Folder, carNumber);
    WriteKit(car, settings.Kit);
    if (settings.Json) {
      json files = json::array();
      // "from" paths are relative to the game folder and "to" paths are within the kit, both with
      // generic separators.
      for (const KitFile& file : car.Files)
        files.push_back({{"from", GenericPathText(file.From.lexically_relative(game.Folder.Folder))},
                         {"to", GenericPathText(file.To)}});
      json notes = json::array();
      for (const ExportNote& note : car.Notes) notes.push_back(ExportNoteText(note, game.Folder.Folder));
      out << json{{"car", carNumber},
                  {"name", car.Name},
                  {"kit", PathText(settings.Kit)},
                  {"files", files},
                  {"textures_from_game", car.TexturesFromGame},
                  {"notes", notes}}
                 .dump(2)
          << '\n';
      return kExitOk;
    }
    out << "Exported car " << carNumber << " " << Quoted(car.Name) << " to "
        << Printable(PathText(settings.Kit)) << ": car.json, its two records and " << car.Files.size()
        << " files.\n";
    for (const KitFile& file : car.Files) out << "  " << Printable(GenericPathText(file.To)) << '\n';
    if (!car.TexturesFromGame.empty()) {
      out << "Its models also ask for textures the game keeps packed (a game without them shows them "
             "blank):\n";
      for (const std::string& texture : car.TexturesFromGame) out << "  " << Printable(texture) << '\n';
    }
    for (const ExportNote& note : car.Notes)
      out << "Note: " << Printable(ExportNoteText(note, game.Folder.Folder)) << ".\n";
    return kExitOk;
  } catch (...) {
    // Rethrowing inside the handler recovers the exception's type. Anything not derived from
    // std::exception prints no message but still exits with kExitRefused.
    try {
      throw;
    } catch (const std::exception& e) {
      err << "error: " << Printable(MessageWithField(e)) << '\n';
      if (settings.Json) PrintErrorJson(out, e, FailureState::Unchanged, FolderOf(settings.Game));
    }
    return kExitRefused;
  }
}

}  // namespace vehiquo::cli
