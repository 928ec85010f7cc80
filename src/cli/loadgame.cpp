/*
 * Turns a game folder path into a checked folder or into loaded data for a command, converting the
 * core's GameFileError and LoadError into Refusal with the core's ErrorInfo kept as its cause, and
 * a bad code page override into UsageError. FindGameFolder only requires a version file. CheckGame
 * also requires every table a load needs, and names each absent one. LoadGame runs CheckGame and
 * LoadGameData inside the callback it hands to ReadGameTables, and then chooses the code page.
 * WarnOfDamage reports the damage that load recorded.
 */
#include "cli/loadgame.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/files/fileio.h"
#include "core/format/errors.h"
#include "core/format/pathtext.h"

namespace vehiquo::cli {
namespace {

// "tables\carindex.def", or what stands at its name instead of a file.
std::string WhyAbsent(const GameFolder& folder, const std::string& name) {
  // Only the first NotFiles entry at this exact resolved path is used, so the reason shown is
  // whatever stood there instead of a file.
  const std::filesystem::path path = ResolveGamePath(folder.Folder, name);
  for (const ErrorInfo& notFile : folder.NotFiles)
    if (notFile.File == path) return name + " (" + EnglishReason(notFile) + ")";
  return name;
}

std::string MissingFiles(const GameFolder& folder) {
  std::vector<std::string> missing;
  if (!folder.HasCarCyclopedia) missing.emplace_back(kCarCyclopediaFile);
  if (!folder.HasCarIndex) missing.emplace_back(kCarIndexFile);
  if (!folder.HasTextDb) missing.push_back(TextDbFile(folder.TextDbSuffix));
  if (!folder.HasVehicles) missing.emplace_back(kVehiclesFile);
  if (!folder.HasMenuDef) missing.emplace_back(kMenuDefFile);
  std::string text;
  // Joined with ", " and no leading separator, so missing cyclopedia and vehicles give
  // "<cyclopedia>, <vehicles>".
  for (const std::string& name : missing) text += (text.empty() ? "" : ", ") + WhyAbsent(folder, name);
  // Every symbolic link found is appended after "; ", even one whose name is not among the missing
  // tables.
  for (const ErrorInfo& notFile : folder.NotFiles)
    if (notFile.Kind == ErrorKind::SymbolicLink)
      text += "; " + GameFileName(notFile.File, folder.Folder) + ": " + EnglishReason(notFile);
  return text;
}

// Throws Refusal when the folder is missing or is no game folder (no version file).
void RefuseUnlessGameFolder(const std::string& game, const GameFolder& folder) {
  if (folder.FolderMissing)
    throw Refusal(game + ": " + EnglishReason({.Kind = ErrorKind::FolderMissing}),
                  {.Kind = ErrorKind::FolderMissing, .File = Utf8Path(game)});
  // A found version file makes this a game folder, whatever NotFiles holds.
  if (!folder.Paths.VersionFilePath.empty()) return;
  // Throws on the first entry, so only one non-file is reported; the throw after the loop is
  // reached only when NotFiles is empty.
  for (const ErrorInfo& notFile : folder.NotFiles)
    throw Refusal(game + " is not a game folder: " + GameFileName(notFile.File, folder.Folder) + ": " +
                      EnglishReason(notFile),
                  notFile);
  throw Refusal(game + " is not a game folder: " + std::string(kVersionFile) + " is missing");
}

}  // namespace

GameFolder FindGameFolder(const std::string& game) {
  GameFolder folder;
  try {
    CheckGameFolder(folder, Utf8Path(game));
  } catch (const GameFileError& e) {
    throw Refusal(e.what(), e.Info());
  }
  RefuseUnlessGameFolder(game, folder);
  return folder;
}

GameFolder CheckGame(const std::string& game) {
  GameFolder folder = FindGameFolder(game);
  // The one-argument Refusal leaves Cause() empty, so --json gets no core error for missing
  // tables.
  if (!folder.CanLoad) throw Refusal(game + " lacks required game files: " + MissingFiles(folder));
  return folder;
}

CodePage GamePage(const std::string& textDbSuffix, const std::string& codePageOverride) {
  // An empty override means the code page follows the text database's suffix.
  if (codePageOverride.empty()) return CodePageForSuffix(textDbSuffix);
  const auto page = ParseCodePage(codePageOverride);
  // Thrown as UsageError, which callers map to the usage exit code rather than to a refusal.
  if (!page) throw UsageError("--codepage", "unknown code page '" + codePageOverride + "'");
  return *page;
}

Loaded LoadGame(const std::string& game, const std::string& codePageOverride) {
  Loaded loaded;
  try {
    loaded = ReadGameTables(Utf8Path(game), [&] {
      Loaded read;
      read.Folder = CheckGame(game);
      FileLayer files;
      try {
        read.Data = LoadGameData(read.Folder, files);
      } catch (const LoadError& e) {
        throw Refusal("cannot load " + e.StepFileName() + " (" + e.File().string() + "): " + e.Reason(),
                      e.Info());
      }
      return read;
    });
  } catch (const GameFileError& e) {
    throw Refusal(e.what(), e.Info());  // the readers' lock, or a folder that cannot be opened
  }
  // The suffix comes from the loaded data rather than from the folder check, and the page is
  // chosen only after ReadGameTables has returned.
  loaded.Page = GamePage(loaded.Data.TextDbSuffix, codePageOverride);
  return loaded;
}

void WarnOfDamage(const Loaded& game, std::ostream& err) {
  // File names are shown relative to the game folder and passed through Printable, like the
  // reasons.
  for (const ErrorInfo& damage : game.Data.Damage)
    err << "warning: " << Printable(GameFileName(damage.File, game.Folder.Folder)) << ": "
        << Printable(EnglishReason(damage)) << '\n';
}

}  // namespace vehiquo::cli
