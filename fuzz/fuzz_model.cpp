// Model files: reading refuses with a typed error or gives texture names that are plain
// file names, each once per kind, from materials that lie inside the input.

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "core/format/bytetext.h"
#include "core/format/model.h"
#include "fuzz_check.h"

using namespace vehiquo;

// A refused read ends the input here, so the checks below see only models that were read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsBytes(data, size);
  ModelTextures read;
  if (!fuzz::Refusable([&] { read = ReadModelTextures(bytes, "models/car00.4ds"); })) return 0;
  fuzz::Check(read.Materials >= 0 && read.Materials <= kMaxModelMaterials, "a count a model can have");
  fuzz::Check(read.MaterialsEnd >= kModelFirstMaterialOffset && read.MaterialsEnd <= bytes.size(),
              "the materials lie inside the file");
  std::set<std::pair<std::string, TextureKind>> seen;
  for (const ModelTexture& t : read.Textures) {
    fuzz::Check(!t.Name.empty() && t.Name.size() <= 255, "a name of one length byte");
    fuzz::Check(t.Name.find("..") == std::string::npos, "no climbing name");
    for (const char c : t.Name) {
      // The cast keeps bytes above 0x7F positive, so 0xE9 passes the 0x20 test instead of reading
      // as -23.
      const auto u = static_cast<unsigned char>(c);
      fuzz::Check(u >= 0x20 && u != 0x7F && std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos,
                  "a plain file name");
    }
    fuzz::Check(t.Material >= 1 && t.Material <= read.Materials, "named by one of the materials");
    fuzz::Check(!t.Animated || t.Kind == TextureKind::Diffuse, "only a diffuse texture is animated");
    // emplace gives false for a (key, kind) pair already seen, so one key may come once per kind
    // but never twice as one kind.
    fuzz::Check(seen.emplace(t.Key(), t.Kind).second, "each name once per kind");
  }
  std::set<std::string> keys;
  // Kinds are dropped here, so a key used by two kinds counts once.
  for (const auto& [key, kind] : seen) keys.insert(key);
  std::set<std::string> names;
  // The lowered names must be distinct and equal the keys, which holds only when each key is its
  // name's lowered spelling.
  for (const std::string& name : read.Names())
    fuzz::Check(names.insert(AsciiLower(name)).second, "the names needed, each once");
  fuzz::Check(names == keys, "every name needed, whatever its kind");
  return 0;
}
