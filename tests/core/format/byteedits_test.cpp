/*
 * Checks edit lists against the old bytes "0123456789": an edit gives an offset and a length in
 * the old bytes plus the text to put there. ApplyEdits, EditedSize and EditsChange must agree on
 * each result, and EditedPieces must refuse lists that go backwards, overlap or run past the end.
 */
#include "core/format/byteedits.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vehiquo {
namespace {

TEST(ByteEdits, CutsAndInsertsApplyAtTheirOffsetsInTheOldBytes) {
  struct Case {
    const char* name;
    ByteEdits edits;
    std::string expected;
  };
  const std::string old = "0123456789";
  const std::vector<Case> cases = {
      {"none", {}, "0123456789"},
      {"cut", {{2, 3, ""}}, "0156789"},
      {"insert at the start and the end", {{0, 0, "<"}, {10, 0, ">"}}, "<0123456789>"},
      {"overwrite and cut", {Overwrite(0, "ab"), {5, 5, ""}}, "ab234"},
      {"adjacent", {{0, 4, "x"}, {4, 0, "y"}}, "xy456789"},
      {"everything", {{0, 10, "new"}}, "new"},
  };
  for (const Case& c : cases) {
    // Each case is checked three ways, so the size EditedSize predicts from the old size alone
    // must match what ApplyEdits builds.
    EXPECT_EQ(ApplyEdits(old, c.edits), c.expected) << c.name;
    EXPECT_EQ(EditedSize(old.size(), c.edits), c.expected.size()) << c.name;
    EXPECT_EQ(EditsChange(old, c.edits), c.expected != old) << c.name;
  }
}

TEST(ByteEdits, AnEditThatWritesWhatIsThereChangesNothing) {
  EXPECT_FALSE(EditsChange("abc", {Overwrite(1, "b")}));
  EXPECT_FALSE(EditsChange("abc", {{0, 3, "abc"}}));
  EXPECT_TRUE(EditsChange("abc", {{0, 3, "abd"}}));
}

TEST(ByteEdits, EditsOutOfOrderOverlappingOrBeyondTheBytesAreRefused) {
  // Offsets must rise through the list. An insert at 1 after one at 2 is refused, and so is a cut
  // at 1 inside the cut of bytes 0 and 1. A two-byte cut at 3 runs past byte 3, and an insert at 5
  // lies beyond the end, which an insert at offset 10 of ten bytes above does not.
  EXPECT_THROW((void)EditedPieces("0123", {{2, 0, "x"}, {1, 0, "y"}}), std::out_of_range);
  EXPECT_THROW((void)EditedPieces("0123", {{0, 2, ""}, {1, 1, ""}}), std::out_of_range);
  EXPECT_THROW((void)EditedPieces("0123", {{3, 2, ""}}), std::out_of_range);
  EXPECT_THROW((void)EditedPieces("0123", {{5, 0, "x"}}), std::out_of_range);
}

}  // namespace
}  // namespace vehiquo
