#pragma once

// The install record's part in adding and removing a car: what an add writes is recorded
// in the same transaction, and a removal takes the car's entry out and may take the
// textures only that car brought.

#include <filesystem>
#include <string_view>
#include <vector>

#include "core/change/changeplan.h"
#include "core/game/loader.h"

namespace vehiquo {

// Appends the step that writes the record with the entry of the car `modelUtf8`: every
// file the plan's installs write, each marked shared when it is already there with the
// same bytes (an entry of that model name is replaced). Reads the files it records.
void RecordAddedCar(const GameData& data, std::string_view modelUtf8, ChangePlan& plan);

// The same for several cars added in one plan, in one step: each car's entry lists only
// the targets given for it (paths the plan's installs write), so that removing one car
// takes only its own files. A file several of them name is read once.
struct AddedCarFiles {
  std::string Model;  // UTF-8
  std::vector<std::filesystem::path> Targets;
};
void RecordAddedCars(const GameData& data, const std::vector<AddedCarFiles>& cars, ChangePlan& plan);

// For a plan removing the car `modelUtf8`: the textures only its add wrote become notes
// (TextureOffered, or TextureRemoved with a removal step when `withTextures`), those kept
// say why (another car's preview picture is kept as FileKept, whatever the record says),
// and the record loses the car's entry and follows the preview pictures' renaming. Reads the textures it
// offers and the remaining loose models. Nothing for a car added by another tool, apart from the renaming.
void RecordRemovedCar(const GameData& data, std::string_view modelUtf8, bool withTextures, ChangePlan& plan);

// The entries of the install record that say an add wrote a file another car of the
// tables uses by name (its preview picture, its model files): no add does, so each is
// damage (BookkeepingNamesCarFile naming the record and the line), and a removal keeps
// such a file.
[[nodiscard]] std::vector<ErrorInfo> InstallRecordOverreach(const GameData& data,
                                                            const std::filesystem::path& gameFolder);

}  // namespace vehiquo
