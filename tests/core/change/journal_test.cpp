/*
 * Tests the journal text format and how a parsed journal is bound to a folder. ParseJournal reads
 * a versioned header, the folder's absolute identity, a state, table, step and hash lines, and an
 * optional backup set run, and it leaves the paths relative. SerializeJournal turns a journal
 * whose paths lie below its Root back into that text. BindJournal joins the relative paths onto a
 * real folder and returns true when that folder is not the recorded one. Version 2 journals are
 * read without hash lines or the restoring state, and paths leading out of the folder are refused,
 * by ParseJournal with FormatError or by BindJournal with ForeignJournal.
 */
#include "core/change/journal.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/format/errors.h"
#include "support/tempdir.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using namespace std::string_literals;

// Builds an active journal below folder with two tables and one step of each kind (an install with
// Replaced set, a remove and a rename). It also holds hashes for one table with two digests and
// for one car file with one digest.
Journal Sample(const fs::path& folder) {
  Journal journal = NewJournal(folder);
  journal.State = JournalState::Active;
  journal.Tables = {folder / "tables/carindex.def", folder / "tables/textdb_en.def"};
  journal.Steps = {{FileStepKind::Install, true, {}, folder / "maps/car07.bmp"},
                   {FileStepKind::Remove, false, {}, folder / "models/red00.4ds"},
                   {FileStepKind::Rename, false, folder / "maps/car09.bmp", folder / "maps/car08.bmp"}};
  journal.Hashes = {{folder / "tables/carindex.def", {std::string(64, 'a'), std::string(64, 'b')}},
                    {folder / "maps/car07.bmp", {std::string(64, 'c')}}};
  return journal;
}

// A journal written out as its header documents it, each line its own literal: the
// folder's absolute path, then the paths relative to it, a tab escaped as \t.
TEST(Journal, ReadsAndWritesTheLinesItsLayoutGives) {
  const std::string hashA = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  const std::string hashB = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  // "created" and "replaced" both become Install steps and differ only in Replaced. A hash line
  // may carry several digests, and the backupset line names a run.
  const std::string text =
      "vehiquo journal 3\n"s + "folder\t/games/Vantrel\n" + "state\tactive\n" +
      "table\ttables/carindex.def\n" + "table\ttables/textdb_en.def\n" + "created\tmodels/car_a00.4ds\n" +
      "replaced\tmaps/tab\\tname.bmp\n" + "removed\tmodels/old00.4ds\n" +
      "renamed\tmaps/car09.bmp\tmaps/car08.bmp\n" + "hash\ttables/carindex.def\t" + hashA + "\t" + hashB +
      "\n" + "hash\tmodels/car_a00.4ds\t" + hashB + "\n" + "backupset\t20260101T000000Z-0badf00d\n";
  // Parsing alone keeps every path relative and takes Identity verbatim from the folder line.
  const Journal read = ParseJournal(text, "vehiquo.vqj");
  EXPECT_EQ(read.Version, 3);
  EXPECT_EQ(read.Identity, "/games/Vantrel");
  EXPECT_EQ(read.State, JournalState::Active);
  EXPECT_EQ(read.Tables, (std::vector<fs::path>{"tables/carindex.def", "tables/textdb_en.def"}));
  ASSERT_EQ(read.Steps.size(), 4U);
  const auto step = [&](std::size_t k) {
    const JournalEntry& e = read.Steps[k];
    // generic_string keeps the comparison independent of the platform's path separator.
    return std::tuple(e.Kind, e.Replaced, e.Source.generic_string(), e.Target.generic_string());
  };
  EXPECT_EQ(step(0), std::tuple(FileStepKind::Install, false, ""s, "models/car_a00.4ds"s));
  EXPECT_EQ(step(1), std::tuple(FileStepKind::Install, true, ""s, "maps/tab\tname.bmp"s));
  EXPECT_EQ(step(2), std::tuple(FileStepKind::Remove, false, ""s, "models/old00.4ds"s));
  EXPECT_EQ(step(3), std::tuple(FileStepKind::Rename, false, "maps/car09.bmp"s, "maps/car08.bmp"s));
  ASSERT_EQ(read.Hashes.size(), 2U);
  EXPECT_EQ(read.Hashes[0].File, "tables/carindex.def");
  EXPECT_EQ(read.Hashes[0].Hashes, (std::vector<std::string>{hashA, hashB}));
  EXPECT_EQ(read.Hashes[1].File, "models/car_a00.4ds");
  EXPECT_EQ(read.Hashes[1].Hashes, (std::vector<std::string>{hashB}));
  EXPECT_EQ(read.BackupSet, "20260101T000000Z-0badf00d");

  // The same journal as the program holds it, paths below its folder, writes these lines.
  const fs::path root = "/games/Vantrel";
  // The in-memory form has Root and Identity both set to the folder. Serializing it must give
  // exactly the literal above, which shows that Install with Replaced false or true maps back to
  // the words "created" and "replaced".
  Journal held{.Root = root, .Identity = root, .State = JournalState::Active};
  held.Tables = {root / "tables/carindex.def", root / "tables/textdb_en.def"};
  held.Steps = {{FileStepKind::Install, false, {}, root / "models/car_a00.4ds"},
                {FileStepKind::Install, true, {}, root / "maps/tab\tname.bmp"},
                {FileStepKind::Remove, false, {}, root / "models/old00.4ds"},
                {FileStepKind::Rename, false, root / "maps/car09.bmp", root / "maps/car08.bmp"}};
  held.Hashes = {{root / "tables/carindex.def", {hashA, hashB}}, {root / "models/car_a00.4ds", {hashB}}};
  held.BackupSet = "20260101T000000Z-0badf00d";
  EXPECT_EQ(SerializeJournal(held), text);

  // Each state by its word; version 2 has no "restoring".
  const std::pair<const char*, JournalState> states[] = {{"prepared", JournalState::Prepared},
                                                         {"active", JournalState::Active},
                                                         {"committed", JournalState::Committed},
                                                         {"restoring", JournalState::RestoringUndoCopies}};
  for (const auto& [word, state] : states)
    EXPECT_EQ(ParseJournal("vehiquo journal 3\nfolder\t/g\nstate\t"s + word + "\n", "j").State, state)
        << word;
}

TEST(Journal, KeepsPathsRelativeToItsFolderAndBindsThemBackThere) {
  const TempDir dir;
  const Journal written = Sample(dir.Path());
  const std::string text = SerializeJournal(written);
  const std::string identity = FolderIdentity(dir.Path()).generic_string();
  // The folder identity must start right after "folder\t", which is 7 characters.
  EXPECT_EQ(text.find(identity), text.find("folder\t") + 7) << text;
  // A second search from just past the first hit must find nothing, because every other path is
  // written relative.
  EXPECT_EQ(text.find(identity, text.find(identity) + 1), std::string::npos)
      << "only the folder line is absolute";
  EXPECT_NE(text.find("table\ttables/carindex.def\n"), std::string::npos) << text;

  Journal read = ParseJournal(text, "j");
  // False because dir is the recorded folder; binding also turns the paths back into absolute
  // paths below dir, equal to those written.
  EXPECT_FALSE(BindJournal(read, dir.Path(), "j"));
  EXPECT_EQ(read.Version, 3);
  EXPECT_EQ(read.State, JournalState::Active);
  ASSERT_EQ(read.Hashes.size(), 2U);
  EXPECT_EQ(read.Hashes[0].File, written.Hashes[0].File);
  EXPECT_EQ(read.Hashes[0].Hashes, written.Hashes[0].Hashes);
  EXPECT_EQ(read.Tables, written.Tables);
  ASSERT_EQ(read.Steps.size(), 3U);
  EXPECT_TRUE(read.Steps[0].Replaced);
  EXPECT_EQ(read.Steps[2].Source, written.Steps[2].Source);
  EXPECT_EQ(read.Steps[2].Target, written.Steps[2].Target);
  // Sample sets no backup set, so none comes back.
  EXPECT_EQ(read.BackupSet, "");
}

// The backup set's run names a folder in tables/: nothing but a plain id is taken.
TEST(Journal, NamesTheRunOfItsBackupSetAsAPlainId) {
  const TempDir dir;
  Journal written = Sample(dir.Path());
  written.BackupSet = "20250101T101010Z-0badf00d";
  EXPECT_EQ(ParseJournal(SerializeJournal(written), "j").BackupSet, written.BackupSet);
  const std::string head =
      "vehiquo journal 2\nfolder\t" + FolderIdentity(dir.Path()).generic_string() + "\nstate\tactive\n";
  // Each of these is refused: an id with parent steps, an id with a separator, and an empty id.
  for (const char* line : {"backupset\t../../x\n", "backupset\ta/b\n", "backupset\t\n"})
    EXPECT_THROW((void)ParseJournal(head + line, "j"), FormatError) << line;
}

// Only its hashes can tell a folder moved since from another folder; binding says which.
TEST(Journal, BoundInAnotherFolderSaysSo) {
  const TempDir dir;
  const TempDir other;
  Journal read = ParseJournal(SerializeJournal(Sample(dir.Path())), "j");
  // True because other is not the recorded folder, yet the paths are still joined below other.
  EXPECT_TRUE(BindJournal(read, other.Path(), "j"));
  EXPECT_EQ(read.Tables.front(), other.Path() / "tables/carindex.def");
  EXPECT_EQ(read.Hashes.back().File, other.Path() / "maps/car07.bmp");
}

// Journals of the version before hash lines are still read (without hashes); a hash line
// in one, or a digest that is no digest, is no journal line.
TEST(Journal, OfTheVersionBeforeIsReadAndHashLinesAreChecked) {
  const std::string folder = "folder\t/game\n";
  const Journal old =
      ParseJournal("vehiquo journal 2\n" + folder + "state\tcommitted\ntable\ttables/menu.def\n", "j");
  EXPECT_EQ(old.Version, 2);
  EXPECT_EQ(old.State, JournalState::Committed);
  EXPECT_TRUE(old.Hashes.empty());
  const std::string digest(64, 'f');
  // Each of these texts is refused: a hash line in version 2, the restoring state in version 2, a
  // 63-digit digest, upper-case hex digits, and a hash line with no digest.
  for (const std::string& text :
       {"vehiquo journal 2\n" + folder + "state\tactive\nhash\ttables/menu.def\t" + digest + "\n",
        "vehiquo journal 2\n" + folder + "state\trestoring\n",
        "vehiquo journal 3\n" + folder + "state\tactive\nhash\ttables/menu.def\t" + digest.substr(1) + "\n",
        "vehiquo journal 3\n" + folder + "state\tactive\nhash\ttables/menu.def\t" + std::string(64, 'F') +
            "\n",
        "vehiquo journal 3\n" + folder + "state\tactive\nhash\ttables/menu.def\n"})
    EXPECT_THROW((void)ParseJournal(text, "j"), FormatError) << text;
}

// A journal is a file anyone can edit: no line may name a file outside its folder.
TEST(Journal, RefusesLinesThatLeadOutOfTheFolder) {
  const TempDir dir;
  const std::string head =
      "vehiquo journal 3\nfolder\t" + FolderIdentity(dir.Path()).generic_string() + "\nstate\tactive\n";
  // Some of these lines fail while parsing and the rest must fail at binding with ForeignJournal.
  // They include parent steps written with backslashes, a table naming the folder itself, and a
  // path with a drive letter.
  const char* lines[] = {
      "created\t../outside.txt\n",
      "removed\t/etc/passwd\n",
      "table\tmaps/../../x.def\n",
      "renamed\tmaps/a.bmp\t../b.bmp\n",
      "created\tmaps/..\\\\..\\\\x\n",
      "table\t.\n",
      "created\tC:/Windows/x.dll\n",
      "hash\t../x.def\t0000000000000000000000000000000000000000000000000000000000000000\n",
  };
  for (const char* line : lines) {
    Journal read;
    try {
      read = ParseJournal(head + line, "j");
    } catch (const FormatError&) {
      continue;  // not even a journal line
    }
    try {
      (void)BindJournal(read, dir.Path(), "j");
      ADD_FAILURE() << "accepted: " << line;
    } catch (const GameFileError& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::ForeignJournal) << line;
    }
  }
}

TEST(Journal, WithoutAFolderOrStateIsNoJournal) {
  // A journal missing its folder line or its state line is refused, and so is one with header
  // version 1.
  EXPECT_THROW((void)ParseJournal("vehiquo journal 2\nstate\tactive\n", "j"), FormatError);
  EXPECT_THROW((void)ParseJournal("vehiquo journal 2\nfolder\t/x\n", "j"), FormatError);
  EXPECT_THROW((void)ParseJournal("vehiquo journal 1\nstate\tactive\n", "j"), FormatError);
}

}  // namespace
}  // namespace vehiquo
