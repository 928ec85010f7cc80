/*
 * Checks that ParseCarManifest and ReadCarManifest turn a car manifest's JSON into a NewCar, using
 * a small in-memory GameData and a temporary kit folder. The fixture writes the kit's files and a
 * second folder beside the kit. Full gives a manifest that sets every field, and Minimal strips it
 * down to the required ones. Each test edits one of them and parses it through Parse, with
 * windows-1252 as the game's code page. An accepted manifest is checked field by field. A refused
 * one must throw a ManifestError that carries the problem kind, the field's path and a phrase of
 * its message.
 */
#include "manifest/manifest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace vehiquo {
namespace {

using manifest::ManifestError;
using manifest::ManifestProblem;
using manifest::ParseCarManifest;
using nlohmann::json;
using testing::TempDir;
using testing::WriteFile;

// Names in windows-1252 bytes, with duplicates to be ambiguous about.
GameData SmallGame() {
  GameData data;
  // ItemCount is what bounds manufacturer numbers: 0 and 5 are refused as out of range, and the
  // message gives the range as "1 to 4".
  data.Manufacturers.ItemCount = 4;
  // "Beta" sits at entries 2 and 3, so naming it is ambiguous. The fourth name is in windows-1252
  // bytes and is matched by a UTF-8 manifest name in NamesAndNumbersResolveToTheSameEntries.
  data.Manufacturers.Entries = {{1, 10, "Alpha"},
                                {2, 11, "Beta"},
                                {3, 12, "Beta"},
                                {4, 13,
                                 "\xC9"
                                 "curie"}};
  // Cars is the list that shadow_of, explosion.car and preview.car search. "Coupe" appears twice,
  // which makes it ambiguous. "Bus" is absent here though it is in VehicleNames, and that is why
  // the unknown-car case fails.
  data.Cars = {"Roadster", "Coupe", "Coupe", "Van"};
  // VehicleNames is the list that properties_of searches, and "Bus" repeats at positions 2 and 3.
  data.VehicleNames = {"Roadster", "Bus", "Bus", "Coupe", "Van"};
  // Each name gets one vehicle record, so Vehicles and VehicleNames keep the same length.
  for (const std::string& name : data.VehicleNames) data.Vehicles.push_back({0, 1600, name});
  return data;
}

class ManifestTest : public ::testing::Test {
 protected:
  ManifestTest() {
    // Each kit file holds its own name as its contents, and these tests never check the contents.
    for (const char* file :
         {"body.4ds", "blue.4ds", "red.bmp", "blue.bmp", "glass.bmp", "boom.4ds", "shot.bmp", "sub/tyre.bmp"})
      WriteFile(kit_ / file, file);
    // folder.bmp is made a directory, so a manifest path naming it exercises the NotAFile refusal.
    std::filesystem::create_directories(kit_ / "folder.bmp");
    // A file beside the kit's folder, and a link in the kit to the folder it is in.
    WriteFile(outside_ / "secret.bmp", "secret");
    // Because an error_code is passed, a failed link creation leaves noLinks set instead of
    // throwing. The symlink case in RefusalsNameTheField is then left out.
    std::error_code noLinks;  // Windows allows them only to some users
    // kit_/shared points at outside_, so a path through it stays inside the kit by its spelling
    // yet reaches secret.bmp.
    std::filesystem::create_directory_symlink(outside_.Path(), kit_ / "shared", noLinks);
  }

  // Every field, each with a value other than its default.
  static json Full() {
    // Every file named here exists in the kit, so Full parses as is. Its three colour textures and
    // one common texture are the base that TexturesAreCountedForTheWholeCar counts from.
    return json::parse(R"({
      "name": "Kit Car", "model": "kitcar",
      "manufacturer": "Alpha", "properties_of": "Roadster", "shadow_of": "Van",
      "colours": [
        {"name": "Red", "model": "body.4ds", "textures": ["red.bmp", "sub/tyre.bmp"]},
        {"name": "Blue", "model": "blue.4ds", "textures": ["blue.bmp"]}
      ],
      "common_textures": ["glass.bmp"],
      "explosion": {"file": "boom.4ds"},
      "preview": {"file": "shot.bmp"},
      "drive": "all", "steering": "both", "handbrake": "none", "convertible": true, "exhaust": "flames",
      "car_data": ["1990", "V8", "", "", "", "fast"]
    })");
  }

  static json Minimal() {
    // Starting from Full keeps the required fields valid. Only the fields whose absence must fall
    // back to defaults are erased.
    json m = Full();
    for (const char* optional : {"common_textures", "preview", "drive", "steering", "handbrake",
                                 "convertible", "exhaust", "car_data"})
      m.erase(optional);
    return m;
  }

  [[nodiscard]] NewCar Parse(const json& manifest) const {
    // Relative paths in the manifest resolve against kit_, and names are compared through
    // windows-1252, the code page SmallGame's byte names are written in.
    return ParseCarManifest(manifest, kit_.Path(), data_, CodePage::Windows1252);
  }

  // kit_ and outside_ are separate temporary folders. Tests reach one from the other by spelling
  // "../" plus the folder's own name.
  TempDir kit_;
  TempDir outside_;
  GameData data_ = SmallGame();
};

TEST_F(ManifestTest, ReadsEveryFieldAndResolvesPathsAgainstTheManifestFolder) {
  // Manufacturer and TemplateVehicle come out zero-based: "Alpha" and "Roadster" are first, so
  // both give 0. ShadowCar comes out one-based: "Van" is fourth in Cars and gives 4.
  const NewCar car = Parse(Full());
  EXPECT_EQ(car.CarName, "Kit Car");
  EXPECT_EQ(car.ModelName, "kitcar");
  EXPECT_EQ(car.Manufacturer, 0);
  EXPECT_EQ(car.TemplateVehicle, 0);
  EXPECT_EQ(car.ShadowCar, 4);
  ASSERT_EQ(car.Colours.size(), 2U);
  EXPECT_EQ(car.Colours[0].Name, "Red");
  EXPECT_EQ(car.Colours[0].ModelFile, kit_ / "body.4ds");
  EXPECT_EQ(car.Colours[0].Textures,
            (std::vector<std::filesystem::path>{kit_ / "red.bmp", kit_ / "sub/tyre.bmp"}));
  EXPECT_EQ(car.Colours[1].Name, "Blue");
  EXPECT_EQ(car.CommonTextures, std::vector<std::filesystem::path>{kit_ / "glass.bmp"});
  // A "file" object selects OwnFile and carries the resolved path, while a "car" object selects
  // ExistingCar instead.
  EXPECT_EQ(car.Explosion, ExplosionChoice::OwnFile);
  EXPECT_EQ(car.ExplosionFile, kit_ / "boom.4ds");
  EXPECT_EQ(car.Preview, PreviewChoice::OwnFile);
  EXPECT_EQ(car.PreviewFile, kit_ / "shot.bmp");
  EXPECT_EQ(car.DriveWheels, Drive::All);
  EXPECT_EQ(car.SteeringWheels, Steering::Both);
  EXPECT_EQ(car.HandbrakeWheels, Handbrake::None);
  EXPECT_TRUE(car.Convertible);
  EXPECT_EQ(car.ExhaustFumes, Exhaust::Flames);
  // CarData is a fixed array of kCarDataLines, and the empty strings keep the later lines in their
  // places.
  EXPECT_EQ(car.CarData, (std::array<std::string, kCarDataLines>{"1990", "V8", "", "", "", "fast"}));
}

TEST_F(ManifestTest, LeftOutOptionalFieldsTakeTheWizardsDefaults) {
  // Minimal keeps explosion, so only the erased fields default. An absent preview means
  // PreviewChoice::None, and an absent car_data leaves every line empty.
  const NewCar car = Parse(Minimal());
  EXPECT_EQ(car.DriveWheels, Drive::Rear);
  EXPECT_EQ(car.SteeringWheels, Steering::Front);
  EXPECT_EQ(car.HandbrakeWheels, Handbrake::Rear);
  EXPECT_FALSE(car.Convertible);
  EXPECT_EQ(car.ExhaustFumes, Exhaust::White);
  EXPECT_EQ(car.Preview, PreviewChoice::None);
  EXPECT_TRUE(car.CommonTextures.empty());
  EXPECT_EQ(car.CarData, (std::array<std::string, kCarDataLines>{}));
}

TEST_F(ManifestTest, NamesAndNumbersResolveToTheSameEntries) {
  struct Case {
    const char* field;
    json value;
    std::function<int(const NewCar&)> result;
    int expected;
  };
  // Worked cases: manufacturer 4 and the UTF-8 form of entry 4's name both give index 3.
  // properties_of 5 and "Van" both give index 4. shadow_of keeps a number as given (2 gives 2) and
  // maps a name to its one-based position ("Roadster" gives 1).
  const Case cases[] = {
      {"manufacturer", 4, [](const NewCar& c) { return c.Manufacturer; }, 3},
      {"manufacturer",
       "\xC3\x89"
       "curie",
       [](const NewCar& c) { return c.Manufacturer; }, 3},  // UTF-8 É
      {"properties_of", 5, [](const NewCar& c) { return c.TemplateVehicle; }, 4},
      {"properties_of", "Van", [](const NewCar& c) { return c.TemplateVehicle; }, 4},
      {"shadow_of", 2, [](const NewCar& c) { return c.ShadowCar; }, 2},
      {"shadow_of", "Roadster", [](const NewCar& c) { return c.ShadowCar; }, 1},
  };
  for (const Case& c : cases) {
    json m = Minimal();
    // Each case replaces one field of a fresh Minimal, so no earlier case's change carries over.
    m[c.field] = c.value;
    EXPECT_EQ(c.result(Parse(m)), c.expected) << c.field << " = " << c.value;
  }

  json m = Minimal();
  // explosion.car 3 stays 3 and preview.car "Van" becomes 4, so both choices store car numbers
  // one-based, like ShadowCar.
  m["explosion"] = {{"car", 3}};
  m["preview"] = {{"car", "Van"}};
  const NewCar car = Parse(m);
  EXPECT_EQ(car.Explosion, ExplosionChoice::ExistingCar);
  EXPECT_EQ(car.ExplosionCar, 3);
  EXPECT_EQ(car.Preview, PreviewChoice::ExistingCar);
  EXPECT_EQ(car.PreviewCar, 4);
}

TEST_F(ManifestTest, LengthsCountBytesInTheGamesCodePage) {
  // 32 é take 64 bytes in UTF-8 but only 32 in windows-1252, which is the name limit (33 is
  // refused below). The name is accepted because its length is counted after conversion, and it is
  // stored as the converted bytes.
  std::string e32;
  for (int i = 0; i < 32; ++i) e32 += "\xC3\xA9";  // é: two bytes in UTF-8, one in windows-1252
  json m = Minimal();
  m["name"] = e32;
  // 28 bytes is the longest model name that is accepted; 29 is refused.
  m["model"] = std::string(28, 'm');
  EXPECT_EQ(Parse(m).CarName, std::string(32, '\xE9'));
}

TEST_F(ManifestTest, PathsMayClimbAsLongAsTheyStayInTheManifestFolder) {
  json m = Minimal();
  // The first path climbs and comes back within the kit. The second leaves the kit and re-enters
  // it by name. Both resolve to the same files as plain relative paths would.
  m["colours"][0]["textures"] = {"sub/../red.bmp", "../" + kit_.Path().filename().string() + "/sub/tyre.bmp"};
  EXPECT_EQ(Parse(m).Colours[0].Textures,
            (std::vector<std::filesystem::path>{kit_ / "red.bmp", kit_ / "sub/tyre.bmp"}));
}

TEST_F(ManifestTest, TexturesAreCountedForTheWholeCar) {
  json m = Full();  // 3 colour textures and 1 common one
  // With 3 colour textures plus kMaxTextures - 3 common ones, the car holds exactly kMaxTextures,
  // which is accepted.
  m["common_textures"] = std::vector<std::string>(kMaxTextures - 3, "glass.bmp");
  EXPECT_EQ(Parse(m).CommonTextures.size(), kMaxTextures - 3);
  // One more texture in a colour pushes the total one past the limit, and the message's 257 is
  // that total. The fault is reported on common_textures even though the added texture belongs to
  // a colour.
  m["colours"][1]["textures"].push_back("blue.bmp");
  try {
    (void)Parse(m);
    ADD_FAILURE() << "one texture too many accepted";
  } catch (const ManifestError& e) {
    EXPECT_EQ(e.Field(), "common_textures");
    EXPECT_NE(std::string(e.what()).find("257"), std::string::npos) << e.what();
  }
}

TEST_F(ManifestTest, RefusalsNameTheField) {
  // field is the dotted and indexed path expected from ManifestError::Field, and it is empty when
  // the manifest as a whole is at fault. inMessage must appear in what(); an empty one matches any
  // message.
  struct Case {
    const char* what;
    ManifestProblem problem;  // each refusal has its own, for front ends that word it
    std::function<void(json&)> change;
    std::string field;
    std::string inMessage;
  };
  // 33 é make 33 bytes in windows-1252, one past the name limit, and the expected message counts
  // bytes in that code page.
  std::string e33;
  for (int i = 0; i < 33; ++i) e33 += "\xC3\xA9";
  // besideTheKit climbs out of the kit into outside_. It must be refused even though the file it
  // names exists.
  const std::string besideTheKit = "../" + outside_.Path().filename().string() + "/secret.bmp";
  std::vector<Case> cases = {
      {"unknown field", ManifestProblem::UnknownField, [](json& m) { m["colour"] = "red"; }, "colour",
       "unknown field"},
      {"unknown nested field", ManifestProblem::UnknownField,
       [](json& m) { m["colours"][1]["texture"] = json::array(); }, "colours[1].texture", "unknown field"},
      {"unknown field in a choice", ManifestProblem::UnknownField,
       [](json& m) { m["explosion"]["model"] = "x"; }, "explosion.model", "unknown field"},
      {"missing name", ManifestProblem::Required, [](json& m) { m.erase("name"); }, "name", "required"},
      {"missing colour model", ManifestProblem::Required, [](json& m) { m["colours"][0].erase("model"); },
       "colours[0].model", "required"},
      {"missing explosion", ManifestProblem::Required, [](json& m) { m.erase("explosion"); }, "explosion",
       "required"},
      {"name of a wrong type", ManifestProblem::WrongType, [](json& m) { m["name"] = 7; }, "name",
       "must be a string, not number"},
      {"colours not a list", ManifestProblem::WrongType, [](json& m) { m["colours"] = json::object(); },
       "colours", "must be a list"},
      {"colour not an object", ManifestProblem::WrongType, [](json& m) { m["colours"][1] = "blue"; },
       "colours[1]", "must be an object"},
      {"convertible as text", ManifestProblem::WrongType, [](json& m) { m["convertible"] = "yes"; },
       "convertible", "true or false"},
      {"unknown drive", ManifestProblem::NotAChoice, [](json& m) { m["drive"] = "fwd"; }, "drive",
       "\"front\", \"rear\", \"all\""},
      {"handbrake of a wrong type", ManifestProblem::WrongType, [](json& m) { m["handbrake"] = 1; },
       "handbrake", "not number"},
      {"manufacturer as a fraction", ManifestProblem::WrongType, [](json& m) { m["manufacturer"] = 1.5; },
       "manufacturer", "name or number"},
      {"empty name", ManifestProblem::Empty, [](json& m) { m["name"] = ""; }, "name", "empty"},
      {"33 bytes", ManifestProblem::TooLong, [&](json& m) { m["name"] = e33; }, "name",
       "33 bytes in windows-1252"},
      {"model of 29 bytes", ManifestProblem::TooLong, [](json& m) { m["model"] = std::string(29, 'm'); },
       "model", "at most 28"},
      {"model leaving the folder", ManifestProblem::ForbiddenCharacter,
       [](json& m) { m["model"] = "../kit"; }, "model", ""},
      {"outside the code page", ManifestProblem::NotInCodePage, [](json& m) { m["name"] = "\xD0\x96uk"; },
       "name", "windows-1252"},
      {"colour name outside the code page", ManifestProblem::NotInCodePage,
       [](json& m) { m["colours"][1]["name"] = "\xE6\x97\xA5"; }, "colours[1].name", "windows-1252"},
      {"zero character", ManifestProblem::ForbiddenCharacter,
       [](json& m) { m["name"] = std::string("Kit\0Car", 7); }, "name", "zero"},
      {"missing texture", ManifestProblem::FileMissing,
       [](json& m) { m["colours"][1]["textures"][0] = "green.bmp"; }, "colours[1].textures[0]", "not found"},
      {"missing common texture", ManifestProblem::FileMissing,
       [](json& m) {
         // chrome.bmp does not exist, and the field path names its index, 1, within
         // common_textures.
         m["common_textures"] = {"glass.bmp", "chrome.bmp"};
       },
       "common_textures[1]", "not found"},
      {"folder for a file", ManifestProblem::NotAFile,
       [](json& m) {
         // folder.bmp exists, but it is the directory the fixture made.
         m["preview"] = {{"file", "folder.bmp"}};
       },
       "preview.file", "not a file"},
      {"no texture", ManifestProblem::WrongCount,
       [](json& m) { m["colours"][0]["textures"] = json::array(); }, "colours[0].textures", "at least one"},
      {"ambiguous manufacturer", ManifestProblem::Ambiguous, [](json& m) { m["manufacturer"] = "Beta"; },
       "manufacturer", "2 and 3"},
      {"ambiguous vehicle", ManifestProblem::Ambiguous, [](json& m) { m["properties_of"] = "Bus"; },
       "properties_of", "2 and 3"},
      {"ambiguous car", ManifestProblem::Ambiguous, [](json& m) { m["shadow_of"] = "Coupe"; }, "shadow_of",
       "2 and 3"},
      {"unknown car", ManifestProblem::NoSuchName,
       [](json& m) {
         // "Bus" is a vehicle's name but not a car's, so explosion.car finds no match.
         m["explosion"] = {{"car", "Bus"}};
       },
       "explosion.car", "no car is named"},
      {"manufacturer 0", ManifestProblem::OutOfRange, [](json& m) { m["manufacturer"] = 0; }, "manufacturer",
       "out of range"},
      {"manufacturer past the end", ManifestProblem::OutOfRange, [](json& m) { m["manufacturer"] = 5; },
       "manufacturer", "1 to 4"},
      {"negative vehicle", ManifestProblem::OutOfRange, [](json& m) { m["properties_of"] = -1; },
       "properties_of", "out of range"},
      {"preview car past the end", ManifestProblem::OutOfRange,
       [](json& m) {
         // SmallGame has 4 cars, so car 5 is one past the end.
         m["preview"] = {{"car", 5}};
       },
       "preview.car", "out of range"},
      {"own records and another vehicle's", ManifestProblem::OneOrTheOther,
       [](json& m) {
         // Full has no properties field. Giving both records is refused as a conflict rather than
         // as an unknown field.
         m["properties"] = {{"vehicle_record", "red.bmp"}, {"cyclopedia_record", "blue.bmp"}};
       },
       "properties", "one or the other"},
      {"file and car", ManifestProblem::OneOrTheOther, [](json& m) { m["explosion"]["car"] = 1; },
       "explosion", "either"},
      {"neither file nor car", ManifestProblem::OneOrTheOther, [](json& m) { m["preview"] = json::object(); },
       "preview", "either"},
      {"no colour", ManifestProblem::WrongCount, [](json& m) { m["colours"] = json::array(); }, "colours",
       "1 to 5"},
      {"six colours", ManifestProblem::WrongCount,
       [](json& m) {
         while (m["colours"].size() < 6) m["colours"].push_back(m["colours"][0]);
       },
       "colours", "1 to 5"},
      {"seven car-data lines", ManifestProblem::WrongCount,
       [](json& m) { m["car_data"] = std::vector<std::string>(7, "x"); }, "car_data", "at most 6"},
      {"line separator in car data", ManifestProblem::ForbiddenCharacter,
       [](json& m) {
         m["car_data"] = {"a", "b~c"};
       },
       "car_data[1]", "~"},
      {"not an object", ManifestProblem::NotAnObject, [](json& m) { m = json::array(); }, "", "JSON object"},
      // The wizard wants a name for every colour in use; so does a manifest.
      {"empty colour name", ManifestProblem::Empty, [](json& m) { m["colours"][1]["name"] = ""; },
       "colours[1].name", "empty"},
      {"colour name of 65 bytes", ManifestProblem::TooLong,
       [](json& m) { m["colours"][0]["name"] = std::string(65, 'c'); }, "colours[0].name", "at most 64"},
      {"car-data line of 101 bytes", ManifestProblem::TooLong,
       [](json& m) { m["car_data"][2] = std::string(101, 'd'); }, "car_data[2]", "at most 100"},
      // A car's files come from someone else's folder; nothing may be taken from elsewhere.
      {"absolute path", ManifestProblem::NotRelative,
       [](json& m) { m["colours"][0]["textures"][1] = "/etc/passwd"; }, "colours[0].textures[1]",
       "not relative"},
      {"path beside the folder", ManifestProblem::OutsideFolder,
       [&](json& m) { m["common_textures"][0] = besideTheKit; }, "common_textures[0]",
       "leads outside the manifest's folder"},
      {"path above the folder", ManifestProblem::OutsideFolder,
       [](json& m) { m["colours"][1]["model"] = "sub/../../outside.4ds"; }, "colours[1].model",
       "leads outside"},
      {"backslash", ManifestProblem::Backslash,
       [](json& m) { m["colours"][0]["textures"][1] = "sub\\tyre.bmp"; }, "colours[0].textures[1]",
       "backslash"},
      {"257 textures in all", ManifestProblem::WrongCount,
       [](json& m) { m["common_textures"] = std::vector<std::string>(kMaxTextures - 2, "glass.bmp"); },
       "common_textures", "at most 256"},
      {"257 textures in one colour", ManifestProblem::WrongCount,
       [](json& m) { m["colours"][0]["textures"] = std::vector<std::string>(kMaxTextures + 1, "red.bmp"); },
       "colours[0].textures", "at most 256"},
  };
  // This case is added only when the fixture's link exists, since creating the link may fail
  // without raising an error.
  if (std::filesystem::is_symlink(kit_ / "shared"))
    cases.push_back({"link to a folder outside", ManifestProblem::OutsideFolder,
                     [](json& m) {
                       m["preview"] = {{"file", "shared/secret.bmp"}};
                     },
                     "preview.file", "leads outside"});
  for (const Case& c : cases) {
    // Each case starts from Full, which parses, so the single change is the only fault.
    json m = Full();
    c.change(m);
    try {
      (void)Parse(m);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const ManifestError& e) {
      // Field, problem kind and message are checked separately. A case that fails on the wrong
      // field is then reported apart from one with the wrong kind.
      EXPECT_EQ(e.Field(), c.field) << c.what << ": " << e.what();
      EXPECT_EQ(e.Problem(), c.problem) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST_F(ManifestTest, ReadingAFileResolvesPathsAgainstItsFolderAndRefusesBrokenJson) {
  // The manifest is written into the kit folder, so its relative paths resolve against the file's
  // own folder, as the texture check confirms.
  WriteFile(kit_ / "car.json", Full().dump());
  const NewCar car = manifest::ReadCarManifest(kit_ / "car.json", data_, CodePage::Windows1252);
  EXPECT_EQ(car.Colours[0].Textures[1], kit_ / "sub/tyre.bmp");

  // What is wrong with the manifest as a whole names the manifest's file, and so does a field's fault.
  WriteFile(kit_ / "broken.json", R"({"name": "Kit Car",})");
  // 1e400 overflows a double, and that parse failure is reported as NotJson, like a syntax error.
  WriteFile(kit_ / "overflow.json", R"({"name": 1e400})");
  WriteFile(kit_ / "list.json", "[]");
  WriteFile(kit_ / "nameless.json", R"({"model": "kitcar"})");
  std::filesystem::create_directories(kit_ / "empty folder");
  // folder.json is a directory that holds a directory named car.json, so looking inside it finds
  // something that is not a file.
  std::filesystem::create_directories(kit_ / "folder.json/car.json");
  // Valid JSON either way; the size is read before the text is parsed.
  const std::string full = Full().dump();
  // Padding with spaces keeps the JSON valid. Exactly kMaxManifestBytes is accepted, and
  // huge.json, one byte more, is refused only for its size.
  WriteFile(kit_ / "padded.json", full + std::string(manifest::kMaxManifestBytes - full.size(), ' '));
  EXPECT_EQ(manifest::ReadCarManifest(kit_ / "padded.json", data_, CodePage::Windows1252).CarName, "Kit Car");
  WriteFile(kit_ / "huge.json", full + std::string(manifest::kMaxManifestBytes - full.size() + 1, ' '));
  // given is the path passed in. file is the path ManifestError::File must report, which for a
  // folder is the car.json inside it.
  const struct {
    std::filesystem::path given;
    std::filesystem::path file;
    ManifestProblem problem;
    std::string field;
  } refused[] = {
      {"broken.json", "broken.json", ManifestProblem::NotJson, ""},
      {"overflow.json", "overflow.json", ManifestProblem::NotJson, ""},
      {"list.json", "list.json", ManifestProblem::NotAnObject, ""},
      {"absent.json", "absent.json", ManifestProblem::ManifestMissing, ""},
      {"empty folder", "empty folder/car.json", ManifestProblem::ManifestMissing, ""},
      {"folder.json", "folder.json/car.json", ManifestProblem::ManifestNotAFile, ""},
      {"huge.json", "huge.json", ManifestProblem::ManifestTooLarge, ""},
      {"nameless.json", "nameless.json", ManifestProblem::Required, "name"},
  };
  // nameless.json parses but lacks name, so it is refused with that field set and still reports
  // its file.
  for (const auto& r : refused) {
    try {
      (void)manifest::ReadCarManifest(kit_.Path() / r.given, data_, CodePage::Windows1252);
      ADD_FAILURE() << r.given << " accepted";
    } catch (const ManifestError& e) {
      EXPECT_EQ(e.Problem(), r.problem) << r.given << ": " << e.what();
      EXPECT_EQ(e.File(), kit_.Path() / r.file) << e.what();
      EXPECT_EQ(e.Field(), r.field) << e.what();
      // The file in the message, where no field names the fault.
      EXPECT_EQ(std::string(e.what()).find(r.given.string()) != std::string::npos, r.field.empty())
          << e.what();
    }
  }
  // The size refusal states the limit as 1 MiB in its message.
  try {
    (void)manifest::ReadCarManifest(kit_ / "huge.json", data_, CodePage::Windows1252);
    ADD_FAILURE() << "a manifest over the size limit accepted";
  } catch (const ManifestError& e) {
    EXPECT_NE(std::string(e.what()).find("larger than 1 MiB"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vehiquo
