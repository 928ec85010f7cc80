#include <algorithm>
#include <system_error>

#include "core/files/fileio.h"
#include "core/format/bytetext.h"
#include "core/format/pathtext.h"
#include "core/game/gamefolder.h"
#include "core/ops/importcars.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

// "src/" and "src/." are src itself, so that a link there is seen as one.
fs::path WithoutTrailingSeparators(fs::path path) {
  while (path.has_parent_path() && path != path.parent_path() &&
         (path.filename().empty() || path.filename() == "."))
    path = path.parent_path();
  return path;
}

// Whether `inner` is `outer` or lies in it, by identity from `inner`'s canonical name
// upwards: links, ".." and letter case on a folding file system hide nothing.
bool WithinOrSame(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  fs::path at = fs::weakly_canonical(inner, ec);
  if (ec) at = fs::absolute(inner, ec).lexically_normal();
  fs::path canonicalOuter = fs::weakly_canonical(outer, ec);
  if (ec) canonicalOuter = outer;
  canonicalOuter = WithoutTrailingSeparators(canonicalOuter);
  for (;; at = at.parent_path()) {
    std::error_code same;
    if (fs::equivalent(at, outer, same) || WithoutTrailingSeparators(at) == canonicalOuter) return true;
    if (at.empty() || at == at.parent_path()) return false;
  }
}

[[noreturn]] void RefuseSource(ErrorKind kind, const fs::path& file, std::string name = {}) {
  throw InvalidInputError({.Kind = kind, .File = file, .Name = std::move(name)});
}

// The text database's suffix the target names, for choosing among a source's several.
std::string TargetSuffix(const fs::path& targetFolder) {
  try {
    GameFolder state;
    CheckGameFolder(state, targetFolder);
    return state.TextDbSuffix;
  } catch (const Error&) {
    return {};
  }
}

bool IsPlainFile(FileLayer& files, const fs::path& path) {
  try {
    return files.Examine(path).Type == native::EntryType::Regular;
  } catch (const GameFileError&) {
    return false;
  }
}

// The source's text database: the one version.txt names, else one of tables/textdb_*.def.
// Mods ship one per language; of several, the one in the target's language needs no
// conversion, else the least name in byte order (letter case aside) is taken, so the
// choice never depends on the order the system lists the folder in.
std::optional<std::pair<fs::path, std::string>> FindTextDb(FileLayer& files, const fs::path& tables,
                                                           const std::string& targetSuffix) {
  const fs::path version = ResolveGameEntry(tables, "version.txt");
  if (IsPlainFile(files, version)) {
    try {
      const std::string suffix = FirstLineOfVersionFile(files.ReadWholeFile(version, false));
      if (!suffix.empty() && TextDbSuffixStaysInTables(suffix)) {
        const fs::path named = ResolveGameEntry(tables, Utf8Path("textdb_" + suffix + ".def"));
        if (IsPlainFile(files, named)) return std::pair{named, suffix};
      }
    } catch (const GameFileError&) {
      // An unreadable version.txt names nothing; the folder is searched instead.
    }
  }
  std::vector<std::pair<std::string, std::string>> found;  // lower-case name, name
  std::error_code ec;
  for (fs::directory_iterator it(tables, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = PathText(it->path().filename());
    const std::string lower = AsciiLower(name);
    if (lower.size() <= 11 || !lower.starts_with("textdb_") || !lower.ends_with(".def")) continue;
    std::error_code typeError;
    if (!fs::is_regular_file(it->symlink_status(typeError))) continue;
    found.emplace_back(lower, name);
  }
  if (found.empty()) return std::nullopt;
  std::sort(found.begin(), found.end());
  auto chosen = found.begin();
  for (auto it = found.begin(); it != found.end(); ++it)
    if (!targetSuffix.empty() && it->first == AsciiLower("textdb_" + targetSuffix + ".def")) chosen = it;
  const std::string& name = chosen->second;
  return std::pair{tables / Utf8Path(name), name.substr(7, name.size() - 11)};
}

// A folder of the source as it is spelt, when it is one and no link.
fs::path SourceFolder(const fs::path& source, std::string_view name) {
  const fs::path folder = ResolveGamePath(source, name);
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(folder, ec)) ? folder : fs::path();
}

}  // namespace

ImportSource LoadImportSource(const fs::path& targetFolder, const fs::path& sourceFolder) {
  const fs::path source = WithoutTrailingSeparators(sourceFolder);
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(source, ec);
  if (fs::is_symlink(status)) RefuseSource(ErrorKind::SymbolicLink, sourceFolder);
  if (!fs::exists(status)) RefuseSource(ErrorKind::FolderMissing, sourceFolder);
  if (!fs::is_directory(status)) RefuseSource(ErrorKind::NotAFolder, sourceFolder);
  const fs::path target = WithoutTrailingSeparators(targetFolder);
  if (WithinOrSame(source, target) || WithinOrSame(target, source))
    RefuseSource(ErrorKind::ImportSourceOverlapsGame, sourceFolder, PathText(target));

  ImportSource out;
  out.Folder = source;
  FileLayer files;
  files.ConfineTo(source);
  const fs::path tables = ResolveGamePath(source, "tables");
  GameData& data = out.Data;
  GameFilePaths& paths = data.Paths;
  paths.CarCyclopediaPath = ResolveGamePath(source, kCarCyclopediaFile);
  paths.CarIndexPath = ResolveGamePath(source, kCarIndexFile);
  paths.VehiclesPath = ResolveGamePath(source, kVehiclesFile);
  paths.MenuDefPath = ResolveGamePath(source, kMenuDefFile);
  paths.ManufacturerMenuPath = ResolveGamePath(source, kManufacturerMenuFile);
  paths.VersionFilePath = ResolveGamePath(source, kVersionFile);

  const std::string targetSuffix = TargetSuffix(targetFolder);
  const std::optional<std::pair<fs::path, std::string>> textDb = FindTextDb(files, tables, targetSuffix);
  out.HasTextDb = textDb.has_value();
  if (textDb) {
    paths.TextDbPath = textDb->first;
    data.TextDbSuffix = textDb->second;
  }
  out.Page = CodePageForSuffix(textDb ? data.TextDbSuffix : targetSuffix);
  out.HasMenu = IsPlainFile(files, paths.MenuDefPath);
  data.HasManufacturerMenu = out.HasMenu && IsPlainFile(files, paths.ManufacturerMenuPath);

  // Read step by step, as a game is loaded, so the first that fails is named.
  std::vector<LoadStep> steps = {LoadStep::CarCyclopedia, LoadStep::CarIndex};
  if (out.HasTextDb) steps.push_back(LoadStep::TextDb);
  steps.push_back(LoadStep::Vehicles);
  if (out.HasMenu) steps.push_back(LoadStep::MenuDef);
  if (data.HasManufacturerMenu) steps.push_back(LoadStep::ManufacturerMenu);
  for (const LoadStep step : steps) {
    const auto [path, bytes] = [&]() -> std::pair<const fs::path&, std::string&> {
      switch (step) {
        case LoadStep::CarCyclopedia:
          return {paths.CarCyclopediaPath, data.CarCyclopediaBytes};
        case LoadStep::CarIndex:
          return {paths.CarIndexPath, data.CarIndexBytes};
        case LoadStep::TextDb:
          return {paths.TextDbPath, data.TextDbBytes};
        case LoadStep::Vehicles:
          return {paths.VehiclesPath, data.VehiclesBytes};
        case LoadStep::MenuDef:
          return {paths.MenuDefPath, data.MenuDefBytes};
        case LoadStep::ManufacturerMenu:
          break;
      }
      return {paths.ManufacturerMenuPath, data.ManufacturerMenuBytes};
    }();
    const bool required =
        step == LoadStep::CarCyclopedia || step == LoadStep::CarIndex || step == LoadStep::Vehicles;
    try {
      if (required && files.Examine(path).Type == native::EntryType::Missing)
        RefuseSource(ErrorKind::ImportSourceLacksTable, path);
      bytes = files.ReadWholeFile(path, false);
    } catch (const GameFileError& e) {
      throw LoadError(step, LoadStepFileName(step, data.TextDbSuffix), e);
    }
  }
  // The texts are views of the bytes: parsed where they now stay.
  ParseGameSteps(data, steps);
  if (!data.Damage.empty()) throw DamagedTableError(data.Damage.front());
  out.Models = SourceFolder(source, "models");
  out.Maps = SourceFolder(source, "maps");
  return out;
}

}  // namespace vehiquo
