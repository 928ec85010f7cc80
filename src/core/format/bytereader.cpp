/*
 * Reads a signed little-endian 32-bit field only after checking all four bytes lie inside the
 * file.
 */
#include "core/format/bytereader.h"

#include "core/format/bytetext.h"

namespace vehiquo {

std::int32_t ByteReader::Int32At(std::int64_t offset, FilePart part, std::int64_t index) const {
  Require(offset, 4, part, index);
  return ReadInt32(bytes_, static_cast<std::size_t>(offset));
}

}  // namespace vehiquo
