#include "core/format/byteedits.h"

#include <stdexcept>

namespace vehiquo {

std::vector<std::string_view> EditedPieces(std::string_view old, const ByteEdits& edits) {
  std::vector<std::string_view> pieces;
  pieces.reserve(2 * edits.size() + 1);
  std::size_t pos = 0;
  for (const ByteEdit& edit : edits) {
    if (edit.Offset < pos || edit.Offset > old.size() || edit.Cut > old.size() - edit.Offset)
      throw std::out_of_range("an edit out of order or beyond the bytes it changes");
    if (edit.Offset > pos) pieces.push_back(old.substr(pos, edit.Offset - pos));
    if (!edit.Insert.empty()) pieces.push_back(edit.Insert);
    pos = edit.Offset + edit.Cut;
  }
  if (pos < old.size()) pieces.push_back(old.substr(pos));
  return pieces;
}

std::size_t EditedSize(std::size_t oldSize, const ByteEdits& edits) {
  std::size_t size = oldSize;
  for (const ByteEdit& edit : edits) size = size - edit.Cut + edit.Insert.size();
  return size;
}

std::string ApplyEdits(std::string_view old, const ByteEdits& edits) {
  std::string bytes;
  bytes.reserve(EditedSize(old.size(), edits));
  for (std::string_view piece : EditedPieces(old, edits)) bytes += piece;
  return bytes;
}

bool EditsChange(std::string_view old, const ByteEdits& edits) {
  if (edits.empty()) return false;
  if (EditedSize(old.size(), edits) != old.size()) return true;
  std::size_t pos = 0;
  for (std::string_view piece : EditedPieces(old, edits)) {
    if (old.substr(pos, piece.size()) != piece) return true;
    pos += piece.size();
  }
  return false;
}

ByteEdit Overwrite(std::size_t offset, std::string bytes) {
  const std::size_t size = bytes.size();
  return ByteEdit{offset, size, std::move(bytes)};
}

}  // namespace vehiquo
