/*
 * Builds the small reusable pieces the window is made of. These are a read-only file field with a
 * browse button, a three-column text model that either holds its rows or asks a callback for each,
 * and helpers that create and size the grids. They also include a recursive pass that puts one
 * language's captions on a widget tree by object name, plus a few behaviours: unchecking an
 * exclusive radio button, Enter pressing buttons, and a combo box whose popup widens to fit its
 * longest item. The pieces share no state. GridView sets the model whose columns SetupGrid later
 * sizes.
 */
#include "app/widgets.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include "app/namelist.h"
#include "app/texts/languages.h"

namespace vehiquo::app {

// Both children are parented to the field, so Qt deletes them with it. Their object names derive
// from the field's, so Edit4 gives Edit4_text and Edit4_browse.
FileField::FileField(const QString& name, QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), browse_(new QToolButton(this)) {
  setObjectName(name);
  edit_->setObjectName(name + QStringLiteral("_text"));
  edit_->setReadOnly(true);
  browse_->setObjectName(name + QStringLiteral("_browse"));
  browse_->setText(QStringLiteral("…"));
  browse_->setCursor(Qt::PointingHandCursor);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(edit_, 1);
  layout->addWidget(browse_);
  connect(edit_, &QLineEdit::textChanged, this, &FileField::textChanged);
  connect(browse_, &QToolButton::clicked, this, &FileField::browseClicked);
  // Only the browse button fills the field, so that is what Enter in it does.
  connect(edit_, &QLineEdit::returnPressed, browse_, &QToolButton::click);
}

void FileField::setText(const QString& text) {
  // Comparing first makes setting the same text a no-op for the edit, its tooltip, and anyone
  // listening to textChanged.
  if (edit_->text() == text) return;
  edit_->setText(text);
  // The field shows the start of a long choice; the whole of it on hovering. What it
  // shows: a change the text set off may have set it anew, in the system's separators.
  edit_->setToolTip(edit_->text());
}

int TextRowsModel::rowCount(const QModelIndex& parent) const {
  // A valid parent means a cell is being asked for children, and a table has none. Otherwise the
  // stored count answers for a row source, and the held rows answer for the rest.
  if (parent.isValid()) return 0;
  return source_ ? sourceCount_ : static_cast<int>(rows_.size());
}

int TextRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 3;
}

QVariant TextRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
    return {};
  // Display and tooltip get the same text, so a cell cut short by its width can be read whole on
  // hovering. Nothing is cached: a row source is called once for each cell and role the view asks
  // for. A row with fewer than three entries leaves its later cells empty.
  const QStringList row = source_ ? source_(index.row()) : rows_[index.row()];
  return index.column() < row.size() ? QVariant(row[index.column()]) : QVariant();
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headings_.size())
    return QAbstractTableModel::headerData(section, orientation, role);
  return headings_[section];
}

void TextRowsModel::SetRows(QVector<QStringList> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  source_ = nullptr;
  sourceCount_ = 0;
  endResetModel();
}

void TextRowsModel::SetRowSource(int count, std::function<QStringList(int)> row) {
  beginResetModel();
  rows_.clear();
  source_ = std::move(row);
  // A null function counts as no rows whatever count says, so rowCount never leads the view to
  // call an empty source. The held rows are cleared so that Rows() reports empty.
  sourceCount_ = source_ ? count : 0;
  endResetModel();
}

// The list is padded to three entries so that headerData can answer every column. Only columns 0
// to 2 are announced as changed.
void TextRowsModel::SetHeadings(const QStringList& headings) {
  headings_ = headings;
  while (headings_.size() < 3) headings_.append(QString());
  emit headerDataChanged(Qt::Horizontal, 0, 2);
}

QTableView* GridView(QWidget* parent, const QString& name, QAbstractItemModel* model) {
  auto* grid = Named<QTableView>(parent, name);
  grid->setModel(model);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(21);
  // Tab leaves the grid; the arrow keys move through its rows.
  grid->setTabKeyNavigation(false);
  return grid;
}

void SetupGrid(QTableView* grid, int idWidth) {
  // Room for five digits: car 1000 and more must read as a number.
  const int numberWidth = grid->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 12;
  // The 30-pixel floor keeps the number column usable with a very small font.
  grid->horizontalHeader()->resizeSection(0, std::max(30, numberWidth));
  grid->horizontalHeader()->resizeSection(1, idWidth);
  // A width of 0 both sizes and hides column 1, so one call serves grids with and without an id
  // column.
  grid->setColumnHidden(1, idWidth == 0);
  grid->horizontalHeader()->setStretchLastSection(true);
}

// Walks the whole object tree depth first. Buttons, menus and actions prefer a Mnemonics entry
// when there is one. A button without one gets its caption with each & doubled, so "R&D" shows the
// ampersand instead of marking D as its key letter. Combo items are replaced by position, up to
// the shorter list, and extra items keep their text.
void ApplyTexts(const LanguageTexts& texts, QObject* root, const QList<const QObject*>& others) {
  const QString name = root->objectName();
  if (const auto caption = texts.Captions.constFind(name); caption != texts.Captions.cend()) {
    if (auto* label = qobject_cast<QLabel*>(root))
      label->setText(*caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(root))
      button->setText(texts.Mnemonics.value(name, QString(*caption).replace(u'&', QStringLiteral("&&"))));
    else if (auto* group = qobject_cast<QGroupBox*>(root))
      group->setTitle(*caption);
    else if (auto* menu = qobject_cast<QMenu*>(root))
      menu->setTitle(texts.Mnemonics.value(name, *caption));
    else if (auto* action = qobject_cast<QAction*>(root))
      action->setText(texts.Mnemonics.value(name, *caption));
  }
  if (auto* list = qobject_cast<QComboBox*>(root)) {
    const QStringList items = texts.ListItems.value(name);
    for (int i = 0; i < list->count() && i < items.size(); ++i) list->setItemText(i, items[i]);
  }
  // Children are copied before the walk. The others list is compared by pointer, so a listed
  // object and everything below it are skipped.
  const QObjectList children = root->children();
  for (QObject* child : children)
    if (!others.contains(child)) ApplyTexts(texts, child, others);
}

void ShowReasonLine(QLabel* line, const QString& reason) {
  line->setText(reason);
  line->setVisible(!reason.isEmpty());
}

// Qt will not uncheck the checked button of an exclusive group or an auto-exclusive set. Both
// settings are switched off for the single setChecked(false) call and then put back as they were.
void UncheckRadio(QRadioButton* button) {
  if (!button->isChecked()) return;
  QButtonGroup* group = button->group();
  const bool exclusive = group && group->exclusive();
  const bool autoExclusive = button->autoExclusive();
  if (group) group->setExclusive(false);
  button->setAutoExclusive(false);
  button->setChecked(false);
  button->setAutoExclusive(autoExclusive);
  if (group) group->setExclusive(exclusive);
}

namespace {

class EnterPresses final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning true swallows the key, so the button does not handle it a second time. Every other
    // event and key passes on.
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // The keypad's Enter carries KeypadModifier, which is masked off here. Enter with Shift, Ctrl
    // or Alt, and any key to a disabled button, go on untouched.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || !button->isEnabled()) return false;
    button->click();
    return true;
  }
};

}  // namespace

void PressButtonsWithEnter(QWidget* root) {
  // One filter, owned by root, serves every button. Only the push and tool buttons that exist at
  // this moment get it, so radio buttons, check boxes and buttons added later are left out.
  auto* filter = new EnterPresses(root);
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
    if (qobject_cast<QPushButton*>(button) != nullptr || qobject_cast<QToolButton*>(button) != nullptr)
      button->installEventFilter(filter);
}

FittingComboBox::FittingComboBox(QWidget* parent) : QComboBox(parent) {
}

void FittingComboBox::changeEvent(QEvent* event) {
  // A font or style change alters text widths, so the next popup measures again.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitted_ = false;
  QComboBox::changeEvent(event);
}

void FittingComboBox::showPopup() {
  // A model swapped in through setModel is measured and watched afresh. QPointer turns null when
  // the measured model is deleted, so a new model is never taken for the old one.
  if (measured_ != model()) {
    measured_ = model();
    fitted_ = false;
    const auto changed = [this] { fitted_ = false; };
    QAbstractItemModel* items = model();
    // A model left behind may still signal; it only costs a measurement.
    connect(items, &QAbstractItemModel::modelReset, this, changed);
    connect(items, &QAbstractItemModel::rowsInserted, this, changed);
    connect(items, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(items, &QAbstractItemModel::dataChanged, this, changed);
    connect(items, &QAbstractItemModel::layoutChanged, this, changed);
  }
  if (!fitted_) {
    const QFontMetrics metrics = view()->fontMetrics();
    int longest = 0;
    // A NameListModel is measured by WidestName instead of by asking for each item's text.
    if (const auto* names = qobject_cast<const NameListModel*>(model()))
      longest = WidestName(*names, metrics);
    else
      for (int i = 0; i < count(); ++i) longest = std::max(longest, metrics.horizontalAdvance(itemText(i)));
    // The item's margins and the scroll bar beside a long list.
    const int extra = 4 * metrics.averageCharWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The popup only ever widens. A list that shrank keeps its earlier width, and any name still
    // wider than the popup is cut at the right.
    view()->setMinimumWidth(std::max(view()->minimumWidth(), longest + extra));
    view()->setTextElideMode(Qt::ElideRight);
    fitted_ = true;
  }
  QComboBox::showPopup();
}

}  // namespace vehiquo::app
