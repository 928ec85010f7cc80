#include "app/helpfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <filesystem>

#include "support/tempdir.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;

QString Path(const fs::path& path) {
  return QDir::cleanPath(QString::fromStdString(path.string()));
}

// help/ beside the program in the build tree and on Windows; an installed copy's help in
// <prefix>/share/vehiquo/help, seen from <prefix>/bin.
TEST(HelpFolder, BesideTheProgramFirstThenTheInstalledDataFolder) {
  struct Case {
    const char* layout;
    bool beside;
    bool installed;
    const char* found;
  };
  const Case cases[] = {
      {"build tree", true, false, "bin/help"},
      {"installed", false, true, "share/vehiquo/help"},
      {"both", true, true, "bin/help"},
      // Not there at all: the message names the first place looked at.
      {"neither", false, false, "bin/help"},
  };
  for (const Case& c : cases) {
    testing::TempDir prefix;
    fs::create_directories(prefix / "bin");
    if (c.beside) fs::create_directories(prefix / "bin/help");
    if (c.installed) fs::create_directories(prefix / "share/vehiquo/help");
    EXPECT_EQ(QDir::cleanPath(app::HelpFolder(Path(prefix / "bin"))), Path(prefix / c.found)) << c.layout;
  }
}

// The package check (scripts/package-test.sh) names the installed window here: its Help
// menu opens the help of each language from where the package put it.
TEST(HelpFolder, InstalledWindowOpensItsHelp) {
  const char* installed = std::getenv("VEHIQUO_INSTALLED_PROGRAM");
  if (installed == nullptr) GTEST_SKIP() << "VEHIQUO_INSTALLED_PROGRAM names no installed vehiquo";
  const QString programFolder = QFileInfo(QString::fromLocal8Bit(installed)).absolutePath();
  for (const int language : {1031, 1033, 1036}) {
    testing::Window window(language, programFolder);
    window.Show();
    window.form->MM22->trigger();
    EXPECT_TRUE(window.dialogs.Messages.empty()) << language;
    ASSERT_EQ(window.dialogs.Opened.size(), 1) << language;
    const QString help = window.dialogs.Opened[0].toLocalFile();
    EXPECT_TRUE(QFileInfo(help).isFile()) << help.toStdString();
    EXPECT_TRUE(
        help.startsWith(QDir::cleanPath(programFolder + QStringLiteral("/../share/vehiquo/help")) + '/'))
        << help.toStdString();
  }
}

}  // namespace
}  // namespace vehiquo
