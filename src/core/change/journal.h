#pragma once

// The journal of a transaction, tables/vehiquo.vqj: which tables are protected, how far
// the transaction got, and every asset step before it is taken. One entry per line,
// fields separated by tabs, paths escaped:
//
//   vehiquo journal 1
//   state    prepared | active | committed
//   table    <path>                      one per protected table
//   created  <path>                      an asset installed where there was none
//   replaced <path>                      an asset installed over one (kept as <path>.vqh)
//   removed  <path>                      an asset removed (kept as <path>.vqh)
//   renamed  <from> <to>

#include <filesystem>
#include <string>
#include <vector>

#include "core/change/changeplan.h"

namespace vehiquo {

class FileLayer;

enum class JournalState { Prepared, Active, Committed };

struct JournalEntry {
  FileStepKind Kind = FileStepKind::Install;
  bool Replaced = false;  // Install over an existing file
  std::filesystem::path Source;
  std::filesystem::path Target;
};

struct Journal {
  JournalState State = JournalState::Prepared;
  std::vector<std::filesystem::path> Tables;
  std::vector<JournalEntry> Steps;
};

// The journal's place in `gameFolder`'s tables folder.
[[nodiscard]] std::filesystem::path JournalPath(const std::filesystem::path& gameFolder);

[[nodiscard]] std::string SerializeJournal(const Journal& journal);
// Throws FormatError naming `file` for text that is not a journal.
[[nodiscard]] Journal ParseJournal(const std::string& text, const std::filesystem::path& file);
void WriteJournal(FileLayer& files, const std::filesystem::path& path, const Journal& journal);

}  // namespace vehiquo
