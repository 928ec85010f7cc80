/*
 * Checks the demo game generator: DescribeGame turns DemoOptions into a DemoGame, and
 * GenerateGameFiles turns that into a map from paths to bytes. The tests read those bytes back
 * with the core readers (text database, car index and cyclopedia, vehicle list, menus) and compare
 * them with the description. They also check that one append through the core grows a generated
 * menu into the layout generated for one more manufacturer. Further tests cover byte-for-byte
 * determinism across runs, which files follow a shared asset seed, bitmap headers, option
 * validation and writing the files to a folder.
 */
#include "demo/gamegen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/menus.h"
#include "core/format/textdb.h"
#include "core/format/vehicles.h"
#include "support/tempdir.h"

namespace vehiquo::demo {
namespace {

// Twelve cars, seventeen vehicles and ninety texts, with the car index record size and the
// manufacturer count adjustable.
DemoOptions Small(int recordSize = 164, int manufacturers = 5) {
  DemoOptions o;
  o.Cars = 12;
  o.Vehicles = 17;
  o.Texts = 90;
  o.Manufacturers = manufacturers;
  o.CarIndexRecordSize = recordSize;
  return o;
}

// Throws with the path instead of using operator[], so a missing file fails the test by name and
// never inserts an empty entry.
const std::string& At(const GameFiles& files, const std::string& path) {
  const auto found = files.find(path);
  if (found == files.end()) throw std::runtime_error("missing " + path);
  return found->second;
}

std::vector<std::size_t> MarkerPositions(std::string_view bytes) {
  std::vector<std::size_t> at;
  // Searches again from p + 1, so overlapping occurrences of the marker are each counted.
  for (std::size_t p = bytes.find(kMenuSectionMarker); p != std::string_view::npos;
       p = bytes.find(kMenuSectionMarker, p + 1))
    at.push_back(p);
  return at;
}

bool HasText(const TextTable& texts, std::uint32_t id) {
  for (const TextEntry& e : texts.Entries)
    if (static_cast<std::uint32_t>(e.Id) == id) return true;
  return false;
}

class GeneratedTables : public ::testing::TestWithParam<int> {};

TEST_P(GeneratedTables, LoadBackWithTheCoreReadersToWhatWasGenerated) {
  const DemoGame game = DescribeGame(Small(GetParam()));
  const GameFiles files = GenerateGameFiles(game);
  const int index = GetParam();
  // A cyclopedia record is the index record plus 36 bytes: 200 bytes for 164 and 204 for 168.
  const int cyclopedia = index + 36;
  const auto cars = game.Cars.size();

  EXPECT_EQ(At(files, "tables/version.txt"), "en\r\n");

  const std::string& textBytes = At(files, "tables/textdb_en.def");
  const TextTable texts = LoadTextDb(textBytes, "textdb_en.def");
  EXPECT_EQ(texts, game.Texts);
  EXPECT_EQ(texts.Entries.size(), 90U);
  EXPECT_EQ(texts.Entries.back().Id, kEndEntryId);
  // Ids strictly ascend up to the next-to-last entry; the loop leaves out the last one, which is
  // kEndEntryId.
  for (std::size_t k = 1; k + 1 < texts.Entries.size(); ++k)
    EXPECT_LT(texts.Entries[k - 1].Id, texts.Entries[k].Id);
  // Saving the loaded table must give back the generated bytes exactly.
  EXPECT_EQ(SaveTextDb(texts), textBytes);

  const std::string& indexBytes = At(files, "tables/carindex.def");
  const std::string& cycloBytes = At(files, "tables/carcyclopedia.def");
  // The file holds one record per car plus two: one before car 1 and an all-zero record at the
  // end; twelve cars at 164 give 14 × 164 = 2296 bytes.
  ASSERT_EQ(indexBytes.size(), (cars + 2) * static_cast<std::size_t>(index));
  ASSERT_EQ(cycloBytes.size(), (cars + 2) * static_cast<std::size_t>(cyclopedia));
  const CarFile indexFile = LoadCarIndex(indexBytes, "carindex.def");
  const CarFile cycloFile = LoadCarCyclopedia(cycloBytes, "carcyclopedia.def");
  EXPECT_EQ(indexFile.RecordSize, index);
  EXPECT_EQ(cycloFile.RecordSize, cyclopedia);
  EXPECT_EQ(indexBytes.substr(indexBytes.size() - index), std::string(static_cast<std::size_t>(index), '\0'));
  EXPECT_EQ(cycloBytes.substr(cycloBytes.size() - cyclopedia),
            std::string(static_cast<std::size_t>(cyclopedia), '\0'));

  std::set<std::string> modelNames;
  std::set<std::string> carNames;
  for (std::size_t k = 1; k <= cars; ++k) {
    const DemoCar& car = game.Cars[k - 1];
    SCOPED_TRACE("car " + std::to_string(k));
    EXPECT_EQ(indexFile.CarNames[k - 1], car.CarName);
    EXPECT_EQ(cycloFile.CarNames[k - 1], car.CarName);
    const std::string_view indexRecord = std::string_view(indexBytes).substr(k * index, index);
    const std::string_view cycloRecord = std::string_view(cycloBytes).substr(k * cyclopedia, cyclopedia);
    // The cyclopedia record begins with the same bytes as the car's index record.
    EXPECT_EQ(cycloRecord.substr(0, index), indexRecord);
    const CyclopediaRecord r = CyclopediaRecord::Parse(cycloRecord, index);
    EXPECT_EQ(TrimTrailingZeros(r.Index.ModelName), car.ModelName);
    EXPECT_EQ(TrimTrailingZeros(r.Index.ExplosionModelName), car.ModelName + ".i3d");
    EXPECT_EQ(TrimTrailingZeros(r.Index.ShadowModelName), car.ShadowModelName);
    // Each car sets one bit, shifted by its manufacturer number, which must be below the five
    // manufacturers that Small gives.
    EXPECT_EQ(r.Index.ManufacturerMask, 1U << car.Manufacturer);
    EXPECT_LT(car.Manufacturer, 5);
    // 28 characters plus the four of ".i3d" make 32.
    EXPECT_LE(car.ModelName.size(), 28U);
    EXPECT_LT(car.CarName.size(), 32U);
    ASSERT_GE(car.Colours, 1);
    ASSERT_LE(car.Colours, 5);
    // The slot count is one more than the number of colours.
    EXPECT_EQ(r.ColourSlots, car.Colours + 1);
    // Of the five colour name ids, the used ones must name an existing text and the unused ones
    // must be zero.
    for (int j = 0; j < 5; ++j) {
      const std::uint32_t id = r.ColourNameIds[static_cast<std::size_t>(j)];
      if (j < car.Colours) {
        EXPECT_TRUE(HasText(texts, id)) << "colour " << j + 1;
      } else {
        EXPECT_EQ(id, 0U) << "colour " << j + 1;
      }
    }
    ASSERT_TRUE(HasText(texts, r.CarDataTextId));
    for (const TextEntry& e : texts.Entries) {
      if (static_cast<std::uint32_t>(e.Id) == r.CarDataTextId) {
        // The car data text must hold exactly five '~' characters.
        EXPECT_EQ(std::count(e.Text.begin(), e.Text.end(), '~'), 5);
      }
    }
    // Model names must be unique ignoring case; car names must be unique exactly.
    modelNames.insert(AsciiLower(car.ModelName));
    carNames.insert(car.CarName);
  }
  EXPECT_EQ(modelNames.size(), cars);
  EXPECT_EQ(carNames.size(), cars);

  const std::string& vehicleBytes = At(files, "tables/vehicles.bin");
  const std::vector<VehicleRecord> vehicles = LoadVehicleNames(vehicleBytes, "vehicles.bin");
  ASSERT_EQ(vehicles.size(), game.Vehicles.size());
  // The last record ends at the end of the file, so no trailing bytes are left.
  EXPECT_EQ(vehicles.back().Offset + vehicles.back().Size(), vehicleBytes.size());
  const std::vector<std::string> shown = ResolveVehicleNames(vehicles, indexBytes, indexFile.RecordSize);
  int caseVariants = 0;
  for (std::size_t j = 0; j < vehicles.size(); ++j) {
    SCOPED_TRACE("vehicle " + std::to_string(j + 1));
    const VehicleRecord& v = vehicles[j];
    EXPECT_EQ(v.ModelName, game.Vehicles[j].ModelName);
    EXPECT_GE(v.Size(), 4300U);
    EXPECT_LE(v.Size(), 4500U);
    const auto flag = [&](std::size_t at) { return static_cast<unsigned char>(vehicleBytes[v.Offset + at]); };
    // These bytes may only be 0 or 1, and byte 1571 may only take one of four values.
    for (std::size_t at : {428U, 429U, 430U, 547U, 548U, 549U, 1570U}) EXPECT_LE(flag(at), 1) << at;
    EXPECT_TRUE(std::set<int>({0x0C, 0x0F, 0x15, 0x00}).contains(flag(1571)));
    // The first vehicles map to the cars in order and show the car's name; the extra vehicles show
    // their own model name.
    if (j < cars) {
      EXPECT_EQ(shown[j], game.Cars[j].CarName);
      if (v.ModelName != game.Cars[j].ModelName) ++caseVariants;
    } else {
      EXPECT_EQ(shown[j], v.ModelName);
    }
  }
  // At least two vehicles spell their model name in a different case yet still resolve to the
  // car's name, so the lookup must ignore case.
  EXPECT_GE(caseVariants, 2);
}

INSTANTIATE_TEST_SUITE_P(BothRecordSizes, GeneratedTables, ::testing::Values(164, 168));

class GeneratedMenus : public ::testing::TestWithParam<int> {};

// The menus are laid out as M - 1 appends would leave them, so one more append through
// the core must give the layout the generator makes for M + 1.
TEST_P(GeneratedMenus, ListTheManufacturersAndAcceptOneMoreLikeAGeneratedMenu) {
  const int m = GetParam();
  const DemoGame game = DescribeGame(Small(164, m));
  const GameFiles files = GenerateGameFiles(game);
  const std::string& menu = At(files, "tables/menu.def");
  const std::string& mnu = At(files, "tables/menu/selectcarmanufacturer.mnu");

  const std::vector<std::size_t> markers = MarkerPositions(menu);
  // P30 is the 30th marker, and the section holds 36 bytes per item for m + 5 items; seventeen
  // manufacturers give 22 × 36 = 792 bytes.
  ASSERT_EQ(markers.size(), 34U);  // 31 up to the manufacturer section's end, 3 after
  const ManufacturerSection section = FindManufacturerSection(menu, "menu.def");
  EXPECT_EQ(section.P30, markers[29]);
  EXPECT_EQ(section.P31 - section.P30, 36U * static_cast<std::size_t>(m + 5));

  const ManufacturerList list = LoadManufacturerList(menu, game.Texts, "menu.def");
  ASSERT_EQ(list.ItemCount, m);
  ASSERT_EQ(list.Entries.size(), static_cast<std::size_t>(m));
  for (int i = 1; i <= m; ++i) {
    const ManufacturerEntry& e = list.Entries[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(e.Position, i);
    EXPECT_EQ(e.Name, game.ManufacturerNames[static_cast<std::size_t>(i - 1)]);
    // 68 is 32 + 36, so manufacturer i fills item slot i + 1 in both menu.def (32 + 36 × slot) and
    // the .mnu file (16 + 32 × slot).
    const std::size_t item = section.P30 + 68 + 36 * static_cast<std::size_t>(i);
    const std::size_t mnuItem = 16 + 32 * static_cast<std::size_t>(i + 1);
    // Each item's int32 number is one less than the next slot's.
    EXPECT_EQ(ReadInt32(menu, item) + 1, ReadInt32(menu, item + 36)) << "consecutive item numbers";
    // Position, width and text id must agree between menu.def and the .mnu file.
    for (std::size_t field : {kPosXOffset, kPosYOffset, kWidthOffset, kTextIdOffset})
      EXPECT_EQ(ReadUInt32(menu, item + field), ReadUInt32(mnu, mnuItem + field)) << i;
  }
  EXPECT_EQ(std::set<std::string>(game.ManufacturerNames.begin(), game.ManufacturerNames.end()).size(),
            static_cast<std::size_t>(m));
  ASSERT_EQ(CheckManufacturerMenu(mnu, "selectcarmanufacturer.mnu"), m + 4);

  // At the maximum no manufacturer can be added, so the growth check is skipped.
  if (m == kMaxManufacturers) return;
  const GameFiles next = GenerateGameFiles(Small(164, m + 1));
  // 4242 is any text id; only the layout is compared.
  const std::string grownMenu = AddManufacturerToMenuDef(menu, 4242, "menu.def");
  const std::string grownMnu = AddManufacturerToManufacturerMenu(mnu, 4242, "selectcarmanufacturer.mnu");
  const std::string& nextMenu = At(next, "tables/menu.def");
  const std::string& nextMnu = At(next, "tables/menu/selectcarmanufacturer.mnu");
  const std::size_t p30 = FindManufacturerSection(grownMenu, "menu.def").P30;
  const std::size_t nextP30 = FindManufacturerSection(nextMenu, "menu.def").P30;
  for (int item = 0; item < m + 5; ++item) {
    for (std::size_t field : {kPosXOffset, kPosYOffset, kWidthOffset}) {
      // The new manufacturer fills slot m + 2, and its width is the template's, not the
      // generator's.
      if (item == m + 2 && field == kWidthOffset) continue;  // the new item keeps its template's width
      const std::size_t at = 32 + 36 * static_cast<std::size_t>(item) + field;
      EXPECT_EQ(ReadFloat(grownMenu, p30 + at), ReadFloat(nextMenu, nextP30 + at)) << "item " << item;
      const std::size_t mnuAt = 16 + 32 * static_cast<std::size_t>(item) + field;
      EXPECT_EQ(ReadFloat(grownMnu, mnuAt), ReadFloat(nextMnu, mnuAt)) << "item " << item;
    }
  }
  // The appended .mnu item is numbered one above the item before it.
  EXPECT_EQ(ReadInt32(grownMnu, 16 + 32 * static_cast<std::size_t>(m + 2)),
            ReadInt32(grownMnu, 16 + 32 * static_cast<std::size_t>(m + 1)) + 1);
}

INSTANTIATE_TEST_SUITE_P(AroundTheColumnBreak, GeneratedMenus, ::testing::Values(1, 17, 18, 19, 31, 32));

TEST(GameGenerator, MenuFillerNeverHoldsTheSectionMarker) {
  // Two hundred seeds, alternating the record size and cycling through 1 to 32 manufacturers;
  // random filler that held the marker would change the count or the spacing.
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    DemoOptions o = Small(seed % 2 == 0 ? 164 : 168, 1 + static_cast<int>(seed % 32));
    o.Seed = seed;
    o.Assets = false;
    const GameFiles files = GenerateGameFiles(o);
    const std::string& menu = At(files, "tables/menu.def");
    const std::vector<std::size_t> markers = MarkerPositions(menu);
    ASSERT_EQ(markers.size(), 34U) << "seed " << seed;
    EXPECT_EQ(markers[30] - markers[29], 36U * static_cast<std::size_t>(o.Manufacturers + 5))
        << "seed " << seed;
  }
}

// FNV-1a over paths and bytes: pins the output so every platform must give the same
// bytes. A deliberate change to the generator updates the constant.
std::uint64_t Fingerprint(const GameFiles& files) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  auto feed = [&](std::string_view bytes) {
    // XORs each byte into the hash and then multiplies, reading the byte as unsigned so the result
    // does not depend on whether char is signed.
    for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
  };
  for (const auto& [path, bytes] : files) {
    // Feeds each path before its bytes, so renaming a file also changes the hash.
    feed(path);
    feed(bytes);
  }
  return hash;
}

TEST(GameGenerator, GivesTheSameBytesForTheSameOptionsOnEveryRun) {
  const DemoOptions o = Small(168, 20);
  const GameFiles first = GenerateGameFiles(o);
  EXPECT_EQ(first, GenerateGameFiles(o));
  DemoOptions other = o;
  other.Seed = 2;
  EXPECT_NE(first, GenerateGameFiles(other));
  // The hash is printed in hex on failure, so the constant can be updated.
  EXPECT_EQ(Fingerprint(first), 0x16739573D233309EULL) << std::hex << Fingerprint(first);
}

bool IsShared(const std::string& path) {
  // Shadow models and vq_ maps count as shared, except each car's own _body.bmp.
  return path.starts_with("models/shadow_") || (path.starts_with("maps/vq_") && !path.ends_with("_body.bmp"));
}

// Two mods made from one game share the files every car uses; games of other seeds must
// hold those in the same bytes only when asked to.
TEST(GameGenerator, SharesTheCommonFilesBetweenSeedsOnlyWithASharedSeed) {
  auto files = [](std::uint64_t seed, std::uint64_t shared, int cars) {
    DemoOptions o = Small();
    o.Cars = cars;
    // The vehicle count matches the car count so that the options pass validation.
    o.Vehicles = cars;
    o.Seed = seed;
    o.SharedAssetSeed = shared;
    return GenerateGameFiles(o);
  };
  struct Case {
    std::uint64_t SeedA, SharedA;
    int CarsA;
    std::uint64_t SeedB, SharedB;
    int CarsB;
    bool Equal;
  };
  // Other car counts give other sets of shadows: each file must still come out the same.
  for (const Case& c : {Case{1, 7, 12, 2, 7, 12, true}, Case{1, 7, 3, 2, 7, 30, true},
                        Case{1, 0, 12, 2, 0, 12, false}, Case{1, 7, 12, 1, 8, 12, false}}) {
    SCOPED_TRACE(std::to_string(c.SeedA) + "/" + std::to_string(c.SharedA) + " against " +
                 std::to_string(c.SeedB) + "/" + std::to_string(c.SharedB));
    const GameFiles a = files(c.SeedA, c.SharedA, c.CarsA);
    const GameFiles b = files(c.SeedB, c.SharedB, c.CarsB);
    int both = 0;
    int equal = 0;
    for (const auto& [path, bytes] : a) {
      if (!IsShared(path) || !b.contains(path)) continue;
      ++both;
      equal += bytes == b.at(path) ? 1 : 0;
    }
    EXPECT_GE(both, 6);  // the five textures and a shadow at least
    if (c.Equal) {
      EXPECT_EQ(equal, both);
    } else {
      EXPECT_LT(equal, both);
    }
    // Per-car files must differ only when the main seeds differ.
    if (c.SeedA == c.SeedB) continue;
    for (const std::string path : {"tables/carindex.def", "tables/vehicles.bin", "maps/car01.bmp"}) {
      EXPECT_TRUE(At(a, path) != At(b, path)) << path;
    }
  }
  // Only the shared files follow the shared seed: the car files stay the seed's own.
  const GameFiles plain = files(1, 0, 12);
  const GameFiles shared = files(1, 7, 12);
  // The shared seed changes no file count and no bytes outside the shared files.
  ASSERT_EQ(plain.size(), shared.size());
  for (const auto& [path, bytes] : plain) {
    if (IsShared(path)) continue;
    EXPECT_TRUE(bytes == At(shared, path)) << path;
  }
}

TEST(GameGenerator, WritesValidPreviewPicturesModelsAndTextures) {
  const DemoGame game = DescribeGame(Small());
  const GameFiles files = GenerateGameFiles(game);
  for (std::size_t k = 1; k <= game.Cars.size(); ++k) {
    const DemoCar& car = game.Cars[k - 1];
    EXPECT_TRUE(files.contains("models/" + car.ModelName + ".4ds"));
    // Each colour d has two layer files, "0d" and "1d", and only for d below the colour count.
    for (int d = 0; d < 5; ++d)
      for (const char* layer : {"0", "1"})
        EXPECT_EQ(files.contains("models/" + car.ModelName + layer + std::to_string(d) + ".4ds"),
                  d < car.Colours);
    // Preview numbers are zero-padded to two digits: car01 to car09, then car10 and up.
    EXPECT_TRUE(files.contains("maps/car" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".bmp"));
  }
  int pictures = 0;
  for (const auto& [path, bytes] : files) {
    SCOPED_TRACE(path);
    if (path.starts_with("models/")) {
      EXPECT_EQ(bytes.substr(0, 3), "4DS");
    }
    if (!path.ends_with(".bmp")) continue;
    ++pictures;
    ASSERT_GE(bytes.size(), 54U);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(ReadUInt32(bytes, 2), bytes.size());
    EXPECT_EQ(ReadUInt32(bytes, 10), 54U);
    EXPECT_EQ(ReadUInt32(bytes, 14), 40U);
    const std::int32_t width = ReadInt32(bytes, 18);
    const std::int32_t height = ReadInt32(bytes, 22);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    // One colour plane and 24 bits per pixel.
    EXPECT_EQ(bytes.substr(26, 4), std::string("\x01\x00\x18\x00", 4));
    EXPECT_EQ(ReadUInt32(bytes, 30), 0U);
    // Rows are padded to four bytes: a width of 5 gives 15 bytes, and (15 + 3) / 4 × 4 = 16.
    const std::uint32_t row = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    EXPECT_EQ(ReadUInt32(bytes, 34), row * static_cast<std::uint32_t>(height));
    EXPECT_EQ(bytes.size(), 54 + row * static_cast<std::uint32_t>(height));
  }
  EXPECT_GE(pictures, 2 * static_cast<int>(game.Cars.size()));

  DemoOptions bare = Small();
  bare.Assets = false;
  bare.ManufacturerMenu = false;
  // Without assets or the manufacturer menu, only files under tables/ are generated.
  for (const auto& [path, bytes] : GenerateGameFiles(bare)) {
    EXPECT_TRUE(path.starts_with("tables/")) << path;
  }
  EXPECT_FALSE(GenerateGameFiles(bare).contains("tables/menu/selectcarmanufacturer.mnu"));
}

TEST(GameGenerator, RefusesImpossibleOptionsAndRaisesTooFewTexts) {
  auto with = [](auto change) {
    DemoOptions o = Small();
    change(o);
    return o;
  };
  EXPECT_THROW((void)DescribeGame(with([](DemoOptions& o) { o.Cars = 0; })), std::invalid_argument);
  EXPECT_THROW((void)DescribeGame(with([](DemoOptions& o) { o.Manufacturers = 0; })), std::invalid_argument);
  EXPECT_THROW((void)DescribeGame(with([](DemoOptions& o) { o.Manufacturers = 33; })), std::invalid_argument);
  // Eleven vehicles for twelve cars are refused.
  EXPECT_THROW((void)DescribeGame(with([](DemoOptions& o) { o.Vehicles = 11; })), std::invalid_argument);
  EXPECT_THROW((void)DescribeGame(with([](DemoOptions& o) { o.CarIndexRecordSize = 200; })),
               std::invalid_argument);
  EXPECT_THROW((void)DescribeGame(with([](DemoOptions& o) { o.Suffix = "a/b"; })), std::invalid_argument);
  EXPECT_THROW((void)Small().Scaled(0), std::invalid_argument);

  // A text count that is too low is raised to MinimumTexts instead of being refused.
  const DemoOptions few = with([](DemoOptions& o) { o.Texts = 1; });
  const DemoGame game = DescribeGame(few);
  EXPECT_EQ(game.Options.Texts, MinimumTexts(few));
  EXPECT_EQ(game.Texts.Entries.size(), static_cast<std::size_t>(MinimumTexts(few)));
  EXPECT_EQ(LoadTextDb(At(GenerateGameFiles(game), "tables/textdb_en.def"), "t").Entries.size(),
            game.Texts.Entries.size());

  // Scaled(3) triples the cars, vehicles and texts but keeps the 32 manufacturers.
  const DemoOptions big = Small(164, 32).Scaled(3);
  EXPECT_EQ(big.Cars, 36);
  EXPECT_EQ(big.Vehicles, 51);
  EXPECT_EQ(big.Texts, 270);
  EXPECT_EQ(big.Manufacturers, 32);
}

TEST(GameGenerator, WritesTheFilesBelowTheFolder) {
  const testing::TempDir dir;
  const GameFiles files = GenerateGameFiles(Small());
  // Each map key is written as a path below the folder.
  WriteGameFolder(dir.Path(), files);
  for (const auto& [path, bytes] : files) EXPECT_EQ(testing::ReadFile(dir / path), bytes) << path;
}

}  // namespace
}  // namespace vehiquo::demo
