#include "core/game/loosefiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/fileio.h"
#include "core/format/errors.h"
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

// Models are read only as far as their materials, starting small: one whose materials run
// far past the first read must come out whole, and one cut short must be named as cut at
// the file's true end, not at the end of a piece read so far.
TEST(ReadModelFile, ReadsOnUntilTheMaterialsEndAndNoFurther) {
  TempDir dir;
  std::vector<std::string> names;
  for (int i = 0; i < 1500; ++i) names.push_back("texture_with_a_long_name_" + std::to_string(i) + ".bmp");
  const std::string model = testing::ModelFile(std::string(std::size_t{3} << 20, 'm'), names);
  WriteFile(dir.Path() / "big.4ds", model);
  FileLayer files;
  const ModelTextures read = ReadModelFile(files, dir.Path() / "big.4ds", model.size());
  EXPECT_EQ(read.Textures.size(), names.size());
  EXPECT_EQ(read.Textures.back().Name, names.back());
  EXPECT_EQ(read.MaterialsEnd, model.size() - (std::size_t{3} << 20));

  const std::string cut = model.substr(0, read.MaterialsEnd - 2);
  WriteFile(dir.Path() / "cut.4ds", cut);
  try {
    (void)ReadModelFile(files, dir.Path() / "cut.4ds", model.size());
    FAIL() << "a model cut inside its materials was read";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.Info().Fault, FormatFault::PartOutside);
    EXPECT_EQ(e.Info().Limit, static_cast<std::int64_t>(cut.size()));
    EXPECT_EQ(e.Info().File, dir.Path() / "cut.4ds");
  }

  try {
    (void)ReadModelFile(files, dir.Path() / "big.4ds", model.size() - 1);
    FAIL() << "a model over the limit was read";
  } catch (const GameFileError& e) {
    EXPECT_EQ(e.Info().Kind, ErrorKind::FileTooLarge);
  }
}

}  // namespace
}  // namespace vehiquo
