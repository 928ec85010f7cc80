#pragma once

// What each car added by Vehiquo wrote into the game folder, tables/vehiquo.vqi, so that
// removing the car can take away what adding it brought and nothing else. A text file,
// UTF-8, one entry per line, fields separated by tabs, paths relative to the game folder
// and escaped as in the journal (\\, \n, \t):
//
//   vehiquo installs 1
//   car   <model name>  <UTC time, ISO 8601>         one per car, in the order they came
//   file  <path>  <size>  <sha256>  own | shared      the files of the car line above
//
// "own": the add wrote the file; "shared": the add found it there with the same bytes and
// left it. Paths are below models/ or maps/ and name files directly in them. A missing
// record is an empty one.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vehiquo {

inline constexpr std::string_view kInstallRecordFile = "tables\\vehiquo.vqi";
// Far beyond the record of thousands of cars; a larger file is refused unread.
inline constexpr std::uintmax_t kMaxInstallRecordSize = std::uintmax_t{16} << 20;

struct InstalledFile {
  std::filesystem::path Path;  // relative to the game folder, e.g. maps/paint.tga
  std::uintmax_t Size = 0;
  std::string Sha256;  // of the bytes the add wrote or found
  bool Shared = false;
  std::int64_t Line = 0;  // where the record holds it, 0 when not read from one

  // What the entry says; where it was read does not count.
  friend bool operator==(const InstalledFile& a, const InstalledFile& b) {
    return a.Path == b.Path && a.Size == b.Size && a.Sha256 == b.Sha256 && a.Shared == b.Shared;
  }
};

struct InstalledCar {
  std::string Model;  // the model name, UTF-8
  std::string Time;
  std::vector<InstalledFile> Files;

  friend bool operator==(const InstalledCar&, const InstalledCar&) = default;
};

struct InstallRecord {
  std::vector<InstalledCar> Cars;

  // The entry of the car with this model name (A to Z case ignored), or null.
  [[nodiscard]] const InstalledCar* Find(std::string_view model) const;
  friend bool operator==(const InstallRecord&, const InstallRecord&) = default;
};

[[nodiscard]] std::string SerializeInstallRecord(const InstallRecord& record);
// Throws FormatError naming `file`: no header, a line that does not read, a path outside
// models/ and maps/ (or in a folder below them), a file line before any car.
[[nodiscard]] InstallRecord ParseInstallRecord(std::string_view text, const std::filesystem::path& file);

// Whether a relative path names a file directly in models/ or maps/ (either in any letter
// case of A to Z): what an add writes, and all a removal may touch.
[[nodiscard]] bool IsCarFilePath(const std::filesystem::path& relative);

// Whether two record paths name the same file, as the game's file system finds it.
[[nodiscard]] bool SameRecordPath(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace vehiquo
