// Behaviour that only Windows has: the registry API, file attributes, replacing and
// deleting files the system guards, backslash paths. Runs in the Windows build (under
// Wine in CI, see scripts/windows-test.sh).
#ifdef _WIN32

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/files/fileio.h"
#include "core/format/errors.h"
#include "core/game/gamefolder.h"
#include "core/game/registry.h"
#include "demo/gamegen.h"
#include "support/gamefixture.h"
#include "support/tempdir.h"

#include "core/files/win32.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

DWORD Attributes(const fs::path& file) {
  return GetFileAttributesW(file.c_str());
}

void SetAttributes(const fs::path& file, DWORD attributes) {
  ASSERT_NE(SetFileAttributesW(file.c_str(), attributes), 0) << file.string();
}

// ---- The registry, as the installer left it ---------------------------------------

// scripts/windows-test.sh writes "idir" with `reg add` into the 32-bit view, with a
// decoy in the 64-bit view, and names the value type it wrote in this variable.
std::string RegistryScenario() {
  const char* value = std::getenv("VEHIQUO_WINE_REGISTRY_TEST");
  return value == nullptr ? std::string() : std::string(value);
}

// The binary value the script writes: a folder in code page 1252, the installer's
// program name, a zero byte and trailing junk.
const std::string kInstalledFolder = "C:\\Spiele\\Rennen \xC4\\";
const std::string kBinaryValue = kInstalledFolder + "vantrel.exe" + std::string(1, '\0') + "x";

TEST(WindowsRegistry, ReadsTheRawBytesOfTheInstallersValueInThe32BitView) {
  if (RegistryScenario() != "binary") GTEST_SKIP() << "VEHIQUO_WINE_REGISTRY_TEST is not \"binary\"";
  const WindowsRegistryReader registry;
  const std::optional<RegistryValue> value = registry.ReadLocalMachineValue(kGameRegistryKey, "IDIR");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->Type, kRegBinary);
  EXPECT_EQ(value->Data, kBinaryValue);
  EXPECT_EQ(RegistryGameDir(registry), kInstalledFolder);
  EXPECT_FALSE(registry.ReadLocalMachineValue(kGameRegistryKey, "nosuchvalue").has_value());
  EXPECT_FALSE(registry.ReadLocalMachineValue("Software\\Pellmark\\NoSuchGame", "idir").has_value());
}

TEST(WindowsRegistry, AStringValueIsRefused) {
  if (RegistryScenario() != "string") GTEST_SKIP() << "VEHIQUO_WINE_REGISTRY_TEST is not \"string\"";
  const WindowsRegistryReader registry;
  const std::optional<RegistryValue> value = registry.ReadLocalMachineValue(kGameRegistryKey, "idir");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->Type, kRegSz);
  try {
    (void)RegistryGameDir(registry);
    FAIL() << "a string value was accepted";
  } catch (const RegistryError& e) {
    EXPECT_STREQ(e.what(), "Invalid data type for 'idir'");
  }
}

// ---- Files the system guards ------------------------------------------------------

TEST(WindowsFiles, ClearReadOnlyLeavesANormalFileThatCanBeReplaced) {
  TempDir dir;
  const fs::path file = dir / "carindex.def";
  WriteFile(file, "old");
  SetAttributes(file, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  FileLayer files;
  files.ClearReadOnly(file);
  EXPECT_EQ(Attributes(file) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0U);
  files.ReplaceFile(file, "new");
  EXPECT_EQ(files.ReadWholeFile(file), "new");
  EXPECT_THROW(files.ClearReadOnly(dir / "missing.def"), FileAccessError);
}

// A rename over an existing file replaces it on POSIX whatever the file's mode; the
// Windows build keeps that, also for a read-only target.
TEST(WindowsFiles, ReplaceAndCopyReplaceExistingAndReadOnlyTargets) {
  TempDir dir;
  const fs::path table = dir / "textdb_en.def";
  const fs::path backup = dir / "textdb_en.bak";
  WriteFile(table, "first");
  WriteFile(backup, "stale backup");
  SetAttributes(backup, FILE_ATTRIBUTE_READONLY);
  FileLayer files;
  files.ReplaceFile(table, "second");
  files.CopyFile(table, backup);
  EXPECT_EQ(ReadFile(table), "second");
  EXPECT_EQ(ReadFile(backup), "second");
  EXPECT_TRUE(FileLayer::TemporariesOf(table).empty());
  EXPECT_TRUE(FileLayer::TemporariesOf(backup).empty());
}

TEST(WindowsFiles, RemoveDeletesReadOnlyFilesAndRenameNeverReplaces) {
  TempDir dir;
  const fs::path guarded = dir / "car07.bmp";
  WriteFile(guarded, "picture");
  SetAttributes(guarded, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  const fs::path taken = dir / "car06.bmp";
  WriteFile(taken, "other picture");
  FileLayer files;
  EXPECT_THROW(files.RenameFile(guarded, taken), FileAccessError);
  EXPECT_EQ(ReadFile(taken), "other picture");
  files.RenameFile(guarded, dir / "car05.bmp");  // a read-only file moves as it is
  EXPECT_NE(Attributes(dir / "car05.bmp") & FILE_ATTRIBUTE_READONLY, 0U);
  files.RemoveFile(dir / "car05.bmp");
  EXPECT_FALSE(fs::exists(dir / "car05.bmp"));
  files.RemoveFile(dir / "car05.bmp");  // missing is fine
}

// ---- Backslash paths --------------------------------------------------------------

TEST(WindowsPaths, FolderTextsWithBackslashesOrSlashesCheckAlike) {
  testing::GameFixture game;
  std::string backslashed = game.Folder().string();
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  std::string slashed = backslashed;
  for (char& c : slashed)
    if (c == '\\') c = '/';
  for (const std::string& text : {backslashed, backslashed + "\\", slashed, slashed + "/"}) {
    SCOPED_TRACE(text);
    GameFolder folder;
    CheckGameFolder(folder, text);
    ASSERT_TRUE(folder.CanLoad);
    EXPECT_FALSE(folder.Folder.has_filename());
    EXPECT_EQ(ReadFile(folder.Paths.MenuDefPath), ReadFile(game / "tables/menu.def"));
    EXPECT_EQ(fs::path(folder.Paths.TextDbPath).filename(), fs::path("textdb_en.def"));
  }
  // The file system ignores letter case, so a game path in any case names the file.
  EXPECT_TRUE(GameFileExists(game.Folder(), "TABLES\\Menu\\SelectCarManufacturer.MNU"));
}

}  // namespace
}  // namespace vehiquo

#endif  // _WIN32
