#pragma once

// The game folder and its data file set. A folder is usable when tables/version.txt
// names the text database's language suffix and the five required tables exist; the
// manufacturer menu file is optional.
//
// Game paths are written with backslashes, as the game knows them. On case-sensitive
// file systems (Wine users) every component is looked up ignoring letter case, so
// TABLES/Menu/SelectCarManufacturer.mnu is found for tables\menu\selectcarmanufacturer.mnu.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/files/folderlock.h"
#include "core/format/errors.h"
#include "core/format/pathtext.h"

namespace vehiquo {

inline constexpr std::string_view kVersionFile = "tables\\version.txt";
inline constexpr std::string_view kCarCyclopediaFile = "tables\\carcyclopedia.def";
inline constexpr std::string_view kCarIndexFile = "tables\\carindex.def";
inline constexpr std::string_view kVehiclesFile = "tables\\vehicles.bin";
inline constexpr std::string_view kMenuDefFile = "tables\\menu.def";
inline constexpr std::string_view kManufacturerMenuFile = "tables\\menu\\selectcarmanufacturer.mnu";
// The file whose lock lets one run at a time change the folder, and readers wait for it.
inline constexpr std::string_view kLockFile = "tables\\vehiquo.lock";
[[nodiscard]] std::string TextDbFile(std::string_view suffix);  // tables\textdb_<suffix>.def
// The suffix comes from version.txt, which anyone can edit: it may name a file in tables,
// never lead out of it (no path separator, colon or zero byte).
[[nodiscard]] bool TextDbSuffixStaysInTables(std::string_view suffix);

// The separator that ends a folder text on this platform.
inline constexpr char kFolderSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

struct GameFilePaths {
  std::filesystem::path VersionFilePath;
  std::filesystem::path CarCyclopediaPath;
  std::filesystem::path CarIndexPath;
  std::filesystem::path TextDbPath;
  std::filesystem::path VehiclesPath;
  std::filesystem::path MenuDefPath;
  std::filesystem::path ManufacturerMenuPath;
  std::filesystem::path InstallRecordPath;  // whether or not the file is there
};

// What the last checks found. A check that fails keeps the paths of the last one that
// succeeded, so a load always works on one consistent set.
struct GameFolder {
  std::filesystem::path Folder;  // always ends with a separator after a check
  std::string TextDbSuffix;
  GameFilePaths Paths;
  bool HasCarCyclopedia = false;
  bool HasCarIndex = false;
  bool HasTextDb = false;
  bool HasVehicles = false;
  bool HasMenuDef = false;
  bool HasManufacturerMenu = false;
  bool CanLoad = false;
  // The folder itself is not there (or is no folder).
  bool FolderMissing = false;
  // version.txt or a table whose name something other than a file holds: a folder
  // (DirectoryInTheWay), a pipe or device (NotARegularFile), or a link on the way to it
  // (SymbolicLink); each names what it found. Such a file counts as absent.
  std::vector<ErrorInfo> NotFiles;
};

// The first line of version.txt: it ends at LF, CR LF, 0x1A or the end; a lone CR is
// dropped; nothing is trimmed.
[[nodiscard]] std::string FirstLineOfVersionFile(std::string_view bytes);

// Appends the separator when missing.
[[nodiscard]] std::string WithTrailingSeparator(std::string folder);

// `folder` joined with a game path (backslashes or slashes); each component that exists
// on disk in another letter case is taken as it exists. Components that do not exist
// are kept as given, so new files go into the folders that are there.
[[nodiscard]] std::filesystem::path ResolveGamePath(const std::filesystem::path& folder,
                                                    std::string_view relative);

// The entry `name` of `folder`, in the letter case it exists in; `name` is one file name
// and is never split, so a backslash in it stays part of the name.
[[nodiscard]] std::filesystem::path ResolveGameEntry(const std::filesystem::path& folder,
                                                     const std::filesystem::path& name);

// ResolveGameEntry for several names of one folder, in their order, listing the folder at
// most once: a folder of thousands of models is not read again for every name.
[[nodiscard]] std::vector<std::filesystem::path> ResolveGameEntries(const std::filesystem::path& folder,
                                                                    const std::vector<std::string>& names);

// Whether a file (not a folder) exists at the resolved path.
[[nodiscard]] bool GameFileExists(const std::filesystem::path& folder, std::string_view relative);

// The file set check for `folderText`, updating `state`. A suffix that would lead out of
// tables counts as naming no text database. No link below the folder is followed. Throws
// FileAccessError when version.txt exists but cannot be read; `state` then holds the new
// folder and version path, and nothing else has changed.
void CheckGameFolder(GameFolder& state, std::filesystem::path folder);

// The shared lock a reader holds while it reads the tables of `folderText`, so that it
// never sees a change half made: FolderLocked when a change goes on for longer than a
// reader waits. Nullopt where there is no lock file or this user may not open it; a
// reader creates nothing.
[[nodiscard]] std::optional<FolderLock> LockGameForReading(const std::filesystem::path& folder);

// `read()` (the tables of `folder` read, whatever it returns) under the readers' lock.
// Without a lock file nothing keeps a first change from starting meanwhile, but that
// change makes the lock file: a read that finds one made while it read (or failed) runs
// again, under it. A lock file this user may not open leaves the read unguarded.
template <typename Read>
auto ReadGameTables(const std::filesystem::path& folder, Read&& read) -> decltype(read()) {
  const std::filesystem::path lockFile = ResolveGamePath(folder, kLockFile);
  std::error_code ec;
  const bool wasThere = std::filesystem::exists(std::filesystem::symlink_status(lockFile, ec));
  std::optional<FolderLock> lock = LockGameForReading(folder);
  if (lock || wasThere) return read();
  try {
    auto result = read();
    if (!std::filesystem::exists(std::filesystem::symlink_status(lockFile, ec))) return result;
  } catch (...) {
    if (!std::filesystem::exists(std::filesystem::symlink_status(lockFile, ec))) throw;
  }
  lock = LockGameForReading(folder);
  return read();
}

// Why this user cannot change the game in `folder`: FolderNotWritable naming the game
// folder when no file can be created in its tables folder (where every change writes its
// journal, undo copies and new tables), or naming models/ or maps/ when that one takes
// none. Nullopt when each that is there takes new files; what is missing or no folder is
// left to the checks that name it. Writes nothing.
[[nodiscard]] std::optional<ErrorInfo> FolderWriteRefusal(const std::filesystem::path& folder);

}  // namespace vehiquo
