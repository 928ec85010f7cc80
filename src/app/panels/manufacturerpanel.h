#pragma once

// The add-manufacturer group, and the delete-manufacturer group that holds the
// manufacturer table and is never shown.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <optional>
#include <string>

#include "app/texts/languages.h"
#include "app/widgets.h"
#include "core/format/codepage.h"
#include "core/format/errors.h"
#include "core/game/loader.h"

namespace vehiquo::app {

struct LanguageTexts;

class AddManufacturerPanel final : public QGroupBox {
  Q_OBJECT
 public:
  explicit AddManufacturerPanel(QWidget* parent);

  // A loaded game: input opens, unless `refusal` says why the game takes no manufacturer
  // now; the panel then says so and stays closed.
  void SetGame(const GameData& game, CodePage codePage, std::optional<ErrorInfo> refusal);
  // No game: input closed and emptied.
  // Puts a name back into the field, as the player typed it.
  void SetTypedName(const QString& name);
  void Clear();
  // The name field takes the focus.
  void FocusFirstField();
  void ApplyLanguage(const LanguageTexts& texts);

  // The name as typed, for messages.
  [[nodiscard]] QString TypedName() const { return Edit1->text(); }
  // The name in the game's code page; throws CodePageError for a character it cannot hold.
  [[nodiscard]] std::string Name() const;
  [[nodiscard]] bool Backups() const { return CheckBox3->isChecked(); }

  void Edit1Change();

 signals:
  // The add button was clicked.
  void Submitted();

 private:
  // Why no manufacturer can be added, on the line under the buttons and on the add button.
  void ShowReason();

  QLabel* Label39;
  QLineEdit* Edit1;
  QCheckBox* CheckBox3;
  QPushButton* Button1;
  QPushButton* Button4;
  QLabel* Label9;
  QLabel* ReasonLine;

  CodePage codePage_ = CodePage::Windows1252;
  bool loaded_ = false;
  std::optional<ErrorInfo> refusal_;  // why the game takes no manufacturer now
  Language language_ = Language::English;
};

class DeleteManufacturerPanel final : public QGroupBox {
  Q_OBJECT
 public:
  explicit DeleteManufacturerPanel(QWidget* parent);

  // Shows the game's manufacturer table.
  void SetGame(const GameData& game, CodePage codePage);
  void Clear();
  void ApplyLanguage(const LanguageTexts& texts);

 private:
  TextRowsModel* Manufacturers;
  QTableView* StringGrid3;
  QCheckBox* CheckBox4;
  QPushButton* Button2;
  QPushButton* Button3;
  QLabel* Label10;
};

}  // namespace vehiquo::app
