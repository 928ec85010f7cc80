// Loading a whole game folder from disk and planning each operation on it, at a real
// game's size and a hundred times that.

#include <benchmark/benchmark.h>

#include "folders.h"

#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include "core/ops/addcar.h"
#include "demo/gamegen.h"
#include "core/files/fileio.h"
#include "core/game/gamefolder.h"
#include "core/game/loader.h"
#include "core/ops/addmanufacturer.h"
#include "core/ops/removecar.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;

using bench::TheFolders;

// Checks the folder into a fresh GameFolder, then loads through a new FileLayer, so each call pays
// for both the folder check and the table load.
GameData Load(const fs::path& folder) {
  GameFolder game;
  CheckGameFolder(game, folder.string());
  FileLayer files;
  return LoadGameData(game, files);
}

// The folder for this scale is fetched before the loop, so generating it on first use is never
// timed. Only the full load runs per iteration.
void BM_LoadGameFolder(benchmark::State& state) {
  const fs::path& folder = TheFolders().Get(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Load(folder));
}
// The argument is the factor given to RealGame. For example, 1 gives 111 cars and 5462 texts, and
// 100 gives 11100 cars and 546200 texts.
BENCHMARK(BM_LoadGameFolder)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

// The game is loaded once before the loop. Every iteration plans against the same data, so only
// the planning is timed.
void BM_PlanRemoveCar(benchmark::State& state) {
  const fs::path& folder = TheFolders().Get(static_cast<int>(state.range(0)));
  const GameData data = Load(folder);
  for (auto _ : state) benchmark::DoNotOptimize(PlanRemoveCar(data, folder, 2));
}
BENCHMARK(BM_PlanRemoveCar)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PlanAddManufacturer(benchmark::State& state) {
  const fs::path& folder = TheFolders().Get(static_cast<int>(state.range(0)));
  const GameData data = Load(folder);
  for (auto _ : state) benchmark::DoNotOptimize(PlanAddManufacturer(data, folder, "Benchmark"));
}
BENCHMARK(BM_PlanAddManufacturer)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PlanAddCar(benchmark::State& state) {
  const fs::path& folder = TheFolders().Get(static_cast<int>(state.range(0)));
  const GameData data = Load(folder);
  // One colour is given as a name, a file path and an empty third member, so the plan has a file
  // to refer to.
  NewCar car;
  car.CarName = "Benchmark";
  car.ModelName = "vq_bench";
  car.Colours = {{"Red", folder / "tables" / "version.txt", {}}};
  car.Explosion = ExplosionChoice::Template;
  for (auto _ : state) benchmark::DoNotOptimize(PlanAddCar(data, folder, car));
}
BENCHMARK(BM_PlanAddCar)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vehiquo
