#include "core/change/journal.h"

#include <sstream>

#include "core/files/fileio.h"
#include "core/format/errors.h"
#include "core/game/gamefolder.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJournalHeader = "vehiquo journal 1";

std::string Escape(const fs::path& path) {
  std::string out;
  for (const char8_t unit : path.u8string()) {
    const char c = static_cast<char>(unit);
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out.push_back(c);
  }
  return out;
}

fs::path Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char n = text[++i];
      out.push_back(n == 'n' ? '\n' : n == 't' ? '\t' : n);
    } else {
      out.push_back(text[i]);
    }
  }
  return fs::path(std::u8string(out.begin(), out.end()));
}

std::string_view StateName(JournalState state) {
  switch (state) {
    case JournalState::Prepared:
      return "prepared";
    case JournalState::Active:
      return "active";
    case JournalState::Committed:
      return "committed";
  }
  return "";
}

}  // namespace

fs::path JournalPath(const fs::path& gameFolder) {
  return ResolveGamePath(gameFolder, "tables\\vehiquo.vqj");
}

std::string SerializeJournal(const Journal& journal) {
  std::string text = std::string(kJournalHeader) + "\n";
  text += "state\t" + std::string(StateName(journal.State)) + "\n";
  for (const fs::path& table : journal.Tables) text += "table\t" + Escape(table) + "\n";
  for (const JournalEntry& step : journal.Steps) {
    switch (step.Kind) {
      case FileStepKind::Install:
        text += std::string(step.Replaced ? "replaced" : "created") + "\t" + Escape(step.Target) + "\n";
        break;
      case FileStepKind::Remove:
        text += "removed\t" + Escape(step.Target) + "\n";
        break;
      case FileStepKind::Rename:
        text += "renamed\t" + Escape(step.Source) + "\t" + Escape(step.Target) + "\n";
        break;
    }
  }
  return text;
}

Journal ParseJournal(const std::string& text, const fs::path& file) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kJournalHeader) throw FormatError(file, "not a transaction journal");
  Journal journal;
  bool haveState = false;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    const std::string& key = fields[0];
    if (key == "state" && fields.size() == 2) {
      haveState = true;
      if (fields[1] == "prepared")
        journal.State = JournalState::Prepared;
      else if (fields[1] == "active")
        journal.State = JournalState::Active;
      else if (fields[1] == "committed")
        journal.State = JournalState::Committed;
      else
        throw FormatError(file, "unknown journal state '" + fields[1] + "'");
    } else if (key == "table" && fields.size() == 2) {
      journal.Tables.push_back(Unescape(fields[1]));
    } else if ((key == "created" || key == "replaced") && fields.size() == 2) {
      journal.Steps.push_back({FileStepKind::Install, key == "replaced", {}, Unescape(fields[1])});
    } else if (key == "removed" && fields.size() == 2) {
      journal.Steps.push_back({FileStepKind::Remove, false, {}, Unescape(fields[1])});
    } else if (key == "renamed" && fields.size() == 3) {
      journal.Steps.push_back({FileStepKind::Rename, false, Unescape(fields[1]), Unescape(fields[2])});
    } else if (!line.empty()) {
      throw FormatError(file, "unreadable journal line '" + line + "'");
    }
  }
  if (!haveState) throw FormatError(file, "the journal has no state");
  return journal;
}

void WriteJournal(FileLayer& files, const fs::path& path, const Journal& journal) {
  files.ReplaceFile(path, SerializeJournal(journal));
}

}  // namespace vehiquo
