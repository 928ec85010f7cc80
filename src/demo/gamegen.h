#pragma once

// A generator of complete, valid game folders: for the tests, the benchmarks, the
// fuzzers' seeds and the demo. Deterministic: the same options give the same bytes
// on every platform.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/format/textdb.h"

namespace vehiquo::demo {

struct DemoOptions {
  int Cars = 40;                 // cars in the car index and encyclopedia (at least 1)
  int Vehicles = 60;             // records in the vehicle list (at least Cars)
  int Texts = 1500;              // entries in the text database, end entry included; raised to
                                 // MinimumTexts when smaller (DescribeGame tells the count used)
  int Manufacturers = 18;        // manufacturer items in the menu (1 to 32)
  int CarIndexRecordSize = 164;  // 164 or 168; the encyclopedia's is 36 more
  std::string Suffix = "en";     // language suffix of the text database
  bool ManufacturerMenu = true;  // write tables/menu/selectcarmanufacturer.mnu
  bool Assets = true;            // write models/ and maps/
  std::uint64_t Seed = 1;
  // When nonzero, the files every car shares (the shadow models and the common textures)
  // are drawn from this instead of Seed, so two games of other seeds can hold them in the
  // same bytes. 0 keeps them tied to Seed.
  std::uint64_t SharedAssetSeed = 0;

  // A game folder `factor` times the size of a real one: cars, vehicles and texts grow,
  // manufacturers stay (at most 32). Throws std::invalid_argument for a factor below 1.
  [[nodiscard]] DemoOptions Scaled(int factor) const;
};

// What a generated folder holds, so tests can compare what they load with what was made.
struct DemoCar {
  std::string ModelName;  // "vq_..." lower-case; the vehicle record may spell it in another case
  std::string CarName;
  std::string ExplosionModelName;  // ModelName + ".i3d"
  std::string ShadowModelName;
  int Manufacturer = 0;  // 0-based position in the manufacturer list; bit of ManufacturerMask
  int Colours = 1;       // 1 to 5
  std::array<std::int32_t, 5> ColourNameIds{};  // 0 beyond Colours
  std::int32_t CarDataTextId = 0;
};

struct DemoVehicle {
  std::string ModelName;  // as written in vehicles.bin
  int Car = 0;            // 1-based car number whose ModelName it carries; 0 for traffic
  std::int32_t BodyLength = 0;
};

struct DemoGame {
  DemoOptions Options;                         // as used: Texts raised to the minimum where needed
  std::vector<std::string> ManufacturerNames;  // item order
  std::vector<std::int32_t> ManufacturerTextIds;
  std::vector<DemoCar> Cars;  // car k is Cars[k - 1]
  std::vector<DemoVehicle> Vehicles;
  TextTable Texts;  // exactly the text database's entries
};

// The fewest text entries a game with these options needs: four menu captions, the
// manufacturer names, per car its data text and colour names, and the end entry.
[[nodiscard]] int MinimumTexts(const DemoOptions& options);

// Throws std::invalid_argument for Cars < 1, Manufacturers outside 1..32, Vehicles < Cars,
// a record size other than 164 or 168, or a suffix that cannot be part of a file name.
[[nodiscard]] DemoGame DescribeGame(const DemoOptions& options);

// Relative path (with '/') to the file's bytes.
using GameFiles = std::map<std::string, std::string>;

[[nodiscard]] GameFiles GenerateGameFiles(const DemoGame& game);
[[nodiscard]] GameFiles GenerateGameFiles(const DemoOptions& options);

// Writes the files below `folder`, creating folders as needed. Throws std::runtime_error
// when a file cannot be written.
void WriteGameFolder(const std::filesystem::path& folder, const GameFiles& files);

}  // namespace vehiquo::demo
