#include "core/ops/exportcar.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "core/change/changeplan.h"
#include "core/change/installs.h"
#include "core/files/fileio.h"
#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/codepage.h"
#include "core/format/pathtext.h"
#include "core/game/assetnames.h"
#include "core/game/gamefolder.h"
#include "core/game/loosefiles.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

std::string_view TextWithId(const GameData& data, std::uint32_t id) {
  for (const TextEntry& entry : data.Texts.Entries)
    if (static_cast<std::uint32_t>(entry.Id) == id) return entry.Text;
  return {};
}

std::string Lower(std::string_view field) {
  return AsciiLower(TrimTrailingZeros(field));
}

}  // namespace

CarExport PlanExportCar(const GameData& data, const fs::path& gameFolder, int carNumber) {
  const int count = static_cast<int>(data.Cars.size());
  if (carNumber < 1 || carNumber > count)
    throw InvalidInputError({.Kind = ErrorKind::NoSuchCar, .Number = carNumber, .Count = count});
  const auto k = static_cast<std::size_t>(carNumber);
  const auto ri = static_cast<std::size_t>(data.CarIndexRecordSize);
  const auto rc = static_cast<std::size_t>(data.CyclopediaRecordSize);
  if ((k + 1) * rc > data.CarCyclopediaBytes.size())
    throw InvalidInputError({.Kind = ErrorKind::NoEncyclopediaRecord, .Number = carNumber});
  const CodePage page = CodePageForSuffix(data.TextDbSuffix);
  const auto utf8 = [&](std::string_view bytes) { return ToUtf8(bytes, page); };
  const auto indexField = [&](std::size_t car, std::size_t offset) {
    return std::string_view(data.CarIndexBytes).substr(car * ri + offset, kNameFieldSize);
  };

  CarExport out;
  out.Number = carNumber;
  out.CyclopediaRecord = data.CarCyclopediaBytes.substr(k * rc, rc);
  const CyclopediaRecord record = CyclopediaRecord::Parse(out.CyclopediaRecord, data.CarIndexRecordSize);
  const std::string modelBytes = TrimTrailingZeros(record.Index.ModelName);
  if (FileNameProblem(modelBytes)) CheckModelName(modelBytes);  // throws, naming what is wrong
  out.Name = utf8(data.Cars[k - 1]);
  out.Model = utf8(modelBytes);

  for (const ManufacturerEntry& maker : data.Manufacturers.Entries)
    if (maker.Position >= 1 && maker.Position <= 32 &&
        (record.Index.ManufacturerMask & (1U << (maker.Position - 1))) != 0) {
      out.Manufacturer = utf8(maker.Name);
      break;
    }

  const int colours = std::clamp(static_cast<int>(record.ColourSlots) - 1, 1, static_cast<int>(kColourCount));
  for (int d = 0; d < colours; ++d) out.ColourNames.push_back(utf8(TextWithId(data, record.ColourNameIds[d])));
  const std::string_view carData = TextWithId(data, record.CarDataTextId);
  std::size_t from = 0;
  for (std::size_t line = 0; line < kCarDataLines && from <= carData.size(); ++line) {
    const std::size_t tilde = line + 1 < kCarDataLines ? carData.find('~', from) : std::string_view::npos;
    out.CarData[line] = utf8(carData.substr(from, tilde == std::string_view::npos ? tilde : tilde - from));
    from = tilde == std::string_view::npos ? carData.size() + 1 : tilde + 1;
  }

  // Its own vehicle record: the one with its model name, as removing the car finds it.
  std::vector<const VehicleRecord*> vehicles;
  for (const VehicleRecord& v : data.Vehicles)
    if (Lower(data.VehiclesBytes.substr(v.Offset + 4, kNameFieldSize)) == AsciiLower(modelBytes))
      vehicles.push_back(&v);
  if (vehicles.size() != 1)
    throw InvalidInputError({.Kind = ErrorKind::VehicleRecordsAmbiguous,
                             .Number = carNumber,
                             .Count = static_cast<std::int64_t>(vehicles.size())});
  out.VehicleRecord = data.VehiclesBytes.substr(vehicles.front()->Offset, vehicles.front()->Size());
  out.DrivingChoices = DrivingOf(out.VehicleRecord);
  if (!out.DrivingChoices) out.Notes.push_back({ExportNoteKind::DrivingNotAChoice});

  const LooseFiles models(ResolveGamePath(gameFolder, "models"));
  const LooseFiles maps(ResolveGamePath(gameFolder, "maps"));
  std::vector<fs::path> readModels;
  for (int d = 0; d < colours; ++d) {
    const std::string name = out.Model + "0" + std::to_string(d) + ".4ds";
    const std::optional<fs::path> file = models.Find(name);
    if (!file)
      throw InvalidInputError({.Kind = ErrorKind::SourceMissing, .File = ResolveGamePath(gameFolder, "models") / Utf8Path(name)});
    const fs::path to = fs::path("models") / Utf8Path(name);
    out.ColourModels.push_back(to);
    out.Files.push_back({*file, to});
    readModels.push_back(*file);
    if (const std::optional<fs::path> second = models.Find(out.Model + "1" + std::to_string(d) + ".4ds");
        second && !SameFileBytes(*file, *second))
      out.Notes.push_back({ExportNoteKind::ColourModelsDiffer, *second, d + 1});
  }

  // The explosion model: its own when the field names it after the car and the file is
  // loose, else another car's by name.
  const std::string explosion = Lower(record.Index.ExplosionModelName);
  const std::optional<fs::path> ownExplosion = models.Find(out.Model + ".4ds");
  const auto otherCarWith = [&](std::size_t offset, const std::string& field) -> std::size_t {
    for (std::size_t j = 1; j <= data.Cars.size(); ++j)
      if (j != k && Lower(indexField(j, offset)) == field) return j;
    return 0;
  };
  if (explosion == AsciiLower(modelBytes + ".i3d") && ownExplosion) {
    out.ExplosionFile = fs::path("models") / Utf8Path(out.Model + ".4ds");
    out.Files.push_back({*ownExplosion, out.ExplosionFile});
    readModels.push_back(*ownExplosion);
  } else if (const std::size_t j = otherCarWith(kExplosionModelNameOffset, explosion); j != 0) {
    out.ExplosionCar = utf8(data.Cars[j - 1]);
  } else if (ownExplosion) {
    out.ExplosionFile = fs::path("models") / Utf8Path(out.Model + ".4ds");
    out.Files.push_back({*ownExplosion, out.ExplosionFile});
    readModels.push_back(*ownExplosion);
  } else {
    throw InvalidInputError({.Kind = ErrorKind::SourceMissing,
                             .File = ResolveGamePath(gameFolder, "models") / Utf8Path(out.Model + ".4ds")});
  }

  const std::string shadow = Lower(record.Index.ShadowModelName);
  if (const std::size_t j = otherCarWith(kShadowModelNameOffset, shadow); j != 0) {
    out.ShadowCar = utf8(data.Cars[j - 1]);
  } else {
    out.ShadowCar = utf8(data.Cars[k == 1 ? 1 : 0]);
    out.Notes.push_back({ExportNoteKind::ShadowOfItsOwn, {}, 0, out.ShadowCar});
  }

  if (const std::optional<fs::path> picture = maps.Find("car" + PreviewNumber(carNumber) + ".bmp")) {
    out.PreviewFile = "preview.bmp";
    out.Files.push_back({*picture, out.PreviewFile});
  }

  // What its models ask for: loose textures travel, packed ones are named.
  FileLayer files;
  std::set<std::string> seen;
  for (const fs::path& model : readModels) {
    for (const std::string& name : ReadModelFile(files, model, kMaxAssetFileSize).Names()) {
      const std::string texture = utf8(name);
      if (!seen.insert(AsciiLower(texture)).second) continue;
      if (const std::optional<fs::path> found = maps.Find(texture))
        out.Files.push_back({*found, fs::path("maps") / found->filename()});
      else
        out.TexturesFromGame.push_back(texture);
    }
  }
  return out;
}

}  // namespace vehiquo
