#pragma once

// The dialog of File › Import cars: the cars of another folder laid out like a game, one
// check box each (new cars ticked, the others greyed with why), what the ticked cars
// bring, and Import. Reading the source, comparing it with the game and planning run on a
// thread of their own, so the window keeps painting and answering while a large source
// is read; the dialog shows that it works and takes no choice meanwhile.

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/texts/languages.h"
#include "core/game/loader.h"
#include "core/ops/importcars.h"

class QCheckBox;
class QLabel;
class QListView;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QThread;

namespace vehiquo::app {

class TextRowsModel;

// The source's cars under five headings; column 0 holds the check box of each new car.
class ImportCarsModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ImportCarsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // `cars` must stay until the next SetCars or Clear; the new ones come ticked.
  void SetCars(const std::vector<SourceCar>* cars);
  void SetLanguage(Language language);
  // Ticks or unticks a row; only a new car takes a tick.
  void SetTicked(int row, bool ticked);
  void TickAllNew(bool ticked);
  [[nodiscard]] bool Ticked(int row) const;
  // The ticked cars' numbers in the source, in its order.
  [[nodiscard]] std::vector<int> Chosen() const;

 signals:
  void TicksChanged();

 private:
  [[nodiscard]] bool Tickable(int row) const;
  const std::vector<SourceCar>* cars_ = nullptr;
  std::vector<bool> ticked_;
  Language language_ = Language::English;
};

class ImportCarsDialog final : public QDialog {
  Q_OBJECT
 public:
  // `target` is the loaded game, which must stay as it is while the dialog lives.
  ImportCarsDialog(const GameData& target, std::filesystem::path targetFolder, std::filesystem::path source,
                   bool backups, Language language, QWidget* parent);
  // Waits for the work in hand: it reads the game and the source.
  ~ImportCarsDialog() override;
  ImportCarsDialog(const ImportCarsDialog&) = delete;
  ImportCarsDialog& operator=(const ImportCarsDialog&) = delete;

  // Reads the source and compares its cars with the game's; SourceRefused or the list follows.
  void Start();
  void ApplyLanguage(Language language);
  [[nodiscard]] bool Busy() const { return worker_ != nullptr; }
  [[nodiscard]] bool Backups() const;
  [[nodiscard]] const std::filesystem::path& SourceFolder() const { return sourceFolder_; }
  // The plan of the last Planned, its installs reviewed; `replaced` gets the files it would
  // replace that hold other bytes. The source it views lives as long as the dialog.
  [[nodiscard]] ImportPlan TakePlan(std::vector<std::filesystem::path>& replaced);
  // The notes of the imported cars as the list showed them, each car under its new number.
  [[nodiscard]] QString NotesOf(const std::vector<ImportedCar>& imported) const;
  // Cancel while a step runs stops once it is done.
  void reject() override;

  ImportCarsModel* Cars;
  QLabel* SourceLine;
  QLabel* StatusLine;
  QProgressBar* Progress;
  QTableView* CarList;
  QLabel* CurrentLine;  // the current car's state whole: the column may cut it
  QLabel* ChosenLine;
  QPushButton* TickNewButton;
  QPushButton* TickNoneButton;
  QTabWidget* Details;
  QPlainTextEdit* MakersText;
  // A large source lists a hundred thousand files: rows are made as they are shown.
  QListView *FilesList, *NotesList;
  TextRowsModel *Files, *Notes;
  QCheckBox* BackupsBox;
  QPushButton* ImportButton;
  QPushButton* CancelButton;

 signals:
  // The source did not load; the worded reason, the dialog to be closed.
  void SourceRefused(const QString& text);
  // The plan of the ticked cars stands: TakePlan.
  void Planned();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Runs `work` on a thread of its own, then `done` here; an exception it throws is kept.
  void RunOffThread(std::function<void()> work, std::function<void()> done);
  enum class Step { Idle, Reading, Planning };
  void ShowStep(Step step);
  void ShowStatus();
  void Surveyed();
  void ImportClick();
  void ShowChoice();
  void ShowCurrent();
  // A note of the car, its files named below the source; -2 gathers the files it shares.
  [[nodiscard]] QString NoteLine(const SourceCar& car, int note) const;
  [[nodiscard]] QString SourceText() const;

  const GameData& target_;
  std::filesystem::path targetFolder_;
  std::filesystem::path sourceFolder_;
  Language language_;
  QThread* worker_ = nullptr;
  std::exception_ptr failure_;
  bool stopping_ = false;
  Step step_ = Step::Idle;
  std::exception_ptr planFailure_;  // why the last plan was refused
  std::optional<ImportSource> source_;
  std::vector<SourceCar> cars_;
  std::optional<ImportPlan> plan_;
  std::vector<std::filesystem::path> replaced_;
  // The rows of the files and notes lists: a car's index, and a file's or note's index in
  // it (a note row of -1 heads the car's notes, -2 gathers the files it shares).
  std::vector<std::pair<int, int>> fileRows_, noteRows_;
};

}  // namespace vehiquo::app
