#include "app/panels/cardraft.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/format/bytetext.h"

namespace vehiquo::app {
namespace {

int FirstOf(int count) {
  return count > 0 ? 0 : -1;
}

int Fitting(int choice, int count, int fallback) {
  return choice < count ? choice : fallback;
}

bool RowComplete(const DraftColour& row) {
  return !row.Name.empty() && !row.ModelFile.empty() && row.TexturesShown && !row.Textures.empty();
}

}  // namespace

GameLists ListsOf(const GameData& game) {
  return {.Manufacturers = static_cast<int>(game.Manufacturers.Entries.size()),
          .Vehicles = static_cast<int>(game.VehicleNames.size()),
          .Cars = static_cast<int>(game.Cars.size())};
}

CarDraft FreshDraft(const GameLists& lists) {
  CarDraft draft;
  draft.Manufacturer = FirstOf(lists.Manufacturers);
  draft.TemplateVehicle = FirstOf(lists.Vehicles);
  draft.ColourChoice = 0;
  draft.DriveWheels = static_cast<int>(Drive::Rear);
  draft.SteeringWheels = static_cast<int>(Steering::Front);
  draft.HandbrakeWheels = static_cast<int>(Handbrake::Rear);
  draft.Convertible = 1;
  draft.ExhaustFumes = static_cast<int>(Exhaust::White);
  draft.ExplosionCar = FirstOf(lists.Cars);
  draft.PreviewCar = FirstOf(lists.Cars);
  draft.ShadowCar = FirstOf(lists.Cars);
  return draft;
}

CarDraft FitDraft(CarDraft draft, const GameLists& lists) {
  const CarDraft fresh = FreshDraft(lists);
  draft.Manufacturer = Fitting(draft.Manufacturer, lists.Manufacturers, fresh.Manufacturer);
  draft.TemplateVehicle = Fitting(draft.TemplateVehicle, lists.Vehicles, fresh.TemplateVehicle);
  draft.ExplosionCar = Fitting(draft.ExplosionCar, lists.Cars, fresh.ExplosionCar);
  draft.PreviewCar = Fitting(draft.PreviewCar, lists.Cars, fresh.PreviewCar);
  draft.ShadowCar = Fitting(draft.ShadowCar, lists.Cars, fresh.ShadowCar);
  return draft;
}

CarDraft DraftFromCar(const NewCar& car, CodePage codePage) {
  const auto shown = [codePage](const std::string& bytes) { return ToUtf8(bytes, codePage); };
  CarDraft draft;
  draft.Page = kWizardPages;
  draft.CarName = shown(car.CarName);
  draft.ModelName = shown(car.ModelName);
  for (std::size_t i = 0; i < kCarDataLines; ++i) draft.CarData[i] = shown(car.CarData[i]);
  draft.Manufacturer = car.Manufacturer;
  draft.TemplateVehicle = car.TemplateVehicle;
  const std::size_t colours = std::min(car.Colours.size(), kMaxColours);
  draft.ColourChoice = static_cast<int>(colours) - 1;
  for (std::size_t k = 0; k < colours; ++k)
    draft.Colours[k] = {.Name = shown(car.Colours[k].Name),
                        .ModelFile = car.Colours[k].ModelFile,
                        .Textures = car.Colours[k].Textures,
                        .TexturesShown = true};
  draft.CommonTextures = car.CommonTextures;
  draft.DriveWheels = static_cast<int>(car.DriveWheels);
  draft.SteeringWheels = static_cast<int>(car.SteeringWheels);
  draft.HandbrakeWheels = static_cast<int>(car.HandbrakeWheels);
  draft.Convertible = car.Convertible ? 0 : 1;
  draft.ExhaustFumes = static_cast<int>(car.ExhaustFumes);
  draft.OwnExplosion = car.Explosion != ExplosionChoice::ExistingCar;
  if (draft.OwnExplosion) draft.ExplosionFile = car.ExplosionFile;
  draft.ExplosionCar = car.ExplosionCar - 1;
  draft.OwnPreview = car.Preview != PreviewChoice::ExistingCar;
  if (car.Preview == PreviewChoice::OwnFile) draft.PreviewFile = car.PreviewFile;
  draft.PreviewCar = car.PreviewCar - 1;
  draft.ShadowCar = car.ShadowCar - 1;
  draft.ExplosionTexturesFromKit = car.ExplosionTexturesFromKit;
  draft.VehicleRecordFile = car.VehicleRecordFile;
  draft.CyclopediaRecordFile = car.CyclopediaRecordFile;
  draft.ExplosionName = car.ExplosionName;
  draft.DrivingFromRecord = car.DrivingFromRecord;
  return draft;
}

NewCar CarFromDraft(const CarDraft& draft, CodePage codePage) {
  const auto game = [codePage](const std::string& text, const ErrorField& field) {
    return FromUtf8(text, codePage, field);
  };
  NewCar car;
  car.CarName = game(draft.CarName, {InputField::CarName});
  car.ModelName = game(draft.ModelName, {InputField::ModelName});
  car.Manufacturer = draft.Manufacturer;
  car.TemplateVehicle = draft.TemplateVehicle;
  car.VehicleRecordFile = draft.VehicleRecordFile;
  car.CyclopediaRecordFile = draft.CyclopediaRecordFile;
  const int colours = std::clamp(draft.ColourCount(), 0, static_cast<int>(kMaxColours));
  for (int k = 0; k < colours; ++k) {
    const DraftColour& row = draft.Colours[static_cast<std::size_t>(k)];
    car.Colours.push_back({game(row.Name, {InputField::ColourName, k}), row.ModelFile, row.Textures});
  }
  car.CommonTextures = draft.CommonTextures;
  car.Explosion = draft.OwnExplosion ? ExplosionChoice::OwnFile : ExplosionChoice::ExistingCar;
  car.ExplosionFile = draft.ExplosionFile;
  car.ExplosionCar = draft.ExplosionCar + 1;
  // An own picture not chosen is none; the plan is the same either way.
  car.Preview = !draft.OwnPreview           ? PreviewChoice::ExistingCar
                : draft.PreviewFile.empty() ? PreviewChoice::None
                                            : PreviewChoice::OwnFile;
  car.PreviewFile = draft.PreviewFile;
  car.PreviewCar = draft.PreviewCar + 1;
  car.ShadowCar = draft.ShadowCar + 1;
  car.ExplosionTexturesFromKit = draft.OwnExplosion && draft.ExplosionTexturesFromKit;
  car.DriveWheels = static_cast<Drive>(draft.DriveWheels);
  car.SteeringWheels = static_cast<Steering>(draft.SteeringWheels);
  car.HandbrakeWheels = static_cast<Handbrake>(draft.HandbrakeWheels);
  car.Convertible = draft.Convertible == 0;
  car.ExhaustFumes = static_cast<Exhaust>(draft.ExhaustFumes);
  for (std::size_t i = 0; i < kCarDataLines; ++i)
    car.CarData[i] = game(draft.CarData[i], {InputField::CarData, static_cast<int>(i)});
  if (car.Explosion == ExplosionChoice::OwnFile &&
      AsciiLower(draft.ExplosionName).starts_with(AsciiLower(car.ModelName)))
    car.ExplosionName = draft.ExplosionName;
  const NewCar defaults;
  car.DrivingFromRecord =
      draft.DrivingFromRecord && !car.VehicleRecordFile.empty() && car.DriveWheels == defaults.DriveWheels &&
      car.SteeringWheels == defaults.SteeringWheels && car.HandbrakeWheels == defaults.HandbrakeWheels &&
      car.Convertible == defaults.Convertible && car.ExhaustFumes == defaults.ExhaustFumes;
  return car;
}

bool MayLeavePage1(const CarDraft& draft) {
  return !draft.CarName.empty() && !draft.ModelName.empty();
}

bool MayLeavePage2(const CarDraft& draft) {
  const int count = draft.ColourCount();
  if (count < 1 || count > static_cast<int>(kMaxColours)) return false;
  return std::all_of(draft.Colours.begin(), draft.Colours.begin() + count, RowComplete);
}

WizardReason AddRefusal(const CarDraft& draft) {
  return draft.OwnExplosion && draft.ExplosionFile.empty() ? WizardReason::NoExplosionFile
                                                           : WizardReason::None;
}

WizardReason ReasonLineFor(const CarDraft& draft, GameState game) {
  switch (game) {
    case GameState::NotLoaded:
      return WizardReason::NoGame;
    case GameState::RefusesChanges:
      return WizardReason::ChangesRefused;
    case GameState::TakesChanges:
      break;
  }
  if (draft.Page == 2 && !MissingOf(draft).Names.empty()) return WizardReason::TexturesMissing;
  return draft.Page == 3 ? AddRefusal(draft) : WizardReason::None;
}

WizardControls ControlsFor(const CarDraft& draft, GameState game) {
  const bool takes = game == GameState::TakesChanges;
  return {.Page1Inputs = game != GameState::NotLoaded,
          .Page1Next = takes && MayLeavePage1(draft),
          // The first row is always open: a colour count is chosen on page 1.
          .OpenRows = std::clamp(draft.ColourCount(), 1, static_cast<int>(kMaxColours)),
          .Page2Next = takes && MayLeavePage2(draft),
          .Add = takes && MayAdd(draft),
          .ExplosionFileField = draft.OwnExplosion,
          .PreviewFileField = draft.OwnPreview};
}

void GoNext(CarDraft& draft) {
  if (draft.Page == 1) {
    const int open = std::clamp(draft.ColourCount(), 1, static_cast<int>(kMaxColours));
    for (std::size_t k = static_cast<std::size_t>(open); k < kMaxColours; ++k) {
      DraftColour& row = draft.Colours[k];
      row.Name.clear();
      row.ModelFile.clear();
      row.TexturesShown = false;
    }
  }
  draft.Page = std::min(draft.Page + 1, kWizardPages);
}

void GoBack(CarDraft& draft) {
  draft.Page = std::max(draft.Page - 1, 1);
}

void ChooseOwnExplosion(CarDraft& draft, bool own) {
  draft.OwnExplosion = own;
  if (!own) draft.ExplosionFile.clear();
}

void ChooseOwnPreview(CarDraft& draft, bool own) {
  draft.OwnPreview = own;
  if (!own) draft.PreviewFile.clear();
}

void ChooseTextures(CarDraft& draft, int row, std::vector<std::filesystem::path> files) {
  if (row == kCommonTexturesRow) {
    draft.CommonTextures = std::move(files);
    return;
  }
  DraftColour& colour = draft.Colours.at(static_cast<std::size_t>(row));
  colour.Textures = std::move(files);
  colour.TexturesShown = true;
  // Chosen by hand: the notes after the add compare them with the model.
  colour.MissingTextures.clear();
  colour.AskedTextures.clear();
}

void ChooseModel(CarDraft& draft, int row, std::filesystem::path model, const ModelKit& kit) {
  ChooseTextures(draft, row, kit.Found);
  DraftColour& colour = draft.Colours.at(static_cast<std::size_t>(row));
  colour.ModelFile = std::move(model);
  colour.MissingTextures = kit.Missing;
  colour.AskedTextures = kit.Asked;
}

MissingTextures MissingOf(const CarDraft& draft) {
  // The game finds names with the letter case of A to Z ignored.
  const auto key = [](std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return name;
  };
  MissingTextures missing;
  std::set<std::string> asked;
  std::set<std::string> seen;
  const int open = std::clamp(draft.ColourCount(), 1, static_cast<int>(kMaxColours));
  for (int k = 0; k < open; ++k) {
    const DraftColour& colour = draft.Colours[static_cast<std::size_t>(k)];
    for (const std::string& name : colour.AskedTextures) asked.insert(key(name));
    for (const std::string& name : colour.MissingTextures)
      if (seen.insert(key(name)).second) missing.Names.push_back(name);
  }
  missing.Asked = static_cast<int>(asked.size());
  return missing;
}

}  // namespace vehiquo::app
