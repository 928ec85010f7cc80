#include "app/dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace vehiquo::app {

QString QtNameFilter(const QString& filter) {
  const qsizetype bar = filter.indexOf(u'|');
  if (bar < 0) return filter;
  QString patterns = filter.mid(bar + 1);
  patterns.replace(QStringLiteral("; "), QStringLiteral(" ")).replace(u';', u' ');
  return filter.left(bar) + QStringLiteral(" (") + patterns + u')';
}

void QtDialogs::ShowMessage(QWidget* parent, MessageIcon icon, const QString& caption, const QString& text) {
  QMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information
                  : icon == MessageIcon::Warning   ? QMessageBox::Warning
                                                   : QMessageBox::Critical,
                  caption, text, QMessageBox::Ok, parent);
  box.exec();
}

QString QtDialogs::ChooseFolder(QWidget* parent, const QString& prompt, const QString& start) {
  return QFileDialog::getExistingDirectory(parent, prompt, start, QFileDialog::ShowDirsOnly);
}

QStringList QtDialogs::ChooseFiles(QWidget* parent, const QString& title, const QString& filter,
                                   bool several) {
  if (several) return QFileDialog::getOpenFileNames(parent, title, QString(), QtNameFilter(filter));
  const QString file = QFileDialog::getOpenFileName(parent, title, QString(), QtNameFilter(filter));
  return file.isEmpty() ? QStringList() : QStringList{file};
}

void QtDialogs::OpenWithShell(const QUrl& target) {
  QDesktopServices::openUrl(target);
}

}  // namespace vehiquo::app
