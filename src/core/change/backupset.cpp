/*
 * Reads and writes the backup set file, places each run's kept files in a folder named after the
 * run, and moves a committed run's undo copies there. SerializeBackupSet writes paths relative to
 * the game folder, and ParseBackupSet turns them back into paths below it. The parser checks each
 * line's key, field count, hashes and paths, and throws FormatError on the first bad line.
 * PromoteBackupSet runs after a commit: it renames each undo copy to KeptFilePath, gives the
 * pending backups and the pending set their names, then deletes every entry under the backup
 * folder except this run's folder. Run ids made by NewBackupRunId name those folders, and a parsed
 * set keeps only ids that IsBackupRunId accepts.
 */
#include "core/change/backupset.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <sstream>
#include <system_error>

#include "core/change/journal.h"
#include "core/change/transaction.h"
#include "core/files/fileio.h"
#include "core/format/errors.h"
#include "core/format/installrecord.h"
#include "core/format/pathfields.h"
#include "core/format/pathtext.h"
#include "core/format/sha256.h"
#include "core/game/gamefolder.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

// ParseBackupSet rejects any text whose first line is not exactly this.
constexpr std::string_view kHeader = "vehiquo backup set 1";

// Both sides are normalized, so "models/./a" and "models/a" give the same text. Escaping keeps a
// tab or newline in a name from splitting the line's fields.
std::string RelativeText(const fs::path& path, const fs::path& gameFolder) {
  return EscapePathField(
      path.lexically_normal().lexically_relative(gameFolder.lexically_normal()).generic_u8string());
}

// symlink_status makes a dangling link count as present. Any error reads as missing instead of
// throwing.
bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

namespace {

// The time now in UTC as `format` writes it.
std::string UtcNowAs(const char* format) {
  // to_time_t drops fractions of a second, so both formats are exact to the second.
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  // The two formats used produce 20 and 16 characters, which fit in this buffer with the
  // terminator.
  char text[32];
  std::strftime(text, sizeof text, format, &utc);
  return text;
}

}  // namespace

std::string UtcNow() {
  return UtcNowAs("%Y-%m-%dT%H:%M:%SZ");
}

namespace {

// Creates the folders from the kept files' folder down to `folder`, one level each.
void CreateFoldersDownTo(FileLayer& files, const fs::path& top, const fs::path& folder) {
  // Walks up from `folder` and collects the missing levels until one exists, `top` is reached (it
  // is collected too), or the filesystem root stops the climb. The loop below then creates them
  // shallowest first, so each parent exists before its child.
  std::vector<fs::path> missing;
  for (fs::path at = folder; !Exists(at); at = at.parent_path()) {
    missing.push_back(at);
    if (at == top || !at.has_parent_path() || at.parent_path() == at) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) files.CreateFolder(*it);
}

// Removes a folder of kept files: its files (links as links) through the file layer,
// then the emptied folders.
void RemoveKeptFolder(FileLayer& files, const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> folders{folder};
  std::vector<fs::path> found;
  // Entries are gathered before anything is removed, so the walk does not run over a changing
  // tree. A link to a folder goes into `found`, so RemoveFile deletes the link and not what it
  // points to. A walk error ends the listing early.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec))
      folders.push_back(it->path());
    else
      found.push_back(it->path());
  }
  for (const fs::path& file : found) files.RemoveFile(file);
  // A nested folder's path is always longer than its parent's, so sorting by length, longest
  // first, empties children before their parents. Removal errors are ignored through `ec`.
  std::sort(folders.begin(), folders.end(),
            [](const fs::path& a, const fs::path& b) { return a.native().size() > b.native().size(); });
  for (const fs::path& f : folders) fs::remove(f, ec);
}

}  // namespace

fs::path BackupSetPath(const fs::path& gameFolder) {
  return ResolveGamePath(gameFolder, "tables\\vehiquo.vqb");
}

fs::path PendingBackupSetPath(const fs::path& gameFolder) {
  fs::path pending = BackupSetPath(gameFolder);
  // Appends to the filename, so the pending set lies beside the final one and the promote is a
  // rename within one folder.
  pending += ".new";
  return pending;
}

fs::path BackupFilesFolder(const fs::path& gameFolder) {
  return ResolveGamePath(gameFolder, "tables\\vehiquo-backup");
}

// Mirrors the file's place in the game folder under the run's folder: models/car.dff in run R is
// kept as <backup folder>/R/models/car.dff.
fs::path KeptFilePath(const fs::path& gameFolder, const std::string& run, const fs::path& file) {
  return BackupFilesFolder(gameFolder) / run /
         file.lexically_normal().lexically_relative(gameFolder.lexically_normal());
}

std::string NewBackupRunId() {
  // The stamp has one-second resolution, so the eight hex digits from random_device keep two runs
  // in the same second apart. Every character passes IsBackupRunId.
  const std::string stamp = UtcNowAs("%Y%m%dT%H%M%SZ");
  std::random_device random;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
  return std::string(stamp) + "-" + suffix;
}

bool IsBackupRunId(const std::string& text) {
  // Only ASCII letters, digits and '-', from 1 to 64 characters. An id therefore holds no
  // separator or dot and is always a single folder name.
  return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
  });
}

std::string SerializeBackupSet(const BackupSet& set, const fs::path& gameFolder) {
  const auto rel = [&](const fs::path& path) { return RelativeText(path, gameFolder); };
  std::string text = std::string(kHeader) + "\n";
  text += "run\t" + set.Run + "\n";
  // An empty Made is stamped with the time of serializing, so a new set needs no time filled in.
  text += "made\t" + (set.Made.empty() ? UtcNow() : set.Made) + "\n";
  for (const BackupSetTable& table : set.Tables)
    text += "table\t" + rel(table.Table) + "\t" + table.Sha256 + "\t" + std::to_string(table.Size) + "\n";
  for (const BackupSetFile& file : set.Files) {
    switch (file.Kind) {
      case BackupSetFileKind::Created:
        text += "created\t" + rel(file.Target) + "\t" + file.Written + "\n";
        break;
      case BackupSetFileKind::Replaced:
        text += "replaced\t" + rel(file.Target) + "\t" + file.Written + "\t" + file.Kept + "\n";
        break;
      case BackupSetFileKind::Removed:
        text += "removed\t" + rel(file.Target) + "\t" + file.Kept + "\n";
        break;
      case BackupSetFileKind::Renamed:
        // Source comes before Target; the parser reads them in that order as f[1] and f[2].
        text += "renamed\t" + rel(file.Source) + "\t" + rel(file.Target) + "\n";
        break;
    }
  }
  return text;
}

BackupSet ParseBackupSet(const std::string& text, const fs::path& file, const fs::path& gameFolder) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader)
    throw FormatError({.File = file, .Fault = FormatFault::NotABackupSet});
  std::int64_t lineNumber = 1;
  BackupSet set;
  const auto path = [&](const std::string& field) {
    const fs::path relative = UnescapePathField(field);
    if (!StaysInside(relative))
      throw FormatError({.File = file, .Fault = FormatFault::BackupSetPathOutside, .Number = lineNumber});
    return gameFolder / relative;
  };
  // A run's file steps are a car's files and the install record; a line naming a table
  // or anything else would have the restore delete or overwrite it.
  const auto changed = [&](const std::string& field) {
    // Only paths that stay inside are checked here. A path leading out falls through to path(),
    // which throws BackupSetPathOutside instead.
    const fs::path relative = UnescapePathField(field);
    if (StaysInside(relative) && !IsCarFilePath(relative) &&
        !SameRecordPath(relative, fs::path("tables") / "vehiquo.vqi"))
      throw FormatError({.File = file,
                         .Fault = FormatFault::BackupSetFileElsewhere,
                         .Text = GenericPathText(relative),
                         .Number = lineNumber});
    return path(field);
  };
  const auto hash = [&](const std::string& field) {
    if (!IsSha256Text(field)) throw FormatError({.File = file, .Fault = FormatFault::BackupSetHash, .Text = field});
    return field;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    // Blank lines are skipped but still counted.
    if (line.empty()) continue;
    std::vector<std::string> f;
    std::size_t start = 0;
    // The line is split at every tab, so two tabs in a row give an empty field and change the
    // field count the checks below see.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      f.push_back(line.substr(start, tab - start));
    f.push_back(line.substr(start));
    const std::string& key = f[0];
    // A run line with an id IsBackupRunId refuses falls to the final else and throws. A repeated
    // run or made line overwrites the earlier one.
    if (key == "run" && f.size() == 2 && IsBackupRunId(f[1])) {
      set.Run = f[1];
    } else if (key == "made" && f.size() == 2) {
      set.Made = f[1];
    } else if (key == "table" && f.size() == 4 && !f[3].empty() &&
               f[3].find_first_not_of("0123456789") == std::string::npos && f[3].size() < 20) {
      set.Tables.push_back({path(f[1]), hash(f[2]), std::stoull(f[3])});
    } else if (key == "created" && f.size() == 3) {
      // The line number is kept in Line so that later checks of this entry can point into the
      // file.
      set.Files.push_back({BackupSetFileKind::Created, changed(f[1]), {}, hash(f[2]), {}, lineNumber});
    } else if (key == "replaced" && f.size() == 4) {
      set.Files.push_back(
          {BackupSetFileKind::Replaced, changed(f[1]), {}, hash(f[2]), hash(f[3]), lineNumber});
    } else if (key == "removed" && f.size() == 3) {
      set.Files.push_back({BackupSetFileKind::Removed, changed(f[1]), {}, {}, hash(f[2]), lineNumber});
    } else if (key == "renamed" && f.size() == 3) {
      // f[1] is where the file came from and f[2] where it went. The struct lists Target before
      // Source, hence the swapped order here.
      set.Files.push_back({BackupSetFileKind::Renamed, changed(f[2]), changed(f[1]), {}, {}, lineNumber});
    } else {
      throw FormatError(
          {.File = file, .Fault = FormatFault::BackupSetLine, .Text = line, .Number = lineNumber});
    }
  }
  // A set without a run line cannot name its kept-files folder, so it is refused.
  if (set.Run.empty()) throw FormatError({.File = file, .Fault = FormatFault::BackupSetNoRun});
  return set;
}

std::string FileSha256(FileLayer& files, const fs::path& file) {
  return Sha256Hex(files.ReadWholeFile(file, false));
}

void PromoteBackupSet(FileLayer& files, const Journal& journal) {
  // A journal naming no set kept nothing, so nothing moves or is pruned.
  if (journal.BackupSet.empty()) return;
  const fs::path& game = journal.Root;
  const fs::path top = BackupFilesFolder(game);
  for (const JournalEntry& step : journal.Steps) {
    // Only a replacing install or a remove leaves an old file to keep. Created files and renames
    // have no earlier content.
    const bool kept =
        (step.Kind == FileStepKind::Install && step.Replaced) || step.Kind == FileStepKind::Remove;
    // A step whose undo copy is already gone is skipped. A promote that was cut short can
    // therefore run again, and it moves only what is left.
    if (!kept || !Exists(AssetUndoName(step.Target))) continue;
    const fs::path into = KeptFilePath(game, journal.BackupSet, step.Target);
    CreateFoldersDownTo(files, top, into.parent_path());
    files.RemoveFile(into);  // a kill between a copy and its rename
    files.RenameFile(AssetUndoName(step.Target), into);
  }
  PromotePendingBackups(files, journal.Tables);
  const fs::path pending = PendingBackupSetPath(game);
  // On a repeat the pending set is already gone and this is skipped. The old set is removed first,
  // so the rename never targets an existing name.
  if (Exists(pending)) {
    files.RemoveFile(BackupSetPath(game));
    files.RenameFile(pending, BackupSetPath(game));
  }
  // Only the last run's kept files stay.
  std::error_code ec;
  // No backup folder means no older runs to prune.
  if (!fs::is_directory(fs::symlink_status(top, ec))) return;
  std::vector<fs::path> older;
  // Every entry but this run's folder is collected, stray files included, before any is deleted.
  for (fs::directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename() != journal.BackupSet) older.push_back(it->path());
  for (const fs::path& folder : older) {
    if (fs::is_directory(fs::symlink_status(folder, ec)))
      RemoveKeptFolder(files, folder);
    else
      files.RemoveFile(folder);
  }
}

}  // namespace vehiquo
