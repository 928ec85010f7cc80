#pragma once

// Game files are byte strings; 32-bit numbers in them are signed little-endian and
// positions are IEEE-754 single floats, little-endian.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace vehiquo {

[[nodiscard]] std::string Int32ToBytes(std::int32_t value);
[[nodiscard]] std::string UInt32ToBytes(std::uint32_t value);
[[nodiscard]] std::string FloatToBytes(float value);

// Readers of a field at an offset; the caller has checked that 4 bytes are there.
// Inline: loading reads one per text row.
[[nodiscard]] inline std::uint32_t ReadUInt32(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  return value;
}
[[nodiscard]] inline std::int32_t ReadInt32(std::string_view bytes, std::size_t offset) {
  return static_cast<std::int32_t>(ReadUInt32(bytes, offset));
}
[[nodiscard]] float ReadFloat(std::string_view bytes, std::size_t offset);

// Writers that overwrite 4 bytes in place; the caller has made room.
void WriteInt32(std::string& bytes, std::size_t offset, std::int32_t value);
void WriteUInt32(std::string& bytes, std::size_t offset, std::uint32_t value);
void WriteFloat(std::string& bytes, std::size_t offset, float value);

// Names compare as the game compares them: ignoring the case of A to Z only, so every
// other byte, the code page's own letters included, must match exactly. A Char is a
// byte or a UTF-16 unit (registry names).
template <std::integral Char>
[[nodiscard]] constexpr Char AsciiLower(Char c) noexcept {
  return c >= Char{'A'} && c <= Char{'Z'} ? static_cast<Char>(c - Char{'A'} + Char{'a'}) : c;
}
template <std::integral Char>
[[nodiscard]] constexpr Char AsciiUpper(Char c) noexcept {
  return c >= Char{'a'} && c <= Char{'z'} ? static_cast<Char>(c - Char{'a'} + Char{'A'}) : c;
}
[[nodiscard]] std::string AsciiLower(std::string_view text);
[[nodiscard]] std::string AsciiUpper(std::string_view text);
[[nodiscard]] bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
[[nodiscard]] bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

}  // namespace vehiquo
