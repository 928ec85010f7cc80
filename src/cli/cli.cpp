/*
 * Parses the vehiquo-cli command line with CLI11 and dispatches to one command. Commands that
 * change the game folder, and check, model-textures and export, are handed to their own modules.
 * info, list and find load the game once through LoadGame and print here, through a row-by-row
 * Listing that PrintTable or PrintJsonArray consume. Before parsing, a hand-written scan of argv
 * answers `help` and unknown command words. Most commands share one set of bound variables (game,
 * codePage, asJson, write), which is sound because exactly one subcommand is required. Exceptions
 * from the local commands are sorted into usage errors and refusals.
 */
#include "cli/cli.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/checkcommand.h"
#include "cli/errorjson.h"
#include "cli/helpformat.h"
#include "cli/importcommand.h"
#include "cli/loadgame.h"
#include "cli/modelcommand.h"
#include "cli/writecommands.h"
#include "core/format/codepage.h"
#include "core/files/fileio.h"
#include "core/format/errors.h"
#include "core/format/installrecord.h"
#include "core/format/pathtext.h"
#include "core/format/sha256.h"
#include "core/game/gamefolder.h"
#include "core/game/loader.h"
#include "core/ops/carsearch.h"
#include "core/version.h"
#include "demo/gamegen.h"
#include "manifest/fieldname.h"

namespace vehiquo::cli {
namespace {

using nlohmann::json;

// Display width in characters of UTF-8 text, for aligned columns.
std::size_t Width(const std::string& utf8) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), that is, one per code
  // point. "é", two bytes, counts as 1.
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

using Row = std::vector<std::string>;

// A list made row by row as it is printed, so that half a million texts are never all
// held as printed text at once.
struct Listing {
  // Column titles; their count fixes the number of columns, so no row may have more cells.
  Row Heading;
  // Number of data rows; k in the callbacks runs from 0 to Count - 1.
  std::size_t Count = 0;
  std::function<Row(std::size_t)> Cells;  // row k's printable cells
  std::function<json(std::size_t)> Item;  // row k for --json
};

// Columns as wide as their widest cell: one pass to measure, one to print.
void PrintTable(std::ostream& out, const Listing& list) {
  // Widths start at the heading widths, so a column is never narrower than its title.
  std::vector<std::size_t> widths(list.Heading.size());
  for (std::size_t c = 0; c < list.Heading.size(); ++c) widths[c] = Width(list.Heading[c]);
  for (std::size_t k = 0; k < list.Count; ++k) {
    // Cells is called once here to measure and again below to print, so rows are rebuilt rather
    // than stored.
    const Row row = list.Cells(k);
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Width(row[c]));
  }
  auto print = [&](const Row& row) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const bool last = c + 1 == row.size();
      line += row[c];
      // Two spaces separate columns. The last cell gets no padding, so lines carry no trailing
      // blanks.
      if (!last) line += std::string(widths[c] - Width(row[c]) + 2, ' ');
    }
    out << line << '\n';
  };
  print(list.Heading);
  for (std::size_t k = 0; k < list.Count; ++k) print(list.Cells(k));
}

// The same text as json::array of all items dumped with an indent of 2, one item at a time.
void PrintJsonArray(std::ostream& out, const Listing& list) {
  // nlohmann dumps an empty array as "[]", so this case matches the one-item-at-a-time form.
  if (list.Count == 0) {
    out << "[]\n";
    return;
  }
  out << "[\n";
  for (std::size_t k = 0; k < list.Count; ++k) {
    const std::string item = list.Item(k).dump(2);
    out << "  ";
    for (const char c : item) {
      out << c;
      // Indents every line of the item by two more spaces, which is where a whole-array dump(2)
      // would put them.
      if (c == '\n') out << "  ";
    }
    // Commas go after every item but the last, as JSON requires.
    out << (k + 1 < list.Count ? ",\n" : "\n");
  }
  out << "]\n";
}

void Info(std::ostream& out, const Loaded& game, bool asJson) {
  const GameData& d = game.Data;
  json j = {
      {"folder", PathText(game.Folder.Folder)},
      {"text_db_suffix", ToUtf8(d.TextDbSuffix, CodePage::Windows1252)},
      {"code_page", std::string(CodePageName(game.Page))},
      {"car_index_record_size", d.CarIndexRecordSize},
      {"cyclopedia_record_size", d.CyclopediaRecordSize},
      {"cars", d.Cars.size()},
      {"texts", d.Texts.Entries.size()},
      {"vehicles", d.Vehicles.size()},
      {"manufacturer_items", d.Manufacturers.ItemCount},
      {"manufacturers", d.Manufacturers.Entries.size()},
      {"manufacturer_menu", d.HasManufacturerMenu},
      {"sizes",
       {{"carcyclopedia.def", d.CarCyclopediaBytes.size()},
        {"carindex.def", d.CarIndexBytes.size()},
        {ToUtf8(LoadStepFileName(LoadStep::TextDb, d.TextDbSuffix), CodePage::Windows1252),
         d.TextDbBytes.size()},
        {"vehicles.bin", d.VehiclesBytes.size()},
        {"menu.def", d.MenuDefBytes.size()}}},
  };
  // The optional manufacturer menu's size appears only when the file exists, rather than as 0.
  if (d.HasManufacturerMenu) j["sizes"]["selectcarmanufacturer.mnu"] = d.ManufacturerMenuBytes.size();
  if (asJson) {
    out << j.dump(2) << '\n';
    return;
  }
  std::vector<Row> rows = {
      {"Game folder", PathText(game.Folder.Folder)},
      // Named as every command names a game's files, as they are on disk.
      {"Text database", GameFileName(game.Folder.Paths.TextDbPath, game.Folder.Folder) + " (" +
                            std::string(CodePageName(game.Page)) + ")"},
      {"Record sizes", "car index " + std::to_string(d.CarIndexRecordSize) + ", encyclopedia " +
                           std::to_string(d.CyclopediaRecordSize)},
      {"Cars", std::to_string(d.Cars.size())},
      {"Texts", std::to_string(d.Texts.Entries.size())},
      {"Vehicles", std::to_string(d.Vehicles.size())},
      {"Manufacturers", std::to_string(d.Manufacturers.Entries.size()) + " (" +
                            std::to_string(d.Manufacturers.ItemCount) + " menu items)"},
      {"Manufacturer menu", d.HasManufacturerMenu
                                ? GameFileName(game.Folder.Paths.ManufacturerMenuPath, game.Folder.Folder)
                                : "absent (optional)"},
  };
  // Labels are padded to column 20. Each label must stay under 20 characters, or the unsigned
  // subtraction wraps.
  for (const Row& row : rows)
    out << row[0] << ":" << std::string(20 - row[0].size(), ' ') << Printable(row[1]) << '\n';
}

// Each recorded file as the add left it, changed since, or gone.
std::string InstalledState(FileLayer& files, const std::filesystem::path& file, const InstalledFile& written) {
  try {
    // Anything but a regular file, such as a folder or a link, counts as missing.
    if (files.Examine(file).Type != native::EntryType::Regular) return "missing";
    // The size is compared first, so the file is read and hashed only when the sizes already
    // match.
    return files.MeasureFile(file, false) == written.Size &&
                   Sha256Hex(files.ReadWholeFile(file, false)) == written.Sha256
               ? "as written"
               : "changed";
  } catch (const GameFileError&) {
    // A read failure is reported as a state for that row rather than ending the listing.
    return "unreadable";
  }
}

void ListInstalls(std::ostream& out, const Loaded& game, bool asJson) {
  const GameData& d = game.Data;
  const std::filesystem::path& root = game.Folder.Folder;
  FileLayer files;
  struct Line {
    // Points into game.Data, which is const and outlives these lines.
    const InstalledCar* Car;
    const InstalledFile* File;
    std::string State;
  };
  std::vector<Line> lines;
  for (const InstalledCar& car : d.Installs.Cars)
    for (const InstalledFile& file : car.Files)
      lines.push_back({&car, &file, InstalledState(files, root / file.Path, file)});
  if (asJson) {
    json cars = json::array();
    std::size_t at = 0;
    for (const InstalledCar& car : d.Installs.Cars) {
      json entry{{"model", car.Model}, {"time", car.Time}, {"files", json::array()}};
      for (const InstalledFile& file : car.Files) {
        entry["files"].push_back({{"path", GenericPathText(file.Path)},
                                  {"size", file.Size},
                                  {"sha256", file.Sha256},
                                  {"shared", file.Shared},
                                  {"state", lines[at++].State}});
      }
      cars.push_back(std::move(entry));
    }
    out << cars.dump(2) << '\n';
    return;
  }
  // The Item callback is left empty because this table never goes through PrintJsonArray.
  PrintTable(out, {{"Model", "Added", "File", "Bytes", "Kind", "Now"},
                   lines.size(),
                   [&](std::size_t k) {
                     const Line& line = lines[k];
                     return Row{Printable(line.Car->Model), line.Car->Time, Printable(GenericPathText(line.File->Path)),
                                std::to_string(line.File->Size), line.File->Shared ? "shared" : "own", line.State};
                   },
                   {}});
}

void List(std::ostream& out, const Loaded& game, const std::string& what, bool asJson) {
  const GameData& d = game.Data;
  // JSON output takes this raw UTF-8 text, since JSON escaping shows every character. The table
  // uses shown below.
  auto text = [&](std::string_view bytes) { return ToUtf8(bytes, game.Page); };
  // A name with a blank at either end is quoted, so the blank shows: a manifest must name
  // it exactly.
  auto shown = [&](std::string_view bytes) {
    const std::string utf8 = text(bytes);
    // Example: the name " GT" prints quoted, so the leading blank is visible; "GT" prints through
    // Printable unquoted.
    const bool edgeBlank = !utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' ');
    return edgeBlank ? Quoted(utf8) : Printable(utf8);
  };
  Listing list;
  // Installs have per-car nesting that a flat Listing cannot carry, so they print on their own.
  if (what == "installs") {
    ListInstalls(out, game, asJson);
    return;
  }
  if (what == "cars") {
    list = {{"No.", "Car"},
            d.Cars.size(),
            [&](std::size_t k) {
              // Car numbers are 1-based positions in the car table, as find and remove-car
              // --number take them.
              return Row{std::to_string(k + 1), shown(d.Cars[k])};
            },
            [&](std::size_t k) {
              return json{{"number", k + 1}, {"name", text(d.Cars[k])}};
            }};
  } else if (what == "vehicles") {
    list = {{"No.", "Vehicle", "Model"},
            d.Vehicles.size(),
            [&](std::size_t j) {
              // VehicleNames and Vehicles are indexed together, so VehicleNames must have an entry
              // for each vehicle.
              return Row{std::to_string(j + 1), shown(d.VehicleNames[j]), shown(d.Vehicles[j].ModelName)};
            },
            [&](std::size_t j) {
              return json{{"position", j + 1},
                          {"name", text(d.VehicleNames[j])},
                          {"model", text(d.Vehicles[j].ModelName)}};
            }};
  } else if (what == "manufacturers") {
    // The number is the one a manifest and the window's list use; the menu item can
    // differ from it when an item has no text or two.
    const std::vector<ManufacturerEntry>& makers = d.Manufacturers.Entries;
    list = {{"No.", "Menu item", "Text id", "Manufacturer"},
            makers.size(),
            [&](std::size_t k) {
              const ManufacturerEntry& m = makers[k];
              return Row{std::to_string(k + 1), std::to_string(m.Position), std::to_string(m.TextId),
                         shown(m.Name)};
            },
            [&](std::size_t k) {
              const ManufacturerEntry& m = makers[k];
              return json{
                  {"number", k + 1}, {"position", m.Position}, {"text_id", m.TextId}, {"name", text(m.Name)}};
            }};
  } else {
    // Reached only for "texts", since CLI11 restricts WHAT to five words and the other four are
    // handled above.
    const std::vector<TextEntry>& texts = d.Texts.Entries;
    list = {{"Row", "Id", "Text"},
            texts.size(),
            [&](std::size_t k) {
              return Row{std::to_string(k + 1), std::to_string(texts[k].Id), shown(texts[k].Text)};
            },
            [&](std::size_t k) {
              return json{{"row", k + 1}, {"id", texts[k].Id}, {"text", text(texts[k].Text)}};
            }};
  }
  if (asJson)
    PrintJsonArray(out, list);
  else
    PrintTable(out, list);
}

// --from is optional, so its absence is told apart from row 0.
struct FindSettings {
  std::string Text;
  bool ByNumber = false;
  bool Up = false;
  std::optional<int> From;
};

// The delete panel's search: the first car after (or with --up before) the row it starts
// from, never wrapping around. Exit 1 when no car matches.
int Find(std::ostream& out, std::ostream& err, const Loaded& game, const FindSettings& find, bool asJson) {
  const GameData& d = game.Data;
  std::optional<int> row;
  // A text the game's code page cannot encode can occur in no car's name, so row stays empty and
  // the search reports no match.
  if (CanEncode(find.Text, game.Page)) {
    const std::string text = FromUtf8(find.Text, game.Page);
    if (find.ByNumber) {
      row = FindCarByNumber(d.Cars, text);
    } else {
      const int count = static_cast<int>(d.Cars.size());
      // Rows 0 and count + 1 are the positions just before the first car and just after the last,
      // so a search from them covers every car.
      if (find.From && *find.From > count + 1)
        throw UsageError("--from", "row " + std::to_string(*find.From) + " is past the last; the game has " +
                                       std::to_string(count) + " cars, so rows 0 to " +
                                       std::to_string(count + 1) + " can be searched from");
      // Example: with 10 cars, --up without --from starts at 11 and so reaches car 10 first. A
      // downward search starts at 0 and reaches car 1 first.
      const int from = find.From.value_or(find.Up ? count + 1 : 0);
      row = FindCarByName(d.Cars, text, from, find.Up ? SearchDirection::Up : SearchDirection::Down);
    }
  }
  if (row) {
    // row is 1-based, hence the -1 to index Cars.
    const std::string name = ToUtf8(d.Cars[static_cast<std::size_t>(*row - 1)], game.Page);
    if (asJson)
      out << json{{"found", true}, {"number", *row}, {"name", name}}.dump(2) << '\n';
    else
      out << *row << "  " << Printable(name) << '\n';
    return kExitOk;
  }
  const std::string message = std::string(find.ByNumber ? "No car has the number " : "No car's name holds ") +
                              Quoted(find.Text) +
                              (find.ByNumber || !find.From ? ""
                               : find.Up                   ? " before that row"
                                                           : " after that row") +
                              ".";
  err << message << '\n';
  // What a script needs to tell this from a failure to read the game: the cars there
  // are and the text searched for.
  if (asJson)
    PrintErrorJson(out,
                   Refusal(message, {.Kind = ErrorKind::NoSuchCar,
                                     .Text = find.Text,
                                     .Count = static_cast<std::int64_t>(d.Cars.size())}),
                   FailureState::Unchanged, game.Folder.Folder);
  // No match is a refusal (kExitRefused), not a usage error.
  return kExitRefused;
}

// The demo's tables would replace a real game's without a backup: only a new folder or
// an empty one is written.
void RequireNewOrEmptyFolder(const std::string& folderText) {
  const std::filesystem::path folder = Utf8Path(folderText);
  std::error_code ec;
  // symlink_status does not follow a link, so a link to a folder is refused as not a folder.
  const std::filesystem::file_status status = std::filesystem::symlink_status(folder, ec);
  // A missing folder passes, and the demo writer creates it.
  if (status.type() == std::filesystem::file_type::not_found) return;
  if (status.type() != std::filesystem::file_type::directory)
    throw Refusal(Printable(folderText) + " is not a folder; make-demo writes a new or empty folder");
  // An error while listing the folder also refuses, rather than risking writing into it.
  if (!std::filesystem::is_empty(folder, ec) || ec)
    throw Refusal(Printable(folderText) +
                  " is not empty; make-demo writes only a new or empty folder, so no game's files are "
                  "overwritten. Nothing was written.");
}

}  // namespace

// beforeRun is handed to the write and recover settings for use before they change files.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           const FileLayerHook& beforeRun) {
  CLI::App app{"Vehiquo: add and remove cars and manufacturers in a Vantrel game folder", "vehiquo-cli"};
  // Before the commands are added: each takes its formatter from here.
  app.formatter(std::make_shared<PlainHelp>());
  // Exactly one command per run, which is what lets the commands share bound variables such as
  // game and asJson.
  app.require_subcommand(1);
  app.set_help_all_flag("--help-all", "Show the help of every command");
  // `--version --json` for scripts and installers; --json alone belongs to the commands.
  // The version flag's callback runs before the other flags' values are stored, but
  // after every argument is counted.
  auto* version = app.set_version_flag(
      "--version",
      [&app] {
        // Example: `--version` prints "vehiquo-cli " and the version text; `--version --json`
        // prints one line of JSON with program, version, label and text.
        if (app.get_option("--json")->count() == 0) return "vehiquo-cli " + std::string(kVersionText);
        return nlohmann::json{{"program", "vehiquo-cli"},
                              {"version", kVersion},
                              {"label", kVersionLabel},
                              {"text", kVersionText}}
            .dump();
      },
      "Print the version and exit");
  bool versionAsJson = false;
  // needs(version) makes a top-level --json without --version a parse error. The commands' own
  // --json flags are separate options.
  app.add_flag("--json", versionAsJson, "With --version: print the version as JSON")->needs(version);

  std::string game;
  std::string codePage;
  bool asJson = false;

  auto* info =
      app.add_subcommand("info", "Show what a game folder holds: record sizes, counts, optional files");
  info->add_option("GAME", game, "The game folder")->required();
  info->add_flag("--json", asJson, "Print JSON");
  info->add_option("--codepage", codePage, "Code page of the game's texts (1250, 1251, 1252)");

  std::string what;
  auto* list = app.add_subcommand(
      "list", "List the cars, vehicles, manufacturers or texts of a game folder, or what each add wrote");
  list->add_option("WHAT", what, "cars, vehicles, manufacturers, texts or installs (what each add wrote)")
      ->required()
      ->check(CLI::IsMember({"cars", "vehicles", "manufacturers", "texts", "installs"}));
  list->add_option("GAME", game, "The game folder")->required();
  list->add_flag("--json", asJson, "Print JSON");
  list->add_option("--codepage", codePage, "Code page of the game's texts (1250, 1251, 1252)");

  FindSettings findSettings;
  auto* find = app.add_subcommand(
      "find", "Find a car by part of its name, or by its number, as the window's search does");
  find->add_option("GAME", game, "The game folder")->required();
  find->add_option("TEXT", findSettings.Text,
                   "Part of the name (letter case of A to Z ignored), or with --number the number")
      ->required();
  find->add_flag("--number", findSettings.ByNumber, "TEXT is a car number");
  auto* up = find->add_flag("--up", findSettings.Up, "Search upwards, from the last car or from --from");
  find->add_option("--from", findSettings.From,
                   "The row to search on from (not included): 0 to the number of cars + 1")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // Rejects an empty value or one starting with '-', so negative rows fail with a
            // row-range message. The upper bound depends on the game, so Find checks it once the
            // cars are loaded.
            return !text.empty() && text.front() != '-' ? std::string()
                                                        : "must be a row from 0 to the number of cars + 1";
          },
          "ROW"));
  // --up and --from only make sense for a name search, so both exclude --number.
  up->excludes(find->get_option("--number"));
  find->get_option("--from")->excludes(find->get_option("--number"));
  find->add_flag("--json", asJson, "Print JSON");
  find->add_option("--codepage", codePage, "Code page of the game's texts (1250, 1251, 1252)");

  demo::DemoOptions demoOptions;
  std::string demoFolder;
  // The default of 1 leaves the demo options as given; see the Scaled call below.
  int scale = 1;
  bool noMenu = false;
  bool noAssets = false;
  auto* makeDemo = app.add_subcommand("make-demo", "Write a generated game folder to try things on");
  makeDemo->add_option("DIR", demoFolder, "The folder to write (created when missing)")->required();
  makeDemo->add_option("--cars", demoOptions.Cars, "Number of cars")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000000));
  makeDemo->add_option("--vehicles", demoOptions.Vehicles, "Number of vehicle records (at least the cars)")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000000));
  makeDemo->add_option("--texts", demoOptions.Texts, "Number of texts")
      ->capture_default_str()
      ->check(CLI::Range(1, 10000000));
  makeDemo->add_option("--manufacturers", demoOptions.Manufacturers, "Number of manufacturers")
      ->capture_default_str()
      ->check(CLI::Range(1, 32));
  makeDemo->add_option("--record-size", demoOptions.CarIndexRecordSize, "Car index record size: 164 or 168")
      ->capture_default_str()
      ->check(CLI::IsMember({164, 168}));
  makeDemo->add_option("--suffix", demoOptions.Suffix, "Language suffix of the text database")
      ->capture_default_str();
  makeDemo->add_option("--scale", scale, "Multiply cars, vehicles and texts")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000));
  makeDemo->add_option("--seed", demoOptions.Seed, "Seed of the generator")->capture_default_str();
  makeDemo->add_option("--shared-seed", demoOptions.SharedAssetSeed,
                       "Seed of the shadow models and shared textures, so games of other seeds can "
                       "hold them in the same bytes (0: drawn from --seed)")
      ->capture_default_str();
  makeDemo->add_flag("--no-manufacturer-menu", noMenu, "Leave out the optional manufacturer menu file");
  makeDemo->add_flag("--no-assets", noAssets, "Leave out models and maps");

  // One WriteSettings collects the shared options of every changing command; only the parsed
  // command reads it.
  WriteSettings write{.BeforeRun = beforeRun};
  bool noBackup = false;
  // The options every command that changes the game folder shares.
  auto writeOptions = [&](CLI::App* command) {
    command->add_option("GAME", write.Game, "The game folder")->required();
    command->add_flag("--dry-run", write.DryRun, "Print the planned file changes and change nothing");
    // Stored inverted and copied into write.Backups after parsing.
    command->add_flag("--no-backup", noBackup, "Keep no *.bak copies of the tables as they were before");
    command->add_option("--codepage", write.CodePage, "Code page of the game's texts (1250, 1251, 1252)");
  };

  std::string manifest;
  auto* addCar = app.add_subcommand("add-car", "Add a car described by a JSON manifest (see the README)");
  writeOptions(addCar);
  addCar->add_option("--manifest", manifest, "The car's manifest; its file paths are relative to its folder")
      ->required();
  addCar->add_flag(
      "--replace-files", write.ReplaceFiles,
      "Replace files already in the game folder that hold other content (they may be other cars')");
  addCar->add_flag("--json", write.Json, "Print JSON");

  int removeNumber = 0;
  std::string removeName;
  auto* removeCar = app.add_subcommand("remove-car", "Remove a car, its model files and its preview picture");
  writeOptions(removeCar);
  auto* whichCar = removeCar->add_option_group("car", "The car to remove");
  auto* byNumber =
      whichCar->add_option("--number", removeNumber, "The car's number, as `list cars` shows it");
  auto* byName = whichCar->add_option("--name", removeName, "The car's name; it must name exactly one car");
  // The group requires exactly one of --number and --name.
  whichCar->require_option(1);
  removeCar->add_flag("--with-textures", write.WithTextures,
                      "Also remove the textures only this car's add wrote (listed without it)");
  removeCar->add_flag("--json", write.Json, "Print JSON");

  ExportSettings exportSettings;
  int exportNumber = 0;
  std::string exportName;
  auto* exportCar = app.add_subcommand(
      "export-car",
      "Write a car of the game as a kit (car.json, its own records, models, textures, preview) that add-car "
      "and the window's Open car take as it is; the game folder is only read");
  exportCar->add_option("GAME", exportSettings.Game, "The game folder")->required();
  auto* exportWhich = exportCar->add_option_group("car", "The car to export");
  auto* exportByNumber = exportWhich->add_option("--number", exportNumber, "The car's number, as `list cars` shows it");
  auto* exportByName = exportWhich->add_option("--name", exportName, "The car's name; it must name exactly one car");
  exportWhich->require_option(1);
  exportCar->add_option("KITDIR", exportSettings.Kit, "The kit's folder: new or empty, outside the game folder")->required();
  exportCar->add_flag("--json", exportSettings.Json, "Print JSON");
  exportCar->add_option("--codepage", exportSettings.CodePage, "Code page of the game's texts (1250, 1251, 1252)");

  ImportSettings importSettings;
  std::string importSource;
  auto* importCars = app.add_subcommand(
      "import-cars",
      "Import cars from another game folder or a car mod laid out like one (tables/, models/, maps/), whole "
      "and as one change: each car the game lacks by model name, with its records, texts, manufacturer "
      "(added when the game lacks it), models, textures and preview. Without --all-new or --model it lists "
      "the source's cars and changes nothing; the source is only read");
  // import-cars skips writeOptions because SOURCE follows GAME and it has no --codepage; it
  // registers the same flags by hand.
  importCars->add_option("GAME", write.Game, "The game folder")->required();
  importCars->add_option("SOURCE", importSource, "The folder to import from")->required();
  bool importListing = false;  // the default; the flag says so explicitly
  auto* importList = importCars->add_flag(
      "--list", importListing,
      "List every car of the source as new, present, different or not importable, with its "
                "manufacturer and files (the default)");
  auto* importAll = importCars->add_flag("--all-new", importSettings.AllNew,
                                         "Import every new car; those that cannot come are listed with why");
  auto* importModels =
      importCars
          ->add_option("--model", importSettings.Models,
                       "Import the car of this model name (letter case ignored); several may follow or repeat")
          ->excludes(importAll);
  // --list is the default, and the flag exists only to say so; it cannot be combined with an
  // import choice.
  importList->excludes(importAll)->excludes(importModels);
  importCars->add_flag(
      "--replace-files", write.ReplaceFiles,
      "Replace files already in the game folder that hold other content (they may be other cars')");
  importCars->add_flag("--dry-run", write.DryRun, "Print the planned file changes and change nothing");
  importCars->add_flag("--no-backup", noBackup, "Keep no *.bak copies of the tables as they were before");
  importCars->add_flag("--json", write.Json, "Print JSON");

  std::string manufacturerName;
  auto* addManufacturer = app.add_subcommand("add-manufacturer", "Add a manufacturer after the last one");
  writeOptions(addManufacturer);
  addManufacturer->add_option("NAME", manufacturerName, "The manufacturer's name")->required();
  addManufacturer->add_flag("--json", write.Json, "Print JSON");

  auto* check = app.add_subcommand(
      "check",
      "Report damaged tables, leftovers of an interrupted run and what else stands out; changes nothing");
  check->add_option("GAME", game, "The game folder")->required();
  check->add_flag("--json", asJson, "Print JSON");
  check->add_option("--codepage", codePage, "Code page of the game's texts (1250, 1251, 1252)");

  std::vector<std::string> models;
  auto* modelTextures = app.add_subcommand(
      "model-textures",
      "List the texture files each model file names, and whether each is found beside the model (its "
      "folder, or a maps/ folder in it or beside it) and, with --game, loose in the game's maps/; changes "
      "nothing");
  modelTextures->add_option("FILE", models, "The model files (*.4ds)")->required();
  modelTextures->add_option("--game", game, "Also look for the textures loose in this game folder's maps/");
  modelTextures->add_flag("--json", asJson, "Print JSON");
  modelTextures->add_option("--codepage", codePage,
                            "Code page of the texture names (1250, 1251, 1252); by default the game's, or "
                            "1252 without --game");

  RecoverSettings recoverSettings{.BeforeRun = beforeRun};
  bool useUndoCopies = false;
  bool discard = false;
  bool forget = false;
  bool despiteDamage = false;
  auto* recover = app.add_subcommand(
      "recover",
      "Finish or undo an interrupted change. With its journal this needs no choice (--discard is then "
      "refused). Undo copies without a journal are only listed, with their dates and whether they differ "
      "from the tables; nothing changes until you choose --use-undo-copies or --discard. A journal that "
      "cannot be used here is removed only by --forget-journal");
  recover->add_option("GAME", recoverSettings.Game, "The game folder")->required();
  auto* useFlag = recover->add_flag(
      "--use-undo-copies", useUndoCopies,
      "Put every table back from its undo copy (all or none, only if they load together), then delete the "
      "copies");
  auto* discardFlag =
      recover->add_flag("--discard", discard, "Delete the undo copies and keep the tables as they are")
          ->excludes(useFlag);
  recover
      ->add_flag("--forget-journal", forget,
                 "Delete a journal that cannot be used here (unreadable, or its files differ) with the undo "
                 "copies and other leftovers of its run, listing them; the tables stay as they are")
      ->excludes(useFlag)
      ->excludes(discardFlag);
  recover->add_flag("--despite-damage", despiteDamage,
                    "With --discard or --forget-journal: go on although the tables as they are are damaged");
  recover->add_flag("--json", recoverSettings.Json, "Print JSON");

  auto* restoreBackup = app.add_subcommand(
      "restore-backup",
      "Put the game back as it was before the last run that kept backups: its tables, and the files it "
      "added, replaced or removed; as one change. Unless --no-backup, the game as it was becomes the new "
      "backup, so restoring again undoes it");
  writeOptions(restoreBackup);
  restoreBackup->add_flag("--json", asJson, "Print JSON");

  // The parser would answer a word that is no command with "A subcommand is required";
  // `help` is what many try first.
  const std::vector<CLI::App*> commands =
      app.get_subcommands([](CLI::App* command) { return !command->get_name().empty(); });
  const auto commandNamed = [&](std::string_view name) -> CLI::App* {
    for (CLI::App* command : commands)
      if (command->get_name() == name) return command;
    return nullptr;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // Words starting with '-' are options and are skipped; the first other word is taken as the
    // command.
    if (!word.empty() && word.front() == '-') continue;
    const bool help = word == "help";
    // Example: `help list` looks up "list". A bare `help` with nothing after it looks up "help"
    // itself, which is let through to print the main help.
    const std::string_view named = help && i + 1 < argc ? std::string_view(argv[i + 1]) : word;
    CLI::App* command = commandNamed(named);
    // Example: `vehiquo-cli lst` gets this error with the list of command names, instead of
    // CLI11's message.
    if (command == nullptr && !(help && named == word)) {
      std::string names;
      for (const CLI::App* c : commands) names += (names.empty() ? "" : ", ") + c->get_name();
      err << "error: " << Quoted(std::string(named)) << " is no command; the commands are " << names
          << " (and help).\nRun with --help for more information.\n";
      return kExitUsage;
    }
    if (help) {
      out << (command != nullptr ? command->help(app.get_name()) : app.help());
      return kExitOk;
    }
    // Only the first non-option word is checked; the rest is left to the parser.
    break;
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints help, version or the parse error. A zero code means help or version was
    // asked for, and it maps to kExitOk.
    const int code = app.exit(e, out, err);
    return code == 0 ? kExitOk : kExitUsage;
  }

  // Set after parsing, once noBackup holds the flag's value.
  write.Backups = !noBackup;
  if (*addCar) return AddCarCommand(write, Utf8Path(manifest), out, err);
  if (*importCars) {
    const bool imports = importSettings.AllNew || !importSettings.Models.empty();
    // The write-only flags are refused in listing mode, rather than silently ignored.
    if (!imports && (write.DryRun || noBackup || write.ReplaceFiles)) {
      // The first offending flag in the order --dry-run, --no-backup, --replace-files is the one
      // named.
      const UsageError usage(write.DryRun ? "--dry-run" : noBackup ? "--no-backup" : "--replace-files",
                             "goes with --all-new or --model: a listing changes nothing");
      err << "error: " << usage.what() << '\n';
      if (write.Json) PrintErrorJson(out, usage, FailureState::Unchanged, {});
      return kExitUsage;
    }
    importSettings.Write = write;
    importSettings.Source = importSource;
    return ImportCarsCommand(importSettings, out, err);
  }
  if (*exportCar) {
    // Only the option actually given is set, so ExportCarCommand sees either a number or a name.
    if (exportByNumber->count() > 0) exportSettings.Number = exportNumber;
    if (exportByName->count() > 0) exportSettings.Name = exportName;
    return ExportCarCommand(exportSettings, out, err);
  }
  if (*removeCar)
    return RemoveCarCommand(write, byNumber->count() > 0 ? std::optional<int>(removeNumber) : std::nullopt,
                            byName->count() > 0 ? std::optional<std::string>(removeName) : std::nullopt, out,
                            err);
  if (*addManufacturer) return AddManufacturerCommand(write, manufacturerName, out, err);
  if (*restoreBackup) return RestoreBackupCommand(write, asJson, out, err);
  if (*recover) {
    // --despite-damage only modifies --discard or --forget-journal, so alone or with
    // --use-undo-copies it is a usage error.
    if (despiteDamage && !discard && !forget) {
      err << "error: --despite-damage goes with --discard or --forget-journal\n";
      if (recoverSettings.Json)
        PrintErrorJson(out, UsageError("--despite-damage", "goes with --discard or --forget-journal"),
                       FailureState::Unchanged, {});
      return kExitUsage;
    }
    recoverSettings.Choice = useUndoCopies ? UndoCopyChoice::Restore
                             : discard     ? UndoCopyChoice::Discard
                             : forget      ? UndoCopyChoice::Forget
                                           : UndoCopyChoice::Keep;
    recoverSettings.Damaged = despiteDamage ? DamagedTables::Keep : DamagedTables::Refuse;
    return RecoverCommand(recoverSettings, out, err);
  }
  // check handles its own errors and exit codes, so it returns before the shared try below.
  if (*check) return CheckCommand(game, asJson, codePage, out, err);

  try {
    if (*info || *list || *find) {
      // info, list and find share one load. Damage only warns on err here, so listing still works
      // on a damaged game.
      const Loaded loaded = LoadGame(game, codePage);
      WarnOfDamage(loaded, err);
      if (*info) Info(out, loaded, asJson);
      if (*list) List(out, loaded, what, asJson);
      // find has its own exit code (kExitRefused on no match); info and list fall through to
      // kExitOk.
      if (*find) return Find(out, err, loaded, findSettings, asJson);
    }
    if (*modelTextures) return ModelTexturesCommand(models, game, asJson, codePage, out, err);
    if (*makeDemo) {
      demoOptions.ManufacturerMenu = !noMenu;
      demoOptions.Assets = !noAssets;
      // Scaled is applied only above 1, so the default scale leaves the options untouched.
      const demo::DemoOptions options = scale > 1 ? demoOptions.Scaled(scale) : demoOptions;
      // Checked before generating, so a refused folder costs no generation work and nothing is
      // written.
      RequireNewOrEmptyFolder(demoFolder);
      demo::WriteGameFolder(Utf8Path(demoFolder), demo::GenerateGameFiles(options));
      out << "Wrote a game folder with " << options.Cars << " cars to " << Printable(demoFolder) << '\n';
    }
    return kExitOk;
  } catch (const std::exception& e) {
    err << "error: " << Printable(MessageWithField(e)) << '\n';
    if (asJson) PrintErrorJson(out, e, FailureState::Unchanged, Utf8Path(game));
    // Parse-type failures (CLI11 validation, UsageError, std::invalid_argument) give kExitUsage;
    // every other exception is a refusal.
    const bool usage = dynamic_cast<const CLI::ValidationError*>(&e) != nullptr ||
                       dynamic_cast<const UsageError*>(&e) != nullptr ||
                       dynamic_cast<const std::invalid_argument*>(&e) != nullptr;
    return usage ? kExitUsage : kExitRefused;
  }
}

}  // namespace vehiquo::cli
