/*
 * Carries out FileLayer's file operations, each reaching its entry through an opened folder rather
 * than a whole path. A Place pairs that folder with the entry's name, and the entry is examined
 * before use so that links, directories, pipes and devices are refused. Every write goes to a
 * freshly named temporary beside the target, which is flushed, closed and renamed over the target
 * name, after which the folder is flushed at once or queued for FlushDeferredFolders. Each public
 * operation first calls Step, which counts steps and can end the process or throw at a configured
 * count. After ConfineTo, folders under the game folder are opened relative to the open root;
 * other folders are opened by their own path.
 */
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

// Temporaries are named "<name>.<tag>.vqtmp"; TemporariesOf recognises this ending when it looks
// for leftovers.
constexpr std::string_view kTemporaryExtension = ".vqtmp";
// One lowercase hex digit for each 4 bits of the 64-bit value made by NewTag.
constexpr std::size_t kTagDigits = 16;
// A name taken by chance is tried again with another; more than a few in a row means
// something else is wrong.
constexpr int kNameAttempts = 8;
// CheckFolderWritable creates and at once deletes a temporary of this name; RemoveProbeLeftovers
// clears any that a crash left between the two.
constexpr std::string_view kProbeName = ".vehiquo-write-test";

// Carries only the kind and the file, unlike FileAccessError, which also carries the action and
// the system's message.
[[noreturn]] void Refuse(ErrorKind kind, const fs::path& file) {
  throw GameFileError({.Kind = kind, .File = file});
}

// Refuses what no primitive reads or writes through; a missing entry passes.
void RefuseLinkOrOther(const EntryFacts& facts, const fs::path& file) {
  // Directories are not refused here, because callers report them differently: as
  // DirectoryInTheWay for targets and as NotARegularFile for sources.
  if (facts.Type == EntryType::Link) Refuse(ErrorKind::SymbolicLink, file);
  if (facts.Type == EntryType::Other) Refuse(ErrorKind::NotARegularFile, file);
}

}  // namespace

// An entry as every step reaches it: its folder, open, and its name there. The folder is
// closed when it, or one on the way to it, is missing.
struct FileLayer::Place {
  // Closed when the folder or one above it is missing; a missing folder makes ReachFolder return
  // it closed instead of throwing.
  native::Folder In;
  fs::path Name;
  fs::path Path;  // as the caller named it, for messages
};

namespace {

using Place = FileLayer::Place;

// Wraps a native error in a FileAccessError that names the action the caller was on, not always
// Examine.
EntryFacts ExamineAt(const Place& at, FileAction action) {
  std::error_code ec;
  const EntryFacts facts = native::Examine(at.In, at.Name, ec);
  if (ec) throw FileAccessError(at.Path, action, ec.message());
  return facts;
}

// A file to be written or replaced: missing, or a regular file.
EntryFacts ExamineTarget(const Place& at) {
  const EntryFacts facts = ExamineAt(at, FileAction::Examine);
  // A directory is refused first, so a directory at a target's name never reaches the link check.
  if (facts.Type == EntryType::Directory) Refuse(ErrorKind::DirectoryInTheWay, at.Path);
  RefuseLinkOrOther(facts, at.Path);
  return facts;
}

// Stands in for the system's error when a Place's folder is closed, so a missing parent reads like
// a failed open.
std::error_code NoSuchFolder() {
  return std::make_error_code(std::errc::no_such_file_or_directory);
}

// ---- Temporary names --------------------------------------------------------------

std::uint64_t Mix(std::uint64_t x) {
  // Scrambles every bit, so that neighbouring seeds, such as consecutive clock ticks or attempt
  // numbers, give unrelated tags.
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
  // The clock, the process id moved into the high bits, and the attempt number keep two processes,
  // or two retries in the same tick, from starting from one seed.
  std::uint64_t seed =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  seed ^= (ProcessId() << 40) ^ static_cast<std::uint64_t>(attempt);
  // std::random_device may throw when it has no source of randomness; the seed then stays as the
  // clock and process id made it.
  try {
    std::random_device device;
    seed ^= Mix((static_cast<std::uint64_t>(device()) << 32) ^ device());
  } catch (const std::exception&) {
    // The clock and process alone; an exclusive create still refuses a taken name.
  }
  std::uint64_t value = Mix(seed);
  std::string tag(kTagDigits, '0');
  // Fills from the last digit back, taking the low four bits each time: a value ending in 0x2f
  // gives a tag ending in "2f".
  for (std::size_t i = kTagDigits; i-- > 0; value >>= 4) tag[i] = "0123456789abcdef"[value & 0xF];
  return tag;
}

// For example, "carindex.def" with tag "0123456789abcdef" gives
// "carindex.def.0123456789abcdef.vqtmp".
fs::path TemporaryBeside(const fs::path& name, const std::string& tag) {
  fs::path tmp = name;
  tmp += "." + tag + std::string(kTemporaryExtension);
  return tmp;
}

using NameChar = fs::path::value_type;

// Only ASCII A to Z are folded, and only on Windows; elsewhere names compare exactly.
NameChar Folded(NameChar c) {
#ifdef _WIN32
  // Windows names compare without letter case.
  if (c >= 'A' && c <= 'Z') return static_cast<NameChar>(c - 'A' + 'a');
#endif
  return c;
}

// Reads exactly `length` characters from each; callers check both sizes first.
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
  // With base "carindex.def" (12 characters) and ".vqtmp" (6), tagged is 12 + 1 + 16 + 6 = 35;
  // only names of 18 or 35 characters can match.
  const std::size_t extension = kTemporaryExtension.size();
  const std::size_t tagged = base.size() + 1 + kTagDigits + extension;
  if (name.size() != base.size() + extension && name.size() != tagged) return false;
  if (!SameNames(name.data(), base.data(), base.size())) return false;
  const fs::path::string_type ending(kTemporaryExtension.begin(), kTemporaryExtension.end());
  if (!SameNames(name.data() + name.size() - extension, ending.data(), extension)) return false;
  // An 18-character match is the untagged form; a tagged name also needs a dot right after the
  // base and 16 hex digits, of either letter case.
  if (name.size() != tagged) return true;
  if (name[base.size()] != '.') return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size() + 1),
                     name.begin() + static_cast<std::ptrdiff_t>(base.size() + 1 + kTagDigits), IsHexDigit);
}

// In points into the Place it was made from, so that Place must outlive it; Name is relative to
// that folder.
struct Temporary {
  const native::Folder* In = nullptr;
  fs::path Name;
  native::File File;
};

// A new file beside `at` under a fresh name; never an entry that is already there.
Temporary CreateTemporary(const Place& at, std::error_code& ec) {
  Temporary tmp;
  tmp.In = &at.In;
  if (!at.In.IsOpen()) {
    ec = NoSuchFolder();
    return tmp;
  }
  // Retries only while the error says the name is taken; any other error stops the loop with ec
  // set and File closed, and after eight taken names the last error is returned.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    tmp.Name = TemporaryBeside(at.Name, NewTag(attempt));
    tmp.File = native::File::Open(at.In, tmp.Name, native::OpenMode::CreateNew, ec);
    if (tmp.File.IsOpen() || !native::IsNameTaken(ec)) break;
  }
  return tmp;
}

// Ignores every error, so it can run inside a catch before rethrowing; the name is removed only
// while its folder is open.
void Discard(Temporary& tmp) noexcept {
  std::error_code ignored;
  tmp.File.Close(ignored);
  if (tmp.In != nullptr && tmp.In->IsOpen()) native::Remove(*tmp.In, tmp.Name, ignored);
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

// Facts come from the open handle, not from the name, so they describe the file actually read.
struct OpenedFile {
  native::File File;
  EntryFacts Facts;
};

// A directory given as a source is a game-file error (NotARegularFile), while a table that is a
// directory is reported as a failed open with the system's is-a-directory message.
void RefuseUnlessRegular(const EntryFacts& facts, const fs::path& file, Reading reading) {
  if (facts.Type == EntryType::Directory) {
    if (reading == Reading::Source) Refuse(ErrorKind::NotARegularFile, file);
    throw FileAccessError(file, FileAction::Open, std::make_error_code(std::errc::is_a_directory).message());
  }
  RefuseLinkOrOther(facts, file);
}

// The entry is looked at before it is opened, so a pipe or device is never opened, and
// again through the open file, so one swapped in between is refused all the same.
OpenedFile OpenToRead(const Place& at, bool write, Reading reading) {
  const fs::path& file = at.Path;
  RefuseUnlessRegular(ExamineAt(at, FileAction::Open), file, reading);
  std::error_code ec;
  OpenedFile opened;
  // When the folder is missing, nothing is opened and the failure reads as no such file or
  // directory.
  if (at.In.IsOpen())
    opened.File =
        native::File::Open(at.In, at.Name, write ? native::OpenMode::ReadWrite : native::OpenMode::Read, ec);
  else
    ec = NoSuchFolder();
  if (!opened.File.IsOpen()) {
    // The native open does not follow a link in the last component, and that refusal is reported
    // as SymbolicLink rather than as an open error.
    if (native::IsLinkRefused(ec)) Refuse(ErrorKind::SymbolicLink, file);
    throw FileAccessError(file, FileAction::Open, ec.message());
  }
  opened.Facts = opened.File.Facts(ec);
  if (ec) throw FileAccessError(file, FileAction::Open, ec.message());
  RefuseUnlessRegular(opened.Facts, file, reading);
  return opened;
}

// Clamps to the int64 maximum so that any unsigned size fits the error's Count and Limit.
std::int64_t AsCount(std::uintmax_t n) {
  return static_cast<std::int64_t>(std::min<std::uintmax_t>(n, std::numeric_limits<std::int64_t>::max()));
}

[[noreturn]] void RefuseTooLarge(const fs::path& file, std::uintmax_t size, std::uintmax_t limit) {
  throw GameFileError(
      {.Kind = ErrorKind::FileTooLarge, .File = file, .Count = AsCount(size), .Limit = AsCount(limit)});
}

}  // namespace

// Normalises and drops a trailing separator: "games/x/" becomes "games/x". If the same folder is
// already open, nothing changes; if opening fails, the previous root stays.
void FileLayer::ConfineTo(const fs::path& gameFolder) {
  fs::path normal = gameFolder.lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  if (root_.IsOpen() && normal == rootNormal_) return;
  std::error_code ec;
  native::Folder opened = native::Folder::Open(gameFolder, ec);
  if (!opened.IsOpen()) throw FileAccessError(gameFolder, FileAction::Open, ec.message());
  root_ = std::move(opened);
  rootGiven_ = gameFolder;
  rootNormal_ = std::move(normal);
}

// A folder under the root is opened relative to root_ through Below, which names the first link it
// meets; a missing folder comes back closed instead of throwing.
native::Folder FileLayer::ReachFolder(const fs::path& folder, FileAction action,
                                      const fs::path& forFile) const {
  std::error_code ec;
  native::Folder reached;
  fs::path relative;
  if (root_.IsOpen()) {
    fs::path normal = folder.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    relative = normal.lexically_relative(rootNormal_);
    // With root "games/x", folder "games/x/tables" gives "tables", while "games/y" gives "../y",
    // which is cleared so that the folder is opened by its own path.
    if (relative.empty() || *relative.begin() == "..") relative.clear();
  }
  fs::path link;
  if (!relative.empty())
    reached = root_.Below(relative, ec, link);
  else
    reached = native::Folder::Open(folder, ec);
  if (reached.IsOpen() || native::IsMissing(ec)) return reached;
  // The link is named from the root as the caller gave it, joined with the component that Below
  // reported.
  if (native::IsLinkRefused(ec) && !link.empty()) Refuse(ErrorKind::SymbolicLink, rootGiven_ / link);
  throw FileAccessError(forFile, action, ec.message());
}

FileLayer::Place FileLayer::Reach(const fs::path& file, FileAction action) const {
  Place at;
  at.Path = file;
  at.Name = file.filename();
  // For a path with a trailing separator, "a/b/" gives the name "b" and the parent "a".
  if (at.Name.empty()) at.Name = file.lexically_normal().parent_path().filename();
  const fs::path parent =
      file.has_filename() ? file.parent_path() : file.lexically_normal().parent_path().parent_path();
  at.In = ReachFolder(parent, action, file);
  return at;
}

native::EntryFacts FileLayer::Examine(const fs::path& path) {
  return ExamineAt(Reach(path, FileAction::Examine), FileAction::Examine);
}

// The step's name goes into the message of an injected failure.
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

// Counts steps from 1. At exitAt_, the process ends at once through _Exit, with no destructors and
// no buffer flushing. At failAt_, or at any later step when failOnward_ is set, it throws
// bad_alloc or an injected FileAccessError. A value of zero turns off each of these.
void FileLayer::Step(FileStep step, const fs::path& file) {
  ++stepsTaken_;
  if (exitAt_ != 0 && stepsTaken_ == exitAt_) std::_Exit(kSimulatedCrashExitCode);
  if (failAt_ != 0 && (stepsTaken_ == failAt_ || (failOnward_ && stepsTaken_ > failAt_))) {
    if (outOfMemory_) throw std::bad_alloc();
    throw FileAccessError(file, FileAction::Injected, {}, std::string(FileStepName(step)));
  }
}

// With requireWriteAccess the table is opened read-write, so one that cannot be written is refused
// already when it is read.
std::string FileLayer::ReadWholeFile(const fs::path& file, bool requireWriteAccess) {
  Step(FileStep::Open, file);
  OpenedFile opened = OpenToRead(Reach(file, FileAction::Open), requireWriteAccess, Reading::Table);
  if (opened.Facts.Size > kMaxTableFileSize) RefuseTooLarge(file, opened.Facts.Size, kMaxTableFileSize);
  Step(FileStep::Read, file);
  // Straight into a buffer of the size the file has; one that shrinks meanwhile is cut
  // to what was read, one that grows is read on to its end.
  const auto expected =
      static_cast<std::size_t>(std::min<std::uintmax_t>(opened.Facts.Size, std::size_t{1} << 30));
  std::string bytes;
  bytes.reserve(expected);
  native::AdviseLargeFill(bytes.data(), expected);
  bytes.resize(expected);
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
  // A file that shrank after it was measured leaves the buffer cut to the bytes actually read.
  bytes.resize(filled);
  char more[4096];
  // Reads on to the end of the file, checking the table limit after each chunk, so a file that
  // grew is still bounded.
  while (const std::size_t got = read(more, sizeof more)) {
    bytes.append(more, got);
    if (bytes.size() > kMaxTableFileSize) RefuseTooLarge(file, bytes.size(), kMaxTableFileSize);
  }
  return bytes;
}

// Reads in doubling rounds: with first = 100 it reads up to 100 bytes, asks enough(bytes, whole),
// then reads up to 200, 400 and so on. It stops once enough agrees or the file has ended; a
// `first` of 0 counts as 1.
std::string FileLayer::ReadFileStart(const fs::path& file, std::uintmax_t limit, std::size_t first,
                                     const std::function<bool(std::string_view, bool)>& enough) {
  Step(FileStep::Open, file);
  OpenedFile opened = OpenToRead(Reach(file, FileAction::Open), false, Reading::Source);
  if (opened.Facts.Size > limit) RefuseTooLarge(file, opened.Facts.Size, limit);
  Step(FileStep::Read, file);
  std::string bytes;
  std::error_code ec;
  bool whole = false;
  for (std::size_t want = std::max<std::size_t>(first, 1);; want *= 2) {
    const std::size_t from = bytes.size();
    bytes.resize(want);
    // Each round reads only the new part, starting where the previous round stopped.
    std::size_t filled = from;
    while (filled < want) {
      const std::size_t got = opened.File.Read(bytes.data() + filled, want - filled, ec);
      if (ec) throw FileAccessError(file, FileAction::Read, ec.message());
      if (got == 0) {
        whole = true;
        break;
      }
      filled += got;
    }
    bytes.resize(filled);
    if (filled > limit) RefuseTooLarge(file, filled, limit);  // grew since it was measured
    if (enough(bytes, whole) || whole) return bytes;
  }
}

// Returns the size seen through the open handle, without reading any bytes.
std::uintmax_t FileLayer::MeasureFile(const fs::path& file, bool requireWriteAccess) {
  Step(FileStep::Measure, file);
  return OpenToRead(Reach(file, FileAction::Open), requireWriteAccess, Reading::Table).Facts.Size;
}

std::uintmax_t FileLayer::MeasureSource(const fs::path& file, std::uintmax_t limit) {
  Step(FileStep::Measure, file);
  const Place at = Reach(file, FileAction::Open);
  // A missing source is reported as SourceMissing, a game-file error, rather than the
  // FileAccessError that OpenToRead would throw.
  if (ExamineAt(at, FileAction::Open).Type == EntryType::Missing) Refuse(ErrorKind::SourceMissing, file);
  const std::uintmax_t size = OpenToRead(at, false, Reading::Source).Facts.Size;
  if (size > limit) RefuseTooLarge(file, size, limit);
  return size;
}

// Steps Open, Write and Rename bracket the target's examination, the writing and the rename. An
// exception at any point, injected ones included, discards the temporary and leaves the old file
// as it was.
void FileLayer::WriteReplacing(const fs::path& file, const std::function<void(native::File&)>& write) {
  Step(FileStep::Open, file);
  const Place at = Reach(file, FileAction::Open);
  const EntryFacts target = ExamineTarget(at);
  std::error_code ec;
  Temporary tmp = CreateTemporary(at, ec);
  if (!tmp.File.IsOpen())
    throw FileAccessError(file, FileAction::CreateTemporary, ec.message(), tmp.Name.filename().string());
  try {
    Step(FileStep::Write, file);
    write(tmp.File);
    Commit(tmp, file, target);
    Step(FileStep::Rename, file);
    native::RenameReplacing(at.In, tmp.Name, at.In, at.Name, ec);
    if (ec) throw FileAccessError(file, FileAction::Replace, ec.message());
  } catch (...) {
    Discard(tmp);
    throw;
  }
  // Flushed after the rename so that the new name is recorded; while deferFlushes_ is set, the
  // folder is only queued.
  FlushFolder(at.In);
}

void FileLayer::ReplaceFile(const fs::path& file, std::string_view bytes) {
  ReplaceFile(file, std::vector<std::string_view>{bytes});
}

// Writes the pieces in order straight to the temporary, without first joining them into one
// buffer.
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
  OpenedFile opened = OpenToRead(Reach(file, FileAction::Open), requireWriteAccess, Reading::Table);
  Step(FileStep::Read, file);
  // A size mismatch, seen through the handle, returns false without reading anything.
  if (opened.Facts.Size != expected.size()) return false;
  std::vector<char> buffer(std::size_t{1} << 16);
  std::error_code ec;
  // One byte more than expected tells a file that grew since it was measured.
  for (std::size_t pos = 0;;) {
    const std::size_t got = opened.File.Read(buffer.data(), buffer.size(), ec);
    if (ec) throw FileAccessError(file, FileAction::Read, ec.message());
    if (got == 0) return pos == expected.size();
    // More bytes than remain expected means the file grew after it was measured.
    if (got > expected.size() - pos || expected.substr(pos, got) != std::string_view(buffer.data(), got))
      return false;
    pos += got;
  }
}

// Takes a Copy step on the target, then Open and Read on the source, then WriteReplacing's own
// steps. The limit is checked against the measured size and again against the bytes actually
// copied.
void FileLayer::CopyFile(const fs::path& from, const fs::path& to, std::uintmax_t limit) {
  Step(FileStep::Copy, to);
  Step(FileStep::Open, from);
  OpenedFile source = OpenToRead(Reach(from, FileAction::Open), false, Reading::Source);
  if (source.Facts.Size > limit) RefuseTooLarge(from, source.Facts.Size, limit);
  Step(FileStep::Read, from);
  WriteReplacing(to, [&](native::File& out) {
    std::string buffer(std::size_t{1} << 16, '\0');
    std::uintmax_t copied = 0;
    std::error_code ec;
    // Reads one byte past the limit at most, to tell a file that grew beyond it.
    for (;;) {
      const std::uintmax_t left = limit - copied;
      // With limit 100 and 0 copied, want is 101, so a 101st byte shows that the file grew past
      // the limit; when the limit is far off, a full buffer is read.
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

// A missing entry returns without error, so repeating a delete is harmless; of the other entry
// types, only a directory is refused.
void FileLayer::RemoveFile(const fs::path& file) {
  Step(FileStep::Delete, file);
  const Place at = Reach(file, FileAction::Delete);
  const EntryFacts facts = ExamineAt(at, FileAction::Delete);
  if (facts.Type == EntryType::Missing) return;
  if (facts.Type == EntryType::Directory) Refuse(ErrorKind::DirectoryInTheWay, file);
  std::error_code ec;
  native::Remove(at.In, at.Name, ec);
  if (ec) throw FileAccessError(file, FileAction::Delete, ec.message());
}

// Never replaces an entry: a taken name is refused once when examined and again if RenameNoReplace
// finds it taken, which covers an entry made in between. The source folder is also flushed when
// the parents differ.
void FileLayer::RenameFile(const fs::path& from, const fs::path& to) {
  Step(FileStep::Rename, from);
  const Place fromAt = Reach(from, FileAction::Rename);
  const Place toAt = Reach(to, FileAction::Rename);
  const EntryFacts source = ExamineAt(fromAt, FileAction::Rename);
  if (source.Type == EntryType::Missing)
    throw FileAccessError(from, FileAction::Rename,
                          std::make_error_code(std::errc::no_such_file_or_directory).message(),
                          to.filename().string());
  if (source.Type == EntryType::Directory) Refuse(ErrorKind::NotARegularFile, from);
  RefuseLinkOrOther(source, from);
  const EntryFacts target = ExamineAt(toAt, FileAction::Rename);
  if (target.Type == EntryType::Link) Refuse(ErrorKind::SymbolicLink, to);
  if (target.Type == EntryType::Directory) Refuse(ErrorKind::DirectoryInTheWay, to);
  if (target.Type != EntryType::Missing)
    throw FileAccessError(to, FileAction::NameTaken, {}, from.filename().string());
  std::error_code ec;
  if (!toAt.In.IsOpen()) ec = NoSuchFolder();
  if (!ec) native::RenameNoReplace(fromAt.In, fromAt.Name, toAt.In, toAt.Name, ec);
  if (native::IsNameTaken(ec)) throw FileAccessError(to, FileAction::NameTaken, {}, from.filename().string());
  if (ec) throw FileAccessError(from, FileAction::Rename, ec.message(), to.filename().string());
  FlushFolder(toAt.In);
  if (from.parent_path() != to.parent_path()) FlushFolder(fromAt.In);
}

// With flushes deferred, each folder path is recorded once, to be flushed later by
// FlushDeferredFolders.
void FileLayer::FlushFolder(const native::Folder& folder) {
  if (!deferFlushes_)
    native::FlushFolder(folder);
  else if (std::find(unflushed_.begin(), unflushed_.end(), folder.Path()) == unflushed_.end())
    unflushed_.push_back(folder.Path());
}

// Reopens each queued folder by its path and ignores any failure, then empties the queue and turns
// deferral off, so later flushes go straight to disk.
void FileLayer::FlushDeferredFolders() noexcept {
  for (const fs::path& folder : unflushed_) {
    try {
      native::FlushFolder(ReachFolder(folder, FileAction::Write, folder));
    } catch (...) {
      // Best effort, as every flush of a folder.
    }
  }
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
  const Place at = Reach(file, kAction);
  const EntryFacts facts = ExamineAt(at, kAction);
  if (facts.Type == EntryType::Missing)
    throw FileAccessError(file, kAction,
                          std::make_error_code(std::errc::no_such_file_or_directory).message());
  if (facts.Type == EntryType::Directory) Refuse(ErrorKind::DirectoryInTheWay, file);
  RefuseLinkOrOther(facts, file);
#ifdef _WIN32
  // FILE_ATTRIBUTE_NORMAL replaces every attribute the file had, not only read-only.
  if (SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL) == 0)
    throw FileAccessError(file, kAction, std::system_category().message(static_cast<int>(GetLastError())));
#else
  // Changed through the open file, so the mode of whatever took the name after the
  // look above is never touched; a file nobody may read is changed by name, as lstat saw it.
  std::error_code ec;
  native::File opened = native::File::Open(at.In, at.Name, native::OpenMode::Read, ec);
  if (opened.IsOpen()) {
    const EntryFacts now = opened.Facts(ec);
    if (ec) throw FileAccessError(file, kAction, ec.message());
    RefuseUnlessRegular(now, file, Reading::Source);
    // Only the owner's write bit is added, and only when it is missing; other bits stay as they
    // are.
    if ((now.Permissions & S_IWUSR) == 0) opened.SetPermissions(now.Permissions | S_IWUSR, ec);
  } else if (native::IsLinkRefused(ec)) {
    Refuse(ErrorKind::SymbolicLink, file);
  } else if (ec == std::errc::permission_denied) {
    native::SetPermissions(at.In, at.Name, facts.Permissions | S_IWUSR, ec);
  }
  if (ec) throw FileAccessError(file, kAction, ec.message());
#endif
}

// An existing directory returns before Step, so asking for a folder that is already there takes no
// step.
void FileLayer::CreateFolder(const fs::path& folder) {
  const Place at = Reach(folder, FileAction::CreateFolder);
  const EntryFacts facts = ExamineAt(at, FileAction::CreateFolder);
  if (facts.Type == EntryType::Directory) return;
  Step(FileStep::Write, folder);
  if (facts.Type == EntryType::Link) Refuse(ErrorKind::SymbolicLink, folder);
  std::error_code ec = at.In.IsOpen() ? std::error_code() : NoSuchFolder();
  if (!ec) native::CreateFolder(at.In, at.Name, ec);
  if (ec) throw FileAccessError(folder, FileAction::CreateFolder, ec.message());
}

// The temporary is made through the same path as real writes and deleted at once; a failure to
// make it is reported against the folder, not the probe.
void FileLayer::CheckFolderWritable(const fs::path& folder) {
  const fs::path probe = folder / kProbeName;
  Step(FileStep::Open, probe);
  std::error_code ec;
  const Place at = Reach(probe, FileAction::CreateInFolder);
  Temporary tmp = CreateTemporary(at, ec);
  if (!tmp.File.IsOpen()) throw FileAccessError(folder, FileAction::CreateInFolder, ec.message());
  Discard(tmp);
}

// Lists the folder through std::filesystem by its path, not through the root, and sorts the
// matches so their order does not depend on the listing.
std::vector<fs::path> FileLayer::TemporariesOf(const fs::path& file) {
  const fs::path parent = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const fs::path::string_type base = file.filename().native();
  std::vector<fs::path> found;
  std::error_code ec;
  fs::directory_iterator it(parent, ec);
  if (ec) {
    std::error_code examined;
    // Returns empty only when examining the parent succeeds and finds it missing; otherwise the
    // listing error is thrown.
    if (native::Examine(parent, examined).Type == EntryType::Missing && !examined) return found;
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

// Takes one Step for the whole set. Only regular files and links are removed, so a directory that
// happens to have a matching name stays; a missing folder returns without listing.
void FileLayer::RemoveTemporariesOf(const fs::path& file) {
  Step(FileStep::Delete, file);
  const Place at = Reach(file, FileAction::Delete);
  if (!at.In.IsOpen()) return;
  for (const fs::path& tmp : TemporariesOf(file)) {
    std::error_code ec;
    const EntryType type = native::Examine(at.In, tmp.filename(), ec).Type;
    if (ec) throw FileAccessError(tmp, FileAction::Delete, ec.message());
    if (type != EntryType::Regular && type != EntryType::Link) continue;
    native::Remove(at.In, tmp.filename(), ec);
    if (ec) throw FileAccessError(tmp, FileAction::Delete, ec.message());
  }
}

void FileLayer::RemoveProbeLeftovers(const fs::path& folder) {
  RemoveTemporariesOf(folder / kProbeName);
}

std::optional<std::uintmax_t> FileLayer::FreeSpace(const fs::path& folder) const {
  // A folder still to be created takes its space where its nearest existing parent is.
  std::error_code ec;
  // For "mods/new/tables" where only "mods" exists, the space is measured on "mods"; a relative
  // path with nothing existing ends at "." instead.
  fs::path existing = folder;
  while (!existing.empty() && !fs::exists(existing, ec) && existing.has_relative_path())
    existing = existing.parent_path();
  if (existing.empty()) existing = ".";
  const fs::space_info space = fs::space(existing, ec);
  // All bits set in `available` is what std::filesystem reports when it could not measure, so both
  // that and an error give no answer.
  if (ec || space.available == static_cast<std::uintmax_t>(-1)) return std::nullopt;
  return space.available;
}

}  // namespace vehiquo
