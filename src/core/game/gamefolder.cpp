/*
 * Locates the game's files under a folder and records which tables are there. A relative game path
 * may use either separator. Off Windows, each part is matched to an existing entry ignoring ASCII
 * case, and the least name wins when several differ only by case. CheckGameFolder reads the
 * version file first, because its first line picks the text database's name, then notes each
 * table. It fills the resolved paths only when every required table is there, and collects entries
 * that are not regular files in state.NotFiles.
 */
#include "core/game/gamefolder.h"

#include "core/format/installrecord.h"

#include <system_error>
#include <unordered_map>
#include <vector>

#include "core/files/fileio.h"
#include "core/format/bytetext.h"

namespace vehiquo {
namespace fs = std::filesystem;

std::string TextDbFile(std::string_view suffix) {
  return "tables\\textdb_" + std::string(suffix) + ".def";
}

bool TextDbSuffixStaysInTables(std::string_view suffix) {
  // The explicit length of 4 keeps the '\0' in the set; a plain literal would end before it. A
  // separator, drive colon or zero byte in the suffix would lead out of tables or cut the name.
  return suffix.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}

std::string FirstLineOfVersionFile(std::string_view bytes) {
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    // The first line ends at LF, CR LF or 0x1A. A lone CR is dropped and reading goes on, so
    // "ab\rc\n" gives "abc".
    if (c == '\n' || c == '\x1A') break;
    if (c == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') break;
      continue;
    }
    line.push_back(c);
  }
  return line;
}

std::string WithTrailingSeparator(std::string folder) {
  // An empty folder becomes a single separator.
  if (folder.empty() || (folder.back() != kFolderSeparator && folder.back() != '/'))
    folder.push_back(kFolderSeparator);
  return folder;
}

namespace {

// Empty parts from leading, doubled or trailing separators are dropped: "\tables//a.def" gives
// {"tables", "a.def"}.
std::vector<std::string> SplitGamePath(std::string_view relative) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : relative) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

#ifndef _WIN32
// The entry of `dir` whose name equals `name` ignoring ASCII case; an exact match wins.
std::string FindEntry(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  // An exact match is returned without listing the folder.
  if (fs::exists(dir / name, ec)) return name;
  const std::string wanted = AsciiLower(name);
  std::string found;
  // A listing error ends the scan, and the name is then kept as given.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    // Taking the least candidate makes the choice independent of listing order.
    if (AsciiLower(candidate) == wanted && (found.empty() || candidate < found)) found = candidate;
  }
  return found.empty() ? name : found;
}
#endif

}  // namespace

fs::path ResolveGamePath(const fs::path& folder, std::string_view relative) {
  fs::path path = folder;
  for (const std::string& part : SplitGamePath(relative)) {
#ifdef _WIN32
    path /= part;  // the file system already ignores case
#else
    // A part not found is kept as given, so later parts still append and the path simply does not
    // exist.
    path /= FindEntry(path, part);
#endif
  }
  return path;
}

fs::path ResolveGameEntry(const fs::path& folder, const fs::path& name) {
#ifdef _WIN32
  return folder / name;
#else
  return folder / FindEntry(folder, name.string());
#endif
}

std::vector<fs::path> ResolveGameEntries(const fs::path& folder, const std::vector<std::string>& names) {
  std::vector<fs::path> paths;
  paths.reserve(names.size());
#ifdef _WIN32
  for (const std::string& name : names) paths.push_back(folder / name);
#else
  // Names not there as given, by their lower case: each takes the least entry of that
  // name in another case, as FindEntry does.
  std::unordered_map<std::string, std::vector<std::size_t> > missing;
  std::vector<std::string> found(names.size());
  // A single listing of the folder serves every missing name, instead of one listing per name.
  for (std::size_t k = 0; k < names.size(); ++k) {
    std::error_code ec;
    if (fs::exists(folder / names[k], ec))
      found[k] = names[k];
    else
      missing[AsciiLower(names[k])].push_back(k);
  }
  std::error_code ec;
  if (!missing.empty())
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string candidate = it->path().filename().string();
      const auto wanted = missing.find(AsciiLower(candidate));
      if (wanted == missing.end()) continue;
      // Names that differ only in case share one lower-case key, and each gets the same least
      // match.
      for (const std::size_t k : wanted->second)
        if (found[k].empty() || candidate < found[k]) found[k] = candidate;
    }
  for (std::size_t k = 0; k < names.size(); ++k)
    paths.push_back(folder / (found[k].empty() ? names[k] : found[k]));
#endif
  return paths;
}

bool GameFileExists(const fs::path& folder, std::string_view relative) {
  std::error_code ec;
  // An error counts as no file.
  return fs::is_regular_file(ResolveGamePath(folder, relative), ec);
}

namespace {

// Whether a file is at the game path; what else is there is noted in `state`.
bool FileIsThere(FileLayer& files, const fs::path& folder, std::string_view relative, GameFolder& state) {
  const fs::path path = ResolveGamePath(folder, relative);
  ErrorKind kind = ErrorKind::TableMissing;
  try {
    switch (files.Examine(path).Type) {
      case native::EntryType::Regular:
        return true;
      case native::EntryType::Missing:
        return false;
      case native::EntryType::Directory:
        kind = ErrorKind::DirectoryInTheWay;
        break;
      case native::EntryType::Link:
        kind = ErrorKind::SymbolicLink;
        break;
      case native::EntryType::Other:
        kind = ErrorKind::NotARegularFile;
        break;
    }
  } catch (const GameFileError& e) {
    // Only link errors met on the way are absorbed here; any other GameFileError reaches the
    // caller.
    if (e.Kind() != ErrorKind::SymbolicLink) throw;
    // A linked folder on the way is named once, whichever file met it.
    for (const ErrorInfo& known : state.NotFiles)
      if (known.File == e.File()) return false;
    state.NotFiles.push_back(e.Info());
    return false;
  }
  // A directory, link or other entry at the path is noted with its path and counts as absent.
  state.NotFiles.push_back({.Kind = kind, .File = path});
  return false;
}

}  // namespace

std::optional<FolderLock> LockGameForReading(const fs::path& folder) {
  return FolderLock::ForReading(ResolveGamePath(folder, kLockFile), folder);
}

std::optional<ErrorInfo> FolderWriteRefusal(const fs::path& folder) {
  std::error_code ec;
  const native::Folder root = native::Folder::Open(folder, ec);
  // A folder that cannot be opened gives nothing here.
  if (!root.IsOpen()) return std::nullopt;
  for (const std::string_view name : {"tables", "models", "maps"}) {
    const fs::path path = ResolveGamePath(folder, name);
    fs::path link;
    const native::Folder in = root.Below(path.filename(), ec, link);
    // Subfolders that are missing, that allow creating, or whose check errs are passed over; only
    // a definite refusal is reported.
    if (!in.IsOpen() || native::MayCreateIn(in, ec) || ec) continue;
    // A refusal in tables names the game folder itself, without a trailing separator: "/games/x/"
    // gives "/games/x".
    if (name != "tables") return ErrorInfo{.Kind = ErrorKind::FolderNotWritable, .File = path};
    return ErrorInfo{.Kind = ErrorKind::FolderNotWritable,
                     .File = folder.has_filename() ? folder : folder.parent_path()};
  }
  return std::nullopt;
}

void CheckGameFolder(GameFolder& state, fs::path folder) {
  // Appending an empty part adds a trailing separator, so state.Folder ends in one.
  if (folder.has_filename()) folder /= "";
  state.Folder = folder;
  // Cleared first, so entries from an earlier check do not stay.
  state.NotFiles.clear();
  std::error_code ec;
  // The folder itself may be reached through a link.
  state.FolderMissing = !fs::is_directory(folder, ec);
  if (state.FolderMissing) {
    state.CanLoad = false;
    return;
  }
  FileLayer files;
  files.ConfineTo(folder);
  // Without the version file there is no text database name, so the check stops before any table
  // is looked at.
  if (!FileIsThere(files, folder, kVersionFile, state)) {
    state.CanLoad = false;
    return;
  }
  state.Paths.VersionFilePath = ResolveGamePath(folder, kVersionFile);
  state.TextDbSuffix = FirstLineOfVersionFile(files.ReadWholeFile(state.Paths.VersionFilePath, false));

  const std::string textDb = TextDbFile(state.TextDbSuffix);
  const bool safeSuffix = TextDbSuffixStaysInTables(state.TextDbSuffix);
  state.HasCarCyclopedia = FileIsThere(files, folder, kCarCyclopediaFile, state);
  state.HasCarIndex = FileIsThere(files, folder, kCarIndexFile, state);
  // With an unsafe suffix, the text database counts as absent without being looked for, and
  // nothing is added to NotFiles.
  state.HasTextDb = safeSuffix && FileIsThere(files, folder, textDb, state);
  state.HasVehicles = FileIsThere(files, folder, kVehiclesFile, state);
  state.HasMenuDef = FileIsThere(files, folder, kMenuDefFile, state);
  // The manufacturer menu is optional: it does not affect CanLoad, and its path is set only when
  // it is there.
  state.HasManufacturerMenu = FileIsThere(files, folder, kManufacturerMenuFile, state);

  state.CanLoad =
      state.HasCarCyclopedia && state.HasCarIndex && state.HasTextDb && state.HasVehicles && state.HasMenuDef;
  if (!state.CanLoad) return;
  state.Paths.CarCyclopediaPath = ResolveGamePath(folder, kCarCyclopediaFile);
  state.Paths.CarIndexPath = ResolveGamePath(folder, kCarIndexFile);
  state.Paths.TextDbPath = ResolveGamePath(folder, textDb);
  state.Paths.VehiclesPath = ResolveGamePath(folder, kVehiclesFile);
  state.Paths.MenuDefPath = ResolveGamePath(folder, kMenuDefFile);
  if (state.HasManufacturerMenu)
    state.Paths.ManufacturerMenuPath = ResolveGamePath(folder, kManufacturerMenuFile);
  // The install record's path is resolved whether or not that file exists.
  state.Paths.InstallRecordPath = ResolveGamePath(folder, kInstallRecordFile);
}

}  // namespace vehiquo
