#pragma once

// The one door to the file system for game files. Tables are read whole and written
// whole: a new content goes to a temporary file beside the target, which then
// replaces the target in one rename, so a failure never leaves half a table.
//
// Every primitive step is counted; tests name a step number that shall fail and so
// prove that each operation survives a failure at any point.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/nativefile.h"
#include "core/format/errors.h"

namespace vehiquo {

// The most a table, a backup, an undo copy, a journal or an install record may hold: far
// above any real game (a real game's tables are under 1 MiB; a hundred times one, 64 MiB
// in all), low enough that a planted giant is refused before it is read.
inline constexpr std::uintmax_t kMaxTableFileSize = std::uintmax_t{256} << 20;

enum class FileStep { Open, Read, Write, Rename, Copy, Delete, Attributes, Measure };

[[nodiscard]] std::string_view FileStepName(FileStep step);

// No primitive follows a symbolic link (on Windows, any reparse point): a link where a
// file is read, written, renamed or made writable is refused with ErrorKind::SymbolicLink,
// a folder where a file is to be written with DirectoryInTheWay. Confined to a game
// folder, a layer follows no link at any component below it either: a linked folder on
// the way is refused the same, naming the link. Temporary files get a
// fresh name each time ("<name>.<16 hex digits>.vqtmp") and are only ever created anew,
// so nothing planted at such a name is written through.
class FileLayer {
 public:
  // What CopyFile reads at most unless told otherwise: it copies tables.
  static constexpr std::uintmax_t kDefaultCopyLimit = kMaxTableFileSize;

  FileLayer() = default;
  virtual ~FileLayer() = default;
  FileLayer(const FileLayer&) = delete;
  FileLayer& operator=(const FileLayer&) = delete;

  // From now on every path below `gameFolder` is reached without following a link at
  // any component under it; the folder itself is looked up now, once, links followed, so
  // a link swapped for it later changes nothing. Paths outside it (sources the player
  // chose) keep the rule for the last component alone. Again with the same folder, nothing
  // changes; FileAccessError when the folder cannot be opened.
  void ConfineTo(const std::filesystem::path& gameFolder);
  // The folder ConfineTo named; empty when unconfined.
  [[nodiscard]] const std::filesystem::path& Root() const noexcept { return rootGiven_; }

  // The entry itself, as the primitives would reach it: a link on the way below the game
  // folder is refused (SymbolicLink naming it), a missing folder on the way is a missing
  // entry. Not a counted step.
  [[nodiscard]] native::EntryFacts Examine(const std::filesystem::path& path);

  // Reads the whole file, at most kMaxTableFileSize bytes (FileTooLarge, measured on the
  // open file before anything is read). Tables are opened for reading and writing, as the game's
  // tools do, so a file another program holds or that is read-only is refused here,
  // before any work starts on it. A folder is an access error; a pipe or device is
  // NotARegularFile.
  [[nodiscard]] std::string ReadWholeFile(const std::filesystem::path& file, bool requireWriteAccess = true);
  // Reads the start of a file the player chose, no more than it takes: `first` bytes, then
  // twice as many each time `enough` (given the bytes so far and whether they are the
  // whole file) asks for more, until it is content or the file ends. A file over `limit`
  // bytes is refused unread (FileTooLarge); the refusals otherwise are ReadWholeFile's,
  // but a folder, pipe or device is NotARegularFile, as a source.
  std::string ReadFileStart(const std::filesystem::path& file, std::uintmax_t limit, std::size_t first,
                            const std::function<bool(std::string_view bytes, bool whole)>& enough);
  // Size in bytes, measured through the same open as a read.
  [[nodiscard]] std::uintmax_t MeasureFile(const std::filesystem::path& file, bool requireWriteAccess = true);
  // The size of a file to install, which must be a readable regular file of at most
  // `limit` bytes: SourceMissing, NotARegularFile (a folder, pipe or device, never opened
  // as such), SymbolicLink or FileTooLarge otherwise.
  [[nodiscard]] std::uintmax_t MeasureSource(const std::filesystem::path& file, std::uintmax_t limit);
  // Whether the file holds exactly `expected`, read as ReadWholeFile reads it (the same
  // steps and refusals) but compared piece by piece, never held whole.
  [[nodiscard]] bool FileHolds(const std::filesystem::path& file, std::string_view expected,
                               bool requireWriteAccess = true);
  // A new temporary file beside the target, flushed, given the target's permissions,
  // then renamed over the target.
  void ReplaceFile(const std::filesystem::path& file, std::string_view bytes);
  // The same with the new content given as pieces written one after the other.
  void ReplaceFile(const std::filesystem::path& file, const std::vector<std::string_view>& pieces);
  // Copies through a temporary file as well, so a failed copy leaves the target as it
  // was. The source must be a regular file (checked on the open file, so one swapped
  // for a pipe after a check cannot stall the copy) and is read up to `limit` bytes:
  // FileTooLarge beyond that.
  void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to,
                std::uintmax_t limit = kDefaultCopyLimit);
  // Removes a file, or a link itself and never its target. Missing files are not an
  // error; a folder is not removed (DirectoryInTheWay).
  void RemoveFile(const std::filesystem::path& file);
  // Moves a file to a name that must be free; never replaces.
  void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);
  // Clears read-only (and on Windows hidden and system) so the file can be replaced.
  void ClearReadOnly(const std::filesystem::path& file);
  // Creates one folder level when missing.
  void CreateFolder(const std::filesystem::path& folder);
  // Checks that a new file can be created in the folder, by creating a new one of its
  // own and removing it.
  void CheckFolderWritable(const std::filesystem::path& folder);

  // From now on renames, replacements and copies note the folders they changed instead
  // of flushing each to disk at once: thousands of renames in one folder would each wait
  // for the disk. The caller flushes them together, before anything relies on them
  // being durable.
  void DeferFolderFlushes() noexcept { deferFlushes_ = true; }
  // Flushes the noted folders and stops deferring.
  void FlushDeferredFolders() noexcept;

  // Removes the temporary files a run cut short left beside `file`: regular files and
  // links (never what they point to) with its temporary names, nothing else. One step.
  void RemoveTemporariesOf(const std::filesystem::path& file);
  // The same for the files of CheckFolderWritable in `folder`.
  void RemoveProbeLeftovers(const std::filesystem::path& folder);
  // The temporary files beside `file`, without removing them.
  [[nodiscard]] static std::vector<std::filesystem::path> TemporariesOf(const std::filesystem::path& file);

  // Bytes the folder's disk has free for this user; nullopt when the system cannot say.
  // A folder still to be created is measured where it will be.
  // Virtual so that tests can play a full disk.
  [[nodiscard]] virtual std::optional<std::uintmax_t> FreeSpace(const std::filesystem::path& folder) const;

  // Fault injection: the step numbered n (1-based, counted from now) fails; 0 turns it off.
  void FailAtStep(std::size_t n) noexcept {
    failAt_ = n == 0 ? 0 : stepsTaken_ + n;
    failOnward_ = false;
    outOfMemory_ = false;
  }
  // The step numbered n runs out of memory (std::bad_alloc) instead: a failure that is
  // not a file error must be undone all the same.
  void RunOutOfMemoryAtStep(std::size_t n) noexcept {
    FailAtStep(n);
    outOfMemory_ = n != 0;
  }
  // The step numbered n and every step after it fail, as when a disk goes away: undoing
  // a failed change fails too.
  void FailFromStep(std::size_t n) noexcept {
    FailAtStep(n);
    failOnward_ = n != 0;
  }
  [[nodiscard]] std::size_t StepsTaken() const noexcept { return stepsTaken_; }
  // Crash simulation: the process ends at once, without unwinding, when step n (counted
  // from now) is about to run, as if it were killed there.
  void ExitAtStep(std::size_t n) noexcept { exitAt_ = n == 0 ? 0 : stepsTaken_ + n; }
  static constexpr int kSimulatedCrashExitCode = 86;

 public:
  // Where a step finds its file; the layer's own.
  struct Place;

 protected:
  // Called before every primitive step; throws FileAccessError when the step is to fail.
  void Step(FileStep step, const std::filesystem::path& file);

 private:
  // The open folder holding `file`, and its name there.
  [[nodiscard]] Place Reach(const std::filesystem::path& file, FileAction action) const;
  [[nodiscard]] native::Folder ReachFolder(const std::filesystem::path& folder, FileAction action,
                                           const std::filesystem::path& forFile) const;
  // Makes the folder's entries durable now, or notes it while flushes are deferred.
  void FlushFolder(const native::Folder& folder);
  // Writes `file` anew: `write` fills a fresh temporary file, which then replaces `file`.
  void WriteReplacing(const std::filesystem::path& file, const std::function<void(native::File&)>& write);

  std::size_t stepsTaken_ = 0;
  std::size_t failAt_ = 0;
  bool failOnward_ = false;
  bool outOfMemory_ = false;
  std::size_t exitAt_ = 0;
  bool deferFlushes_ = false;
  std::vector<std::filesystem::path> unflushed_;
  std::filesystem::path rootGiven_;
  std::filesystem::path rootNormal_;
  native::Folder root_;
};

}  // namespace vehiquo
