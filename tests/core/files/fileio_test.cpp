#include "core/files/fileio.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/format/errors.h"
#include "support/tempdir.h"

namespace vehiquo {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(FileLayer, ReplaceFileWritesAllBytesAndLeavesNoTemporaryFile) {
  TempDir dir;
  const auto file = dir / "table.def";
  WriteFile(file, "old content that is longer");
  FileLayer files;
  const std::string bytes("new\0bytes", 9);
  files.ReplaceFile(file, bytes);
  EXPECT_EQ(ReadFile(file), bytes);
  EXPECT_EQ(files.ReadWholeFile(file), bytes);
  EXPECT_FALSE(std::filesystem::exists(FileLayer::TemporaryNameFor(file)));
}

// Whichever step fails, the target keeps its old bytes and no temporary file stays.
TEST(FileLayer, AFailingStepOfAReplaceLeavesTheTargetAsItWas) {
  TempDir dir;
  const auto file = dir / "table.def";
  WriteFile(file, "before");
  std::size_t steps = 0;
  {
    FileLayer counting;
    counting.ReplaceFile(file, "probe");
    steps = counting.StepsTaken();
    WriteFile(file, "before");
  }
  ASSERT_GT(steps, 1U);
  for (std::size_t n = 1; n <= steps; ++n) {
    FileLayer files;
    files.FailAtStep(n);
    EXPECT_THROW(files.ReplaceFile(file, "after"), FileAccessError) << n;
    EXPECT_EQ(ReadFile(file), "before") << n;
    EXPECT_FALSE(std::filesystem::exists(FileLayer::TemporaryNameFor(file))) << n;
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

}  // namespace
}  // namespace vehiquo
