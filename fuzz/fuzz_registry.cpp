// A Wine prefix's system.reg, from which the game folder is proposed: any text is refused
// with a typed error or gives the installer's value or none, and the folder taken from
// any value is refused with a typed error, empty or ends in a backslash.

#include <cstdint>
#include <optional>
#include <string>

#include "core/game/registry.h"
#include "fuzz_check.h"

using namespace vehiquo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsBytes(data, size);
  std::optional<RegistryValue> value;
  if (!fuzz::Refusable(
          [&] { value = FindSystemRegValue(text, "system.reg", kGameRegistryKey, kGameRegistryValue); }))
    return 0;
  // Any type with any bytes ("hex(4):01" is a dword of one byte), as the registry keeps them.
  if (!value) return 0;

  FakeRegistryReader registry;
  registry.Set(kGameRegistryKey, kGameRegistryValue, *value);
  std::string folder;
  if (!fuzz::Refusable([&] { folder = RegistryGameDir(registry); })) return 0;
  fuzz::Check(folder.empty() || folder.back() == '\\', "a folder ends in a backslash");
  fuzz::Check(folder.size() <= 2 * value->Data.size(), "no longer than the value's bytes allow");
  return 0;
}
