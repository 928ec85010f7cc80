/*
 * Reads, checks, writes and extends the game's text database: an entry count, 4 bytes, one (id,
 * offset) row per entry, then zero-terminated texts. LoadTextDb builds a TextTable whose entries
 * view the loaded bytes; texts added later with AppendTextEntry are strings the table keeps alive
 * itself. Rebase redirects the views when the loaded bytes move. SaveTextDb writes a whole file,
 * while AppendTextsToTextDb returns the same result as two edits of the original bytes.
 */
#include "core/format/textdb.h"

#include <bit>
#include <functional>
#include <limits>
#include <stdexcept>

#include "core/format/bytereader.h"
#include "core/format/bytetext.h"

namespace vehiquo {

// Each text is held by a shared pointer, so views stay valid when Kept grows or the table is
// copied.
std::string_view TextTable::Keep(std::string text) {
  Kept.push_back(std::make_shared<const std::string>(std::move(text)));
  return *Kept.back();
}

// Only views lying wholly inside [from, from + size) move, to the same distance past `to`; kept
// texts and null views are untouched. std::less_equal orders pointers into unrelated buffers,
// which the built-in <= does not guarantee.
void TextTable::Rebase(const char* from, std::size_t size, const char* to) {
  if (from == to) return;
  const std::less_equal<const char*> notAfter;
  for (TextEntry& entry : Entries) {
    const char* at = entry.Text.data();
    if (at == nullptr || !notAfter(from, at) || !notAfter(at + entry.Text.size(), from + size)) continue;
    entry.Text = std::string_view(to + (at - from), entry.Text.size());
  }
}

TextTable LoadTextDb(std::string_view bytes, const std::filesystem::path& file) {
  const ByteReader in(bytes, file);
  // At least one entry is required, and the whole row table of 8 * (count + 1) bytes must lie in
  // the file before the loop reads rows unchecked.
  const std::int64_t count = in.Int32At(0, FilePart::EntryCount);
  if (count < 1) in.Fail({.Fault = FormatFault::NoTextEntries, .Count = count});
  in.Require(0, 8 * (count + 1), FilePart::EntryTable, count);

  const auto size = static_cast<std::int64_t>(in.Size());
  TextTable table;
  table.Entries.resize(static_cast<std::size_t>(count));
  // A lone entry's text starts right after its table row; otherwise the last text
  // starts at the offset given for it and runs to the byte before the file's last.
  // The entry table lies inside the file (checked above), so its fields are read as is.
  std::int64_t lastStart = 16;
  for (std::int64_t k = 1; k <= count; ++k) {
    TextEntry& entry = table.Entries[static_cast<std::size_t>(k - 1)];
    entry.Id = ReadInt32(bytes, static_cast<std::size_t>(8 * k));
    std::int64_t start = 0;
    std::int64_t length = 0;
    // A text ends one byte before the next row's offset, dropping its terminator, and offsets must
    // strictly rise. Example: offsets 24 and 30 give a 5-byte text at 24.
    if (k < count) {
      start = ReadInt32(bytes, static_cast<std::size_t>(8 * k + 4));
      const std::int64_t next = ReadInt32(bytes, static_cast<std::size_t>(8 * k + 12));
      if (next <= start)
        in.Fail(
            {.Fault = FormatFault::TextOffsetsOutOfOrder, .Number = k + 1, .Count = next, .Offset = start});
      length = next - start - 1;
      lastStart = next;
    } else {
      start = lastStart;
      length = size - start - 1;
      if (length < 0) in.Fail({.Fault = FormatFault::LastTextBeyondEnd, .Offset = start});
    }
    in.Require(start, length, FilePart::EntryText, k);
    // The views point into `bytes`, which must outlive the table unless they are moved with
    // Rebase.
    entry.Text = bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
  }
  return table;
}

// A stricter check, against the layout SaveTextDb writes: each offset equals the end of the
// previous text plus its zero, each text ends in a zero, and nothing follows the last. It returns
// nullopt both for such a layout and for a file whose row table it cannot read.
std::optional<ErrorInfo> TextDbDamage(std::string_view bytes, const std::filesystem::path& file) {
  if (bytes.size() < 8) return std::nullopt;
  const std::int64_t count = ReadInt32(bytes, 0);
  if (count < 1 || 8 * (count + 1) > static_cast<std::int64_t>(bytes.size())) return std::nullopt;
  auto damage = [&](ErrorKind kind, std::int64_t number, std::int64_t value, std::int64_t expected) {
    return ErrorInfo{.Kind = kind, .File = file, .Number = number, .Count = value, .Limit = expected};
  };
  std::size_t pos = static_cast<std::size_t>(8 * (count + 1));
  for (std::int64_t k = 1; k <= count; ++k) {
    const std::int32_t offset = ReadInt32(bytes, static_cast<std::size_t>(8 * k + 4));
    if (offset < 0 || static_cast<std::size_t>(offset) != pos)
      return damage(ErrorKind::TextOffsetWrong, k, offset, static_cast<std::int64_t>(pos));
    // The terminator is the first zero at or after pos, so a text can hold no zero byte.
    const std::size_t zero = bytes.find('\0', pos);
    if (zero == std::string_view::npos) return damage(ErrorKind::TextUnterminated, k, 0, 0);
    pos = zero + 1;
  }
  if (pos != bytes.size())
    return damage(ErrorKind::TrailingBytes, 0, static_cast<std::int64_t>(bytes.size() - pos), 0);
  return std::nullopt;
}

// An empty table is only its 4-byte count. Otherwise the file is the count, 4 zero bytes, the
// rows, and each text followed by a zero. Example: texts of 3 and 5 bytes give offsets 24 and 28
// and 34 bytes in all.
std::string SaveTextDb(const TextTable& table) {
  const std::size_t count = table.Entries.size();
  std::size_t size = count == 0 ? 4 : 8 * (count + 1);
  for (const TextEntry& entry : table.Entries) size += entry.Text.size() + 1;
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("the text database would exceed the 2 GiB its offsets can address");

  std::string bytes;
  bytes.reserve(size);
  bytes += Int32ToBytes(static_cast<std::int32_t>(count));
  if (count == 0) return bytes;
  bytes.append(4, '\0');
  std::size_t pos = 8 * (count + 1);
  for (const TextEntry& entry : table.Entries) {
    bytes += Int32ToBytes(entry.Id);
    bytes += Int32ToBytes(static_cast<std::int32_t>(pos));
    pos += entry.Text.size() + 1;
  }
  for (const TextEntry& entry : table.Entries) {
    bytes += entry.Text;
    bytes.push_back('\0');
  }
  return bytes;
}

namespace {

// Ids count on in 32-bit arithmetic, wrapping as the game's id fields do.
std::int32_t NextTextId(std::int32_t id) {
  // Unsigned addition wraps INT32_MAX to INT32_MIN without signed overflow.
  return std::bit_cast<std::int32_t>(std::bit_cast<std::uint32_t>(id) + 1U);
}

}  // namespace

// When the last row holds kEndEntryId, the new text goes before it and numbers on from the row
// before (1 when the end row is alone). Otherwise it goes last, one past the last id. Example: ids
// 5, 6, end gives a new id 7 inserted before the end row.
std::int32_t AppendTextEntry(TextTable& table, std::string text) {
  auto& entries = table.Entries;
  if (entries.empty()) throw std::invalid_argument("the text table has no entry to number the new one from");
  if (entries.back().Id == kEndEntryId) {
    const std::int32_t id = entries.size() == 1 ? 1 : NextTextId(entries[entries.size() - 2].Id);
    entries.insert(entries.end() - 1, TextEntry{id, table.Keep(std::move(text))});
    return id;
  }
  const std::int32_t id = NextTextId(entries.back().Id);
  entries.push_back(TextEntry{id, table.Keep(std::move(text))});
  return id;
}

// Replays AppendTextEntry's numbering without copying the table: rows before `cut` stay as they
// are, and the moved end row plus the new rows live in `tail`. Example: with ids 5, 6, end and two
// texts, the end row moves into tail (cut becomes 2), then 7 and 8 are inserted before it.
TextDbAppend AppendTextsToTextDb(std::string_view bytes, const TextTable& table,
                                 const std::vector<std::string>& texts) {
  const std::vector<TextEntry>& entries = table.Entries;
  if (entries.empty()) throw std::invalid_argument("the text table has no entry to number the new one from");
  // AppendTextEntry text by text, on the rows after `cut` only: it looks at the last two
  // rows and inserts at the end or before the last, so at most the last old row moves
  // into the tail (an appended id may become the end entry's).
  struct Row {
    std::int32_t Id = 0;
    std::string_view Text;
  };
  std::size_t cut = entries.size();
  std::vector<Row> tail;
  auto idAt = [&](std::size_t i) { return i < cut ? entries[i].Id : tail[i - cut].Id; };
  TextDbAppend append;
  std::size_t added = 0;
  for (const std::string& text : texts) {
    const std::size_t size = cut + tail.size();
    std::int32_t id = 0;
    if (idAt(size - 1) == kEndEntryId) {
      id = size == 1 ? 1 : NextTextId(idAt(size - 2));
      if (tail.empty()) {
        --cut;
        tail.push_back({entries[cut].Id, entries[cut].Text});
      }
      tail.insert(tail.end() - 1, Row{id, text});
    } else {
      id = NextTextId(idAt(size - 1));
      tail.push_back({id, text});
    }
    append.Ids.push_back(id);
    added += text.size() + 1;
  }
  const std::size_t count = entries.size() + texts.size();
  // The new size is the new row table, plus the old texts (the file minus its old row table), plus
  // the added texts with their zeros. This relies on `bytes` being laid out as `table` describes.
  if (8 * (count + 1) + (bytes.size() - 8 * (entries.size() + 1)) + added >
      static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("the text database would exceed the 2 GiB its offsets can address");

  // The entry table as SaveTextDb numbers it: each text right after the one before.
  std::string head;
  head.reserve(8 * (count + 1));
  head += Int32ToBytes(static_cast<std::int32_t>(count));
  head.append(4, '\0');
  std::size_t pos = 8 * (count + 1);
  auto row = [&](std::int32_t id, std::size_t textSize) {
    head += Int32ToBytes(id);
    head += Int32ToBytes(static_cast<std::int32_t>(pos));
    pos += textSize + 1;
  };
  for (std::size_t k = 0; k < cut; ++k) row(entries[k].Id, entries[k].Text.size());
  for (const Row& r : tail) row(r.Id, r.Text.size());

  // The texts of the tail replace those of the rows that moved into it.
  std::string tailTexts;
  for (const Row& r : tail) {
    tailTexts += r.Text;
    tailTexts.push_back('\0');
  }
  // The tail's texts replace the file from the old offset of the first moved row, read from its
  // row at 8 * (cut + 1) + 4, up to the end. With no moved row, the edit inserts at the end.
  const std::size_t tailStart =
      cut < entries.size() ? static_cast<std::size_t>(ReadInt32(bytes, 8 * (cut + 1) + 4)) : bytes.size();
  // Both edits give a start and length in the original bytes: first the whole old row table, then
  // the text tail.
  append.Edits.push_back({0, 8 * (entries.size() + 1), std::move(head)});
  append.Edits.push_back({tailStart, bytes.size() - tailStart, std::move(tailTexts)});
  return append;
}

}  // namespace vehiquo
