/*
 * Serves one game list's name bytes to Qt views through NameListModel, which decodes a name from
 * the stored code page only when data or Name asks for that row. SetNames and Clear swap the
 * borrowed vector between reset signals, so every attached view drops what it holds and reads the
 * counts again. ShowNames attaches a combo box to the name column. WidestName ranks rows by
 * per-byte advance estimates and measures only the top few as real text.
 */
#include "app/namelist.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QListView>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace vehiquo::app {

// The empty vector that names_ points at while cleared, so rowCount, Names and Name never follow a
// null pointer.
const std::vector<std::string> NameListModel::kNoNames;

int NameListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(names_->size());
}

int NameListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 3;
}

QVariant NameListModel::data(const QModelIndex& index, int role) const {
  // Only the display and tooltip roles carry text. Column 0 is the 1-based row number (row 0 shows
  // "1"), and column 1 stays empty.
  if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
    return {};
  switch (index.column()) {
    case 0:
      return QString::number(index.row() + 1);
    case kNameColumn:
      return Name(index.row());
    default:
      return QString();
  }
}

QVariant NameListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headings_.size())
    return QAbstractTableModel::headerData(section, orientation, role);
  return headings_[section];
}

void NameListModel::SetNames(const std::vector<std::string>& names, CodePage codePage) {
  beginResetModel();
  // Only the pointer is kept. The reset around it makes views drop their cached rows before they
  // read the new vector.
  names_ = &names;
  codePage_ = codePage;
  endResetModel();
}

void NameListModel::Clear() {
  beginResetModel();
  names_ = &kNoNames;
  endResetModel();
}

void NameListModel::SetHeadings(const QStringList& headings) {
  // The comparison saves a signal when the headings are equal. The padding to three keeps
  // headerData in range for every column.
  if (headings == headings_) return;
  headings_ = headings;
  while (headings_.size() < 3) headings_.append(QString());
  emit headerDataChanged(Qt::Horizontal, 0, 2);
}

QString NameListModel::Name(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  return QString::fromStdString(ToUtf8((*names_)[static_cast<std::size_t>(row)], codePage_));
}

void ShowNames(QComboBox* list, NameListModel* model) {
  list->setModel(model);
  list->setModelColumn(NameListModel::kNameColumn);
  // Otherwise the popup lays out by asking every row for its size, decoding every name.
  if (auto* view = qobject_cast<QListView*>(list->view())) view->setUniformItemSizes(true);
}

namespace {

// Every byte once, each a single character in the single-byte code pages names use.
std::string AllBytes() {
  std::string bytes(256, '\0');
  for (int byte = 0; byte < 256; ++byte) bytes[static_cast<std::size_t>(byte)] = static_cast<char>(byte);
  return bytes;
}

}  // namespace

int WidestName(const NameListModel& model, const QFontMetrics& metrics) {
  const int count = model.rowCount();
  // A short list is measured whole; the estimate only saves time on a long one.
  constexpr int kMeasuredWhole = 32;
  constexpr std::size_t kMeasuredEstimates = 8;
  std::vector<int> rows;
  // With 32 rows or fewer each row is measured as text. With 40 rows, all 40 get byte estimates
  // and only the 8 largest are measured.
  if (count <= kMeasuredWhole) {
    for (int row = 0; row < count; ++row) rows.push_back(row);
  } else {
    // A character's own advance needs no shaping, a string's does: the estimate ranks,
    // the few it puts first are measured as shown.
    std::array<int, 256> advance{};
    // Decoding all 256 bytes at once gives each byte's advance. The size check guards a decode
    // that yields fewer characters than bytes; a byte past it counts as zero.
    const QString decoded = QString::fromStdString(ToUtf8(AllBytes(), model.Page()));
    for (int byte = 0; byte < 256 && byte < decoded.size(); ++byte)
      advance[static_cast<std::size_t>(byte)] = metrics.horizontalAdvance(decoded[byte]);
    std::vector<std::pair<int, int>> estimates;  // width, row
    estimates.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
      int width = 0;
      for (const char c : model.Names()[static_cast<std::size_t>(row)])
        width += advance[static_cast<unsigned char>(c)];
      estimates.emplace_back(width, row);
    }
    const std::size_t kept = std::min(kMeasuredEstimates, estimates.size());
    // Sorts by descending estimate only as far as the kept rows. The rest stay unordered.
    std::partial_sort(estimates.begin(), estimates.begin() + static_cast<std::ptrdiff_t>(kept),
                      estimates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < kept; ++i) rows.push_back(estimates[i].second);
  }
  int widest = 0;
  // The result comes only from real measurements of decoded names; the estimates just choose which
  // rows get measured.
  for (const int row : rows) widest = std::max(widest, metrics.horizontalAdvance(model.Name(row)));
  return widest;
}

}  // namespace vehiquo::app
