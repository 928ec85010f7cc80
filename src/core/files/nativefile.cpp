#include "core/files/nativefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <utility>

#ifdef _WIN32
#include "core/files/win32.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vehiquo::native {

namespace fs = std::filesystem;

#ifdef _WIN32

namespace {

std::error_code LastError() {
  return {static_cast<int>(GetLastError()), std::system_category()};
}

HANDLE AsHandle(void* handle) {
  return static_cast<HANDLE>(handle);
}

bool IsNotFound(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

EntryType TypeOf(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryType::Link;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryType::Directory;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryType::Other;
  return EntryType::Regular;
}

std::uintmax_t SizeOf(DWORD high, DWORD low) {
  return (static_cast<std::uintmax_t>(high) << 32) | low;
}

}  // namespace

EntryFacts Examine(const fs::path& path, std::error_code& ec) {
  ec.clear();
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) == 0) {
    if (IsNotFound(GetLastError())) return {};
    ec = LastError();
    return {};
  }
  return {TypeOf(data.dwFileAttributes), SizeOf(data.nFileSizeHigh, data.nFileSizeLow), 0};
}

File::~File() {
  CloseQuietly();
}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    CloseQuietly();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

File File::Open(const fs::path& path, OpenMode mode, std::error_code& ec) {
  ec.clear();
  DWORD access = GENERIC_READ;
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  DWORD disposition = OPEN_EXISTING;
  switch (mode) {
    case OpenMode::Read:
      break;
    case OpenMode::ReadWrite:
      access |= GENERIC_WRITE;
      break;
    case OpenMode::CreateNew:
      access = GENERIC_WRITE;
      share = FILE_SHARE_READ;
      disposition = CREATE_NEW;
      break;
    case OpenMode::Lock:
      access |= GENERIC_WRITE;
      share |= FILE_SHARE_DELETE;
      disposition = OPEN_ALWAYS;
      break;
  }
  // Opens a reparse point itself instead of what it points to; Facts then tells.
  const HANDLE handle = CreateFileW(path.c_str(), access, share, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  File file;
  if (handle == INVALID_HANDLE_VALUE) {
    ec = LastError();
    return file;
  }
  file.handle_ = handle;
  return file;
}

bool File::IsOpen() const noexcept {
  return handle_ != nullptr;
}

EntryFacts File::Facts(std::error_code& ec) const {
  ec.clear();
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(AsHandle(handle_), &info) == 0) {
    ec = LastError();
    return {};
  }
  EntryType type = TypeOf(info.dwFileAttributes);
  if (type == EntryType::Regular && GetFileType(AsHandle(handle_)) != FILE_TYPE_DISK) type = EntryType::Other;
  return {type, SizeOf(info.nFileSizeHigh, info.nFileSizeLow), 0};
}

std::size_t File::Read(char* buffer, std::size_t size, std::error_code& ec) {
  ec.clear();
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30));
  DWORD got = 0;
  if (ReadFile(AsHandle(handle_), buffer, chunk, &got, nullptr) == 0) {
    ec = LastError();
    return 0;
  }
  return got;
}

void File::WriteAll(std::string_view bytes, std::error_code& ec) {
  ec.clear();
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), DWORD{1} << 30));
    DWORD written = 0;
    if (WriteFile(AsHandle(handle_), bytes.data(), chunk, &written, nullptr) == 0) {
      ec = LastError();
      return;
    }
    bytes.remove_prefix(written);
  }
}

void File::SetPermissions(unsigned /*permissions*/, std::error_code& ec) {
  ec.clear();
}

void File::FlushToDisk(std::error_code& ec) {
  ec.clear();
  if (FlushFileBuffers(AsHandle(handle_)) == 0) ec = LastError();
}

void File::Close(std::error_code& ec) {
  ec.clear();
  if (handle_ == nullptr) return;
  if (CloseHandle(AsHandle(std::exchange(handle_, nullptr))) == 0) ec = LastError();
}

void File::CloseQuietly() noexcept {
  if (handle_ != nullptr) CloseHandle(AsHandle(std::exchange(handle_, nullptr)));
}

bool File::TryLock(std::error_code& ec) {
  ec.clear();
  OVERLAPPED at{};
  if (LockFileEx(AsHandle(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0)
    return true;
  const DWORD error = GetLastError();
  if (error != ERROR_LOCK_VIOLATION && error != ERROR_SHARING_VIOLATION) ec = LastError();
  return false;
}

void File::Unlock() noexcept {
  OVERLAPPED at{};
  if (handle_ != nullptr) UnlockFileEx(AsHandle(handle_), 0, 1, 0, &at);
}

bool IsNameTaken(const std::error_code& ec) noexcept {
  return ec.category() == std::system_category() &&
         (ec.value() == ERROR_FILE_EXISTS || ec.value() == ERROR_ALREADY_EXISTS);
}

bool IsLinkRefused(const std::error_code& /*ec*/) noexcept {
  // Windows opens the reparse point itself; Facts reports it.
  return false;
}

void Remove(const fs::path& path, std::error_code& ec) {
  ec.clear();
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (!IsNotFound(GetLastError())) ec = LastError();
    return;
  }
  // A link to a folder is removed as a folder, which removes the link alone.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    if (RemoveDirectoryW(path.c_str()) == 0) ec = LastError();
    return;
  }
  if (DeleteFileW(path.c_str()) != 0) return;
  const DWORD error = GetLastError();
  // Windows will not delete a read-only file; the second attempt goes without attributes.
  if (error == ERROR_ACCESS_DENIED && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL) != 0) {
    if (DeleteFileW(path.c_str()) != 0) return;
    ec = LastError();
    SetFileAttributesW(path.c_str(), attributes);
    return;
  }
  if (!IsNotFound(error)) ec = {static_cast<int>(error), std::system_category()};
}

void RenameNoReplace(const fs::path& from, const fs::path& to, std::error_code& ec) {
  ec.clear();
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) == 0) ec = LastError();
}

void RenameReplacing(const fs::path& from, const fs::path& to, std::error_code& ec) {
  ec.clear();
  constexpr DWORD kFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (MoveFileExW(from.c_str(), to.c_str(), kFlags) != 0) return;
  // Windows refuses to replace a read-only file, where a POSIX rename asks only the
  // folder; the replacement carries no read-only attribute, as there.
  const DWORD error = GetLastError();
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
      SetFileAttributesW(to.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) == 0) {
    ec = {static_cast<int>(error), std::system_category()};
    return;
  }
  if (MoveFileExW(from.c_str(), to.c_str(), kFlags) != 0) return;
  ec = LastError();
  SetFileAttributesW(to.c_str(), attributes);
}

void FlushFolder(const fs::path& /*folder*/) noexcept {
  // MOVEFILE_WRITE_THROUGH has flushed the rename.
}

#else  // POSIX

namespace {

std::error_code LastError() {
  return {errno, std::generic_category()};
}

EntryFacts FactsOf(const struct stat& st) {
  EntryType type = EntryType::Other;
  if (S_ISREG(st.st_mode))
    type = EntryType::Regular;
  else if (S_ISDIR(st.st_mode))
    type = EntryType::Directory;
  else if (S_ISLNK(st.st_mode))
    type = EntryType::Link;
  return {type, static_cast<std::uintmax_t>(st.st_size), static_cast<unsigned>(st.st_mode & 07777)};
}

}  // namespace

EntryFacts Examine(const fs::path& path, std::error_code& ec) {
  ec.clear();
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) ec = LastError();
    return {};
  }
  return FactsOf(st);
}

File::~File() {
  CloseQuietly();
}

File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    CloseQuietly();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

File File::Open(const fs::path& path, OpenMode mode, std::error_code& ec) {
  ec.clear();
  // O_NONBLOCK keeps an open of a pipe from waiting for a writer; it is cleared once the
  // file is known, and means nothing to regular files anyway.
  int flags = O_NOFOLLOW | O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read:
      flags |= O_RDONLY | O_NONBLOCK;
      break;
    case OpenMode::ReadWrite:
      flags |= O_RDWR | O_NONBLOCK;
      break;
    case OpenMode::CreateNew:
      flags |= O_WRONLY | O_CREAT | O_EXCL;
      break;
    case OpenMode::Lock:
      flags |= O_RDWR | O_CREAT | O_NONBLOCK;
      break;
  }
  File file;
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags, 0666);  // the umask applies, as with fopen
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    ec = LastError();
    return file;
  }
  file.fd_ = fd;
  if ((flags & O_NONBLOCK) != 0) {
    const int now = ::fcntl(fd, F_GETFL);
    if (now >= 0) ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
  }
  return file;
}

bool File::IsOpen() const noexcept {
  return fd_ >= 0;
}

EntryFacts File::Facts(std::error_code& ec) const {
  ec.clear();
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    ec = LastError();
    return {};
  }
  return FactsOf(st);
}

std::size_t File::Read(char* buffer, std::size_t size, std::error_code& ec) {
  ec.clear();
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, std::min<std::size_t>(size, std::size_t{1} << 30));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) {
      ec = LastError();
      return 0;
    }
  }
}

void File::WriteAll(std::string_view bytes, std::error_code& ec) {
  ec.clear();
  while (!bytes.empty()) {
    const ssize_t written =
        ::write(fd_, bytes.data(), std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
    if (written < 0) {
      if (errno == EINTR) continue;
      ec = LastError();
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void File::SetPermissions(unsigned permissions, std::error_code& ec) {
  ec.clear();
  if (::fchmod(fd_, static_cast<mode_t>(permissions)) != 0) ec = LastError();
}

void File::FlushToDisk(std::error_code& ec) {
  ec.clear();
  if (::fsync(fd_) != 0) ec = LastError();
}

void File::Close(std::error_code& ec) {
  ec.clear();
  if (fd_ < 0) return;
  // The descriptor is gone whatever close says; EINTR is no reason to call it again.
  if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) ec = LastError();
}

void File::CloseQuietly() noexcept {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

bool File::TryLock(std::error_code& ec) {
  ec.clear();
  // Both kinds belong to the open file, not to the process, so two opens in one
  // process exclude each other too, which classic fcntl locks would not.
#ifdef F_OFD_SETLK
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::fcntl(fd_, F_OFD_SETLK, &whole) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  if (errno != EINVAL) {
    ec = LastError();
    return false;
  }
  // A kernel without open file description locks.
#endif
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno != EWOULDBLOCK) ec = LastError();
  return false;
}

void File::Unlock() noexcept {
  // Closing the file frees the lock.
}

bool IsNameTaken(const std::error_code& ec) noexcept {
  return ec == std::errc::file_exists;
}

bool IsLinkRefused(const std::error_code& ec) noexcept {
  // Linux says ELOOP; the BSDs say EMLINK.
  return ec == std::errc::too_many_symbolic_link_levels || ec == std::errc::too_many_links;
}

void Remove(const fs::path& path, std::error_code& ec) {
  ec.clear();
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) ec = LastError();
}

void RenameNoReplace(const fs::path& from, const fs::path& to, std::error_code& ec) {
  ec.clear();
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  // Some file systems cannot refuse atomically; the caller has checked the name.
  if (errno != EINVAL && errno != ENOSYS) {
    ec = LastError();
    return;
  }
#endif
  if (std::rename(from.c_str(), to.c_str()) != 0) ec = LastError();
}

void RenameReplacing(const fs::path& from, const fs::path& to, std::error_code& ec) {
  ec.clear();
  if (std::rename(from.c_str(), to.c_str()) != 0) ec = LastError();
}

void FlushFolder(const fs::path& folder) noexcept {
  const fs::path& at = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

#endif

}  // namespace vehiquo::native
