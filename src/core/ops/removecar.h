#pragma once

// Removing a car: its records leave the encyclopedia, the car index and the vehicle
// list; its model files and preview picture are deleted and the preview pictures of
// the cars after it move down one number. The text database is protected but unchanged.

#include <filesystem>
#include <string>
#include <vector>

#include "core/change/changeplan.h"
#include "core/game/loader.h"

namespace vehiquo {

// Throws InvalidInputError (addcar/newcar.h) for a number outside 1..N or when the car
// is the only one (a table without cars cannot be loaded again).
[[nodiscard]] ChangePlan PlanRemoveCar(const GameData& data, const std::filesystem::path& gameFolder,
                                       int carNumber);

}  // namespace vehiquo
