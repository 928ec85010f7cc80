#include "app/panels/cardraft.h"

#include <gtest/gtest.h>

#include <functional>

namespace vehiquo::app {
namespace {

namespace fs = std::filesystem;

constexpr GameLists kLists{.Manufacturers = 4, .Vehicles = 6, .Cars = 5};

// Page 1 filled in for `colours` colours, rows complete as far as `complete`.
CarDraft Filled(int colours, int complete) {
  CarDraft draft = FreshDraft(kLists);
  draft.CarName = "Spirit GT";
  draft.ModelName = "vq_spirit";
  draft.ColourChoice = colours - 1;
  for (int k = 0; k < complete; ++k) {
    DraftColour& row = draft.Colours[static_cast<std::size_t>(k)];
    row.Name = "Colour " + std::to_string(k + 1);
    row.ModelFile = "kit/body.4ds";
    ChooseTextures(draft, k, {"kit/paint.tga"});
  }
  return draft;
}

TEST(CarDraft, NextOnEachPageNeedsWhatThePageAsks) {
  struct Case {
    const char* name;
    std::function<void(CarDraft&)> change;
    bool page1;
    bool page2;
  };
  const Case cases[] = {
      {"complete", [](CarDraft&) {}, true, true},
      {"no car name", [](CarDraft& d) { d.CarName.clear(); }, false, true},
      {"no model name", [](CarDraft& d) { d.ModelName.clear(); }, false, true},
      {"a colour without a name", [](CarDraft& d) { d.Colours[1].Name.clear(); }, true, false},
      {"a colour without a model", [](CarDraft& d) { d.Colours[1].ModelFile.clear(); }, true, false},
      {"a colour whose textures were emptied", [](CarDraft& d) { d.Colours[1].TexturesShown = false; }, true,
       false},
      {"a colour more than filled", [](CarDraft& d) { d.ColourChoice = 2; }, true, false},
      {"rows past the count do not count", [](CarDraft& d) { d.Colours[2].Name = "half"; }, true, true},
      {"no colour count", [](CarDraft& d) { d.ColourChoice = -1; }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CarDraft draft = Filled(2, 2);
    c.change(draft);
    EXPECT_EQ(MayLeavePage1(draft), c.page1);
    EXPECT_EQ(MayLeavePage2(draft), c.page2);
  }
}

// Fewer colours empty the rows past them; more colours ask for those rows' files again,
// although the files last chosen stay with the row.
TEST(CarDraft, LeavingPageOneLaysPageTwoOutForTheColourCount) {
  CarDraft draft = Filled(4, 4);
  GoNext(draft);
  EXPECT_EQ(draft.Page, 2);
  EXPECT_TRUE(MayLeavePage2(draft));
  GoBack(draft);
  draft.ColourChoice = 1;
  GoNext(draft);
  EXPECT_TRUE(MayLeavePage2(draft));
  EXPECT_EQ(draft.Colours[1].Name, "Colour 2");
  EXPECT_EQ(draft.Colours[3].Name, "");
  EXPECT_EQ(draft.Colours[3].ModelFile, fs::path());
  EXPECT_EQ(draft.Colours[3].Textures, std::vector<fs::path>{"kit/paint.tga"});
  EXPECT_EQ(ControlsFor(draft, GameState::TakesChanges).OpenRows, 2);

  GoBack(draft);
  draft.ColourChoice = 3;
  GoNext(draft);
  EXPECT_FALSE(MayLeavePage2(draft));
  EXPECT_EQ(CarFromDraft(draft, CodePage::Windows1252).Colours.size(), 4U);
  GoNext(draft);
  GoNext(draft);
  EXPECT_EQ(draft.Page, kWizardPages);
}

TEST(CarDraft, AddCarWaitsForAnExplosionModelAndSaysWhy) {
  CarDraft draft = Filled(1, 1);
  draft.Page = 3;
  EXPECT_FALSE(MayAdd(draft));
  EXPECT_EQ(AddRefusal(draft), WizardReason::NoExplosionFile);
  EXPECT_EQ(ForwardRefusal(draft, GameState::TakesChanges), WizardReason::NoExplosionFile);
  EXPECT_EQ(ForwardRefusal(draft, GameState::NotLoaded), WizardReason::NoGame);

  draft.ExplosionFile = "kit/boom.4ds";
  EXPECT_TRUE(MayAdd(draft));
  EXPECT_EQ(ForwardRefusal(draft, GameState::TakesChanges), WizardReason::None);

  // Another car's model forgets the own file, so going back to it waits again.
  ChooseOwnExplosion(draft, false);
  EXPECT_TRUE(MayAdd(draft));
  EXPECT_FALSE(ControlsFor(draft, GameState::TakesChanges).ExplosionFileField);
  ChooseOwnExplosion(draft, true);
  EXPECT_FALSE(MayAdd(draft));

  // Only page 3 says it.
  GoBack(draft);
  EXPECT_EQ(AddRefusal(draft), WizardReason::NoExplosionFile);
  EXPECT_EQ(ForwardRefusal(draft, GameState::TakesChanges), WizardReason::None);
}

// A real car's kit mostly holds none of the textures its model names: the game has them.
TEST(CarDraft, AColourWhoseTexturesAllComeFromTheGamePassesWithNoneOfItsOwn) {
  CarDraft draft = Filled(2, 1);
  draft.Page = 2;
  draft.Colours[1].Name = "Night Black";
  EXPECT_EQ(Page2Refusal(draft), WizardReason::NoColourModel);
  EXPECT_EQ(IncompleteColour(draft), 1);
  ChooseModel(
      draft, 1, "kit/black.4ds",
      {.Asked = {"BODY.TGA", "ENV2.BMP"}, .Found = {}, .Missing = {"ENV2.BMP"}, .InGame = {"BODY.TGA"}});
  EXPECT_TRUE(draft.Colours[1].Textures.empty());
  EXPECT_EQ(Page2Refusal(draft), WizardReason::None);
  EXPECT_EQ(IncompleteColour(draft), -1);
  EXPECT_TRUE(ControlsFor(draft, GameState::TakesChanges).Page2Next);
  EXPECT_TRUE(CarFromDraft(draft, CodePage::Windows1252).Colours[1].Textures.empty());

  // Without a model nothing is known of its textures: the row still waits for one.
  draft.Colours[1].ModelFile.clear();
  draft.Colours[1].TexturesShown = false;
  EXPECT_EQ(Page2Refusal(draft), WizardReason::NoColourModel);
  draft.Colours[1].ModelFile = "kit/black.4ds";
  EXPECT_EQ(Page2Refusal(draft), WizardReason::NoColourTextures);
  draft.Colours[0].Name.clear();
  EXPECT_EQ(Page2Refusal(draft), WizardReason::NoColourName);
  EXPECT_EQ(IncompleteColour(draft), 0);
}

TEST(CarDraft, TexturesComeFromTheCarThenTheGamesMapsThenNowhere) {
  CarDraft draft = Filled(3, 0);
  draft.Page = 2;
  // Colour 1's kit brings its paint and the glass; colour 2's brings nothing of its own.
  ChooseModel(draft, 0, "kit/red.4ds",
              {.Asked = {"red.tga", "GLASS.TGA", "tyre.bmp"},
               .Found = {"kit/maps/red.tga", "kit/maps/glass.tga"},
               .Missing = {},
               .InGame = {"tyre.bmp"}});
  ChooseModel(draft, 1, "kit/black.4ds",
              {.Asked = {"black.tga", "glass.tga", "TYRE.BMP", "env2.bmp"},
               .Found = {},
               .Missing = {"black.tga", "env2.bmp"},
               .InGame = {"TYRE.BMP"}});
  TextureSupply supply = SupplyOf(draft);
  EXPECT_EQ(supply.Asked, 5);
  EXPECT_EQ(supply.FromGame, std::vector<std::string>{"tyre.bmp"});
  EXPECT_EQ(supply.Unprovided, (std::vector<std::string>{"black.tga", "env2.bmp"}));

  // Files chosen by hand count by their names, a common one for every colour.
  ChooseTextures(draft, kCommonTexturesRow, {"other/ENV2.BMP"});
  ChooseTextures(draft, 0, {"other/red.tga", "other/Black.tga"});
  supply = SupplyOf(draft);
  EXPECT_EQ(supply.FromGame, (std::vector<std::string>{"tyre.bmp"}));
  EXPECT_EQ(supply.Unprovided, std::vector<std::string>{"GLASS.TGA"});

  // Only the colours in use ask.
  draft.ColourChoice = 0;
  supply = SupplyOf(draft);
  EXPECT_EQ(supply.Asked, 3);
  EXPECT_EQ(supply.Unprovided, std::vector<std::string>{"GLASS.TGA"});
  // Leaving page 1 forgets what the rows past the count asked for.
  draft.Page = 1;
  GoNext(draft);
  draft.ColourChoice = 2;
  EXPECT_TRUE(draft.Colours[1].AskedTextures.empty());
}

// The game's answer about a name counts only for the name it was asked about.
TEST(CarDraft, AModelNameTheGameRefusesClosesNextAndAdd) {
  CarDraft draft = Filled(1, 1);
  draft.ExplosionFile = "kit/boom.4ds";
  const ErrorInfo taken{.Kind = ErrorKind::ModelNameTaken, .Field = {InputField::ModelName}, .Number = 3};
  draft.ModelNameAnswer = {.Name = draft.ModelName, .Refusal = taken};
  EXPECT_EQ(Page1Refusal(draft), WizardReason::ModelNameRefused);
  EXPECT_FALSE(ControlsFor(draft, GameState::TakesChanges).Page1Next);
  draft.Page = 3;  // an opened car lands here
  EXPECT_EQ(AddRefusal(draft), WizardReason::ModelNameRefused);
  EXPECT_EQ(ForwardRefusal(draft, GameState::TakesChanges), WizardReason::ModelNameRefused);
  EXPECT_EQ(ForwardRefusal(draft, GameState::RefusesChanges), WizardReason::ChangesRefused);
  draft.ModelName += "2";
  EXPECT_FALSE(ModelNameRefusalOf(draft));
  EXPECT_TRUE(MayAdd(draft));
  EXPECT_TRUE(MayLeavePage1(draft));
  draft.CarName.clear();
  EXPECT_EQ(Page1Refusal(draft), WizardReason::NoCarName);
}

// Whatever the draft, a closed forward button has a reason to give, and an open one none.
TEST(CarDraft, AClosedForwardButtonAlwaysHasAReason) {
  std::vector<CarDraft> drafts = {CarDraft{}, FreshDraft(kLists), Filled(2, 1), Filled(2, 2), Filled(5, 5)};
  CarDraft named = Filled(1, 1);
  named.ModelNameAnswer = {.Name = named.ModelName,
                           .Refusal = ErrorInfo{.Kind = ErrorKind::ModelNameOfVehicle}};
  drafts.push_back(named);
  CarDraft fromGame = Filled(1, 0);
  fromGame.Colours[0].Name = "Red";
  ChooseModel(fromGame, 0, "kit/red.4ds", {.Asked = {"a.tga"}});
  drafts.push_back(fromGame);
  for (std::size_t d = 0; d < drafts.size(); ++d)
    for (bool explosion : {false, true})
      for (int page = 1; page <= kWizardPages; ++page)
        for (GameState game : {GameState::NotLoaded, GameState::RefusesChanges, GameState::TakesChanges}) {
          CarDraft draft = drafts[d];
          draft.Page = page;
          if (explosion) draft.ExplosionFile = "kit/boom.4ds";
          SCOPED_TRACE(::testing::Message() << "draft " << d << " page " << page << " explosion " << explosion
                                            << " state " << static_cast<int>(game));
          const WizardControls open = ControlsFor(draft, game);
          const bool forward = page == 1 ? open.Page1Next : page == 2 ? open.Page2Next : open.Add;
          EXPECT_EQ(forward, ForwardRefusal(draft, game) == WizardReason::None);
        }
}

TEST(CarDraft, NothingIsOpenWithoutAGame) {
  const CarDraft draft = Filled(1, 1);
  const WizardControls loaded = ControlsFor(draft, GameState::TakesChanges);
  EXPECT_TRUE(loaded.Page1Inputs);
  EXPECT_TRUE(loaded.Page1Next);
  const WizardControls none = ControlsFor(draft, GameState::NotLoaded);
  EXPECT_FALSE(none.Page1Inputs);
  EXPECT_FALSE(none.Page1Next);
  EXPECT_EQ(ForwardRefusal(CarDraft{}, GameState::NotLoaded), WizardReason::NoGame);
  EXPECT_EQ(ControlsFor(CarDraft{}, GameState::NotLoaded).OpenRows, 1);
}

// A game that refuses changes lets the player look at every page (an opened car, for
// one) but leads to no button it would refuse, on any page, and says why on each.
TEST(CarDraft, AGameThatRefusesChangesLeadsToNoAdd) {
  CarDraft draft = Filled(2, 2);
  draft.ExplosionFile = "kit/boom.4ds";
  for (int page = 1; page <= kWizardPages; ++page) {
    draft.Page = page;
    SCOPED_TRACE(page);
    const WizardControls refused = ControlsFor(draft, GameState::RefusesChanges);
    EXPECT_TRUE(refused.Page1Inputs);
    EXPECT_FALSE(refused.Page1Next);
    EXPECT_FALSE(refused.Page2Next);
    EXPECT_FALSE(refused.Add);
    EXPECT_EQ(ForwardRefusal(draft, GameState::RefusesChanges), WizardReason::ChangesRefused);
    const WizardControls open = ControlsFor(draft, GameState::TakesChanges);
    EXPECT_TRUE(open.Page1Next && open.Page2Next && open.Add);
  }
}

// A fresh draft chooses what the core's input chooses by default.
TEST(CarDraft, AFreshDraftHasTheDefaultsOfANewCar) {
  const NewCar fresh = CarFromDraft(FreshDraft(kLists), CodePage::Windows1252);
  const NewCar defaults;
  EXPECT_EQ(fresh.Manufacturer, 0);
  EXPECT_EQ(fresh.TemplateVehicle, 0);
  EXPECT_EQ(fresh.Colours.size(), 1U);
  EXPECT_EQ(fresh.DriveWheels, defaults.DriveWheels);
  EXPECT_EQ(fresh.SteeringWheels, defaults.SteeringWheels);
  EXPECT_EQ(fresh.HandbrakeWheels, defaults.HandbrakeWheels);
  EXPECT_EQ(fresh.Convertible, defaults.Convertible);
  EXPECT_EQ(fresh.ExhaustFumes, defaults.ExhaustFumes);
  EXPECT_EQ(fresh.Explosion, defaults.Explosion);
  EXPECT_EQ(fresh.Preview, defaults.Preview);
  EXPECT_EQ(fresh.ShadowCar, 1);

  const CarDraft empty = FreshDraft({});
  EXPECT_EQ(empty.Manufacturer, -1);
  EXPECT_EQ(empty.ShadowCar, -1);
  EXPECT_EQ(empty.ColourChoice, 0);
}

TEST(CarDraft, AKeptDraftFallsBackWhereTheReloadedListsAreShorter) {
  CarDraft kept = Filled(2, 2);
  kept.Manufacturer = 3;
  kept.TemplateVehicle = 5;
  kept.ShadowCar = 4;
  kept.PreviewCar = 2;
  const CarDraft fitted = FitDraft(kept, {.Manufacturers = 4, .Vehicles = 5, .Cars = 3});
  EXPECT_EQ(fitted.Manufacturer, 3);
  EXPECT_EQ(fitted.TemplateVehicle, 0);
  EXPECT_EQ(fitted.ShadowCar, 0);
  EXPECT_EQ(fitted.PreviewCar, 2);
  EXPECT_EQ(fitted.CarName, kept.CarName);
  EXPECT_EQ(fitted.Colours, kept.Colours);
  EXPECT_EQ(FitDraft(kept, kLists), kept);
}

// A manifest's car comes back from the wizard unchanged: the plan that checked it is the
// plan Add car runs.
TEST(CarDraft, ACarRoundTripsThroughTheDraft) {
  NewCar own;
  own.CarName = "\xC6\xF3\xEA";  // "Жук" in windows-1251
  own.ModelName = "kitroad";
  own.Manufacturer = 2;
  own.TemplateVehicle = 3;
  own.Colours = {{"\xCA\xF0\xE0\xF1\xED\xFB\xE9", "kit/red.4ds", {"kit/red.bmp", "kit/tyre.bmp"}},
                 {"Blue", "kit/blue.4ds", {"kit/blue.bmp"}}};
  own.CommonTextures = {"kit/glass.bmp"};
  own.Explosion = ExplosionChoice::OwnFile;
  own.ExplosionFile = "kit/wreck.4ds";
  own.Preview = PreviewChoice::OwnFile;
  own.PreviewFile = "kit/preview.bmp";
  own.ShadowCar = 2;
  own.DriveWheels = Drive::All;
  own.SteeringWheels = Steering::Rear;
  own.HandbrakeWheels = Handbrake::None;
  own.Convertible = true;
  own.ExhaustFumes = Exhaust::Flames;
  own.CarData = {"1961", "V8, 4.2 l", "", "210 km/h", "", "~"};
  own.VehicleRecordFile = "kit/records/vehicle.bin";
  own.CyclopediaRecordFile = "kit/records/cyclopedia.bin";

  NewCar borrowing;
  borrowing.CarName = "Kit Coupe";
  borrowing.ModelName = "kitcoupe";
  borrowing.Colours = {{"Green", "kit/red.4ds", {"kit/red.bmp"}}};
  borrowing.Explosion = ExplosionChoice::ExistingCar;
  borrowing.ExplosionCar = 2;
  borrowing.Preview = PreviewChoice::ExistingCar;
  borrowing.PreviewCar = 1;
  borrowing.ShadowCar = 3;

  NewCar noPicture = borrowing;
  noPicture.Preview = PreviewChoice::None;

  // An exported car's own name for its explosion model, and its record's driving bytes.
  NewCar exported = own;
  exported.ModelName = "kitzhuk";
  exported.ExplosionName = "KITZHUKD.I3D";
  exported.DriveWheels = NewCar{}.DriveWheels;
  exported.SteeringWheels = NewCar{}.SteeringWheels;
  exported.HandbrakeWheels = NewCar{}.HandbrakeWheels;
  exported.Convertible = NewCar{}.Convertible;
  exported.ExhaustFumes = NewCar{}.ExhaustFumes;
  exported.DrivingFromRecord = true;

  for (const NewCar& car : {own, borrowing, noPicture, exported}) {
    SCOPED_TRACE(car.ModelName);
    const CarDraft draft = DraftFromCar(car, CodePage::Windows1251);
    EXPECT_EQ(draft.Page, kWizardPages);
    EXPECT_TRUE(MayLeavePage1(draft));
    EXPECT_TRUE(MayLeavePage2(draft));
    EXPECT_TRUE(MayAdd(draft));
    EXPECT_EQ(CarFromDraft(draft, CodePage::Windows1251), car);
  }
  EXPECT_EQ(DraftFromCar(own, CodePage::Windows1251).CarName, "Жук");

  // Renamed, its explosion model takes the new model's name; a driving choice made in the
  // wizard is the one the car gets.
  CarDraft edited = DraftFromCar(exported, CodePage::Windows1251);
  edited.ModelName = "other";
  edited.DriveWheels = static_cast<int>(Drive::All);
  const NewCar added = CarFromDraft(edited, CodePage::Windows1251);
  EXPECT_EQ(added.ExplosionName, "");
  EXPECT_FALSE(added.DrivingFromRecord);
}

TEST(CarDraft, ATypedCharacterTheCodePageCannotHoldNamesItsField) {
  CarDraft draft = Filled(2, 2);
  draft.Colours[1].Name = "Жёлтый";
  try {
    (void)CarFromDraft(draft, CodePage::Windows1252);
    FAIL() << "no error";
  } catch (const CodePageError& e) {
    EXPECT_EQ(e.Info().Field.Input, InputField::ColourName);
    EXPECT_EQ(e.Info().Field.Index, 1);
  }
  EXPECT_EQ(CarFromDraft(draft, CodePage::Windows1251).Colours[1].Name, "\xC6\xB8\xEB\xF2\xFB\xE9");
}

}  // namespace
}  // namespace vehiquo::app
