#pragma once

// Every change to a game folder is first planned, then run as one transaction:
//
//   plan      what changes in each table and the file steps, computed from the loaded
//             data without touching the disk (a dry run prints this)
//   pre-flight  every table opens for writing and still holds what was loaded; every
//             source file is readable; nothing has been written yet
//   prepare   journal, read-only attributes cleared, undo copies, backups when asked
//   apply     tables replaced atomically, asset files installed, removed or renamed,
//             each step recorded in the journal before it is taken
//   commit    journal marked done, undo copies deleted
//
// Any failure while applying rolls everything back; an interrupted run leaves the
// journal and the undo copies, from which RecoverGameFolder finishes or undoes it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/byteedits.h"

namespace vehiquo {

// A table's change is kept as what changes, over the bytes as loaded; the new bytes are
// written straight from those pieces.
struct TableChange {
  std::filesystem::path Table;
  // What the table held when it was loaded: a view of the loaded data, which must
  // outlive the plan, or of Owned.
  std::string_view Loaded;
  ByteEdits Edits;                           // what it shall hold instead
  std::shared_ptr<const std::string> Owned;  // bytes the plan read itself

  [[nodiscard]] bool Changes() const { return EditsChange(Loaded, Edits); }
  [[nodiscard]] std::size_t NextSize() const { return EditedSize(Loaded.size(), Edits); }
  [[nodiscard]] std::vector<std::string_view> NextPieces() const { return EditedPieces(Loaded, Edits); }
};

// A table the plan read itself (`now`) that shall hold `next`.
[[nodiscard]] TableChange ReplacedTable(std::filesystem::path table, std::string now, std::string next);

enum class FileStepKind {
  Install,  // copy Source to Target, replacing a file there
  Remove,   // delete Target; a missing file is skipped
  Rename,   // move Source to Target, which must not exist; a missing Source is skipped
};

// The largest file a car may bring: far beyond any model or texture the game loads, and
// small enough to copy through memory.
inline constexpr std::uintmax_t kMaxAssetFileSize = std::uintmax_t{256} << 20;

struct AssetStep {
  FileStepKind Kind = FileStepKind::Install;
  std::filesystem::path Source;
  std::filesystem::path Target;
  // An install of our own file (the install record): its new bytes instead of a Source,
  // and what the target held when it was loaded (nothing: it was missing). The run
  // refuses it as changed since loading when it holds anything else.
  std::shared_ptr<const std::string> Bytes;
  std::optional<std::string> Before;
};

// What a plan does differently from what was asked, so the result can say so.
enum class PlanNoteKind {
  NoPreviewPicture,  // File: the chosen car's picture, which is not a loose file; Number: that car
  FileKept,          // File: a file of the removed car that car Number (named Name) still uses
  // File: a model of the new car asking for texture Name (UTF-8), which neither the car's
  // files nor the game's loose maps/ provide; the game may still have it packed.
  TextureNotProvided,
  // File: a texture file installed as asked that no model it came with names; Number: its
  // colour (1-based), 0 for a texture common to the car.
  TextureNotNamed,
  // A texture the removed car's add wrote (File), still as it was written, that no other
  // recorded car wrote or shares and no loose model asks for: removed with the car when
  // asked, else only offered.
  TextureOffered,
  TextureRemoved,
  // Kept, although the removed car's add wrote it (File): another recorded car (model
  // Name) wrote or shares it; the loose model Name asks for it; its bytes changed since.
  TextureKeptShared,
  TextureKeptAsked,
  TextureKeptChanged,
};

struct PlanNote {
  PlanNoteKind Kind = PlanNoteKind::NoPreviewPicture;
  std::filesystem::path File;
  int Number = 0;    // a car, numbered as after the change (a colour for TextureNotNamed)
  std::string Name;  // that car's name, UTF-8

  friend bool operator==(const PlanNote&, const PlanNote&) = default;
};

struct ChangePlan {
  std::filesystem::path GameFolder;
  // Every table the operation protects, in order; a table that is protected but not
  // changed (the text database when a car is removed) has no edits.
  std::vector<TableChange> Tables;
  std::vector<AssetStep> Assets;
  std::vector<std::filesystem::path> FoldersToCreate;  // before anything is installed
  std::vector<PlanNote> Notes;
};

// The bytes the table holds after the change.
[[nodiscard]] std::string RenderNext(const TableChange& table);

// One line per planned change, for dry runs and logs.
[[nodiscard]] std::vector<std::string> DescribePlan(const ChangePlan& plan);
// The note in English, its file shown relative to the game folder.
[[nodiscard]] std::string DescribeNote(const PlanNote& note, const std::filesystem::path& gameFolder);

}  // namespace vehiquo
