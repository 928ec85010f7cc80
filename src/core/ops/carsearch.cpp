#include "core/ops/carsearch.h"

#include "core/format/carfiles.h"

namespace vehiquo {

std::optional<int> FindCarByName(const std::vector<std::string>& cars, std::string_view text, int currentRow,
                                 SearchDirection direction) {
  if (text.empty()) return std::nullopt;
  const std::string wanted = AsciiLower(text);
  const int count = static_cast<int>(cars.size());
  auto matches = [&](int row) {
    return AsciiLower(cars[static_cast<std::size_t>(row - 1)]).find(wanted) != std::string::npos;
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
  if (text.empty()) return std::nullopt;
  for (int row = 1; row <= static_cast<int>(cars.size()); ++row)
    if (text == std::to_string(row)) return row;
  return std::nullopt;
}

}  // namespace vehiquo
