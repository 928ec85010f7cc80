#pragma once

// Where the game's installer left its folder: a value under HKEY_LOCAL_MACHINE. The
// registry is read through one small interface with three sources: the Windows
// registry itself, a Wine prefix's system.reg file, and a map for tests. Turning the
// raw value into a folder is pure byte work on top of it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "core/format/errors.h"

namespace vehiquo {

// Value types as the registry numbers them.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegDwordBigEndian = 5;
inline constexpr std::uint32_t kRegLink = 6;
inline constexpr std::uint32_t kRegMultiSz = 7;
inline constexpr std::uint32_t kRegResourceList = 8;
inline constexpr std::uint32_t kRegFullResourceDescriptor = 9;
inline constexpr std::uint32_t kRegResourceRequirementsList = 10;
inline constexpr std::uint32_t kRegQword = 11;

inline constexpr std::string_view kGameRegistryKey = "Software\\Pellmark\\Vantrel";
inline constexpr std::string_view kGameRegistryValue = "idir";

struct RegistryValue {
  std::uint32_t Type = kRegNone;
  // The raw bytes as the registry hands them out: strings are UTF-16LE with their
  // terminating zero character, a dword is 4 bytes little-endian.
  std::string Data;

  friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// A registry value that cannot be used as asked.
class RegistryError final : public Error {
 public:
  using Error::Error;
};

class RegistryReader {
 public:
  RegistryReader() = default;
  virtual ~RegistryReader() = default;
  RegistryReader(const RegistryReader&) = delete;
  RegistryReader& operator=(const RegistryReader&) = delete;

  // HKEY_LOCAL_MACHINE in its 32-bit view, as the game's 32-bit installer sees it.
  // Key and value names are matched ignoring ASCII letter case, as the registry does.
  // nullopt when the key or the value does not exist.
  [[nodiscard]] virtual std::optional<RegistryValue> ReadLocalMachineValue(
      std::string_view key, std::string_view valueName) const = 0;
};

#ifdef _WIN32
class WindowsRegistryReader final : public RegistryReader {
 public:
  [[nodiscard]] std::optional<RegistryValue> ReadLocalMachineValue(std::string_view key,
                                                                   std::string_view valueName) const override;
};
#endif

// Reads HKEY_LOCAL_MACHINE from a Wine prefix's system.reg, so the folder can be
// proposed on Linux too. The file is read again on every call.
class WineRegistryReader final : public RegistryReader {
 public:
  explicit WineRegistryReader(std::filesystem::path prefix) : prefix_(std::move(prefix)) {}

  // A missing system.reg means no value; an unreadable or malformed one throws a
  // GameFileError naming it.
  [[nodiscard]] std::optional<RegistryValue> ReadLocalMachineValue(std::string_view key,
                                                                   std::string_view valueName) const override;

  [[nodiscard]] const std::filesystem::path& Prefix() const noexcept { return prefix_; }
  [[nodiscard]] std::filesystem::path SystemRegPath() const { return prefix_ / "system.reg"; }

  // $WINEPREFIX when set and not empty, otherwise $HOME/.wine.
  [[nodiscard]] static std::filesystem::path DefaultPrefix();

 private:
  std::filesystem::path prefix_;
};

// What WineRegistryReader finds in the text of a system.reg, which errors name `file`.
[[nodiscard]] std::optional<RegistryValue> FindSystemRegValue(std::string_view text,
                                                              const std::filesystem::path& file,
                                                              std::string_view key,
                                                              std::string_view valueName);

// A registry held in memory, for tests.
class FakeRegistryReader final : public RegistryReader {
 public:
  void Set(std::string_view key, std::string_view valueName, RegistryValue value);

  [[nodiscard]] std::optional<RegistryValue> ReadLocalMachineValue(std::string_view key,
                                                                   std::string_view valueName) const override;

 private:
  std::map<std::pair<std::string, std::string>, RegistryValue> values_;
};

// The game folder the installer recorded, as single-byte text ending in a backslash,
// or empty when there is none. A string or dword value throws RegistryError: the
// installer writes the folder as raw bytes, and anything else is not its entry.
[[nodiscard]] std::string RegistryGameDir(const RegistryReader& registry);

// The POSIX path of a Windows path inside a Wine prefix, through the prefix's drive
// links ("C:\Games\G\" -> "<drive_c>/Games/G/"). Letter case of the folders below the
// drive is left as given. Empty when the path has no drive letter or the drive is not
// mapped.
[[nodiscard]] std::filesystem::path MapWindowsPathToPrefix(const std::filesystem::path& prefix,
                                                           std::string_view windowsPath);

}  // namespace vehiquo
