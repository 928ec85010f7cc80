/*
 * Builds damaged-game cases. Each case pairs a function that changes one table of a generated game
 * folder with the error kind, file and numbers a check of that folder should report. The helpers
 * read a whole file, edit its bytes in memory and write them back. The returned functions capture
 * their arguments by value, so they still work after DamagedGames has returned. Every expected
 * number is derived from SmallGame's options, so the numbers stay in step with them.
 */
#include "support/damagedgames.h"

#include "core/format/bytetext.h"
#include "support/gamefixture.h"
#include "support/tempdir.h"

namespace vehiquo::testing {
namespace fs = std::filesystem;

namespace {

// Writing truncates the old contents, so a change may shorten, lengthen or patch the file.
void Alter(const fs::path& file, const std::function<void(std::string&)>& change) {
  std::string bytes = ReadFile(file);
  change(bytes);
  WriteFile(file, bytes);
}

std::function<void(const fs::path&)> Cut(std::string table, std::size_t bytes) {
  return [=](const fs::path& folder) {
    // The inner lambda may capture by reference because Alter calls it before returning.
    Alter(folder / table, [&](std::string& b) { b.resize(b.size() - bytes); });
  };
}

std::function<void(const fs::path&)> SetInt32(std::string table, std::size_t offset, std::int32_t delta) {
  return [=](const fs::path& folder) {
    // Adding to whatever value is stored keeps the case right without knowing that value in
    // advance.
    Alter(folder / table, [&](std::string& b) { WriteInt32(b, offset, ReadInt32(b, offset) + delta); });
  };
}

}  // namespace

std::vector<DamagedGame> DamagedGames() {
  const demo::DemoOptions small = SmallGame();
  const int kCars = small.Cars;
  const int kIndexRecord = small.CarIndexRecordSize;
  const int kCyclopediaRecord = kIndexRecord + 36;
  const int kVehicles = small.Vehicles;
  const int kMakers = small.Manufacturers;
  // Cast to int32 so that 1 - kTexts can be passed as a SetInt32 delta.
  const auto kTexts = static_cast<std::int32_t>(demo::DescribeGame(small).Texts.Entries.size());
  // TextDbCountOfOne adds 1 - kTexts at offset 0 and expects the same formula for one text as its
  // Limit: 8 * (1 + 1) = 16. The file still gives kFirstText as its Count.
  const std::int64_t kFirstText = 8 * (kTexts + 1);
  // SmallGame has 12 cars, so the index is expected to be 14 records long. Cutting 10 bytes leaves
  // 14R - 10 bytes, with R being kIndexRecord. The partial last record then holds R - 10 bytes,
  // which is the case's Number.
  const std::int64_t indexSize = (kCars + 2) * kIndexRecord;
  return {
      {.Name = "CarIndexCutByTen",
       .Damage = Cut("tables/carindex.def", 10),
       .Kind = ErrorKind::PartialRecord,
       .File = "tables/carindex.def",
       .Number = kIndexRecord - 10,
       .Count = indexSize - 10,
       .Limit = kIndexRecord},
      {.Name = "CarIndexCutByFour",
       .Damage = Cut("tables/carindex.def", 4),
       .Kind = ErrorKind::PartialRecord,
       .File = "tables/carindex.def",
       .Number = kIndexRecord - 4,
       .Count = indexSize - 4,
       .Limit = kIndexRecord},
      {.Name = "EncyclopediaOneRecordShort",
       .Damage =
           [=](const fs::path& folder) {
             // Erases the second-to-last record and leaves the final one in place. With 12 cars
             // this gives Count 11 against Limit 12.
             Alter(folder / "tables/carcyclopedia.def",
                   [=](std::string& b) { b.erase(b.size() - 2 * kCyclopediaRecord, kCyclopediaRecord); });
           },
       .Kind = ErrorKind::CarCountsDisagree,
       .File = "tables/carcyclopedia.def",
       .Count = kCars - 1,
       .Limit = kCars},
      {.Name = "VehiclesWithATrailingByte",
       .Damage =
           [](const fs::path& folder) {
             // One byte past the last record, reported as Count 1.
             Alter(folder / "tables/vehicles.bin", [](std::string& b) { b += 'x'; });
           },
       .Kind = ErrorKind::TrailingBytes,
       .File = "tables/vehicles.bin",
       .Count = 1},
      {.Name = "VehicleCountOneTooLow",
       .Damage = SetInt32("tables/vehicles.bin", 4, -1),
       .Kind = ErrorKind::VehicleCountWrong,
       .File = "tables/vehicles.bin",
       .Number = kVehicles - 1,
       .Count = kVehicles},
      {.Name = "TextDbFirstOffsetWrong",
       .Damage = SetInt32("tables/textdb_en.def", 12, 2),
       .Kind = ErrorKind::TextOffsetWrong,
       .File = "tables/textdb_en.def",
       .Number = 1,
       .Count = kFirstText + 2,
       .Limit = kFirstText,
       .BlocksRemoveCar = false,
       .BlocksAddManufacturer = true},
      {.Name = "TextDbCountOfOne",
       .Damage = SetInt32("tables/textdb_en.def", 0, 1 - kTexts),
       .Kind = ErrorKind::TextOffsetWrong,
       .File = "tables/textdb_en.def",
       .Number = 1,
       .Count = kFirstText,
       .Limit = 16,
       .BlocksRemoveCar = false,
       .BlocksAddManufacturer = true},
      // Tables of two runs: the cars know a manufacturer the menu has lost.
      {.Name = "CarOfAManufacturerBeyondTheMenu",
       .Damage =
           [=](const fs::path& folder) {
             Alter(folder / "tables/carindex.def", [=](std::string& b) {
               // SmallGame has 6 manufacturers, so the value is 1 << 6 = 64. That sets a bit one
               // place beyond the menu, hence Count 7 against Limit 6. The write goes 128 bytes
               // into index record 2.
               WriteInt32(b, 2 * static_cast<std::size_t>(kIndexRecord) + 128, std::int32_t{1} << kMakers);
             });
           },
       .Kind = ErrorKind::ManufacturerBeyondMenu,
       .File = "tables/carindex.def",
       .Number = 2,
       .Count = kMakers + 1,
       .Limit = kMakers},
  };
}

}  // namespace vehiquo::testing
