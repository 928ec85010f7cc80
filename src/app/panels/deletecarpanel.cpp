/*
 * Builds the delete-car group and keeps its controls in step with the loaded game. SetGame opens
 * the car table, the search and the buttons unless the core refuses deletion, and Clear closes
 * them again. Each move of the table's current row redraws that car's picture and asks
 * exportRefusal_ whether it can be exported. That answer sets the export button and, through
 * ShowReason, the tooltips and the reason line. The search field, the Find button and the four
 * radio buttons choose a car by number or by name; the delete and export clicks only emit signals
 * for the window to act on.
 */
#include "app/panels/deletecarpanel.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QKeyEvent>

#include "app/picture.h"
#include "app/texts/languages.h"
#include "app/texts/reasons.h"
#include "core/ops/carsearch.h"
#include "core/ops/removecar.h"

namespace vehiquo::app {
DeleteCarPanel::DeleteCarPanel(NameListModel& cars, QWidget* parent) : QGroupBox(parent), Cars(&cars) {
  setObjectName(QStringLiteral("GroupBox5"));
  StringGrid1 = GridView(this, QStringLiteral("StringGrid1"), Cars);
  // The table leaves room at its right for the current car's picture, and under it the
  // export of that car.
  StringGrid1->setGeometry(16, 20, 435, 154);
  CarImage = new PictureFrame(QStringLiteral("CarImage"), this);
  CarImage->setGeometry(459, 20, 166, 120);
  Button27 = Named<QPushButton>(this, QStringLiteral("Button27"));
  Button27->setGeometry(459, 146, 166, 28);

  Edit32 = Named<QLineEdit>(this, QStringLiteral("Edit32"));
  Edit32->setGeometry(16, 188, 180, 22);
  // The panel filters this field's key presses, so that Return and Enter run the search
  // (eventFilter).
  Edit32->installEventFilter(this);
  Button28 = Named<QPushButton>(this, QStringLiteral("Button28"));
  Button28->setGeometry(200, 186, 80, 26);
  Bevel2 = Named<QFrame>(this, QStringLiteral("Bevel2"));
  Bevel2->setFrameShape(QFrame::VLine);
  Bevel2->setGeometry(288, 184, 4, 30);
  RadioButton5 = Named<QRadioButton>(this, QStringLiteral("RadioButton5"));
  RadioButton5->setGeometry(296, 178, 100, 20);
  RadioButton6 = Named<QRadioButton>(this, QStringLiteral("RadioButton6"));
  RadioButton6->setGeometry(296, 198, 100, 20);
  Bevel4 = Named<QFrame>(this, QStringLiteral("Bevel4"));
  Bevel4->setFrameShape(QFrame::VLine);
  Bevel4->setGeometry(400, 184, 4, 30);
  Panel6 = Named<QWidget>(this, QStringLiteral("Panel6"));
  Panel6->setGeometry(408, 176, 130, 44);
  RadioButton7 = Named<QRadioButton>(Panel6, QStringLiteral("RadioButton7"));
  RadioButton7->setGeometry(0, 2, 130, 20);
  RadioButton8 = Named<QRadioButton>(Panel6, QStringLiteral("RadioButton8"));
  RadioButton8->setGeometry(0, 22, 130, 20);
  // Each group makes its buttons exclusive only within their pair: the modes (5 by number, 6 by
  // name) and the directions (7 up, 8 down).
  auto* mode = new QButtonGroup(this);
  mode->addButton(RadioButton5);
  mode->addButton(RadioButton6);
  auto* direction = new QButtonGroup(this);
  direction->addButton(RadioButton7);
  direction->addButton(RadioButton8);
  CheckBox2 = Named<QCheckBox>(this, QStringLiteral("CheckBox2"));
  CheckBox2->setGeometry(16, 230, 180, 22);
  CheckBox2->setChecked(true);
  Label38 = Named<QLabel>(this, QStringLiteral("Label38"));
  Label38->setGeometry(200, 232, 120, 20);
  Button24 = Named<QPushButton>(this, QStringLiteral("Button24"));
  Button24->setGeometry(370, 228, 100, 28);
  Button24->setEnabled(false);
  Button25 = Named<QPushButton>(this, QStringLiteral("Button25"));
  Button25->setGeometry(475, 228, 150, 28);
  ReasonLine = Named<QLabel>(this, QStringLiteral("ReasonLine"));
  ReasonLine->setGeometry(16, 259, 609, 28);
  ReasonLine->setWordWrap(true);

  // Until SetGame runs, the table, search, options, backup box and both action buttons stay
  // closed.
  for (QWidget* w :
       std::initializer_list<QWidget*>{StringGrid1, Edit32, Button28, RadioButton5, RadioButton6,
                                       RadioButton7, RadioButton8, CheckBox2, Button25, Button27, Label38})
    w->setEnabled(false);

  // Every change of the current row, by a click or by SetCurrentRow, loads that car's picture from
  // gameFolder_.
  connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &DeleteCarPanel::ShowCarPicture);
  // Only a chosen car can be exported, and only one whose files can be carried.
  connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &DeleteCarPanel::ShowExportState);
  // The export comes after the delete, whatever the order the controls were made in.
  setTabOrder(Button25, Button27);
  // Shown once at construction with loaded_ still false, before any game or language is set.
  ShowReason();

  connect(Button28, &QPushButton::clicked, this, &DeleteCarPanel::Button28Click);
  connect(Button25, &QPushButton::clicked, this, &DeleteCarPanel::Submitted);
  connect(Button27, &QPushButton::clicked, this, &DeleteCarPanel::ExportRequested);
  // Each lambda reacts only to its button being checked, so a switch runs one handler and not also
  // the one for the button it unchecks.
  connect(RadioButton5, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton5Click();
  });
  connect(RadioButton6, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton6Click();
  });
  connect(RadioButton7, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton7Click();
  });
  connect(RadioButton8, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton8Click();
  });
}

void DeleteCarPanel::SetGame(std::optional<ErrorInfo> refusal, ExportRefusal exportRefusal) {
  loaded_ = true;
  refusal_ = std::move(refusal);
  exportRefusal_ = std::move(exportRefusal);
  SetupGrid(StringGrid1, 0);

  Label38->setEnabled(true);
  StringGrid1->setEnabled(true);
  // The first car becomes current; with an empty table SetCurrentRow ignores row 1 and no row is
  // current.
  SetCurrentRow(1);
  for (QWidget* c : std::initializer_list<QWidget*>{Button25, Button27, Button28, Edit32, RadioButton5,
                                                    RadioButton6, RadioButton7, RadioButton8})
    c->setEnabled(true);
  // The defaults are name search, downward. Checking RadioButton6 may run RadioButton6Click, which
  // can restore a direction from SearchMode. RadioButton8 is checked last so that it wins over
  // that.
  UncheckRadio(RadioButton5);
  UncheckRadio(RadioButton7);
  RadioButton6->setChecked(true);
  RadioButton8->setChecked(true);
  CheckBox2->setEnabled(true);
  // A refusal closes everything just opened, so the panel only shows why.
  if (refusal_) {
    for (QWidget* c : std::initializer_list<QWidget*>{StringGrid1, Button25, Button27, Button28, CheckBox2,
                                                      Edit32, Label38})
      c->setEnabled(false);
    for (QRadioButton* option : {RadioButton5, RadioButton6, RadioButton7, RadioButton8}) {
      UncheckRadio(option);
      option->setEnabled(false);
    }
  }
  // Needed besides the row-change call: the loop above opened Button27 unconditionally, and the
  // current row may not have changed. This closes the button again for a refusal, for a car that
  // cannot be exported, or when no row is current.
  ShowExportState();
}

void DeleteCarPanel::SetGameFolder(const std::filesystem::path& folder) {
  gameFolder_ = folder;
  // The picture's path depends on the folder, so the current car's picture is fetched again.
  ShowCarPicture();
}

void DeleteCarPanel::Clear() {
  loaded_ = false;
  refusal_.reset();
  exportRefusal_ = nullptr;
  exportClosed_.reset();
  gameFolder_.clear();
  CarImage->Clear();
  Label38->setEnabled(false);
  for (QRadioButton* option : {RadioButton5, RadioButton6, RadioButton7, RadioButton8}) {
    UncheckRadio(option);
    option->setEnabled(false);
  }
  StringGrid1->setEnabled(false);
  Button25->setEnabled(false);
  Button27->setEnabled(false);
  Button27->setToolTip({});
  Button28->setEnabled(false);
  Edit32->clear();
  Edit32->setEnabled(false);
  CheckBox2->setEnabled(false);
  ShowReason();
}

void DeleteCarPanel::ApplyLanguage(const LanguageTexts& texts) {
  language_ = LanguageForSystemId(texts.LanguageId);
  ApplyTexts(texts, this);
  Cars->SetHeadings(texts.GridHeadings.value(QStringLiteral("StringGrid1")));
  // Reasons are worded in language_, so they are rebuilt for the new one.
  ShowReason();
}

void DeleteCarPanel::ShowReason() {
  const QString reason = ClosedReason(loaded_, refusal_, language_);
  Button25->setToolTip(reason);
  // While the car can be deleted, the line says why it cannot be exported, if so.
  const QString exportReason = exportClosed_ ? ReasonText(*exportClosed_, language_) : QString();
  Button27->setToolTip(exportReason);
  ShowReasonLine(ReasonLine, reason.isEmpty() ? exportReason : reason);
}

void DeleteCarPanel::ShowExportState() {
  const int car = CurrentRow();
  // Export opens only with a game loaded, deletion not refused and a current car (car > 0). An
  // empty exportRefusal_, SetGame's default, refuses no car. For example, with refusal_ set,
  // exportClosed_ stays empty and the line shows the deletion reason.
  const bool open = loaded_ && !refusal_ && car > 0;
  exportClosed_ = open && exportRefusal_ ? exportRefusal_(car) : std::nullopt;
  Button27->setEnabled(open && !exportClosed_);
  ShowReason();
}

void DeleteCarPanel::ShowCarPicture() {
  CarImage->ShowFile(CarPictureFile(gameFolder_, CurrentRow()));
}

QString DeleteCarPanel::CarName(int row) const {
  // Car numbers start at 1 and the model's rows at 0, so car 1 is row 0.
  return Cars->Name(row - 1);
}

int DeleteCarPanel::CurrentRow() const {
  const QModelIndex current = StringGrid1->currentIndex();
  // The model's row r is car r + 1; with no current index the result is 0.
  return current.isValid() ? current.row() + 1 : 0;
}

void DeleteCarPanel::SetCurrentRow(int row) {
  // Numbers outside 1..rowCount are ignored and leave the current row as it is; otherwise the name
  // column becomes current.
  if (row < 1 || row > Cars->rowCount()) return;
  StringGrid1->setCurrentIndex(Cars->index(row - 1, NameListModel::kNameColumn));
}

void DeleteCarPanel::FocusSearchField() {
  Edit32->setFocus();
  Edit32->setCursorPosition(static_cast<int>(Edit32->text().size()));
}

void DeleteCarPanel::Button28Click() {
  // The search runs over the loaded names, so the text goes into the game's code page; a
  // character it cannot hold is in no name.
  const std::vector<std::string>& names = Cars->Names();
  const std::string typed = Edit32->text().toStdString();
  if (RadioButton6->isChecked()) {
    // An empty search does nothing but return the focus to the field.
    if (typed.empty()) return FocusSearchField();
    // Text the code page cannot hold matches no loaded name, so the click does nothing.
    if (!CanEncode(typed, Cars->Page())) return;
    const std::string text = FromUtf8(typed, Cars->Page());
    std::optional<int> found;
    // The search starts at the current row and goes the way the checked direction says. The pair
    // is exclusive, so at most one of the two searches runs.
    if (RadioButton8->isChecked()) found = FindCarByName(names, text, CurrentRow(), SearchDirection::Down);
    if (!found && RadioButton7->isChecked())
      found = FindCarByName(names, text, CurrentRow(), SearchDirection::Up);
    // A miss leaves the current row and the focus unchanged.
    if (found) {
      SetCurrentRow(*found);
      FocusSearchField();
    }
    return;
  }
  if (RadioButton5->isChecked()) {
    if (typed.empty()) return FocusSearchField();
    // The number search takes the typed text without code page conversion.
    if (const auto found = FindCarByNumber(names, typed)) {
      SetCurrentRow(*found);
      FocusSearchField();
    }
  }
}

void DeleteCarPanel::Edit32KeyDown(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  Button28Click();
  FocusSearchField();
}

bool DeleteCarPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit32 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Returning true consumes Return and Enter once the search has run; every other event goes to
    // QGroupBox.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Edit32KeyDown(key);
      return true;
    }
  }
  return QGroupBox::eventFilter(watched, event);
}

void DeleteCarPanel::RadioButton5Click() {
  // Records the checked direction as 7 or 8 before the direction buttons close, so
  // RadioButton6Click can restore it. With the buttons already closed, neither is checked and
  // nothing is recorded.
  if (RadioButton7->isEnabled() && RadioButton8->isEnabled()) {
    if (RadioButton7->isChecked()) SearchMode = 7;
    if (RadioButton8->isChecked()) SearchMode = 8;
  }
  UncheckRadio(RadioButton7);
  UncheckRadio(RadioButton8);
  RadioButton7->setEnabled(false);
  RadioButton8->setEnabled(false);
  // The focus moves only while the panel is shown, so toggles made by code on a hidden panel leave
  // it where it is.
  if (isVisible()) FocusSearchField();
}

void DeleteCarPanel::RadioButton6Click() {
  RadioButton7->setEnabled(true);
  RadioButton8->setEnabled(true);
  // A SearchMode of 0, before any switch to number search, leaves both directions as they are.
  if (SearchMode == 7)
    RadioButton7->setChecked(true);
  else if (SearchMode == 8)
    RadioButton8->setChecked(true);
  if (isVisible()) FocusSearchField();
}

void DeleteCarPanel::RadioButton7Click() {
  if (isVisible()) FocusSearchField();
}

void DeleteCarPanel::RadioButton8Click() {
  if (isVisible()) FocusSearchField();
}

}  // namespace vehiquo::app
