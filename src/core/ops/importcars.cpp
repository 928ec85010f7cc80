/*
 * Works out which cars of a source game can go into a target game and turns the chosen ones into
 * one change plan for the target. Importer indexes both games by lower-case model name and the
 * target's manufacturers by MakerKey. Facts surveys each source car once and caches the result;
 * its model files are read later, only when asked for. Any refusal inside a survey step travels as
 * a thrown Refused and ends as the car's state instead of escaping. CarImport::Impl::Survey lists
 * every source car, while Plan takes chosen numbers, stops at the first car that is not New, and
 * builds text, menu, record and file-install edits.
 */
#include "core/ops/importcars.h"

#include <algorithm>
#include <bit>
#include <map>
#include <set>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/change/installs.h"
#include "core/files/fileio.h"
#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/menus.h"
#include "core/format/pathtext.h"
#include "core/format/textdb.h"
#include "core/game/assetnames.h"
#include "core/game/gamefolder.h"
#include "core/game/loosefiles.h"
#include "core/ops/addcar.h"
#include "core/ops/installrecord.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

// Names of manufacturers match as players read them: A to Z case and outer spaces aside.
std::string MakerKey(std::string_view utf8) {
  // Only spaces and tabs are trimmed, then A to Z is lowered; for example " Lassiter\t" gives
  // "lassiter", so the two spellings find one menu item.
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!utf8.empty() && space(utf8.front())) utf8.remove_prefix(1);
  while (!utf8.empty() && space(utf8.back())) utf8.remove_suffix(1);
  return AsciiLower(utf8);
}

// Lists names for an error text, for example {"a.4ds", "b.4ds"} gives "a.4ds, b.4ds"; an empty
// list gives an empty text.
std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Thrown by the survey steps and caught in Survey and Facts, where its ErrorInfo becomes the car's
// refusal rather than an error for the caller.
struct Refused {
  ErrorInfo Info;
};

// A file the car brings, and its name in the target's models/ or maps/.
struct CarAsset {
  // The file in the source's models/ or maps/ listing; several assets may share one Source under
  // different Names.
  fs::path Source;
  // Chooses whether Name is looked up and installed in the target's maps/ (true) or models/
  // (false).
  bool InMaps = false;
  std::string Name;  // UTF-8
};

// All the import learns of one source car; SourceCar is what it shows of it.
struct CarFacts {
  SourceCar Car;
  OwnRecords Records;  // names in the target's code page
  // Set by Survey from the record's colour slots, kept between 1 and kColourCount.
  int Colours = 1;
  int MakerPosition = 0;   // the target's item; 0 for a manufacturer the import adds
  std::string MakerBytes;  // that one's name in the target's code page
  std::string MakerKey;
  // One entry per wanted id, empty where the text was not found; Plan counts on this order and
  // size when it hands out new text ids.
  std::vector<std::string> Texts;  // target's code page: car data, then one per colour
  std::vector<CarAsset> Assets;
  std::optional<fs::path> Preview;
  std::vector<fs::path> Models;  // to read for their textures
  // Refuse sets it back to true, so Facts never reads files for a refused car.
  bool FilesRead = true;         // false for a new car whose models are still to read
};

// A text table's first text of each id. A game's table is in id order, searched as it
// is; any other gets an index of its own.
class TextsById final {
 public:
  // Keeps a reference to the table's entries, so the table must outlive this object; the id index
  // is built only when the entries are out of order.
  explicit TextsById(const TextTable& table) : entries_(table.Entries) {
    const auto byId = [](const TextEntry& a, const TextEntry& b) { return a.Id < b.Id; };
    if (std::is_sorted(entries_.begin(), entries_.end(), byId)) return;
    order_.reserve(entries_.size());
    for (std::size_t k = 0; k < entries_.size(); ++k) order_.emplace_back(entries_[k].Id, k);
    std::sort(order_.begin(), order_.end());
  }

  [[nodiscard]] std::optional<std::string_view> Find(std::int32_t id) const {
    // An empty order_ with entries means the entries are sorted, so they are searched directly;
    // with no entries at all the search below finds nothing.
    if (order_.empty() && !entries_.empty()) {
      // lower_bound lands on the first entry of the id, so among duplicates the earliest text
      // wins.
      const auto at = std::lower_bound(entries_.begin(), entries_.end(), id,
                                       [](const TextEntry& e, std::int32_t wanted) { return e.Id < wanted; });
      if (at == entries_.end() || at->Id != id) return std::nullopt;
      return at->Text;
    }
    // Pairs sort by id and then by entry position, so searching for (id, 0) finds the lowest
    // position of that id, matching the sorted case.
    const auto at =
        std::lower_bound(order_.begin(), order_.end(), std::pair<std::int32_t, std::size_t>(id, 0));
    if (at == order_.end() || at->first != id) return std::nullopt;
    return entries_[at->second].Text;
  }

 private:
  const std::vector<TextEntry>& entries_;
  std::vector<std::pair<std::int32_t, std::size_t>> order_;  // id, entry; empty when in order
};

class Importer final {
 public:
  // Source listings skip links; a source without a models or maps folder gets an empty listing, in
  // which no file is found.
  Importer(const GameData& target, const fs::path& targetFolder, const ImportSource& source)
      : target_(target),
        source_(source),
        targetPage_(CodePageForSuffix(target.TextDbSuffix)),
        targetModelsFolder_(ResolveGamePath(targetFolder, "models")),
        targetMapsFolder_(ResolveGamePath(targetFolder, "maps")),
        targetModels_(targetModelsFolder_),
        targetMaps_(targetMapsFolder_),
        sourceModels_(source.Models.empty() ? LooseFiles()
                                            : LooseFiles(source.Models, LooseFiles::Links::Skipped)),
        sourceMaps_(source.Maps.empty() ? LooseFiles()
                                        : LooseFiles(source.Maps, LooseFiles::Links::Skipped)) {
    // Model files are read through files_, which is confined here to the source folder before any
    // read.
    files_.ConfineTo(source.Folder);
    const auto ri = static_cast<std::size_t>(target.CarIndexRecordSize);
    // Car k's index record starts at k * ri, so the loop starts at 1 and stops before a record
    // that is not whole. For example, with 40 cars, car 3 is read from bytes 3 * ri to 4 * ri;
    // try_emplace keeps the first car that claims a name.
    for (std::size_t k = 1; k <= target.Cars.size() && (k + 1) * ri <= target.CarIndexBytes.size(); ++k)
      targetByModel_.try_emplace(
          AsciiLower(
              ToUtf8(TrimTrailingZeros(std::string_view(target.CarIndexBytes).substr(k * ri, kNameFieldSize)),
                     targetPage_)),
          static_cast<int>(k));
    for (std::size_t j = 0; j < target.Vehicles.size(); ++j) {
      const std::string key =
          AsciiLower(ToUtf8(TrimTrailingZeros(target.Vehicles[j].ModelName), targetPage_));
      // A name held only by a vehicle record maps to 0, which later means "taken by a vehicle"; a
      // car's number is never overwritten.
      targetByModel_.try_emplace(key, 0);
      targetVehicleByModel_.try_emplace(key, j);
    }
    const GameData& data = source.Data;
    const auto sri = static_cast<std::size_t>(data.CarIndexRecordSize);
    // Unlike the target maps, every source car and vehicle of a name is kept, so Survey can see
    // shared or ambiguous model names.
    for (std::size_t k = 1; k <= data.Cars.size() && (k + 1) * sri <= data.CarIndexBytes.size(); ++k)
      sourceCarsByModel_[SourceModelKey(std::string_view(data.CarIndexBytes).substr(k * sri, kNameFieldSize))]
          .push_back(static_cast<int>(k));
    for (std::size_t j = 0; j < data.Vehicles.size(); ++j)
      sourceVehiclesByModel_[SourceModelKey(data.Vehicles[j].ModelName)].push_back(j);
    // The first menu entry of each MakerKey wins when two captions read alike.
    for (const ManufacturerEntry& maker : target.Manufacturers.Entries)
      targetMakers_.try_emplace(MakerKey(ToUtf8(maker.Name, targetPage_)), maker.Position);
  }

  // The car as the import sees it, its models read when `files` asks for them; each car
  // is surveyed once and its files read once.
  const CarFacts& Facts(int number, bool files);
  // A manufacturer beyond the target's 32 makes its cars not importable, the
  // manufacturers taken in the order their first car comes; each car with its MakerKey.
  void LimitManufacturers(const std::vector<std::pair<SourceCar*, const std::string*>>& cars) const;

  // The target's vehicle record (1-based) of this model name, 0 for none.
  [[nodiscard]] int TargetVehicle(const std::string& modelUtf8) const {
    // The stored 0-based vehicle index becomes 1-based, for example index 4 is returned as 5.
    const auto found = targetVehicleByModel_.find(AsciiLower(modelUtf8));
    return found == targetVehicleByModel_.end() ? 0 : static_cast<int>(found->second) + 1;
  }
  [[nodiscard]] const fs::path& TargetModelsFolder() const { return targetModelsFolder_; }
  [[nodiscard]] const fs::path& TargetMapsFolder() const { return targetMapsFolder_; }
  // An existing file of that name in the target's listing gives its own path, so an overwrite
  // keeps its spelling; otherwise the folder is joined with the UTF-8 name.
  [[nodiscard]] fs::path TargetFile(bool inMaps, const std::string& name) const {
    const std::optional<fs::path> there = (inMaps ? targetMaps_ : targetModels_).Find(name);
    return there ? *there : (inMaps ? targetMapsFolder_ : targetModelsFolder_) / Utf8Path(name);
  }

 private:
  [[nodiscard]] std::string SourceModelKey(std::string_view field) const {
    // The field is capped at kNameFieldSize bytes before zeros are trimmed, so vehicle and index
    // names give comparable keys.
    return AsciiLower(
        ToUtf8(TrimTrailingZeros(field.substr(0, std::min(field.size(), kNameFieldSize))), source_.Page));
  }
  // Source bytes as the target's code page writes them.
  [[nodiscard]] std::string Convert(std::string_view bytes, int car) const;
  [[nodiscard]] std::string ConvertField(std::string_view field, int car) const {
    // Trims, converts and pads back to the 32-byte field; a character the target page cannot write
    // throws Refused.
    return PadName32(Convert(TrimTrailingZeros(field), car));
  }
  // A loose file of the source, never a link (the folders are listed without them).
  [[nodiscard]] static std::optional<fs::path> SourceFile(const LooseFiles& folder, const std::string& name) {
    return folder.Find(name);
  }
  const ModelTextures& ReadModel(const fs::path& model);
  // Whether the target's file holds the source file's bytes; a texture many cars share is compared once.
  bool SharedWith(const fs::path& source, const fs::path& target) {
    // The result is cached by source path alone, so a texture many cars bring is compared once per
    // import.
    const auto [at, added] = shared_.try_emplace(source.native(), false);
    if (added) at->second = SameFileBytes(source, target);
    return at->second;
  }
  [[nodiscard]] bool SameRecords(const CarFacts& facts, int targetCar) const;
  void SetManufacturer(CarFacts& facts, std::uint32_t mask) const;
  [[nodiscard]] CarFacts Survey(int number);
  void CollectTexts(CarFacts& facts, const CyclopediaRecord& record);
  // The files found by name; ReadFiles then those its models name.
  void CollectFiles(CarFacts& facts, const CyclopediaRecord& converted);
  void ReadFiles(CarFacts& facts);
  const TextsById& Texts() {
    // Built on first use and kept for the importer's lifetime; both tables outlive the importer
    // because it holds references to both games.
    if (!texts_) texts_.emplace(source_.HasTextDb ? source_.Data.Texts : target_.Texts);
    return *texts_;
  }

  const GameData& target_;
  const ImportSource& source_;
  CodePage targetPage_;
  fs::path targetModelsFolder_;
  fs::path targetMapsFolder_;
  LooseFiles targetModels_;
  LooseFiles targetMaps_;
  LooseFiles sourceModels_;
  LooseFiles sourceMaps_;
  FileLayer files_;
  std::unordered_map<std::string, int> targetByModel_;  // lower-case UTF-8: first car, 0 for a vehicle
  std::unordered_map<std::string, std::size_t> targetVehicleByModel_;
  std::unordered_map<std::string, std::vector<int>> sourceCarsByModel_;
  std::unordered_map<std::string, std::vector<std::size_t>> sourceVehiclesByModel_;
  std::optional<TextsById> texts_;  // the source's, or the target's when the source has none
  std::unordered_map<std::string, int> targetMakers_;  // MakerKey: menu position
  // Keyed by the paths' native strings: each file is named one way, found in one listing.
  std::unordered_map<fs::path::string_type, ModelTextures> models_;  // a model several cars use is read once
  std::unordered_map<fs::path::string_type, bool> shared_;
  // Sized to the source's car count on the first Facts call and never resized, so pointers into
  // its CarFacts stay valid.
  std::vector<std::optional<CarFacts>> facts_;  // by number - 1
};

// A new car that cannot come: what it would bring is dropped, its notes so far stay.
CarFacts& Refuse(CarFacts& facts, ErrorInfo info) {
  // Notes gathered so far stay so the player still sees them; FilesRead is set so no later read is
  // attempted.
  facts.Car.State = SourceCarState::NotImportable;
  facts.Car.Refusal = std::move(info);
  facts.Car.Files.clear();
  facts.Assets.clear();
  facts.Preview.reset();
  facts.Models.clear();
  facts.FilesRead = true;
  return facts;
}

std::string Importer::Convert(std::string_view bytes, int car) const {
  // Pages that match need no round trip through UTF-8, so the bytes pass through unchanged.
  if (source_.Page == targetPage_) return std::string(bytes);
  const std::string utf8 = ToUtf8(bytes, source_.Page);
  try {
    return FromUtf8(utf8, targetPage_);
  } catch (const CodePageError& e) {
    // The refusal carries the UTF-8 text, the character that failed, the target's code page number
    // and the car number.
    throw Refused{{.Kind = ErrorKind::ImportTextNotEncodable,
                   .Name = utf8,
                   .Character = e.Info().Character,
                   .CodePageNumber = CodePageNumber(targetPage_),
                   .Number = car}};
  }
}

const ModelTextures& Importer::ReadModel(const fs::path& model) {
  // Several cars can use one model, so it is read once; the cache key is the path's native string.
  const auto found = models_.find(model.native());
  if (found != models_.end()) return found->second;
  try {
    // Reads are capped at kMaxAssetFileSize; a failed read throws before emplace, so no entry is
    // cached for it.
    return models_.emplace(model.native(), ReadModelFile(files_, model, kMaxAssetFileSize)).first->second;
  } catch (const GameFileError& e) {
    throw Refused{e.Info()};
  }
}

void Importer::SetManufacturer(CarFacts& facts, std::uint32_t mask) const {
  SourceCar& car = facts.Car;
  // The 1-based lowest set bit, used in refusals and when the source's names are missing; mask
  // 0b1100 gives countr_zero 2 and lowest 3, and mask 0 gives 0.
  const int lowest = mask == 0 ? 0 : std::countr_zero(mask) + 1;
  if (source_.HasMenu && source_.HasTextDb) {
    const auto& makers = source_.Data.Manufacturers.Entries;
    // Takes the first entry in list order whose bit is set, which need not be the lowest bit.
    const auto maker = std::find_if(makers.begin(), makers.end(), [&](const ManufacturerEntry& m) {
      return m.Position >= 1 && m.Position <= kMaxManufacturers && (mask & (1U << (m.Position - 1))) != 0;
    });
    if (maker == makers.end()) throw Refused{{.Kind = ErrorKind::NoSuchManufacturer, .Number = lowest}};
    car.Manufacturer = ToUtf8(maker->Name, source_.Page);
    facts.MakerKey = MakerKey(car.Manufacturer);
    if (facts.MakerKey.empty())  // an item without a caption names no manufacturer
      throw Refused{{.Kind = ErrorKind::NoSuchManufacturer, .Number = lowest}};
    // A manufacturer the target already has only needs its menu position; otherwise the car adds
    // it, with its caption converted for the target's texts.
    if (const auto there = targetMakers_.find(facts.MakerKey); there != targetMakers_.end()) {
      facts.MakerPosition = there->second;
      return;
    }
    car.AddsManufacturer = true;
    facts.MakerBytes = Convert(maker->Name, car.Number);
    return;
  }
  // Without the source's names the bit stays, when the target has an item there.
  if (lowest == 0 || lowest > target_.Manufacturers.ItemCount)
    throw Refused{{.Kind = ErrorKind::NoSuchManufacturer, .Number = lowest}};
  facts.MakerPosition = lowest;
  // When no target entry has that position, the name and MakerKey stay empty.
  for (const ManufacturerEntry& maker : target_.Manufacturers.Entries)
    if (maker.Position == lowest) {
      car.Manufacturer = ToUtf8(maker.Name, targetPage_);
      break;
    }
  facts.MakerKey = MakerKey(car.Manufacturer);
  car.Notes.push_back(
      {.Kind = ImportNoteKind::ManufacturerBitKept, .Number = lowest, .Name = car.Manufacturer});
}

void Importer::CollectTexts(CarFacts& facts, const CyclopediaRecord& record) {
  SourceCar& car = facts.Car;
  // Car data comes first, then one id for each colour 0..Colours-1, labelled for notes as "colour
  // 1", "colour 2" and so on.
  std::vector<std::pair<std::uint32_t, std::string>> wanted = {{record.CarDataTextId, "car data"}};
  for (int d = 0; d < facts.Colours; ++d)
    wanted.emplace_back(record.ColourNameIds[static_cast<std::size_t>(d)], "colour " + std::to_string(d + 1));
  if (!source_.HasTextDb) car.Notes.push_back({ImportNoteKind::TextsFromTarget});
  for (const auto& [id, label] : wanted) {
    // An id of 0 is treated as no text, with no lookup.
    const std::optional<std::string_view> found =
        id == 0 ? std::nullopt : Texts().Find(static_cast<std::int32_t>(id));
    if (!found) {
      car.Notes.push_back({.Kind = ImportNoteKind::TextEmpty, .Name = label});
      // Adds an empty placeholder so Texts keeps one entry per wanted id.
      facts.Texts.emplace_back();
    } else {
      // Texts from the target's own table are already in the target's page and are not converted.
      facts.Texts.push_back(source_.HasTextDb ? Convert(*found, car.Number) : std::string(*found));
    }
  }
}

// Receives the record whose names are already in the target's code page, which is why its names
// are decoded with targetPage_.
void Importer::CollectFiles(CarFacts& facts, const CyclopediaRecord& converted) {
  SourceCar& car = facts.Car;
  std::vector<std::string> missing;
  std::vector<fs::path>& models = facts.Models;
  const auto bring = [&](const fs::path& file, bool inMaps, std::string name) {
    facts.Assets.push_back({file, inMaps, std::move(name)});
  };
  for (int d = 0; d < facts.Colours; ++d) {
    // For colour index 2 of model "taxi" this asks for "taxi02.4ds" and "taxi12.4ds".
    const std::string first = car.Model + "0" + std::to_string(d) + ".4ds";
    const std::string second = car.Model + "1" + std::to_string(d) + ".4ds";
    const std::optional<fs::path> model = SourceFile(sourceModels_, first);
    if (!model) {
      // Gathers all missing models, so one refusal names every absent file.
      missing.push_back(first);
      continue;
    }
    // The game has a second model of each colour; a source without one gets the first
    // under its name, as an added car does.
    const std::optional<fs::path> other = SourceFile(sourceModels_, second);
    bring(*model, false, first);
    bring(other.value_or(*model), false, second);
    // Only models actually found are queued for texture reading; the copy standing in for a
    // missing second model is not queued again.
    models.push_back(*model);
    if (other) models.push_back(*other);
  }
  const std::string explosion = ToUtf8(ExplosionModelFile(converted.Index.ExplosionModelName), targetPage_);
  if (std::optional<ErrorInfo> problem = FileNameProblem(explosion)) {
    problem->Field = {InputField::ExplosionFile};
    throw Refused{*problem};
  }
  // The explosion model comes from the source when loose there; when only the target has it,
  // nothing is brought and the car is not refused.
  if (const std::optional<fs::path> file = SourceFile(sourceModels_, explosion)) {
    bring(*file, false, explosion);
    models.push_back(*file);
  } else if (!targetModels_.Find(explosion)) {
    missing.push_back(explosion);
  }
  if (!missing.empty())
    throw Refused{{.Kind = ErrorKind::SourceModelsNotLoose,
                   .Name = Join(missing),
                   .Number = car.Number,
                   .Count = static_cast<std::int64_t>(missing.size())}};
  // Its shadow travels when the source has it loose; the target may have it already.
  const std::string shadow = ToUtf8(ExplosionModelFile(converted.Index.ShadowModelName), targetPage_);
  // A shadow is optional: it is looked up only when its name is longer than four bytes and a
  // usable file name, and a missing one is no refusal.
  if (shadow.size() > 4 && !FileNameProblem(shadow))
    if (const std::optional<fs::path> file = SourceFile(sourceModels_, shadow)) bring(*file, false, shadow);
  // Marks the models as still to read for textures; Facts calls ReadFiles only when files are
  // asked for.
  facts.FilesRead = false;
}

void Importer::ReadFiles(CarFacts& facts) {
  SourceCar& car = facts.Car;
  const auto bring = [&](const fs::path& file, bool inMaps, std::string name) {
    facts.Assets.push_back({file, inMaps, std::move(name)});
  };
  // Texture names are matched case-insensitively across all of the car's models, so each is
  // handled once.
  std::set<std::string> seen;
  for (const fs::path& model : facts.Models) {
    for (const std::string& texture : ReadModel(model).Names()) {
      const std::string name = ToUtf8(texture, source_.Page);
      if (!seen.insert(AsciiLower(name)).second) continue;
      if (const std::optional<fs::path> file = SourceFile(sourceMaps_, name)) {
        // Brought under the source file's own spelling on disk, and that spelling must be a usable
        // file name.
        bring(*file, true, PathText(file->filename()));
        if (std::optional<ErrorInfo> problem = FileNameProblem(facts.Assets.back().Name))
          throw Refused{*problem};
      } else if (!targetMaps_.Find(name)) {
        car.Notes.push_back({.Kind = ImportNoteKind::TextureNotProvided, .File = model, .Name = name});
      }
    }
  }
  // The preview is named by the car's source number.
  facts.Preview = SourceFile(sourceMaps_, "car" + PreviewNumber(car.Number) + ".bmp");
  if (!facts.Preview)
    car.Notes.push_back(
        {.Kind = ImportNoteKind::NoPreviewPicture,
         .File = (source_.Maps.empty() ? ResolveGamePath(source_.Folder, "maps") : source_.Maps) /
                 Utf8Path("car" + PreviewNumber(car.Number) + ".bmp")});

  std::unordered_set<fs::path::string_type> listed;
  for (const CarAsset& asset : facts.Assets) {
    // Each source file is listed and compared once, even when it is brought under two names.
    if (!listed.insert(asset.Source.native()).second) continue;
    car.Files.push_back(asset.Source);
    // FileShared is noted only when the target has a file of that name with the same bytes.
    if (const std::optional<fs::path> there = (asset.InMaps ? targetMaps_ : targetModels_).Find(asset.Name);
        there && SharedWith(asset.Source, *there))
      car.Notes.push_back({.Kind = ImportNoteKind::FileShared, .File = asset.Source});
  }
  // The preview is listed last and is never compared with the target's files.
  if (facts.Preview) car.Files.push_back(*facts.Preview);
  facts.Models.clear();
  facts.FilesRead = true;
}

// Tells whether a target car already holds this car. Its encyclopedia record at targetCar * rc is
// compared with ours, leaving out the manufacturer mask and text ids, which are numbers local to
// each game. The cars must also agree on the first manufacturer named in the target's mask and
// have byte-equal vehicle records.
bool Importer::SameRecords(const CarFacts& facts, int targetCar) const {
  const auto rc = static_cast<std::size_t>(target_.CyclopediaRecordSize);
  const auto k = static_cast<std::size_t>(targetCar);
  // A target record that is cut short counts as different.
  if ((k + 1) * rc > target_.CarCyclopediaBytes.size()) return false;
  const CyclopediaRecord theirs = CyclopediaRecord::Parse(
      std::string_view(target_.CarCyclopediaBytes).substr(k * rc, rc), target_.CarIndexRecordSize);
  CyclopediaRecord ours = facts.Records.Cyclopedia;
  ours.Index.ManufacturerMask = theirs.Index.ManufacturerMask;
  ours.ColourNameIds = theirs.ColourNameIds;
  ours.CarDataTextId = theirs.CarDataTextId;
  if (!(ours == theirs)) return false;
  std::string theirMaker;
  // Like SetManufacturer, this takes the first entry in list order whose bit is set and compares
  // its MakerKey.
  for (const ManufacturerEntry& maker : target_.Manufacturers.Entries)
    if (maker.Position >= 1 && maker.Position <= kMaxManufacturers &&
        (theirs.Index.ManufacturerMask & (1U << (maker.Position - 1))) != 0) {
      theirMaker = MakerKey(ToUtf8(maker.Name, targetPage_));
      break;
    }
  if (theirMaker != facts.MakerKey) return false;
  const auto vehicle = targetVehicleByModel_.find(AsciiLower(facts.Car.Model));
  if (vehicle == targetVehicleByModel_.end()) return false;
  const VehicleRecord& v = target_.Vehicles[vehicle->second];
  return std::string_view(target_.VehiclesBytes).substr(v.Offset, v.Size()) == facts.Records.Vehicle;
}

CarFacts Importer::Survey(int number) {
  const GameData& data = source_.Data;
  CarFacts facts;
  SourceCar& car = facts.Car;
  car.Number = number;
  const auto k = static_cast<std::size_t>(number);
  const auto rc = static_cast<std::size_t>(data.CyclopediaRecordSize);
  car.Name = ToUtf8(data.Cars[k - 1], source_.Page);
  // Refusing clears what the car would bring and returns the facts by value.
  const auto refuse = [&](ErrorInfo info) { return std::move(Refuse(facts, std::move(info))); };
  if ((k + 1) * rc > data.CarCyclopediaBytes.size())
    return refuse({.Kind = ErrorKind::NoEncyclopediaRecord, .Number = number});
  const std::string_view recordBytes = std::string_view(data.CarCyclopediaBytes).substr(k * rc, rc);
  const CyclopediaRecord record = CyclopediaRecord::Parse(recordBytes, data.CarIndexRecordSize);
  const std::string model = TrimTrailingZeros(record.Index.ModelName);
  car.Model = ToUtf8(model, source_.Page);
  const std::string key = AsciiLower(car.Model);
  // ColourSlots minus one, clamped: 5 slots give 4 colours (within kColourCount), and 0 or 1 slot
  // gives 1.
  facts.Colours = std::clamp(static_cast<int>(record.ColourSlots) - 1, 1, static_cast<int>(kColourCount));

  // Looked up before the checks, so a car whose name the target holds is reported as Different
  // even when its own data would be refused.
  const auto there = targetByModel_.find(key);
  try {
    try {
      CheckModelName(model);
    } catch (const InvalidInputError& e) {
      throw Refused{e.Info()};
    }
    SetManufacturer(facts, record.Index.ManufacturerMask);
    // operator[] adds an empty list for an unknown key, which makes size 0 and a refusal with
    // Count 0.
    const std::vector<std::size_t>& vehicles = sourceVehiclesByModel_[key];
    if (vehicles.size() != 1)
      throw Refused{{.Kind = ErrorKind::VehicleRecordsAmbiguous,
                     .Number = number,
                     .Count = static_cast<std::int64_t>(vehicles.size())}};
    const VehicleRecord& v = data.Vehicles[vehicles.front()];
    try {
      facts.Records =
          ReadOwnRecords(data.VehiclesBytes.substr(v.Offset, v.Size()), recordBytes,
                         target_.CarIndexRecordSize, data.Paths.VehiclesPath, data.Paths.CarCyclopediaPath);
    } catch (const InvalidInputError& e) {
      throw Refused{e.Info()};
    }
    CarIndexRecord& index = facts.Records.Cyclopedia.Index;
    // The game finds the vehicle record by the model name: both names in the target's
    // code page, the rest of the record as it is.
    if (source_.Page != targetPage_)
      facts.Records.Vehicle.replace(
          4, kNameFieldSize,
          ConvertField(std::string_view(facts.Records.Vehicle).substr(4, kNameFieldSize), number));
    index.ModelName = ConvertField(index.ModelName, number);
    index.ExplosionModelName = ConvertField(index.ExplosionModelName, number);
    index.ShadowModelName = ConvertField(index.ShadowModelName, number);
    index.CarName = ConvertField(index.CarName, number);
  } catch (const Refused& refused) {
    // With the name taken in the target, Refusal stays unset and the notes are dropped, because
    // the car cannot come in any case.
    if (there == targetByModel_.end()) return refuse(refused.Info);
    car.State = SourceCarState::Different;
    car.TargetCar = there->second;
    car.Notes.clear();
    return facts;
  }
  if (there != targetByModel_.end()) {
    car.TargetCar = there->second;
    // TargetCar 0 means only a target vehicle has the name, which is never Present.
    car.State = car.TargetCar != 0 && SameRecords(facts, car.TargetCar) ? SourceCarState::Present
                                                                        : SourceCarState::Different;
    car.Notes.clear();
    return facts;
  }

  try {
    if (const std::vector<int>& same = sourceCarsByModel_[key]; same.size() > 1) {
      // Names the first other car sharing the model name; Count carries this car's own number.
      const int other = same.front() != number ? same.front() : same[1];
      throw Refused{{.Kind = ErrorKind::ModelNameShared,
                     .Name = ToUtf8(data.Cars[static_cast<std::size_t>(other) - 1], source_.Page),
                     .Number = other,
                     .Count = number}};
    }
    CollectTexts(facts, record);
    // Texts are gathered before files; a refusal in either leaves the car NotImportable with its
    // notes so far.
    CollectFiles(facts, facts.Records.Cyclopedia);
  } catch (const Refused& refused) {
    return refuse(refused.Info);
  }
  return facts;
}

const CarFacts& Importer::Facts(int number, bool files) {
  if (facts_.empty()) facts_.resize(source_.Data.Cars.size());
  // at() guards the 1-based number against the table's size.
  std::optional<CarFacts>& facts = facts_.at(static_cast<std::size_t>(number) - 1);
  if (!facts) facts = Survey(number);
  if (files && !facts->FilesRead) {
    try {
      ReadFiles(*facts);
    } catch (const Refused& refused) {
      // A read failure turns the cached facts NotImportable, so later calls return the same
      // refusal without reading again.
      Refuse(*facts, refused.Info);
    }
  }
  return *facts;
}

// Works on the callers' copies of SourceCar, not on the cached facts. It counts the target's items
// plus each new manufacturer taken so far; with 31 target items, the first new manufacturer gives
// 31 and is taken, and any other new manufacturer gives 32 and its cars are refused. Later cars of
// a taken manufacturer pass.
void Importer::LimitManufacturers(const std::vector<std::pair<SourceCar*, const std::string*>>& cars) const {
  std::set<std::string> added;
  for (const auto& [carPointer, makerKey] : cars) {
    SourceCar& car = *carPointer;
    if (car.State != SourceCarState::New || !car.AddsManufacturer || added.contains(*makerKey)) continue;
    const int count = target_.Manufacturers.ItemCount + static_cast<int>(added.size());
    if (count < kMaxManufacturers) {
      added.insert(*makerKey);
      continue;
    }
    car.State = SourceCarState::NotImportable;
    car.Refusal = ErrorInfo{.Kind = ErrorKind::ManufacturerCannotBeAdded,
                            .Name = car.Manufacturer,
                            .Count = count,
                            .Limit = kMaxManufacturers};
    car.Files.clear();
  }
}

}  // namespace

// Holds references to both games and the source, which must outlive it; the Importer's caches last
// across Survey and Plan calls.
class CarImport::Impl final {
 public:
  Impl(const GameData& target, const fs::path& targetFolder, const ImportSource& source)
      : target_(target),
        targetFolder_(targetFolder),
        source_(source),
        importer_(target, targetFolder, source) {}

  std::vector<SourceCar> Survey(SurveyDepth depth);
  ImportPlan Plan(const std::vector<int>& sourceNumbers);

 private:
  const GameData& target_;
  fs::path targetFolder_;
  const ImportSource& source_;
  Importer importer_;
};

CarImport::CarImport(const GameData& target, const fs::path& targetFolder, const ImportSource& source)
    : impl_(std::make_unique<Impl>(target, targetFolder, source)) {}
// The moves and the destructor are defaulted here, where Impl is a complete type, as the
// unique_ptr needs.
CarImport::CarImport(CarImport&&) noexcept = default;
CarImport& CarImport::operator=(CarImport&&) noexcept = default;
CarImport::~CarImport() = default;

std::vector<SourceCar> CarImport::Survey(SurveyDepth depth) {
  return impl_->Survey(depth);
}
ImportPlan CarImport::Plan(const std::vector<int>& sourceNumbers) {
  return impl_->Plan(sourceNumbers);
}

// Builds a fresh CarImport, so nothing is cached from one call to the next.
std::vector<SourceCar> SurveyImport(const GameData& target, const fs::path& targetFolder,
                                    const ImportSource& source, SurveyDepth depth) {
  return CarImport(target, targetFolder, source).Survey(depth);
}

ImportPlan PlanImportCars(const GameData& target, const fs::path& targetFolder, const ImportSource& source,
                          const std::vector<int>& sourceNumbers) {
  return CarImport(target, targetFolder, source).Plan(sourceNumbers);
}

std::vector<SourceCar> CarImport::Impl::Survey(SurveyDepth depth) {
  const std::size_t count = source_.Data.Cars.size();
  std::vector<SourceCar> cars;
  std::vector<std::pair<SourceCar*, const std::string*>> all;
  // The reserve keeps cars from moving, so pointers to cars.back() stay valid for
  // LimitManufacturers.
  cars.reserve(count);
  all.reserve(count);
  for (std::size_t k = 1; k <= count; ++k) {
    const CarFacts& facts = importer_.Facts(static_cast<int>(k), depth == SurveyDepth::Full);
    cars.push_back(facts.Car);
    // The MakerKey pointer points into the importer's cached facts, which stay put because facts_
    // is never resized.
    all.emplace_back(&cars.back(), &facts.MakerKey);
  }
  importer_.LimitManufacturers(all);
  return cars;
}

ImportPlan CarImport::Impl::Plan(const std::vector<int>& sourceNumbers) {
  const GameData& target = target_;
  const fs::path& targetFolder = targetFolder_;
  const ImportSource& source = source_;
  Importer& importer = importer_;
  // Every number is checked before anything is read; duplicates are kept once, in the order they
  // first come.
  if (sourceNumbers.empty()) throw InvalidInputError({.Kind = ErrorKind::Empty});
  const auto count = static_cast<std::int64_t>(source.Data.Cars.size());
  std::vector<int> chosen;
  std::set<int> seen;
  for (const int number : sourceNumbers) {
    if (number < 1 || number > count)
      throw InvalidInputError({.Kind = ErrorKind::NoSuchCar, .Number = number, .Count = count});
    if (seen.insert(number).second) chosen.push_back(number);
  }
  RefuseDamagedTables(target, WriteOperation::AddCar);
  // New records are built from the target's own cars and texts, so a target with none is refused.
  if (target.Cars.empty() || target.Texts.Entries.empty())
    throw InvalidInputError({.Kind = ErrorKind::NothingToBuildFrom});
  // The index record must be the encyclopedia record's first part: cyclopedia size = index size +
  // kCyclopediaExtensionSize.
  if (target.CyclopediaRecordSize != target.CarIndexRecordSize + static_cast<int>(kCyclopediaExtensionSize))
    throw InvalidInputError({.Kind = ErrorKind::RecordSizesDisagree,
                             .Count = target.CyclopediaRecordSize,
                             .Limit = target.CarIndexRecordSize});

  std::vector<CarFacts> cars;
  std::vector<std::pair<SourceCar*, const std::string*>> all;
  cars.reserve(chosen.size());
  all.reserve(chosen.size());
  for (const int number : chosen) {
    // Copies of the facts, so LimitManufacturers can refuse cars here without touching the cache;
    // the reserve keeps the pointers valid.
    cars.push_back(importer.Facts(number, true));
    all.emplace_back(&cars.back().Car, &cars.back().MakerKey);
  }
  importer.LimitManufacturers(all);
  const CodePage page = CodePageForSuffix(target.TextDbSuffix);
  for (const CarFacts& f : cars) {
    const SourceCar& car = f.Car;
    // Any chosen car that is not New stops the whole plan: its own refusal first, else the target
    // car taking its name, else the target vehicle taking it.
    if (car.State == SourceCarState::New) continue;
    ErrorInfo reason;
    if (car.Refusal)
      reason = *car.Refusal;
    else if (car.TargetCar != 0)
      reason = {.Kind = ErrorKind::ModelNameTaken,
                .Name = ToUtf8(target.Cars[static_cast<std::size_t>(car.TargetCar) - 1], page),
                .Number = car.TargetCar};
    else
      reason = {.Kind = ErrorKind::ModelNameOfVehicle, .Number = importer.TargetVehicle(car.Model)};
    throw CarNotImportableError(
        {.Kind = ErrorKind::CarNotImportable, .Name = car.Model, .Number = car.Number}, reason);
  }

  ImportPlan out;
  ChangePlan& plan = out.Change;
  plan.GameFolder = targetFolder;

  // The manufacturers first, so the cars' bits point at their new items.
  std::vector<std::string> makerKeys;
  std::vector<std::string> texts;
  // New manufacturers are listed in the order their first car comes, and their captions go first
  // in texts, so appended.Ids[0..m-1] are their ids.
  for (const CarFacts& f : cars)
    if (f.Car.AddsManufacturer &&
        std::find(makerKeys.begin(), makerKeys.end(), f.MakerKey) == makerKeys.end()) {
      makerKeys.push_back(f.MakerKey);
      texts.push_back(f.MakerBytes);
      out.ManufacturersAdded.push_back(f.Car.Manufacturer);
    }
  // The menu tables are checked only when a manufacturer is added.
  if (!makerKeys.empty()) RefuseDamagedTables(target, WriteOperation::AddManufacturer);
  // Each car's texts follow the manufacturer captions: with 2 new manufacturers and a first car of
  // 3 colours, that car's car data takes Ids[2], its colours Ids[3..5], and the next car starts at
  // Ids[6].
  for (const CarFacts& f : cars) texts.insert(texts.end(), f.Texts.begin(), f.Texts.end());
  TextDbAppend appended = AppendTextsToTextDb(target.TextDbBytes, target.Texts, texts);

  const auto rc = static_cast<std::size_t>(target.CyclopediaRecordSize);
  const auto ri = static_cast<std::size_t>(target.CarIndexRecordSize);
  std::string cyclopedia;
  std::string index;
  std::string vehicles;
  cyclopedia.reserve(cars.size() * rc);
  index.reserve(cars.size() * ri);
  std::size_t nextText = makerKeys.size();
  // New cars are numbered after the target's last one; a target with 40 cars gets 41, 42 and so
  // on.
  const int firstNumber = static_cast<int>(target.Cars.size()) + 1;
  std::vector<AddedCarFiles> recorded;
  // Two files for one name in the target's folders (letter case aside) are one file when
  // their bytes are equal; otherwise one would silently lose the other.
  std::unordered_map<std::string, fs::path> sources;  // lower-case generic target path
  std::set<std::string> previews;
  const auto install = [&](const fs::path& from, const fs::path& to, std::vector<fs::path>& files) {
    // Equal targets are matched with letter case aside; a second request for a target gives no
    // second step but is still recorded for its car.
    const std::string key = AsciiLower(GenericPathText(to));
    const auto [earlier, added] = sources.try_emplace(key, from);
    if (!added) {
      // The same source path, or equal bytes, is one file; different bytes under one target name
      // throw SourcesCollide.
      if (earlier->second != from && !SameFileBytes(earlier->second, from))
        throw InvalidInputError(
            {.Kind = ErrorKind::SourcesCollide, .File = from, .Name = GenericPathText(earlier->second)});
      files.push_back(to);
      return;
    }
    plan.Assets.push_back({FileStepKind::Install, from, to});
    files.push_back(to);
  };
  // The preview names of all new cars are gathered before any install, so a texture named like a
  // later car's preview is refused too.
  for (std::size_t i = 0; i < cars.size(); ++i)
    previews.insert(AsciiLower("car" + PreviewNumber(firstNumber + static_cast<int>(i)) + ".bmp"));
  for (std::size_t i = 0; i < cars.size(); ++i) {
    const CarFacts& f = cars[i];
    const int number = firstNumber + static_cast<int>(i);
    CyclopediaRecord record = f.Records.Cyclopedia;
    int position = f.MakerPosition;
    if (f.Car.AddsManufacturer)
      position =
          target.Manufacturers.ItemCount + 1 +
          static_cast<int>(std::find(makerKeys.begin(), makerKeys.end(), f.MakerKey) - makerKeys.begin());
    record.Index.ManufacturerMask = 1U << (position - 1);
    record.CarDataTextId = static_cast<std::uint32_t>(appended.Ids[nextText++]);
    // Cleared first, so colour slots beyond Colours hold id 0.
    record.ColourNameIds = {};
    for (int d = 0; d < f.Colours; ++d)
      record.ColourNameIds[static_cast<std::size_t>(d)] =
          static_cast<std::uint32_t>(appended.Ids[nextText++]);
    const std::string bytes = record.Serialize();
    cyclopedia += bytes;
    // The index record is the first ri bytes of the encyclopedia record, as the size check above
    // ensures.
    index.append(bytes, 0, ri);
    vehicles += f.Records.Vehicle;

    AddedCarFiles files{.Model = ToUtf8(TrimTrailingZeros(record.Index.ModelName), page)};
    if (f.Preview)
      install(*f.Preview, importer.TargetFile(true, "car" + PreviewNumber(number) + ".bmp"), files.Targets);
    for (const CarAsset& asset : f.Assets) {
      if (asset.InMaps && previews.contains(AsciiLower(asset.Name)))
        throw InvalidInputError(
            {.Kind = ErrorKind::TextureIsPreviewName, .File = asset.Source, .Name = asset.Name});
      install(asset.Source, importer.TargetFile(asset.InMaps, asset.Name), files.Targets);
    }
    recorded.push_back(std::move(files));
    out.Cars.push_back({.SourceNumber = f.Car.Number,
                        .Number = number,
                        .Name = ToUtf8(TrimTrailingZeros(record.Index.CarName), page),
                        .Model = f.Car.Model,
                        .Manufacturer = f.Car.Manufacturer,
                        .Notes = f.Car.Notes});
    // The notes also gather into the plan's own list, in car order.
    out.Notes.insert(out.Notes.end(), f.Car.Notes.begin(), f.Car.Notes.end());
  }

  // The new records go before the end block, which moves behind them.
  plan.Tables = {
      {target.Paths.CarCyclopediaPath,
       target.CarCyclopediaBytes,
       {{target.CarCyclopediaBytes.size() - rc, 0, std::move(cyclopedia)}}},
      {target.Paths.CarIndexPath,
       target.CarIndexBytes,
       {{target.CarIndexBytes.size() - ri, 0, std::move(index)}}},
      {target.Paths.TextDbPath, target.TextDbBytes, std::move(appended.Edits)},
      {target.Paths.VehiclesPath,
       target.VehiclesBytes,
       {Overwrite(kVehicleCountOffset, Int32ToBytes(ReadInt32(target.VehiclesBytes, kVehicleCountOffset) +
                                                    static_cast<std::int32_t>(cars.size()))),
        {target.VehiclesBytes.size(), 0, std::move(vehicles)}}},
  };
  // Each new manufacturer gets a menu item whose caption is its appended text id, in makerKeys
  // order, matching the positions given to the cars.
  if (!makerKeys.empty()) {
    std::string menu = target.MenuDefBytes;
    std::string mnu = target.ManufacturerMenuBytes;
    for (std::size_t m = 0; m < makerKeys.size(); ++m) {
      menu = AddManufacturerToMenuDef(menu, appended.Ids[m], target.Paths.MenuDefPath);
      if (target.HasManufacturerMenu)
        mnu = AddManufacturerToManufacturerMenu(mnu, appended.Ids[m], target.Paths.ManufacturerMenuPath);
    }
    // Each menu file is changed by one edit that replaces its whole content.
    plan.Tables.push_back(
        {target.Paths.MenuDefPath, target.MenuDefBytes, {{0, target.MenuDefBytes.size(), menu}}});
    if (target.HasManufacturerMenu)
      plan.Tables.push_back({target.Paths.ManufacturerMenuPath,
                             target.ManufacturerMenuBytes,
                             {{0, target.ManufacturerMenuBytes.size(), mnu}}});
  }
  for (const fs::path& folder : {importer.TargetMapsFolder(), importer.TargetModelsFolder()}) {
    std::error_code ec;
    // With the error_code form, a folder whose status cannot be read also returns false and is
    // queued for creation.
    if (!fs::is_directory(folder, ec)) plan.FoldersToCreate.push_back(folder);
  }
  // Hands each car's installed target paths, keyed by model name, to RecordAddedCars, which adds
  // them to the plan.
  RecordAddedCars(target, recorded, plan);
  return out;
}

}  // namespace vehiquo
