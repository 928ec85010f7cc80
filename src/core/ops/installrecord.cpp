/*
 * Builds the install record's changes as steps of a ChangePlan, so they commit with the rest of an
 * add or removal. Adding reads the plan's file-copy install steps and records, per car, each
 * target's relative path, size, SHA-256 and whether the target already held that file. Removal
 * sorts the car's recorded files into removed, offered or kept, with a note for each, and moves
 * record paths along the plan's renames. Both read plan.Assets, so they must run after the plan's
 * own install, remove and rename steps are added; the record goes in as one more install step.
 */
#include "core/ops/installrecord.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "core/change/backupset.h"
#include "core/change/installs.h"
#include "core/files/fileio.h"
#include "core/format/bytetext.h"
#include "core/format/codepage.h"
#include "core/format/installrecord.h"
#include "core/format/pathtext.h"
#include "core/format/sha256.h"
#include "core/game/carfileusers.h"
#include "core/game/gamefolder.h"
#include "core/game/loosefiles.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

// A record path set when loading wins; otherwise the record's usual name under the game folder.
fs::path RecordPath(const GameData& data, const fs::path& gameFolder) {
  return data.Paths.InstallRecordPath.empty() ? ResolveGamePath(gameFolder, kInstallRecordFile)
                                              : data.Paths.InstallRecordPath;
}

// Purely lexical: a game folder "/g" and file "/g/maps/a.png" give "maps/a.png"; links are not
// resolved.
fs::path RelativeTo(const fs::path& file, const fs::path& gameFolder) {
  return file.lexically_normal().lexically_relative(gameFolder.lexically_normal());
}

// The step carries the serialized record in memory and the loaded record bytes as Before.
void WriteRecord(const GameData& data, const InstallRecord& next, ChangePlan& plan) {
  plan.Assets.push_back({.Kind = FileStepKind::Install,
                         .Target = RecordPath(data, plan.GameFolder),
                         .Bytes = std::make_shared<const std::string>(SerializeInstallRecord(next)),
                         .Before = data.InstallRecordBytes});
}

// symlink_status keeps a link from counting as a plain file; an error counts as not one.
bool IsPlainFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

// Whether the file still holds what the record says was written.
bool StillAsWritten(FileLayer& files, const fs::path& file, const InstalledFile& written) {
  // The size is compared first, so a file of another length is never read whole or hashed; any
  // read failure counts as changed.
  try {
    return files.MeasureFile(file, false) == written.Size &&
           Sha256Hex(files.ReadWholeFile(file, false)) == written.Sha256;
  } catch (const GameFileError&) {
    return false;
  }
}

}  // namespace

// Only install steps without in-memory Bytes copy a Source file. A target installed twice is
// recorded once, from its last step, in the order targets first appear.
void RecordAddedCar(const GameData& data, std::string_view modelUtf8, ChangePlan& plan) {
  InstalledCar entry{.Model = std::string(modelUtf8), .Time = UtcNow()};
  // The last install to a target is what it ends up holding.
  std::vector<fs::path> order;
  std::map<fs::path, const AssetStep*> last;
  for (const AssetStep& step : plan.Assets) {
    if (step.Kind != FileStepKind::Install || step.Bytes) continue;
    if (last.find(step.Target) == last.end()) order.push_back(step.Target);
    last[step.Target] = &step;
  }
  FileLayer files;
  for (const fs::path& target : order) {
    const AssetStep& step = *last[target];
    std::string bytes;
    try {
      bytes = files.ReadWholeFile(step.Source, false);
    } catch (const GameFileError&) {
      continue;  // the transaction refuses a source it cannot read
    }
    std::error_code ec;
    // Shared is judged on the target as it is before the plan runs: an existing plain file that is
    // the source itself or has its bytes.
    const bool shared =
        IsPlainFile(target) && (fs::equivalent(step.Source, target, ec) || SameFileBytes(step.Source, target));
    entry.Files.push_back({RelativeTo(target, plan.GameFolder), bytes.size(), Sha256Hex(bytes), shared});
  }
  // Any earlier entry for this model, ASCII case aside, is replaced rather than duplicated.
  InstallRecord next = data.Installs;
  const std::string key = AsciiLower(modelUtf8);
  std::erase_if(next.Cars, [&](const InstalledCar& car) { return AsciiLower(car.Model) == key; });
  next.Cars.push_back(std::move(entry));
  WriteRecord(data, next, plan);
}

// Targets are keyed by generic path text, so differently spelt paths to one file match; the last
// install step per key supplies the source.
void RecordAddedCars(const GameData& data, const std::vector<AddedCarFiles>& cars, ChangePlan& plan) {
  std::unordered_map<std::string, const AssetStep*> last;  // by generic path: the last install wins
  for (const AssetStep& step : plan.Assets)
    if (step.Kind == FileStepKind::Install && !step.Bytes) last[GenericPathText(step.Target)] = &step;
  std::unordered_map<std::string, std::optional<InstalledFile>> read;
  FileLayer files;
  // Memoizes per target: a file named by several cars is read and hashed once. A target with no
  // install step, or an unreadable source, stays nullopt and is left out of every entry.
  const auto recorded = [&](const fs::path& target) -> const std::optional<InstalledFile>& {
    const std::string key = GenericPathText(target);
    // The empty optional is cached before reading, so a failed read is not retried; references
    // into the unordered_map stay valid as it grows.
    const auto [at, added] = read.try_emplace(key);
    if (!added) return at->second;
    const auto step = last.find(key);
    if (step == last.end()) return at->second;
    std::string bytes;
    try {
      bytes = files.ReadWholeFile(step->second->Source, false);
    } catch (const GameFileError&) {
      return at->second;  // the transaction refuses a source it cannot read
    }
    std::error_code ec;
    const bool shared = IsPlainFile(target) && (fs::equivalent(step->second->Source, target, ec) ||
                                                SameFileBytes(step->second->Source, target));
    at->second = InstalledFile{RelativeTo(target, plan.GameFolder), bytes.size(), Sha256Hex(bytes), shared};
    return at->second;
  };
  InstallRecord next = data.Installs;
  // All cars of one call share a single timestamp, and each gets an entry even when none of its
  // targets is recorded.
  const std::string time = UtcNow();
  std::set<std::string> models;
  for (const AddedCarFiles& car : cars) models.insert(AsciiLower(car.Model));
  // Every chosen model's old entries go before any new one is added, so re-importing a car
  // replaces its entry.
  std::erase_if(next.Cars, [&](const InstalledCar& car) { return models.contains(AsciiLower(car.Model)); });
  for (const AddedCarFiles& car : cars) {
    InstalledCar entry{.Model = car.Model, .Time = time};
    std::set<std::string> listed;
    for (const fs::path& target : car.Targets)
      if (const auto& file = recorded(target); file && listed.insert(GenericPathText(target)).second)
        entry.Files.push_back(*file);
    next.Cars.push_back(std::move(entry));
  }
  WriteRecord(data, next, plan);
}

void RecordRemovedCar(const GameData& data, std::string_view modelUtf8, bool withTextures, ChangePlan& plan) {
  const fs::path& root = plan.GameFolder;
  InstallRecord next = data.Installs;
  std::set<fs::path> removed;
  // Files the plan already removes are skipped below, compared as record paths relative to the
  // game folder.
  for (const AssetStep& step : plan.Assets)
    if (step.Kind == FileStepKind::Remove) removed.insert(step.Target.lexically_normal());
  const auto removedAlready = [&](const fs::path& relative) {
    return std::any_of(removed.begin(), removed.end(),
                       [&](const fs::path& file) { return SameRecordPath(RelativeTo(file, root), relative); });
  };

  if (const InstalledCar* own = data.Installs.Find(modelUtf8)) {
    FileLayer files;
    const CarFileUsers users(data, CodePageForSuffix(data.TextDbSuffix));
    const int removedCar = users.CarOfModel(modelUtf8);
    std::vector<const InstalledFile*> candidates;
    const auto wroteToo = [&](const InstalledFile& file) -> const InstalledCar* {
      for (const InstalledCar& car : data.Installs.Cars)
        for (const InstalledFile& theirs : car.Files)
          if (&car != own && SameRecordPath(theirs.Path, file.Path)) return &car;
      return nullptr;
    };
    for (const InstalledFile& file : own->Files) {
      // Shared files were found in the game, so the car never takes them.
      if (file.Shared || removedAlready(file.Path)) continue;
      // The first path component decides the handling; files outside models/ and maps/ are left
      // alone.
      const std::string folder = AsciiLower(GenericPathText(*file.Path.begin()));
      // A model the car brought besides those of its name (a shadow, an explosion model
      // named otherwise) goes with it when no other car uses it by name; the removal
      // already named those that stay for another car.
      if (folder == "models") {
        const fs::path path = root / file.Path;
        if (users.AnyOtherThan(file.Path, removedCar) || !IsPlainFile(path)) continue;
        // Checks run in order: written by another entry, then changed since installed; only an
        // unchanged, unclaimed model is removed (withTextures) or offered.
        if (const InstalledCar* other = wroteToo(file))
          plan.Notes.push_back({PlanNoteKind::TextureKeptShared, path, 0, other->Model});
        else if (!StillAsWritten(files, path, file))
          plan.Notes.push_back({PlanNoteKind::TextureKeptChanged, path});
        else if (withTextures) {
          plan.Assets.push_back({FileStepKind::Remove, {}, path});
          plan.Notes.push_back({PlanNoteKind::TextureRemoved, path});
        } else {
          plan.Notes.push_back({PlanNoteKind::TextureOffered, path});
        }
        continue;
      }
      if (folder != "maps") continue;
      // Whatever the record says, another car's preview stays.
      if (const auto user = users.OtherThan(file.Path, removedCar)) {
        // Cars after the removed one move down a number, so the note uses the new one: removing
        // car 5 reports user car 7 as 6; with no car of the model (0), nothing shifts.
        const int after = removedCar != 0 && user->Car > removedCar ? user->Car - 1 : user->Car;
        plan.Notes.push_back({PlanNoteKind::FileKept, root / file.Path, after, user->Name});
        continue;
      }
      const InstalledCar* other = wroteToo(file);
      const fs::path path = root / file.Path;
      if (other)
        plan.Notes.push_back({PlanNoteKind::TextureKeptShared, path, 0, other->Model});
      else if (!IsPlainFile(path))
        continue;  // gone already: nothing to take
      else if (!StillAsWritten(files, path, file))
        plan.Notes.push_back({PlanNoteKind::TextureKeptChanged, path});
      else
        candidates.push_back(&file);
    }
    if (!candidates.empty()) {
      // Loose models, not counting files this plan removes, are scanned once, only when some maps/
      // file is still a candidate.
      const auto asked =
          TexturesNamedByLooseModels(root, CodePageForSuffix(data.TextDbSuffix), removed, kMaxAssetFileSize);
      for (const InstalledFile* file : candidates) {
        const fs::path path = root / file->Path;
        // The lookup is by lowercased file name alone, so a model naming that texture keeps it
        // whatever folder it sits in.
        const auto user = asked.find(AsciiLower(GenericPathText(file->Path.filename())));
        if (user != asked.end()) {
          plan.Notes.push_back({PlanNoteKind::TextureKeptAsked, path, 0, user->second});
        } else if (withTextures) {
          plan.Assets.push_back({FileStepKind::Remove, {}, path});
          plan.Notes.push_back({PlanNoteKind::TextureRemoved, path});
        } else {
          plan.Notes.push_back({PlanNoteKind::TextureOffered, path});
        }
      }
    }
    // own points into data.Installs, and next is its copy, so the offset finds the same entry in
    // next.
    next.Cars.erase(next.Cars.begin() + (own - data.Installs.Cars.data()));
  }

  // The preview pictures move down a number; the record follows them.
  for (const AssetStep& step : plan.Assets) {
    // Only rename steps matter here; record paths equal to a rename's source take its target.
    if (step.Kind != FileStepKind::Rename) continue;
    const fs::path from = RelativeTo(step.Source, root);
    for (InstalledCar& car : next.Cars)
      for (InstalledFile& file : car.Files)
        if (SameRecordPath(file.Path, from)) file.Path = RelativeTo(step.Target, root);
  }
  // A removal that changes nothing in the record adds no step.
  if (next != data.Installs) WriteRecord(data, next, plan);
}

// Lists each unshared recorded file that another car uses by name, with the record line as Number
// and that car as Count; an empty record returns at once.
std::vector<ErrorInfo> InstallRecordOverreach(const GameData& data, const fs::path& gameFolder) {
  std::vector<ErrorInfo> found;
  if (data.Installs.Cars.empty()) return found;
  const CarFileUsers users(data, CodePageForSuffix(data.TextDbSuffix));
  for (const InstalledCar& car : data.Installs.Cars) {
    const int own = users.CarOfModel(car.Model);
    for (const InstalledFile& file : car.Files) {
      if (file.Shared) continue;  // found there, never removed
      if (const auto user = users.OtherThan(file.Path, own))
        found.push_back({.Kind = ErrorKind::BookkeepingNamesCarFile,
                         .File = RecordPath(data, gameFolder),
                         .Name = user->Name,
                         .Text = GenericPathText(file.Path),
                         .Number = file.Line,
                         .Count = user->Car});
    }
  }
  return found;
}

}  // namespace vehiquo
