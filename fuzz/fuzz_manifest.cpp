// Car manifests: any text is refused with a ManifestError or a typed error, or it
// describes a car whose every file is a file in the manifest's folder (links followed)
// and whose texts and counts fit the game; the core then plans the car or refuses it
// with a typed error.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/files/fileio.h"
#include "core/format/codepage.h"
#include "core/game/gamefolder.h"
#include "core/game/loader.h"
#include "core/ops/addcar.h"
#include "fuzz_check.h"
#include "fuzz_inputs.h"
#include "manifest/manifest.h"

using namespace vehiquo;
namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, so a nested kit path such as models/body.4ds can be written
// into a fresh folder.
void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A generated game and a car kit in a temporary folder, made once per process.
class Setting final {
 public:
  // Builds the whole setting once: a unique temporary root, a generated game under it, each kit
  // file holding its own relative path as content, a secret file outside the kit, and a link from
  // the kit to it.
  Setting() {
    std::string pattern = (fs::temp_directory_path() / "vehiquo-fuzz-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the string itself becomes the created folder's
    // name; without a folder nothing can be fuzzed, so this aborts.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    // The root is made canonical so that paths built from it compare equal to the canonical paths
    // CheckInKit resolves.
    root_ = fs::canonical(pattern);
    demo::WriteGameFolder(root_ / "game", demo::GenerateGameFiles(fuzz::ManifestGame()));
    for (std::string_view file : fuzz::kKitFiles) Write(Kit() / file, std::string(file));
    Write(root_ / "outside/secret.bmp", "secret");
    fs::create_directory_symlink(root_ / "outside", Kit() / "shared");
    CheckGameFolder(Folder, root_ / "game");
    // A game the core cannot load would make every manifest refuse, so the target stops here
    // instead of fuzzing nothing.
    if (!Folder.CanLoad) std::abort();
    FileLayer files;
    Game = LoadGameData(Folder, files);
    Page = CodePageForSuffix(Game.TextDbSuffix);
    RealKit = fs::canonical(Kit());
  }
  ~Setting() {
    // Errors from removal are ignored, since a destructor of a static object must not throw at
    // exit.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

  [[nodiscard]] fs::path Kit() const { return root_ / "kit"; }

  GameFolder Folder;
  GameData Game;
  CodePage Page = CodePage::Windows1252;
  fs::path RealKit;

 private:
  fs::path root_;
};

// fs::canonical follows links, so kit/shared/secret.bmp resolves to outside/secret.bmp, whose path
// relative to RealKit begins with "..", and the check fails; a file that does not exist makes
// canonical throw, which escapes as a finding.
void CheckInKit(const fs::path& file, const Setting& setting) {
  const fs::path real = fs::canonical(file);
  const fs::path relative = real.lexically_relative(setting.RealKit);
  fuzz::Check(!relative.empty() && *relative.begin() != "..", "a manifest's file lies in its folder");
  fuzz::Check(fs::is_regular_file(real), "a manifest's file is a file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so the temporary game is built on the first input only and reused after.
  static const Setting setting;
  const GameData& game = setting.Game;
  NewCar car;
  try {
    car = manifest::ParseCarManifestText(fuzz::AsBytes(data, size), setting.Kit(), game, setting.Page);
  } catch (const manifest::ManifestError&) {
    return 0;
  } catch (const Error&) {
    return 0;
  }

  fuzz::Check(!car.CarName.empty() && car.CarName.size() <= kMaxCarNameLength, "the car's name fits");
  fuzz::Check(!car.ModelName.empty() && car.ModelName.size() <= kMaxModelNameLength, "the model name fits");
  fuzz::Check(!car.Colours.empty() && car.Colours.size() <= kMaxColours, "1 to 5 colours");
  // The limit counts the textures every colour shares together with each colour's own.
  std::size_t textures = car.CommonTextures.size();
  for (const NewColour& colour : car.Colours) {
    fuzz::Check(colour.Name.size() <= kMaxColourNameLength, "a colour name fits");
    fuzz::Check(!colour.Textures.empty(), "a colour has a texture");
    textures += colour.Textures.size();
    CheckInKit(colour.ModelFile, setting);
    for (const fs::path& texture : colour.Textures) CheckInKit(texture, setting);
  }
  fuzz::Check(textures <= kMaxTextures, "at most 256 textures in all");
  for (const fs::path& texture : car.CommonTextures) CheckInKit(texture, setting);
  if (car.Explosion == ExplosionChoice::OwnFile) CheckInKit(car.ExplosionFile, setting);
  if (car.Preview == PreviewChoice::OwnFile) CheckInKit(car.PreviewFile, setting);
  for (const std::string& line : car.CarData)
    fuzz::Check(line.size() <= kMaxCarDataLineLength && line.find('~') == std::string::npos, "car data fits");

  // The plan is discarded: a typed error is an accepted refusal, and any other exception escapes
  // as a finding.
  fuzz::Refusable([&] { (void)PlanAddCar(game, setting.Folder.Folder, car); });
  return 0;
}
