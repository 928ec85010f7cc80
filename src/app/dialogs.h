#pragma once

// Every message box, question, file and folder dialog and shell call of the window goes
// through here, so tests can answer and record them.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "app/texts/languages.h"

class QWidget;

namespace vehiquo::app {

enum class MessageIcon { Information, Warning, Error, Question };

// The answer to a Yes/No question with a check box beneath it.
struct OptionAnswer {
  bool Yes = false;
  bool Option = false;  // the box as it was left, whatever the answer
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The language of the buttons the dialogs name themselves (Yes, No).
  virtual void SetLanguage(Language language) = 0;
  virtual void ShowMessage(QWidget* parent, MessageIcon icon, const QString& caption,
                           const QString& text) = 0;
  // A Yes/No question; closing the box answers No.
  [[nodiscard]] virtual bool Ask(QWidget* parent, MessageIcon icon, const QString& caption,
                                 const QString& text, bool defaultYes) = 0;
  // A Yes/No question, No the default, with a check box `optionText` beneath it, ticked
  // when `optionDefault`; closing the box answers No. An empty `optionText` shows no box.
  [[nodiscard]] virtual OptionAnswer AskWithOption(QWidget* parent, MessageIcon icon, const QString& caption,
                                                   const QString& text, const QString& optionText,
                                                   bool optionDefault) = 0;
  // One button per choice, in order; the index of the one pressed, `cancelChoice` when
  // the box is closed.
  [[nodiscard]] virtual int Choose(QWidget* parent, MessageIcon icon, const QString& caption,
                                   const QString& text, const QStringList& choices, int defaultChoice,
                                   int cancelChoice) = 0;
  // A summary above a longer text the player can select and copy (a report).
  virtual void ShowReport(QWidget* parent, MessageIcon icon, const QString& caption, const QString& summary,
                          const QString& details) = 0;
  // Empty when cancelled.
  [[nodiscard]] virtual QString ChooseFolder(QWidget* parent, const QString& prompt,
                                             const QString& start) = 0;
  // `filter` is "description|pattern" with patterns separated by "; ". Empty when cancelled.
  [[nodiscard]] virtual QStringList ChooseFiles(QWidget* parent, const QString& title, const QString& filter,
                                                bool several) = 0;
  // Whether a program took the target.
  virtual bool OpenWithShell(const QUrl& target) = 0;
  // Where the next file dialog starts when the player has not chosen a file yet: the
  // game folder once there is one.
  virtual void SuggestFolder(const QString& folder) { (void)folder; }
};

// The real dialogs of the platform.
class QtDialogs final : public Dialogs {
 public:
  QtDialogs() = default;
  QtDialogs(const QtDialogs&) = delete;
  QtDialogs& operator=(const QtDialogs&) = delete;
  ~QtDialogs() override;
  void SetLanguage(Language language) override { language_ = language; }
  void ShowMessage(QWidget* parent, MessageIcon icon, const QString& caption, const QString& text) override;
  [[nodiscard]] bool Ask(QWidget* parent, MessageIcon icon, const QString& caption, const QString& text,
                         bool defaultYes) override;
  [[nodiscard]] OptionAnswer AskWithOption(QWidget* parent, MessageIcon icon, const QString& caption,
                                           const QString& text, const QString& optionText,
                                           bool optionDefault) override;
  [[nodiscard]] int Choose(QWidget* parent, MessageIcon icon, const QString& caption, const QString& text,
                           const QStringList& choices, int defaultChoice, int cancelChoice) override;
  void ShowReport(QWidget* parent, MessageIcon icon, const QString& caption, const QString& summary,
                  const QString& details) override;
  [[nodiscard]] QString ChooseFolder(QWidget* parent, const QString& prompt, const QString& start) override;
  [[nodiscard]] QStringList ChooseFiles(QWidget* parent, const QString& title, const QString& filter,
                                        bool several) override;
  bool OpenWithShell(const QUrl& target) override;
  void SuggestFolder(const QString& folder) override {
    if (!chosen_) lastFolder_ = folder;
  }

 private:
  Language language_ = Language::English;
  // The last file dialog, closed but kept a moment: keys typed ahead of its closing still
  // reach it, and it passes them on to its window.
  QPointer<QObject> closedFileDialog_;
  QString lastFolder_;
  bool chosen_ = false;  // a file was chosen: its folder wins over suggestions
};

// The choices of one question with a key letter each, none shared: the first letter of a
// word not taken yet, else any letter not taken. A caption that marks its own keeps it.
[[nodiscard]] QStringList WithKeyLetters(const QStringList& choices);

// "Vantrel texture files (*.bmp; *.tga)|*.bmp; *.tga" -> "Vantrel texture files (*.bmp *.tga)",
// as Qt wants it: the patterns once.
[[nodiscard]] QString QtNameFilter(const QString& filter);

}  // namespace vehiquo::app
