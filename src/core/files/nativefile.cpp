/*
 * Gives each platform's file primitives behind one interface: Folder, File and free functions that
 * act on a name inside an open Folder. On POSIX a Folder holds a descriptor and every step goes
 * through the *at calls relative to it, with O_NOFOLLOW so a last component that is a link is
 * never followed. Folder::Below reaches deeper folders through openat2 where the kernel has it,
 * else one component at a time, naming the link that stopped it. On Windows a Folder is a checked
 * path, and opens take a reparse point itself so File::Facts can report it. Errors come back in
 * std::error_code; a missing entry mostly gives empty facts rather than an error.
 */
#include "core/files/nativefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#ifdef _WIN32
#include "core/files/win32.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#if defined(__linux__) && __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
// Set only when the header defining open_how and the RESOLVE_* flags is there; OpenBeneath also
// needs SYS_openat2 before it makes the real call.
#define VEHIQUO_HAVE_OPENAT2 1
#else
#define VEHIQUO_HAVE_OPENAT2 0
#endif
#endif

namespace vehiquo::native {

namespace fs = std::filesystem;

#ifdef _WIN32

namespace {

// Windows codes go in system_category so IsNameTaken, IsLinkRefused and IsMissing can compare raw
// values; it must run before any other API call resets the last error.
std::error_code LastError() {
  return {static_cast<int>(GetLastError()), std::system_category()};
}

HANDLE AsHandle(void* handle) {
  return static_cast<HANDLE>(handle);
}

// A missing folder on the way gives ERROR_PATH_NOT_FOUND rather than ERROR_FILE_NOT_FOUND; both
// count as a missing entry.
bool IsNotFound(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The link test comes first: a reparse point to a folder carries the directory bit too, and it
// must come out as Link, never Directory.
EntryType TypeOf(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryType::Link;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryType::Directory;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryType::Other;
  return EntryType::Regular;
}

// For example high 1 and low 16 give 4294967312, that is 2^32 + 16.
std::uintmax_t SizeOf(DWORD high, DWORD low) {
  return (static_cast<std::uintmax_t>(high) << 32) | low;
}

}  // namespace

// A missing entry gives empty facts with ec clear; permissions are always 0 here, as Windows
// reports no POSIX mode.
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

// Closes without reporting; a caller that needs the close's error calls Close first.
File::~File() {
  CloseQuietly();
}

// The source is left with a null handle, so its IsOpen is false and its destructor closes nothing.
File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    CloseQuietly();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

// Read and ReadWrite share reading and writing with others, so ReadWrite fails on a read-only file
// or one held without write sharing. CreateNew fails when the name exists and lets others only
// read. Lock creates the file when missing and also shares deletion.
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
  // An invalid handle is never stored: handle_ stays null, which is what IsOpen tests.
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

// A regular file that is not on disk by GetFileType, such as a pipe or console, becomes Other, so
// callers can refuse it through the open handle.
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

// One call reads at most 1 GiB so the count fits a DWORD; 0 with ec clear means end of file, so
// callers loop until then.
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

// Each pass writes at most 1 GiB and moves on by what the system reports written; on error the
// prefix already written stays in the file.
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

// Windows keeps no POSIX mode, so this succeeds without change.
void File::SetPermissions(unsigned /*permissions*/, std::error_code& ec) {
  ec.clear();
}

void File::FlushToDisk(std::error_code& ec) {
  ec.clear();
  if (FlushFileBuffers(AsHandle(handle_)) == 0) ec = LastError();
}

// The handle is cleared before the result is known, so a failed close is neither retried nor
// repeated by the destructor.
void File::Close(std::error_code& ec) {
  ec.clear();
  if (handle_ == nullptr) return;
  if (CloseHandle(AsHandle(std::exchange(handle_, nullptr))) == 0) ec = LastError();
}

void File::CloseQuietly() noexcept {
  if (handle_ != nullptr) CloseHandle(AsHandle(std::exchange(handle_, nullptr)));
}

// Locks one byte at offset 0 without waiting. A lock or sharing violation means another holder:
// false with ec clear, which FolderLock::Take turns into a wait and retry. Any other failure comes
// back in ec.
bool File::TryLock(std::error_code& ec, bool shared) {
  ec.clear();
  OVERLAPPED at{};
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (shared ? 0 : LOCKFILE_EXCLUSIVE_LOCK);
  if (LockFileEx(AsHandle(handle_), flags, 0, 1, 0, &at) != 0) return true;
  const DWORD error = GetLastError();
  if (error != ERROR_LOCK_VIOLATION && error != ERROR_SHARING_VIOLATION) ec = LastError();
  return false;
}

// Releases the same single byte; does nothing on a closed file.
void File::Unlock() noexcept {
  OVERLAPPED at{};
  if (handle_ != nullptr) UnlockFileEx(AsHandle(handle_), 0, 1, 0, &at);
}

// Windows has no calls relative to an open folder: a folder is its path, checked
// component by component when it is reached below another.
Folder::~Folder() = default;

// The source's open_ goes false, so a moved-from Folder reports itself closed.
Folder::Folder(Folder&& other) noexcept
    : path_(std::move(other.path_)), open_(std::exchange(other.open_, false)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    path_ = std::move(other.path_);
    open_ = std::exchange(other.open_, false);
  }
  return *this;
}

// An empty path means the current folder. A non-folder gives ERROR_DIRECTORY, which IsMissing
// counts as missing. Only the directory bit is tested here; reparse points are refused by Below,
// not by Open.
Folder Folder::Open(const fs::path& path, std::error_code& ec) {
  ec.clear();
  Folder folder;
  const fs::path at = path.empty() ? fs::path(".") : path;
  const DWORD attributes = GetFileAttributesW(at.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    ec = LastError();
    return folder;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ec = {ERROR_DIRECTORY, std::system_category()};
    return folder;
  }
  folder.path_ = at;
  folder.open_ = true;
  return folder;
}

// Appends one component at a time and checks its attributes. ".." stops with ERROR_INVALID_NAME,
// so the walk cannot climb out. A reparse point stops with ERROR_CANT_RESOLVE_FILENAME and `link`
// set to the part walked: for "a/b/c" with b a junction, link is "a/b".
Folder Folder::Below(const fs::path& relative, std::error_code& ec, fs::path& link) const {
  ec.clear();
  Folder folder;
  fs::path at = path_;
  fs::path walked;
  for (const fs::path& part : relative) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      ec = {ERROR_INVALID_NAME, std::system_category()};
      return folder;
    }
    at /= part;
    walked /= part;
    const DWORD attributes = GetFileAttributesW(at.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      ec = LastError();
      return folder;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      ec = {ERROR_CANT_RESOLVE_FILENAME, std::system_category()};
      link = walked;
      return folder;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      ec = {ERROR_DIRECTORY, std::system_category()};
      return folder;
    }
  }
  folder.path_ = at;
  folder.open_ = true;
  return folder;
}

bool Folder::IsOpen() const noexcept {
  return open_;
}

// A closed folder gives empty facts and no error.
EntryFacts Examine(const Folder& in, const fs::path& name, std::error_code& ec) {
  ec.clear();
  if (!in.IsOpen()) return {};
  return Examine(in.Path() / name, ec);
}

File File::Open(const Folder& in, const fs::path& name, OpenMode mode, std::error_code& ec) {
  return Open(in.Path() / name, mode, ec);
}

// CreateFileW with CREATE_NEW says ERROR_FILE_EXISTS, while CreateDirectoryW and MoveFileExW say
// ERROR_ALREADY_EXISTS; either means the name is taken.
bool IsNameTaken(const std::error_code& ec) noexcept {
  return ec.category() == std::system_category() &&
         (ec.value() == ERROR_FILE_EXISTS || ec.value() == ERROR_ALREADY_EXISTS);
}

bool IsLinkRefused(const std::error_code& ec) noexcept {
  // An open takes a reparse point itself and Facts reports it; only a folder reached
  // below another refuses one on the way.
  return ec.category() == std::system_category() && ec.value() == ERROR_CANT_RESOLVE_FILENAME;
}

// ERROR_DIRECTORY, from Open or Below meeting a non-folder on the way, counts as missing, as
// ENOTDIR does on POSIX.
bool IsMissing(const std::error_code& ec) noexcept {
  return ec.category() == std::system_category() &&
         (IsNotFound(static_cast<DWORD>(ec.value())) || ec.value() == ERROR_DIRECTORY);
}

// The attributes are read first to choose between removing a folder entry and deleting a file; a
// missing entry is not an error.
void Remove(const Folder& in, const fs::path& name, std::error_code& ec) {
  ec.clear();
  const fs::path path = in.Path() / name;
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
    // The error is taken before SetFileAttributesW overwrites it, and the old attributes go back
    // so a failed removal leaves the file as it was.
    ec = LastError();
    SetFileAttributesW(path.c_str(), attributes);
    return;
  }
  // A file gone between the attribute read and the delete is not an error.
  if (!IsNotFound(error)) ec = {static_cast<int>(error), std::system_category()};
}

// Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists; MOVEFILE_WRITE_THROUGH
// returns only once the move is on disk.
void RenameNoReplace(const Folder& fromIn, const fs::path& fromName, const Folder& toIn,
                     const fs::path& toName, std::error_code& ec) {
  ec.clear();
  const fs::path from = fromIn.Path() / fromName;
  const fs::path to = toIn.Path() / toName;
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) == 0) ec = LastError();
}

void RenameReplacing(const Folder& fromIn, const fs::path& fromName, const Folder& toIn,
                     const fs::path& toName, std::error_code& ec) {
  ec.clear();
  const fs::path from = fromIn.Path() / fromName;
  const fs::path to = toIn.Path() / toName;
  constexpr DWORD kFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (MoveFileExW(from.c_str(), to.c_str(), kFlags) != 0) return;
  // Windows refuses to replace a read-only file, where a POSIX rename asks only the
  // folder; the replacement carries no read-only attribute, as there.
  const DWORD error = GetLastError();
  // Only an access denial on a read-only target earns a second attempt with that bit cleared; any
  // other case reports the first move's error.
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
      SetFileAttributesW(to.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) == 0) {
    ec = {static_cast<int>(error), std::system_category()};
    return;
  }
  if (MoveFileExW(from.c_str(), to.c_str(), kFlags) != 0) return;
  // The second move's error is taken before restoring the target's attributes, so the target keeps
  // its read-only bit when the replacement fails.
  ec = LastError();
  SetFileAttributesW(to.c_str(), attributes);
}

// One level only; an existing name gives ERROR_ALREADY_EXISTS, which IsNameTaken recognises.
void CreateFolder(const Folder& in, const fs::path& name, std::error_code& ec) {
  ec.clear();
  if (CreateDirectoryW((in.Path() / name).c_str(), nullptr) == 0) ec = LastError();
}

// Tries up to 16 probe names built from the process id and the attempt number, skipping names
// already taken. Denied access or write protection give false with ec clear; other errors set ec;
// all 16 taken gives ERROR_FILE_EXISTS.
bool MayCreateIn(const Folder& in, std::error_code& ec) {
  ec.clear();
  if (!in.IsOpen()) {
    ec = {ERROR_PATH_NOT_FOUND, std::system_category()};
    return false;
  }
  // The folder's permissions say less than trying does (inherited rules, a read-only
  // medium): a hidden file, gone when its handle closes even if this process dies.
  for (unsigned attempt = 0; attempt < 16; ++attempt) {
    const fs::path probe = in.Path() / (L".vehiquo-may-write-" + std::to_wstring(GetCurrentProcessId()) +
                                        L"-" + std::to_wstring(attempt) + L".vqtmp");
    const HANDLE handle =
        CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      CloseHandle(handle);
      return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
    if (error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT)
      ec = {static_cast<int>(error), std::system_category()};
    return false;
  }
  ec = {ERROR_FILE_EXISTS, std::system_category()};
  return false;
}

void SetPermissions(const Folder& /*in*/, const fs::path& /*name*/, unsigned /*permissions*/,
                    std::error_code& ec) {
  ec.clear();
}

// Nothing to do on Windows.
void FlushFolder(const Folder& /*folder*/) noexcept {
  // MOVEFILE_WRITE_THROUGH has flushed the rename.
}

#else  // POSIX

namespace {

// generic_category lets callers compare directly with std::errc values.
std::error_code LastError() {
  return {errno, std::generic_category()};
}

// Keeps the permission bits with setuid, setgid and sticky: mode 0100644 gives 0644. Pipes,
// sockets and devices are Other.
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

// lstat reports a link itself. ENOENT, or ENOTDIR when a component on the way is a file, both give
// empty facts with ec clear.
EntryFacts Examine(const fs::path& path, std::error_code& ec) {
  ec.clear();
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) ec = LastError();
    return {};
  }
  return FactsOf(st);
}

// Hands the free functions in this file the descriptors inside Folder and File, and lets a Folder
// take a new descriptor with its path.
class Access {
 public:
  static int Fd(const Folder& folder) noexcept { return folder.fd_; }
  static void Adopt(Folder& folder, int fd, fs::path path) noexcept {
    folder.fd_ = fd;
    folder.path_ = std::move(path);
  }
  static void Adopt(File& file, int fd) noexcept { file.fd_ = fd; }
};

namespace {

// O_DIRECTORY makes opening anything but a folder fail with ENOTDIR; O_CLOEXEC keeps the
// descriptor from child processes.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Repeats a call a signal interrupted (EINTR); any other failure returns -1 with errno as the call
// left it.
int Retrying(const std::function<int()>& call) {
  int result = -1;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

#if defined(__linux__) && defined(SYS_openat2) && VEHIQUO_HAVE_OPENAT2
// One call that refuses any link and any way out below `at`; -1 with errno otherwise,
// ENOSYS (or what a sandbox says instead) where the kernel has no such call.
int OpenBeneath(int at, const fs::path& relative) {
  // RESOLVE_BENEATH refuses any way above `at` (".." or an absolute path); RESOLVE_NO_SYMLINKS
  // refuses a link at any component, the last included.
  struct open_how how {};
  how.flags = static_cast<std::uint64_t>(kFolderFlags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  return static_cast<int>(::syscall(SYS_openat2, at, relative.c_str(), &how, sizeof how));
}
#else
// ENOSYS sends Below to its component walk.
int OpenBeneath(int /*at*/, const fs::path& /*relative*/) {
  errno = ENOSYS;
  return -1;
}
#endif

}  // namespace

// Each Folder owns its descriptor; Below hands back a duplicate rather than sharing this one.
Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

Folder::Folder(Folder&& other) noexcept : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

// Unlike Below, this follows links in `path`, as plain open does; an empty path means ".", and the
// path is kept for building names.
Folder Folder::Open(const fs::path& path, std::error_code& ec) {
  ec.clear();
  Folder folder;
  const fs::path at = path.empty() ? fs::path(".") : path;
  const int fd = Retrying([&] { return ::open(at.c_str(), kFolderFlags); });
  if (fd < 0) {
    ec = LastError();
    return folder;
  }
  Access::Adopt(folder, fd, at);
  return folder;
}

// Any openat2 failure, whether the kernel lacks it, a link or a missing folder, falls through to
// the walk, which finds the error again and the link's name. For "a/b" with b a link: "a" opens,
// "b" fails, fstatat sees a link, so ec is ELOOP and link is "a/b".
Folder Folder::Below(const fs::path& relative, std::error_code& ec, fs::path& link) const {
  ec.clear();
  Folder folder;
  const fs::path target = path_ / relative;
  const int direct = OpenBeneath(fd_, relative);
  if (direct >= 0) {
    Access::Adopt(folder, direct, target);
    return folder;
  }
  // Without that call, or when it refused: a component at a time, which also tells
  // which component stopped it.
  int at = fd_;
  fs::path walked;
  for (const fs::path& part : relative) {
    if (part.empty() || part == ".") continue;
    int next = -1;
    // ".." is refused with EXDEV without any call, so the walk never climbs above this folder.
    if (part == "..") {
      errno = EXDEV;
    } else {
      next = Retrying([&] { return ::openat(at, part.c_str(), kFolderFlags | O_NOFOLLOW); });
    }
    walked /= part;
    if (next < 0) {
      // The errno is saved before fstatat can overwrite it; the failure becomes a link refusal
      // only when the entry really is a link, else ENOENT or ENOTDIR stay for IsMissing.
      ec = LastError();
      struct stat st {};
      if (part != ".." && ::fstatat(at, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        link = walked;
      }
      // Every descriptor the walk opened is closed once the next one is open or the walk stops;
      // this folder's own fd_ never is.
      if (at != fd_) ::close(at);
      return folder;
    }
    if (at != fd_) ::close(at);
    at = next;
  }
  // A relative path with no components (empty or only ".") yields a duplicate of this descriptor,
  // so each Folder closes its own.
  if (at == fd_) at = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (at < 0) {
    ec = LastError();
    return folder;
  }
  Access::Adopt(folder, at, target);
  return folder;
}

bool Folder::IsOpen() const noexcept {
  return fd_ >= 0;
}

// AT_SYMLINK_NOFOLLOW makes a link named here report itself rather than its target.
EntryFacts Examine(const Folder& in, const fs::path& name, std::error_code& ec) {
  ec.clear();
  if (!in.IsOpen()) return {};
  struct stat st {};
  if (::fstatat(Access::Fd(in), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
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

// Opens the parent first and then the name in it with the same flags: links in the parent path are
// followed, the last component never is. When the parent cannot be opened, ec holds Folder::Open's
// reason.
File File::Open(const fs::path& path, OpenMode mode, std::error_code& ec) {
  const Folder in = Folder::Open(path.parent_path(), ec);
  if (!in.IsOpen()) return {};
  return Open(in, path.filename(), mode, ec);
}

// O_NOFOLLOW refuses a link as last component (ELOOP on Linux). CreateNew's O_EXCL fails with
// EEXIST on any existing name, a dangling link included. Lock creates the file when missing; new
// files get 0666 less the umask.
File File::Open(const Folder& in, const fs::path& name, OpenMode mode, std::error_code& ec) {
  ec.clear();
  // O_NONBLOCK keeps an open of a pipe from waiting for a writer. It stays: it means
  // nothing to regular files, every caller refuses anything else through the open file,
  // and clearing it would cost two calls a file where thousands of models are read.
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
    fd = ::openat(Access::Fd(in), name.c_str(), flags, 0666);  // the umask applies, as with fopen
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    ec = LastError();
    return file;
  }
  file.fd_ = fd;
  return file;
}

bool File::IsOpen() const noexcept {
  return fd_ >= 0;
}

// fstat describes what was opened, even if the name has since been changed to something else.
EntryFacts File::Facts(std::error_code& ec) const {
  ec.clear();
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    ec = LastError();
    return {};
  }
  return FactsOf(st);
}

// One call reads at most 1 GiB and retries EINTR; 0 with ec clear is end of file.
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

// Short writes advance the view and continue; EINTR retries the same piece.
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

// fchmod sets the mode exactly as given, with no umask, on the open file.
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

// EAGAIN or EACCES mean another holder: false with ec clear. EINVAL means the kernel lacks OFD
// locks, and flock is tried instead; its EWOULDBLOCK means the same as EAGAIN.
bool File::TryLock(std::error_code& ec, bool shared) {
  ec.clear();
  // Both kinds belong to the open file, not to the process, so two opens in one
  // process exclude each other too, which classic fcntl locks would not.
#ifdef F_OFD_SETLK
  struct flock whole {};
  // l_start and l_len stay 0 from the zero initialisation, which covers the whole file whatever
  // its length.
  whole.l_type = shared ? F_RDLCK : F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::fcntl(fd_, F_OFD_SETLK, &whole) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  if (errno != EINVAL) {
    ec = LastError();
    return false;
  }
  // A kernel without open file description locks.
#endif
  if (::flock(fd_, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) return true;
  if (errno != EWOULDBLOCK) ec = LastError();
  return false;
}

void File::Unlock() noexcept {
  // Closing the file frees the lock.
}

// EEXIST comes from O_EXCL, mkdirat and renameat2 with RENAME_NOREPLACE.
bool IsNameTaken(const std::error_code& ec) noexcept {
  return ec == std::errc::file_exists;
}

bool IsLinkRefused(const std::error_code& ec) noexcept {
  // Linux says ELOOP; the BSDs say EMLINK.
  return ec == std::errc::too_many_symbolic_link_levels || ec == std::errc::too_many_links;
}

// ENOTDIR counts as missing: a component on the way is a file, so the entry cannot exist.
bool IsMissing(const std::error_code& ec) noexcept {
  return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

// With flags 0, unlinkat removes a file or a link itself and fails on a folder, returning that
// error; a missing name is not an error.
void Remove(const Folder& in, const fs::path& name, std::error_code& ec) {
  ec.clear();
  if (::unlinkat(Access::Fd(in), name.c_str(), 0) != 0 && errno != ENOENT) ec = LastError();
}

// renameat2 refuses a taken name with EEXIST. EINVAL or ENOSYS, from a file system or kernel
// without RENAME_NOREPLACE, fall back to plain renameat, which replaces silently.
void RenameNoReplace(const Folder& fromIn, const fs::path& from, const Folder& toIn, const fs::path& to,
                     std::error_code& ec) {
  ec.clear();
  const int fromFd = Access::Fd(fromIn);
  const int toFd = Access::Fd(toIn);
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(fromFd, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE) == 0) return;
  // Some file systems cannot refuse atomically; the caller has checked the name.
  if (errno != EINVAL && errno != ENOSYS) {
    ec = LastError();
    return;
  }
#endif
  if (::renameat(fromFd, from.c_str(), toFd, to.c_str()) != 0) ec = LastError();
}

// renameat replaces the target in one step; across file systems it fails with EXDEV.
void RenameReplacing(const Folder& fromIn, const fs::path& from, const Folder& toIn, const fs::path& to,
                     std::error_code& ec) {
  ec.clear();
  if (::renameat(Access::Fd(fromIn), from.c_str(), Access::Fd(toIn), to.c_str()) != 0) ec = LastError();
}

// One level, 0777 less the umask; an existing name gives EEXIST.
void CreateFolder(const Folder& in, const fs::path& name, std::error_code& ec) {
  ec.clear();
  if (::mkdirat(Access::Fd(in), name.c_str(), 0777) != 0) ec = LastError();
}

// Creating an entry needs both write and search permission on the folder. Denial or a read-only
// mount give false with ec clear; other errors set ec.
bool MayCreateIn(const Folder& in, std::error_code& ec) {
  ec.clear();
  // The system answers for this user, its groups and ACLs, and a read-only mount.
  if (::faccessat(Access::Fd(in), ".", W_OK | X_OK, 0) == 0) return true;
  if (errno != EACCES && errno != EPERM && errno != EROFS) ec = LastError();
  return false;
}

void SetPermissions(const Folder& in, const fs::path& name, unsigned permissions, std::error_code& ec) {
  ec.clear();
  if (::fchmodat(Access::Fd(in), name.c_str(), static_cast<mode_t>(permissions), 0) != 0) ec = LastError();
}

// fsync on the folder makes its entries durable, such as renames and new names; its result is not
// reported.
void FlushFolder(const Folder& folder) noexcept {
  if (folder.IsOpen()) ::fsync(Access::Fd(folder));
}

#endif

// Only whole 4096-byte pages inside the range are advised: at 0x10000010 with 3 MiB, first rounds
// up to 0x10001000, end down to 0x10300000, and 0x2FF000 bytes are advised.
void AdviseLargeFill([[maybe_unused]] void* at, [[maybe_unused]] std::size_t size) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only whole pages inside the range; below one huge page there is nothing to gain.
  constexpr std::uintptr_t kPage = 4096;
  constexpr std::size_t kWorthIt = std::size_t{2} << 20;
  // Below 2 MiB, one huge page, nothing is advised.
  if (size < kWorthIt) return;
  const auto start = reinterpret_cast<std::uintptr_t>(at);
  const std::uintptr_t first = (start + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t end = (start + size) & ~(kPage - 1);
  if (end <= first) return;
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  // The pages are all about to be written: made in one call rather than one fault each,
  // which matters where the range is not aligned to large pages and in a virtual machine,
  // where a fault costs several microseconds. Older kernels refuse it, and then the
  // faults come as before.
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
#endif
}

}  // namespace vehiquo::native
