// Manufacturer menus: the reader and both appends either refuse with a typed error or
// succeed with a file grown by one item.

#include <cstdint>

#include "core/format/menus.h"
#include "core/format/textdb.h"
#include "fuzz_check.h"

using namespace vehiquo;

namespace {

// Ids 1 to 40 as the seeds' text databases have them, one id twice, and the end entry.
TextTable SmallTexts() {
  TextTable texts;
  for (std::int32_t id = 1; id <= 40; ++id)
    texts.Entries.push_back({id, texts.Keep("Text " + std::to_string(id))});
  texts.Entries.push_back({7, "Twice"});
  texts.Entries.push_back({kEndEntryId, ""});
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TextTable texts = SmallTexts();
  const std::string_view bytes = fuzz::AsBytes(data, size);
  constexpr std::int32_t kNewTextId = 41;

  fuzz::Refusable([&] {
    const ManufacturerList list = LoadManufacturerList(bytes, texts, "menu.def");
    fuzz::Check(list.ItemCount >= 1, "a listed section has an item");
    int previous = 0;
    for (const ManufacturerEntry& e : list.Entries) {
      fuzz::Check(e.Position >= previous && e.Position >= 1 && e.Position <= list.ItemCount,
                  "entries in item order");
      previous = e.Position;
    }
  });
  fuzz::Refusable([&] {
    const std::string grown = AddManufacturerToMenuDef(bytes, kNewTextId, "menu.def");
    fuzz::Check(grown.size() == bytes.size() + kMenuDefItemSize, "menu.def grows by one item");
    fuzz::Check(grown.substr(0, FindManufacturerSection(bytes, "menu.def").P30) ==
                    bytes.substr(0, FindManufacturerSection(bytes, "menu.def").P30),
                "everything before the manufacturer section stays");
  });
  fuzz::Refusable([&] {
    const int count = CheckManufacturerMenu(bytes, "selectcarmanufacturer.mnu");
    const std::string grown =
        AddManufacturerToManufacturerMenu(bytes, kNewTextId, "selectcarmanufacturer.mnu");
    fuzz::Check(grown.size() == bytes.size() + kManufacturerMenuItemSize, "the .mnu grows by one item");
    fuzz::Check(CheckManufacturerMenu(grown, "grown") == count + 1, "the .mnu counts one item more");
  });
  return 0;
}
