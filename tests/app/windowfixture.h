#pragma once

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <array>
#include <deque>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/dialogs.h"
#include "app/form1.h"
#include "core/game/registry.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace vehiquo::testing {

// A path as the window's fields hold it.
inline QString Path(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

// A button's caption as it reads on screen: without the "&" that marks its key letter.
inline QString ShownText(const QAbstractButton* button) {
  QString shown;
  const QString text = button->text();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// Answers the window's dialogs from queues and records every message it shows.
class RecordingDialogs final : public app::Dialogs {
 public:
  struct Message {
    app::MessageIcon Icon;
    QString Caption;
    QString Text;
  };
  // A question the window asked; Ask's choices are empty, its default 0 for Yes and 1 for No.
  // Option is the check box AskWithOption showed beneath it, if any.
  struct Question {
    app::MessageIcon Icon;
    QString Caption;
    QString Text;
    QStringList Choices;
    int DefaultChoice;
    int CancelChoice;
    QString Option;
    bool OptionDefault = false;
  };
  void SetLanguage(app::Language language) override { ButtonLanguage = language; }
  void ShowMessage(QWidget*, app::MessageIcon icon, const QString& caption, const QString& text) override {
    Messages.push_back({icon, caption, text});
  }
  // An unanswered question is closed, as with Escape: No, or the cancel choice.
  bool Ask(QWidget*, app::MessageIcon icon, const QString& caption, const QString& text,
           bool defaultYes) override {
    Questions.push_back({icon, caption, text, {}, defaultYes ? 0 : 1, 1, {}, false});
    return Next(Replies, false);
  }
  // The reply comes from Replies, the box from Ticks (left as it was when none is queued).
  app::OptionAnswer AskWithOption(QWidget*, app::MessageIcon icon, const QString& caption,
                                  const QString& text, const QString& optionText,
                                  bool optionDefault) override {
    Questions.push_back({icon, caption, text, {}, 1, 1, optionText, optionDefault});
    const bool yes = Next(Replies, false);
    const bool ticked = Next(Ticks, optionDefault);
    return {yes, !optionText.isEmpty() && ticked};
  }
  int Choose(QWidget*, app::MessageIcon icon, const QString& caption, const QString& text,
             const QStringList& choices, int defaultChoice, int cancelChoice) override {
    Questions.push_back({icon, caption, text, choices, defaultChoice, cancelChoice, {}, false});
    return Next(Picks, cancelChoice);
  }
  void ShowReport(QWidget*, app::MessageIcon icon, const QString& caption, const QString& summary,
                  const QString& details) override {
    Reports.push_back({icon, caption, summary + u'\n' + details});
  }
  QString ChooseFolder(QWidget*, const QString& prompt, const QString&) override {
    Prompts.append(prompt);
    if (Folders.empty()) return {};
    QString folder = Folders.front();
    Folders.pop_front();
    return folder;
  }
  QStringList ChooseFiles(QWidget*, const QString& title, const QString& filter, bool several) override {
    Prompts.append(title + u'|' + filter + (several ? u'+' : u'1'));
    if (Files.empty()) return {};
    QStringList files = Files.front();
    Files.pop_front();
    return files;
  }
  bool OpenWithShell(const QUrl& target) override {
    Opened.append(target);
    return ShellOpens;
  }

  std::vector<Message> Messages;
  std::vector<Question> Questions;
  std::vector<Message> Reports;  // the summary, a line break, the details
  bool ShellOpens = true;        // whether a program takes what the window opens
  std::deque<bool> Replies;      // answers to Ask and AskWithOption
  std::deque<bool> Ticks;        // AskWithOption's check box as the player leaves it
  std::deque<int> Picks;         // answers to Choose
  app::Language ButtonLanguage = app::Language::English;
  std::deque<QString> Folders;
  std::deque<QStringList> Files;
  QStringList Prompts;
  QList<QUrl> Opened;

 private:
  template <typename T>
  static T Next(std::deque<T>& answers, T closed) {
    if (answers.empty()) return closed;
    const T answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// A main window with recorded dialogs and a registry of the test's own.
struct Window {
  explicit Window(int systemLanguage = 1033, QString programFolder = {}) {
    environment.DialogService = &dialogs;
    environment.Registry = &registry;
    environment.SystemLanguageId = systemLanguage;
    environment.ProgramFolder = std::move(programFolder);
    form = std::make_unique<app::TForm1>(environment);
  }
  // Shows the window, which runs start-up; from here on a model of the window's grids
  // that breaks its contract ends the test run.
  app::TForm1& Show() {
    for (QTableView* grid : form->findChildren<QTableView*>()) {
      QAbstractItemModel* model = grid->model();
      if (!model->findChild<QAbstractItemModelTester*>())
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal, model);
    }
    form->show();
    return *form;
  }
  template <typename T>
  T* Find(const QString& name) const {
    return form->findChild<T*>(name);
  }

  // What each mode (add car, delete car, add manufacturer) shows the player about the
  // loaded folder: whether the button that goes on towards a change is open once the mode's
  // entries are filled in (Next on the wizard's first page, "Delete car", "Add
  // manufacturer"), the mode's reason line and its mode button's tooltip.
  struct ModeState {
    bool Open = false;
    QString Line;
    QString Tip;
  };
  [[nodiscard]] std::array<ModeState, 3> Modes() const {
    Find<QLineEdit>("Edit16")->setText("Probe");
    Find<QLineEdit>("Edit18")->setText("probe");
    Find<QLineEdit>("Edit1")->setText("Probe");
    const auto state = [this](const char* mode, const char* panel, const char* button) {
      QWidget* group = Find<QWidget>(panel);
      return ModeState{group->findChild<QPushButton*>(button)->isEnabled(),
                       group->findChild<QLabel*>("ReasonLine")->text(), Find<QToolButton>(mode)->toolTip()};
    };
    return {state("SpeedButton1", "GroupBox1", "Button22"), state("SpeedButton2", "GroupBox5", "Button25"),
            state("SpeedButton3", "GroupBox2", "Button1")};
  }

  RecordingDialogs dialogs;
  FakeRegistryReader registry;
  app::Environment environment;
  std::unique_ptr<app::TForm1> form;
};

}  // namespace vehiquo::testing
