#include "core/files/folderlock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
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

TEST_F(FolderLockTest, ReadersShareTheLockAndWaitBrieflyForAWriter) {
  using std::chrono::milliseconds;
  { const FolderLock first(file_); }  // the lock file a change made
  {
    const FolderLock reader(file_, LockMode::Shared);
    const FolderLock another(file_, LockMode::Shared);
    EXPECT_TRUE(Locked());  // no writer while they read
  }
  std::optional<FolderLock> writer(std::in_place, file_);
  try {
    FolderLock reader(file_, LockMode::Shared, {}, milliseconds{50});
    ADD_FAILURE() << "read during a change";
  } catch (const GameFileError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::FolderLocked);
  }
  // A change that ends while the reader waits lets it read.
  std::thread finishing([&] {
    std::this_thread::sleep_for(milliseconds{100});
    writer.reset();
  });
  EXPECT_NO_THROW(FolderLock(file_, LockMode::Shared, {}, std::chrono::seconds{10}));
  finishing.join();
}

// A reader creates nothing: without a lock file (no change has run yet, or no tables
// folder) it reads without one, as where this user may not open it.
TEST_F(FolderLockTest, AReaderTakesOnlyALockFileThatIsThereAndMakesNone) {
  EXPECT_FALSE(FolderLock::ForReading(dir_ / "no-tables/vehiquo.lock", dir_.Path()).has_value());
  EXPECT_FALSE(fs::exists(dir_ / "no-tables"));
  EXPECT_FALSE(FolderLock::ForReading(file_, dir_.Path()).has_value());
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_THROW(FolderLock(file_, LockMode::Shared), FileAccessError);
  EXPECT_FALSE(fs::exists(file_));

  { const FolderLock writer(file_); }
  EXPECT_TRUE(FolderLock::ForReading(file_, dir_.Path()).has_value());
#ifndef _WIN32
  // A lock file the reader may only read is shared all the same; one it may not open at
  // all (root opens anything) is read without.
  fs::permissions(file_, fs::perms::owner_read);
  EXPECT_TRUE(FolderLock::ForReading(file_, dir_.Path()).has_value());
  if (::geteuid() != 0) {
    fs::permissions(file_, fs::perms::none);
    EXPECT_FALSE(FolderLock::ForReading(file_, dir_.Path()).has_value());
  }
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
#endif
  // What is no file of its own is refused, never read past.
  fs::remove(file_);
  fs::create_directory(file_);
  EXPECT_THROW((void)FolderLock::ForReading(file_, dir_.Path()), GameFileError);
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
