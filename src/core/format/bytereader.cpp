#include "core/format/bytereader.h"

#include "core/format/bytetext.h"

namespace vehiquo {

std::int32_t ByteReader::Int32At(std::int64_t offset, std::string_view what) const {
  Require(offset, 4, what);
  return ReadInt32(bytes_, static_cast<std::size_t>(offset));
}

}  // namespace vehiquo
