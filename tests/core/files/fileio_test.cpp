#include "core/files/fileio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "core/files/folderlock.h"
#include "core/format/errors.h"
#include "support/tempdir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

ErrorKind KindThrownBy(const std::function<void()>& action) {
  try {
    action();
  } catch (const GameFileError& e) {
    return e.Kind();
  }
  ADD_FAILURE() << "nothing was refused";
  return ErrorKind::Format;
}

TEST(FileLayer, ReplaceFileWritesAllBytesAndLeavesNoTemporaryFile) {
  TempDir dir;
  const auto file = dir / "table.def";
  WriteFile(file, "old content that is longer");
  FileLayer files;
  const std::string bytes("new\0bytes", 9);
  files.ReplaceFile(file, bytes);
  EXPECT_EQ(ReadFile(file), bytes);
  EXPECT_EQ(files.ReadWholeFile(file), bytes);
  EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"table.def"});
}

// Sizes on both sides of where the buffer is asked for in large pages, and ones that
// end mid-page: every byte comes back in its place.
TEST(FileLayer, ReadWholeFileGivesEveryByteOfSmallAndLargeTables) {
  TempDir dir;
  FileLayer files;
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{4097}, (std::size_t{2} << 20) - 1, std::size_t{2} << 20,
        (std::size_t{5} << 20) + 12345}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4096) & 0xff);
    const auto file = dir / ("table" + std::to_string(size) + ".def");
    WriteFile(file, bytes);
    EXPECT_EQ(files.ReadWholeFile(file), bytes) << size << " bytes";
  }
}

TEST(FileLayer, ReplaceFileFromPiecesWritesThemInOrder) {
  TempDir dir;
  const auto file = dir / "table.def";
  WriteFile(file, "old");
  FileLayer files;
  files.ReplaceFile(file, std::vector<std::string_view>{"ab", "", std::string_view("c\0d", 3)});
  EXPECT_EQ(ReadFile(file), std::string("abc\0d", 5));
}

// The comparison before a transaction: any other byte, or one byte more or less, differs.
TEST(FileLayer, FileHoldsOnlyExactlyTheExpectedBytes) {
  TempDir dir;
  const auto file = dir / "table.def";
  const std::string big(200000, 'x');
  WriteFile(file, big);
  FileLayer files;
  EXPECT_TRUE(files.FileHolds(file, big));
  std::string other = big;
  other[150000] = 'y';
  EXPECT_FALSE(files.FileHolds(file, other));
  EXPECT_FALSE(files.FileHolds(file, big.substr(1)));
  EXPECT_FALSE(files.FileHolds(file, big + "x"));
  EXPECT_THROW((void)files.FileHolds(dir / "missing.def", big), FileAccessError);
}

// Whichever step fails, the target keeps its old bytes and no temporary file stays.
TEST(FileLayer, AFailingStepOfAReplaceOrCopyLeavesTheTargetAsItWas) {
  TempDir dir;
  const auto file = dir / "table.def";
  const auto source = dir / "source.bmp";
  WriteFile(source, "after");
  const std::function<void(FileLayer&)> operations[] = {
      [&](FileLayer& files) { files.ReplaceFile(file, "after"); },
      [&](FileLayer& files) { files.CopyFile(source, file); },
  };
  for (const auto& operation : operations) {
    WriteFile(file, "before");
    FileLayer counting;
    operation(counting);
    const std::size_t steps = counting.StepsTaken();
    ASSERT_GT(steps, 1U);
    for (std::size_t n = 1; n <= steps; ++n) {
      WriteFile(file, "before");
      FileLayer files;
      files.FailAtStep(n);
      EXPECT_THROW(operation(files), FileAccessError) << n;
      EXPECT_EQ(ReadFile(file), "before") << n;
      EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"source.bmp", "table.def"})) << n;
    }
  }
}

TEST(FileLayer, MissingFilesAndFoldersAreAccessErrorsNamingTheFile) {
  TempDir dir;
  std::filesystem::create_directories(dir / "tables" / "vehicles.bin");
  FileLayer files;
  for (const auto& path : {dir / "tables" / "missing.def", dir / "tables" / "vehicles.bin"}) {
    try {
      (void)files.ReadWholeFile(path);
      ADD_FAILURE() << path;
    } catch (const FileAccessError& e) {
      EXPECT_EQ(e.File(), path);
    }
  }
  EXPECT_THROW((void)files.MeasureFile(dir / "nothing"), FileAccessError);
}

TEST(FileLayer, CopyReplacesTheTargetAndRemoveIgnoresMissingFiles) {
  TempDir dir;
  WriteFile(dir / "a", "alpha");
  WriteFile(dir / "b", "beta that is longer");
  FileLayer files;
  files.CopyFile(dir / "a", dir / "b");
  EXPECT_EQ(ReadFile(dir / "b"), "alpha");
  files.RemoveFile(dir / "b");
  EXPECT_FALSE(std::filesystem::exists(dir / "b"));
  EXPECT_NO_THROW(files.RemoveFile(dir / "b"));
}

TEST(FileLayer, RenameNeverReplacesAFile) {
  TempDir dir;
  WriteFile(dir / "car07.bmp", "picture");
  WriteFile(dir / "car06.bmp", "other picture");
  FileLayer files;
  try {
    files.RenameFile(dir / "car07.bmp", dir / "car06.bmp");
    ADD_FAILURE() << "the rename replaced a file";
  } catch (const FileAccessError& e) {
    EXPECT_EQ(e.Info().Action, FileAction::NameTaken);
  }
  EXPECT_EQ(ReadFile(dir / "car06.bmp"), "other picture");
  EXPECT_EQ(ReadFile(dir / "car07.bmp"), "picture");
}

// A folder that has the name of a file to write, rename onto, remove or lock stays as it is.
TEST(FileLayer, AFolderWhereAFileIsToBeIsRefused) {
  TempDir dir;
  const fs::path folder = dir / "car07.bmp";
  fs::create_directories(folder);
  WriteFile(dir / "source.bmp", "picture");
  FileLayer files;
  const std::function<void()> actions[] = {
      [&] { files.ReplaceFile(folder, "bytes"); },
      [&] { files.CopyFile(dir / "source.bmp", folder); },
      [&] { files.RenameFile(dir / "source.bmp", folder); },
      [&] { files.RemoveFile(folder); },
      [&] { files.ClearReadOnly(folder); },
      [&] { FolderLock lock(folder); },
  };
  for (std::size_t i = 0; i < std::size(actions); ++i) {
    EXPECT_EQ(KindThrownBy(actions[i]), ErrorKind::DirectoryInTheWay) << i;
    EXPECT_TRUE(fs::is_directory(folder)) << i;
    EXPECT_TRUE(fs::is_empty(folder)) << i;
  }
  EXPECT_EQ(ReadFile(dir / "source.bmp"), "picture");
}

// ---- Temporary files --------------------------------------------------------------

// Only names the file layer gives a temporary of exactly this file go; a step is
// counted once, however many there are.
TEST(FileLayer, RemoveTemporariesOfRemovesThatFilesTemporariesAlone) {
  TempDir dir;
  const fs::path table = dir / "carindex.def";
  const struct {
    const char* name;
    bool removed;
  } cases[] = {
      {"carindex.def.0123456789abcdef.vqtmp", true},
      {"carindex.def.FEDCBA9876543210.vqtmp", true},
      {"carindex.def.vqtmp", true},  // as earlier versions named it
      {"carindex.def", false},
      {"carindex.def.bak", false},
      {"carindex.def.0123456789abcde.vqtmp", false},
      {"carindex.def.0123456789abcdeg.vqtmp", false},
      {"carindex.def.0123456789abcdef.vqtmp.vqh", false},
      {"carindex.def.x.0123456789abcdef.vqtmp", false},  // a temporary of carindex.def.x
      {"xcarindex.def.0123456789abcdef.vqtmp", false},
      {"carindex.vqh.0123456789abcdef.vqtmp", false},
  };
  for (const auto& c : cases) WriteFile(dir / c.name, c.name);
  fs::create_directories(dir / "carindex.def.1111111111111111.vqtmp");
  std::set<std::string> kept = {"carindex.def.1111111111111111.vqtmp"};
  for (const auto& c : cases)
    if (!c.removed) kept.insert(c.name);

  FileLayer files;
  EXPECT_EQ(FileLayer::TemporariesOf(table).size(), 4U);  // three files and the folder
  files.RemoveTemporariesOf(table);
  EXPECT_EQ(Entries(dir.Path()), kept);
  EXPECT_EQ(files.StepsTaken(), 1U);
  for (const auto& c : cases) {
    if (!c.removed) {
      EXPECT_EQ(ReadFile(dir / c.name), c.name);
    }
  }
  EXPECT_NO_THROW(files.RemoveTemporariesOf(dir / "no such folder" / "carindex.def"));
}

TEST(FileLayer, TheWriteProbeMakesAFileOfItsOwnAndLeavesNothing) {
  TempDir dir;
  WriteFile(dir / ".vehiquo-write-test.vqtmp", "someone's file");
  FileLayer files;
  files.CheckFolderWritable(dir.Path());
  EXPECT_EQ(ReadFile(dir / ".vehiquo-write-test.vqtmp"), "someone's file");
  EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{".vehiquo-write-test.vqtmp"});

  WriteFile(dir / ".vehiquo-write-test.00000000000000ff.vqtmp", "");  // a probe a kill left
  files.RemoveProbeLeftovers(dir.Path());
  EXPECT_TRUE(Entries(dir.Path()).empty());
}

#ifndef _WIN32
// A probe that opened whatever has its name would find an old file writable in a folder
// where nothing can be created.
TEST(FileLayer, AFolderWhereNothingCanBeCreatedIsNotWritableWhateverIsInIt) {
  if (::geteuid() == 0) GTEST_SKIP() << "root creates files in any folder";
  TempDir dir;
  const fs::path folder = dir / "maps";
  fs::create_directories(folder);
  WriteFile(folder / ".vehiquo-write-test.vqtmp", "old probe");
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  FileLayer files;
  try {
    files.CheckFolderWritable(folder);
    ADD_FAILURE() << "the folder was found writable";
  } catch (const FileAccessError& e) {
    EXPECT_EQ(e.Info().Action, FileAction::CreateInFolder);
  }
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(ReadFile(folder / ".vehiquo-write-test.vqtmp"), "old probe");
}

// A replaced file keeps its mode; a new one gets the umask's, as fopen would give it.
TEST(FileLayer, ReplaceAndCopyKeepTheModeOfTheFileTheyReplace) {
  TempDir dir;
  const mode_t mask = ::umask(022);
  ::umask(mask);
  WriteFile(dir / "table.def", "old");
  fs::permissions(dir / "table.def", fs::perms(0640));
  FileLayer files;
  files.ReplaceFile(dir / "table.def", "new");
  files.CopyFile(dir / "table.def", dir / "table.bak");
  files.ReplaceFile(dir / "journal", "new");
  EXPECT_EQ(fs::status(dir / "table.def").permissions(), fs::perms(0640));
  EXPECT_EQ(fs::status(dir / "table.bak").permissions(), fs::perms(0666 & ~mask));
  EXPECT_EQ(fs::status(dir / "journal").permissions(), fs::perms(0666 & ~mask));
}
#endif

// ---- Files to install -------------------------------------------------------------

TEST(FileLayer, MeasureSourceAcceptsARegularFileWithinTheLimitOnly) {
  TempDir dir;
  WriteFile(dir / "ten.bmp", "0123456789");
  WriteFile(dir / "eleven.bmp", "0123456789A");
  fs::create_directories(dir / "folder.bmp");
  FileLayer files;
  EXPECT_EQ(files.MeasureSource(dir / "ten.bmp", 10), 10U);
  try {
    (void)files.MeasureSource(dir / "eleven.bmp", 10);
    ADD_FAILURE() << "an oversized file was accepted";
  } catch (const GameFileError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::FileTooLarge);
    EXPECT_EQ(e.File(), dir / "eleven.bmp");
    EXPECT_EQ(e.Info().Count, 11);
    EXPECT_EQ(e.Info().Limit, 10);
  }
  EXPECT_EQ(KindThrownBy([&] { (void)files.MeasureSource(dir / "missing.bmp", 10); }),
            ErrorKind::SourceMissing);
  EXPECT_EQ(KindThrownBy([&] { (void)files.MeasureSource(dir / "folder.bmp", 10); }),
            ErrorKind::NotARegularFile);
#ifndef _WIN32
  EXPECT_EQ(KindThrownBy([&] { (void)files.MeasureSource("/dev/null", 10); }), ErrorKind::NotARegularFile);
#endif
}

TEST(FileLayer, CopyReadsNoMoreThanItsLimit) {
  TempDir dir;
  WriteFile(dir / "eleven.bmp", "0123456789A");
  WriteFile(dir / "car.bmp", "old picture");
  FileLayer files;
  try {
    files.CopyFile(dir / "eleven.bmp", dir / "car.bmp", 10);
    ADD_FAILURE() << "an oversized file was copied";
  } catch (const GameFileError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::FileTooLarge);
    EXPECT_EQ(e.File(), dir / "eleven.bmp");
  }
  EXPECT_EQ(ReadFile(dir / "car.bmp"), "old picture");
  EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"car.bmp", "eleven.bmp"}));
  files.CopyFile(dir / "eleven.bmp", dir / "car.bmp", 11);
  EXPECT_EQ(ReadFile(dir / "car.bmp"), "0123456789A");
}

#ifndef _WIN32
// A pipe without a writer would hold an open or a read for ever; it is refused at once.
// A planted giant (a sparse file costs nothing on disk) is refused from its size on the
// open file, before a byte is read or a buffer made.
TEST(FileLayer, ATableBeyondTheCapIsRefusedBeforeItIsRead) {
  const TempDir dir;
  const fs::path giant = dir / "carindex.def";
  WriteFile(giant, "");
  constexpr std::uintmax_t kGiant = std::uintmax_t{4} << 30;
  fs::resize_file(giant, kGiant);
  FileLayer files;
  const struct {
    const char* name;
    std::function<void()> action;
  } cases[] = {
      {"read", [&] { (void)files.ReadWholeFile(giant, false); }},
      {"read a table", [&] { (void)files.ReadWholeFile(giant); }},
      {"copy", [&] { files.CopyFile(giant, dir / "carindex.vqh"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.action();
      ADD_FAILURE() << "read";
    } catch (const GameFileError& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::FileTooLarge);
      EXPECT_EQ(e.File(), giant);
      EXPECT_EQ(e.Info().Count, static_cast<std::int64_t>(kGiant));
      EXPECT_EQ(e.Info().Limit, static_cast<std::int64_t>(kMaxTableFileSize));
    }
  }
  EXPECT_FALSE(fs::exists(dir / "carindex.vqh"));
  // At the cap exactly is still a table.
  fs::resize_file(giant, kMaxTableFileSize);
  EXPECT_EQ(files.MeasureFile(giant), kMaxTableFileSize);
}

TEST(FileLayer, APipeIsRefusedAsASourceWithoutWaitingForAWriter) {
  TempDir dir;
  const fs::path pipe = dir / "car.bmp";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  WriteFile(dir / "target.bmp", "old picture");
  FileLayer files;
  EXPECT_EQ(KindThrownBy([&] { (void)files.MeasureSource(pipe, 10); }), ErrorKind::NotARegularFile);
  EXPECT_EQ(KindThrownBy([&] { files.CopyFile(pipe, dir / "target.bmp"); }), ErrorKind::NotARegularFile);
  EXPECT_EQ(KindThrownBy([&] { (void)files.ReadWholeFile(pipe, false); }), ErrorKind::NotARegularFile);
  EXPECT_EQ(ReadFile(dir / "target.bmp"), "old picture");
  EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"car.bmp", "target.bmp"}));
}
#endif

TEST(FileLayer, FreeSpaceIsKnownForAFolderAndForOneStillToBeCreated) {
  TempDir dir;
  const FileLayer files;
  EXPECT_TRUE(files.FreeSpace(dir.Path()).has_value());
  EXPECT_TRUE(files.FreeSpace(dir / "models" / "kitcar").has_value());
}

}  // namespace
}  // namespace vehiquo
