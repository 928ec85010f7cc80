/*
 * Tests how a game folder is checked and read. CheckGameFolder fills a GameFolder with the folder
 * path, the text database suffix from version.txt, one flag per file found, CanLoad, and the
 * resolved paths. A failed check leaves earlier paths in place. On systems other than Windows,
 * path components are matched in any letter case. ReadGameTables re-runs a read that overlapped
 * the first change, holding the lock file the change created. FolderWriteRefusal names the folder
 * this user cannot write to. Each folder is generated by demo::GenerateGameFiles into a temporary
 * directory.
 */
#include "core/game/gamefolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "demo/gamegen.h"
#include "support/tempdir.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::TempDir;
using testing::WriteFile;

// Without assets the generated folder holds only the tables, which keeps these tests quick.
demo::DemoOptions Small() {
  demo::DemoOptions options;
  options.Cars = 3;
  options.Vehicles = 4;
  options.Texts = 60;
  options.Manufacturers = 4;
  options.Assets = false;
  return options;
}

TEST(FirstLineOfVersionFile, EndsAtTheLineBreakAndKeepsEverythingElse) {
  struct Case {
    std::string bytes;
    std::string line;
  };
  // Only the first "\n" ends the line, and "\r" bytes are dropped wherever they occur, so "e\rn\n"
  // gives "en". A trailing space is kept. A 0x1A byte also ends the line. Empty input gives an
  // empty line.
  const Case cases[] = {
      {"en\r\nrest", "en"},
      {"en\nrest", "en"},
      {"En \r\n", "En "},
      {"e\rn\n", "en"},
      {"de\x1A"
       "x"s,
       "de"},
      {"", ""},
      {"fr", "fr"},
      {"\r\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstLineOfVersionFile(c.bytes), c.line) << c.bytes;
}

TEST(CheckGameFolder, CompleteFolderCanLoadAndGetsItsSeparator) {
  TempDir dir;
  demo::WriteGameFolder(dir.Path(), demo::GenerateGameFiles(Small()));
  GameFolder folder;
  CheckGameFolder(folder, dir.Path().string());
  EXPECT_TRUE(folder.CanLoad);
  // The stored folder gets the platform's preferred separator appended to the path as given.
  EXPECT_EQ(folder.Folder.native(), dir.Path().native() + fs::path::preferred_separator);
  EXPECT_EQ(folder.TextDbSuffix, "en");
  EXPECT_TRUE(folder.HasManufacturerMenu);
  // The text database path is the tables folder plus "textdb_" + suffix + ".def".
  EXPECT_EQ(folder.Paths.TextDbPath, dir / "tables" / "textdb_en.def");
  EXPECT_EQ(folder.Paths.ManufacturerMenuPath, dir / "tables" / "menu" / "selectcarmanufacturer.mnu");
}

TEST(CheckGameFolder, FailedChecksKeepThePathsOfTheLastGoodOne) {
  TempDir good;
  TempDir noMenu;
  TempDir noVersion;
  demo::DemoOptions options = Small();
  demo::WriteGameFolder(good.Path(), demo::GenerateGameFiles(options));
  options.ManufacturerMenu = false;
  demo::WriteGameFolder(noMenu.Path(), demo::GenerateGameFiles(options));
  // Removing menu.def makes this folder fail the check. The noVersion folder holds only an empty
  // tables folder.
  fs::remove(noMenu / "tables/menu.def");
  fs::create_directories(noVersion / "tables");

  GameFolder folder;
  CheckGameFolder(folder, good.Path().string());
  const GameFilePaths goodPaths = folder.Paths;

  CheckGameFolder(folder, noMenu.Path().string());
  EXPECT_FALSE(folder.CanLoad);
  EXPECT_FALSE(folder.HasMenuDef);
  EXPECT_FALSE(folder.HasManufacturerMenu);
  // The car index path still comes from the good folder, while the version file path moves to
  // noMenu because version.txt was found there.
  EXPECT_EQ(folder.Paths.CarIndexPath, goodPaths.CarIndexPath);
  EXPECT_EQ(folder.Paths.VersionFilePath, noMenu / "tables" / "version.txt");

  // Without version.txt nothing but the folder and the load state changes.
  const std::string suffix = folder.TextDbSuffix;
  CheckGameFolder(folder, noVersion.Path().string());
  EXPECT_FALSE(folder.CanLoad);
  EXPECT_EQ(folder.TextDbSuffix, suffix);
  // The version path stays noMenu's, because no version.txt was found in noVersion to replace it.
  EXPECT_EQ(folder.Paths.VersionFilePath, noMenu / "tables" / "version.txt");
}

TEST(CheckGameFolder, OptionalMenuFileMissingKeepsTheEarlierPath) {
  TempDir first;
  TempDir second;
  demo::DemoOptions options = Small();
  demo::WriteGameFolder(first.Path(), demo::GenerateGameFiles(options));
  options.ManufacturerMenu = false;
  demo::WriteGameFolder(second.Path(), demo::GenerateGameFiles(options));
  GameFolder folder;
  CheckGameFolder(folder, first.Path().string());
  // A missing manufacturer menu does not stop loading. Its path stays the first folder's while the
  // car index path moves to the second.
  CheckGameFolder(folder, second.Path().string());
  EXPECT_TRUE(folder.CanLoad);
  EXPECT_FALSE(folder.HasManufacturerMenu);
  EXPECT_EQ(folder.Paths.ManufacturerMenuPath, first / "tables" / "menu" / "selectcarmanufacturer.mnu");
  EXPECT_EQ(folder.Paths.CarIndexPath, second / "tables" / "carindex.def");
}

TEST(CheckGameFolder, SuffixIsUsedVerbatimAndAFolderIsNotAFile) {
  TempDir dir;
  demo::WriteGameFolder(dir.Path(), demo::GenerateGameFiles(Small()));
  // The suffix "en " keeps its space, so the check looks for "textdb_en .def" and finds nothing.
  WriteFile(dir / "tables/version.txt", "en \r\n");
  GameFolder folder;
  CheckGameFolder(folder, dir.Path().string());
  EXPECT_EQ(folder.TextDbSuffix, "en ");
  EXPECT_FALSE(folder.HasTextDb);  // textdb_en .def does not exist

  WriteFile(dir / "tables/version.txt", "en\r\n");
  fs::remove(dir / "tables/vehicles.bin");
  // A directory named vehicles.bin does not count as the file.
  fs::create_directories(dir / "tables/vehicles.bin");
  CheckGameFolder(folder, dir.Path().string());
  EXPECT_FALSE(folder.HasVehicles);
  EXPECT_FALSE(folder.CanLoad);
}

// The suffix sits inside "textdb_<suffix>.def", so dots alone cannot leave tables.
TEST(TextDbSuffixStaysInTables, RefusesSeparatorsColonsAndZeroBytes) {
  struct Case {
    std::string suffix;
    bool stays;
  };
  // ".." passes because it stays inside "textdb_..def". Slash, backslash, colon and a zero byte
  // are refused.
  const Case cases[] = {
      {"en", true},   {"", true},    {"en ", true},    {"..", true},       {"a\\b", false},
      {"a/b", false}, {"c:", false}, {"en\0"s, false}, {"\\..\\x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TextDbSuffixStaysInTables(c.suffix), c.stays) << c.suffix;
}

TEST(CheckGameFolder, SuffixThatLeadsOutOfTheTablesFolderNamesNoTextDatabase) {
  TempDir dir;
  demo::WriteGameFolder(dir.Path(), demo::GenerateGameFiles(Small()));
  WriteFile(dir / "elsewhere.def", "x");
  // The directory "tables/textdb_" and the file elsewhere.def exist, so following the suffix's
  // backslashes would reach a real file. The check must still report no text database.
  fs::create_directories(dir / "tables/textdb_");
  WriteFile(dir / "tables/version.txt", "\\..\\..\\elsewhere\r\n");
  GameFolder folder;
  CheckGameFolder(folder, dir.Path().string());
  EXPECT_FALSE(folder.HasTextDb);
  EXPECT_FALSE(folder.CanLoad);
}

#ifndef _WIN32
TEST(ResolveGamePath, FindsComponentsInAnyLetterCase) {
  TempDir dir;
  WriteFile(dir / "TABLES/Menu/SelectCarManufacturer.mnu", "x");
  // Backslash-separated components are matched in any case against what is on disk, and the result
  // spells them as they are on disk.
  EXPECT_EQ(ResolveGamePath(dir.Path(), "tables\\menu\\selectcarmanufacturer.mnu"),
            dir / "TABLES" / "Menu" / "SelectCarManufacturer.mnu");
  // A new file goes into the folder as it exists.
  EXPECT_EQ(ResolveGamePath(dir.Path(), "tables\\carindex.vqh"), dir / "TABLES" / "carindex.vqh");
  EXPECT_TRUE(GameFileExists(dir.Path(), "Tables/MENU/selectcarmanufacturer.MNU"));
}

TEST(ResolveGameEntries, FindsEachAsResolveGameEntryDoesWithOneListing) {
  TempDir dir;
  // Pairs of names that differ only in case, so the choice between them is tested.
  for (const char* name : {"car00.4ds", "CAR00.4DS", "Car01.4ds", "CAR01.4DS", "car10.4DS", "other.4ds"})
    WriteFile(dir / name, name);
  const std::vector<std::string> names = {"car00.4ds", "car01.4ds", "CAR10.4ds", "car11.4ds", "car01.4ds"};
  const std::vector<fs::path> found = ResolveGameEntries(dir.Path(), names);
  ASSERT_EQ(found.size(), names.size());
  for (std::size_t k = 0; k < names.size(); ++k)
    EXPECT_EQ(found[k], ResolveGameEntry(dir.Path(), names[k])) << k;
  // An exact match wins; otherwise the least name in another case; a missing one stays.
  EXPECT_EQ(found[0], dir / "car00.4ds");
  // "CAR01.4DS" is chosen over "Car01.4ds" as the lesser name, since there is no exact
  // "car01.4ds".
  EXPECT_EQ(found[1], dir / "CAR01.4DS");
  EXPECT_EQ(found[2], dir / "car10.4DS");
  EXPECT_EQ(found[3], dir / "car11.4ds");
  // A name listed twice resolves to the same path both times.
  EXPECT_EQ(found[4], found[1]);
}

TEST(CheckGameFolder, UpperCaseFolderTreeLoads) {
  TempDir dir;
  for (const auto& [relative, bytes] : demo::GenerateGameFiles(Small())) {
    std::string upper = relative;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // version.txt is written as "en\r\n", so the suffix is known and the upper-case TEXTDB_EN.DEF
    // has to be found by case-insensitive lookup.
    WriteFile(dir / upper, relative == "tables/version.txt" ? "en\r\n" : bytes);
  }
  GameFolder folder;
  CheckGameFolder(folder, dir.Path().string());
  EXPECT_TRUE(folder.CanLoad);
  EXPECT_EQ(folder.Paths.TextDbPath, dir / "TABLES" / "TEXTDB_EN.DEF");
}
#endif

// Without a lock file nothing keeps a first change from starting while the tables are
// read; that change makes the lock file, and a read that finds it made meanwhile (or that
// failed on what it saw) runs again, under it. A reader itself creates nothing.
TEST(ReadGameTables, AReadDuringWhichAFirstChangeBeganRunsAgainUnderItsLock) {
  TempDir dir;
  demo::WriteGameFolder(dir.Path(), demo::GenerateGameFiles(Small()));
  const fs::path lockFile = dir / "tables/vehiquo.lock";
  // Taking the lock and failing with FolderLocked means another holder has it. Succeeding returns
  // false and releases the lock again at the end of the try block.
  const auto writerRefused = [&] {
    try {
      const FolderLock writer(lockFile);
      return false;
    } catch (const GameFileError& e) {
      return e.Kind() == ErrorKind::FolderLocked;
    }
  };
  int reads = 0;
  // With no lock file the read runs once and creates none. An exception from the reader passes
  // through, still without creating one.
  EXPECT_EQ(ReadGameTables(dir.Path(), [&] { return ++reads; }), 1);
  EXPECT_FALSE(fs::exists(lockFile));
  EXPECT_THROW((void)ReadGameTables(dir.Path(), [&]() -> int { throw std::runtime_error("torn"); }),
               std::runtime_error);
  EXPECT_FALSE(fs::exists(lockFile));

  for (const bool firstReadFails : {false, true}) {
    SCOPED_TRACE(firstReadFails);
    // The change in the previous pass created the lock file, so it is removed to start each pass
    // without it.
    fs::remove(lockFile);
    reads = 0;
    bool secondUnderLock = false;
    const int result = ReadGameTables(dir.Path(), [&] {
      if (++reads == 1) {
        { const FolderLock change(lockFile); }  // a change began and ended meanwhile
        if (firstReadFails) throw std::runtime_error("a table changed under the read");
      } else {
        secondUnderLock = writerRefused();
      }
      return reads;
    });
    // The result is the second read's value, and that read ran while the lock was held.
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(secondUnderLock);
  }

  // With the lock file there, one read, under it.
  reads = 0;
  bool underLock = false;
  EXPECT_EQ(ReadGameTables(dir.Path(),
                           [&] {
                             underLock = writerRefused();
                             return ++reads;
                           }),
            1);
  // The single read ran while the lock was held, because a writer was refused during it.
  EXPECT_TRUE(underLock);
}

#ifndef _WIN32
TEST(FolderWriteRefusal, NamesTheGameFolderOrTheAssetFolderThisUserMayNotWriteTo) {
  TempDir dir;
  demo::DemoOptions options = Small();
  options.Assets = true;
  demo::WriteGameFolder(dir.Path(), demo::GenerateGameFiles(options));
  // Appending an empty component gives the folder path a trailing separator.
  const fs::path game = dir.Path() / "";
  EXPECT_EQ(FolderWriteRefusal(game), std::nullopt);
  EXPECT_EQ(FolderWriteRefusal(dir / "missing"), std::nullopt);  // named as missing elsewhere
  // Root ignores permission bits, so the cases below could not fail for it.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere; the command line's tests run this as nobody";
  struct Case {
    const char* closed;
    fs::path named;
  };
  // Closing tables names the game folder itself, while closing models or maps names that folder.
  const Case cases[] = {{"tables", dir.Path()}, {"models", dir / "models"}, {"maps", dir / "maps"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closed);
    // Write permission is removed only for the call and restored before the assertions, so a
    // failed ASSERT still leaves the temporary folder removable.
    fs::permissions(dir / c.closed, fs::perms::owner_read | fs::perms::owner_exec);
    const std::optional<ErrorInfo> refusal = FolderWriteRefusal(game);
    fs::permissions(dir / c.closed, fs::perms::owner_all);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->Kind, ErrorKind::FolderNotWritable);
    EXPECT_EQ(refusal->File, c.named);
  }
}
#endif

}  // namespace
}  // namespace vehiquo
