// What stands in a game folder instead of what belongs there: a link to a folder
// elsewhere, a giant table, something that is no file, no folder at all, or another run
// changing it. Each is named, and nothing outside the folder changes.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/change/transaction.h"
#include "core/files/fileio.h"
#include "core/files/folderlock.h"
#include "demo/gamegen.h"
#include "runcli.h"
#include "support/tempdir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::Cli;
using testing::CliResult;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Maps the path of each regular file under the folder, relative to it and with forward slashes, to
// its bytes, so two calls can be compared for any change. The lock file is left out, so whether a
// run leaves one behind does not count as a change. The iterator does not follow a linked folder
// by default, so a link inside the folder contributes nothing.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().filename() != "vehiquo.lock")
      files[fs::relative(entry.path(), folder).generic_string()] = ReadFile(entry.path());
  return files;
}

// Each test gets two new temporary folders: a generated game with 3 cars, 4 vehicles, 1 text and 3
// manufacturers, and a kit holding one car's model, texture, preview and manifest. The tests
// change them freely.
class GameFolderTest : public ::testing::Test {
 protected:
  GameFolderTest() {
    demo::DemoOptions o;
    o.Cars = 3;
    o.Vehicles = 4;
    o.Texts = 1;
    o.Manufacturers = 3;
    demo::WriteGameFolder(game_.Path(), demo::GenerateGameFiles(demo::DescribeGame(o)));
    WriteFile(kit_ / "body.4ds", testing::ModelFile("body", {"red.bmp"}));
    WriteFile(kit_ / "red.bmp", "red.bmp");
    WriteFile(kit_ / "preview.bmp", "BM preview");
    // The manifest names only files written into the kit just above. Its numbers of 1 rely on the
    // generated game having at least one car and one manufacturer.
    const nlohmann::json manifest = {
        {"name", "Kit Car"},
        {"model", "kitcar"},
        {"manufacturer", 1},
        {"properties_of", 1},
        {"shadow_of", 1},
        {"colours", {{{"name", "Red"}, {"model", "body.4ds"}, {"textures", {"red.bmp"}}}}},
        {"explosion", {{"file", "body.4ds"}}},
        {"preview", {{"file", "preview.bmp"}}},
    };
    WriteFile(kit_ / "car.json", manifest.dump());
  }

  [[nodiscard]] std::string Game() const { return game_.Path().string(); }
  [[nodiscard]] std::string Manifest() const { return (kit_ / "car.json").string(); }

  // Both folders are built before the constructor body runs, so `game_.Path()` and `kit_` can be
  // used there.
  TempDir game_;
  TempDir kit_;
};

#ifndef _WIN32
// Each case moves one of the game's folders out and leaves a directory link in its place. The run
// must fail, name the link and the folder, and leave the linked-to files byte for byte as they
// were. Each case puts the folder back, so the next one starts from the real layout.
TEST_F(GameFolderTest, ALinkedFolderInsideTheGameIsNeverWrittenThrough) {
  const struct {
    const char* folder;
    std::vector<std::string> command;
  } cases[] = {
      {"models", {"add-car", "--manifest", Manifest(), "--no-backup"}},
      {"maps", {"add-car", "--manifest", Manifest(), "--no-backup"}},
      {"tables", {"add-car", "--manifest", Manifest(), "--no-backup"}},
      {"models", {"remove-car", "--number", "2", "--no-backup"}},
      {"maps", {"remove-car", "--number", "2", "--no-backup"}},
      {"tables", {"remove-car", "--number", "2", "--no-backup"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + ": " + c.command[0]);
    // A fresh temporary folder for each case. `moved` is renamed back into the game before it goes
    // away at the end of the iteration.
    const TempDir elsewhere;
    const fs::path moved = elsewhere / c.folder;
    fs::rename(game_ / c.folder, moved);
    fs::create_directory_symlink(moved, game_ / c.folder);
    const auto before = Contents(moved);
    // An empty folder would make the unchanged comparison pass without testing anything.
    ASSERT_FALSE(before.empty());

    std::vector<std::string> args = c.command;
    // The game folder goes right after the command's name, e.g. {"add-car", game, "--manifest",
    // ...}.
    args.insert(args.begin() + 1, Game());
    const CliResult r = Cli(args);
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("symbolic link"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.folder), std::string::npos) << r.err;
    EXPECT_EQ(Contents(moved), before);

    // Removing the link deletes only the link, not the folder it points to, so the rename back can
    // follow.
    fs::remove(game_ / c.folder);
    fs::rename(moved, game_ / c.folder);
  }
}
#endif

// A sparse file: four gigabytes that cost nothing, refused before they are read.
TEST_F(GameFolderTest, AGiantTableOrCopyIsRefusedBeforeItIsRead) {
  const fs::path index = game_ / "tables/carindex.def";
  const CliResult added = Cli({"add-car", Game(), "--manifest", Manifest()});  // makes the backups
  ASSERT_EQ(added.code, 0) << added.err;
  const struct {
    const char* name;
    fs::path giant;
    std::vector<std::string> command;
  } cases[] = {
      {"check", index, {"check", Game()}},
      {"info", index, {"info", Game()}},
      {"list", index, {"list", "cars", Game()}},
      {"a write command's load", index, {"add-manufacturer", Game(), "Another"}},
      {"restore a backup", game_ / "tables/carindex.bak", {"restore-backup", Game()}},
      {"an undo copy", game_ / "tables/carindex.vqh", {"recover", Game(), "--use-undo-copies"}},
  };
  // Each case grows one file to 4 GiB. The run must fail with the size limit, leave that file at
  // its size and change nothing else. The file then gets its old bytes back, or is removed if the
  // case created it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before the file is grown. It is compared only after the file is put back, so the grown
    // file itself is never read into a snapshot.
    const auto before = Contents(game_.Path());
    const bool existed = fs::exists(c.giant);
    const std::string kept = existed ? ReadFile(c.giant) : "";
    if (!existed) WriteFile(c.giant, "");
    // 4 << 30 is 4294967296 bytes, the number the expected message names. 268435456 in the message
    // is 1 << 28, 256 MiB.
    fs::resize_file(c.giant, std::uintmax_t{4} << 30);
    const CliResult r = Cli(c.command);
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("4294967296 bytes; at most 268435456"), std::string::npos)
        << r.out << r.err;
    // The size is unchanged, so the run neither truncated nor rewrote the file.
    EXPECT_EQ(fs::file_size(c.giant), std::uintmax_t{4} << 30);
    if (existed)
      WriteFile(c.giant, kept);
    else
      fs::remove(c.giant);
    EXPECT_EQ(Contents(game_.Path()), before);
  }
}

TEST_F(GameFolderTest, WhatStandsAtATablesNameIsNamedAndAMissingFolderIsMissing) {
  const fs::path index = game_ / "tables/carindex.def";
  // A folder takes the car index's name. `info` reports this on stderr and `check` on stdout, so
  // each stream is searched in its own assertion.
  fs::remove(index);
  fs::create_directory(index);
  CliResult r = Cli({"info", Game()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("carindex.def (a folder has this name)"), std::string::npos) << r.err;
  r = Cli({"check", Game()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("carindex.def: a folder has this name"), std::string::npos) << r.out;
#ifndef _WIN32
  fs::remove(index);
  // A named pipe is neither a file nor a folder, and a plain read of it would wait for a writer.
  ASSERT_EQ(::mkfifo(index.c_str(), 0644), 0);
  r = Cli({"info", Game()});
  EXPECT_NE(r.err.find("carindex.def (not a regular file)"), std::string::npos) << r.err;
  r = Cli({"check", Game(), "--json"});
  // With --json the same finding appears as a key rather than as prose.
  EXPECT_NE(r.out.find("not_a_regular_file"), std::string::npos) << r.out;
#endif

  // A path inside the game that does not exist. Each command must call it a missing folder rather
  // than report a missing file inside it, hence the check that version.txt is not named.
  const std::string nowhere = (game_ / "nowhere").string();
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"info", nowhere}, {"check", nowhere}, {"recover", nowhere}}) {
    r = Cli(command);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("the folder does not exist"), std::string::npos) << command[0] << ": " << r.err;
    EXPECT_EQ(r.err.find("version.txt"), std::string::npos) << command[0] << ": " << r.err;
  }
}

// Another run holding the folder for longer than a reader waits: readers and the load of
// a write command say so, never that the folder is damaged.
TEST_F(GameFolderTest, WhileAnotherRunChangesTheFolderReadersSaySoAndChangeNothing) {
  const auto before = Contents(game_.Path());
  // The test holds the folder's lock until the end of the test body, so every run below finds it
  // taken for longer than it waits.
  const FolderLock writer(FolderLockPath(game_.Path()));
  for (const std::vector<std::string>& command : {std::vector<std::string>{"check", Game()},
                                                  {"info", Game()},
                                                  {"add-manufacturer", Game(), "Meanwhile"}}) {
    const CliResult r = Cli(command);
    EXPECT_EQ(r.code, 1) << command[0];
    EXPECT_NE(r.err.find("another Vehiquo is changing this game folder; try again"), std::string::npos)
        << command[0] << ": " << r.err;
    // Nothing in either stream may speak of damage: a held lock is not a damaged folder.
    EXPECT_EQ((r.out + r.err).find("damage"), std::string::npos) << command[0] << ": " << r.out;
  }
  // `Contents` leaves out the lock file, so the lock held here does not count as a change.
  EXPECT_EQ(Contents(game_.Path()), before);
}

}  // namespace
}  // namespace vehiquo
