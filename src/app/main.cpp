// The window program. An optional argument names a game folder to put into the folder
// field after start-up; --help and --version print and exit.

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstring>
#include <memory>

#include "app/dialogs.h"
#include "app/form1.h"
#include "core/game/gamefolder.h"
#include "core/game/registry.h"
#include "core/version.h"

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

struct CommandLineTexts {
  QString Description;
  QString Folder;
  QString FolderText;
};

CommandLineTexts CommandLineTextsFor(int languageId) {
  if (languageId == 1031)
    return {QStringLiteral("Fügt dem Autospiel Vantrel Autos und Hersteller hinzu und entfernt Autos."),
            QStringLiteral("Ordner"),
            QStringLiteral("Der Spielordner, der nach dem Start im Ordnerfeld steht.")};
  if (languageId == 1036)
    return {
        QStringLiteral("Ajoute des voitures et des constructeurs au jeu de voitures Vantrel, et retire des "
                       "voitures."),
        QStringLiteral("dossier"),
        QStringLiteral("Le dossier du jeu à inscrire dans le champ du dossier au "
                       "démarrage.")};
  return {QStringLiteral("Adds cars and manufacturers to the car game Vantrel, and removes cars."),
          QStringLiteral("folder"),
          QStringLiteral("The game folder to put into the folder field after start-up.")};
}

// What the program takes on its command line. Exits on --help, --version and an option
// it does not know; returns the game folder, if one was given.
QString ParseCommandLine(const QCoreApplication& application, int languageId) {
  QCoreApplication::setApplicationName(QStringLiteral("Vehiquo"));
  QCoreApplication::setApplicationVersion(
      QString::fromUtf8(vehiquo::kVersionText.data(), static_cast<qsizetype>(vehiquo::kVersionText.size())));
  // Qt's own texts of the help ("Options:", "Displays version information.") in the
  // system's language where Qt has them.
  QTranslator qtTexts;
  const QString name = QStringLiteral("qtbase_") + QLocale::system().name();
  if (qtTexts.load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      qtTexts.load(name, QStringLiteral(":/qt-translations")))
    QCoreApplication::installTranslator(&qtTexts);
  const CommandLineTexts texts = CommandLineTextsFor(languageId);
  QCommandLineParser parser;
  parser.setApplicationDescription(texts.Description);
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(texts.Folder, texts.FolderText, QStringLiteral("[%1]").arg(texts.Folder));
  parser.process(application);
  QCoreApplication::removeTranslator(&qtTexts);
  const QStringList folders = parser.positionalArguments();
  if (folders.size() > 1) parser.showHelp(2);
  return folders.isEmpty() ? QString() : folders.front();
}

// --help and --version print without a display; the window's own start needs one.
bool AsksOnlyToPrint(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
      if (std::strcmp(argv[i], option) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksOnlyToPrint(argc, argv)) {
    const QCoreApplication printing(argc, argv);
    ParseCommandLine(printing, SystemLanguageId());  // prints and exits
  }
  QApplication application(argc, argv);
  // After Qt has taken its own options (-platform, -style) out of the arguments.
  const QString gameFolder = ParseCommandLine(application, SystemLanguageId());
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
  if (!gameFolder.isEmpty())
    window.ChooseGameFolder(QDir::toNativeSeparators(QDir(gameFolder).absolutePath()));
  return QApplication::exec();
}
