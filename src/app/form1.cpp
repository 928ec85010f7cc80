#include "app/form1.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "app/dialogs.h"
#include "app/form5.h"
#include "app/panels/addcarpanel.h"
#include "app/panels/deletecarpanel.h"
#include "app/panels/manufacturerpanel.h"
#include "app/texts/reasons.h"
#include "core/change/installs.h"
#include "core/change/transaction.h"
#include "core/files/fileio.h"
#include "core/game/registry.h"
#include "core/ops/addmanufacturer.h"
#include "core/ops/newcar.h"
#include "core/ops/removecar.h"

namespace vehiquo::app {
namespace fs = std::filesystem;

namespace {

constexpr int kClientWidth = 674;
constexpr int kClientHeight = 452;

QString FromPath(const fs::path& path) {
  return QString::fromStdU16String(path.u16string());
}

}  // namespace

TForm1::TForm1(Environment environment) : env_(std::move(environment)), dialogs_(*env_.DialogService) {
  setObjectName(QStringLiteral("TForm1"));
  // The general error report's caption until the language switch names the version.
  QApplication::setApplicationDisplayName(QStringLiteral("Vehiquo"));
  setWindowTitle(QStringLiteral("Vehiquo"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  setFont(font);

  // Menu.
  MM10 = menuBar()->addMenu(QStringLiteral("Datei"));
  MM10->setObjectName(QStringLiteral("MM10"));
  MM11 = MM10->addAction(QStringLiteral("Beenden"));
  MM11->setObjectName(QStringLiteral("MM11"));
  MM20 = menuBar()->addMenu(QStringLiteral("Hilfe"));
  MM20->setObjectName(QStringLiteral("MM20"));
  MM22 = MM20->addAction(QStringLiteral("Anleitung"));
  MM22->setObjectName(QStringLiteral("MM22"));
  MM21 = MM20->addAction(QStringLiteral("Info"));
  MM21->setObjectName(QStringLiteral("MM21"));
  connect(MM11, &QAction::triggered, this, &TForm1::MM11Click);
  connect(MM21, &QAction::triggered, this, [this] { Guarded([this] { MM21Click(); }); });
  connect(MM22, &QAction::triggered, this, [this] { Guarded([this] { MM22Click(); }); });

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  client->setFixedSize(kClientWidth, kClientHeight - 19);
  setCentralWidget(client);

  // Language group: the items are never translated.
  RadioGroup1 = new QGroupBox(QStringLiteral("Sprache"), client);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1->setGeometry(8, 4, 130, 78);
  LanguageGroup = new QButtonGroup(this);
  const QString items[] = {QStringLiteral("Deutsch"), QStringLiteral("English"), QStringLiteral("Français")};
  for (int i = 0; i < 3; ++i) {
    LanguageItems[i] = new QRadioButton(items[i], RadioGroup1);
    LanguageItems[i]->setObjectName(QStringLiteral("RadioGroup1_Item%1").arg(i));
    LanguageItems[i]->setGeometry(10, 18 + i * 19, 110, 18);
    LanguageGroup->addButton(LanguageItems[i], i);
  }
  connect(LanguageGroup, &QButtonGroup::idClicked, this, [this] { Guarded([this] { RadioGroup1Click(); }); });

  // File-loading group.
  GroupBox3 = new QGroupBox(QStringLiteral("Benötigte Dateien laden"), client);
  GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
  GroupBox3->setGeometry(146, 4, 520, 78);
  Label32 = new QLabel(QStringLiteral("Vantrel-Verzeichnis:"), GroupBox3);
  Label32->setObjectName(QStringLiteral("Label32"));
  Label32->setGeometry(10, 20, 300, 18);
  AdvDirectoryEdit1 = new FileField(QStringLiteral("AdvDirectoryEdit1"), GroupBox3);
  AdvDirectoryEdit1->setGeometry(10, 42, 370, 24);
  Button26 = new QPushButton(QStringLiteral("Dateien laden"), GroupBox3);
  Button26->setObjectName(QStringLiteral("Button26"));
  Button26->setGeometry(390, 40, 120, 28);
  Button26->setEnabled(false);
  connect(AdvDirectoryEdit1, &FileField::textChanged, this,
          [this] { Guarded([this] { AdvDirectoryEdit1Change(); }); });
  connect(AdvDirectoryEdit1, &FileField::browseClicked, this, [this] {
    const QString chosen = dialogs_.ChooseFolder(this, Texts().FolderPrompt, AdvDirectoryEdit1->text());
    if (!chosen.isEmpty()) ChooseGameFolder(QDir::toNativeSeparators(chosen));
  });
  connect(Button26, &QPushButton::clicked, this, [this] { Guarded([this] { Button26Click(); }); });

  // Mode buttons: one group, one always down, bold.
  auto* modes = new QButtonGroup(this);
  QFont bold = font;
  bold.setBold(true);
  auto modeButton = [&](const QString& name, const QString& text, int index) {
    auto* button = new QToolButton(client);
    button->setObjectName(name);
    button->setText(text);
    button->setCheckable(true);
    button->setFont(bold);
    button->setGeometry(8 + index * 220, 88, 218, 26);
    button->setEnabled(false);
    modes->addButton(button);
    return button;
  };
  SpeedButton1 = modeButton(QStringLiteral("SpeedButton1"), QStringLiteral("Auto hinzufügen"), 0);
  SpeedButton2 = modeButton(QStringLiteral("SpeedButton2"), QStringLiteral("Auto löschen"), 1);
  SpeedButton3 =
      modeButton(QStringLiteral("SpeedButton3"), QStringLiteral("Hersteller hinzufügen/löschen"), 2);
  SpeedButton1->setChecked(true);
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);

  // Mode groups, all at the same place.
  GroupBox1 = new AddCarPanel(dialogs_, client);
  GroupBox1->setGeometry(16, 120, 641, 289);
  GroupBox5 = new DeleteCarPanel(client);
  GroupBox5->setGeometry(16, 120, 641, 289);
  GroupBox5->hide();
  GroupBox2 = new AddManufacturerPanel(client);
  GroupBox2->setGeometry(16, 120, 641, 97);
  GroupBox4 = new DeleteManufacturerPanel(client);
  GroupBox4->setGeometry(16, 222, 641, 185);
  connect(GroupBox1, &AddCarPanel::Submitted, this, [this] { Guarded([this] { Button17Click(); }); });
  connect(GroupBox5, &DeleteCarPanel::Submitted, this, [this] { Guarded([this] { Button25Click(); }); });
  connect(GroupBox2, &AddManufacturerPanel::Submitted, this, [this] { Guarded([this] { Button1Click(); }); });

  // The text table is held in a grid that is never shown.
  TextRows = new TextRowsModel(this);
  StringGrid2 = GridView(client, QStringLiteral("StringGrid2"), TextRows);
  StringGrid2->setGeometry(16, 120, 609, 100);
  StringGrid2->hide();

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setFixedHeight(19);
  StatusText = new QLabel(StatusBar1);
  StatusText->setObjectName(QStringLiteral("StatusBar1_Panel"));
  StatusBar1->addWidget(StatusText, 1);
  setStatusBar(StatusBar1);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  Timer1->start();

  Form5 = new TForm5(dialogs_, this);
  Form5->hide();

  setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}

TForm1::~TForm1() = default;

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  FormShow();
}

void TForm1::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Error& e) {
    ReportError(ReasonText(e.Info(), language_));
  } catch (const std::exception& e) {
    ReportError(QString::fromStdString(e.what()));
  }
}

void TForm1::ReportError(const QString& text) {
  QString message = text;
  if (!message.isEmpty() && message.back() > u'.') message += u'.';
  dialogs_.ShowMessage(this, MessageIcon::Error, QApplication::applicationDisplayName(), message);
}

void TForm1::FormShow() {
  Guarded([this] {
    SpeedButton1Click();
    registryGameDir_.clear();
    if (env_.Registry) registryGameDir_ = RegistryGameDir(*env_.Registry);  // may refuse the value's type
    if (!registryGameDir_.empty()) {
      const fs::path folder =
          env_.MapRegistryFolder ? env_.MapRegistryFolder(registryGameDir_) : fs::path(registryGameDir_);
      std::error_code ec;
      if (!folder.empty() && fs::is_directory(ResolveGamePath(folder, "tables"), ec))
        AdvDirectoryEdit1->setText(FromPath(folder));  // runs the file set check
    }
    const Language language = LanguageForSystemId(env_.SystemLanguageId);
    LanguageItems[static_cast<int>(language)]->setChecked(true);
    RadioGroup1Click();
  });
}

void TForm1::SpeedButton1Click() {
  GroupBox2->hide();
  GroupBox4->hide();
  GroupBox5->hide();
  GroupBox1->show();
}

void TForm1::SpeedButton2Click() {
  GroupBox1->hide();
  GroupBox2->hide();
  GroupBox4->hide();
  GroupBox5->show();
}

void TForm1::SpeedButton3Click() {
  GroupBox1->hide();
  GroupBox5->hide();
  GroupBox2->show();
}

void TForm1::Timer1Timer() {
  if (languageApplied_) StatusText->setText(ClockText(QDateTime::currentDateTime(), language_));
}

void TForm1::MM21Click() {
  Form5->move(geometry().center() - Form5->rect().center());
  Form5->show();
  Form5->raise();
  Form5->activateWindow();
}

void TForm1::MM22Click() {
  const QString path = QDir(env_.ProgramFolder).filePath(QStringLiteral("help/") + Texts().HelpFile);
  if (!QFileInfo(path).isFile()) {
    const UiTexts& texts = Texts().Texts;
    dialogs_.ShowMessage(this, MessageIcon::Warning, texts.MsgHelpMissingTitle, texts.MsgHelpMissingText);
    return;
  }
  dialogs_.OpenWithShell(QUrl::fromLocalFile(path));
}

void TForm1::RadioGroup1Click() {
  const int index = LanguageGroup->checkedId();
  if (index < 0 || index > 2) return;
  language_ = static_cast<Language>(index);
  ApplyLanguage(TextsFor(language_));
  languageApplied_ = true;
  Timer1Timer();
}

void TForm1::ApplyLanguage(const LanguageTexts& texts) {
  const QString title = texts.Texts.ProgramName + u' ' + texts.Texts.ProgramVersion;
  QApplication::setApplicationDisplayName(title);
  setWindowTitle(title);
  Form5->ApplyLanguage(texts);
  // This window's own controls only: the About window has a Button1 of its own, and
  // each panel sets its texts itself.
  ApplyTexts(texts, centralWidget(), {GroupBox1, GroupBox5, GroupBox2, GroupBox4});
  ApplyTexts(texts, menuBar());
  TextRows->SetHeadings(texts.GridHeadings.value(QStringLiteral("StringGrid2")));
  GroupBox1->ApplyLanguage(texts);
  GroupBox5->ApplyLanguage(texts);
  GroupBox2->ApplyLanguage(texts);
  GroupBox4->ApplyLanguage(texts);
}

CodePage TForm1::GamePage() const {
  return CodePageForSuffix(folder_.TextDbSuffix);
}

QString TForm1::GameText(const std::string& bytes) const {
  return QString::fromStdString(ToUtf8(bytes, data_ ? CodePageForSuffix(data_->TextDbSuffix) : GamePage()));
}

void TForm1::ChooseGameFolder(const QString& folder) {
  AdvDirectoryEdit1->setText(folder);
}

void TForm1::AdvDirectoryEdit1Change() {
  const QString text = AdvDirectoryEdit1->text();
  if (text.isEmpty()) return;
  const QString completed = QString::fromStdString(WithTrailingSeparator(text.toStdString()));
  if (completed != text && !text.endsWith(u'/')) {
    AdvDirectoryEdit1->setText(completed);  // the check runs again for the completed text
    return;
  }
  // Another folder's tables must not stay in reach of the operations.
  if (data_) {
    data_.reset();
    ResetTables();
    EnterNotLoadedState();
  }
  try {
    CheckGameFolder(folder_, text.toStdString());
  } catch (...) {
    Button26->setEnabled(folder_.CanLoad);
    throw;
  }
  Button26->setEnabled(folder_.CanLoad);
}

void TForm1::ResetTables() {
  TextRows->Clear();
}

void TForm1::Button26Click() {
  ResetTables();
  data_.reset();
  EnterNotLoadedState();
  FileLayer files;
  try {
    data_ = LoadGameData(folder_, files);
  } catch (const LoadError& e) {
    data_.reset();
    ResetTables();
    EnterNotLoadedState();
    const UiTexts& texts = Texts().Texts;
    dialogs_.ShowMessage(this, MessageIcon::Error, texts.MsgErrorTitle,
                         texts.MsgLoadErrorPrefix + QString::fromStdString(e.StepFileName()) + u'.');
    return;
  }
  FillFromData(*data_);
  EnterLoadedState();
}

void TForm1::FillFromData(const GameData& loaded) {
  // Rows are made as they are shown: the table may hold half a million texts.
  const std::vector<TextEntry>& entries = loaded.Texts.Entries;
  TextRows->SetRowSource(static_cast<int>(entries.size()), [this, &entries](int row) {
    const TextEntry& entry = entries[static_cast<std::size_t>(row)];
    return QStringList{QString::number(row + 1), QString::number(entry.Id),
                       GameText(std::string(entry.Text))};
  });
  SetupGrid(StringGrid2, 55);
}

void TForm1::EnterNotLoadedState() {
  GroupBox1->Clear();
  for (QToolButton* b : {SpeedButton3, SpeedButton2, SpeedButton1}) b->setEnabled(false);
  GroupBox2->Clear();
  GroupBox4->Clear();
  GroupBox5->Clear();
}

void TForm1::EnterLoadedState() {
  if (!data_) return;
  const CodePage page = CodePageForSuffix(data_->TextDbSuffix);
  GroupBox1->SetGame(*data_, page);
  GroupBox5->SetGame(*data_, page);
  GroupBox2->SetGame(*data_, page);
  GroupBox4->SetGame(*data_, page);
  for (QToolButton* b : {SpeedButton3, SpeedButton2, SpeedButton1}) b->setEnabled(true);
}

void TForm1::RunOperation(const std::function<ChangePlan(const GameData&)>& plan, bool backups,
                          const Message& done, const Message& failed) {
  if (busy_ || !data_) return;
  busy_ = true;
  QString failure;
  QString notes;
  try {
    ChangePlan change = plan(*data_);
    // Files of the player's with other bytes are never replaced unasked.
    if (const std::vector<std::filesystem::path> replaced = ReviewInstalls(change); !replaced.empty())
      throw InvalidInputError({.Kind = ErrorKind::FilesWouldBeReplaced,
                               .File = replaced.front(),
                               .Count = static_cast<std::int64_t>(replaced.size())});
    FileLayer files;
    RunTransaction(change, files, {.Backups = backups});
    for (const PlanNote& note : change.Notes) notes += u'\n' + NoteText(note, language_);
  } catch (const std::exception& e) {
    failure = FailureText(e, language_, AdvDirectoryEdit1->text());
  }
  if (failure.isEmpty())
    dialogs_.ShowMessage(this, MessageIcon::Information, done.Title,
                         notes.isEmpty() ? done.Text : done.Text + u'\n' + notes);
  else
    dialogs_.ShowMessage(this, MessageIcon::Error, failed.Title,
                         failed.Text + QStringLiteral("\n\n") + failure);
  busy_ = false;
  Button26Click();
}

void TForm1::Button17Click() {
  const UiTexts& t = Texts().Texts;
  const QString car = GroupBox1->CarName();
  const QString maker = GroupBox1->ManufacturerName();
  RunOperation(
      [this](const GameData& loaded) {
        return PlanAddCar(loaded, Utf8Path(folder_.Folder), GroupBox1->Car());
      },
      GroupBox1->Backups(),
      {t.MsgCarAddedTitle, t.MsgCarAddedPart1 + car + t.MsgCarAddedPart2 + maker + t.MsgCarAddedPart3},
      {t.MsgCarNotAddedTitle,
       t.MsgCarNotAddedPart1 + car + t.MsgCarNotAddedPart2 + maker + t.MsgCarNotAddedPart3});
}

void TForm1::Button25Click() {
  const UiTexts& t = Texts().Texts;
  const int number = GroupBox5->CurrentRow();
  const QString car = GroupBox5->CarName(number);
  RunOperation(
      [this, number](const GameData& loaded) {
        return PlanRemoveCar(loaded, Utf8Path(folder_.Folder), number);
      },
      GroupBox5->Backups(), {t.MsgCarRemovedTitle, t.MsgCarRemovedPart1 + car + t.MsgCarRemovedPart2},
      {t.MsgCarNotRemovedTitle, t.MsgCarNotRemovedPart1 + car + t.MsgCarNotRemovedPart2});
}

void TForm1::Button1Click() {
  const UiTexts& t = Texts().Texts;
  const QString name = GroupBox2->TypedName();
  RunOperation(
      [this](const GameData& loaded) {
        return PlanAddManufacturer(loaded, Utf8Path(folder_.Folder), GroupBox2->Name());
      },
      GroupBox2->Backups(), {t.MsgMakerAddedTitle, t.MsgMakerAddedPart1 + name + t.MsgMakerAddedPart2},
      {t.MsgMakerNotAddedTitle, t.MsgMakerNotAddedPart1 + name + t.MsgMakerNotAddedPart2});
}

}  // namespace vehiquo::app
