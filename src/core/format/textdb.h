#pragma once

// Text database (tables/textdb_<suffix>.def), all numbers int32 little-endian:
//
//   0            N, the number of entries
//   4            4 bytes without meaning, written as zeros
//   8k, k=1..N   Id of entry k
//   8k+4         TextOffset of entry k
//   8(N+1)       the texts in entry order, each followed by one zero byte
//
// Texts are bytes in the game's code page and are never converted here. A loaded table
// holds views into the file's bytes, not a copy of each text.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/format/byteedits.h"
#include "core/format/errors.h"

namespace vehiquo {

inline constexpr std::int32_t kEndEntryId = 99999999;

struct TextEntry {
  std::int32_t Id = 0;
  std::string_view Text;  // into the loaded bytes, or kept by its table (TextTable::Keep)

  TextEntry() = default;
  TextEntry(std::int32_t id, std::string_view text) : Id(id), Text(text) {}
  // A view of a temporary string would dangle at once.
  template <typename T>
  requires std::is_same_v<std::remove_cvref_t<T>, std::string> && std::is_rvalue_reference_v<T&&> TextEntry(
      std::int32_t, T&&)
  = delete;

  friend bool operator==(const TextEntry&, const TextEntry&) = default;
};

// The text table: entry k of the file is Entries[k - 1]; the table's order is the file's.
struct TextTable {
  std::vector<TextEntry> Entries;
  // Texts that come from no loaded file, shared by copies of the table so that their
  // views stay valid in each.
  std::vector<std::shared_ptr<const std::string>> Kept;

  // The text, kept for the table's lifetime and its copies'.
  std::string_view Keep(std::string text);
  // Points the views into `from` at the same places in `to`, after the bytes were copied
  // or moved; kept texts stay as they are.
  void Rebase(const char* from, std::size_t size, const char* to);

  friend bool operator==(const TextTable& a, const TextTable& b) { return a.Entries == b.Entries; }
};

// Throws FormatError naming `file` for a table without entries, a count the file
// cannot hold, or text offsets that decrease or leave the file. The entries view
// `bytes`, which must outlive the table.
[[nodiscard]] TextTable LoadTextDb(std::string_view bytes, const std::filesystem::path& file);
TextTable LoadTextDb(const std::string&& bytes, const std::filesystem::path& file) = delete;

// Whether the offsets describe the texts exactly: the first text right after the entry
// table, each next one right after the zero byte ending the one before, the file ending
// with the last text's zero byte. LoadTextDb reads texts between offsets and takes what
// it finds; saving such a table would cut or merge texts. The first disagreement is
// named; a file LoadTextDb refuses gives nothing. Never throws.
[[nodiscard]] std::optional<ErrorInfo> TextDbDamage(std::string_view bytes,
                                                    const std::filesystem::path& file);

// The file's bytes for the table; a file that followed the layout comes back unchanged.
[[nodiscard]] std::string SaveTextDb(const TextTable& table);

// Adds a text with the id after the last one, keeping the end entry (id 99999999) last;
// returns the new id. Ids are not searched for a maximum, as the game's own tools do.
// The table keeps the text. Throws std::invalid_argument on an empty table (there is no
// id to count from).
std::int32_t AppendTextEntry(TextTable& table, std::string text);

// Appending texts as edits of the file: the bytes SaveTextDb gives for the table after
// AppendTextEntry of each text in turn, for a file TextDbDamage finds nothing wrong with
// (`table` loaded from `bytes`). Every offset moves, so the entry table is rewritten
// whole; the texts are only added to. Throws std::length_error beyond 2 GiB.
struct TextDbAppend {
  ByteEdits Edits;
  std::vector<std::int32_t> Ids;  // of the texts, in order
};
[[nodiscard]] TextDbAppend AppendTextsToTextDb(std::string_view bytes, const TextTable& table,
                                               const std::vector<std::string>& texts);

}  // namespace vehiquo
