#pragma once

// SHA-256, for recognising a file's bytes later (backups, journals, install records):
// a strong hash, so equal hashes mean equal bytes for any file a player can have.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vehiquo {

class Sha256 final {
 public:
  // `portable` leaves the processor's SHA instructions unused, so tests can compare both.
  explicit Sha256(bool portable = false) noexcept;
  void Add(std::string_view bytes) noexcept;
  // The digest as 64 lower-case hex digits; the object is spent afterwards.
  [[nodiscard]] std::string HexDigest() noexcept;

 private:
  void Blocks(const unsigned char* data, std::size_t count) noexcept;


  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t totalBytes_ = 0;
  bool accelerated_;
};

[[nodiscard]] std::string Sha256Hex(std::string_view bytes);

}  // namespace vehiquo
