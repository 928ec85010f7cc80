#pragma once

// A bounds-checked view of a whole file. Every count, offset and length taken from
// a file goes through here, so a lying header fails with an error naming the file
// instead of reading or allocating out of range.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "core/format/errors.h"

namespace vehiquo {

class ByteReader final {
 public:
  ByteReader(std::string_view bytes, std::filesystem::path file) : bytes_(bytes), file_(std::move(file)) {}

  [[nodiscard]] std::size_t Size() const noexcept { return bytes_.size(); }
  [[nodiscard]] std::string_view Bytes() const noexcept { return bytes_; }
  [[nodiscard]] const std::filesystem::path& File() const noexcept { return file_; }

  // True when [offset, offset + length) lies inside the file; takes signed values
  // as they come from the file so negative ones are refused too.
  [[nodiscard]] bool Holds(std::int64_t offset, std::int64_t length) const noexcept {
    return offset >= 0 && length >= 0 && static_cast<std::uint64_t>(offset) <= bytes_.size() &&
           static_cast<std::uint64_t>(length) <= bytes_.size() - static_cast<std::uint64_t>(offset);
  }

  // `part` (with its index, e.g. the car) names what was to be read, for the error.
  void Require(std::int64_t offset, std::int64_t length, FilePart part, std::int64_t index = 0) const {
    if (!Holds(offset, length))
      Fail({.Fault = FormatFault::PartOutside,
            .Part = part,
            .Number = index,
            .Count = length,
            .Limit = static_cast<std::int64_t>(bytes_.size()),
            .Offset = offset});
  }

  [[nodiscard]] std::string_view BytesAt(std::int64_t offset, std::int64_t length, FilePart part,
                                         std::int64_t index = 0) const {
    Require(offset, length, part, index);
    return bytes_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  }

  [[nodiscard]] std::int32_t Int32At(std::int64_t offset, FilePart part, std::int64_t index = 0) const;
  [[nodiscard]] std::uint8_t ByteAt(std::int64_t offset, FilePart part, std::int64_t index = 0) const {
    return static_cast<std::uint8_t>(BytesAt(offset, 1, part, index)[0]);
  }

  // Throws the fault in `info` (its Fault and numbers) as this file's FormatError.
  [[noreturn]] void Fail(ErrorInfo info) const {
    info.File = file_;
    throw FormatError(std::move(info));
  }

 private:
  std::string_view bytes_;
  std::filesystem::path file_;
};

}  // namespace vehiquo
