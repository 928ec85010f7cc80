// The help a player opens must name what the window and the command line offer today: a
// control renamed, a menu item or a command added without its help fails here.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>

#include <sstream>
#include <string>
#include <vector>

#include "app/helpfolder.h"
#include "app/texts/languages.h"
#include "app/texts/recovery.h"
#include "app/texts/safety.h"
#include "cli/cli.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

using app::Language;

struct HelpLanguage {
  Language Which;
  const char* Name;
};

constexpr HelpLanguage kLanguages[] = {
    {Language::German, "German"},
    {Language::English, "English"},
    {Language::French, "French"},
};

QString Normalised(QString text) {
  text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
  return text.simplified().toLower();
}

// The help file as the window finds it, raw.
QString HelpHtml(Language language) {
  const QString path = QDir(app::HelpFolder(QCoreApplication::applicationDirPath()))
                           .filePath(app::TextsFor(language).HelpFile);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// What a reader sees: no tags, entities decoded.
QString ReadText(const QString& html) {
  QString text = html;
  text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9a-fA-F]+);"));
  QRegularExpressionMatch match;
  while ((match = numeric.match(text)).hasMatch()) {
    const bool hex = !match.captured(1).isEmpty();
    const char32_t code = match.captured(2).toUInt(nullptr, hex ? 16 : 10);
    text.replace(match.capturedStart(), match.capturedLength(), QString::fromUcs4(&code, 1));
  }
  const std::pair<const char*, const char*> named[] = {{"&nbsp;", "\u00A0"}, {"&lt;", "<"},   {"&gt;", ">"},
                                                       {"&quot;", "\""},     {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : named)
    text.replace(QString::fromUtf8(entity), QString::fromUtf8(character));
  return Normalised(text);
}

// A caption as the player reads it in running text: without its key letter's mark and
// without the dots that promise a dialog.
QString Caption(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  shown = shown.trimmed();
  if (shown.endsWith(QStringLiteral("..."))) shown.chop(3);
  if (shown.endsWith(QChar(0x2026))) shown.chop(1);
  return Normalised(shown);
}

// The controls a player must be able to look up, read off the window in its language:
// every menu and menu item, the mode buttons, and the buttons that load, go through the
// wizard, search, delete, export and add.
QStringList ControlCaptions(testing::Window& window) {
  QStringList captions;
  for (QAction* menu : window.form->menuBar()->actions()) {
    captions.append(Caption(menu->text()));
    if (menu->menu() == nullptr) continue;
    for (QAction* item : menu->menu()->actions())
      if (!item->isSeparator()) captions.append(Caption(item->text()));
  }
  for (const char* name : {"SpeedButton1", "SpeedButton2", "SpeedButton3", "Button26", "Button22", "Button23",
                           "Button17", "Button28", "Button25", "Button27", "Button1", "CheckBox1"}) {
    const auto* button = window.Find<QAbstractButton>(QString::fromLatin1(name));
    if (button == nullptr) {
      ADD_FAILURE() << "the window has no control " << name;
      continue;
    }
    captions.append(Caption(button->text()));
  }
  return captions;
}

// The answers of the questions that decide what happens to the player's files.
QStringList AnswerCaptions(Language language) {
  QStringList answers{Caption(app::SafetyTextFor(app::SafetyText::DeleteTexturesOption, language))};
  for (app::RecoveryText answer :
       {app::RecoveryText::FinishOrUndo, app::RecoveryText::UseCopies, app::RecoveryText::DiscardCopies,
        app::RecoveryText::ForgetJournal, app::RecoveryText::LeaveAsItIs})
    answers.append(Caption(app::TextFor(answer, language)));
  return answers;
}

// The commands as the command line's own help lists them.
std::vector<std::string> CliCommands() {
  const char* argv[] = {"vehiquo-cli", "--help"};
  std::ostringstream out;
  std::ostringstream err;
  cli::RunCli(2, argv, out, err);
  std::vector<std::string> commands;
  std::istringstream lines(out.str());
  std::string line;
  bool listing = false;
  static const QRegularExpression entry(QStringLiteral("^  ([a-z][a-z-]*)(\\s|$)"));
  while (std::getline(lines, line)) {
    const QString text = QString::fromStdString(line);
    if (text.trimmed().compare(QStringLiteral("subcommands:"), Qt::CaseInsensitive) == 0) {
      listing = true;
      continue;
    }
    if (!listing) continue;
    if (text.trimmed().isEmpty()) break;
    if (const QRegularExpressionMatch match = entry.match(text); match.hasMatch())
      commands.push_back(match.captured(1).toStdString());
  }
  return commands;
}

TEST(HelpContents, EachLanguageNamesItsMenusModesMainButtonsAndAnswers) {
  testing::Window window;
  window.Show();
  for (const HelpLanguage& language : kLanguages) {
    const QString html = HelpHtml(language.Which);
    ASSERT_FALSE(html.isEmpty()) << "no help file for " << language.Name;
    const QString help = ReadText(html);
    // Switched as the player switches it, so every caption is the one then on screen.
    window.Find<QRadioButton>(QStringLiteral("RadioGroup1_Item%1").arg(static_cast<int>(language.Which)))
        ->click();
    ASSERT_EQ(window.form->CurrentLanguage(), language.Which);
    for (const QString& caption : ControlCaptions(window) + AnswerCaptions(language.Which)) {
      ASSERT_FALSE(caption.isEmpty());
      EXPECT_TRUE(help.contains(caption))
          << "the " << language.Name << " help does not name \"" << caption.toStdString() << '"';
    }
  }
}

TEST(HelpContents, EachLanguageNamesEveryCommandOfTheCommandLine) {
  const std::vector<std::string> commands = CliCommands();
  ASSERT_FALSE(commands.empty()) << "no commands read from vehiquo-cli --help";
  for (const HelpLanguage& language : kLanguages) {
    const QString html = HelpHtml(language.Which);
    ASSERT_FALSE(html.isEmpty()) << "no help file for " << language.Name;
    for (const std::string& command : commands) {
      // Named as a command, not merely as a word of the text ("list", "check").
      const QRegularExpression named(
          QStringLiteral("<code>%1[\\s<]").arg(QRegularExpression::escape(QString::fromStdString(command))));
      EXPECT_TRUE(named.match(html).hasMatch())
          << "the " << language.Name << " help does not name the command " << command;
    }
  }
}

}  // namespace
}  // namespace vehiquo
