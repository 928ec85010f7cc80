#include "app/helpfolder.h"

#include <QDir>
#include <QFileInfo>

namespace vehiquo::app {

QString HelpFolder(const QString& programFolder) {
  const QDir program(programFolder);
  const QString beside = program.filePath(QStringLiteral("help"));
  if (QFileInfo(beside).isDir()) return beside;
  // Relative to the program, so a package installed under any prefix finds its data.
  const QString installed = QDir::cleanPath(program.filePath(QStringLiteral(VEHIQUO_HELP_FROM_PROGRAM)));
  if (QFileInfo(installed).isDir()) return installed;
  return beside;
}

}  // namespace vehiquo::app
