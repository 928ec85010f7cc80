#include "cli/writecommands.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <exception>
#include <ostream>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/cli.h"
#include "cli/loadgame.h"
#include "cli/manifest.h"
#include "core/change/changeplan.h"
#include "core/change/leftovers.h"
#include "core/change/transaction.h"
#include "core/files/fileio.h"
#include "core/format/errors.h"
#include "core/game/gamefolder.h"
#include "core/ops/addmanufacturer.h"
#include "core/ops/newcar.h"
#include "core/ops/removecar.h"

namespace vehiquo::cli {
namespace {

namespace fs = std::filesystem;

// Test-only hooks for the crash and rollback tests of the command line: the file step at
// which the process ends as if it were killed (VEHIQUO_TEST_EXIT_AT_STEP=n) or at which
// the step fails (VEHIQUO_TEST_FAIL_AT_STEP=n). Unset or not a number, they do nothing.
void ApplyTestHooks(FileLayer& files) {
  auto step = [](const char* variable) -> std::size_t {
    const char* text = std::getenv(variable);
    if (text == nullptr) return 0;
    const std::string_view view(text);
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), n);
    return ec == std::errc{} && end == view.data() + view.size() ? n : 0;
  };
  if (const std::size_t n = step("VEHIQUO_TEST_EXIT_AT_STEP"); n != 0) files.ExitAtStep(n);
  if (const std::size_t n = step("VEHIQUO_TEST_FAIL_AT_STEP"); n != 0) files.FailAtStep(n);
}

std::string RecoverHint(const std::string& game) {
  return "run `vehiquo-cli recover \"" + Printable(game) + "\"`";
}

// Whether the transaction has started decides what a failure may have left behind.
enum class Phase { Planning, Running };

// Called from a catch block: tells why the command failed and in what state it left
// the game folder. Before the transaction nothing has been written; once it runs, only
// its own errors say whether everything was undone.
int ReportFailure(const std::string& game, Phase phase, std::ostream& err) {
  constexpr std::string_view kNothingChanged = "Nothing was changed.\n";
  try {
    throw;
  } catch (const CLI::ValidationError& e) {
    err << "error: " << Printable(e.what()) << '\n' << kNothingChanged;
    return kExitUsage;
  } catch (const RollbackFailedError& e) {
    err << "error: " << Printable(e.what())
        << "\nUndoing the change failed as well, so the game folder is half-changed; " << RecoverHint(game)
        << " to put its tables back.\n";
    return kExitRefused;
  } catch (const PreflightError& e) {
    err << "error: " << Printable(e.what()) << '\n' << kNothingChanged;
    return kExitRefused;
  } catch (const RolledBackError& e) {
    err << "error: " << Printable(e.what()) << '\n' << kNothingChanged;
    return kExitRefused;
  } catch (const std::exception& e) {
    err << "error: " << Printable(e.what()) << '\n';
    if (phase == Phase::Planning)
      err << kNothingChanged;
    else
      err << "The game folder may be half-changed; " << RecoverHint(game) << " to put its tables back.\n";
    return kExitRefused;
  }
}

// Runs the plan as one transaction, or for a dry run prints it; returns whether it ran.
bool Run(const ChangePlan& plan, const WriteSettings& settings, Phase& phase, std::ostream& out) {
  if (settings.DryRun) {
    out << "Dry run, nothing was written. Planned changes:\n";
    for (const std::string& line : DescribePlan(plan)) out << "  " << Printable(line) << '\n';
    return false;
  }
  FileLayer files;
  ApplyTestHooks(files);
  phase = Phase::Running;
  RunTransaction(plan, files, {.Backups = settings.Backups});
  return true;
}

void BackupNote(const WriteSettings& settings, std::ostream& out) {
  if (settings.Backups) out << "The tables as they were before are kept beside them as *.bak.\n";
}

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
  }
  return name;
}

// Every table a transaction may have protected. An interrupted run can leave a folder
// that does not load, so this asks only what exists: a table, or an undo copy of one.
std::vector<fs::path> TablesToRecover(const std::string& game) {
  GameFolder folder;
  try {
    CheckGameFolder(folder, game);
  } catch (const GameFileError& e) {
    throw Refusal(e.what());
  }
  if (folder.Paths.VersionFilePath.empty())
    throw Refusal(game + " is not a game folder: " + std::string(kVersionFile) + " is missing");
  std::vector<fs::path> tables;
  for (const fs::path& table : ProtectableTables(folder)) {
    std::error_code ec;
    if (fs::is_regular_file(table, ec) || fs::is_regular_file(UndoCopyName(table), ec))
      tables.push_back(table);
  }
  return tables;
}

}  // namespace

int AddCarCommand(const WriteSettings& settings, const fs::path& manifest, std::ostream& out,
                  std::ostream& err) {
  Phase phase = Phase::Planning;
  try {
    const Loaded game = LoadGame(settings.Game, settings.CodePage);
    // A damaged table is the reason to give, not what the manifest then finds in it.
    RefuseDamagedTables(game.Data, WriteOperation::AddCar);
    const NewCar car = ReadCarManifest(manifest, game.Data, game.Page);
    const ChangePlan plan = PlanAddCar(game.Data, Utf8Path(game.Folder.Folder), car);
    if (!Run(plan, settings, phase, out)) return kExitOk;
    const std::string& manufacturer =
        game.Data.Manufacturers.Entries.at(static_cast<std::size_t>(car.Manufacturer)).Name;
    out << "Added car " << Quoted(ToUtf8(car.CarName, game.Page)) << " (number " << game.Data.Cars.size() + 1
        << ") for manufacturer " << Quoted(ToUtf8(manufacturer, game.Page)) << ".\n";
    BackupNote(settings, out);
    return kExitOk;
  } catch (...) {
    return ReportFailure(settings.Game, phase, err);
  }
}

int RemoveCarCommand(const WriteSettings& settings, std::optional<int> number,
                     const std::optional<std::string>& name, std::ostream& out, std::ostream& err) {
  Phase phase = Phase::Planning;
  try {
    const Loaded game = LoadGame(settings.Game, settings.CodePage);
    RefuseDamagedTables(game.Data, WriteOperation::RemoveCar);  // before names are looked up in it
    int carNumber = number.value_or(0);
    if (name) {
      const std::string notFound = "no car is named " + Quoted(*name);
      if (!CanEncode(*name, game.Page)) throw Refusal(notFound);
      const std::vector<int> matches = CarsNamed(game.Data, FromUtf8(*name, game.Page));
      if (matches.empty()) throw Refusal(notFound);
      if (matches.size() > 1)
        throw Refusal(Quoted(*name) + " is ambiguous: cars " + JoinNumbers(matches) +
                      " have that name; choose one with --number");
      carNumber = matches.front();
    }
    const ChangePlan plan = PlanRemoveCar(game.Data, Utf8Path(game.Folder.Folder), carNumber);
    const std::string carName = ToUtf8(game.Data.Cars.at(static_cast<std::size_t>(carNumber - 1)), game.Page);
    if (!Run(plan, settings, phase, out)) return kExitOk;
    out << "Removed car " << carNumber << " " << Quoted(carName) << ".\n";
    const std::size_t count = game.Data.Cars.size();
    if (static_cast<std::size_t>(carNumber) + 1 == count)
      out << "Car " << count << " is now number " << carNumber << ".\n";
    else if (static_cast<std::size_t>(carNumber) < count)
      out << "Cars " << carNumber + 1 << " to " << count << " are now numbered " << carNumber << " to "
          << count - 1 << ".\n";
    BackupNote(settings, out);
    return kExitOk;
  } catch (...) {
    return ReportFailure(settings.Game, phase, err);
  }
}

int AddManufacturerCommand(const WriteSettings& settings, const std::string& name, std::ostream& out,
                           std::ostream& err) {
  Phase phase = Phase::Planning;
  try {
    const Loaded game = LoadGame(settings.Game, settings.CodePage);
    std::string bytes;
    try {
      bytes = FromUtf8(name, game.Page);
    } catch (const CodePageError& e) {
      throw Refusal("the manufacturer's name: " + std::string(e.what()) + " (the game's texts are " +
                    std::string(CodePageName(game.Page)) + ")");
    }
    const ChangePlan plan = PlanAddManufacturer(game.Data, Utf8Path(game.Folder.Folder), bytes);
    if (!Run(plan, settings, phase, out)) return kExitOk;
    out << "Added manufacturer " << Quoted(name) << " (position " << game.Data.Manufacturers.ItemCount + 1
        << ").\n";
    BackupNote(settings, out);
    return kExitOk;
  } catch (...) {
    return ReportFailure(settings.Game, phase, err);
  }
}

int RecoverCommand(const std::string& game, std::ostream& out, std::ostream& err) {
  try {
    const std::vector<fs::path> tables = TablesToRecover(game);
    FileLayer files;
    ApplyTestHooks(files);
    const RecoveryReport report = RecoverGameFolder(Utf8Path(WithTrailingSeparator(game)), tables, files);
    if (!report.Found) {
      out << "Nothing to recover in " << Printable(game) << ".\n";
      return kExitOk;
    }
    for (const RecoveryStep& step : report.Steps) out << "  " << Printable(RecoveryStepText(step)) << '\n';
    if (report.RolledBack)
      out << "The interrupted operation was undone: the tables are as they were before it.\n";
    else if (report.Completed)
      out << "The interrupted operation had finished; its leftover copies were removed.\n";
    else
      out << "Recovered.\n";
    return kExitOk;
  } catch (const Refusal& e) {
    err << "error: " << Printable(e.what()) << '\n';
    return kExitRefused;
  } catch (const std::exception& e) {
    err << "error: " << Printable(e.what())
        << "\nRecovery stopped; what is left stays for another try: " << RecoverHint(game) << " again.\n";
    return kExitRefused;
  }
}

}  // namespace vehiquo::cli
