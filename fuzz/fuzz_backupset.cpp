// The backup set, which a restore acts on: any text is refused with a typed error or
// gives a set whose every path lies below the game folder, whose file entries name only
// what a run changes and whose hashes are whole, and the set writes out as text that
// reads back to the same text.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/change/backupset.h"
#include "core/format/bytetext.h"
#include "core/format/pathtext.h"
#include "fuzz_check.h"
#include "fuzz_inputs.h"

using namespace vehiquo;
namespace fs = std::filesystem;

namespace {

// A run changes a car's files, directly in models/ or maps/, and the install record:
// nothing else may stand in a set's file entries, for a restore acts on them.
bool ARunsFile(const fs::path& path, const fs::path& folder) {
  std::vector<std::string> parts;
  for (const fs::path& part : path.lexically_relative(folder))
    parts.push_back(AsciiLower(GenericPathText(part)));
  if (parts.size() != 2 || parts[1].empty() || parts[1] == "." || parts[1] == "..") return false;
  return parts[0] == "models" || parts[0] == "maps" || (parts[0] == "tables" && parts[1] == "vehiquo.vqi");
}

bool WholeHash(const std::string& hash) {
  return hash.size() == 64 && hash.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path folder(fuzz::kJournalFolder);
  const fs::path file = folder / "tables/vehiquo.vqb";
  const std::string text(fuzz::AsBytes(data, size));

  BackupSet set;
  if (!fuzz::Refusable([&] { set = ParseBackupSet(text, file, folder); })) return 0;
  fuzz::Check(IsBackupRunId(set.Run), "the run names a folder");
  for (const BackupSetTable& table : set.Tables) {
    fuzz::Check(fuzz::BelowFolder(table.Table, folder), "tables below the folder");
    fuzz::Check(WholeHash(table.Sha256), "a table's whole hash");
  }
  for (const BackupSetFile& entry : set.Files) {
    fuzz::Check(fuzz::BelowFolder(entry.Target, folder), "files below the folder");
    fuzz::Check(ARunsFile(entry.Target, folder), "only what a run changes");
    switch (entry.Kind) {
      case BackupSetFileKind::Renamed:
        fuzz::Check(fuzz::BelowFolder(entry.Source, folder), "renamed from below the folder");
        fuzz::Check(ARunsFile(entry.Source, folder), "renamed from what a run changes");
        break;
      case BackupSetFileKind::Created:
        fuzz::Check(WholeHash(entry.Written), "a created file's whole hash");
        break;
      case BackupSetFileKind::Replaced:
        fuzz::Check(WholeHash(entry.Written) && WholeHash(entry.Kept), "a replaced file's whole hashes");
        break;
      case BackupSetFileKind::Removed:
        fuzz::Check(WholeHash(entry.Kept), "a removed file's whole hash");
        break;
    }
  }

  // A set as parsed is one a run could have written: no typed error may refuse it.
  const std::string written = SerializeBackupSet(set, folder);
  const BackupSet again = ParseBackupSet(written, file, folder);
  fuzz::Check(SerializeBackupSet(again, folder) == written, "a written set reads back the same");
  return 0;
}
