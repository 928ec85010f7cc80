#pragma once

// A frame that shows one picture file, scaled to fit with its proportions kept. The file
// is read only when it is a regular file, never through a link, and only the picture
// shown is held; a missing, odd or unreadable file leaves the frame empty and says
// nothing.

#include <QLabel>

#include <filesystem>

namespace vehiquo::app {

class PictureFrame final : public QLabel {
  Q_OBJECT
 public:
  PictureFrame(const QString& name, QWidget* parent);

  // Shows the file; an empty path empties the frame.
  void ShowFile(const std::filesystem::path& file);
  void Clear() { ShowFile({}); }
  // The file shown, empty when the frame is.
  [[nodiscard]] const std::filesystem::path& Shown() const { return shown_; }

 private:
  std::filesystem::path shown_;
};

// Car `number`'s preview picture as the game keeps it loose in its folder
// (maps/carNN.bmp, in the letter case it has there); empty when there is none, or when
// maps or the picture is a link, which could lead out of the game folder.
[[nodiscard]] std::filesystem::path CarPictureFile(const std::filesystem::path& gameFolder, int number);

}  // namespace vehiquo::app
