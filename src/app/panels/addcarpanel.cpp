/*
 * Builds the three-page add-car wizard as a group box and keeps a CarDraft as the one record of
 * what it shows. Every edit, list choice, file pick, option and button goes through Change, which
 * applies a step to draft_; Show then writes the whole draft back into the widgets. quiet_ and
 * namesResetting_ keep list refills from reaching the draft, and showing_ keeps Show's own widget
 * writes from starting another Show. ShowControls turns ControlsFor's answer into visible pages,
 * enabled inputs and placeholders, and ShowReasons turns the draft's refusals into tooltips and
 * the reason line. SetGame, Clear, SetDraft and ApplyLanguage come from outside, and each ends by
 * redrawing from the draft.
 */
#include "app/panels/addcarpanel.h"
#include "app/texts/loading.h"
#include "app/texts/opencar.h"
#include "app/texts/reasons.h"
#include "app/texts/safety.h"
#include "app/texts/wizard.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "app/dialogs.h"
#include "app/picture.h"
#include "app/texts/languages.h"

namespace vehiquo::app {
namespace {

// Labels are 20 pixels high; if no width is given, the label is 150 wide.
QLabel* Label(QWidget* parent, const QString& name, int x, int y, int w = 150) {
  auto* label = Named<QLabel>(parent, name);
  label->setGeometry(x, y, w, 20);
  return label;
}

// Builds the path from UTF-16 text, so no narrow local encoding sits between the field's text and
// the file name.
std::filesystem::path ToPath(const QString& text) {
  return std::filesystem::path(text.toStdU16String());
}

// A file dialog answers with slashes, a path the core joined has the system's own
// separators: shown side by side, one field would read differently from the next.
QString FromPath(const std::filesystem::path& path) {
  return QDir::toNativeSeparators(QString::fromStdU16String(path.u16string()));
}

// Every list is fixed to its items: it is not editable, it is 22 pixels high, and its popup shows
// visibleItems rows before it scrolls.
QComboBox* List(QWidget* parent, const QString& name, int x, int y, int w, int visibleItems) {
  auto* list = Named<FittingComboBox>(parent, name);
  list->setEditable(false);
  list->setMaxVisibleItems(visibleItems);
  // Some styles open the list over the whole screen unless told to keep to these lines.
  list->setStyleSheet(QStringLiteral("combobox-popup: 0;"));
  list->setGeometry(x, y, w, 22);
  return list;
}

}  // namespace

// Every page's widgets sit in the same 625 by 228 area, so the three pages overlap and only
// ShowControls decides which one is seen. The car and vehicle lists are the window's models, shown
// here rather than copied.
AddCarPanel::AddCarPanel(Dialogs& dialogs, NameListModel& cars, NameListModel& vehicles, QWidget* parent)
    : QGroupBox(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("GroupBox1"));
  setTitle(QStringLiteral("Auto hinzufügen"));
  Panel1 = Named<QWidget>(this, QStringLiteral("Panel1"));
  Panel2 = Named<QWidget>(this, QStringLiteral("Panel2"));
  Panel3 = Named<QWidget>(this, QStringLiteral("Panel3"));
  for (QWidget* page : {Panel1, Panel2, Panel3}) page->setGeometry(8, 18, 625, 228);

  // Back buttons sit at the left and forward buttons at x 505, both 252 pixels down, below the
  // page area.
  auto button = [this](const QString& name, bool forward) {
    auto* b = Named<QPushButton>(this, name);
    b->setGeometry(forward ? 505 : 8, 252, forward ? 128 : 100, 28);
    return b;
  };
  // They pair up in page order: 23 and 22 for page 1, 20 and 19 for page 2, 21 and 17 for page 3.
  Button23 = button(QStringLiteral("Button23"), false);
  Button22 = button(QStringLiteral("Button22"), true);
  Button20 = button(QStringLiteral("Button20"), false);
  Button19 = button(QStringLiteral("Button19"), true);
  Button21 = button(QStringLiteral("Button21"), false);
  Button17 = button(QStringLiteral("Button17"), true);
  // Between the Back and forward places, from the page's foot to the frame's: three
  // lines, for why a folder refuses changes.
  ReasonLine = Named<QLabel>(this, QStringLiteral("ReasonLine"));
  ReasonLine->setGeometry(116, 246, 381, 42);
  ReasonLine->setWordWrap(true);
  ReasonLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // Page 1: names on the left, car data below them, lists on the right.
  Label8 = Label(Panel1, QStringLiteral("Label8"), 0, 4, 136);
  Edit16 = Named<QLineEdit>(Panel1, QStringLiteral("Edit16"));
  Edit16->setGeometry(138, 4, 144, 22);
  Edit16->setMaxLength(32);
  Label13 = Label(Panel1, QStringLiteral("Label13"), 0, 32, 136);
  Edit18 = Named<QLineEdit>(Panel1, QStringLiteral("Edit18"));
  Edit18->setGeometry(138, 32, 144, 22);
  Edit18->setMaxLength(28);
  // A warning icon inside the model-name field. ShowReasons shows it only while the stored answer
  // holds a refusal.
  ModelNameRefused =
      Edit18->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
  ModelNameRefused->setObjectName(QStringLiteral("ModelNameRefused"));
  ModelNameRefused->setVisible(false);
  Label35 = Label(Panel1, QStringLiteral("Label35"), 0, 60, 136);
  // Six fields in two columns of three rows. Field i sits at column i % 2 and row i / 2; field 3,
  // for example, lands at x 211 and y 88.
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
  // Five choices, for the five colour rows of page 2.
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
  // These German items are what the panel shows before ApplyLanguage. ApplyLanguage puts in
  // translated items, and the draft keeps each choice by its index.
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
  // Row k sits at y 24 + 30k, so row 4 is at 144. Names, models and textures line up under the
  // three headings at x 70, 215 and 400.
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
  // Placeholder p stands in for row p % 4 + 1. The first four cover the model pickers of rows 1 to
  // 4 and the last four their texture pickers; p 5, for example, is row 2's texture at y 84. Row 0
  // has no placeholder.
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
  // Edit15 is the common-textures field, reached as row kCommonTexturesRow through TextureField.
  // Its label is right-aligned so that ApplyLanguage can widen it to the left.
  Edit15 = new FileField(QStringLiteral("Edit15"), Panel2);
  Edit15->setGeometry(400, 180, 225, 22);
  Label34 = Label(Panel2, QStringLiteral("Label34"), 0, 204, 120);
  // Hidden lists, one for each texture row up to kCommonTexturesRow, that hold the paths the draft
  // lists. Show compares them with the draft and rebuilds one only when it differs.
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
  // Two groups, so that each option excludes only its own pair. Without them, all four buttons of
  // one parent would exclude each other.
  auto* explosion = new QButtonGroup(this);
  explosion->addButton(RadioButton1);
  explosion->addButton(RadioButton2);
  auto* preview = new QButtonGroup(this);
  preview->addButton(RadioButton3);
  preview->addButton(RadioButton4);
  // Checked here, before the toggled handlers are connected, so the starting state reaches no
  // handler.
  RadioButton1->setChecked(true);
  RadioButton3->setChecked(true);
  // Page 1 has no page before it.
  Button23->setEnabled(false);

  // The game's lists are the window's, shared with its other views; what they show while
  // the game changes is no choice of the player's.
  ShowNames(ComboBox3, &vehicles);
  for (QComboBox* list : {ComboBox4, ComboBox5, ComboBox8}) ShowNames(list, &cars);
  for (NameListModel* names : {&cars, &vehicles}) {
    // Change ignores every step while this flag is set, from the reset's start signal to its end
    // signal.
    connect(names, &QAbstractItemModel::modelAboutToBeReset, this, [this] { namesResetting_ = true; });
    connect(names, &QAbstractItemModel::modelReset, this, [this] { namesResetting_ = false; });
  }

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

  // What the player types and chooses goes into the draft.
  for (const TypedField& typed : TypedFields())
    connect(typed.Field, &QLineEdit::textChanged, this, [this, entry = typed.Entry](const QString& text) {
      Change([&](CarDraft& draft) { entry(draft) = text.toStdString(); });
    });
  for (const ChosenFile& chosen : ChosenFiles())
    connect(chosen.Field, &FileField::textChanged, this, [this, entry = chosen.Entry](const QString& text) {
      Change([&](CarDraft& draft) { entry(draft) = ToPath(text); });
    });
  for (const auto& [list, choice] : ChoiceLists())
    connect(list, &QComboBox::currentIndexChanged, this, [this, choice](int index) {
      Change([&](CarDraft& draft) {
        // Another vehicle's properties chosen: an opened kit's own records give way.
        if (choice == &CarDraft::TemplateVehicle && draft.TemplateVehicle != index) {
          draft.VehicleRecordFile.clear();
          draft.CyclopediaRecordFile.clear();
        }
        draft.*choice = index;
      });
    });
  // The texture fields only show the draft's files; emptied, they show none.
  for (int row = 0; row <= kCommonTexturesRow; ++row)
    connect(TextureField(row), &FileField::textChanged, this, [this, row](const QString& text) {
      // Text that is not empty changes nothing in the draft. A typed path is not read as files,
      // and the next Show writes the draft's files back over it.
      if (text.isEmpty())
        Change([row](CarDraft& draft) {
          if (row == kCommonTexturesRow)
            draft.CommonTextures.clear();
          else
            draft.Colours[static_cast<std::size_t>(row)].TexturesShown = false;
        });
    });
  connect(CheckBox1, &QCheckBox::toggled, this,
          [this](bool on) { Change([on](CarDraft& draft) { draft.Backups = on; }); });
  connect(Button22, &QPushButton::clicked, this, &AddCarPanel::Button22Click);
  connect(Button20, &QPushButton::clicked, this, &AddCarPanel::Button20Click);
  connect(Button19, &QPushButton::clicked, this, &AddCarPanel::Button19Click);
  connect(Button21, &QPushButton::clicked, this, &AddCarPanel::Button21Click);
  // The last page's forward button is passed on to Submitted; it makes no change to the draft
  // here.
  connect(Button17, &QPushButton::clicked, this, &AddCarPanel::Submitted);
  for (int k = 0; k < 5; ++k)
    connect(ModelFields[k], &FileField::browseClicked, this, [this, k] { ModelFieldClickBtn(k); });
  for (int row = 0; row <= kCommonTexturesRow; ++row)
    connect(TextureField(row), &FileField::browseClicked, this, [this, row] { TextureFieldClickBtn(row); });
  connect(Edit14, &FileField::browseClicked, this, &AddCarPanel::Edit14ClickBtn);
  connect(Edit19, &FileField::browseClicked, this, &AddCarPanel::Edit19ClickBtn);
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

  // Designed state: no list has a selection before a load, page 1 inputs are disabled,
  // pages 2 and 3 hidden.
  Show();
}

// Pairs each typed field with an accessor into the draft. Show reads through the same accessors
// that the textChanged handlers write through, so both directions stay in step for all eight
// fields plus the colour names.
std::vector<AddCarPanel::TypedField> AddCarPanel::TypedFields() const {
  std::vector<TypedField> fields = {{Edit16, [](CarDraft& d) -> std::string& { return d.CarName; }},
                                    {Edit18, [](CarDraft& d) -> std::string& { return d.ModelName; }}};
  for (std::size_t i = 0; i < CarData.size(); ++i)
    fields.push_back({CarData[i], [i](CarDraft& d) -> std::string& { return d.CarData[i]; }});
  for (std::size_t k = 0; k < ColourNames.size(); ++k)
    fields.push_back({ColourNames[k], [k](CarDraft& d) -> std::string& { return d.Colours[k].Name; }});
  return fields;
}

// Texture fields are left out: they stand for lists of files, which Show and the texture handlers
// handle by row.
std::vector<AddCarPanel::ChosenFile> AddCarPanel::ChosenFiles() const {
  std::vector<ChosenFile> files;
  for (std::size_t k = 0; k < ModelFields.size(); ++k)
    files.push_back(
        {ModelFields[k], [k](CarDraft& d) -> std::filesystem::path& { return d.Colours[k].ModelFile; }});
  files.push_back({Edit14, [](CarDraft& d) -> std::filesystem::path& { return d.ExplosionFile; }});
  files.push_back({Edit19, [](CarDraft& d) -> std::filesystem::path& { return d.PreviewFile; }});
  return files;
}

// Each pair ties a list to the draft's int member that holds its index. This lets one connect loop
// and one loop in Show serve all eleven lists.
std::array<std::pair<QComboBox*, int CarDraft::*>, 11> AddCarPanel::ChoiceLists() const {
  return {{{ComboBox1, &CarDraft::Manufacturer},
           {ComboBox3, &CarDraft::TemplateVehicle},
           {ComboBox2, &CarDraft::ColourChoice},
           {ComboBox9, &CarDraft::DriveWheels},
           {ComboBox10, &CarDraft::SteeringWheels},
           {ComboBox11, &CarDraft::HandbrakeWheels},
           {ComboBox6, &CarDraft::Convertible},
           {ComboBox7, &CarDraft::ExhaustFumes},
           {ComboBox4, &CarDraft::ExplosionCar},
           {ComboBox5, &CarDraft::PreviewCar},
           {ComboBox8, &CarDraft::ShadowCar}}};
}

// Rows below kCommonTexturesRow index the colour rows' fields; that row itself gives Edit15.
FileField* AddCarPanel::TextureField(int row) const {
  return row == kCommonTexturesRow ? Edit15 : TextureFields[static_cast<std::size_t>(row)];
}

// Every change to the draft passes through here. While showing_ is set, the echoes of Show's own
// widget writes store their equal values but start no second Show.
void AddCarPanel::Change(const std::function<void(CarDraft&)>& change) {
  if (quiet_ || namesResetting_) return;
  change(draft_);
  if (!showing_) Show();
}

// Writes the whole draft into the widgets. Where a write would move a cursor or fire a needless
// signal, it compares first. Then it asks about the model name and lays out the controls.
void AddCarPanel::Show() {
  showing_ = true;
  // The options first: choosing an existing car's model empties the own file's field.
  (draft_.OwnExplosion ? RadioButton1 : RadioButton2)->setChecked(true);
  (draft_.OwnPreview ? RadioButton3 : RadioButton4)->setChecked(true);
  for (const TypedField& typed : TypedFields()) {
    const QString text = QString::fromStdString(typed.Entry(draft_));
    // Setting the same text would move the cursor of a field being typed in.
    if (typed.Field->text() != text) typed.Field->setText(text);
  }
  for (const ChosenFile& chosen : ChosenFiles()) chosen.Field->setText(FromPath(chosen.Entry(draft_)));
  for (const auto& [list, choice] : ChoiceLists())
    if (list->currentIndex() != draft_.*choice) list->setCurrentIndex(draft_.*choice);
  for (int row = 0; row <= kCommonTexturesRow; ++row) {
    const bool common = row == kCommonTexturesRow;
    const std::vector<std::filesystem::path>& files =
        common ? draft_.CommonTextures : draft_.Colours[static_cast<std::size_t>(row)].Textures;
    QStringList shown;
    for (const std::filesystem::path& file : files) shown.append(FromPath(file));
    QListWidget* list = TextureLists[static_cast<std::size_t>(row)];
    QStringList listed;
    for (int i = 0; i < list->count(); ++i) listed.append(list->item(i)->text());
    // Rebuilt only when it differs, so the hidden list is not emptied and refilled on every
    // keystroke.
    if (listed != shown) {
      list->clear();
      list->addItems(shown);
    }
    // A colour row with TexturesShown off shows an empty field but keeps its files. The common row
    // always shows its files.
    const bool showsFiles = common || draft_.Colours[static_cast<std::size_t>(row)].TexturesShown;
    TextureField(row)->setText(showsFiles ? CommaText(shown) : QString());
  }
  for (std::size_t k = 0; k < TextureFields.size(); ++k) {
    const DraftColour& colour = draft_.Colours[k];
    // The hint appears only for a row that shows textures but lists none.
    TextureFields[k]->Edit()->setPlaceholderText(colour.TexturesShown && colour.Textures.empty()
                                                     ? TextFor(WizardText::AllTexturesFromGame, language_)
                                                     : QString());
  }
  CheckBox1->setChecked(draft_.Backups);
  showing_ = false;
  // Runs after showing_ is cleared, so that every later Change can redraw again.
  AskModelName();
  ShowControls();
}

void AddCarPanel::AskModelName() {
  // Asks the game at most once for each distinct name: the answer stores the name it was given
  // for, and an equal name returns at once. Typing "Ab" and then "Abc" asks twice, and a redraw
  // with "Abc" asks no more. Without a game nothing is asked.
  if (game_ == nullptr || draft_.ModelNameAnswer.Name == draft_.ModelName) return;
  ModelNameCheck check{.Name = draft_.ModelName, .Refusal = std::nullopt};
  // An empty name is not sent to the game; its answer holds no refusal.
  if (!draft_.ModelName.empty()) {
    try {
      check.Refusal =
          ModelNameRefusal(*game_, FromUtf8(draft_.ModelName, codePage_, {InputField::ModelName}));
    } catch (const Error& e) {
      check.Refusal = e.Info();  // a character the game's code page cannot hold
    }
  }
  draft_.ModelNameAnswer = std::move(check);
}

// Takes each button's visibility from the draft's page and each enabled state from ControlsFor.
// Then it redraws the reasons and, only when its inputs changed, the preview.
void AddCarPanel::ShowControls() {
  const WizardControls open = ControlsFor(draft_, State());
  const int page = draft_.Page;
  // Each page has its own Back and forward pair, so for page 1, 2 or 3 exactly two buttons show.
  Button22->setVisible(page == 1);
  Button23->setVisible(page == 1);
  Button19->setVisible(page == 2);
  Button20->setVisible(page == 2);
  Button17->setVisible(page == 3);
  Button21->setVisible(page == 3);
  Panel1->setVisible(page == 1);
  Panel2->setVisible(page == 2);
  Panel3->setVisible(page == 3);

  for (QWidget* w : std::initializer_list<QWidget*>{
           Label8,    Label13,   Label35,    Label1,     Label7,    Label2,   Label33,   Label36,
           Label37,   Label26,   Label28,    Label29,    Edit16,    Edit18,   ComboBox1, ComboBox3,
           ComboBox2, ComboBox9, ComboBox10, ComboBox11, ComboBox6, ComboBox7})
    w->setEnabled(open.Page1Inputs);
  for (QLineEdit* field : CarData) field->setEnabled(open.Page1Inputs);
  Button22->setEnabled(open.Page1Next);

  // Rows past the colour count show placeholders where their pickers sit.
  for (int k = 1; k < 5; ++k) {
    const bool rowOpen = k < open.OpenRows;
    RowLabels[k]->setEnabled(rowOpen);
    ColourNames[k]->setEnabled(rowOpen);
    for (FileField* picker : {ModelFields[k], TextureFields[k]}) {
      picker->setEnabled(rowOpen);
      picker->setVisible(rowOpen);
    }
    Placeholders[k - 1]->setVisible(!rowOpen);
    Placeholders[k + 3]->setVisible(!rowOpen);
  }
  Button19->setEnabled(open.Page2Next);

  // Each model's own file or an existing car's list; a placeholder where the file was.
  for (auto [field, placeholder, cars, own] :
       {std::tuple{Edit14, AdvFileNameEdit9, ComboBox4, open.ExplosionFileField},
        std::tuple{Edit19, AdvFileNameEdit10, ComboBox5, open.PreviewFileField}}) {
    field->setEnabled(own);
    field->setVisible(own);
    placeholder->setVisible(!own);
    cars->setEnabled(!own);
  }
  Button17->setEnabled(open.Add);
  ShowReasons();

  // Compares the preview's three inputs with the last ones shown, so a keystroke in another field
  // does not read the picture again.
  if (const PreviewShown preview{draft_.OwnPreview, draft_.PreviewFile, draft_.PreviewCar};
      previewShown_ != preview)
    ShowPreview();
  // Focus moves only when the page changes, not on every redraw, so typing keeps its field.
  if (page != shownPage_) {
    shownPage_ = page;
    FocusFirstField();
  }
}

// game_ points at game, and AskModelName reads it later, so the game has to live until Clear or
// the next SetGame.
void AddCarPanel::SetGame(const GameData& game, CodePage codePage, std::optional<ErrorInfo> refusal) {
  codePage_ = codePage;
  loaded_ = true;
  refusal_ = std::move(refusal);
  game_ = &game;
  lists_ = ListsOf(game);
  // The car and vehicle lists show the window's names of this game already.
  quiet_ = true;
  ComboBox1->clear();
  for (const ManufacturerEntry& maker : game.Manufacturers.Entries)
    ComboBox1->addItem(QString::fromStdString(ToUtf8(maker.Name, codePage)));
  quiet_ = false;
  // Backups is the one choice carried from the old draft into the fresh one.
  const bool backups = draft_.Backups;
  draft_ = FreshDraft(lists_);
  draft_.Backups = backups;
  Show();
  FocusFirstField();
}

void AddCarPanel::SetGameFolder(const std::filesystem::path& folder) {
  gameFolder_ = folder;
  ShowPreview();
}

// Like SetGame but with no game. Resetting previewShown_ makes the next ShowControls draw the
// preview again, now with an empty game folder.
void AddCarPanel::Clear() {
  loaded_ = false;
  game_ = nullptr;
  refusal_.reset();
  lists_ = {};
  gameFolder_.clear();
  // The previous game's manufacturers leave their list; the window empties the others.
  quiet_ = true;
  ComboBox1->clear();
  quiet_ = false;
  const bool backups = draft_.Backups;
  draft_ = CarDraft{};
  draft_.Backups = backups;
  previewShown_.reset();
  Show();
  FocusFirstField();
}

// The given draft goes through FitDraft with the loaded game's lists before use. The cleared
// answer makes AskModelName ask again; an empty model name still matches it and is not asked,
// which gives the same answer an ask would.
void AddCarPanel::SetDraft(const CarDraft& draft) {
  draft_ = FitDraft(draft, lists_);
  draft_.ModelNameAnswer = {};  // asked again of the game loaded now
  Show();
  FocusFirstField();
}

void AddCarPanel::ApplyLanguage(const LanguageTexts& texts) {
  language_ = LanguageForSystemId(texts.LanguageId);
  // The translated lists get new items; the draft keeps the choices, by position.
  quiet_ = true;
  ApplyTexts(texts, this);
  quiet_ = false;
  dialogTitle_ = texts.DialogTitle;
  modelFilter_ = texts.DialogFilters.value(QStringLiteral("OpenDialog3"));
  textureFilter_ = texts.DialogFilters.value(QStringLiteral("OpenDialog4"));
  previewFilter_ = texts.DialogFilters.value(QStringLiteral("OpenDialog5"));
  FitWheelLists();
  // A popup may draw in another font than its field, and the texts are new.
  for (FittingComboBox* list : findChildren<FittingComboBox*>()) list->Refit();
  // The right edge stays at 397, before its field; a wider font takes room to the left.
  const int right = texts.Label6Left + texts.Label6Width;
  const int width = std::max(texts.Label6Width, Label6->fontMetrics().horizontalAdvance(Label6->text()) + 4);
  Label6->setGeometry(right - width, Label6->y(), width, Label6->height());
  Show();
}

// A disabled first field, as on page 1 while its inputs are closed, leaves the focus where it is.
// On page 3 the focus goes to whichever explosion option is checked.
void AddCarPanel::FocusFirstField() {
  // Otherwise the focus falls back to the window's first control, the language choice,
  // where one arrow key switches the whole interface.
  if (!isVisible()) return;
  QWidget* first = draft_.Page == 1 ? static_cast<QWidget*>(Edit16)
                   : draft_.Page == 2
                       ? static_cast<QWidget*>(ColourNames[0])
                       : static_cast<QWidget*>(draft_.OwnExplosion ? RadioButton1 : RadioButton2);
  if (first->isEnabled()) first->setFocus(Qt::OtherFocusReason);
}

// Each page in the order its fields are read, then its buttons. Enter in a file field
// opens its dialog, so Tab goes from field to field, past the browse buttons.
void AddCarPanel::SetTabOrder() {
  for (FileField* file : findChildren<FileField*>()) file->BrowseButton()->setFocusPolicy(Qt::NoFocus);
  std::vector<QWidget*> page1 = {Edit16, Edit18};
  page1.insert(page1.end(), CarData.begin(), CarData.end());
  for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, ComboBox3, ComboBox2, ComboBox9, ComboBox10,
                                                    ComboBox11, ComboBox6, ComboBox7, Button22})
    page1.push_back(w);
  std::vector<QWidget*> page2;
  const auto field = [&page2](FileField* f) { page2.push_back(f->Edit()); };
  for (std::size_t k = 0; k < ColourNames.size(); ++k) {
    page2.push_back(ColourNames[k]);
    field(ModelFields[k]);
    field(TextureFields[k]);
  }
  field(Edit15);
  page2.push_back(Button20);
  page2.push_back(Button19);
  std::vector<QWidget*> page3 = {RadioButton1, Edit14->Edit(), RadioButton2, ComboBox4,
                                 RadioButton3, Edit19->Edit(), RadioButton4, ComboBox5,
                                 ComboBox8,    CheckBox1,      Button21,     Button17};
  // Each page chains only its own widgets, from the first widget listed to the last.
  for (const std::vector<QWidget*>* page : {&page1, &page2, &page3})
    for (std::size_t i = 1; i < page->size(); ++i) QWidget::setTabOrder((*page)[i - 1], (*page)[i]);
}

// Both forward buttons before the last page share GoNext, and both Back buttons share GoBack.
// ShowControls then shows whatever page the draft holds.
void AddCarPanel::Button22Click() {
  Change(GoNext);
}
void AddCarPanel::Button20Click() {
  Change(GoBack);
}
void AddCarPanel::Button19Click() {
  Change(GoNext);
}
void AddCarPanel::Button21Click() {
  Change(GoBack);
}

// During Show this also runs for the option being set from the draft. There the showing_ guard
// stores the step without drawing again.
void AddCarPanel::RadioButton1Click() {
  Change([](CarDraft& draft) { ChooseOwnExplosion(draft, true); });
}
void AddCarPanel::RadioButton2Click() {
  Change([](CarDraft& draft) { ChooseOwnExplosion(draft, false); });
}
void AddCarPanel::RadioButton3Click() {
  Change([](CarDraft& draft) { ChooseOwnPreview(draft, true); });
}
void AddCarPanel::RadioButton4Click() {
  Change([](CarDraft& draft) { ChooseOwnPreview(draft, false); });
}

QString AddCarPanel::WizardReasonText(WizardReason reason) const {
  // IncompleteColour counts from 0, so the first row is named as colour 1.
  const QString colour = QString::number(IncompleteColour(draft_) + 1);
  switch (reason) {
    case WizardReason::None:
      return {};
    case WizardReason::NoGame:
      return TextFor(LoadingText::WhyNotLoaded, language_);
    case WizardReason::ChangesRefused:
      // If there is no stored refusal, the text is empty, and the line shows nothing rather than
      // failing.
      return refusal_ ? ReasonText(*refusal_, language_) : QString();
    case WizardReason::NoCarName:
      return TextFor(WizardText::WhyNoCarName, language_);
    case WizardReason::NoModelName:
      return TextFor(WizardText::WhyNoModelName, language_);
    case WizardReason::ModelNameRefused: {
      const std::optional<ErrorInfo>& refusal = ModelNameRefusalOf(draft_);
      return refusal ? ReasonText(*refusal, language_) : QString();
    }
    case WizardReason::NoColourName:
      return TextFor(WizardText::WhyNoColourName, language_).arg(colour);
    case WizardReason::NoColourModel:
      return TextFor(WizardText::WhyNoColourModel, language_).arg(colour);
    case WizardReason::NoColourTextures:
      return TextFor(WizardText::WhyNoColourTextures, language_).arg(colour);
    case WizardReason::NoExplosionFile:
      return TextFor(OpenCarText::WhyNoExplosion, language_);
  }
  return {};
}

namespace {

// A few names, and how many more: the line has three lines of room.
QString ShortList(const std::vector<std::string>& names, Language language) {
  // With six names, four are shown and the MoreNames text gets 2.
  constexpr std::size_t kShown = 4;
  QStringList shown;
  for (std::size_t i = 0; i < names.size() && i < kShown; ++i) shown.append(QString::fromStdString(names[i]));
  if (names.size() > kShown)
    shown.append(TextFor(WizardText::MoreNames, language).arg(names.size() - kShown));
  return shown.join(QStringLiteral(", "));
}

QString FullList(const std::vector<std::string>& names) {
  QStringList all;
  for (const std::string& name : names) all.append(QString::fromStdString(name));
  return all.join(QStringLiteral(", "));
}

}  // namespace

void AddCarPanel::ShowReasons() {
  const GameState state = State();
  // While the game takes changes, each forward button's tooltip gives its own page's refusal.
  // Otherwise all three give the game's refusal, taken from an empty draft so that none of the
  // player's input colours it.
  const auto forward = [&](WizardReason pageRefusal) {
    const WizardReason game = ForwardRefusal(CarDraft{}, state);
    return WizardReasonText(state == GameState::TakesChanges ? pageRefusal : game);
  };
  Button22->setToolTip(forward(Page1Refusal(draft_)));
  Button19->setToolTip(forward(Page2Refusal(draft_)));
  Button17->setToolTip(forward(AddRefusal(draft_)));

  const std::optional<ErrorInfo>& nameRefusal = ModelNameRefusalOf(draft_);
  ModelNameRefused->setVisible(nameRefusal.has_value());
  ModelNameRefused->setToolTip(nameRefusal ? ReasonText(*nameRefusal, language_) : QString());
  Edit18->setToolTip(ModelNameRefused->toolTip());

  // The line starts with the refusal for the current page; whole starts the same, for the tooltip.
  QStringList line = {WizardReasonText(ForwardRefusal(draft_, state))};
  QStringList whole = line;
  // A game that refuses changes says so at length; the textures wait for one that takes them.
  if (draft_.Page == 2 && state == GameState::TakesChanges) {
    const TextureSupply supply = SupplyOf(draft_);
    const QFontMetrics metrics(ReasonLine->font());
    for (auto [names, text] : {std::pair{&supply.FromGame, WizardText::TexturesFromGame},
                               std::pair{&supply.Unprovided, WizardText::TexturesUnprovided}}) {
      if (names->empty()) continue;
      // The first two arguments fill the lowest-numbered markers. The remaining marker takes the
      // names: the short list for the line, the full list for the tooltip.
      const QString wording = TextFor(text, language_).arg(names->size()).arg(supply.Asked);
      // One line each, so that the reason above keeps its room; the tooltip has them all.
      line.append(
          metrics.elidedText(wording.arg(ShortList(*names, language_)), Qt::ElideRight, ReasonLine->width()));
      whole.append(wording.arg(FullList(*names)));
    }
  }
  // Reasons that came back empty are dropped, so no blank line opens the text.
  line.removeAll(QString());
  whole.removeAll(QString());
  ShowReasonLine(ReasonLine, line.join(u'\n'));
  // A tooltip is set only when it says more than the line, as when more than four names were
  // listed or a line was cut at the edge.
  ReasonLine->setToolTip(whole == line ? QString() : whole.join(u'\n'));
}

// Records what it shows before anything else, so ShowControls skips it until one of the three
// inputs changes. PreviewCar is a list index counted from 0, so the first car asks CarPictureFile
// for picture 1.
void AddCarPanel::ShowPreview() {
  previewShown_ = PreviewShown{draft_.OwnPreview, draft_.PreviewFile, draft_.PreviewCar};
  const std::filesystem::path file =
      draft_.OwnPreview ? draft_.PreviewFile : CarPictureFile(gameFolder_, draft_.PreviewCar + 1);
  // Switching the option clears the own file as well; the picture is read once.
  if (!file.empty() && file == PreviewImage->Shown()) return;
  PreviewImage->ShowFile(file);
}

// Sizes both wheel lists for their longest item in any of the three languages, so a change of
// language does not resize them.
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
    // The lists are at least 131 wide; a longer item widens the list to the left, and its label
    // gives up the same room.
    const int width = std::max(131, needed.width());
    list->setGeometry(right - width, list->y(), width, list->height());
    label->setGeometry(label->x(), label->y(), list->x() - 2 - label->x(), label->height());
    list->view()->setMinimumWidth(longest + 16);
  }
}

// Every caller treats an empty answer as nothing chosen.
QStringList AddCarPanel::ChooseFilesFor(FileField* field, const QString& filter, bool several) {
  const QStringList files = dialogs_.ChooseFiles(this, dialogTitle_, filter, several);
  // A window manager hands the keyboard back to the window when it gets round to it, and
  // not always to the field: keys typed meanwhile would go elsewhere.
  if (QWidget* top = window(); top->isVisible()) top->activateWindow();
  if (field->isVisible()) field->Edit()->setFocus(Qt::OtherFocusReason);
  return files;
}

void AddCarPanel::ModelFieldClickBtn(int row) {
  const QStringList files = ChooseFilesFor(ModelFields[static_cast<std::size_t>(row)], modelFilter_, false);
  if (files.isEmpty()) return;
  const std::filesystem::path model = ToPath(files.front());
  // Read when chosen, so a model that is no model is refused before the player goes on,
  // and the textures it asks for come with it.
  ModelKit kit;
  try {
    kit = ReadModelKit(model, gameFolder_, codePage_);
  } catch (const Error& e) {
    dialogs_.ShowMessage(this, MessageIcon::Error, dialogTitle_,
                         TextFor(OpenCarText::ModelUnreadable, language_)
                             .arg(FileNameText(model), ReasonText(e.Info(), language_)));
    // A model that cannot be read leaves the draft as it was, and focus goes back to its field
    // after the message.
    ModelFields[static_cast<std::size_t>(row)]->Edit()->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The model and the kit read from it go into the draft in one step, so one redraw shows both.
  Change([&](CarDraft& draft) { ChooseModel(draft, row, model, kit); });
}

void AddCarPanel::Edit14ClickBtn() {
  const QStringList files = ChooseFilesFor(Edit14, modelFilter_, false);
  if (!files.isEmpty()) Change([&](CarDraft& draft) { draft.ExplosionFile = ToPath(files.front()); });
}

void AddCarPanel::TextureFieldClickBtn(int row) {
  // Several files may be chosen; all of them go to ChooseTextures in one step.
  const QStringList files = ChooseFilesFor(TextureField(row), textureFilter_, true);
  if (files.isEmpty()) return;
  std::vector<std::filesystem::path> paths;
  for (const QString& file : files) paths.push_back(ToPath(file));
  Change([&](CarDraft& draft) { ChooseTextures(draft, row, std::move(paths)); });
}

void AddCarPanel::Edit19ClickBtn() {
  const QStringList files = ChooseFilesFor(Edit19, previewFilter_, false);
  if (!files.isEmpty()) Change([&](CarDraft& draft) { draft.PreviewFile = ToPath(files.front()); });
}

// Joins paths with commas. A path holding a space, comma, quote or control character is put in
// quotes, with its own quotes doubled: C:\My Car\a.tga becomes "C:\My Car\a.tga", and a"b becomes
// "a""b".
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
