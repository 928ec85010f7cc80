#include "core/ops/carsearch.h"

#include <algorithm>
#include <charconv>

#include "core/format/carfiles.h"

namespace vehiquo {

std::optional<int> FindCarByName(const std::vector<std::string>& cars, std::string_view text, int currentRow,
                                 SearchDirection direction) {
  if (text.empty()) return std::nullopt;
  const std::string wanted = AsciiLower(text);
  const int count = static_cast<int>(cars.size());
  // Folded byte by byte as it is compared: a name is never copied.
  auto matches = [&](int row) {
    const std::string& name = cars[static_cast<std::size_t>(row - 1)];
    return std::search(name.begin(), name.end(), wanted.begin(), wanted.end(),
                       [](char a, char b) { return AsciiLower(a) == b; }) != name.end();
  };
  if (direction == SearchDirection::Down) {
    for (int row = std::max(currentRow + 1, 1); row <= count; ++row)
      if (matches(row)) return row;
  } else {
    for (int row = std::min(currentRow - 1, count); row >= 1; --row)
      if (matches(row)) return row;
  }
  return std::nullopt;
}

std::optional<int> FindCarByNumber(const std::vector<std::string>& cars, std::string_view text) {
  // The row's number exactly as it is written: digits only, no sign, no leading zero.
  if (text.empty() || text.front() == '0') return std::nullopt;
  int row = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), row);
  if (error != std::errc() || end != text.data() + text.size() || row < 1) return std::nullopt;
  if (row > static_cast<int>(cars.size())) return std::nullopt;
  return row;
}

}  // namespace vehiquo
