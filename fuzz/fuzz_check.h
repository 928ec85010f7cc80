#pragma once

// What every fuzz target shares: the input as a byte string, and a check whose failure
// is a finding (abort, so libFuzzer saves the input).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vehiquo::fuzz {

[[nodiscard]] inline std::string_view AsBytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace vehiquo::fuzz
