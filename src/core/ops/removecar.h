#pragma once

// Removing a car: its records leave the encyclopedia, the car index and the vehicle
// list; its model files and preview picture are deleted and the preview pictures of
// the cars after it move down one number. The text database is protected but unchanged.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/change/changeplan.h"
#include "core/format/errors.h"
#include "core/game/loader.h"

namespace vehiquo {

// Why no car of the game can be removed (the last car must stay: a table without cars
// cannot be loaded again), or nothing.
[[nodiscard]] std::optional<ErrorInfo> CarRemovalRefusal(const GameData& data);

// Throws InvalidInputError for a number outside 1..N or when the car is the only one.
// The textures only this car's add wrote (the install record) are offered in the notes,
// and removed too `withTextures`.
[[nodiscard]] ChangePlan PlanRemoveCar(const GameData& data, const std::filesystem::path& gameFolder,
                                       int carNumber, bool withTextures = false);
// The plan views the loaded data, which must outlive it.
ChangePlan PlanRemoveCar(const GameData&& data, const std::filesystem::path& gameFolder, int carNumber,
                         bool withTextures = false) = delete;

}  // namespace vehiquo
