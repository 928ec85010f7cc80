/*
 * Tests importing cars from another game folder. LoadImportSource reads and vets the source,
 * SurveyImport or CarImport::Survey classes each source car as new, present, different or not
 * importable, and PlanImportCars or CarImport::Plan turns chosen car numbers into an ImportPlan
 * whose Change RunTransaction applies. Generated games share texture and shadow bytes, so a name
 * both games hold usually has the same bytes. The tests compare tables, texts, models and pictures
 * byte for byte, undo imports by removal or backup restore, and feed in hand-built or spoiled
 * sources to check that each refusal names its cause.
 */
#include "core/ops/importcars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "core/change/installs.h"
#include "core/change/transaction.h"
#include "core/format/byteedits.h"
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

// The target is a small generated game. Its seed differs from the source's, so most source cars
// survey as new.
demo::DemoOptions TargetOptions() {
  demo::DemoOptions options = testing::SmallGame();
  options.Seed = 3;
  options.SharedAssetSeed =
      1;  // textures and shadows of one name hold one's bytes, as in two mods of one game
  return options;
}

// A larger source than the target: 14 cars, 16 vehicle records and 9 manufacturers. The first test
// relies on the survey listing exactly those 14 cars.
demo::DemoOptions SourceOptions() {
  demo::DemoOptions options = testing::SmallGame();
  options.Seed = 11;
  options.Cars = 14;
  options.Vehicles = 16;
  options.Manufacturers = 9;
  options.SharedAssetSeed = 1;
  return options;
}

// Searches linearly by id, so it works on tables in any order. The placeholder differs from an
// empty text, so an id lost on one side does not pass as an empty name.
std::string_view TextWithId(const GameData& data, std::uint32_t id) {
  for (const TextEntry& entry : data.Texts.Entries)
    if (static_cast<std::uint32_t>(entry.Id) == id) return entry.Text;
  return "<no text>";
}

// Takes the record at car * record size, so car numbers, which start at 1, skip record 0, which
// belongs to no car. The hand-built source below writes filler there.
CyclopediaRecord RecordOf(const GameData& data, std::size_t car) {
  const auto rc = static_cast<std::size_t>(data.CyclopediaRecordSize);
  return CyclopediaRecord::Parse(std::string_view(data.CarCyclopediaBytes).substr(car * rc, rc),
                                 data.CarIndexRecordSize);
}

// Returns the raw bytes of the first vehicle record whose model name matches, ignoring ASCII case,
// or an empty string when none does.
std::string VehicleOf(const GameData& data, std::string_view model) {
  for (const VehicleRecord& v : data.Vehicles)
    if (AsciiLower(v.ModelName) == AsciiLower(model)) return data.VehiclesBytes.substr(v.Offset, v.Size());
  return {};
}

// Returns the first manufacturer whose bit (Position minus 1) is set in the mask. For example,
// mask 2 sets bit 1 and gives the maker at Position 2.
std::string MakerOf(const GameData& data, std::uint32_t mask) {
  for (const ManufacturerEntry& maker : data.Manufacturers.Entries)
    if ((mask & (1U << (maker.Position - 1))) != 0) return maker.Name;
  return {};
}

// The source car numbers the survey marks New, in survey order. These are the cars most tests
// choose to import.
std::vector<int> NewCars(const std::vector<SourceCar>& cars) {
  std::vector<int> numbers;
  for (const SourceCar& car : cars)
    if (car.State == SourceCarState::New) numbers.push_back(car.Number);
  return numbers;
}

// The survey lists cars by number from 1, so car k is element k-1; at() throws for a number past
// the end.
const SourceCar& CarNumbered(const std::vector<SourceCar>& cars, int number) {
  return cars.at(static_cast<std::size_t>(number) - 1);
}

// Everything but the texts, the menus (a manufacturer stays when its cars go), the
// backups and the bookkeeping.
testing::FolderSnapshot WithoutTextsAndBookkeeping(testing::FolderSnapshot files) {
  // Snapshot keys are paths relative to the game folder, written with forward slashes, so a prefix
  // and exact names select the text databases, the two menu files and the install record.
  std::erase_if(files, [](const auto& file) {
    const std::string& path = file.first;
    return path.starts_with("tables/textdb_") || path == "tables/menu.def" ||
           path == "tables/menu/selectcarmanufacturer.mnu" || path == "tables/vehiquo.vqi";
  });
  return files;
}

// Each test gets a freshly generated target and source in their own folders. Source() loads again
// on each call, so edits made to source_ after an earlier load take effect.
class ImportCarsTest : public ::testing::Test {
 protected:
  [[nodiscard]] ImportSource Source() const { return LoadImportSource(target_.Folder(), source_.Folder()); }

  // Runs the plan's change on a fresh FileLayer. Backups are off unless asked for, so only the
  // restore test leaves a backup set behind.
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
  // The survey covers every source car, and at least ten must be new for the round trip below.
  const std::vector<SourceCar> survey = SurveyImport(before, target_.Folder(), source);
  ASSERT_EQ(survey.size(), 14U);
  const std::vector<int> chosen = NewCars(survey);
  ASSERT_GE(chosen.size(), 10U);
  // Taken before the import, so the folder after all removals can be compared with it.
  const testing::FolderSnapshot snapshot = testing::Snapshot(target_.Folder());

  ImportPlan plan = PlanImportCars(before, target_.Folder(), source, chosen);
  // Shared asset bytes mean no file the import writes replaces different bytes in the target, so
  // nothing needs the player's agreement.
  EXPECT_EQ(ReviewInstalls(plan.Change), std::vector<fs::path>{});
  // Some chosen cars belong to makers the target lacks, so the import adds them.
  EXPECT_FALSE(plan.ManufacturersAdded.empty());
  Run(plan);

  const GameData after = target_.Load();
  const GameData& from = source.Data;
  ASSERT_EQ(after.Cars.size(), before.Cars.size() + chosen.size());
  ASSERT_EQ(plan.Cars.size(), chosen.size());
  for (const ImportedCar& car : plan.Cars) {
    SCOPED_TRACE(car.Model);
    // SourceNumber and Number are car numbers counted from 1. They index RecordOf directly, and
    // Cars after subtracting one.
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
    // Masks are compared through maker names because a maker may sit at another bit in the target.
    EXPECT_EQ(MakerOf(after, ours.Index.ManufacturerMask), MakerOf(from, theirs.Index.ManufacturerMask));
    EXPECT_EQ(TextWithId(after, ours.CarDataTextId), TextWithId(from, theirs.CarDataTextId));
    // ColourSlots is one more than the number of colours; for example, 3 slots give two colour
    // names, at ids 0 and 1.
    const int colours = theirs.ColourSlots - 1;
    for (int d = 0; d < colours; ++d)
      EXPECT_EQ(TextWithId(after, ours.ColourNameIds[static_cast<std::size_t>(d)]),
                TextWithId(from, theirs.ColourNameIds[static_cast<std::size_t>(d)]));
    EXPECT_EQ(VehicleOf(after, car.Model), VehicleOf(from, car.Model));
    for (int d = 0; d < colours; ++d)
      for (const char* slot : {"0", "1"}) {
        // Each colour d has models in slot 0 and slot 1. For model x and colour 1 these are
        // models/x01.4ds and models/x11.4ds.
        const std::string name = "models/" + car.Model + slot + std::to_string(d) + ".4ds";
        EXPECT_EQ(ReadFile(target_ / name), ReadFile(source_ / name)) << name;
      }
    // The model file without a suffix and the body texture must arrive byte for byte too.
    EXPECT_EQ(ReadFile(target_ / ("models/" + car.Model + ".4ds")),
              ReadFile(source_ / ("models/" + car.Model + ".4ds")));
    EXPECT_EQ(ReadFile(target_ / ("maps/" + car.Model + "_body.bmp")),
              ReadFile(source_ / ("maps/" + car.Model + "_body.bmp")));
    // Previews are numbered by car, so the target's copy takes the new car number while the
    // source's keeps the old one.
    EXPECT_EQ(ReadFile(target_ / ("maps/car" + PreviewNumber(car.Number) + ".bmp")),
              ReadFile(source_ / ("maps/car" + PreviewNumber(car.SourceNumber) + ".bmp")));
  }
  FileLayer files;
  // The game after the import must show no damage findings.
  EXPECT_EQ(CheckGame(target_.Folder(), files).Count(Severity::Damage), 0U);
  // A shadow the target lacked came along, and goes with the last car that uses it.
  const testing::FolderSnapshot imported = testing::Snapshot(target_.Folder());
  // At least one shadow model file exists now that was absent before the import.
  EXPECT_TRUE(std::any_of(imported.begin(), imported.end(), [&](const auto& file) {
    return file.first.starts_with("models/shadow_") && !snapshot.contains(file.first);
  }));

  // Each car removed as the first imported one, so the later ones' pictures move down.
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    // Reloaded on every pass because each removal renumbers the cars after it. The first imported
    // car is always number before.Cars.size() + 1.
    const GameData now = target_.Load();
    // Passing true removes the car's textures too, so files that only the imported cars brought go
    // with the last car using them.
    RunTransaction(PlanRemoveCar(now, target_.Folder(), static_cast<int>(before.Cars.size()) + 1, true),
                   files, {});
  }
  // Apart from the excluded files, every path and byte must match the folder as it was before the
  // import.
  EXPECT_EQ(testing::Differences(WithoutTextsAndBookkeeping(snapshot),
                                 WithoutTextsAndBookkeeping(testing::Snapshot(target_.Folder()))),
            "");
}

// Imports every new car with backups on, then restores the backup set that the import left, also
// with backups on.
TEST_F(ImportCarsTest, RestoringTheBackupUndoesTheWholeImport) {
  const ImportSource source = Source();
  const testing::FolderSnapshot snapshot = testing::Snapshot(target_.Folder());
  Run(PlanImportCars(target_.Data(), target_.Folder(), source,
                     NewCars(SurveyImport(target_.Data(), target_.Folder(), source))),
      true);
  FileLayer files;
  // The restore is planned from the game check and run on the same FileLayer that planned it.
  RunTransaction(PlanRestoreBackup(target_.Check(), files).Plan, files, {.Backups = true});
  testing::FolderSnapshot now = testing::Snapshot(target_.Folder());
  // What the restore backs up in its turn stays.
  std::erase_if(now, [&](const auto& file) {
    // Only files absent before the import are dropped: .bak copies, the backup folder, and the
    // backup set file the restore writes for itself.
    return !snapshot.contains(file.first) &&
           (file.first.ends_with(".bak") || file.first.starts_with("tables/vehiquo-backup/") ||
            file.first == "tables/vehiquo.vqb");
  });
  EXPECT_EQ(testing::Differences(snapshot, now), "");
}

// New model names for source cars, in both car tables and their vehicle records.
void RenameModels(const GameData& data, const std::vector<std::pair<std::size_t, std::string>>& names) {
  // Edits copies of the three tables and writes them over the source's files, so the next Source()
  // load sees the renamed cars.
  std::string index = data.CarIndexBytes;
  std::string cyclopedia = data.CarCyclopediaBytes;
  std::string vehicles = data.VehiclesBytes;
  const auto ri = static_cast<std::size_t>(data.CarIndexRecordSize);
  // k is a car number, used as a record index the way RecordOf uses it, so record 0 is never
  // touched.
  for (const auto& [k, name] : names) {
    const std::string field = PadName32(name);
    // The old model name is read from the unedited bytes and lowered, so the vehicle records
    // carrying it can be found.
    const std::string model =
        AsciiLower(TrimTrailingZeros(data.CarIndexBytes.substr(k * ri, kNameFieldSize)));
    index.replace(k * ri, kNameFieldSize, field);
    cyclopedia.replace(k * static_cast<std::size_t>(data.CyclopediaRecordSize), kNameFieldSize, field);
    for (const VehicleRecord& v : data.Vehicles)
      if (AsciiLower(v.ModelName) == model) vehicles.replace(v.Offset + 4, kNameFieldSize, field);
  }
  WriteFile(data.Paths.CarIndexPath, index);
  WriteFile(data.Paths.CarCyclopediaPath, cyclopedia);
  WriteFile(data.Paths.VehiclesPath, vehicles);
}

TEST_F(ImportCarsTest, TellsPresentAndDifferentCarsApartAndImportsNeither) {
  // The target's own cars, in another folder: every one there; texts do not count.
  GameFixture copy(TargetOptions());
  const GameData& data = copy.Data();
  std::string vehicles = data.VehiclesBytes;
  const std::string model2 = TrimTrailingZeros(RecordOf(data, 2).Index.ModelName);
  for (const VehicleRecord& v : data.Vehicles)
    if (AsciiLower(v.ModelName) == AsciiLower(model2)) vehicles[v.Offset + 40] ^= 1;
  WriteFile(data.Paths.VehiclesPath, vehicles);
  std::string cyclopedia = data.CarCyclopediaBytes;
  // Flips bit 0x20 of the first byte of car 3's name in both car tables. Together with the vehicle
  // edit, this means only cars 2 and 3 may survey as Different.
  cyclopedia[3 * static_cast<std::size_t>(data.CyclopediaRecordSize) + kCarNameOffset] ^= 0x20;
  std::string index = data.CarIndexBytes;
  index[3 * static_cast<std::size_t>(data.CarIndexRecordSize) + kCarNameOffset] ^= 0x20;
  WriteFile(data.Paths.CarCyclopediaPath, cyclopedia);
  WriteFile(data.Paths.CarIndexPath, index);
  std::string texts = data.TextDbBytes;
  // Also changes one byte near the end of the text database, which must not make any other car
  // Different.
  texts[texts.size() - 40] ^= 1;
  WriteFile(data.Paths.TextDbPath, texts);

  const ImportSource source = LoadImportSource(target_.Folder(), copy.Folder());
  const std::vector<SourceCar> survey = SurveyImport(target_.Data(), target_.Folder(), source);
  ASSERT_EQ(survey.size(), target_.Data().Cars.size());
  for (const SourceCar& car : survey) {
    SCOPED_TRACE(car.Number);
    // Every car in the copy matches the target car with the same number, and a car the target
    // already has brings no files.
    EXPECT_EQ(car.TargetCar, car.Number);
    EXPECT_EQ(car.State,
              car.Number == 2 || car.Number == 3 ? SourceCarState::Different : SourceCarState::Present);
    EXPECT_TRUE(car.Files.empty());
  }
  try {
    (void)PlanImportCars(target_.Data(), target_.Folder(), source, {1});
    FAIL() << "a car the target has was planned";
  } catch (const CarNotImportableError& e) {
    EXPECT_EQ(e.Info().Kind, ErrorKind::CarNotImportable);
    EXPECT_EQ(e.Info().Number, 1);
    EXPECT_EQ(e.Reason().Kind, ErrorKind::ModelNameTaken);
    EXPECT_EQ(e.Reason().Number, 1);
  }
}

TEST_F(ImportCarsTest, ListsWhatEachNewCarBringsAndWhatItShares) {
  const ImportSource source = Source();
  const std::vector<SourceCar> survey = SurveyImport(target_.Data(), target_.Folder(), source);
  const std::vector<int> chosen = NewCars(survey);
  ASSERT_FALSE(chosen.empty());
  // Inspects the first new car's file list and notes.
  const SourceCar& car = CarNumbered(survey, chosen.front());
  const auto has = [&](const std::string& relative) {
    return std::find(car.Files.begin(), car.Files.end(), source_ / relative) != car.Files.end();
  };
  EXPECT_TRUE(has("models/" + car.Model + "00.4ds"));
  EXPECT_TRUE(has("models/" + car.Model + "10.4ds"));
  EXPECT_TRUE(has("models/" + car.Model + ".4ds"));
  EXPECT_TRUE(has("maps/" + car.Model + "_body.bmp"));
  // The tyre texture the models name is listed even though other cars use it too; a FileShared
  // note says so.
  EXPECT_TRUE(has("maps/vq_tyre.bmp"));
  // The preview is listed under the car's source number.
  EXPECT_TRUE(has("maps/car" + PreviewNumber(car.Number) + ".bmp"));
  EXPECT_NE(std::find(car.Notes.begin(), car.Notes.end(),
                      ImportNote{.Kind = ImportNoteKind::FileShared, .File = source_ / "maps/vq_tyre.bmp"}),
            car.Notes.end());
  EXPECT_FALSE(car.Manufacturer.empty());

  // A chosen car that is not there, twice, or none at all.
  EXPECT_THROW((void)PlanImportCars(target_.Data(), target_.Folder(), source, {}), InvalidInputError);
  EXPECT_THROW((void)PlanImportCars(target_.Data(), target_.Folder(), source, {99}), InvalidInputError);
  EXPECT_EQ(PlanImportCars(target_.Data(), target_.Folder(), source, {chosen[0], chosen[0]}).Cars.size(), 1U);
}

// With no shared asset seed, the source's files with target names hold other bytes. ReviewInstalls
// therefore lists target files the import would replace, maps/vq_glass.bmp among them.
TEST(ImportCars, NamesFilesTheTargetHasWithOtherBytesForThePlayerToAgreeTo) {
  demo::DemoOptions sourceOptions = SourceOptions();
  sourceOptions.SharedAssetSeed = 0;
  const GameFixture target(TargetOptions());
  const GameFixture source(sourceOptions);
  const ImportSource loaded = LoadImportSource(target.Folder(), source.Folder());
  ImportPlan plan = PlanImportCars(target.Data(), target.Folder(), loaded,
                                   NewCars(SurveyImport(target.Data(), target.Folder(), loaded)));
  const std::vector<fs::path> replaced = ReviewInstalls(plan.Change);
  EXPECT_NE(std::find(replaced.begin(), replaced.end(), target / "maps/vq_glass.bmp"), replaced.end());
}

// A source laid out by hand, field by field: one car, no text database and no menu,
// its folders in capitals, and a text id the target lacks.
TEST(ImportCars, ImportsFromASourceWithoutTextsOrMenu) {
  const GameFixture target(TargetOptions());
  const GameData& before = target.Data();
  testing::TempDir source;
  // A car index record of 164 bytes. The cyclopedia record adds kCyclopediaExtensionSize and
  // starts with the index record, which is why bytes.substr(0, ri) serves as the index record.
  constexpr std::size_t ri = 164;
  constexpr std::size_t rc = ri + kCyclopediaExtensionSize;
  CyclopediaRecord record;
  record.Index.ModelName = PadName32("hand");
  record.Index.ExplosionModelName = PadName32("hand.i3d");
  record.Index.ShadowModelName = PadName32("shadow_1");
  record.Index.CarName = PadName32("Hand Built");
  // Bit 1 selects the maker at position 2, which the target has too, so the survey keeps the bit
  // and notes that it did.
  record.Index.ManufacturerMask = 1U << 1;
  record.Index.Rest = std::string(ri - kCarIndexRestOffset, '\x07');
  record.ColourSlots = 3;  // two colours
  record.Unused = std::string(11, '\0');
  // The car data and the first colour name use an id the target holds, and the second colour uses
  // one it lacks. With no source text database, texts come from the target and the missing one
  // becomes empty.
  const std::int32_t carData = before.Texts.Entries[5].Id;
  record.ColourNameIds = {static_cast<std::uint32_t>(carData), 999999, 0, 0, 0};
  record.CarDataTextId = static_cast<std::uint32_t>(carData);
  const std::string bytes = record.Serialize();
  ASSERT_EQ(bytes.size(), rc);
  // The car sits in the second record of each table, between filler records, and the survey finds
  // it alone as car 1.
  WriteFile(source / "TABLES/carcyclopedia.def", std::string(rc, '\0') + bytes + std::string(rc, '\0'));
  WriteFile(source / "TABLES/carindex.def",
            std::string(ri, '\0') + bytes.substr(0, ri) + std::string(ri, '\0'));
  // A vehicle record: a 4-byte size counting the bytes after it, the 32-byte name in capitals,
  // then filler up to kMinVehicleSizeWithDrivingBytes in all.
  std::string vehicle = Int32ToBytes(static_cast<std::int32_t>(kMinVehicleSizeWithDrivingBytes - 4)) +
                        PadName32("HAND") + std::string(kMinVehicleSizeWithDrivingBytes - 36, '\x05');
  // The vehicle list starts with 4 zero bytes and a record count of 1.
  WriteFile(source / "TABLES/vehicles.bin", std::string(4, '\0') + Int32ToBytes(1) + vehicle);
  WriteFile(source / "MODELS/hand00.4ds", testing::ModelFile("first", {"HAND.BMP", "VQ_TYRE.BMP"}));
  WriteFile(source / "MODELS/HAND01.4DS", testing::ModelFile("second", {"HAND.BMP", "NOWHERE.BMP"}));
  WriteFile(source / "MODELS/hand.4ds", testing::ModelFile("boom"));
  WriteFile(source / "Maps/Hand.bmp", "BM hand");
  WriteFile(source / "Maps/car01.bmp", "BM preview");
  // Taken so that the import can be shown to leave the source unchanged and to leave no lock file
  // there.
  const testing::FolderSnapshot untouched = testing::Snapshot(source.Path());

  const ImportSource loaded = LoadImportSource(target.Folder(), source.Path());
  EXPECT_FALSE(loaded.HasTextDb);
  EXPECT_FALSE(loaded.HasMenu);
  const std::vector<SourceCar> survey = SurveyImport(before, target.Folder(), loaded);
  ASSERT_EQ(survey.size(), 1U);
  const SourceCar& car = survey.front();
  // On failure, the message shows the refusal reason in English.
  ASSERT_EQ(car.State, SourceCarState::New) << (car.Refusal ? EnglishReason(*car.Refusal) : "");
  EXPECT_EQ(car.Name, "Hand Built");
  const std::string maker = before.Manufacturers.Entries[1].Name;
  EXPECT_EQ(car.Manufacturer, maker);
  const std::vector<ImportNote> notes = {
      {ImportNoteKind::ManufacturerBitKept, {}, 2, maker},
      {ImportNoteKind::TextsFromTarget},
      {.Kind = ImportNoteKind::TextEmpty, .Name = "colour 2"},
      {.Kind = ImportNoteKind::TextureNotProvided,
       .File = loaded.Models / "HAND01.4DS",  // a system that ignores letter case may spell the folder otherwise
       .Name = "NOWHERE.BMP"},
  };
  for (std::size_t i = 0; i < notes.size(); ++i)
    EXPECT_NE(std::find(car.Notes.begin(), car.Notes.end(), notes[i]), car.Notes.end()) << i;

  // Car 1 is the only car in the source.
  const ImportPlan plan = PlanImportCars(before, target.Folder(), loaded, {1});
  FileLayer files;
  RunTransaction(plan.Change, files, {});
  EXPECT_EQ(testing::Differences(untouched, testing::Snapshot(source.Path())), "");
  EXPECT_FALSE(fs::exists(source / "TABLES/vehiquo.lock"));

  const GameData after = target.Load();
  const std::size_t n = after.Cars.size();
  ASSERT_EQ(n, before.Cars.size() + 1);
  const CyclopediaRecord ours = RecordOf(after, n);
  EXPECT_EQ(after.Cars.back(), "Hand Built");
  EXPECT_EQ(ours.Index.Rest, record.Index.Rest);
  EXPECT_EQ(ours.Index.ManufacturerMask, 2U);
  EXPECT_EQ(TextWithId(after, ours.CarDataTextId), TextWithId(before, static_cast<std::uint32_t>(carData)));
  EXPECT_EQ(TextWithId(after, ours.ColourNameIds[0]),
            TextWithId(before, static_cast<std::uint32_t>(carData)));
  EXPECT_EQ(TextWithId(after, ours.ColourNameIds[1]), "");
  EXPECT_EQ(VehicleOf(after, "hand"), vehicle);
  EXPECT_EQ(ReadFile(target / "models/hand00.4ds"), ReadFile(source / "MODELS/hand00.4ds"));
  // The source has only slot 0 of each colour, so the import fills slot 1 from it: hand10 repeats
  // hand00, and hand11 repeats HAND01.
  EXPECT_EQ(ReadFile(target / "models/hand10.4ds"), ReadFile(source / "MODELS/hand00.4ds"));
  EXPECT_EQ(ReadFile(target / "models/hand11.4ds"), ReadFile(source / "MODELS/HAND01.4DS"));
  EXPECT_EQ(ReadFile(target / "models/hand.4ds"), ReadFile(source / "MODELS/hand.4ds"));
  // The texture keeps the source's spelling of its name, Hand.bmp, in the target's maps/.
  EXPECT_EQ(ReadFile(target / "maps/Hand.bmp"), "BM hand");
  // The preview takes the new car number n in the target.
  EXPECT_EQ(ReadFile(target / ("maps/car" + PreviewNumber(static_cast<int>(n)) + ".bmp")), "BM preview");
}

TEST(ImportCars, ConvertsTextsFromTheSourcesCodePageAndRefusesWhatTheTargetCannotHold) {
  const GameFixture target(TargetOptions());
  demo::DemoOptions options = SourceOptions();
  // The suffix gives the source a text database under that language, which LoadImportSource reads
  // as code page 1251.
  options.Suffix = "ru";
  demo::DemoGame game = demo::DescribeGame(options);
  std::set<std::string> taken;
  for (const demo::DemoCar& car : target.Game().Cars) taken.insert(car.ModelName);
  for (const demo::DemoVehicle& vehicle : target.Game().Vehicles) taken.insert(AsciiLower(vehicle.ModelName));
  std::vector<int> fresh;
  // Picks the first two source cars whose model names no target car or vehicle uses, so both would
  // survey as New unless refused.
  for (std::size_t k = 1; k <= game.Cars.size() && fresh.size() < 2; ++k)
    if (!taken.contains(game.Cars[k - 1].ModelName)) fresh.push_back(static_cast<int>(k));
  ASSERT_EQ(fresh.size(), 2U);
  const auto setText = [&](std::int32_t id, std::string text) {
    for (TextEntry& entry : game.Texts.Entries)
      if (entry.Id == id) entry.Text = game.Texts.Keep(std::move(text));
  };
  const demo::DemoCar& refused = game.Cars[static_cast<std::size_t>(fresh[0]) - 1];
  demo::DemoCar& converted = game.Cars[static_cast<std::size_t>(fresh[1]) - 1];
  setText(refused.CarDataTextId, "\xC0\xE2\xF2\xEE");     // windows-1251 for a word windows-1252 cannot hold
  setText(converted.ColourNameIds[0], "Euro \x88 \xAB");  // the euro sign, at another byte in each
  // Its model name holds the euro sign too; its files are named in UTF-8, as a system names them.
  const std::string rest = converted.ModelName.substr(3);
  converted.ModelName = "vq_\x88" + rest;
  converted.ExplosionModelName = converted.ModelName + ".i3d";
  for (demo::DemoVehicle& vehicle : game.Vehicles)
    if (vehicle.Car == fresh[1]) vehicle.ModelName = converted.ModelName;
  // Written by hand: a name that is no UTF-8 is no file name on every system.
  const testing::TempDir source;
  // Each generated file is written with that byte in its name replaced by the UTF-8 bytes; file
  // contents are left as they are.
  for (const auto& [name, bytes] : demo::GenerateGameFiles(game)) {
    std::string relative = name;
    if (const std::size_t at = relative.find('\x88'); at != std::string::npos)
      relative.replace(at, 1, "\xE2\x82\xAC");
    WriteFile(source.Path() / Utf8Path(relative), bytes);
  }

  const ImportSource loaded = LoadImportSource(target.Folder(), source.Path());
  EXPECT_EQ(loaded.Page, CodePage::Windows1251);
  const std::vector<SourceCar> survey = SurveyImport(target.Data(), target.Folder(), loaded);
  const SourceCar& car = CarNumbered(survey, fresh[0]);
  // The refused car's text holds a character the target's code page 1252 cannot write. The refusal
  // names the text in UTF-8, that character, the page and the car, and lists no files.
  ASSERT_EQ(car.State, SourceCarState::NotImportable);
  ASSERT_TRUE(car.Refusal);
  EXPECT_EQ(car.Refusal->Kind, ErrorKind::ImportTextNotEncodable);
  EXPECT_EQ(car.Refusal->Name, "\xD0\x90\xD0\xB2\xD1\x82\xD0\xBE");  // UTF-8
  EXPECT_EQ(car.Refusal->Character, U'\u0410');
  EXPECT_EQ(car.Refusal->CodePageNumber, 1252);
  EXPECT_EQ(car.Refusal->Number, fresh[0]);
  EXPECT_TRUE(car.Files.empty());
  EXPECT_THROW((void)PlanImportCars(target.Data(), target.Folder(), loaded, {fresh[0]}),
               CarNotImportableError);

  ASSERT_EQ(CarNumbered(survey, fresh[1]).State, SourceCarState::New);
  const ImportPlan plan = PlanImportCars(target.Data(), target.Folder(), loaded, {fresh[1]});
  FileLayer files;
  RunTransaction(plan.Change, files, {});
  const GameData after = target.Load();
  const CyclopediaRecord record = RecordOf(after, after.Cars.size());
  // The converted colour name and model names are rewritten in the target's code page.
  EXPECT_EQ(TextWithId(after, record.ColourNameIds[0]), "Euro \x80 \xAB");
  const std::string model = "vq_\x80" + rest;
  EXPECT_EQ(TrimTrailingZeros(record.Index.ModelName), model);
  EXPECT_EQ(TrimTrailingZeros(record.Index.ExplosionModelName), model + ".i3d");
  // The expected vehicle record is the source's record with only its name field rewritten to the
  // converted name.
  std::string vehicle = VehicleOf(loaded.Data, "vq_\x88" + rest);
  ASSERT_FALSE(vehicle.empty());
  vehicle.replace(4, kNameFieldSize, PadName32(model));
  EXPECT_EQ(VehicleOf(after, model), vehicle);
  // On disk, the converted car's model files and body texture are named in UTF-8.
  for (const std::string name : {"00.4ds", "10.4ds", ".4ds"})
    EXPECT_TRUE(fs::is_regular_file(target.Folder() / Utf8Path("models/vq_\xE2\x82\xAC" + rest + name)))
        << name;
  EXPECT_TRUE(fs::is_regular_file(target.Folder() / Utf8Path("maps/vq_\xE2\x82\xAC" + rest + "_body.bmp")));
}

TEST(ImportCars, RefusesASourceThatIsTheGameLiesInItOrHoldsIt) {
  const GameFixture target(TargetOptions());
  const GameFixture source(SourceOptions());
  testing::TempDir links;
  std::error_code noLinks;
  // Links are made where the system allows. Otherwise noLinks holds the error, and the cases
  // through links are skipped below.
  fs::create_directory_symlink(target.Folder().parent_path(), links / "above", noLinks);
  if (!noLinks) fs::create_directory_symlink(source.Folder(), links / "source", noLinks);
  const fs::path name = target.Folder().filename();
  struct Case {
    const char* name;
    fs::path source;
    ErrorKind kind;
  };
  // The overlap cases are the folder itself, the folder with a trailing separator, a subfolder,
  // its parent, a path through a link to the parent, and a path whose .. leads back inside.
  const Case cases[] = {
      {"the game itself", target.Folder(), ErrorKind::ImportSourceOverlapsGame},
      {"with a separator", target.Folder() / "", ErrorKind::ImportSourceOverlapsGame},
      {"inside it", target / "tables", ErrorKind::ImportSourceOverlapsGame},
      {"holding it", target.Folder().parent_path(), ErrorKind::ImportSourceOverlapsGame},
      {"through a link", links / "above" / name / "models", ErrorKind::ImportSourceOverlapsGame},
      {"by dots", target / "tables" / ".." / "maps", ErrorKind::ImportSourceOverlapsGame},
      {"a link", links / "source", ErrorKind::SymbolicLink},
      {"a file", target / "tables/carindex.def", ErrorKind::NotAFolder},
      {"missing", links / "nothing", ErrorKind::FolderMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases under the links folder need links, except the missing one, which fails the same way
    // either way.
    const bool throughLink = c.source.native().starts_with(links.Path().native());
    if (noLinks && throughLink && c.kind != ErrorKind::FolderMissing) continue;  // this system makes no links
    try {
      (void)LoadImportSource(target.Folder(), c.source);
      ADD_FAILURE() << "loaded";
    } catch (const InvalidInputError& e) {
      EXPECT_EQ(e.Info().Kind, c.kind);
      // The error names the path exactly as given.
      EXPECT_EQ(e.Info().File, c.source);
    }
  }
  // A separate, well-formed source loads.
  EXPECT_NO_THROW((void)LoadImportSource(target.Folder(), source.Folder()));
}

TEST(ImportCars, RefusesADamagedSourceOrOneWithoutItsTables) {
  struct Case {
    const char* name;
    // Spoils a freshly generated source in place before it is loaded.
    std::function<void(const fs::path&)> spoil;
    ErrorKind kind;
    const char* file;
  };
  const Case cases[] = {
      {"no vehicle list", [](const fs::path& f) { fs::remove(f / "tables/vehicles.bin"); },
       ErrorKind::ImportSourceLacksTable, "vehicles.bin"},
      {"no car index", [](const fs::path& f) { fs::remove(f / "tables/carindex.def"); },
       ErrorKind::ImportSourceLacksTable, "carindex.def"},
      {"a car index cut short",
       [](const fs::path& f) {
         fs::resize_file(f / "tables/carindex.def", fs::file_size(f / "tables/carindex.def") - 10);
       },
       ErrorKind::PartialRecord, "carindex.def"},
      {"a vehicle list with a wrong count",
       [](const fs::path& f) {
         std::string bytes = ReadFile(f / "tables/vehicles.bin");
         // The count follows 4 leading bytes. Lowering its first byte by one makes it disagree
         // with the records that follow.
         bytes[4] = static_cast<char>(bytes[4] - 1);
         WriteFile(f / "tables/vehicles.bin", bytes);
       },
       ErrorKind::VehicleCountWrong, "vehicles.bin"},
      {"a car index that is a link",
       [](const fs::path& f) {
         fs::rename(f / "tables/carindex.def", f / "carindex.def");
         std::error_code ec;
         fs::create_symlink(f / "carindex.def", f / "tables/carindex.def", ec);
         // Where no link can be made, the table is moved back and the case is skipped by the check
         // below.
         if (ec) fs::rename(f / "carindex.def", f / "tables/carindex.def");  // no links here
       },
       ErrorKind::SymbolicLink, "carindex.def"},
  };
  const GameFixture target(TargetOptions());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GameFixture source(SourceOptions());
    c.spoil(source.Folder());
    if (c.kind == ErrorKind::SymbolicLink && !fs::is_symlink(source / "tables/carindex.def")) continue;
    try {
      (void)LoadImportSource(target.Folder(), source.Folder());
      ADD_FAILURE() << "loaded";
    } catch (const Error& e) {
      EXPECT_EQ(e.Info().Kind, c.kind) << e.what();
      // The error names the spoiled table.
      EXPECT_EQ(e.Info().File.filename(), c.file);
    }
  }
}

TEST(ImportCars, ChoosesTheTextDatabaseVersionTxtNamesElseTheTargetsLanguage) {
  const GameFixture target(TargetOptions());
  struct Case {
    const char* name;
    std::vector<std::string> databases;
    const char* version;  // null: none
    const char* chosen;
  };
  // The language version.txt names is used if its database exists. Otherwise the target's
  // language, en, is used; failing that, the first database by name, where "DE" sorts before "ru".
  const Case cases[] = {
      {"named", {"ru", "en"}, "ru", "ru"},
      {"named but missing", {"de", "en"}, "ru", "en"},
      {"the target's", {"de", "en", "ru"}, nullptr, "en"},
      {"the first by name", {"ru", "DE"}, nullptr, "DE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GameFixture source(SourceOptions());
    // The source's English database is copied under each listed suffix after the original and
    // version.txt are removed.
    const std::string texts = ReadFile(source / "tables/textdb_en.def");
    fs::remove(source / "tables/textdb_en.def");
    fs::remove(source / "tables/version.txt");
    for (const std::string& suffix : c.databases)
      WriteFile(source / ("tables/textdb_" + suffix + ".def"), texts);
    if (c.version) WriteFile(source / "tables/version.txt", c.version);
    const ImportSource loaded = LoadImportSource(target.Folder(), source.Folder());
    EXPECT_TRUE(loaded.HasTextDb);
    EXPECT_EQ(loaded.Data.TextDbSuffix, c.chosen);
  }
}

TEST_F(ImportCarsTest, RefusesHostileModelNamesAndModelsThatAreNotLooseOrLinks) {
  const ImportSource original = Source();
  const GameData& data = original.Data;
  const std::vector<int> fresh = NewCars(SurveyImport(target_.Data(), target_.Folder(), original));
  ASSERT_GE(fresh.size(), 5U);
  const auto k = [&](std::size_t i) { return static_cast<std::size_t>(fresh[i]); };
  // The first two new cars get a slash in the model name and a reserved device name.
  RenameModels(data, {{k(0), "vq/evil"}, {k(1), "CON"}});
  const std::string model2 = TrimTrailingZeros(RecordOf(data, k(2)).Index.ModelName);
  // The third new car loses its first model file, and the fourth's becomes a link to a copy
  // outside the source.
  fs::remove(source_ / ("models/" + model2 + "00.4ds"));
  const std::string model3 = TrimTrailingZeros(RecordOf(data, k(3)).Index.ModelName);
  const fs::path linked = source_ / ("models/" + model3 + "00.4ds");
  testing::TempDir outside;
  fs::copy_file(linked, outside / "model.4ds");
  fs::remove(linked);
  std::error_code noLinks;  // where the system makes no links the model is simply missing
  fs::create_symlink(outside / "model.4ds", linked, noLinks);

  const ImportSource source = Source();
  const std::vector<SourceCar> survey = SurveyImport(target_.Data(), target_.Folder(), source);
  // A missing model and a linked one are both refused as SourceModelsNotLoose, naming the model
  // file; the fifth new car stays importable.
  const std::pair<std::size_t, ErrorKind> expected[] = {{0, ErrorKind::NameHasCharacter},
                                                        {1, ErrorKind::ReservedName},
                                                        {2, ErrorKind::SourceModelsNotLoose},
                                                        {3, ErrorKind::SourceModelsNotLoose}};
  for (const auto& [i, kind] : expected) {
    SCOPED_TRACE(i);
    const SourceCar& car = CarNumbered(survey, fresh[i]);
    ASSERT_EQ(car.State, SourceCarState::NotImportable) << car.Model;
    EXPECT_EQ(car.Refusal->Kind, kind);
  }
  EXPECT_EQ(CarNumbered(survey, fresh[2]).Refusal->Name, model2 + "00.4ds");
  EXPECT_EQ(CarNumbered(survey, fresh[3]).Refusal->Name, model3 + "00.4ds");
  EXPECT_EQ(CarNumbered(survey, fresh[4]).State, SourceCarState::New);
}

// Cars chosen by name need no model read to be chosen: a survey of states leaves the
// models to the plan, which reads them and comes to what a full survey would, a model
// that does not read included.
TEST_F(ImportCarsTest, SurveyOfStatesLeavesTheModelsToThePlan) {
  const std::vector<int> fresh = NewCars(SurveyImport(target_.Data(), target_.Folder(), Source()));
  ASSERT_GE(fresh.size(), 3U);
  const std::string broken =
      TrimTrailingZeros(RecordOf(Source().Data, static_cast<std::size_t>(fresh[0])).Index.ModelName);
  // Overwrites the first new car's first model file with bytes that do not read as a model, so a
  // full survey refuses that car.
  WriteFile(source_ / ("models/" + broken + "00.4ds"), "no model");
  const ImportSource source = Source();
  const std::vector<SourceCar> full = SurveyImport(target_.Data(), target_.Folder(), source);
  ASSERT_EQ(CarNumbered(full, fresh[0]).State, SourceCarState::NotImportable);

  // CarImport keeps what it has read between Survey and Plan calls; the last check below relies on
  // this.
  CarImport import(target_.Data(), target_.Folder(), source);
  // A States survey reads no models, so the broken car still shows New, new cars list no files,
  // and their notes are a prefix of the full survey's.
  const std::vector<SourceCar> states = import.Survey(SurveyDepth::States);
  ASSERT_EQ(states.size(), full.size());
  for (std::size_t i = 0; i < full.size(); ++i) {
    SCOPED_TRACE(full[i].Model);
    const SourceCar& car = states[i];
    EXPECT_EQ(car.Model, full[i].Model);
    EXPECT_EQ(car.Manufacturer, full[i].Manufacturer);
    EXPECT_EQ(car.TargetCar, full[i].TargetCar);
    EXPECT_EQ(car.State, car.Number == fresh[0] ? SourceCarState::New : full[i].State);
    if (car.State != SourceCarState::New) continue;
    EXPECT_TRUE(car.Files.empty());
    ASSERT_LE(car.Notes.size(), full[i].Notes.size());
    EXPECT_TRUE(std::equal(car.Notes.begin(), car.Notes.end(), full[i].Notes.begin()));
  }

  try {
    (void)import.Plan({fresh[0], fresh[1]});
    FAIL() << "a car with a model that does not read was planned";
  } catch (const CarNotImportableError& e) {
    EXPECT_EQ(e.Info().Number, fresh[0]);
    EXPECT_EQ(e.Reason().Kind, CarNumbered(full, fresh[0]).Refusal->Kind);
    EXPECT_EQ(e.Reason().File, source_ / ("models/" + broken + "00.4ds"));
  }
  // Planning two sound cars gives the same notes and the same asset steps, in the same order, as a
  // fresh PlanImportCars.
  const ImportPlan plan = import.Plan({fresh[1], fresh[2]});
  const ImportPlan alone = PlanImportCars(target_.Data(), target_.Folder(), source, {fresh[1], fresh[2]});
  ASSERT_EQ(plan.Cars.size(), 2U);
  for (const ImportedCar& car : plan.Cars) EXPECT_EQ(car.Notes, CarNumbered(full, car.SourceNumber).Notes);
  EXPECT_EQ(plan.Notes, alone.Notes);
  ASSERT_EQ(plan.Change.Assets.size(), alone.Change.Assets.size());
  for (std::size_t i = 0; i < plan.Change.Assets.size(); ++i) {
    EXPECT_EQ(plan.Change.Assets[i].Source, alone.Change.Assets[i].Source) << i;
    EXPECT_EQ(plan.Change.Assets[i].Target, alone.Change.Assets[i].Target) << i;
  }

  // What the plan read completes the survey; the rest is read now.
  const std::vector<SourceCar> after = import.Survey();
  for (std::size_t i = 0; i < full.size(); ++i) {
    SCOPED_TRACE(full[i].Model);
    // After a full Survey, every car agrees with the first full survey, and the broken car is
    // NotImportable again.
    EXPECT_EQ(after[i].State, full[i].State);
    EXPECT_EQ(after[i].Files, full[i].Files);
    EXPECT_EQ(after[i].Notes, full[i].Notes);
  }
}

// Game tables keep their texts in id order, which the import searches as it is; a mod's
// table in any other order is searched as well.
TEST_F(ImportCarsTest, FindsTheTextsOfASourceTableOutOfIdOrder) {
  {
    // Scoped so that this first load is done before the rewritten table is read.
    const ImportSource original = Source();
    TextTable texts = original.Data.Texts;
    std::reverse(texts.Entries.begin(), texts.Entries.end() - 1);  // the end entry stays last
    WriteFile(original.Data.Paths.TextDbPath, SaveTextDb(texts));
  }
  const ImportSource source = Source();
  const GameData& from = source.Data;
  // Confirms the rewritten table really is out of id order.
  ASSERT_FALSE(std::is_sorted(from.Texts.Entries.begin(), from.Texts.Entries.end(),
                              [](const TextEntry& a, const TextEntry& b) { return a.Id < b.Id; }));
  const ImportPlan plan = PlanImportCars(target_.Data(), target_.Folder(), source,
                                         NewCars(SurveyImport(target_.Data(), target_.Folder(), source)));
  ASSERT_FALSE(plan.Cars.empty());
  Run(plan);
  const GameData after = target_.Load();
  for (const ImportedCar& car : plan.Cars) {
    SCOPED_TRACE(car.Model);
    const CyclopediaRecord theirs = RecordOf(from, static_cast<std::size_t>(car.SourceNumber));
    const CyclopediaRecord ours = RecordOf(after, static_cast<std::size_t>(car.Number));
    EXPECT_EQ(TextWithId(after, ours.CarDataTextId), TextWithId(from, theirs.CarDataTextId));
    for (int d = 0; d < theirs.ColourSlots - 1; ++d)
      EXPECT_EQ(TextWithId(after, ours.ColourNameIds[static_cast<std::size_t>(d)]),
                TextWithId(from, theirs.ColourNameIds[static_cast<std::size_t>(d)]));
  }
}

TEST(ImportCars, AddsNoManufacturerBeyondTheThirtySecond) {
  demo::DemoOptions options = TargetOptions();
  // 31 makers leave room for exactly one more, since a manufacturer mask has 32 bits, one per
  // position.
  options.Manufacturers = 31;
  const GameFixture target(options);
  const GameFixture source(SourceOptions());
  const ImportSource loaded = LoadImportSource(target.Folder(), source.Folder());
  const std::vector<SourceCar> survey = SurveyImport(target.Data(), target.Folder(), loaded);
  std::set<std::string> added;
  std::string first;
  // Every new car that adds a maker must add the same one, the first seen. Cars whose maker would
  // be a further addition are refused, naming that maker.
  for (const SourceCar& car : survey) {
    if (car.State == SourceCarState::New && car.AddsManufacturer) {
      if (first.empty()) first = car.Manufacturer;
      EXPECT_EQ(car.Manufacturer, first);
    }
    if (car.State == SourceCarState::NotImportable && car.Refusal->Kind == ErrorKind::ManufacturerCannotBeAdded) {
      EXPECT_NE(car.Manufacturer, first);
      EXPECT_EQ(car.Refusal->Name, car.Manufacturer);
      added.insert(car.Manufacturer);
    }
  }
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(added.empty());
  const ImportPlan plan = PlanImportCars(target.Data(), target.Folder(), loaded, NewCars(survey));
  // Importing every new car adds only that maker, as the 32nd entry.
  EXPECT_EQ(plan.ManufacturersAdded, std::vector<std::string>{first});
  FileLayer files;
  RunTransaction(plan.Change, files, {});
  const GameData after = target.Load();
  EXPECT_EQ(after.Manufacturers.ItemCount, 32);
  EXPECT_EQ(after.Manufacturers.Entries.back().Name, first);
}

// The game's file system ignores letter case: two source textures of other bytes that
// would get one name in maps/ cannot both come.
TEST_F(ImportCarsTest, RefusesTwoTexturesOfOtherBytesForOneNameInMaps) {
  const ImportSource original = Source();
  const std::vector<int> fresh = NewCars(SurveyImport(target_.Data(), target_.Folder(), original));
  ASSERT_GE(fresh.size(), 2U);
  const auto modelOf = [&](int k) {
    return TrimTrailingZeros(RecordOf(original.Data, static_cast<std::size_t>(k)).Index.ModelName);
  };
  // Two new cars' first models name one texture in different letter cases, and the source holds
  // two files with those names and different bytes.
  WriteFile(source_ / ("models/" + modelOf(fresh[0]) + "00.4ds"), testing::ModelFile("a", {"Decal.bmp"}));
  WriteFile(source_ / ("models/" + modelOf(fresh[1]) + "00.4ds"), testing::ModelFile("b", {"DECAL.BMP"}));
  WriteFile(source_ / "maps/Decal.bmp", "BM one");
  WriteFile(source_ / "maps/DECAL.BMP", "BM two");
  // Where the file system folds case, the second write replaced the first, so the case cannot be
  // set up.
  if (ReadFile(source_ / "maps/Decal.bmp") == "BM two") GTEST_SKIP() << "this file system ignores letter case";
  const ImportSource source = Source();
  // Either car alone imports.
  EXPECT_EQ(PlanImportCars(target_.Data(), target_.Folder(), source, {fresh[0]}).Cars.size(), 1U);
  try {
    (void)PlanImportCars(target_.Data(), target_.Folder(), source, {fresh[0], fresh[1]});
    FAIL() << "planned";
  } catch (const InvalidInputError& e) {
    // Together they collide, and the error names the second spelling's source file.
    EXPECT_EQ(e.Info().Kind, ErrorKind::SourcesCollide);
    EXPECT_EQ(e.Info().File, source_ / "maps/DECAL.BMP");
  }
  // With equal bytes, the two spellings can share one file in maps/.
  WriteFile(source_ / "maps/DECAL.BMP", "BM one");
  EXPECT_EQ(PlanImportCars(target_.Data(), target_.Folder(), Source(), {fresh[0], fresh[1]}).Cars.size(), 2U);
}
}  // namespace
}  // namespace vehiquo
