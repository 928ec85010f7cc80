// A Wine prefix's system.reg, from which the game folder is proposed: any text is refused
// with a typed error or gives the installer's value or none; a string value is UTF-16
// with its zero character, and the folder taken from any value is empty or ends in a
// backslash.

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
  if (!value) return 0;
  if (value->Type == kRegSz || value->Type == kRegExpandSz) {
    fuzz::Check(value->Data.size() >= 2 && value->Data.size() % 2 == 0, "whole UTF-16 units");
    fuzz::Check(value->Data.ends_with(std::string(2, '\0')), "ending in a zero character");
  }
  if (value->Type == kRegDword) fuzz::Check(value->Data.size() == 4, "a dword is four bytes");

  FakeRegistryReader registry;
  registry.Set(kGameRegistryKey, kGameRegistryValue, *value);
  std::string folder;
  if (!fuzz::Refusable([&] { folder = RegistryGameDir(registry); })) return 0;
  fuzz::Check(folder.empty() || folder.back() == '\\', "a folder ends in a backslash");
  fuzz::Check(folder.size() <= 2 * value->Data.size(), "no longer than the value's bytes allow");
  return 0;
}
