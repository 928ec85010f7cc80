/*
 * Tests reading a vehicle file, resolving its names and spotting damage in it. A file is 4 unused
 * bytes, a count, and records chained by their BodyLength fields. LoadVehicleNames walks that
 * chain into VehicleRecord values of offset, body length and model name, and refuses malformed
 * files with a FormatError whose fault FaultOf compares. ResolveVehicleNames takes those records
 * and a car index with a given record size. It shows the car name of the index entry whose model
 * name matches, ignoring letter case. VehicleListDamage takes the same bytes and records and
 * reports a count that disagrees with the records or bytes left after them.
 */
#include "core/format/vehicles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/errors.h"
#include "support/formatfault.h"

namespace vehiquo {
namespace {

using namespace std::string_literals;

// The body starts with PadName32(name) and is padded with 0x5A bytes up to bodyLength, then cut to
// bodyLength. Record("a", 40) is therefore 4 + 40 = 44 bytes. A length of 31 cuts into the name. A
// negative length leaves only the length field.
std::string Record(std::string_view name, std::int32_t bodyLength) {
  std::string body = PadName32(name);
  body.resize(static_cast<std::size_t>(std::max(bodyLength, 32)), '\x5A');
  return Int32ToBytes(bodyLength) + body.substr(0, static_cast<std::size_t>(std::max(bodyLength, 0)));
}

// The first four bytes are never read as data, so any value will do; the count follows them.
std::string VehicleFile(std::int32_t count, const std::string& records) {
  return "\xDE\xAD\xBE\xEF"s + Int32ToBytes(count) + records;
}

// A car index with 164-byte records holding (model, car name) pairs.
std::string CarIndex(const std::vector<std::pair<std::string, std::string>>& cars) {
  // The index begins and ends with a 164-byte zero block. Each car is four padded names (model, a
  // model file, a shadow name, car name) filled out to 164 bytes. So n cars make (n + 2) * 164
  // bytes.
  std::string bytes(164, '\0');
  for (const auto& [model, name] : cars) {
    std::string record = PadName32(model) + PadName32("x.i3d") + PadName32("s") + PadName32(name);
    record.resize(164, '\0');
    bytes += record;
  }
  return bytes + std::string(164, '\0');
}

// Two records spelled out from the documented layout: 4 bytes without meaning, the count,
// then each record's BodyLength and its body (the 32-byte name first). The second record
// starts at 8 + 4 + 600 = 612, its name at 616; the file ends with it at 656. Each vehicle
// shows the name of the car in a car index (written out too, 164-byte records) whose model
// name is its own in other letter case.
TEST(LoadVehicleNames, ReadsTheRecordsTheLayoutGives) {
  const std::string file =
      "\x12\x34\x56\x78"s                     // no meaning
      "\x02\x00\x00\x00"s                     // V = 2
      "\x58\x02\x00\x00"s                     // record 1: L = 600
      + "car_a"s + std::string(27, '\0')      //   its name
      + std::string(568, '\x5A')              //   the rest of 600
      + "\x28\x00\x00\x00"s                   // record 2: L = 40
      + std::string(32, 'L')                  //   a name without a zero
      + "\x01\x02\x03\x04\x05\x06\x07\x08"s;  //   the rest of 40
  // 656 = 8 header bytes + (4 + 600) for the first record + (4 + 40) for the second.
  ASSERT_EQ(file.size(), 656U);
  const auto vehicles = LoadVehicleNames(file, "vehicles.bin");
  // Each offset points at the record's BodyLength field, not at its name. The second name keeps
  // all 32 bytes because it has no zero byte to end it.
  EXPECT_EQ(vehicles, (std::vector<VehicleRecord>{{8, 600, "car_a"}, {612, 40, std::string(32, 'L')}}));
  EXPECT_FALSE(VehicleListDamage(file, vehicles, "vehicles.bin"));

  const std::string carIndex = std::string(164, '\x4C')            // lead block
                               + "CAR_A"s + std::string(27, '\0')  // car 1: ModelName
                               + std::string(64, '\0')             //   explosion, shadow
                               + "Alpha"s + std::string(27, '\0')  //   CarName
                               + std::string(36, '\0')             //   mask, rest
                               + std::string(32, 'l')              // car 2: ModelName
                               + std::string(64, '\0') + "Long"s + std::string(28, '\0') +
                               std::string(36, '\0') + std::string(164, '\0');  // end block
  // Four 164-byte blocks: the lead block, two cars and the end block.
  ASSERT_EQ(carIndex.size(), 4U * 164);
  // "car_a" finds "CAR_A" and a name of 32 letters finds the same letters in upper case, so
  // matching ignores case even for names that fill all 32 bytes.
  EXPECT_EQ(ResolveVehicleNames(vehicles, carIndex, 164), (std::vector<std::string>{"Alpha", "Long"}));
}

TEST(LoadVehicleNames, WalksTheBodyLengthChain) {
  const std::string bytes =
      VehicleFile(3, Record("first", 600) + Record("second", 600) + Record("third", 32));
  const auto vehicles = LoadVehicleNames(bytes, "vehicles.bin");
  ASSERT_EQ(vehicles.size(), 3U);
  // 8 + 4 + 600 = 612, and the third record lies at 612 + 604 = 1216.
  EXPECT_EQ(vehicles[1].Offset, 612U);  // its name is read at 616
  EXPECT_EQ(vehicles[1].ModelName, "second");
  EXPECT_EQ(vehicles[2].Offset, 1216U);
  // Size counts the 4-byte length field as well as the 32-byte body.
  EXPECT_EQ(vehicles[2].Size(), 36U);
}

TEST(LoadVehicleNames, NameEndsAtTheFirstZeroAndZeroCountGivesNothing) {
  // The name is cut at its first zero byte even though later name bytes are not zero.
  const auto vehicles = LoadVehicleNames(VehicleFile(1, Record("AB\0C"s, 40)), "v");
  EXPECT_EQ(vehicles[0].ModelName, "AB");
  EXPECT_TRUE(LoadVehicleNames(VehicleFile(0, ""), "v").empty());
  // A zero or negative count gives an empty list rather than a fault.
  EXPECT_TRUE(LoadVehicleNames(VehicleFile(-4, ""), "v").empty());
}

TEST(LoadVehicleNames, MalformedFilesAreRefusedWithTheirFault) {
  struct Case {
    const char* name;
    std::string bytes;
    FaultAt fault;
  };
  using enum FormatFault;
  // The file must have room for count records of the smallest size before any body is read. Three
  // records do not fit in the 88 bytes that two 44-byte records take, and a huge count is refused
  // by the same check rather than by walking records.
  const Case cases[] = {
      {"no count", "\x01\x02\x03"s, {PartOutside, FilePart::VehicleCount, 0, 4, 3, 4}},
      {"count more than the file can hold",
       VehicleFile(3, Record("a", 40) + Record("b", 40)),
       {VehicleCountTooLarge, {}, 0, 3}},
      {"huge count", VehicleFile(2147483647, Record("a", 40)), {VehicleCountTooLarge, {}, 0, 2147483647}},
      // Room for the count's smallest records, but the body runs past the end.
      {"body past the end",
       VehicleFile(1, Record("a", 40).substr(0, 38)),
       {PartOutside, FilePart::VehicleRecord, 1, 44, 46, 8}},
      {"body length below 32",
       VehicleFile(1, Record("a", 31) + std::string(8, '\0')),
       {BodyLengthTooShort, {}, 1, 31}},
      {"negative body length",
       VehicleFile(2, Record("a", 40) + Int32ToBytes(-8) + PadName32("a")),
       {BodyLengthTooShort, {}, 2, -8}},
  };
  // The loader is given "tables/vehicles.bin", but FileName reports only the last component. Each
  // case must throw; loading is itself a failure.
  for (const Case& c : cases) {
    try {
      (void)LoadVehicleNames(c.bytes, "tables/vehicles.bin");
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.FileName(), "vehicles.bin") << c.name;
      EXPECT_EQ(FaultOf(e.Info()), c.fault) << c.name;
    }
  }
}

TEST(ResolveVehicleNames, ShowsTheCarNameOfTheLastCarWithTheModel) {
  const std::string index = CarIndex({{"car_a", "Alpha"},
                                      {"twin", "Twin One"},
                                      {"\xE9lan", "Elan"},
                                      {"AB\0C"s, "Inner"},
                                      {std::string(32, 'L'), "Long"},
                                      {"TWIN", "Twin Two"}});
  // "twin" matches both "twin" and "TWIN", and the later entry's "Twin Two" wins. "\xC9LAN" finds
  // no entry, while "\xE9lan" finds "Elan". "AB" does not pick up "Inner" from the entry written
  // as "AB\0C". Records with no match, such as "traffic", show their own model name.
  const std::string bytes = VehicleFile(7, Record("CAR_A", 40) + Record("twin", 40) + Record("\xC9LAN", 40) +
                                               Record("\xE9lan", 40) + Record("AB", 40) +
                                               Record(std::string(32, 'l'), 40) + Record("traffic", 40));
  const auto names = ResolveVehicleNames(LoadVehicleNames(bytes, "v"), index, 164);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Alpha", "Twin Two", "\xC9LAN", "Elan", "AB", "Long", "traffic"}));
}

TEST(VehicleListDamage, TellsAWrongCountFromBytesAfterTheLastRecord) {
  // The first record is 4 + 40 = 44 bytes and the second 4 + 32 = 36.
  const std::string records = Record("first", 40) + Record("second", 32);
  struct Case {
    const char* Name;
    std::string Bytes;
    std::optional<ErrorKind> Kind;
    std::int64_t Number, Count;
  };
  // With a count of 1 and one extra byte, the 36 bytes of the uncounted record plus that byte are
  // reported as 37 trailing bytes, not as a wrong count. A 50-byte partial record is likewise
  // reported as trailing bytes, because it is not a whole record.
  const Case cases[] = {
      {"exact", VehicleFile(2, records), std::nullopt, 0, 0},
      {"count one too low", VehicleFile(1, records), ErrorKind::VehicleCountWrong, 1, 2},
      {"count zero", VehicleFile(0, records), ErrorKind::VehicleCountWrong, 0, 2},
      {"one byte more", VehicleFile(2, records + "x"), ErrorKind::TrailingBytes, 0, 1},
      {"a record cut short after the last", VehicleFile(2, records + Record("third", 64).substr(0, 50)),
       ErrorKind::TrailingBytes, 0, 50},
      {"count low and a byte more", VehicleFile(1, records + "x"), ErrorKind::TrailingBytes, 0, 37},
  };
  for (const Case& c : cases) {
    const auto vehicles = LoadVehicleNames(c.Bytes, "vehicles.bin");
    const auto damage = VehicleListDamage(c.Bytes, vehicles, "vehicles.bin");
    // Presence is compared first, so the fields are only read when both the result and the case
    // have a value.
    ASSERT_EQ(damage.has_value(), c.Kind.has_value()) << c.Name;
    if (!damage) continue;
    EXPECT_EQ(damage->Kind, *c.Kind) << c.Name << ": " << EnglishReason(*damage);
    EXPECT_EQ(damage->Number, c.Number) << c.Name;
    EXPECT_EQ(damage->Count, c.Count) << c.Name;
  }
}

}  // namespace
}  // namespace vehiquo
