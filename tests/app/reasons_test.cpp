/*
 * Checks how error reasons are worded in German, English and French, through ReasonText,
 * EnglishReason, EnglishWording, FailureText and RecoveryFailureText. EveryKindAndVariant builds
 * one ErrorInfo for each kind, file action, format fault and file part up to the last declared
 * enumerator, in a singular and a plural form, and the first test runs all of them against rules
 * that hold for every language. A second test guards that walk: a value one past each last
 * enumerator must have no wording, so a new enumerator fails until the walk's end moves. The
 * remaining tests compare exact texts per language, from samples indexed by the language's value.
 */
#include "app/texts/reasons.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include <array>
#include <vector>

#include "core/change/recovery.h"
#include "core/format/codepage.h"

namespace vehiquo::app {
namespace {

// The order matters only for iteration; the per-language arrays below are indexed by each
// language's value, German at 0, English at 1 and French at 2, as the sample texts show.
constexpr std::array kLanguages{Language::German, Language::English, Language::French};

// The expected texts hold UTF-8 quotes and accented letters, so they are decoded as UTF-8 before
// being compared with ReasonText's QString.
QString Q(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Yields every value from 0 through `last`, so a `last` of value 3 gives 0, 1, 2, 3; it relies on
// the enumerators running from zero without gaps.
template <class Enum>
std::vector<Enum> AllUpTo(Enum last) {
  std::vector<Enum> all;
  for (int v = 0; v <= static_cast<int>(last); ++v) all.push_back(static_cast<Enum>(v));
  return all;
}

// Every kind from the first to the last, every file action, format fault and part of a
// file, each once with numbers of 1 and once with larger ones, so both forms of a kind
// worded by its number are met.
std::vector<ErrorInfo> EveryKindAndVariant() {
  std::vector<ErrorInfo> all;
  for (ErrorKind kind : AllUpTo(kLastErrorKind)) {
    std::vector<ErrorInfo> forms;
    // Text depends on the kind so Format carries a line of the file and the others a system
    // message, which the leak check below looks for; Character and CodePageNumber are filled so
    // kinds that name a character have one to show.
    const ErrorInfo base{.Kind = kind,
                         .File = "game/tables/carindex.def",
                         .Name = "Bolt",
                         .Text = kind == ErrorKind::Format ? "line text" : "Permission denied",
                         .Character = 0xC3,
                         .CodePageNumber = 1252};
    if (kind == ErrorKind::FileAccess) {
      // The comma pushes a copy of base, then sets Action on that copy, giving one form for each
      // action.
      for (FileAction action : AllUpTo(kLastFileAction)) forms.push_back(base), forms.back().Action = action;
    } else if (kind == ErrorKind::Format) {
      for (FormatFault fault : AllUpTo(kLastFormatFault)) {
        forms.push_back(base), forms.back().Fault = fault;
        // PartOutside gets one more form per FilePart, each a copy of the previous with only Part
        // changed, so the form with the default Part is kept too.
        if (fault == FormatFault::PartOutside)
          for (FilePart part : AllUpTo(kLastFilePart))
            forms.push_back(forms.back()), forms.back().Part = part;
      }
    } else {
      forms.push_back(base);
    }
    for (ErrorInfo& info : forms) {
      // With n = 1 the fields are Number 1, Count 1, Limit 2, Offset 3; with n = 4 they are 4, 4,
      // 5, 6, so wordings that change with the number meet both forms.
      for (std::int64_t n : {1, 4}) {
        info.Number = n, info.Count = n, info.Limit = n + 1, info.Offset = n + 2;
        all.push_back(info);
      }
    }
  }
  return all;
}

TEST(ReasonsTest, EveryKindIsWordedInEnglishAndEachLanguageWithTheArgumentsItHas) {
  // Matches a %1 to %9 left unfilled by argument substitution.
  const QRegularExpression placeholder(QStringLiteral("%\\d"));
  for (const ErrorInfo& info : EveryKindAndVariant()) {
    const ReasonArguments arguments = ArgumentsOf(info);
    const std::string english = EnglishReason(info);
    SCOPED_TRACE("kind " + std::to_string(static_cast<int>(info.Kind)) + " variant " +
                 std::to_string(arguments.Variant) + ": " + english);
    // ArgumentsOf picks the variant, and the English table must have words for that kind and
    // variant.
    EXPECT_FALSE(EnglishWording(info.Kind, arguments.Variant).empty());
    EXPECT_FALSE(QString::fromStdString(english).contains(placeholder));
    std::array<QString, 3> worded;
    for (Language language : kLanguages) {
      const QString text = ReasonText(info, language);
      SCOPED_TRACE(text.toStdString());
      EXPECT_FALSE(text.isEmpty());
      EXPECT_FALSE(text.contains(placeholder));
      // The core's English stays out of the other languages; a failure's own words (the
      // system's, a library's, a line of a file, a path a file names) may be shown as they are.
      // The registry's error keeps its own text in every language.
      if (language != Language::English && info.Kind != ErrorKind::RegistryValueType) {
        // The non-English text must not contain the core's English reason whole.
        EXPECT_FALSE(text.contains(QString::fromStdString(english)));
        // These three kinds may quote the failure's own words; for every other kind, info.Text
        // such as "Permission denied" must not leak into a translation.
        if (info.Kind != ErrorKind::Unexpected && info.Kind != ErrorKind::Format &&
            info.Kind != ErrorKind::BookkeepingNamesCarFile) {
          EXPECT_FALSE(text.contains(QString::fromStdString(info.Text)));
        }
      }
      // Stored by the language's value so index 0 is German, 1 English and 2 French in the checks
      // below.
      worded[static_cast<std::size_t>(language)] = text;
    }
    // The registry's text is the same in all three languages, so the difference checks cannot hold
    // for it.
    if (info.Kind == ErrorKind::RegistryValueType) continue;
    // German must differ from English, and English from French, so no language falls back to
    // another's words.
    EXPECT_NE(worded[0], worded[1]);
    EXPECT_NE(worded[1], worded[2]);
  }
}

TEST(ReasonsTest, AValuePastTheLastEnumeratorHasNoWording) {
  // A kind, action or fault added after the one the walk above ends at would be worded
  // here: the walk's end must move with it.
  const auto next = [](auto last) { return static_cast<decltype(last)>(static_cast<int>(last) + 1); };
  EXPECT_TRUE(EnglishWording(next(kLastErrorKind), 0).empty());
  EXPECT_TRUE(EnglishWording(ErrorKind::FileAccess, static_cast<int>(next(kLastFileAction))).empty());
  EXPECT_TRUE(EnglishWording(ErrorKind::Format, static_cast<int>(next(kLastFormatFault))).empty());
  const ErrorInfo pastLastPart{
      .Kind = ErrorKind::Format, .Part = next(kLastFilePart), .Count = 4, .Limit = 2};
  // With no wording for the part, the English reason begins at the space and parenthesis before
  // the numbers.
  EXPECT_TRUE(EnglishReason(pastLastPart).starts_with(" ("));
  for (Language language : kLanguages) {
    // An unknown kind, or a Format fault past the last, gives an empty text in every language.
    EXPECT_TRUE(ReasonText({.Kind = next(kLastErrorKind)}, language).isEmpty());
    EXPECT_TRUE(ReasonText({.Kind = ErrorKind::Format, .Fault = next(kLastFormatFault)}, language).isEmpty());
  }
}

TEST(ReasonsTest, EveryFileActionNamesTheFileInEachLanguage) {
  // Walks each action by value from Open through Injected; Name holds a second file, yet the file
  // in File must still be named.
  for (int a = static_cast<int>(FileAction::Open); a <= static_cast<int>(FileAction::Injected); ++a) {
    const ErrorInfo info{.Kind = ErrorKind::FileAccess,
                         .File = "game/models/red00.4ds",
                         .Action = static_cast<FileAction>(a),
                         .Name = "other.vqtmp"};
    for (Language language : kLanguages) {
      const QString text = ReasonText(info, language);
      EXPECT_TRUE(text.contains(QStringLiteral("red00.4ds"))) << a << ' ' << text.toStdString();
      EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("%\\d")))) << text.toStdString();
    }
  }
}

// Expected holds the texts in language-value order: German, English, French.
struct Sample {
  ErrorInfo Info;
  std::array<const char*, 3> Expected;
};

TEST(ReasonsTest, TheRegistrysErrorKeepsItsTextInEveryLanguage) {
  // Only the registry value's name goes in; the text is the same fixed English sentence in all
  // three languages.
  const ErrorInfo info{.Kind = ErrorKind::RegistryValueType, .Name = "idir"};
  for (Language language : kLanguages) EXPECT_EQ(ReasonText(info, language), "Invalid data type for 'idir'");
}

TEST(ReasonsTest, FieldsAreNamedAsTheWindowLabelsThem) {
  // Field indexes count from zero while the words count from one: {ColourTexture, 1, 0} reads
  // "Colour 2, texture file 1".
  const Sample samples[] = {
      {{.Kind = ErrorKind::NameHasCharacter, .Field = {InputField::ModelName}, .Character = U'/'},
       {"Name der Modell-Datei: Das Zeichen „/“ ist in einem Dateinamen nicht erlaubt.",
        "Name of the model file: The character “/” is not allowed in a file name.",
        "Nom du fichier modèle : Le caractère « / » n'est pas permis dans un nom de fichier."}},
      {{.Kind = ErrorKind::NotAFile, .Field = {InputField::ColourTexture, 1, 0}},
       {"Farbe 2, Textur-Datei 1: Das ist keine Datei.", "Color 2, texture file 1: This is not a file.",
        "Couleur 2, fichier texture 1 : Ce n'est pas un fichier."}},
      {{.Kind = ErrorKind::Unencodable, .Name = "\xD0\x96", .Character = 0x416, .CodePageNumber = 1252},
       {"Das Zeichen „Ж“ (U+0416) lässt sich in windows-1252 nicht schreiben.",
        "The character “Ж” (U+0416) cannot be written in windows-1252.",
        "Le caractère « Ж » (U+0416) ne peut pas être écrit en windows-1252."}},
  };
  for (const Sample& sample : samples)
    for (Language language : kLanguages)
      EXPECT_EQ(ReasonText(sample.Info, language), Q(sample.Expected[static_cast<std::size_t>(language)]));
}

// A kit's record of a size no record has says so; the folders an export or an add cannot
// use are named with why, the kit's folder whole, as the player chose it.
TEST(ReasonsTest, AFileOrFolderThatCannotServeSaysWhatItIs) {
  // The same kind is worded two ways: with a Field and Count 199 under Limit 200, it says no
  // record has that size; with no Field and Count 204 over Limit 200, it says the extra bytes are
  // not empty.
  const Sample samples[] = {
      {{.Kind = ErrorKind::CyclopediaRecordFileSize,
        .File = "kit/records/cyclopedia.bin",
        .Field = {InputField::CyclopediaRecordFile},
        .Count = 199,
        .Limit = 200},
       {"Eigener Enzyklopädie-Eintrag: cyclopedia.bin hat 199 Bytes und ist damit kein Enzyklopädie-Eintrag: "
        "Ein Eintrag hat 200 oder 204 Bytes.",
        "Own encyclopedia record: cyclopedia.bin holds 199 bytes, which is no encyclopedia record: a record "
        "has 200 or 204 bytes.",
        "Enregistrement d'encyclopédie propre : cyclopedia.bin fait 199 octets et n'est donc pas un "
        "enregistrement d'encyclopédie : un enregistrement fait 200 ou 204 octets."}},
      {{.Kind = ErrorKind::CyclopediaRecordFileSize,
        .File = "kit/records/cyclopedia.bin",
        .Count = 204,
        .Limit = 200},
       {"cyclopedia.bin enthält einen Enzyklopädie-Eintrag von 204 Bytes; die dieses Spiels haben 200, und "
        "die "
        "Bytes, die wegfielen, sind nicht leer.",
        "cyclopedia.bin holds an encyclopedia record of 204 bytes; this game's have 200, and the bytes that "
        "would go are not empty.",
        "cyclopedia.bin contient un enregistrement d'encyclopédie de 204 octets ; ceux de ce jeu en ont 200, "
        "et les octets qui disparaîtraient ne sont pas vides."}},
      {{.Kind = ErrorKind::NotAFolder, .File = "g/maps"},
       {"maps ist kein Ordner: Eine Datei trägt diesen Namen, wo ein Ordner gebraucht wird.",
        "maps is not a folder: a file has this name where a folder is needed.",
        "maps n'est pas un dossier : un fichier porte ce nom là où il faut un dossier."}},
  };
  for (const Sample& sample : samples)
    for (Language language : kLanguages)
      EXPECT_EQ(ReasonText(sample.Info, language), Q(sample.Expected[static_cast<std::size_t>(language)]));

  // Both paths are shown whole, not cut to their last name as File is elsewhere.
  const ErrorInfo inGame{
      .Kind = ErrorKind::KitFolderInGame, .File = "/home/p/game/maps/kit", .Name = "/home/p/game"};
  // The expected paths are built with native separators because ReasonText shows them that way,
  // with backslashes on Windows.
  const QString kit = QDir::toNativeSeparators(QStringLiteral("/home/p/game/maps/kit"));
  const QString game = QDir::toNativeSeparators(QStringLiteral("/home/p/game"));
  const std::array<const char*, 3> expected = {
      "Der Ordner %1 liegt im Spielordner %2, den ein Export nur liest: Bitte einen Ordner außerhalb wählen.",
      "The folder %1 lies inside the game folder %2, which an export only reads: choose a folder outside it.",
      "Le dossier %1 se trouve dans le dossier du jeu %2, qu'un export ne fait que lire : choisissez un "
      "dossier en dehors."};
  for (Language language : kLanguages)
    EXPECT_EQ(ReasonText(inGame, language), Q(expected[static_cast<std::size_t>(language)]).arg(kit, game));
}

TEST(ReasonsTest, ADamagedTableIsNamedWithItsNumbers) {
  // Count is the offset the table gives the text, 970, and Limit is where it should begin, 968.
  const ErrorInfo info{.Kind = ErrorKind::TextOffsetWrong,
                       .File = "g/tables/textdb_en.def",
                       .Number = 1,
                       .Count = 970,
                       .Limit = 968};
  const std::array<const char*, 3> expected = {
      "Die Datei textdb_en.def ist beschädigt: Der Text von Eintrag 1 beginnt laut Tabelle bei 970 statt bei "
      "968.",
      "The file textdb_en.def is damaged: its table puts the text of entry 1 at 970 instead of 968.",
      "Le fichier textdb_en.def est endommagé : sa table place le texte de l'entrée 1 à 970 au lieu de 968."};
  for (Language language : kLanguages)
    EXPECT_EQ(ReasonText(info, language), Q(expected[static_cast<std::size_t>(language)]));
}

TEST(ReasonsTest, AFormatFaultIsNamedWithItsPartAndNumbers) {
  // Count is the part's length, 875, Offset where it starts, 24, and Limit the file's whole size,
  // 28; 24 + 875 goes past 28.
  const ErrorInfo info{.Kind = ErrorKind::Format,
                       .File = "g/tables/textdb_en.def",
                       .Fault = FormatFault::PartOutside,
                       .Part = FilePart::EntryText,
                       .Number = 1,
                       .Count = 875,
                       .Limit = 28,
                       .Offset = 24};
  const std::array<const char*, 3> expected = {
      "Die Datei textdb_en.def entspricht nicht ihrem Format: Laut ihren Angaben liegt der Text von Eintrag "
      "1 "
      "(875 Bytes ab Stelle 24) außerhalb ihrer 28 Bytes.",
      "The file textdb_en.def does not follow its format: the text of entry 1 (875 bytes at offset 24) lies "
      "outside its 28 bytes.",
      "Le fichier textdb_en.def ne respecte pas son format : le texte de l'entrée 1 (875 octets à la "
      "position 24) "
      "se trouve hors de ses 28 octets."};
  for (Language language : kLanguages)
    EXPECT_EQ(ReasonText(info, language), Q(expected[static_cast<std::size_t>(language)]));
}

TEST(ReasonsTest, AFailureSaysWhatItLeftBehindInTheLanguage) {
  // The failed write is the change itself; the failed read is the undo copy, used only when
  // rolling back fails too.
  const ErrorInfo disk{.Kind = ErrorKind::FileAccess, .File = "t/carindex.def", .Action = FileAction::Write};
  const ErrorInfo undo{.Kind = ErrorKind::FileAccess, .File = "t/carindex.vqh", .Action = FileAction::Read};
  // Each wrapper adds its own closing lines after the reason: a rolled-back error adds that
  // nothing changed, a failed rollback adds the undo's reason and the repair line, an unsettled
  // commit points to finishing or undoing.
  EXPECT_EQ(FailureText(RolledBackError(disk), Language::German),
            Q("Die Datei carindex.def lässt sich nicht schreiben.\nEs wurde nichts geändert."));
  EXPECT_EQ(
      FailureText(RollbackFailedError(disk, undo), Language::French),
      Q("Le fichier carindex.def ne peut pas être écrit.\n"
        "L'annulation a échoué elle aussi : Le fichier carindex.vqh ne peut pas être lu.\n"
        "Le dossier du jeu doit être réparé : recharger les fichiers propose d'annuler la modification."));
  EXPECT_EQ(FailureText(CommittedUnsettledError(disk), Language::English),
            Q("The file carindex.def cannot be written.\n"
              "The game folder was changed, but not settled: loading the files, which follows now, offers to "
              "finish the operation; choose “Finish or undo”."));
  // Converting Ж into windows-1252 must throw CodePageError, and FailureText words it like
  // Unencodable, followed by the nothing-changed line.
  try {
    (void)FromUtf8("\xD0\x96", CodePage::Windows1252);
    FAIL() << "Ж is not in windows-1252";
  } catch (const CodePageError& e) {
    EXPECT_EQ(FailureText(e, Language::English),
              Q("The character “Ж” (U+0416) cannot be written in windows-1252.\nNothing was changed."));
  }
}

TEST(ReasonsTest, AFailedRecoverySaysWhatIsLeft) {
  // RecoveryFailureText closes differently by wrapper: a locked folder changed nothing, a rollback
  // restored the tables but keeps the undo copies, and a plain file error stops the repair and
  // keeps what is left for the next load.
  const ErrorInfo locked{.Kind = ErrorKind::FolderLocked, .File = "t/vehiquo.lock"};
  const ErrorInfo write{.Kind = ErrorKind::FileAccess, .File = "t/menu.def", .Action = FileAction::Write};
  EXPECT_EQ(RecoveryFailureText(GameFileError(locked), Language::English),
            "Another Vehiquo is changing this game folder; try again.\nNothing was changed.");
  EXPECT_EQ(RecoveryFailureText(RolledBackError(write), Language::German),
            Q("Die Datei menu.def lässt sich nicht schreiben.\n"
              "Die Tabellen sind wieder wie zuvor; die Rückgängig-Kopien bleiben."));
  EXPECT_EQ(RecoveryFailureText(FileAccessError("t/menu.def", FileAction::Write), Language::French),
            Q("Le fichier menu.def ne peut pas être écrit.\n"
              "La réparation s'est arrêtée ; ce qui reste est conservé pour un nouvel essai au prochain "
              "chargement des fichiers."));
}

}  // namespace
}  // namespace vehiquo::app
