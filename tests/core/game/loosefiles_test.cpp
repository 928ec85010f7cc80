#include "core/game/loosefiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/tempdir.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

TEST(LooseFiles, FindsRegularFilesInAnyLetterCaseOfAToZ) {
  TempDir dir;
  WriteFile(dir.Path() / "Glass.BMP", "g");
  fs::create_directories(dir.Path() / "tyre.bmp");  // a folder is no texture
  const LooseFiles files(dir.Path());
  EXPECT_EQ(files.Find("GLASS.bmp"), dir.Path() / "Glass.BMP");
  EXPECT_EQ(files.Find("tyre.bmp"), std::nullopt);
  EXPECT_EQ(files.Find("glass"), std::nullopt);
  EXPECT_EQ(LooseFiles(dir.Path() / "missing").Find("Glass.BMP"), std::nullopt);
}

#ifndef _WIN32
// Only where names differing in case can stand side by side.
TEST(LooseFiles, PrefersTheExactSpellingThenTheFirstInByteOrder) {
  TempDir dir;
  for (const char* name : {"glass.bmp", "GLASS.BMP", "Glass.bmp"}) WriteFile(dir.Path() / name, name);
  const LooseFiles files(dir.Path());
  EXPECT_EQ(files.Find("Glass.bmp"), dir.Path() / "Glass.bmp");
  EXPECT_EQ(files.Find("gLASS.bmp"), dir.Path() / "GLASS.BMP");
}
#endif

TEST(KitTextureFolders, AreTheModelsFolderAndAMapsFolderInItOrBesideIt) {
  TempDir dir;
  const fs::path kit = dir.Path() / "kit";
  fs::create_directories(kit / "models/Maps");
  fs::create_directories(kit / "MAPS");
  EXPECT_EQ(KitTextureFolders(kit / "models/body.4ds"),
            (std::vector<fs::path>{kit / "models", kit / "models/Maps", kit / "MAPS"}));
  fs::remove(kit / "models/Maps");
  EXPECT_EQ(KitTextureFolders(kit / "MAPS/body.4ds"), (std::vector<fs::path>{kit / "MAPS"}));
}

}  // namespace
}  // namespace vehiquo
