#pragma once

// A generator of complete, valid game folders: for the tests, the benchmarks, the
// fuzzers' seeds and the demo. Deterministic: the same options give the same bytes
// on every platform.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace vehiquo::demo {

struct DemoOptions {
  int Cars = 40;           // cars in the car index and encyclopedia (at least 1)
  int Vehicles = 60;       // records in the vehicle list (at least Cars)
  int Texts = 1500;        // entries in the text database, end entry included
  int Manufacturers = 18;  // manufacturer items in the menu (1 to 32)
  int CarIndexRecordSize = 164;  // 164 or 168; the encyclopedia's is 36 more
  std::string Suffix = "en";     // language suffix of the text database
  bool ManufacturerMenu = true;  // write tables/menu/selectcarmanufacturer.mnu
  bool Assets = true;            // write models/ and maps/
  std::uint64_t Seed = 1;

  // A game folder `factor` times the size of a real one.
  [[nodiscard]] DemoOptions Scaled(int factor) const;
};

// Relative path (with '/') to the file's bytes.
using GameFiles = std::map<std::string, std::string>;

[[nodiscard]] GameFiles GenerateGameFiles(const DemoOptions& options);

// Writes the files below `folder`, creating folders as needed.
void WriteGameFolder(const std::filesystem::path& folder, const GameFiles& files);

}  // namespace vehiquo::demo
