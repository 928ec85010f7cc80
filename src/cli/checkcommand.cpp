/*
 * Runs the read-only `check` command and renders its HealthReport either as English lines or as
 * one JSON object. CheckCommand validates the optional code page, runs CheckGame, refuses a folder
 * that is not a game folder, then prints. The helpers turn each Finding into a code, a message
 * and, for notes, a car list or a timestamp. Text and JSON output share Message, so both forms use
 * the same wording.
 */
#include "cli/checkcommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/errorjson.h"
#include "cli/loadgame.h"
#include "core/files/fileio.h"
#include "core/format/codepage.h"
#include "core/format/pathtext.h"
#include "core/game/gamefolder.h"
#include "core/ops/checkgame.h"
#include "manifest/fieldname.h"

namespace vehiquo::cli {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Per-car notes list this many numbers in the text output; a folder of thousands of
// cars stays one line per kind.
constexpr std::size_t kCarsShown = 30;

// The error objects' names, but for the undo copy, which check named first; kinds check
// never finds stay "error", as they always were.
std::string KindCode(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::UndoCopyPresent:
      return "undo_copy";
    case ErrorKind::Format:
    case ErrorKind::FileAccess:
    case ErrorKind::SymbolicLink:
    case ErrorKind::RecordSizesDisagree:
    case ErrorKind::Interrupted:
    case ErrorKind::PartialRecord:
    case ErrorKind::CarCountsDisagree:
    case ErrorKind::VehicleCountWrong:
    case ErrorKind::TrailingBytes:
    case ErrorKind::TextOffsetWrong:
    case ErrorKind::TextUnterminated:
    case ErrorKind::TableMissing:
    case ErrorKind::ManufacturerBeyondMenu:
    case ErrorKind::BackupMissing:
    case ErrorKind::BackupNotOfSet:
    case ErrorKind::BackupDoesNotParse:
    case ErrorKind::FileTooLarge:
    case ErrorKind::LeftoverUnclaimed:
    case ErrorKind::BookkeepingNamesCarFile:
    case ErrorKind::NotARegularFile:
    case ErrorKind::DirectoryInTheWay:
      return std::string(ErrorKindName(kind));
    default:
      return "error";
  }
}

// Maps each NoteKind to its JSON code. BackupUnclaimed is published as "backup_older_than_set",
// not as its enumerator's name.
std::string NoteCode(NoteKind kind) {
  switch (kind) {
    case NoteKind::VehicleUnresolved:
      return "vehicle_unresolved";
    case NoteKind::ModelFilesNotLoose:
      return "model_files_not_loose";
    case NoteKind::PreviewNotLoose:
      return "preview_not_loose";
    case NoteKind::NamesDiffer:
      return "names_differ";
    case NoteKind::TexturesNotLoose:
      return "textures_not_loose";
    case NoteKind::Backup:
      return "backup";
    case NoteKind::BackupUnclaimed:
      return "backup_older_than_set";
  }
  // Reached only for a value outside the listed enumerators, since every case returns.
  return "note";
}

std::string Cars(std::size_t count) {
  // Example: 1 gives "1 car", 0 gives "0 cars", 2 gives "2 cars".
  return std::to_string(count) + (count == 1 ? " car" : " cars");
}

// Without the car numbers, which the text output lists after it and JSON apart.
std::string NoteText(const Finding& note) {
  // Verbs and pronouns agree with the car count. For example, one car gives "1 car has no vehicle
  // record of its model name".
  const std::size_t n = note.Cars.size();
  const bool one = n == 1;
  switch (note.Note) {
    case NoteKind::VehicleUnresolved:
      return Cars(n) + (one ? " has" : " have") + " no vehicle record of " + (one ? "its" : "their") +
             " model name";
    case NoteKind::ModelFilesNotLoose:
      return Cars(n) + (one ? " has" : " have") + " model files that are not loose files here" +
             " (the game may keep them packed)";
    case NoteKind::PreviewNotLoose:
      return Cars(n) + (one ? " has" : " have") + " no loose preview picture (the game may keep it packed)";
    case NoteKind::NamesDiffer:
      return Cars(n) + (one ? " is" : " are") + " named otherwise here than in the car index";
    case NoteKind::TexturesNotLoose:
      return Cars(n) + (one ? " has" : " have") + " models naming textures that are not loose files in maps" +
             " (the game must keep them packed, or " + (one ? "it shows" : "they show") + " them blank)";
    // Backup notes concern a single file and name no cars; Message adds the file's age to their
    // text.
    case NoteKind::Backup:
      return "a backup of an earlier run";
    case NoteKind::BackupUnclaimed:
      return "a backup older than the last run's backup set, which restore-backup leaves alone";
  }
  // Reached only for a value outside the enumerators.
  return {};
}

std::string CarList(const std::vector<int>& cars) {
  std::string text;
  // Example: 32 cars print the first 30 numbers, comma-separated, then " and 2 more". An empty
  // list gives an empty string.
  for (std::size_t i = 0; i < cars.size() && i < kCarsShown; ++i)
    text += (i == 0 ? "" : ", ") + std::to_string(cars[i]);
  if (cars.size() > kCarsShown) text += " and " + std::to_string(cars.size() - kCarsShown) + " more";
  return text;
}

std::string Age(std::chrono::system_clock::time_point modified) {
  // A default-constructed time_point (the clock's epoch) is how a finding marks an unknown
  // modification time.
  if (modified == std::chrono::system_clock::time_point{}) return "of unknown age";
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - modified).count();
  auto ago = [](long long value, const char* unit) {
    return std::to_string(value) + " " + unit + (value == 1 ? "" : "s") + " old";
  };
  // A time in the future, for example from a clock difference, is shown as 0 seconds rather than
  // negative. Examples: 90 s gives "90 seconds old", 7000 s gives "116 minutes old", 200000 s
  // gives "2 days old".
  if (seconds < 120) return ago(seconds < 0 ? 0 : seconds, "second");
  if (seconds < 2 * 3600) return ago(seconds / 60, "minute");
  if (seconds < 2 * 86400) return ago(seconds / 3600, "hour");
  return ago(seconds / 86400, "day");
}

std::string Timestamp(std::chrono::system_clock::time_point when) {
  // Formats as UTC ISO 8601, for example "2024-05-01T09:30:00Z". The platform branches pick the
  // thread-safe gmtime variant each system offers.
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &t);
#else
  gmtime_r(&t, &utc);
#endif
  // The formatted text is 20 characters, so 32 bytes leave room for the terminator.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string Message(const Finding& finding) {
  // Damage findings take their wording from EnglishReason. Note wording comes from NoteText, and
  // backup notes also get their age.
  if (finding.Level == Severity::Damage) return EnglishReason(finding.Damage);
  if (finding.Note == NoteKind::Backup || finding.Note == NoteKind::BackupUnclaimed)
    return NoteText(finding) + ", " + Age(finding.Modified);
  return NoteText(finding);
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Example: "12 tables checked: no damage, 3 notes". With damage present it reads, for example, "2
// damage findings".
std::string Summary(const HealthReport& report) {
  const std::size_t damage = report.Count(Severity::Damage);
  return Plural(static_cast<std::size_t>(report.TablesChecked), "table", "tables") + " checked: " +
         (damage == 0 ? std::string("no damage") : Plural(damage, "damage finding", "damage findings")) +
         ", " + Plural(report.Count(Severity::Note), "note", "notes");
}

json Json(const HealthReport& report, const std::string& game) {
  json findings = json::array();
  for (const Finding& f : report.Findings) {
    // Every item carries kind, file, code and message. The extra fields depend on the finding's
    // level and note kind.
    json item = {{"kind", f.Level == Severity::Damage ? "damage" : "note"},
                 {"file", GameFileName(f.File, report.Folder)},
                 {"code", f.Level == Severity::Damage ? KindCode(f.Damage.Kind) : NoteCode(f.Note)},
                 {"message", Message(f)}};
    if (f.Level == Severity::Damage) {
      // Damage items carry the numeric details of the damage, so scripts need not parse the
      // message.
      item["number"] = f.Damage.Number;
      item["count"] = f.Damage.Count;
      item["limit"] = f.Damage.Limit;
    } else if (f.Note == NoteKind::Backup || f.Note == NoteKind::BackupUnclaimed) {
      // A backup with an unknown time gets no "modified" field, rather than an epoch date.
      if (f.Modified != std::chrono::system_clock::time_point{}) item["modified"] = Timestamp(f.Modified);
    } else {
      // All car numbers go into the JSON, even where the text output stops at kCarsShown.
      item["cars"] = f.Cars;
    }
    findings.push_back(std::move(item));
  }
  // The folder is echoed as the user typed it; the counts repeat the text summary's figures.
  return {{"folder", game},
          {"tables_checked", report.TablesChecked},
          {"damage", report.Count(Severity::Damage)},
          {"notes", report.Count(Severity::Note)},
          {"findings", std::move(findings)}};
}

}  // namespace

// Steps in order: parse the code page, run CheckGame, require a game folder, print, then derive
// the exit code from damage alone.
int CheckCommand(const std::string& game, bool asJson, const std::string& codePage, std::ostream& out,
                 std::ostream& err) {
  std::optional<CodePage> page;
  // An empty --codepage leaves page unset, and CheckGame receives nullopt.
  if (!codePage.empty()) {
    page = ParseCodePage(codePage);
    if (!page) {
      err << "error: --codepage: unknown code page " << Quoted(codePage) << '\n';
      // With --json the error also goes to out as a JSON object, so a script reading stdout always
      // gets JSON; the English line goes to err in either case.
      if (asJson)
        PrintErrorJson(out, UsageError("--codepage", "unknown code page " + Quoted(codePage)),
                       FailureState::Unchanged, {});
      return kExitUsage;
    }
  }
  HealthReport report;
  try {
    FileLayer files;
    // Any exception from reading the game ends the command with kExitRefused and an error object;
    // the folder is left unchanged.
    report = CheckGame(Utf8Path(game), files, page);
  } catch (const std::exception& e) {
    err << "error: " << Printable(MessageWithField(e)) << '\n';
    if (asJson) PrintErrorJson(out, e, FailureState::Unchanged, Utf8Path(game));
    return kExitRefused;
  }
  // CheckGame returns a report rather than throwing for a folder without the version file, so that
  // case is refused here.
  if (!report.IsGameFolder) {
    const std::string message = game + " is not a game folder: " + std::string(kVersionFile) + " is missing";
    err << "error: " << Printable(message) << '\n';
    if (asJson) PrintErrorJson(out, Refusal(message), FailureState::Unchanged, Utf8Path(game));
    return kExitRefused;
  }
  if (asJson) {
    out << Json(report, game).dump(2) << '\n';
  } else {
    out << Summary(report) << '\n';
    for (const Finding& f : report.Findings) {
      // "damage  " and "note    " are both eight characters, so the file names line up in one
      // column.
      std::string line = (f.Level == Severity::Damage ? "damage  " : "note    ") +
                         Printable(GameFileName(f.File, report.Folder)) + ": " + Printable(Message(f));
      // Only notes fill Cars, so damage and backup lines end after the message.
      if (!f.Cars.empty()) line += ": " + CarList(f.Cars);
      out << line << '\n';
    }
  }
  // Notes never fail the command; only damage findings give kExitRefused.
  return report.Count(Severity::Damage) == 0 ? kExitOk : kExitRefused;
}

}  // namespace vehiquo::cli
