/*
 * Encodes and decodes 32-bit little-endian numbers and floats as byte strings, and folds or
 * compares names by ASCII letter case only. Signed values and floats go through the unsigned path
 * by reinterpreting their bits with std::bit_cast.
 */
#include "core/format/bytetext.h"

#include <algorithm>
#include <bit>

namespace vehiquo {

// Puts the least significant byte first: 0x01020304 becomes the bytes 04 03 02 01.
std::string UInt32ToBytes(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// The bits are kept as they are, so -1 gives four 0xFF bytes.
std::string Int32ToBytes(std::int32_t value) {
  return UInt32ToBytes(std::bit_cast<std::uint32_t>(value));
}

std::string FloatToBytes(float value) {
  return UInt32ToBytes(std::bit_cast<std::uint32_t>(value));
}

float ReadFloat(std::string_view bytes, std::size_t offset) {
  return std::bit_cast<float>(ReadUInt32(bytes, offset));
}

// Replaces the four bytes at offset, leaving the string's size unchanged when those four bytes
// exist.
void WriteUInt32(std::string& bytes, std::size_t offset, std::uint32_t value) {
  bytes.replace(offset, 4, UInt32ToBytes(value));
}

void WriteInt32(std::string& bytes, std::size_t offset, std::int32_t value) {
  WriteUInt32(bytes, offset, std::bit_cast<std::uint32_t>(value));
}

void WriteFloat(std::string& bytes, std::size_t offset, float value) {
  WriteUInt32(bytes, offset, std::bit_cast<std::uint32_t>(value));
}

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

namespace {

// Sizes are compared first, so std::equal never reads past the end of b; only A to Z and a to z
// fold, through the per-character AsciiLower.
template <typename Char>
bool EqualsIgnoringAsciiCaseOf(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](Char x, Char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return EqualsIgnoringAsciiCaseOf(a, b);
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  return EqualsIgnoringAsciiCaseOf(a, b);
}

}  // namespace vehiquo
