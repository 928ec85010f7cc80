#pragma once

// Every message box, file and folder dialog and shell call of the window goes through
// here, so tests can answer and record them.

#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace vehiquo::app {

enum class MessageIcon { Information, Warning, Error };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void ShowMessage(QWidget* parent, MessageIcon icon, const QString& caption,
                           const QString& text) = 0;
  // Empty when cancelled.
  [[nodiscard]] virtual QString ChooseFolder(QWidget* parent, const QString& prompt,
                                             const QString& start) = 0;
  // `filter` is "description|pattern" with patterns separated by "; ". Empty when cancelled.
  [[nodiscard]] virtual QStringList ChooseFiles(QWidget* parent, const QString& title, const QString& filter,
                                                bool several) = 0;
  virtual void OpenWithShell(const QUrl& target) = 0;
};

// The real dialogs of the platform.
class QtDialogs final : public Dialogs {
 public:
  void ShowMessage(QWidget* parent, MessageIcon icon, const QString& caption, const QString& text) override;
  [[nodiscard]] QString ChooseFolder(QWidget* parent, const QString& prompt, const QString& start) override;
  [[nodiscard]] QStringList ChooseFiles(QWidget* parent, const QString& title, const QString& filter,
                                        bool several) override;
  void OpenWithShell(const QUrl& target) override;
};

// "Vantrel model files (*.4ds)|*.4ds" -> "Vantrel model files (*.4ds) (*.4ds)" as Qt wants it.
[[nodiscard]] QString QtNameFilter(const QString& filter);

}  // namespace vehiquo::app
