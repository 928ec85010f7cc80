#include "core/change/backupset.h"

#include <gtest/gtest.h>

#include "core/format/errors.h"
#include "core/format/sha256.h"
#include "support/tempdir.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(BackupSet, KeepsItsEntriesInOrderWithPathsBelowTheGameFolder) {
  const TempDir dir;
  const std::string hash = Sha256Hex("x");
  BackupSet written{.Run = NewBackupRunId(), .Made = "2025-01-01T00:00:00Z"};
  written.Tables = {{dir / "tables/carindex.def", hash, 42}};
  written.Files = {{BackupSetFileKind::Created, dir / "maps/a\tb.bmp", {}, hash, {}},
                   {BackupSetFileKind::Replaced, dir / "maps/car07.bmp", {}, hash, Sha256Hex("y")},
                   {BackupSetFileKind::Removed, dir / "models/red00.4ds", {}, {}, hash},
                   {BackupSetFileKind::Renamed, dir / "maps/car08.bmp", dir / "maps/car09.bmp", {}, {}}};
  const std::string text = SerializeBackupSet(written, dir.Path());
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
  EXPECT_EQ(KeptFilePath(dir.Path(), read.Run, read.Files[1].Target),
            dir / "tables/vehiquo-backup" / read.Run / "maps/car07.bmp");
}

// A set file is a file anyone can edit: no line may lead out of the game folder, and a
// hash must be one.
TEST(BackupSet, RefusesLinesThatLeadOutOrAreNoHash) {
  const TempDir dir;
  const std::string hash = Sha256Hex("x");
  const std::string head = "vehiquo backup set 1\nrun\t20250101T000000Z-00000001\n";
  const std::string lines[] = {
      "created\t../outside.txt\t" + hash + "\n",        "removed\t/etc/passwd\t" + hash + "\n",
      "renamed\tmaps/a.bmp\tmaps/../../b.bmp\n",        "table\ttables/carindex.def\tnot-a-hash\t4\n",
      "table\ttables/carindex.def\t" + hash + "\t-4\n", "run\t../x\n",
  };
  for (const std::string& line : lines)
    EXPECT_THROW((void)ParseBackupSet(head + line, "s", dir.Path()), FormatError) << line;
  EXPECT_THROW((void)ParseBackupSet("vehiquo backup set 1\n", "s", dir.Path()), FormatError);
}

}  // namespace
}  // namespace vehiquo
