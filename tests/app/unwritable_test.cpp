// A game folder the player may only read: the window loads it, creates nothing in it, and
// closes every mode with the reason as soon as it is loaded. Root writes anywhere, so as
// root the test runs itself again as nobody on a folder of root's.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/gamefixture.h"
#include "support/unwritablegame.h"
#include "windowfixture.h"

#ifndef _WIN32

namespace vehiquo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGameVariable = "VEHIQUO_TEST_UNWRITABLE_GAME";

// The checks, on a folder this process may not write to.
void LoadInTheWindow(const fs::path& game) {
  const testing::FolderSnapshot before = testing::Snapshot(game);
  testing::Window window;
  window.Show();
  window.form->ChooseGameFolder(testing::Path(game));
  window.Find<QPushButton>("Button26")->click();
  ASSERT_TRUE(window.form->LoadedData().has_value());
  EXPECT_TRUE(window.dialogs.Messages.empty()) << window.dialogs.Messages.front().Text.toStdString();
  EXPECT_TRUE(window.dialogs.Questions.empty());

  const std::array<testing::Window::ModeState, 3> modes = window.Modes();
  for (std::size_t k = 0; k < modes.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(modes[k].Open);
    EXPECT_TRUE(modes[k].Line.contains(QStringLiteral("may not write to the folder ") + testing::Path(game)))
        << modes[k].Line.toStdString();
    EXPECT_TRUE(modes[k].Line.contains(QStringLiteral("copy the game to a folder of your own")));
    EXPECT_EQ(modes[k].Tip, modes[k].Line);
  }
  EXPECT_FALSE(window.form->MM12->isEnabled());
  EXPECT_EQ(window.form->MM12->toolTip(), modes[0].Line);
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game)), "");
}

TEST(UnwritableGameFolder, TheWindowLoadsItAndClosesEveryModeWithTheReason) {
  if (const char* given = std::getenv(kGameVariable)) {
    LoadInTheWindow(given);  // run again as nobody, below
    return;
  }
  demo::DemoOptions options;
  options.Cars = 4;
  options.Vehicles = 5;
  options.Texts = 1;
  options.Manufacturers = 3;
  const testing::UnwritableGame folder(options);
  if (!folder.WhyNot().empty()) GTEST_SKIP() << folder.WhyNot();
  if (!folder.AsAnotherUser()) {
    LoadInTheWindow(folder.Game());
    return;
  }
  const testing::ProgramRun run =
      folder.Run(folder.Reachable(fs::read_symlink("/proc/self/exe")),
                 {"--gtest_filter=UnwritableGameFolder.TheWindowLoadsItAndClosesEveryModeWithTheReason"},
                 {std::string(kGameVariable) + "=" + folder.Game().string(), "QT_QPA_PLATFORM=offscreen",
                  "TMPDIR=" + folder.Scratch().string()});
  EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("[  PASSED  ] 1 test"), std::string::npos) << run.Out;
}

}  // namespace
}  // namespace vehiquo

#endif
