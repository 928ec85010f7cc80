/*
 * Reads a model file's material block to list the texture names it refers to, refusing any name
 * that is not a plain file name. ReadModelTextures hands the bytes to a MaterialWalk, which checks
 * the header and then walks material after material with a single cursor, pos_. Each step advances
 * pos_ by exactly what it consumed, so the steps must run in file order. Each name found is
 * checked by RequirePlainName and then deduplicated by Keep into the result. Every bound is
 * checked through the ByteReader before the bytes are read, and Names later flattens the result to
 * one entry per name.
 */
#include "core/format/model.h"

#include <unordered_map>

#include "core/format/bytereader.h"
#include "core/format/bytetext.h"

namespace vehiquo {
namespace {

// Little-endian, low byte first, so the bytes 1D 00 give 29. The caller must have checked that
// offset + 1 lies inside the bytes; Read does so with Require before each use.
std::uint16_t ReadUInt16(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                    static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

// A name the game looks up in maps/ must stay there on either platform; anything that
// could lead elsewhere or match several files is damage.
void RequirePlainName(const ByteReader& in, std::string_view name, std::int64_t at, FilePart part,
                      std::int64_t material) {
  // Any two adjacent dots anywhere in the name count, not only a whole ".." component; the
  // reported offset is that of the first dot of the pair.
  const std::size_t dots = name.find("..");
  if (dots != std::string_view::npos)
    in.Fail({.Fault = FormatFault::TextureNameHasDots,
             .Part = part,
             .Number = material,
             .Offset = at + static_cast<std::int64_t>(dots)});
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto u = static_cast<unsigned char>(name[i]);
    // Control bytes, DEL and the characters Windows forbids in file names (which include both
    // separators and the drive colon) each fail at their own offset. Bytes 0x80 and above pass,
    // since names are in the game's code page.
    if (u < 0x20 || u == 0x7F || std::string_view("\\/:*?\"<>|").find(name[i]) != std::string_view::npos)
      in.Fail({.Fault = FormatFault::TextureNameHasByte,
               .Part = part,
               .Character = u,
               .Number = material,
               .Offset = at + static_cast<std::int64_t>(i)});
  }
}

// Use once per file: Read moves out_ into its result.
class MaterialWalk final {
 public:
  MaterialWalk(std::string_view bytes, const std::filesystem::path& file) : in_(bytes, file) {}

  ModelTextures Read() {
    const std::string_view bytes = in_.Bytes();
    if (in_.BytesAt(0, 4, FilePart::ModelHeader) != kModelSignature)
      in_.Fail({.Fault = FormatFault::NotAModel});
    // The whole header up to the first material must exist before the version and count are read
    // straight from the bytes without further checks.
    in_.Require(0, kModelFirstMaterialOffset, FilePart::ModelHeader);
    const std::uint16_t version = ReadUInt16(bytes, kModelVersionOffset);
    if (version != kModelVersion)
      in_.Fail({.Fault = FormatFault::ModelVersion,
                .Number = version,
                .Limit = kModelVersion,
                .Offset = kModelVersionOffset});
    const int count = ReadUInt16(bytes, kModelMaterialCountOffset);
    if (count > kMaxModelMaterials)
      in_.Fail({.Fault = FormatFault::TooManyMaterials,
                .Count = count,
                .Limit = kMaxModelMaterials,
                .Offset = kModelMaterialCountOffset});
    out_.Materials = count;
    pos_ = kModelFirstMaterialOffset;
    // Materials are numbered from 1, matching ModelTexture::Material and the numbers given in
    // failures.
    for (int m = 1; m <= count; ++m) Material(m);
    // After the last material, pos_ points at the mesh count.
    out_.MaterialsEnd = static_cast<std::size_t>(pos_);
    return std::move(out_);
  }

 private:
  // The order mirrors the layout: the fixed part (flags in its first 4 bytes), then environment
  // strength and name, diffuse name, alpha name, and finally the animation timing. An animated
  // material must have a diffuse name, because that name is its first frame; a plain one may have
  // none.
  void Material(int m) {
    in_.Require(pos_, kModelMaterialFixedSize, FilePart::ModelMaterial, m);
    const std::uint32_t flags = ReadUInt32(in_.Bytes(), static_cast<std::size_t>(pos_));
    pos_ += kModelMaterialFixedSize;
    if ((flags & kModelEnvironment) != 0) {
      in_.Require(pos_, 4, FilePart::ModelMaterial, m);
      pos_ += 4;  // the environment map's strength
      Name(m, TextureKind::Environment, false, true);
    }
    const bool animated = (flags & kModelAnimated) != 0;
    Name(m, TextureKind::Diffuse, animated, animated);
    if ((flags & kModelAlpha) != 0) Name(m, TextureKind::Alpha, false, true);
    if (animated) {
      in_.Require(pos_, kModelAnimationSize, FilePart::ModelAnimation, m);
      pos_ += kModelAnimationSize;
    }
  }

  // Reads a u8 length and that many name bytes at pos_, then moves past both. A zero length means
  // no name and fails only when `required`. Example: length 5 at offset 100 gives bytes 101..105,
  // and pos_ becomes 106.
  void Name(int m, TextureKind kind, bool animated, bool required) {
    const FilePart part = kind == TextureKind::Environment ? FilePart::ModelEnvironmentName
                          : kind == TextureKind::Alpha     ? FilePart::ModelAlphaName
                                                           : FilePart::ModelDiffuseName;
    const std::int64_t length = in_.ByteAt(pos_, part, m);
    if (length == 0) {
      if (required)
        in_.Fail({.Fault = FormatFault::TextureNameEmpty, .Part = part, .Number = m, .Offset = pos_});
      pos_ += 1;
      return;
    }
    const std::string_view name = in_.BytesAt(pos_ + 1, length, part, m);
    RequirePlainName(in_, name, pos_ + 1, part, m);
    pos_ += 1 + length;
    Keep(name, kind, animated, m);
  }

  // The key is the lower-cased name plus the kind's digit ('0' diffuse, '1' environment, '2'
  // alpha). So TEX.BMP and tex.bmp as diffuse are one entry, while the same name as diffuse and as
  // alpha are two. The first material to name it is kept; a later animated use only sets the flag.
  void Keep(std::string_view name, TextureKind kind, bool animated, int m) {
    std::string key = AsciiLower(name);
    key += static_cast<char>('0' + static_cast<int>(kind));
    const auto [at, added] = seen_.try_emplace(std::move(key), out_.Textures.size());
    if (added)
      out_.Textures.push_back({std::string(name), kind, animated, m});
    else if (animated)
      out_.Textures[at->second].Animated = true;
  }

  ByteReader in_;
  std::int64_t pos_ = 0;
  ModelTextures out_;
  // Lower-case name plus kind; a hostile file of thousands of materials stays linear.
  std::unordered_map<std::string, std::size_t> seen_;
};

}  // namespace

std::string ModelTexture::Key() const {
  return AsciiLower(Name);
}

// Deduplicates by Key across kinds, so a name used as both diffuse and alpha appears once, spelled
// as first seen.
std::vector<std::string> ModelTextures::Names() const {
  std::vector<std::string> names;
  std::unordered_map<std::string, bool> seen;
  for (const ModelTexture& texture : Textures)
    if (seen.try_emplace(texture.Key(), true).second) names.push_back(texture.Name);
  return names;
}

ModelTextures ReadModelTextures(std::string_view bytes, const std::filesystem::path& file) {
  return MaterialWalk(bytes, file).Read();
}

}  // namespace vehiquo
