#pragma once

// The delete-car group: the car table, the search by number or name, the delete button
// and the export button. Deleting and exporting are the main window's (Button25Click,
// Button27Click).

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <filesystem>
#include <functional>
#include <optional>

#include "app/namelist.h"
#include "app/texts/languages.h"
#include "app/widgets.h"
#include "core/format/codepage.h"
#include "core/format/errors.h"
#include "core/game/loader.h"

namespace vehiquo::app {

class PictureFrame;

class DeleteCarPanel final : public QGroupBox {
  Q_OBJECT
 public:
  // The search field takes the focus, its cursor at the end.
  void FocusSearchField();
  // The car table shows `cars`: the window's, which it fills before SetGame and empties
  // before Clear.
  DeleteCarPanel(NameListModel& cars, QWidget* parent);

  // A loaded game: its cars listed, the first one current; input opens unless the core
  // refuses to remove any car.
  // With `refusal`, why no car can be deleted now: the panel says so and stays closed.
  // `exportRefusal` tells why a car (by number) cannot be exported, asked for the current
  // car each time it changes: the export button closes and says why.
  using ExportRefusal = std::function<std::optional<ErrorInfo>(int car)>;
  void SetGame(std::optional<ErrorInfo> refusal, ExportRefusal exportRefusal = {});
  // Where the cars' pictures are looked for; empty for nowhere.
  void SetGameFolder(const std::filesystem::path& folder);
  // No game: no cars, input closed.
  void Clear();
  void ApplyLanguage(const LanguageTexts& texts);

  // Row numbers as the search counts them, which are the car numbers: 1 for the first
  // car, 0 without a current row.
  [[nodiscard]] int CurrentRow() const;
  void SetCurrentRow(int row);
  [[nodiscard]] int CarCount() const { return Cars->rowCount(); }
  // The name the table shows for a car number, empty for none.
  [[nodiscard]] QString CarName(int row) const;
  [[nodiscard]] bool Backups() const { return CheckBox2->isChecked(); }

  void Button28Click();
  void Edit32KeyDown(int key);
  void RadioButton5Click();
  void RadioButton6Click();
  void RadioButton7Click();
  void RadioButton8Click();

 signals:
  // The delete button was clicked.
  void Submitted();
  // The export button was clicked.
  void ExportRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Why nothing can be deleted, on the line under the buttons and on the delete button.
  void ShowReason();
  void ShowCarPicture();
  // The export button open for the current car, or closed with the reason.
  void ShowExportState();

  NameListModel* Cars;  // the car table's rows
  QTableView* StringGrid1;
  QLineEdit* Edit32;
  QPushButton* Button28;
  QRadioButton *RadioButton5, *RadioButton6, *RadioButton7, *RadioButton8;
  QWidget* Panel6;
  QFrame *Bevel2, *Bevel4;
  QCheckBox* CheckBox2;
  QPushButton* Button25;
  QPushButton* Button27;  // exports the current car as a kit
  QPushButton* Button24;
  QLabel* Label38;
  QLabel* ReasonLine;
  PictureFrame* CarImage;  // the current car's preview picture
  int SearchMode = 0;      // 7 up, 8 down: the name search's direction while the number search is on

  bool loaded_ = false;
  std::optional<ErrorInfo> refusal_;  // why no car of the game can be deleted now
  ExportRefusal exportRefusal_;
  std::optional<ErrorInfo> exportClosed_;  // why the current car cannot be exported
  std::filesystem::path gameFolder_;
  Language language_ = Language::English;
};

}  // namespace vehiquo::app
