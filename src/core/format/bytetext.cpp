#include "core/format/bytetext.h"

#include <bit>
#include <stdexcept>

namespace vehiquo {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string BytesToHex(std::string_view bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0x0F]);
  }
  return hex;
}

std::string HexToBytes(std::string_view hex) {
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t p = 0; p + 1 < hex.size(); p += 2) {
    const int high = HexValue(hex[p]);
    const int low = HexValue(hex[p + 1]);
    bytes.push_back(high < 0 || low < 0 ? '\0' : static_cast<char>(high * 16 + low));
  }
  return bytes;
}

std::string SwapHexDword(std::string_view hex) {
  if (hex.size() < 8) throw std::invalid_argument("dword hex text needs 8 digits");
  std::string swapped;
  swapped.reserve(8);
  for (int pair = 3; pair >= 0; --pair) swapped.append(hex.substr(static_cast<std::size_t>(pair) * 2, 2));
  return swapped;
}

std::int32_t HexDwordToInt(std::string_view hex) {
  const std::string bigEndian = SwapHexDword(hex);
  std::uint32_t value = 0;
  for (char c : bigEndian) {
    const int digit = HexValue(c);
    if (digit < 0) throw std::invalid_argument("'" + std::string(hex.substr(0, 8)) + "' is not a hex number");
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return std::bit_cast<std::int32_t>(value);
}

std::string IntToHex(std::int32_t value) {
  auto u = std::bit_cast<std::uint32_t>(value);
  std::string hex(8, '0');
  for (int i = 7; i >= 0; --i) {
    hex[static_cast<std::size_t>(i)] = kDigits[u & 0x0F];
    u >>= 4;
  }
  return hex;
}

std::string UInt32ToBytes(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

std::string Int32ToBytes(std::int32_t value) {
  return UInt32ToBytes(std::bit_cast<std::uint32_t>(value));
}

std::string FloatToBytes(float value) {
  return UInt32ToBytes(std::bit_cast<std::uint32_t>(value));
}

std::uint32_t ReadUInt32(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  return value;
}

std::int32_t ReadInt32(std::string_view bytes, std::size_t offset) {
  return std::bit_cast<std::int32_t>(ReadUInt32(bytes, offset));
}

float ReadFloat(std::string_view bytes, std::size_t offset) {
  return std::bit_cast<float>(ReadUInt32(bytes, offset));
}

void WriteUInt32(std::string& bytes, std::size_t offset, std::uint32_t value) {
  bytes.replace(offset, 4, UInt32ToBytes(value));
}

void WriteInt32(std::string& bytes, std::size_t offset, std::int32_t value) {
  WriteUInt32(bytes, offset, std::bit_cast<std::uint32_t>(value));
}

void WriteFloat(std::string& bytes, std::size_t offset, float value) {
  WriteUInt32(bytes, offset, std::bit_cast<std::uint32_t>(value));
}

}  // namespace vehiquo
