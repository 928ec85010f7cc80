#include "app/panels/addcarpanel.h"
#include "app/texts/loading.h"
#include "app/texts/opencar.h"
#include "app/texts/safety.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/picture.h"
#include "app/texts/languages.h"

namespace vehiquo::app {
namespace {

QLabel* Label(QWidget* parent, const QString& name, int x, int y, int w = 150) {
  auto* label = Named<QLabel>(parent, name);
  label->setGeometry(x, y, w, 20);
  return label;
}

std::filesystem::path ToPath(const QString& text) {
  return std::filesystem::path(text.toStdU16String());
}

QComboBox* List(QWidget* parent, const QString& name, int x, int y, int w, int visibleItems) {
  auto* list = Named<QComboBox>(parent, name);
  list->setEditable(false);
  list->setMaxVisibleItems(visibleItems);
  // Some styles open the list over the whole screen unless told to keep to these lines.
  list->setStyleSheet(QStringLiteral("combobox-popup: 0;"));
  list->setGeometry(x, y, w, 22);
  return list;
}

}  // namespace

AddCarPanel::AddCarPanel(Dialogs& dialogs, QWidget* parent) : QGroupBox(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("GroupBox1"));
  setTitle(QStringLiteral("Auto hinzufügen"));
  Panel1 = Named<QWidget>(this, QStringLiteral("Panel1"));
  Panel2 = Named<QWidget>(this, QStringLiteral("Panel2"));
  Panel3 = Named<QWidget>(this, QStringLiteral("Panel3"));
  for (QWidget* page : {Panel1, Panel2, Panel3}) page->setGeometry(8, 18, 625, 228);

  auto button = [this](const QString& name, bool forward) {
    auto* b = Named<QPushButton>(this, name);
    b->setGeometry(forward ? 505 : 8, 252, forward ? 128 : 100, 28);
    return b;
  };
  Button23 = button(QStringLiteral("Button23"), false);
  Button22 = button(QStringLiteral("Button22"), true);
  Button20 = button(QStringLiteral("Button20"), false);
  Button19 = button(QStringLiteral("Button19"), true);
  Button21 = button(QStringLiteral("Button21"), false);
  Button17 = button(QStringLiteral("Button17"), true);
  // Between the Back and forward places.
  ReasonLine = Named<QLabel>(this, QStringLiteral("ReasonLine"));
  ReasonLine->setGeometry(116, 250, 381, 32);
  ReasonLine->setWordWrap(true);

  // Page 1: names on the left, car data below them, lists on the right.
  Label8 = Label(Panel1, QStringLiteral("Label8"), 0, 4, 136);
  Edit16 = Named<QLineEdit>(Panel1, QStringLiteral("Edit16"));
  Edit16->setGeometry(138, 4, 144, 22);
  Edit16->setMaxLength(32);
  Label13 = Label(Panel1, QStringLiteral("Label13"), 0, 32, 136);
  Edit18 = Named<QLineEdit>(Panel1, QStringLiteral("Edit18"));
  Edit18->setGeometry(138, 32, 144, 22);
  Edit18->setMaxLength(28);
  Label35 = Label(Panel1, QStringLiteral("Label35"), 0, 60, 136);
  for (int i = 0; i < 6; ++i) {
    CarData[i] = Named<QLineEdit>(Panel1, QStringLiteral("Edit%1").arg(25 + i));
    CarData[i]->setGeometry(138 + (i % 2) * 73, 60 + (i / 2) * 28, 71, 22);
  }
  Label29 = Label(Panel1, QStringLiteral("Label29"), 0, 204, 120);

  Label1 = Label(Panel1, QStringLiteral("Label1"), 288, 4, 204);
  ComboBox1 = List(Panel1, QStringLiteral("ComboBox1"), 494, 4, 131, 10);
  Label7 = Label(Panel1, QStringLiteral("Label7"), 288, 32, 204);
  ComboBox3 = List(Panel1, QStringLiteral("ComboBox3"), 494, 32, 131, 10);
  Label2 = Label(Panel1, QStringLiteral("Label2"), 288, 60, 204);
  ComboBox2 = List(Panel1, QStringLiteral("ComboBox2"), 494, 60, 60, 5);
  ComboBox2->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                       QStringLiteral("5")});
  Label33 = Label(Panel1, QStringLiteral("Label33"), 288, 88, 204);
  ComboBox9 = List(Panel1, QStringLiteral("ComboBox9"), 494, 88, 131, 3);
  Label36 = Label(Panel1, QStringLiteral("Label36"), 288, 116, 204);
  ComboBox10 = List(Panel1, QStringLiteral("ComboBox10"), 494, 116, 131, 4);
  Label37 = Label(Panel1, QStringLiteral("Label37"), 288, 144, 204);
  ComboBox11 = List(Panel1, QStringLiteral("ComboBox11"), 494, 144, 131, 4);
  Label26 = Label(Panel1, QStringLiteral("Label26"), 288, 172, 204);
  ComboBox6 = List(Panel1, QStringLiteral("ComboBox6"), 494, 172, 131, 2);
  Label28 = Label(Panel1, QStringLiteral("Label28"), 288, 200, 204);
  ComboBox7 = List(Panel1, QStringLiteral("ComboBox7"), 494, 200, 131, 4);
  ComboBox9->addItems({QStringLiteral("Front"), QStringLiteral("Heck"), QStringLiteral("Allrad")});
  ComboBox10->addItems({QStringLiteral("Vorderräder"), QStringLiteral("Hinterräder"),
                        QStringLiteral("Vorder- und Hinterräder")});
  ComboBox11->addItems({QStringLiteral("Vorderräder"), QStringLiteral("Hinterräder"),
                        QStringLiteral("Vorder- und Hinterräder"), QStringLiteral("Keine")});
  ComboBox6->addItems({QStringLiteral("Ja"), QStringLiteral("Nein")});
  ComboBox7->addItems({QStringLiteral("Weiß"), QStringLiteral("Schwarz"), QStringLiteral("Flammen"),
                       QStringLiteral("Keine")});

  // Page 2: one row per colour; placeholders sit exactly where the row's pickers sit.
  Label16 = Label(Panel2, QStringLiteral("Label16"), 70, 0, 140);
  Label27 = Label(Panel2, QStringLiteral("Label27"), 215, 0, 180);
  Label15 = Label(Panel2, QStringLiteral("Label15"), 400, 0, 200);
  for (int k = 0; k < 5; ++k) {
    const int y = 24 + k * 30;
    RowLabels[k] = Label(Panel2, QStringLiteral("Label%1").arg(17 + k), 0, y, 68);
    ColourNames[k] = Named<QLineEdit>(Panel2, QStringLiteral("Edit%1").arg(20 + k));
    ColourNames[k]->setGeometry(70, y, 140, 22);
    ModelFields[k] = new FileField(QStringLiteral("Edit%1").arg(4 + k), Panel2);
    ModelFields[k]->setGeometry(215, y, 180, 22);
    TextureFields[k] = new FileField(QStringLiteral("Edit%1").arg(9 + k), Panel2);
    TextureFields[k]->setGeometry(400, y, 225, 22);
  }
  for (int p = 0; p < 8; ++p) {
    Placeholders[p] = new FileField(QStringLiteral("AdvFileNameEdit%1").arg(p + 1), Panel2);
    const int row = p % 4 + 1;
    const bool texture = p >= 4;
    Placeholders[p]->setGeometry(texture ? 400 : 215, 24 + row * 30, texture ? 225 : 180, 22);
    Placeholders[p]->setEnabled(false);
    Placeholders[p]->hide();
  }
  Label6 = Label(Panel2, QStringLiteral("Label6"), 284, 180, 113);
  Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Edit15 = new FileField(QStringLiteral("Edit15"), Panel2);
  Edit15->setGeometry(400, 180, 225, 22);
  Label34 = Label(Panel2, QStringLiteral("Label34"), 0, 204, 120);
  for (int i = 0; i < 6; ++i) {
    TextureLists[i] = Named<QListWidget>(Panel2, QStringLiteral("ListBox%1").arg(i + 1));
    TextureLists[i]->hide();
  }

  // Page 3: two independent option pairs and the shadow model.
  Label5 = Label(Panel3, QStringLiteral("Label5"), 0, 4, 200);
  RadioButton1 = Named<QRadioButton>(Panel3, QStringLiteral("RadioButton1"));
  RadioButton1->setGeometry(10, 28, 220, 22);
  Edit14 = new FileField(QStringLiteral("Edit14"), Panel3);
  Edit14->setGeometry(240, 28, 385, 22);
  AdvFileNameEdit9 = new FileField(QStringLiteral("AdvFileNameEdit9"), Panel3);
  AdvFileNameEdit9->setGeometry(240, 28, 385, 22);
  AdvFileNameEdit9->setEnabled(false);
  AdvFileNameEdit9->hide();
  RadioButton2 = Named<QRadioButton>(Panel3, QStringLiteral("RadioButton2"));
  RadioButton2->setGeometry(10, 54, 220, 22);
  ComboBox4 = List(Panel3, QStringLiteral("ComboBox4"), 240, 54, 385, 10);
  Label14 = Label(Panel3, QStringLiteral("Label14"), 0, 86, 200);
  // The preview's fields and those below them leave the right for the picture.
  RadioButton3 = Named<QRadioButton>(Panel3, QStringLiteral("RadioButton3"));
  RadioButton3->setGeometry(10, 110, 220, 22);
  Edit19 = new FileField(QStringLiteral("Edit19"), Panel3);
  Edit19->setGeometry(240, 110, 230, 22);
  AdvFileNameEdit10 = new FileField(QStringLiteral("AdvFileNameEdit10"), Panel3);
  AdvFileNameEdit10->setGeometry(240, 110, 230, 22);
  AdvFileNameEdit10->setEnabled(false);
  AdvFileNameEdit10->hide();
  RadioButton4 = Named<QRadioButton>(Panel3, QStringLiteral("RadioButton4"));
  RadioButton4->setGeometry(10, 136, 220, 22);
  ComboBox5 = List(Panel3, QStringLiteral("ComboBox5"), 240, 136, 230, 10);
  PreviewImage = new PictureFrame(QStringLiteral("PreviewImage"), Panel3);
  PreviewImage->setGeometry(478, 86, 147, 136);
  Label31 = Label(Panel3, QStringLiteral("Label31"), 0, 170, 230);
  ComboBox8 = List(Panel3, QStringLiteral("ComboBox8"), 240, 170, 230, 9);
  CheckBox1 = Named<QCheckBox>(Panel3, QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(240, 200, 200, 22);
  CheckBox1->setChecked(true);
  Label30 = Label(Panel3, QStringLiteral("Label30"), 0, 204, 120);
  auto* explosion = new QButtonGroup(this);
  explosion->addButton(RadioButton1);
  explosion->addButton(RadioButton2);
  auto* preview = new QButtonGroup(this);
  preview->addButton(RadioButton3);
  preview->addButton(RadioButton4);
  RadioButton1->setChecked(true);
  RadioButton3->setChecked(true);
  ComboBox4->setEnabled(false);
  ComboBox5->setEnabled(false);

  // Designed state: no list has a selection before a load, page 1 inputs are disabled,
  // pages 2 and 3 hidden.
  for (QComboBox* list : {ComboBox2, ComboBox9, ComboBox10, ComboBox11, ComboBox6, ComboBox7})
    list->setCurrentIndex(-1);
  for (QWidget* w : std::initializer_list<QWidget*>{
           Label8,    Label13,   Label35,    Label1,     Label7,    Label2,    Label33,   Label36,
           Label37,   Label26,   Label28,    Label29,    Edit16,    Edit18,    ComboBox1, ComboBox3,
           ComboBox2, ComboBox9, ComboBox10, ComboBox11, ComboBox6, ComboBox7, Button22,  Button23})
    w->setEnabled(false);
  for (QLineEdit* e : CarData) e->setEnabled(false);
  Button17->setEnabled(false);
  ShowPage(1);

  connect(Edit16, &QLineEdit::textChanged, this, &AddCarPanel::Edit16Change);
  // Enter in a typed field presses the page's forward button, when it may be pressed.
  const auto pressWhenReady = [](QPushButton* forward) {
    return [forward] {
      if (forward->isVisible() && forward->isEnabled()) forward->click();
    };
  };
  for (QLineEdit* field : {Edit16, Edit18})
    connect(field, &QLineEdit::returnPressed, this, pressWhenReady(Button22));
  for (QLineEdit* field : CarData) connect(field, &QLineEdit::returnPressed, this, pressWhenReady(Button22));
  for (QLineEdit* field : ColourNames)
    connect(field, &QLineEdit::returnPressed, this, pressWhenReady(Button19));
  SetTabOrder();
  connect(Edit18, &QLineEdit::textChanged, this, &AddCarPanel::Edit18Change);
  connect(Button22, &QPushButton::clicked, this, &AddCarPanel::Button22Click);
  connect(Button20, &QPushButton::clicked, this, &AddCarPanel::Button20Click);
  connect(Button19, &QPushButton::clicked, this, &AddCarPanel::Button19Click);
  connect(Button21, &QPushButton::clicked, this, &AddCarPanel::Button21Click);
  connect(Button17, &QPushButton::clicked, this, &AddCarPanel::Submitted);
  for (int k = 0; k < 5; ++k) {
    connect(ColourNames[k], &QLineEdit::textChanged, this, &AddCarPanel::Page2Change);
    connect(ModelFields[k], &FileField::textChanged, this, &AddCarPanel::Page2Change);
    connect(TextureFields[k], &FileField::textChanged, this, &AddCarPanel::Page2Change);
    connect(ModelFields[k], &FileField::browseClicked, this,
            [this, k] { ModelFieldClickBtn(ModelFields[k]); });
    connect(TextureFields[k], &FileField::browseClicked, this, [this, k] { TextureFieldClickBtn(k); });
  }
  connect(Edit15, &FileField::browseClicked, this, [this] { TextureFieldClickBtn(5); });
  connect(Edit14, &FileField::browseClicked, this, [this] { ModelFieldClickBtn(Edit14); });
  connect(Edit19, &FileField::browseClicked, this, &AddCarPanel::Edit19ClickBtn);
  connect(Edit14, &FileField::textChanged, this, &AddCarPanel::Edit14Change);
  connect(Edit19, &FileField::textChanged, this, &AddCarPanel::ShowPreview);
  connect(ComboBox5, &QComboBox::currentIndexChanged, this, &AddCarPanel::ShowPreview);
  // Checking a radio button, by the user or from code, runs its handler.
  connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton1Click();
  });
  connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton2Click();
  });
  connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton3Click();
  });
  connect(RadioButton4, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton4Click();
  });
}

void AddCarPanel::SetGame(const GameData& game, CodePage codePage) {
  codePage_ = codePage;
  loaded_ = true;
  auto shown = [codePage](const std::string& bytes) {
    return QString::fromStdString(ToUtf8(bytes, codePage));
  };
  QStringList carNames;
  carNames.reserve(static_cast<qsizetype>(game.Cars.size()));
  for (const std::string& name : game.Cars) carNames.append(shown(name));
  for (QComboBox* list : {ComboBox4, ComboBox5, ComboBox8}) {
    list->clear();
    list->addItems(carNames);
  }
  QStringList vehicles;
  vehicles.reserve(static_cast<qsizetype>(game.VehicleNames.size()));
  for (const std::string& name : game.VehicleNames) vehicles.append(shown(name));
  ComboBox3->clear();
  ComboBox3->addItems(vehicles);
  ComboBox1->clear();
  for (const ManufacturerEntry& maker : game.Manufacturers.Entries) ComboBox1->addItem(shown(maker.Name));

  for (QComboBox* list :
       {ComboBox1, ComboBox2, ComboBox3, ComboBox6, ComboBox7, ComboBox9, ComboBox10, ComboBox11})
    list->setEnabled(true);
  for (QComboBox* list :
       {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox7, ComboBox8, ComboBox10})
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
  for (QComboBox* list : {ComboBox6, ComboBox9, ComboBox11})
    list->setCurrentIndex(list->count() > 1 ? 1 : -1);
  for (QLabel* label : {Label1, Label2, Label7, Label8, Label13, Label26, Label28, Label29, Label33, Label35,
                        Label36, Label37})
    label->setEnabled(true);
  Edit16->setEnabled(true);
  Edit18->setEnabled(true);
  for (QLineEdit* field : CarData) field->setEnabled(true);
  ShowPage(1);
}

void AddCarPanel::SetGameFolder(const std::filesystem::path& folder) {
  gameFolder_ = folder;
  ShowPreview();
}

void AddCarPanel::Clear() {
  loaded_ = false;
  gameFolder_.clear();
  PreviewImage->Clear();
  ShowPage(1);
  // The previous game's names leave the lists.
  for (QComboBox* list : {ComboBox1, ComboBox3, ComboBox4, ComboBox5, ComboBox8}) list->clear();
  for (QComboBox* list : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7,
                          ComboBox8, ComboBox9, ComboBox10, ComboBox11})
    list->setCurrentIndex(-1);
  for (QComboBox* list :
       {ComboBox1, ComboBox2, ComboBox3, ComboBox6, ComboBox7, ComboBox9, ComboBox10, ComboBox11})
    list->setEnabled(false);
  for (QLabel* label : {Label1, Label2, Label7, Label8, Label13, Label26, Label28, Label29, Label33, Label35,
                        Label36, Label37})
    label->setEnabled(false);
  std::vector<QLineEdit*> fields = {Edit16, Edit18};
  fields.insert(fields.end(), CarData.begin(), CarData.end());
  for (QLineEdit* field : fields) field->clear();
  for (QLineEdit* field : fields) field->setEnabled(false);
  Button22->setEnabled(false);
  Button23->setEnabled(false);
  for (FileField* field : ModelFields) field->clear();
  for (FileField* field : TextureFields) field->clear();
  Edit15->clear();
  for (QLineEdit* field : ColourNames) field->clear();
  for (QListWidget* list : TextureLists) list->clear();
  Edit14->clear();
  Edit19->clear();
  RadioButton1->setChecked(true);
  RadioButton3->setChecked(true);
}

AddCarPanel::Entries AddCarPanel::SavedEntries() const {
  Entries entries;
  entries.Page = Panel3->isVisible() ? 3 : Panel2->isVisible() ? 2 : 1;
  for (const QLineEdit* field : {Edit16, Edit18}) entries.Texts.append(field->text());
  for (const QLineEdit* field : CarData) entries.Texts.append(field->text());
  for (const QLineEdit* field : ColourNames) entries.Texts.append(field->text());
  for (const FileField* field : ModelFields) entries.Texts.append(field->text());
  for (const FileField* field : TextureFields) entries.Texts.append(field->text());
  for (const FileField* field : {Edit15, Edit14, Edit19}) entries.Texts.append(field->text());
  for (const QComboBox* list : {ComboBox1, ComboBox3, ComboBox2, ComboBox9, ComboBox10, ComboBox11, ComboBox6,
                                ComboBox7, ComboBox4, ComboBox5, ComboBox8})
    entries.Choices.append(list->currentIndex());
  for (const QListWidget* list : TextureLists) {
    QStringList files;
    for (int i = 0; i < list->count(); ++i) files.append(list->item(i)->text());
    entries.Textures.append(files);
  }
  entries.OwnExplosion = RadioButton1->isChecked();
  entries.OwnPreview = RadioButton3->isChecked();
  entries.Backups = CheckBox1->isChecked();
  return entries;
}

void AddCarPanel::RestoreEntries(const Entries& entries) {
  // Page by page, through the pages' own handlers, so each page is laid out and its
  // rules run as when the player filled it.
  qsizetype t = 0;
  qsizetype c = 0;
  const auto text = [&] { return t < entries.Texts.size() ? entries.Texts[t++] : QString(); };
  const auto choose = [&](QComboBox* list) {
    const int index = c < entries.Choices.size() ? entries.Choices[c++] : -1;
    if (index < list->count()) list->setCurrentIndex(index);
  };
  for (QLineEdit* field : {Edit16, Edit18}) field->setText(text());
  for (QLineEdit* field : CarData) field->setText(text());
  for (QComboBox* list :
       {ComboBox1, ComboBox3, ComboBox2, ComboBox9, ComboBox10, ComboBox11, ComboBox6, ComboBox7})
    choose(list);
  if (entries.Page == 1) return;
  Button22Click();
  for (std::size_t k = 0; k < TextureLists.size() && k < static_cast<std::size_t>(entries.Textures.size());
       ++k) {
    TextureLists[k]->clear();
    TextureLists[k]->addItems(entries.Textures[static_cast<qsizetype>(k)]);
  }
  for (QLineEdit* field : ColourNames) field->setText(text());
  for (FileField* field : ModelFields) field->setText(text());
  for (FileField* field : TextureFields) field->setText(text());
  Edit15->setText(text());
  if (entries.Page == 2) return;
  Button19Click();
  (entries.OwnExplosion ? RadioButton1 : RadioButton2)->setChecked(true);
  (entries.OwnPreview ? RadioButton3 : RadioButton4)->setChecked(true);
  Edit14->setText(text());
  Edit19->setText(text());
  for (QComboBox* list : {ComboBox4, ComboBox5, ComboBox8}) choose(list);
  CheckBox1->setChecked(entries.Backups);
}

void AddCarPanel::SetCar(const NewCar& car) {
  const auto shown = [this](const std::string& bytes) {
    return QString::fromStdString(ToUtf8(bytes, codePage_));
  };
  const auto files = [](const std::vector<std::filesystem::path>& paths) {
    QStringList list;
    for (const std::filesystem::path& path : paths) list.append(QString::fromStdU16String(path.u16string()));
    return list;
  };
  const auto file = [&files](const std::filesystem::path& path) { return files({path}).front(); };
  // Page by page through the pages' own handlers, as RestoreEntries does.
  ShowPage(1);
  Edit16->setText(shown(car.CarName));
  Edit18->setText(shown(car.ModelName));
  for (std::size_t i = 0; i < kCarDataLines; ++i) CarData[i]->setText(shown(car.CarData[i]));
  ComboBox1->setCurrentIndex(car.Manufacturer);
  ComboBox3->setCurrentIndex(car.TemplateVehicle);
  ComboBox2->setCurrentIndex(static_cast<int>(car.Colours.size()) - 1);
  ComboBox9->setCurrentIndex(static_cast<int>(car.DriveWheels));
  ComboBox10->setCurrentIndex(static_cast<int>(car.SteeringWheels));
  ComboBox11->setCurrentIndex(static_cast<int>(car.HandbrakeWheels));
  ComboBox6->setCurrentIndex(car.Convertible ? 0 : 1);
  ComboBox7->setCurrentIndex(static_cast<int>(car.ExhaustFumes));
  Button22Click();
  const auto chooseTextures = [&](int row, const std::vector<std::filesystem::path>& textures) {
    TextureLists[static_cast<std::size_t>(row)]->clear();
    TextureLists[static_cast<std::size_t>(row)]->addItems(files(textures));
    (row < 5 ? TextureFields[static_cast<std::size_t>(row)] : Edit15)->setText(CommaText(files(textures)));
  };
  for (std::size_t k = 0; k < car.Colours.size() && k < ColourNames.size(); ++k) {
    ColourNames[k]->setText(shown(car.Colours[k].Name));
    ModelFields[k]->setText(file(car.Colours[k].ModelFile));
    chooseTextures(static_cast<int>(k), car.Colours[k].Textures);
  }
  chooseTextures(5, car.CommonTextures);
  Button19Click();
  if (car.Explosion == ExplosionChoice::ExistingCar) {
    RadioButton2->setChecked(true);
    ComboBox4->setCurrentIndex(car.ExplosionCar - 1);
  } else {
    RadioButton1->setChecked(true);
    Edit14->setText(file(car.ExplosionFile));
  }
  if (car.Preview == PreviewChoice::ExistingCar) {
    RadioButton4->setChecked(true);
    ComboBox5->setCurrentIndex(car.PreviewCar - 1);
  } else {
    RadioButton3->setChecked(true);
    Edit19->setText(car.Preview == PreviewChoice::OwnFile ? file(car.PreviewFile) : QString());
  }
  ComboBox8->setCurrentIndex(car.ShadowCar - 1);
  FocusFirstField();
}

std::string AddCarPanel::GameText(const QString& text, const ErrorField& field) const {
  return FromUtf8(text.toStdString(), codePage_, field);
}

NewCar AddCarPanel::Car() const {
  NewCar car;
  car.CarName = GameText(Edit16->text(), {InputField::CarName});
  car.ModelName = GameText(Edit18->text(), {InputField::ModelName});
  car.Manufacturer = ComboBox1->currentIndex();
  car.TemplateVehicle = ComboBox3->currentIndex();
  const int colours = ColourCount();
  for (int k = 0; k < colours; ++k) {
    NewColour colour{
        GameText(ColourNames[k]->text(), {InputField::ColourName, k}), ToPath(ModelFields[k]->text()), {}};
    for (int i = 0; i < TextureLists[k]->count(); ++i)
      colour.Textures.push_back(ToPath(TextureLists[k]->item(i)->text()));
    car.Colours.push_back(std::move(colour));
  }
  if (!Edit15->text().isEmpty())
    for (int i = 0; i < TextureLists[5]->count(); ++i)
      car.CommonTextures.push_back(ToPath(TextureLists[5]->item(i)->text()));
  car.Explosion = RadioButton1->isChecked()   ? ExplosionChoice::OwnFile
                  : RadioButton2->isChecked() ? ExplosionChoice::ExistingCar
                                              : ExplosionChoice::Template;
  car.ExplosionFile = ToPath(Edit14->text());
  car.ExplosionCar = ComboBox4->currentIndex() + 1;
  car.Preview = RadioButton3->isChecked()   ? PreviewChoice::OwnFile
                : RadioButton4->isChecked() ? PreviewChoice::ExistingCar
                                            : PreviewChoice::None;
  car.PreviewFile = ToPath(Edit19->text());
  car.PreviewCar = ComboBox5->currentIndex() + 1;
  car.ShadowCar = ComboBox8->currentIndex() + 1;
  car.DriveWheels = static_cast<Drive>(ComboBox9->currentIndex());
  car.SteeringWheels = static_cast<Steering>(ComboBox10->currentIndex());
  car.HandbrakeWheels = static_cast<Handbrake>(ComboBox11->currentIndex());
  car.Convertible = ComboBox6->currentIndex() == 0;
  car.ExhaustFumes = static_cast<Exhaust>(ComboBox7->currentIndex());
  for (std::size_t i = 0; i < kCarDataLines; ++i)
    car.CarData[i] = GameText(CarData[i]->text(), {InputField::CarData, static_cast<int>(i)});
  return car;
}

void AddCarPanel::ApplyLanguage(const LanguageTexts& texts) {
  language_ = LanguageForSystemId(texts.LanguageId);
  ShowAddReason();
  // Translated lists keep their choice by position.
  QComboBox* translated[] = {ComboBox6, ComboBox7, ComboBox9, ComboBox10, ComboBox11};
  int remembered[std::size(translated)];
  for (std::size_t i = 0; i < std::size(translated); ++i) remembered[i] = translated[i]->currentIndex();
  ApplyTexts(texts, this);
  for (std::size_t i = 0; i < std::size(translated); ++i) translated[i]->setCurrentIndex(remembered[i]);
  dialogTitle_ = texts.DialogTitle;
  modelFilter_ = texts.DialogFilters.value(QStringLiteral("OpenDialog3"));
  textureFilter_ = texts.DialogFilters.value(QStringLiteral("OpenDialog4"));
  previewFilter_ = texts.DialogFilters.value(QStringLiteral("OpenDialog5"));
  FitWheelLists();
  // The right edge stays at 397, before its field; a wider font takes room to the left.
  const int right = texts.Label6Left + texts.Label6Width;
  const int width = std::max(texts.Label6Width, Label6->fontMetrics().horizontalAdvance(Label6->text()) + 4);
  Label6->setGeometry(right - width, Label6->y(), width, Label6->height());
}

QString AddCarPanel::DialogTitle() const {
  return dialogTitle_;
}

void AddCarPanel::ShowPage(int page) {
  Button22->setVisible(page == 1);
  Button23->setVisible(page == 1);
  Button19->setVisible(page == 2);
  Button20->setVisible(page == 2);
  Button17->setVisible(page == 3);
  Button21->setVisible(page == 3);
  Panel1->setVisible(page == 1);
  Panel2->setVisible(page == 2);
  Panel3->setVisible(page == 3);
  ShowAddReason();
  FocusFirstField();
}

void AddCarPanel::FocusFirstField() {
  // Otherwise the focus falls back to the window's first control, the language choice,
  // where one arrow key switches the whole interface.
  if (!isVisible()) return;
  QWidget* first = Panel1->isVisible() ? static_cast<QWidget*>(Edit16)
                   : Panel2->isVisible()
                       ? static_cast<QWidget*>(ColourNames[0])
                       : static_cast<QWidget*>(RadioButton1->isChecked() ? RadioButton1 : RadioButton2);
  if (first->isEnabled()) first->setFocus(Qt::OtherFocusReason);
}

// Each page in the order its fields are read, then its buttons.
void AddCarPanel::SetTabOrder() {
  std::vector<QWidget*> page1 = {Edit16, Edit18};
  page1.insert(page1.end(), CarData.begin(), CarData.end());
  for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, ComboBox3, ComboBox2, ComboBox9, ComboBox10,
                                                    ComboBox11, ComboBox6, ComboBox7, Button22})
    page1.push_back(w);
  std::vector<QWidget*> page2;
  const auto field = [&page2](FileField* f) {
    page2.push_back(f->Edit());
    page2.push_back(f->BrowseButton());
  };
  for (std::size_t k = 0; k < ColourNames.size(); ++k) {
    page2.push_back(ColourNames[k]);
    field(ModelFields[k]);
    field(TextureFields[k]);
  }
  field(Edit15);
  page2.push_back(Button20);
  page2.push_back(Button19);
  std::vector<QWidget*> page3 = {RadioButton1,
                                 Edit14->Edit(),
                                 Edit14->BrowseButton(),
                                 RadioButton2,
                                 ComboBox4,
                                 RadioButton3,
                                 Edit19->Edit(),
                                 Edit19->BrowseButton(),
                                 RadioButton4,
                                 ComboBox5,
                                 ComboBox8,
                                 CheckBox1,
                                 Button21,
                                 Button17};
  for (const std::vector<QWidget*>* page : {&page1, &page2, &page3})
    for (std::size_t i = 1; i < page->size(); ++i) QWidget::setTabOrder((*page)[i - 1], (*page)[i]);
}

void AddCarPanel::Edit16Change() {
  Button22->setEnabled(!Edit16->text().isEmpty() && !Edit18->text().isEmpty());
}
void AddCarPanel::Edit18Change() {
  Edit16Change();
}

void AddCarPanel::Button22Click() {
  ShowPage(2);
  for (int k = 1; k < 5; ++k) {
    RowLabels[k]->setEnabled(true);
    ModelFields[k]->show();
    ModelFields[k]->setEnabled(true);
    TextureFields[k]->show();
    TextureFields[k]->setEnabled(true);
    ColourNames[k]->setEnabled(true);
  }
  for (FileField* placeholder : Placeholders) placeholder->hide();
  const int count = ColourCount();
  for (int k = 4; k >= 1; --k) {
    if (k + 1 <= count) continue;
    ModelFields[k]->clear();
    TextureFields[k]->clear();
    ColourNames[k]->clear();
    RowLabels[k]->setEnabled(false);
    Placeholders[k - 1]->show();
    Placeholders[k + 3]->show();
    ModelFields[k]->setEnabled(false);
    TextureFields[k]->setEnabled(false);
    ColourNames[k]->setEnabled(false);
    ModelFields[k]->hide();
    TextureFields[k]->hide();
  }
  Page2Change();
}

void AddCarPanel::Button20Click() {
  ShowPage(1);
}
void AddCarPanel::Button19Click() {
  ShowPage(3);
}
void AddCarPanel::Button21Click() {
  ShowPage(2);
}

void AddCarPanel::Page2Change() {
  const int count = ColourCount();
  if (count < 1 || count > 5) return;
  bool complete = true;
  for (int k = 0; k < count; ++k)
    complete = complete && !ModelFields[k]->text().isEmpty() && !TextureFields[k]->text().isEmpty() &&
               !ColourNames[k]->text().isEmpty();
  Button19->setEnabled(complete);
}

void AddCarPanel::RadioButton1Click() {
  ComboBox4->setEnabled(false);
  Edit14->show();
  Edit14->setEnabled(true);
  AdvFileNameEdit9->hide();
  Edit14Change();
}

void AddCarPanel::RadioButton2Click() {
  AdvFileNameEdit9->show();
  Edit14->clear();
  Edit14->setEnabled(false);
  Edit14->hide();
  ComboBox4->setEnabled(true);
  Button17->setEnabled(true);
  ShowAddReason();
}

void AddCarPanel::RadioButton3Click() {
  ComboBox5->setEnabled(false);
  Edit19->show();
  Edit19->setEnabled(true);
  AdvFileNameEdit10->hide();
  ShowPreview();
}

void AddCarPanel::RadioButton4Click() {
  AdvFileNameEdit10->show();
  Edit19->clear();
  Edit19->setEnabled(false);
  Edit19->hide();
  ComboBox5->setEnabled(true);
  ShowPreview();
}

void AddCarPanel::Edit14Change() {
  if (RadioButton1->isChecked()) Button17->setEnabled(!Edit14->text().isEmpty());
  ShowAddReason();
}

void AddCarPanel::ShowAddReason() {
  Button17->setToolTip(Button17->isEnabled() ? QString() : TextFor(OpenCarText::WhyNoExplosion, language_));
  const QString reason = !loaded_ ? TextFor(LoadingText::WhyNotLoaded, language_)
                         : !Panel3->isHidden() && !Button17->isEnabled() ? Button17->toolTip()
                                                                         : QString();
  ShowReasonLine(ReasonLine, reason);
}

void AddCarPanel::ShowPreview() {
  const std::filesystem::path file = RadioButton4->isChecked()
                                         ? CarPictureFile(gameFolder_, ComboBox5->currentIndex() + 1)
                                         : ToPath(Edit19->text());
  // Switching the option clears the own file as well; the picture is read once.
  if (!file.empty() && file == PreviewImage->Shown()) return;
  PreviewImage->ShowFile(file);
}

void AddCarPanel::FitWheelLists() {
  for (auto [list, label] : {std::pair{ComboBox10, Label36}, std::pair{ComboBox11, Label37}}) {
    int longest = 0;
    for (Language language : {Language::German, Language::English, Language::French})
      for (const QString& item : TextsFor(language).ListItems.value(list->objectName()))
        longest = std::max(longest, list->fontMetrics().horizontalAdvance(item));
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.frame = true;
    const QSize needed = list->style()->sizeFromContents(
        QStyle::CT_ComboBox, &option, QSize(longest + 8, list->fontMetrics().height()), list);
    // The right edge stays with the other lists; the label is short and gives way.
    const int right = list->x() + list->width();
    const int width = std::max(131, needed.width());
    list->setGeometry(right - width, list->y(), width, list->height());
    label->setGeometry(label->x(), label->y(), list->x() - 2 - label->x(), label->height());
    list->view()->setMinimumWidth(longest + 16);
  }
}

void AddCarPanel::ModelFieldClickBtn(FileField* field) {
  const QStringList files = dialogs_.ChooseFiles(this, DialogTitle(), modelFilter_, false);
  if (!files.isEmpty()) field->setText(files.front());
}

void AddCarPanel::TextureFieldClickBtn(int row) {
  const QStringList files = dialogs_.ChooseFiles(this, DialogTitle(), textureFilter_, true);
  if (files.isEmpty()) return;
  QListWidget* list = TextureLists[row];
  list->clear();
  list->addItems(files);
  (row < 5 ? TextureFields[row] : Edit15)->setText(CommaText(files));
}

void AddCarPanel::Edit19ClickBtn() {
  const QStringList files = dialogs_.ChooseFiles(this, DialogTitle(), previewFilter_, false);
  if (!files.isEmpty()) Edit19->setText(files.front());
}

QString AddCarPanel::CommaText(const QStringList& paths) {
  QStringList parts;
  for (const QString& path : paths) {
    const bool quote = std::any_of(path.begin(), path.end(), [](QChar c) {
      return c == u' ' || c == u',' || c == u'"' || c.unicode() < 0x20;
    });
    if (!quote) {
      parts.append(path);
      continue;
    }
    QString doubled = path;
    doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    parts.append(u'"' + doubled + u'"');
  }
  return parts.join(u',');
}

}  // namespace vehiquo::app
