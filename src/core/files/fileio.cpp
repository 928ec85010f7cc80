#include "core/files/fileio.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <random>
#include <system_error>
#include <utility>

#include "core/files/nativefile.h"
#include "core/format/errors.h"

#ifdef _WIN32
#include "core/files/win32.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using native::EntryFacts;
using native::EntryType;

constexpr std::string_view kTemporaryExtension = ".vqtmp";
constexpr std::size_t kTagDigits = 16;
// A name taken by chance is tried again with another; more than a few in a row means
// something else is wrong.
constexpr int kNameAttempts = 8;
constexpr std::string_view kProbeName = ".vehiquo-write-test";

[[noreturn]] void Refuse(ErrorKind kind, const fs::path& file) {
  throw GameFileError({.Kind = kind, .File = file});
}

// Refuses what no primitive reads or writes through; a missing entry passes.
void RefuseLinkOrOther(const EntryFacts& facts, const fs::path& file) {
  if (facts.Type == EntryType::Link) Refuse(ErrorKind::SymbolicLink, file);
  if (facts.Type == EntryType::Other) Refuse(ErrorKind::NotARegularFile, file);
}

EntryFacts Examine(const fs::path& file, FileAction action) {
  std::error_code ec;
  const EntryFacts facts = native::Examine(file, ec);
  if (ec) throw FileAccessError(file, action, ec.message());
  return facts;
}

// A file to be written or replaced: missing, or a regular file.
EntryFacts ExamineTarget(const fs::path& file) {
  const EntryFacts facts = Examine(file, FileAction::Examine);
  if (facts.Type == EntryType::Directory) Refuse(ErrorKind::DirectoryInTheWay, file);
  RefuseLinkOrOther(facts, file);
  return facts;
}

// ---- Temporary names --------------------------------------------------------------

std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

std::uint64_t ProcessId() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<std::uint64_t>(::getpid());
#endif
}

std::string NewTag(int attempt) {
  std::uint64_t seed =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  seed ^= (ProcessId() << 40) ^ static_cast<std::uint64_t>(attempt);
  try {
    std::random_device device;
    seed ^= Mix((static_cast<std::uint64_t>(device()) << 32) ^ device());
  } catch (const std::exception&) {
    // The clock and process alone; an exclusive create still refuses a taken name.
  }
  std::uint64_t value = Mix(seed);
  std::string tag(kTagDigits, '0');
  for (std::size_t i = kTagDigits; i-- > 0; value >>= 4) tag[i] = "0123456789abcdef"[value & 0xF];
  return tag;
}

fs::path TemporaryBeside(const fs::path& file, const std::string& tag) {
  fs::path tmp = file;
  tmp += "." + tag + std::string(kTemporaryExtension);
  return tmp;
}

using NameChar = fs::path::value_type;

NameChar Folded(NameChar c) {
#ifdef _WIN32
  // Windows names compare without letter case.
  if (c >= 'A' && c <= 'Z') return static_cast<NameChar>(c - 'A' + 'a');
#endif
  return c;
}

bool SameNames(const NameChar* a, const NameChar* b, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (Folded(a[i]) != Folded(b[i])) return false;
  return true;
}

bool IsHexDigit(NameChar c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "<base>.<16 hex digits>.vqtmp", or "<base>.vqtmp" as earlier versions named it.
bool IsTemporaryNameOf(const fs::path::string_type& name, const fs::path::string_type& base) {
  const std::size_t extension = kTemporaryExtension.size();
  const std::size_t tagged = base.size() + 1 + kTagDigits + extension;
  if (name.size() != base.size() + extension && name.size() != tagged) return false;
  if (!SameNames(name.data(), base.data(), base.size())) return false;
  const fs::path::string_type ending(kTemporaryExtension.begin(), kTemporaryExtension.end());
  if (!SameNames(name.data() + name.size() - extension, ending.data(), extension)) return false;
  if (name.size() != tagged) return true;
  if (name[base.size()] != '.') return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size() + 1),
                     name.begin() + static_cast<std::ptrdiff_t>(base.size() + 1 + kTagDigits), IsHexDigit);
}

struct Temporary {
  fs::path Path;
  native::File File;
};

// A new file beside `file` under a fresh name; never an entry that is already there.
Temporary CreateTemporary(const fs::path& file, std::error_code& ec) {
  Temporary tmp;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    tmp.Path = TemporaryBeside(file, NewTag(attempt));
    tmp.File = native::File::Open(tmp.Path, native::OpenMode::CreateNew, ec);
    if (tmp.File.IsOpen() || !native::IsNameTaken(ec)) break;
  }
  return tmp;
}

void Discard(Temporary& tmp) noexcept {
  std::error_code ignored;
  tmp.File.Close(ignored);
  native::Remove(tmp.Path, ignored);
}

// The written temporary made ready to take `file`'s place: its mode, on disk, closed.
void Commit(Temporary& tmp, const fs::path& file, const EntryFacts& target) {
  std::error_code ec;
  // A replaced file keeps the permissions it had; a new one gets the umask's.
  if (target.Type == EntryType::Regular) tmp.File.SetPermissions(target.Permissions, ec);
  tmp.File.FlushToDisk(ec);
  if (!ec) tmp.File.Close(ec);
  if (ec) throw FileAccessError(file, FileAction::Write, ec.message());
}

// ---- Opening files to read --------------------------------------------------------

enum class Reading { Table, Source };

struct OpenedFile {
  native::File File;
  EntryFacts Facts;
};

void RefuseUnlessRegular(const EntryFacts& facts, const fs::path& file, Reading reading) {
  if (facts.Type == EntryType::Directory) {
    if (reading == Reading::Source) Refuse(ErrorKind::NotARegularFile, file);
    throw FileAccessError(file, FileAction::Open, std::make_error_code(std::errc::is_a_directory).message());
  }
  RefuseLinkOrOther(facts, file);
}

// The entry is looked at before it is opened, so a pipe or device is never opened, and
// again through the open file, so one swapped in between is refused all the same.
OpenedFile OpenToRead(const fs::path& file, bool write, Reading reading) {
  RefuseUnlessRegular(Examine(file, FileAction::Open), file, reading);
  std::error_code ec;
  OpenedFile opened;
  opened.File = native::File::Open(file, write ? native::OpenMode::ReadWrite : native::OpenMode::Read, ec);
  if (!opened.File.IsOpen()) {
    if (native::IsLinkRefused(ec)) Refuse(ErrorKind::SymbolicLink, file);
    throw FileAccessError(file, FileAction::Open, ec.message());
  }
  opened.Facts = opened.File.Facts(ec);
  if (ec) throw FileAccessError(file, FileAction::Open, ec.message());
  RefuseUnlessRegular(opened.Facts, file, reading);
  return opened;
}

std::int64_t AsCount(std::uintmax_t n) {
  return static_cast<std::int64_t>(std::min<std::uintmax_t>(n, std::numeric_limits<std::int64_t>::max()));
}

[[noreturn]] void RefuseTooLarge(const fs::path& file, std::uintmax_t size, std::uintmax_t limit) {
  throw GameFileError(
      {.Kind = ErrorKind::FileTooLarge, .File = file, .Count = AsCount(size), .Limit = AsCount(limit)});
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
  if (failAt_ != 0 && (stepsTaken_ == failAt_ || (failOnward_ && stepsTaken_ > failAt_))) {
    if (outOfMemory_) throw std::bad_alloc();
    throw FileAccessError(file, FileAction::Injected, {}, std::string(FileStepName(step)));
  }
}

std::string FileLayer::ReadWholeFile(const fs::path& file, bool requireWriteAccess) {
  Step(FileStep::Open, file);
  OpenedFile opened = OpenToRead(file, requireWriteAccess, Reading::Table);
  Step(FileStep::Read, file);
  // Straight into a buffer of the size the file has; one that shrinks meanwhile is cut
  // to what was read, one that grows is read on to its end.
  std::string bytes(
      static_cast<std::size_t>(std::min<std::uintmax_t>(opened.Facts.Size, std::size_t{1} << 30)), '\0');
  std::size_t filled = 0;
  std::error_code ec;
  auto read = [&](char* into, std::size_t size) {
    const std::size_t got = opened.File.Read(into, size, ec);
    if (ec) throw FileAccessError(file, FileAction::Read, ec.message());
    return got;
  };
  while (filled < bytes.size()) {
    const std::size_t got = read(bytes.data() + filled, bytes.size() - filled);
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  char more[4096];
  while (const std::size_t got = read(more, sizeof more)) bytes.append(more, got);
  return bytes;
}

std::uintmax_t FileLayer::MeasureFile(const fs::path& file, bool requireWriteAccess) {
  Step(FileStep::Measure, file);
  return OpenToRead(file, requireWriteAccess, Reading::Table).Facts.Size;
}

std::uintmax_t FileLayer::MeasureSource(const fs::path& file, std::uintmax_t limit) {
  Step(FileStep::Measure, file);
  if (Examine(file, FileAction::Open).Type == EntryType::Missing) Refuse(ErrorKind::SourceMissing, file);
  const std::uintmax_t size = OpenToRead(file, false, Reading::Source).Facts.Size;
  if (size > limit) RefuseTooLarge(file, size, limit);
  return size;
}

void FileLayer::WriteReplacing(const fs::path& file, const std::function<void(native::File&)>& write) {
  Step(FileStep::Open, file);
  const EntryFacts target = ExamineTarget(file);
  std::error_code ec;
  Temporary tmp = CreateTemporary(file, ec);
  if (!tmp.File.IsOpen())
    throw FileAccessError(file, FileAction::CreateTemporary, ec.message(), tmp.Path.filename().string());
  try {
    Step(FileStep::Write, file);
    write(tmp.File);
    Commit(tmp, file, target);
    Step(FileStep::Rename, file);
    native::RenameReplacing(tmp.Path, file, ec);
    if (ec) throw FileAccessError(file, FileAction::Replace, ec.message());
  } catch (...) {
    Discard(tmp);
    throw;
  }
  FlushFolder(file.parent_path());
}

void FileLayer::ReplaceFile(const fs::path& file, std::string_view bytes) {
  ReplaceFile(file, std::vector<std::string_view>{bytes});
}

void FileLayer::ReplaceFile(const fs::path& file, const std::vector<std::string_view>& pieces) {
  WriteReplacing(file, [&](native::File& out) {
    std::error_code ec;
    for (const std::string_view piece : pieces) {
      out.WriteAll(piece, ec);
      if (ec) throw FileAccessError(file, FileAction::Write, ec.message());
    }
  });
}

bool FileLayer::FileHolds(const fs::path& file, std::string_view expected, bool requireWriteAccess) {
  Step(FileStep::Open, file);
  OpenedFile opened = OpenToRead(file, requireWriteAccess, Reading::Table);
  Step(FileStep::Read, file);
  if (opened.Facts.Size != expected.size()) return false;
  std::vector<char> buffer(std::size_t{1} << 16);
  std::error_code ec;
  // One byte more than expected tells a file that grew since it was measured.
  for (std::size_t pos = 0;;) {
    const std::size_t got = opened.File.Read(buffer.data(), buffer.size(), ec);
    if (ec) throw FileAccessError(file, FileAction::Read, ec.message());
    if (got == 0) return pos == expected.size();
    if (got > expected.size() - pos || expected.substr(pos, got) != std::string_view(buffer.data(), got))
      return false;
    pos += got;
  }
}

void FileLayer::CopyFile(const fs::path& from, const fs::path& to, std::uintmax_t limit) {
  Step(FileStep::Copy, to);
  Step(FileStep::Open, from);
  OpenedFile source = OpenToRead(from, false, Reading::Source);
  if (source.Facts.Size > limit) RefuseTooLarge(from, source.Facts.Size, limit);
  Step(FileStep::Read, from);
  WriteReplacing(to, [&](native::File& out) {
    std::string buffer(std::size_t{1} << 16, '\0');
    std::uintmax_t copied = 0;
    std::error_code ec;
    // Reads one byte past the limit at most, to tell a file that grew beyond it.
    for (;;) {
      const std::uintmax_t left = limit - copied;
      const std::size_t want = left < buffer.size() ? static_cast<std::size_t>(left) + 1 : buffer.size();
      const std::size_t got = source.File.Read(buffer.data(), want, ec);
      if (ec) throw FileAccessError(from, FileAction::Read, ec.message());
      if (got == 0) break;
      copied += got;
      if (copied > limit) RefuseTooLarge(from, copied, limit);
      out.WriteAll(std::string_view(buffer.data(), got), ec);
      if (ec) throw FileAccessError(to, FileAction::Write, ec.message());
    }
  });
}

void FileLayer::RemoveFile(const fs::path& file) {
  Step(FileStep::Delete, file);
  const EntryFacts facts = Examine(file, FileAction::Delete);
  if (facts.Type == EntryType::Missing) return;
  if (facts.Type == EntryType::Directory) Refuse(ErrorKind::DirectoryInTheWay, file);
  std::error_code ec;
  native::Remove(file, ec);
  if (ec) throw FileAccessError(file, FileAction::Delete, ec.message());
}

void FileLayer::RenameFile(const fs::path& from, const fs::path& to) {
  Step(FileStep::Rename, from);
  const EntryFacts source = Examine(from, FileAction::Rename);
  if (source.Type == EntryType::Missing)
    throw FileAccessError(from, FileAction::Rename,
                          std::make_error_code(std::errc::no_such_file_or_directory).message(),
                          to.filename().string());
  if (source.Type == EntryType::Directory) Refuse(ErrorKind::NotARegularFile, from);
  RefuseLinkOrOther(source, from);
  const EntryFacts target = Examine(to, FileAction::Rename);
  if (target.Type == EntryType::Link) Refuse(ErrorKind::SymbolicLink, to);
  if (target.Type == EntryType::Directory) Refuse(ErrorKind::DirectoryInTheWay, to);
  if (target.Type != EntryType::Missing)
    throw FileAccessError(to, FileAction::NameTaken, {}, from.filename().string());
  std::error_code ec;
  native::RenameNoReplace(from, to, ec);
  if (native::IsNameTaken(ec)) throw FileAccessError(to, FileAction::NameTaken, {}, from.filename().string());
  if (ec) throw FileAccessError(from, FileAction::Rename, ec.message(), to.filename().string());
  FlushFolder(to.parent_path());
  if (from.parent_path() != to.parent_path()) FlushFolder(from.parent_path());
}

void FileLayer::FlushFolder(const fs::path& folder) {
  if (!deferFlushes_)
    native::FlushFolder(folder);
  else if (std::find(unflushed_.begin(), unflushed_.end(), folder) == unflushed_.end())
    unflushed_.push_back(folder);
}

void FileLayer::FlushDeferredFolders() noexcept {
  for (const fs::path& folder : unflushed_) native::FlushFolder(folder);
  unflushed_.clear();
  deferFlushes_ = false;
}

void FileLayer::ClearReadOnly(const fs::path& file) {
  Step(FileStep::Attributes, file);
#ifdef _WIN32
  constexpr FileAction kAction = FileAction::ClearReadOnly;
#else
  constexpr FileAction kAction = FileAction::MakeWritable;
#endif
  const EntryFacts facts = Examine(file, kAction);
  if (facts.Type == EntryType::Missing)
    throw FileAccessError(file, kAction,
                          std::make_error_code(std::errc::no_such_file_or_directory).message());
  if (facts.Type == EntryType::Directory) Refuse(ErrorKind::DirectoryInTheWay, file);
  RefuseLinkOrOther(facts, file);
#ifdef _WIN32
  if (SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL) == 0)
    throw FileAccessError(file, kAction, std::system_category().message(static_cast<int>(GetLastError())));
#else
  // Changed through the open file, so the mode of whatever took the name after the
  // look above is never touched; a file nobody may read is changed by name, as lstat saw it.
  std::error_code ec;
  native::File opened = native::File::Open(file, native::OpenMode::Read, ec);
  if (opened.IsOpen()) {
    const EntryFacts now = opened.Facts(ec);
    if (ec) throw FileAccessError(file, kAction, ec.message());
    RefuseUnlessRegular(now, file, Reading::Source);
    if ((now.Permissions & S_IWUSR) == 0) opened.SetPermissions(now.Permissions | S_IWUSR, ec);
  } else if (native::IsLinkRefused(ec)) {
    Refuse(ErrorKind::SymbolicLink, file);
  } else if (ec == std::errc::permission_denied) {
    if (::chmod(file.c_str(), static_cast<mode_t>(facts.Permissions | S_IWUSR)) != 0)
      ec = std::error_code(errno, std::generic_category());
    else
      ec.clear();
  }
  if (ec) throw FileAccessError(file, kAction, ec.message());
#endif
}

void FileLayer::CreateFolder(const fs::path& folder) {
  const EntryFacts facts = Examine(folder, FileAction::CreateFolder);
  if (facts.Type == EntryType::Directory) return;
  Step(FileStep::Write, folder);
  if (facts.Type == EntryType::Link) Refuse(ErrorKind::SymbolicLink, folder);
  std::error_code ec;
  fs::create_directory(folder, ec);
  if (ec) throw FileAccessError(folder, FileAction::CreateFolder, ec.message());
}

void FileLayer::CheckFolderWritable(const fs::path& folder) {
  const fs::path probe = folder / kProbeName;
  Step(FileStep::Open, probe);
  std::error_code ec;
  Temporary tmp = CreateTemporary(probe, ec);
  if (!tmp.File.IsOpen()) throw FileAccessError(folder, FileAction::CreateInFolder, ec.message());
  Discard(tmp);
}

std::vector<fs::path> FileLayer::TemporariesOf(const fs::path& file) {
  const fs::path parent = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const fs::path::string_type base = file.filename().native();
  std::vector<fs::path> found;
  std::error_code ec;
  fs::directory_iterator it(parent, ec);
  if (ec) {
    if (Examine(parent, FileAction::Examine).Type == EntryType::Missing) return found;
    throw FileAccessError(parent, FileAction::Examine, ec.message());
  }
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    const fs::path& entry = it->path();
    if (IsTemporaryNameOf(entry.filename().native(), base)) found.push_back(entry);
  }
  if (ec) throw FileAccessError(parent, FileAction::Examine, ec.message());
  std::sort(found.begin(), found.end());
  return found;
}

void FileLayer::RemoveTemporariesOf(const fs::path& file) {
  Step(FileStep::Delete, file);
  for (const fs::path& tmp : TemporariesOf(file)) {
    const EntryType type = Examine(tmp, FileAction::Delete).Type;
    if (type != EntryType::Regular && type != EntryType::Link) continue;
    std::error_code ec;
    native::Remove(tmp, ec);
    if (ec) throw FileAccessError(tmp, FileAction::Delete, ec.message());
  }
}

void FileLayer::RemoveProbeLeftovers(const fs::path& folder) {
  RemoveTemporariesOf(folder / kProbeName);
}

std::optional<std::uintmax_t> FileLayer::FreeSpace(const fs::path& folder) const {
  // A folder still to be created takes its space where its nearest existing parent is.
  std::error_code ec;
  fs::path existing = folder;
  while (!existing.empty() && !fs::exists(existing, ec) && existing.has_relative_path())
    existing = existing.parent_path();
  if (existing.empty()) existing = ".";
  const fs::space_info space = fs::space(existing, ec);
  if (ec || space.available == static_cast<std::uintmax_t>(-1)) return std::nullopt;
  return space.available;
}

}  // namespace vehiquo
