/*
 * Tests the registry readers and the path from a raw registry value to a game folder. A typed
 * suite runs one contract over an in-memory FakeRegistryReader and over a WineRegistryReader fed a
 * system.reg built by the helpers below. Both readers must return type and bytes unchanged, match
 * names ignoring case and give nullopt when a value is absent. Further tests cover the Wine file's
 * syntax and errors, the default prefix taken from the environment, and the mapping of Windows
 * drive paths through dosdevices links. The last group checks how RegistryGameDir cuts the idir
 * value back to a folder or refuses string and number types.
 */
#include "core/game/registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/errors.h"
#include "support/tempdir.h"

namespace vehiquo {
namespace {

using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

// Key path below the local-machine hive, used for every stored and read idir value.
constexpr std::string_view kKey = "Software\\Pellmark\\Vantrel";

// What the registry API returns for a string value: UTF-16LE and a zero character.
std::string Utf16Bytes(std::u16string_view text) {
  std::string bytes;
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  // The two zero bytes are the terminator, so empty text gives exactly those two bytes.
  return bytes + std::string(2, '\0');
}

// system.reg as Wine writes it, with the given lines after the header.
std::string SystemReg(std::string_view body) {
  // A file that does not start with this header is rejected as a FormatError, as the REGEDIT4 case
  // below shows.
  return "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n" +
         std::string(body);
}

std::string SectionLine(std::string_view key) {
  std::string line = "[";
  // Each backslash in the key is doubled inside the brackets, as the file format escapes it.
  for (const char c : key) line += c == '\\' ? std::string("\\\\") : std::string(1, c);
  // The number after the bracket and the #time line are section metadata that the reader has to
  // skip.
  return line + "] 1700000000\n#time=1da2b3c4d5e6f70\n";
}

std::string ValueSection(std::string_view key, std::string_view valueLine) {
  // A blank line follows the values and separates this section from the next.
  return SectionLine(key) + std::string(valueLine) + "\n\n";
}

// ---- The contract every reader keeps ----------------------------------------------

struct Entry {
  std::string Key;
  std::string Name;
  RegistryValue Value;
};

struct FakeFactory {
  // The TempDir is ignored, because fake values live only in memory.
  static std::unique_ptr<RegistryReader> Make(const TempDir&, const std::vector<Entry>& entries) {
    auto registry = std::make_unique<FakeRegistryReader>();
    for (const Entry& entry : entries) registry->Set(entry.Key, entry.Name, entry.Value);
    return registry;
  }
};

// Every value as typed hex, wrapped the way Wine wraps long lines.
struct WineFactory {
  static std::unique_ptr<RegistryReader> Make(const TempDir& dir, const std::vector<Entry>& entries) {
    std::string body;
    for (const Entry& entry : entries) {
      char type[16];
      // Every value, strings and numbers included, is written in the hex(type) form with the type
      // in lower-case hex: type 11 gives hex(b):.
      std::snprintf(type, sizeof type, "hex(%x):", static_cast<unsigned>(entry.Value.Type));
      std::string line = "\"" + entry.Name + "\"=" + type;
      for (std::size_t i = 0; i < entry.Value.Data.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(entry.Value.Data[i]));
        line += byte;
        // After every twentieth byte (i = 19, 39, ...) the line continues with a trailing
        // backslash and a two-space indent, except after the last byte. A 256-byte value therefore
        // wraps twelve times.
        if (i + 1 < entry.Value.Data.size()) line += (i % 20 == 19) ? ",\\\n  " : ",";
      }
      body += ValueSection(entry.Key, line);
    }
    WriteFile(dir / "system.reg", SystemReg(body));
    // The TempDir itself serves as the prefix, since system.reg is written straight into it.
    return std::make_unique<WineRegistryReader>(dir.Path());
  }
};

template <typename Factory>
class RegistryReaderContract : public ::testing::Test {
 protected:
  std::unique_ptr<RegistryReader> Make(const std::vector<Entry>& entries) {
    return Factory::Make(dir_, entries);
  }

 private:
  TempDir dir_;
};

using Factories = ::testing::Types<FakeFactory, WineFactory>;
// Each TYPED_TEST below runs once with each factory.
TYPED_TEST_SUITE(RegistryReaderContract, Factories);

TYPED_TEST(RegistryReaderContract, ReturnsTypeAndRawBytesUnchanged) {
  std::string everyByte;
  // All 256 byte values, so any byte that is altered or taken as a terminator shows up.
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  // The types do not describe the bytes here: an embedded zero, a multi-string of zeros, an empty
  // value and a 256-byte qword must all come back exactly as stored.
  const std::vector<RegistryValue> values = {
      {kRegBinary, std::string("C:\\Games\\G\\\0", 12)},
      {kRegSz, Utf16Bytes(u"C:\\Games\\G\\")},
      {kRegMultiSz, std::string("a\0\0\0\0\0", 6)},
      {kRegNone, ""},
      {kRegQword, everyByte},
  };
  for (const RegistryValue& value : values) {
    SCOPED_TRACE("type " + std::to_string(value.Type));
    const auto registry = this->Make({{std::string(kKey), "idir", value}});
    EXPECT_EQ(registry->ReadLocalMachineValue(kKey, "idir"), value);
  }
}

TYPED_TEST(RegistryReaderContract, MissingKeyOrValueIsNoValue) {
  const RegistryValue value{kRegBinary, "C:\\G\\"};
  // Decoys are a sibling key whose name extends kKey and a subkey below it, neither of which may
  // answer for kKey. A prefix of the value name and the parent key must not match either.
  const auto registry = this->Make({
      {std::string(kKey), "other", value},
      {"Software\\Pellmark\\Vantrel2", "idir", value},
      {"Software\\Pellmark\\Vantrel\\Sub", "idir", value},
  });
  EXPECT_EQ(registry->ReadLocalMachineValue(kKey, "idir"), std::nullopt);
  EXPECT_EQ(registry->ReadLocalMachineValue(kKey, "idi"), std::nullopt);
  EXPECT_EQ(registry->ReadLocalMachineValue("Software\\Pellmark", "idir"), std::nullopt);
  EXPECT_EQ(registry->ReadLocalMachineValue("Software\\Nobody", "idir"), std::nullopt);
  EXPECT_EQ(registry->ReadLocalMachineValue(kKey, "other"), value);
}

TYPED_TEST(RegistryReaderContract, NamesMatchIgnoringCase) {
  const RegistryValue value{kRegBinary, "D:\\Vantrel\\"};
  const auto registry = this->Make({{"SOFTWARE\\pellmark\\VANTREL", "IDir", value}});
  EXPECT_EQ(registry->ReadLocalMachineValue(kKey, "idir"), value);
}

TYPED_TEST(RegistryReaderContract, GameDirComesThroughTheReader) {
  const auto registry =
      this->Make({{std::string(kKey), "idir", {kRegBinary, std::string("C:\\G\\\0\0", 7)}}});
  EXPECT_EQ(RegistryGameDir(*registry), "C:\\G\\");
}

// ---- The Wine registry file -------------------------------------------------------

class WineRegistryTest : public ::testing::Test {
 protected:
  [[nodiscard]] std::optional<RegistryValue> ReadWith(std::string_view body) const {
    // Each call rewrites the file and builds a new reader, so it sees only the body just written.
    WriteFile(dir_ / "system.reg", SystemReg(body));
    return WineRegistryReader(dir_.Path()).ReadLocalMachineValue(kKey, "idir");
  }
  [[nodiscard]] std::optional<RegistryValue> ReadValueLine(std::string_view valueLine) const {
    return ReadWith(ValueSection(kKey, valueLine));
  }

  TempDir dir_;
};

TEST_F(WineRegistryTest, ReadsEveryKindOfValueAsTheRegistryApiWould) {
  const struct {
    std::string_view Line;
    RegistryValue Expected;
  } cases[] = {
      {R"("idir"=hex:43,3a,5c,47,5c,00)", {kRegBinary, std::string("C:\\G\\\0", 6)}},
      {R"("idir"=hex:)", {kRegBinary, ""}},
      {R"("idir"=hex(2):41,00,00,00)", {kRegExpandSz, std::string("A\0\0\0", 4)}},
      {R"("idir"=hex(0):5c)", {kRegNone, "\\"}},
      {R"("idir"=hex(b):01,02,03,04,05,06,07,08)", {kRegQword, "\x01\x02\x03\x04\x05\x06\x07\x08"}},
      {R"("idir"=hex:43, 3A ,5c,)", {kRegBinary, "C:\\"}},
      {R"("idir"="C:\\Games\\Vantrel\\")", {kRegSz, Utf16Bytes(u"C:\\Games\\Vantrel\\")}},
      {R"("idir"="")", {kRegSz, std::string(2, '\0')}},
      {R"("idir"="Caf\xe9 \x20ac \x41f!")", {kRegSz, Utf16Bytes(u"Caf\u00E9 \u20AC \u041F!")}},
      {R"("idir"="q\"uote\nl\r\tt\0z")", {kRegSz, Utf16Bytes(std::u16string(u"q\"uote\nl\r\tt\0z", 13))}},
      {R"("idir"=str(2):"%ProgramFiles%\\G")", {kRegExpandSz, Utf16Bytes(u"%ProgramFiles%\\G")}},
      {R"("idir"=str(7):"a\0b\0")", {kRegMultiSz, Utf16Bytes(std::u16string(u"a\0b\0", 4))}},
      {R"("idir"=dword:0000001e)", {kRegDword, std::string("\x1e\0\0\0", 4)}},
      {R"("idir"=dword:12345678)", {kRegDword, "\x78\x56\x34\x12"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(ReadValueLine(c.Line), c.Expected);
  }
}

TEST_F(WineRegistryTest, HexDataContinuesOverLinesAndCrLfEndings) {
  EXPECT_EQ(ReadValueLine("\"idir\"=hex:43,3a,\\\n  5c,47,\\\n  5c,00"),
            (RegistryValue{kRegBinary, std::string("C:\\G\\\0", 6)}));

  std::string crlf = SystemReg(ValueSection(kKey, "\"idir\"=hex:43,3a,\\\n  5c,00\n\"next\"=dword:1"));
  // Every newline gets a CR before it. The search resumes two places on, past the inserted CR and
  // its newline, so the same newline is not found again.
  for (std::size_t pos = 0; (pos = crlf.find('\n', pos)) != std::string::npos; pos += 2)
    crlf.insert(pos, "\r");
  WriteFile(dir_ / "system.reg", crlf);
  const WineRegistryReader registry(dir_.Path());
  EXPECT_EQ(registry.ReadLocalMachineValue(kKey, "idir"),
            (RegistryValue{kRegBinary, std::string("C:\\\0", 4)}));
  // Reading the second value shows that a CRLF ending closes the continued hex list rather than
  // being taken as data.
  EXPECT_EQ(registry.ReadLocalMachineValue(kKey, "next"),
            (RegistryValue{kRegDword, std::string("\1\0\0\0", 4)}));
}

TEST_F(WineRegistryTest, OtherLinesInTheSectionAreSkipped) {
  // Only a value named idir, in any letter case, is taken. The default @ value, idir2 with its
  // continued line, a name with an escaped backslash and the comment line are all skipped.
  EXPECT_EQ(ReadValueLine("@=\"default\"\n"
                          "\"idir2\"=hex:41,\\\n  42\n"
                          "\"id\\\\ir\"=\"x\"\n"
                          ";; a comment\n"
                          "\"IDIR\"=hex:5c"),
            (RegistryValue{kRegBinary, "\\"}));
}

TEST_F(WineRegistryTest, The32BitViewComesFirst) {
  const std::string wow = "Software\\Wow6432Node\\Pellmark\\Vantrel";
  // The plain key comes first in the file, yet the Wow6432Node value wins.
  EXPECT_EQ(ReadWith(ValueSection(kKey, "\"idir\"=hex:50") + ValueSection(wow, "\"idir\"=hex:57")),
            (RegistryValue{kRegBinary, "W"}));
  EXPECT_EQ(ReadWith(ValueSection(kKey, "\"idir\"=hex:50")), (RegistryValue{kRegBinary, "P"}));
  EXPECT_EQ(ReadWith(ValueSection(wow, "\"idir\"=hex:57")), (RegistryValue{kRegBinary, "W"}));
  EXPECT_EQ(ReadWith(ValueSection(wow, "\"other\"=hex:57") + ValueSection(kKey, "\"idir\"=hex:50")),
            (RegistryValue{kRegBinary, "P"}));
  // The Wow key also matches in any letter case, and a section without a #time line still reads.
  EXPECT_EQ(ReadWith("[software\\\\WOW6432NODE\\\\pellmark\\\\vantrel] 1\n\"idir\"=hex:77\n" +
                     ValueSection(kKey, "\"idir\"=hex:50")),
            (RegistryValue{kRegBinary, "w"}));
}

TEST_F(WineRegistryTest, MissingFileIsNoValue) {
  // A prefix with no system.reg gives nullopt, not an error, unlike the unreadable file below.
  EXPECT_EQ(WineRegistryReader(dir_ / "no-prefix").ReadLocalMachineValue(kKey, "idir"), std::nullopt);
}

TEST_F(WineRegistryTest, BrokenFileNamesItself) {
  const std::string_view brokenValues[] = {
      R"("idir"=hex:4g)",           // not a hex digit
      R"("idir"=hex:123)",          // three digits
      R"("idir"=hex:41,,42)",       // empty byte
      R"("idir"=hex(zz):41)",       // bad type number
      R"("idir"="C:\\Games)",       // unclosed string
      R"("idir"="a" b)",            // text after the string
      R"("idir"="\x")",             // escape without digits
      R"("idir"=dword:xyz)",        // not hex
      R"("idir"=dword:123456789)",  // more than 32 bits
      R"("idir"=dword:)",           // no digits
      R"("idir"=str:"a")",          // str without a type
      R"("idir"=blob:41)",          // unknown kind
      R"("idir" hex:41)",           // no '='
  };
  for (const std::string_view line : brokenValues) {
    SCOPED_TRACE(line);
    try {
      (void)ReadValueLine(line);
      ADD_FAILURE() << "no GameFileError";
    } catch (const FormatError& error) {
      // Every broken line must raise a FormatError that names system.reg as its file.
      EXPECT_EQ(error.File(), dir_ / "system.reg");
    }
  }

  // These are faults outside a single value line: a foreign header, a continuation backslash at
  // the end of the file, and a key name without its closing bracket.
  const std::string brokenFiles[] = {
      "REGEDIT4\n" + ValueSection(kKey, "\"idir\"=hex:41"),  // not Wine's header
      SystemReg(SectionLine(kKey) + "\"idir\"=hex:41,\\"),   // continues past the end
      SystemReg("[Software\\\\Pellmark\n"),                  // unclosed key name
  };
  for (const std::string& file : brokenFiles) {
    SCOPED_TRACE(file);
    WriteFile(dir_ / "system.reg", file);
    EXPECT_THROW((void)WineRegistryReader(dir_.Path()).ReadLocalMachineValue(kKey, "idir"), FormatError);
  }
}

TEST_F(WineRegistryTest, UnreadableFileIsAnError) {
  // A directory in place of system.reg exists but cannot be read, which is a FileAccessError
  // rather than no value.
  fs::create_directories(dir_ / "system.reg");
  EXPECT_THROW((void)WineRegistryReader(dir_.Path()).ReadLocalMachineValue(kKey, "idir"), FileAccessError);
}

#ifndef _WIN32
TEST(WinePrefixTest, DefaultPrefixFollowsTheEnvironment) {
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::optional<std::string> savedPrefix = saved("WINEPREFIX");
  const std::optional<std::string> savedHome = saved("HOME");

  setenv("HOME", "/home/player", 1);
  setenv("WINEPREFIX", "/games/prefix", 1);
  // A non-empty WINEPREFIX is used as it is, while an empty or unset one falls back to .wine under
  // HOME.
  EXPECT_EQ(WineRegistryReader::DefaultPrefix(), fs::path("/games/prefix"));
  setenv("WINEPREFIX", "", 1);
  EXPECT_EQ(WineRegistryReader::DefaultPrefix(), fs::path("/home/player/.wine"));
  unsetenv("WINEPREFIX");
  EXPECT_EQ(WineRegistryReader::DefaultPrefix(), fs::path("/home/player/.wine"));

  // Both variables are restored, and those that were absent are unset again, so later tests see
  // the environment as it was.
  for (const auto& [name, value] : {std::pair{"WINEPREFIX", savedPrefix}, std::pair{"HOME", savedHome}}) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
}
#endif

// ---- Windows paths inside a prefix ------------------------------------------------

class MapPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "prefix/drive_c/Games");
    fs::create_directories(dir_ / "prefix/dosdevices");
    fs::create_directories(dir_ / "elsewhere");
    try {
      // c: is a relative link into drive_c, and d: an absolute link to a folder outside the
      // prefix. Where links cannot be made, the test is skipped.
      fs::create_directory_symlink("../drive_c", dir_ / "prefix/dosdevices/c:");
      fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "prefix/dosdevices/d:");
    } catch (const fs::filesystem_error& error) {
      GTEST_SKIP() << "no symbolic links here: " << error.what();
    }
    // The expectations use canonical paths, since mapped results match them with the links
    // resolved.
    driveC_ = fs::canonical(dir_ / "prefix/drive_c");
    elsewhere_ = fs::canonical(dir_ / "elsewhere");
  }

  [[nodiscard]] fs::path Prefix() const { return dir_ / "prefix"; }

  TempDir dir_;
  fs::path driveC_;
  fs::path elsewhere_;
};

TEST_F(MapPathTest, DriveLinksLeadToPosixPaths) {
  const struct {
    std::string_view Windows;
    std::string Expected;
  } cases[] = {
      {"C:\\Games\\Vantrel\\", (driveC_ / "Games/Vantrel/").string()},
      {"c:\\Games\\Vantrel", (driveC_ / "Games/Vantrel").string()},
      {"C:\\", (driveC_ / "").string()},
      {"C:", driveC_.string()},
      {"D:\\Spiele\\", (elsewhere_ / "Spiele/").string()},
      {"d:/Spiele", (elsewhere_ / "Spiele").string()},
      {"E:\\Games\\", ""},
      {"Games\\Vantrel\\", ""},
      {"\\\\server\\share\\", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Windows);
    EXPECT_EQ(MapWindowsPathToPrefix(Prefix(), c.Windows).string(), c.Expected);
  }
  EXPECT_EQ(MapWindowsPathToPrefix(Prefix(), "C:\\Games\\Vantrel\\").string().back(), '/');
}

TEST_F(MapPathTest, DriveCFallsBackToDriveCFolder) {
  fs::remove(dir_ / "prefix/dosdevices/c:");
  // Without a c: link, C: falls back to drive_c inside the prefix, even when dosdevices is gone.
  // D: has no such fallback and gives an empty path.
  EXPECT_EQ(MapWindowsPathToPrefix(Prefix(), "C:\\Games\\"), driveC_ / "Games/");
  fs::remove_all(dir_ / "prefix/dosdevices");
  EXPECT_EQ(MapWindowsPathToPrefix(Prefix(), "c:\\Games\\"), driveC_ / "Games/");
  EXPECT_EQ(MapWindowsPathToPrefix(Prefix(), "D:\\Games\\"), fs::path());
}

TEST_F(MapPathTest, BrokenDriveLinkIsNotMapped) {
  fs::remove(dir_ / "prefix/dosdevices/d:");
  // A link that points to a folder that does not exist counts as no drive.
  fs::create_directory_symlink(dir_ / "gone", dir_ / "prefix/dosdevices/d:");
  EXPECT_EQ(MapWindowsPathToPrefix(Prefix(), "D:\\Games\\"), fs::path());
}

TEST_F(MapPathTest, RegistryFolderOfAWinePrefixBecomesAPosixFolder) {
  // A binary value under the Wow key, split over two lines, holding a folder, a zero byte and more
  // bytes after it. It shows the reader and the mapping working end to end.
  WriteFile(Prefix() / "system.reg",
            SystemReg(ValueSection("Software\\Wow6432Node\\Pellmark\\Vantrel",
                                   "\"idir\"=hex:43,3a,5c,47,61,6d,65,73,5c,56,61,6e,74,72,65,6c,5c,00,\\\n"
                                   "  73,65,74,75,70")));
  const WineRegistryReader registry(Prefix());
  const std::string gameDir = RegistryGameDir(registry);
  EXPECT_EQ(gameDir, "C:\\Games\\Vantrel\\");
  EXPECT_EQ(MapWindowsPathToPrefix(registry.Prefix(), gameDir), driveC_ / "Games/Vantrel/");
}

// ---- From the raw value to the game folder ----------------------------------------

TEST(RegistryGameDirTest, CutsTheValueBackToItsLastBackslash) {
  const struct {
    std::uint32_t Type;
    std::string Data;
    std::string Expected;
  } cases[] = {
      {kRegBinary, std::string("C:\\Games\\G\\\0", 12), "C:\\Games\\G\\"},
      {kRegBinary, std::string("C:\\Games\\G\\\0\0\0", 14), "C:\\Games\\G\\"},
      {kRegBinary, "C:\\Games\\G\\setup.exe", "C:\\Games\\G\\"},
      {kRegBinary, "C:\\Games\\G\\", "C:\\Games\\G\\"},
      {kRegBinary, "Vantrel", ""},
      {kRegBinary, std::string("\0\0", 2), ""},
      {kRegBinary, std::string("C:\\A\0B\\C.txt", 12), "C:\\A\r\nB\\"},
      {kRegBinary, "C:\\A\rB\\x", "C:\\A\rB\\"},
      {kRegBinary,
       "C:\\Spiele\\Gr\xF6\xDF"
       "e\\",
       "C:\\Spiele\\Gr\xF6\xDF"
       "e\\"},
      {kRegMultiSz, std::string("C:\\G\\\0\0", 7), "C:\\G\\"},
      {kRegNone, "C:\\G\\", "C:\\G\\"},
      {kRegQword, "C:\\G\\", "C:\\G\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Data));
    FakeRegistryReader registry;
    registry.Set(kKey, "idir", {c.Type, c.Data});
    EXPECT_EQ(RegistryGameDir(registry), c.Expected);
  }
}

TEST(RegistryGameDirTest, NoValueProposesNoFolder) {
  FakeRegistryReader registry;
  EXPECT_EQ(RegistryGameDir(registry), "");
  // A value under another name, or idir under another key, is not found, so no folder is proposed.
  registry.Set(kKey, "installdir", {kRegBinary, "C:\\G\\"});
  registry.Set("Software\\Pellmark\\Other", "idir", {kRegBinary, "C:\\G\\"});
  EXPECT_EQ(RegistryGameDir(registry), "");
  // An empty value is not looked at any further, whatever its type.
  registry.Set(kKey, "idir", {kRegSz, ""});
  EXPECT_EQ(RegistryGameDir(registry), "");
}

TEST(RegistryGameDirTest, StringAndNumberValuesAreRefused) {
  // String, expandable string and DWORD types are refused with a RegistryError naming idir, even
  // when their bytes spell a folder.
  const RegistryValue refused[] = {
      {kRegSz, Utf16Bytes(u"C:\\G\\")},
      {kRegExpandSz, Utf16Bytes(u"%ProgramFiles%\\G\\")},
      {kRegDword, std::string("\x1e\0\0\0", 4)},
  };
  for (const RegistryValue& value : refused) {
    SCOPED_TRACE("type " + std::to_string(value.Type));
    FakeRegistryReader registry;
    registry.Set(kKey, "idir", value);
    try {
      (void)RegistryGameDir(registry);
      ADD_FAILURE() << "no RegistryError";
    } catch (const RegistryError& error) {
      EXPECT_STREQ(error.what(), "Invalid data type for 'idir'");
    }
  }
}

}  // namespace
}  // namespace vehiquo
