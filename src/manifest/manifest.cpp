#include "manifest/manifest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <utility>

#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/pathtext.h"
#include "core/game/assetnames.h"
#include "manifest/printable.h"

namespace vehiquo::manifest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

[[noreturn]] void Refuse(const std::string& field, const std::string& reason, ManifestProblem problem,
                         std::string value = {}) {
  throw ManifestError(field, reason, problem, std::move(value));
}

std::string Member(const std::string& parent, std::string_view key) {
  return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}

std::string Element(const std::string& array, std::size_t index) {
  return array + "[" + std::to_string(index) + "]";
}

std::string Shown(const fs::path& path) {
  return GenericPathText(path);
}

// Whether `path` is `folder` or lies below it, comparing whole components.
bool Within(const fs::path& path, const fs::path& folder) {
  auto end = folder.end();
  // A trailing separator is an empty last component.
  if (folder.has_relative_path() && !folder.has_filename()) --end;
  return std::mismatch(folder.begin(), end, path.begin(), path.end()).first == end;
}

std::string QuotedList(std::initializer_list<std::string_view> names) {
  std::string text;
  for (std::string_view name : names) text += (text.empty() ? "" : ", ") + Quoted(name);
  return text;
}

void RequireType(const json& value, const std::string& field, json::value_t type) {
  if (value.type() == type) return;
  const char* expected = type == json::value_t::object    ? "an object"
                         : type == json::value_t::array   ? "a list"
                         : type == json::value_t::boolean ? "true or false"
                                                          : "a string";
  Refuse(field, std::string("must be ") + expected + ", not " + value.type_name(),
         ManifestProblem::WrongType);
}

// Fields the manifest does not know are refused, so a misspelt optional field is not
// silently ignored in favour of its default.
void RefuseUnknownFields(const json& object, const std::string& field,
                         std::initializer_list<std::string_view> known) {
  for (const auto& [key, value] : object.items()) {
    bool isKnown = false;
    for (std::string_view name : known) isKnown = isKnown || key == name;
    if (!isKnown)
      Refuse(Member(field, key), "unknown field; the known ones are " + QuotedList(known),
             ManifestProblem::UnknownField);
  }
}

const json* Optional(const json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const json& Required(const json& object, const std::string& parent, std::string_view key) {
  const json* value = Optional(object, key);
  if (value == nullptr) Refuse(Member(parent, key), "is required", ManifestProblem::Required);
  return *value;
}

class Reader final {
 public:
  Reader(fs::path folder, const GameData& data, CodePage page)
      : folder_(fs::absolute(folder.empty() ? fs::path(".") : folder).lexically_normal()),
        data_(data),
        page_(page) {
    for (const ManufacturerEntry& m : data.Manufacturers.Entries) manufacturerNames_.push_back(m.Name);
    std::error_code ec;
    realFolder_ = fs::weakly_canonical(folder_, ec);
    if (ec)
      Refuse("", "cannot resolve the manifest's folder " + Shown(folder_) + ": " + ec.message(),
             ManifestProblem::ManifestUnreadable);
  }

  // A text in the game's code page. Texts end at a zero byte in the game's files, so one
  // inside would cut the text short.
  [[nodiscard]] std::string Text(const json& value, const std::string& field, std::size_t maxBytes,
                                 bool mayBeEmpty) const {
    RequireType(value, field, json::value_t::string);
    const std::string bytes = Encode(value.get<std::string>(), field);
    if (bytes.find('\0') != std::string::npos)
      Refuse(field, "must not hold a zero character", ManifestProblem::ForbiddenCharacter);
    if (!mayBeEmpty && bytes.empty()) Refuse(field, "must not be empty", ManifestProblem::Empty);
    if (maxBytes != 0 && bytes.size() > maxBytes)
      Refuse(field,
             "is " + std::to_string(bytes.size()) + " bytes in " + std::string(CodePageName(page_)) +
                 "; at most " + std::to_string(maxBytes) + " fit",
             ManifestProblem::TooLong, std::to_string(maxBytes));
    return bytes;
  }

  // A car's files come with its manifest, and a manifest comes from someone else: a
  // path may only name a file in the manifest's folder or below it, also once ".." and
  // symbolic links are followed. The path keeps the name it was given, since the
  // installed file takes its name from it.
  [[nodiscard]] fs::path File(const json& value, const std::string& field) const {
    RequireType(value, field, json::value_t::string);
    const std::string text = value.get<std::string>();
    if (text.empty()) Refuse(field, "must name a file", ManifestProblem::Empty);
    if (text.find('\0') != std::string::npos)
      Refuse(field, "must not hold a zero character", ManifestProblem::ForbiddenCharacter);
    // The game's names split on backslashes, Linux file names do not: one path, two meanings.
    if (text.find('\\') != std::string::npos)
      Refuse(field, Quoted(text) + " holds a backslash; separate folders with \"/\"",
             ManifestProblem::Backslash, text);
    const fs::path relative = Utf8Path(text);
    if (relative.has_root_name() || relative.has_root_directory())
      Refuse(field, Quoted(text) + " is not relative to the manifest's folder", ManifestProblem::NotRelative,
             text);
    const fs::path file = (folder_ / relative).lexically_normal();
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(file, ec);
    if (ec)
      Refuse(field, "cannot resolve " + Quoted(text) + ": " + ec.message(), ManifestProblem::FileMissing,
             text);
    if (!Within(file, folder_) || !Within(real, realFolder_))
      Refuse(field, Quoted(text) + " leads outside the manifest's folder", ManifestProblem::OutsideFolder,
             text);
    if (!fs::exists(file, ec))
      Refuse(field, "file not found: " + Shown(file), ManifestProblem::FileMissing, text);
    if (!fs::is_regular_file(file, ec))
      Refuse(field, "is not a file: " + Shown(file), ManifestProblem::NotAFile, text);
    return file;
  }

  // `counted` is the number of texture files taken so far; the limit is on all of them,
  // checked before a path is built, so a huge list costs nothing.
  [[nodiscard]] std::vector<fs::path> Textures(const json& value, const std::string& field, bool mayBeEmpty,
                                               std::size_t& counted) const {
    RequireType(value, field, json::value_t::array);
    if (!mayBeEmpty && value.empty())
      Refuse(field, "must name at least one file", ManifestProblem::WrongCount);
    if (value.size() > kMaxTextures - counted)
      Refuse(field,
             "brings the car's texture files to " + std::to_string(counted + value.size()) + "; at most " +
                 std::to_string(kMaxTextures) + " in all fit",
             ManifestProblem::WrongCount);
    counted += value.size();
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < value.size(); ++i) files.push_back(File(value[i], Element(field, i)));
    return files;
  }

  // 0-based entry of the manufacturer list.
  [[nodiscard]] int Manufacturer(const json& value, const std::string& field) const {
    return Resolve(value, field, manufacturerNames_, "manufacturer", "manufacturers") - 1;
  }

  // 0-based record of the vehicle list.
  [[nodiscard]] int Vehicle(const json& value, const std::string& field) const {
    return Resolve(value, field, data_.VehicleNames, "vehicle", "vehicles") - 1;
  }

  // 1-based car number.
  [[nodiscard]] int Car(const json& value, const std::string& field) const {
    return Resolve(value, field, data_.Cars, "car", "cars");
  }

  // 1-based number of the one car with this model name, letter case of A to Z ignored as
  // the game finds a car's files: unlike a car's name, two cars do not share it.
  [[nodiscard]] int CarWithModel(const json& value, const std::string& field) const {
    RequireType(value, field, json::value_t::string);
    const std::string wanted = AsciiLower(Encode(value.get<std::string>(), field));
    const auto ri = static_cast<std::size_t>(data_.CarIndexRecordSize);
    std::vector<int> matches;
    for (std::size_t k = 1; k <= data_.Cars.size() && (k + 1) * ri <= data_.CarIndexBytes.size(); ++k)
      if (AsciiLower(TrimTrailingZeros(
              std::string_view(data_.CarIndexBytes).substr(k * ri, kNameFieldSize))) == wanted)
        matches.push_back(static_cast<int>(k));
    if (matches.empty())
      Refuse(field, "no car has the model name " + Quoted(value.get<std::string>()),
             ManifestProblem::NoSuchName, value.get<std::string>());
    if (matches.size() > 1)
      Refuse(field,
             Quoted(value.get<std::string>()) + " is ambiguous: cars " + JoinNumbers(matches) +
                 " have that model name; give a car's number instead",
             ManifestProblem::Ambiguous, value.get<std::string>());
    return matches.front();
  }

  // A car given as {"car_model": model name}, or by its name or number.
  [[nodiscard]] int CarOrModel(const json& value, const std::string& field) const {
    if (!value.is_object()) return Car(value, field);
    RefuseUnknownFields(value, field, {"car_model"});
    return CarWithModel(Required(value, field, "car_model"), Member(field, "car_model"));
  }

  template <typename Enum>
  [[nodiscard]] Enum Choice(const json& value, const std::string& field,
                            std::initializer_list<std::pair<std::string_view, Enum>> choices) const {
    std::string names;
    for (const auto& [name, choice] : choices) names += (names.empty() ? "" : ", ") + Quoted(name);
    if (!value.is_string())
      Refuse(field, "must be one of " + names + ", not " + value.type_name(), ManifestProblem::WrongType);
    const std::string text = value.get<std::string>();
    for (const auto& [name, choice] : choices)
      if (text == name) return choice;
    Refuse(field, Quoted(text) + " is not one of " + names, ManifestProblem::NotAChoice, text);
  }

 private:
  [[nodiscard]] std::string Encode(const std::string& utf8, const std::string& field) const {
    try {
      return FromUtf8(utf8, page_);
    } catch (const CodePageError& e) {
      Refuse(field,
             std::string(e.what()) + " (the game's texts are " + std::string(CodePageName(page_)) + ")",
             ManifestProblem::NotInCodePage);
    }
  }

  // A name (exact bytes in the code page) or a 1-based number; returns the number.
  [[nodiscard]] int Resolve(const json& value, const std::string& field,
                            const std::vector<std::string>& names, std::string_view what,
                            std::string_view whatPlural) const {
    const auto count = static_cast<std::int64_t>(names.size());
    if (value.is_number_integer()) {
      // Unsigned beyond int64 cannot be a position either; its signed reading is negative.
      const std::int64_t number = value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX
                                      ? -1
                                      : value.get<std::int64_t>();
      if (number < 1 || number > count)
        Refuse(field,
               "number " + value.dump() + " is out of range: the game has " + std::to_string(count) + " " +
                   std::string(whatPlural) + " (1 to " + std::to_string(count) + ")",
               ManifestProblem::OutOfRange, value.dump());
      return static_cast<int>(number);
    }
    if (!value.is_string())
      Refuse(field, "must be the " + std::string(what) + "'s name or number, not " + value.type_name(),
             ManifestProblem::WrongType);
    const std::string name = Encode(value.get<std::string>(), field);
    std::vector<int> matches;
    for (std::size_t k = 0; k < names.size(); ++k)
      if (names[k] == name) matches.push_back(static_cast<int>(k + 1));
    if (matches.empty())
      Refuse(field,
             "no " + std::string(what) + " is named " + Quoted(value.get<std::string>()) +
                 Suggestions(names, name),
             ManifestProblem::NoSuchName, value.get<std::string>());
    if (matches.size() > 1)
      Refuse(field,
             Quoted(value.get<std::string>()) + " is ambiguous: it names " + std::string(whatPlural) + " " +
                 JoinNumbers(matches) + "; give one of these numbers instead",
             ManifestProblem::Ambiguous, value.get<std::string>());
    return matches.front();
  }

  // The names closest to `name`, as "; did you mean ...?": a blank too many or too few at
  // an end or a letter's case is the usual slip, and a name in the game may end in a blank.
  [[nodiscard]] std::string Suggestions(const std::vector<std::string>& names,
                                        const std::string& name) const {
    const std::string wanted = AsciiLower(name);
    const std::size_t allowed = std::max<std::size_t>(2, wanted.size() / 3);
    std::vector<std::pair<std::size_t, std::size_t>> close;  // distance, index
    for (std::size_t k = 0; k < names.size(); ++k) {
      const std::size_t distance = EditDistance(AsciiLower(names[k]), wanted, allowed);
      if (distance <= allowed) close.emplace_back(distance, k);
    }
    if (close.empty()) return {};
    std::stable_sort(close.begin(), close.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    close.resize(std::min<std::size_t>(close.size(), 3));
    std::string text = "; did you mean ";
    for (std::size_t i = 0; i < close.size(); ++i) {
      if (i > 0) text += i + 1 == close.size() ? " or " : ", ";
      text += Quoted(ToUtf8(names[close[i].second], page_)) + " (number " +
              std::to_string(close[i].second + 1) + ")";
    }
    return text + "?";
  }

  // Levenshtein distance, cut short above `limit` (anything above it is as good as far).
  [[nodiscard]] static std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit) {
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return limit + 1;
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
      std::size_t diagonal = row[0];
      row[0] = i;
      std::size_t best = row[0];
      for (std::size_t j = 1; j <= b.size(); ++j) {
        const std::size_t up = row[j];
        row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
        diagonal = up;
        best = std::min(best, row[j]);
      }
      if (best > limit) return limit + 1;
    }
    return row[b.size()];
  }

  fs::path folder_;
  fs::path realFolder_;  // links followed
  const GameData& data_;
  CodePage page_;
  std::vector<std::string> manufacturerNames_;
};

std::string TooLarge() {
  return "the manifest is larger than " + std::to_string(kMaxManifestBytes >> 20) +
         " MiB; a car's manifest needs a few KiB";
}

}  // namespace

std::vector<int> CarsNamed(const GameData& data, std::string_view name) {
  std::vector<int> numbers;
  for (std::size_t k = 0; k < data.Cars.size(); ++k)
    if (data.Cars[k] == name) numbers.push_back(static_cast<int>(k + 1));
  return numbers;
}

std::string JoinNumbers(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += i + 1 == numbers.size() ? " and " : ", ";
    text += std::to_string(numbers[i]);
  }
  return text;
}

NewCar ParseCarManifest(const json& manifest, const fs::path& manifestFolder, const GameData& data,
                        CodePage page) {
  if (!manifest.is_object())
    Refuse("", std::string("the manifest must be a JSON object, not ") + manifest.type_name(),
           ManifestProblem::NotAnObject);
  RefuseUnknownFields(manifest, "",
                      {"name", "model", "manufacturer", "properties_of", "properties", "shadow_of", "colours",
                       "common_textures", "explosion", "preview", "drive", "steering", "handbrake",
                       "convertible", "exhaust", "car_data", "textures_from_game"});
  const Reader read(manifestFolder, data, page);
  NewCar car;

  car.CarName = read.Text(Required(manifest, "", "name"), "name", kMaxCarNameLength, false);
  car.ModelName = read.Text(Required(manifest, "", "model"), "model", kMaxModelNameLength, false);
  try {
    CheckModelName(car.ModelName);
  } catch (const InvalidInputError& e) {
    Refuse("model", EnglishReason(e.Info()), ManifestProblem::ForbiddenCharacter);
  }
  car.Manufacturer = read.Manufacturer(Required(manifest, "", "manufacturer"), "manufacturer");
  // Another vehicle's driving properties, or the car's own records (an exported kit).
  const json* propertiesOf = Optional(manifest, "properties_of");
  const json* properties = Optional(manifest, "properties");
  if (propertiesOf != nullptr && properties != nullptr)
    Refuse("properties", "cannot be given with \"properties_of\": one or the other",
           ManifestProblem::OneOrTheOther, "properties, properties_of");
  if (properties != nullptr) {
    RequireType(*properties, "properties", json::value_t::object);
    RefuseUnknownFields(*properties, "properties", {"vehicle_record", "cyclopedia_record"});
    car.VehicleRecordFile =
        read.File(Required(*properties, "properties", "vehicle_record"), "properties.vehicle_record");
    car.CyclopediaRecordFile =
        read.File(Required(*properties, "properties", "cyclopedia_record"), "properties.cyclopedia_record");
  } else {
    car.TemplateVehicle = read.Vehicle(Required(manifest, "", "properties_of"), "properties_of");
  }
  car.ShadowCar = read.CarOrModel(Required(manifest, "", "shadow_of"), "shadow_of");

  const json& colours = Required(manifest, "", "colours");
  RequireType(colours, "colours", json::value_t::array);
  if (colours.empty() || colours.size() > kMaxColours)
    Refuse(
        "colours",
        "must hold 1 to " + std::to_string(kMaxColours) + " colours, not " + std::to_string(colours.size()),
        ManifestProblem::WrongCount);
  std::size_t textures = 0;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::string field = Element("colours", i);
    const json& colour = colours[i];
    RequireType(colour, field, json::value_t::object);
    RefuseUnknownFields(colour, field, {"name", "model", "textures"});
    NewColour entry;
    entry.Name =
        read.Text(Required(colour, field, "name"), Member(field, "name"), kMaxColourNameLength, false);
    entry.ModelFile = read.File(Required(colour, field, "model"), Member(field, "model"));
    // Listed, one or more files as the wizard asks; left out, what the model asks for.
    if (const json* listed = Optional(colour, "textures")) {
      entry.Textures = read.Textures(*listed, Member(field, "textures"), false, textures);
    } else {
      entry.TexturesFromKit = true;
      car.ExplosionTexturesFromKit = true;
    }
    car.Colours.push_back(std::move(entry));
  }
  if (const json* common = Optional(manifest, "common_textures"))
    car.CommonTextures = read.Textures(*common, "common_textures", true, textures);

  // {"file": path}, {"car": name or number} or {"car_model": model name}; the car as its number.
  auto fileOrCar = [&](const json& value, const std::string& field,
                       std::initializer_list<std::string_view> known) -> std::pair<const json*, int> {
    RequireType(value, field, json::value_t::object);
    RefuseUnknownFields(value, field, known);
    const json* file = Optional(value, "file");
    const json* other = Optional(value, "car");
    const json* model = Optional(value, "car_model");
    if ((file != nullptr) + (other != nullptr) + (model != nullptr) != 1)
      Refuse(field, "must hold either \"file\" or \"car\" (or \"car_model\")", ManifestProblem::OneOrTheOther,
             "file, car, car_model");
    if (file != nullptr) return {file, 0};
    if (other != nullptr) return {nullptr, read.Car(*other, Member(field, "car"))};
    return {nullptr, read.CarWithModel(*model, Member(field, "car_model"))};
  };
  const json& explosion = Required(manifest, "", "explosion");
  const auto [explosionFile, explosionCar] =
      fileOrCar(explosion, "explosion", {"file", "car", "car_model", "name"});
  const json* explosionName = explosion.is_object() ? Optional(explosion, "name") : nullptr;
  if (explosionFile != nullptr) {
    car.Explosion = ExplosionChoice::OwnFile;
    car.ExplosionFile = read.File(*explosionFile, "explosion.file");
    // The car's own name for it (a kit keeps "boltD.I3D"): its file goes into models/ under
    // that stem, so it must be the car's by name, as all its files are.
    if (explosionName != nullptr) {
      car.ExplosionName = read.Text(*explosionName, "explosion.name", kNameFieldSize, false);
      const std::string file = ExplosionModelFile(car.ExplosionName);
      if (FileNameProblem(file))
        Refuse("explosion.name", "names no file: " + Quoted(explosionName->get<std::string>()),
               ManifestProblem::ForbiddenCharacter, explosionName->get<std::string>());
      if (!AsciiLower(file).starts_with(AsciiLower(car.ModelName)))
        Refuse("explosion.name",
               Quoted(explosionName->get<std::string>()) + " does not begin with the model name " +
                   Quoted(ToUtf8(car.ModelName, page)) + ", as the car's own files do",
               ManifestProblem::NotTheModels, explosionName->get<std::string>());
    }
  } else {
    if (explosionName != nullptr)
      Refuse("explosion.name", "names the car's own explosion model and goes with \"file\" only",
             ManifestProblem::WrongCount);
    car.Explosion = ExplosionChoice::ExistingCar;
    car.ExplosionCar = explosionCar;
  }
  if (const json* preview = Optional(manifest, "preview")) {
    const auto [previewFile, previewCar] = fileOrCar(*preview, "preview", {"file", "car", "car_model"});
    if (previewFile != nullptr) {
      car.Preview = PreviewChoice::OwnFile;
      car.PreviewFile = read.File(*previewFile, "preview.file");
    } else {
      car.Preview = PreviewChoice::ExistingCar;
      car.PreviewCar = previewCar;
    }
  }

  // A kit's own record keeps its driving bytes unless the manifest chooses any.
  car.DrivingFromRecord = !car.VehicleRecordFile.empty();
  for (const char* key : {"drive", "steering", "handbrake", "convertible", "exhaust"})
    car.DrivingFromRecord = car.DrivingFromRecord && Optional(manifest, key) == nullptr;
  if (const json* v = Optional(manifest, "drive"))
    car.DriveWheels = read.Choice<Drive>(
        *v, "drive", {{"front", Drive::Front}, {"rear", Drive::Rear}, {"all", Drive::All}});
  if (const json* v = Optional(manifest, "steering"))
    car.SteeringWheels = read.Choice<Steering>(
        *v, "steering", {{"front", Steering::Front}, {"rear", Steering::Rear}, {"both", Steering::Both}});
  if (const json* v = Optional(manifest, "handbrake"))
    car.HandbrakeWheels = read.Choice<Handbrake>(*v, "handbrake",
                                                 {{"front", Handbrake::Front},
                                                  {"rear", Handbrake::Rear},
                                                  {"both", Handbrake::Both},
                                                  {"none", Handbrake::None}});
  if (const json* v = Optional(manifest, "convertible")) {
    RequireType(*v, "convertible", json::value_t::boolean);
    car.Convertible = v->get<bool>();
  }
  if (const json* v = Optional(manifest, "exhaust"))
    car.ExhaustFumes = read.Choice<Exhaust>(*v, "exhaust",
                                            {{"white", Exhaust::White},
                                             {"black", Exhaust::Black},
                                             {"flames", Exhaust::Flames},
                                             {"none", Exhaust::None}});

  if (const json* lines = Optional(manifest, "car_data")) {
    RequireType(*lines, "car_data", json::value_t::array);
    if (lines->size() > kCarDataLines)
      Refuse("car_data",
             "holds " + std::to_string(lines->size()) + " lines; at most " + std::to_string(kCarDataLines) +
                 " fit",
             ManifestProblem::WrongCount);
    for (std::size_t i = 0; i < lines->size(); ++i) {
      const std::string field = Element("car_data", i);
      car.CarData[i] = read.Text((*lines)[i], field, kMaxCarDataLineLength, true);
      // The lines are stored joined by "~"; one inside a line would split it.
      if (car.CarData[i].find('~') != std::string::npos)
        Refuse(field, "must not hold \"~\", which separates the lines", ManifestProblem::ForbiddenCharacter);
    }
  }
  // What an exported kit expects the game to keep packed: said for the reader, as the add's
  // notes say it again for the game at hand.
  if (const json* expected = Optional(manifest, "textures_from_game")) {
    RequireType(*expected, "textures_from_game", json::value_t::array);
    for (std::size_t i = 0; i < expected->size(); ++i)
      RequireType((*expected)[i], Element("textures_from_game", i), json::value_t::string);
  }
  return car;
}

NewCar ParseCarManifestText(std::string_view text, const fs::path& manifestFolder, const GameData& data,
                            CodePage page) {
  if (text.size() > kMaxManifestBytes) Refuse("", TooLarge(), ManifestProblem::ManifestTooLarge);
  json manifest;
  try {
    manifest = json::parse(text);
  } catch (const json::exception& e) {  // a number too large for a double is out_of_range, not parse_error
    Refuse("", std::string("not valid JSON: ") + e.what(), ManifestProblem::NotJson);
  }
  return ParseCarManifest(manifest, manifestFolder, data, page);
}

NewCar ReadCarManifest(const fs::path& manifestPath, const GameData& data, CodePage page) {
  std::error_code ec;
  // A car comes as a folder: its manifest is the folder's car.json, as the window takes it.
  const bool folder = fs::is_directory(manifestPath, ec);
  const fs::path manifestFile = folder ? manifestPath / kManifestFileName : manifestPath;
  auto refuse = [&](const std::string& reason, ManifestProblem problem) {
    throw ManifestError("", reason, problem, {}, manifestFile);
  };
  if (!fs::is_regular_file(manifestFile, ec)) {
    if (fs::exists(manifestFile, ec))
      refuse("the manifest " + Shown(manifestFile) + " is not a file", ManifestProblem::ManifestNotAFile);
    if (folder)
      refuse("the folder " + Shown(manifestPath) + " holds no " + std::string(kManifestFileName),
             ManifestProblem::ManifestMissing);
    refuse("manifest not found: " + Shown(manifestFile), ManifestProblem::ManifestMissing);
  }
  std::ifstream in(manifestFile, std::ios::binary);
  if (!in.is_open())
    refuse("cannot read the manifest " + Shown(manifestFile), ManifestProblem::ManifestUnreadable);
  // One byte more than fits tells a file that is too large, without reading all of it.
  std::string text(kMaxManifestBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad())
    refuse("cannot read the manifest " + Shown(manifestFile), ManifestProblem::ManifestUnreadable);
  text.resize(static_cast<std::size_t>(in.gcount()));
  try {
    return ParseCarManifestText(text, fs::absolute(manifestFile, ec).parent_path(), data, page);
  } catch (const ManifestError& e) {
    // A fault of the whole manifest names its file; a field's is named by the field.
    throw ManifestError(e.Field(), e.Field().empty() ? Shown(manifestFile) + ": " + e.Reason() : e.Reason(),
                        e.Problem(), e.Value(), manifestFile);
  }
}

}  // namespace vehiquo::manifest
