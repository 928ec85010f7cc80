#include "core/ops/importcars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/change/installs.h"
#include "core/change/transaction.h"
#include "core/format/bytereader.h"
#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/pathtext.h"
#include "core/game/assetnames.h"
#include "core/ops/checkgame.h"
#include "core/ops/removecar.h"
#include "core/ops/restorebackup.h"
#include "support/gamefixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::GameFixture;
using testing::ReadFile;
using testing::WriteFile;

demo::DemoOptions TargetOptions() {
  demo::DemoOptions options = testing::SmallGame();
  options.Seed = 3;
  return options;
}

demo::DemoOptions SourceOptions() {
  demo::DemoOptions options = testing::SmallGame();
  options.Seed = 11;
  options.Cars = 14;
  options.Vehicles = 16;
  options.Manufacturers = 9;
  return options;
}

// The files every demo game has under one name (textures, shadows) get the target's
// bytes in the source, as two mods built on one game have them.
void ShareCommonFiles(const fs::path& target, const fs::path& source) {
  for (const char* name : {"maps/vq_glass.bmp", "maps/vq_tyre.bmp", "maps/vq_glass_a.bmp", "maps/vq_env.bmp",
                           "maps/vq_light00.bmp"})
    WriteFile(source / name, ReadFile(target / name));
  for (int n = 1; n <= 6; ++n) {
    const std::string name = "models/shadow_" + std::to_string(n) + ".4ds";
    if (fs::exists(target / name) && fs::exists(source / name)) WriteFile(source / name, ReadFile(target / name));
  }
}

std::string_view TextWithId(const GameData& data, std::uint32_t id) {
  for (const TextEntry& entry : data.Texts.Entries)
    if (static_cast<std::uint32_t>(entry.Id) == id) return entry.Text;
  return "<no text>";
}

CyclopediaRecord RecordOf(const GameData& data, std::size_t car) {
  const auto rc = static_cast<std::size_t>(data.CyclopediaRecordSize);
  return CyclopediaRecord::Parse(std::string_view(data.CarCyclopediaBytes).substr(car * rc, rc),
                                 data.CarIndexRecordSize);
}

std::string VehicleOf(const GameData& data, std::string_view model) {
  for (const VehicleRecord& v : data.Vehicles)
    if (AsciiLower(v.ModelName) == AsciiLower(model)) return data.VehiclesBytes.substr(v.Offset, v.Size());
  return {};
}

std::string MakerOf(const GameData& data, std::uint32_t mask) {
  for (const ManufacturerEntry& maker : data.Manufacturers.Entries)
    if ((mask & (1U << (maker.Position - 1))) != 0) return maker.Name;
  return {};
}

std::vector<int> NewCars(const std::vector<SourceCar>& cars) {
  std::vector<int> numbers;
  for (const SourceCar& car : cars)
    if (car.State == SourceCarState::New) numbers.push_back(car.Number);
  return numbers;
}

const SourceCar& CarNumbered(const std::vector<SourceCar>& cars, int number) {
  return cars.at(static_cast<std::size_t>(number) - 1);
}

// Everything but the texts, the menus (a manufacturer stays when its cars go), the
// backups and the bookkeeping.
testing::FolderSnapshot WithoutTextsAndBookkeeping(testing::FolderSnapshot files) {
  std::erase_if(files, [](const auto& file) {
    const std::string& path = file.first;
    return path.starts_with("tables/textdb_") || path == "tables/menu.def" ||
           path == "tables/menu/selectcarmanufacturer.mnu" || path == "tables/vehiquo.vqi";
  });
  return files;
}

class ImportCarsTest : public ::testing::Test {
 protected:
  ImportCarsTest() { ShareCommonFiles(target_.Folder(), source_.Folder()); }

  [[nodiscard]] ImportSource Source() const { return LoadImportSource(target_.Folder(), source_.Folder()); }

  void Run(const ImportPlan& plan, bool backups = false) {
    FileLayer files;
    RunTransaction(plan.Change, files, {.Backups = backups});
  }

  GameFixture target_{TargetOptions()};
  GameFixture source_{SourceOptions()};
};

TEST_F(ImportCarsTest, ImportsEveryNewCarWholeAndRemovingThemLeavesTheFolderAsBefore) {
  const ImportSource source = Source();
  const GameData& before = target_.Data();
  const std::vector<SourceCar> survey = SurveyImport(before, target_.Folder(), source);
  ASSERT_EQ(survey.size(), 14U);
  const std::vector<int> chosen = NewCars(survey);
  ASSERT_GE(chosen.size(), 10U);
  const testing::FolderSnapshot snapshot = testing::Snapshot(target_.Folder());

  ImportPlan plan = PlanImportCars(before, target_.Folder(), source, chosen);
  EXPECT_EQ(ReviewInstalls(plan.Change), std::vector<fs::path>{});
  EXPECT_FALSE(plan.ManufacturersAdded.empty());
  Run(plan);

  const GameData after = target_.Load();
  const GameData& from = source.Data;
  ASSERT_EQ(after.Cars.size(), before.Cars.size() + chosen.size());
  ASSERT_EQ(plan.Cars.size(), chosen.size());
  for (const ImportedCar& car : plan.Cars) {
    SCOPED_TRACE(car.Model);
    const auto k = static_cast<std::size_t>(car.SourceNumber);
    const auto n = static_cast<std::size_t>(car.Number);
    const CyclopediaRecord theirs = RecordOf(from, k);
    const CyclopediaRecord ours = RecordOf(after, n);
    EXPECT_EQ(after.Cars[n - 1], from.Cars[k - 1]);
    EXPECT_EQ(ours.Index.ModelName, theirs.Index.ModelName);
    EXPECT_EQ(ours.Index.ExplosionModelName, theirs.Index.ExplosionModelName);
    EXPECT_EQ(ours.Index.ShadowModelName, theirs.Index.ShadowModelName);
    EXPECT_EQ(ours.Index.Rest, theirs.Index.Rest);
    EXPECT_EQ(ours.ColourSlots, theirs.ColourSlots);
    EXPECT_EQ(MakerOf(after, ours.Index.ManufacturerMask), MakerOf(from, theirs.Index.ManufacturerMask));
    EXPECT_EQ(TextWithId(after, ours.CarDataTextId), TextWithId(from, theirs.CarDataTextId));
    const int colours = theirs.ColourSlots - 1;
    for (int d = 0; d < colours; ++d)
      EXPECT_EQ(TextWithId(after, ours.ColourNameIds[static_cast<std::size_t>(d)]),
                TextWithId(from, theirs.ColourNameIds[static_cast<std::size_t>(d)]));
    EXPECT_EQ(VehicleOf(after, car.Model), VehicleOf(from, car.Model));
    for (int d = 0; d < colours; ++d)
      for (const char* slot : {"0", "1"}) {
        const std::string name = "models/" + car.Model + slot + std::to_string(d) + ".4ds";
        EXPECT_EQ(ReadFile(target_ / name), ReadFile(source_ / name)) << name;
      }
    EXPECT_EQ(ReadFile(target_ / ("models/" + car.Model + ".4ds")), ReadFile(source_ / ("models/" + car.Model + ".4ds")));
    EXPECT_EQ(ReadFile(target_ / ("maps/" + car.Model + "_body.bmp")),
              ReadFile(source_ / ("maps/" + car.Model + "_body.bmp")));
    EXPECT_EQ(ReadFile(target_ / ("maps/car" + PreviewNumber(car.Number) + ".bmp")),
              ReadFile(source_ / ("maps/car" + PreviewNumber(car.SourceNumber) + ".bmp")));
  }
  FileLayer files;
  EXPECT_EQ(CheckGame(target_.Folder(), files).Count(Severity::Damage), 0U);

  // Each car removed as the first imported one, so the later ones' pictures move down.
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const GameData now = target_.Load();
    RunTransaction(PlanRemoveCar(now, target_.Folder(), static_cast<int>(before.Cars.size()) + 1, true), files, {});
  }
  EXPECT_EQ(testing::Differences(WithoutTextsAndBookkeeping(snapshot),
                                 WithoutTextsAndBookkeeping(testing::Snapshot(target_.Folder()))),
            "");
}

TEST_F(ImportCarsTest, RestoringTheBackupUndoesTheWholeImport) {
  const ImportSource source = Source();
  const testing::FolderSnapshot snapshot = testing::Snapshot(target_.Folder());
  Run(PlanImportCars(target_.Data(), target_.Folder(), source, NewCars(SurveyImport(target_.Data(), target_.Folder(), source))),
      true);
  FileLayer files;
  RunTransaction(PlanRestoreBackup(target_.Check(), files).Plan, files, {.Backups = true});
  testing::FolderSnapshot now = testing::Snapshot(target_.Folder());
  // What the restore backs up in its turn stays.
  std::erase_if(now, [&](const auto& file) {
    return !snapshot.contains(file.first) &&
           (file.first.ends_with(".bak") || file.first.starts_with("tables/vehiquo-backup/") ||
            file.first == "tables/vehiquo.vqb");
  });
  EXPECT_EQ(testing::Differences(snapshot, now), "");
}

}  // namespace
}  // namespace vehiquo
