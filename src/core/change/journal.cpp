/*
 * Converts a transaction's Journal to tab-separated lines and back, and ties its paths to a game
 * folder. SerializeJournal writes every table, step and hash path relative to Root, and refuses
 * the whole journal if any of them lies outside. ParseJournal reads version 2 or 3 text and leaves
 * those paths relative. BindJournal then checks that each path stays inside and puts the folder in
 * front of it. It also reports whether the identity from FolderIdentity differs from the one
 * recorded in the journal.
 */
#include "core/change/journal.h"

#include <sstream>

#include "core/change/backupset.h"
#include "core/format/pathfields.h"
#include "core/files/fileio.h"
#include "core/format/bytetext.h"
#include "core/format/errors.h"
#include "core/game/gamefolder.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJournalHeader = "vehiquo journal 3";
// The older header is still accepted; ParseJournal then sets Version 2, which rejects the
// "restoring" state and hash lines.
constexpr std::string_view kJournalHeader2 = "vehiquo journal 2";

std::string Escape(const fs::path& path) {
  return EscapePathField(path.u8string());
}

fs::path Unescape(std::string_view text) {
  return UnescapePathField(text);
}

std::string_view StateName(JournalState state) {
  switch (state) {
    case JournalState::Prepared:
      return "prepared";
    case JournalState::Active:
      return "active";
    case JournalState::Committed:
      return "committed";
    case JournalState::RestoringUndoCopies:
      return "restoring";
  }
  // Reached only for a value outside the four enumerators.
  return "";
}

// The game folder as a path without a trailing separator, "." or "..".
fs::path Normal(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  // For example, "C:/Games/x/" normalises to an empty filename, and its parent "C:/Games/x" is
  // used instead. A bare root such as "/" is left unchanged.
  if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path())
    normal = normal.parent_path();
  return normal;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
#ifdef _WIN32
  // On Windows, names are compared without ASCII case, so "C:/Game" and "c:/game" are the same
  // folder. Elsewhere the paths must match exactly.
  return EqualsIgnoringAsciiCase(a.generic_u16string(), b.generic_u16string());
#else
  return a == b;
#endif
}

// A path as the journal writes it: relative to the folder, inside it.
std::string Relative(const fs::path& path, const Journal& journal, bool& inside) {
  const fs::path relative = Normal(path).lexically_relative(Normal(journal.Root));
  // inside is false for an empty result (such as different root names), an absolute path, a path
  // starting with "..", or the folder itself. For example, Root "/g" and path "/h/x" give
  // "../h/x", which is outside.
  inside = !relative.empty() && !relative.is_absolute() && !relative.has_root_name() &&
           *relative.begin() != ".." && relative != ".";
  return Escape(relative.generic_u8string());
}

// A relative path of a journal line, or nothing when it would lead out of the folder.
bool LineStaysInside(const fs::path& relative) {
  // Refuses any root and any "." or ".." component, so a parsed line can only name something below
  // the folder it is bound to.
  if (relative.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
    return false;
  for (const fs::path& part : relative)
    if (part == ".." || part == ".") return false;
  // A backslash is a separator on Windows; a name with one must not climb there either.
  const std::u8string text = relative.generic_u8string();
  // On POSIX a backslash is an ordinary name character, so "a..\\b" is one component. It is
  // refused anyway, as is any colon, which Windows reads as part of a drive or root name.
  return text.find(u8"..\\") == std::u8string::npos && text.find(u8"\\..") == std::u8string::npos &&
         text.find(u8':') == std::u8string::npos;
}

}  // namespace

fs::path FolderIdentity(const fs::path& gameFolder) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(gameFolder, ec);
  // If making the path absolute fails, the path as given is canonicalised instead. If that fails
  // too, the absolute result (empty if it also failed) becomes the identity, so a folder that
  // cannot be resolved still yields a value.
  fs::path canonical = fs::weakly_canonical(ec ? gameFolder : absolute, ec);
  if (ec) canonical = absolute;
  return Normal(canonical);
}

Journal NewJournal(const fs::path& gameFolder) {
  Journal journal;
  journal.Root = gameFolder;
  journal.Identity = FolderIdentity(gameFolder);
  return journal;
}

bool BindJournal(Journal& journal, const fs::path& gameFolder, const fs::path& file) {
  // Compares identities rather than Root spellings, so the same folder reached through a link or
  // another spelling is not taken as moved.
  const bool moved = !SameFolder(journal.Identity, FolderIdentity(gameFolder));
  const auto foreign = [&] { return GameFileError({.Kind = ErrorKind::ForeignJournal, .File = file}); };
  const auto bind = [&](fs::path& path) {
    // A single line leading out of the folder rejects the whole journal as foreign.
    if (!LineStaysInside(path)) throw foreign();
    path = gameFolder / path;
  };
  for (fs::path& table : journal.Tables) bind(table);
  for (JournalEntry& step : journal.Steps) {
    bind(step.Target);
    // Only renames carry a source. For other kinds Source stays empty, and LineStaysInside would
    // reject it.
    if (step.Kind == FileStepKind::Rename) bind(step.Source);
  }
  for (JournalHash& hash : journal.Hashes) bind(hash.File);
  // Root changes only after every path is bound, so a later SerializeJournal measures them against
  // the folder they now sit in.
  journal.Root = gameFolder;
  return moved;
}

fs::path JournalPath(const fs::path& gameFolder) {
  return ResolveGamePath(gameFolder, "tables\\vehiquo.vqj");
}

std::string SerializeJournal(const Journal& journal) {
  bool inside = true;
  const auto relative = [&](const fs::path& path) {
    bool ok = false;
    std::string text = Relative(path, journal, ok);
    // inside accumulates over every path. The text is built in full, and if any one path lay
    // outside Root the function throws instead of returning it.
    inside = inside && ok;
    return text;
  };
  std::string text = std::string(kJournalHeader) + "\n";
  // The folder line holds the identity as an absolute generic path. It is the only path not made
  // relative, and BindJournal compares against it.
  text += "folder\t" + Escape(journal.Identity.generic_u8string()) + "\n";
  text += "state\t" + std::string(StateName(journal.State)) + "\n";
  for (const fs::path& table : journal.Tables) text += "table\t" + relative(table) + "\n";
  for (const JournalEntry& step : journal.Steps) {
    switch (step.Kind) {
      case FileStepKind::Install:
        text += std::string(step.Replaced ? "replaced" : "created") + "\t" + relative(step.Target) + "\n";
        break;
      case FileStepKind::Remove:
        text += "removed\t" + relative(step.Target) + "\n";
        break;
      case FileStepKind::Rename:
        text += "renamed\t" + relative(step.Source) + "\t" + relative(step.Target) + "\n";
        break;
    }
  }
  for (const JournalHash& hash : journal.Hashes) {
    text += "hash\t" + relative(hash.File);
    // Each digest is its own field, so a hash line has at least three fields, matching
    // ParseJournal's check.
    for (const std::string& digest : hash.Hashes) text += "\t" + digest;
    text += "\n";
  }
  // Left out when empty. ParseJournal accepts only a value that IsBackupRunId admits.
  if (!journal.BackupSet.empty()) text += "backupset\t" + journal.BackupSet + "\n";
  if (!inside) throw GameFileError({.Kind = ErrorKind::ForeignJournal, .File = JournalPath(journal.Root)});
  return text;
}

Journal ParseJournal(const std::string& text, const fs::path& file) {
  std::istringstream in(text);
  std::string line;
  // An empty text or any other first line is reported as not a journal, which is a separate fault
  // from a bad line.
  if (!std::getline(in, line) || (line != kJournalHeader && line != kJournalHeader2))
    throw FormatError({.File = file, .Fault = FormatFault::NotAJournal});
  Journal journal;
  journal.Version = line == kJournalHeader ? 3 : 2;
  bool haveState = false;
  bool haveFolder = false;
  std::int64_t lineNumber = 1;
  const auto unreadable = [&] {
    return FormatError({.File = file, .Fault = FormatFault::JournalLine, .Text = line, .Number = lineNumber});
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Splits on every tab and keeps empty fields. For example, "table\t\tx" gives three fields and
    // fails the two-field check.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    // fields always holds at least the text after the last tab, so fields[0] exists even for an
    // empty line.
    const std::string& key = fields[0];
    if (key == "folder" && fields.size() == 2) {
      haveFolder = true;
      journal.Identity = Unescape(fields[1]);
    } else if (key == "state" && fields.size() == 2) {
      haveState = true;
      if (fields[1] == "prepared")
        journal.State = JournalState::Prepared;
      else if (fields[1] == "active")
        journal.State = JournalState::Active;
      else if (fields[1] == "committed")
        journal.State = JournalState::Committed;
      else if (fields[1] == "restoring" && journal.Version >= 3)
        journal.State = JournalState::RestoringUndoCopies;
      else
        throw FormatError({.File = file, .Fault = FormatFault::JournalState, .Text = fields[1]});
    } else if (key == "table" && fields.size() == 2) {
      journal.Tables.push_back(Unescape(fields[1]));
    } else if ((key == "created" || key == "replaced") && fields.size() == 2) {
      journal.Steps.push_back({FileStepKind::Install, key == "replaced", {}, Unescape(fields[1])});
    } else if (key == "removed" && fields.size() == 2) {
      journal.Steps.push_back({FileStepKind::Remove, false, {}, Unescape(fields[1])});
    } else if (key == "renamed" && fields.size() == 3) {
      journal.Steps.push_back({FileStepKind::Rename, false, Unescape(fields[1]), Unescape(fields[2])});
    } else if (key == "hash" && fields.size() >= 3 && journal.Version >= 3) {
      // The fields after the path are digests. Each must be exactly 64 lowercase hex characters,
      // the hex length of SHA-256.
      JournalHash hash{Unescape(fields[1]), {fields.begin() + 2, fields.end()}};
      for (const std::string& digest : hash.Hashes)
        if (digest.size() != 64 || digest.find_first_not_of("0123456789abcdef") != std::string::npos)
          throw unreadable();
      journal.Hashes.push_back(std::move(hash));
    } else if (key == "backupset" && fields.size() == 2 && IsBackupRunId(fields[1])) {
      journal.BackupSet = fields[1];
    } else if (!line.empty()) {
      throw unreadable();
    }
  }
  // state and folder must each appear at least once. A repeated line simply overwrites the earlier
  // value.
  if (!haveState) throw FormatError({.File = file, .Fault = FormatFault::JournalNoState});
  if (!haveFolder) throw FormatError({.File = file, .Fault = FormatFault::JournalNoFolder});
  return journal;
}

void WriteJournal(FileLayer& files, const fs::path& path, const Journal& journal) {
  // SerializeJournal runs before anything is written, so a path outside Root throws without
  // touching the file.
  files.ReplaceFile(path, SerializeJournal(journal));
}

}  // namespace vehiquo
