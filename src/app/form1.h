#pragma once

// The main window: menu, language group, game folder and load button, the three mode
// buttons over one working area, and the status bar clock. The mode panels are their
// own classes; this window runs start-up, the language switch, loading and the two
// load states, and the operations that change the game.

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "app/namelist.h"
#include "app/texts/languages.h"
#include "app/widgets.h"
#include "core/change/changeplan.h"
#include "core/format/codepage.h"
#include "core/game/gamefolder.h"
#include "core/game/loader.h"
#include "core/ops/addcar.h"

namespace vehiquo {
class RegistryReader;
}

namespace vehiquo::app {

class AddCarPanel;
class AddManufacturerPanel;
class DeleteCarPanel;
class DeleteManufacturerPanel;
class Dialogs;
class ImportCarsDialog;
class TForm5;

// What the window needs from its surroundings; tests give their own.
struct Environment {
  Dialogs* DialogService = nullptr;
  // The registry that proposes the game folder; may be null (no proposal).
  const RegistryReader* Registry = nullptr;
  // Maps the folder the registry names to a folder of this system (Wine prefixes).
  std::function<std::filesystem::path(const std::string&)> MapRegistryFolder;
  int SystemLanguageId = 1033;
  QString ProgramFolder;  // the program's own folder: the help is found from there
};

class TForm1 final : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm1(Environment environment);
  ~TForm1() override;

  // Start-up, run once when the window is first shown.
  void FormShow();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void Timer1Timer();
  void MM11Click() { close(); }
  // Puts the tables back from their backups, as one operation.
  void MM12Click();
  void MM13Click();
  // Opens a car's manifest into the wizard.
  void MM14Click();
  // Fills the wizard from a manifest file, or from the car.json of a folder, for the
  // player to review and add; says why when the manifest does not fit the loaded game.
  void OpenCar(const QString& path);
  // Asks for a folder laid out like a game and shows its cars for the player to import.
  void ImportCarsClick();
  void MM21Click();
  void MM22Click();
  void RadioGroup1Click();
  void AdvDirectoryEdit1Change();
  // The player's "Load files".
  void Button26Click();
  void EnterNotLoadedState();
  void EnterLoadedState();
  // The three operations; each ends with its message and a reload, whatever happened.
  void Button17Click();
  void Button25Click();
  void Button1Click();
  // Writes the car chosen on the delete panel as a kit into a folder the player picks; the
  // game folder is only read.
  void Button27Click();

  // Puts a folder into the folder field, as the folder browser does.
  void ChooseGameFolder(const QString& folder);

  [[nodiscard]] Language CurrentLanguage() const { return language_; }
  [[nodiscard]] const LanguageTexts& Texts() const { return TextsFor(language_); }
  [[nodiscard]] const std::optional<GameData>& LoadedData() const { return data_; }
  [[nodiscard]] const GameFolder& Folder() const { return folder_; }
  [[nodiscard]] CodePage GamePage() const;

  // Controls, by their names.
  QMenu *MM10, *MM20;
  QAction *MM12, *MM13, *MM14, *MM11, *MM22, *MM21;
  QAction* ImportCarsAction;
  ImportCarsDialog* ImportDialog = nullptr;  // while it is open
  QGroupBox* RadioGroup1;
  std::array<QRadioButton*, 3> LanguageItems;
  QButtonGroup* LanguageGroup;
  QGroupBox* GroupBox3;
  QLabel* Label32;
  FileField* AdvDirectoryEdit1;
  QLabel* FolderReason;  // why the folder does not load, under it
  QPushButton* Button26;
  QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
  AddCarPanel* GroupBox1;
  DeleteCarPanel* GroupBox5;
  AddManufacturerPanel* GroupBox2;
  DeleteManufacturerPanel* GroupBox4;
  TextRowsModel* TextRows;
  NameListModel *CarNames, *VehicleNames;  // the loaded game's lists, shared by their views
  QTableView* StringGrid2;
  QStatusBar* StatusBar1;
  QLabel* StatusText;
  QTimer* Timer1;
  TForm5* Form5;

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Runs a handler; an error it does not handle itself goes to the general error report.
  void Guarded(const std::function<void()>& handler);
  void ReportError(const QString& text);
  // Loads the folder, after offering to settle what an interrupted run left. The damage
  // warning shows on the player's load, and after an operation only when it changed.
  void LoadFiles(bool playerAsked);
  // Why the loaded folder would refuse the operation now, before the player fills in
  // anything: an unsettled run, a damaged table it writes, or its own rule.
  [[nodiscard]] std::optional<ErrorInfo> RefusalOf(WriteOperation operation) const;
  void ResetTables();
  // The focus on the first field of the mode shown, or on its mode button when that
  // field is closed.
  void FocusShownMode();
  void ShowReasons();
  void FillFromData(const GameData& loaded);
  [[nodiscard]] QString GameText(const std::string& bytes) const;
  void ApplyLanguage(const LanguageTexts& texts);
  struct Message {
    QString Title;
    QString Text;
    QString Details;  // shown as a report beneath the text, for lists too long for a box
  };
  struct Operation {
    std::function<ChangePlan(const GameData&)> Plan;
    bool Backups = false;
    // Asked once the plan stands; false leaves everything as it is, without a reload. The
    // player's answer may choose another plan of the same change, which replaces it.
    std::function<bool(ChangePlan&)> Confirm;
    Message Done;
    Message Failed;  // the failure's reason follows its text
    // The player declined replacing files or the confirmation: nothing changed, no reload.
    std::function<void()> Declined;
    // What ReviewInstalls returned for the plan, when it ran already (off this thread).
    std::optional<std::vector<std::filesystem::path>> Reviewed;
  };
  // Runs a change to the game files: the plan from the loaded data, the player's consent
  // where it is needed, the transaction, the message and a reload, whatever happened.
  // Returns whether the change was made.
  bool RunOperation(const Operation& operation);
  // Whether the player lets the plan replace files that hold other bytes; asks only
  // when there are such files.
  [[nodiscard]] bool AgreeToReplace(ChangePlan& plan,
                                    const std::optional<std::vector<std::filesystem::path>>& reviewed = {});
  // Runs the plan the import dialog made; the dialog comes back when the player declines.
  void ImportCarsPlanned();
  void CloseImportDialog();

  Environment env_;
  Dialogs& dialogs_;
  GameFolder folder_;
  std::optional<GameData> data_;
  // What an interrupted run left in the loaded folder and the player left as it was.
  std::optional<ErrorInfo> unsettled_;
  // The folder this user may not write to: every change refused, said from the load on.
  std::optional<ErrorInfo> unwritable_;
  QString shownDamage_;  // the damage warning last shown
  std::string registryGameDir_;
  Language language_ = Language::German;
  bool languageApplied_ = false;
  bool shown_ = false;
  bool busy_ = false;                     // an operation runs; a second command waits for none
  std::unique_ptr<QTranslator> qtTexts_;  // Qt's own texts in the interface language
  // A car opened into the wizard and the plan that checked it, made from data_.
  struct OpenedCar {
    NewCar Car;
    ChangePlan Plan;
  };
  std::optional<OpenedCar> openedCar_;
};

}  // namespace vehiquo::app
