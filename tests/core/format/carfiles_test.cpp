#include "core/format/carfiles.h"

#include <gtest/gtest.h>

#include <string>

#include "core/format/bytetext.h"
#include "core/format/errors.h"

namespace vehiquo {
namespace {

using namespace std::string_literals;

std::string Field(std::string_view text) {
  std::string field = PadName32(text);
  field.resize(kNameFieldSize);
  return field;
}

// A car file of record size r with the given car names; the lead block is zero so
// that 168/204-byte files probe right, and 164/200-byte ones get their probe byte
// from car 1's model name.
std::string CarFileBytes(int r, const std::vector<std::string>& names) {
  std::string bytes(static_cast<std::size_t>(r), '\0');
  for (const std::string& name : names) {
    std::string record =
        Field("model_" + name) + Field("boom.i3d") + Field("shadow") + Field(name) + UInt32ToBytes(1);
    record.resize(static_cast<std::size_t>(r), '\x11');
    bytes += record;
  }
  return bytes + std::string(static_cast<std::size_t>(r), '\0');
}

TEST(CarFiles, ProbeByteSelectsTheRecordSize) {
  struct Case {
    CarFileKind kind;
    int written;
  };
  for (const Case& c : {Case{CarFileKind::CarIndex, 164}, Case{CarFileKind::CarIndex, 168},
                        Case{CarFileKind::Cyclopedia, 200}, Case{CarFileKind::Cyclopedia, 204}}) {
    const std::string bytes = CarFileBytes(c.written, {"Alpha", "Beta", "Gamma"});
    EXPECT_EQ(ProbeRecordSize(c.kind, bytes, "f"), c.written);
    const CarFile car =
        c.kind == CarFileKind::CarIndex ? LoadCarIndex(bytes, "f") : LoadCarCyclopedia(bytes, "f");
    EXPECT_EQ(car.RecordSize, c.written);
    EXPECT_EQ(car.CarNames, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  }
}

TEST(CarFiles, OnlyTrailingZerosAreTrimmed) {
  const std::string full(32, 'Q');
  const std::string inner = "AB\0C"s;
  const CarFile car = LoadCarIndex(CarFileBytes(164, {"ABC", full, inner}), "carindex.def");
  EXPECT_EQ(car.CarNames[0], "ABC");
  EXPECT_EQ(car.CarNames[1], full);
  EXPECT_EQ(car.CarNames[2], inner);
  EXPECT_EQ(TrimTrailingZeros("\0\0"s), "");
}

TEST(CarFiles, CountRoundsHalfToEven) {
  EXPECT_EQ(CarCountFromSize(164 * 5, 164), 3);
  EXPECT_EQ(CarCountFromSize(164 * 4 + 82, 164), 2);  // 2.5 -> 2
  EXPECT_EQ(CarCountFromSize(164 * 5 + 82, 164), 4);  // 3.5 -> 4
  EXPECT_EQ(CarCountFromSize(164 * 4 + 83, 164), 3);
  EXPECT_EQ(CarCountFromSize(100, 164), -1);
}

TEST(CarFiles, FilesWithoutCarsAreRefusedNamingTheFile) {
  const std::string noCars(2 * 168, '\0');
  const std::string tooShortToProbe(164, 'x');
  for (const std::string& bytes : {noCars, tooShortToProbe, std::string()}) {
    try {
      (void)LoadCarIndex(bytes, "tables/carindex.def");
      ADD_FAILURE() << bytes.size() << " bytes loaded";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.FileName(), "carindex.def");
    }
  }
  EXPECT_THROW((void)LoadCarCyclopedia(std::string(2 * 204, '\0'), "carcyclopedia.def"), FormatError);
}

TEST(FindCarRecordByName, IgnoresAsciiCaseLastMatchWinsAndFallsBackToCarOne) {
  const std::string bytes = CarFileBytes(200, {"Alpha", "Twin", "Beta", "TWIN", "\xC9t\xE9"});
  EXPECT_EQ(FindCarRecordByName(bytes, 200, "beta"), 3U * 200);
  EXPECT_EQ(FindCarRecordByName(bytes, 200, "twin"), 4U * 200);
  EXPECT_EQ(FindCarRecordByName(bytes, 200, "nothing"), 200U);
  // Only A to Z fold; other letters must match exactly.
  EXPECT_EQ(FindCarRecordByName(bytes, 200, "\xC9T\xE9"), 5U * 200);
  EXPECT_EQ(FindCarRecordByName(bytes, 200, "\xE9t\xE9"), 200U);
}

TEST(PadName32, PadsShortTextsAndKeepsLongOnes) {
  EXPECT_EQ(PadName32("ab"), "ab" + std::string(30, '\0'));
  EXPECT_EQ(PadName32(std::string(40, 'x')), std::string(40, 'x'));
}

TEST(CyclopediaRecord, ExtensionIsAddressedFromTheIndexRecordSize) {
  std::string record = Field("m") + Field("m.i3d") + Field("s") + Field("Car") + UInt32ToBytes(0x200);
  record.resize(168, '\x22');
  record += "\x03"s + std::string(11, '\x44');
  for (std::uint32_t id : {7001U, 7002U, 0U, 0U, 0U}) record += UInt32ToBytes(id);
  record += UInt32ToBytes(7000);
  ASSERT_EQ(record.size(), 204U);

  const CyclopediaRecord parsed = CyclopediaRecord::Parse(record, 168);
  EXPECT_EQ(parsed.ColourSlots, 3);
  EXPECT_EQ(parsed.ColourNameIds, (std::array<std::uint32_t, 5>{7001, 7002, 0, 0, 0}));
  EXPECT_EQ(parsed.CarDataTextId, 7000U);
  EXPECT_EQ(parsed.Index.ManufacturerMask, 0x200U);
  EXPECT_EQ(TrimTrailingZeros(parsed.Index.CarName), "Car");
  EXPECT_EQ(parsed.Serialize(), record);
  EXPECT_EQ(CarIndexRecord::Parse(record.substr(0, 168)).Serialize(), record.substr(0, 168));
  EXPECT_THROW((void)CyclopediaRecord::Parse(record.substr(0, 200), 168), std::invalid_argument);
}

}  // namespace
}  // namespace vehiquo
