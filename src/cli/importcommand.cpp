/*
 * Runs the import command. With neither --all-new nor --model it only surveys the source folder's
 * cars and lists their states, changing nothing. Otherwise it chooses cars, plans the import,
 * checks which installed files would be replaced, runs the write and reports in text or JSON.
 * Folders names every file relative to the game or source folder, and Phase records how far the
 * write got so the catch-all can describe the failure. A chosen car that cannot be imported is
 * caught on its own and reported with its reason.
 */
#include "cli/importcommand.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/errorjson.h"
#include "cli/loadgame.h"
#include "cli/writerun.h"
#include "core/change/changeplan.h"
#include "core/change/installs.h"
#include "core/format/errors.h"
#include "core/format/pathtext.h"
#include "core/ops/importcars.h"

namespace vehiquo::cli {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The two folders an import names files in: the game's, the source's.
struct Folders {
  // Start from the command's arguments; ImportCarsCommand replaces both with the loaded folders
  // once they are known, so failures before loading are named against the raw paths.
  fs::path Game;
  fs::path Source;

  // Relative to whichever of the two holds the file, with '/'.
  [[nodiscard]] std::string Name(const fs::path& file) const {
    // A result equal to the file's own generic text is taken to mean the file is not inside Game,
    // so the name is then made relative to Source instead.
    const std::string inGame = GameFileName(file, Game);
    return inGame != GenericPathText(file) ? inGame : GameFileName(file, Source);
  }
};

// The order of these states matters elsewhere: ListSourceCars counts cars by the state's integer
// value and labels counts 0 to 3 as new, present, different and not importable.
std::string_view StateName(SourceCarState state) {
  switch (state) {
    case SourceCarState::New:
      return "new";
    case SourceCarState::Present:
      return "present";
    case SourceCarState::Different:
      return "different";
    case SourceCarState::NotImportable:
      return "not_importable";
  }
  return {};
}

// TextsFromTarget is reported as "texts_from_game", the word players see, rather than the
// enumerator's name.
std::string_view ImportNoteKindName(ImportNoteKind kind) {
  switch (kind) {
    case ImportNoteKind::TextsFromTarget:
      return "texts_from_game";
    case ImportNoteKind::TextEmpty:
      return "text_empty";
    case ImportNoteKind::ManufacturerBitKept:
      return "manufacturer_bit_kept";
    case ImportNoteKind::TextureNotProvided:
      return "texture_not_provided";
    case ImportNoteKind::FileShared:
      return "file_shared";
    case ImportNoteKind::NoPreviewPicture:
      return "no_preview_picture";
  }
  return {};
}

std::string ImportNoteText(const ImportNote& note, const Folders& folders) {
  switch (note.Kind) {
    case ImportNoteKind::TextsFromTarget:
      return "the source has no text database: the car takes the game's texts of its ids";
    case ImportNoteKind::TextEmpty:
      // Here note.Name names which of the car's texts is missing.
      return "neither the source nor the game has a text for the car's " + note.Name + ": it is left empty";
    case ImportNoteKind::ManufacturerBitKept:
      // Number is the manufacturer bit. The game's maker name is appended only when the note
      // carries one.
      return "the source has no menu: the car keeps its manufacturer bit " + std::to_string(note.Number) +
             (note.Name.empty() ? std::string() : ", which is " + Quoted(note.Name) + " in the game");
    case ImportNoteKind::TextureNotProvided:
      return folders.Name(note.File) + " names the texture " + note.Name +
             ", which neither the source nor the game has as a loose file; the game may still have it packed";
    case ImportNoteKind::FileShared:
      return folders.Name(note.File) + " is in the game with the same bytes: it is shared, not copied";
    case ImportNoteKind::NoPreviewPicture:
      return "the source has no loose preview picture for the car: it gets none";
  }
  return {};
}

json ImportNoteJson(const ImportNote& note, const Folders& folders) {
  json j = {{"kind", ImportNoteKindName(note.Kind)}, {"message", ImportNoteText(note, folders)}};
  // The file is null when unset; number and name are added only when non-zero and non-empty.
  j["file"] = note.File.empty() ? json(nullptr) : json(folders.Name(note.File));
  if (note.Number != 0) j["number"] = note.Number;
  if (!note.Name.empty()) j["name"] = note.Name;
  return j;
}

// A refusal of a source car, its file named within the source.
std::string ReasonText(const ErrorInfo& reason, const Folders& folders) {
  // The file prefix appears only when the reason names a file, for example "cars/a.mdl: <reason>".
  return (reason.File.empty() ? std::string() : folders.Name(reason.File) + ": ") + EnglishReason(reason);
}

json ReasonJson(const ErrorInfo& reason, const Folders& folders) {
  // Reuses ErrorJson on a core Error so a car's reason has the same keys as an error. The state is
  // dropped because one car's refusal says nothing about the folder, and the file is renamed
  // through Folders so a source file is named within the source.
  json j = ErrorJson(Error(reason), FailureState::Unchanged, folders.Source)["error"];
  j.erase("state");
  j["file"] = reason.File.empty() ? json(nullptr) : json(folders.Name(reason.File));
  j["message"] = ReasonText(reason, folders);
  return j;
}

// Why a car that is not new stays out, or why a new one cannot come.
std::string StateText(const SourceCar& car, const Folders& folders) {
  // A TargetCar of 0 means no car number is known, so the text falls back to "a vehicle of the
  // game".
  const std::string which =
      car.TargetCar != 0 ? "car " + std::to_string(car.TargetCar) + " of the game" : "a vehicle of the game";
  switch (car.State) {
    case SourceCarState::New:
      return "new";
    case SourceCarState::Present:
      return "present: " + which + " has this model name and the same records";
    case SourceCarState::Different:
      return "different: " + which + " has this model name, with other records";
    case SourceCarState::NotImportable:
      // "?" stands in when a not-importable car carries no refusal.
      return "not importable: " + (car.Refusal ? ReasonText(*car.Refusal, folders) : std::string("?"));
  }
  return {};
}

std::string MakerText(const SourceCar& car) {
  if (car.Manufacturer.empty()) return "no manufacturer named";
  return Quoted(car.Manufacturer) + (car.AddsManufacturer ? " (new maker)" : "");
}

json FileList(const std::vector<fs::path>& files, const Folders& folders) {
  json list = json::array();
  for (const fs::path& file : files) list.push_back(folders.Name(file));
  return list;
}

json SourceCarJson(const SourceCar& car, const Folders& folders) {
  json notes = json::array();
  for (const ImportNote& note : car.Notes) notes.push_back(ImportNoteJson(note, folders));
  return {{"number", car.Number},
          {"model", car.Model},
          {"name", car.Name},
          {"manufacturer", car.Manufacturer},
          {"adds_manufacturer", car.AddsManufacturer},
          {"state", StateName(car.State)},
          {"target_car", car.TargetCar},
          {"reason", car.Refusal ? ReasonJson(*car.Refusal, folders) : json(nullptr)},
          {"files", FileList(car.Files, folders)},
          {"notes", std::move(notes)}};
}

// A car's notes below its line, the files it shares with the game on one line of their
// own: a mod built on the game shares many.
void PrintCarNotes(const std::vector<ImportNote>& notes, const Folders& folders, std::ostream& out) {
  // All shared files go on one comma-separated line, ahead of the other notes, each of which gets
  // its own line.
  std::string shared;
  for (const ImportNote& note : notes)
    if (note.Kind == ImportNoteKind::FileShared)
      shared += (shared.empty() ? "" : ", ") + folders.Name(note.File);
  if (!shared.empty()) out << "      in the game with the same bytes, shared: " << Printable(shared) << '\n';
  for (const ImportNote& note : notes)
    if (note.Kind != ImportNoteKind::FileShared)
      out << "      note: " << Printable(ImportNoteText(note, folders)) << '\n';
}

// The car's line, then its files and notes indented below it.
void PrintSourceCar(const SourceCar& car, const Folders& folders, std::ostream& out) {
  out << "  " << car.Number << "  " << Printable(car.Model) << "  " << Quoted(car.Name) << "  "
      << Printable(MakerText(car)) << "  " << Printable(StateText(car, folders)) << '\n';
  if (!car.Files.empty()) {
    std::string files;
    for (const fs::path& file : car.Files) files += (files.empty() ? "" : ", ") + folders.Name(file);
    out << "      files: " << Printable(files) << '\n';
  }
  PrintCarNotes(car.Notes, folders, out);
}

int ListSourceCars(const std::vector<SourceCar>& cars, const Folders& folders, const ImportSource& source,
                   const ImportSettings& settings, std::ostream& out) {
  // In JSON mode the summary counts are left out; scripts can count the "state" fields themselves.
  if (settings.Write.Json) {
    json list = json::array();
    for (const SourceCar& car : cars) list.push_back(SourceCarJson(car, folders));
    PrintJson({{"source", PathText(source.Folder)},
               {"game", PathText(folders.Game)},
               {"source_code_page", std::string(CodePageName(source.Page))},
               {"source_has_text_database", source.HasTextDb},
               {"source_has_menu", source.HasMenu},
               {"cars", std::move(list)}},
              out);
    return kExitOk;
  }
  std::size_t counts[4] = {};
  // Example: states New, New, Present give counts {2, 1, 0, 0}.
  for (const SourceCar& car : cars) ++counts[static_cast<std::size_t>(car.State)];
  out << "Cars of " << Printable(PathText(source.Folder)) << " (texts " << CodePageName(source.Page)
      << (source.HasTextDb ? "" : ", no text database") << (source.HasMenu ? "" : ", no menu")
      << "): " << cars.size() << " in all, " << counts[0] << " new, " << counts[1] << " present, "
      << counts[2] << " different, " << counts[3] << " not importable.\n";
  for (const SourceCar& car : cars) PrintSourceCar(car, folders, out);
  // The hint about importing is shown only when at least one car is new.
  out << "Nothing was changed."
      << (counts[0] > 0 ? " Import the new cars with --all-new, or some of them with --model NAME." : "")
      << '\n';
  return kExitOk;
}

// ASCII letters folded, as model names are compared.
std::string Folded(std::string_view text) {
  // Only ASCII A to Z is lowered; other bytes, including non-ASCII ones, are compared as they are.
  std::string folded(text);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// The source numbers to import, in the source's order. --model names a car the source
// has; whether it can come is the plan's to say.
std::vector<int> Chosen(const std::vector<SourceCar>& cars, const ImportSettings& settings) {
  std::vector<int> numbers;
  // --all-new takes precedence: when it is set, any --model names are not read here.
  if (settings.AllNew) {
    for (const SourceCar& car : cars)
      if (car.State == SourceCarState::New) numbers.push_back(car.Number);
    // Example: with 5 cars of which 2 are not importable, the refusal says 3 are already in the
    // game by model name. None are new in this case, so every importable car counts as present or
    // different.
    if (numbers.empty()) {
      std::size_t notImportable = 0;
      for (const SourceCar& car : cars) notImportable += car.State == SourceCarState::NotImportable ? 1 : 0;
      throw Refusal("none of the source's " + std::to_string(cars.size()) + " cars can be imported: " +
                    std::to_string(cars.size() - notImportable) + " the game has by model name, " +
                    std::to_string(notImportable) + " not importable (--list says why)");
    }
    return numbers;
  }
  for (const std::string& model : settings.Models) {
    // The first source car whose folded model name matches is taken.
    const auto car = std::find_if(cars.begin(), cars.end(),
                                  [&](const SourceCar& c) { return Folded(c.Model) == Folded(model); });
    if (car == cars.end())
      throw Refusal(
          "the source has no car of the model name " + Quoted(model),
          {.Kind = ErrorKind::NoSuchCar, .Text = model, .Count = static_cast<std::int64_t>(cars.size())});
    numbers.push_back(car->Number);
  }
  // Sorting and de-duplicating means "--model Foo --model FOO" imports one car, and the numbers
  // end up in ascending source order whatever order the names were given in.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

json ImportedJson(const ImportPlan& plan, const Folders& folders) {
  json list = json::array();
  for (const ImportedCar& car : plan.Cars) {
    json notes = json::array();
    for (const ImportNote& note : car.Notes) notes.push_back(ImportNoteJson(note, folders));
    list.push_back({{"source_number", car.SourceNumber},
                    {"number", car.Number},
                    {"model", car.Model},
                    {"name", car.Name},
                    {"manufacturer", car.Manufacturer},
                    {"notes", std::move(notes)}});
  }
  return list;
}

// ran is what Run returned; when it is false the same list is worded as what would happen.
void PrintImported(const ImportPlan& plan, const Folders& folders, bool ran, std::ostream& out) {
  out << (ran ? "Imported " : "Would import ") << plan.Cars.size()
      << (plan.Cars.size() == 1 ? " car" : " cars") << " from " << Printable(PathText(folders.Source))
      << ":\n";
  for (const ImportedCar& car : plan.Cars) {
    out << "  car " << car.Number << "  " << Printable(car.Model) << "  " << Quoted(car.Name) << "  "
        << (car.Manufacturer.empty() ? std::string("no manufacturer named") : Quoted(car.Manufacturer))
        << "  (car " << car.SourceNumber << " of the source)\n";
    PrintCarNotes(car.Notes, folders, out);
  }
  if (!plan.ManufacturersAdded.empty()) {
    std::string makers;
    for (const std::string& maker : plan.ManufacturersAdded)
      makers += (makers.empty() ? "" : ", ") + Quoted(maker);
    out << (ran ? "Added " : "Would add ")
        << (plan.ManufacturersAdded.size() == 1 ? "manufacturer " : "manufacturers ") << makers << ".\n";
  }
}

// --all-new leaves out the new cars that cannot come; the player learns which and why.
void PrintLeftOut(const std::vector<SourceCar>& cars, const Folders& folders, std::ostream& out) {
  // The "Not imported:" heading is printed once, before the first such car, and not at all when
  // there is none.
  bool first = true;
  for (const SourceCar& car : cars) {
    if (car.State != SourceCarState::NotImportable) continue;
    if (first) out << "Not imported:\n";
    first = false;
    out << "  " << car.Number << "  " << Printable(car.Model) << "  " << Printable(StateText(car, folders))
        << '\n';
  }
}

json LeftOutJson(const std::vector<SourceCar>& cars, const Folders& folders) {
  json list = json::array();
  for (const SourceCar& car : cars)
    if (car.State == SourceCarState::NotImportable)
      list.push_back({{"number", car.Number},
                      {"model", car.Model},
                      {"reason", car.Refusal ? ReasonJson(*car.Refusal, folders) : json(nullptr)}});
  return list;
}

// A chosen car that cannot come: the message says why, as --list would.
int ReportNotImportable(const CarNotImportableError& e, const Folders& folders, bool asJson,
                        std::ostream& out, std::ostream& err) {
  // The text error always goes to err; with --json a JSON copy also goes to out, its message
  // extended with the reason.
  const std::string why = ReasonText(e.Reason(), folders);
  err << "error: " << Printable(e.what()) << ": " << Printable(why) << "\nNothing was changed.\n";
  if (asJson) {
    json j = ErrorJson(e, FailureState::Unchanged, folders.Game);
    j["error"]["message"] = std::string(e.what()) + ": " + why;
    j["error"]["reason"] = ReasonJson(e.Reason(), folders);
    PrintJson(j, out);
  }
  // A refused car means nothing was written, so the exit code is kExitRefused and not the failure
  // path's code.
  return kExitRefused;
}

}  // namespace

int ImportCarsCommand(const ImportSettings& settings, std::ostream& out, std::ostream& err) {
  const WriteSettings& write = settings.Write;
  // Either --all-new or at least one --model makes this a writing run; otherwise it only lists.
  const bool imports = settings.AllNew || !settings.Models.empty();
  // Run advances this as the write proceeds; ReportFailure reads it to say what state the folder
  // was left in.
  Phase phase = Phase::Planning;
  Folders folders{.Game = FolderOf(write.Game), .Source = Utf8Path(settings.Source)};
  try {
    // Writability is checked before anything is loaded, and only for imports, so listing still
    // works on a read-only game folder.
    if (imports) RefuseUnlessWritable(write.Game);
    const Loaded game = LoadGame(write.Game, write.CodePage);
    folders.Game = game.Folder.Folder;
    const ImportSource source = LoadImportSource(game.Folder.Folder, Utf8Path(settings.Source));
    folders.Source = source.Folder;
    CarImport import(game.Data, game.Folder.Folder, source);
    // Cars chosen by name need only their model names here; their models are read as they
    // are planned. --all-new lists what it leaves out, which reading models may add to.
    const std::vector<SourceCar> cars =
        import.Survey(imports && !settings.AllNew ? SurveyDepth::States : SurveyDepth::Full);
    if (!imports) {
      // Damage warnings are printed here only for a listing; on the import path the plan and run
      // report what they find.
      WarnOfDamage(game, err);
      return ListSourceCars(cars, folders, source, settings, out);
    }
    ImportPlan plan = import.Plan(Chosen(cars, settings));
    // The installed files the plan would overwrite; RefuseReplacing may stop here, before anything
    // is written.
    const std::vector<fs::path> replaced = ReviewInstalls(plan.Change);
    if (RefuseReplacing(replaced, write, plan.Change.GameFolder, out, err)) return kExitRefused;
    const bool ran = Run(plan.Change, write, phase, out);
    if (write.Json) {
      json j = {{"source", PathText(source.Folder)},
                {"cars", ImportedJson(plan, folders)},
                {"manufacturers_added", plan.ManufacturersAdded},
                {"replaced_files", json::array()}};
      // not_imported appears only for --all-new, since with --model a car that cannot come is an
      // error instead.
      if (settings.AllNew) j["not_imported"] = LeftOutJson(cars, folders);
      for (const fs::path& file : replaced) j["replaced_files"].push_back(GameFileName(file, folders.Game));
      // Keys that PlanJson also sets replace the ones written above.
      j.update(PlanJson(plan.Change, write, replaced));
      // One list of notes: the import's beside the plan's, told apart by kind.
      for (const ImportNote& note : plan.Notes) j["notes"].push_back(ImportNoteJson(note, folders));
      PrintJson(j, out);
      return kExitOk;
    }
    PrintImported(plan, folders, ran, out);
    if (settings.AllNew) PrintLeftOut(cars, folders, out);
    // When nothing was written there are no plan notes or backup note to print.
    if (!ran) return kExitOk;
    PrintNotes(plan.Change, out);
    BackupNote(write, out);
    return kExitOk;
  } catch (const CarNotImportableError& e) {
    return ReportNotImportable(e, folders, write.Json, out, err);
  } catch (...) {
    // The catch-all uses the phase to report how far the change got; JSON goes to out only with
    // --json.
    return ReportFailure(write.Game, phase, err, write.Json ? &out : nullptr);
  }
}

}  // namespace vehiquo::cli
