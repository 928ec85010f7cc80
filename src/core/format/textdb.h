#pragma once

// Text database (tables/textdb_<suffix>.def), all numbers int32 little-endian:
//
//   0            N, the number of entries
//   4            4 bytes without meaning, written as zeros
//   8k, k=1..N   Id of entry k
//   8k+4         TextOffset of entry k
//   8(N+1)       the texts in entry order, each followed by one zero byte
//
// Texts are bytes in the game's code page and are never converted here.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/errors.h"

namespace vehiquo {

inline constexpr std::int32_t kEndEntryId = 99999999;

struct TextEntry {
  std::int32_t Id = 0;
  std::string Text;

  friend bool operator==(const TextEntry&, const TextEntry&) = default;
};

// The text table: entry k of the file is Entries[k - 1]; the table's order is the file's.
struct TextTable {
  std::vector<TextEntry> Entries;

  friend bool operator==(const TextTable&, const TextTable&) = default;
};

// Throws FormatError naming `file` for a table without entries, a count the file
// cannot hold, or text offsets that decrease or leave the file.
[[nodiscard]] TextTable LoadTextDb(std::string_view bytes, const std::filesystem::path& file);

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
// Throws std::invalid_argument on an empty table (there is no id to count from).
std::int32_t AppendTextEntry(TextTable& table, std::string text);

}  // namespace vehiquo
