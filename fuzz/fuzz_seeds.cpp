// Writes the seed corpora of the fuzz targets from small generated game folders:
//   fuzz_seeds OUT  ->  OUT/fuzz_textdb, OUT/fuzz_carfiles, OUT/fuzz_vehicles, OUT/fuzz_menus

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "demo/gamegen.h"
#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/vehicles.h"

namespace {

using vehiquo::demo::DemoOptions;
using vehiquo::demo::GameFiles;

void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The same vehicles with 40-byte bodies: small inputs let the fuzzer mutate the chain.
std::string CompactVehicles(const std::string& bytes) {
  std::string compact = bytes.substr(0, 8);
  for (const vehiquo::VehicleRecord& v : vehiquo::LoadVehicleNames(bytes, "vehicles.bin"))
    compact += vehiquo::Int32ToBytes(40) + bytes.substr(v.Offset + 4, 40);
  return compact;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  int written = 0;
  auto seed = [&](const char* target, const std::string& name, const std::string& bytes) {
    Write(out / target / name, bytes);
    ++written;
  };

  int variant = 0;
  for (int recordSize : {164, 168}) {
    for (int manufacturers : {1, 5, 18, 32}) {
      DemoOptions o;
      o.Cars = 3;
      o.Vehicles = 5;
      o.Texts = 40;
      o.Manufacturers = manufacturers;
      o.CarIndexRecordSize = recordSize;
      o.Assets = false;
      o.Seed = static_cast<std::uint64_t>(++variant);
      const GameFiles files = vehiquo::demo::GenerateGameFiles(o);
      const std::string tag = std::to_string(recordSize) + "_" + std::to_string(manufacturers);
      seed("fuzz_textdb", "textdb_" + tag, files.at("tables/textdb_en.def"));
      seed("fuzz_carfiles", "carindex_" + tag, files.at("tables/carindex.def"));
      seed("fuzz_carfiles", "carcyclopedia_" + tag, files.at("tables/carcyclopedia.def"));
      seed("fuzz_menus", "menu_" + tag, files.at("tables/menu.def"));
      seed("fuzz_menus", "mnu_" + tag, files.at("tables/menu/selectcarmanufacturer.mnu"));
      if (manufacturers == 5) {
        seed("fuzz_vehicles", "vehicles_" + tag, files.at("tables/vehicles.bin"));
        seed("fuzz_vehicles", "vehicles_compact_" + tag, CompactVehicles(files.at("tables/vehicles.bin")));
      }
    }
  }
  // The smallest text database there is: one entry, id 5, text "A".
  seed("fuzz_textdb", "textdb_one_entry", std::string("\x01\0\0\0\0\0\0\0\x05\0\0\0\x10\0\0\0A\0", 18));
  std::printf("%d seeds written below %s\n", written, out.string().c_str());
  return 0;
}
