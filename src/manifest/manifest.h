#pragma once

// The car manifest: a JSON file that describes a new car, so a car shipped as a folder
// installs with one command. Names are resolved against the loaded game data and file
// paths against the manifest's folder; everything is checked before anything is written.
//
//   name, model                  required texts (32 and 28 bytes in the game's code page)
//   manufacturer                 a manufacturer's name or 1-based position
//   properties_of                a vehicle as `list vehicles` names it, or its position
//   shadow_of                    a car's name or number
//   colours                      1 to 5 of {"name", "model", optional "textures": [...]}
//   common_textures              optional list of files
//   explosion                    {"file": path} or {"car": name or number}
//   preview                      optional {"file": path} or {"car": name or number}
//   drive, steering, handbrake,
//   convertible, exhaust         optional, the wizard's defaults
//   car_data                     optional, up to six lines

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/codepage.h"
#include "core/game/loader.h"
#include "core/ops/addcar.h"

namespace vehiquo::manifest {

// What is wrong with the manifest or one of its fields, for front ends that word it
// themselves; each refusal has its own.
enum class ManifestProblem {
  ManifestMissing,     // no such file, or a folder without car.json
  ManifestNotAFile,    // a folder, pipe or device where the manifest should be
  ManifestUnreadable,  // the file or its folder cannot be read
  ManifestTooLarge,
  NotJson,      // not valid JSON
  NotAnObject,  // JSON, but no object
  Required,     // a required field is missing
  WrongType,    // a string where a list belongs, and the like
  UnknownField,
  Empty,
  TooLong,             // Value: the number of bytes that fit
  NotInCodePage,       // a character the game's texts cannot hold
  ForbiddenCharacter,  // a zero, a "~" in car data, a bad model name
  NotRelative,         // an absolute path; Value: the path as given
  Backslash,           // Value: the path as given
  OutsideFolder,       // ".." or a link leads out of the manifest's folder; Value: the path as given
  FileMissing,         // Value: the path as given
  NotAFile,            // Value: the path as given
  WrongCount,          // too many or too few entries
  OutOfRange,          // Value: the number given
  NoSuchName,          // Value: the name given
  Ambiguous,           // Value: the name given
  NotAChoice,          // Value: the text given
  OneOrTheOther,       // two fields of which exactly one belongs; Value: their names ("file, car")
  NotTheModels,        // a file name that does not begin with the model name, as the car's own do; Value: it
};
inline constexpr ManifestProblem kLastManifestProblem = ManifestProblem::NotTheModels;

// The manifest cannot be used; `Field` is the path of the offending field
// ("colours[2].textures[0]"), empty when the manifest as a whole is at fault. The
// message (what()) is English; `Value` is what the manifest gave, where that helps;
// `File` is the manifest's file when it was read from one.
class ManifestError final : public std::runtime_error {
 public:
  ManifestError(std::string field, const std::string& reason, ManifestProblem problem, std::string value = {},
                std::filesystem::path file = {})
      : std::runtime_error(field.empty() ? reason : field + ": " + reason),
        field_(std::move(field)),
        reason_(reason),
        problem_(problem),
        value_(std::move(value)),
        file_(std::move(file)) {}

  [[nodiscard]] const std::string& Field() const noexcept { return field_; }
  // what() without the field in front.
  [[nodiscard]] const std::string& Reason() const noexcept { return reason_; }
  [[nodiscard]] ManifestProblem Problem() const noexcept { return problem_; }
  [[nodiscard]] const std::string& Value() const noexcept { return value_; }
  [[nodiscard]] const std::filesystem::path& File() const noexcept { return file_; }

 private:
  std::string field_;
  std::string reason_;
  ManifestProblem problem_;
  std::string value_;
  std::filesystem::path file_;
};

// Far more than a car needs; the manifest is read whole before it is parsed.
inline constexpr std::size_t kMaxManifestBytes = std::size_t{1} << 20;

// Throws ManifestError. The NewCar's paths are absolute, each a file in `manifestFolder`
// or below it.
[[nodiscard]] NewCar ParseCarManifest(const nlohmann::json& manifest,
                                      const std::filesystem::path& manifestFolder, const GameData& data,
                                      CodePage page);

// The manifest as JSON text (at most kMaxManifestBytes). Throws ManifestError.
[[nodiscard]] NewCar ParseCarManifestText(std::string_view text, const std::filesystem::path& manifestFolder,
                                          const GameData& data, CodePage page);

// The manifest's name in a car's folder.
inline constexpr std::string_view kManifestFileName = "car.json";

// Reads and parses the file (or the car.json of a folder), resolving paths against its
// folder. Throws ManifestError.
[[nodiscard]] NewCar ReadCarManifest(const std::filesystem::path& manifestFile, const GameData& data,
                                     CodePage page);

// The 1-based numbers of the cars whose name is exactly `name` (code page bytes).
[[nodiscard]] std::vector<int> CarsNamed(const GameData& data, std::string_view name);

// "3", "3 and 7", "3, 7 and 9": for messages that name several entries.
[[nodiscard]] std::string JoinNumbers(const std::vector<int>& numbers);

}  // namespace vehiquo::manifest
