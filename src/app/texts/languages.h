#pragma once

// Every text of the window in German, English and French, built in: captions keyed by
// control name, list items, grid headings, dialog titles and filters, message texts,
// the About text and the help file name.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

namespace vehiquo::app {

enum class Language { German = 0, English = 1, French = 2 };  // item index of RadioGroup1

// Message texts and program identity; the Part pieces keep their double quotes.
struct UiTexts {
  QString ProgramName;     // "Vehiquo"
  QString ProgramVersion;  // "0.62 Beta"
  QString ProgramDate;
  QString MsgCarAddedTitle, MsgCarNotAddedTitle, MsgErrorTitle, MsgLoadErrorPrefix;
  QString MsgCarRemovedTitle, MsgCarNotRemovedTitle, MsgMakerAddedTitle, MsgMakerNotAddedTitle;
  QString MsgHelpMissingTitle, MsgHelpMissingText;
  QString MsgCarAddedPart1, MsgCarAddedPart2, MsgCarAddedPart3;
  QString MsgCarNotAddedPart1, MsgCarNotAddedPart2, MsgCarNotAddedPart3;
  QString MsgCarRemovedPart1, MsgCarRemovedPart2;
  QString MsgCarNotRemovedPart1, MsgCarNotRemovedPart2;
  QString MsgMakerAddedPart1, MsgMakerAddedPart2;
  QString MsgMakerNotAddedPart1, MsgMakerNotAddedPart2;
};

struct LanguageTexts {
  int LanguageId = 0;  // 1031, 1033, 1036
  QString HelpFile;    // "vqh_de_help.html", ...
  UiTexts Texts;
  QString AboutCaption;
  QString AboutCloseCaption;
  QString AboutText;  // HTML
  // Caption of every translated control, by object name (menus, groups, labels,
  // buttons, check boxes, radio buttons, the six optional-field notes).
  QHash<QString, QString> Captions;
  // The captions of the buttons that Alt and a letter press, that letter marked with "&"
  // as Qt marks it; the letters on screen at the same time differ. Only the "&" sets
  // them apart from Captions.
  QHash<QString, QString> Mnemonics;
  QString FolderPrompt;                      // the folder browser's prompt
  QHash<QString, QStringList> ListItems;     // ComboBox6, 7, 9, 10, 11
  QHash<QString, QStringList> GridHeadings;  // StringGrid1, 2, 3: three headings each
  QString DialogTitle;                       // of OpenDialog3, 4, 5
  QHash<QString, QString> DialogFilters;     // "description|pattern" by dialog name
  int Label6Left = 0;                        // the common-textures label keeps its right edge at 397
  int Label6Width = 0;
  QString DateFormat;  // short date of the language's locale, as a QDateTime format
  QString TimeFormat;  // long time
};

[[nodiscard]] const LanguageTexts& TextsFor(Language language);

// The status bar text: one blank, the short date, a blank and the long time; the time
// is left out at exactly midnight.
[[nodiscard]] QString ClockText(const QDateTime& now, Language language);

// Language chosen at start from the system's default language id: 1031 German,
// 1036 French, anything else English.
[[nodiscard]] Language LanguageForSystemId(int languageId);

}  // namespace vehiquo::app
