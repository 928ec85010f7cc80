/*
 * The program's main window: it builds every control in code, keeps the game tables read from the
 * chosen folder, and turns each menu command, mode button and panel request into a call that
 * `Guarded` wraps, so a thrown `Error` or `std::exception` ends in an error box. A folder typed or
 * browsed into the field is checked by `AdvDirectoryEdit1Change`, and `LoadFiles` then reads the
 * tables into `data_`, fills the shared list models and, through `EnterLoadedState`, hands each
 * panel the game and the reason it may not write. Every change to the game goes through
 * `RunOperation`, which plans, asks, runs the transaction, reports and then reloads. The state
 * that the commands share is `data_`, `folder_`, `unwritable_`, `unsettled_`, `openedCar_` and
 * `busy_`. All messages, questions and file choices pass through `dialogs_`, so a test can answer
 * them.
 */
#include "app/form1.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTableView>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "app/dialogs.h"
#include "app/form5.h"
#include "app/helpfolder.h"
#include "app/importcarsdialog.h"
#include "app/panels/addcarpanel.h"
#include "app/panels/deletecarpanel.h"
#include "app/panels/manufacturerpanel.h"
#include "app/recovery.h"
#include "app/texts/check.h"
#include "app/texts/health.h"
#include "app/texts/importcars.h"
#include "app/texts/loading.h"
#include "app/texts/opencar.h"
#include "app/texts/questions.h"
#include "app/texts/reasons.h"
#include "app/texts/restore.h"
#include "app/texts/safety.h"
#include "core/change/installs.h"
#include "core/change/leftovers.h"
#include "core/change/recovery.h"
#include "core/files/fileio.h"
#include "core/files/folderlock.h"
#include "core/game/gamefolder.h"
#include "core/game/loosefiles.h"
#include "core/game/registry.h"
#include "core/ops/addcar.h"
#include "core/ops/addmanufacturer.h"
#include "core/ops/exportcar.h"
#include "core/ops/importcars.h"
#include "core/ops/removecar.h"
#include "core/ops/restorebackup.h"
#include "manifest/kit.h"
#include "manifest/manifest.h"

namespace vehiquo::app {
namespace fs = std::filesystem;

namespace {

// The window has a fixed size (see `setFixedSize` at the end of the constructor), so the layout
// below places every control by absolute coordinates within this width.
constexpr int kClientWidth = 674;
// The top row has room for a line under the folder field.
constexpr int kTopRowHeight = 94;
// With `kTopRowHeight` at 94 this is 452 + 94 - 78 = 468 pixels; the client widget gets 19 less,
// the fixed height of the status bar.
constexpr int kClientHeight = 452 + kTopRowHeight - 78;

// Converts through UTF-16, so characters outside ASCII in a folder name reach Qt without a
// narrow-string conversion.
QString FromPath(const fs::path& path) {
  return QString::fromStdU16String(path.u16string());
}

// A grid that watches its model only while shown: a view keeps a header section per row
// even when hidden, half a million for the text table at scale, rebuilt at every load.
class ModelWhileShown final : public QObject {
 public:
  // Parented to the grid, so the filter is destroyed with the grid and the `new` in the
  // constructor needs no matching delete.
  ModelWhileShown(QTableView* grid, QAbstractItemModel* model, std::function<void()> setUp)
      : QObject(grid), grid_(grid), model_(model), setUp_(std::move(setUp)) {
    grid->installEventFilter(this);
  }

  // On Show, the model is attached only when it is not attached already, and `setUp_` runs after
  // every attach because `setModel` resets the header. On Hide, the model is detached, so the view
  // drops its per-row sections. Returning false lets the grid handle both events as usual.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show && grid_->model() != model_) {
      grid_->setModel(model_);
      setUp_();
    } else if (event->type() == QEvent::Hide) {
      grid_->setModel(nullptr);
    }
    return false;
  }

 private:
  // Not owned; this filter lives exactly as long as the grid, being its child.
  QTableView* grid_;
  // Owned by the window, not by the grid; a hidden grid holds no pointer to it.
  QAbstractItemModel* model_;
  // Column setup that must run again after each `setModel`, because attaching a model rebuilds the
  // header.
  std::function<void()> setUp_;
};

}  // namespace

// `env_.DialogService` must be set: it is dereferenced here, and every message box, question and
// file choice of the window then goes through this one service.
TForm1::TForm1(Environment environment) : env_(std::move(environment)), dialogs_(*env_.DialogService) {
  setObjectName(QStringLiteral("TForm1"));
  // The general error report's caption until the language switch names the version.
  QApplication::setApplicationDisplayName(QStringLiteral("Vehiquo"));
  setWindowTitle(QStringLiteral("Vehiquo"));
  // No maximise button, and the fixed-size hint together with `setFixedSize` keeps the player from
  // resizing the absolute layout.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  setFont(font);

  // Menu.
  MM10 = menuBar()->addMenu(QStringLiteral("Datei"));
  // The German captions last only until `FormShow`, on the first show, applies the system language
  // through `RadioGroup1Click`.
  MM10->setObjectName(QStringLiteral("MM10"));
  // Commands on the game folder come first, each enabled while one is loaded; Exit stays last.
  MM14 = MM10->addAction(QStringLiteral("Auto öffnen…"));
  MM14->setObjectName(QStringLiteral("MM14"));
  // Disabled until a load succeeds; `EnterLoadedState` enables it and `EnterNotLoadedState`
  // disables it again.
  MM14->setEnabled(false);
  ImportCarsAction = MM10->addAction(QStringLiteral("Autos importieren…"));
  ImportCarsAction->setObjectName(QStringLiteral("ImportCarsAction"));
  ImportCarsAction->setEnabled(false);
  MM12 = MM10->addAction(QStringLiteral("Backups zurückspielen…"));
  MM12->setObjectName(QStringLiteral("MM12"));
  MM12->setEnabled(false);
  // Never disabled: the check works on whatever folder the field holds, including one that does
  // not load.
  MM13 = MM10->addAction(QStringLiteral("Spielordner prüfen…"));
  MM13->setObjectName(QStringLiteral("MM13"));
  MM10->addSeparator();
  MM11 = MM10->addAction(QStringLiteral("Beenden"));
  MM11->setObjectName(QStringLiteral("MM11"));
  MM20 = menuBar()->addMenu(QStringLiteral("Hilfe"));
  MM20->setObjectName(QStringLiteral("MM20"));
  MM22 = MM20->addAction(QStringLiteral("Anleitung"));
  MM22->setObjectName(QStringLiteral("MM22"));
  MM21 = MM20->addAction(QStringLiteral("Info"));
  MM21->setObjectName(QStringLiteral("MM21"));
  connect(MM11, &QAction::triggered, this, &TForm1::MM11Click);
  // Every command except Exit is wrapped in `Guarded`, so an exception from it becomes an error
  // box instead of leaving the event loop.
  connect(MM12, &QAction::triggered, this, [this] { Guarded([this] { MM12Click(); }); });
  connect(MM13, &QAction::triggered, this, [this] { Guarded([this] { MM13Click(); }); });
  connect(MM14, &QAction::triggered, this, [this] { Guarded([this] { MM14Click(); }); });
  connect(ImportCarsAction, &QAction::triggered, this, [this] { Guarded([this] { ImportCarsClick(); }); });
  // `dragEnterEvent` and `dropEvent` accept only a single car manifest or a folder that holds one.
  setAcceptDrops(true);
  connect(MM21, &QAction::triggered, this, [this] { Guarded([this] { MM21Click(); }); });
  connect(MM22, &QAction::triggered, this, [this] { Guarded([this] { MM22Click(); }); });

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  // 19 pixels less than the client height, the height the status bar is fixed to below.
  client->setFixedSize(kClientWidth, kClientHeight - 19);
  setCentralWidget(client);

  // Language group: the items are never translated.
  RadioGroup1 = new QGroupBox(QStringLiteral("Sprache"), client);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1->setGeometry(8, 4, 130, kTopRowHeight);
  LanguageGroup = new QButtonGroup(this);
  const QString items[] = {QStringLiteral("Deutsch"), QStringLiteral("English"), QStringLiteral("Français")};
  // Button id `i` is cast straight to `Language` in `RadioGroup1Click`, and `FormShow` indexes by
  // the enum, so these three items must stay in the enum's order.
  for (int i = 0; i < 3; ++i) {
    LanguageItems[i] = new QRadioButton(items[i], RadioGroup1);
    LanguageItems[i]->setObjectName(QStringLiteral("RadioGroup1_Item%1").arg(i));
    LanguageItems[i]->setGeometry(10, 18 + i * 19, 110, 18);
    LanguageGroup->addButton(LanguageItems[i], i);
  }
  // `idClicked` fires only on a click, not on `setChecked`, which is why `FormShow` calls the
  // handler itself after checking the system language.
  connect(LanguageGroup, &QButtonGroup::idClicked, this, [this] { Guarded([this] { RadioGroup1Click(); }); });

  // File-loading group.
  GroupBox3 = new QGroupBox(QStringLiteral("Benötigte Dateien laden"), client);
  GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
  GroupBox3->setGeometry(146, 4, 520, kTopRowHeight);
  Label32 = new QLabel(QStringLiteral("Vantrel-Verzeichnis:"), GroupBox3);
  Label32->setObjectName(QStringLiteral("Label32"));
  Label32->setGeometry(10, 18, 300, 18);
  AdvDirectoryEdit1 = new FileField(QStringLiteral("AdvDirectoryEdit1"), GroupBox3);
  AdvDirectoryEdit1->setGeometry(10, 36, 370, 24);
  FolderReason = new QLabel(GroupBox3);
  FolderReason->setObjectName(QStringLiteral("FolderReason"));
  FolderReason->setGeometry(10, 62, 500, 28);
  FolderReason->setWordWrap(true);
  FolderReason->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Hidden until `ShowReasonLine` gives it a reason why the typed folder cannot be loaded.
  FolderReason->hide();
  Button26 = new QPushButton(QStringLiteral("Dateien laden"), GroupBox3);
  Button26->setObjectName(QStringLiteral("Button26"));
  Button26->setGeometry(390, 34, 120, 28);
  // Enabled by `AdvDirectoryEdit1Change` only while the folder check says the folder can load.
  Button26->setEnabled(false);
  connect(AdvDirectoryEdit1, &FileField::textChanged, this,
          [this] { Guarded([this] { AdvDirectoryEdit1Change(); }); });
  // Not wrapped in `Guarded` here: setting the field's text fires `textChanged`, whose handler
  // runs the folder check inside `Guarded`.
  connect(AdvDirectoryEdit1, &FileField::browseClicked, this, [this] {
    const QString chosen = dialogs_.ChooseFolder(this, Texts().FolderPrompt, AdvDirectoryEdit1->text());
    // A cancelled folder dialog returns an empty string and leaves the field as it was.
    if (!chosen.isEmpty()) ChooseGameFolder(QDir::toNativeSeparators(chosen));
  });
  connect(Button26, &QPushButton::clicked, this, [this] { Guarded([this] { Button26Click(); }); });

  // Mode buttons: one group, one always down, bold.
  auto* modes = new QButtonGroup(this);
  QFont bold = font;
  bold.setBold(true);
  // The buttons are 218 pixels wide and `index` steps their left edges by 220: x = 8, 228 and 448.
  auto modeButton = [&](const QString& name, const QString& text, int index) {
    auto* button = new QToolButton(client);
    button->setObjectName(name);
    button->setText(text);
    button->setCheckable(true);
    button->setFont(bold);
    button->setGeometry(8 + index * 220, kTopRowHeight + 10, 218, 26);
    // Disabled until a load; `EnterLoadedState` enables all three.
    button->setEnabled(false);
    modes->addButton(button);
    return button;
  };
  SpeedButton1 = modeButton(QStringLiteral("SpeedButton1"), QStringLiteral("Auto hinzufügen"), 0);
  SpeedButton2 = modeButton(QStringLiteral("SpeedButton2"), QStringLiteral("Auto löschen"), 1);
  SpeedButton3 =
      modeButton(QStringLiteral("SpeedButton3"), QStringLiteral("Hersteller hinzufügen/löschen"), 2);
  // Add car starts checked, matching the `SpeedButton1Click` that `FormShow` calls first.
  SpeedButton1->setChecked(true);
  // Not wrapped in `Guarded`: these handlers only show, hide and focus panels.
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);

  // Mode groups, all at the same place; the manufacturer group has a line for its reason.
  const int modeTop = kTopRowHeight + 42;
  // One model per list of the game, whichever views show it.
  CarNames = new NameListModel(this);
  VehicleNames = new NameListModel(this);
  // The add and delete panels view the same car model, so `ResetTables` empties it once before the
  // data behind it goes.
  GroupBox1 = new AddCarPanel(dialogs_, *CarNames, *VehicleNames, client);
  GroupBox1->setGeometry(16, modeTop, 641, 289);
  GroupBox5 = new DeleteCarPanel(*CarNames, client);
  GroupBox5->setGeometry(16, modeTop, 641, 289);
  GroupBox5->hide();
  // The two manufacturer panels stack: the first is 120 high at `modeTop`, the second is 185 high
  // at `modeTop + 125`, leaving a 5-pixel gap.
  GroupBox2 = new AddManufacturerPanel(client);
  GroupBox2->setGeometry(16, modeTop, 641, 120);
  GroupBox4 = new DeleteManufacturerPanel(client);
  GroupBox4->setGeometry(16, modeTop + 125, 641, 185);
  // The panels only signal; planning and running stay in this window, where `RunOperation` and the
  // loaded data are.
  connect(GroupBox1, &AddCarPanel::Submitted, this, [this] { Guarded([this] { Button17Click(); }); });
  connect(GroupBox5, &DeleteCarPanel::Submitted, this, [this] { Guarded([this] { Button25Click(); }); });
  connect(GroupBox5, &DeleteCarPanel::ExportRequested, this,
          [this] { Guarded([this] { Button27Click(); }); });
  connect(GroupBox2, &AddManufacturerPanel::Submitted, this, [this] { Guarded([this] { Button1Click(); }); });

  // The text table is held in a grid that is never shown.
  TextRows = new TextRowsModel(this);
  StringGrid2 = GridView(client, QStringLiteral("StringGrid2"), nullptr);
  StringGrid2->setGeometry(16, modeTop, 609, 100);
  StringGrid2->hide();
  // Owned by the grid as its child; the grid starts hidden, so the text table is not attached at
  // all until the grid is shown.
  new ModelWhileShown(StringGrid2, TextRows, [this] { SetupGrid(StringGrid2, 55); });

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  // The same 19 pixels taken from the client height above.
  StatusBar1->setFixedHeight(19);
  StatusText = new QLabel(StatusBar1);
  StatusText->setObjectName(QStringLiteral("StatusBar1_Panel"));
  StatusBar1->addWidget(StatusText, 1);
  setStatusBar(StatusBar1);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Ticks every 100 ms; `Timer1Timer` writes nothing until a language has been applied.
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  Timer1->start();

  Form5 = new TForm5(dialogs_, this);
  Form5->hide();

  // The menu bar's height is added, so the client area below it keeps the full `kClientHeight`.
  setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());

  PressButtonsWithEnter(this);
  // F10 opens the menu bar, as in other programs of the player's system.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  // Gives the menu bar focus and opens the first menu, so arrow keys then move through its items.
  connect(menuKey, &QShortcut::activated, this, [this] {
    menuBar()->setFocus(Qt::ShortcutFocusReason);
    menuBar()->setActiveAction(MM10->menuAction());
  });
}

TForm1::~TForm1() {
  // Before the game it reads goes: the dialog waits for work in hand.
  delete ImportDialog;
}

// `shown_` makes the centring and `FormShow` happen on the first show only, not each time the
// window is restored.
void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // Centred on the available geometry, the screen area left free of task bars.
  if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  FormShow();
}

// `Error` is caught first to show its translated reason. Any other `std::exception` shows its
// `what()` text, and exceptions of other types pass on.
void TForm1::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Error& e) {
    ReportError(ReasonText(e.Info(), language_));
  } catch (const std::exception& e) {
    ReportError(QString::fromStdString(e.what()));
  }
}

// A full stop is added when the last character sorts above '.': "Access denied" becomes "Access
// denied.", while a text ending in '.', ')' or '!' (all at or below '.') stays as it is.
void TForm1::ReportError(const QString& text) {
  QString message = text;
  if (!message.isEmpty() && message.back() > u'.') message += u'.';
  // The caption is the display name, which `ApplyLanguage` sets to the program name and version.
  dialogs_.ShowMessage(this, MessageIcon::Error, QApplication::applicationDisplayName(), message);
}

// The order matters: the Add car mode is shown first, then the registry folder is tried, and the
// language is applied last, so that `ShowReasons` words the folder check's result in that
// language.
void TForm1::FormShow() {
  Guarded([this] {
    SpeedButton1Click();
    registryGameDir_.clear();
    if (env_.Registry) registryGameDir_ = RegistryGameDir(*env_.Registry);  // may refuse the value's type
    if (!registryGameDir_.empty()) {
      // Without a mapping, the registry value is used as the path as it stands.
      const fs::path folder =
          env_.MapRegistryFolder ? env_.MapRegistryFolder(registryGameDir_) : fs::path(registryGameDir_);
      std::error_code ec;
      // The error-code overload yields false for a missing or unreadable path instead of throwing,
      // so only a folder that holds the game's tables is put in the field.
      if (!folder.empty() && fs::is_directory(ResolveGamePath(folder, "tables"), ec))
        AdvDirectoryEdit1->setText(FromPath(folder));  // runs the file set check
    }
    const Language language = LanguageForSystemId(env_.SystemLanguageId);
    // `setChecked` does not emit `idClicked`, hence the direct call that follows.
    LanguageItems[static_cast<int>(language)]->setChecked(true);
    RadioGroup1Click();
  });
}

// Each mode hides the panels of the others and focuses the first field of its own; the exclusive
// group has already moved the checked state to the clicked button.
void TForm1::SpeedButton1Click() {
  GroupBox2->hide();
  GroupBox4->hide();
  GroupBox5->hide();
  GroupBox1->show();
  GroupBox1->FocusFirstField();
}

void TForm1::SpeedButton2Click() {
  GroupBox1->hide();
  GroupBox2->hide();
  GroupBox4->hide();
  GroupBox5->show();
  GroupBox5->FocusSearchField();
}

void TForm1::SpeedButton3Click() {
  GroupBox1->hide();
  GroupBox5->hide();
  GroupBox2->show();
  GroupBox2->FocusFirstField();
}

// Focus falls, in order, to the shown panel's field, then to the checked mode button, then to the
// load button, each step taken only when the previous one left focus on nothing, on a disabled
// control or on a language button.
void TForm1::FocusShownMode() {
  // Else the focus falls to the first control that takes it, the language choice, where
  // Space or an arrow key switches the whole window.
  if (GroupBox1->isVisible()) GroupBox1->FocusFirstField();
  if (GroupBox5->isVisible()) GroupBox5->FocusSearchField();
  if (GroupBox2->isVisible()) GroupBox2->FocusFirstField();
  QWidget* focus = focusWidget();
  // The panel fields are disabled while nothing is loaded, so focus can be left on a control that
  // no longer takes keys.
  if (focus == nullptr || !focus->isEnabled() || LanguageGroup->buttons().contains(focus)) {
    for (QToolButton* mode : {SpeedButton1, SpeedButton2, SpeedButton3})
      if (mode->isChecked() && mode->isEnabled()) mode->setFocus(Qt::OtherFocusReason);
  }
  // While no game is loaded the mode buttons are disabled too, and then only the load button is
  // left.
  focus = focusWidget();
  if ((focus == nullptr || !focus->isEnabled() || LanguageGroup->buttons().contains(focus)) &&
      Button26->isEnabled())
    Button26->setFocus(Qt::OtherFocusReason);
}

// Runs from the 100 ms timer and once from `RadioGroup1Click`, so the clock appears in the new
// language at once.
void TForm1::Timer1Timer() {
  if (languageApplied_) StatusText->setText(ClockText(QDateTime::currentDateTime(), language_));
}

// Shown without being modal and centred on this window; `raise` and `activateWindow` bring it
// forward when it is already open.
void TForm1::MM21Click() {
  Form5->move(geometry().center() - Form5->rect().center());
  Form5->show();
  Form5->raise();
  Form5->activateWindow();
}

// The help file's name depends on the language. When the file is missing, the player gets a
// warning instead of a shell call; when no program takes it, the warning names the path with
// native separators.
void TForm1::MM22Click() {
  const QString path = QDir(HelpFolder(env_.ProgramFolder)).filePath(Texts().HelpFile);
  if (!QFileInfo(path).isFile()) {
    const UiTexts& texts = Texts().Texts;
    dialogs_.ShowMessage(this, MessageIcon::Warning, texts.MsgHelpMissingTitle, texts.MsgHelpMissingText);
    return;
  }
  if (!dialogs_.OpenWithShell(QUrl::fromLocalFile(path)))
    dialogs_.ShowMessage(this, MessageIcon::Warning, TextFor(LoadingText::HelpNotOpenedTitle, language_),
                         TextFor(LoadingText::HelpNotOpened, language_).arg(QDir::toNativeSeparators(path)));
}

// `checkedId` is -1 when no button is checked, and only ids 0 to 2 exist, so any other value
// returns before `language_` changes.
void TForm1::RadioGroup1Click() {
  const int index = LanguageGroup->checkedId();
  if (index < 0 || index > 2) return;
  language_ = static_cast<Language>(index);
  dialogs_.SetLanguage(language_);
  ApplyLanguage(TextsFor(language_));
  ShowReasons();
  // Set before the clock call below, which writes nothing while this flag is false.
  languageApplied_ = true;
  Timer1Timer();
}

void TForm1::ApplyLanguage(const LanguageTexts& texts) {
  // Qt's own dialogs and buttons (file dialogs, "OK", "Cancel") in the player's language,
  // from the system's Qt translations where they are installed, else from those built in.
  if (qtTexts_) QCoreApplication::removeTranslator(qtTexts_.get());
  qtTexts_.reset();
  // English needs no translator, as Qt's own texts are English already.
  if (language_ != Language::English) {
    auto translator = std::make_unique<QTranslator>();
    const QString name =
        language_ == Language::German ? QStringLiteral("qtbase_de") : QStringLiteral("qtbase_fr");
    // The system's Qt translations are tried first, then those in the resources; when neither
    // loads, the translator is dropped and Qt's texts stay English.
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        translator->load(name, QStringLiteral(":/qt-translations"))) {
      QCoreApplication::installTranslator(translator.get());
      qtTexts_ = std::move(translator);
    }
  }
  // Also the caption of `ReportError` boxes, through the display name.
  const QString title = texts.Texts.ProgramName + u' ' + texts.Texts.ProgramVersion;
  QApplication::setApplicationDisplayName(title);
  setWindowTitle(title);
  Form5->ApplyLanguage(texts);
  // This window's own controls only: the About window has a Button1 of its own, and
  // each panel sets its texts itself.
  ApplyTexts(texts, centralWidget(), {GroupBox1, GroupBox5, GroupBox2, GroupBox4});
  ApplyTexts(texts, menuBar());
  // Headings are looked up by the grid's object name; a missing entry gives an empty list.
  TextRows->SetHeadings(texts.GridHeadings.value(QStringLiteral("StringGrid2")));
  GroupBox1->ApplyLanguage(texts);
  GroupBox5->ApplyLanguage(texts);
  GroupBox2->ApplyLanguage(texts);
  GroupBox4->ApplyLanguage(texts);
  // An open import dialog switches with the window.
  if (ImportDialog != nullptr) ImportDialog->ApplyLanguage(language_);
}

// Read from the folder check, so it is known before the tables are loaded.
CodePage TForm1::GamePage() const {
  return CodePageForSuffix(folder_.TextDbSuffix);
}

// Game text is bytes in the game's code page. The loaded data's suffix wins over the folder
// check's, so the rows of the text table decode as they were read.
QString TForm1::GameText(const std::string& bytes) const {
  return QString::fromStdString(ToUtf8(bytes, data_ ? CodePageForSuffix(data_->TextDbSuffix) : GamePage()));
}

// The field's change handler checks the folder; this only sets the text.
void TForm1::ChooseGameFolder(const QString& folder) {
  AdvDirectoryEdit1->setText(folder);
}

void TForm1::AdvDirectoryEdit1Change() {
  const QString text = AdvDirectoryEdit1->text();
  // An empty field is left alone: the tables and reasons of the previous folder stay as they are.
  if (text.isEmpty()) return;
  const QString completed = QString::fromStdString(WithTrailingSeparator(text.toStdString()));
  // A folder without its closing separator is set again with it; the nested change does the check,
  // and this call returns so the check runs once. A text ending in '/' is checked as it stands.
  if (completed != text && !text.endsWith(u'/')) {
    AdvDirectoryEdit1->setText(completed);  // the check runs again for the completed text
    return;
  }
  // Another folder's tables must not stay in reach of the operations.
  if (data_) {
    ResetTables();
    data_.reset();
    EnterNotLoadedState();
  }
  // On failure the load button and reasons are still brought up to date, so they do not describe
  // the previous folder, before `Guarded` reports the error.
  try {
    // Fills `folder_` (`CanLoad`, `FolderMissing`, `NotFiles`, the text suffix), which
    // `ShowReasons` and `LoadFiles` read afterwards.
    CheckGameFolder(folder_, Utf8Path(text.toStdString()));
  } catch (...) {
    Button26->setEnabled(folder_.CanLoad);
    ShowReasons();
    throw;
  }
  Button26->setEnabled(folder_.CanLoad);
  ShowReasons();
}

void TForm1::ResetTables() {
  // Before the data they show goes.
  TextRows->Clear();
  CarNames->Clear();
  VehicleNames->Clear();
}

void TForm1::Button26Click() {
  LoadFiles(true);
}

// `playerAsked` is true only from the load button; reloads after an operation pass false, which
// keeps a damage warning already shown from appearing again.
void TForm1::LoadFiles(bool playerAsked) {
  // Everything from the previous load goes first, so a failed read leaves no old tables in reach
  // of any command.
  ResetTables();
  data_.reset();
  EnterNotLoadedState();
  // Nothing can settle what an interrupted run left where this user may not write.
  const std::optional<ErrorInfo> unwritable = FolderWriteRefusal(folder_.Folder);
  // Recovery may ask the player and write; it is offered only where the folder can be written.
  if (!unwritable) OfferRecovery(this, dialogs_, folder_, language_);
  // One file layer is shared by the read and the leftover check below.
  FileLayer files;
  try {
    // Under the readers' lock, so a change another Vehiquo makes meanwhile is seen whole
    // or not at all.
    data_ = ReadGameTables(folder_.Folder, [&] { return LoadGameData(folder_, files); });
  } catch (const LoadError& e) {
    data_.reset();
    ResetTables();
    EnterNotLoadedState();
    const UiTexts& texts = Texts().Texts;
    dialogs_.ShowMessage(this, MessageIcon::Error, texts.MsgErrorTitle,
                         texts.MsgLoadErrorPrefix + QString::fromStdString(e.StepFileName()) + u'.');
    FocusShownMode();
    return;
  } catch (const GameFileError& e) {
    dialogs_.ShowMessage(this, MessageIcon::Error, Texts().Texts.MsgErrorTitle,
                         ReasonText(e.Info(), language_));  // the readers' lock
    FocusShownMode();
    return;
  }
  // Stored only after a successful read, since `EnterNotLoadedState` has just cleared it.
  unwritable_ = unwritable;
  try {
    // A leftover from an interrupted run blocks every write; a `GameFileError` from the check
    // itself counts as such a refusal.
    unsettled_ = LeftoverRefusal(folder_.Folder, ProtectableTables(folder_), files);
  } catch (const GameFileError& e) {
    unsettled_ = e.Info();  // what the transaction would stumble on as well
  }
  FillFromData(*data_);
  EnterLoadedState();
  FocusShownMode();
  // File dialogs start in the game folder until the player has chosen a file.
  dialogs_.SuggestFolder(QString::fromStdString(PathText(folder_.Folder)));
  // Shown as far as it can be read, but never written: the player should know at once,
  // and once; the modes it blocks say so on their own lines.
  const QString damage = data_->Damage.empty() ? QString() : LoadDamageText(data_->Damage, language_);
  // Shown when the player pressed load, or when the damage differs from that shown last; reloads
  // after an operation with unchanged damage stay silent.
  if (!damage.isEmpty() && (playerAsked || damage != shownDamage_))
    dialogs_.ShowMessage(this, MessageIcon::Warning, TextFor(CheckText::LoadDamagedTitle, language_), damage);
  // Cleared when nothing is damaged, so damage that comes back later is shown again.
  shownDamage_ = damage;
}

// With nothing loaded there is nothing to refuse. Otherwise the checks run in a fixed order: an
// unwritable folder, then an interrupted run, then damage to tables this operation touches, then
// the operation's own check. Adding a car has no check of its own.
std::optional<ErrorInfo> TForm1::RefusalOf(WriteOperation operation) const {
  if (!data_) return std::nullopt;
  if (unwritable_) return unwritable_;
  if (unsettled_) return unsettled_;
  if (std::optional<ErrorInfo> damage = DamagedTableRefusal(*data_, operation)) return damage;
  switch (operation) {
    case WriteOperation::AddCar:
      return std::nullopt;
    case WriteOperation::RemoveCar:
      return CarRemovalRefusal(*data_);
    case WriteOperation::AddManufacturer:
      return ManufacturerAdditionRefusal(*data_);
  }
  return std::nullopt;
}

// The row callback keeps a reference into `data_`'s entries, so `TextRows` must be cleared before
// `data_` is reset, as `ResetTables` does. Row 0 shows the number "1", then the entry's id and its
// decoded text.
void TForm1::FillFromData(const GameData& loaded) {
  // Rows are made as they are shown: the table may hold half a million texts.
  const std::vector<TextEntry>& entries = loaded.Texts.Entries;
  TextRows->SetRowSource(static_cast<int>(entries.size()), [this, &entries](int row) {
    const TextEntry& entry = entries[static_cast<std::size_t>(row)];
    return QStringList{QString::number(row + 1), QString::number(entry.Id),
                       GameText(std::string(entry.Text))};
  });
  // The lists use the loaded data's code page, the same one `GameText` prefers.
  const CodePage page = CodePageForSuffix(loaded.TextDbSuffix);
  CarNames->SetNames(loaded.Cars, page);
  VehicleNames->SetNames(loaded.VehicleNames, page);
}

// Empties every panel and disables each command that needs loaded tables; both refusals are
// cleared because they describe the folder just left.
void TForm1::EnterNotLoadedState() {
  // Its plan views the tables that go.
  openedCar_.reset();
  unsettled_.reset();
  unwritable_.reset();
  GroupBox1->Clear();
  for (QToolButton* b : {SpeedButton3, SpeedButton2, SpeedButton1}) b->setEnabled(false);
  GroupBox2->Clear();
  GroupBox4->Clear();
  GroupBox5->Clear();
  MM12->setEnabled(false);
  MM14->setEnabled(false);
  ImportCarsAction->setEnabled(false);
  // Its list views the tables that go.
  CloseImportDialog();
  ShowReasons();
}

// Each panel receives the game together with the refusal for its own operation, so it can disable
// its button and show why.
void TForm1::EnterLoadedState() {
  if (!data_) return;
  const CodePage page = CodePageForSuffix(data_->TextDbSuffix);
  const fs::path gameFolder = folder_.Folder;
  GroupBox1->SetGameFolder(gameFolder);
  GroupBox5->SetGameFolder(gameFolder);
  GroupBox1->SetGame(*data_, page, RefusalOf(WriteOperation::AddCar));
  // The models folder listed once per load: each car asks only whether its files are there.
  auto models = std::make_shared<const LooseFiles>(ResolveGamePath(gameFolder, "models"));
  GroupBox5->SetGame(RefusalOf(WriteOperation::RemoveCar),
                     [this, models](int car) -> std::optional<ErrorInfo> {
                       if (!data_) return std::nullopt;
                       return CarExportRefusal(*data_, *models, car);
                     });
  GroupBox2->SetGame(*data_, page, RefusalOf(WriteOperation::AddManufacturer));
  GroupBox4->SetGame(*data_, page);
  for (QToolButton* b : {SpeedButton3, SpeedButton2, SpeedButton1}) b->setEnabled(true);
  // Restoring the backups mends damage, but waits for an interrupted run like any change.
  MM12->setEnabled(!unwritable_ && !unsettled_);
  MM14->setEnabled(true);
  ImportCarsAction->setEnabled(!unwritable_ && !unsettled_);
  ShowReasons();
}

// Each control the state disables says why, in the interface language.
void TForm1::ShowReasons() {
  const auto why = [this](LoadingText t) { return TextFor(t, language_); };
  QString noTables;
  // A reason is given only for a non-empty field that cannot load. A missing folder names its
  // parent, then the first file that is not a file is named, else a general reason is shown.
  if (!folder_.CanLoad && !AdvDirectoryEdit1->text().isEmpty()) {
    if (folder_.FolderMissing)
      noTables =
          ReasonText({.Kind = ErrorKind::FolderMissing, .File = folder_.Folder.parent_path()}, language_);
    else if (!folder_.NotFiles.empty())
      noTables = ReasonText(folder_.NotFiles.front(), language_);
    else
      noTables = why(LoadingText::WhyNoTables);
  }
  Button26->setToolTip(noTables);
  // Without a reason, the field's tooltip shows the full path, which may be wider than the field.
  AdvDirectoryEdit1->Edit()->setToolTip(noTables.isEmpty() ? AdvDirectoryEdit1->text() : noTables);
  ShowReasonLine(FolderReason, noTables);
  // Not loaded: every mode and menu command gives the same reason, and the refusals are not looked
  // at.
  if (!data_) {
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3})
      b->setToolTip(why(LoadingText::WhyNotLoaded));
    MM12->setToolTip(why(LoadingText::WhyNotLoaded));
    MM14->setToolTip(why(LoadingText::WhyNotLoaded));
    ImportCarsAction->setToolTip(why(LoadingText::WhyNotLoaded));
    return;
  }
  const auto reason = [this](const std::optional<ErrorInfo>& refusal) {
    return refusal ? ReasonText(*refusal, language_) : QString();
  };
  // An unwritable folder is named before an interrupted run, in the same order `RefusalOf` checks
  // them.
  MM12->setToolTip(reason(unwritable_ ? unwritable_ : unsettled_));
  MM14->setToolTip({});
  ImportCarsAction->setToolTip(reason(unwritable_ ? unwritable_ : unsettled_));
  // The panels say it on their own buttons and reason lines.
  SpeedButton1->setToolTip(reason(RefusalOf(WriteOperation::AddCar)));
  SpeedButton2->setToolTip(reason(RefusalOf(WriteOperation::RemoveCar)));
  SpeedButton3->setToolTip(reason(RefusalOf(WriteOperation::AddManufacturer)));
}

// `reviewed` is the list the import dialog already made, so the files are not reviewed twice. An
// empty list needs no question, and the question defaults to No.
bool TForm1::AgreeToReplace(ChangePlan& plan, const std::optional<std::vector<fs::path>>& reviewed) {
  // Files of the player's with other bytes are never replaced unasked.
  const std::vector<fs::path> replaced = reviewed ? *reviewed : ReviewInstalls(plan);
  if (replaced.empty()) return true;
  QStringList names;
  for (const fs::path& file : replaced) names.append(GameFileText(file, plan.GameFolder));
  const auto text = [this](SafetyText t) { return SafetyTextFor(t, language_); };
  return dialogs_.Ask(this, MessageIcon::Warning, text(SafetyText::ReplaceTitle),
                      text(SafetyText::ReplaceList) + NameList(names, language_) + QStringLiteral("\n\n") +
                          text(SafetyText::ReplaceQuestion),
                      false);
}

// `busy_` refuses a second operation while one is in its questions or its transaction. The result
// is true when nothing failed; a change committed with work left to finish still counts as done.
bool TForm1::RunOperation(const Operation& operation) {
  if (busy_ || !data_) return false;
  busy_ = true;
  QString failure;
  QString unsettled;
  QString notes;
  try {
    ChangePlan change = operation.Plan(*data_);
    // A declined plan changes nothing, so the method returns without the reload, after calling
    // `Declined` for the caller.
    if (!AgreeToReplace(change, operation.Reviewed) || (operation.Confirm && !operation.Confirm(change))) {
      busy_ = false;
      if (operation.Declined) operation.Declined();
      return false;
    }
    // Notes are the plan's, gathered before the run, so they appear in the success message
    // whatever the transaction does.
    for (const PlanNote& note : change.Notes) notes += u'\n' + NoteText(note, language_);
    FileLayer files;
    try {
      RunTransaction(change, files, {.Backups = operation.Backups});
    } catch (const CommittedUnsettledError& e) {
      // The change is made: it is reported as done, with what is left to finish.
      unsettled = FailureText(e, language_);
    }
  } catch (const std::exception& e) {
    // Errors from planning and from the transaction alike end here; `failure` then picks the error
    // message below.
    failure = FailureText(e, language_);
  }
  const Message& done = operation.Done;
  // Four outcomes: done but unsettled (warning), done with details (report), done, or failed.
  if (failure.isEmpty() && !unsettled.isEmpty())
    dialogs_.ShowMessage(
        this, MessageIcon::Warning, done.Title,
        (notes.isEmpty() ? done.Text : done.Text + u'\n' + notes) + QStringLiteral("\n\n") + unsettled);
  else if (failure.isEmpty() && !done.Details.isEmpty())
    dialogs_.ShowReport(this, MessageIcon::Information, done.Title,
                        notes.isEmpty() ? done.Text : done.Text + u'\n' + notes, done.Details);
  else if (failure.isEmpty())
    dialogs_.ShowMessage(this, MessageIcon::Information, done.Title,
                         notes.isEmpty() ? done.Text : done.Text + u'\n' + notes);
  else
    dialogs_.ShowMessage(this, MessageIcon::Error, operation.Failed.Title,
                         operation.Failed.Text + QStringLiteral("\n\n") + failure);
  // Cleared before the reload, which always runs after an attempt, so the window shows the tables
  // as they now are on disk, changed or not.
  busy_ = false;
  LoadFiles(false);
  return failure.isEmpty();
}

void TForm1::ImportCarsClick() {
  // Only one import dialog at a time, and only with loaded tables.
  if (busy_ || !data_ || ImportDialog != nullptr) return;
  // Beside the game, where a player keeps the mods to take cars from.
  const QString start = QString::fromStdU16String(folder_.Folder.parent_path().u16string());
  const QString chosen = dialogs_.ChooseFolder(this, TextFor(ImportText::SourcePrompt, language_), start);
  if (chosen.isEmpty()) return;
  // The dialog reads the loaded tables; `EnterNotLoadedState` closes it whenever a reload begins.
  ImportDialog = new ImportCarsDialog(*data_, folder_.Folder, fs::path(chosen.toStdU16String()),
                                      GroupBox1->Backups(), language_, this);
  // A refused source closes the dialog before the error is shown.
  connect(ImportDialog, &ImportCarsDialog::SourceRefused, this, [this](const QString& text) {
    CloseImportDialog();
    dialogs_.ShowMessage(this, MessageIcon::Error, TextFor(ImportText::Title, language_), text);
  });
  // Queued: the dialog has finished its own part when the window takes the plan over.
  connect(
      ImportDialog, &ImportCarsDialog::Planned, this, [this] { Guarded([this] { ImportCarsPlanned(); }); },
      Qt::QueuedConnection);
  // Cancelling the dialog closes and frees it like any other close.
  connect(ImportDialog, &QDialog::rejected, this, [this] { CloseImportDialog(); });
  // `open` shows the dialog window-modal and returns at once; `Start` then begins its work.
  ImportDialog->open();
  ImportDialog->Start();
}

// `ImportDialog` is cleared first, so a close reached again from the dialog's own signals finds
// nothing to do.
void TForm1::CloseImportDialog() {
  if (ImportDialog == nullptr) return;
  ImportCarsDialog* dialog = std::exchange(ImportDialog, nullptr);
  dialog->hide();
  // Work in hand reads the tables about to go: it ends first. Otherwise the dialog may be
  // the sender of what closes it.
  if (dialog->Busy())
    delete dialog;
  else
    dialog->deleteLater();
  FocusShownMode();
}

// `plan` is shared because the `Plan` function, copied into the operation, moves the change out of
// it. `RunOperation` calls it once.
void TForm1::ImportCarsPlanned() {
  ImportCarsDialog* dialog = ImportDialog;
  if (dialog == nullptr || !data_) return;
  const auto text = [this](ImportText t) { return TextFor(t, language_); };
  std::vector<fs::path> replaced;
  auto plan = std::make_shared<ImportPlan>(dialog->TakePlan(replaced));
  const QString source = QDir::toNativeSeparators(QString::fromStdString(PathText(dialog->SourceFolder())));
  QStringList cars;
  // One line per imported car, filled with its new number, name, manufacturer and its number in
  // the source.
  for (const ImportedCar& car : plan->Cars)
    cars.append(text(ImportText::DoneCar)
                    .arg(QString::number(car.Number), QString::fromStdString(car.Name),
                         QString::fromStdString(car.Manufacturer), QString::number(car.SourceNumber)));
  QString details = cars.join(u'\n');
  if (!plan->ManufacturersAdded.empty()) {
    details += QStringLiteral("\n\n") + text(ImportText::DoneMakers);
    for (const std::string& maker : plan->ManufacturersAdded)
      details += QStringLiteral("\n    ") + QString::fromStdString(maker);
  }
  if (const QString notes = dialog->NotesOf(plan->Cars); !notes.isEmpty())
    details += QStringLiteral("\n\n") + text(ImportText::DoneNotes) + u'\n' + notes;
  bool declined = false;
  // The question about replacing files is the window's, asked over the game, not the list.
  dialog->hide();
  RunOperation({
      .Plan = [plan](const GameData&) { return std::move(plan->Change); },
      .Backups = dialog->Backups(),
      .Done = {text(ImportText::DoneTitle),
               plan->Cars.size() == 1
                   ? text(ImportText::DoneOne).arg(source)
                   : text(ImportText::Done).arg(QString::number(plan->Cars.size()), source),
               details},
      .Failed = {text(ImportText::FailedTitle), text(ImportText::Failed).arg(source)},
      .Declined = [&declined] { declined = true; },
      .Reviewed = std::move(replaced),
  });
  // After any run, the reload has already closed the dialog and cleared `ImportDialog`, so only a
  // declined run, which does not reload, reopens it.
  if (declined && ImportDialog == dialog) {
    // Nothing changed: the player may untick the cars whose files would replace others'.
    dialog->open();
    return;
  }
  CloseImportDialog();
}

void TForm1::MM14Click() {
  const QStringList files = dialogs_.ChooseFiles(this, TextFor(OpenCarText::OpenCarTitle, language_),
                                                 TextFor(OpenCarText::OpenCarFilter, language_), false);
  // One file only; a cancelled dialog returns an empty list.
  if (!files.isEmpty()) OpenCar(files.front());
}

void TForm1::OpenCar(const QString& path) {
  const QString title = TextFor(OpenCarText::OpenCarTitle, language_);
  // Reached by a drop even while the menu command is disabled, hence the check.
  if (!data_) {
    dialogs_.ShowMessage(this, MessageIcon::Error, title, TextFor(LoadingText::WhyNotLoaded, language_));
    return;
  }
  fs::path file(path.toStdU16String());
  std::error_code ec;
  // A folder stands for the `car.json` inside it.
  if (fs::is_directory(file, ec)) file /= "car.json";
  NewCar car;
  try {
    car = manifest::ReadCarManifest(file, *data_, CodePageForSuffix(data_->TextDbSuffix));
  } catch (const manifest::ManifestError& e) {
    dialogs_.ShowMessage(this, MessageIcon::Error, title, ManifestErrorText(e, file, language_));
    return;
  }
  // `setChecked` does not emit `clicked`, so the panels are switched by the direct call.
  SpeedButton1->setChecked(true);
  SpeedButton1Click();
  // Colours without textures take what their models ask for from the kit, shown in the
  // wizard as the player would have chosen them; a model that does not read is left for
  // the plan below to name.
  const CodePage page = CodePageForSuffix(data_->TextDbSuffix);
  // One optional kit per colour, by index, so the draft below can pair each kit with its colour.
  std::vector<std::optional<ModelKit>> kits(car.Colours.size());
  for (std::size_t k = 0; k < car.Colours.size(); ++k) {
    NewColour& colour = car.Colours[k];
    if (!colour.TexturesFromKit) continue;
    try {
      kits[k] = ReadModelKit(colour.ModelFile, folder_.Folder, page);
    } catch (const Error&) {
      continue;
    }
    colour.Textures = kits[k]->Found;
    colour.TexturesFromKit = false;
  }
  CarDraft draft = DraftFromCar(car, page);
  // Only colours the wizard has room for, `kMaxColours`, get their model chosen from the kit.
  for (std::size_t k = 0; k < kits.size() && k < kMaxColours; ++k)
    if (kits[k]) ChooseModel(draft, static_cast<int>(k), car.Colours[k].ModelFile, *kits[k]);
  draft.Backups = GroupBox1->Draft().Backups;  // the player's choice, not the car's
  GroupBox1->SetDraft(draft);
  // Checked as "Add car" will check it, so the field to correct is named now; the plan
  // is kept for "Add car" while the car and the game stay as they are.
  openedCar_.reset();
  try {
    // Kept for `Button17Click`, which reuses it while the car and the folder stay the same.
    ChangePlan plan = PlanAddCar(*data_, folder_.Folder, car);
    openedCar_.emplace(OpenedCar{std::move(car), std::move(plan)});
  } catch (const Error& e) {
    dialogs_.ShowMessage(this, MessageIcon::Warning, title,
                         TextFor(OpenCarText::OpenedCarToCorrect, language_)
                             .arg(FileNameText(file), ReasonText(e.Info(), language_)));
  }
}

namespace {

// The manifest file or folder that a drag brings, if it brings one.
QString DroppedCar(const QMimeData* data) {
  // Exactly one local URL. A folder counts when it holds `car.json`, and a file counts when its
  // name ends in ".json" in any case, so "Car.JSON" is accepted.
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return {};
  const QString path = url.toLocalFile();
  const QFileInfo info(path);
  if (info.isDir() ? QFileInfo(QDir(path).filePath(QStringLiteral("car.json"))).isFile()
                   : info.isFile() && path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
    return path;
  return {};
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Without acceptance, no drop is offered to the window.
  if (!DroppedCar(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  // Checked again at the drop, since the files may have changed since the drag entered.
  const QString path = DroppedCar(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  Guarded([this, path] { OpenCar(path); });
}

void TForm1::Button17Click() {
  // The names and the draft are read before the run, because the reload empties the wizard.
  const UiTexts& t = Texts().Texts;
  const QString car = GroupBox1->CarName();
  const QString maker = GroupBox1->ManufacturerName();
  const CarDraft draft = GroupBox1->Draft();
  const bool added = RunOperation({
      .Plan =
          [this](const GameData& loaded) {
            NewCar input = GroupBox1->Car();
            // The kept plan is taken out here, so it serves at most one attempt.
            std::optional<OpenedCar> opened = std::exchange(openedCar_, std::nullopt);
            const fs::path folder = folder_.Folder;
            // The plan that checked an opened car is the plan, unless the player changed it.
            if (opened && opened->Car == input && opened->Plan.GameFolder == folder)
              return std::move(opened->Plan);
            return PlanAddCar(loaded, folder, input);
          },
      .Backups = GroupBox1->Backups(),
      .Done = {t.MsgCarAddedTitle,
               t.MsgCarAddedPart1 + car + t.MsgCarAddedPart2 + maker + t.MsgCarAddedPart3},
      .Failed = {t.MsgCarNotAddedTitle,
                 t.MsgCarNotAddedPart1 + car + t.MsgCarNotAddedPart2 + maker + t.MsgCarNotAddedPart3},
  });
  // The reload emptied the wizard; a failed add gives the player back what was entered.
  if (!added && data_) GroupBox1->SetDraft(draft);
}

void TForm1::Button25Click() {
  const UiTexts& t = Texts().Texts;
  // The numbers count from 1, as the export's check for none selected shows.
  const int number = GroupBox5->CurrentRow();
  const QString car = GroupBox5->CarName(number);
  const bool backups = GroupBox5->Backups();
  // False only when the chosen car is the last, its number equal to `CarCount`; the question tells
  // the player about renumbering from this.
  const bool renumbers = number < GroupBox5->CarCount();
  RunOperation({
      .Plan = [this,
               number](const GameData& loaded) { return PlanRemoveCar(loaded, folder_.Folder, number); },
      .Backups = backups,
      .Confirm =
          [=, this](ChangePlan& plan) {
            const OptionAnswer answer = dialogs_.AskWithOption(
                this, MessageIcon::Warning, SafetyTextFor(SafetyText::DeleteTitle, language_),
                DeleteCarQuestion(plan, number, car, renumbers, backups, language_),
                DeleteTexturesOption(plan, language_), false);
            // A ticked option plans the removal again with the fourth argument true; `plan` is a
            // reference, so `RunOperation` runs this new plan.
            if (answer.Yes && answer.Option) plan = PlanRemoveCar(*data_, folder_.Folder, number, true);
            return answer.Yes;
          },
      .Done = {t.MsgCarRemovedTitle, t.MsgCarRemovedPart1 + car + t.MsgCarRemovedPart2},
      .Failed = {t.MsgCarNotRemovedTitle, t.MsgCarNotRemovedPart1 + car + t.MsgCarNotRemovedPart2},
  });
}

void TForm1::Button27Click() {
  const int number = GroupBox5->CurrentRow();
  // A number below 1 means no car is chosen.
  if (busy_ || !data_ || number < 1) return;
  const QString car = GroupBox5->CarName(number);
  const auto text = [this](OpenCarText t) { return TextFor(t, language_); };
  // Beside the game, not inside it: a kit in the game folder would be the game's files.
  const QString start = QString::fromStdU16String(folder_.Folder.parent_path().u16string());
  const QString chosen = dialogs_.ChooseFolder(this, text(OpenCarText::ExportFolderPrompt), start);
  if (chosen.isEmpty()) return;
  const fs::path kit(chosen.toStdU16String());
  // The whole folder, as chosen: a reason may name only its last part.
  const QString notExported = text(OpenCarText::CarNotExported).arg(car, QDir::toNativeSeparators(chosen));
  try {
    // A colour without a name gets the localised placeholder in the kit.
    const CarExport exported = PlanExportCar(*data_, folder_.Folder, number,
                                             {.Colour = text(OpenCarText::UnnamedColour).toStdString()});
    WriteKit(exported, kit);
    QString message = text(OpenCarText::CarExported)
                          .arg(car, QDir::toNativeSeparators(chosen), QString::number(exported.Files.size()));
    if (!exported.TexturesFromGame.empty()) {
      QStringList names;
      for (const std::string& name : exported.TexturesFromGame) names.append(QString::fromStdString(name));
      message += QStringLiteral("\n\n") + text(OpenCarText::TexturesFromGame) + NameList(names, language_);
    }
    // A blank line separates the notes from the text above.
    if (!exported.Notes.empty()) message += u'\n';
    for (const ExportNote& note : exported.Notes)
      message += u'\n' + ExportNoteText(note, folder_.Folder, language_);
    dialogs_.ShowMessage(this, MessageIcon::Information, text(OpenCarText::ExportCarTitle), message);
  } catch (const Error& e) {
    // The game was only read, so "nothing changed" would say nothing; the reason is all.
    dialogs_.ShowMessage(this, MessageIcon::Error, text(OpenCarText::ExportCarTitle),
                         notExported + QStringLiteral("\n\n") + ReasonText(e.Info(), language_));
  } catch (const std::exception& e) {
    dialogs_.ShowMessage(this, MessageIcon::Error, text(OpenCarText::ExportCarTitle),
                         notExported + QStringLiteral("\n\n") + FailureText(e, language_));
  }
  FocusShownMode();
}

// `TypedName` is what the player typed and serves the messages; `Name` is read only when the plan
// runs.
void TForm1::Button1Click() {
  const UiTexts& t = Texts().Texts;
  const QString name = GroupBox2->TypedName();
  const bool added = RunOperation({
      .Plan =
          [this](const GameData& loaded) {
            return PlanAddManufacturer(loaded, folder_.Folder, GroupBox2->Name());
          },
      .Backups = GroupBox2->Backups(),
      .Done = {t.MsgMakerAddedTitle, t.MsgMakerAddedPart1 + name + t.MsgMakerAddedPart2},
      .Failed = {t.MsgMakerNotAddedTitle, t.MsgMakerNotAddedPart1 + name + t.MsgMakerNotAddedPart2},
  });
  // The reload emptied the field; a refused name is given back for correcting.
  if (!added && data_) GroupBox2->SetTypedName(name);
}

void TForm1::MM12Click() {
  // `restore` is shared: the plan fills it, and the question reads it afterwards.
  const auto text = [this](RestoreText t) { return TextFor(t, language_); };
  // The plan reads the backups; the question lists what it read.
  auto restore = std::make_shared<BackupRestore>();
  RunOperation({
      .Plan =
          [this, restore](const GameData&) {
            FileLayer files;
            *restore = PlanRestoreBackup(folder_, files);
            return std::move(restore->Plan);
          },
      // The tables as they are become the backups, so a restore can be undone by another.
      .Backups = true,
      .Confirm =
          [this, restore, text](const ChangePlan& plan) {
            QStringList items;
            // Backup `k` pairs with plan table `k`, and the loop stops at the shorter list; a
            // table the restore would not change is listed as such.
            for (std::size_t k = 0; k < restore->Tables.size() && k < plan.Tables.size(); ++k) {
              const TableBackup& b = restore->Tables[k];
              items.append(
                  text(plan.Tables[k].Changes() ? RestoreText::RestoreTable : RestoreText::RestoreSame)
                      .arg(FileNameText(b.Table), FileNameText(b.Backup),
                           FileDateText(b.Modified, language_)));
            }
            const auto shown = [&](const std::filesystem::path& file) {
              return GameFileText(file, plan.GameFolder);
            };
            // One line per file, worded by what the restore does with it: put back, removed,
            // renamed back, or kept for the reason its kind gives.
            for (const FileRestore& f : restore->Files) {
              switch (f.Kind) {
                case FileRestoreKind::PutBack:
                  items.append(text(RestoreText::RestoreFilePutBack).arg(shown(f.File)));
                  break;
                case FileRestoreKind::Removed:
                  items.append(text(RestoreText::RestoreFileRemoved).arg(shown(f.File)));
                  break;
                case FileRestoreKind::RenamedBack:
                  items.append(text(RestoreText::RestoreFileRenamedBack).arg(shown(f.File), shown(f.From)));
                  break;
                case FileRestoreKind::KeptChanged:
                  items.append(text(RestoreText::RestoreFileKeptChanged).arg(shown(f.File)));
                  break;
                case FileRestoreKind::KeptOccupied:
                  items.append(text(RestoreText::RestoreFileKeptOccupied).arg(shown(f.File)));
                  break;
                case FileRestoreKind::KeptNeeded:
                  items.append(text(RestoreText::RestoreFileKeptNeeded).arg(shown(f.File), shown(f.From)));
                  break;
              }
            }
            for (const TableBackup& b : restore->Older)
              items.append(text(RestoreText::RestoreOlderBackup)
                               .arg(FileNameText(b.Backup), FileDateText(b.Modified, language_)));
            QString question = text(RestoreText::RestoreQuestion) + NameList(items, language_);
            // Added when `WithoutSet` is set in the restore, as a separate paragraph.
            if (restore->WithoutSet)
              question += QStringLiteral("\n\n") + text(RestoreText::RestoreWithoutSet);
            // Defaults to No, and the question ends by saying the present tables become the
            // backups.
            return dialogs_.Ask(this, MessageIcon::Question, text(RestoreText::RestoreTitle),
                                question + QStringLiteral("\n\n") + text(RestoreText::RestoreKeepsNow),
                                false);
          },
      .Done = {text(RestoreText::RestoredTitle), text(RestoreText::Restored)},
      .Failed = {text(RestoreText::RestoreFailedTitle), text(RestoreText::RestoreFailed)},
  });
}

// The folder in the field, whether it loads or not: a folder that does not load is when
// the report helps most.
void TForm1::MM13Click() {
  // Reads the field's text, not `folder_`, so the check needs neither the folder check nor a load.
  FileLayer files;
  const HealthReport report = CheckGame(Utf8Path(AdvDirectoryEdit1->text().toStdString()), files);
  const ReportText text = HealthReportText(report, language_);
  // A folder that is not a game folder counts as damaged too, and the report then carries the
  // warning icon.
  const bool damaged = !report.IsGameFolder || report.Count(Severity::Damage) > 0;
  dialogs_.ShowReport(this, damaged ? MessageIcon::Warning : MessageIcon::Information,
                      TextFor(CheckText::CheckTitle, language_), text.Summary, text.Details);
}

}  // namespace vehiquo::app
