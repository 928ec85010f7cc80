// Each command beside the raw work of the same kind, timed in the same iterations, so
// the ratio holds on any machine and under any load:
//
//   load        LoadGameData, CPU time     reading every table once into a buffer of its size
//   operations  load, plan, transaction    reading the tables once, one undo copy of each
//               (no backups), wall time    protected table, each changed table written once
//                                          (temporary file, fsync, rename), the asset steps
//   import      target load, source load,  both folders' tables read once, one undo copy
//               survey, plan, review,      of each protected table, each changed table
//               transaction (no backups),  written once, each copied file read and
//               wall time                  written once
//   check's     CheckGame less the load,   each loose model's material block read once
//   models      CPU time                   (open, read that many bytes, close)
//   peak memory vehiquo-cli as a child     the bytes of the tables
//
// Counters: `*_ms` per iteration, `ratio` = command / baseline (the targets are 2).
// After each timed run the folder is put back as it was, untimed.

#include <benchmark/benchmark.h>

#include "folders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/change/changeplan.h"
#include "core/change/installs.h"
#include "core/change/transaction.h"
#include "core/files/fileio.h"
#include "core/files/nativefile.h"
#include "core/format/model.h"
#include "core/game/gamefolder.h"
#include "core/game/loader.h"
#include "core/ops/addcar.h"
#include "core/ops/addmanufacturer.h"
#include "core/ops/checkgame.h"
#include "core/ops/importcars.h"
#include "core/ops/removecar.h"
#include "demo/gamegen.h"

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace vehiquo {
namespace {

namespace fs = std::filesystem;

// A real game's size: the tables of the game as shipped, in counts.
using bench::RealGame;
using bench::TheFolders;

GameFolder Check(const fs::path& folder) {
  GameFolder game;
  CheckGameFolder(game, folder.string());
  return game;
}

GameData Load(const fs::path& folder) {
  FileLayer files;
  return LoadGameData(Check(folder), files);
}

std::vector<fs::path> LoadedTables(const GameFolder& game) {
  const GameFilePaths& p = game.Paths;
  std::vector<fs::path> tables = {p.CarCyclopediaPath, p.CarIndexPath, p.TextDbPath, p.VehiclesPath,
                                  p.MenuDefPath};
  if (game.HasManufacturerMenu) tables.push_back(p.ManufacturerMenuPath);
  return tables;
}

double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The least a load can do: each table read once into a buffer of its size (asking for
// its memory in large pages, as the load does).
std::size_t RawRead(const std::vector<fs::path>& tables) {
  std::size_t total = 0;
  for (const fs::path& table : tables) {
    const auto size = static_cast<std::size_t>(fs::file_size(table));
    std::unique_ptr<char[]> buffer(new char[size]);
    native::AdviseLargeFill(buffer.get(), size);
    std::FILE* in = std::fopen(table.string().c_str(), "rb");
    total += std::fread(buffer.get(), 1, size, in);
    std::fclose(in);
    benchmark::DoNotOptimize(buffer.get());
  }
  return total;
}

// What `cat` does: the bytes pass through one small buffer and stay nowhere.
std::size_t CatRead(const std::vector<fs::path>& tables) {
  std::size_t total = 0;
  std::vector<char> buffer(std::size_t{128} << 10);
  for (const fs::path& table : tables) {
    std::FILE* in = std::fopen(table.string().c_str(), "rb");
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in)) total += got;
    std::fclose(in);
  }
  return total;
}

#ifndef _WIN32
// The floor of any load: each table mapped read-only and every byte touched once, with
// no copy at all. Summed so the compiler keeps the reads.
std::uint64_t MappedFloor(const std::vector<fs::path>& tables) {
  std::uint64_t sum = 0;
  for (const fs::path& table : tables) {
    const int fd = ::open(table.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("open " + table.string());
    struct stat info {};
    ::fstat(fd, &info);
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size > 0) {
      void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (at == MAP_FAILED) throw std::runtime_error("mmap " + table.string());
      const auto* bytes = static_cast<const unsigned char*>(at);
      for (std::size_t i = 0; i < size; ++i) sum += bytes[i];
      ::munmap(at, size);
    }
    ::close(fd);
  }
  return sum;
}
#endif

void BM_Load(benchmark::State& state) {
  const fs::path& folder = TheFolders().Get(static_cast<int>(state.range(0)));
  const std::vector<fs::path> tables = LoadedTables(Check(folder));
  double load = 0;
  double raw = 0;
  double cat = 0;
  [[maybe_unused]] double mapped = 0;
  for (auto _ : state) {
#ifndef _WIN32
    const double tm = CpuSeconds();
    benchmark::DoNotOptimize(MappedFloor(tables));
    mapped += CpuSeconds() - tm;
#endif
    const double tc = CpuSeconds();
    benchmark::DoNotOptimize(CatRead(tables));
    const double t0 = CpuSeconds();
    cat += t0 - tc;
    benchmark::DoNotOptimize(RawRead(tables));
    const double t1 = CpuSeconds();
    benchmark::DoNotOptimize(Load(folder));
    const double t2 = CpuSeconds();
    raw += t1 - t0;
    load += t2 - t1;
    state.SetIterationTime(t2 - t1);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["load_ms"] = 1e3 * load / n;
  state.counters["raw_read_ms"] = 1e3 * raw / n;
  state.counters["cat_ms"] = 1e3 * cat / n;
  state.counters["ratio"] = raw > 0 ? load / raw : 0;
#ifndef _WIN32
  state.counters["mapped_floor_ms"] = 1e3 * mapped / n;
  state.counters["mapped_ratio"] = mapped > 0 ? load / mapped : 0;  // target 3
#endif
}
BENCHMARK(BM_Load)->Arg(1)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// A real model is mostly meshes after its materials; the demo's are small, so each is
// given a tail of a typical car model's size (sparse: no disk is spent on it).
constexpr std::uintmax_t kTypicalModelSize = std::uintmax_t{512} << 10;

struct ModelBlock {
  fs::path File;
  std::size_t Size = 0;
};

std::vector<ModelBlock> TypicalModels(const fs::path& folder) {
  std::vector<ModelBlock> blocks;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder / "models")) {
    if (entry.path().extension() != ".4ds") continue;
    const ModelTextures read = ReadModelTextures(ReadAll(entry.path()), entry.path());
    if (entry.file_size() < kTypicalModelSize) fs::resize_file(entry.path(), kTypicalModelSize);
    blocks.push_back({entry.path(), read.MaterialsEnd});
  }
  return blocks;
}

// The least check's texture notes take: each model's material block read once.
std::size_t ReadBlocks(const std::vector<ModelBlock>& blocks) {
  std::size_t total = 0;
  std::vector<char> buffer;
  for (const ModelBlock& block : blocks) {
    buffer.resize(block.Size);
    std::FILE* in = std::fopen(block.File.string().c_str(), "rb");
    total += std::fread(buffer.data(), 1, block.Size, in);
    std::fclose(in);
    benchmark::DoNotOptimize(buffer.data());
  }
  return total;
}

void BM_CheckModels(benchmark::State& state) {
  // A folder of its own: the other benchmarks copy and remove models.
  static bench::Folders padded;
  const fs::path& folder = padded.Get(static_cast<int>(state.range(0)));
  const std::vector<ModelBlock> blocks = TypicalModels(folder);
  double check = 0;
  double load = 0;
  double raw = 0;
  for (auto _ : state) {
    const double t0 = CpuSeconds();
    benchmark::DoNotOptimize(ReadBlocks(blocks));
    const double t1 = CpuSeconds();
    benchmark::DoNotOptimize(Load(folder));
    const double t2 = CpuSeconds();
    FileLayer files;
    const HealthReport report = CheckGame(folder, files);
    const double t3 = CpuSeconds();
    if (report.Count(Severity::Damage) != 0) throw std::runtime_error("the check found damage");
    raw += t1 - t0;
    load += t2 - t1;
    check += t3 - t2;
    state.SetIterationTime(t3 - t2);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["models"] = static_cast<double>(blocks.size());
  state.counters["check_ms"] = 1e3 * check / n;
  state.counters["load_ms"] = 1e3 * load / n;
  state.counters["blocks_ms"] = 1e3 * raw / n;
  // All check does beyond loading (listing models/ and maps/, the notes) counts as reading
  // the models: the ratio is an upper bound.
  state.counters["ratio"] = raw > 0 ? (check - load) / raw : 0;
}
BENCHMARK(BM_CheckModels)->Arg(1)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifndef _WIN32

void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A new file written, flushed to disk and renamed over `file`, as a safe write must be.
void WriteDurably(const fs::path& file, const std::vector<std::string_view>& pieces) {
  const fs::path tmp = file.string() + ".bench-tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) Fail("open " + tmp.string());
  for (std::string_view piece : pieces) {
    while (!piece.empty()) {
      const ssize_t written = ::write(fd, piece.data(), piece.size());
      if (written < 0) Fail("write " + tmp.string());
      piece.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  if (::fsync(fd) != 0) Fail("fsync " + tmp.string());
  ::close(fd);
  fs::rename(tmp, file);
}

void WriteDurably(const fs::path& file, std::string_view bytes) {
  WriteDurably(file, std::vector<std::string_view>{bytes});
}

// What a plan changes, kept to put the folder back after a run.
struct Restorer {
  std::vector<std::pair<fs::path, std::string>> Tables;
  std::vector<std::pair<fs::path, std::string>> Removed;
  std::vector<AssetStep> Assets;
  std::vector<fs::path> FoldersToCreate;

  explicit Restorer(const ChangePlan& plan) : Assets(plan.Assets), FoldersToCreate(plan.FoldersToCreate) {
    for (const TableChange& table : plan.Tables) Tables.emplace_back(table.Table, ReadAll(table.Table));
    for (const AssetStep& step : Assets)
      if (step.Kind == FileStepKind::Remove && fs::exists(step.Target))
        Removed.emplace_back(step.Target, ReadAll(step.Target));
  }

  void Restore() const {
    for (auto step = Assets.rbegin(); step != Assets.rend(); ++step) {
      std::error_code ec;
      if (step->Kind == FileStepKind::Rename && fs::exists(step->Target) && !fs::exists(step->Source))
        fs::rename(step->Target, step->Source);
      if (step->Kind == FileStepKind::Install && step->Before)
        std::ofstream(step->Target, std::ios::binary) << *step->Before;  // our record as it was
      else if (step->Kind == FileStepKind::Install)
        fs::remove(step->Target, ec);
    }
    for (const auto& [file, bytes] : Removed) std::ofstream(file, std::ios::binary) << bytes;
    for (const auto& [file, bytes] : Tables) std::ofstream(file, std::ios::binary) << bytes;
    for (const fs::path& folder : FoldersToCreate) {
      std::error_code ec;
      fs::remove(folder, ec);
    }
  }
};

// The unavoidable work of running a plan on the folder: reading its tables once, an
// undo copy of each protected table, each changed table written once, the asset steps.
void UnavoidableWork(const Restorer& plan, const std::vector<fs::path>& loaded,
                     const std::vector<std::pair<fs::path, std::string>>& next) {
  benchmark::DoNotOptimize(RawRead(loaded));
  for (const auto& [table, bytes] : plan.Tables) {
    const fs::path undo = table.string() + ".bench-undo";
    WriteDurably(undo, ReadAll(table));
  }
  for (const auto& [file, bytes] : next) WriteDurably(file, bytes);
  for (const fs::path& folder : plan.FoldersToCreate) fs::create_directory(folder);
  for (const AssetStep& step : plan.Assets) {
    switch (step.Kind) {
      case FileStepKind::Install:
        WriteDurably(step.Target, step.Bytes ? *step.Bytes : ReadAll(step.Source));
        break;
      case FileStepKind::Remove:
        fs::remove(step.Target);
        break;
      case FileStepKind::Rename:
        if (fs::exists(step.Source)) fs::rename(step.Source, step.Target);
        break;
    }
  }
  for (const auto& [table, bytes] : plan.Tables) fs::remove(table.string() + ".bench-undo");
}

// What a command's timed runs are measured against, made from its plan once.
struct Baseline {
  std::vector<fs::path> Loaded;  // the tables a run reads
  std::vector<std::pair<fs::path, std::string>> Next;
  std::unique_ptr<Restorer> Undo;
};

Baseline BaselineOf(const ChangePlan& plan, std::vector<fs::path> loaded) {
  Baseline baseline{std::move(loaded), {}, std::make_unique<Restorer>(plan)};
  for (const TableChange& table : plan.Tables)
    if (table.Changes()) baseline.Next.emplace_back(table.Table, RenderNext(table));
  return baseline;
}

// Each iteration runs the command, then the unavoidable work of its plan, each followed
// by putting the folder back.
void TimeAgainstBaseline(benchmark::State& state, const Baseline& base,
                         const std::function<void()>& command) {
  double commandSeconds = 0;
  double baselineSeconds = 0;
  for (auto _ : state) {
    const double t0 = WallSeconds();
    command();
    const double t1 = WallSeconds();
    state.PauseTiming();
    base.Undo->Restore();
    const double t2 = WallSeconds();
    UnavoidableWork(*base.Undo, base.Loaded, base.Next);
    const double t3 = WallSeconds();
    base.Undo->Restore();
    state.ResumeTiming();
    commandSeconds += t1 - t0;
    baselineSeconds += t3 - t2;
    state.SetIterationTime(t1 - t0);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["command_ms"] = 1e3 * commandSeconds / n;
  state.counters["unavoidable_ms"] = 1e3 * baselineSeconds / n;
  state.counters["ratio"] = baselineSeconds > 0 ? commandSeconds / baselineSeconds : 0;
}

using Planner = std::function<ChangePlan(const GameData&, const fs::path&)>;

void RunOperation(benchmark::State& state, const Planner& planner) {
  const fs::path& folder = TheFolders().Get(static_cast<int>(state.range(0)));
  Baseline base;
  {
    const GameData data = Load(folder);
    base = BaselineOf(planner(data, folder), LoadedTables(Check(folder)));
  }
  TimeAgainstBaseline(state, base, [&] {
    const GameData data = Load(folder);
    FileLayer files;
    RunTransaction(planner(data, folder), files, {.Backups = false});
  });
}

void BM_RemoveCar(benchmark::State& state) {
  RunOperation(state,
               [](const GameData& data, const fs::path& folder) { return PlanRemoveCar(data, folder, 2); });
}
BENCHMARK(BM_RemoveCar)->Arg(1)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddManufacturer(benchmark::State& state) {
  RunOperation(state, [](const GameData& data, const fs::path& folder) {
    return PlanAddManufacturer(data, folder, "Bench");
  });
}
BENCHMARK(BM_AddManufacturer)
    ->Arg(1)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One of the game's own car models (a colour's file must read as a model), the same
// in every run.
fs::path SomeCarModel(const fs::path& folder) {
  fs::path first;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder / "models")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("vq_") && entry.path().extension() == ".4ds" &&
        (first.empty() || entry.path() < first))
      first = entry.path();
  }
  if (first.empty()) throw std::runtime_error("the folder has no car model");
  return first;
}

void BM_AddCar(benchmark::State& state) {
  const fs::path model = SomeCarModel(TheFolders().Get(static_cast<int>(state.range(0))));
  RunOperation(state, [&model](const GameData& data, const fs::path& folder) {
    NewCar car;
    car.CarName = "Benchmark";
    car.ModelName = "vq_bench";
    car.Colours = {{"Red", model, {}}};
    car.Explosion = ExplosionChoice::Template;
    return PlanAddCar(data, folder, car);
  });
}
BENCHMARK(BM_AddCar)->Arg(1)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Up to this many of the source's new cars are imported, in the source's order.
constexpr std::size_t kImportedCars = 1000;

std::vector<int> NewCars(const std::vector<SourceCar>& cars) {
  std::vector<int> chosen;
  for (const SourceCar& car : cars)
    if (car.State == SourceCarState::New && chosen.size() < kImportedCars) chosen.push_back(car.Number);
  return chosen;
}

// Two games of other seeds, as two mods of one game: other cars, the same shared files,
// so the import shares those rather than asking to replace them.
void BM_ImportCars(benchmark::State& state) {
  static bench::Folders targets(1, 7);
  static bench::Folders sources(2, 7);
  const int factor = static_cast<int>(state.range(0));
  const fs::path& target = targets.Get(factor);
  const fs::path& source = sources.Get(factor);
  std::vector<fs::path> loaded = LoadedTables(Check(target));
  for (const fs::path& table : LoadedTables(Check(source))) loaded.push_back(table);

  Baseline base;
  std::size_t imported = 0;
  std::size_t copied = 0;
  {
    const GameData data = Load(target);
    const ImportSource from = LoadImportSource(target, source);
    CarImport import(data, target, from);
    ImportPlan plan = import.Plan(NewCars(import.Survey(SurveyDepth::States)));
    if (!ReviewInstalls(plan.Change).empty()) throw std::runtime_error("the import would replace files");
    base = BaselineOf(plan.Change, std::move(loaded));
    imported = plan.Cars.size();
    for (const AssetStep& step : plan.Change.Assets) copied += step.Kind == FileStepKind::Install ? 1 : 0;
  }
  TimeAgainstBaseline(state, base, [&] {
    const GameData data = Load(target);
    const ImportSource from = LoadImportSource(target, source);
    CarImport import(data, target, from);
    ImportPlan plan = import.Plan(NewCars(import.Survey(SurveyDepth::States)));
    (void)ReviewInstalls(plan.Change);  // as the front ends run it: shared files are not copied
    if (plan.Cars.size() != imported) throw std::runtime_error("the folder was not put back after a run");
    FileLayer files;
    RunTransaction(plan.Change, files, {.Backups = false});
  });
  state.counters["cars"] = static_cast<double>(imported);
  state.counters["files"] = static_cast<double>(copied);
}
BENCHMARK(BM_ImportCars)->Arg(1)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Peak memory of the command line program, in a process of its own, as it reports it.
#ifdef VEHIQUO_CLI_PATH
double PeakMiBOf(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string program = VEHIQUO_CLI_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  environment.emplace_back("VEHIQUO_REPORT_PEAK_MEMORY=1");
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const fs::path report = fs::temp_directory_path() / ("vehiquo-peak-" + std::to_string(::getpid()));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) Fail("spawn");
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (waitpid(child, &status, 0) < 0) Fail("wait");
  const std::string output = ReadAll(report);
  fs::remove(report);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("vehiquo-cli failed: " + output);
  const std::size_t at = output.rfind("peak memory:");
  if (at == std::string::npos) throw std::runtime_error("vehiquo-cli reported no peak memory");
  return std::stod(output.substr(at + 12)) / 1024.0;  // KiB
}

void ReportPeak(benchmark::State& state, double peak, const std::vector<fs::path>& tables) {
  double bytes = 0;
  for (const fs::path& table : tables) bytes += static_cast<double>(fs::file_size(table));
  state.counters["peak_mib"] = peak;
  state.counters["tables_mib"] = bytes / (1024.0 * 1024.0);
  state.counters["ratio"] = peak / (bytes / (1024.0 * 1024.0));
}

void BM_PeakMemoryInfo(benchmark::State& state) {
  const fs::path& folder = TheFolders().Get(static_cast<int>(state.range(0)));
  double peak = 0;
  for (auto _ : state) peak = std::max(peak, PeakMiBOf({"info", folder.string()}));
  ReportPeak(state, peak, LoadedTables(Check(folder)));
}
BENCHMARK(BM_PeakMemoryInfo)->Arg(1)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PeakMemoryRemoveCar(benchmark::State& state) {
  const fs::path& folder = TheFolders().Get(static_cast<int>(state.range(0)));
  const GameData data = Load(folder);
  const Restorer restorer(PlanRemoveCar(data, folder, 2));
  double peak = 0;
  for (auto _ : state) {
    peak = std::max(peak, PeakMiBOf({"remove-car", folder.string(), "--number", "2", "--no-backup"}));
    state.PauseTiming();
    restorer.Restore();
    state.ResumeTiming();
  }
  ReportPeak(state, peak, LoadedTables(Check(folder)));
}
BENCHMARK(BM_PeakMemoryRemoveCar)->Arg(1)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif  // VEHIQUO_CLI_PATH

#endif  // _WIN32

}  // namespace
}  // namespace vehiquo
