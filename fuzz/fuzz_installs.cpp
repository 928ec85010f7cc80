// The install record: reading refuses with a typed error or gives entries whose files lie
// directly in models/ or maps/, and what it gives is written back to text that reads the same.

#include <cstdint>
#include <string>

#include "core/format/bytetext.h"
#include "core/format/installrecord.h"
#include "core/format/pathtext.h"
#include "fuzz_check.h"

using namespace vehiquo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsBytes(data, size);
  InstallRecord record;
  if (!fuzz::Refusable([&] { record = ParseInstallRecord(text, "tables/vehiquo.vqi"); })) return 0;
  for (const InstalledCar& car : record.Cars) {
    fuzz::Check(!car.Model.empty(), "every car has a model name");
    for (const InstalledFile& file : car.Files) {
      const std::string path = GenericPathText(file.Path);
      const std::string top = AsciiLower(path.substr(0, path.find('/')));
      fuzz::Check(top == "models" || top == "maps", "below models/ or maps/");
      fuzz::Check(path.find('/') == path.rfind('/') && path.back() != '/', "directly in that folder");
      const std::string name = path.substr(path.find('/') + 1);
      fuzz::Check(name != ".." && name != ".", "no climbing part");
      fuzz::Check(file.Sha256.size() == 64, "a whole digest");
    }
  }
  InstallRecord again;
  const std::string written = SerializeInstallRecord(record);
  fuzz::Check(fuzz::Refusable([&] { again = ParseInstallRecord(written, "tables/vehiquo.vqi"); }),
              "what was written reads");
  fuzz::Check(again == record, "and reads the same");
  return 0;
}
