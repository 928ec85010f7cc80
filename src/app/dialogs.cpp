#include "app/dialogs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "app/texts/check.h"
#include "app/texts/safety.h"

namespace vehiquo::app {

QStringList WithKeyLetters(const QStringList& choices) {
  QSet<QChar> taken;
  for (const QString& choice : choices) {
    const QKeySequence own = QKeySequence::mnemonic(choice);
    if (!own.isEmpty()) taken.insert(QChar(own[0].key()).toUpper());
  }
  QStringList lettered;
  for (const QString& choice : choices) {
    if (!QKeySequence::mnemonic(choice).isEmpty()) {
      lettered.append(choice);
      continue;
    }
    QString escaped = choice;
    escaped.replace(u'&', QStringLiteral("&&"));
    const auto free = [&](qsizetype at) {
      return escaped[at].isLetter() && !taken.contains(escaped[at].toUpper());
    };
    qsizetype chosen = -1;
    for (qsizetype at = 0; at < escaped.size() && chosen < 0; ++at)
      if ((at == 0 || !escaped[at - 1].isLetter()) && free(at)) chosen = at;
    for (qsizetype at = 0; at < escaped.size() && chosen < 0; ++at)
      if (free(at)) chosen = at;
    if (chosen >= 0) {
      taken.insert(escaped[chosen].toUpper());
      escaped.insert(chosen, u'&');
    }
    lettered.append(escaped);
  }
  return lettered;
}

QString QtNameFilter(const QString& filter) {
  const qsizetype bar = filter.indexOf(u'|');
  if (bar < 0) return filter;
  QString patterns = filter.mid(bar + 1);
  patterns.replace(QStringLiteral("; "), QStringLiteral(" ")).replace(u';', u' ');
  // Qt reads the patterns from the last parentheses; a description that shows them
  // already ("(*.bmp; *.tga)") gets them in Qt's spelling instead of a second time.
  QString description = filter.left(bar);
  const qsizetype open = description.lastIndexOf(u'(');
  if (open >= 0 && description.endsWith(u')')) description.truncate(open);
  return description.trimmed() + QStringLiteral(" (") + patterns + u')';
}

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// Indented lines list names and dates, which read badly when wrapped: the box grows to
// hold the longest, up to most of the screen; the sentences around them still wrap. A
// minimum width also stops the box from measuring its text unwrapped, so it never goes
// below the width it would have chosen for a long text.
void FitListLines(QMessageBox& box, const QString& text) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label == nullptr) return;
  const QFontMetrics metrics(label->font());
  int widest = 0;
  for (const QString& line : text.split(u'\n'))
    if (line.startsWith(QStringLiteral("    "))) widest = std::max(widest, metrics.horizontalAdvance(line));
  if (widest == 0) return;
  const QScreen* screen = box.screen();
  // A message box is never wider than the screen less 480 pixels (at most 1000), or than
  // a screen of up to 1024 pixels; beyond that a longer label is cut off, so such lines
  // wrap instead.
  const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 1280;
  const int boxLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
  const int limit = boxLimit - 2 * metrics.averageCharWidth() - 64;
  constexpr int kUsualWidth = 440;
  label->setMinimumWidth(std::min(std::max(widest + metrics.averageCharWidth(), kUsualWidth), limit));
}

}  // namespace

void QtDialogs::ShowMessage(QWidget* parent, MessageIcon icon, const QString& caption, const QString& text) {
  QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, parent);
  FitListLines(box, text);
  box.exec();
}

void QtDialogs::ShowReport(QWidget* parent, MessageIcon icon, const QString& caption, const QString& summary,
                           const QString& details) {
  QDialog dialog(parent);
  dialog.setWindowTitle(caption);
  auto* layout = new QVBoxLayout(&dialog);
  auto* head = new QHBoxLayout;
  auto* symbol = new QLabel(&dialog);
  const int size = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
  symbol->setPixmap(dialog.style()
                        ->standardIcon(icon == MessageIcon::Information ? QStyle::SP_MessageBoxInformation
                                       : icon == MessageIcon::Warning   ? QStyle::SP_MessageBoxWarning
                                       : icon == MessageIcon::Error     ? QStyle::SP_MessageBoxCritical
                                                                        : QStyle::SP_MessageBoxQuestion,
                                       nullptr, &dialog)
                        .pixmap(size, size));
  head->addWidget(symbol, 0, Qt::AlignTop);
  auto* text = new QLabel(summary, &dialog);
  text->setWordWrap(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  head->addWidget(text, 1);
  layout->addLayout(head);
  auto* lines = new QPlainTextEdit(details, &dialog);
  lines->setObjectName(QStringLiteral("ReportText"));
  lines->setReadOnly(true);
  // As wide as the longest finding, but no wider than the window it reports on (and the
  // screen): a longer finding wraps rather than being cut, and the rest scrolls.
  lines->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  const QFontMetrics metrics(lines->font());
  int widest = metrics.averageCharWidth() * 60;
  for (const QString& line : details.split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  const QScreen* screen = dialog.screen();
  int limit = screen != nullptr ? screen->availableGeometry().width() - 80 : 900;
  if (parent != nullptr) limit = std::min(limit, parent->window()->width() - 40);
  lines->setMinimumSize(std::min(widest + 4 * metrics.averageCharWidth(), limit), metrics.lineSpacing() * 12);
  layout->addWidget(lines, 1);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* copy = buttons->addButton(TextFor(CheckText::Copy, language_), QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(TextFor(CheckText::Close, language_), QDialogButtonBox::RejectRole);
  close->setDefault(true);
  QObject::connect(copy, &QPushButton::clicked, &dialog,
                   [summary, details] { QGuiApplication::clipboard()->setText(summary + u'\n' + details); });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.exec();
}

bool QtDialogs::Ask(QWidget* parent, MessageIcon icon, const QString& caption, const QString& text,
                    bool defaultYes) {
  const QStringList buttons = {SafetyTextFor(SafetyText::Yes, language_),
                               SafetyTextFor(SafetyText::No, language_)};
  return Choose(parent, icon, caption, text, buttons, defaultYes ? 0 : 1, 1) == 0;
}

namespace {

// Adds a button per choice (with `lettered` captions), runs the box and gives the index
// of the one pressed, `cancelChoice` when it was closed.
int ExecChoices(QMessageBox& box, const QString& text, const QStringList& lettered, int defaultChoice,
                int cancelChoice) {
  std::vector<QPushButton*> buttons;
  for (qsizetype i = 0; i < lettered.size(); ++i)
    buttons.push_back(
        box.addButton(lettered[i], i == cancelChoice ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
  const auto at = [&](int index) {
    return index >= 0 && index < static_cast<int>(buttons.size()) ? buttons[static_cast<std::size_t>(index)]
                                                                  : nullptr;
  };
  if (QPushButton* button = at(defaultChoice)) box.setDefaultButton(button);
  if (QPushButton* button = at(cancelChoice)) box.setEscapeButton(button);
  FitListLines(box, text);
  box.exec();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
  return cancelChoice;
}

}  // namespace

int QtDialogs::Choose(QWidget* parent, MessageIcon icon, const QString& caption, const QString& text,
                      const QStringList& choices, int defaultChoice, int cancelChoice) {
  QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::NoButton, parent);
  return ExecChoices(box, text, WithKeyLetters(choices), defaultChoice, cancelChoice);
}

OptionAnswer QtDialogs::AskWithOption(QWidget* parent, MessageIcon icon, const QString& caption,
                                      const QString& text, const QString& optionText, bool optionDefault) {
  if (optionText.isEmpty()) return {Ask(parent, icon, caption, text, false), false};
  QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::NoButton, parent);
  // The box's key letter is chosen with the buttons', so none is taken twice.
  const QStringList lettered = WithKeyLetters(
      {SafetyTextFor(SafetyText::Yes, language_), SafetyTextFor(SafetyText::No, language_), optionText});
  auto* option = new QCheckBox(lettered[2], &box);
  option->setObjectName(QStringLiteral("OptionBox"));
  option->setChecked(optionDefault);
  box.setCheckBox(option);
  const bool yes = ExecChoices(box, text, lettered.mid(0, 2), 1, 1) == 0;
  return {yes, option->isChecked()};
}

// Qt's own dialog, so that the prompt stands beside the folder field rather than only in
// the title bar, where window managers cut it.
QString QtDialogs::ChooseFolder(QWidget* parent, const QString& prompt, const QString& start) {
  QFileDialog dialog(parent, prompt, start);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  dialog.setLabelText(QFileDialog::FileName, prompt);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

namespace {

// Keys typed right after the Enter that closes a dialog were sent to the dialog's window:
// the window system hands the keyboard back to the main window only once the dialog is
// gone. They belong to the field the player returns to, so a closed dialog passes them
// on to its window's focused field, once whoever opened the dialog has put the focus back.
class TypeAhead final : public QObject {
 public:
  explicit TypeAhead(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  // The dialog is closed: what it got meanwhile goes on once the event loop runs again.
  void Closed() {
    QTimer::singleShot(0, this, [this] {
      holding_ = false;
      PassOn();
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || dialog_->isVisible() || (widget != dialog_ && !dialog_->isAncestorOf(widget)))
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    held_.push_back(std::make_unique<QKeyEvent>(key->type(), key->key(), key->modifiers(), key->text(),
                                                key->isAutoRepeat(), key->count()));
    if (!holding_) PassOn();
    return true;
  }

 private:
  void PassOn() {
    QWidget* parent = dialog_->parentWidget();
    std::vector<std::unique_ptr<QKeyEvent>> keys = std::exchange(held_, {});
    if (parent == nullptr) return;
    for (const std::unique_ptr<QKeyEvent>& key : keys) {
      QWidget* window = parent->window();
      QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
      QCoreApplication::sendEvent(target, key.get());
    }
  }

  QWidget* dialog_;
  bool holding_ = true;
  std::vector<std::unique_ptr<QKeyEvent>> held_;
};

}  // namespace

QtDialogs::~QtDialogs() {
  delete closedFileDialog_;
}

// Qt's own dialog, as for folders: the same on every desktop, and answered from the
// keyboard alike (a path typed into its name field, Enter).
QStringList QtDialogs::ChooseFiles(QWidget* parent, const QString& title, const QString& filter,
                                   bool several) {
  delete closedFileDialog_;
  auto* dialog = new QFileDialog(parent, title, lastFolder_, QtNameFilter(filter));
  dialog->setObjectName(QStringLiteral("FileDialog"));
  dialog->setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setOptions(QFileDialog::DontUseNativeDialog);
  auto* typeAhead = new TypeAhead(dialog);
  QStringList files;
  if (dialog->exec() == QDialog::Accepted) files = dialog->selectedFiles();
  typeAhead->Closed();
  closedFileDialog_ = dialog;
  // Long after any key typed ahead; a later dialog takes its place sooner.
  QTimer::singleShot(std::chrono::seconds(5), dialog, &QObject::deleteLater);
  if (!files.isEmpty()) {
    lastFolder_ = QFileInfo(files.front()).absolutePath();
    chosen_ = true;
  }
  return files;
}

bool QtDialogs::OpenWithShell(const QUrl& target) {
  return QDesktopServices::openUrl(target);
}

}  // namespace vehiquo::app
