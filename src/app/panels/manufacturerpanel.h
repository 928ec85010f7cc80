#pragma once

// The add-manufacturer group, and the delete-manufacturer group that holds the
// manufacturer table and is never shown.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "app/widgets.h"

namespace vehiquo::app {

class AddManufacturerPanel final : public QGroupBox {
  Q_OBJECT
 public:
  explicit AddManufacturerPanel(QWidget* parent);
  // Enables the add button for a name while the list has room; `tableRows` counts the
  // manufacturer table's heading row too.
  void Edit1Change(int tableRows);

  QLabel* Label39;
  QLineEdit* Edit1;
  QCheckBox* CheckBox3;
  QPushButton* Button1;
  QPushButton* Button4;
  QLabel* Label9;
};

class DeleteManufacturerPanel final : public QGroupBox {
  Q_OBJECT
 public:
  explicit DeleteManufacturerPanel(QWidget* parent);

  TextRowsModel* Manufacturers;
  QTableView* StringGrid3;
  QCheckBox* CheckBox4;
  QPushButton* Button2;
  QPushButton* Button3;
  QLabel* Label10;
};

}  // namespace vehiquo::app
