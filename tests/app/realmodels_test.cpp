// A car whose models are laid out as the game's own (written here byte by byte, not by
// the project's writer), with its textures mostly in the game, added through the window
// as a player does it, with the keyboard and Qt's own file dialogs answered by typing,
// then removed with its textures: the game folder ends as it began, but for the texts.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/panels/addcarpanel.h"
#include "app/panels/deletecarpanel.h"
#include "app/widgets.h"
#include "core/format/bytetext.h"
#include "support/gamefixture.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string U16(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string U32(std::uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
          static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
}

std::string Name(const std::string& name) {
  return static_cast<char>(name.size()) + name;
}

// One material: its flags, ten floats (ambient, diffuse, emission, opacity), the
// environment map's strength and name when flagged, the diffuse name.
struct Material {
  std::string Diffuse;
  std::string Environment;  // none when empty
};

// A model file as the game's tools write it: signature, version 29, a time stamp, the
// materials, then the mesh count and the first mesh's type, where the reader stops.
std::string RealModel(const std::vector<Material>& materials) {
  std::string bytes =
      "4DS\0"s + U16(29) + "\x80\x3E\xD5\xDE\xB1\x9D\x01\x00"s + U16(static_cast<unsigned>(materials.size()));
  for (const Material& m : materials) {
    bytes += U32(m.Environment.empty() ? 0x00801000 : 0x00881000);
    bytes += "\x00\x00\x80\x3F"s + "\x00\x00\x80\x3F"s + "\x00\x00\x80\x3F"s;        // ambient 1.0
    bytes += "\xCD\xCC\x4C\x3F"s + "\xCD\xCC\x4C\x3F"s + "\xCD\xCC\x4C\x3F"s;        // diffuse 0.8
    bytes += "\x00\x00\x00\x00"s + "\x00\x00\x00\x00"s + "\x00\x00\x00\x00"s;        // emission 0
    bytes += "\x00\x00\x80\x3F"s;                                                    // opacity 1.0
    if (!m.Environment.empty()) bytes += "\x9A\x99\x19\x3E"s + Name(m.Environment);  // strength 0.15
    bytes += Name(m.Diffuse);
  }
  return bytes + U16(1) + "\x01"s;  // one mesh, a visual one
}

// Message boxes and questions answered from queues; file dialogs are Qt's own, for the
// test to answer as a player would.
class PlayerDialogs final : public app::Dialogs {
 public:
  void SetLanguage(app::Language language) override { files_.SetLanguage(language); }
  void ShowMessage(QWidget*, app::MessageIcon icon, const QString&, const QString& text) override {
    Messages.push_back({icon, text});
  }
  bool Ask(QWidget*, app::MessageIcon, const QString&, const QString& text, bool) override {
    Questions.append(text);
    return Next();
  }
  app::OptionAnswer AskWithOption(QWidget*, app::MessageIcon, const QString&, const QString& text,
                                  const QString& option, bool) override {
    Questions.append(text + u'\n' + option);
    const bool yes = Next();
    return {yes, yes};
  }
  int Choose(QWidget*, app::MessageIcon, const QString&, const QString& text, const QStringList&, int,
             int cancelChoice) override {
    Questions.append(text);
    return cancelChoice;
  }
  void ShowReport(QWidget*, app::MessageIcon, const QString&, const QString&, const QString&) override {}
  QString ChooseFolder(QWidget* parent, const QString& prompt, const QString& start) override {
    return files_.ChooseFolder(parent, prompt, start);
  }
  QStringList ChooseFiles(QWidget* parent, const QString& title, const QString& filter,
                          bool several) override {
    return files_.ChooseFiles(parent, title, filter, several);
  }
  bool OpenWithShell(const QUrl&) override { return false; }

  struct Message {
    app::MessageIcon Icon;
    QString Text;
  };
  std::vector<Message> Messages;
  QStringList Questions;
  std::deque<bool> Replies;  // to Ask and AskWithOption; yes ticks the option too

 private:
  bool Next() {
    if (Replies.empty()) return false;
    const bool yes = Replies.front();
    Replies.pop_front();
    return yes;
  }
  app::QtDialogs files_;
};

// A key as the window system delivers it to a window: pressed, then released.
void PostKey(QWindow* window, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
  QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
  QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

// Waits for the next file dialog, puts `path` into its name field and presses Enter.
// Set up before the key that opens it: the dialog runs its own event loop. `ahead` is
// typed at once after the Enter, before the dialog has gone: the window system still
// sends those keys to the dialog's window.
void AnswerFileDialog(const QString& path, const QString& ahead = {}) {
  auto* poll = new QTimer(qApp);
  auto tries = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, path, ahead] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      if (++*tries > 500) poll->deleteLater();  // none came: the test's checks say so
      return;
    }
    poll->stop();
    poll->deleteLater();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    QWindow* window = dialog->windowHandle();
    // Pasted whole: typed key by key into a name field that is not focused, as on the
    // offscreen platform, each prefix would stay selected in the dialog's list.
    name->setText(path);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible()) << path.toStdString();
    for (const QChar c : ahead) {
      if (c == u'\t')
        PostKey(window, Qt::Key_Tab, {}, Qt::NoModifier);
      else if (c == u' ')
        PostKey(window, Qt::Key_Space, c, Qt::NoModifier);
      else
        PostKey(window, static_cast<Qt::Key>(Qt::Key_A + (c.toUpper().unicode() - u'A')), c,
                c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
  });
  poll->start(10);
}

// What was typed has arrived once the event loop ran.
void Settle() {
  QTest::qWait(50);
}

QString Focused() {
  const QWidget* focus = QApplication::focusWidget();
  return focus == nullptr ? QString() : focus->objectName();
}

// The key goes wherever the focus is, as from a keyboard.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}
void Type(const QString& text) {
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClicks(QApplication::focusWidget(), text);
}

class RealModels : public ::testing::Test {
 protected:
  RealModels() {
    // The game keeps its tyre loose; the environment map it has packed, out of sight.
    testing::WriteFile(game_ / "maps/TYRE.BMP", "game tyre");
    // Colour 1's kit brings its paint; colour 2's model names only what the game has.
    testing::WriteFile(kit_ / "red.4ds", RealModel({{"RED.TGA", "ENV2.BMP"}, {"TYRE.BMP", ""}}));
    testing::WriteFile(kit_ / "black.4ds", RealModel({{"TYRE.BMP", "ENV2.BMP"}, {"", ""}}));
    testing::WriteFile(kit_ / "boom.4ds", RealModel({{"", ""}}));
    testing::WriteFile(kit_ / "maps/red.tga", "kit paint");
  }
  void SetUp() override {
    environment_.DialogService = &dialogs_;
    form_ = std::make_unique<app::TForm1>(environment_);
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    form_->ChooseGameFolder(testing::Path(game_.Folder()));
    Find<QPushButton>("Button26")->click();
    ASSERT_TRUE(dialogs_.Messages.empty());
    // No backups, so that removing the car leaves the folder as it was.
    Find<QCheckBox>("CheckBox1")->setChecked(false);
    before_ = testing::Snapshot(game_.Folder());
  }
  template <typename T>
  T* Find(const QString& name) const {
    T* found = form_->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  QString Kit(const char* file) const { return QDir::toNativeSeparators(testing::Path(kit_ / file)); }

  // The folder as it was before the car came: the car's texts stay in the text database
  // (removing a car leaves them), and the record of installs lists no car.
  void ExpectFolderAsBefore() const {
    testing::FolderSnapshot now = testing::Snapshot(game_.Folder());
    ASSERT_TRUE(now.contains("tables/vehiquo.vqi"));
    EXPECT_EQ(now.extract("tables/vehiquo.vqi").mapped(), "vehiquo installs 1\n");
    EXPECT_NE(now.at("tables/textdb_en.def"), before_.at("tables/textdb_en.def"));
    now["tables/textdb_en.def"] = before_.at("tables/textdb_en.def");
    EXPECT_EQ(testing::Differences(before_, now), "");
  }

  // Removes the last car with the textures only it brought.
  void RemoveLastCar() {
    form_->SpeedButton2->click();
    const int cars = static_cast<int>(form_->LoadedData()->Cars.size());
    form_->GroupBox5->SetCurrentRow(cars);
    Find<QCheckBox>("CheckBox2")->setChecked(false);
    dialogs_.Messages.clear();
    dialogs_.Replies = {true};
    Find<QPushButton>("Button25")->click();
    ASSERT_EQ(dialogs_.Messages.size(), 1U);
    EXPECT_EQ(dialogs_.Messages[0].Icon, app::MessageIcon::Information)
        << dialogs_.Messages[0].Text.toStdString();
  }

  testing::GameFixture game_;
  testing::TempDir kit_;
  PlayerDialogs dialogs_;
  app::Environment environment_;
  std::unique_ptr<app::TForm1> form_;
  testing::FolderSnapshot before_;
};

// Name, model, textures, the next colour: Tab goes on from a field whose dialog has
// just closed, and what is typed next lands whole in the field it was typed into.
TEST_F(RealModels, TheKeyboardAddsACarThroughTheRealDialogsAndRemovingItLeavesTheFolderAsItWas) {
  EXPECT_EQ(Focused(), "Edit16");
  Type("Kit Coupe");
  Press(Qt::Key_Tab);
  Type("vq_kitcoupe");
  Find<QComboBox>("ComboBox2")->setCurrentIndex(1);
  Find<QLineEdit>("Edit18")->setFocus();
  Press(Qt::Key_Return);
  ASSERT_TRUE(Find<QWidget>("Panel2")->isVisible());

  EXPECT_EQ(Focused(), "Edit20");
  Type("Racing Red");
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focused(), "Edit4_text");
  AnswerFileDialog(Kit("red.4ds"));
  Press(Qt::Key_Return);
  Settle();
  EXPECT_EQ(Focused(), "Edit4_text");
  EXPECT_EQ(Find<QLineEdit>("Edit4_text")->text(), Kit("red.4ds"));
  EXPECT_EQ(Find<QLineEdit>("Edit9_text")->text(), Kit("maps/red.tga"));
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focused(), "Edit9_text");
  // A quick player's Tab and the next name, typed before the dialog has quite gone.
  AnswerFileDialog(Kit("maps/red.tga"), "\tNight Black");
  Press(Qt::Key_Return);
  Settle();
  EXPECT_EQ(Focused(), "Edit21");
  EXPECT_EQ(Find<QLineEdit>("Edit21")->text(), "Night Black");
  EXPECT_EQ(Find<QListWidget>("ListBox1")->count(), 1);
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focused(), "Edit5_text");
  AnswerFileDialog(Kit("black.4ds"), "\t");
  Press(Qt::Key_Return);
  Settle();
  EXPECT_EQ(Find<QLineEdit>("Edit5_text")->text(), Kit("black.4ds"));
  EXPECT_EQ(Focused(), "Edit10_text");

  // Colour 2 brings no texture of its own and passes all the same; the line says where
  // its textures come from, the tyre from the game and the map from nowhere to be seen.
  EXPECT_EQ(Find<QLineEdit>("Edit10_text")->text(), "");
  EXPECT_EQ(Find<QLineEdit>("Edit10_text")->placeholderText(), "none of its own: the game's");
  auto* next = Find<QPushButton>("Button19");
  EXPECT_TRUE(next->isEnabled());
  auto* line = Find<QLabel>("ReasonLine");
  EXPECT_EQ(line->toolTip().isEmpty() ? line->text() : line->toolTip(),
            "1 of 3 textures from the game's maps/: TYRE.BMP\n"
            "1 of 3 textures in neither the car nor maps/ (packed, or blank): ENV2.BMP");
  EXPECT_EQ(next->toolTip(), "");
  Find<QLineEdit>("Edit21")->setFocus();
  Press(Qt::Key_Return);
  ASSERT_TRUE(Find<QWidget>("Panel3")->isVisible());

  EXPECT_EQ(Focused(), "RadioButton1");
  auto* add = Find<QPushButton>("Button17");
  EXPECT_FALSE(add->isEnabled());
  EXPECT_EQ(add->toolTip(), "Choose the explosion model file first.");
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focused(), "Edit14_text");
  AnswerFileDialog(Kit("boom.4ds"));
  Press(Qt::Key_Return);
  Settle();
  EXPECT_EQ(Focused(), "Edit14_text");
  ASSERT_TRUE(add->isEnabled());
  add->click();
  ASSERT_EQ(dialogs_.Messages.size(), 1U);
  EXPECT_EQ(dialogs_.Messages[0].Icon, app::MessageIcon::Information)
      << dialogs_.Messages[0].Text.toStdString();
  EXPECT_EQ(testing::ReadFile(game_ / "models/vq_kitcoupe01.4ds"), testing::ReadFile(kit_ / "black.4ds"));
  EXPECT_EQ(testing::ReadFile(game_ / "maps/red.tga"), "kit paint");
  EXPECT_EQ(testing::ReadFile(game_ / "maps/TYRE.BMP"), "game tyre");

  RemoveLastCar();
  ExpectFolderAsBefore();
}

// File > Open car…, answered in Qt's dialog: a manifest without textures takes what its
// models name from its kit, and the colour whose textures the game has passes.
TEST_F(RealModels, AnOpenedCarOfRealModelsIsAddedAndRemovedToTheFolderAsItWas) {
  testing::WriteFile(kit_ / "car.json", R"({
    "name": "Kit Coupe", "model": "vq_kitcoupe", "manufacturer": 1, "properties_of": 1, "shadow_of": 1,
    "colours": [{"name": "Racing Red", "model": "red.4ds"}, {"name": "Night Black", "model": "black.4ds"}],
    "explosion": {"file": "boom.4ds"}
  })");
  AnswerFileDialog(Kit("car.json"));
  form_->MM14->trigger();
  ASSERT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages[0].Text.toStdString();
  auto* add = Find<QPushButton>("Button17");
  ASSERT_TRUE(add->isVisible());
  ASSERT_TRUE(add->isEnabled()) << add->toolTip().toStdString();
  Find<QPushButton>("Button21")->click();
  EXPECT_TRUE(Find<QPushButton>("Button19")->isEnabled());
  auto* line = Find<QLabel>("ReasonLine");
  EXPECT_TRUE((line->text() + line->toolTip()).contains("ENV2.BMP"));
  Find<QPushButton>("Button19")->click();
  add->click();
  ASSERT_EQ(dialogs_.Messages.size(), 1U);
  EXPECT_EQ(dialogs_.Messages[0].Icon, app::MessageIcon::Information)
      << dialogs_.Messages[0].Text.toStdString();
  EXPECT_EQ(testing::ReadFile(game_ / "maps/red.tga"), "kit paint");

  RemoveLastCar();
  ExpectFolderAsBefore();
}

// Refused where it is typed, not two pages later; another car's name in other letters too.
TEST_F(RealModels, AModelNameInUseIsRefusedOnPageOneAtItsField) {
  const std::string taken = form_->LoadedData()->Vehicles[0].ModelName;
  auto* next = Find<QPushButton>("Button22");
  auto* field = Find<QLineEdit>("Edit18");
  auto* mark = Find<QAction>("ModelNameRefused");
  auto* line = Find<QLabel>("ReasonLine");
  EXPECT_EQ(next->toolTip(), "Enter the car's name first.");
  EXPECT_EQ(line->text(), next->toolTip());
  field->setFocus();
  Type(QString::fromStdString(AsciiUpper(taken)));
  EXPECT_EQ(next->toolTip(), "Enter the car's name first.");
  Find<QLineEdit>("Edit16")->setText("Kit Coupe");
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(mark->isVisible());
  EXPECT_TRUE(next->toolTip().contains("already uses this model name")) << next->toolTip().toStdString();
  EXPECT_EQ(line->text(), next->toolTip());
  EXPECT_EQ(field->toolTip(), next->toolTip());
  Type("2");
  EXPECT_TRUE(next->isEnabled());
  EXPECT_FALSE(mark->isVisible());
  EXPECT_EQ(next->toolTip(), "");
  EXPECT_FALSE(line->isVisible());
}

}  // namespace
}  // namespace vehiquo
