#pragma once

// The one door to the file system for game files. Tables are read whole and written
// whole: a new content goes to a temporary file beside the target, which then
// replaces the target in one rename, so a failure never leaves half a table.
//
// Every primitive step is counted; tests name a step number that shall fail and so
// prove that each operation survives a failure at any point.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vehiquo {

enum class FileStep { Open, Read, Write, Rename, Copy, Delete, Attributes, Measure };

[[nodiscard]] std::string_view FileStepName(FileStep step);

class FileLayer {
 public:
  FileLayer() = default;
  virtual ~FileLayer() = default;
  FileLayer(const FileLayer&) = delete;
  FileLayer& operator=(const FileLayer&) = delete;

  // Reads the whole file. Tables are opened for reading and writing, as the game's
  // tools do, so a file another program holds or that is read-only is refused here,
  // before any work starts on it.
  [[nodiscard]] std::string ReadWholeFile(const std::filesystem::path& file, bool requireWriteAccess = true);
  // Size in bytes, measured through the same open as a read.
  [[nodiscard]] std::uintmax_t MeasureFile(const std::filesystem::path& file, bool requireWriteAccess = true);
  // Temporary file beside the target, flushed, then renamed over the target.
  void ReplaceFile(const std::filesystem::path& file, std::string_view bytes);
  // Copies through a temporary file as well, so a failed copy leaves the target as it was.
  void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to);
  // Missing files are not an error.
  void RemoveFile(const std::filesystem::path& file);
  // Moves a file to a name that must be free; never replaces.
  void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);
  // Clears read-only (and on Windows hidden and system) so the file can be replaced.
  void ClearReadOnly(const std::filesystem::path& file);
  // Creates one folder level when missing.
  void CreateFolder(const std::filesystem::path& folder);
  // Checks that a new file can be created in the folder, by creating and removing one.
  void CheckFolderWritable(const std::filesystem::path& folder);

  // Fault injection: the step numbered n (1-based, counted from now) fails; 0 turns it off.
  void FailAtStep(std::size_t n) noexcept {
    failAt_ = n == 0 ? 0 : stepsTaken_ + n;
    failOnward_ = false;
  }
  // The step numbered n and every step after it fail, as when a disk goes away: undoing
  // a failed change fails too.
  void FailFromStep(std::size_t n) noexcept {
    FailAtStep(n);
    failOnward_ = n != 0;
  }
  [[nodiscard]] std::size_t StepsTaken() const noexcept { return stepsTaken_; }
  // Crash simulation: the process ends at once, without unwinding, when step n (counted
  // from now) is about to run, as if it were killed there.
  void ExitAtStep(std::size_t n) noexcept { exitAt_ = n == 0 ? 0 : stepsTaken_ + n; }
  static constexpr int kSimulatedCrashExitCode = 86;

  // The temporary name used beside a target while it is being replaced.
  [[nodiscard]] static std::filesystem::path TemporaryNameFor(const std::filesystem::path& file);

 protected:
  // Called before every primitive step; throws FileAccessError when the step is to fail.
  void Step(FileStep step, const std::filesystem::path& file);

 private:
  std::size_t stepsTaken_ = 0;
  std::size_t failAt_ = 0;
  bool failOnward_ = false;
  std::size_t exitAt_ = 0;
};

}  // namespace vehiquo
