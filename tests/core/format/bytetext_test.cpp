#include "core/format/bytetext.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vehiquo {
namespace {

using namespace std::string_literals;

TEST(BytesToHex, WritesTwoUpperCaseDigitsPerByte) {
  EXPECT_EQ(BytesToHex("\x00\x0A\xFF"s), "000AFF");
  EXPECT_EQ(BytesToHex("\x4A\x00\xFF"s), "4A00FF");
  EXPECT_EQ(BytesToHex(""), "");
}

TEST(HexToBytes, TakesPairsAndForgivesBadDigits) {
  struct Case {
    std::string hex;
    std::string bytes;
  };
  const Case cases[] = {
      {"", ""},        {"7", ""},        {"4a", "\x4A"s}, {"G1", "\x00"s},
      {"ZZ", "\x00"s}, {"0F0", "\x0F"s}, {"00", "\x00"s}, {"706F7473", "pots"},
  };
  for (const Case& c : cases) EXPECT_EQ(HexToBytes(c.hex), c.bytes) << c.hex;
}

TEST(SwapHexDword, ReversesTheFourBytesAndIsItsOwnInverse) {
  EXPECT_EQ(SwapHexDword("12345678"), "78563412");
  EXPECT_EQ(SwapHexDword(SwapHexDword("A1B2C3D4")), "A1B2C3D4");
  EXPECT_EQ(SwapHexDword("1234567899"), "78563412");
}

TEST(HexDwordToInt, ReadsLittleEndianSigned) {
  EXPECT_EQ(HexDwordToInt("10000000"), 16);
  EXPECT_EQ(HexDwordToInt("FFFFFFFF"), -1);
  EXPECT_EQ(HexDwordToInt("00010000"), 256);
  EXPECT_EQ(HexDwordToInt("00000080"), INT32_MIN);
  EXPECT_THROW((void)HexDwordToInt("0000000G"), std::invalid_argument);
  EXPECT_THROW((void)HexDwordToInt("1234"), std::invalid_argument);
}

// The hex spelling and the plain helpers must give the same bytes, both ways.
TEST(Int32Bytes, HexCompositionAndPlainHelpersAgree) {
  for (std::int32_t v : {0, 1, -1, -2, 16, 256, 99999999, INT32_MAX, INT32_MIN}) {
    const std::string viaHex = HexToBytes(SwapHexDword(IntToHex(v)));
    EXPECT_EQ(viaHex, Int32ToBytes(v)) << v;
    EXPECT_EQ(HexDwordToInt(BytesToHex(viaHex)), v);
    EXPECT_EQ(ReadInt32(viaHex, 0), v);
  }
  EXPECT_EQ(Int32ToBytes(1), "\x01\x00\x00\x00"s);
  EXPECT_EQ(Int32ToBytes(-2), "\xFE\xFF\xFF\xFF"s);
  EXPECT_EQ(IntToHex(-1), "FFFFFFFF");
}

TEST(FloatBytes, MatchTheGamesFixedHexValues) {
  EXPECT_EQ(FloatToBytes(210.0F), HexToBytes("00005243"));
  EXPECT_EQ(FloatToBytes(30.0F), HexToBytes("0000F041"));
  EXPECT_EQ(FloatToBytes(455.0F), HexToBytes("0080E343"));
  std::string buffer(8, '\0');
  WriteFloat(buffer, 2, 190.0F);
  EXPECT_EQ(buffer.substr(2, 4), HexToBytes("00003E43"));
  EXPECT_EQ(ReadFloat(buffer, 2), 190.0F);
}

}  // namespace
}  // namespace vehiquo
