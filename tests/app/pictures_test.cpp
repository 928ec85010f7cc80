// The preview pictures in the delete panel and on page 3 of the wizard.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "app/panels/deletecarpanel.h"
#include "app/picture.h"
#include "support/gamefixture.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using testing::GameFixture;
using testing::Window;

using testing::Path;

// A picture twice as wide as high in one colour, as a BMP.
void SavePicture(const fs::path& file, QColor colour) {
  QImage picture(64, 32, QImage::Format_RGB32);
  picture.fill(colour);
  ASSERT_TRUE(picture.save(Path(file), "BMP")) << file;
}

class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SavePicture(game_ / "maps/car02.bmp", Qt::red);
    fs::remove(game_ / "maps/car03.bmp");
    SavePicture(sources_ / "own.bmp", Qt::blue);
    window_.Show();
    window_.form->ChooseGameFolder(Path(game_.Folder()));
    Load();
  }
  void Load() {
    window_.Find<QPushButton>("Button26")->click();
    ASSERT_TRUE(window_.form->LoadedData().has_value());
  }
  app::PictureFrame& Frame(const char* name) const { return *window_.Find<app::PictureFrame>(name); }
  // The colour in the middle of the frame's picture; invalid for an empty frame.
  QColor Shown(const char* name) const {
    const QPixmap pixmap = Frame(name).pixmap();
    if (pixmap.isNull()) return {};
    return pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
  }
  void ToPage3() {
    window_.Find<QLineEdit>("Edit16")->setText("Spirit");
    window_.Find<QLineEdit>("Edit18")->setText("vq_spirit");
    window_.Find<QPushButton>("Button22")->click();
    window_.Find<QPushButton>("Button19")->setEnabled(true);
    window_.Find<QPushButton>("Button19")->click();
    ASSERT_TRUE(window_.Find<QWidget>("Panel3")->isVisible());
  }

  testing::TempDir sources_;
  GameFixture game_;
  Window window_;
};

TEST_F(PicturesTest, TheDeletePanelShowsTheCurrentCarsPicture) {
  window_.Find<QToolButton>("SpeedButton2")->click();
  app::DeleteCarPanel& panel = *window_.form->GroupBox5;
  panel.SetCurrentRow(2);
  EXPECT_EQ(Shown("CarImage"), QColor(Qt::red));
  EXPECT_EQ(Frame("CarImage").Shown(), game_ / "maps/car02.bmp");
  // Scaled to fit, its proportions kept.
  const QSizeF shown = Frame("CarImage").pixmap().deviceIndependentSize();
  const QSizeF room = Frame("CarImage").contentsRect().size();
  EXPECT_TRUE(std::abs(shown.width() - room.width()) < 1 || std::abs(shown.height() - room.height()) < 1);
  EXPECT_LE(shown.width(), room.width() + 0.5);
  EXPECT_LE(shown.height(), room.height() + 0.5);
  EXPECT_NEAR(shown.width() / shown.height(), 2.0, 0.05);

  panel.SetCurrentRow(3);  // no picture of its own
  EXPECT_FALSE(Shown("CarImage").isValid());
  EXPECT_TRUE(Frame("CarImage").Shown().empty());

  // The search moves the current row, and the picture with it.
  window_.Find<QRadioButton>("RadioButton5")->click();
  window_.Find<QLineEdit>("Edit32")->setText("2");
  window_.Find<QPushButton>("Button28")->click();
  EXPECT_EQ(panel.CurrentRow(), 2);
  EXPECT_EQ(Shown("CarImage"), QColor(Qt::red));

  // Another folder empties the frame with the table.
  GameFixture other;
  window_.form->ChooseGameFolder(Path(other.Folder()));
  EXPECT_FALSE(Shown("CarImage").isValid());
  EXPECT_TRUE(window_.dialogs.Messages.empty());
}

TEST_F(PicturesTest, PageThreeShowsTheOwnFileThenTheChosenCarsPicture) {
  ToPage3();
  EXPECT_FALSE(Shown("PreviewImage").isValid());
  window_.dialogs.Files.push_back({Path(sources_ / "own.bmp")});
  window_.Find<app::FileField>("Edit19")->BrowseButton()->click();
  EXPECT_EQ(Shown("PreviewImage"), QColor(Qt::blue));

  window_.Find<QRadioButton>("RadioButton4")->click();
  auto* cars = window_.Find<QComboBox>("ComboBox5");
  cars->setCurrentIndex(1);
  EXPECT_EQ(Shown("PreviewImage"), QColor(Qt::red));
  cars->setCurrentIndex(2);  // car 3 has none
  EXPECT_FALSE(Shown("PreviewImage").isValid());
  cars->setCurrentIndex(1);
  EXPECT_EQ(Shown("PreviewImage"), QColor(Qt::red));

  // Back to the own option, whose field the switch emptied.
  window_.Find<QRadioButton>("RadioButton3")->click();
  EXPECT_FALSE(Shown("PreviewImage").isValid());
  window_.dialogs.Files.push_back({Path(sources_ / "own.bmp")});
  window_.Find<app::FileField>("Edit19")->BrowseButton()->click();
  EXPECT_EQ(Shown("PreviewImage"), QColor(Qt::blue));
  EXPECT_TRUE(window_.dialogs.Messages.empty());
}

// What is not a plain picture file, or lies behind a link that could lead out of the game
// folder, leaves the frame empty, without a message and without waiting.
TEST_F(PicturesTest, AnythingButAPlainPictureFileLeavesTheFrameEmpty) {
  testing::TempDir outside;
  SavePicture(outside / "car02.bmp", Qt::green);
  const fs::path picture = game_ / "maps/car02.bmp";
  struct Case {
    const char* What;
    std::function<bool()> Make;  // false where the system cannot make it
  };
  const Case cases[] = {
      {"garbage",
       [&] {
         testing::WriteFile(picture, "BM not a picture at all");
         return true;
       }},
      {"empty file",
       [&] {
         testing::WriteFile(picture, "");
         return true;
       }},
      {"folder",
       [&] {
         fs::remove(picture);
         return fs::create_directory(picture);
       }},
      {"link to a picture outside",
       [&] {
         fs::remove(picture);
         std::error_code ec;
         fs::create_symlink(outside / "car02.bmp", picture, ec);
         return !ec;
       }},
      {"maps a link to a folder outside",
       [&] {
         fs::rename(game_ / "maps", game_ / "maps.real");
         std::error_code ec;
         fs::create_directory_symlink(outside.Path(), game_ / "maps", ec);
         return !ec;
       }},
#ifndef _WIN32
      {"pipe",
       [&] {
         fs::remove(picture);
         return mkfifo(picture.c_str(), 0600) == 0;
       }},
#endif
  };
  window_.Find<QToolButton>("SpeedButton2")->click();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case starts from the plain picture.
    std::error_code ec;
    if (fs::is_symlink(game_ / "maps", ec)) {
      fs::remove(game_ / "maps");
      fs::rename(game_ / "maps.real", game_ / "maps");
    }
    fs::remove_all(picture);
    SavePicture(picture, Qt::red);
    Load();
    window_.form->GroupBox5->SetCurrentRow(2);
    ASSERT_EQ(Shown("CarImage"), QColor(Qt::red));
    if (!c.Make()) {
#ifdef _WIN32
      continue;  // links need a right Windows rarely grants, and Wine none
#else
      ADD_FAILURE() << "cannot make it here";
      continue;
#endif
    }
    Load();
    window_.form->GroupBox5->SetCurrentRow(2);
    EXPECT_FALSE(Shown("CarImage").isValid());
  }
  // The own file on page 3: a garbage file and one that is gone.
  testing::WriteFile(sources_ / "garbage.bmp", std::string(4096, '\x7F'));
  window_.Find<QToolButton>("SpeedButton1")->click();
  ToPage3();
  for (const char* file : {"garbage.bmp", "gone.bmp"}) {
    window_.dialogs.Files.push_back({Path(sources_ / file)});
    window_.Find<app::FileField>("Edit19")->BrowseButton()->click();
    EXPECT_FALSE(Shown("PreviewImage").isValid()) << file;
  }
  EXPECT_TRUE(window_.dialogs.Messages.empty());
}

}  // namespace
}  // namespace vehiquo
