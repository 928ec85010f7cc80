#pragma once

// Finding a car in the car list, as the delete panel's search does: by number (exact
// text of the row number) or by part of the name (A to Z folded), up or down from the
// current row, never wrapping.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vehiquo {

enum class SearchDirection { Up, Down };

// Rows are 1-based; `cars[r - 1]` is row r. Returns the found row, or nothing.
[[nodiscard]] std::optional<int> FindCarByName(const std::vector<std::string>& cars, std::string_view text,
                                               int currentRow, SearchDirection direction);
[[nodiscard]] std::optional<int> FindCarByNumber(const std::vector<std::string>& cars, std::string_view text);

}  // namespace vehiquo
