#pragma once

// Dialogs that answer from queues and record what the window shows or asks: the window's
// tests and the benchmark of its actions drive it through them.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <vector>

#include "app/dialogs.h"

namespace vehiquo::testing {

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

}  // namespace vehiquo::testing
