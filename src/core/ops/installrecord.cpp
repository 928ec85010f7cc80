#include "core/ops/installrecord.h"

#include <algorithm>
#include <map>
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
#include "core/game/gamefolder.h"
#include "core/game/loosefiles.h"

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

fs::path RecordPath(const GameData& data, const fs::path& gameFolder) {
  return data.Paths.InstallRecordPath.empty() ? ResolveGamePath(gameFolder, kInstallRecordFile)
                                              : data.Paths.InstallRecordPath;
}

fs::path RelativeTo(const fs::path& file, const fs::path& gameFolder) {
  return file.lexically_normal().lexically_relative(gameFolder.lexically_normal());
}

void WriteRecord(const GameData& data, const InstallRecord& next, ChangePlan& plan) {
  plan.Assets.push_back({.Kind = FileStepKind::Install,
                         .Target = RecordPath(data, plan.GameFolder),
                         .Bytes = std::make_shared<const std::string>(SerializeInstallRecord(next)),
                         .Before = data.InstallRecordBytes});
}

bool IsPlainFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

// Whether the file still holds what the record says was written.
bool StillAsWritten(FileLayer& files, const fs::path& file, const InstalledFile& written) {
  try {
    return files.MeasureFile(file, false) == written.Size &&
           Sha256Hex(files.ReadWholeFile(file, false)) == written.Sha256;
  } catch (const GameFileError&) {
    return false;
  }
}

// Each texture a loose model asks for (lower-case UTF-8) and the first model file asking,
// leaving out the models the plan removes. A model that does not read asks for nothing.
std::unordered_map<std::string, std::string> TexturesAskedFor(const fs::path& gameFolder, CodePage page,
                                                              const std::set<fs::path>& removed) {
  std::unordered_map<std::string, std::string> asked;
  const fs::path models = ResolveGamePath(gameFolder, "models");
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(models, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
    if (AsciiLower(GenericPathText(it->path().extension())) != ".4ds") continue;
    if (removed.count(it->path().lexically_normal()) == 0) found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  FileLayer files;
  for (const fs::path& model : found) {
    try {
      const std::string name = GenericPathText(model.filename());
      for (const std::string& texture : ReadModelFile(files, model, kMaxAssetFileSize).Names())
        asked.try_emplace(AsciiLower(ToUtf8(texture, page)), name);
    } catch (const GameFileError&) {
      // Not a model the game could draw either; check names it.
    }
  }
  return asked;
}

}  // namespace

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
    const bool shared =
        IsPlainFile(target) && (fs::equivalent(step.Source, target, ec) || SameFileBytes(step.Source, target));
    entry.Files.push_back({RelativeTo(target, plan.GameFolder), bytes.size(), Sha256Hex(bytes), shared});
  }
  InstallRecord next = data.Installs;
  const std::string key = AsciiLower(modelUtf8);
  std::erase_if(next.Cars, [&](const InstalledCar& car) { return AsciiLower(car.Model) == key; });
  next.Cars.push_back(std::move(entry));
  WriteRecord(data, next, plan);
}

void RecordRemovedCar(const GameData& data, std::string_view modelUtf8, bool withTextures, ChangePlan& plan) {
  const fs::path& root = plan.GameFolder;
  InstallRecord next = data.Installs;
  std::set<fs::path> removed;
  for (const AssetStep& step : plan.Assets)
    if (step.Kind == FileStepKind::Remove) removed.insert(step.Target.lexically_normal());
  const auto removedAlready = [&](const fs::path& relative) {
    return std::any_of(removed.begin(), removed.end(),
                       [&](const fs::path& file) { return SameRecordPath(RelativeTo(file, root), relative); });
  };

  if (const InstalledCar* own = data.Installs.Find(modelUtf8)) {
    FileLayer files;
    std::vector<const InstalledFile*> candidates;
    for (const InstalledFile& file : own->Files) {
      if (file.Shared || AsciiLower(GenericPathText(*file.Path.begin())) != "maps" || removedAlready(file.Path))
        continue;
      const InstalledCar* other = nullptr;
      for (const InstalledCar& car : data.Installs.Cars)
        for (const InstalledFile& theirs : car.Files)
          if (&car != own && !other && SameRecordPath(theirs.Path, file.Path)) other = &car;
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
      const auto asked = TexturesAskedFor(root, CodePageForSuffix(data.TextDbSuffix), removed);
      for (const InstalledFile* file : candidates) {
        const fs::path path = root / file->Path;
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
    next.Cars.erase(next.Cars.begin() + (own - data.Installs.Cars.data()));
  }

  // The preview pictures move down a number; the record follows them.
  for (const AssetStep& step : plan.Assets) {
    if (step.Kind != FileStepKind::Rename) continue;
    const fs::path from = RelativeTo(step.Source, root);
    for (InstalledCar& car : next.Cars)
      for (InstalledFile& file : car.Files)
        if (SameRecordPath(file.Path, from)) file.Path = RelativeTo(step.Target, root);
  }
  if (next != data.Installs) WriteRecord(data, next, plan);
}

}  // namespace vehiquo
