#include "core/ops/importcars.h"

#include <stdexcept>

namespace vehiquo {
namespace fs = std::filesystem;

// Placeholder until the import is built: every entry point refuses.
ImportSource LoadImportSource(const fs::path&, const fs::path&) {
  throw std::logic_error("import-cars is not built yet");
}

std::vector<SourceCar> SurveyImport(const GameData&, const fs::path&, const ImportSource&) {
  throw std::logic_error("import-cars is not built yet");
}

ImportPlan PlanImportCars(const GameData&, const fs::path&, const ImportSource&, const std::vector<int>&) {
  throw std::logic_error("import-cars is not built yet");
}

}  // namespace vehiquo
