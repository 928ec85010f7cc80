#pragma once

// Generated game folders shared by the benchmarks: one per scale, written the first time
// a benchmark asks for it and removed at exit.

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <system_error>

#include "demo/gamegen.h"

namespace vehiquo::bench {

// A real game's size times `factor`.
inline demo::DemoOptions RealGame(int factor) {
  demo::DemoOptions options;
  options.Cars = 111 * factor;
  options.Vehicles = 115 * factor;
  options.Texts = 5462 * factor;
  return options;
}

class Folders {
 public:
  // Other seeds give other cars; the same shared seed gives the same shared files.
  explicit Folders(std::uint64_t seed = 1, std::uint64_t sharedSeed = 0)
      : seed_(seed), sharedSeed_(sharedSeed) {}
  Folders(const Folders&) = delete;
  Folders& operator=(const Folders&) = delete;
  ~Folders() {
    std::error_code ignored;
    for (const auto& [factor, folder] : folders_) std::filesystem::remove_all(folder, ignored);
  }
  const std::filesystem::path& Get(int factor) {
    std::filesystem::path& folder = folders_[factor];
    if (folder.empty()) {
      folder = std::filesystem::temp_directory_path() /
               ("vehiquo-bench-" + std::to_string(std::random_device{}()));
      demo::DemoOptions options = RealGame(factor);
      options.Seed = seed_;
      options.SharedAssetSeed = sharedSeed_;
      demo::WriteGameFolder(folder, demo::GenerateGameFiles(options));
    }
    return folder;
  }

 private:
  std::uint64_t seed_;
  std::uint64_t sharedSeed_;
  std::map<int, std::filesystem::path> folders_;
};

inline Folders& TheFolders() {
  static Folders folders;
  return folders;
}

}  // namespace vehiquo::bench
