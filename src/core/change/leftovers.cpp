#include "core/change/leftovers.h"

#include <string>
#include <system_error>

#include "core/change/journal.h"
#include "core/change/transaction.h"
#include "core/files/fileio.h"

namespace vehiquo {
namespace fs = std::filesystem;

std::chrono::system_clock::time_point FileModified(const fs::path& file) {
  std::error_code ec;
  const fs::file_time_type modified = fs::last_write_time(file, ec);
  if (ec) return {};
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
  for (const std::string& name : names) tables.push_back(ResolveGamePath(Utf8Path(folder.Folder), name));
  return tables;
}

Leftovers FindLeftovers(const fs::path& gameFolder, const std::vector<fs::path>& tables, FileLayer& files) {
  Leftovers found;
  std::error_code ec;
  files.ConfineTo(gameFolder);
  const fs::path journal = JournalPath(gameFolder);
  if (files.Examine(journal).Type != native::EntryType::Missing) found.Journal = journal;
  for (const fs::path& table : tables) {
    const fs::path copy = UndoCopyName(table);
    if (files.Examine(copy).Type != native::EntryType::Regular) continue;
    UndoCopyState state{.Table = table, .Copy = copy, .Modified = FileModified(copy)};
    const std::string bytes = files.ReadWholeFile(copy, false);
    state.Size = bytes.size();
    state.TableMissing = files.Examine(table).Type != native::EntryType::Regular;
    state.Differs = state.TableMissing || fs::file_size(table, ec) != bytes.size() || ec ||
                    files.ReadWholeFile(table, false) != bytes;
    found.UndoCopies.push_back(std::move(state));
  }
  return found;
}

}  // namespace vehiquo
