#pragma once

// What a fuzz target and the seed tool must agree on: the game and car kit the manifest
// target runs against, and the folder the journal target binds journals to.

#include <array>
#include <string_view>

#include "demo/gamegen.h"

namespace vehiquo::fuzz {

[[nodiscard]] inline demo::DemoOptions ManifestGame() {
  demo::DemoOptions o;
  o.Cars = 3;
  o.Vehicles = 5;
  o.Texts = 40;
  o.Manufacturers = 5;
  return o;
}

// Files of the car kit, relative to the manifest's folder. Beside the kit there is a
// folder "outside" with "secret.bmp", and the kit has a link "shared" to it, so the
// fuzzer can find its way out if the manifest lets it.
inline constexpr std::array<std::string_view, 7> kKitFiles = {
    "models/body.4ds", "models/blue.4ds", "models/boom.4ds", "maps/red.bmp",
    "maps/blue.bmp",   "maps/glass.bmp",  "preview.bmp"};

// Does not exist, so its identity is the path itself on every machine.
inline constexpr std::string_view kJournalFolder = "/nonexistent-vehiquo-fuzz/game";

}  // namespace vehiquo::fuzz
