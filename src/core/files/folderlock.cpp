#include "core/files/folderlock.h"

#include <system_error>
#include <thread>
#include <utility>

#include "core/format/errors.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using native::EntryFacts;
using native::EntryType;

void RefuseUnlessOwnFile(const EntryFacts& facts, const fs::path& file) {
  ErrorKind kind = ErrorKind::FileAccess;
  if (facts.Type == EntryType::Link) kind = ErrorKind::SymbolicLink;
  if (facts.Type == EntryType::Directory) kind = ErrorKind::DirectoryInTheWay;
  if (facts.Type == EntryType::Other) kind = ErrorKind::NotARegularFile;
  if (kind != ErrorKind::FileAccess) throw GameFileError({.Kind = kind, .File = file});
}

// The folder holding the lock file: below the game folder without a link on the way.
native::Folder FolderOf(const fs::path& lockFile, const fs::path& gameFolder) {
  std::error_code ec;
  const fs::path parent = lockFile.parent_path();
  if (gameFolder.empty()) {
    native::Folder in = native::Folder::Open(parent, ec);
    if (!in.IsOpen()) throw FileAccessError(lockFile, FileAction::Open, ec.message());
    return in;
  }
  const native::Folder root = native::Folder::Open(gameFolder, ec);
  if (!root.IsOpen()) throw FileAccessError(lockFile, FileAction::Open, ec.message());
  fs::path link;
  native::Folder in = root.Below(parent.lexically_relative(gameFolder), ec, link);
  if (in.IsOpen()) return in;
  if (native::IsLinkRefused(ec) && !link.empty())
    throw GameFileError({.Kind = ErrorKind::SymbolicLink, .File = gameFolder / link});
  throw FileAccessError(lockFile, FileAction::Open, ec.message());
}

// The lock file opened as `mode` needs it; closed, with the system's reason in `ec`, when
// it cannot be. What is no file of its own is refused.
native::File OpenLockFile(const native::Folder& in, const fs::path& lockFile, LockMode mode,
                          std::error_code& ec) {
  const fs::path name = lockFile.filename();
  const EntryFacts before = native::Examine(in, name, ec);
  if (ec) throw FileAccessError(lockFile, FileAction::Open, ec.message());
  RefuseUnlessOwnFile(before, lockFile);
  // A reader makes nothing and needs no writing: it shares the lock file a change made.
  native::File file = native::File::Open(
      in, name, mode == LockMode::Shared ? native::OpenMode::Read : native::OpenMode::Lock, ec);
  if (!file.IsOpen()) {
    if (native::IsLinkRefused(ec)) throw GameFileError({.Kind = ErrorKind::SymbolicLink, .File = lockFile});
    return file;
  }
  // What was opened, in case a link or pipe took the name after the look above.
  const EntryFacts opened = file.Facts(ec);
  if (ec) throw FileAccessError(lockFile, FileAction::Open, ec.message());
  RefuseUnlessOwnFile(opened, lockFile);
  return file;
}

}  // namespace

FolderLock::FolderLock(fs::path lockFile, LockMode mode, const fs::path& gameFolder,
                       std::chrono::milliseconds wait)
    : path_(std::move(lockFile)) {
  std::error_code ec;
  native::File file = OpenLockFile(FolderOf(path_, gameFolder), path_, mode, ec);
  if (!file.IsOpen()) throw FileAccessError(path_, FileAction::Open, ec.message());
  Take(std::move(file), mode, wait);
}

FolderLock::FolderLock(native::File file, fs::path lockFile, LockMode mode, std::chrono::milliseconds wait)
    : path_(std::move(lockFile)) {
  Take(std::move(file), mode, wait);
}

void FolderLock::Take(native::File file, LockMode mode, std::chrono::milliseconds wait) {
  std::error_code ec;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!file.TryLock(ec, mode == LockMode::Shared)) {
    if (ec) throw FileAccessError(path_, FileAction::Open, ec.message());
    if (std::chrono::steady_clock::now() >= deadline)
      throw GameFileError({.Kind = ErrorKind::FolderLocked, .File = path_});
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
  }
  file_ = std::move(file);
}

std::optional<FolderLock> FolderLock::ForReading(const fs::path& lockFile, const fs::path& gameFolder,
                                                 std::chrono::milliseconds wait) {
  std::error_code ec;
  native::Folder in;
  try {
    in = FolderOf(lockFile, gameFolder);
  } catch (const FileAccessError&) {
    // No tables folder: nothing to share.
    const native::EntryFacts facts = native::Examine(lockFile, ec);
    if (!ec && facts.Type == EntryType::Missing) return std::nullopt;
    throw;
  }
  native::File file = OpenLockFile(in, lockFile, LockMode::Shared, ec);
  if (!file.IsOpen()) {
    // No change has made the lock file yet, or it is another user's that this one may
    // not read: the tables are read without it.
    if (native::IsMissing(ec) || ec == std::errc::permission_denied) return std::nullopt;
    throw FileAccessError(lockFile, FileAction::Open, ec.message());
  }
  return std::optional<FolderLock>(FolderLock(std::move(file), lockFile, LockMode::Shared, wait));
}

FolderLock::~FolderLock() {
  file_.Unlock();
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    file_.Unlock();
    path_ = std::move(other.path_);
    file_ = std::move(other.file_);
  }
  return *this;
}

}  // namespace vehiquo
