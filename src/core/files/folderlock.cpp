#include "core/files/folderlock.h"

#include <system_error>
#include <utility>

#include "core/format/errors.h"

namespace vehiquo {
namespace {

using native::EntryFacts;
using native::EntryType;

void RefuseUnlessOwnFile(const EntryFacts& facts, const std::filesystem::path& file) {
  ErrorKind kind = ErrorKind::FileAccess;
  if (facts.Type == EntryType::Link) kind = ErrorKind::SymbolicLink;
  if (facts.Type == EntryType::Directory) kind = ErrorKind::DirectoryInTheWay;
  if (facts.Type == EntryType::Other) kind = ErrorKind::NotARegularFile;
  if (kind != ErrorKind::FileAccess) throw GameFileError({.Kind = kind, .File = file});
}

}  // namespace

FolderLock::FolderLock(std::filesystem::path lockFile) : path_(std::move(lockFile)) {
  std::error_code ec;
  const EntryFacts before = native::Examine(path_, ec);
  if (ec) throw FileAccessError(path_, FileAction::Open, ec.message());
  RefuseUnlessOwnFile(before, path_);
  native::File file = native::File::Open(path_, native::OpenMode::Lock, ec);
  if (!file.IsOpen()) {
    if (native::IsLinkRefused(ec)) throw GameFileError({.Kind = ErrorKind::SymbolicLink, .File = path_});
    throw FileAccessError(path_, FileAction::Open, ec.message());
  }
  // What was opened, in case a link or pipe took the name after the look above.
  const EntryFacts opened = file.Facts(ec);
  if (ec) throw FileAccessError(path_, FileAction::Open, ec.message());
  RefuseUnlessOwnFile(opened, path_);
  if (!file.TryLock(ec)) {
    if (ec) throw FileAccessError(path_, FileAction::Open, ec.message());
    throw GameFileError({.Kind = ErrorKind::FolderLocked, .File = path_});
  }
  file_ = std::move(file);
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
