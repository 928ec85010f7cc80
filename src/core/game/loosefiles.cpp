#include "core/game/loosefiles.h"

#include <algorithm>

#include "core/format/bytetext.h"
#include "core/format/pathtext.h"
#include "core/game/gamefolder.h"

namespace vehiquo {
namespace fs = std::filesystem;

LooseFiles::LooseFiles(const fs::path& folder) : folder_(folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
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

std::vector<fs::path> KitTextureFolders(const fs::path& model) {
  const fs::path own = model.has_parent_path() ? model.parent_path() : fs::path(".");
  std::vector<fs::path> folders;
  std::error_code ec;
  for (const fs::path& found : {own, ResolveGamePath(own, "maps"), ResolveGamePath(own / "..", "maps")}) {
    // A model inside maps/ has that folder both as its own and as the one beside it.
    const fs::path folder = found.lexically_normal();
    if (fs::is_directory(folder, ec) && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  return folders;
}

}  // namespace vehiquo
