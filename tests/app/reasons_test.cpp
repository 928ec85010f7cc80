#include "app/texts/reasons.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <array>
#include <vector>

#include "core/change/recovery.h"
#include "core/format/codepage.h"

namespace vehiquo::app {
namespace {

constexpr std::array kLanguages{Language::German, Language::English, Language::French};

QString Q(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// One error of each kind, with details as the core fills them.
std::vector<ErrorInfo> OneOfEachKind() {
  const std::filesystem::path table = "game/tables/carindex.def";
  return {
      {.Kind = ErrorKind::Format, .File = table, .Text = "the file holds no car (0 bytes)"},
      {.Kind = ErrorKind::FileAccess, .File = table, .Action = FileAction::Open, .Text = "Permission denied"},
      {.Kind = ErrorKind::InvalidUtf8, .Character = 0xC3, .Number = 4},
      {.Kind = ErrorKind::Unencodable, .Name = "\xD0\x96", .Character = 0x416, .CodePageNumber = 1252},
      {.Kind = ErrorKind::Empty, .Field = {InputField::CarName}},
      {.Kind = ErrorKind::TooLong, .Field = {InputField::ModelName}, .Count = 30, .Limit = 28},
      {.Kind = ErrorKind::NameHasDots, .Field = {InputField::ModelName}},
      {.Kind = ErrorKind::NameHasControl, .Field = {InputField::ModelName}},
      {.Kind = ErrorKind::NameHasCharacter, .Field = {InputField::ModelName}, .Character = U'/'},
      {.Kind = ErrorKind::UnknownChoice, .Field = {InputField::Exhaust}},
      {.Kind = ErrorKind::NoFile, .Field = {InputField::ColourModel, 1}},
      {.Kind = ErrorKind::NotAFile, .Field = {InputField::ColourTexture, 0, 2}},
      {.Kind = ErrorKind::NoSuchCar, .Field = {InputField::ShadowCar}, .Number = 9, .Count = 8},
      {.Kind = ErrorKind::NoSuchManufacturer, .Field = {InputField::Manufacturer}, .Number = 40},
      {.Kind = ErrorKind::NoSuchVehicle, .Field = {InputField::TemplateVehicle}, .Number = 70},
      {.Kind = ErrorKind::ManufacturerBeyondMask, .Field = {InputField::Manufacturer}, .Number = 33},
      {.Kind = ErrorKind::VehicleTooShort,
       .Field = {InputField::TemplateVehicle},
       .Count = 900,
       .Limit = 1572},
      {.Kind = ErrorKind::ColourCount, .Field = {InputField::Colours}, .Count = 6, .Limit = 5},
      {.Kind = ErrorKind::TooManyTextures, .Count = 300, .Limit = 256},
      {.Kind = ErrorKind::Unexpected, .Text = "std::bad_alloc"},
      {.Kind = ErrorKind::NothingToBuildFrom},
      {.Kind = ErrorKind::RecordSizesDisagree, .Count = 204, .Limit = 164},
      {.Kind = ErrorKind::OnlyCar},
      {.Kind = ErrorKind::NoEncyclopediaRecord, .Number = 12},
      {.Kind = ErrorKind::ManufacturerMenuFull, .Count = 32, .Limit = 32},
      {.Kind = ErrorKind::Interrupted, .File = "game/tables/vehiquo.vqj"},
      {.Kind = ErrorKind::UndoCopyPresent, .File = "game/tables/carindex.vqh"},
      {.Kind = ErrorKind::ChangedSinceLoad, .File = table},
      {.Kind = ErrorKind::SourceMissing, .File = "kit/maps/red.bmp"},
      {.Kind = ErrorKind::NotARegularFile, .File = "kit/maps/pipe"},
      {.Kind = ErrorKind::FileTooLarge, .File = "kit/maps/huge.bmp", .Count = 3000000000, .Limit = 268435456},
      {.Kind = ErrorKind::SymbolicLink, .File = "game/tables/carindex.def.vqtmp"},
      {.Kind = ErrorKind::DirectoryInTheWay, .File = "game/maps/skins"},
      {.Kind = ErrorKind::NotEnoughSpace, .File = "game/tables/carindex.vqh", .Count = 10, .Limit = 4096},
      {.Kind = ErrorKind::FolderLocked, .File = "game/tables/vehiquo.lock"},
      {.Kind = ErrorKind::ForeignJournal, .File = "game/tables/vehiquo.vqj"},
      {.Kind = ErrorKind::ReservedName, .Field = {InputField::ColourTexture, 0, 0}, .Name = "CON"},
      {.Kind = ErrorKind::Blank, .Field = {InputField::ManufacturerName}},
      {.Kind = ErrorKind::ManufacturerNameTaken,
       .Field = {InputField::ManufacturerName},
       .Name = "Bolt",
       .Number = 2},
      {.Kind = ErrorKind::ModelNameTaken, .Field = {InputField::ModelName}, .Name = "Ember", .Number = 1},
      {.Kind = ErrorKind::ModelNameOfVehicle, .Field = {InputField::ModelName}, .Number = 7},
      {.Kind = ErrorKind::ModelNameShared, .Name = "Twin Car", .Number = 6, .Count = 1},
      {.Kind = ErrorKind::VehicleRecordsAmbiguous, .Number = 3, .Count = 2},
      {.Kind = ErrorKind::FilesWouldBeReplaced, .File = "game/maps/tyre.bmp", .Count = 3},
      {.Kind = ErrorKind::FilesWouldBeReplaced, .File = "game/maps/tyre.bmp", .Count = 1},
      {.Kind = ErrorKind::JournalBlocksDiscard, .File = "game/tables/vehiquo.vqj"},
      {.Kind = ErrorKind::NoBackups, .File = "game/tables"},
      {.Kind = ErrorKind::BackupMissing, .File = "game/tables/carindex.bak", .Name = "vehicles.bak"},
      {.Kind = ErrorKind::BackupDoesNotParse,
       .File = "game/tables/carindex.bak",
       .Text = "the file holds no car (0 bytes)"},
      {.Kind = ErrorKind::PartialRecord, .File = table, .Number = 4, .Count = 2128, .Limit = 164},
      {.Kind = ErrorKind::CarCountsDisagree,
       .File = "game/tables/carcyclopedia.def",
       .Count = 11,
       .Limit = 12},
      {.Kind = ErrorKind::VehicleCountWrong, .File = "game/tables/vehicles.bin", .Number = 13, .Count = 14},
      {.Kind = ErrorKind::TrailingBytes, .File = "game/tables/vehicles.bin", .Count = 1},
      {.Kind = ErrorKind::TextOffsetWrong,
       .File = "game/tables/textdb_en.def",
       .Number = 1,
       .Count = 970,
       .Limit = 968},
      {.Kind = ErrorKind::TextUnterminated, .File = "game/tables/textdb_en.def", .Number = 120},
      {.Kind = ErrorKind::TableMissing, .File = "game/tables/vehicles.bin"},
  };
}

TEST(ReasonsTest, EveryKindIsWordedInEachLanguageWithoutTheCoresEnglish) {
  for (const ErrorInfo& info : OneOfEachKind()) {
    const std::string english = EnglishReason(info);
    std::array<QString, 3> worded;
    for (Language language : kLanguages) {
      const QString text = ReasonText(info, language);
      SCOPED_TRACE(english + " / " + text.toStdString());
      EXPECT_FALSE(text.isEmpty());
      EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("%\\d"))));
      if (language != Language::English) {
        EXPECT_FALSE(text.contains(QString::fromStdString(english)));
        // An unexpected failure's own text (the library's, not ours) is shown as it is.
        if (!info.Text.empty() && info.Kind != ErrorKind::Unexpected) {
          EXPECT_FALSE(text.contains(QString::fromStdString(info.Text)));
        }
      }
      worded[static_cast<std::size_t>(language)] = text;
    }
    EXPECT_NE(worded[0], worded[1]) << english;
    EXPECT_NE(worded[1], worded[2]) << english;
  }
}

TEST(ReasonsTest, EveryFileActionNamesTheFileInEachLanguage) {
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

struct Sample {
  ErrorInfo Info;
  std::array<const char*, 3> Expected;
};

TEST(ReasonsTest, TheRegistrysErrorKeepsItsTextInEveryLanguage) {
  const ErrorInfo info{.Kind = ErrorKind::RegistryValueType, .Name = "idir"};
  for (Language language : kLanguages) EXPECT_EQ(ReasonText(info, language), "Invalid data type for 'idir'");
}

TEST(ReasonsTest, FieldsAreNamedAsTheWindowLabelsThem) {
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

TEST(ReasonsTest, ADamagedTableIsNamedWithItsNumbers) {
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

TEST(ReasonsTest, AFailureSaysWhatItLeftBehindInTheLanguage) {
  const ErrorInfo disk{.Kind = ErrorKind::FileAccess, .File = "t/carindex.def", .Action = FileAction::Write};
  const ErrorInfo undo{.Kind = ErrorKind::FileAccess, .File = "t/carindex.vqh", .Action = FileAction::Read};
  EXPECT_EQ(FailureText(RolledBackError(disk), Language::German),
            Q("Die Datei carindex.def lässt sich nicht schreiben.\nEs wurde nichts geändert."));
  EXPECT_EQ(
      FailureText(RollbackFailedError(disk, undo), Language::French),
      Q("Le fichier carindex.def ne peut pas être écrit.\n"
        "L'annulation a échoué elle aussi : Le fichier carindex.vqh ne peut pas être lu.\n"
        "Le dossier du jeu doit être réparé : recharger les fichiers propose d'annuler la modification."));
  try {
    (void)FromUtf8("\xD0\x96", CodePage::Windows1252);
    FAIL() << "Ж is not in windows-1252";
  } catch (const CodePageError& e) {
    EXPECT_EQ(FailureText(e, Language::English),
              Q("The character “Ж” (U+0416) cannot be written in windows-1252.\nNothing was changed."));
  }
}

TEST(ReasonsTest, AFailedRecoverySaysWhatIsLeft) {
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
