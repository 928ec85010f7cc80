/*
 * Builds the manufacturer groups. AddManufacturerPanel takes a new manufacturer's name. Its
 * SetGame records the game's code page and opens the name field and backup box unless a refusal
 * comes with it; after that the add button follows the typed text. The window reads the name back
 * through Name and acts on Submitted. DeleteManufacturerPanel starts hidden and lists the game's
 * manufacturer menu items by position; its table stays closed when there are fewer than two.
 */
#include "app/panels/manufacturerpanel.h"

#include <QHeaderView>

#include "app/texts/languages.h"
#include "app/texts/reasons.h"
#include "core/ops/addmanufacturer.h"

namespace vehiquo::app {

AddManufacturerPanel::AddManufacturerPanel(QWidget* parent) : QGroupBox(parent) {
  setObjectName(QStringLiteral("GroupBox2"));
  Label39 = Named<QLabel>(this, QStringLiteral("Label39"));
  Label39->setGeometry(16, 26, 160, 20);
  Edit1 = Named<QLineEdit>(this, QStringLiteral("Edit1"));
  Edit1->setGeometry(180, 24, 250, 22);
  CheckBox3 = Named<QCheckBox>(this, QStringLiteral("CheckBox3"));
  CheckBox3->setGeometry(16, 60, 180, 22);
  CheckBox3->setChecked(true);
  Label9 = Named<QLabel>(this, QStringLiteral("Label9"));
  Label9->setGeometry(200, 62, 120, 20);
  Button4 = Named<QPushButton>(this, QStringLiteral("Button4"));
  Button4->setGeometry(360, 56, 100, 28);
  Button1 = Named<QPushButton>(this, QStringLiteral("Button1"));
  Button1->setGeometry(465, 56, 160, 28);
  ReasonLine = Named<QLabel>(this, QStringLiteral("ReasonLine"));
  ReasonLine->setGeometry(16, 88, 609, 28);
  ReasonLine->setWordWrap(true);
  // Shown once at construction with loaded_ still false, before any game or language is set.
  ShowReason();
  for (QWidget* w : std::initializer_list<QWidget*>{Label39, Edit1, CheckBox3, Label9, Button4, Button1})
    w->setEnabled(false);
  connect(Edit1, &QLineEdit::textChanged, this, &AddManufacturerPanel::Edit1Change);
  connect(Button1, &QPushButton::clicked, this, &AddManufacturerPanel::Submitted);
  // Enter adds only while the button is open, so an empty name or a refused game adds nothing.
  connect(Edit1, &QLineEdit::returnPressed, this, [this] {
    if (Button1->isEnabled()) Button1->click();
  });
  QWidget::setTabOrder(Edit1, CheckBox3);
  QWidget::setTabOrder(CheckBox3, Button1);
}

void AddManufacturerPanel::FocusFirstField() {
  if (Edit1->isEnabled()) Edit1->setFocus(Qt::OtherFocusReason);
}

void AddManufacturerPanel::SetGame(const GameData&, CodePage codePage, std::optional<ErrorInfo> refusal) {
  codePage_ = codePage;
  loaded_ = true;
  refusal_ = std::move(refusal);
  Label9->setEnabled(true);
  // The add button stays closed here; it opens on the first change to the name (Edit1Change).
  for (QWidget* c : std::initializer_list<QWidget*>{Label39, CheckBox3, Edit1}) c->setEnabled(true);
  if (refusal_)
    for (QWidget* c : std::initializer_list<QWidget*>{Label39, Edit1, Button1, CheckBox3, Label9})
      c->setEnabled(false);
  ShowReason();
}

void AddManufacturerPanel::SetTypedName(const QString& name) {
  // setText fires textChanged, so Edit1Change sets the add button for the new name; a closed field
  // keeps its text.
  if (Edit1->isEnabled()) Edit1->setText(name);
}

void AddManufacturerPanel::Clear() {
  loaded_ = false;
  refusal_.reset();
  Label9->setEnabled(false);
  Label39->setEnabled(false);
  Edit1->clear();
  Edit1->setEnabled(false);
  Button1->setEnabled(false);
  CheckBox3->setEnabled(false);
  ShowReason();
}

void AddManufacturerPanel::ApplyLanguage(const LanguageTexts& texts) {
  language_ = LanguageForSystemId(texts.LanguageId);
  ApplyTexts(texts, this);
  ShowReason();
}

void AddManufacturerPanel::ShowReason() {
  const QString reason = ClosedReason(loaded_, refusal_, language_);
  Button1->setToolTip(reason);
  ShowReasonLine(ReasonLine, reason);
}

std::string AddManufacturerPanel::Name() const {
  // The field's UTF-8 text is converted into the code page SetGame recorded, tagged with
  // InputField::ManufacturerName.
  return FromUtf8(Edit1->text().toStdString(), codePage_, {InputField::ManufacturerName});
}

void AddManufacturerPanel::Edit1Change() {
  // Open only for a non-empty name with no refusal.
  Button1->setEnabled(!refusal_ && !Edit1->text().isEmpty());
}

DeleteManufacturerPanel::DeleteManufacturerPanel(QWidget* parent) : QGroupBox(parent) {
  setObjectName(QStringLiteral("GroupBox4"));
  Manufacturers = new TextRowsModel(this);
  StringGrid3 = GridView(this, QStringLiteral("StringGrid3"), Manufacturers);
  StringGrid3->setGeometry(16, 20, 609, 120);
  CheckBox4 = Named<QCheckBox>(this, QStringLiteral("CheckBox4"));
  CheckBox4->setGeometry(16, 148, 180, 22);
  CheckBox4->setChecked(true);
  Label10 = Named<QLabel>(this, QStringLiteral("Label10"));
  Label10->setGeometry(200, 150, 120, 20);
  Button3 = Named<QPushButton>(this, QStringLiteral("Button3"));
  Button3->setGeometry(360, 146, 100, 28);
  Button2 = Named<QPushButton>(this, QStringLiteral("Button2"));
  Button2->setGeometry(465, 146, 160, 28);
  for (QWidget* w : std::initializer_list<QWidget*>{StringGrid3, CheckBox4, Label10, Button3, Button2})
    w->setEnabled(false);
  hide();
}

void DeleteManufacturerPanel::SetGame(const GameData& game, CodePage codePage) {
  // One row per menu item; an item whose text is missing stays an empty row.
  QVector<QStringList> makers(game.Manufacturers.ItemCount, QStringList{QString(), QString(), QString()});
  for (const ManufacturerEntry& maker : game.Manufacturers.Entries)
    makers[maker.Position - 1] = {QString::number(maker.Position), QString(),
                                  QString::fromStdString(ToUtf8(maker.Name, codePage))};
  Manufacturers->SetRows(std::move(makers));
  SetupGrid(StringGrid3, 0);

  Label10->setEnabled(true);
  StringGrid3->setEnabled(true);
  // The first item's name cell (column 2) becomes current when there is an item.
  if (Manufacturers->rowCount() > 0) StringGrid3->setCurrentIndex(Manufacturers->index(0, 2));
  CheckBox4->setEnabled(true);
  // With fewer than two items, the table, delete button, backup box and label close.
  if (Manufacturers->rowCount() < 2)
    for (QWidget* c : std::initializer_list<QWidget*>{StringGrid3, Button2, CheckBox4, Label10})
      c->setEnabled(false);
  CheckBox4->setEnabled(false);
  Label10->setEnabled(false);
}

void DeleteManufacturerPanel::Clear() {
  Manufacturers->Clear();
  Label10->setEnabled(false);
  StringGrid3->setEnabled(false);
  Button2->setEnabled(false);
  CheckBox4->setEnabled(false);
}

void DeleteManufacturerPanel::ApplyLanguage(const LanguageTexts& texts) {
  ApplyTexts(texts, this);
  // The headings are looked up by the grid's object name.
  Manufacturers->SetHeadings(texts.GridHeadings.value(QStringLiteral("StringGrid3")));
}

}  // namespace vehiquo::app
