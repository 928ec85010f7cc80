#pragma once

// One run at a time changes a game folder, and nobody reads its tables while one does.
// The lock is the system's, on a file that stays in place (removing it would let a
// second run lock a new file while the first still holds the old one); the system frees
// it when its holder ends, however it ends. Writers hold it exclusively; readers share
// it, so they see the tables before a change or after it, never in between.

#include <chrono>
#include <filesystem>
#include <optional>

#include "core/files/nativefile.h"

namespace vehiquo {

enum class LockMode { Exclusive, Shared };

class FolderLock final {
 public:
  // Takes the lock or throws: FolderLocked when another run holds what excludes it
  // (another process, or another FolderLock of this one) for longer than `wait`,
  // SymbolicLink, DirectoryInTheWay or NotARegularFile when the lock file is no file of
  // its own, FileAccessError when it cannot be opened or created. An exclusive lock
  // creates the lock file when missing; a shared one only opens it, for reading. With
  // `gameFolder`, the lock file is reached below it without following a link on the way.
  explicit FolderLock(std::filesystem::path lockFile, LockMode mode = LockMode::Exclusive,
                      const std::filesystem::path& gameFolder = {},
                      std::chrono::milliseconds wait = std::chrono::milliseconds{0});
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept = default;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // A shared lock for reading the tables, after waiting up to `wait` for a writer to
  // finish. A reader creates nothing: nullopt when there is no lock file (no change has
  // run on the folder yet, or it has no tables folder) or this user may not open it.
  [[nodiscard]] static std::optional<FolderLock> ForReading(const std::filesystem::path& lockFile,
                                                            const std::filesystem::path& gameFolder,
                                                            std::chrono::milliseconds wait = kReaderWait);

  // How long a reader waits for a change to finish: a change takes milliseconds.
  static constexpr std::chrono::milliseconds kReaderWait{2000};

  [[nodiscard]] const std::filesystem::path& Path() const noexcept { return path_; }

 private:
  FolderLock(native::File file, std::filesystem::path lockFile, LockMode mode,
             std::chrono::milliseconds wait);
  void Take(native::File file, LockMode mode, std::chrono::milliseconds wait);

  std::filesystem::path path_;
  native::File file_;
};

}  // namespace vehiquo
