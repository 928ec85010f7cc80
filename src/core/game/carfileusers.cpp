/*
 * Builds from the loaded tables a map from each game-folder file a car uses to the numbers of the
 * cars using it, and a map from lower-cased model name to car, then answers lookups on both. Cars
 * are numbered from 1 in data.Cars order. Paths are stored as lower-cased generic text with "/",
 * and each lookup normalises the given path the same way before searching.
 */
#include "core/game/carfileusers.h"

#include <array>

#include "core/format/bytetext.h"
#include "core/format/carfiles.h"
#include "core/format/pathtext.h"
#include "core/game/assetnames.h"
#include "core/game/loader.h"

namespace vehiquo {
namespace fs = std::filesystem;

CarFileUsers::CarFileUsers(const GameData& data, CodePage page) {
  const auto ri = static_cast<std::size_t>(data.CarIndexRecordSize);
  const auto use = [&](const std::string& relative, int car) {
    std::vector<int>& cars = users_[AsciiLower(relative)];
    // Cars are visited in ascending order, so comparing with the last element keeps each car once
    // per file and the list sorted.
    if (cars.empty() || cars.back() != car) cars.push_back(car);
  };
  // A field's file in models/, when the field names one a file can have.
  const auto model = [&](const std::string& file, int car) {
    // ".4ds" alone is 4 characters, so an empty stem is skipped. The check runs on the code page
    // bytes, and names it refuses are never recorded.
    if (file.size() > 4 && !FileNameProblem(file)) use("models/" + ToUtf8(file, page), car);
  };
  // The bare model name plus ten suffixes, each giving models/<stem><suffix>.4ds.
  static constexpr std::array<const char*, 11> kSuffixes = {"",   "00", "01", "02", "03", "04",
                                                            "10", "11", "12", "13", "14"};
  for (std::size_t k = 1; k <= data.Cars.size(); ++k) {
    const int car = static_cast<int>(k);
    names_.push_back(ToUtf8(data.Cars[k - 1], page));
    // The preview is recorded even for a car without an index record.
    use("maps/car" + PreviewNumber(car) + ".bmp", car);
    // Record k spans k*ri up to (k+1)*ri. A zero record size, or a record past the bytes, leaves
    // the car with its preview only.
    if (ri == 0 || (k + 1) * ri > data.CarIndexBytes.size()) continue;
    const std::string_view record = std::string_view(data.CarIndexBytes).substr(k * ri, ri);
    const std::string stem = TrimTrailingZeros(record.substr(kModelNameOffset, kNameFieldSize));
    if (!stem.empty()) {
      // try_emplace keeps the first car with a given model name.
      models_.try_emplace(AsciiLower(ToUtf8(stem, page)), car);
      for (const char* suffix : kSuffixes) model(stem + suffix + ".4ds", car);
    }
    // ExplosionModelFile always ends in ".4ds", so an empty field gives just ".4ds", which model()
    // drops as too short.
    model(ExplosionModelFile(record.substr(kExplosionModelNameOffset, kNameFieldSize)), car);
    model(ExplosionModelFile(record.substr(kShadowModelNameOffset, kNameFieldSize)), car);
  }
}

std::optional<CarFileUsers::User> CarFileUsers::OtherThan(const fs::path& relative, int own) const {
  const auto found = users_.find(AsciiLower(GenericPathText(relative.lexically_normal())));
  if (found == users_.end()) return std::nullopt;
  const std::vector<int>& cars = found->second;
  // The default own of 0 never matches, because cars start at 1.
  for (const int car : cars)
    if (car == own) return std::nullopt;
  // The list is never empty, because use() always pushes a car when it creates a key. Its front is
  // the lowest-numbered user.
  const int car = cars.front();
  return User{car, names_[static_cast<std::size_t>(car) - 1]};
}

std::optional<CarFileUsers::User> CarFileUsers::AnyOtherThan(const fs::path& relative, int own) const {
  const auto found = users_.find(AsciiLower(GenericPathText(relative.lexically_normal())));
  if (found == users_.end()) return std::nullopt;
  for (const int car : found->second)
    if (car != own) return User{car, names_[static_cast<std::size_t>(car) - 1]};
  return std::nullopt;
}

int CarFileUsers::CarOfModel(std::string_view modelUtf8) const {
  const auto found = models_.find(AsciiLower(modelUtf8));
  // 0 means no car, since no car is numbered 0.
  return found == models_.end() ? 0 : found->second;
}

}  // namespace vehiquo
