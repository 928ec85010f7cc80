#pragma once

// Finding a model's textures as files: in a game's maps/ or in a car kit beside the model,
// by name with the letter case of A to Z ignored, as the game finds them.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/format/codepage.h"
#include "core/format/model.h"

namespace vehiquo {

class FileLayer;

// The textures a model file names, reading no more of it than its material block (the
// meshes after it are most of a model): refusals as FileLayer::ReadFileStart's for the
// file, FormatError for its bytes.
[[nodiscard]] ModelTextures ReadModelFile(FileLayer& files, const std::filesystem::path& model,
                                          std::uintmax_t limit);

// Each texture the loose model files in the game's models/ name (lower-case UTF-8, names
// in `page`) and the first model file in byte order naming it, leaving out the models in
// `leftOut` (lexically normal paths) and links. A model that does not read, or is larger
// than `limit`, names nothing.
[[nodiscard]] std::unordered_map<std::string, std::string> TexturesNamedByLooseModels(
    const std::filesystem::path& gameFolder, CodePage page, const std::set<std::filesystem::path>& leftOut,
    std::uintmax_t limit);

// The regular files of one folder, listed once so that each look-up is cheap. A folder
// that is missing or cannot be listed holds nothing.
class LooseFiles final {
 public:
  // A link to a file counts as one unless skipped: a folder read from elsewhere (a
  // source to import from) is read without following any.
  enum class Links { Followed, Skipped };
  LooseFiles() = default;
  explicit LooseFiles(const std::filesystem::path& folder, Links links = Links::Followed);

  // The file named `utf8Name` in any letter case of A to Z: the exact spelling when it is
  // there, else the first of the others in byte order, so the answer does not depend on
  // the order the system lists them in.
  [[nodiscard]] std::optional<std::filesystem::path> Find(std::string_view utf8Name) const;

 private:
  std::filesystem::path folder_;
  std::unordered_map<std::string, std::vector<std::string>> byLowerName_;
};

// The folders where a kit keeps a model's textures, in the order they are searched: the
// model's own folder, a maps/ folder in it, and a maps/ folder beside it (kit/models/x.4ds
// with kit/maps/), each maps/ in any letter case; only those that exist, each once, in
// lexically normal form.
[[nodiscard]] std::vector<std::filesystem::path> KitTextureFolders(const std::filesystem::path& model);

}  // namespace vehiquo
