/*
 * Turns a ChangePlan into the bytes a table will hold and the English lines that dry runs and logs
 * print. RenderNext applies a table's edits over its loaded bytes. ReplacedTable builds a change
 * that owns its loaded bytes and replaces them whole. DescribePlan lists tables first, then
 * folders to create, asset steps and notes, each in plan order, and phrases every note through
 * DescribeNote.
 */
#include "core/change/changeplan.h"

#include "core/format/pathtext.h"

namespace vehiquo {

std::string RenderNext(const TableChange& table) {
  return ApplyEdits(table.Loaded, table.Edits);
}

TableChange ReplacedTable(std::filesystem::path table, std::string now, std::string next) {
  // `now` moves into shared storage, so Loaded can view it and stays valid however the TableChange
  // is copied or moved.
  auto owned = std::make_shared<const std::string>(std::move(now));
  const std::size_t size = owned->size();
  TableChange change{std::move(table), *owned, {}, owned};
  // One edit spans the whole loaded text. With 100 bytes loaded and `next` of 120, the edit is {0,
  // 100, next} and NextSize gives 120.
  change.Edits.push_back({0, size, std::move(next)});
  return change;
}

std::vector<std::string> DescribePlan(const ChangePlan& plan) {
  std::vector<std::string> lines;
  for (const TableChange& table : plan.Tables) {
    const std::string name = GameFileName(table.Table, plan.GameFolder);
    // A table with no effective edits is still listed, as protected, since the run guards it too.
    if (table.Changes())
      lines.push_back("replace " + name + " (" + std::to_string(table.Loaded.size()) + " -> " +
                      std::to_string(table.NextSize()) + " bytes)");
    else
      lines.push_back("protect " + name + " (unchanged)");
  }
  for (const auto& folder : plan.FoldersToCreate)
    lines.push_back("create folder " + GameFileName(folder, plan.GameFolder));
  for (const AssetStep& step : plan.Assets) {
    switch (step.Kind) {
      case FileStepKind::Install:
        // An install with Bytes shows sizes, with 0 when the target was missing, e.g. "write … (0
        // -> 512 bytes)". One without Bytes shows its source through PathText and not relative to
        // the game folder.
        if (step.Bytes)
          lines.push_back((step.Before ? "replace " : "write ") + GameFileName(step.Target, plan.GameFolder) +
                          " (" + std::to_string(step.Before ? step.Before->size() : 0) + " -> " +
                          std::to_string(step.Bytes->size()) + " bytes)");
        else
          lines.push_back("install " + PathText(step.Source) + " as " +
                          GameFileName(step.Target, plan.GameFolder));
        break;
      case FileStepKind::Remove:
        lines.push_back("delete " + GameFileName(step.Target, plan.GameFolder));
        break;
      case FileStepKind::Rename:
        lines.push_back("rename " + GameFileName(step.Source, plan.GameFolder) + " to " +
                        GameFileName(step.Target, plan.GameFolder));
        break;
    }
  }
  // Notes come last, after every step they explain.
  for (const PlanNote& note : plan.Notes) lines.push_back(DescribeNote(note, plan.GameFolder));
  return lines;
}

std::string DescribeNote(const PlanNote& note, const std::filesystem::path& gameFolder) {
  const std::string file = GameFileName(note.File, gameFolder);
  switch (note.Kind) {
    case PlanNoteKind::NoPreviewPicture:
      return "no preview picture: car " + std::to_string(note.Number) + " has none as a loose file (" + file +
             ")";
    case PlanNoteKind::FileKept:
      return "keep " + file + ": car " + std::to_string(note.Number) + " \"" + note.Name + "\" uses it";
    case PlanNoteKind::TextureNotProvided:
      return note.Name + ", which " + file +
             " asks for, is neither among the car's files nor loose in maps/: the game must have it in its "
             "archives, or the car shows it blank";
    case PlanNoteKind::TextureNotNamed:
      return file + " is installed as asked, but " +
             (note.Number > 0 ? "the model of colour " + std::to_string(note.Number) + " does not name it"
                              : std::string("no model of the car names it"));
    case PlanNoteKind::TextureOffered:
      return "texture of this car only: " + file + " (removed with --with-textures)";
    case PlanNoteKind::TextureRemoved:
      return "remove texture " + file + ", which only this car's add wrote";
    case PlanNoteKind::TextureKeptShared:
      return "keep " + file + ": the car with model \"" + note.Name + "\" was added with it too";
    case PlanNoteKind::TextureKeptAsked:
      return "keep " + file + ": " + note.Name + " asks for it";
    case PlanNoteKind::TextureKeptChanged:
      return "keep " + file + ": it changed since the car was added";
  }
  // Reached only when Kind holds a value outside the enumerators the switch lists.
  return file;
}

}  // namespace vehiquo
