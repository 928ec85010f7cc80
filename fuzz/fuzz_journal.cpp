// Transaction journals: a journal is read back after a crash, from a folder someone else
// may have handed over. Any text is refused with a typed error, or parses; bound to the
// game folder, every path it names lies below that folder, and it writes out as a
// journal that parses and binds to the same text again.

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/change/journal.h"
#include "fuzz_check.h"
#include "fuzz_inputs.h"

using namespace vehiquo;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path folder(fuzz::kJournalFolder);
  const fs::path file = folder / "tables/vehiquo.vqj";
  const std::string text(fuzz::AsBytes(data, size));

  Journal journal;
  if (!fuzz::Refusable([&] { journal = ParseJournal(text, file); })) return 0;
  if (!fuzz::Refusable([&] { (void)BindJournal(journal, folder, file); })) return 0;
  for (const fs::path& table : journal.Tables)
    fuzz::Check(fuzz::BelowFolder(table, folder), "tables below the folder");
  for (const JournalEntry& step : journal.Steps) {
    fuzz::Check(fuzz::BelowFolder(step.Target, folder), "step targets below the folder");
    if (step.Kind == FileStepKind::Rename)
      fuzz::Check(fuzz::BelowFolder(step.Source, folder), "sources below it");
  }
  for (const JournalHash& hash : journal.Hashes)
    fuzz::Check(fuzz::BelowFolder(hash.File, folder), "hashed files below the folder");

  // A bound journal is one the transaction could have written: no typed error may refuse it.
  const std::string written = SerializeJournal(journal);
  Journal again = ParseJournal(written, file);
  (void)BindJournal(again, folder, file);
  fuzz::Check(SerializeJournal(again) == written, "a written journal reads back the same");
  return 0;
}
