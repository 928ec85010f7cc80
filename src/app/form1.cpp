#include "app/form1.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "app/panels/addcarpanel.h"
#include "core/ops/newcar.h"
#include "core/change/transaction.h"
#include "app/dialogs.h"
#include "app/form5.h"
#include "core/files/fileio.h"
#include "core/game/registry.h"
#include "core/ops/addmanufacturer.h"
#include "app/panels/manufacturerpanel.h"
#include "app/panels/deletecarpanel.h"
#include "core/ops/removecar.h"

namespace vehiquo::app {
namespace fs = std::filesystem;

namespace {

constexpr int kClientWidth = 674;
constexpr int kClientHeight = 452;

QString FromPath(const fs::path& path) {
  return QString::fromStdU16String(path.u16string());
}
fs::path ToPath(const QString& text) {
  return fs::path(text.toStdU16String());
}

void SetupGrid(QTableView* grid, int idWidth) {
  grid->horizontalHeader()->resizeSection(0, 30);
  grid->horizontalHeader()->resizeSection(1, idWidth);
  grid->setColumnHidden(1, idWidth == 0);
  grid->horizontalHeader()->setStretchLastSection(true);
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
  connect(GroupBox1->Button17, &QPushButton::clicked, this, [this] { Guarded([this] { Button17Click(); }); });
  connect(GroupBox5->Button25, &QPushButton::clicked, this, [this] { Guarded([this] { Button25Click(); }); });
  connect(GroupBox2->Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
  connect(GroupBox2->Edit1, &QLineEdit::textChanged, this,
          [this] { GroupBox2->Edit1Change(GroupBox4->Manufacturers->rowCount() + 1); });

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
  QComboBox* translated[] = {GroupBox1->ComboBox6, GroupBox1->ComboBox7, GroupBox1->ComboBox9,
                             GroupBox1->ComboBox10, GroupBox1->ComboBox11};
  int remembered[5];
  for (int i = 0; i < 5; ++i) remembered[i] = translated[i]->currentIndex();
  language_ = static_cast<Language>(index);
  ApplyLanguage(TextsFor(language_));
  languageApplied_ = true;
  for (int i = 0; i < 5; ++i) translated[i]->setCurrentIndex(remembered[i]);
  Timer1Timer();
}

void TForm1::ApplyLanguage(const LanguageTexts& texts) {
  const QString title = texts.Texts.ProgramName + u' ' + texts.Texts.ProgramVersion;
  QApplication::setApplicationDisplayName(title);
  setWindowTitle(title);
  Form5->ApplyLanguage(texts);
  for (auto it = texts.Captions.cbegin(); it != texts.Captions.cend(); ++it) {
    // Looked up in this window only: the About window has a Button1 of its own.
    QObject* control = centralWidget()->findChild<QObject*>(it.key());
    if (!control) control = menuBar()->findChild<QObject*>(it.key());
    if (auto* label = qobject_cast<QLabel*>(control))
      label->setText(it.value());
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
      button->setText(it.value());
    else if (auto* group = qobject_cast<QGroupBox*>(control))
      group->setTitle(it.value());
    else if (auto* menu = qobject_cast<QMenu*>(control))
      menu->setTitle(it.value());
    else if (auto* action = qobject_cast<QAction*>(control))
      action->setText(it.value());
  }
  for (auto it = texts.ListItems.cbegin(); it != texts.ListItems.cend(); ++it) {
    auto* list = findChild<QComboBox*>(it.key());
    if (!list) continue;
    for (int i = 0; i < list->count() && i < it.value().size(); ++i) list->setItemText(i, it.value()[i]);
  }
  GroupBox5->Cars->SetHeadings(texts.GridHeadings.value(QStringLiteral("StringGrid1")));
  TextRows->SetHeadings(texts.GridHeadings.value(QStringLiteral("StringGrid2")));
  GroupBox4->Manufacturers->SetHeadings(texts.GridHeadings.value(QStringLiteral("StringGrid3")));
  GroupBox1->ApplyLanguage(texts);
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
  GroupBox5->Cars->Clear();
  TextRows->Clear();
  GroupBox4->Manufacturers->Clear();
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
  QVector<QStringList> cars;
  QStringList carNames;
  cars.reserve(static_cast<qsizetype>(loaded.Cars.size()));
  for (std::size_t k = 0; k < loaded.Cars.size(); ++k) {
    const QString name = GameText(loaded.Cars[k]);
    cars.append({QString::number(k + 1), QString(), name});
    carNames.append(name);
  }
  GroupBox5->Cars->SetRows(std::move(cars));
  SetupGrid(GroupBox5->StringGrid1, 0);
  for (QComboBox* list : {GroupBox1->ComboBox4, GroupBox1->ComboBox5, GroupBox1->ComboBox8}) {
    list->clear();
    list->addItems(carNames);
  }

  QVector<QStringList> texts;
  texts.reserve(static_cast<qsizetype>(loaded.Texts.Entries.size()));
  for (std::size_t k = 0; k < loaded.Texts.Entries.size(); ++k)
    texts.append({QString::number(k + 1), QString::number(loaded.Texts.Entries[k].Id),
                  GameText(loaded.Texts.Entries[k].Text)});
  TextRows->SetRows(std::move(texts));
  SetupGrid(StringGrid2, 55);

  QStringList vehicles;
  vehicles.reserve(static_cast<qsizetype>(loaded.VehicleNames.size()));
  for (const std::string& name : loaded.VehicleNames) vehicles.append(GameText(name));
  GroupBox1->ComboBox3->clear();
  GroupBox1->ComboBox3->addItems(vehicles);

  // One row per menu item; an item whose text is missing stays an empty row.
  GroupBox1->ComboBox1->clear();
  QVector<QStringList> makers(loaded.Manufacturers.ItemCount, QStringList{QString(), QString(), QString()});
  for (const ManufacturerEntry& maker : loaded.Manufacturers.Entries) {
    GroupBox1->ComboBox1->addItem(GameText(maker.Name));
    makers[maker.Position - 1] = {QString::number(maker.Position), QString(), GameText(maker.Name)};
  }
  GroupBox4->Manufacturers->SetRows(std::move(makers));
  SetupGrid(GroupBox4->StringGrid3, 0);
}

void TForm1::EnterNotLoadedState() {
  AddCarPanel& w = *GroupBox1;
  w.Button22->show();
  w.Button23->show();
  for (QWidget* b : {static_cast<QWidget*>(w.Button19), static_cast<QWidget*>(w.Button20),
                     static_cast<QWidget*>(w.Button17), static_cast<QWidget*>(w.Button21)})
    b->hide();
  for (QToolButton* b : {SpeedButton3, SpeedButton2, SpeedButton1}) b->setEnabled(false);
  w.Panel2->hide();
  w.Panel3->hide();
  w.Panel1->show();
  QComboBox* lists[] = {w.ComboBox1, w.ComboBox2, w.ComboBox3, w.ComboBox4,  w.ComboBox5, w.ComboBox6,
                        w.ComboBox7, w.ComboBox8, w.ComboBox9, w.ComboBox10, w.ComboBox11};
  for (QComboBox* list : lists) list->setCurrentIndex(-1);
  for (QComboBox* list : {w.ComboBox1, w.ComboBox2, w.ComboBox3, w.ComboBox6, w.ComboBox7, w.ComboBox9,
                          w.ComboBox10, w.ComboBox11})
    list->setEnabled(false);
  for (QLabel* label : {w.Label1, w.Label2, w.Label7, w.Label8, w.Label13, GroupBox2->Label9,
                        GroupBox4->Label10, w.Label26, w.Label28, w.Label29, w.Label33, w.Label35, w.Label36,
                        w.Label37, GroupBox5->Label38, GroupBox2->Label39})
    label->setEnabled(false);
  std::vector<QLineEdit*> fields = {GroupBox2->Edit1, w.Edit16, w.Edit18};
  fields.insert(fields.end(), w.CarData.begin(), w.CarData.end());
  for (QLineEdit* field : fields) field->clear();
  for (QLineEdit* field : fields) field->setEnabled(false);
  w.Button22->setEnabled(false);
  w.Button23->setEnabled(false);
  for (FileField* field : w.ModelFields) field->clear();
  for (FileField* field : w.TextureFields) field->clear();
  w.Edit15->clear();
  for (QLineEdit* field : w.ColourNames) field->clear();
  for (QListWidget* list : w.TextureLists) list->clear();
  w.Edit14->clear();
  w.Edit19->clear();
  w.RadioButton1->setChecked(true);
  w.RadioButton3->setChecked(true);
  DeleteCarPanel& d = *GroupBox5;
  for (QRadioButton* option : {d.RadioButton5, d.RadioButton6, d.RadioButton7, d.RadioButton8}) {
    UncheckRadio(option);
    option->setEnabled(false);
  }
  d.StringGrid1->setEnabled(false);
  GroupBox4->StringGrid3->setEnabled(false);
  for (QPushButton* b : {GroupBox2->Button1, GroupBox4->Button2, d.Button25, d.Button28})
    b->setEnabled(false);
  d.Edit32->clear();
  d.Edit32->setEnabled(false);
  for (QCheckBox* box : {d.CheckBox2, GroupBox2->CheckBox3, GroupBox4->CheckBox4}) box->setEnabled(false);
}

void TForm1::EnterLoadedState() {
  AddCarPanel& w = *GroupBox1;
  DeleteCarPanel& d = *GroupBox5;
  for (QComboBox* list : {w.ComboBox1, w.ComboBox2, w.ComboBox3, w.ComboBox6, w.ComboBox7, w.ComboBox9,
                          w.ComboBox10, w.ComboBox11})
    list->setEnabled(true);
  for (QComboBox* list : {w.ComboBox1, w.ComboBox2, w.ComboBox3, w.ComboBox4, w.ComboBox5, w.ComboBox7,
                          w.ComboBox8, w.ComboBox10})
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
  for (QComboBox* list : {w.ComboBox6, w.ComboBox9, w.ComboBox11})
    list->setCurrentIndex(list->count() > 1 ? 1 : -1);
  for (QLabel* label :
       {w.Label1, w.Label2, w.Label7, w.Label8, GroupBox2->Label9, GroupBox4->Label10, w.Label13, w.Label26,
        w.Label28, w.Label29, w.Label33, w.Label35, w.Label36, w.Label37, d.Label38})
    label->setEnabled(true);
  w.Edit16->setEnabled(true);
  w.Edit18->setEnabled(true);
  for (QLineEdit* field : w.CarData) field->setEnabled(true);
  d.StringGrid1->setEnabled(true);
  d.SetCurrentRow(1);
  GroupBox4->StringGrid3->setEnabled(true);
  if (GroupBox4->Manufacturers->rowCount() > 0)
    GroupBox4->StringGrid3->setCurrentIndex(GroupBox4->Manufacturers->index(0, 2));
  for (QWidget* c : std::initializer_list<QWidget*>{d.Button25, d.Button28, d.Edit32, d.RadioButton5,
                                                    d.RadioButton6, d.RadioButton7, d.RadioButton8})
    c->setEnabled(true);
  UncheckRadio(d.RadioButton5);
  UncheckRadio(d.RadioButton7);
  d.RadioButton6->setChecked(true);
  d.RadioButton8->setChecked(true);
  for (QWidget* c : std::initializer_list<QWidget*>{d.CheckBox2, GroupBox4->CheckBox4, GroupBox2->Label39,
                                                    GroupBox2->CheckBox3, GroupBox2->Edit1})
    c->setEnabled(true);
  const int carRows = d.Cars->rowCount() + 1;
  if (carRows < 3) {
    for (QWidget* c : std::initializer_list<QWidget*>{d.StringGrid1, d.Button25, d.Button28, d.CheckBox2,
                                                      d.Edit32, d.Label38})
      c->setEnabled(false);
    for (QRadioButton* option : {d.RadioButton5, d.RadioButton6, d.RadioButton7, d.RadioButton8}) {
      UncheckRadio(option);
      option->setEnabled(false);
    }
  }
  const int makerRows = GroupBox4->Manufacturers->rowCount() + 1;
  if (makerRows < 3)
    for (QWidget* c : std::initializer_list<QWidget*>{GroupBox4->StringGrid3, GroupBox4->Button2,
                                                      GroupBox4->CheckBox4, GroupBox4->Label10})
      c->setEnabled(false);
  if (makerRows > 32)
    for (QWidget* c :
         std::initializer_list<QWidget*>{GroupBox2->Label39, GroupBox2->Edit1, GroupBox2->Button1,
                                         GroupBox2->CheckBox3, GroupBox2->Label9})
      c->setEnabled(false);
  for (QToolButton* b : {SpeedButton3, SpeedButton2, SpeedButton1}) b->setEnabled(true);
  w.Panel2->hide();
  w.Panel3->hide();
  w.Panel1->show();
  GroupBox4->CheckBox4->setEnabled(false);
  GroupBox4->Label10->setEnabled(false);
}

std::string TForm1::ToGameText(const QString& text) const {
  return FromUtf8(text.toStdString(), data_ ? CodePageForSuffix(data_->TextDbSuffix) : GamePage());
}

QString TForm1::RunOperation(const std::function<ChangePlan(const GameData&)>& plan, bool backups) {
  if (!data_) return QStringLiteral("no game data is loaded");
  try {
    const ChangePlan change = plan(*data_);
    FileLayer files;
    RunTransaction(change, files, {.Backups = backups});
    return {};
  } catch (const RollbackFailedError& e) {
    return QString::fromStdString(e.what()) +
           QStringLiteral("\nThe game folder needs recovery: vehiquo-cli recover \"%1\"")
               .arg(AdvDirectoryEdit1->text());
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what()) + QStringLiteral("\nNothing was changed.");
  }
}

void TForm1::Button17Click() {
  if (busy_ || !data_) return;
  busy_ = true;
  AddCarPanel& w = *GroupBox1;
  const QString carName = w.Edit16->text();
  const QString maker = w.ComboBox1->currentText();
  const QString failure = RunOperation(
      [&](const GameData& loaded) {
        NewCar car;
        car.CarName = ToGameText(carName);
        car.ModelName = ToGameText(w.Edit18->text());
        car.Manufacturer = w.ComboBox1->currentIndex();
        car.TemplateVehicle = w.ComboBox3->currentIndex();
        const int colours = w.ColourCount();
        for (int k = 0; k < colours; ++k) {
          NewColour colour{ToGameText(w.ColourNames[k]->text()), ToPath(w.ModelFields[k]->text()), {}};
          for (int i = 0; i < w.TextureLists[k]->count(); ++i)
            colour.Textures.push_back(ToPath(w.TextureLists[k]->item(i)->text()));
          car.Colours.push_back(std::move(colour));
        }
        if (!w.Edit15->text().isEmpty())
          for (int i = 0; i < w.TextureLists[5]->count(); ++i)
            car.CommonTextures.push_back(ToPath(w.TextureLists[5]->item(i)->text()));
        car.Explosion = w.RadioButton1->isChecked()   ? ExplosionChoice::OwnFile
                        : w.RadioButton2->isChecked() ? ExplosionChoice::ExistingCar
                                                      : ExplosionChoice::Template;
        car.ExplosionFile = ToPath(w.Edit14->text());
        car.ExplosionCar = w.ComboBox4->currentIndex() + 1;
        car.Preview = w.RadioButton3->isChecked()   ? PreviewChoice::OwnFile
                      : w.RadioButton4->isChecked() ? PreviewChoice::ExistingCar
                                                    : PreviewChoice::None;
        car.PreviewFile = ToPath(w.Edit19->text());
        car.PreviewCar = w.ComboBox5->currentIndex() + 1;
        car.ShadowCar = w.ComboBox8->currentIndex() + 1;
        car.DriveWheels = static_cast<Drive>(w.ComboBox9->currentIndex());
        car.SteeringWheels = static_cast<Steering>(w.ComboBox10->currentIndex());
        car.HandbrakeWheels = static_cast<Handbrake>(w.ComboBox11->currentIndex());
        car.Convertible = w.ComboBox6->currentIndex() == 0;
        car.ExhaustFumes = static_cast<Exhaust>(w.ComboBox7->currentIndex());
        for (std::size_t i = 0; i < kCarDataLines; ++i) car.CarData[i] = ToGameText(w.CarData[i]->text());
        return PlanAddCar(loaded, Utf8Path(folder_.Folder), car);
      },
      w.CheckBox1->isChecked());
  const UiTexts& t = Texts().Texts;
  if (failure.isEmpty())
    dialogs_.ShowMessage(this, MessageIcon::Information, t.MsgCarAddedTitle,
                         t.MsgCarAddedPart1 + carName + t.MsgCarAddedPart2 + maker + t.MsgCarAddedPart3);
  else
    dialogs_.ShowMessage(this, MessageIcon::Error, t.MsgCarNotAddedTitle,
                         t.MsgCarNotAddedPart1 + carName + t.MsgCarNotAddedPart2 + maker +
                             t.MsgCarNotAddedPart3 + QStringLiteral("\n\n") + failure);
  busy_ = false;
  Button26Click();
}

void TForm1::Button25Click() {
  if (busy_ || !data_) return;
  busy_ = true;
  const int row = GroupBox5->CurrentRow();
  const QString carName = GroupBox5->Cars->Rows().value(row - 1).value(2);
  const QString failure = RunOperation(
      [&](const GameData& loaded) { return PlanRemoveCar(loaded, Utf8Path(folder_.Folder), row); },
      GroupBox5->CheckBox2->isChecked());
  const UiTexts& t = Texts().Texts;
  if (failure.isEmpty())
    dialogs_.ShowMessage(this, MessageIcon::Information, t.MsgCarRemovedTitle,
                         t.MsgCarRemovedPart1 + carName + t.MsgCarRemovedPart2);
  else
    dialogs_.ShowMessage(
        this, MessageIcon::Error, t.MsgCarNotRemovedTitle,
        t.MsgCarNotRemovedPart1 + carName + t.MsgCarNotRemovedPart2 + QStringLiteral("\n\n") + failure);
  busy_ = false;
  Button26Click();
}

void TForm1::Button1Click() {
  if (busy_ || !data_) return;
  busy_ = true;
  const QString name = GroupBox2->Edit1->text();
  const QString failure = RunOperation(
      [&](const GameData& loaded) {
        return PlanAddManufacturer(loaded, Utf8Path(folder_.Folder), ToGameText(name));
      },
      GroupBox2->CheckBox3->isChecked());
  const UiTexts& t = Texts().Texts;
  if (failure.isEmpty())
    dialogs_.ShowMessage(this, MessageIcon::Information, t.MsgMakerAddedTitle,
                         t.MsgMakerAddedPart1 + name + t.MsgMakerAddedPart2);
  else
    dialogs_.ShowMessage(
        this, MessageIcon::Error, t.MsgMakerNotAddedTitle,
        t.MsgMakerNotAddedPart1 + name + t.MsgMakerNotAddedPart2 + QStringLiteral("\n\n") + failure);
  busy_ = false;
  Button26Click();
}

}  // namespace vehiquo::app
