// The window's actions as the player waits for them: the click, the events it posts, the
// layout and the painting, timed on Qt's offscreen platform (wall time). Each iteration
// also loads the same folder through the core alone, so every action reads beside it:
//
//   load            Load files until the window shows the game; ratio = window / core load
//   page switches   the wizard's Next and Back between its three pages
//   lists           a drop-down of page 1 or 3 opened and closed again
//   delete mode     the delete-car group shown with its car table
//   searches        by name and by number, for a car near the end of the list
//   delete question Delete car until the question is asked (answered no); its plan looks
//                   for the car's model files and lists maps/, timed alone as files_ms
//
//   import          File › Import cars… on a generated source of 1× or 100× a real game
//                   (another seed) into a game of real size: until the dialog lists the
//                   source's cars (survey_ms), and Import until the plan of every new car
//                   stands (plan_ms); the question about a file with other bytes then
//                   answered no, so nothing is written. `*_blocked_ms` is the longest the
//                   window's event loop went without turning meanwhile, over all iterations.
//
// Counters: `*_ms` per iteration; `action_ms` is the action, `core_load_ms` the core's load.
// The window is driven through its controls by name, as its tests do.

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/importcarsdialog.h"
#include "app/widgets.h"
#include "core/files/fileio.h"
#include "core/game/gamefolder.h"
#include "core/game/loader.h"
#include "core/game/registry.h"
#include "demo/gamegen.h"
#include "folders.h"
#include "recordingdialogs.h"

namespace vehiquo {
namespace {

namespace fs = std::filesystem;

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QString Path(const fs::path& path) {
  return QString::fromStdString(path.string());
}

// The core's load of the folder alone, in wall seconds, as the window loads: the game
// `held` from the last load is let go first, and the new one loaded into the memory it
// leaves (at 100× about half the time of a load into fresh memory).
double CoreLoadSeconds(const fs::path& folder, std::optional<GameData>& held) {
  const double t0 = WallSeconds();
  held.reset();
  GameFolder game;
  CheckGameFolder(game, folder.string());
  FileLayer files;
  held = LoadGameData(game, files);
  benchmark::DoNotOptimize(*held);
  return WallSeconds() - t0;
}

// What the player waits for after a click: the events it posted handled, layouts, timers
// of no delay and the painting of what changed (the offscreen platform paints into its
// backing store as a screen's would). Twice, for what the first round posts.
void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

// A main window over a generated folder of `factor` times a real game's size, with
// dialogs that answer no.
class Session {
 public:
  explicit Session(int factor)
      : folder_(bench::TheFolders().Get(factor)), game_(demo::DescribeGame(bench::RealGame(factor))) {
    environment_.DialogService = &dialogs_;
    environment_.Registry = &registry_;
    form_ = std::make_unique<app::TForm1>(environment_);
    form_->show();
    Settle();
    Find<app::FileField>("AdvDirectoryEdit1").setText(Path(folder_));
    Settle();
  }

  template <typename T>
  T& Find(const char* name) const {
    T* found = form_->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) throw std::runtime_error(std::string("the window has no ") + name);
    return *found;
  }
  void Click(const char* name) {
    QAbstractButton& button = Find<QAbstractButton>(name);
    if (!button.isEnabled()) throw std::runtime_error(std::string(name) + " is disabled");
    button.click();
    Settle();
  }
  void Load() {
    Click("Button26");
    if (!Find<QToolButton>("SpeedButton2").isEnabled() || !dialogs_.Messages.empty())
      throw std::runtime_error("the window did not load the game");
  }
  void Expect(bool holds, const char* what) const {
    if (!holds) throw std::runtime_error(std::string("not as expected: ") + what);
  }

  // The add-car wizard on page 1 with one complete colour, so Next opens every page.
  void FillWizard() {
    Click("SpeedButton1");
    Find<QLineEdit>("Edit16").setText(QStringLiteral("Benchmark"));
    Find<QLineEdit>("Edit18").setText(QStringLiteral("vq_bench"));
    Find<QComboBox>("ComboBox2").setCurrentIndex(0);
    Click("Button22");
    const std::string model = game_.Cars.front().ModelName;
    Find<QLineEdit>("Edit20").setText(QStringLiteral("Red"));
    dialogs_.Files.push_back({Path(folder_ / "models" / (model + "00.4ds"))});
    Find<app::FileField>("Edit4").BrowseButton()->click();
    dialogs_.Files.push_back({Path(folder_ / "maps" / (model + "_body.bmp"))});
    Find<app::FileField>("Edit9").BrowseButton()->click();
    Settle();
    Expect(Find<QPushButton>("Button19").isEnabled() && dialogs_.Messages.empty(), "page 2 complete");
    Click("Button19");
    // Page 3's car lists open: an existing car's explosion model and preview picture.
    Click("RadioButton2");
    Click("RadioButton4");
    Click("Button21");
    Click("Button20");
  }

  // The car table's current row (1-based), 0 for none.
  int CurrentCar() const {
    const QModelIndex current = Find<QTableView>("StringGrid1").currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
  }
  void ChooseCar(int number) {
    auto& grid = Find<QTableView>("StringGrid1");
    grid.setCurrentIndex(grid.model()->index(number - 1, 2));
    Settle();
  }

  const fs::path& Folder() const { return folder_; }
  const demo::DemoGame& Game() const { return game_; }
  testing::RecordingDialogs& Dialogs() { return dialogs_; }

 private:
  fs::path folder_;
  demo::DemoGame game_;
  testing::RecordingDialogs dialogs_;
  FakeRegistryReader registry_;
  app::Environment environment_;
  std::unique_ptr<app::TForm1> form_;
};

// One action: made ready once, put back before each timed run, then timed.
struct Action {
  std::function<void(Session&)> Setup;
  std::function<void(Session&)> Prepare;
  std::function<void(Session&)> Act;
  // Work outside the window the action cannot avoid, timed after it; none by default.
  std::function<void(Session&)> Files;
  // That the action did what it is meant to, after each run: a timing of an action that
  // did nothing would look fast.
  std::function<void(Session&)> Check;
  bool IsLoad = false;  // reports window load / core load as `ratio`
};

void Run(benchmark::State& state, const Action& action) try {
  Session session(static_cast<int>(state.range(0)));
  if (action.Setup) action.Setup(session);
  double acted = 0;
  double core = 0;
  double files = 0;
  std::optional<GameData> held;
  (void)CoreLoadSeconds(session.Folder(), held);
  bool coreFirst = true;
  for (auto _ : state) {
    // Which load goes first alternates: the one after finds the memory the other let go.
    if (coreFirst) core += CoreLoadSeconds(session.Folder(), held);
    if (action.Prepare) action.Prepare(session);
    const double t0 = WallSeconds();
    action.Act(session);
    const double t1 = WallSeconds();
    if (action.Files) action.Files(session);
    const double t2 = WallSeconds();
    if (!coreFirst) core += CoreLoadSeconds(session.Folder(), held);
    coreFirst = !coreFirst;
    if (action.Check) action.Check(session);
    acted += t1 - t0;
    files += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["action_ms"] = 1e3 * acted / n;
  state.counters["core_load_ms"] = 1e3 * core / n;
  if (action.IsLoad) state.counters["ratio"] = core > 0 ? acted / core : 0;
  if (action.Files) {
    state.counters["files_ms"] = 1e3 * files / n;
    state.counters["beyond_files_ms"] = 1e3 * (acted - files) / n;
  }
} catch (const std::exception& e) {
  state.SkipWithError(e.what());
}

void Register(const std::string& name, Action action) {
  // Fixed counts: each iteration also loads the folder through the core, half a second at 100.
  for (const auto& [factor, iterations] : {std::pair{1, 30}, std::pair{100, 6}}) {
    benchmark::RegisterBenchmark(name.c_str(), [action](benchmark::State& state) { Run(state, action); })
        ->Arg(factor)
        ->Iterations(iterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
}

void Load(const std::string& name) {
  // A game loaded before, as the core's load lets one go first: both read into the memory
  // the last load leaves.
  Register(name, {.Setup = [](Session& s) { s.Load(); }, .Act = [](Session& s) { s.Load(); }, .IsLoad = true});
}

void PageSwitch(const std::string& name, int from, int to) {
  // kForward[p - 1] leaves page p for the next, kBack[p - 2] page p for the one before.
  static const char* const kForward[] = {"Button22", "Button19"};
  static const char* const kBack[] = {"Button20", "Button21"};
  const char* button = to > from ? kForward[from - 1] : kBack[from - 2];
  const std::string shown = "Panel" + std::to_string(to);
  Register(name, {.Setup =
                      [](Session& s) {
                        s.Load();
                        s.FillWizard();
                      },
                  .Prepare =
                      [from](Session& s) {
                        for (int page = 3; page > 1; --page)
                          if (s.Find<QWidget>(kBack[page - 2]).isVisible()) s.Click(kBack[page - 2]);
                        for (int page = 1; page < from; ++page) s.Click(kForward[page - 1]);
                      },
                  .Act = [button](Session& s) { s.Click(button); },
                  .Check =
                      [shown](Session& s) {
                        s.Expect(s.Find<QWidget>(shown.c_str()).isVisible(), "the wizard shows the page");
                      }});
}

// A drop-down list of the wizard's page `page` opened and closed again, its items laid out.
void OpenList(const std::string& name, int page, const char* list) {
  Register(name, {.Setup =
                      [page](Session& s) {
                        s.Load();
                        s.FillWizard();
                        if (page == 3) {
                          s.Click("Button22");
                          s.Click("Button19");
                        }
                      },
                  .Act =
                      [list](Session& s) {
                        auto& box = s.Find<QComboBox>(list);
                        box.showPopup();
                        Settle();
                        s.Expect(box.view()->window()->isVisible(), "the list is open");
                        box.hidePopup();
                        Settle();
                      },
                  .Check =
                      [list](Session& s) {
                        s.Expect(!s.Find<QComboBox>(list).view()->window()->isVisible(),
                                 "the list is closed");
                      }});
}

// A car near the end of the list, so the search passes nearly every car.
int TargetCar(const Session& s) {
  return static_cast<int>(s.Game().Cars.size()) - 1;
}

void Search(const std::string& name, bool byNumber) {
  Register(
      name,
      {.Setup =
           [byNumber](Session& s) {
             s.Load();
             s.Click("SpeedButton2");
             s.Click(byNumber ? "RadioButton5" : "RadioButton6");
             if (!byNumber) s.Click("RadioButton8");  // downwards
             const int target = TargetCar(s);
             s.Find<QLineEdit>("Edit32").setText(
                 byNumber
                     ? QString::number(target)
                     : QString::fromStdString(s.Game().Cars[static_cast<std::size_t>(target - 1)].CarName));
           },
       .Prepare = [](Session& s) { s.ChooseCar(1); },
       .Act = [](Session& s) { s.Click("Button28"); },
       .Check = [](Session& s) { s.Expect(s.CurrentCar() == TargetCar(s), "the search finds the car"); }});
}

void DeleteMode(const std::string& name) {
  Register(name, {.Setup = [](Session& s) { s.Load(); },
                  .Prepare = [](Session& s) { s.Click("SpeedButton1"); },
                  .Act = [](Session& s) { s.Click("SpeedButton2"); },
                  .Check =
                      [](Session& s) {
                        s.Expect(s.Find<QTableView>("StringGrid1").isVisible(), "the car table is shown");
                      }});
}

// What the delete question's plan reads of the folder: whether each of the car's model
// files is there, and the names in maps/ (the preview pictures it renumbers).
void DeletePlanFiles(const Session& s) {
  const std::string& model = s.Game().Cars[static_cast<std::size_t>(TargetCar(s) - 1)].ModelName;
  std::error_code ignored;
  for (const char* suffix : {"", "00", "01", "02", "03", "04", "10", "11", "12", "13", "14"})
    benchmark::DoNotOptimize(fs::exists(s.Folder() / "models" / (model + suffix + ".4ds"), ignored));
  std::size_t names = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(s.Folder() / "maps")) {
    benchmark::DoNotOptimize(entry.path());
    ++names;
  }
  benchmark::DoNotOptimize(names);
}

void DeleteQuestion(const std::string& name) {
  Register(name, {.Setup =
                      [](Session& s) {
                        s.Load();
                        s.Click("SpeedButton2");
                        s.ChooseCar(TargetCar(s));
                      },
                  .Prepare = [](Session& s) { s.Dialogs().Questions.clear(); },
                  .Act = [](Session& s) { s.Click("Button25"); },
                  .Files = [](Session& s) { DeletePlanFiles(s); },
                  .Check =
                      [](Session& s) {
                        const auto& dialogs = s.Dialogs();
                        s.Expect(dialogs.Questions.size() == 1 && dialogs.Messages.empty(),
                                 "the question is asked once");
                        s.Expect(s.Find<QTableView>("StringGrid1").model()->rowCount() ==
                                     static_cast<int>(s.Game().Cars.size()),
                                 "no car is deleted");
                      }});
}

// The longest the event loop goes without turning: a timer asks to run every millisecond,
// and each turn that comes later than that was blocked for the difference.
class Turns {
 public:
  Turns() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Turn(); });
  }
  void Start() {
    last_ = WallSeconds();
    timer_.start();
  }
  // Ends a measured stretch at this moment, which counts as a turn.
  double Stop() {
    Turn();
    timer_.stop();
    const double longest = longest_;
    longest_ = 0;
    return longest;
  }

 private:
  void Turn() {
    const double now = WallSeconds();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }
  QTimer timer_;
  double last_ = 0;
  double longest_ = 0;
};

// Turns the event loop until `done` holds.
void TurnUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void ImportCars(benchmark::State& state) try {
  const auto folder = [](const char* name) {
    return fs::temp_directory_path() /
           (std::string("vehiquo-bench-") + name + std::to_string(std::random_device{}()));
  };
  struct Removed {
    std::vector<fs::path> Folders;
    ~Removed() {
      std::error_code ignored;
      for (const fs::path& f : Folders) fs::remove_all(f, ignored);
    }
  } removed{{folder("game"), folder("source")}};
  const fs::path& game = removed.Folders[0];
  const fs::path& source = removed.Folders[1];
  demo::WriteGameFolder(game, demo::GenerateGameFiles(bench::RealGame(1)));
  demo::DemoOptions mod = demo::DemoOptions{}.Scaled(static_cast<int>(state.range(0)));
  mod.Seed = 2;
  demo::WriteGameFolder(source, demo::GenerateGameFiles(mod));
  // A file of the game's own where the first source car's model goes: the import stops at
  // the question whether to replace it.
  {
    std::ofstream other(game / "models" / (demo::DescribeGame(mod).Cars.front().ModelName + "00.4ds"),
                        std::ios::binary);
    other << "the game's own";
  }

  testing::RecordingDialogs dialogs;
  FakeRegistryReader registry;
  app::Environment environment;
  environment.DialogService = &dialogs;
  environment.Registry = &registry;
  app::TForm1 form(environment);
  form.show();
  Settle();
  form.ChooseGameFolder(Path(game));
  Settle();
  form.findChild<QPushButton*>(QStringLiteral("Button26"))->click();
  Settle();
  if (!form.LoadedData() || !dialogs.Messages.empty()) throw std::runtime_error("the game did not load");
  const std::size_t cars = form.LoadedData()->Cars.size();

  Turns turns;
  double surveyed = 0;
  double planned = 0;
  double surveyBlocked = 0;
  double planBlocked = 0;
  for (auto _ : state) {
    dialogs.Folders.push_back(Path(source));
    dialogs.Questions.clear();
    turns.Start();
    const double t0 = WallSeconds();
    form.ImportCarsAction->trigger();
    app::ImportCarsDialog* dialog = form.ImportDialog;
    if (dialog == nullptr) throw std::runtime_error("no import dialog");
    TurnUntil([&] { return !dialog->Busy(); });
    Settle();  // the list filled and painted
    const double t1 = WallSeconds();
    surveyBlocked = std::max(surveyBlocked, turns.Stop());
    if (!dialogs.Messages.empty() || dialog->Cars->Chosen().empty())
      throw std::runtime_error("the dialog lists no new car");

    // Ends where the window takes the plan over to ask and write: not this measure's.
    double t3 = 0;
    const QMetaObject::Connection ready = QObject::connect(dialog, &app::ImportCarsDialog::Planned, [&] {
      t3 = WallSeconds();
      planBlocked = std::max(planBlocked, turns.Stop());
    });
    turns.Start();
    const double t2 = WallSeconds();
    dialog->ImportButton->click();
    TurnUntil([&] { return t3 > 0 && dialog->isVisible() && !dialogs.Questions.empty(); });
    QObject::disconnect(ready);
    if (!dialogs.Messages.empty() || !dialogs.Reports.empty() || form.LoadedData()->Cars.size() != cars)
      throw std::runtime_error("the import was not stopped at the question");
    dialog->reject();
    Settle();
    surveyed += t1 - t0;
    planned += t3 - t2;
    state.SetIterationTime(t1 - t0 + t3 - t2);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["survey_ms"] = 1e3 * surveyed / n;
  state.counters["plan_ms"] = 1e3 * planned / n;
  state.counters["survey_blocked_ms"] = 1e3 * surveyBlocked;
  state.counters["plan_blocked_ms"] = 1e3 * planBlocked;
} catch (const std::exception& e) {
  state.SkipWithError(e.what());
}

// The offscreen platform says at every drop-down that it cannot raise or grab: nothing the
// timing depends on.
QtMessageHandler shownMessages = nullptr;
void QuietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (!message.startsWith(QLatin1String("This plugin does not support")))
    shownMessages(type, context, message);
}

void RegisterAll() {
  Load("BM_WindowLoad");
  PageSwitch("BM_WindowPage1To2", 1, 2);
  PageSwitch("BM_WindowPage2To3", 2, 3);
  PageSwitch("BM_WindowPage3To2", 3, 2);
  PageSwitch("BM_WindowPage2To1", 2, 1);
  for (const char* list : {"ComboBox1", "ComboBox3", "ComboBox2", "ComboBox9", "ComboBox10", "ComboBox11",
                           "ComboBox6", "ComboBox7"})
    OpenList(std::string("BM_WindowList/") + list, 1, list);
  for (const char* list : {"ComboBox4", "ComboBox5", "ComboBox8"})
    OpenList(std::string("BM_WindowList/") + list, 3, list);
  DeleteMode("BM_WindowDeleteMode");
  Search("BM_WindowSearchByName", false);
  Search("BM_WindowSearchByNumber", true);
  DeleteQuestion("BM_WindowDeleteQuestion");
  for (const auto& [factor, iterations] : {std::pair{1, 10}, std::pair{100, 3}})
    benchmark::RegisterBenchmark("BM_WindowImportCars", ImportCars)
        ->Arg(factor)
        ->Iterations(iterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace vehiquo

int main(int argc, char** argv) {
  vehiquo::shownMessages = qInstallMessageHandler(vehiquo::QuietPlatform);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vehiquo::RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
