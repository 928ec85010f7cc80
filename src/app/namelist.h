#pragma once

// The names of one of the loaded game's lists (its cars, its vehicles) as an item model
// that every view of the list shares. Names stay the loaded bytes and are decoded from the
// game's code page only when a view asks for one, so a list of any length fills at once.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

#include "core/format/codepage.h"

class QComboBox;
class QFontMetrics;

namespace vehiquo::app {

// Columns as the car table shows them: the number, an empty id column, the name. A list
// box shows kNameColumn.
class NameListModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kNameColumn = 2;

  explicit NameListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // `names` must outlive the model's use of it: until the next SetNames or Clear.
  void SetNames(const std::vector<std::string>& names, CodePage codePage);
  void Clear();
  void SetHeadings(const QStringList& headings);

  // The loaded bytes; empty while cleared.
  [[nodiscard]] const std::vector<std::string>& Names() const { return *names_; }
  [[nodiscard]] CodePage Page() const { return codePage_; }
  // Row `row` (0-based) as shown; empty past the end.
  [[nodiscard]] QString Name(int row) const;

 private:
  const std::vector<std::string>* names_ = &kNoNames;
  CodePage codePage_ = CodePage::Windows1252;
  QStringList headings_{QString(), QString(), QString()};
  static const std::vector<std::string> kNoNames;
};

// A list box that shows the names of `model`.
void ShowNames(QComboBox* list, NameListModel* model);

// The width the widest of `model`'s names takes in `metrics`, without measuring every
// name: the code page has one character per byte, so each name's width is estimated from
// its bytes' advances and only the widest estimates are measured.
[[nodiscard]] int WidestName(const NameListModel& model, const QFontMetrics& metrics);

}  // namespace vehiquo::app
