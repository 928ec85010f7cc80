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

}  // namespace

FolderLock::FolderLock(fs::path lockFile, LockMode mode, const fs::path& gameFolder,
                       std::chrono::milliseconds wait)
    : path_(std::move(lockFile)) {
  const native::Folder in = FolderOf(path_, gameFolder);
  const fs::path name = path_.filename();
  std::error_code ec;
  const EntryFacts before = native::Examine(in, name, ec);
  if (ec) throw FileAccessError(path_, FileAction::Open, ec.message());
  RefuseUnlessOwnFile(before, path_);
  native::File file = native::File::Open(in, name, native::OpenMode::Lock, ec);
  // A reader's lock needs no writing: a lock file it may only read is locked all the same.
  if (!file.IsOpen() && mode == LockMode::Shared && before.Type == EntryType::Regular &&
      (ec == std::errc::permission_denied || ec == std::errc::read_only_file_system))
    file = native::File::Open(in, name, native::OpenMode::Read, ec);
  if (!file.IsOpen()) {
    if (native::IsLinkRefused(ec)) throw GameFileError({.Kind = ErrorKind::SymbolicLink, .File = path_});
    throw FileAccessError(path_, FileAction::Open, ec.message());
  }
  // What was opened, in case a link or pipe took the name after the look above.
  const EntryFacts opened = file.Facts(ec);
  if (ec) throw FileAccessError(path_, FileAction::Open, ec.message());
  RefuseUnlessOwnFile(opened, path_);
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
  try {
    return std::optional<FolderLock>(std::in_place, lockFile, LockMode::Shared, gameFolder, wait);
  } catch (const FileAccessError&) {
    // Nothing can change a folder where the lock file cannot be made; an existing one
    // that cannot be opened is another matter.
    std::error_code ec;
    const native::EntryFacts facts = native::Examine(lockFile, ec);
    if (!ec && facts.Type == EntryType::Missing) return std::nullopt;
    throw;
  }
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
