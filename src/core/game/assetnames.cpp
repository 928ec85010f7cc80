#include "core/game/assetnames.h"

namespace vehiquo {

std::optional<ErrorInfo> FileStemProblem(std::string_view stem) {
  if (stem.empty()) return ErrorInfo{.Kind = ErrorKind::Empty};
  if (stem.find("..") != std::string_view::npos) return ErrorInfo{.Kind = ErrorKind::NameHasDots};
  for (const char c : stem) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return ErrorInfo{.Kind = ErrorKind::NameHasControl};
    if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
      return ErrorInfo{.Kind = ErrorKind::NameHasCharacter, .Character = u};
  }
  return std::nullopt;
}

std::string PreviewNumber(int carNumber) {
  return (carNumber >= 0 && carNumber < 10 ? "0" : "") + std::to_string(carNumber);
}

}  // namespace vehiquo
