#include "core/files/fileio.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

#include "core/format/errors.h"

#ifdef _WIN32
#include <io.h>
#include "core/files/win32.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vehiquo {
namespace {

namespace fs = std::filesystem;

struct FileCloser {
  void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string SystemReason() {
  return std::generic_category().message(errno);
}

// For calls that report through GetLastError on Windows rather than errno.
std::string ApiReason() {
#ifdef _WIN32
  return std::system_category().message(static_cast<int>(GetLastError()));
#else
  return SystemReason();
#endif
}

FilePtr OpenFile(const fs::path& file, const char* mode) {
#ifdef _WIN32
  std::wstring wideMode(mode, mode + std::strlen(mode));
  return FilePtr(_wfopen(file.c_str(), wideMode.c_str()));
#else
  return FilePtr(std::fopen(file.c_str(), mode));
#endif
}

FilePtr OpenExisting(const fs::path& file, bool requireWriteAccess) {
  std::error_code ec;
  if (fs::is_directory(file, ec)) {
    errno = EISDIR;
    return nullptr;
  }
  return OpenFile(file, requireWriteAccess ? "r+b" : "rb");
}

bool FlushToDisk(std::FILE* f) {
  if (std::fflush(f) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(f)) == 0;
#else
  return ::fsync(fileno(f)) == 0;
#endif
}

bool RenameReplacing(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
  constexpr DWORD kFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (MoveFileExW(from.c_str(), to.c_str(), kFlags) != 0) return true;
  // Windows refuses to replace a read-only file, where a POSIX rename asks only the
  // folder; the replacement carries no read-only attribute, as there.
  const DWORD error = GetLastError();
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
      SetFileAttributesW(to.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) == 0) {
    SetLastError(error);
    return false;
  }
  if (MoveFileExW(from.c_str(), to.c_str(), kFlags) != 0) return true;
  const DWORD retryError = GetLastError();
  SetFileAttributesW(to.c_str(), attributes);
  SetLastError(retryError);
  return false;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// A replaced table keeps the permissions it had.
void CopyPermissions([[maybe_unused]] const fs::path& from, [[maybe_unused]] std::FILE* to) {
#ifndef _WIN32
  struct stat st {};
  if (::stat(from.c_str(), &st) == 0) ::fchmod(fileno(to), st.st_mode & 07777);
#endif
}

}  // namespace

std::string_view FileStepName(FileStep step) {
  switch (step) {
    case FileStep::Open:
      return "open";
    case FileStep::Read:
      return "read";
    case FileStep::Write:
      return "write";
    case FileStep::Rename:
      return "rename";
    case FileStep::Copy:
      return "copy";
    case FileStep::Delete:
      return "delete";
    case FileStep::Attributes:
      return "attributes";
    case FileStep::Measure:
      return "measure";
  }
  return "step";
}

void FileLayer::Step(FileStep step, const fs::path& file) {
  ++stepsTaken_;
  if (exitAt_ != 0 && stepsTaken_ == exitAt_) std::_Exit(kSimulatedCrashExitCode);
  if (failAt_ != 0 && (stepsTaken_ == failAt_ || (failOnward_ && stepsTaken_ > failAt_)))
    throw FileAccessError(file, FileAction::Injected, {}, std::string(FileStepName(step)));
}

fs::path FileLayer::TemporaryNameFor(const fs::path& file) {
  fs::path tmp = file;
  tmp += ".vqtmp";
  return tmp;
}

std::string FileLayer::ReadWholeFile(const fs::path& file, bool requireWriteAccess) {
  Step(FileStep::Open, file);
  FilePtr f = OpenExisting(file, requireWriteAccess);
  if (!f) throw FileAccessError(file, FileAction::Open, SystemReason());
  Step(FileStep::Read, file);
  std::string bytes;
  char buffer[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) bytes.append(buffer, got);
  if (std::ferror(f.get())) throw FileAccessError(file, FileAction::Read, SystemReason());
  return bytes;
}

std::uintmax_t FileLayer::MeasureFile(const fs::path& file, bool requireWriteAccess) {
  Step(FileStep::Measure, file);
  FilePtr f = OpenExisting(file, requireWriteAccess);
  if (!f) throw FileAccessError(file, FileAction::Open, SystemReason());
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) throw FileAccessError(file, FileAction::Measure, ec.message());
  return size;
}

void FileLayer::ReplaceFile(const fs::path& file, std::string_view bytes) {
  const fs::path tmp = TemporaryNameFor(file);
  auto discardTemporary = [&] {
    std::error_code ignored;
    fs::remove(tmp, ignored);
  };
  Step(FileStep::Open, tmp);
  FilePtr f = OpenFile(tmp, "wb");
  if (!f) throw FileAccessError(file, FileAction::CreateTemporary, SystemReason(), tmp.filename().string());
  try {
    Step(FileStep::Write, file);
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() || !FlushToDisk(f.get()))
      throw FileAccessError(file, FileAction::Write, SystemReason());
    CopyPermissions(file, f.get());
    if (std::fclose(f.release()) != 0) throw FileAccessError(file, FileAction::Write, SystemReason());
    Step(FileStep::Rename, file);
    if (!RenameReplacing(tmp, file)) throw FileAccessError(file, FileAction::Replace, ApiReason());
  } catch (...) {
    f.reset();
    discardTemporary();
    throw;
  }
}

void FileLayer::CopyFile(const fs::path& from, const fs::path& to) {
  Step(FileStep::Copy, to);
  const std::string bytes = ReadWholeFile(from, false);
  ReplaceFile(to, bytes);
}

void FileLayer::RemoveFile(const fs::path& file) {
  Step(FileStep::Delete, file);
  std::error_code ec;
  fs::remove(file, ec);
#ifdef _WIN32
  // Windows will not delete a read-only file; the second attempt goes without attributes.
  if (ec) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL) != 0) {
      ec.clear();
      fs::remove(file, ec);
    }
  }
#endif
  if (ec) throw FileAccessError(file, FileAction::Delete, ec.message());
}

void FileLayer::RenameFile(const fs::path& from, const fs::path& to) {
  Step(FileStep::Rename, from);
  std::error_code ec;
  if (fs::exists(to, ec)) throw FileAccessError(to, FileAction::NameTaken, {}, from.filename().string());
#ifdef _WIN32
  const bool moved = MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
#else
  const bool moved = std::rename(from.c_str(), to.c_str()) == 0;
#endif
  if (!moved) throw FileAccessError(from, FileAction::Rename, ApiReason(), to.filename().string());
}

void FileLayer::ClearReadOnly(const fs::path& file) {
  Step(FileStep::Attributes, file);
#ifdef _WIN32
  if (SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL) == 0)
    throw FileAccessError(file, FileAction::ClearReadOnly, ApiReason());
#else
  std::error_code ec;
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
  if (ec) throw FileAccessError(file, FileAction::MakeWritable, ec.message());
#endif
}

void FileLayer::CreateFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return;
  Step(FileStep::Write, folder);
  fs::create_directory(folder, ec);
  if (ec) throw FileAccessError(folder, FileAction::CreateFolder, ec.message());
}

void FileLayer::CheckFolderWritable(const fs::path& folder) {
  const fs::path probe = folder / ".vehiquo-write-test.vqtmp";
  Step(FileStep::Open, probe);
  FilePtr f = OpenFile(probe, "wb");
  if (!f) throw FileAccessError(folder, FileAction::CreateInFolder, SystemReason());
  f.reset();
  std::error_code ignored;
  fs::remove(probe, ignored);
}

}  // namespace vehiquo
