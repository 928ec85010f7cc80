// Car index and encyclopedia: loading refuses with a typed error or gives one name per
// car; every record then parses and serialises back to its own bytes. The record parsers
// take a record of the right length (their callers check it), so they get only such.

#include <cstdint>

#include "core/format/carfiles.h"
#include "fuzz_check.h"

using namespace vehiquo;

namespace {

void CheckRecords(std::string_view bytes, const CarFile& file, bool cyclopedia) {
  const auto r = static_cast<std::size_t>(file.RecordSize);
  fuzz::Check(static_cast<int>(file.CarNames.size()) == CarCountFromSize(bytes.size(), file.RecordSize),
              "one name per car");
  fuzz::Check(CarFileDamage(bytes, file.RecordSize, "t").has_value() == (bytes.size() % r != 0),
              "damage is a size of no whole number of records");
  for (std::size_t k = 1; k <= file.CarNames.size(); ++k) {
    const std::string_view record = bytes.substr(k * r, r);
    fuzz::Check(record.size() == r, "a counted car has a whole record");
    const CarIndexRecord index = CarIndexRecord::Parse(record.substr(0, cyclopedia ? r - 36 : r));
    fuzz::Check(index.Serialize() == record.substr(0, cyclopedia ? r - 36 : r), "index record round trip");
    fuzz::Check(TrimTrailingZeros(index.CarName) == file.CarNames[k - 1], "CarName matches the loader");
    if (!cyclopedia) continue;
    for (int indexSize : {164, 168}) {
      if (r < static_cast<std::size_t>(indexSize) + kCyclopediaExtensionSize) continue;
      const CyclopediaRecord c = CyclopediaRecord::Parse(record, indexSize);
      fuzz::Check(c.Serialize() == record, "encyclopedia record round trip");
    }
  }
  if (!file.CarNames.empty()) {
    const std::size_t found = FindCarRecordByName(bytes, file.RecordSize, file.CarNames.back());
    fuzz::Check(found % r == 0 && found >= r && found <= file.CarNames.size() * r, "a found record is a car");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsBytes(data, size);
  CarFile index;
  if (fuzz::Refusable([&] { index = LoadCarIndex(bytes, "carindex.def"); }))
    CheckRecords(bytes, index, false);
  CarFile cyclopedia;
  if (fuzz::Refusable([&] { cyclopedia = LoadCarCyclopedia(bytes, "carcyclopedia.def"); }))
    CheckRecords(bytes, cyclopedia, true);
  // The parser on its own, with the input as one record of any length it accepts.
  for (int indexSize : {164, 168}) {
    if (bytes.size() < static_cast<std::size_t>(indexSize) + kCyclopediaExtensionSize) continue;
    const CyclopediaRecord c = CyclopediaRecord::Parse(bytes, indexSize);
    fuzz::Check(c.Serialize() == bytes, "whole-input record round trip");
  }
  return 0;
}
