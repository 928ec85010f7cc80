#pragma once

// One run at a time changes a game folder. The lock is the system's, on a file that
// stays in place (removing it would let a second run lock a new file while the first
// still holds the old one); the system frees it when its holder ends, however it ends.

#include <filesystem>

#include "core/files/nativefile.h"

namespace vehiquo {

class FolderLock final {
 public:
  // Takes the lock or throws at once: FolderLocked when another run holds it (another
  // process, or another FolderLock of this one), SymbolicLink, DirectoryInTheWay or
  // NotARegularFile when the lock file is no file of its own, FileAccessError when it
  // cannot be opened or created.
  explicit FolderLock(std::filesystem::path lockFile);
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept = default;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const noexcept { return path_; }

 private:
  std::filesystem::path path_;
  native::File file_;
};

}  // namespace vehiquo
