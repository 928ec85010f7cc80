#include "core/ops/removecar.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <unordered_map>

#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/codepage.h"
#include "core/format/pathtext.h"
#include "core/game/assetnames.h"
#include "core/game/gamefolder.h"
#include "core/ops/installrecord.h"

#ifdef _WIN32
#include "core/files/win32.h"
#endif

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

// Files by the number after "car" in their names, so that the files a "car" + number +
// "*.*" mask selects are found at once: the number must be followed by something other
// than a digit, so the pictures of car 10 never take car 100's along.
class FilesByMask final {
 public:
  explicit FilesByMask(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      const std::string lower = AsciiLower(name);
      if (lower.compare(0, 3, "car") != 0) continue;
      std::size_t end = 3;
      while (end < lower.size() && lower[end] >= '0' && lower[end] <= '9') ++end;
      if (end > 3) byNumber_[lower.substr(3, end - 3)].push_back(name);
    }
  }
  [[nodiscard]] const std::vector<std::string>& Of(int carNumber) const {
    static const std::vector<std::string> kNone;
    const auto found = byNumber_.find(PreviewNumber(carNumber));
    return found == byNumber_.end() ? kNone : found->second;
  }

 private:
  std::unordered_map<std::string, std::vector<std::string>> byNumber_;
};

// Names of the files in `maps` that may be preview pictures, sorted.
std::vector<std::string> PictureCandidates(const fs::path& maps) {
  std::vector<std::string> names;
#ifdef _WIN32
  // The system's own search by mask, which finds hidden and system files as well; the
  // long names it reports are matched again above, so short 8.3 names never count.
  WIN32_FIND_DATAW entry;
  const fs::path mask = maps / L"car*";
  const HANDLE search =
      FindFirstFileExW(mask.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        names.push_back(fs::path(entry.cFileName).string());
    } while (FindNextFileW(search, &entry) != 0);
    FindClose(search);
  }
#else
  std::error_code ec;
  for (fs::directory_iterator it(maps, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
#endif
  std::sort(names.begin(), names.end());
  return names;
}

// Anything at the name, a link or folder too: the transaction refuses those rather than
// have them pass as missing. Only what is there is planned, so a dry run lists no file
// that does not exist and a folder without models/ needs no write check.
bool EntryExists(const fs::path& file) {
  std::error_code ec;
  return fs::symlink_status(file, ec).type() != fs::file_type::not_found && !ec;
}

// The file stem an explosion or shadow field refers to: the text before its first zero
// byte, without an extension (an explosion model is named "x.i3d" and kept in x.4ds).
std::string WithoutExtension(std::string_view field) {
  field = field.substr(0, field.find('\0'));
  const std::size_t dot = field.rfind('.');
  return std::string(dot == std::string_view::npos ? field : field.substr(0, dot));
}

}  // namespace

std::optional<ErrorInfo> CarRemovalRefusal(const GameData& data) {
  if (data.Cars.size() >= 2) return std::nullopt;
  return ErrorInfo{.Kind = ErrorKind::OnlyCar};
}

ChangePlan PlanRemoveCar(const GameData& data, const fs::path& gameFolder, int carNumber, bool withTextures) {
  RefuseDamagedTables(data, WriteOperation::RemoveCar);
  const int count = static_cast<int>(data.Cars.size());
  if (carNumber < 1 || carNumber > count)
    throw InvalidInputError({.Kind = ErrorKind::NoSuchCar, .Number = carNumber, .Count = count});
  if (const auto refusal = CarRemovalRefusal(data)) throw InvalidInputError(*refusal);
  const auto k = static_cast<std::size_t>(carNumber);
  const auto rc = static_cast<std::size_t>(data.CyclopediaRecordSize);
  const auto ri = static_cast<std::size_t>(data.CarIndexRecordSize);
  if ((k + 1) * rc > data.CarCyclopediaBytes.size())
    throw InvalidInputError({.Kind = ErrorKind::NoEncyclopediaRecord, .Number = carNumber});

  const std::string modelField = data.CarIndexBytes.substr(k * ri + kModelNameOffset, kNameFieldSize);
  const std::string explosionField =
      AsciiLower(data.CarIndexBytes.substr(k * ri + kExplosionModelNameOffset, kNameFieldSize));
  const CodePage page = CodePageForSuffix(data.TextDbSuffix);
  const auto carName = [&](std::size_t number) { return ToUtf8(data.Cars[number - 1], page); };

  // The remaining cars, as numbered after the removal, and the files they use by name.
  bool sharedExplosion = false;
  std::unordered_map<std::string, std::size_t> usedBy;  // lower-case stem -> car number
  const std::string wantedModel = AsciiLower(modelField);
  for (std::size_t j = 1; j <= static_cast<std::size_t>(count); ++j) {
    if (j == k || (j + 1) * ri > data.CarIndexBytes.size()) continue;
    const std::string_view record = std::string_view(data.CarIndexBytes).substr(j * ri, ri);
    const std::string model = AsciiLower(record.substr(kModelNameOffset, kNameFieldSize));
    if (model == wantedModel)
      throw InvalidInputError({.Kind = ErrorKind::ModelNameShared,
                               .Name = carName(j),
                               .Number = static_cast<std::int64_t>(j),
                               .Count = carNumber});
    const std::string explosion = AsciiLower(record.substr(kExplosionModelNameOffset, kNameFieldSize));
    sharedExplosion = sharedExplosion || explosion == explosionField;
    const std::size_t after = j < k ? j : j - 1;
    usedBy.try_emplace(model.substr(0, model.find('\0')), after);
    usedBy.try_emplace(WithoutExtension(explosion), after);
    usedBy.try_emplace(WithoutExtension(AsciiLower(record.substr(kShadowModelNameOffset, kNameFieldSize))),
                       after);
  }
  // The end block's explosion field counts as another car's, as it always has: the field
  // at record `count` once car k is cut, one record further on now.
  if (const std::size_t at = static_cast<std::size_t>(count + 1) * ri + kExplosionModelNameOffset;
      at + kNameFieldSize <= data.CarIndexBytes.size())
    sharedExplosion =
        sharedExplosion || AsciiLower(data.CarIndexBytes.substr(at, kNameFieldSize)) == explosionField;

  // The vehicle record with the car's model name, matched at record boundaries only; cut
  // only when it is certainly this car's, and the count goes down only when a record goes.
  ByteEdits vehicleEdits;
  std::vector<const VehicleRecord*> vehicles;
  for (const VehicleRecord& v : data.Vehicles)
    if (AsciiLower(data.VehiclesBytes.substr(v.Offset + 4, kNameFieldSize)) == wantedModel)
      vehicles.push_back(&v);
  if (vehicles.size() > 1)
    throw InvalidInputError({.Kind = ErrorKind::VehicleRecordsAmbiguous,
                             .Number = carNumber,
                             .Count = static_cast<std::int64_t>(vehicles.size())});
  if (vehicles.size() == 1) {
    vehicleEdits.push_back(
        Overwrite(kVehicleCountOffset, Int32ToBytes(ReadInt32(data.VehiclesBytes, kVehicleCountOffset) - 1)));
    vehicleEdits.push_back({vehicles.front()->Offset, vehicles.front()->Size(), {}});
  }

  ChangePlan plan;
  plan.GameFolder = gameFolder;
  plan.Tables = {
      {data.Paths.CarCyclopediaPath, data.CarCyclopediaBytes, {{k * rc, rc, {}}}},
      {data.Paths.CarIndexPath, data.CarIndexBytes, {{k * ri, ri, {}}}},
      {data.Paths.TextDbPath, data.TextDbBytes, {}},
      {data.Paths.VehiclesPath, data.VehiclesBytes, std::move(vehicleEdits)},
  };

  auto remove = [&](const fs::path& target) { plan.Assets.push_back({FileStepKind::Remove, {}, target}); };
  const std::string stem = TrimTrailingZeros(modelField);
  if (!FileNameProblem(stem)) {
    const std::string utf8 = ToUtf8(stem, page);
    const fs::path models = ResolveGamePath(gameFolder, "models");
    static constexpr std::array<const char*, 11> kSuffixes = {"",   "00", "01", "02", "03", "04",
                                                              "10", "11", "12", "13", "14"};
    std::vector<std::string> names;
    for (const char* suffix : kSuffixes) names.push_back(utf8 + suffix + ".4ds");
#ifdef _WIN32
    std::vector<fs::path> files;
    for (const std::string& name : names) files.push_back(models / Utf8Path(name));
#else
    const std::vector<fs::path> files = ResolveGameEntries(models, names);
#endif
    // A file another car still uses by name stays, and the result says which car.
    auto removeModel = [&](std::size_t which, bool shared) {
      const std::string suffix = kSuffixes[which];
      const fs::path& file = files[which];
      const auto user = usedBy.find(AsciiLower(stem + suffix));
      if (user != usedBy.end()) {
        const std::size_t original = user->second < k ? user->second : user->second + 1;
        plan.Notes.push_back(
            {PlanNoteKind::FileKept, file, static_cast<int>(user->second), carName(original)});
      } else if (!shared && EntryExists(file)) {
        remove(file);
      }
    };
    removeModel(0, sharedExplosion);
    for (std::size_t which = 1; which < kSuffixes.size(); ++which) removeModel(which, false);

    // Its own explosion model under a name of its own ("boltD.I3D", kept in boltD.4ds) is
    // the car's by name, as its other files are, unless another car uses it too.
    const std::string explosion = ExplosionModelFile(explosionField);
    const std::string explosionStem = explosion.substr(0, explosion.size() - 4);
    const std::string lowerStem = AsciiLower(stem);
    const bool suffixName = std::any_of(kSuffixes.begin(), kSuffixes.end(), [&](const char* suffix) {
      return explosionStem == lowerStem + suffix;
    });
    if (!sharedExplosion && !suffixName && explosionStem.starts_with(lowerStem) &&
        !FileNameProblem(explosion) && !usedBy.contains(explosionStem)) {
      const std::string name = ToUtf8(ExplosionModelFile(TrimTrailingZeros(data.CarIndexBytes.substr(
                                          k * ri + kExplosionModelNameOffset, kNameFieldSize))),
                                      page);
#ifdef _WIN32
      const fs::path file = models / Utf8Path(name);
#else
      const fs::path file = ResolveGameEntries(models, {name}).front();
#endif
      if (EntryExists(file)) remove(file);
    }
  }

  // Preview pictures: the car's go, and each later car's picture moves down a number.
  const fs::path maps = ResolveGamePath(gameFolder, "maps");
  const FilesByMask pictures(PictureCandidates(maps));
  for (const std::string& name : pictures.Of(carNumber)) remove(maps / name);
  for (int j = carNumber + 1; j <= count; ++j) {
    const std::string picture = AsciiLower("car" + PreviewNumber(j) + ".bmp");
    for (const std::string& name : pictures.Of(j)) {
      if (AsciiLower(name) == picture)
        plan.Assets.push_back(
            {FileStepKind::Rename, maps / name, maps / ("car" + PreviewNumber(j - 1) + ".bmp")});
    }
    for (const std::string& name : pictures.Of(j))
      if (AsciiLower(name) != picture) remove(maps / name);
  }
  RecordRemovedCar(data, ToUtf8(stem, page), withTextures, plan);
  return plan;
}

}  // namespace vehiquo
