#pragma once

// The journal of a transaction, tables/vehiquo.vqj: which tables are protected, how far
// the transaction got, and every asset step before it is taken. One entry per line,
// fields separated by tabs, paths escaped:
//
//   vehiquo journal 3
//   folder   <path>                      the game folder's canonical path, its identity
//   state    prepared | active | committed | restoring
//   table    <path>                      one per protected table
//   hash     <path> <sha256>...          the bytes the file may hold while the journal lasts
//   created  <path>                      an asset installed where there was none
//   replaced <path>                      an asset installed over one (kept as <path>.vqh)
//   removed  <path>                      an asset removed (kept as <path>.vqh)
//   renamed  <from> <to>
//   backupset <run>                      the run keeps backups as this set (backupset.h)
//
// Paths below the folder line are relative to the game folder, so a journal can only
// name files inside the folder it was written for.
//
// "restoring" is the journal of putting undo copies back (no asset lines): once written,
// recovery finishes the copying rather than undoing it, since the copies were checked
// before and stay until every table holds them.
//
// The hash lines (version 3; version 2 has none and is still read) let a folder moved or
// renamed after an interruption be recovered where it is now: each file the journal will
// overwrite or delete, when present, must hold one of its recorded hashes. Renames and
// removals are undone by renaming only, which loses nothing, so they need none.

#include <filesystem>
#include <string>
#include <vector>

#include "core/change/changeplan.h"

namespace vehiquo {

class FileLayer;

enum class JournalState { Prepared, Active, Committed, RestoringUndoCopies };

struct JournalEntry {
  FileStepKind Kind = FileStepKind::Install;
  bool Replaced = false;  // Install over an existing file
  std::filesystem::path Source;
  std::filesystem::path Target;
};

// The SHA-256 digests (hex) of the bytes `File` may hold while the journal lasts.
struct JournalHash {
  std::filesystem::path File;
  std::vector<std::string> Hashes;
};

struct Journal {
  // The folder the paths are below, as the operation named it, and its identity.
  std::filesystem::path Root;
  std::filesystem::path Identity;
  int Version = 3;
  JournalState State = JournalState::Prepared;
  std::vector<std::filesystem::path> Tables;
  std::vector<JournalEntry> Steps;
  std::vector<JournalHash> Hashes;
  // The run id of the backup set the run makes; empty when it keeps no backups.
  std::string BackupSet;
};

// The journal's place in `gameFolder`'s tables folder.
[[nodiscard]] std::filesystem::path JournalPath(const std::filesystem::path& gameFolder);

// The identity of a game folder: its absolute path with links and "." and ".." resolved.
[[nodiscard]] std::filesystem::path FolderIdentity(const std::filesystem::path& gameFolder);
// A journal for the operation on `gameFolder`.
[[nodiscard]] Journal NewJournal(const std::filesystem::path& gameFolder);

// Throws GameFileError (ForeignJournal) for a path outside the journal's Root.
[[nodiscard]] std::string SerializeJournal(const Journal& journal);
// Throws FormatError naming `file` for text that is not a journal. The paths come back
// as written, relative to the folder; BindJournal makes them usable.
[[nodiscard]] Journal ParseJournal(const std::string& text, const std::filesystem::path& file);
// Puts a parsed journal's paths below `gameFolder` and returns whether it was written for
// another folder: then only its hashes can tell a moved folder from a stray journal.
// Throws GameFileError (ForeignJournal) naming `file` when a path leads out of it.
[[nodiscard]] bool BindJournal(Journal& journal, const std::filesystem::path& gameFolder,
                               const std::filesystem::path& file);
void WriteJournal(FileLayer& files, const std::filesystem::path& path, const Journal& journal);

}  // namespace vehiquo
