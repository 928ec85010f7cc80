#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "core/change/changeplan.h"
#include "core/files/fileio.h"
#include "core/game/gamefolder.h"
#include "core/game/loader.h"
#include "demo/gamegen.h"
#include "support/tempdir.h"

namespace vehiquo::testing {

// Small options that still exercise every table: a few cars, vehicles and texts.
[[nodiscard]] demo::DemoOptions SmallGame();
// The same with one car and a full menu of 32 manufacturers: a game in which no car can
// be deleted and no manufacturer added.
[[nodiscard]] demo::DemoOptions RefusingGame();

// Every file below a folder, by path relative to it, with its bytes; the folder's lock
// file, which stays once made, does not count.
using FolderSnapshot = std::map<std::string, std::string>;
[[nodiscard]] FolderSnapshot Snapshot(const std::filesystem::path& folder);
// The same with the backup set's run id and time, which differ between two runs of one
// plan, read as "RUN", "run" and "made", and its lines sorted, and the install record's
// times (and so its hashes in the set) set aside: for comparing two runs, not for
// ResetFolder.
[[nodiscard]] FolderSnapshot SameRun(const FolderSnapshot& files);
// The paths whose presence or bytes differ, one per line; empty when equal.
[[nodiscard]] std::string Differences(const FolderSnapshot& expected, const FolderSnapshot& actual);
// Puts a folder whose files `now` holds back to `wanted`: files that differ or are missing
// are written anew, files `wanted` lacks are deleted, whatever their attributes. A run
// that fails at one step changes a few files; writing a whole new folder for the next
// step costs many times as much, under Wine most of all.
void ResetFolder(const std::filesystem::path& folder, const FolderSnapshot& now,
                 const FolderSnapshot& wanted);
// Calls `failingRun(n)` for each step n from 1 to `steps`, the folder as `before` at the
// start of each; `failingRun` returns the folder as it left it, which is put back.
void ForEachFailingStep(const std::filesystem::path& folder, const FolderSnapshot& before, std::size_t steps,
                        const std::function<FolderSnapshot(std::size_t)>& failingRun);

// The plan's change of the table with this file name ("vehicles.bin"); fails the test
// and throws when the plan has no such table.
[[nodiscard]] const TableChange& TableNamed(const ChangePlan& plan, std::string_view fileName);

// The game `options` describe, with no text for the manufacturer of menu item `item`
// (1-based): the manufacturers after it stand one place further on in the menu than in
// the loaded list.
[[nodiscard]] demo::DemoGame WithUntitledMenuItem(const demo::DemoOptions& options, int item);

// A generated game folder in a temporary directory, loaded through the core.
class GameFixture {
 public:
  explicit GameFixture(const demo::DemoOptions& options = SmallGame());
  explicit GameFixture(demo::DemoGame game);

  [[nodiscard]] const std::filesystem::path& Folder() const { return dir_.Path(); }
  [[nodiscard]] std::filesystem::path operator/(std::string_view relative) const { return dir_ / relative; }
  [[nodiscard]] const demo::DemoGame& Game() const { return game_; }

  // Checks the folder and loads it anew.
  [[nodiscard]] GameData Load() const;
  // The same, kept by the fixture: a plan views the data it was made from.
  [[nodiscard]] const GameData& Data() const;
  [[nodiscard]] GameFolder Check() const;

 private:
  TempDir dir_;
  demo::DemoGame game_;
  mutable std::deque<GameData> loaded_;
};

}  // namespace vehiquo::testing
