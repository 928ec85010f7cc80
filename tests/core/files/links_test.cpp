// Links planted in a game folder, pointing out of it: nothing is read, written,
// renamed or made writable through one, and the file outside stays as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "core/files/fileio.h"
#include "core/files/folderlock.h"
#include "core/files/nativefile.h"
#include "core/format/errors.h"
#include "support/tempdir.h"

#ifdef _WIN32
#include "core/files/win32.h"
#endif

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// False where this user may make no links (Windows without developer mode, Wine).
bool PlantLink(const fs::path& target, const fs::path& link) {
#ifdef _WIN32
  constexpr DWORD kAllowUnprivileged = 0x2;
  if (CreateSymbolicLinkW(link.c_str(), target.c_str(), kAllowUnprivileged) == 0) return false;
  const DWORD attributes = GetFileAttributesW(link.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
  fs::create_symlink(target, link);
  return true;
#endif
}

bool IsLink(const fs::path& path) {
  return fs::is_symlink(fs::symlink_status(path));
}

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class PlantedLink : public ::testing::Test {
 protected:
  PlantedLink() {
    fs::create_directories(tables_);
    WriteFile(table_, "table bytes");
    WriteFile(outside_, "the user's own file");
#ifndef _WIN32
    fs::permissions(outside_, fs::perms(0444));
#endif
  }

  void SetUp() override {
    const fs::path probe = dir_ / "probe";
    if (!PlantLink(outside_, probe)) GTEST_SKIP() << "no links can be made here";
    fs::remove(probe);
  }

  // A link at `link`, to the file outside or to a name outside that nothing has.
  void Plant(const fs::path& link, bool dangling = false) {
    ASSERT_TRUE(PlantLink(dangling ? nowhere_ : outside_, link)) << link;
  }

  void ExpectOutsideUntouched() const {
    EXPECT_EQ(ReadFile(outside_), "the user's own file");
#ifndef _WIN32
    EXPECT_EQ(fs::status(outside_).permissions(), fs::perms(0444));
#endif
    EXPECT_FALSE(fs::exists(fs::symlink_status(nowhere_)));
  }

  TempDir dir_;
  const fs::path tables_ = dir_ / "game/tables";
  const fs::path table_ = tables_ / "carindex.def";
  const fs::path outside_ = dir_ / "outside.txt";
  const fs::path nowhere_ = dir_ / "nowhere.txt";
};

TEST_F(PlantedLink, EveryPrimitiveRefusesALinkWhereItReadsOrWritesAFile) {
  const fs::path link = tables_ / "vehicles.bin";
  const fs::path free = tables_ / "free.bin";
  FileLayer files;
  const struct {
    const char* name;
    std::function<void()> action;
  } cases[] = {
      {"read a table", [&] { (void)files.ReadWholeFile(link); }},
      {"read a file", [&] { (void)files.ReadWholeFile(link, false); }},
      {"measure a table", [&] { (void)files.MeasureFile(link); }},
      {"measure a source", [&] { (void)files.MeasureSource(link, 1 << 20); }},
      {"replace", [&] { files.ReplaceFile(link, "new bytes"); }},
      {"copy onto", [&] { files.CopyFile(table_, link); }},
      {"copy from", [&] { files.CopyFile(link, free); }},
      {"rename", [&] { files.RenameFile(link, free); }},
      {"rename onto", [&] { files.RenameFile(table_, link); }},
      {"make writable", [&] { files.ClearReadOnly(link); }},
      {"lock", [&] { FolderLock lock(link); }},
  };
  for (const bool dangling : {false, true}) {
    Plant(link, dangling);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (dangling ? ", dangling link" : ""));
      try {
        c.action();
        ADD_FAILURE() << "the link was followed";
      } catch (const GameFileError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::SymbolicLink);
        EXPECT_EQ(e.File(), link);
      }
      EXPECT_TRUE(IsLink(link));
      EXPECT_EQ(ReadFile(table_), "table bytes");
      EXPECT_FALSE(fs::exists(fs::symlink_status(free)));
      ExpectOutsideUntouched();
    }
    fs::remove(link);
  }
}

TEST_F(PlantedLink, RemovingALinkRemovesTheLinkAlone) {
  const fs::path link = tables_ / "car07.bmp.vqh";
  Plant(link);
  FileLayer files;
  files.RemoveFile(link);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  ExpectOutsideUntouched();
}

// Earlier versions wrote through fixed temporary names; links planted there, at every
// name a run uses, are neither written through nor turned into the table.
TEST_F(PlantedLink, LinksAtTemporaryNamesAreNeitherWrittenThroughNorKept) {
  const fs::path undo = tables_ / "carindex.vqh";
  const fs::path models = dir_ / "game/models";
  fs::create_directories(models);
  const fs::path asset = models / "kitcar.4ds";
  WriteFile(dir_ / "kit.4ds", "model bytes");
  for (const fs::path& link : {tables_ / "carindex.def.vqtmp", tables_ / "carindex.vqh.vqtmp",
                               tables_ / "carindex.def.00000000deadbeef.vqtmp", models / "kitcar.4ds.vqtmp",
                               models / ".vehiquo-write-test.vqtmp", tables_ / "vehiquo.vqj.vqtmp"})
    Plant(link);
  Plant(tables_ / "carindex.vqh.0123456789abcdef.vqtmp", true);

  FileLayer files;
  files.CheckFolderWritable(models);
  files.CopyFile(table_, undo);
  files.ReplaceFile(table_, "new table");
  files.CopyFile(dir_ / "kit.4ds", asset);
  ExpectOutsideUntouched();
  for (const fs::path& written : {table_, undo, asset}) EXPECT_FALSE(IsLink(written)) << written;
  EXPECT_EQ(ReadFile(table_), "new table");
  EXPECT_EQ(ReadFile(undo), "table bytes");
  EXPECT_EQ(ReadFile(asset), "model bytes");

  for (const fs::path& file : {table_, undo, asset, tables_ / "vehiquo.vqj"}) files.RemoveTemporariesOf(file);
  files.RemoveProbeLeftovers(models);
  ExpectOutsideUntouched();
  EXPECT_EQ(Entries(tables_), (std::set<std::string>{"carindex.def", "carindex.vqh"}));
  EXPECT_EQ(Entries(models), std::set<std::string>{"kitcar.4ds"});
}

// What keeps a temporary file from being written through a link planted at its name,
// whatever the name: a new file is only ever a new one.
TEST_F(PlantedLink, ANewFileIsNeverMadeThroughALink) {
  for (const bool dangling : {false, true}) {
    const fs::path link = tables_ / (dangling ? "dangling.vqtmp" : "planted.vqtmp");
    Plant(link, dangling);
    std::error_code ec;
    const native::File file = native::File::Open(link, native::OpenMode::CreateNew, ec);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(native::IsNameTaken(ec)) << ec.message();
    ExpectOutsideUntouched();
  }
}

// Confined to the game folder, the layer refuses a linked folder anywhere on the way to a
// file, naming the link; the game folder itself may be reached through one.
TEST_F(PlantedLink, BelowTheGameFolderNoLinkedFolderIsFollowed) {
  const fs::path game = dir_ / "game";
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere / "deeper");
  WriteFile(elsewhere / "deeper/kept.bin", "kept");
  const fs::path link = tables_ / "linked";
  ASSERT_TRUE(PlantLink(elsewhere, link));
  const fs::path kept = link / "deeper/kept.bin";
  const fs::path free = link / "deeper/free.bin";
  const fs::path gameLink = dir_ / "game-link";
  ASSERT_TRUE(PlantLink(game, gameLink));

  for (const fs::path& root : {game, gameLink}) {
    FileLayer files;
    files.ConfineTo(root);
    const fs::path linked = root / "tables/linked";
    const fs::path through = linked / "deeper/kept.bin";
    const fs::path newThere = linked / "deeper/free.bin";
    const fs::path table = root / "tables/carindex.def";
    const struct {
      const char* name;
      std::function<void()> action;
    } cases[] = {
        {"read", [&] { (void)files.ReadWholeFile(through, false); }},
        {"measure", [&] { (void)files.MeasureFile(through, false); }},
        {"examine", [&] { (void)files.Examine(through); }},
        {"compare", [&] { (void)files.FileHolds(through, "kept", false); }},
        {"replace", [&] { files.ReplaceFile(through, "new bytes"); }},
        {"write anew", [&] { files.ReplaceFile(newThere, "new bytes"); }},
        {"copy onto", [&] { files.CopyFile(table, newThere); }},
        {"copy from", [&] { files.CopyFile(through, root / "tables/free.bin"); }},
        {"rename from", [&] { files.RenameFile(through, root / "tables/free.bin"); }},
        {"rename onto", [&] { files.RenameFile(table, newThere); }},
        {"remove", [&] { files.RemoveFile(through); }},
        {"make writable", [&] { files.ClearReadOnly(through); }},
        {"create a folder", [&] { files.CreateFolder(linked / "new"); }},
        {"check writable", [&] { files.CheckFolderWritable(linked / "deeper"); }},
        {"remove temporaries", [&] { files.RemoveTemporariesOf(through); }},
        {"lock", [&] { FolderLock lock(linked / "vehiquo.lock", LockMode::Exclusive, root); }},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " below " + root.filename().string());
      try {
        c.action();
        ADD_FAILURE() << "the linked folder was followed";
      } catch (const GameFileError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::SymbolicLink);
        EXPECT_EQ(e.File(), linked);
      }
      EXPECT_EQ(ReadFile(kept), "kept");
      EXPECT_EQ(Entries(elsewhere / "deeper"), std::set<std::string>{"kept.bin"});
      EXPECT_EQ(ReadFile(table_), "table bytes");
    }
    // What is really below the folder works as ever.
    files.ReplaceFile(root / "tables/carindex.def", "table bytes");
    EXPECT_EQ(files.ReadWholeFile(root / "tables/carindex.def"), "table bytes");
  }
  // Unconfined, the folder a caller names is taken as the system finds it.
  FileLayer unconfined;
  EXPECT_EQ(unconfined.ReadWholeFile(kept, false), "kept");
  EXPECT_FALSE(fs::exists(free));
}

}  // namespace
}  // namespace vehiquo
