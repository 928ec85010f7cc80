/*
 * Tests the add-car operation from both ends. A fixture writes source models, textures and a
 * preview into a temporary folder and builds a NewCar from them. Tests either plan with PlanAddCar
 * and read the rendered tables, or run the plan through RunTransaction and reload the game folder
 * to compare before with after. Checks cover the four tables the car enters, the files installed
 * under game names, the driving-choice bytes and the manufacturer mask bit. Refusals of bad input,
 * broken tables, unusable texture names and missing sources must leave the folder as it was.
 */
#include "core/ops/addcar.h"

#include <gtest/gtest.h>

#include <tuple>

#include "core/change/transaction.h"
#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "manifest/fieldname.h"
#include "support/gamefixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::GameFixture;
using testing::ReadFile;
using testing::TableNamed;
using testing::TempDir;
using testing::WriteFile;

// Each test gets a fresh source folder and game folder, and the constructor fills the source
// folder before any test calls Car(). A test can therefore rely on every path Car() names
// existing.
class AddCarTest : public ::testing::Test {
 protected:
  AddCarTest() {
    // The three model files get distinct contents, so a test can tell from an installed file's
    // bytes which source it came from.
    WriteFile(sources_ / "body.4ds", testing::ModelFile("body", {"paint.tga", "wheel.tga"}));
    WriteFile(sources_ / "blue.4ds", testing::ModelFile("blue", {"wheel.tga"}));
    WriteFile(sources_ / "boom.4ds", testing::ModelFile("boom"));
    WriteFile(sources_ / "preview.bmp", "BM preview");
    WriteFile(sources_ / "a/paint.tga", "paint a");
    WriteFile(sources_ / "b/paint.tga", "paint a");  // one file: the same name and bytes
    WriteFile(sources_ / "wheel.tga", "wheel");
  }

  // Builds a car that passes every check, with the given number of colours. Even-indexed colours
  // use body.4ds and odd ones blue.4ds, so three colours give body, blue, body. Colour 0 gets both
  // paint.tga files, which must install as one file. Needs colours of at least 1, because
  // Colours[0] is written below.
  NewCar Car(int colours = 2) const {
    NewCar car;
    car.CarName = "Vantage Spirit";
    car.ModelName = "vq_spirit";
    // Manufacturer and TemplateVehicle are list indexes (later read as Manufacturers.Entries[2]
    // and Vehicles[4]). ShadowCar is a 1-based car position whose record starts at 3 * rc.
    car.Manufacturer = 2;
    car.TemplateVehicle = 4;
    for (int i = 0; i < colours; ++i)
      car.Colours.push_back(
          {"Colour " + std::to_string(i + 1), sources_ / (i % 2 ? "blue.4ds" : "body.4ds"), {}});
    car.Colours[0].Textures = {sources_ / "a/paint.tga", sources_ / "b/paint.tga"};
    car.CommonTextures = {sources_ / "wheel.tga"};
    car.ExplosionFile = sources_ / "boom.4ds";
    car.Preview = PreviewChoice::OwnFile;
    car.PreviewFile = sources_ / "preview.bmp";
    car.ShadowCar = 3;
    // The six fields are joined with '~' into one text, and empty fields stay as empty slots:
    // "1200~180~~~~x".
    car.CarData = {"1200", "180", "", "", "", "x"};
    return car;
  }

  // Applies the plan to the fixture's game folder with default options, using a fresh FileLayer
  // for each call.
  void Add(const NewCar& car) {
    FileLayer files;
    RunTransaction(PlanAddCar(game_.Data(), game_.Folder(), car), files, {});
  }

  TempDir sources_;
  GameFixture game_;
};

TEST_F(AddCarTest, RegistersTheCarInAllFourTables) {
  const GameData before = game_.Load();
  const NewCar car = Car();
  Add(car);
  const GameData after = game_.Load();

  // With n cars, the old end block sat at record n + 1. The new car fills that slot, and a fresh
  // zero block follows at n + 2.
  const std::size_t n = before.Cars.size();
  ASSERT_EQ(after.Cars.size(), n + 1);
  EXPECT_EQ(after.Cars.back(), "Vantage Spirit");
  const auto rc = static_cast<std::size_t>(after.CyclopediaRecordSize);
  const auto ri = static_cast<std::size_t>(after.CarIndexRecordSize);
  EXPECT_EQ(after.CarCyclopediaBytes.size(), before.CarCyclopediaBytes.size() + rc);
  EXPECT_EQ(after.CarIndexBytes.size(), before.CarIndexBytes.size() + ri);
  // Everything before the old end block is untouched; the files end with a zero block.
  EXPECT_EQ(after.CarIndexBytes.substr(0, (n + 1) * ri), before.CarIndexBytes.substr(0, (n + 1) * ri));
  EXPECT_EQ(after.CarIndexBytes.substr((n + 2) * ri), std::string(ri, '\0'));
  EXPECT_EQ(after.CarCyclopediaBytes.substr((n + 2) * rc), std::string(rc, '\0'));

  const CyclopediaRecord record = CyclopediaRecord::Parse(
      std::string_view(after.CarCyclopediaBytes).substr((n + 1) * rc, rc), static_cast<int>(ri));
  EXPECT_EQ(TrimTrailingZeros(record.Index.ModelName), "vq_spirit");
  EXPECT_EQ(TrimTrailingZeros(record.Index.ExplosionModelName), "vq_spirit.i3d");
  // The shadow name is copied byte for byte from car 3's 32-byte field at offset 64.
  EXPECT_EQ(record.Index.ShadowModelName, before.CarCyclopediaBytes.substr(3 * rc + 64, 32));
  // The mask bit comes from the manufacturer's menu position minus one, not from its list index.
  // In this game entry 2 has position 3, which gives bit 2, value 4.
  EXPECT_EQ(record.Index.ManufacturerMask, 1U << (before.Manufacturers.Entries[2].Position - 1));
  // There is one more slot than there are colours: two colours give 3 here, and one colour gives 2
  // in a later test. The unused third name id stays 0.
  EXPECT_EQ(record.ColourSlots, 3);
  EXPECT_EQ(record.ColourNameIds[2], 0U);
  // The index record is the encyclopedia record's first part.
  EXPECT_EQ(after.CarIndexBytes.substr((n + 1) * ri, ri), after.CarCyclopediaBytes.substr((n + 1) * rc, ri));

  // Texts: car data first, then the colours, all before the end entry.
  const auto& texts = after.Texts.Entries;
  // Three entries are added, one for the car data and one per colour, and the end entry stays
  // last.
  ASSERT_EQ(texts.size(), before.Texts.Entries.size() + 3);
  EXPECT_EQ(texts.back().Id, kEndEntryId);
  // The entry just before the end entry holds the highest used id, and new ids count on from it.
  const std::int32_t lastId = before.Texts.Entries[before.Texts.Entries.size() - 2].Id;
  EXPECT_EQ(texts[texts.size() - 4], (TextEntry{lastId + 1, "1200~180~~~~x"}));
  EXPECT_EQ(texts[texts.size() - 3], (TextEntry{lastId + 2, "Colour 1"}));
  EXPECT_EQ(record.CarDataTextId, static_cast<std::uint32_t>(lastId + 1));
  EXPECT_EQ(record.ColourNameIds[0], static_cast<std::uint32_t>(lastId + 2));
  EXPECT_EQ(record.ColourNameIds[1], static_cast<std::uint32_t>(lastId + 3));

  // Vehicle list: the template record appended under the new name, count up by one.
  ASSERT_EQ(after.Vehicles.size(), before.Vehicles.size() + 1);
  // The int32 at offset 4 rises by one, and it is the only header field the last check leaves out.
  EXPECT_EQ(ReadInt32(after.VehiclesBytes, 4), ReadInt32(before.VehiclesBytes, 4) + 1);
  EXPECT_EQ(after.Vehicles.back().ModelName, "vq_spirit");
  EXPECT_EQ(after.VehicleNames.back(), "Vantage Spirit");
  const VehicleRecord& templ = before.Vehicles[4];
  // The expected record is the template vehicle's bytes with the 32-byte name at offset 4 replaced
  // by the padded model name. The listed bytes are what NewCar's default driving choices write at
  // the offsets DrivingChoicesWriteTheirBytes checks.
  std::string expected = before.VehiclesBytes.substr(templ.Offset, templ.Size());
  expected.replace(4, 32, PadName32("vq_spirit"));
  for (auto [offset, value] : std::initializer_list<std::pair<std::size_t, char>>{
           {428, 0}, {547, 1}, {429, 1}, {548, 0}, {430, 0}, {549, 1}, {1570, 1}, {1571, 0x0C}})
    expected[offset] = value;
  // The new record is appended at the old end of the file.
  EXPECT_EQ(after.VehiclesBytes.substr(before.VehiclesBytes.size()), expected);
  // Everything from offset 8 onward is unchanged, so the old records are kept in place.
  EXPECT_EQ(after.VehiclesBytes.substr(8, before.VehiclesBytes.size() - 8), before.VehiclesBytes.substr(8));
}

// Each colour i installs as <model>0i and <model>1i. Colours 0 and 2 come from body.4ds, and
// colour 1's 01 file from blue.4ds. No 03 file exists for three colours, and the explosion file
// takes the bare model name.
TEST_F(AddCarTest, InstallsEveryFileUnderItsGameName) {
  Add(Car(3));
  EXPECT_EQ(ReadFile(game_ / "models/vq_spirit.4ds"), ReadFile(sources_ / "boom.4ds"));
  for (const char* name : {"vq_spirit00.4ds", "vq_spirit10.4ds", "vq_spirit02.4ds", "vq_spirit12.4ds"})
    EXPECT_EQ(ReadFile(game_ / "models" / name), ReadFile(sources_ / "body.4ds")) << name;
  EXPECT_EQ(ReadFile(game_ / "models/vq_spirit01.4ds"), ReadFile(sources_ / "blue.4ds"));
  EXPECT_FALSE(fs::exists(game_ / "models/vq_spirit03.4ds"));
  // The preview is named after the new car's 1-based position, the car count plus one, which is 13
  // here. Textures keep their own names, and the two paint.tga sources land as one file.
  EXPECT_EQ(ReadFile(game_ / "maps/car13.bmp"), "BM preview");
  EXPECT_EQ(ReadFile(game_ / "maps/paint.tga"), "paint a");
  EXPECT_EQ(ReadFile(game_ / "maps/wheel.tga"), "wheel");
}

TEST_F(AddCarTest, DrivingChoicesWriteTheirBytes) {
  struct Case {
    Drive drive;
    Steering steering;
    Handbrake handbrake;
    bool convertible;
    Exhaust exhaust;
    std::array<char, 8> bytes;  // 428, 429, 430, 547, 548, 549, 1570, 1571
  };
  // Each bytes array is listed in the order of the offsets array below, not in ascending offset
  // order.
  const Case cases[] = {
      {Drive::Front, Steering::Front, Handbrake::Front, true, Exhaust::Black, {1, 1, 1, 0, 0, 0, 0, 0x0F}},
      {Drive::All, Steering::Both, Handbrake::Both, false, Exhaust::Flames, {1, 1, 1, 1, 1, 1, 1, 0x15}},
      {Drive::Rear, Steering::Rear, Handbrake::None, false, Exhaust::None, {0, 0, 0, 1, 1, 0, 1, 0}},
  };
  const GameData data = game_.Load();
  for (const Case& c : cases) {
    NewCar car = Car();
    car.DriveWheels = c.drive;
    car.SteeringWheels = c.steering;
    car.HandbrakeWheels = c.handbrake;
    car.Convertible = c.convertible;
    car.ExhaustFumes = c.exhaust;
    // Only plans and renders, so nothing is written. The same loaded data serves every case.
    const ChangePlan plan = PlanAddCar(data, game_.Folder(), car);
    const std::string vehicles = RenderNext(TableNamed(plan, "vehicles.bin"));
    // The new vehicle record starts at the old file size, so every offset is relative to that
    // record.
    const std::size_t at = data.VehiclesBytes.size();
    const std::size_t offsets[] = {428, 429, 430, 547, 548, 549, 1570, 1571};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(vehicles[at + offsets[i]], c.bytes[i]) << offsets[i];
  }
}

// Positions are 1-based. The explosion name is copied from car 5's record at offset 32, and no
// explosion model file is installed. The preview is a copy of car03.bmp.
TEST_F(AddCarTest, ExistingExplosionAndPreviewComeFromTheCarAtThatPosition) {
  NewCar car = Car(1);
  car.Explosion = ExplosionChoice::ExistingCar;
  car.ExplosionCar = 5;
  car.Preview = PreviewChoice::ExistingCar;
  car.PreviewCar = 3;
  const GameData before = game_.Load();
  Add(car);
  const GameData after = game_.Load();
  const auto rc = static_cast<std::size_t>(after.CyclopediaRecordSize);
  // The new car is last, and with records at car position times rc it starts at the new car count
  // times rc.
  const std::size_t p = after.Cars.size() * rc;
  EXPECT_EQ(after.CarCyclopediaBytes.substr(p + 32, 32), before.CarCyclopediaBytes.substr(5 * rc + 32, 32));
  EXPECT_FALSE(fs::exists(game_ / "models/vq_spirit.4ds"));
  EXPECT_EQ(ReadFile(game_ / "maps/car13.bmp"), ReadFile(game_ / "maps/car03.bmp"));
  // The byte right after the index part holds the colour slots.
  EXPECT_EQ(after.CarCyclopediaBytes[p + static_cast<std::size_t>(after.CarIndexRecordSize)],
            2);  // one colour
}

TEST_F(AddCarTest, ManufacturerMaskUsesTheMenuItemPosition) {
  const GameData data = game_.Load();
  // In this ungapped game Entries[k].Position is k + 1, so the bit equals the list index: 0 gives
  // 1, and 5 gives 32.
  for (int position : {0, 5}) {
    NewCar car = Car();
    car.Manufacturer = position;
    const ChangePlan plan = PlanAddCar(data, game_.Folder(), car);
    const std::string cyclopedia = RenderNext(TableNamed(plan, "carcyclopedia.def"));
    // The new record takes the old end block's place, one record before the old end of the file.
    const std::size_t p =
        data.CarCyclopediaBytes.size() - static_cast<std::size_t>(data.CyclopediaRecordSize);
    EXPECT_EQ(ReadUInt32(cyclopedia, p + 128), 1U << position);
  }
}

// Past a menu item without a text, the third list entry is menu item 4: the bit is the item's.
TEST_F(AddCarTest, ManufacturerMaskFollowsTheMenuItemPastAnItemWithoutText) {
  // Item 2 has no text, so list entry 2 is menu item 4 and its mask bit is 3.
  const GameFixture gapped(testing::WithUntitledMenuItem(testing::SmallGame(), 2));
  const GameData data = gapped.Load();
  NewCar car = Car();
  car.Manufacturer = 2;
  ASSERT_EQ(data.Manufacturers.Entries[2].Position, 4);
  const ChangePlan plan = PlanAddCar(data, gapped.Folder(), car);
  // Both tables must carry the same mask at the same offset. Holding the bytes through pointers
  // avoids copying the tables for each row.
  for (const auto& [table, bytes, recordSize] : {
           std::tuple{"carcyclopedia.def", &data.CarCyclopediaBytes, data.CyclopediaRecordSize},
           std::tuple{"carindex.def", &data.CarIndexBytes, data.CarIndexRecordSize},
       }) {
    const std::size_t record = bytes->size() - static_cast<std::size_t>(recordSize);  // the new car's
    EXPECT_EQ(ReadUInt32(RenderNext(TableNamed(plan, table)), record + kManufacturerMaskOffset), 1U << 3)
        << table;
  }
}

#ifndef _WIN32
// A texture keeps its own file name in maps/, so that name must be one plain name on
// every platform: on Linux a backslash or colon is part of a name, on Windows it leads
// elsewhere. (Windows cannot make files of such names at all.)
TEST_F(AddCarTest, TextureNamesThatAreNotPlainNamesAreRefused) {
  struct Case {
    const char* name;
    ErrorKind kind;
  };
  // Every bad name is put into colour 1's textures, so each refusal must name ColourTexture with
  // index 1.
  const Case cases[] = {
      {"..\\tables\\menu.def", ErrorKind::NameHasDots},
      {"sub\\paint.tga", ErrorKind::NameHasCharacter},
      {"c:paint.tga", ErrorKind::NameHasCharacter},
      {"paint.tga.", ErrorKind::NameHasCharacter},
      {"paint.tga ", ErrorKind::NameHasCharacter},
      {"CON.tga", ErrorKind::ReservedName},
      {"lpt1", ErrorKind::ReservedName},
      {"esc\x1B.tga", ErrorKind::NameHasControl},
  };
  const GameData data = game_.Load();
  for (const Case& c : cases) {
    // The file is written for real so that the refusal comes from the name and not from a missing
    // source.
    WriteFile(sources_ / c.name, "hostile");
    NewCar car = Car();
    car.Colours[1].Textures = {sources_ / c.name};
    try {
      (void)PlanAddCar(data, game_.Folder(), car);
      ADD_FAILURE() << c.name << " accepted";
    } catch (const InvalidInputError& e) {
      EXPECT_EQ(e.Kind(), c.kind) << c.name << ": " << e.what();
      EXPECT_EQ(e.Info().Field.Input, InputField::ColourTexture) << c.name;
      EXPECT_EQ(e.Info().Field.Index, 1) << c.name;
    }
  }
  // A name of 201 characters among the common textures is refused as well. No particular kind is
  // checked for it.
  WriteFile(sources_ / std::string(201, 'n'), "long");
  NewCar car = Car();
  car.CommonTextures = {sources_ / std::string(201, 'n')};
  EXPECT_THROW((void)PlanAddCar(data, game_.Folder(), car), InvalidInputError);
}
#endif

// The game's file system ignores letter case, so "skins.tga" names an existing "Skins.tga"
// and a folder of that name is never replaced.
TEST_F(AddCarTest, ATextureNamedLikeAFolderOfMapsIsRefusedWithNothingChanged) {
  // The folder differs from the texture name only in letter case. Planning accepts it, and the
  // transaction's preflight refuses it before any write.
  fs::create_directories(game_ / "maps/Skins.tga/inner");
  WriteFile(game_ / "maps/Skins.tga/inner/keep.bmp", "the player's");
  WriteFile(sources_ / "skins.tga", "texture");
  NewCar car = Car();
  car.CommonTextures = {sources_ / "skins.tga"};
  const auto before = testing::Snapshot(game_.Folder());
  FileLayer files;
  try {
    RunTransaction(PlanAddCar(game_.Data(), game_.Folder(), car), files, {});
    FAIL() << "a folder was taken for a texture";
  } catch (const PreflightError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::DirectoryInTheWay);
  }
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game_.Folder())), "");
}

TEST_F(AddCarTest, BadInputIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* field;
    std::function<void(NewCar&)> change;
  };
  // Each case spoils one field of an otherwise valid car. The error's field, spelled as the
  // manifest names it, must match. Too many common textures names no field, so an empty string is
  // expected.
  const Case cases[] = {
      {"name", [](NewCar& c) { c.CarName = std::string(33, 'x'); }},
      {"name", [](NewCar& c) { c.CarName.clear(); }},
      {"model", [](NewCar& c) { c.ModelName = std::string(29, 'x'); }},
      {"model", [](NewCar& c) { c.ModelName = "..\\..\\evil"; }},
      {"model", [](NewCar& c) { c.ModelName = "sub/dir"; }},
      {"model", [](NewCar& c) { c.ModelName = "c:car"; }},
      {"model", [](NewCar& c) { c.ModelName = "tab\tname"; }},
      {"colours", [](NewCar& c) { c.Colours.clear(); }},
      {"colours", [](NewCar& c) { c.Colours.resize(6, c.Colours[0]); }},
      {"manufacturer", [](NewCar& c) { c.Manufacturer = 6; }},
      {"properties_of", [](NewCar& c) { c.TemplateVehicle = -1; }},
      {"shadow_of", [](NewCar& c) { c.ShadowCar = 13; }},
      {"explosion.car", [](NewCar& c) { c.Explosion = ExplosionChoice::ExistingCar, c.ExplosionCar = 0; }},
      {"explosion.file", [](NewCar& c) { c.ExplosionFile.clear(); }},
      {"model", [](NewCar& c) { c.ModelName = "con"; }},
      {"colours[1].name", [](NewCar& c) { c.Colours[1].Name = std::string(65, 'x'); }},
      {"car_data[5]", [](NewCar& c) { c.CarData[5] = std::string(101, 'x'); }},
      {"", [](NewCar& c) { c.CommonTextures.assign(257, c.CommonTextures[0]); }},
  };
  // The data is loaded once, and since these cases only plan, no case can affect the next one.
  const GameData data = game_.Load();
  for (const Case& c : cases) {
    NewCar car = Car();
    c.change(car);
    try {
      (void)PlanAddCar(data, game_.Folder(), car);
      ADD_FAILURE() << c.field << " accepted";
    } catch (const InvalidInputError& e) {
      EXPECT_EQ(ManifestFieldName(e.Info().Field), c.field) << e.what();
    }
  }
}

TEST_F(AddCarTest, TablesThatWouldBreakAreRefused) {
  // Each case alters a copy of the loaded data, never the folder, so the refusal comes from the
  // tables alone.
  GameData data = game_.Load();
  GameData shortVehicle = data;
  shortVehicle.Vehicles[4].BodyLength = 1500;
  EXPECT_THROW((void)PlanAddCar(shortVehicle, game_.Folder(), Car()), InvalidInputError);
  GameData mismatched = data;
  mismatched.CyclopediaRecordSize = 204;
  EXPECT_THROW((void)PlanAddCar(mismatched, game_.Folder(), Car()), InvalidInputError);
  GameData farMaker = data;
  // Position 33 would need bit 32, which does not fit the 32-bit mask.
  farMaker.Manufacturers.Entries[2].Position = 33;
  EXPECT_THROW((void)PlanAddCar(farMaker, game_.Folder(), Car()), InvalidInputError);
}

// The plan is accepted, and the missing source is only found when the transaction checks its files
// before writing anything.
TEST_F(AddCarTest, MissingSourceFileIsRefusedWithNothingWritten) {
  NewCar car = Car();
  car.Colours[1].ModelFile = sources_ / "missing.4ds";
  const auto before = testing::Snapshot(game_.Folder());
  FileLayer files;
  EXPECT_THROW(RunTransaction(PlanAddCar(game_.Data(), game_.Folder(), car), files, {}), PreflightError);
  EXPECT_EQ(testing::Differences(before, testing::Snapshot(game_.Folder())), "");
}

// Numbers below ten get a leading zero, and larger numbers are neither cut nor padded.
TEST(PreviewNumber, HasALeadingZeroBelowTen) {
  EXPECT_EQ(PreviewNumber(7), "07");
  EXPECT_EQ(PreviewNumber(9), "09");
  EXPECT_EQ(PreviewNumber(10), "10");
  EXPECT_EQ(PreviewNumber(123), "123");
}

}  // namespace
}  // namespace vehiquo
