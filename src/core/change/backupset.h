#pragma once

// The backups of the last run that made them, as one set: tables/vehiquo.vqb says which
// table backups (tables/*.bak) belong to that run and which files in models/ and maps/
// it changed, so a restore puts back exactly that run and nothing of an older one.
// A text file, one entry per line, fields separated by tabs, paths relative to the game
// folder and escaped as in the journal (\\, \n, \t):
//
//   vehiquo backup set 1
//   run      <id>                     names the folder of the kept files
//   made     <UTC time, ISO 8601>
//   table    <table> <sha256> <size>  the backup <table minus ext>.bak holds these bytes
//   created  <file> <sha256>          the run wrote this file where there was none
//   replaced <file> <sha256> <sha256> the run wrote the first over a file that held the
//                                     second, kept in the set
//   removed  <file> <sha256>          the run removed this file, kept in the set
//   renamed  <from> <to>              the run renamed a file
//
// File entries name only files directly in models/ or maps/ and the install record (no run
// changes anything else but its tables), in the order the run took them. A kept file lies
// in tables/vehiquo-backup/<run>/<file>. A run writes its set as vehiquo.vqb.new and
// renames it only once it has committed; the journal names the run (its backupset line)
// so that recovery can finish that.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vehiquo {

class FileLayer;
struct Journal;

struct BackupSetTable {
  std::filesystem::path Table;
  std::string Sha256;
  std::uintmax_t Size = 0;
};

enum class BackupSetFileKind { Created, Replaced, Removed, Renamed };

struct BackupSetFile {
  BackupSetFileKind Kind = BackupSetFileKind::Created;
  std::filesystem::path Target;  // for Renamed: the name it got
  std::filesystem::path Source;  // for Renamed: the name it had
  std::string Written;           // Created, Replaced: the bytes the run wrote
  std::string Kept;              // Replaced, Removed: the bytes kept in the set
  std::int64_t Line = 0;         // where the set holds it, 0 when not read from one
};

struct BackupSet {
  std::string Run;
  std::string Made;  // written as the time of writing when empty
  std::vector<BackupSetTable> Tables;
  std::vector<BackupSetFile> Files;
};

[[nodiscard]] std::filesystem::path BackupSetPath(const std::filesystem::path& gameFolder);
[[nodiscard]] std::filesystem::path PendingBackupSetPath(const std::filesystem::path& gameFolder);
// Where the kept files of every set live, one folder per run.
[[nodiscard]] std::filesystem::path BackupFilesFolder(const std::filesystem::path& gameFolder);
[[nodiscard]] std::filesystem::path KeptFilePath(const std::filesystem::path& gameFolder,
                                                 const std::string& run, const std::filesystem::path& file);

// The time now as these files write it: UTC, ISO 8601, to the second.
[[nodiscard]] std::string UtcNow();

// A fresh run id: the time and random digits, usable as a folder name everywhere.
[[nodiscard]] std::string NewBackupRunId();
[[nodiscard]] bool IsBackupRunId(const std::string& text);

// Paths are written relative to `gameFolder` and come back below it. Parsing throws
// FormatError naming `file` for text that is no set, a path leading out of the folder, or
// a file entry naming something no run changes (a table, a file in another folder).
[[nodiscard]] std::string SerializeBackupSet(const BackupSet& set, const std::filesystem::path& gameFolder);
[[nodiscard]] BackupSet ParseBackupSet(const std::string& text, const std::filesystem::path& file,
                                       const std::filesystem::path& gameFolder);

// The hash of a file's bytes, read through `files`.
[[nodiscard]] std::string FileSha256(FileLayer& files, const std::filesystem::path& file);

// After a commit (and in recovery of a committed journal): the files the run replaced or
// removed move from their undo names into the set, the pending backups and set take
// their names, and the kept files of older sets go. Safe to repeat. Does nothing for a
// run without backups.
void PromoteBackupSet(FileLayer& files, const Journal& journal);

}  // namespace vehiquo
