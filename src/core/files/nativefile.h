#pragma once

// The system's file calls as the file layer may use them: an entry is looked at as it
// is, never through a symbolic link (on Windows, any reparse point); a file is opened
// without following a link and without waiting on a pipe; a new file is only ever a
// new one. Errors come back as the system's codes, for the file layer to word.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace vehiquo::native {

enum class EntryType { Missing, Regular, Directory, Link, Other };

struct EntryFacts {
  EntryType Type = EntryType::Missing;
  std::uintmax_t Size = 0;
  unsigned Permissions = 0;  // POSIX mode bits; 0 on Windows
};

// The entry itself, never what a link points to; a missing entry is no error.
[[nodiscard]] EntryFacts Examine(const std::filesystem::path& path, std::error_code& ec);

// An open folder whose entries are then named one by one, so no component above an
// entry is looked up again between a check and the step it allows.
class Folder final {
 public:
  Folder() = default;
  ~Folder();
  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // The folder at `path` as the system finds it, links followed: a folder the user named.
  [[nodiscard]] static Folder Open(const std::filesystem::path& path, std::error_code& ec);
  // The folder `relative` below this one, every component of it a real folder. A link
  // among them fails with a code IsLinkRefused tells, and `link` is set to that component
  // (relative to this folder).
  [[nodiscard]] Folder Below(const std::filesystem::path& relative, std::error_code& ec,
                             std::filesystem::path& link) const;

  [[nodiscard]] bool IsOpen() const noexcept;
  [[nodiscard]] const std::filesystem::path& Path() const noexcept { return path_; }

 private:
  friend class Access;
  std::filesystem::path path_;
#ifndef _WIN32
  int fd_ = -1;
#else
  bool open_ = false;
#endif
};

// The entry `name` of `in`, never followed; missing (a missing folder too) is no error.
[[nodiscard]] EntryFacts Examine(const Folder& in, const std::filesystem::path& name, std::error_code& ec);

enum class OpenMode {
  Read,       // an existing file
  ReadWrite,  // an existing file
  CreateNew,  // for writing; fails when anything has the name, a dangling link too
  Lock,       // reading and writing, created when missing
};

class File final {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // A closed File on failure, with the reason in ec.
  [[nodiscard]] static File Open(const std::filesystem::path& path, OpenMode mode, std::error_code& ec);
  // The entry `name` of `in`.
  [[nodiscard]] static File Open(const Folder& in, const std::filesystem::path& name, OpenMode mode,
                                 std::error_code& ec);

  [[nodiscard]] bool IsOpen() const noexcept;
  // What was opened, asked of the open file, so a swap after a check cannot hide.
  [[nodiscard]] EntryFacts Facts(std::error_code& ec) const;
  // Bytes read; 0 at the end.
  [[nodiscard]] std::size_t Read(char* buffer, std::size_t size, std::error_code& ec);
  void WriteAll(std::string_view bytes, std::error_code& ec);
  // POSIX mode bits; Windows keeps no such bits.
  void SetPermissions(unsigned permissions, std::error_code& ec);
  void FlushToDisk(std::error_code& ec);
  void Close(std::error_code& ec);
  // A lock, taken at once or not at all, held by this open file alone and freed when it
  // closes or its process dies. An exclusive one excludes every other; shared ones
  // exclude only an exclusive one. False without ec: another holds what excludes it.
  [[nodiscard]] bool TryLock(std::error_code& ec, bool shared = false);
  void Unlock() noexcept;

 private:
  void CloseQuietly() noexcept;
  friend class Access;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

// The failure of Open(CreateNew) when the name is taken, and of RenameNoReplace.
[[nodiscard]] bool IsNameTaken(const std::error_code& ec) noexcept;
// The failure of an open that met a link where it never follows one.
[[nodiscard]] bool IsLinkRefused(const std::error_code& ec) noexcept;

// The failure of a step on an entry that is not there, or whose folder is not.
[[nodiscard]] bool IsMissing(const std::error_code& ec) noexcept;

// The steps below act on the entry `name` of an open folder.
// A file, or a link itself; a missing one is no error.
void Remove(const Folder& in, const std::filesystem::path& name, std::error_code& ec);
// Fails with a name-taken code when `to` exists, where the system can say so atomically.
void RenameNoReplace(const Folder& fromIn, const std::filesystem::path& from, const Folder& toIn,
                     const std::filesystem::path& to, std::error_code& ec);
// Replaces `to` in one step; a read-only `to` is replaced too, as a POSIX rename does.
void RenameReplacing(const Folder& fromIn, const std::filesystem::path& from, const Folder& toIn,
                     const std::filesystem::path& to, std::error_code& ec);
void CreateFolder(const Folder& in, const std::filesystem::path& name, std::error_code& ec);
// Whether this user may create files in `in`: false without ec where the system forbids
// it (no write permission, a read-only medium). Nothing it makes outlives the call: on
// Windows, where only trying tells, a file the system deletes as it is closed.
[[nodiscard]] bool MayCreateIn(const Folder& in, std::error_code& ec);
// By name, for a file that cannot be opened to change it through the open file.
void SetPermissions(const Folder& in, const std::filesystem::path& name, unsigned permissions,
                    std::error_code& ec);
// Makes a rename in the folder survive a power cut; best effort.
void FlushFolder(const Folder& folder) noexcept;

// A hint that the fresh, untouched memory [at, at + size) is about to be filled whole: on
// Linux its pages are asked for in large units, so filling a table's buffer does not
// fault page by page (which costs more than reading the file). A no-op elsewhere.
void AdviseLargeFill(void* at, std::size_t size) noexcept;

}  // namespace vehiquo::native
