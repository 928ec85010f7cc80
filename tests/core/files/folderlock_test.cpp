#include "core/files/folderlock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "core/format/errors.h"
#include "support/tempdir.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class FolderLockTest : public ::testing::Test {
 protected:
  // Whether a lock on the file is refused as held by another run.
  bool Locked() const {
    try {
      FolderLock lock(file_);
      return false;
    } catch (const GameFileError& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::FolderLocked);
      EXPECT_EQ(e.File(), file_);
      return e.Kind() == ErrorKind::FolderLocked;
    }
  }

  TempDir dir_;
  const fs::path file_ = dir_ / "vehiquo.lock";
};

TEST_F(FolderLockTest, TwoLocksInOneProcessExcludeEachOtherUntilTheHolderGoes) {
  std::optional<FolderLock> first(std::in_place, file_);
  EXPECT_TRUE(Locked());
  FolderLock moved = std::move(*first);
  first.reset();  // a moved-from lock holds nothing and frees nothing
  EXPECT_TRUE(Locked());
  {
    FolderLock taken = std::move(moved);
    EXPECT_EQ(taken.Path(), file_);
    EXPECT_TRUE(Locked());
  }
  EXPECT_FALSE(Locked());
  EXPECT_TRUE(fs::is_regular_file(file_));  // the file stays; only the lock goes
}

#ifndef _WIN32
// The child takes the lock, says so through a pipe and waits; killed, it frees the lock
// without running any code of its own.
TEST_F(FolderLockTest, ALockOfAnotherProcessIsRefusedUntilThatProcessDies) {
  int ready[2];
  int hold[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(hold), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char said = '0';
    try {
      FolderLock lock(file_);
      said = '1';
      (void)!::write(ready[1], &said, 1);
      char never = 0;
      (void)!::read(hold[0], &never, 1);
    } catch (...) {
      (void)!::write(ready[1], &said, 1);
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(hold[0]);
  char said = 0;
  ASSERT_EQ(::read(ready[0], &said, 1), 1);
  ASSERT_EQ(said, '1');
  EXPECT_TRUE(Locked());
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(Locked());
  ::close(ready[0]);
  ::close(hold[1]);
}
#endif

}  // namespace
}  // namespace vehiquo
