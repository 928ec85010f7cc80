// Makes whole game folders: tables/version.txt, the text database, the car index and
// encyclopedia, the vehicle list, menu.def with its manufacturer section, the optional
// manufacturer menu, and small model files, preview pictures and textures. Every byte
// comes from a SplitMix64 stream keyed by the seed, a purpose and an index, so a change
// in one count does not reshuffle the rest and no library distribution is involved.

#include "demo/gamegen.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string_view>

#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/menus.h"
#include "core/format/model.h"
#include "core/format/vehicles.h"

namespace vehiquo::demo {
namespace {

class SplitMix64 final {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // The slight modulo bias does not matter for test data.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  int Between(int low, int high) { return low + Below(high - low + 1); }
  char Byte() { return static_cast<char>(Next() & 0xFF); }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& choices) {
    return choices[static_cast<std::size_t>(Next() % N)];
  }

 private:
  std::uint64_t state_;
};

enum class Purpose : std::uint64_t {
  Brand = 1,
  Car,
  CarBytes,
  Vehicle,
  Text,
  Menu,
  ManufacturerMenu,
  Asset,
  Lead,
  SharedAsset
};

SplitMix64 Stream(std::uint64_t seed, Purpose purpose, std::uint64_t index = 0) {
  SplitMix64 first(seed);
  SplitMix64 second(first.Next() ^ (static_cast<std::uint64_t>(purpose) * 0xD1B54A32D192ED03ULL));
  return SplitMix64(second.Next() ^ (index * 0x8CB92BA72F3D8DD7ULL));
}

constexpr std::array<std::string_view, 20> kBrandHeads = {"Bre", "Cal", "Dor", "Fen",  "Gal", "Hol",  "Kes",
                                                          "Lun", "Mar", "Nor", "Orv",  "Pel", "Quen", "Ros",
                                                          "Sel", "Tav", "Ulm", "Vand", "Wes", "Zar"};
constexpr std::array<std::string_view, 12> kBrandTails = {"anta", "ex",  "ira", "ton", "vik", "mont",
                                                          "ella", "oru", "ant", "ova", "ard", "isse"};
constexpr std::array<std::string_view, 24> kModelWords = {
    "arbor",  "brisk", "cinder", "drift",   "ember",  "fjord", "glint", "haven",
    "islet",  "jade",  "kite",   "lumen",   "marrow", "nook",  "orbit", "pike",
    "quarry", "rill",  "slate",  "thistle", "umber",  "vale",  "wren",  "yarrow"};
constexpr std::array<std::string_view, 9> kTrafficKinds = {"bus",   "van",    "truck",     "taxi",  "tram",
                                                           "lorry", "pickup", "ambulance", "police"};
constexpr std::array<std::string_view, 12> kColourNames = {
    "Arctic White",    "Jet Black",    "Signal Red",  "Racing Green",    "Ocean Blue", "Silver Grey",
    "Sunburst Yellow", "Copper Brown", "Pearl Ivory", "Midnight Violet", "Sandstone",  "Glacier Mint"};
// Filler captions; a few carry bytes of the game's code page (1252) on purpose.
constexpr std::array<std::string_view, 18> kFillerTexts = {"Options",
                                                           "Start race",
                                                           "Quick race",
                                                           "Championship",
                                                           "Garage",
                                                           "Settings",
                                                           "Sound volume",
                                                           "Music volume",
                                                           "Controls",
                                                           "Graphics detail",
                                                           "Quit game",
                                                           "Load game",
                                                           "Save game",
                                                           "Caf\xE9 racer cup",
                                                           "Circuit de la C\xF4te",
                                                           "Stra\xDF"
                                                           "enrennen",
                                                           "Best lap",
                                                           ""};
constexpr std::array<std::string_view, 4> kMenuCaptions = {"Choose a manufacturer", "All manufacturers",
                                                           "Back", "Continue"};

constexpr int kMinColours = 1;
constexpr int kMaxColours = 5;
constexpr int kMinRecordSize = 4300;  // a vehicle record, BodyLength field included
constexpr int kMaxRecordSize = 4500;
static_assert(kMinRecordSize >= static_cast<int>(kMinVehicleSizeWithDrivingBytes),
              "every record can be a template");
constexpr std::size_t kLeadBytes = 128;  // non-zero part of a lead block, before both probe offsets

std::string Capitalised(std::string_view word) {
  std::string text(word);
  if (!text.empty()) text[0] = AsciiUpper(text[0]);
  return text;
}

// 1 -> "a", 26 -> "z", 27 -> "aa": bijective base 26.
std::string LetterCode(int number) {
  std::string code;
  for (; number > 0; number = (number - 1) / 26)
    code.insert(code.begin(), static_cast<char>('a' + (number - 1) % 26));
  return code;
}

// Colours depend only on the seed and the car, so MinimumTexts and DescribeGame agree.
int ColoursOf(std::uint64_t seed, int car) {
  SplitMix64 rng = Stream(seed, Purpose::Car, static_cast<std::uint64_t>(car));
  return rng.Between(kMinColours, kMaxColours);
}

void Validate(const DemoOptions& o) {
  if (o.Cars < 1) throw std::invalid_argument("a game folder needs at least one car");
  if (o.Manufacturers < 1 || o.Manufacturers > kMaxManufacturers)
    throw std::invalid_argument("the manufacturer count must lie between 1 and 32");
  if (o.Vehicles < o.Cars) throw std::invalid_argument("every car needs its vehicle record: Vehicles < Cars");
  if (o.CarIndexRecordSize != 164 && o.CarIndexRecordSize != 168)
    throw std::invalid_argument("the car index record size must be 164 or 168");
  if (o.Suffix.empty() ||
      o.Suffix.find_first_of(std::string_view("/\\:*?\"<>|\r\n\0", 12)) != std::string::npos)
    throw std::invalid_argument("the language suffix must be a non-empty part of a file name");
}

// Bytes that never hold 'p', so the marker "pots" cannot begin inside them.
std::string MenuFiller(SplitMix64& rng, std::size_t size) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    if (rng.Below(3) == 0) continue;  // menus are mostly small numbers and zeros
    c = rng.Byte();
    if (c == 'p') c = 'q';
  }
  return bytes;
}

std::string RandomBytes(SplitMix64& rng, std::size_t size) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = rng.Byte();
  return bytes;
}

struct ItemFields {
  std::int32_t Number = 0;
  float PosX = 0;
  float PosY = 0;
  float Width = 0;
  std::int32_t TextId = 0;
};

std::string MenuItem(SplitMix64& rng, std::size_t size, const ItemFields& f) {
  std::string item = MenuFiller(rng, size);
  WriteInt32(item, kItemNumberOffset, f.Number);
  WriteFloat(item, kPosXOffset, f.PosX);
  WriteFloat(item, kPosYOffset, f.PosY);
  WriteFloat(item, kWidthOffset, f.Width);
  WriteInt32(item, kTextIdOffset, f.TextId);
  return item;
}

// The item fields of a menu with M manufacturers, in file order: two leading items, the
// manufacturers, two trailing items. Positions and widths are what M - 1 appends by
// ManufacturerItemLayout would have left.
std::vector<ItemFields> ManufacturerMenuItems(const DemoGame& game, std::int32_t firstNumber) {
  const int m = static_cast<int>(game.ManufacturerTextIds.size());
  const float width = m > 18 ? 420.0F : 210.0F;
  const auto& ids = game.Texts.Entries;
  // The four captions are the first four entries (see DescribeGame).
  std::vector<ItemFields> items;
  items.push_back({firstNumber, 0.0F, 0.0F, width, ids[0].Id});
  items.push_back({firstNumber + 1, 0.0F, 5.0F, width, ids[1].Id});
  for (int i = 1; i <= m; ++i)
    items.push_back({firstNumber + 1 + i, i <= 18 ? 0.0F : 210.0F,
                     30.0F + 25.0F * static_cast<float>((i - 1) % 18), 190.0F,
                     game.ManufacturerTextIds[static_cast<std::size_t>(i - 1)]});
  items.push_back({firstNumber + m + 2, 10.0F, 490.0F, width - 20.0F, ids[2].Id});
  items.push_back({firstNumber + m + 3, 0.0F, 520.0F, width, ids[3].Id});
  return items;
}

std::string MakeMenuDef(const DemoGame& game) {
  SplitMix64 rng = Stream(game.Options.Seed, Purpose::Menu);
  std::vector<std::size_t> markers;
  std::string menu = MenuFiller(rng, static_cast<std::size_t>(rng.Between(8, 24)));
  auto section = [&](std::size_t fillerSize) {
    markers.push_back(menu.size());
    menu += kMenuSectionMarker;
    menu += MenuFiller(rng, fillerSize);
  };
  for (int s = 1; s < kManufacturerSectionMarker; ++s)
    section(static_cast<std::size_t>(rng.Between(24, 200)));

  markers.push_back(menu.size());
  menu += kMenuSectionMarker;
  menu += MenuFiller(rng, kMenuDefSectionHeaderSize);
  for (const ItemFields& item : ManufacturerMenuItems(game, 300 + rng.Below(100)))
    menu += MenuItem(rng, kMenuDefItemSize, item);
  menu += MenuFiller(rng, kMenuDefSectionEndSize);

  for (int s = 0; s < 4; ++s) section(static_cast<std::size_t>(rng.Between(24, 200)));

  // The whole layout rests on the markers being exactly these; prove it rather than hope.
  std::vector<std::size_t> found;
  for (std::size_t at = menu.find(kMenuSectionMarker); at != std::string::npos;
       at = menu.find(kMenuSectionMarker, at + 1))
    found.push_back(at);
  if (found != markers) throw std::logic_error("menu.def filler produced a stray section marker");
  return menu;
}

std::string MakeManufacturerMenu(const DemoGame& game) {
  SplitMix64 rng = Stream(game.Options.Seed, Purpose::ManufacturerMenu);
  const std::vector<ItemFields> items = ManufacturerMenuItems(game, 10 + rng.Below(20));
  std::string mnu = RandomBytes(rng, kManufacturerMenuHeaderSize);
  WriteInt32(mnu, kManufacturerMenuCountOffset, static_cast<std::int32_t>(items.size()));
  for (const ItemFields& item : items) mnu += MenuItem(rng, kManufacturerMenuItemSize, item);
  return mnu;
}

// Lead block: some bytes up front, zeros from 128 on, so both probe bytes (164, 200)
// read zero whenever they fall inside it.
std::string LeadBlock(SplitMix64& rng, int recordSize) {
  std::string lead = RandomBytes(rng, kLeadBytes);
  lead.resize(static_cast<std::size_t>(recordSize), '\0');
  return lead;
}

CarIndexRecord IndexRecord(const DemoGame& game, int car) {
  const DemoCar& c = game.Cars[static_cast<std::size_t>(car - 1)];
  SplitMix64 rng = Stream(game.Options.Seed, Purpose::CarBytes, static_cast<std::uint64_t>(car));
  CarIndexRecord record;
  record.ModelName = c.ModelName;
  record.ExplosionModelName = c.ExplosionModelName;
  record.ShadowModelName = c.ShadowModelName;
  record.CarName = c.CarName;
  record.ManufacturerMask = 1U << static_cast<unsigned>(c.Manufacturer);
  record.Rest =
      RandomBytes(rng, static_cast<std::size_t>(game.Options.CarIndexRecordSize) - kCarIndexRestOffset);
  return record;
}

void MakeCarFiles(const DemoGame& game, GameFiles& files) {
  SplitMix64 rng = Stream(game.Options.Seed, Purpose::Lead);
  const int indexSize = game.Options.CarIndexRecordSize;
  const int cyclopediaSize = indexSize + static_cast<int>(kCyclopediaExtensionSize);
  std::string index = LeadBlock(rng, indexSize);
  std::string cyclopedia = LeadBlock(rng, cyclopediaSize);
  index.reserve((game.Cars.size() + 2) * static_cast<std::size_t>(indexSize));
  cyclopedia.reserve((game.Cars.size() + 2) * static_cast<std::size_t>(cyclopediaSize));
  for (int k = 1; k <= static_cast<int>(game.Cars.size()); ++k) {
    const DemoCar& car = game.Cars[static_cast<std::size_t>(k - 1)];
    CyclopediaRecord record;
    record.Index = IndexRecord(game, k);
    SplitMix64 extra =
        Stream(game.Options.Seed, Purpose::CarBytes, 0x100000000ULL + static_cast<std::uint64_t>(k));
    record.ColourSlots = static_cast<std::uint8_t>(car.Colours + 1);
    record.Unused = RandomBytes(extra, 11);
    for (std::size_t j = 0; j < kColourCount; ++j)
      record.ColourNameIds[j] = static_cast<std::uint32_t>(car.ColourNameIds[j]);
    record.CarDataTextId = static_cast<std::uint32_t>(car.CarDataTextId);
    index += record.Index.Serialize();
    cyclopedia += record.Serialize();
  }
  index.append(static_cast<std::size_t>(indexSize), '\0');
  cyclopedia.append(static_cast<std::size_t>(cyclopediaSize), '\0');
  files["tables/carindex.def"] = std::move(index);
  files["tables/carcyclopedia.def"] = std::move(cyclopedia);
}

std::string MakeVehicles(const DemoGame& game) {
  SplitMix64 head = Stream(game.Options.Seed, Purpose::Vehicle);
  std::string bytes = RandomBytes(head, 4);
  bytes += Int32ToBytes(static_cast<std::int32_t>(game.Vehicles.size()));
  for (std::size_t j = 0; j < game.Vehicles.size(); ++j) {
    const DemoVehicle& v = game.Vehicles[j];
    SplitMix64 rng = Stream(game.Options.Seed, Purpose::Vehicle, j + 1);
    std::string record = Int32ToBytes(v.BodyLength) + PadName32(v.ModelName) +
                         RandomBytes(rng, static_cast<std::size_t>(v.BodyLength) - kNameFieldSize);
    // Drive: FWD, RWD or 4WD; steering mostly front; handbrake mostly rear.
    static constexpr std::array<std::array<char, 2>, 3> kDrive = {{{1, 0}, {0, 1}, {1, 1}}};
    static constexpr std::array<std::array<char, 2>, 4> kHandbrake = {{{0, 1}, {0, 1}, {1, 1}, {0, 0}}};
    static constexpr std::array<char, 4> kExhaustKinds = {0x0C, 0x0F, 0x15, 0x00};
    const auto& drive = kDrive[static_cast<std::size_t>(rng.Below(3))];
    const bool allWheelSteering = rng.Below(10) == 0;
    const auto& handbrake = kHandbrake[static_cast<std::size_t>(rng.Below(4))];
    record[kVehicleFrontDrivenOffset] = drive[0];
    record[kVehicleRearDrivenOffset] = drive[1];
    record[kVehicleFrontSteeredOffset] = 1;
    record[kVehicleRearSteeredOffset] = allWheelSteering ? 1 : 0;
    record[kVehicleFrontHandbrakeOffset] = handbrake[0];
    record[kVehicleRearHandbrakeOffset] = handbrake[1];
    record[kVehicleConvertibleOffset] = rng.Below(5) == 0 ? 0 : 1;  // 0 means convertible
    record[kVehicleExhaustOffset] = kExhaustKinds[static_cast<std::size_t>(rng.Below(4))];
    bytes += record;
  }
  return bytes;
}

// A 24-bit bottom-up BMP; rows are padded to 4 bytes.
std::string Bmp(int width, int height, std::uint32_t colour, SplitMix64& rng) {
  const int rowSize = (width * 3 + 3) / 4 * 4;
  const int imageSize = rowSize * height;
  std::string bmp = "BM";
  bmp += Int32ToBytes(54 + imageSize);
  bmp += Int32ToBytes(0);
  bmp += Int32ToBytes(54);
  bmp += Int32ToBytes(40);
  bmp += Int32ToBytes(width);
  bmp += Int32ToBytes(height);
  bmp += std::string("\x01\x00\x18\x00", 4);  // one plane, 24 bits per pixel
  bmp += Int32ToBytes(0);                     // no compression
  bmp += Int32ToBytes(imageSize);
  bmp += Int32ToBytes(2835);  // 72 dpi
  bmp += Int32ToBytes(2835);
  bmp += Int32ToBytes(0);
  bmp += Int32ToBytes(0);
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const int shade = rng.Below(32);
      for (int channel = 0; channel < 3; ++channel)  // blue, green, red
        row.push_back(
            static_cast<char>(std::max(0, static_cast<int>((colour >> (8 * channel)) & 0xFF) - shade)));
    }
    row.resize(static_cast<std::size_t>(rowSize), '\0');
    bmp += row;
  }
  return bmp;
}

// One material of a model: which textures it names (empty: none of that kind).
struct DemoMaterial {
  std::string Diffuse;
  std::string Environment;
  std::string Alpha;
  bool Animated = false;
};

// A model with its material block and one visual mesh whose geometry is filler: what
// reading textures needs and no more.
std::string Model4ds(const std::vector<DemoMaterial>& materials, SplitMix64& rng) {
  auto u16 = [](std::size_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
  };
  auto name = [](const std::string& text) { return static_cast<char>(text.size()) + text; };
  std::string model(kModelSignature);
  model += u16(kModelVersion);
  model += std::string(8, '\0');  // time stamp
  model += u16(materials.size());
  for (const DemoMaterial& m : materials) {
    const std::uint32_t flags = 0x00800000U /* mip-mapping */ |
                                (m.Environment.empty() ? 0U : kModelEnvironment) |
                                (m.Alpha.empty() ? 0U : kModelAlpha) | (m.Animated ? kModelAnimated : 0U);
    model += UInt32ToBytes(flags);
    for (int c = 0; c < 9; ++c) model += FloatToBytes(static_cast<float>(rng.Below(256)) / 255.0F);
    model += FloatToBytes(1.0F);  // opacity
    if (!m.Environment.empty()) model += FloatToBytes(0.5F) + name(m.Environment);
    model += name(m.Diffuse);
    if (!m.Alpha.empty()) model += name(m.Alpha);
    if (m.Animated) model += Int32ToBytes(4) + u16(0) + Int32ToBytes(100) + std::string(8, '\0');
  }
  model += u16(1);
  model.push_back(1);  // a visual mesh
  model += RandomBytes(rng, static_cast<std::size_t>(rng.Between(24, 64)));
  return model;
}

// FNV-1a: a key that is the same on every platform, unlike std::hash.
std::uint64_t NameKey(std::string_view name) {
  std::uint64_t key = 0xCBF29CE484222325ULL;
  for (char c : name) key = (key ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
  return key;
}

std::string PreviewNumber(int car) {
  return (car < 10 ? "0" : "") + std::to_string(car);
}

// A silently replaced file would hide a naming bug; refuse it instead.
void Put(GameFiles& files, const std::string& path, std::string bytes) {
  if (!files.emplace(path, std::move(bytes)).second)
    throw std::logic_error("two generated files named " + path);
}

// Every colour names the car's own body texture and the shared ones: an environment map,
// glass with an alpha texture, tyres and an animated light; models name them in upper
// case, maps/ holds them in lower case, as in the game.
void MakeAssets(const DemoGame& game, GameFiles& files) {
  std::set<std::string> shadows;
  for (int k = 1; k <= static_cast<int>(game.Cars.size()); ++k) {
    const DemoCar& car = game.Cars[static_cast<std::size_t>(k - 1)];
    SplitMix64 rng = Stream(game.Options.Seed, Purpose::Asset, static_cast<std::uint64_t>(k));
    const std::string body = AsciiUpper(car.ModelName + "_body.bmp");
    for (int d = 0; d < car.Colours; ++d) {
      // Both files of a colour are copies of one source, as the add-car operation makes them.
      const std::string model = Model4ds({{.Diffuse = body, .Environment = "VQ_ENV.BMP"},
                                          {.Diffuse = "VQ_GLASS.BMP", .Alpha = "VQ_GLASS_A.BMP"},
                                          {.Diffuse = "VQ_TYRE.BMP"},
                                          {.Diffuse = "VQ_LIGHT00.BMP", .Animated = true}},
                                         rng);
      Put(files, "models/" + car.ModelName + "0" + std::to_string(d) + ".4ds", model);
      Put(files, "models/" + car.ModelName + "1" + std::to_string(d) + ".4ds", model);
    }
    Put(files, "models/" + car.ModelName + ".4ds",
        Model4ds({{.Diffuse = body}, {.Diffuse = "VQ_TYRE.BMP"}}, rng));
    const auto colour = static_cast<std::uint32_t>(rng.Next() & 0xFFFFFF) | 0x202020U;
    Put(files, "maps/car" + PreviewNumber(k) + ".bmp", Bmp(5, 3, colour, rng));
    Put(files, "maps/" + car.ModelName + "_body.bmp", Bmp(4, 4, colour, rng));
    shadows.insert(car.ShadowModelName);
  }
  // Tied to Seed, one stream runs through all shared files, so their bytes depend on which
  // shadows the cars use. Drawn from a shared seed, each file has a stream of its own, keyed
  // by its name: the same name gives the same bytes in every game.
  const std::uint64_t sharedSeed = game.Options.SharedAssetSeed;
  SplitMix64 rng = Stream(game.Options.Seed, Purpose::Asset);
  auto streamFor = [&](const std::string& path) -> SplitMix64& {
    if (sharedSeed == 0) return rng;
    rng = Stream(sharedSeed, Purpose::SharedAsset, NameKey(path));
    return rng;
  };
  // A shadow is drawn untextured.
  for (const std::string& shadow : shadows) {
    const std::string path = "models/" + shadow + ".4ds";
    Put(files, path, Model4ds({DemoMaterial{}}, streamFor(path)));
  }
  struct Texture {
    const char* Path;
    int Width;
    int Height;
    std::uint32_t Colour;
  };
  static constexpr std::array<Texture, 5> kShared = {{{"maps/vq_glass.bmp", 2, 2, 0xA0C0E0},
                                                      {"maps/vq_tyre.bmp", 3, 1, 0x303030},
                                                      {"maps/vq_glass_a.bmp", 2, 2, 0x808080},
                                                      {"maps/vq_env.bmp", 2, 2, 0x6080A0},
                                                      {"maps/vq_light00.bmp", 1, 1, 0xF0E040}}};
  for (const Texture& t : kShared) Put(files, t.Path, Bmp(t.Width, t.Height, t.Colour, streamFor(t.Path)));
}

std::string CarDataText(SplitMix64& rng) {
  // One draw per statement, so every compiler makes the same text; the order is the one
  // the first demo folders were written with.
  const int litres = rng.Between(10, 60);
  const int cylinders = 2 * rng.Between(2, 6);
  const int weight = rng.Between(700, 2200);
  const int topSpeed = rng.Between(120, 320);
  const int power = rng.Between(40, 400);
  const int year = rng.Between(1950, 1999);
  return "Year: " + std::to_string(year) + "~Engine: " + std::to_string(litres / 10) + "." +
         std::to_string(litres % 10) + " l~Power: " + std::to_string(power) +
         " hp~Top speed: " + std::to_string(topSpeed) + " km/h~Weight: " + std::to_string(weight) +
         " kg~Cylinders: " + std::to_string(cylinders);
}

}  // namespace

DemoOptions DemoOptions::Scaled(int factor) const {
  if (factor < 1) throw std::invalid_argument("a scale factor must be at least 1");
  DemoOptions scaled = *this;
  scaled.Cars *= factor;
  scaled.Vehicles *= factor;
  scaled.Texts *= factor;
  scaled.Manufacturers = std::min(scaled.Manufacturers, kMaxManufacturers);
  return scaled;
}

int MinimumTexts(const DemoOptions& options) {
  int count = static_cast<int>(kMenuCaptions.size()) + options.Manufacturers + 1;
  for (int k = 1; k <= options.Cars; ++k) count += 1 + ColoursOf(options.Seed, k);
  return count;
}

DemoGame DescribeGame(const DemoOptions& options) {
  Validate(options);
  DemoGame game;
  game.Options = options;
  game.Options.Texts = std::max(options.Texts, MinimumTexts(options));
  const std::uint64_t seed = options.Seed;

  SplitMix64 brands = Stream(seed, Purpose::Brand);
  std::set<std::string> taken;
  while (static_cast<int>(game.ManufacturerNames.size()) < options.Manufacturers) {
    const std::string_view tail = brands.Pick(kBrandTails);  // drawn first, as always
    std::string name = std::string(brands.Pick(kBrandHeads)) + std::string(tail);
    if (taken.insert(name).second) game.ManufacturerNames.push_back(std::move(name));
  }

  // Ids rise with a gap now and then, as in a real database that has been edited.
  SplitMix64 textRng = Stream(seed, Purpose::Text);
  std::int32_t nextId = 1;
  auto add = [&](std::string text) {
    game.Texts.Entries.push_back(TextEntry{nextId, game.Texts.Keep(std::move(text))});
    nextId += 1 + (textRng.Below(10) == 0 ? textRng.Below(20) : 0);
    return game.Texts.Entries.back().Id;
  };
  const int filler = game.Options.Texts - MinimumTexts(options);
  auto addFiller = [&](int count) {
    for (int i = 0; i < count; ++i) {
      std::string text(textRng.Pick(kFillerTexts));
      if (!text.empty() && textRng.Below(3) == 0) text += " " + std::to_string(i + 1);
      add(std::move(text));
    }
  };

  for (std::string_view caption : kMenuCaptions) add(std::string(caption));
  addFiller(filler / 2);
  for (const std::string& name : game.ManufacturerNames) game.ManufacturerTextIds.push_back(add(name));

  for (int k = 1; k <= options.Cars; ++k) {
    SplitMix64 rng = Stream(seed, Purpose::Car, static_cast<std::uint64_t>(k));
    DemoCar car;
    car.Colours = rng.Between(kMinColours, kMaxColours);  // first draw: see ColoursOf
    const std::string_view word = rng.Pick(kModelWords);
    car.Manufacturer = rng.Below(options.Manufacturers);
    // The model name ends in letters, so no car's model files (name + two digits) can
    // take the name of another car's explosion model (name alone).
    car.ModelName = "vq_" + std::string(word) + "_" + LetterCode(k);
    car.ExplosionModelName = car.ModelName + ".i3d";
    car.ShadowModelName = "shadow_" + std::to_string(1 + rng.Below(6));
    // The number carries k, so names are unique.
    const bool gt = rng.Below(5) == 0;  // drawn before the number, as always
    car.CarName = game.ManufacturerNames[static_cast<std::size_t>(car.Manufacturer)] + " " +
                  Capitalised(word) + " " + std::to_string(10 * k + rng.Below(10)) + (gt ? " GT" : "");
    car.CarDataTextId = add(CarDataText(rng));
    // Distinct colours per car: a walk with a step coprime to the palette's size.
    const int first = rng.Below(static_cast<int>(kColourNames.size()));
    const int step = std::array<int, 4>{1, 5, 7, 11}[static_cast<std::size_t>(rng.Below(4))];
    for (int j = 0; j < car.Colours; ++j)
      car.ColourNameIds[static_cast<std::size_t>(j)] =
          add(std::string(kColourNames[static_cast<std::size_t>((first + j * step) % 12)]));
    game.Cars.push_back(std::move(car));
  }
  addFiller(filler - filler / 2);
  game.Texts.Entries.push_back(TextEntry{kEndEntryId, ""});

  for (int j = 1; j <= options.Vehicles; ++j) {
    SplitMix64 rng = Stream(seed, Purpose::Vehicle, 0x100000000ULL + static_cast<std::uint64_t>(j));
    DemoVehicle vehicle;
    vehicle.BodyLength = rng.Between(kMinRecordSize, kMaxRecordSize) - 4;
    if (j <= options.Cars) {
      vehicle.Car = j;
      vehicle.ModelName = game.Cars[static_cast<std::size_t>(j - 1)].ModelName;
      // Resolution ignores the case of A to Z; some records exercise that.
      if (j % 4 == 3) vehicle.ModelName = AsciiUpper(vehicle.ModelName);
      if (j % 7 == 5) vehicle.ModelName = Capitalised(vehicle.ModelName);
    } else {
      vehicle.ModelName = "tr_" + std::string(rng.Pick(kTrafficKinds)) + std::to_string(j - options.Cars);
    }
    game.Vehicles.push_back(std::move(vehicle));
  }
  return game;
}

GameFiles GenerateGameFiles(const DemoGame& game) {
  GameFiles files;
  files["tables/version.txt"] = game.Options.Suffix + "\r\n";
  files["tables/textdb_" + game.Options.Suffix + ".def"] = SaveTextDb(game.Texts);
  MakeCarFiles(game, files);
  files["tables/vehicles.bin"] = MakeVehicles(game);
  files["tables/menu.def"] = MakeMenuDef(game);
  if (game.Options.ManufacturerMenu)
    files["tables/menu/selectcarmanufacturer.mnu"] = MakeManufacturerMenu(game);
  if (game.Options.Assets) MakeAssets(game, files);
  return files;
}

GameFiles GenerateGameFiles(const DemoOptions& options) {
  return GenerateGameFiles(DescribeGame(options));
}

void WriteGameFolder(const std::filesystem::path& folder, const GameFiles& files) {
  for (const auto& [relative, bytes] : files) {
    const std::filesystem::path file = folder / std::filesystem::path(relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }
}

}  // namespace vehiquo::demo
