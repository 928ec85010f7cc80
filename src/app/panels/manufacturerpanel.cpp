#include "app/panels/manufacturerpanel.h"

#include <QHeaderView>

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
  for (QWidget* w : std::initializer_list<QWidget*>{Label39, Edit1, CheckBox3, Label9, Button4, Button1})
    w->setEnabled(false);
}

void AddManufacturerPanel::Edit1Change(int tableRows) {
  Button1->setEnabled(tableRows <= 32 && !Edit1->text().isEmpty());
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

}  // namespace vehiquo::app
