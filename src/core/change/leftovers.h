#pragma once

// What an interrupted run can leave in a game folder: its journal, or undo copies of
// tables without one. Undo copies without a journal are never trusted on sight: they may
// be older than the tables (a crash long ago, a copy made by hand), so they are listed
// with their dates and whether they differ, and the player chooses.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/format/errors.h"
#include "core/game/gamefolder.h"

namespace vehiquo {

class FileLayer;

struct UndoCopyState {
  std::filesystem::path Table;
  std::filesystem::path Copy;
  std::chrono::system_clock::time_point Modified;  // the copy's
  std::uintmax_t Size = 0;                         // the copy's
  bool TableMissing = false;
  bool Differs = false;  // the table holds other bytes than the copy (or is missing)
};

struct Leftovers {
  std::filesystem::path Journal;  // empty when there is none
  std::vector<UndoCopyState> UndoCopies;
  [[nodiscard]] bool Any() const { return !Journal.empty() || !UndoCopies.empty(); }
};

// When the file was last written; the epoch when the system cannot say.
[[nodiscard]] std::chrono::system_clock::time_point FileModified(const std::filesystem::path& file);

// Every table a transaction may protect in a checked folder, whether it exists or not;
// the text database only when its suffix keeps it in tables/.
[[nodiscard]] std::vector<std::filesystem::path> ProtectableTables(const GameFolder& folder);

// Reads undo copies and tables to compare them; changes nothing. Tables whose undo copy
// is missing are not listed.
[[nodiscard]] Leftovers FindLeftovers(const std::filesystem::path& gameFolder,
                                      const std::vector<std::filesystem::path>& tables, FileLayer& files);

// Why every change to the folder is refused until recovery settles it: the journal of an
// interrupted run, or an undo copy of one of `tables`, as the transaction's own check
// names them. Looks only at names; reads nothing.
[[nodiscard]] std::optional<ErrorInfo> LeftoverRefusal(const std::filesystem::path& gameFolder,
                                                       const std::vector<std::filesystem::path>& tables,
                                                       FileLayer& files);

// What a load would find wrong in the tables of `gameFolder`, each table named in
// `fromUndoCopies` read from its undo copy: the damage loading lists, or the step that
// does not load at all (a missing table included). Empty: they load and fit together.
// Reads only.
[[nodiscard]] std::vector<ErrorInfo> TableDamage(
    const std::filesystem::path& gameFolder, FileLayer& files,
    const std::vector<std::filesystem::path>& fromUndoCopies = {});

}  // namespace vehiquo
