// A link inside the game folder to a folder elsewhere: recovery never reaches through it,
// whatever a journal (which anyone can write) says to do there.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/change/journal.h"
#include "core/change/leftovers.h"
#include "core/change/recovery.h"
#include "core/change/transaction.h"
#include "core/files/fileio.h"
#include "support/gamefixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::GameFixture;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

#ifndef _WIN32
// Each case writes a journal with one step aimed at a file reached through a link from maps/lnk to
// a temporary folder outside the game, then runs recovery on it.
TEST(JournalThroughALinkedFolder, RecoveryLeavesTheFilesBeyondTheLinkAsTheyWere) {
  // Active journals are undone and Committed ones finished, so the five cases cover undoing and
  // finishing installs, replacements and removals.
  const struct {
    const char* name;
    JournalState state;
    FileStepKind kind;
    bool replaced;
  } cases[] = {
      {"undo an install", JournalState::Active, FileStepKind::Install, false},
      {"undo a replacement", JournalState::Active, FileStepKind::Install, true},
      {"undo a removal", JournalState::Active, FileStepKind::Remove, false},
      {"finish a replacement", JournalState::Committed, FileStepKind::Install, true},
      {"finish a removal", JournalState::Committed, FileStepKind::Remove, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture game;
    const TempDir outside;
    WriteFile(outside / "victim.txt", "the player's file");
    // This name is what AssetUndoName gives the target, so a step that puts an undo copy back
    // finds one waiting beyond the link.
    WriteFile(outside / "victim.txt.vqh", "the player's other file");
    fs::create_directory_symlink(outside.Path(), game.Folder() / "maps/lnk");

    FileLayer files;
    Journal journal = NewJournal(game.Folder());
    journal.State = c.state;
    journal.Steps.push_back({.Kind = c.kind,
                             .Replaced = c.replaced,
                             .Source = game.Folder() / "maps/source.bmp",
                             .Target = game.Folder() / "maps/lnk/victim.txt"});
    // The journal is written by an ordinary FileLayer, the way any program could write it.
    WriteJournal(files, JournalPath(game.Folder()), journal);

    // Recovery may throw or may skip the step; either is accepted, and only what is left outside
    // is checked.
    try {
      FileLayer recovering;
      (void)RecoverGameFolder(game.Folder(), ProtectableTables(game.Check()), recovering);
    } catch (const Error&) {
      // Refusing is right; what matters is what stayed.
    }
    EXPECT_EQ(ReadFile(outside / "victim.txt"), "the player's file");
    EXPECT_EQ(ReadFile(outside / "victim.txt.vqh"), "the player's other file");
    // Exactly two entries: recovery created nothing beside the player's files, such as a temporary
    // or undo copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.Path()), fs::directory_iterator()), 2);
    // The link itself must survive as well, neither removed nor replaced by a real folder.
    EXPECT_TRUE(fs::is_symlink(game.Folder() / "maps/lnk"));
  }
}
#endif

}  // namespace
}  // namespace vehiquo
