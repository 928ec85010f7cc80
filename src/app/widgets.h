#pragma once

// Small widgets the window is built from: a read-only file field with a browse button,
// a folder field, and a table model of text rows for the grids.

#include <QAbstractTableModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class QLabel;
class QRadioButton;
class QTableView;
class QToolButton;

namespace vehiquo::app {

struct LanguageTexts;

// A field that only its browse button and the program fill; its object name is the
// control's name (Edit4, Edit14, AdvDirectoryEdit1...).
class FileField final : public QWidget {
  Q_OBJECT
 public:
  explicit FileField(const QString& name, QWidget* parent = nullptr);
  [[nodiscard]] QString text() const { return edit_->text(); }
  // Setting the text it already holds is no change and emits nothing.
  void setText(const QString& text);
  void clear() { setText(QString()); }
  [[nodiscard]] QLineEdit* Edit() const { return edit_; }
  [[nodiscard]] QToolButton* BrowseButton() const { return browse_; }

 signals:
  void textChanged(const QString& text);
  void browseClicked();

 private:
  QLineEdit* edit_;
  QToolButton* browse_;
};

// Rows of texts under three headings; the grids' data rows (the heading row is the
// view's header). Short tables are handed over whole; a long one as a count and a
// function that makes a row when the view shows it, so that filling costs nothing.
class TextRowsModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TextRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void SetRows(QVector<QStringList> rows);
  // `row` must stay valid until the next SetRows, SetRowSource or Clear.
  void SetRowSource(int count, std::function<QStringList(int)> row);
  void Clear() { SetRows({}); }
  void SetHeadings(const QStringList& headings);
  // The rows handed over whole; empty for a row source.
  [[nodiscard]] const QVector<QStringList>& Rows() const { return rows_; }

 private:
  QVector<QStringList> rows_;
  int sourceCount_ = 0;
  std::function<QStringList(int)> source_;
  QStringList headings_{QString(), QString(), QString()};
};

// A control created under `parent` with its name.
template <typename T>
T* Named(QWidget* parent, const QString& name) {
  auto* widget = new T(parent);
  widget->setObjectName(name);
  return widget;
}

// A grid as the window shows its tables: a model's rows, read-only, one cell current,
// 21-pixel rows, a vertical scroll bar only.
QTableView* GridView(QWidget* parent, const QString& name, QAbstractItemModel* model);
// Column widths after new rows: the number column, the id column (hidden at width 0),
// the text taking the rest.
void SetupGrid(QTableView* grid, int idWidth);

// Gives `root` and the controls below it their captions and list items in a language,
// by object name (a button with its key letter marked); the subtrees of `others` are
// left to set their own.
void ApplyTexts(const LanguageTexts& texts, QObject* root, const QList<const QObject*>& others = {});

// Shows a reason on its line, which is hidden while there is none.
void ShowReasonLine(QLabel* line, const QString& reason);

// Unchecks a radio button even when its group allows no empty choice.
void UncheckRadio(QRadioButton* button);

// Enter and Return press the focused push or tool button below `root`, as Space does:
// players expect it of every button, not only of a dialog's default one.
void PressButtonsWithEnter(QWidget* root);

// A drop-down whose popup opens as wide as its longest item, so that no name is cut (the
// closed field may elide it). It measures when it opens, and again only after its items
// or fonts changed: a load fills lists of every car that may never be opened. A list of
// the game's names is measured without a walk over all.
class FittingComboBox final : public QComboBox {
 public:
  explicit FittingComboBox(QWidget* parent);
  void showPopup() override;
  // To be measured again when it next opens; its fonts or texts changed.
  void Refit() { fitted_ = false; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QPointer<QAbstractItemModel> measured_;
  bool fitted_ = false;
};

}  // namespace vehiquo::app
