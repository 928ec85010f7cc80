#pragma once

// The add-car wizard's state as plain data, and its rules: what each page needs before
// Next, when "Add car" may run and why it waits, which controls are open. The panel
// shows a draft and writes the player's input into it; the core gets it as a NewCar.
// No Qt here, so the rules are tested without a window.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/format/codepage.h"
#include "core/game/loader.h"
#include "core/ops/addcar.h"

namespace vehiquo::app {

inline constexpr int kWizardPages = 3;
// Page 2's texture picker for the textures all colours share, after the colours' rows.
inline constexpr int kCommonTexturesRow = static_cast<int>(kMaxColours);

// One colour's row on page 2.
struct DraftColour {
  std::string Name;  // UTF-8, as typed
  std::filesystem::path ModelFile;
  // The texture files last chosen for the row. Entering page 2 empties the rows past the
  // colour count but keeps their files: they count again only once chosen anew.
  // Empty but shown when the model's textures all come from the game.
  std::vector<std::filesystem::path> Textures;
  bool TexturesShown = false;
  // What the row's model asks for (UTF-8), and which of those names the game's loose
  // maps/ holds; known once the model was read.
  std::vector<std::string> AskedTextures;
  std::vector<std::string> GameTextures;

  bool operator==(const DraftColour&) const = default;
};

// The loaded game's answer to a model name (the core's ModelNameRefusal), asked as the
// name is typed: why the car cannot have it, or nothing.
struct ModelNameCheck {
  std::string Name;  // UTF-8, the name asked about
  std::optional<ErrorInfo> Refusal;
  bool operator==(const ModelNameCheck& other) const;
};

struct CarDraft {
  int Page = 1;
  // Page 1: texts in UTF-8 as typed (the game's code page is CarFromDraft's business);
  // choices as positions in their lists, -1 for none.
  std::string CarName;
  std::string ModelName;
  std::array<std::string, kCarDataLines> CarData;
  int Manufacturer = -1;
  int TemplateVehicle = -1;
  int ColourChoice = -1;  // position 0 is one colour
  int DriveWheels = -1;
  int SteeringWheels = -1;
  int HandbrakeWheels = -1;
  int Convertible = -1;  // position 0 is yes
  int ExhaustFumes = -1;
  ModelNameCheck ModelNameAnswer;
  // Page 2.
  std::array<DraftColour, kMaxColours> Colours;
  std::vector<std::filesystem::path> CommonTextures;
  // Page 3: each model an own file or an existing car's; cars as positions in the car list.
  bool OwnExplosion = true;
  std::filesystem::path ExplosionFile;
  int ExplosionCar = -1;
  bool OwnPreview = true;
  std::filesystem::path PreviewFile;  // empty for no picture
  int PreviewCar = -1;
  int ShadowCar = -1;
  bool ExplosionTexturesFromKit = false;  // an opened car whose kit provides them
  // An opened kit's own records, the templates until another vehicle is chosen.
  std::filesystem::path VehicleRecordFile;
  std::filesystem::path CyclopediaRecordFile;
  // An opened kit's: the car's own name for its explosion model (code page bytes), kept
  // while it begins with the model name; the record's driving bytes, kept while the
  // choices are untouched.
  std::string ExplosionName;
  bool DrivingFromRecord = false;
  bool Backups = true;

  [[nodiscard]] int ColourCount() const { return ColourChoice + 1; }
  bool operator==(const CarDraft&) const = default;
};

// How long the loaded game's lists are.
struct GameLists {
  int Manufacturers = 0;
  int Vehicles = 0;
  int Cars = 0;
};
[[nodiscard]] GameLists ListsOf(const GameData& game);

// A loaded game's draft: page 1, the first of each list chosen, rear-wheel drive and
// handbrake, no convertible; no entries.
[[nodiscard]] CarDraft FreshDraft(const GameLists& lists);
// A draft kept over a reload: a choice the game's lists no longer hold falls back to the
// fresh draft's.
[[nodiscard]] CarDraft FitDraft(CarDraft draft, const GameLists& lists);

// A car as page 3 shows it for review.
[[nodiscard]] CarDraft DraftFromCar(const NewCar& car, CodePage codePage);
// The input as the core takes it; throws CodePageError naming the field of a character
// the game's code page cannot hold.
[[nodiscard]] NewCar CarFromDraft(const CarDraft& draft, CodePage codePage);

// The model name's refusal, when the game was asked about the name as it stands.
[[nodiscard]] const std::optional<ErrorInfo>& ModelNameRefusalOf(const CarDraft& draft);

// Whether a game is loaded, and whether it takes changes now (an interrupted run left
// unsettled, or a table the add writes is damaged, refuses them).
enum class GameState { NotLoaded, RefusesChanges, TakesChanges };

// Why the wizard cannot go on; the window words it. The colour's, for a colour's entry,
// is IncompleteColour.
enum class WizardReason {
  None,
  NoGame,
  ChangesRefused,
  NoCarName,
  NoModelName,
  ModelNameRefused,  // ModelNameRefusalOf says why
  NoColourName,
  NoColourModel,
  NoColourTextures,
  NoExplosionFile,
};
// Why Next on page 1 waits: a name missing, or a model name the game refuses.
[[nodiscard]] WizardReason Page1Refusal(const CarDraft& draft);
// Why Next on page 2 waits: the first colour whose name, model or textures are missing.
// A model whose textures all come from the game leaves the colour complete without any.
[[nodiscard]] WizardReason Page2Refusal(const CarDraft& draft);
// The first colour in use (0-based) that page 2 still waits for, or -1.
[[nodiscard]] int IncompleteColour(const CarDraft& draft);
[[nodiscard]] inline bool MayLeavePage1(const CarDraft& draft) {
  return Page1Refusal(draft) == WizardReason::None;
}
[[nodiscard]] inline bool MayLeavePage2(const CarDraft& draft) {
  return Page2Refusal(draft) == WizardReason::None;
}
// Why "Add car" waits, or None when it may run: a model name the game refuses (an opened
// car brings its own), or no explosion model.
[[nodiscard]] WizardReason AddRefusal(const CarDraft& draft);
[[nodiscard]] inline bool MayAdd(const CarDraft& draft) {
  return AddRefusal(draft) == WizardReason::None;
}
// Why the shown page's forward button (Next or "Add car") is closed, or None when it is
// open: no game, a game that refuses changes, or what the page waits for.
[[nodiscard]] WizardReason ForwardRefusal(const CarDraft& draft, GameState game);

// Which controls are open, as the draft and the load state have it. A game that refuses
// changes keeps the entries open for a look but leads to no "Add car" it would refuse.
struct WizardControls {
  bool Page1Inputs = false;  // page 1's labels, names, car data and lists
  bool Page1Next = false;
  int OpenRows = 1;  // page 2's colour rows open for input; placeholders stand in the others
  bool Page2Next = false;
  bool Add = false;
  bool ExplosionFileField = true;  // else the list of cars
  bool PreviewFileField = true;    // the same
};
[[nodiscard]] WizardControls ControlsFor(const CarDraft& draft, GameState game);

// The player's steps.
// Next: leaving page 1 lays page 2 out for the colour count, emptying the rows past it.
void GoNext(CarDraft& draft);
void GoBack(CarDraft& draft);
// An existing car's model forgets the own file.
void ChooseOwnExplosion(CarDraft& draft, bool own);
void ChooseOwnPreview(CarDraft& draft, bool own);
// The texture files of a colour's row, or of kCommonTexturesRow, chosen by hand.
void ChooseTextures(CarDraft& draft, int row, std::vector<std::filesystem::path> files);
// A colour's model with what it asks for: the textures its kit holds fill the row.
void ChooseModel(CarDraft& draft, int row, std::filesystem::path model, const ModelKit& kit);
// Where the textures the open rows' models ask for come from, each name once (letter
// case of A to Z ignored), in the order the rows ask for them: the car's own files (any
// colour's or the common ones, by file name), else the game's loose maps/, else nothing
// the wizard can see: the game must keep those packed, or the car shows them blank.
struct TextureSupply {
  int Asked = 0;
  std::vector<std::string> FromGame;
  std::vector<std::string> Unprovided;
};
[[nodiscard]] TextureSupply SupplyOf(const CarDraft& draft);

}  // namespace vehiquo::app
