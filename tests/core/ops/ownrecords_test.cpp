#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "core/format/errors.h"
#include "core/ops/addcar.h"

namespace vehiquo {
namespace {

using namespace std::string_literals;

// A kit's vehicle record as the game keeps one, spelled out from the documented layout:
// BodyLength 1568 (the record is 1572 bytes), the 32-byte model name, and the driving
// bytes at 428 to 430 (front axle: driven, steered, handbrake), 547 to 549 (rear axle),
// 1570 (convertible: 0 yes, 1 no) and 1571 (exhaust), counted from the BodyLength field.
std::string VehicleRecord(const std::string& front, const std::string& rear, const std::string& convertible,
                          const std::string& exhaust) {
  return "\x20\x06\x00\x00"s                 // 0: BodyLength 1568
         + "car_a"s + std::string(27, '\0')  // 4: ModelName
         + std::string(392, '\x33')          // 36..427
         + front                             // 428..430
         + std::string(116, '\x33')          // 431..546
         + rear                              // 547..549
         + std::string(1020, '\x33')         // 550..1569
         + convertible + exhaust;            // 1570, 1571
}

TEST(OwnRecords, DrivingIsReadFromTheBytesTheLayoutGives) {
  struct Case {
    std::string front, rear, convertible, exhaust;
    Drive drive;
    Steering steering;
    Handbrake handbrake;
    bool isConvertible;
    Exhaust fumes;
  };
  const Case cases[] = {
      {"\x01\x01\x00"s, "\x00\x00\x01"s, "\x01"s, "\x0F"s, Drive::Front, Steering::Front, Handbrake::Rear,
       false, Exhaust::Black},
      {"\x00\x00\x01"s, "\x01\x01\x01"s, "\x00"s, "\x15"s, Drive::Rear, Steering::Rear, Handbrake::Both, true,
       Exhaust::Flames},
      {"\x01\x01\x00"s, "\x01\x01\x00"s, "\x01"s, "\x0C"s, Drive::All, Steering::Both, Handbrake::None, false,
       Exhaust::White},
      {"\x01\x01\x01"s, "\x00\x00\x00"s, "\x00"s, "\x00"s, Drive::Front, Steering::Front, Handbrake::Front,
       true, Exhaust::None},
  };
  for (const Case& c : cases) {
    const std::string record = VehicleRecord(c.front, c.rear, c.convertible, c.exhaust);
    ASSERT_EQ(record.size(), 1572U);
    const std::optional<Driving> driving = DrivingOf(record);
    ASSERT_TRUE(driving) << static_cast<int>(c.drive);
    EXPECT_EQ(std::tuple(driving->DriveWheels, driving->SteeringWheels, driving->HandbrakeWheels,
                         driving->Convertible, driving->ExhaustFumes),
              std::tuple(c.drive, c.steering, c.handbrake, c.isConvertible, c.fumes));
  }
  // A byte no choice writes, and a record too short to hold the last byte.
  EXPECT_FALSE(DrivingOf(VehicleRecord("\x02\x00\x00"s, "\x00\x00\x01"s, "\x01"s, "\x0F"s)));
  EXPECT_FALSE(DrivingOf(VehicleRecord("\x01\x01\x00"s, "\x00\x00\x01"s, "\x02"s, "\x0F"s)));
  EXPECT_FALSE(DrivingOf(VehicleRecord("\x01\x01\x00"s, "\x00\x00\x01"s, "\x01"s, "\x0E"s)));
  EXPECT_FALSE(DrivingOf(VehicleRecord("\x01\x01\x00"s, "\x00\x00\x01"s, "\x01"s, ""s)));
}

// An encyclopedia record of either size, spelled out: the car index part (four 32-byte
// names, the mask, the rest of 32 or 36 bytes), then the colour slots, 11 bytes, five
// colour name ids and the data text id.
std::string CyclopediaRecordBytes(const std::string& rest) {
  return "car_a"s + std::string(27, '\0')         // ModelName
         + "car_aD.i3d"s + std::string(22, '\0')  // ExplosionModelName
         + "shadow01"s + std::string(24, '\0')    // ShadowModelName
         + "Alpha"s + std::string(27, '\0')       // CarName
         + "\x01\x00\x00\x00"s                    // ManufacturerMask
         + rest                                   //
         + "\x02"s                                // ColourSlots
         + std::string(11, '\x44')                //
         + "\x59\x1B\x00\x00"s                    // colour 1: 7001
         + std::string(16, '\0')                  // colours 2 to 5
         + "\x58\x1B\x00\x00"s;                   // CarDataTextId 7000
}

// A kit's records come from a game of either record size and go into a game of either.
TEST(OwnRecords, AreReadFromTheBytesTheLayoutGivesInEitherRecordSize) {
  const std::string vehicle = VehicleRecord("\x01\x01\x00"s, "\x00\x00\x01"s, "\x01"s, "\x0F"s);
  const std::string short200 = CyclopediaRecordBytes(std::string(32, '\x11'));
  const std::string long204 = CyclopediaRecordBytes(std::string(32, '\x11') + std::string(4, '\0'));
  ASSERT_EQ(short200.size(), 200U);
  ASSERT_EQ(long204.size(), 204U);
  struct Case {
    const std::string* kit;
    int gameIndexRecordSize;
    const std::string* expected;
  };
  for (const Case& c : {Case{&short200, 164, &short200}, Case{&long204, 164, &short200},
                        Case{&short200, 168, &long204}, Case{&long204, 168, &long204}}) {
    SCOPED_TRACE(std::to_string(c.kit->size()) + " into " + std::to_string(c.gameIndexRecordSize));
    const OwnRecords own =
        ReadOwnRecords(vehicle, *c.kit, c.gameIndexRecordSize, "vehicle.bin", "cyclopedia.bin");
    EXPECT_EQ(own.Vehicle, vehicle);
    EXPECT_EQ(own.Cyclopedia.Index.ModelName, "car_a"s + std::string(27, '\0'));
    EXPECT_EQ(own.Cyclopedia.Index.CarName, "Alpha"s + std::string(27, '\0'));
    EXPECT_EQ(own.Cyclopedia.Index.ManufacturerMask, 1U);
    EXPECT_EQ(own.Cyclopedia.ColourSlots, 2);
    EXPECT_EQ(own.Cyclopedia.ColourNameIds, (std::array<std::uint32_t, 5>{7001, 0, 0, 0, 0}));
    EXPECT_EQ(own.Cyclopedia.CarDataTextId, 7000U);
    EXPECT_EQ(own.Cyclopedia.Serialize(), *c.expected);
  }

  // What the layouts do not allow: a BodyLength that does not span the record, a record
  // without the driving bytes, an encyclopedia record of neither size (said as such, with
  // the sizes a record has), and one whose four extra bytes are not zero going into a game
  // of the shorter records.
  const std::string shortVehicle = "\x1C\x06\x00\x00"s + vehicle.substr(4, 1564);
  const std::string longRest = CyclopediaRecordBytes(std::string(32, '\x11') + "\x00\x00\x00\x01"s);
  const std::string wrongSize = " bytes, which is no encyclopedia record: a record has 200 or 204 bytes";
  struct Refusal {
    const char* name;
    std::string vehicle, cyclopedia;
    ErrorKind kind;
    std::string reason;  // in the English wording
  };
  const Refusal refusals[] = {
      {"length one more than the record", "\x21\x06\x00\x00"s + vehicle.substr(4), short200,
       ErrorKind::VehicleRecordFileInvalid, "holds 1572 bytes"},
      {"without the last driving bytes", shortVehicle, short200, ErrorKind::VehicleRecordFileInvalid,
       "holds 1568 bytes"},
      {"201 bytes", vehicle, short200 + "\0"s, ErrorKind::CyclopediaRecordFileSize,
       "cyclopedia.bin holds 201" + wrongSize},
      {"199 bytes", vehicle, short200.substr(0, 199), ErrorKind::CyclopediaRecordFileSize,
       "cyclopedia.bin holds 199" + wrongSize},
      {"an empty file", vehicle, "", ErrorKind::CyclopediaRecordFileSize,
       "cyclopedia.bin holds 0" + wrongSize},
      {"a non-zero byte would be cut", vehicle, longRest, ErrorKind::CyclopediaRecordFileSize,
       "cyclopedia.bin holds an encyclopedia record of 204 bytes; this game's have 200, and the bytes that "
       "would go are not empty"},
  };
  for (const Refusal& r : refusals) {
    try {
      (void)ReadOwnRecords(r.vehicle, r.cyclopedia, 164, "vehicle.bin", "cyclopedia.bin");
      ADD_FAILURE() << r.name << ": read";
    } catch (const InvalidInputError& e) {
      EXPECT_EQ(e.Kind(), r.kind) << r.name;
      EXPECT_NE(EnglishReason(e.Info()).find(r.reason), std::string::npos) << r.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace vehiquo
