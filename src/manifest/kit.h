#pragma once

// A car's kit as an export writes it: the manifest add-car reads (car.json), the car's own
// records and its files, all below one folder.
//
//   car.json              the manifest; colours without "textures" take what their
//                         models ask for from maps/ beside them
//   records/vehicle.bin   the car's vehicle record, as the game kept it
//   records/cyclopedia.bin  its encyclopedia record
//   models/, maps/, preview.bmp

#include <filesystem>

#include <nlohmann/json_fwd.hpp>

#include "core/ops/exportcar.h"

namespace vehiquo {

[[nodiscard]] nlohmann::json KitManifest(const CarExport& car);

// Into a folder that is missing or empty, outside the game folder (KitFolderRefusal's
// refusals otherwise: nothing of the player's or the game's is written over); the file
// layer's refusals for the files it copies.
void WriteKit(const CarExport& car, const std::filesystem::path& kitFolder);

}  // namespace vehiquo
