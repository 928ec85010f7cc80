#pragma once

// What every fuzz target shares: the input as a byte string, a check whose failure is a
// finding (abort, so libFuzzer saves the input), and the one way an input may be refused.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "core/format/errors.h"

namespace vehiquo::fuzz {

[[nodiscard]] inline std::string_view AsBytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Whether `path` names something strictly below `folder`, however it is spelt.
[[nodiscard]] inline bool BelowFolder(const std::filesystem::path& path,
                                      const std::filesystem::path& folder) {
  const std::filesystem::path relative = path.lexically_normal().lexically_relative(folder);
  return !relative.empty() && *relative.begin() != ".." && *relative.begin() != "." &&
         !relative.is_absolute();
}

// Runs a step that may refuse its input; returns whether it ran through. Only the
// project's typed errors are a refusal: any other exception (a std::out_of_range from a
// stray substr, say) escapes, and libFuzzer reports it as a finding.
template <typename Step>
bool Refusable(Step&& step) {
  try {
    step();
    return true;
  } catch (const vehiquo::Error&) {
    return false;
  }
}

}  // namespace vehiquo::fuzz
