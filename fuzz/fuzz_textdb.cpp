// Text database: any input either fails to load with a typed error, or loads to a table
// that saves to a file loading back to the same table and saving to the same bytes. A
// file without damage saves to itself (but for the four bytes without meaning), and
// texts appended to it as edits give the bytes of the table appended to and saved.

#include <cstdint>
#include <string>
#include <vector>

#include "core/format/textdb.h"
#include "fuzz_check.h"

using namespace vehiquo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsBytes(data, size);
  const auto damage = TextDbDamage(bytes, "textdb_en.def");
  TextTable table;
  // Refused: the expected outcome for a malformed file.
  if (!fuzz::Refusable([&] { table = LoadTextDb(bytes, "textdb_en.def"); })) return 0;
  fuzz::Check(!table.Entries.empty(), "a loaded table has entries");
  const std::string saved = SaveTextDb(table);
  const TextTable again = LoadTextDb(saved, "saved");  // a saved table must load
  fuzz::Check(again == table, "load(save(load(x))) == load(x)");
  fuzz::Check(SaveTextDb(again) == saved, "save is stable");
  if (!damage) {
    fuzz::Check(saved.substr(0, 4) == bytes.substr(0, 4) && saved.substr(8) == bytes.substr(8),
                "an undamaged file saves to itself");
    const std::vector<std::string> added = {"new", ""};
    TextTable appended = table;
    for (const std::string& text : added) (void)AppendTextEntry(appended, text);
    fuzz::Check(ApplyEdits(bytes, AppendTextsToTextDb(bytes, table, added).Edits) == SaveTextDb(appended),
                "appending as edits gives the bytes of appending and saving");
  }
  return 0;
}
