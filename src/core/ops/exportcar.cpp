/*
 * Plans the export of one car into a kit and decides where a kit folder may go, without writing
 * anything. CheckFacts checks the car number, the record sizes, the encyclopedia record, the model
 * name and that exactly one vehicle record matches, and fills Facts. FindCarModels then finds the
 * colour models and decides whether the explosion model travels or is borrowed from another car,
 * using OwnerByName and Lender. CarExportRefusal runs only these checks. PlanExportCar runs them,
 * throws on a refusal, then fills a CarExport with names, manufacturer, colours, car data, vehicle
 * record, files to copy and a note for each value it changed or could not carry. KitFolderPlace
 * and KitFolderRefusal check the target folder.
 */
#include "core/ops/exportcar.h"

#include <algorithm>
#include <cwctype>
#include <bit>
#include <set>
#include <string_view>
#include <system_error>

#include "core/change/changeplan.h"
#include "core/change/installs.h"
#include "core/files/fileio.h"
#include "core/files/nativefile.h"
#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/codepage.h"
#include "core/format/pathtext.h"
#include "core/game/assetnames.h"
#include "core/game/gamefolder.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

std::string_view TextWithId(const GameData& data, std::uint32_t id) {
  // The first entry with the id wins. None gives an empty view, which callers treat as no text.
  for (const TextEntry& entry : data.Texts.Entries)
    if (static_cast<std::uint32_t>(entry.Id) == id) return entry.Text;
  return {};
}

// A name field of car `car` in the car index, without its trailing zeros.
std::string IndexField(const GameData& data, std::size_t car, std::size_t offset) {
  const auto ri = static_cast<std::size_t>(data.CarIndexRecordSize);
  // Car k's record must end inside the bytes: with 100-byte records, car 3 needs at least 400
  // bytes.
  if ((car + 1) * ri > data.CarIndexBytes.size()) return {};
  return TrimTrailingZeros(std::string_view(data.CarIndexBytes).substr(car * ri + offset, kNameFieldSize));
}

std::string LowerModel(const GameData& data, std::size_t car) {
  return AsciiLower(IndexField(data, car, kModelNameOffset));
}

// How the car's models travel: the files the kit carries and those it would need that
// are not loose.
struct CarModels {
  std::vector<fs::path> Colours;      // found in models/
  std::vector<std::string> Missing;   // names in models/, UTF-8
  std::optional<fs::path> Explosion;  // its own, found
  std::string ExplosionKitName;       // its name in the kit's models/, UTF-8
  std::string ExplosionName;          // the field it gets, code page bytes
  std::size_t ExplosionLender = 0;    // else the car whose explosion model it borrows
  bool ExplosionRenamed = false;
};

// What the export reads of the car: checked before anything else is.
struct Facts {
  std::size_t K = 0;
  CyclopediaRecord Record;
  std::string Model;  // bytes
  int Colours = 1;
};

std::optional<ErrorInfo> CheckFacts(const GameData& data, int carNumber, Facts& facts) {
  // Refusals are checked in order and the first that fails is returned. Facts is filled only after
  // the record checks pass.
  const int count = static_cast<int>(data.Cars.size());
  if (carNumber < 1 || carNumber > count)
    return ErrorInfo{.Kind = ErrorKind::NoSuchCar, .Number = carNumber, .Count = count};
  const auto k = static_cast<std::size_t>(carNumber);
  const auto ri = static_cast<std::size_t>(data.CarIndexRecordSize);
  const auto rc = static_cast<std::size_t>(data.CyclopediaRecordSize);
  if (rc < ri + kCyclopediaExtensionSize)
    return ErrorInfo{.Kind = ErrorKind::RecordSizesDisagree,
                     .Count = data.CyclopediaRecordSize,
                     .Limit = data.CarIndexRecordSize};
  // With 120-byte records, car 5 needs 720 bytes, because its record begins at 5 × 120.
  if ((k + 1) * rc > data.CarCyclopediaBytes.size())
    return ErrorInfo{.Kind = ErrorKind::NoEncyclopediaRecord, .Number = carNumber};
  facts.K = k;
  facts.Record = CyclopediaRecord::Parse(std::string_view(data.CarCyclopediaBytes).substr(k * rc, rc),
                                         data.CarIndexRecordSize);
  facts.Model = TrimTrailingZeros(facts.Record.Index.ModelName);
  try {
    CheckModelName(facts.Model);
  } catch (const InvalidInputError& e) {
    return e.Info();
  }
  std::size_t vehicles = 0;
  const std::string lower = AsciiLower(facts.Model);
  // The vehicle's model name sits 4 bytes into its record.
  for (const VehicleRecord& v : data.Vehicles)
    if (AsciiLower(TrimTrailingZeros(
            std::string_view(data.VehiclesBytes).substr(v.Offset + 4, kNameFieldSize))) == lower)
      ++vehicles;
  // Zero matches and two or more are both refused, with the number found in Count.
  if (vehicles != 1)
    return ErrorInfo{.Kind = ErrorKind::VehicleRecordsAmbiguous,
                     .Number = carNumber,
                     .Count = static_cast<std::int64_t>(vehicles)};
  facts.Colours =
      std::clamp(static_cast<int>(facts.Record.ColourSlots) - 1, 1, static_cast<int>(kColourCount));
  return std::nullopt;
}

// Another car whose field at `offset` is `lower`, for the kit to name by its model name:
// one whose model name no other car has, if any does.
std::size_t Lender(const GameData& data, std::size_t k, std::size_t offset, const std::string& lower) {
  // The first matching car is the fallback when every match shares its model name with another
  // car; 0 means no other car has the field.
  std::size_t first = 0;
  for (std::size_t j = 1; j <= data.Cars.size(); ++j) {
    if (j == k || AsciiLower(IndexField(data, j, offset)) != lower) continue;
    if (first == 0) first = j;
    const std::string model = LowerModel(data, j);
    std::size_t sharing = 0;
    // Car j counts itself, so a sharing of 1 means only j has that model; counting stops at 2
    // since no more is needed.
    for (std::size_t i = 1; i <= data.Cars.size() && sharing < 2; ++i)
      sharing += LowerModel(data, i) == model;
    if (sharing == 1) return j;
  }
  return first;
}

// The car whose model files a file stem is named after: the longest model name it begins
// with ("vq_12d" is car vq_12's, not vq_1's); 0 for none.
std::size_t OwnerByName(const GameData& data, const std::string& lowerStem) {
  std::size_t owner = 0;
  std::size_t longest = 0;
  for (std::size_t j = 1; j <= data.Cars.size(); ++j) {
    const std::string model = LowerModel(data, j);
    // An empty model is skipped, since every stem begins with it. With equal lengths, the lower
    // car number keeps ownership.
    if (!model.empty() && model.size() > longest && lowerStem.starts_with(model)) {
      owner = j;
      longest = model.size();
    }
  }
  return owner;
}

CarModels FindCarModels(const GameData& data, const LooseFiles& models, const Facts& facts) {
  const CodePage page = CodePageForSuffix(data.TextDbSuffix);
  const std::string model = ToUtf8(facts.Model, page);
  CarModels found;
  // Only the "0" variant of each colour must be loose; each name not found is listed as missing.
  for (int d = 0; d < facts.Colours; ++d) {
    const std::string name = model + "0" + std::to_string(d) + ".4ds";
    if (const std::optional<fs::path> file = models.Find(name))
      found.Colours.push_back(*file);
    else
      found.Missing.push_back(name);
  }

  // The explosion model is the file its field names. The car's own when named after it (or
  // no other car has it), else it borrows the model of a car that has the same field.
  const std::string field = TrimTrailingZeros(facts.Record.Index.ExplosionModelName);
  const std::string file = ExplosionModelFile(field);
  const std::string fileUtf8 = ToUtf8(file, page);
  const std::optional<fs::path> loose = FileNameProblem(file) ? std::nullopt : models.Find(fileUtf8);
  // The last four characters, the extension, are dropped to get the stem matched against model
  // names.
  const std::string lowerStem = AsciiLower(file.substr(0, file.size() - 4));
  const bool named = OwnerByName(data, lowerStem) == facts.K;
  found.ExplosionLender = Lender(data, facts.K, kExplosionModelNameOffset, AsciiLower(field));
  // A loose file travels when it is named after this car or no other car shares the field.
  // Otherwise a lender's model is named, even when a loose file exists.
  if (loose && (named || found.ExplosionLender == 0)) {
    found.ExplosionLender = 0;
    found.Explosion = loose;
    found.ExplosionRenamed = !named;
    // When not named after the car, the kit renames it to the car's model: the field becomes
    // model.i3d and the file model.4ds.
    found.ExplosionName = named ? field : facts.Model + ".i3d";
    found.ExplosionKitName = named ? fileUtf8 : model + ".4ds";
  } else if (found.ExplosionLender == 0) {
    // Neither carried nor borrowable, so its absence refuses the export.
    found.Missing.push_back(fileUtf8);
  }
  return found;
}

std::string Join(const std::vector<std::string>& names) {
  std::string text;
  // Names are separated by ", ", and an empty list gives an empty text.
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::optional<ErrorInfo> MissingModels(const CarModels& found, int carNumber) {
  if (found.Missing.empty()) return std::nullopt;
  return ErrorInfo{.Kind = ErrorKind::ModelsNotLoose,
                   .Name = Join(found.Missing),
                   .Number = carNumber,
                   .Count = static_cast<std::int64_t>(found.Missing.size())};
}

// Whether `path` is `folder` or lies in it: compared by identity from the nearest folder
// of it that exists upwards, so letter case, short names and links hide nothing.
// The same folder by the names the system gives it: where it tells no file identity
// (Wine), the canonical names, in any letter case on Windows.
bool SameName(const fs::path& a, const fs::path& b) {
  // lexically_normal drops "." and ".." parts and repeated separators, so "a/./b" compares equal
  // to "a/b".
  const fs::path x = a.lexically_normal();
  const fs::path y = b.lexically_normal();
#ifdef _WIN32
  const std::wstring& u = x.native();
  const std::wstring& v = y.native();
  return u.size() == v.size() &&
         std::equal(u.begin(), u.end(), v.begin(), [](wchar_t c, wchar_t d) { return towlower(c) == towlower(d); });
#else
  return x == y;
#endif
}

bool WithinFolder(const fs::path& path, const fs::path& folder) {
  std::error_code ec;
  // When canonicalizing fails, the path is used as given.
  fs::path at = fs::weakly_canonical(path, ec);
  if (ec) at = path;
  fs::path game = fs::weakly_canonical(folder, ec);
  if (ec) game = folder;
  while (!game.empty() && !game.has_filename() && game != game.parent_path()) game = game.parent_path();
  // Walks from the path up to the root. For "D:/game/kits/a" and folder "D:/game", the second step
  // matches. Errors from equivalent are ignored, so the name comparison decides.
  for (;; at = at.parent_path()) {
    std::error_code same;
    if (fs::equivalent(at, folder, same) || SameName(at, game)) return true;
    if (at.empty() || at == at.parent_path()) return false;
  }
}

// The first `limit` bytes of a text, up to a zero byte.
std::string Cut(std::string_view text, std::size_t limit) {
  // find gives npos when there is no zero, and min then leaves the limit: "Red\0xx" with limit 10
  // gives "Red".
  return std::string(text.substr(0, std::min(text.find('\0'), limit)));
}

}  // namespace

// The same refusals PlanExportCar throws, without reading previews or textures.
std::optional<ErrorInfo> CarExportRefusal(const GameData& data, const LooseFiles& models, int carNumber) {
  Facts facts;
  if (std::optional<ErrorInfo> refusal = CheckFacts(data, carNumber, facts)) return refusal;
  return MissingModels(FindCarModels(data, models, facts), carNumber);
}

CarExport PlanExportCar(const GameData& data, const fs::path& gameFolder, int carNumber,
                        const ExportWords& words) {
  Facts facts;
  if (std::optional<ErrorInfo> refusal = CheckFacts(data, carNumber, facts))
    throw InvalidInputError(*refusal);
  const LooseFiles models(ResolveGamePath(gameFolder, "models"));
  const LooseFiles maps(ResolveGamePath(gameFolder, "maps"));
  const CarModels found = FindCarModels(data, models, facts);
  // Past this check, found.Colours holds one file per colour, since each colour lands either there
  // or in Missing.
  if (std::optional<ErrorInfo> refusal = MissingModels(found, carNumber)) throw InvalidInputError(*refusal);

  const std::size_t k = facts.K;
  const CyclopediaRecord& record = facts.Record;
  const CodePage page = CodePageForSuffix(data.TextDbSuffix);
  const auto utf8 = [&](std::string_view bytes) { return ToUtf8(bytes, page); };
  const auto rc = static_cast<std::size_t>(data.CyclopediaRecordSize);

  CarExport out;
  out.GameFolder = gameFolder;
  out.Number = carNumber;
  // The whole encyclopedia record travels unchanged as bytes.
  out.CyclopediaRecord = data.CarCyclopediaBytes.substr(k * rc, rc);
  out.Model = utf8(facts.Model);
  // Cut before conversion, so the limit counts code-page bytes. A name that is empty, or that
  // loses bytes, gets a note, and an empty one takes the model name.
  std::string name = Cut(data.Cars[k - 1], kMaxCarNameLength);
  const bool renamed = name.empty() || name != data.Cars[k - 1];
  if (name.empty()) name = facts.Model.substr(0, kMaxCarNameLength);
  out.Name = utf8(name);
  if (renamed) out.Notes.push_back({.Kind = ExportNoteKind::CarNameChanged, .Name = out.Name});

  // Its manufacturer, or the first one where its mask names none: add-car takes no car
  // without one. A name two entries share is given as the entry's number.
  const auto& makers = data.Manufacturers.Entries;
  std::optional<std::size_t> maker;
  std::set<int> positions;
  for (std::size_t m = 0; m < makers.size(); ++m)
    if (makers[m].Position >= 1 && makers[m].Position <= kMaxManufacturers &&
        (record.Index.ManufacturerMask & (1U << (makers[m].Position - 1))) != 0) {
      if (!maker) maker = m;
      positions.insert(makers[m].Position);
    }
  if (!makers.empty()) {
    const std::size_t m = maker.value_or(0);
    const std::string& makerName = makers[m].Name;
    const auto same = std::count_if(makers.begin(), makers.end(),
                                    [&](const ManufacturerEntry& e) { return e.Name == makerName; });
    // An empty name, or one that several entries share, cannot identify the maker, so its 1-based
    // number is given instead.
    if (makerName.empty() || same > 1)
      out.ManufacturerNumber = static_cast<int>(m + 1);
    else
      out.Manufacturer = utf8(makerName);
    const ExportNote chosen{.Number = static_cast<int>(m + 1), .Name = utf8(makerName)};
    // Several bits in the mask give a note even when some of them match no entry. No match at all
    // notes that entry 1 was chosen.
    if (!maker || std::popcount(record.Index.ManufacturerMask) > 1) {
      ExportNote note = chosen;
      note.Kind = maker ? ExportNoteKind::SeveralManufacturers : ExportNoteKind::NoManufacturer;
      out.Notes.push_back(note);
    }
  }

  // Noted when the slot byte fell outside the clamp: a byte of 0 gives -1 against 1 colour.
  if (static_cast<int>(record.ColourSlots) - 1 != facts.Colours)
    out.Notes.push_back({.Kind = ExportNoteKind::ColourCountChanged, .Number = record.ColourSlots - 1});
  for (int d = 0; d < facts.Colours; ++d) {
    const auto colour = static_cast<std::size_t>(d);
    // A zero id means the colour has no name text.
    const std::string_view text = record.ColourNameIds[colour] == 0
                                      ? std::string_view()
                                      : TextWithId(data, record.ColourNameIds[colour]);
    std::string colourName = Cut(text, kMaxColourNameLength);
    if (colourName.empty()) {
      // An unnamed colour gets the caller's word and its number, for example the word followed by
      // " 2" for the second.
      out.ColourNames.push_back(words.Colour + " " + std::to_string(d + 1));
      out.Notes.push_back(
          {.Kind = ExportNoteKind::ColourUnnamed, .Number = d + 1, .Name = out.ColourNames.back()});
      continue;
    }
    out.ColourNames.push_back(utf8(colourName));
    if (colourName != text)
      out.Notes.push_back(
          {.Kind = ExportNoteKind::ColourNameCut, .Number = d + 1, .Name = out.ColourNames.back()});
  }
  const std::string_view carData = TextWithId(data, record.CarDataTextId);
  std::vector<std::string_view> lines;
  // Splits on '~': "a~b~" gives "a", "b" and "". An empty text gives one empty line.
  for (std::size_t from = 0;;) {
    const std::size_t tilde = carData.find('~', from);
    lines.push_back(carData.substr(from, tilde == std::string_view::npos ? tilde : tilde - from));
    if (tilde == std::string_view::npos) break;
    from = tilde + 1;
  }
  if (lines.size() > kCarDataLines)
    out.Notes.push_back({.Kind = ExportNoteKind::CarDataLinesDropped,
                         .Number = static_cast<int>(lines.size() - kCarDataLines)});
  for (std::size_t line = 0; line < kCarDataLines && line < lines.size(); ++line) {
    const std::string kept = Cut(lines[line], kMaxCarDataLineLength);
    out.CarData[line] = utf8(kept);
    if (kept != lines[line])
      out.Notes.push_back({.Kind = ExportNoteKind::CarDataCut, .Number = static_cast<int>(line + 1)});
  }

  // Its own vehicle record: the one with its model name, as removing the car finds it.
  const std::string lowerModel = AsciiLower(facts.Model);
  // CheckFacts allowed exactly one match, so this finds that single record.
  for (const VehicleRecord& v : data.Vehicles)
    if (AsciiLower(TrimTrailingZeros(
            std::string_view(data.VehiclesBytes).substr(v.Offset + 4, kNameFieldSize))) == lowerModel)
      out.VehicleRecord = data.VehiclesBytes.substr(v.Offset, v.Size());
  out.DrivingChoices = DrivingOf(out.VehicleRecord);
  if (!out.DrivingChoices) out.Notes.push_back({ExportNoteKind::DrivingNotAChoice});

  std::vector<fs::path> readModels;
  for (int d = 0; d < facts.Colours; ++d) {
    // Only the "0" variant is copied, to the kit's models/ under the car's model name. A "1"
    // variant that differs in bytes is only noted.
    const fs::path& file = found.Colours[static_cast<std::size_t>(d)];
    const fs::path to = fs::path("models") / Utf8Path(out.Model + "0" + std::to_string(d) + ".4ds");
    out.ColourModels.push_back(to);
    out.Files.push_back({file, to});
    readModels.push_back(file);
    if (const std::optional<fs::path> second = models.Find(out.Model + "1" + std::to_string(d) + ".4ds");
        second && !SameFileBytes(file, *second))
      out.Notes.push_back({ExportNoteKind::ColourModelsDiffer, *second, d + 1});
  }

  const auto carName = [&](std::size_t j) { return utf8(data.Cars[j - 1]); };
  const auto modelOf = [&](std::size_t j) { return utf8(IndexField(data, j, kModelNameOffset)); };
  // The field is given only when it differs from the default model.i3d, so a renamed explosion
  // leaves ExplosionName empty.
  if (found.Explosion) {
    out.ExplosionFile = fs::path("models") / Utf8Path(found.ExplosionKitName);
    if (found.ExplosionName != facts.Model + ".i3d") out.ExplosionName = utf8(found.ExplosionName);
    out.Files.push_back({*found.Explosion, out.ExplosionFile});
    readModels.push_back(*found.Explosion);
    if (found.ExplosionRenamed)
      out.Notes.push_back({.Kind = ExportNoteKind::ExplosionRenamed,
                           .File = *found.Explosion,
                           .Name = utf8(TrimTrailingZeros(record.Index.ExplosionModelName))});
  } else {
    // A borrowed explosion always has a lender here, since an explosion model that is neither
    // found nor lent was refused.
    out.ExplosionCar = carName(found.ExplosionLender);
    out.ExplosionCarModel = modelOf(found.ExplosionLender);
  }

  // The shadow is always another car's field: the kit names a car that has the same one,
  // or any other car when none has.
  std::size_t shadow =
      Lender(data, k, kShadowModelNameOffset, AsciiLower(TrimTrailingZeros(record.Index.ShadowModelName)));
  // With no car sharing the field, the first other car with a different model is named, and the
  // car itself only when there is none.
  const bool ownShadow = shadow == 0;
  if (ownShadow) {
    for (std::size_t j = 1; j <= data.Cars.size() && shadow == 0; ++j)
      if (j != k && LowerModel(data, j) != lowerModel) shadow = j;
    if (shadow == 0) shadow = k;
  }
  out.ShadowCar = carName(shadow);
  out.ShadowCarModel = modelOf(shadow);
  if (ownShadow)
    out.Notes.push_back(
        {.Kind = ExportNoteKind::ShadowOfItsOwn, .Name = out.ShadowCar, .Model = out.ShadowCarModel});

  const std::string picture = "car" + PreviewNumber(carNumber) + ".bmp";
  if (const std::optional<fs::path> file = maps.Find(picture)) {
    // The preview travels as preview.bmp at the kit's top level.
    out.PreviewFile = "preview.bmp";
    out.Files.push_back({*file, out.PreviewFile});
  } else {
    out.Notes.push_back(
        {.Kind = ExportNoteKind::NoPreviewPicture, .File = ResolveGamePath(gameFolder, "maps") / picture});
  }

  // What its models ask for: loose textures travel, packed ones are named.
  FileLayer files;
  std::set<std::string> seen;
  for (const fs::path& model : readModels) {
    // A model that fails to read is not caught here, and its error ends the plan.
    for (const std::string& texture : ReadModelFile(files, model, kMaxAssetFileSize).Names()) {
      const std::string name8 = utf8(texture);
      // Each texture is handled once by lowered name. A loose one is copied to maps/ under the
      // file's found name, and others are listed as coming from the game.
      if (!seen.insert(AsciiLower(name8)).second) continue;
      if (const std::optional<fs::path> file = maps.Find(name8))
        out.Files.push_back({*file, fs::path("maps") / file->filename()});
      else
        out.TexturesFromGame.push_back(name8);
    }
  }
  return out;
}

fs::path KitFolderPlace(const fs::path& kitFolder) {
  std::error_code ec;
  fs::path path = fs::absolute(kitFolder, ec);
  // When the path cannot be made absolute, it is returned as given.
  if (ec) return kitFolder;
  // "kit/" and "kit/." are kit itself; a link there stays a link.
  while (path != path.parent_path() && (path.filename().empty() || path.filename() == "."))
    path = path.parent_path();
  if (path == path.parent_path()) return path;
  // A final ".." is resolved as a whole, since only the folder it points to makes sense.
  if (path.filename() == "..") {
    fs::path real = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : real;
  }
  // Only the parent is canonicalized, so the kit's own final name is kept as it stands.
  const fs::path above = fs::weakly_canonical(path.parent_path(), ec);
  return (ec ? path.parent_path().lexically_normal() : above) / path.filename();
}

std::optional<ErrorInfo> KitFolderRefusal(const fs::path& gameFolder, const fs::path& kitFolder) {
  const fs::path place = KitFolderPlace(kitFolder);
  // Being inside the game folder is checked first, before what the place is.
  if (!gameFolder.empty() && WithinFolder(place, gameFolder)) {
    // A trailing separator is dropped so the message names the folder itself.
    const fs::path game = gameFolder.has_filename() ? gameFolder : gameFolder.parent_path();
    return ErrorInfo{.Kind = ErrorKind::KitFolderInGame, .File = kitFolder, .Name = PathText(game)};
  }
  std::error_code ec;
  switch (native::Examine(place, ec).Type) {
    case native::EntryType::Missing:
      // A folder that does not exist yet is accepted.
      return std::nullopt;
    case native::EntryType::Link:
      return ErrorInfo{.Kind = ErrorKind::SymbolicLink, .File = kitFolder};
    case native::EntryType::Regular:
    case native::EntryType::Other:
      return ErrorInfo{.Kind = ErrorKind::NotAFolder, .File = kitFolder};
    case native::EntryType::Directory:
      break;
  }
  // A folder whose emptiness cannot be checked is refused as well.
  if (!fs::is_empty(place, ec) || ec)
    return ErrorInfo{.Kind = ErrorKind::KitFolderNotEmpty, .File = kitFolder};
  return std::nullopt;
}

}  // namespace vehiquo
