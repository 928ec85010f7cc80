/*
 * Checks the byte and text helpers: 32-bit integers and floats to and from their four stored
 * bytes, including reads and writes at an offset inside a larger buffer, and letter-case folding
 * and comparison that touch only ASCII A to Z, for both byte strings and UTF-16 strings.
 */
#include "core/format/bytetext.h"

#include <gtest/gtest.h>

#include <string>

namespace vehiquo {
namespace {

using namespace std::string_literals;

// Signed little-endian, two's complement, both ways.
TEST(Int32Bytes, AreLittleEndianTwosComplement) {
  struct Case {
    std::int32_t value;
    std::string bytes;
  };
  const Case cases[] = {
      {0, "\x00\x00\x00\x00"s},        {1, "\x01\x00\x00\x00"s},         {-1, "\xFF\xFF\xFF\xFF"s},
      {-2, "\xFE\xFF\xFF\xFF"s},       {16, "\x10\x00\x00\x00"s},        {256, "\x00\x01\x00\x00"s},
      {99999999, "\xFF\xE0\xF5\x05"s}, {INT32_MAX, "\xFF\xFF\xFF\x7F"s}, {INT32_MIN, "\x00\x00\x00\x80"s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Int32ToBytes(c.value), c.bytes) << c.value;
    // Reading back at offset 0 checks that ReadInt32 inverts Int32ToBytes, up to INT32_MIN and
    // INT32_MAX at the ends of the range.
    EXPECT_EQ(ReadInt32(c.bytes, 0), c.value);
  }
}

TEST(FloatBytes, MatchTheGamesFixedHexValues) {
  EXPECT_EQ(FloatToBytes(210.0F), "\x00\x00\x52\x43"s);
  EXPECT_EQ(FloatToBytes(30.0F), "\x00\x00\xF0\x41"s);
  EXPECT_EQ(FloatToBytes(455.0F), "\x00\x80\xE3\x43"s);
  std::string buffer(8, '\0');
  // Writing at offset 2 of a larger buffer checks that WriteFloat and ReadFloat address the same
  // four bytes from the offset they are given.
  WriteFloat(buffer, 2, 190.0F);
  EXPECT_EQ(buffer.substr(2, 4), "\x00\x00\x3E\x43"s);
  EXPECT_EQ(ReadFloat(buffer, 2), 190.0F);
}

// Only A to Z fold: the neighbours of the letter ranges and the code page's own letters
// (0xC9 and 0xE9 are É and é in 1252) stay as they are.
TEST(AsciiCase, FoldsOnlyAToZ) {
  EXPECT_EQ(AsciiLower("@AZ[`az{\xC9\xE9"), "@az[`az{\xC9\xE9");
  EXPECT_EQ(AsciiUpper("@AZ[`az{\xC9\xE9"), "@AZ[`AZ{\xC9\xE9");
  EXPECT_EQ(AsciiLower(u'Q'), u'q');
  // The char16_t overload leaves a Cyrillic letter unchanged, since it lies outside A to Z.
  EXPECT_EQ(AsciiLower(u'\u0416'), u'\u0416');

  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  const Case cases[] = {
      {"Tables", "TABLES", true},   {"ru", "RU", true},      {"", "", true},
      {"ab", "abc", false},         {"\xC9", "\xE9", false}, {"@", "`", false},
      {"Caf\xE9", "CAF\xE9", true},
  };
  // Equality covers the whole string, so a prefix such as "ab" against "abc" differs. '@' and '`'
  // sit 0x20 apart like a letter pair but lie outside the letter range, so they are not folded
  // together.
  for (const Case& c : cases) EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  EXPECT_TRUE(EqualsIgnoringAsciiCase(u"Software\\Wow6432Node", u"SOFTWARE\\wow6432node"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(u"\u0416", u"\u0436"));
}

}  // namespace
}  // namespace vehiquo
