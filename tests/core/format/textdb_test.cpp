#include "core/format/textdb.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "core/format/bytetext.h"
#include "core/format/errors.h"
#include "support/formatfault.h"

namespace vehiquo {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

std::string Dword(std::int32_t v) {
  return Int32ToBytes(v);
}

// Builds a file from an explicit entry table, so malformed ones can be written too.
std::string TextDbFile(std::int32_t count, const std::vector<std::pair<std::int32_t, std::int32_t>>& rows,
                       const std::string& texts) {
  std::string bytes = Dword(count) + Dword(0);
  for (const auto& [id, offset] : rows) bytes += Dword(id) + Dword(offset);
  return bytes + texts;
}

TEST(TextDb, OneEntryFileLoadsAndSavesToTheSameEighteenBytes) {
  const std::string file = "\x01\x00\x00\x00\x00\x00\x00\x00\x05\x00\x00\x00\x10\x00\x00\x00\x41\x00"s;
  const TextTable table = LoadTextDb(file, "textdb_en.def");
  ASSERT_EQ(table.Entries.size(), 1U);
  EXPECT_EQ(table.Entries[0], (TextEntry{5, "A"}));
  EXPECT_EQ(SaveTextDb(table), file);
}

// Three entries, every byte spelled out from the documented layout, the offsets worked
// out by hand: the entry table ends at 8 * (3 + 1) = 32, where "Maker" begins; its zero
// byte is at 37, so the empty text is the zero byte at 38 alone and "x\xE9" starts at 39.
// Reading, saving and appending must all agree with these bytes, not only with each other.
TEST(TextDb, ReadsAndWritesTheBytesTheLayoutGives) {
  const std::string file =
      "\x03\x00\x00\x00"s  // N = 3
      "\x00\x00\x00\x00"s  // no meaning
      "\x58\x1B\x00\x00"s  // entry 1: id 7000
      "\x20\x00\x00\x00"s  //          text at 32
      "\x59\x1B\x00\x00"s  // entry 2: id 7001
      "\x26\x00\x00\x00"s  //          text at 38
      "\xFF\xE0\xF5\x05"s  // entry 3: id 99999999
      "\x27\x00\x00\x00"s  //          text at 39
      "Maker\x00"s         // 32..37
      "\x00"s              // 38
      "x\xE9\x00"s;        // 39..41
  ASSERT_EQ(file.size(), 42U);
  const TextTable table = LoadTextDb(file, "textdb_en.def");
  EXPECT_EQ(table.Entries, (std::vector<TextEntry>{{7000, "Maker"}, {7001, ""}, {99999999, "x\xE9"}}));
  EXPECT_FALSE(TextDbDamage(file, "textdb_en.def"));
  EXPECT_EQ(SaveTextDb(table), file);

  // "Red" goes before the end entry with id 7002; four entries move the texts to 40.
  const std::string appended =
      "\x04\x00\x00\x00"s  // N = 4
      "\x00\x00\x00\x00"s
      "\x58\x1B\x00\x00"s
      "\x28\x00\x00\x00"s  // 7000 at 40
      "\x59\x1B\x00\x00"s
      "\x2E\x00\x00\x00"s  // 7001 at 46
      "\x5A\x1B\x00\x00"s
      "\x2F\x00\x00\x00"s  // 7002 at 47
      "\xFF\xE0\xF5\x05"s
      "\x33\x00\x00\x00"s  // 99999999 at 51
      "Maker\x00"s
      "\x00"s
      "Red\x00"s
      "x\xE9\x00"s;
  ASSERT_EQ(appended.size(), 54U);
  const TextDbAppend append = AppendTextsToTextDb(file, table, {"Red"});
  EXPECT_EQ(append.Ids, (std::vector<std::int32_t>{7002}));
  EXPECT_EQ(ApplyEdits(file, append.Edits), appended);
}

TEST(TextDb, RoundTripKeepsEmptyTextsNegativeIdsAndCodePageBytes) {
  const TextTable table{{{-7, "first"},
                         {12, ""},
                         {13,
                          "Gr\xFC\xDF"
                          "e"sv},
                         {kEndEntryId, "end"}}};
  const std::string bytes = SaveTextDb(table);
  // The empty text occupies only its zero byte.
  EXPECT_EQ(ReadInt32(bytes, 8 * 3 + 4) - ReadInt32(bytes, 8 * 2 + 4), 1);
  EXPECT_EQ(ReadInt32(bytes, 8), -7);
  EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(LoadTextDb(bytes, "t.def"), table);
  EXPECT_EQ(SaveTextDb(LoadTextDb(bytes, "t.def")), bytes);
}

TEST(TextDb, NonCanonicalFileIsNormalisedOnSave) {
  // Bytes 4 to 7 are not zero and the last text is followed by two bytes.
  std::string file = TextDbFile(2, {{1, 24}, {2, 27}}, "ab\0cd\0\0"s);
  file[5] = '\x7F';
  const TextTable table = LoadTextDb(file, "t.def");
  EXPECT_EQ(table.Entries[1].Text, "cd\0"s);  // the last text runs to the byte before the end
  const std::string saved = SaveTextDb(table);
  EXPECT_EQ(saved.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(LoadTextDb(saved, "t.def"), table);
}

TEST(TextDb, SavingAnEmptyTableWritesTheCountOnly) {
  EXPECT_EQ(SaveTextDb(TextTable{}), std::string(4, '\0'));
}

TEST(TextDb, MalformedFilesAreRefusedWithTheirFault) {
  struct Case {
    const char* name;
    std::string bytes;
    FaultAt fault;
  };
  using enum FormatFault;
  const Case cases[] = {
      {"no entries", Dword(0) + Dword(0), {NoTextEntries}},
      {"negative count", Dword(-3) + std::string(16, '\0'), {NoTextEntries, {}, 0, -3}},
      {"truncated header", "\x01\x00"s, {PartOutside, FilePart::EntryCount, 0, 4, 2, 0}},
      {"shorter than its count", Dword(1) + Dword(0), {PartOutside, FilePart::EntryTable, 1, 16, 8, 0}},
      {"huge count in a tiny file",
       Dword(2147483647) + std::string(16, '\0'),
       {PartOutside, FilePart::EntryTable, 2147483647, 8 * 2147483648LL, 20, 0}},
      {"offsets decrease",
       TextDbFile(3, {{1, 32}, {2, 30}, {3, 36}}, "abcdefgh"),
       {TextOffsetsOutOfOrder, {}, 2, 30, 0, 32}},
      {"equal offsets", TextDbFile(2, {{1, 24}, {2, 24}}, "abcd"), {TextOffsetsOutOfOrder, {}, 2, 24, 0, 24}},
      // The text before an offset past the end runs out of the file.
      {"middle offset beyond the end",
       TextDbFile(2, {{1, 24}, {2, 900}}, "abcd"),
       {PartOutside, FilePart::EntryText, 1, 875, 28, 24}},
      {"negative offset",
       TextDbFile(2, {{1, -50}, {2, 24}}, "abcd"),
       {PartOutside, FilePart::EntryText, 1, 73, 28, -50}},
      {"last offset beyond the end",
       TextDbFile(3, {{1, 32}, {2, 34}, {3, 35}}, "ab"),
       {LastTextBeyondEnd, {}, 0, 0, 0, 35}},
      {"lone entry without its text byte",
       Dword(1) + Dword(0) + Dword(5) + Dword(16),
       {LastTextBeyondEnd, {}, 0, 0, 0, 16}},
  };
  for (const Case& c : cases) {
    try {
      (void)LoadTextDb(c.bytes, "tables/textdb_xx.def");
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.FileName(), "textdb_xx.def") << c.name;
      EXPECT_EQ(FaultOf(e.Info()), c.fault) << c.name;
    }
  }
}

TEST(AppendTextEntry, InsertsBeforeTheEndEntryWithTheNextId) {
  TextTable table{{{6999, "a"}, {7000, "b"}, {kEndEntryId, ""}}};
  EXPECT_EQ(AppendTextEntry(table, "car data"), 7001);
  EXPECT_EQ(AppendTextEntry(table, "red"), 7002);
  ASSERT_EQ(table.Entries.size(), 5U);
  EXPECT_EQ(table.Entries[2], (TextEntry{7001, "car data"}));
  EXPECT_EQ(table.Entries[3], (TextEntry{7002, "red"}));
  EXPECT_EQ(table.Entries.back().Id, kEndEntryId);
}

TEST(AppendTextEntry, WithoutEndEntryAppendsAfterTheLast) {
  TextTable table{{{3, "a"}, {1, "b"}}};
  EXPECT_EQ(AppendTextEntry(table, "c"), 2);  // the last id counts, not the largest
  EXPECT_EQ(table.Entries.back(), (TextEntry{2, "c"}));
}

TEST(AppendTextEntry, EndEntryAloneGivesIdOne) {
  TextTable table{{{kEndEntryId, ""}}};
  EXPECT_EQ(AppendTextEntry(table, "~~~~~"), 1);
  EXPECT_EQ(table.Entries.front(), (TextEntry{1, "~~~~~"}));
  EXPECT_EQ(table.Entries.back().Id, kEndEntryId);
}

TEST(AppendTextEntry, EmptyTableIsRefused) {
  TextTable table;
  EXPECT_THROW(AppendTextEntry(table, "x"), std::invalid_argument);
}

struct TextDamageCase {
  const char* Name;
  std::string Bytes;
  ErrorKind Kind;
  std::int64_t Number, Count, Limit;
};

// Three entries "ab", "c", "" laid out exactly: the entry table ends at 32.
TEST(TextDbDamage, NamesTheFirstPlaceWhereOffsetsAndTextsDisagree) {
  const std::string exact = TextDbFile(3, {{1, 32}, {2, 35}, {99999999, 37}}, "ab\0c\0\0"s);
  ASSERT_EQ(SaveTextDb(LoadTextDb(exact, "t")), exact);
  EXPECT_FALSE(TextDbDamage(exact, "t"));
  const TextDamageCase cases[] = {
      {"first offset one late", TextDbFile(3, {{1, 33}, {2, 35}, {99999999, 37}}, "ab\0c\0\0"s),
       ErrorKind::TextOffsetWrong, 1, 33, 32},
      {"a zero byte inside a text", TextDbFile(3, {{1, 32}, {2, 35}, {99999999, 37}}, "a\0\0c\0\0"s),
       ErrorKind::TextOffsetWrong, 2, 35, 34},
      {"a negative offset", TextDbFile(3, {{1, 32}, {2, -3}, {99999999, 37}}, "ab\0c\0\0"s),
       ErrorKind::TextOffsetWrong, 2, -3, 35},
      {"count of one over three entries", TextDbFile(1, {{1, 32}, {2, 35}, {99999999, 37}}, "ab\0c\0\0"s),
       ErrorKind::TextOffsetWrong, 1, 32, 16},
      {"a byte after the last text", TextDbFile(3, {{1, 32}, {2, 35}, {99999999, 37}}, "ab\0c\0\0x"s),
       ErrorKind::TrailingBytes, 0, 1, 0},
      {"the last text without its zero", TextDbFile(2, {{1, 24}, {2, 27}}, "ab\0cd"s),
       ErrorKind::TextUnterminated, 2, 0, 0},
  };
  for (const TextDamageCase& c : cases) {
    const auto damage = TextDbDamage(c.Bytes, "textdb_en.def");
    ASSERT_TRUE(damage) << c.Name;
    EXPECT_EQ(damage->Kind, c.Kind) << c.Name << ": " << EnglishReason(*damage);
    EXPECT_EQ(damage->File, "textdb_en.def") << c.Name;
    EXPECT_EQ(std::tie(damage->Number, damage->Count, damage->Limit), std::tie(c.Number, c.Count, c.Limit))
        << c.Name;
  }
  // What the loader refuses is its own to name; nothing is thrown here.
  for (const std::string& refused : {""s, "\0\0\0\0\0\0\0\0"s, Dword(1000) + Dword(0)})
    EXPECT_FALSE(TextDbDamage(refused, "t"));
}

// Appending as edits of the file gives the bytes the table would be saved as after
// appending text by text: with and without the end entry, with only the end entry, and
// where an appended id becomes the end entry's.
TEST(TextDb, AppendingAsEditsGivesTheBytesOfTheSavedTable) {
  const std::vector<TextTable> tables = {
      TextTable{{{3, "a"}, {4, ""}, {9, "Gr\xFC\xDF"}, {kEndEntryId, "end"}}},
      TextTable{{{3, "a"}, {-2, "bc"}}},
      TextTable{{{kEndEntryId, ""}}},
      TextTable{{{7, "x"}, {kEndEntryId - 1, "y"}}},
  };
  for (const TextTable& table : tables) {
    const std::string bytes = SaveTextDb(table);
    const TextTable loaded = LoadTextDb(bytes, "t.def");
    const std::vector<std::string> texts = {"new", "", "second new"};
    const TextDbAppend append = AppendTextsToTextDb(bytes, loaded, texts);
    TextTable expected = table;
    std::vector<std::int32_t> ids;
    for (const std::string& text : texts) ids.push_back(AppendTextEntry(expected, text));
    EXPECT_EQ(append.Ids, ids);
    EXPECT_EQ(ApplyEdits(bytes, append.Edits), SaveTextDb(expected)) << table.Entries.size();
  }
}

}  // namespace
}  // namespace vehiquo
