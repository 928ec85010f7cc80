#include "app/picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>

#include <string>
#include <system_error>

#include "core/files/fileio.h"
#include "core/game/assetnames.h"
#include "core/game/gamefolder.h"

namespace vehiquo::app {
namespace fs = std::filesystem;
namespace {

// Preview pictures are a few hundred kilobytes; anything far larger is not one.
constexpr std::uintmax_t kPictureFileLimit = std::uintmax_t{32} << 20;
constexpr int kDecodeLimitMegabytes = 64;

bool IsPlainFile(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(file, ec)) && !ec;
}

QImage ReadPicture(const fs::path& file, const QSize& box) {
  if (file.empty() || box.isEmpty() || !IsPlainFile(file)) return {};
  std::error_code ec;
  if (const std::uintmax_t size = fs::file_size(file, ec); ec || size > kPictureFileLimit) return {};
  QByteArray bytes;
  try {
    FileLayer files;  // refuses a link or a pipe on the open file, not only by its name
    const std::string read = files.ReadWholeFile(file, false);
    if (read.size() > kPictureFileLimit) return {};
    bytes = QByteArray(read.data(), static_cast<qsizetype>(read.size()));
  } catch (const std::exception&) {
    return {};
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(kDecodeLimitMegabytes);
  const QSize size = reader.size();
  if (size.isValid() && !size.isEmpty()) reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
  QImage image = reader.read();
  if (image.isNull()) return {};
  // Readers that cannot scale while decoding give the picture as it is.
  if (image.width() > box.width() || image.height() > box.height() || !size.isValid())
    image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image;
}

}  // namespace

PictureFrame::PictureFrame(const QString& name, QWidget* parent) : QLabel(parent) {
  setObjectName(name);
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setAlignment(Qt::AlignCenter);
}

void PictureFrame::ShowFile(const fs::path& file) {
  // As many pixels as the screen shows in the frame, so a scaled screen shows it sharp.
  const qreal ratio = devicePixelRatioF();
  QImage image = ReadPicture(file, contentsRect().size() * ratio);
  image.setDevicePixelRatio(ratio);
  shown_ = image.isNull() ? fs::path() : file;
  if (image.isNull())
    clear();
  else
    setPixmap(QPixmap::fromImage(image));
}

fs::path CarPictureFile(const fs::path& gameFolder, int number) {
  if (gameFolder.empty() || number < 1) return {};
  const fs::path maps = ResolveGamePath(gameFolder, "maps");
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(maps, ec))) return {};
  const fs::path file = ResolveGameEntry(maps, fs::path("car" + PreviewNumber(number) + ".bmp"));
  return IsPlainFile(file) ? file : fs::path();
}

}  // namespace vehiquo::app
