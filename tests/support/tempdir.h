#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vehiquo::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir final {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const noexcept { return path_; }
  [[nodiscard]] std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

 private:
  std::filesystem::path path_;
};

[[nodiscard]] std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, std::string_view bytes);

// A model file whose materials name `textures`, one diffuse texture each, followed by
// `meshes` as its (unread) mesh bytes, so two models of equal names still differ.
[[nodiscard]] std::string ModelFile(std::string_view meshes, const std::vector<std::string>& textures = {});

}  // namespace vehiquo::testing
