/*
 * Tests loading game data from a demo game folder written into a temporary folder. Each load first
 * passes the folder through CheckGameFolder and then calls LoadGameData with a fresh FileLayer.
 * Tests that change options must call Write again, because Write removes the tables folder and
 * generates every table anew. Failure tests break the game in one of three ways: they overwrite
 * one table, change the folder after the check, or make the FileLayer fail at a counted operation.
 * They then read the step and file name carried by the LoadError.
 */
#include "core/game/loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/files/fileio.h"
#include "core/format/bytetext.h"
#include "demo/gamegen.h"
#include "support/gamefixture.h"
#include "support/tempdir.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.Cars = 5;
    options_.Vehicles = 7;
    options_.Texts = 80;
    options_.Manufacturers = 6;
    options_.Assets = false;
    Write();
  }
  void Write() {
    // Removing the tables first keeps files from an earlier generation from surviving the rewrite.
    // For example, a manufacturer menu must be gone once ManufacturerMenu is switched off.
    fs::remove_all(dir_.Path() / "tables");
    demo::WriteGameFolder(dir_.Path(), demo::GenerateGameFiles(options_));
  }
  GameFolder Check() {
    GameFolder folder;
    CheckGameFolder(folder, dir_.Path().string());
    // EXPECT_TRUE does not stop the test, so a folder that fails the check is still returned and
    // the load then reports its own error.
    EXPECT_TRUE(folder.CanLoad);
    return folder;
  }
  GameData Load() {
    FileLayer files;
    return LoadGameData(Check(), files);
  }
  // The step and file name of the load error, or nothing.
  std::pair<LoadStep, std::string> FailedStep() {
    // An exception other than LoadError passes out of the test. A load that succeeds records a
    // failure and gives an empty pair.
    try {
      (void)Load();
    } catch (const LoadError& e) {
      return {e.Step(), e.StepFileName()};
    }
    ADD_FAILURE() << "loaded";
    return {};
  }

  demo::DemoOptions options_;
  TempDir dir_;
};

TEST_F(LoaderTest, LoadsBackWhatWasGenerated) {
  // Both car index record sizes are tried, and the cyclopedia record is expected to be 36 bytes
  // longer: 164 gives 200 and 168 gives 204.
  for (int recordSize : {164, 168}) {
    options_.CarIndexRecordSize = recordSize;
    Write();
    const demo::DemoGame game = demo::DescribeGame(options_);
    const GameData data = Load();
    EXPECT_EQ(data.CarIndexRecordSize, recordSize);
    EXPECT_EQ(data.CyclopediaRecordSize, recordSize + 36);
    ASSERT_EQ(data.Cars.size(), game.Cars.size());
    for (std::size_t k = 0; k < game.Cars.size(); ++k) EXPECT_EQ(data.Cars[k], game.Cars[k].CarName);
    EXPECT_EQ(data.Texts, game.Texts);
    ASSERT_EQ(data.VehicleNames.size(), game.Vehicles.size());
    for (std::size_t j = 0; j < game.Vehicles.size(); ++j) {
      // Car is a 1-based index into the cars. A vehicle with Car 3 takes the third car's name, and
      // one with Car 0 keeps its own model name.
      const int car = game.Vehicles[j].Car;
      EXPECT_EQ(data.VehicleNames[j], car > 0 ? game.Cars[car - 1].CarName : game.Vehicles[j].ModelName);
    }
    ASSERT_EQ(data.Manufacturers.Entries.size(), game.ManufacturerNames.size());
    for (std::size_t i = 0; i < game.ManufacturerNames.size(); ++i) {
      EXPECT_EQ(data.Manufacturers.Entries[i].Name, game.ManufacturerNames[i]);
      // Positions are 1-based menu places, so the entry at list index 0 sits at place 1.
      EXPECT_EQ(data.Manufacturers.Entries[i].Position, static_cast<int>(i) + 1);
    }
    EXPECT_TRUE(data.HasManufacturerMenu);
    EXPECT_FALSE(data.ManufacturerMenuBytes.empty());
  }
}

// The list skips an item whose text is missing, but every entry keeps its item's place:
// that place, not the list index, is the car's manufacturer bit.
TEST_F(LoaderTest, ManufacturersKeepTheirMenuPositionsPastAnItemWithoutText) {
  const demo::DemoGame game = testing::WithUntitledMenuItem(options_, 2);
  fs::remove_all(dir_.Path() / "tables");
  demo::WriteGameFolder(dir_.Path(), demo::GenerateGameFiles(game));
  const GameData data = Load();
  // The item count still covers the untitled item, while the entries hold only places 1, 3, 4, 5
  // and 6.
  EXPECT_EQ(data.Manufacturers.ItemCount, 6);
  std::vector<ManufacturerEntry> expected;
  for (int position : {1, 3, 4, 5, 6}) {
    const auto item = static_cast<std::size_t>(position - 1);
    expected.push_back({position, game.ManufacturerTextIds[item], game.ManufacturerNames[item]});
  }
  EXPECT_EQ(data.Manufacturers.Entries, expected);
}

TEST_F(LoaderTest, LoadingTwiceGivesTheSameData) {
  const GameData first = Load();
  const GameData second = Load();
  EXPECT_EQ(first.Cars, second.Cars);
  EXPECT_EQ(first.Texts, second.Texts);
  EXPECT_EQ(first.VehicleNames, second.VehicleNames);
  EXPECT_EQ(first.Manufacturers.Entries, second.Manufacturers.Entries);
}

// The texts view the loaded bytes: a copy or a moved game must view its own, which
// outlive the original.
TEST_F(LoaderTest, CopiedAndMovedGameDataKeepTheirTexts) {
  // Loaded separately, so the expected texts never come from the object being copied.
  const GameData reference = Load();
  auto original = std::make_unique<GameData>(Load());
  GameData copied = *original;
  GameData assigned;
  assigned = *original;
  GameData moved = std::move(*original);
  // Once the moved-from original is destroyed, a text still pointing into its bytes would fall
  // outside the checked buffer.
  original.reset();
  for (const GameData* data : {&copied, &assigned, &moved}) {
    EXPECT_EQ(data->Texts, reference.Texts);
    const char* bytes = data->TextDbBytes.data();
    // The end of the buffer is allowed as a start, for an empty text at its very end.
    for (const TextEntry& entry : data->Texts.Entries)
      ASSERT_TRUE(entry.Text.data() >= bytes && entry.Text.data() <= bytes + data->TextDbBytes.size());
  }
}

TEST_F(LoaderTest, WithoutTheManufacturerMenuLoadingSucceeds) {
  options_.ManufacturerMenu = false;
  Write();
  const GameData data = Load();
  EXPECT_FALSE(data.HasManufacturerMenu);
  EXPECT_TRUE(data.ManufacturerMenuBytes.empty());
}

// The first failing step names its file, whatever breaks in it.
TEST_F(LoaderTest, FirstFailingStepNamesItsFile) {
  struct Case {
    const char* file;
    std::string bytes;
    LoadStep step;
    const char* name;
  };
  // Each case replaces one table with bytes it cannot read: zeros, filler letters, two 32-bit
  // integers, or menu text in the wrong form.
  const Case cases[] = {
      {"tables/carcyclopedia.def", std::string(400, '\0'), LoadStep::CarCyclopedia, "carcyclopedia.def"},
      {"tables/carindex.def", std::string(100, 'x'), LoadStep::CarIndex, "carindex.def"},
      {"tables/textdb_en.def", Int32ToBytes(0) + Int32ToBytes(0), LoadStep::TextDb, "textdb_en.def"},
      {"tables/vehicles.bin", Int32ToBytes(0) + Int32ToBytes(50), LoadStep::Vehicles, "vehicles.bin"},
      {"tables/menu.def", "pots pots", LoadStep::MenuDef, "menu.def"},
  };
  for (const Case& c : cases) {
    // Write restores every table before each case, so only one file is bad at a time.
    Write();
    WriteFile(dir_ / c.file, c.bytes);
    const auto [step, name] = FailedStep();
    EXPECT_EQ(step, c.step) << c.file;
    EXPECT_EQ(name, c.name) << c.file;
  }
}

TEST_F(LoaderTest, AManufacturerMenuThatCannotBeOpenedFailsTheLastStep) {
  const GameFolder folder = Check();
  fs::remove(folder.Paths.ManufacturerMenuPath);
  // Replacing the file with a directory after the check keeps CanLoad true while the later open
  // fails, so the error belongs to the manufacturer menu step.
  fs::create_directories(folder.Paths.ManufacturerMenuPath);  // present at the check, unreadable now
  FileLayer files;
  try {
    (void)LoadGameData(folder, files);
    FAIL();
  } catch (const LoadError& e) {
    EXPECT_EQ(e.Step(), LoadStep::ManufacturerMenu);
    EXPECT_EQ(e.StepFileName(), "selectcarmanufacturer.mnu");
  }
}

TEST_F(LoaderTest, InjectedReadFailureIsReportedForItsStep) {
  const GameFolder folder = Check();
  FileLayer files;
  files.FailAtStep(5);  // open and read of step 1 and 2, then the text database's open
  try {
    (void)LoadGameData(folder, files);
    FAIL();
  } catch (const LoadError& e) {
    EXPECT_EQ(e.Step(), LoadStep::TextDb);
  }
}

}  // namespace
}  // namespace vehiquo
