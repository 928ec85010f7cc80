// Car index and encyclopedia: loading refuses with a GameFileError or gives one name per
// car; every record then parses and serialises back to its own bytes.

#include <cstdint>
#include <stdexcept>

#include "fuzz_check.h"
#include "core/format/carfiles.h"
#include "core/format/errors.h"

using namespace vehiquo;

namespace {

void CheckRecords(std::string_view bytes, const CarFile& file, bool cyclopedia) {
  const auto r = static_cast<std::size_t>(file.RecordSize);
  fuzz::Check(static_cast<int>(file.CarNames.size()) == CarCountFromSize(bytes.size(), file.RecordSize),
              "one name per car");
  for (std::size_t k = 1; k <= file.CarNames.size(); ++k) {
    const std::string_view record = bytes.substr(k * r, r);
    fuzz::Check(record.size() == r, "a counted car has a whole record");
    const CarIndexRecord index = CarIndexRecord::Parse(record.substr(0, cyclopedia ? r - 36 : r));
    fuzz::Check(index.Serialize() == record.substr(0, cyclopedia ? r - 36 : r), "index record round trip");
    fuzz::Check(TrimTrailingZeros(index.CarName) == file.CarNames[k - 1], "CarName matches the loader");
    if (!cyclopedia) continue;
    for (int indexSize : {164, 168}) {
      try {
        const CyclopediaRecord c = CyclopediaRecord::Parse(record, indexSize);
        fuzz::Check(c.Serialize() == record, "encyclopedia record round trip");
      } catch (const std::invalid_argument&) {
        fuzz::Check(r < static_cast<std::size_t>(indexSize) + 36, "only a too short record is refused");
      }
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
  try {
    CheckRecords(bytes, LoadCarIndex(bytes, "carindex.def"), false);
  } catch (const GameFileError&) {
  }
  try {
    CheckRecords(bytes, LoadCarCyclopedia(bytes, "carcyclopedia.def"), true);
  } catch (const GameFileError&) {
  }
  // The parser on its own, with the input as one record of any length.
  for (int indexSize : {164, 168}) {
    try {
      const CyclopediaRecord c = CyclopediaRecord::Parse(bytes, indexSize);
      fuzz::Check(c.Serialize() == bytes, "whole-input record round trip");
    } catch (const std::invalid_argument&) {
    }
  }
  return 0;
}
