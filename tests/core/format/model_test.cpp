/*
 * Tests ReadModelTextures on 4DS models. The reader walks the header, then each material's fixed
 * 44 bytes and the optional parts its flag bits call for. It returns the material count, where the
 * materials end, and each texture name with its kind, whether it is animated and the first
 * material that uses it. Model builds files from Material descriptions and records the offset of
 * each part, so damage cases can cut or change bytes at known places. A literal test spells out
 * each material shape by hand, and the demo's generated models must read like real ones.
 */
#include "core/format/model.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/format/bytetext.h"
#include "core/format/errors.h"
#include "demo/gamegen.h"
#include "support/formatfault.h"

namespace vehiquo {
namespace {

using namespace std::string_literals;

// The flag bits that add fields, as the format documents them.
constexpr std::uint32_t kEnvironmentBit = 0x00080000;
constexpr std::uint32_t kAlphaBit = 0x40000000;
constexpr std::uint32_t kAnimatedBit = 0x04000000;

// An empty Diffuse makes an untextured material. Environment and Alpha are written only when their
// flag bits are set.
struct Material {
  std::uint32_t Flags = 0;
  std::string Environment;
  std::string Diffuse;
  std::string Alpha;
};

// A model written field by field, with the offsets of what the cases below break.
struct Built {
  std::string Bytes;
  // Offset of each material's flags word.
  std::vector<std::size_t> MaterialAt;
  std::vector<std::size_t> EnvironmentAt, DiffuseAt, AlphaAt, AnimationAt;  // length byte; animation
  // Offset just past the last material, where the mesh count starts; ReadModelTextures must report
  // this as MaterialsEnd.
  std::size_t End = 0;
};

// Writes the low byte first, as the file stores integers; U32 below does the same for four bytes.
std::string U16(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string U32(std::uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
          static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
}

// count is written as the header's material count and need not match materials.size().
Built Model(const std::vector<Material>& materials, unsigned count) {
  Built b;
  std::string& s = b.Bytes;
  // The header is 16 bytes: the signature with its zero byte, version 29 as a two-byte word, eight
  // bytes the reader skips, then the material count at offset 14.
  s = "4DS\0"s + U16(29) + "\x11\x22\x33\x44\x55\x66\x77\x88"s + U16(count);
  for (const Material& m : materials) {
    b.MaterialAt.push_back(s.size());
    s += U32(m.Flags);
    s += "\x00\x00\x00\x3F"s + "\x00\x00\x00\x3F"s + "\x00\x00\x00\x3F"s;  // ambient 0.5
    s += "\x00\x00\x80\x3E"s + "\x00\x00\x80\x3E"s + "\x00\x00\x80\x3E"s;  // diffuse 0.25
    s += "\x00\x00\x00\x00"s + "\x00\x00\x00\x00"s + "\x00\x00\x00\x00"s;  // emission 0
    s += "\x00\x00\x80\x3F"s;                                              // opacity 1
    // A 0 in these lists means the material has no such part. Name offsets point at the name's
    // length byte.
    b.EnvironmentAt.push_back(0);
    if ((m.Flags & kEnvironmentBit) != 0) {
      s += "\x00\x00\x80\x3E"s;  // strength
      b.EnvironmentAt.back() = s.size();
      // A name is one length byte followed by its bytes, so it can be at most 255 long.
      s += static_cast<char>(m.Environment.size()) + m.Environment;
    }
    b.DiffuseAt.push_back(s.size());
    s += static_cast<char>(m.Diffuse.size()) + m.Diffuse;
    b.AlphaAt.push_back(0);
    if ((m.Flags & kAlphaBit) != 0) {
      b.AlphaAt.back() = s.size();
      s += static_cast<char>(m.Alpha.size()) + m.Alpha;
    }
    b.AnimationAt.push_back(0);
    if ((m.Flags & kAnimatedBit) != 0) {
      // The animation data follows the diffuse name and any alpha name and takes 4 + 2 + 4 + 4 + 4
      // = 18 bytes.
      b.AnimationAt.back() = s.size();
      s += U32(4) + U16(0) + U32(100) + U32(0) + U32(0);  // frames, ?, period, ?, ?
    }
  }
  b.End = s.size();
  // These 15 bytes lie past End, and the reader must not take them for a material.
  s += U16(1) + "\x01"s + std::string(12, '\x5A');  // a visual mesh
  return b;
}

// Flag bits outside the three that add fields (mip-mapping, colour key, double-sided)
// change nothing of the layout.
constexpr std::uint32_t kOtherBits = 0x00800000 | 0x20000000 | 0x10000000 | 0x1;

// Materials 1 and 6 name the same diffuse texture in different case, and material 5 uses the
// environment map's name as a diffuse texture.
const std::vector<Material> kMaterials = {
    {kEnvironmentBit | kOtherBits, "ENV2.BMP", "MOTORKA01.BMP", ""},
    {kAlphaBit, "", "2CLGL+.BMP", "2CLGL+A.BMP"},
    {kAnimatedBit, "", "BLINK00.BMP", ""},
    {0, "", "", ""},                                       // untextured
    {0, "", "env2.bmp", ""},                               // the environment map, as a diffuse texture
    {kAnimatedBit | kOtherBits, "", "motorka01.bmp", ""},  // seen before, now animated
    {0, "", "CAF\xC9.BMP", ""},                            // code page bytes stay as they are
};

Built Good() {
  return Model(kMaterials, static_cast<unsigned>(kMaterials.size()));
}

TEST(ReadModelTextures, ListsEachNameOncePerKindWithWhetherItIsAnimated) {
  const Built model = Good();
  const ModelTextures read = ReadModelTextures(model.Bytes, "models/car00.4ds");
  EXPECT_EQ(read.Materials, 7);
  EXPECT_EQ(read.MaterialsEnd, model.End);
  using enum TextureKind;
  // MOTORKA01.BMP is listed once, at material 1 in its first spelling, but is marked animated
  // because material 6 animates it. env2.bmp appears again as a Diffuse texture because each kind
  // keeps its own names. Material 4's empty name adds nothing.
  EXPECT_EQ(read.Textures, (std::vector<ModelTexture>{{"ENV2.BMP", Environment, false, 1},
                                                      {"MOTORKA01.BMP", Diffuse, true, 1},
                                                      {"2CLGL+.BMP", Diffuse, false, 2},
                                                      {"2CLGL+A.BMP", Alpha, false, 2},
                                                      {"BLINK00.BMP", Diffuse, true, 3},
                                                      {"env2.bmp", Diffuse, false, 5},
                                                      {"CAF\xC9.BMP", Diffuse, false, 7}}));
  // Names() merges the kinds by folded key, so env2.bmp drops out behind ENV2.BMP and six names
  // remain.
  EXPECT_EQ(read.Names(), (std::vector<std::string>{"ENV2.BMP", "MOTORKA01.BMP", "2CLGL+.BMP", "2CLGL+A.BMP",
                                                    "BLINK00.BMP", "CAF\xC9.BMP"}));
  // Only A to Z fold, as the game compares names.
  EXPECT_EQ(read.Textures[6].Key(), "caf\xC9.bmp");
}

// One material of each shape, every byte spelled out from the documented layout: the
// header (16 bytes), the material's 44 fixed bytes, its optional parts, then the mesh count
// and the first mesh's type as a real file goes on. The reader must stop on the mesh count.
TEST(ReadModelTextures, ReadsEachShapeOfMaterialAsTheLayoutGivesIt) {
  // Version 29 and one material, with eight skipped bytes, as in Model.
  const std::string header = "4DS\0"s + "\x1D\x00"s + "\x01\x02\x03\x04\x05\x06\x07\x08"s + "\x01\x00"s;
  // These 40 bytes plus the 4-byte flags make the 44 fixed bytes.
  const std::string colours =
      "\x00\x00\x00\x3F\x00\x00\x00\x3F\x00\x00\x00\x3F"s  // ambient
      "\x00\x00\x80\x3F\x00\x00\x80\x3F\x00\x00\x80\x3F"s  // diffuse
      "\xCD\xCC\x4C\x3E\xCD\xCC\x4C\x3E\xCD\xCC\x4C\x3E"s  // emission
      "\x00\x00\x80\x3F"s;                                 // opacity
  ASSERT_EQ(colours.size(), 40U);
  // After the materials come mesh count 3, mesh type 1, and bytes the reader must not reach.
  const std::string meshes = "\x03\x00"s + "\x01"s + "\x00\x00\x00\x00\x00"s;
  using enum TextureKind;
  struct Case {
    const char* name;
    std::string material;  // from the flags to the last optional part
    std::size_t end;       // worked out by hand
    std::vector<ModelTexture> textures;
  };
  // Each end is 16 header bytes + 44 fixed bytes + what the flags add: one length byte per name, 4
  // for the environment strength and 18 for the animation. The last case sets all three field bits
  // plus others, with 18 filler bytes standing for its animation. An empty plain diffuse name
  // reads and yields no texture.
  const Case cases[] = {
      {"none of the optional parts",
       "\x00\x00\x80\x00"s + colours + "\x0A"s + "BODY01.BMP",
       16 + 44 + 1 + 10,
       {{"BODY01.BMP", Diffuse, false, 1}}},
      {"an empty diffuse name", "\x00\x00\x00\x00"s + colours + "\x00"s, 16 + 44 + 1, {}},
      {"an environment map",
       "\x00\x00\x08\x00"s + colours + "\x00\x00\x00\x3F"s + "\x08"s + "ENV2.BMP" + "\x0D"s + "MOTORKA01.BMP",
       16 + 44 + 4 + 1 + 8 + 1 + 13,
       {{"ENV2.BMP", Environment, false, 1}, {"MOTORKA01.BMP", Diffuse, false, 1}}},
      {"an alpha texture",
       "\x00\x00\x00\x40"s + colours + "\x0A"s + "2CLGL+.BMP" + "\x0B"s + "2CLGL+A.BMP",
       16 + 44 + 1 + 10 + 1 + 11,
       {{"2CLGL+.BMP", Diffuse, false, 1}, {"2CLGL+A.BMP", Alpha, false, 1}}},
      {"an animated diffuse texture",
       "\x00\x00\x00\x04"s + colours + "\x0B"s + "BLINK00.BMP" + "\x04\x00\x00\x00"s + "\x00\x00"s +
           "\x64\x00\x00\x00"s + "\x00\x00\x00\x00"s + "\x00\x00\x00\x00"s,
       16 + 44 + 1 + 11 + 18,
       {{"BLINK00.BMP", Diffuse, true, 1}}},
      {"all three and other bits",
       "\x01\x00\x88\x44"s + colours + "\x00\x00\x80\x3E"s + "\x07"s + "ENV.BMP" + "\x05"s + "A.BMP" +
           "\x06"s + "AA.BMP" + std::string(18, '\x09'),
       16 + 44 + 4 + 1 + 7 + 1 + 5 + 1 + 6 + 18,
       {{"ENV.BMP", Environment, false, 1}, {"A.BMP", Diffuse, true, 1}, {"AA.BMP", Alpha, false, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = header + c.material + meshes;
    // The hand-worked end is checked against the assembled bytes first, so a wrong literal fails
    // here rather than in the reader.
    ASSERT_EQ(header.size() + c.material.size(), c.end);
    const ModelTextures read = ReadModelTextures(bytes, "models/car00.4ds");
    EXPECT_EQ(read.Materials, 1);
    EXPECT_EQ(read.MaterialsEnd, c.end);
    EXPECT_EQ(read.Textures, c.textures);
  }
}

TEST(ReadModelTextures, ReadsNothingPastTheMaterials) {
  const Built model = Good();
  // Cut right after the materials, the file still reads, because nothing past End is needed.
  EXPECT_EQ(ReadModelTextures(model.Bytes.substr(0, model.End), "m.4ds").MaterialsEnd, model.End);
  // Eight zero bytes fill the skipped part, and a count of 0 makes the materials end right after
  // the 16-byte header.
  const std::string none = "4DS\0"s + U16(29) + std::string(8, '\0') + U16(0);
  const ModelTextures empty = ReadModelTextures(none, "m.4ds");
  EXPECT_EQ(empty.Materials, 0);
  EXPECT_TRUE(empty.Textures.empty());
  EXPECT_EQ(empty.MaterialsEnd, 16U);
}

TEST(ReadModelTextures, RefusesADamagedModelNamingTheFaultAndItsOffset) {
  const Built good = Good();
  const std::int64_t size = static_cast<std::int64_t>(good.Bytes.size());
  // Offsets are compared as std::int64_t.
  const auto at = [](std::size_t offset) { return static_cast<std::int64_t>(offset); };
  // The good bytes with one change.
  const auto with = [&](const std::function<void(std::string&)>& change) {
    std::string bytes = good.Bytes;
    change(bytes);
    return bytes;
  };
  const auto cut = [&](std::size_t length) { return good.Bytes.substr(0, length); };
  // A name's length byte set to 0 and its bytes gone.
  const auto emptied = [&](std::size_t lengthAt) {
    return with([&](std::string& b) {
      // The length byte is read before it is zeroed, so the erase removes exactly the old name.
      b.erase(lengthAt + 1, static_cast<unsigned char>(b[lengthAt]));
      b[lengthAt] = '\0';
    });
  };
  struct Case {
    const char* name;
    std::string bytes;
    // Compared through FaultOf: the fault, the part, then numbers that depend on the fault. For
    // PartOutside these are the 1-based material (0 for the header), the bytes the part needs, the
    // file's length and the part's offset; for example, "header cut" needs 16 bytes at 0 but has
    // 15. For ModelVersion they are the value found, 0, the expected 29 and offset 4.
    FaultAt fault;
    unsigned byte = 0;  // TextureNameHasByte
  };
  using enum FormatFault;
  using P = FilePart;
  // b[5] = 1 makes the version word 29 + 256 = 285. A count of 8 sends the reader into the 15 mesh
  // bytes at End, short of material 8's 44 fixed bytes. "alpha name cut" leaves 4 of the 11 bytes
  // of 2CLGL+A.BMP. Empty environment, alpha and animated diffuse names are refused and reported
  // at their length byte. "dots alone" replaces the length byte and all ten name bytes, and both
  // dots faults point at the name's first byte.
  const Case cases[] = {
      {"too short for a signature", cut(3), {PartOutside, P::ModelHeader, 0, 4, 3, 0}},
      {"another signature", with([](std::string& b) { b[2] = 'X'; }), {NotAModel}},
      {"header cut", cut(15), {PartOutside, P::ModelHeader, 0, 16, 15, 0}},
      {"another engine's version", with([](std::string& b) { b[4] = 30; }), {ModelVersion, {}, 30, 0, 29, 4}},
      {"version in the high byte", with([](std::string& b) { b[5] = 1; }), {ModelVersion, {}, 285, 0, 29, 4}},
      {"more materials than a model has",
       with([](std::string& b) { b.replace(14, 2, U16(kMaxModelMaterials + 1)); }),
       {TooManyMaterials, {}, 0, kMaxModelMaterials + 1, kMaxModelMaterials, 14}},
      {"a material more than there are",
       with([](std::string& b) { b.replace(14, 2, U16(8)); }),
       {PartOutside, P::ModelMaterial, 8, 44, size, at(good.End)}},
      {"material cut",
       cut(good.MaterialAt[1] + 43),
       {PartOutside, P::ModelMaterial, 2, 44, at(good.MaterialAt[1] + 43), at(good.MaterialAt[1])}},
      {"environment strength cut",
       cut(good.EnvironmentAt[0] - 1),
       {PartOutside, P::ModelMaterial, 1, 4, at(good.EnvironmentAt[0] - 1), at(good.EnvironmentAt[0] - 4)}},
      {"no length byte",
       cut(good.EnvironmentAt[0]),
       {PartOutside, P::ModelEnvironmentName, 1, 1, at(good.EnvironmentAt[0]), at(good.EnvironmentAt[0])}},
      {"name past the end",
       with([&](std::string& b) { b[good.DiffuseAt[6]] = '\xFF'; }),
       {PartOutside, P::ModelDiffuseName, 7, 255, size, at(good.DiffuseAt[6] + 1)}},
      {"alpha name cut",
       cut(good.AlphaAt[1] + 5),
       {PartOutside, P::ModelAlphaName, 2, 11, at(good.AlphaAt[1] + 5), at(good.AlphaAt[1] + 1)}},
      {"animation cut",
       cut(good.AnimationAt[2] + 17),
       {PartOutside, P::ModelAnimation, 3, 18, at(good.AnimationAt[2] + 17), at(good.AnimationAt[2])}},
      {"empty environment name",
       emptied(good.EnvironmentAt[0]),
       {TextureNameEmpty, P::ModelEnvironmentName, 1, 0, 0, at(good.EnvironmentAt[0])}},
      {"empty alpha name",
       emptied(good.AlphaAt[1]),
       {TextureNameEmpty, P::ModelAlphaName, 2, 0, 0, at(good.AlphaAt[1])}},
      {"empty animated name",
       emptied(good.DiffuseAt[2]),
       {TextureNameEmpty, P::ModelDiffuseName, 3, 0, 0, at(good.DiffuseAt[2])}},
      {"two dots",
       with([&](std::string& b) { b.replace(good.AlphaAt[1] + 1, 2, ".."); }),
       {TextureNameHasDots, P::ModelAlphaName, 2, 0, 0, at(good.AlphaAt[1] + 1)}},
      {"dots alone",
       with([&](std::string& b) { b.replace(good.DiffuseAt[1], 11, "\x02.."s); }),
       {TextureNameHasDots, P::ModelDiffuseName, 2, 0, 0, at(good.DiffuseAt[1] + 1)}},
  };
  // Bytes no file name in maps/ may hold, each in the middle of a name.
  std::vector<Case> bytes(std::begin(cases), std::end(cases));
  // Iterating a std::string leaves out the terminating zero, so twelve bytes are tried. Each
  // overwrites the fourth character of ENV2.BMP in material 1.
  for (const char c : "/\\:*?\"<>|\x01\x1F\x7F"s) {
    const std::size_t offset = good.EnvironmentAt[0] + 4;
    // The fault points at the byte itself rather than at the name's start, and Character carries
    // the byte's value.
    bytes.push_back({"a byte no file name may hold",
                     with([&](std::string& b) { b[offset] = c; }),
                     {TextureNameHasByte, P::ModelEnvironmentName, 1, 0, 0, at(offset)},
                     static_cast<unsigned char>(c)});
  }
  for (const Case& c : bytes) {
    SCOPED_TRACE(c.name);
    try {
      (void)ReadModelTextures(c.bytes, "kit/models/body.4ds");
      ADD_FAILURE() << "read";
    } catch (const FormatError& e) {
      // Only the file's own name is reported, without kit/models/.
      EXPECT_EQ(e.FileName(), "body.4ds");
      EXPECT_EQ(FaultOf(e.Info()), c.fault);
      if (c.fault.Fault == TextureNameHasByte) {
        EXPECT_EQ(e.Info().Character, c.byte);
      }
    }
  }
}

TEST(ReadModelTextures, SaysWhereTheDamageIsInItsReason) {
  const Built good = Good();
  std::string bytes = good.Bytes;
  // This overwrites the third character of MOTORKA01.BMP in material 1. The message gives the
  // texture kind, the 1-based material, the byte in hex and its offset.
  bytes[good.DiffuseAt[0] + 3] = '/';
  try {
    (void)ReadModelTextures(bytes, "kit/body.4ds");
    FAIL() << "read";
  } catch (const FormatError& e) {
    EXPECT_EQ(std::string(e.what()),
              "kit/body.4ds: the diffuse texture name of material 1 holds the byte 0x2F at "
              "offset " +
                  std::to_string(good.DiffuseAt[0] + 3) + ", which no file name may hold");
  }
}

// Real models follow their materials with the mesh count and the first mesh's type:
// visual (1), sector (5) or dummy (6). The demo's models must pass for real ones, and
// name only textures its maps/ holds, in every kind.
TEST(ReadModelTextures, TheDemosModelsReadAsRealOnesAndNameItsOwnTextures) {
  demo::DemoOptions options;
  options.Cars = 4;
  options.Vehicles = 4;
  // The test expects more than eight models from four cars and four vehicles.
  const demo::GameFiles files = demo::GenerateGameFiles(options);
  int models = 0;
  std::set<std::pair<TextureKind, bool>> kinds;
  for (const auto& [path, bytes] : files) {
    if (!path.ends_with(".4ds")) continue;
    SCOPED_TRACE(path);
    ++models;
    const ModelTextures read = ReadModelTextures(bytes, path);
    // Three bytes must follow the materials: the two-byte mesh count and the first mesh's type.
    ASSERT_GE(bytes.size(), read.MaterialsEnd + 3);
    // The mesh count is a little-endian word.
    const unsigned meshes = static_cast<unsigned char>(bytes[read.MaterialsEnd]) |
                            static_cast<unsigned char>(bytes[read.MaterialsEnd + 1]) << 8;
    EXPECT_GE(meshes, 1U);
    const int type = bytes[read.MaterialsEnd + 2];
    EXPECT_TRUE(type == 1 || type == 5 || type == 6) << type;
    for (const ModelTexture& texture : read.Textures) {
      // Key folds A to Z, so the demo's maps/ entries must be stored under names already in that
      // folded form.
      EXPECT_TRUE(files.contains("maps/" + texture.Key())) << texture.Name;
      kinds.emplace(texture.Kind, texture.Animated);
    }
  }
  EXPECT_GT(models, 8);
  using enum TextureKind;
  // Exactly these four pairs must occur: animated and plain diffuse textures, with environment and
  // alpha textures never animated.
  EXPECT_EQ(kinds, (std::set<std::pair<TextureKind, bool>>{
                       {Diffuse, false}, {Diffuse, true}, {Environment, false}, {Alpha, false}}));
}

}  // namespace
}  // namespace vehiquo
