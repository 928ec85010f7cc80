#include "support/tempdir.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace vehiquo::testing {

namespace {

// Memory-backed when the system has it: the transaction tests flush every file they
// write, hundreds of times per test. Not on Windows, where "/dev/shm" is no system
// folder (under Wine it would even resolve, as a path of the current drive).
std::filesystem::path Base() {
#ifndef _WIN32
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
#endif
  return std::filesystem::temp_directory_path();
}

}  // namespace

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count() ^ std::random_device{}();
  path_ = Base() / ("vehiquo-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
#ifdef _WIN32
  // Windows deletes no read-only file, and tests leave some behind on purpose.
  for (std::filesystem::recursive_directory_iterator it(path_, ignored), end; !ignored && it != end;
       it.increment(ignored))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
  ignored.clear();
#endif
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string ModelFile(std::string_view meshes, const std::vector<std::string>& textures) {
  auto u16 = [](std::size_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  };
  // Written from the documented layout, not the reader's constants: signature, version 29,
  // time stamp, material count; per material the flags and ten floats (44 bytes), then the
  // diffuse name.
  std::string bytes("4DS\0", 4);
  bytes += u16(29) + std::string(8, '\0') + u16(textures.size());
  for (const std::string& name : textures)
    bytes += std::string(4 + 10 * 4, '\0') + static_cast<char>(name.size()) + name;
  return bytes + std::string(meshes);
}

}  // namespace vehiquo::testing
