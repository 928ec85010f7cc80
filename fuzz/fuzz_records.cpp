// A kit's own records: read as templates or refused with a typed error; what is read is
// a vehicle record its length field spans and an encyclopedia record of the game's size.

#include <cstdint>
#include <string>

#include "core/format/carfiles.h"
#include "core/format/vehicles.h"
#include "core/ops/addcar.h"
#include "fuzz_check.h"

using namespace vehiquo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsBytes(data, size);
  if (bytes.size() < 2) return 0;
  // The first two bytes say where the vehicle record ends and the encyclopedia record begins.
  const std::size_t split =
      std::min<std::size_t>(bytes.size() - 2, static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8);
  const std::string vehicle(bytes.substr(2, split));
  const std::string_view cyclopedia = bytes.substr(2 + split);
  for (const int indexSize : {164, 168}) {
    OwnRecords own;
    if (!fuzz::Refusable([&] { own = ReadOwnRecords(vehicle, cyclopedia, indexSize, "vehicle.bin", "cyclopedia.bin"); }))
      continue;
    fuzz::Check(own.Vehicle == vehicle, "the vehicle record as it came");
    fuzz::Check(own.Vehicle.size() >= kMinVehicleSizeWithDrivingBytes, "it holds the driving bytes");
    fuzz::Check(own.Cyclopedia.Serialize().size() == static_cast<std::size_t>(indexSize) + kCyclopediaExtensionSize,
                "an encyclopedia record of the game's size");
  }
  return 0;
}
