/*
 * Lists another folder's cars with a check box each and turns the ticked ones into an import plan.
 * ImportCarsModel shows the dialog's cars_ vector and keeps a parallel tick per row. Reading the
 * source, surveying it and planning each run through RunOffThread; their results are moved into
 * members only in the done callback, on the dialog's thread. The calls run in order: Start reads
 * the source, Surveyed fills the list, ImportClick plans and emits Planned, and the caller then
 * takes the plan with TakePlan. Every tick change reaches ShowChoice, which rebuilds the makers,
 * files and notes tabs.
 */
#include "app/importcarsdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

#include "app/texts/importcars.h"
#include "app/texts/reasons.h"
#include "app/texts/safety.h"
#include "app/widgets.h"
#include "core/change/installs.h"
#include "core/format/pathtext.h"

namespace vehiquo::app {
namespace fs = std::filesystem;

namespace {

// The order matches kHeadings in headerData, and kColumns is the column count, 5.
enum Column { kNumber, kCar, kModel, kManufacturer, kState, kColumns };

QString Utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ManufacturerText(const SourceCar& car, Language language) {
  if (car.Manufacturer.empty()) return TextFor(ImportText::NoManufacturer, language);
  const QString name = Utf8(car.Manufacturer);
  return car.AddsManufacturer ? TextFor(ImportText::ManufacturerAdded, language).arg(name) : name;
}

// A failure of the work off the thread, worded.
QString FailureWording(const std::exception_ptr& failure, Language language) {
  // Rethrows so the first matching handler picks the wording. A CarNotImportableError gets its
  // info and its reason, and anything that is not a std::exception gives an empty text.
  try {
    std::rethrow_exception(failure);
  } catch (const CarNotImportableError& e) {
    return ReasonText(e.Info(), language) + u' ' + ReasonText(e.Reason(), language);
  } catch (const Error& e) {
    return ReasonText(e.Info(), language);
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what());
  } catch (...) {
    return {};
  }
}

QString CarLabel(const SourceCar& car, Language language) {
  return TextFor(ImportText::CarLabel, language).arg(QString::number(car.Number), Utf8(car.Name));
}

}  // namespace

int ImportCarsModel::rowCount(const QModelIndex& parent) const {
  // The table is flat, so a valid parent has no children; with no cars set there are no rows.
  return parent.isValid() || cars_ == nullptr ? 0 : static_cast<int>(cars_->size());
}

int ImportCarsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

bool ImportCarsModel::Tickable(int row) const {
  // Only New cars can be ticked; a row out of range or no cars at all gives false.
  return cars_ != nullptr && row >= 0 && row < rowCount() &&
         (*cars_)[static_cast<std::size_t>(row)].State == SourceCarState::New;
}

bool ImportCarsModel::Ticked(int row) const {
  // ticked_ is sized by SetCars, and any row past its end reads as unticked.
  return row >= 0 && static_cast<std::size_t>(row) < ticked_.size() && ticked_[static_cast<std::size_t>(row)];
}

QVariant ImportCarsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || cars_ == nullptr || index.row() >= rowCount()) return {};
  const SourceCar& car = (*cars_)[static_cast<std::size_t>(index.row())];
  const bool isNew = car.State == SourceCarState::New;
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kNumber:
          return car.Number;
        case kCar:
          return Utf8(car.Name);
        case kModel:
          return Utf8(car.Model);
        case kManufacturer:
          return ManufacturerText(car, language_);
        case kState:
          return SourceCarStateText(car, language_);
        default:
          return {};
      }
    case Qt::CheckStateRole:
      if (index.column() != kNumber) return {};
      // The check box lives only in the number column.
      return Ticked(index.row()) ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
      // The reason may be longer than its column.
      return SourceCarStateText(car, language_);
    case Qt::ForegroundRole:
      if (isNew) return {};
      // Cars that cannot be imported are drawn in the palette's disabled text colour, yet stay
      // selectable.
      return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    default:
      return {};
  }
}

bool ImportCarsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Refuses every edit except the check state of a tickable row's number column, returning false.
  if (!index.isValid() || index.column() != kNumber || role != Qt::CheckStateRole || !Tickable(index.row()))
    return false;
  // Only Qt::Checked counts as ticked; a partial state unticks.
  SetTicked(index.row(), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags ImportCarsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Every row can be current, so the keyboard reaches the greyed ones and their reasons.
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == kNumber && Tickable(index.row())) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant ImportCarsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Other roles and orientations go to the base class; the range check keeps section inside
  // kHeadings.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
    return QAbstractTableModel::headerData(section, orientation, role);
  static constexpr ImportText kHeadings[] = {ImportText::HeadingNumber, ImportText::HeadingCar,
                                             ImportText::HeadingModel, ImportText::HeadingManufacturer,
                                             ImportText::HeadingState};
  return TextFor(kHeadings[section], language_);
}

void ImportCarsModel::SetCars(const std::vector<SourceCar>* cars) {
  // The reset lets views drop the old rows before the pointer changes. ticked_ is built after the
  // pointer, so rowCount and Tickable see the new vector and every New car starts ticked.
  beginResetModel();
  cars_ = cars;
  ticked_.assign(cars == nullptr ? 0 : cars->size(), false);
  for (int row = 0; row < rowCount(); ++row) ticked_[static_cast<std::size_t>(row)] = Tickable(row);
  endResetModel();
  // Sent after the reset, so ShowChoice recounts from the new ticks.
  emit TicksChanged();
}

void ImportCarsModel::SetLanguage(Language language) {
  language_ = language;
  // Headings and cell texts both depend on language_, so every heading and cell is announced as
  // changed.
  emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

void ImportCarsModel::SetTicked(int row, bool ticked) {
  // A non-tickable row or an unchanged tick returns early, so no signal is sent.
  if (!Tickable(row) || Ticked(row) == ticked) return;
  ticked_[static_cast<std::size_t>(row)] = ticked;
  emit dataChanged(index(row, kNumber), index(row, kNumber), {Qt::CheckStateRole});
  emit TicksChanged();
}

void ImportCarsModel::TickAllNew(bool ticked) {
  // Rows that are not New keep their unticked state.
  for (int row = 0; row < rowCount(); ++row)
    if (Tickable(row)) ticked_[static_cast<std::size_t>(row)] = ticked;
  if (rowCount() > 0)
    emit dataChanged(index(0, kNumber), index(rowCount() - 1, kNumber), {Qt::CheckStateRole});
  // Emitted even when no tick changed, so the dialog always recounts.
  emit TicksChanged();
}

std::vector<int> ImportCarsModel::Chosen() const {
  std::vector<int> chosen;
  for (int row = 0; row < rowCount(); ++row)
    if (Ticked(row)) chosen.push_back((*cars_)[static_cast<std::size_t>(row)].Number);
  return chosen;
}

ImportCarsDialog::ImportCarsDialog(const GameData& target, fs::path targetFolder, fs::path source,
                                   bool backups, Language language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      target_(target),
      targetFolder_(std::move(targetFolder)),
      sourceFolder_(std::move(source)),
      language_(language) {
  setObjectName(QStringLiteral("ImportCarsDialog"));
  // Blocks input to the parent window only, not to the whole application.
  setWindowModality(Qt::WindowModal);
  resize(780, 540);
  SourceLine = Named<QLabel>(this, QStringLiteral("ImportSourceLine"));
  SourceLine->setWordWrap(true);
  StatusLine = Named<QLabel>(this, QStringLiteral("ImportStatusLine"));
  StatusLine->setWordWrap(true);
  Progress = Named<QProgressBar>(this, QStringLiteral("ImportProgress"));
  // A range of 0 to 0 makes the bar a busy indicator.
  Progress->setRange(0, 0);  // busy: the core tells no progress
  Progress->setTextVisible(false);
  Cars = new ImportCarsModel(this);
  CarList = Named<QTableView>(this, QStringLiteral("ImportCarList"));
  CarList->setModel(Cars);
  // Ticks still change through the check box (setData) and through Space, which the event filter
  // handles.
  CarList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CarList->setSelectionMode(QAbstractItemView::SingleSelection);
  CarList->setSelectionBehavior(QAbstractItemView::SelectRows);
  CarList->verticalHeader()->hide();
  CarList->verticalHeader()->setDefaultSectionSize(CarList->fontMetrics().height() + 6);
  CarList->horizontalHeader()->setStretchLastSection(true);
  CarList->setTabKeyNavigation(false);
  CarList->setWordWrap(false);
  // The filter catches Space on the table; see eventFilter.
  CarList->installEventFilter(this);
  CurrentLine = Named<QLabel>(this, QStringLiteral("ImportCurrentLine"));
  CurrentLine->setWordWrap(true);
  CurrentLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ChosenLine = Named<QLabel>(this, QStringLiteral("ImportChosenLine"));
  TickNewButton = Named<QPushButton>(this, QStringLiteral("ImportTickNew"));
  TickNoneButton = Named<QPushButton>(this, QStringLiteral("ImportTickNone"));
  Details = Named<QTabWidget>(this, QStringLiteral("ImportDetails"));
  MakersText = Named<QPlainTextEdit>(Details, QStringLiteral("ImportMakers"));
  MakersText->setReadOnly(true);
  // Read-only text takes no focus unless the keyboard may select in it.
  MakersText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  MakersText->setFocusPolicy(Qt::StrongFocus);
  MakersText->setTabChangesFocus(true);
  Details->addTab(MakersText, QString());
  // Makes a list tab backed by its own TextRowsModel and stores the model through the reference.
  // The tab order is makers 0, files 1, notes 2, which ShowChoice relies on in setTabText.
  const auto list = [this](const char* name, TextRowsModel*& model) {
    auto* view = Named<QListView>(Details, QString::fromLatin1(name));
    model = new TextRowsModel(view);
    view->setModel(model);
    view->setUniformItemSizes(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Details->addTab(view, QString());
    return view;
  };
  FilesList = list("ImportFiles", Files);
  NotesList = list("ImportNotes", Notes);
  BackupsBox = Named<QCheckBox>(this, QStringLiteral("ImportBackups"));
  BackupsBox->setChecked(backups);
  auto* buttons = new QDialogButtonBox(this);
  ImportButton = Named<QPushButton>(this, QStringLiteral("ImportButton"));
  CancelButton = Named<QPushButton>(this, QStringLiteral("ImportCancel"));
  buttons->addButton(ImportButton, QDialogButtonBox::AcceptRole);
  buttons->addButton(CancelButton, QDialogButtonBox::RejectRole);
  ImportButton->setDefault(true);
  ImportButton->setAutoDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SourceLine);
  layout->addWidget(StatusLine);
  layout->addWidget(Progress);
  // The car list gets three parts of spare height and the details tabs two.
  layout->addWidget(CarList, 3);
  layout->addWidget(CurrentLine);
  auto* ticks = new QHBoxLayout;
  ticks->addWidget(ChosenLine, 1);
  ticks->addWidget(TickNewButton);
  ticks->addWidget(TickNoneButton);
  layout->addLayout(ticks);
  layout->addWidget(Details, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(BackupsBox);
  bottom->addStretch(1);
  bottom->addWidget(buttons);
  layout->addLayout(bottom);

  // Any tick change rebuilds the counts and tabs in ShowChoice.
  connect(Cars, &ImportCarsModel::TicksChanged, this, &ImportCarsDialog::ShowChoice);
  connect(CarList->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &ImportCarsDialog::ShowCurrent);
  connect(TickNewButton, &QPushButton::clicked, this, [this] { Cars->TickAllNew(true); });
  connect(TickNoneButton, &QPushButton::clicked, this, [this] { Cars->TickAllNew(false); });
  connect(ImportButton, &QPushButton::clicked, this, &ImportCarsDialog::ImportClick);
  connect(CancelButton, &QPushButton::clicked, this, &ImportCarsDialog::reject);
  PressButtonsWithEnter(this);
  // Texts are set before ShowStep so that its status line is worded; Idle hides the progress bar.
  ApplyLanguage(language);
  ShowStep(Step::Idle);
}

ImportCarsDialog::~ImportCarsDialog() {
  // The work lambdas capture this and read target_ and source_, so a running thread is waited for
  // before the dialog goes. Its finished handler never runs after that.
  if (worker_ != nullptr) {
    worker_->wait();
    delete worker_;
  }
}

void ImportCarsDialog::RunOffThread(std::function<void()> work, std::function<void()> done) {
  // Clears the previous run's exception so it is not taken for this run's.
  failure_ = nullptr;
  worker_ = QThread::create([this, work = std::move(work)] {
    try {
      work();
    } catch (...) {
      // failure_ is written on the worker thread and read only in the finished handler, after the
      // thread has ended.
      failure_ = std::current_exception();
    }
  });
  // Queued to this thread: `done` runs here once the work has ended.
  connect(worker_, &QThread::finished, this, [this, done = std::move(done)] {
    // worker_ is nulled first, so Busy() is false inside done. The unique_ptr deletes the thread
    // object when the handler returns, after wait makes sure it has fully exited.
    std::unique_ptr<QThread> ended(std::exchange(worker_, nullptr));
    ended->wait();
    // A cancel asked for during the work closes the dialog here; the results are dropped and done
    // is skipped.
    if (stopping_) {
      QDialog::reject();
      return;
    }
    done();
  });
  worker_->start();
}

void ImportCarsDialog::ShowStep(Step step) {
  step_ = step;
  const bool busy = step != Step::Idle;
  Progress->setVisible(busy);
  // Cancel is left out so it stays usable while a step runs.
  for (QWidget* control : std::initializer_list<QWidget*>{CarList, TickNewButton, TickNoneButton, Details,
                                                          BackupsBox, ImportButton})
    control->setEnabled(!busy);
  ShowStatus();
  // Moves focus to Cancel, as the other controls are disabled.
  if (busy) CancelButton->setFocus(Qt::OtherFocusReason);
}

void ImportCarsDialog::ShowStatus() {
  const auto text = [this](ImportText t) { return TextFor(t, language_); };
  QString status;
  // Stopping outranks the running step, which outranks an earlier plan refusal; with none of these
  // the line is empty and hidden.
  if (stopping_)
    status = text(ImportText::Stopping);
  else if (step_ == Step::Reading)
    status = text(ImportText::Reading).arg(SourceText());
  else if (step_ == Step::Planning)
    status = text(ImportText::Planning);
  else if (planFailure_)
    status = text(ImportText::PlanRefused).arg(FailureWording(planFailure_, language_));
  StatusLine->setText(status);
  StatusLine->setVisible(!status.isEmpty());
}

void ImportCarsDialog::Start() {
  ShowStep(Step::Reading);
  struct Survey {
    std::optional<ImportSource> Source;
    std::vector<SourceCar> Cars;
  };
  // Filled apart and taken over once the work ended: the dialog reads its own meanwhile.
  auto survey = std::make_shared<Survey>();
  RunOffThread(
      [this, survey, target = targetFolder_, source = sourceFolder_] {
        survey->Source = LoadImportSource(target, source);
        survey->Cars = SurveyImport(target_, target, *survey->Source);
      },
      [this, survey] {
        // On failure the list stays empty and the owner is told the source path and reason.
        if (failure_) {
          emit SourceRefused(TextFor(ImportText::SourceRefused, language_)
                                 .arg(SourceText(), FailureWording(failure_, language_)));
          return;
        }
        // Moved in on this thread, so the model never sees a partly filled vector.
        source_ = std::move(survey->Source);
        cars_ = std::move(survey->Cars);
        Surveyed();
      });
}

void ImportCarsDialog::Surveyed() {
  // The model keeps a pointer to cars_, so cars_ must live and stay put while it is shown.
  Cars->SetCars(&cars_);
  CarList->resizeColumnsToContents();
  // Caps the text columns at 24 widths of "M"; at 10 pixels an M, no column grows past 240.
  const int widest = CarList->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 24;
  for (int column : {kCar, kModel, kManufacturer})
    CarList->setColumnWidth(column, std::min(CarList->columnWidth(column), widest));
  ShowStep(Step::Idle);
  ShowChoice();
  // Making the first row current fills CurrentLine at once.
  if (Cars->rowCount() > 0) CarList->setCurrentIndex(Cars->index(0, kNumber));
  CarList->setFocus(Qt::OtherFocusReason);
}

void ImportCarsDialog::ImportClick() {
  const std::vector<int> chosen = Cars->Chosen();
  // Does nothing while a step runs, when nothing is ticked or before the source has been read.
  if (Busy() || chosen.empty() || !source_) return;
  plan_.reset();
  planFailure_ = nullptr;
  ShowStep(Step::Planning);
  struct Planning {
    std::optional<ImportPlan> Plan;
    std::vector<fs::path> Replaced;
  };
  auto planning = std::make_shared<Planning>();
  RunOffThread(
      [this, chosen, planning] {
        planning->Plan.emplace(PlanImportCars(target_, targetFolder_, *source_, chosen));
        // Compares each file the plan would replace: as long as the plan for a large choice.
        planning->Replaced = ReviewInstalls(planning->Plan->Change);
      },
      [this, planning] {
        // If ReviewInstalls threw, plan_ can hold a plan while planFailure_ is set. If
        // PlanImportCars threw, plan_ stays empty.
        planFailure_ = failure_;
        plan_ = std::move(planning->Plan);
        replaced_ = std::move(planning->Replaced);
        ShowStep(Step::Idle);
        ShowChoice();
        // The refusal shows through ShowStatus; focus returns to Import for another try.
        if (planFailure_) {
          ImportButton->setFocus(Qt::OtherFocusReason);
          return;
        }
        emit Planned();
      });
}

ImportPlan ImportCarsDialog::TakePlan(std::vector<fs::path>& replaced) {
  // Requires a plan, as after Planned. The plan and the replaced list are moved out, and plan_ is
  // left empty.
  ImportPlan plan = std::move(*plan_);
  plan_.reset();
  replaced = std::move(replaced_);
  return plan;
}

bool ImportCarsDialog::Backups() const {
  return BackupsBox->isChecked();
}

void ImportCarsDialog::reject() {
  // When idle, Cancel and Escape close the dialog at once.
  if (!Busy()) {
    QDialog::reject();
    return;
  }
  // The core takes no interruption; the work it reads must outlive it.
  stopping_ = true;
  ShowStatus();
  CancelButton->setEnabled(false);
}

void ImportCarsDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // CurrentLine's needed height depends on the new width.
  ShowCurrent();
}

bool ImportCarsDialog::eventFilter(QObject* watched, QEvent* event) {
  // Space toggles the current car whichever of its cells is current.
  if (watched == CarList && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    // Space is consumed even with no current cell; SetTicked ignores cars that are not New.
    const QModelIndex current = CarList->currentIndex();
    if (current.isValid()) Cars->SetTicked(current.row(), !Cars->Ticked(current.row()));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

QString ImportCarsDialog::SourceText() const {
  // Shown with the platform's native separators.
  return QDir::toNativeSeparators(QString::fromStdString(PathText(sourceFolder_)));
}

void ImportCarsDialog::ShowChoice() {
  const auto text = [this](ImportText t) { return TextFor(t, language_); };
  // The row tables are rebuilt from scratch on every call.
  fileRows_.clear();
  noteRows_.clear();
  QStringList makers;
  // Case-folded keys merge makers that differ only in case, keeping the first spelling seen.
  QSet<QString> namedMakers;
  std::size_t chosen = 0;
  int fresh = 0;
  for (int row = 0; row < Cars->rowCount(); ++row) {
    const SourceCar& car = cars_[static_cast<std::size_t>(row)];
    // fresh counts every New car, ticked or not.
    fresh += car.State == SourceCarState::New ? 1 : 0;
    if (!Cars->Ticked(row)) continue;
    ++chosen;
    const QString maker = Utf8(car.Manufacturer);
    if (car.AddsManufacturer && !namedMakers.contains(maker.toCaseFolded())) {
      namedMakers.insert(maker.toCaseFolded());
      makers.append(maker);
    }
    for (std::size_t f = 0; f < car.Files.size(); ++f) fileRows_.emplace_back(row, static_cast<int>(f));
    if (car.Notes.empty()) continue;
    // A car with notes gets a -1 heading row, then one row per note that is not FileShared, then
    // one -2 row for all shared files. Notes [A, shared, B] give rows -1, 0, 2, -2.
    noteRows_.emplace_back(row, -1);
    bool shares = false;
    for (std::size_t n = 0; n < car.Notes.size(); ++n) {
      if (car.Notes[n].Kind == ImportNoteKind::FileShared)
        shares = true;
      else
        noteRows_.emplace_back(row, static_cast<int>(n));
    }
    if (shares) noteRows_.emplace_back(row, -2);
  }
  // Before the source is read there is nothing to count.
  const bool read = source_.has_value();
  ChosenLine->setText(
      read ? text(chosen == 1 ? ImportText::ChosenOne : ImportText::Chosen)
                 .arg(QString::number(chosen), QString::number(cars_.size()), QString::number(fresh))
           : QString());
  Details->setTabText(0, text(ImportText::MakersTab).arg(makers.size()));
  Details->setTabText(1, text(ImportText::FilesTab).arg(fileRows_.size()));
  Details->setTabText(2, text(ImportText::NotesTab).arg(noteRows_.size()));
  MakersText->setPlainText(!read              ? QString()
                           : makers.isEmpty() ? text(ImportText::NoMakers)
                                              : makers.join(u'\n'));
  // Files are named below the loaded source's folder once it is read, else below the folder given.
  const fs::path sourceFolder = read ? source_->Folder : sourceFolder_;
  // Rows are worded only when shown; the lambdas index fileRows_ and cars_, which is why both row
  // sources are reset on every call.
  Files->SetRowSource(static_cast<int>(fileRows_.size()), [this, sourceFolder](int row) {
    const auto [car, file] = fileRows_[static_cast<std::size_t>(row)];
    return QStringList{GameFileText(
        cars_[static_cast<std::size_t>(car)].Files[static_cast<std::size_t>(file)], sourceFolder)};
  });
  Notes->SetRowSource(static_cast<int>(noteRows_.size()), [this](int row) {
    const auto [index, note] = noteRows_[static_cast<std::size_t>(row)];
    const SourceCar& car = cars_[static_cast<std::size_t>(index)];
    return QStringList{note == -1 ? CarLabel(car, language_) : QStringLiteral("    ") + NoteLine(car, note)};
  });
  // Import is enabled only when idle with at least one car ticked.
  ImportButton->setEnabled(step_ == Step::Idle && chosen > 0);
  ShowCurrent();
}

QString ImportCarsDialog::NoteLine(const SourceCar& car, int note) const {
  const fs::path folder = source_ ? source_->Folder : sourceFolder_;
  // A note index of 0 or more words that note; any negative one lists every FileShared file,
  // joined by commas.
  if (note >= 0) return ImportNoteText(car.Notes[static_cast<std::size_t>(note)], folder, language_);
  QStringList shared;
  for (const ImportNote& n : car.Notes)
    if (n.Kind == ImportNoteKind::FileShared) shared.append(GameFileText(n.File, folder));
  return TextFor(ImportText::NoteFilesShared, language_).arg(shared.join(QStringLiteral(", ")));
}

QString ImportCarsDialog::NotesOf(const std::vector<ImportedCar>& imported) const {
  QStringList lines;
  for (const ImportedCar& done : imported) {
    // The survey lists the source's cars in order, car k at k - 1.
    const auto index = static_cast<std::size_t>(done.SourceNumber - 1);
    if (done.SourceNumber < 1 || index >= cars_.size() || cars_[index].Number != done.SourceNumber) continue;
    const SourceCar* car = &cars_[index];
    if (car->Notes.empty()) continue;
    // The heading uses the car's new number and name from the import result.
    lines.append(TextFor(ImportText::CarLabel, language_).arg(QString::number(done.Number), Utf8(done.Name)));
    bool shares = false;
    for (std::size_t n = 0; n < car->Notes.size(); ++n) {
      if (car->Notes[n].Kind == ImportNoteKind::FileShared)
        shares = true;
      else
        lines.append(QStringLiteral("    ") + NoteLine(*car, static_cast<int>(n)));
    }
    if (shares) lines.append(QStringLiteral("    ") + NoteLine(*car, -2));
  }
  return lines.join(u'\n');
}

void ImportCarsDialog::ShowCurrent() {
  const QModelIndex current = CarList->currentIndex();
  // With no current cell, or one past the cars, the line is hidden.
  if (!current.isValid() || current.row() >= static_cast<int>(cars_.size())) {
    CurrentLine->clear();
    CurrentLine->hide();
    return;
  }
  const SourceCar& car = cars_[static_cast<std::size_t>(current.row())];
  CurrentLine->setText(TextFor(ImportText::CarState, language_)
                           .arg(CarLabel(car, language_), SourceCarStateText(car, language_)));
  CurrentLine->show();
  // A wrapped label gets one line from the layout unless it asks for more.
  CurrentLine->setMinimumHeight(CurrentLine->heightForWidth(CurrentLine->width()));
}

void ImportCarsDialog::ApplyLanguage(Language language) {
  language_ = language;
  const auto text = [this](ImportText t) { return TextFor(t, language_); };
  setWindowTitle(text(ImportText::Title));
  SourceLine->setText(text(ImportText::SourceLine).arg(SourceText()));
  TickNewButton->setText(text(ImportText::TickNew));
  TickNoneButton->setText(text(ImportText::TickNone));
  BackupsBox->setText(text(ImportText::Backups));
  ImportButton->setText(text(ImportText::Import));
  CancelButton->setText(text(ImportText::Cancel));
  // Rewords the model, then the status line and the tabs, which all read language_.
  Cars->SetLanguage(language);
  ShowStatus();
  ShowChoice();
}

}  // namespace vehiquo::app
