#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace vehiquo {

// Every failure that concerns a game file carries that file, so a load error can name it
// and an operation can tell the user which file to look at.
class GameFileError : public std::runtime_error {
 public:
  GameFileError(std::filesystem::path file, std::string reason)
      : std::runtime_error(Compose(file, reason)), file_(std::move(file)), reason_(std::move(reason)) {}

  [[nodiscard]] const std::filesystem::path& File() const noexcept { return file_; }
  // The last part of the path, as load messages show it.
  [[nodiscard]] std::string FileName() const { return file_.filename().string(); }
  [[nodiscard]] const std::string& Reason() const noexcept { return reason_; }

 private:
  static std::string Compose(const std::filesystem::path& file, const std::string& reason) {
    return file.string() + ": " + reason;
  }

  std::filesystem::path file_;
  std::string reason_;
};

// The file's content does not follow its format.
class FormatError final : public GameFileError {
 public:
  using GameFileError::GameFileError;
};

// The file system refused a step (open, read, write, rename, copy, delete).
class FileAccessError final : public GameFileError {
 public:
  using GameFileError::GameFileError;
};

}  // namespace vehiquo
