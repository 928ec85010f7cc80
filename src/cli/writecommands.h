#pragma once

// The commands that change a game folder. Each loads the game, plans the change (a dry
// run prints the plan and stops there) and runs it as one transaction; `recover` finishes
// a transaction that was interrupted; `restore-backup` puts the backups back.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/cli.h"
#include "core/change/recovery.h"

namespace vehiquo::cli {

struct WriteSettings {
  std::string Game;
  std::string CodePage;  // empty: from the text database's suffix
  bool DryRun = false;
  bool Backups = true;
  bool ReplaceFiles = false;  // add-car: files there with other content may be replaced
  bool WithTextures = false;  // remove-car: the textures only the car's add wrote go too
  bool Json = false;          // one object on `out`, also for a failure
  FileLayerHook BeforeRun;
};

// Each returns the exit code; failures are reported on `err`.
int AddCarCommand(const WriteSettings& settings, const std::filesystem::path& manifest, std::ostream& out,
                  std::ostream& err);
// Exactly one of `number` and `name` (UTF-8) is given.
int RemoveCarCommand(const WriteSettings& settings, std::optional<int> number,
                     const std::optional<std::string>& name, std::ostream& out, std::ostream& err);
int AddManufacturerCommand(const WriteSettings& settings, const std::string& name, std::ostream& out,
                           std::ostream& err);
struct ExportSettings {
  std::string Game;
  std::string CodePage;
  std::optional<int> Number;
  std::optional<std::string> Name;  // UTF-8
  std::filesystem::path Kit;
  bool Json = false;
};
// Writes the car's kit into a new or empty folder; the game folder is only read.
int ExportCarCommand(const ExportSettings& settings, std::ostream& out, std::ostream& err);

// Puts the *.bak tables back as one transaction.
int RestoreBackupCommand(const WriteSettings& settings, bool asJson, std::ostream& out, std::ostream& err);

struct RecoverSettings {
  std::string Game;
  UndoCopyChoice Choice = UndoCopyChoice::Keep;
  DamagedTables Damaged = DamagedTables::Refuse;
  bool Json = false;
  FileLayerHook BeforeRun;
};

// Exits with kExitRefused while undo copies without a journal wait for a choice.
int RecoverCommand(const RecoverSettings& settings, std::ostream& out, std::ostream& err);

}  // namespace vehiquo::cli
