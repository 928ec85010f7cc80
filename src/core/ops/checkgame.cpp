/*
 * Builds a health report of a game folder from reads alone. CheckGame runs CheckTables through
 * ReadGameTables. CheckTables classifies the folder and records missing required tables and linked
 * folders as damage. When the folder can load, CheckLoaded loads the game data and NoteCars adds
 * per-car notes. CheckLeftovers then reports interrupted runs and strays, CheckBackups reports a
 * refused restore, and NoteBackups lists each table backup. CheckBackups must come after the
 * others that add damage, because it skips a refusal already in the report. A final stable
 * partition puts damage before notes and keeps the order within each group.
 */
#include "core/ops/checkgame.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "core/change/backupset.h"
#include "core/change/changeplan.h"
#include "core/change/leftovers.h"
#include "core/change/transaction.h"
#include "core/files/fileio.h"
#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/codepage.h"
#include "core/format/model.h"
#include "core/format/pathtext.h"
#include "core/game/assetnames.h"
#include "core/game/gamefolder.h"
#include "core/game/loader.h"
#include "core/game/loosefiles.h"
#include "core/ops/installrecord.h"
#include "core/ops/restorebackup.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

// A name field of a record the loader counted; empty past the end of a damaged file.
std::string NameAt(const std::string& bytes, std::size_t at) {
  // substr clamps the count at the end of the bytes, so a field cut short by a damaged file comes
  // back shorter rather than failing.
  return at < bytes.size() ? TrimTrailingZeros(std::string_view(bytes).substr(at, kNameFieldSize))
                           : std::string{};
}

// File is copied from the error, so findings can later be matched by kind and file.
Finding DamageFinding(const ErrorInfo& info) {
  return {.Level = Severity::Damage, .File = info.File, .Damage = info};
}

// The colours a car's encyclopedia record gives it; one when the record cannot tell.
int ColourCountOf(const GameData& data, std::size_t car) {
  // Car k's encyclopedia record starts at k times the record size, and the colour slot byte
  // follows the car-index part of that record.
  const auto rc = static_cast<std::size_t>(data.CyclopediaRecordSize);
  const std::size_t at = car * rc + static_cast<std::size_t>(data.CarIndexRecordSize) + kColourSlotsOffset;
  if (at >= data.CarCyclopediaBytes.size()) return 1;
  // Read as unsigned char, so a byte above 127 does not turn negative.
  const int slots = static_cast<unsigned char>(data.CarCyclopediaBytes[at]);
  // The slot count less one, kept in 1..kColourCount: a byte of 4 gives 3 colours, and a byte of 0
  // or 1 gives 1.
  return std::clamp(slots - 1, 1, static_cast<int>(kColourCount));
}

// Each per-car note is a single Finding that gathers car numbers in ascending order. Damage from
// unreadable models is pushed before the notes.
void NoteCars(const GameData& data, const fs::path& gameFolder, CodePage page, FileLayer& files,
              HealthReport& report) {
  const fs::path models = ResolveGamePath(gameFolder, "models");
  const fs::path maps = ResolveGamePath(gameFolder, "maps");
  const LooseFiles modelFiles(models);
  const LooseFiles mapFiles(maps);
  std::unordered_set<std::string> vehicleModels;
  // Names are lowered here and at lookup, so matching ignores A to Z case.
  for (const VehicleRecord& vehicle : data.Vehicles) vehicleModels.insert(AsciiLower(vehicle.ModelName));

  Finding unresolved{
      .Level = Severity::Note, .File = data.Paths.VehiclesPath, .Note = NoteKind::VehicleUnresolved};
  Finding noModels{.Level = Severity::Note, .File = models, .Note = NoteKind::ModelFilesNotLoose};
  Finding noPreview{.Level = Severity::Note, .File = maps, .Note = NoteKind::PreviewNotLoose};
  Finding renamed{
      .Level = Severity::Note, .File = data.Paths.CarCyclopediaPath, .Note = NoteKind::NamesDiffer};
  Finding blank{.Level = Severity::Note, .File = maps, .Note = NoteKind::TexturesNotLoose};
  std::vector<Finding> unreadable;
  // Each texture name once: many cars share their tyres and glass.
  std::unordered_map<std::string, bool> textureLoose;
  const auto isLoose = [&](const std::string& name) {
    const std::string utf8 = ToUtf8(name, page);
    // The cache is keyed by the lowered UTF-8 name, and only a freshly inserted key is looked up
    // in maps/.
    auto [it, fresh] = textureLoose.try_emplace(AsciiLower(utf8), false);
    if (fresh) it->second = mapFiles.Find(utf8).has_value();
    return it->second;
  };
  // Whether every texture the car's loose models name is a loose file; a model that does
  // not read is damage of its own.
  const auto texturesLoose = [&](const std::vector<std::string>& modelNames) {
    bool all = true;
    // The loop never stops early, so every loose model is read and each one that fails to parse
    // becomes its own damage finding.
    for (const std::string& file : modelNames) {
      const std::optional<fs::path> found = modelFiles.Find(file);
      // A model that is not a loose file has no textures that could be checked here.
      if (!found) continue;
      const fs::path& path = *found;
      try {
        const ModelTextures read = ReadModelFile(files, path, kMaxAssetFileSize);
        // isLoose comes first, so each texture name is still looked up and cached after one has
        // already failed.
        for (const std::string& name : read.Names()) all = isLoose(name) && all;
      } catch (const FormatError& e) {
        unreadable.push_back(DamageFinding(e.Info()));
      } catch (const GameFileError&) {
        // Not readable as a file: the model-files note and the transaction say so.
      }
    }
    return all;
  };

  const auto ri = static_cast<std::size_t>(data.CarIndexRecordSize);
  const auto rc = static_cast<std::size_t>(data.CyclopediaRecordSize);
  // k is both the 1-based car number and the record index, so data.Cars[k - 1] names record k.
  for (std::size_t k = 1; k <= data.Cars.size(); ++k) {
    const int number = static_cast<int>(k);
    const std::string model = NameAt(data.CarIndexBytes, k * ri + kModelNameOffset);
    if (vehicleModels.count(AsciiLower(model)) == 0) unresolved.Cars.push_back(number);

    // Both model files of each colour, as adding a car installs them; a name that is
    // no file name cannot be a loose file either.
    bool modelsLoose = !FileNameProblem(model);
    const std::string stem = modelsLoose ? ToUtf8(model, page) : std::string{};
    std::vector<std::string> carModels;
    // For stem "vq_12" with 2 colours the names are vq_1200.4ds, vq_1210.4ds, vq_1201.4ds and
    // vq_1211.4ds. The loop stops at the first colour whose pair is not both found.
    for (int d = 0; modelsLoose && d < ColourCountOf(data, k); ++d) {
      for (const char* variant : {"0", "1"}) carModels.push_back(stem + variant + std::to_string(d) + ".4ds");
      modelsLoose = modelFiles.Find(carModels[carModels.size() - 2]) && modelFiles.Find(carModels.back());
    }
    if (!modelsLoose) noModels.Cars.push_back(number);
    // The explosion model is added only for the texture check. The model-files note has already
    // been decided without it.
    if (!stem.empty()) carModels.push_back(stem + ".4ds");  // its own explosion model, when it has one
    // Textures are checked even when a colour model is missing; only the models that are found are
    // read.
    if (!stem.empty() && !texturesLoose(carModels)) blank.Cars.push_back(number);

    if (!mapFiles.Find("car" + PreviewNumber(number) + ".bmp")) noPreview.Cars.push_back(number);

    // Compared only when record k starts inside the encyclopedia bytes, and byte for byte with the
    // car index's name.
    if (k * rc < data.CarCyclopediaBytes.size() &&
        NameAt(data.CarCyclopediaBytes, k * rc + kCarNameOffset) != data.Cars[k - 1])
      renamed.Cars.push_back(number);
  }
  for (Finding& damage : unreadable) report.Findings.push_back(std::move(damage));
  // Only non-empty notes are moved in, always in this fixed order.
  for (Finding* note : {&unresolved, &noModels, &noPreview, &renamed, &blank})
    if (!note->Cars.empty()) report.Findings.push_back(std::move(*note));
}

// A LoadError ends the checks that need loaded data. Otherwise, damage the loader tolerated comes
// first, then install-record overreach, the record-size mismatch and the car notes.
void CheckLoaded(const GameFolder& folder, FileLayer& files, std::optional<CodePage> page,
                 HealthReport& report) {
  GameData data;
  try {
    data = LoadGameData(folder, files);
  } catch (const LoadError& e) {
    report.Findings.push_back(DamageFinding(e.Info()));
    return;
  }
  for (const ErrorInfo& damage : data.Damage) report.Findings.push_back(DamageFinding(damage));
  for (const ErrorInfo& damage : InstallRecordOverreach(data, folder.Folder))
    report.Findings.push_back(DamageFinding(damage));
  // On a mismatch the finding carries the encyclopedia size in Count and the car index size in
  // Limit.
  if (data.CyclopediaRecordSize != data.CarIndexRecordSize + static_cast<int>(kCyclopediaExtensionSize))
    report.Findings.push_back(DamageFinding({.Kind = ErrorKind::RecordSizesDisagree,
                                             .File = data.Paths.CarCyclopediaPath,
                                             .Count = data.CyclopediaRecordSize,
                                             .Limit = data.CarIndexRecordSize}));
  // An explicit code page wins; otherwise the one the text database suffix gives is used.
  NoteCars(data, folder.Folder, page.value_or(CodePageForSuffix(data.TextDbSuffix)), files, report);
}

// With no journal, nothing a run leaves on its way belongs to a run any more: pending
// backups, temporary files, write probes, kept files of a set that is not the last.
void NoteStrays(const GameFolder& folder, const std::vector<fs::path>& tables, FileLayer& files,
                HealthReport& report) {
  const fs::path root = folder.Folder;
  // Errors are ignored throughout, so a path that cannot be examined counts as absent.
  std::error_code ec;
  const auto stray = [&](const fs::path& file) {
    report.Findings.push_back(DamageFinding({.Kind = ErrorKind::LeftoverUnclaimed, .File = file}));
  };
  for (const fs::path& table : tables)
    if (fs::exists(fs::symlink_status(PendingBackupName(table), ec))) stray(PendingBackupName(table));
  if (fs::exists(fs::symlink_status(PendingBackupSetPath(root), ec))) stray(PendingBackupSetPath(root));
  for (const char* name : {"tables", "tables\\menu", "models", "maps"}) {
    const fs::path dir = ResolveGamePath(root, name);
    std::vector<fs::path> found;
    // Iteration stops quietly at the first error, so a missing folder yields nothing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string file = it->path().filename().string();
      if (file.ends_with(".vqtmp") || file.starts_with(".vehiquo-write-test")) found.push_back(it->path());
    }
    // Sorted, so the findings come out in a stable order whatever order the directory lists them
    // in.
    std::sort(found.begin(), found.end());
    for (const fs::path& file : found) stray(file);
  }
  const fs::path kept = BackupFilesFolder(root);
  if (!fs::is_directory(fs::symlink_status(kept, ec))) return;
  // run stays empty when the set file is absent or larger than kMaxTableFileSize, and then every
  // entry in the kept folder is reported.
  std::string run;
  try {
    if (fs::exists(fs::symlink_status(BackupSetPath(root), ec)) &&
        files.MeasureFile(BackupSetPath(root), false) <= kMaxTableFileSize)
      run = ParseBackupSet(files.ReadWholeFile(BackupSetPath(root), false), BackupSetPath(root), root).Run;
  } catch (const GameFileError&) {
    return;  // the restore check names a set that does not read; whose files are kept is unknown
  }
  std::vector<fs::path> older;
  for (fs::directory_iterator it(kept, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string() != run) older.push_back(it->path());
  std::sort(older.begin(), older.end());
  for (const fs::path& other : older) stray(other);
}

// Whether restoring the backup set would be refused, and why: a damaged backup, one of
// another run, a set that does not fit. Backups without a set (an older Vehiquo's) stay notes: restore-backup
// names what keeps them from being restored.
void CheckBackups(const GameFolder& folder, FileLayer& files, HealthReport& report) {
  std::error_code ec;
  // Without a set file there is nothing to refuse; backups alone are left to NoteBackups.
  if (!fs::exists(fs::symlink_status(BackupSetPath(folder.Folder), ec))) return;
  ErrorInfo refusal;
  try {
    (void)PlanRestoreBackup(folder, files);
    return;
  } catch (const PreflightError& e) {
    // NoBackups is not damage: a set that names no backups has nothing to restore.
    if (e.Kind() == ErrorKind::NoBackups) return;
    refusal = e.Info();
  } catch (const GameFileError& e) {
    refusal = e.Info();
  }
  // The refusal is skipped when damage of the same kind and file is already reported, for example
  // by the leftover check.
  const bool known = std::any_of(report.Findings.begin(), report.Findings.end(), [&](const Finding& f) {
    return f.Level == Severity::Damage && f.Damage.Kind == refusal.Kind && f.File == refusal.File;
  });
  if (!known) report.Findings.push_back(DamageFinding(refusal));
}

void CheckLeftovers(const GameFolder& folder, const std::vector<fs::path>& tables, FileLayer& files,
                    HealthReport& report) {
  Leftovers found;
  try {
    found = FindLeftovers(folder.Folder, tables, files);
  } catch (const GameFileError& e) {
    report.Findings.push_back(DamageFinding(e.Info()));
    return;
  }
  // The journal names the copies of its run; without one, each copy is a leftover.
  if (!found.Journal.empty()) {
    report.Findings.push_back(DamageFinding({.Kind = ErrorKind::Interrupted, .File = found.Journal}));
    return;
  }
  for (const UndoCopyState& copy : found.UndoCopies)
    report.Findings.push_back(DamageFinding({.Kind = ErrorKind::UndoCopyPresent, .File = copy.Copy}));
  NoteStrays(folder, tables, files, report);
}

void NoteBackups(const GameFolder& folder, const std::vector<fs::path>& tables, FileLayer& files,
                 HealthReport& report) {
  // BackupsNoSetClaims lists backups the set does not cover; being in it makes a backup unclaimed,
  // despite the flag's name.
  const std::vector<TableBackup> older = BackupsNoSetClaims(folder, files);
  for (const fs::path& table : tables) {
    const fs::path backup = BackupName(table);
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(backup, ec))) continue;
    const bool claimed =
        std::none_of(older.begin(), older.end(), [&](const TableBackup& t) { return t.Backup == backup; });
    Finding note{.Level = Severity::Note,
                 .File = backup,
                 .Note = claimed ? NoteKind::Backup : NoteKind::BackupUnclaimed};
    const fs::file_time_type modified = fs::last_write_time(backup, ec);
    // When the time cannot be read, Modified keeps its default value.
    if (!ec)
      note.Modified = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
          std::chrono::file_clock::to_sys(modified));
    report.Findings.push_back(std::move(note));
  }
}

}  // namespace

std::size_t HealthReport::Count(Severity level) const {
  return static_cast<std::size_t>(std::count_if(Findings.begin(), Findings.end(),
                                                [level](const Finding& f) { return f.Level == level; }));
}

namespace {

HealthReport CheckTables(const fs::path& gameFolder, FileLayer& files, std::optional<CodePage> codePage) {
  HealthReport report;
  GameFolder folder;
  // CheckGameFolder fills folder with the resolved root, the tables' paths and presence, and what
  // is not a plain file.
  CheckGameFolder(folder, gameFolder);
  const fs::path root = folder.Folder;
  report.Folder = root;
  if (folder.FolderMissing)
    throw GameFileError({.Kind = ErrorKind::FolderMissing, .File = root.parent_path()});
  for (const ErrorInfo& notFile : folder.NotFiles)
    if (folder.Paths.VersionFilePath.empty()) throw GameFileError(notFile);
  // Neither missing nor a game folder: the report returns with IsGameFolder false and no findings.
  if (folder.Paths.VersionFilePath.empty()) return report;
  report.IsGameFolder = true;

  const std::pair<bool, std::string> required[] = {
      {folder.HasCarCyclopedia, std::string(kCarCyclopediaFile)},
      {folder.HasCarIndex, std::string(kCarIndexFile)},
      {folder.HasTextDb, TextDbFile(folder.TextDbSuffix)},
      {folder.HasVehicles, std::string(kVehiclesFile)},
      {folder.HasMenuDef, std::string(kMenuDefFile)},
  };
  // Five required tables, plus one when the manufacturer menu is present, so 5 or 6.
  report.TablesChecked = static_cast<int>(std::size(required)) + (folder.HasManufacturerMenu ? 1 : 0);
  for (const auto& [present, name] : required) {
    if (present) continue;
    const fs::path path = ResolveGamePath(root, name);
    ErrorInfo why{.Kind = ErrorKind::TableMissing, .File = path};
    for (const ErrorInfo& notFile : folder.NotFiles)
      if (notFile.File == path) why = notFile;
    report.Findings.push_back(DamageFinding(why));
  }
  // A linked folder on the way to the tables names no table of its own.
  for (const ErrorInfo& notFile : folder.NotFiles)
    if (notFile.Kind == ErrorKind::SymbolicLink) report.Findings.push_back(DamageFinding(notFile));

  if (folder.CanLoad) CheckLoaded(folder, files, codePage, report);
  const std::vector<fs::path> tables = ProtectableTables(folder);
  CheckLeftovers(folder, tables, files, report);
  if (folder.CanLoad) CheckBackups(folder, files, report);
  NoteBackups(folder, tables, files, report);
  // stable_partition keeps the check order within the damage and within the notes.
  std::stable_partition(report.Findings.begin(), report.Findings.end(),
                        [](const Finding& f) { return f.Level == Severity::Damage; });
  return report;
}

}  // namespace

HealthReport CheckGame(const fs::path& gameFolder, FileLayer& files, std::optional<CodePage> codePage) {
  return ReadGameTables(gameFolder, [&] { return CheckTables(gameFolder, files, codePage); });
}

}  // namespace vehiquo
