// The Windows registry behind RegistryReader.

#include "core/game/registry.h"

#include "core/files/win32.h"

namespace vehiquo {

namespace {

std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

// Closes the key on every way out.
class OpenKey final {
 public:
  explicit OpenKey(HKEY key) noexcept : key_(key) {}
  ~OpenKey() { RegCloseKey(key_); }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

 private:
  HKEY key_;
};

}  // namespace

std::optional<RegistryValue> WindowsRegistryReader::ReadLocalMachineValue(std::string_view key,
                                                                          std::string_view valueName) const {
  const std::wstring wideKey = Widen(key);
  const std::wstring wideName = Widen(valueName);

  // Read access is all we need; asking for full access would fail for standard users,
  // who cannot write under HKEY_LOCAL_MACHINE. The 32-bit view is where the game's
  // 32-bit installer wrote, also on 64-bit Windows.
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wideKey.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &handle) !=
      ERROR_SUCCESS)
    return std::nullopt;
  const OpenKey closer(handle);

  for (;;) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(handle, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      return std::nullopt;
    RegistryValue value{type, std::string(size, '\0')};
    if (size == 0) return value;
    const LSTATUS status = RegQueryValueExW(handle, wideName.c_str(), nullptr, &type,
                                            reinterpret_cast<BYTE*>(value.Data.data()), &size);
    if (status == ERROR_MORE_DATA) continue;  // the value grew between the two calls
    if (status != ERROR_SUCCESS) return std::nullopt;
    value.Type = type;
    value.Data.resize(size);
    return value;
  }
}

}  // namespace vehiquo
