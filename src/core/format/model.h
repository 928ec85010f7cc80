#pragma once

// The material block of a model file (*.4ds), little-endian; only the texture names are
// wanted, so nothing past the last material is read:
//
//   0    "4DS\0"
//   4    u16 format version (kModelVersion)
//   6    u64 time stamp
//   14   u16 material count M, then M materials:
//          u32 flags, 3 x 3 f32 colours (ambient, diffuse, emission), f32 opacity
//          [flags & kModelEnvironment]  f32 strength, u8 length + environment texture name
//          u8 length + diffuse texture name (length 0: none)
//          [flags & kModelAlpha]        u8 length + alpha texture name
//          [flags & kModelAnimated]     18 bytes of animation timing
//   ...  u16 mesh count, the meshes

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vehiquo {

inline constexpr std::string_view kModelSignature{"4DS\0", 4};
inline constexpr std::uint16_t kModelVersion = 29;
inline constexpr std::size_t kModelVersionOffset = 4;
inline constexpr std::size_t kModelMaterialCountOffset = 14;
inline constexpr std::size_t kModelFirstMaterialOffset = 16;
// The flags, then three colours of three floats each (ambient, diffuse, emission) and the
// opacity: ten floats.
inline constexpr std::size_t kModelMaterialFixedSize = 4 + 10 * 4;
inline constexpr std::size_t kModelAnimationSize = 18;

inline constexpr std::uint32_t kModelEnvironment = 0x00080000;
inline constexpr std::uint32_t kModelAnimated = 0x04000000;
inline constexpr std::uint32_t kModelAlpha = 0x40000000;

// Real models hold up to a few hundred materials; a count far above that is damage, not
// a model.
inline constexpr int kMaxModelMaterials = 4096;

enum class TextureKind { Diffuse, Environment, Alpha };

struct ModelTexture {
  std::string Name;  // bytes in the game's code page, as the model spells it
  TextureKind Kind = TextureKind::Diffuse;
  bool Animated = false;  // a diffuse texture whose name is its first frame
  int Material = 0;       // 1-based, the first material naming it so

  // The game looks names up ignoring letter case: equal keys are one texture.
  [[nodiscard]] std::string Key() const;
  friend bool operator==(const ModelTexture&, const ModelTexture&) = default;
};

struct ModelTextures {
  int Materials = 0;
  // Each name once per kind (letter case ignored), in the order the materials name them;
  // animated when any material names it so.
  std::vector<ModelTexture> Textures;
  std::size_t MaterialsEnd = 0;  // the offset of the mesh count

  // Each name once whatever its kind, in first-seen order: what maps/ must hold.
  [[nodiscard]] std::vector<std::string> Names() const;
};

// Throws FormatError naming `file` and the offset: no signature, a version other than
// kModelVersion, more than kMaxModelMaterials materials, a part running past the end, or
// a texture name that is no plain file name (empty where a name is required, "..", a
// control character, a path separator, a drive colon or a wildcard).
[[nodiscard]] ModelTextures ReadModelTextures(std::string_view bytes, const std::filesystem::path& file);

}  // namespace vehiquo
