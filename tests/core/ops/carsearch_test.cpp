/*
 * Tests the two car searches over a fixed list of ten names. FindCarByName looks for text,
 * ignoring letter case, starting from the row after `current` (rows count from 1) and moving
 * toward one end without wrapping. FindCarByNumber accepts only the exact decimal text of a row
 * number.
 */
#include "core/ops/carsearch.h"

#include <gtest/gtest.h>

namespace vehiquo {
namespace {

const std::vector<std::string> kCars = {"Alpha GT", "Beta", "Gamma gt", "Delta", "Epsilon",
                                        "Zeta Gt",  "Eta",  "Theta",    "Iota",  "Kappa"};

TEST(FindCarByName, SearchesFromTheNextRowInTheChosenDirectionWithoutWrapping) {
  struct Case {
    std::string text;
    int current;
    SearchDirection direction;
    std::optional<int> found;
  };
  // From row 3 going down, "gt" skips rows 1 to 3 and finds "Zeta Gt" at 6; going up it finds
  // "Alpha GT" at 1. Nothing after row 6 matches. Searching down from 10 or up from 1 has no rows
  // left to search, an empty text never matches, and current 0 lets a downward search start at row
  // 1.
  const Case cases[] = {
      {"gt", 3, SearchDirection::Down, 6},
      {"gt", 3, SearchDirection::Up, 1},
      {"GT", 1, SearchDirection::Down, 3},
      {"gt", 6, SearchDirection::Down, std::nullopt},
      {"a", 10, SearchDirection::Down, std::nullopt},
      {"a", 1, SearchDirection::Up, std::nullopt},
      {"", 3, SearchDirection::Down, std::nullopt},
      {"kappa", 0, SearchDirection::Down, 10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindCarByName(kCars, c.text, c.current, c.direction), c.found)
        << c.text << " from " << c.current;
}

TEST(FindCarByName, OnlyAToZFold) {
  // Only the ASCII letters A to Z fold, so the other bytes must match exactly and the search finds
  // only the second name.
  const std::vector<std::string> cars = {"\xC9lan", "\xE9lan"};
  EXPECT_EQ(FindCarByName(cars, "\xE9L", 0, SearchDirection::Down), 2);
}

TEST(FindCarByNumber, ComparesTheNumberAsText) {
  EXPECT_EQ(FindCarByNumber(kCars, "7"), 7);
  EXPECT_EQ(FindCarByNumber(kCars, "07"), std::nullopt);
  EXPECT_EQ(FindCarByNumber(kCars, " 7"), std::nullopt);
  EXPECT_EQ(FindCarByNumber(kCars, "11"), std::nullopt);
  EXPECT_EQ(FindCarByNumber(kCars, ""), std::nullopt);
  // Signs, zero, trailing text, exponents and digits too large for an int all fail, as leading
  // zeros and spaces do above.
  for (const char* text : {"+7", "-1", "0", "7 ", "7x", "1e1", "99999999999999999999"})
    EXPECT_EQ(FindCarByNumber(kCars, text), std::nullopt) << text;
  EXPECT_EQ(FindCarByNumber(kCars, "10"), 10);
}

}  // namespace
}  // namespace vehiquo
