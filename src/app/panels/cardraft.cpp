/*
 * Holds the rules of the add-car wizard's draft, as free functions over a CarDraft the caller
 * owns. It builds a fresh draft from the loaded game's list counts and refits a kept draft to
 * them. It converts between the game's NewCar, whose texts are code-page bytes, and the draft,
 * whose texts are UTF-8. It answers which reason closes the forward button on each page and which
 * controls are open. It also moves between pages, records chosen files, and works out where the
 * asked textures come from.
 */
#include "app/panels/cardraft.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/format/bytetext.h"
#include "core/format/pathtext.h"

namespace vehiquo::app {
namespace {

// The first index of a non-empty list, or -1 for an empty one: a count of 3 gives 0, a count of 0
// gives -1.
int FirstOf(int count) {
  return count > 0 ? 0 : -1;
}

// Keeps a choice only if it lies below the list's count: choice 4 with 3 entries falls back, while
// -1 is below any count and stays.
int Fitting(int choice, int count, int fallback) {
  return choice < count ? choice : fallback;
}

// The colour count forced into 1..kMaxColours, so a draft with a count of 0 still opens one row.
int OpenRows(const CarDraft& draft) {
  return std::clamp(draft.ColourCount(), 1, static_cast<int>(kMaxColours));
}

// What a row still needs. Its textures are shown once chosen, or once its model said
// what it asks for: a list left empty then means the game provides them.
WizardReason RowRefusal(const DraftColour& row) {
  // The order of the checks picks which reason is shown: a missing name is reported before a
  // missing model, and that before textures.
  if (row.Name.empty()) return WizardReason::NoColourName;
  if (row.ModelFile.empty()) return WizardReason::NoColourModel;
  if (!row.TexturesShown) return WizardReason::NoColourTextures;
  return WizardReason::None;
}

}  // namespace

// Equal when the names match and either neither check has a refusal or both refusals agree on each
// of the seven compared fields.
bool ModelNameCheck::operator==(const ModelNameCheck& other) const {
  const auto same = [](const ErrorInfo& a, const ErrorInfo& b) {
    return a.Kind == b.Kind && a.Field.Input == b.Field.Input && a.Name == b.Name && a.Number == b.Number &&
           a.Character == b.Character && a.Count == b.Count && a.Limit == b.Limit;
  };
  return Name == other.Name && Refusal.has_value() == other.Refusal.has_value() &&
         (!Refusal || same(*Refusal, *other.Refusal));
}

// Only the lengths are kept, since a draft refers to the game's entries by index.
GameLists ListsOf(const GameData& game) {
  return {.Manufacturers = static_cast<int>(game.Manufacturers.Entries.size()),
          .Vehicles = static_cast<int>(game.VehicleNames.size()),
          .Cars = static_cast<int>(game.Cars.size())};
}

// Convertible 1 means not convertible, because CarFromDraft maps only 0 to true.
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

// Only list indexes are refitted and every other entry is kept: manufacturer 5 in a game of 3
// manufacturers becomes 0.
CarDraft FitDraft(CarDraft draft, const GameLists& lists) {
  const CarDraft fresh = FreshDraft(lists);
  draft.Manufacturer = Fitting(draft.Manufacturer, lists.Manufacturers, fresh.Manufacturer);
  draft.TemplateVehicle = Fitting(draft.TemplateVehicle, lists.Vehicles, fresh.TemplateVehicle);
  draft.ExplosionCar = Fitting(draft.ExplosionCar, lists.Cars, fresh.ExplosionCar);
  draft.PreviewCar = Fitting(draft.PreviewCar, lists.Cars, fresh.PreviewCar);
  draft.ShadowCar = Fitting(draft.ShadowCar, lists.Cars, fresh.ShadowCar);
  return draft;
}

// Opens on the last page for review. The texts go from the game's code page to UTF-8, and the file
// paths are copied as they are.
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
  // Colours beyond kMaxColours are dropped. Three colours give choice 2, and a car with no colours
  // gives -1.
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
  // Every explosion choice except an existing car's counts as own, and only then is its file kept.
  draft.OwnExplosion = car.Explosion != ExplosionChoice::ExistingCar;
  if (draft.OwnExplosion) draft.ExplosionFile = car.ExplosionFile;
  // NewCar numbers cars one above the draft's list index: car 1 is row 0. CarFromDraft adds the
  // one back.
  draft.ExplosionCar = car.ExplosionCar - 1;
  // Both None and OwnFile open the own-preview choice, but a file is copied only for OwnFile.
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

// Each text is converted with the field it came from, so a CodePageError can name that field.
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
  // Unlike OpenRows, a count of 0 here gives no colours at all rather than one row.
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
  // Kit textures count only for an own explosion, whatever the draft's flag says.
  car.ExplosionTexturesFromKit = draft.OwnExplosion && draft.ExplosionTexturesFromKit;
  car.DriveWheels = static_cast<Drive>(draft.DriveWheels);
  car.SteeringWheels = static_cast<Steering>(draft.SteeringWheels);
  car.HandbrakeWheels = static_cast<Handbrake>(draft.HandbrakeWheels);
  // The inverse of DraftFromCar: list choice 0 is convertible.
  car.Convertible = draft.Convertible == 0;
  car.ExhaustFumes = static_cast<Exhaust>(draft.ExhaustFumes);
  for (std::size_t i = 0; i < kCarDataLines; ++i)
    car.CarData[i] = game(draft.CarData[i], {InputField::CarData, static_cast<int>(i)});
  // The explosion name is kept only for an own file, and only if it starts with the model name
  // with A to Z case ignored. Model "abc" keeps "ABC_x"; otherwise NewCar's default stays.
  if (car.Explosion == ExplosionChoice::OwnFile &&
      AsciiLower(draft.ExplosionName).starts_with(AsciiLower(car.ModelName)))
    car.ExplosionName = draft.ExplosionName;
  const NewCar defaults;
  // Driving data comes from the record only if a record file is given and all five driving choices
  // still equal NewCar's defaults.
  car.DrivingFromRecord =
      draft.DrivingFromRecord && !car.VehicleRecordFile.empty() && car.DriveWheels == defaults.DriveWheels &&
      car.SteeringWheels == defaults.SteeringWheels && car.HandbrakeWheels == defaults.HandbrakeWheels &&
      car.Convertible == defaults.Convertible && car.ExhaustFumes == defaults.ExhaustFumes;
  return car;
}

// An answer counts only for the name it was asked about. Once the player types a different name,
// the old refusal is ignored until the game is asked again.
const std::optional<ErrorInfo>& ModelNameRefusalOf(const CarDraft& draft) {
  static const std::optional<ErrorInfo> kNotAsked;
  return draft.ModelNameAnswer.Name == draft.ModelName ? draft.ModelNameAnswer.Refusal : kNotAsked;
}

// Checked in this order, so a name that is both empty and unasked reports NoCarName.
WizardReason Page1Refusal(const CarDraft& draft) {
  if (draft.CarName.empty()) return WizardReason::NoCarName;
  if (draft.ModelName.empty()) return WizardReason::NoModelName;
  if (ModelNameRefusalOf(draft)) return WizardReason::ModelNameRefused;
  return WizardReason::None;
}

// The first row still missing something, -1 when every open row is complete, and 0 for a count out
// of range. With a count of 3 and row 1 lacking a model, this gives 1.
int IncompleteColour(const CarDraft& draft) {
  const int count = draft.ColourCount();
  if (count < 1 || count > static_cast<int>(kMaxColours)) return 0;
  for (int k = 0; k < count; ++k)
    if (RowRefusal(draft.Colours[static_cast<std::size_t>(k)]) != WizardReason::None) return k;
  return -1;
}

WizardReason Page2Refusal(const CarDraft& draft) {
  // Only a draft of no game has no colour count.
  if (draft.ColourCount() < 1 || draft.ColourCount() > static_cast<int>(kMaxColours))
    return WizardReason::NoGame;
  const int k = IncompleteColour(draft);
  return k < 0 ? WizardReason::None : RowRefusal(draft.Colours[static_cast<std::size_t>(k)]);
}

// A refused model name still blocks the add on page 3. An own explosion needs a file, while an own
// preview does not, since CarFromDraft turns its absence into None.
WizardReason AddRefusal(const CarDraft& draft) {
  if (ModelNameRefusalOf(draft)) return WizardReason::ModelNameRefused;
  return draft.OwnExplosion && draft.ExplosionFile.empty() ? WizardReason::NoExplosionFile
                                                           : WizardReason::None;
}

// The game's state outranks the page. Any page other than 1 or 2 is judged as the add page.
WizardReason ForwardRefusal(const CarDraft& draft, GameState game) {
  switch (game) {
    case GameState::NotLoaded:
      return WizardReason::NoGame;
    case GameState::RefusesChanges:
      return WizardReason::ChangesRefused;
    case GameState::TakesChanges:
      break;
  }
  switch (draft.Page) {
    case 1:
      return Page1Refusal(draft);
    case 2:
      return Page2Refusal(draft);
    default:
      return AddRefusal(draft);
  }
}

// Page 1's inputs open for any loaded game, even one refusing changes. Every forward control needs
// a game that takes them.
WizardControls ControlsFor(const CarDraft& draft, GameState game) {
  const bool takes = game == GameState::TakesChanges;
  return {.Page1Inputs = game != GameState::NotLoaded,
          .Page1Next = takes && MayLeavePage1(draft),
          // The first row is always open: a colour count is chosen on page 1.
          .OpenRows = OpenRows(draft),
          .Page2Next = takes && MayLeavePage2(draft),
          .Add = takes && MayAdd(draft),
          .ExplosionFileField = draft.OwnExplosion,
          .PreviewFileField = draft.OwnPreview};
}

// Leaving page 1 clears the rows beyond the chosen count, so a row closed by a lower count brings
// back no stale name, model or texture answers. Its texture list stays, but is unshown.
void GoNext(CarDraft& draft) {
  if (draft.Page == 1) {
    for (auto k = static_cast<std::size_t>(OpenRows(draft)); k < kMaxColours; ++k) {
      DraftColour& row = draft.Colours[k];
      row.Name.clear();
      row.ModelFile.clear();
      row.TexturesShown = false;
      row.AskedTextures.clear();
      row.GameTextures.clear();
    }
  }
  // Capped at kWizardPages, so a repeated click stays on the last page.
  draft.Page = std::min(draft.Page + 1, kWizardPages);
}

void GoBack(CarDraft& draft) {
  // Never below page 1, and going back clears nothing.
  draft.Page = std::max(draft.Page - 1, 1);
}

// Turning the own file off drops the file, so turning it back on starts empty.
void ChooseOwnExplosion(CarDraft& draft, bool own) {
  draft.OwnExplosion = own;
  if (!own) draft.ExplosionFile.clear();
}

void ChooseOwnPreview(CarDraft& draft, bool own) {
  draft.OwnPreview = own;
  if (!own) draft.PreviewFile.clear();
}

// at() throws std::out_of_range for a row outside Colours. Choosing even an empty list marks the
// row's textures as shown, which RowRefusal reads as textures the game provides.
void ChooseTextures(CarDraft& draft, int row, std::vector<std::filesystem::path> files) {
  if (row == kCommonTexturesRow) {
    draft.CommonTextures = std::move(files);
    return;
  }
  DraftColour& colour = draft.Colours.at(static_cast<std::size_t>(row));
  colour.Textures = std::move(files);
  colour.TexturesShown = true;
}

// The kit's found textures replace the row's list first. Its asked and in-game names are kept for
// SupplyOf.
void ChooseModel(CarDraft& draft, int row, std::filesystem::path model, const ModelKit& kit) {
  ChooseTextures(draft, row, kit.Found);
  DraftColour& colour = draft.Colours.at(static_cast<std::size_t>(row));
  colour.ModelFile = std::move(model);
  colour.AskedTextures = kit.Asked;
  colour.GameTextures = kit.InGame;
}

// Gathers the lowered names brought by shown rows and common textures, and the in-game names. Each
// distinct asked name not brought then goes to FromGame or Unprovided. Asked "Body.bmp" and
// "body.BMP" with "BODY.bmp" brought gives Asked 1 and both lists empty.
TextureSupply SupplyOf(const CarDraft& draft) {
  // As the add installs them: every file of the car goes to maps/ under its own name,
  // where the game finds a name with the letter case of A to Z ignored.
  std::set<std::string> brought;
  std::set<std::string> inGame;
  const int open = OpenRows(draft);
  for (int k = 0; k < open; ++k) {
    const DraftColour& colour = draft.Colours[static_cast<std::size_t>(k)];
    if (colour.TexturesShown)
      for (const std::filesystem::path& file : colour.Textures)
        brought.insert(AsciiLower(PathText(file.filename())));
    for (const std::string& name : colour.GameTextures) inGame.insert(AsciiLower(name));
  }
  for (const std::filesystem::path& file : draft.CommonTextures)
    brought.insert(AsciiLower(PathText(file.filename())));
  TextureSupply supply;
  std::set<std::string> asked;
  for (int k = 0; k < open; ++k)
    for (const std::string& name : draft.Colours[static_cast<std::size_t>(k)].AskedTextures) {
      const std::string key = AsciiLower(name);
      // insert().second is false for a case-insensitive duplicate, so the first spelling met is
      // the one listed.
      if (!asked.insert(key).second || brought.contains(key)) continue;
      (inGame.contains(key) ? supply.FromGame : supply.Unprovided).push_back(name);
    }
  supply.Asked = static_cast<int>(asked.size());
  return supply;
}

}  // namespace vehiquo::app
