/*
 * Inspects a game folder for what an interrupted transaction left behind, and checks whether its
 * tables would load. ProtectableTables names the tables a run may protect. LeftoverRefusal looks
 * only at entry types to decide whether changes must wait. FindLeftovers reads each undo copy and
 * its table to report the copy's date and size and whether the table differs. TableDamage gathers
 * the tables, optionally taking chosen ones from their undo copies, and runs ParseGameData on
 * them.
 */
#include "core/change/leftovers.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "core/change/journal.h"
#include "core/change/transaction.h"
#include "core/files/fileio.h"
#include "core/game/loader.h"

namespace vehiquo {
namespace fs = std::filesystem;

std::chrono::system_clock::time_point FileModified(const fs::path& file) {
  std::error_code ec;
  const fs::file_time_type modified = fs::last_write_time(file, ec);
  // A time that cannot be read gives a default time_point, which is the system clock's epoch.
  if (ec) return {};
  // file_clock::to_sys converts to system time. The cast brings the result to system_clock's own
  // duration.
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      std::chrono::file_clock::to_sys(modified));
}

std::vector<fs::path> ProtectableTables(const GameFolder& folder) {
  std::vector<std::string> names = {std::string(kCarCyclopediaFile), std::string(kCarIndexFile),
                                    std::string(kVehiclesFile), std::string(kMenuDefFile),
                                    std::string(kManufacturerMenuFile)};
  if (TextDbSuffixStaysInTables(folder.TextDbSuffix))
    names.insert(names.begin() + 2, TextDbFile(folder.TextDbSuffix));
  std::vector<fs::path> tables;
  tables.reserve(names.size());
  for (const std::string& name : names) tables.push_back(ResolveGamePath(folder.Folder, name));
  return tables;
}

Leftovers FindLeftovers(const fs::path& gameFolder, const std::vector<fs::path>& tables, FileLayer& files) {
  Leftovers found;
  std::error_code ec;
  // Confines the file layer to the game folder before anything in it is examined or read.
  files.ConfineTo(gameFolder);
  const fs::path journal = JournalPath(gameFolder);
  // Any entry at the journal's name, even a folder or a link, counts as a journal.
  if (files.Examine(journal).Type != native::EntryType::Missing) found.Journal = journal;
  for (const fs::path& table : tables) {
    const fs::path copy = UndoCopyName(table);
    // Only a regular file counts as an undo copy. A table with nothing there, or with a folder or
    // link there, is not listed.
    if (files.Examine(copy).Type != native::EntryType::Regular) continue;
    UndoCopyState state{.Table = table, .Copy = copy, .Modified = FileModified(copy)};
    const std::string bytes = files.ReadWholeFile(copy, false);
    state.Size = bytes.size();
    state.TableMissing = files.Examine(table).Type != native::EntryType::Regular;
    // Differs short-circuits: a missing table, a size mismatch or a size error is enough. Only
    // equal sizes lead to reading the table for a full byte comparison.
    state.Differs = state.TableMissing || fs::file_size(table, ec) != bytes.size() || ec ||
                    files.ReadWholeFile(table, false) != bytes;
    found.UndoCopies.push_back(std::move(state));
  }
  return found;
}

std::optional<ErrorInfo> LeftoverRefusal(const fs::path& gameFolder, const std::vector<fs::path>& tables,
                                         FileLayer& files) {
  files.ConfineTo(gameFolder);
  const fs::path journal = JournalPath(gameFolder);
  // The journal is checked before the undo copies, so an interrupted run is reported first.
  if (files.Examine(journal).Type != native::EntryType::Missing)
    return ErrorInfo{.Kind = ErrorKind::Interrupted, .File = journal};
  for (const fs::path& table : tables) {
    const fs::path copy = UndoCopyName(table);
    // Recovery takes only a file for an undo copy; anything else there is named as what it is.
    switch (files.Examine(copy).Type) {
      case native::EntryType::Missing:
        continue;
      case native::EntryType::Regular:
        return ErrorInfo{.Kind = ErrorKind::UndoCopyPresent, .File = copy};
      case native::EntryType::Directory:
        return ErrorInfo{.Kind = ErrorKind::DirectoryInTheWay, .File = copy};
      case native::EntryType::Link:
        return ErrorInfo{.Kind = ErrorKind::SymbolicLink, .File = copy};
      case native::EntryType::Other:
        return ErrorInfo{.Kind = ErrorKind::NotARegularFile, .File = copy};
    }
  }
  return std::nullopt;
}

std::vector<ErrorInfo> TableDamage(const fs::path& gameFolder, FileLayer& files,
                                   const std::vector<fs::path>& fromUndoCopies) {
  std::error_code ec;
  const auto isFile = [&](const fs::path& path) { return fs::is_regular_file(fs::symlink_status(path, ec)); };
  const fs::path version = ResolveGamePath(gameFolder, kVersionFile);
  // Without the version file the text database suffix cannot be known, so nothing else is read.
  if (!isFile(version)) return {{.Kind = ErrorKind::TableMissing, .File = version}};
  GameData data;
  data.TextDbSuffix = FirstLineOfVersionFile(files.ReadWholeFile(version, false));
  if (!TextDbSuffixStaysInTables(data.TextDbSuffix))
    return {{.Kind = ErrorKind::TableMissing, .File = ResolveGamePath(gameFolder, "tables")}};
  GameFilePaths& paths = data.Paths;
  paths.VersionFilePath = version;
  paths.CarCyclopediaPath = ResolveGamePath(gameFolder, kCarCyclopediaFile);
  paths.CarIndexPath = ResolveGamePath(gameFolder, kCarIndexFile);
  paths.TextDbPath = ResolveGamePath(gameFolder, TextDbFile(data.TextDbSuffix));
  paths.VehiclesPath = ResolveGamePath(gameFolder, kVehiclesFile);
  paths.MenuDefPath = ResolveGamePath(gameFolder, kMenuDefFile);
  paths.ManufacturerMenuPath = ResolveGamePath(gameFolder, kManufacturerMenuFile);
  // Tables are told apart by name: the callers' paths may spell the folder differently.
  const auto source = [&](const fs::path& table) {
    const bool fromCopy = std::any_of(fromUndoCopies.begin(), fromUndoCopies.end(), [&](const fs::path& t) {
      // Matches on file name only. The undo copy is used only if a regular file exists at the copy
      // name derived from the caller's path.
      return t.filename() == table.filename() && isFile(UndoCopyName(t));
    });
    return fromCopy ? UndoCopyName(table) : table;
  };
  std::vector<ErrorInfo> damage;
  const auto read = [&](const fs::path& table, std::string& bytes) {
    const fs::path from = source(table);
    if (isFile(from))
      bytes = files.ReadWholeFile(from, false);
    else
      damage.push_back({.Kind = ErrorKind::TableMissing, .File = table});
  };
  read(paths.CarCyclopediaPath, data.CarCyclopediaBytes);
  read(paths.CarIndexPath, data.CarIndexBytes);
  read(paths.TextDbPath, data.TextDbBytes);
  read(paths.VehiclesPath, data.VehiclesBytes);
  read(paths.MenuDefPath, data.MenuDefBytes);
  // Missing required tables stop the check before parsing, with one entry for each missing table.
  if (!damage.empty()) return damage;
  // The manufacturer menu is optional: when it is absent, HasManufacturerMenu is false rather than
  // counting as damage.
  data.HasManufacturerMenu = isFile(source(paths.ManufacturerMenuPath));
  if (data.HasManufacturerMenu)
    data.ManufacturerMenuBytes = files.ReadWholeFile(source(paths.ManufacturerMenuPath), false);
  try {
    ParseGameData(data);
  } catch (const GameFileError& e) {
    // A step that fails to load comes back as a single error. Otherwise the result is the damage
    // the parse recorded, empty when the tables fit together.
    return {e.Info()};
  }
  return data.Damage;
}

}  // namespace vehiquo
