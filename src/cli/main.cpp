#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#ifdef VEHIQUO_TEST_HOOKS
#include <charconv>
#include <string_view>

#include "core/files/fileio.h"
#endif

#ifdef _WIN32
#include "core/files/win32.h"
// shellapi.h needs windows.h first.
#include <shellapi.h>
#endif

namespace {

// For the benchmarks: the process's own high-water mark, which unlike its rusage does
// not count what the parent that started it held before the exec.
void ReportPeakMemory() {
#ifdef __linux__
  if (std::getenv("VEHIQUO_REPORT_PEAK_MEMORY") == nullptr) return;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) std::cerr << "peak memory:" << line.substr(6) << '\n';
#endif
}

#ifdef VEHIQUO_TEST_HOOKS
// Only in the build the crash and rollback tests run: the file step at which the process
// ends as if it were killed (VEHIQUO_TEST_EXIT_AT_STEP=n), at which the step fails
// (VEHIQUO_TEST_FAIL_AT_STEP=n), or from which on every step fails
// (VEHIQUO_TEST_FAIL_FROM_STEP=n). Unset or not a number, they do nothing.
void ApplyTestHooks(vehiquo::FileLayer& files) {
  auto step = [](const char* variable) -> std::size_t {
    const char* text = std::getenv(variable);
    if (text == nullptr) return 0;
    const std::string_view view(text);
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), n);
    return ec == std::errc{} && end == view.data() + view.size() ? n : 0;
  };
  if (const std::size_t n = step("VEHIQUO_TEST_EXIT_AT_STEP"); n != 0) files.ExitAtStep(n);
  if (const std::size_t n = step("VEHIQUO_TEST_FAIL_AT_STEP"); n != 0) files.FailAtStep(n);
  if (const std::size_t n = step("VEHIQUO_TEST_FAIL_FROM_STEP"); n != 0) files.FailFromStep(n);
}
constexpr auto kBeforeRun = &ApplyTestHooks;
#else
constexpr std::nullptr_t kBeforeRun = nullptr;
#endif

}  // namespace

int main(int argc, char** argv) {
  std::atexit(ReportPeakMemory);
#ifdef _WIN32
  // The arguments as the user typed them, in UTF-8 like everything else the tool reads;
  // the narrow argv holds them in the ANSI code page, which cannot hold every name.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; wide != nullptr && i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
    arguments.push_back(std::move(text));
  }
  if (wide != nullptr) LocalFree(wide);
  std::vector<const char*> utf8;
  for (const std::string& argument : arguments) utf8.push_back(argument.c_str());
  SetConsoleOutputCP(CP_UTF8);
  if (!utf8.empty())
    return vehiquo::cli::RunCli(static_cast<int>(utf8.size()), utf8.data(), std::cout, std::cerr, kBeforeRun);
#endif
  return vehiquo::cli::RunCli(argc, argv, std::cout, std::cerr, kBeforeRun);
}
