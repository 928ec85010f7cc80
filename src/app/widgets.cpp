#include "app/widgets.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace vehiquo::app {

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
}

void FileField::setText(const QString& text) {
  if (edit_->text() != text) edit_->setText(text);
}

int TextRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 3;
}

QVariant TextRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
    return {};
  const QStringList& row = rows_[index.row()];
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
  endResetModel();
}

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
  return grid;
}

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

}  // namespace vehiquo::app
