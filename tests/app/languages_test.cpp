/*
 * Checks the per-language text tables that TextsFor returns for German, English and French, along
 * with ClockText and LanguageForSystemId. Most tests loop over kLanguages or a small case table.
 * They compare the LanguageTexts fields against exact strings or shape rules: captions keyed by
 * control name, list items, grid headings, dialog filters, message fragments and the About text.
 * Message fragments are checked as literals and also joined with a name between them, the way
 * MsgCarRemovedPart1, a name and MsgCarRemovedPart2 are concatenated below. The tests share only
 * the constant control list and the language array.
 */
#include "app/texts/languages.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QSet>
#include <QTime>

#include <array>

namespace vehiquo::app {
namespace {

// These are the languages the per-language loops iterate; a Language value not listed here is
// checked by none of those loops.
constexpr std::array kLanguages{Language::German, Language::English, Language::French};

// Decodes a literal as UTF-8, so expectations with umlauts, accents, guillemets or curly quotes
// are spelled out explicitly.
QString Q(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Every translated control of the main window; the window looks its caption up by this name.
const QStringList kControls = {
    "MM10",         "MM12",         "MM13",         "MM14",      "MM11",         "MM20",
    "MM22",         "MM21",         "RadioGroup1",  "GroupBox3", "Label32",      "Button26",
    "SpeedButton1", "SpeedButton2", "SpeedButton3", "GroupBox5", "RadioButton5", "RadioButton6",
    "RadioButton7", "RadioButton8", "Button28",     "CheckBox2", "Button24",     "Button25",
    "GroupBox2",    "Label39",      "CheckBox3",    "Button4",   "Button1",      "GroupBox4",
    "CheckBox4",    "Button3",      "Button2",      "GroupBox1", "Button17",     "Button22",
    "Button19",     "Button23",     "Button20",     "Button21",  "Label8",       "Label13",
    "Label35",      "Label1",       "Label7",       "Label2",    "Label33",      "Label36",
    "Label37",      "Label26",      "Label28",      "Label16",   "Label27",      "Label15",
    "Label17",      "Label18",      "Label19",      "Label20",   "Label21",      "Label6",
    "Label5",       "RadioButton1", "RadioButton2", "Label14",   "RadioButton3", "RadioButton4",
    "Label31",      "CheckBox1",    "Label29",      "Label34",   "Label30",      "Label38",
    "Label9",       "Label10",      "Button27",  "ImportCarsAction"};

// The test compares key sets rather than lists, so the order of Captions does not matter. A
// missing or extra control name still fails for that language, and the streamed int says which
// language it was.
TEST(LanguagesTest, EveryLanguageCaptionsExactlyTheTranslatedControlsWithNonEmptyTexts) {
  const QSet<QString> expected(kControls.begin(), kControls.end());
  for (Language language : kLanguages) {
    const LanguageTexts& texts = TextsFor(language);
    const QList<QString> keys = texts.Captions.keys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), expected) << static_cast<int>(language);
    // Every caption must be non-empty; the key of an empty one is printed with the failure.
    for (auto it = texts.Captions.cbegin(); it != texts.Captions.cend(); ++it)
      EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
    // The four standalone texts outside the caption map must also be filled in every language.
    EXPECT_FALSE(texts.FolderPrompt.isEmpty());
    EXPECT_FALSE(texts.DialogTitle.isEmpty());
    EXPECT_FALSE(texts.AboutCaption.isEmpty());
    EXPECT_FALSE(texts.AboutCloseCaption.isEmpty());
  }
}

TEST(LanguagesTest, TranslatedListsKeepTheirItemCountInEveryLanguage) {
  // This gives the expected item count per translated list. There are five entries, and the exact
  // ListItems size check below means no list outside this table may exist.
  const std::array<std::pair<const char*, qsizetype>, 5> counts{
      {{"ComboBox6", 2}, {"ComboBox7", 4}, {"ComboBox9", 3}, {"ComboBox10", 3}, {"ComboBox11", 4}}};
  for (Language language : kLanguages) {
    const LanguageTexts& texts = TextsFor(language);
    EXPECT_EQ(texts.ListItems.size(), qsizetype(counts.size()));
    for (const auto& [list, count] : counts) {
      // value() yields an empty list for an absent key, so a missing list fails the ASSERT with a
      // size of 0. That ASSERT also ends the test before the at() calls further down could index
      // past the end.
      const QStringList items = texts.ListItems.value(list);
      ASSERT_EQ(items.size(), count) << list;
      for (const QString& item : items) EXPECT_FALSE(item.isEmpty()) << list;
    }
  }
  // The selection survives a switch by index, so index 1 of the drive list must mean rear drive.
  EXPECT_EQ(TextsFor(Language::German).ListItems.value("ComboBox9").at(1), "Heck");
  EXPECT_EQ(TextsFor(Language::English).ListItems.value("ComboBox9").at(1), "RWD");
  EXPECT_EQ(TextsFor(Language::French).ListItems.value("ComboBox9").at(1), "Propulsion");
  // Non-ASCII items go through Q() so the ß and the accented letters compare as decoded
  // characters.
  EXPECT_EQ(TextsFor(Language::German).ListItems.value("ComboBox7").at(0), Q("Weiß"));
  EXPECT_EQ(TextsFor(Language::French).ListItems.value("ComboBox11").at(2), Q("Roues avant et arrière"));
}

// Each language has exactly three grids with three headings each. The first and third headings
// must be filled, while the middle one may be empty. Only StringGrid2's middle heading is pinned
// in every language: Id. in French, ID otherwise.
TEST(LanguagesTest, GridHeadingsAreThreePerGridAndOnlyTheHiddenColumnMayBeEmpty) {
  for (Language language : kLanguages) {
    const LanguageTexts& texts = TextsFor(language);
    EXPECT_EQ(texts.GridHeadings.size(), 3);
    for (const char* grid : {"StringGrid1", "StringGrid2", "StringGrid3"}) {
      const QStringList headings = texts.GridHeadings.value(grid);
      ASSERT_EQ(headings.size(), 3) << grid;
      EXPECT_FALSE(headings[0].isEmpty());
      EXPECT_FALSE(headings[2].isEmpty());
    }
    // Note that the French abbreviation carries a trailing period and the others do not.
    EXPECT_EQ(texts.GridHeadings.value("StringGrid2")[1], language == Language::French ? "Id." : "ID");
  }
  // German and English leave the middle column of StringGrid1 and StringGrid3 empty, while French
  // fills StringGrid1's with Id.; the loop above allows both.
  EXPECT_EQ(TextsFor(Language::German).GridHeadings.value("StringGrid1"), QStringList({"Nr.", "", "Auto"}));
  EXPECT_EQ(TextsFor(Language::English).GridHeadings.value("StringGrid3"),
            QStringList({"No.", "", "Manufacturer"}));
  EXPECT_EQ(TextsFor(Language::French).GridHeadings.value("StringGrid1"),
            QStringList({"No", "Id.", "Voiture"}));
}

// Pins the English fragments exactly. Each fragment placed before a name ends in an opening curly
// quote and each one after a name starts with a closing one. For example, MsgCarRemovedPart1 +
// "Miura" + MsgCarRemovedPart2 gives The car “Miura” was removed successfully.
TEST(LanguagesTest, EnglishMessagePiecesCarryTheQuotesAroundNames) {
  const UiTexts& t = TextsFor(Language::English).Texts;
  EXPECT_EQ(t.MsgCarAddedPart1, Q("The car “"));
  EXPECT_EQ(t.MsgCarAddedPart2, Q("” was added to the manufacturer “"));
  EXPECT_EQ(t.MsgCarAddedPart3, Q("” successfully."));
  EXPECT_EQ(t.MsgCarNotAddedPart2, Q("” could not be added to the manufacturer “"));
  EXPECT_EQ(t.MsgCarNotAddedPart3, Q("”."));
  EXPECT_EQ(t.MsgCarRemovedPart1 + "Miura" + t.MsgCarRemovedPart2, Q("The car “Miura” was removed successfully."));
  EXPECT_EQ(t.MsgCarNotRemovedPart2, Q("” could not be removed."));
  EXPECT_EQ(t.MsgMakerAddedPart1 + "Lancia" + t.MsgMakerAddedPart2,
            Q("The manufacturer “Lancia” was added successfully."));
  EXPECT_EQ(t.MsgMakerNotAddedPart2, Q("” could not be added."));
  EXPECT_EQ(t.MsgCarAddedTitle, "Car added successfully");
  EXPECT_EQ(t.MsgHelpMissingText, "The help file could not be found.");
}

// In each language's own quotation marks, which the reasons and notes that may follow in
// the same box use as well.
TEST(LanguagesTest, EveryLanguageQuotesEachNameOnBothSides) {
  // The opening mark must end every fragment that precedes a name, and the closing mark must start
  // every fragment that follows one. The French marks include the space inside the guillemets.
  struct Marks {
    Language Of;
    const char* Opening;
    const char* Closing;
  };
  for (const Marks& marks : {Marks{Language::German, "„", "“"}, Marks{Language::English, "“", "”"},
                             Marks{Language::French, "« ", " »"}}) {
    const UiTexts& t = TextsFor(marks.Of).Texts;
    // The Part2 fragments of the car-added messages appear in both lists because they sit between
    // two names: they close the car name and open the manufacturer name.
    for (const QString* before :
         {&t.MsgCarAddedPart1, &t.MsgCarAddedPart2, &t.MsgCarNotAddedPart1, &t.MsgCarNotAddedPart2,
          &t.MsgCarRemovedPart1, &t.MsgCarNotRemovedPart1, &t.MsgMakerAddedPart1, &t.MsgMakerNotAddedPart1})
      EXPECT_TRUE(before->endsWith(Q(marks.Opening))) << before->toStdString();
    for (const QString* after :
         {&t.MsgCarAddedPart2, &t.MsgCarAddedPart3, &t.MsgCarNotAddedPart2, &t.MsgCarNotAddedPart3,
          &t.MsgCarRemovedPart2, &t.MsgCarNotRemovedPart2, &t.MsgMakerAddedPart2, &t.MsgMakerNotAddedPart2})
      EXPECT_TRUE(after->startsWith(Q(marks.Closing))) << after->toStdString();
    // A file name is appended directly to this prefix, so it must end in a space. That gives, for
    // example, "Error while loading the " followed by menu.def.
    EXPECT_TRUE(t.MsgLoadErrorPrefix.endsWith(' ')) << t.MsgLoadErrorPrefix.toStdString();
    EXPECT_EQ(t.ProgramName, "Vehiquo");
    // ProgramName and ProgramVersion are identical in every language, and the version must equal
    // the VEHIQUO_CMAKE_VERSION_TEXT macro supplied by the build.
    EXPECT_EQ(t.ProgramVersion, VEHIQUO_CMAKE_VERSION_TEXT);
  }
  EXPECT_EQ(TextsFor(Language::English).Texts.MsgLoadErrorPrefix, "Error while loading the ");
  EXPECT_EQ(TextsFor(Language::German).Texts.MsgLoadErrorPrefix, "Fehler beim Laden der ");
  EXPECT_EQ(TextsFor(Language::French).Texts.MsgLoadErrorPrefix, "Erreur lors du chargement de ");
}

// This interface's French and German texts, typos and accents included.
TEST(LanguagesTest, NonAsciiTextsAreKeptCharacterForCharacter) {
  const LanguageTexts& de = TextsFor(Language::German);
  const LanguageTexts& fr = TextsFor(Language::French);
  // Comparisons here are exact down to the last letter and accent, so any wording change in these
  // texts must be made here too.
  EXPECT_EQ(fr.Texts.MsgMakerNotAddedTitle, Q("Constrcuteur non ajouté"));
  EXPECT_EQ(fr.Texts.MsgCarAddedPart2, Q(" » a été ajoutée avec succès au constructeur « "));
  EXPECT_EQ(fr.Texts.MsgHelpMissingText, Q("Le fichier d'aide n'a pu être trouvé."));
  EXPECT_EQ(fr.Captions.value("MM21"), Q("À propos"));
  EXPECT_EQ(fr.Captions.value("Label14"), Q("Image d'aperçu* :"));
  EXPECT_EQ(fr.AboutCaption, Q("À propos"));
  EXPECT_EQ(de.Texts.MsgCarRemovedTitle, Q("Auto erfolgreich gelöscht"));
  EXPECT_EQ(de.Captions.value("GroupBox3"), Q("Benötigte Dateien laden"));
  EXPECT_EQ(de.FolderPrompt, Q("Wähle das Vantrel-Verzeichnis aus:"));
  EXPECT_EQ(de.DialogTitle, Q("Öffnen"));
  EXPECT_EQ(de.AboutCloseCaption, Q("Schließen"));
}

// Each case pins a language's numeric LanguageId, its help file name, its ProgramDate written in
// that language's date style, and its texture open-dialog filter.
TEST(LanguagesTest, IdentityHelpFileDialogsAndCommonTexturesLabelPerLanguage) {
  struct Case {
    Language language;
    int id;
    const char* helpFile;
    const char* date;
    const char* textureFilter;
  };
  // Filters use a "description|pattern" form, and the loop below checks every filter in the map
  // for that shape.
  const Case cases[] = {
      {Language::German, 1031, "vqh_de_help.html", "05.07.2008",
       "Vantrel-Textur-Dateien (*.bmp; *.tga)|*.bmp; *.tga"},
      {Language::English, 1033, "vqh_en_help.html", "7/5/2008",
       "Vantrel texture files (*.bmp; *.tga)|*.bmp; *.tga"},
      {Language::French, 1036, "vqh_fr_help.html", "05/07/2008",
       "Vantrel - Fichiers textures (*.bmp; *.tga)|*.bmp; *.tga"},
  };
  for (const Case& c : cases) {
    const LanguageTexts& texts = TextsFor(c.language);
    EXPECT_EQ(texts.LanguageId, c.id);
    EXPECT_EQ(texts.HelpFile, c.helpFile);
    EXPECT_EQ(texts.Texts.ProgramDate, c.date);
    EXPECT_EQ(texts.DialogFilters.value("OpenDialog4"), c.textureFilter);
    // Only the endings of the model and picture filters are fixed, so their descriptions can vary
    // by language.
    EXPECT_TRUE(texts.DialogFilters.value("OpenDialog3").endsWith("|*.4ds"));
    EXPECT_TRUE(texts.DialogFilters.value("OpenDialog5").endsWith("|*.bmp"));
    // Exactly one '|' per filter means each filter is a single description and pattern pair.
    for (const QString& filter : texts.DialogFilters) EXPECT_EQ(filter.count('|'), 1);
    // The label sits right before its field whatever the length of its text.
    EXPECT_EQ(texts.Label6Left + texts.Label6Width, 397);
  }
  // With the sum fixed at 397, English's left of 309 implies a Label6Width of 88.
  EXPECT_EQ(TextsFor(Language::English).Label6Left, 309);
}

// Every About text starts with the bold, underlined program name and version, then the date in
// parentheses and two breaks. It contains the project link and ends with the mail link, with
// nothing after it.
TEST(LanguagesTest, AboutTextIsBuiltFromTheNoticePiecesInOrder) {
  for (Language language : kLanguages) {
    const LanguageTexts& texts = TextsFor(language);
    // The version macro is a string literal, so it joins the surrounding literals at compile time
    // before ProgramDate is appended.
    const QString head =
        "<b><u>Vehiquo " VEHIQUO_CMAKE_VERSION_TEXT "</u></b>   (" + texts.Texts.ProgramDate + ")<br><br>";
    EXPECT_TRUE(texts.AboutText.startsWith(head)) << texts.AboutText.toStdString();
    EXPECT_TRUE(texts.AboutText.contains("<a href=\"https://vehiquo.invalid/\">"));
    EXPECT_TRUE(texts.AboutText.endsWith("vehiquo@vehiquo.invalid</a>")) << "no break after the mail line";
  }
  const QString de = TextsFor(Language::German).AboutText;
  // These fixed passages pin where the breaks fall inside the translated notice, including the
  // credit lines after three breaks.
  EXPECT_TRUE(de.contains(Q("hat daher noch Fehler")));
  EXPECT_TRUE(de.contains(Q("übernommen!<br><br><br>Französische Übersetzung: die Vehiquo-Mitwirkenden<br><br>"
                            "© 2008–2026 die Vehiquo-Entwickler<br>")));
  const QString en = TextsFor(Language::English).AboutText;
  EXPECT_TRUE(en.contains("still in beta status and has faults and no full performance range.<br>"));
  EXPECT_TRUE(en.contains("assumed!<br><br><br>French translation: "));
  const QString fr = TextsFor(Language::French).AboutText;
  EXPECT_TRUE(fr.contains(Q("en phase d'expérimentation, <br>il comporte")));
  // The French notice keeps a literal carriage return and line feed inside the text, and this
  // check requires it to stay.
  EXPECT_TRUE(
      fr.contains(Q("qu'ils soient, aucune\r\nresponsabilité ne peut être retenue !<br><br>Traduction")));
  // The credit lines speak the reader's language too.
  for (const QString& text : {de, fr})
    EXPECT_FALSE(text.contains("contributors") || text.contains("developers")) << text.toStdString();
}

// ClockText writes a leading space, then the date and time in the language's style. For 13 Dec
// 2026 09:05:03 that is " 13.12.2026 09:05:03" in German, " 13/12/2026 09:05:03" in French and "
// 12/13/2026 9:05:03 AM" in English. At midnight only the date is written. The 999 ms case shows
// milliseconds are ignored for that test, while one second past midnight shows the time, 12:00:01
// AM in English.
TEST(LanguagesTest, ClockShowsDateAndTimeInTheLanguagesFormatAndOnlyTheDateAtMidnight) {
  struct Case {
    Language language;
    QTime time;
    const char* expected;
  };
  const QDate date(2026, 12, 13);
  const Case cases[] = {
      {Language::German, QTime(9, 5, 3), " 13.12.2026 09:05:03"},
      {Language::English, QTime(9, 5, 3), " 12/13/2026 9:05:03 AM"},
      {Language::French, QTime(9, 5, 3), " 13/12/2026 09:05:03"},
      {Language::English, QTime(21, 5, 3), " 12/13/2026 9:05:03 PM"},
      {Language::English, QTime(12, 0, 0), " 12/13/2026 12:00:00 PM"},
      {Language::German, QTime(0, 0, 0), " 13.12.2026"},
      {Language::English, QTime(0, 0, 0), " 12/13/2026"},
      {Language::German, QTime(0, 0, 0, 999), " 13.12.2026"},  // midnight to the second
      {Language::German, QTime(0, 0, 1), " 13.12.2026 00:00:01"},
      {Language::English, QTime(0, 0, 1), " 12/13/2026 12:00:01 AM"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClockText(QDateTime(date, c.time), c.language).toStdString(), c.expected)
        << c.time.toString("HH:mm:ss.zzz").toStdString();
  // English writes month and day without leading zeros, so 4 March 2026 becomes 3/4/2026.
  EXPECT_EQ(ClockText(QDateTime(QDate(2026, 3, 4), QTime(8, 0, 0)), Language::English),
            " 3/4/2026 8:00:00 AM");
}

// Among these cases only 1031 gives German and only 1036 gives French. Every other id tried,
// including 0, falls back to English.
TEST(LanguagesTest, SystemLanguageIdChoosesGermanFrenchOrElseEnglish) {
  const std::pair<int, Language> cases[] = {{1031, Language::German},  {1036, Language::French},
                                            {1033, Language::English}, {2055, Language::English},
                                            {3079, Language::English}, {3084, Language::English},
                                            {1049, Language::English}, {0, Language::English}};
  for (const auto& [id, language] : cases) EXPECT_EQ(LanguageForSystemId(id), language) << id;
}

}  // namespace
}  // namespace vehiquo::app
