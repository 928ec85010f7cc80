// The window program. An optional argument names a game folder to put into the folder
// field after start-up.

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLocale>
#include <QTimer>
#include <memory>

#include "app/dialogs.h"
#include "app/form1.h"
#include "core/game/gamefolder.h"
#include "core/game/registry.h"

#ifdef _WIN32
#include "core/files/win32.h"
#endif

namespace {

// The system's default language as a Windows language id; only the ids that pick
// German or French matter, everything else means English.
int SystemLanguageId() {
#ifdef _WIN32
  return GetSystemDefaultLangID();
#else
  const QLocale locale = QLocale::system();
  if (locale.language() == QLocale::German && locale.territory() == QLocale::Germany) return 1031;
  if (locale.language() == QLocale::French && locale.territory() == QLocale::France) return 1036;
  return 1033;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setWindowIcon(QIcon(QStringLiteral(":/icons/vehiquo.png")));
  QApplication::setApplicationName(QStringLiteral("Vehiquo"));
  QApplication::setApplicationDisplayName(QStringLiteral("Vehiquo"));

  vehiquo::app::QtDialogs dialogs;
  vehiquo::app::Environment environment;
  environment.DialogService = &dialogs;
  environment.SystemLanguageId = SystemLanguageId();
  environment.ProgramFolder = QCoreApplication::applicationDirPath();
#ifdef _WIN32
  auto registry = std::make_unique<vehiquo::WindowsRegistryReader>();
#else
  // Players on Linux run the game under Wine: its registry and drive letters are the
  // prefix's.
  const std::filesystem::path prefix = vehiquo::WineRegistryReader::DefaultPrefix();
  auto registry = std::make_unique<vehiquo::WineRegistryReader>(prefix);
  environment.MapRegistryFolder = [prefix](const std::string& folder) {
    // Windows ignores letter case; the folders below the drive may differ from the
    // registry's spelling on disk.
    const std::filesystem::path mapped = vehiquo::MapWindowsPathToPrefix(prefix, folder);
    if (mapped.empty()) return mapped;
    std::filesystem::path found =
        vehiquo::ResolveGamePath(mapped.root_path(), mapped.relative_path().string());
    found += "/";
    return found;
  };
#endif
  environment.Registry = registry.get();

  vehiquo::app::TForm1 window(environment);
  window.show();
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() > 1)
    window.ChooseGameFolder(QDir::toNativeSeparators(QDir(arguments.at(1)).absolutePath()));
  return QApplication::exec();
}
