// Vehicle list: loading refuses with a typed error or walks a chain of records that
// stays inside the input and, unless damage is named, ends it; resolving against the
// input read as a car index never fails and keeps one name per vehicle.

#include <cstdint>

#include "core/format/carfiles.h"
#include "core/format/vehicles.h"
#include "fuzz_check.h"

using namespace vehiquo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsBytes(data, size);
  std::vector<VehicleRecord> vehicles;
  if (!fuzz::Refusable([&] { vehicles = LoadVehicleNames(bytes, "vehicles.bin"); })) return 0;
  std::size_t next = kFirstVehicleOffset;
  for (const VehicleRecord& v : vehicles) {
    fuzz::Check(v.Offset == next, "records follow each other");
    fuzz::Check(v.BodyLength >= kMinVehicleBodyLength, "a record holds its name");
    fuzz::Check(v.Offset + v.Size() <= bytes.size(), "a record lies inside the file");
    fuzz::Check(v.ModelName.size() <= kNameFieldSize && v.ModelName.find('\0') == std::string::npos,
                "a model name is a zero-free prefix of its field");
    next = v.Offset + v.Size();
  }
  if (!VehicleListDamage(bytes, vehicles, "vehicles.bin"))
    fuzz::Check(next == bytes.size(), "an undamaged list ends with its last record");
  for (int recordSize : {164, 168}) {
    const std::vector<std::string> names = ResolveVehicleNames(vehicles, bytes, recordSize);
    fuzz::Check(names.size() == vehicles.size(), "one shown name per vehicle");
  }
  return 0;
}
