/*
 * Checks conversion between UTF-8 and the Windows 1250, 1251 and 1252 code pages. Chosen bytes map
 * to known characters and back, and bytes a page leaves undefined become the C1 control of the
 * same value. All 256 bytes must round-trip to distinct characters. Characters a page lacks and
 * malformed UTF-8 raise CodePageError. Choosing a page from a language suffix and parsing page
 * names are checked too.
 */
#include "core/format/codepage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace vehiquo {
namespace {

// u8 literals keep the source readable whatever the compiler's execution character set.
std::string Utf8(std::u8string_view text) {
  // Copies the UTF-8 code units one for one into a std::string holding the same bytes.
  return {text.begin(), text.end()};
}

constexpr CodePage kAllCodePages[] = {CodePage::Windows1250, CodePage::Windows1251, CodePage::Windows1252};

std::string AllBytes() {
  std::string bytes;
  // Every byte value from 0 to 255 once, in order, the zero byte included.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

TEST(CodePageTest, KnownBytesMapBothWays) {
  struct Case {
    CodePage Page;
    unsigned char Byte;
    std::u8string_view Text;
  };
  const Case cases[] = {
      {CodePage::Windows1252, 0x41, u8"A"},      {CodePage::Windows1252, 0x80, u8"\u20AC"},
      {CodePage::Windows1252, 0x8A, u8"\u0160"}, {CodePage::Windows1252, 0x9F, u8"\u0178"},
      {CodePage::Windows1252, 0xA0, u8"\u00A0"}, {CodePage::Windows1252, 0xE9, u8"\u00E9"},
      {CodePage::Windows1252, 0xFF, u8"\u00FF"}, {CodePage::Windows1251, 0xC0, u8"\u0410"},
      {CodePage::Windows1251, 0xFF, u8"\u044F"}, {CodePage::Windows1251, 0xA8, u8"\u0401"},
      {CodePage::Windows1251, 0xB9, u8"\u2116"}, {CodePage::Windows1251, 0x88, u8"\u20AC"},
      {CodePage::Windows1251, 0x80, u8"\u0402"}, {CodePage::Windows1251, 0xA5, u8"\u0490"},
      {CodePage::Windows1250, 0x8A, u8"\u0160"}, {CodePage::Windows1250, 0xB9, u8"\u0105"},
      {CodePage::Windows1250, 0xEA, u8"\u0119"}, {CodePage::Windows1250, 0xF8, u8"\u0159"},
      {CodePage::Windows1250, 0xA3, u8"\u0141"}, {CodePage::Windows1250, 0xFF, u8"\u02D9"},
      {CodePage::Windows1250, 0x80, u8"\u20AC"},
  };
  for (const Case& c : cases) {
    // The trace names the page and the byte in decimal, so a failing case can be told apart in the
    // loop.
    SCOPED_TRACE(std::string(CodePageName(c.Page)) + " byte " + std::to_string(c.Byte));
    const std::string byte(1, static_cast<char>(c.Byte));
    EXPECT_EQ(ToUtf8(byte, c.Page), Utf8(c.Text));
    EXPECT_EQ(FromUtf8(Utf8(c.Text), c.Page), byte);
  }
}

TEST(CodePageTest, UndefinedBytesBecomeTheC1ControlOfTheSameValue) {
  const struct {
    CodePage Page;
    std::string_view Bytes;
  } cases[] = {
      {CodePage::Windows1252, "\x81\x8D\x8F\x90\x9D"},
      {CodePage::Windows1251, "\x98"},
      {CodePage::Windows1250, "\x81\x83\x88\x90\x98"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CodePageName(c.Page));
    for (const char byte : c.Bytes) {
      const std::string expected = {static_cast<char>(0xC2), byte};  // U+0080..U+009F in UTF-8
      EXPECT_EQ(ToUtf8(std::string(1, byte), c.Page), expected);
      // Converting back restores the byte, so the undefined bytes round-trip too.
      EXPECT_EQ(FromUtf8(expected, c.Page), std::string(1, byte));
    }
  }
}

TEST(CodePageTest, EveryByteSurvivesTheRoundTrip) {
  const std::string bytes = AllBytes();
  for (const CodePage page : kAllCodePages) {
    SCOPED_TRACE(CodePageName(page));
    const std::string text = ToUtf8(bytes, page);
    EXPECT_EQ(text.substr(0, 128), bytes.substr(0, 128)) << "ASCII and the zero byte stay as they are";
    EXPECT_EQ(FromUtf8(text, page), bytes);
    // CanEncode agrees that the decoded text of all 256 bytes fits back into its page.
    EXPECT_TRUE(CanEncode(text, page));

    // No two bytes share a character.
    std::set<std::string> characters;
    for (const char byte : bytes) characters.insert(ToUtf8(std::string(1, byte), page));
    // 256 distinct results mean no two bytes decode to the same character, which FromUtf8 needs in
    // order to give each byte back.
    EXPECT_EQ(characters.size(), 256u);
  }
}

TEST(CodePageTest, CharactersOutsideTheCodePageAreRefusedWithTheirName) {
  const struct {
    std::u8string_view Text;
    CodePage Page;
  } cases[] = {
      {u8"\u0416", CodePage::Windows1252},      // Ж
      {u8"\u0416", CodePage::Windows1250},      // Ж
      {u8"\u00E9", CodePage::Windows1251},      // é
      {u8"\u0159", CodePage::Windows1252},      // ř
      {u8"\u00E0", CodePage::Windows1250},      // à
      {u8"\u0080", CodePage::Windows1252},      // a C1 control whose byte holds €
      {u8"\U0001F697", CodePage::Windows1252},  // beyond the Basic Multilingual Plane
  };
  for (const auto& c : cases) {
    const std::string character = Utf8(c.Text);
    SCOPED_TRACE(character + " in " + std::string(CodePageName(c.Page)));
    // Valid text stands before the character and after it when thrown, so the refusal is checked
    // in mid-string, not only for a lone character.
    EXPECT_FALSE(CanEncode("car " + character, c.Page));
    try {
      (void)FromUtf8("car " + character + " 2", c.Page);
      ADD_FAILURE() << "no CodePageError";
    } catch (const CodePageError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(character), std::string::npos) << message;
      EXPECT_NE(message.find(CodePageName(c.Page)), std::string::npos) << message;
    }
  }
}

TEST(CodePageTest, EuroSignIsInAllThree) {
  const std::string euro = Utf8(u8"\u20AC");
  EXPECT_EQ(FromUtf8(euro, CodePage::Windows1250), "\x80");
  EXPECT_EQ(FromUtf8(euro, CodePage::Windows1251), "\x88");
  EXPECT_EQ(FromUtf8(euro, CodePage::Windows1252), "\x80");
}

TEST(CodePageTest, MalformedUtf8IsRefused) {
  const std::string_view cases[] = {
      "ab\xC3",            // cut off
      "\x80",              // continuation byte without a lead
      "\xC3(",             // lead without its continuation
      "\xC0\xAF",          // overlong '/'
      "\xE0\x80\xAF",      // overlong, three bytes
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xFF",              // never valid
      "\xE2\x82",          // € cut off
  };
  // Each malformed input must fail in all three pages, both as a throw from FromUtf8 and as false
  // from CanEncode, so the two agree on what is valid.
  for (const std::string_view text : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    for (const CodePage page : kAllCodePages) {
      EXPECT_THROW((void)FromUtf8(text, page), CodePageError);
      EXPECT_FALSE(CanEncode(text, page));
    }
  }
}

TEST(CodePageTest, SuffixChoosesTheCodePage) {
  const struct {
    std::string_view Suffix;
    CodePage Expected;
  } cases[] = {
      {"ru", CodePage::Windows1251}, {"RU", CodePage::Windows1251},  {"ua", CodePage::Windows1251},
      {"Ua", CodePage::Windows1251}, {"cz", CodePage::Windows1250},  {"pl", CodePage::Windows1250},
      {"PL", CodePage::Windows1250}, {"en", CodePage::Windows1252},  {"de", CodePage::Windows1252},
      {"", CodePage::Windows1252},   {"rus", CodePage::Windows1252}, {"ru ", CodePage::Windows1252},
  };
  // Only the two-letter ru, ua, cz and pl, in any letter case, choose 1251 or 1250. Any other text
  // falls back to 1252, whether empty, longer or with a trailing space.
  for (const auto& c : cases) EXPECT_EQ(CodePageForSuffix(c.Suffix), c.Expected) << '"' << c.Suffix << '"';
}

TEST(CodePageTest, NamesParseInTheirShortAndLongForms) {
  const struct {
    std::string_view Name;
    std::optional<CodePage> Expected;
  } cases[] = {
      {"1250", CodePage::Windows1250},
      {"1251", CodePage::Windows1251},
      {"1252", CodePage::Windows1252},
      {"cp1251", CodePage::Windows1251},
      {"CP1250", CodePage::Windows1250},
      {"windows-1251", CodePage::Windows1251},
      {"Windows-1252", CodePage::Windows1252},
      {"", std::nullopt},
      {"cp", std::nullopt},
      {"windows-", std::nullopt},
      {"1253", std::nullopt},
      {"cp 1251", std::nullopt},
      {"1251 ", std::nullopt},
      {"utf-8", std::nullopt},
  };
  // A name is the bare number, or cp or windows- before the number, with the prefix in any letter
  // case. Spaces, a missing number, other numbers and utf-8 give nullopt.
  for (const auto& c : cases) EXPECT_EQ(ParseCodePage(c.Name), c.Expected) << '"' << c.Name << '"';

  // CodePageName's output parses back to the same page for all three.
  for (const CodePage page : kAllCodePages) EXPECT_EQ(ParseCodePage(CodePageName(page)), page);
  EXPECT_EQ(CodePageName(CodePage::Windows1251), "windows-1251");
}

}  // namespace
}  // namespace vehiquo
