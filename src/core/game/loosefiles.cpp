#include "core/game/loosefiles.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "core/files/fileio.h"
#include "core/format/bytetext.h"
#include "core/format/pathtext.h"
#include "core/game/gamefolder.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {
// Most models' materials fit here; one with more is read on, twice as far each time.
constexpr std::size_t kModelStartRead = std::size_t{4} << 10;
}  // namespace

ModelTextures ReadModelFile(FileLayer& files, const fs::path& model, std::uintmax_t limit) {
  ModelTextures read;
  (void)files.ReadFileStart(model, limit, kModelStartRead, [&](std::string_view bytes, bool whole) {
    try {
      read = ReadModelTextures(bytes, model);
      return true;
    } catch (const FormatError& e) {
      if (whole || e.Info().Fault != FormatFault::PartOutside) throw;
      return false;
    }
  });
  return read;
}

std::unordered_map<std::string, std::string> TexturesNamedByLooseModels(const fs::path& gameFolder,
                                                                        CodePage page,
                                                                        const std::set<fs::path>& leftOut,
                                                                        std::uintmax_t limit) {
  std::unordered_map<std::string, std::string> named;
  const fs::path models = ResolveGamePath(gameFolder, "models");
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(models, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
    if (AsciiLower(GenericPathText(it->path().extension())) != ".4ds") continue;
    if (leftOut.count(it->path().lexically_normal()) == 0) found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  FileLayer files;
  for (const fs::path& model : found) {
    try {
      const std::string name = GenericPathText(model.filename());
      for (const std::string& texture : ReadModelFile(files, model, limit).Names())
        named.try_emplace(AsciiLower(ToUtf8(texture, page)), name);
    } catch (const GameFileError&) {
      // Not a model the game could draw either; check names it.
    }
  }
  return named;
}

LooseFiles::LooseFiles(const fs::path& folder, Links links) : folder_(folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (links == Links::Skipped && it->is_symlink(typeError)) continue;
    if (!it->is_regular_file(typeError)) continue;
    const std::string name = GenericPathText(it->path().filename());
    byLowerName_[AsciiLower(name)].push_back(name);
  }
  for (auto& [lower, names] : byLowerName_) std::sort(names.begin(), names.end());
}

std::optional<fs::path> LooseFiles::Find(std::string_view utf8Name) const {
  const auto found = byLowerName_.find(AsciiLower(utf8Name));
  if (found == byLowerName_.end()) return std::nullopt;
  const std::vector<std::string>& names = found->second;
  const bool exact = std::find(names.begin(), names.end(), utf8Name) != names.end();
  return folder_ / Utf8Path(exact ? utf8Name : std::string_view(names.front()));
}

namespace {

// The folder's subfolder `name` in any letter case of A to Z, as the folder spells it
// (the exact spelling first, else the first in byte order); empty when there is none.
// Listed rather than probed: a file system that ignores case answers a probe in the
// probe's own spelling, and one folder would pass for two.
fs::path SubfolderSpelled(const fs::path& folder, std::string_view name) {
  std::vector<std::string> spellings;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    const std::string entry = GenericPathText(it->path().filename());
    if (EqualsIgnoringAsciiCase(entry, name) && it->is_directory(typeError)) spellings.push_back(entry);
  }
  if (spellings.empty()) return {};
  std::sort(spellings.begin(), spellings.end());
  const bool exact = std::find(spellings.begin(), spellings.end(), name) != spellings.end();
  return folder / Utf8Path(exact ? name : std::string_view(spellings.front()));
}

}  // namespace

std::vector<fs::path> KitTextureFolders(const fs::path& model) {
  const fs::path own = (model.has_parent_path() ? model.parent_path() : fs::path(".")).lexically_normal();
  std::vector<fs::path> folders;
  std::error_code ec;
  if (fs::is_directory(own, ec)) folders.push_back(own);
  for (const fs::path& in : {own, (own / "..").lexically_normal()}) {
    // A model inside maps/ has that folder both as its own and as the one beside it.
    const fs::path folder = SubfolderSpelled(in, "maps").lexically_normal();
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  return folders;
}

}  // namespace vehiquo
