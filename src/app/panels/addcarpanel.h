#pragma once

// The add-car wizard: three pages in GroupBox1 that show a car draft (cardraft.h, where
// its rules are) and write the player's input into it, and the file pickers. It hands
// its input over as a NewCar; the commit itself is the main window's (Button17Click).

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/namelist.h"
#include "app/panels/cardraft.h"
#include "app/texts/languages.h"
#include "app/widgets.h"
#include "core/format/codepage.h"
#include "core/game/loader.h"
#include "core/ops/addcar.h"

namespace vehiquo::app {

class Dialogs;
class PictureFrame;
struct LanguageTexts;

class AddCarPanel final : public QGroupBox {
  Q_OBJECT
 public:
  // The car lists show `cars`, the vehicle list `vehicles`: the window's, which it fills
  // before SetGame and empties before Clear.
  AddCarPanel(Dialogs& dialogs, NameListModel& cars, NameListModel& vehicles, QWidget* parent);

  // A loaded game: its manufacturers in their list, a fresh draft, page 1 open for input. The backup choice
  // is the player's and stays. With `refusal`, why the game takes no car now: the wizard says so and leads to
  // no "Add car".
  void SetGame(const GameData& game, CodePage codePage, std::optional<ErrorInfo> refusal);
  // Where the existing cars' preview pictures are looked for; empty for nowhere.
  void SetGameFolder(const std::filesystem::path& folder);
  // No game: every input emptied and closed, page 1.
  void Clear();
  void ApplyLanguage(const LanguageTexts& texts);

  // Everything the player entered, and the page shown.
  [[nodiscard]] const CarDraft& Draft() const { return draft_; }
  // Shows a draft of the loaded game: a car opened for review, or the entries of a
  // failed add kept over the reload. Choices the game's lists no longer hold fall back.
  void SetDraft(const CarDraft& draft);
  // The input as the core takes it; throws CodePageError for a typed character the
  // game's code page cannot hold.
  [[nodiscard]] NewCar Car() const { return CarFromDraft(draft_, codePage_); }
  [[nodiscard]] bool Backups() const { return draft_.Backups; }
  // The car's name and its manufacturer as shown, for messages.
  [[nodiscard]] QString CarName() const { return Edit16->text(); }
  [[nodiscard]] QString ManufacturerName() const { return ComboBox1->currentText(); }

  // Handlers, named as the window's events.
  void Button22Click();
  void Button20Click();
  void Button19Click();
  void Button21Click();
  void RadioButton1Click();
  void RadioButton2Click();
  void RadioButton3Click();
  void RadioButton4Click();
  void ModelFieldClickBtn(int row);  // Edit4ClickBtn..Edit8ClickBtn (0..4)
  void Edit14ClickBtn();
  void TextureFieldClickBtn(int row);  // Edit9ClickBtn..Edit13ClickBtn (0..4), Edit15ClickBtn (5)
  void Edit19ClickBtn();

  // Comma text as the texture fields show a selection: joined by ",", a path with a
  // blank, a control character, a comma or a double quote in double quotes.
  [[nodiscard]] static QString CommaText(const QStringList& paths);

 signals:
  // The add button was clicked.
  void Submitted();

 private:
  // The player's change to the draft, then the draft shown. While the draft is being
  // shown, the widgets' own signals write what they hold and nothing more.
  void Change(const std::function<void(CarDraft&)>& change);
  // Every widget as the draft has it, then the controls that follow it.
  void Show();
  // Which controls the draft and the load state open, show and enable: the one place.
  void ShowControls();
  void SetTabOrder();
  // Why each forward button is closed, as its tooltip; on the line between the page
  // buttons the shown page's, and on page 2 where the textures come from. A model name
  // the game refuses is marked at its field.
  void ShowReasons();
  // Asks the loaded game about the model name, once per name typed.
  void AskModelName();
  // A file dialog for `field`; the focus is back on the field once it closed.
  [[nodiscard]] QStringList ChooseFilesFor(FileField* field, const QString& filter, bool several);
  // The preview picture chosen on page 3, in its frame.
  void ShowPreview();
  // The steering and handbrake lists as wide as their longest item in any language.
  void FitWheelLists();

 public:
  // The first field of the page shown takes the focus.
  void FocusFirstField();

 private:
  [[nodiscard]] QString WizardReasonText(WizardReason reason) const;

  // Which widget shows which entry of the draft, listed once for showing and writing.
  struct TypedField {
    QLineEdit* Field;
    std::function<std::string&(CarDraft&)> Entry;
  };
  struct ChosenFile {
    FileField* Field;
    std::function<std::filesystem::path&(CarDraft&)> Entry;
  };
  [[nodiscard]] std::vector<TypedField> TypedFields() const;
  [[nodiscard]] std::vector<ChosenFile> ChosenFiles() const;
  [[nodiscard]] std::array<std::pair<QComboBox*, int CarDraft::*>, 11> ChoiceLists() const;
  // A colour's texture field, or Edit15 for kCommonTexturesRow.
  [[nodiscard]] FileField* TextureField(int row) const;

  QWidget* Panel1;
  QWidget* Panel2;
  QWidget* Panel3;
  QPushButton* Button23;  // page 1 back, always disabled
  QPushButton* Button22;  // page 1 next
  QPushButton* Button20;  // page 2 back
  QPushButton* Button19;  // page 2 next
  QPushButton* Button21;  // page 3 back
  QPushButton* Button17;  // add car
  QLabel* ReasonLine;
  QAction* ModelNameRefused;  // the mark in Edit18 of a name the game refuses

  // Page 1.
  QLabel *Label8, *Label13, *Label35, *Label1, *Label7, *Label2, *Label33, *Label36, *Label37, *Label26,
      *Label28, *Label29;
  QLineEdit *Edit16, *Edit18;
  std::array<QLineEdit*, 6> CarData;  // Edit25..Edit30
  QComboBox *ComboBox1, *ComboBox3, *ComboBox2, *ComboBox9, *ComboBox10, *ComboBox11, *ComboBox6, *ComboBox7;

  // Page 2: row k (0-based) is colour k + 1.
  QLabel *Label16, *Label27, *Label15, *Label6, *Label34;
  std::array<QLabel*, 5> RowLabels;          // Label17..Label21
  std::array<QLineEdit*, 5> ColourNames;     // Edit20..Edit24
  std::array<FileField*, 5> ModelFields;     // Edit4..Edit8
  std::array<FileField*, 5> TextureFields;   // Edit9..Edit13
  std::array<FileField*, 8> Placeholders;    // AdvFileNameEdit1..8
  FileField* Edit15;                         // common textures
  std::array<QListWidget*, 6> TextureLists;  // ListBox1..ListBox6, hidden: the draft's texture files

  // Page 3.
  QLabel *Label5, *Label14, *Label31, *Label30;
  QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
  FileField *Edit14, *Edit19, *AdvFileNameEdit9, *AdvFileNameEdit10;
  QComboBox *ComboBox4, *ComboBox5, *ComboBox8;
  QCheckBox* CheckBox1;
  PictureFrame* PreviewImage;

  Dialogs& dialogs_;
  CarDraft draft_;
  bool showing_ = false;
  bool quiet_ = false;           // lists being refilled: what they show meanwhile is no choice
  bool namesResetting_ = false;  // the same for the shared car and vehicle lists
  int shownPage_ = 0;
  // The preview choice the frame shows: the picture is read once per choice.
  struct PreviewShown {
    bool Own = true;
    std::filesystem::path File;
    int Car = -1;
    bool operator==(const PreviewShown&) const = default;
  };
  std::optional<PreviewShown> previewShown_;
  bool loaded_ = false;
  const GameData* game_ = nullptr;  // the window's, from SetGame to Clear
  std::optional<ErrorInfo> refusal_;
  [[nodiscard]] GameState State() const {
    return !loaded_ ? GameState::NotLoaded : refusal_ ? GameState::RefusesChanges : GameState::TakesChanges;
  }
  GameLists lists_;
  std::filesystem::path gameFolder_;
  CodePage codePage_ = CodePage::Windows1252;
  Language language_ = Language::English;
  QString dialogTitle_;
  QString modelFilter_, textureFilter_, previewFilter_;
};

}  // namespace vehiquo::app
