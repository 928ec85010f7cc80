#pragma once

// Game files are byte strings; 32-bit numbers in them are signed little-endian and
// positions are IEEE-754 single floats, little-endian. The hex routines keep the
// game's way of spelling fixed byte values; the plain helpers give the same bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace vehiquo {

// Upper-case, two digits per byte, high half first.
[[nodiscard]] std::string BytesToHex(std::string_view bytes);
// Pairs that are not two hex digits give a zero byte; an odd last digit is dropped.
[[nodiscard]] std::string HexToBytes(std::string_view hex);
// Reverses the byte order of a dword hex text; only its first 8 characters count.
[[nodiscard]] std::string SwapHexDword(std::string_view hex);
// The signed value of 4 bytes stored little-endian, given as their hex text.
// Throws std::invalid_argument on a text shorter than 8 or a non-hex digit.
[[nodiscard]] std::int32_t HexDwordToInt(std::string_view hex);
// 8 upper-case hex digits of the 32-bit two's complement, most significant first.
[[nodiscard]] std::string IntToHex(std::int32_t value);

[[nodiscard]] std::string Int32ToBytes(std::int32_t value);
[[nodiscard]] std::string UInt32ToBytes(std::uint32_t value);
[[nodiscard]] std::string FloatToBytes(float value);

// Readers of a field at an offset; the caller has checked that 4 bytes are there.
[[nodiscard]] std::int32_t ReadInt32(std::string_view bytes, std::size_t offset);
[[nodiscard]] std::uint32_t ReadUInt32(std::string_view bytes, std::size_t offset);
[[nodiscard]] float ReadFloat(std::string_view bytes, std::size_t offset);

// Writers that overwrite 4 bytes in place; the caller has made room.
void WriteInt32(std::string& bytes, std::size_t offset, std::int32_t value);
void WriteUInt32(std::string& bytes, std::size_t offset, std::uint32_t value);
void WriteFloat(std::string& bytes, std::size_t offset, float value);

}  // namespace vehiquo
