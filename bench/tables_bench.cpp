// Parsing and writing every table of a generated game folder, at a real game's size
// and a hundred times that.

#include <benchmark/benchmark.h>

#include <string>

#include "demo/gamegen.h"
#include "core/format/carfiles.h"
#include "core/format/menus.h"
#include "core/format/textdb.h"
#include "core/format/vehicles.h"

namespace vehiquo {
namespace {

// Both static sets are generated on the first call, whichever factor it asks for. The sets come
// from the demo's default options, not from RealGame. A factor of 1 returns the default set, and
// any other factor returns the set scaled by 100.
const demo::GameFiles& Files(int factor) {
  static const demo::GameFiles real = demo::GenerateGameFiles(demo::DemoOptions{});
  static const demo::GameFiles huge = demo::GenerateGameFiles(demo::DemoOptions{}.Scaled(100));
  return factor == 1 ? real : huge;
}

// The file name is built from the default options' Suffix. Both scales look up this same key.
std::string TextDbName() {
  return "tables/textdb_" + demo::DemoOptions{}.Suffix + ".def";
}

void BM_LoadTextDb(benchmark::State& state) {
  const std::string& bytes = Files(static_cast<int>(state.range(0))).at(TextDbName());
  for (auto _ : state) benchmark::DoNotOptimize(LoadTextDb(bytes, "textdb"));
  // Reports throughput as the iteration count times the table's byte size. For example, 1000
  // iterations over a 200000-byte table count 200000000 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadTextDb)->Arg(1)->Arg(100);

// The table is parsed once before the loop, so only serialising it back to bytes is timed.
void BM_SaveTextDb(benchmark::State& state) {
  const TextTable table = LoadTextDb(Files(static_cast<int>(state.range(0))).at(TextDbName()), "textdb");
  for (auto _ : state) benchmark::DoNotOptimize(SaveTextDb(table));
}
BENCHMARK(BM_SaveTextDb)->Arg(1)->Arg(100);

void BM_LoadCarFiles(benchmark::State& state) {
  const auto& files = Files(static_cast<int>(state.range(0)));
  const std::string& index = files.at("tables/carindex.def");
  const std::string& cyclopedia = files.at("tables/carcyclopedia.def");
  // Each iteration parses both car tables, the cyclopedia first and then the index.
  for (auto _ : state) {
    benchmark::DoNotOptimize(LoadCarCyclopedia(cyclopedia, "carcyclopedia.def"));
    benchmark::DoNotOptimize(LoadCarIndex(index, "carindex.def"));
  }
}
BENCHMARK(BM_LoadCarFiles)->Arg(1)->Arg(100);

void BM_LoadAndResolveVehicles(benchmark::State& state) {
  const auto& files = Files(static_cast<int>(state.range(0)));
  const std::string& vehicles = files.at("tables/vehicles.bin");
  const std::string& index = files.at("tables/carindex.def");
  // The index's record size is probed once outside the loop. Each iteration then parses the
  // vehicle names and resolves them against the index with that size.
  const int recordSize = ProbeRecordSize(CarFileKind::CarIndex, index, "carindex.def");
  for (auto _ : state)
    benchmark::DoNotOptimize(
        ResolveVehicleNames(LoadVehicleNames(vehicles, "vehicles.bin"), index, recordSize));
}
BENCHMARK(BM_LoadAndResolveVehicles)->Arg(1)->Arg(100);

void BM_LoadManufacturerList(benchmark::State& state) {
  const auto& files = Files(static_cast<int>(state.range(0)));
  // Manufacturer loading takes the parsed text table, so that table is parsed once before the
  // loop. Only the menu is parsed per iteration.
  const TextTable texts = LoadTextDb(files.at(TextDbName()), "textdb");
  const std::string& menu = files.at("tables/menu.def");
  for (auto _ : state) benchmark::DoNotOptimize(LoadManufacturerList(menu, texts, "menu.def"));
}
BENCHMARK(BM_LoadManufacturerList)->Arg(1)->Arg(100);

}  // namespace
}  // namespace vehiquo
