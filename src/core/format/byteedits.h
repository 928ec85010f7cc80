#pragma once

// A change to a file kept as what changes: at each edit's offset in the old bytes, Cut
// bytes give way to Insert. The new bytes are the old ones with the edits applied in
// order; they can be written piece by piece without ever being put together.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vehiquo {

struct ByteEdit {
  std::size_t Offset = 0;  // in the old bytes
  std::size_t Cut = 0;
  std::string Insert;

  friend bool operator==(const ByteEdit&, const ByteEdit&) = default;
};

// Sorted by offset; an edit starts at or after the end of the cut before it.
using ByteEdits = std::vector<ByteEdit>;

// The new bytes as pieces, in order: views of `old` and of the edits' inserts. Throws
// std::out_of_range for edits out of order, overlapping or reaching past `old`.
[[nodiscard]] std::vector<std::string_view> EditedPieces(std::string_view old, const ByteEdits& edits);
[[nodiscard]] std::size_t EditedSize(std::size_t oldSize, const ByteEdits& edits);
[[nodiscard]] std::string ApplyEdits(std::string_view old, const ByteEdits& edits);
// Whether applying the edits gives other bytes than `old`.
[[nodiscard]] bool EditsChange(std::string_view old, const ByteEdits& edits);

// An edit that overwrites bytes in place.
[[nodiscard]] ByteEdit Overwrite(std::size_t offset, std::string bytes);

}  // namespace vehiquo
