/*
 * Tests the backup set text format in both directions. ParseBackupSet turns the lines into a
 * BackupSet: run id, time made, table entries and file entries, with each path joined below the
 * given game folder. SerializeBackupSet writes the set back with paths relative to that folder.
 * The tests check an exact round trip of literal text, a round trip of a set built in memory
 * inside a temporary folder, and the FormatError raised for lines that leave the folder, malformed
 * hashes or sizes, a bad or missing run, and file lines naming anything but car files or the
 * install record.
 */
#include "core/change/backupset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "core/format/errors.h"
#include "core/format/sha256.h"
#include "support/tempdir.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using namespace std::string_literals;

// A set written out as its header documents it, each line its own literal: the paths
// relative to the game folder (a tab escaped as \t), hashes as 64 lower-case hex digits,
// a table's size in decimal; the entries keep their order.
TEST(BackupSet, ReadsAndWritesTheLinesItsLayoutGives) {
  const std::string hashA = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  const std::string hashB = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  const std::string hashC = "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";
  // The second table's size, 4294967296, is one past the largest 32-bit value, so it only survives
  // if the size is held in a wider type. The created line's target has an escaped tab, which the
  // parser must turn into a real tab character.
  const std::string text = "vehiquo backup set 1\n"s + "run\t20260101T000000Z-0badf00d\n" +
                           "made\t2026-01-01T00:00:00Z\n" + "table\ttables/carindex.def\t" + hashA +
                           "\t656\n" + "table\ttables/vehicles.bin\t" + hashB + "\t4294967296\n" +
                           "created\tmaps/tab\\tname.bmp\t" + hashA + "\n" + "replaced\tmaps/car07.bmp\t" +
                           hashB + "\t" + hashC + "\n" + "removed\tmodels/old00.4ds\t" + hashC + "\n" +
                           "renamed\tmaps/car09.bmp\tmaps/car08.bmp\n";
  const fs::path game = "/games/Vantrel";
  const BackupSet read = ParseBackupSet(text, "vehiquo.vqb", game);
  EXPECT_EQ(read.Run, "20260101T000000Z-0badf00d");
  EXPECT_EQ(read.Made, "2026-01-01T00:00:00Z");
  ASSERT_EQ(read.Tables.size(), 2U);
  EXPECT_EQ(std::tie(read.Tables[0].Table, read.Tables[0].Sha256, read.Tables[0].Size),
            std::tuple(game / "tables/carindex.def", hashA, std::uintmax_t{656}));
  EXPECT_EQ(std::tie(read.Tables[1].Table, read.Tables[1].Sha256, read.Tables[1].Size),
            std::tuple(game / "tables/vehicles.bin", hashB, std::uintmax_t{4294967296}));
  ASSERT_EQ(read.Files.size(), 4U);
  const auto file = [&](std::size_t k) {
    const BackupSetFile& f = read.Files[k];
    return std::tie(f.Kind, f.Target, f.Source, f.Written, f.Kept);
  };
  using enum BackupSetFileKind;
  // An empty path and an empty string stand for the fields that a kind of file line leaves unset.
  const fs::path none;
  const std::string nothing;
  // Created fills only Written and Removed fills only Kept, while Replaced fills both. A renamed
  // line lists the old path first, which becomes Source (car09), and then the new path, which
  // becomes Target (car08).
  EXPECT_EQ(file(0), std::tuple(Created, game / "maps/tab\tname.bmp", none, hashA, nothing));
  EXPECT_EQ(file(1), std::tuple(Replaced, game / "maps/car07.bmp", none, hashB, hashC));
  EXPECT_EQ(file(2), std::tuple(Removed, game / "models/old00.4ds", none, nothing, hashC));
  EXPECT_EQ(file(3), std::tuple(Renamed, game / "maps/car08.bmp", game / "maps/car09.bmp", nothing, nothing));
  // Serializing the parsed set against the same folder must reproduce the input byte for byte, so
  // field order, escaping and decimal sizes are all fixed.
  EXPECT_EQ(SerializeBackupSet(read, game), text);
}

TEST(BackupSet, KeepsItsEntriesInOrderWithPathsBelowTheGameFolder) {
  const TempDir dir;
  const std::string hash = Sha256Hex("x");
  // The run id from NewBackupRunId has to pass the parser's own run check, or the round trip below
  // would throw.
  BackupSet written{.Run = NewBackupRunId(), .Made = "2025-01-01T00:00:00Z"};
  written.Tables = {{dir / "tables/carindex.def", hash, 42}};
  written.Files = {{BackupSetFileKind::Created, dir / "maps/a\tb.bmp", {}, hash, {}},
                   {BackupSetFileKind::Replaced, dir / "maps/car07.bmp", {}, hash, Sha256Hex("y")},
                   {BackupSetFileKind::Removed, dir / "models/red00.4ds", {}, {}, hash},
                   {BackupSetFileKind::Renamed, dir / "maps/car08.bmp", dir / "maps/car09.bmp", {}, {}}};
  const std::string text = SerializeBackupSet(written, dir.Path());
  // The temporary folder's absolute path must not appear anywhere in the text, because every path
  // is written relative to the game folder.
  EXPECT_EQ(text.find(dir.Path().string()), std::string::npos) << text;
  const BackupSet read = ParseBackupSet(text, "s", dir.Path());
  EXPECT_EQ(read.Run, written.Run);
  ASSERT_EQ(read.Tables.size(), 1U);
  EXPECT_EQ(read.Tables[0].Table, written.Tables[0].Table);
  EXPECT_EQ(read.Tables[0].Size, 42U);
  ASSERT_EQ(read.Files.size(), 4U);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(read.Files[k].Kind, written.Files[k].Kind) << k;
    EXPECT_EQ(read.Files[k].Target, written.Files[k].Target) << k;
    EXPECT_EQ(read.Files[k].Source, written.Files[k].Source) << k;
    EXPECT_EQ(read.Files[k].Written, written.Files[k].Written) << k;
    EXPECT_EQ(read.Files[k].Kept, written.Files[k].Kept) << k;
  }
  // A kept file lives under tables/vehiquo-backup/<run>/ at the target's path relative to the game
  // folder, which here is maps/car07.bmp.
  EXPECT_EQ(KeptFilePath(dir.Path(), read.Run, read.Files[1].Target),
            dir / "tables/vehiquo-backup" / read.Run / "maps/car07.bmp");
}

// A set file is a file anyone can edit: no line may lead out of the game folder, and a
// hash must be one.
TEST(BackupSet, RefusesLinesThatLeadOutOrAreNoHash) {
  const TempDir dir;
  const std::string hash = Sha256Hex("x");
  const std::string head = "vehiquo backup set 1\nrun\t20250101T000000Z-00000001\n";
  // Each line is appended alone to a valid header. They cover a parent step, an absolute path, a
  // rename whose target climbs out, a non-hex hash, a negative size, and a run containing "..".
  const std::string lines[] = {
      "created\t../outside.txt\t" + hash + "\n",        "removed\t/etc/passwd\t" + hash + "\n",
      "renamed\tmaps/a.bmp\tmaps/../../b.bmp\n",        "table\ttables/carindex.def\tnot-a-hash\t4\n",
      "table\ttables/carindex.def\t" + hash + "\t-4\n", "run\t../x\n",
  };
  for (const std::string& line : lines)
    EXPECT_THROW((void)ParseBackupSet(head + line, "s", dir.Path()), FormatError) << line;
  // A header with no run line is refused as well.
  EXPECT_THROW((void)ParseBackupSet("vehiquo backup set 1\n", "s", dir.Path()), FormatError);
}

// A run changes nothing outside its tables but a car's files directly in models/ and maps/
// and the install record: a file line naming anything else is refused with its line.
TEST(BackupSet, FileLinesNameOnlyCarFilesAndTheInstallRecord) {
  const TempDir dir;
  const std::string hash = Sha256Hex("x");
  const std::string head = "vehiquo backup set 1\nrun\t20250101T000000Z-00000001\n";
  // Every one of these targets is refused: tables other than the install record, a case variant of
  // one, a file in a subfolder of models, a file beside maps rather than in it, and a file inside
  // the backup folder.
  for (const std::string path :
       {"tables/menu.def", "tables/version.txt", "tables/carindex.def", "Tables/MENU.DEF", "models/sub/x.4ds",
        "maps.bmp", "tables/vehiquo-backup/r/maps/a.bmp"}) {
    // Each path is tried as the target of every kind of line, and on both sides of a rename.
    for (const std::string& line :
         {"created\t" + path + "\t" + hash + "\n", "removed\t" + path + "\t" + hash + "\n",
          "replaced\t" + path + "\t" + hash + "\t" + hash + "\n", "renamed\tmaps/a.bmp\t" + path + "\n",
          "renamed\t" + path + "\tmaps/a.bmp\n"}) {
      try {
        (void)ParseBackupSet(head + line, "s", dir.Path());
        ADD_FAILURE() << line;
      } catch (const FormatError& e) {
        EXPECT_EQ(e.Info().Fault, FormatFault::BackupSetFileElsewhere) << line;
        EXPECT_EQ(e.Info().Number, 3) << line;
        EXPECT_EQ(e.Info().Text, path) << line;
      }
    }
  }
  // These three lines are accepted: the install record tables/vehiquo.vqi, and files directly in
  // maps or models whatever the letter case of the folder name.
  const BackupSet read =
      ParseBackupSet(head + "created\ttables/vehiquo.vqi\t" + hash + "\n" + "removed\tMAPS/car05.bmp\t" +
                         hash + "\n" + "renamed\tModels/a00.4ds\tmodels/b00.4ds\n",
                     "s", dir.Path());
  EXPECT_EQ(read.Files.size(), 3U);
  EXPECT_EQ(read.Files[2].Line, 5);
}

}  // namespace
}  // namespace vehiquo
