/*
 * Checks reading the car index and car encyclopedia files, whose fixed-size records lie between a
 * lead block and an end block, with the record size chosen by a probe byte. Files are built byte
 * by byte, loaded with LoadCarIndex or LoadCarCyclopedia and checked for record size and car
 * names. Single records are parsed and reserialized, car counts are taken from file sizes and
 * records are found by name. Files holding no car must fail with their fault.
 */
#include "core/format/carfiles.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/format/bytetext.h"
#include "core/format/errors.h"
#include "support/formatfault.h"

namespace vehiquo {
namespace {

using namespace std::string_literals;

// Cuts a name longer than kNameFieldSize, since PadName32 keeps long texts whole, so the fields
// after it stay at their offsets.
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
    // Each record is the four name fields and a mask of 1, filled up to r with 0x11 bytes; every
    // size used here exceeds those 132 bytes, so nothing is cut.
    record.resize(static_cast<std::size_t>(r), '\x11');
    bytes += record;
  }
  // The zero end block closes the file, so n cars make (n + 2) * r bytes.
  return bytes + std::string(static_cast<std::size_t>(r), '\0');
}

// Two cars in each of the four record sizes, every field spelled out from the documented
// layout: the lead block, each record's four 32-byte names, its mask and its rest (and in
// the encyclopedia the colour slots, 11 bytes, five colour name ids and the data text
// id), the end block of zeros. The lead block holds no zero where the probe does not want
// one, so only the probe byte can tell the sizes apart.
TEST(CarFiles, ReadTheRecordsTheLayoutGives) {
  const std::string car1 = "car_a"s + std::string(27, '\0')         // ModelName
                           + "car_aD.i3d"s + std::string(22, '\0')  // ExplosionModelName
                           + "shadow01"s + std::string(24, '\0')    // ShadowModelName
                           + "Alpha"s + std::string(27, '\0')       // CarName
                           + "\x00\x02\x00\x00"s;                   // ManufacturerMask, bit 9
  const std::string car2 = std::string(32, 'Q')                     // a name without a zero
                           + "car_aD.i3d"s + std::string(22, '\0')  // the same explosion
                           + "shadow02"s + std::string(24, '\0')    // its own shadow
                           + "AB\0C"s + std::string(28, '\0')       // an inner zero stays
                           + "\x00\x00\x00\x80"s;                   // bit 31
  // Four 32-byte names and a 4-byte mask make the 132 bytes that begin every index record.
  ASSERT_EQ(car1.size(), 132U);
  ASSERT_EQ(car2.size(), 132U);
  // The encyclopedia's extension: colour slots, 11 bytes, colour name ids, data text id.
  const std::string extension1 = "\x03"s + std::string(11, '\x44') + "\x59\x1B\x00\x00"s  // 7001
                                 + "\x5A\x1B\x00\x00"s                                    // 7002
                                 + std::string(12, '\0')                                  // three zeros
                                 + "\x58\x1B\x00\x00"s;                                   // 7000
  const std::string extension2 = "\x06"s + std::string(11, '\x44') + "\x01\x00\x00\x00"s +
                                 "\x02\x00\x00\x00"s + "\x03\x00\x00\x00"s + "\x04\x00\x00\x00"s +
                                 "\x05\x00\x00\x00"s + "\xFF\xFF\xFF\xFF"s;
  // One slot byte, 11 unused bytes, five 4-byte ids and a 4-byte text id make 36 bytes, the step
  // from 164 to 200 and from 168 to 204.
  ASSERT_EQ(extension1.size(), 36U);
  struct Case {
    CarFileKind kind;
    int recordSize;
    std::string lead;
    std::string rest;  // of each car index record
    std::size_t fileSize;
  };
  // The 164 and 168 sizes differ only in a 32- or 36-byte rest. Every file is the lead, two cars
  // and the end block, so it is four records long.
  const Case cases[] = {
      {CarFileKind::CarIndex, 164, std::string(164, 'L'), std::string(32, '\x11'), 4 * 164},
      {CarFileKind::CarIndex, 168, std::string(164, 'L') + std::string(4, '\0'), std::string(36, '\x11'),
       4 * 168},
      {CarFileKind::Cyclopedia, 200, std::string(200, 'L'), std::string(32, '\x11'), 4 * 200},
      {CarFileKind::Cyclopedia, 204, std::string(200, 'L') + std::string(4, '\0'), std::string(36, '\x11'),
       4 * 204},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recordSize);
    const bool index = c.kind == CarFileKind::CarIndex;
    const std::string record1 = car1 + c.rest + (index ? "" : extension1);
    const std::string record2 = car2 + c.rest + (index ? "" : extension2);
    const std::string bytes =
        c.lead + record1 + record2 + std::string(static_cast<std::size_t>(c.recordSize), '\0');
    ASSERT_EQ(bytes.size(), c.fileSize);

    const CarFile file = index ? LoadCarIndex(bytes, "f") : LoadCarCyclopedia(bytes, "f");
    EXPECT_EQ(file.RecordSize, c.recordSize);
    // CarNames holds the CarName fields with trailing zeros trimmed, so "AB\0C" keeps its inner
    // zero.
    EXPECT_EQ(file.CarNames, (std::vector<std::string>{"Alpha", "AB\0C"s}));
    EXPECT_FALSE(CarFileDamage(bytes, file.RecordSize, "f"));

    // indexSize is the index part of a record, 164 or 168, which is also where the encyclopedia
    // extension starts.
    const int indexSize = static_cast<int>(car1.size() + c.rest.size());
    const CarIndexRecord parsed =
        CarIndexRecord::Parse(record1.substr(0, static_cast<std::size_t>(indexSize)));
    // Parse keeps each name field whole, padding zeros included; only CarNames trims them.
    EXPECT_EQ(parsed.ModelName, "car_a"s + std::string(27, '\0'));
    EXPECT_EQ(parsed.ExplosionModelName, "car_aD.i3d"s + std::string(22, '\0'));
    EXPECT_EQ(parsed.ShadowModelName, "shadow01"s + std::string(24, '\0'));
    EXPECT_EQ(parsed.CarName, "Alpha"s + std::string(27, '\0'));
    EXPECT_EQ(parsed.ManufacturerMask, 0x200U);
    EXPECT_EQ(parsed.Rest, c.rest);
    EXPECT_EQ(CarIndexRecord::Parse(record2.substr(0, static_cast<std::size_t>(indexSize))).ManufacturerMask,
              0x80000000U);
    if (index) {
      EXPECT_EQ(parsed.Serialize(), record1);
      continue;
    }
    const CyclopediaRecord first = CyclopediaRecord::Parse(record1, indexSize);
    // The encyclopedia record embeds the index record parsed from its first indexSize bytes.
    EXPECT_EQ(first.Index, parsed);
    EXPECT_EQ(first.ColourSlots, 3);
    EXPECT_EQ(first.Unused, std::string(11, '\x44'));
    EXPECT_EQ(first.ColourNameIds, (std::array<std::uint32_t, 5>{7001, 7002, 0, 0, 0}));
    EXPECT_EQ(first.CarDataTextId, 7000U);
    EXPECT_EQ(first.Serialize(), record1);
    const CyclopediaRecord second = CyclopediaRecord::Parse(record2, indexSize);
    EXPECT_EQ(second.ColourSlots, 6);
    EXPECT_EQ(second.ColourNameIds, (std::array<std::uint32_t, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(second.CarDataTextId, 0xFFFFFFFFU);
    // Offsets count from the file start, so car 1 sits one record in, after the lead block. The
    // name matches with ASCII case ignored, and the match runs across the inner zero.
    EXPECT_EQ(FindCarRecordByName(bytes, c.recordSize, "ALPHA"), static_cast<std::size_t>(c.recordSize));
    EXPECT_EQ(FindCarRecordByName(bytes, c.recordSize, "ab\0c"s),
              2U * static_cast<std::size_t>(c.recordSize));
  }
}

TEST(CarFiles, ProbeByteSelectsTheRecordSize) {
  struct Case {
    CarFileKind kind;
    int written;
  };
  for (const Case& c : {Case{CarFileKind::CarIndex, 164}, Case{CarFileKind::CarIndex, 168},
                        Case{CarFileKind::Cyclopedia, 200}, Case{CarFileKind::Cyclopedia, 204}}) {
    const std::string bytes = CarFileBytes(c.written, {"Alpha", "Beta", "Gamma"});
    // ProbeRecordSize and the loaders must agree, for three cars in each of the four sizes.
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
  // The 32-byte name with no zero is kept whole and the inner zero of AB\0C survives; only ABC
  // loses padding.
  const CarFile car = LoadCarIndex(CarFileBytes(164, {"ABC", full, inner}), "carindex.def");
  EXPECT_EQ(car.CarNames[0], "ABC");
  EXPECT_EQ(car.CarNames[1], full);
  EXPECT_EQ(car.CarNames[2], inner);
  EXPECT_EQ(TrimTrailingZeros("\0\0"s), "");
}

TEST(CarFiles, CountRoundsHalfToEven) {
  // The expected counts fit this rule: divide the size by the record size, take away the lead and
  // end records and round half to even. So 4.5 − 2 = 2.5 gives 2, 5.5 − 2 = 3.5 gives 4, about
  // 2.506 gives 3, and a 100-byte file gives about −1.39, so −1.
  EXPECT_EQ(CarCountFromSize(164 * 5, 164), 3);
  EXPECT_EQ(CarCountFromSize(164 * 4 + 82, 164), 2);  // 2.5 -> 2
  EXPECT_EQ(CarCountFromSize(164 * 5 + 82, 164), 4);  // 3.5 -> 4
  EXPECT_EQ(CarCountFromSize(164 * 4 + 83, 164), 3);
  EXPECT_EQ(CarCountFromSize(100, 164), -1);
}

TEST(CarFiles, FilesWithoutCarsAreRefusedWithTheirFault) {
  struct Case {
    const char* name;
    CarFileKind kind;
    std::string bytes;
    FaultAt fault;
  };
  using enum FormatFault;
  // The empty and the 164-byte files fail at the record-size probe, while the all-zero files get
  // past it and fail with NoCar. In the NoCar cases the last number equals the file size.
  const Case cases[] = {
      {"no byte", CarFileKind::CarIndex, "", {PartOutside, FilePart::RecordSizeProbe, 0, 1, 0, 164}},
      {"too short to probe",
       CarFileKind::CarIndex,
       std::string(164, 'x'),
       {PartOutside, FilePart::RecordSizeProbe, 0, 1, 164, 164}},
      {"the two frame records only", CarFileKind::CarIndex, std::string(2 * 168, '\0'), {NoCar, {}, 0, 336}},
      // Half a record over the frame rounds to no car.
      {"half a car", CarFileKind::CarIndex, std::string(2 * 168 + 84, '\0'), {NoCar, {}, 0, 420}},
      {"encyclopedia frame only", CarFileKind::Cyclopedia, std::string(2 * 204, '\0'), {NoCar, {}, 0, 408}},
  };
  for (const Case& c : cases) {
    const bool index = c.kind == CarFileKind::CarIndex;
    const std::filesystem::path file = index ? "tables/carindex.def" : "tables/carcyclopedia.def";
    // A load that returns is itself the failure. The FormatError must carry the path it was given
    // and the expected fault.
    try {
      (void)(index ? LoadCarIndex(c.bytes, file) : LoadCarCyclopedia(c.bytes, file));
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.File(), file) << c.name;
      EXPECT_EQ(FaultOf(e.Info()), c.fault) << c.name;
    }
  }
}

TEST(FindCarRecordByName, IgnoresAsciiCaseLastMatchWinsAndFallsBackToCarOne) {
  // Records sit at offsets 200, 400, 600, 800 and 1000: Alpha, Twin, Beta, TWIN and a name of high
  // bytes around a t.
  const std::string bytes = CarFileBytes(200, {"Alpha", "Twin", "Beta", "TWIN", "\xC9t\xE9"});
  EXPECT_EQ(FindCarRecordByName(bytes, 200, "beta"), 3U * 200);
  // twin matches both the record at 400 and the one at 800, and the later one is returned.
  EXPECT_EQ(FindCarRecordByName(bytes, 200, "twin"), 4U * 200);
  // With no match the offset of car 1 comes back rather than a failure value.
  EXPECT_EQ(FindCarRecordByName(bytes, 200, "nothing"), 200U);
  // Only A to Z fold; other letters must match exactly.
  EXPECT_EQ(FindCarRecordByName(bytes, 200, "\xC9T\xE9"), 5U * 200);
  // The high first byte differs from the stored one and is not folded, so this falls back to car
  // 1.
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

  // The 168 tells Parse where the index part ends and the extension begins.
  const CyclopediaRecord parsed = CyclopediaRecord::Parse(record, 168);
  EXPECT_EQ(parsed.ColourSlots, 3);
  EXPECT_EQ(parsed.ColourNameIds, (std::array<std::uint32_t, 5>{7001, 7002, 0, 0, 0}));
  EXPECT_EQ(parsed.CarDataTextId, 7000U);
  EXPECT_EQ(parsed.Index.ManufacturerMask, 0x200U);
  EXPECT_EQ(TrimTrailingZeros(parsed.Index.CarName), "Car");
  EXPECT_EQ(parsed.Serialize(), record);
  EXPECT_EQ(CarIndexRecord::Parse(record.substr(0, 168)).Serialize(), record.substr(0, 168));
  // Two hundred bytes hold the 168-byte index part but only 32 of the 36 extension bytes, so Parse
  // refuses them.
  EXPECT_THROW((void)CyclopediaRecord::Parse(record.substr(0, 200), 168), std::invalid_argument);
}

}  // namespace
}  // namespace vehiquo
