#pragma once

// The files in models/ and maps/ that the cars of the tables use by name, as the game
// finds them: each car's preview picture under its number, the model files of its model
// name (both of each colour slot, its own explosion model) and the explosion and shadow
// models its record names. A run of Vehiquo never records such a file as another car's,
// so what its own bookkeeping files say never removes one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/format/codepage.h"

namespace vehiquo {

struct GameData;

class CarFileUsers final {
 public:
  CarFileUsers() = default;
  // Model names become file names in `page`.
  CarFileUsers(const GameData& data, CodePage page);

  struct User {
    int Car = 0;
    std::string Name;  // UTF-8
  };

  // A car that uses `relative` (a path below the game folder, letter case of A to Z
  // ignored) unless car `own` uses it as well: a file a car shares with others is its own
  // too. Nothing when no other car uses it.
  [[nodiscard]] std::optional<User> OtherThan(const std::filesystem::path& relative, int own = 0) const;
  // A car other than `own` that uses `relative`, whether or not `own` uses it as well.
  [[nodiscard]] std::optional<User> AnyOtherThan(const std::filesystem::path& relative, int own) const;
  // The car whose model name is `modelUtf8` (letter case of A to Z ignored), 0 for none.
  [[nodiscard]] int CarOfModel(std::string_view modelUtf8) const;

 private:
  std::unordered_map<std::string, std::vector<int>> users_;  // lower-case generic path: cars ascending
  std::unordered_map<std::string, int> models_;              // lower-case model name: its first car
  std::vector<std::string> names_;                           // car k's name at k - 1
};

}  // namespace vehiquo
