#pragma once

// A health report of a game folder, as data: it reads the folder and writes nothing.
//
// Damage is what makes the folder unsafe to change: a table that is missing or does not
// load, disagrees with itself or its twin, or the leftovers of an interrupted run; and a
// car's loose model file that does not read as a model, which the game cannot show. Notes
// are what a working, published game may well have (cars whose files the game keeps
// packed, names that differ between the two car files, backups of an earlier run).

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/format/codepage.h"
#include "core/format/errors.h"

namespace vehiquo {

class FileLayer;

enum class Severity { Damage, Note };

enum class NoteKind {
  VehicleUnresolved,   // Cars: no vehicle record has the car's model name (A to Z case ignored)
  ModelFilesNotLoose,  // Cars: a model file of one of its colours is not a file in models/
  PreviewNotLoose,     // Cars: maps/carNN.bmp is not a file
  NamesDiffer,         // Cars: the encyclopedia names the car otherwise than the car index
  TexturesNotLoose,    // Cars: a loose model file of the car names a texture that is not a file in maps/
  Backup,              // File: a backup of a table, made at Modified
  BackupUnclaimed,     // File: a backup older than the backup set, which restoring leaves alone
};

struct Finding {
  Severity Level = Severity::Damage;
  std::filesystem::path File;  // the table, folder or copy the finding concerns
  ErrorInfo Damage;            // for damage
  NoteKind Note = NoteKind::Backup;
  std::vector<int> Cars;  // for the per-car notes: one finding per kind, numbers ascending
  std::chrono::system_clock::time_point Modified;  // for a backup
};

struct HealthReport {
  std::filesystem::path Folder;  // the folder checked, files are below it
  bool IsGameFolder = false;     // tables/version.txt is there; nothing else is checked without it
  int TablesChecked = 0;
  std::vector<Finding> Findings;  // damage first

  [[nodiscard]] std::size_t Count(Severity level) const;
};

// Model names become file names in `codePage`, by default the one of the text database's
// suffix. Throws FileAccessError when tables/version.txt is there but cannot be read;
// every other problem is a finding.
[[nodiscard]] HealthReport CheckGame(const std::filesystem::path& gameFolder, FileLayer& files,
                                     std::optional<CodePage> codePage = std::nullopt);

}  // namespace vehiquo
