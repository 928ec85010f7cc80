/*
 * Words the car import in German, English or French: the dialog's labels, the source cars' states
 * and the notes the import core leaves. TextFor looks up a key in kTexts, and SourceCarStateText
 * turns one source car's state into its state column text. ImportNoteText turns an ImportNote into
 * a sentence, filling the placeholders from the note's Name, File and Number. It uses WhichText to
 * translate the English names the core gives to texts that stay empty. The table is checked at
 * compile time to have as many rows as there are ImportText keys.
 */
#include "app/texts/importcars.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "app/texts/reasons.h"
#include "app/texts/safety.h"

namespace vehiquo::app {
namespace {

// The key and its three translations, in the column order German, English, French that TextFor
// indexes by the Language value.
struct Row {
  ImportText Key;
  std::array<const char*, 3> Text;
};

// German, English, French side by side, as in the other tables.
constexpr Row kTexts[] = {
    {ImportText::Title, {"Autos importieren", "Import cars", "Importer des voitures"}},
    {ImportText::SourcePrompt,
     {"Wähle den Ordner, aus dem Autos importiert werden (ein Spielordner oder eine Mod):",
      "Choose the folder to import cars from (a game folder or a mod):",
      "Choisissez le dossier d'où importer des voitures (un dossier de jeu ou un mod) :"}},
    {ImportText::SourceLine, {"Quelle: %1", "Source: %1", "Source : %1"}},
    {ImportText::Reading,
     {"Die Autos aus %1 werden gelesen…", "Reading the cars of %1…", "Lecture des voitures de %1…"}},
    {ImportText::Planning,
     {"Der Import wird vorbereitet…", "Preparing the import…", "Préparation de l'importation…"}},
    {ImportText::Stopping,
     {"Wird abgebrochen, sobald der laufende Schritt fertig ist…", "Stopping once the current step is done…",
      "Arrêt dès que l'étape en cours est terminée…"}},
    {ImportText::SourceRefused,
     {"Aus %1 lassen sich keine Autos importieren.\n\n%2", "No cars can be imported from %1.\n\n%2",
      "Aucune voiture ne peut être importée de %1.\n\n%2"}},
    {ImportText::PlanRefused,
     {"Die gewählten Autos lassen sich nicht importieren: %1", "The chosen cars cannot be imported: %1",
      "Les voitures choisies ne peuvent pas être importées : %1"}},
    {ImportText::Chosen,
     {"%1 Autos gewählt; die Quelle hat %2, davon %3 neu.",
      "%1 cars chosen; the source has %2, %3 of them new.",
      "%1 voitures choisies ; la source en a %2, dont %3 nouvelles."}},
    {ImportText::ChosenOne,
     {"%1 Auto gewählt; die Quelle hat %2, davon %3 neu.",
      "%1 car chosen; the source has %2, %3 of them new.",
      "%1 voiture choisie ; la source en a %2, dont %3 nouvelles."}},
    {ImportText::HeadingNumber, {"Nr.", "No.", "No"}},
    {ImportText::HeadingCar, {"Auto", "Car", "Voiture"}},
    {ImportText::HeadingModel, {"Modell", "Model", "Modèle"}},
    {ImportText::HeadingManufacturer, {"Hersteller", "Manufacturer", "Constructeur"}},
    {ImportText::HeadingState, {"Status", "State", "État"}},
    {ImportText::StateNew, {"neu", "new", "nouvelle"}},
    {ImportText::StatePresent,
     {"schon im Spiel als Auto %1", "already in the game as car %1", "déjà dans le jeu comme voiture %1"}},
    {ImportText::StateDifferent,
     {"Auto %1 des Spiels hat diesen Modellnamen, mit anderen Daten",
      "car %1 of the game has this model name, with other records",
      "la voiture %1 du jeu a ce nom de modèle, avec d'autres données"}},
    {ImportText::StateDifferentVehicle,
     {"ein Fahrzeug des Spiels hat diesen Modellnamen, mit anderen Daten",
      "a vehicle of the game has this model name, with other records",
      "un véhicule du jeu a ce nom de modèle, avec d'autres données"}},
    {ImportText::ManufacturerAdded, {"%1 (neu)", "%1 (new)", "%1 (nouveau)"}},
    {ImportText::NoManufacturer, {"(keiner)", "(none)", "(aucun)"}},
    {ImportText::MakersTab,
     {"Neue Hersteller (%1)", "Manufacturers added (%1)", "Constructeurs ajoutés (%1)"}},
    {ImportText::FilesTab, {"Dateien (%1)", "Files (%1)", "Fichiers (%1)"}},
    {ImportText::NotesTab, {"Hinweise (%1)", "Notes (%1)", "Remarques (%1)"}},
    {ImportText::NoMakers,
     {"Keine: Das Spiel kennt die Hersteller der gewählten Autos.",
      "None: the game has the manufacturers of the chosen cars.",
      "Aucun : le jeu a les constructeurs des voitures choisies."}},
    {ImportText::NoFiles, {"Keine Autos gewählt.", "No cars chosen.", "Aucune voiture choisie."}},
    {ImportText::NoNotes, {"Keine.", "None.", "Aucune."}},
    {ImportText::CarLabel, {"Auto %1 „%2“", "Car %1 “%2”", "Voiture %1 « %2 »"}},
    {ImportText::CarState, {"%1: %2", "%1: %2", "%1 : %2"}},
    {ImportText::TickNew, {"Alle &neuen wählen", "Tick all &new", "Cocher les &nouvelles"}},
    {ImportText::TickNone, {"&Keins wählen", "&Untick all", "&Tout décocher"}},
    {ImportText::Backups, {"&Backups erstellen", "Create &backups", "Créer une &sauvegarde"}},
    {ImportText::Import, {"&Importieren", "&Import", "&Importer"}},
    {ImportText::Cancel, {"Abbrechen", "Cancel", "Annuler"}},
    {ImportText::DoneTitle, {"Autos importiert", "Cars imported", "Voitures importées"}},
    {ImportText::DoneOne,
     {"Ein Auto wurde aus %1 importiert.", "One car was imported from %1.",
      "Une voiture a été importée de %1."}},
    {ImportText::Done,
     {"%1 Autos wurden aus %2 importiert.", "%1 cars were imported from %2.",
      "%1 voitures ont été importées de %2."}},
    {ImportText::DoneCar,
     {"Auto %1 „%2“ (%3), Auto %4 der Quelle", "Car %1 “%2” (%3), car %4 of the source",
      "Voiture %1 « %2 » (%3), voiture %4 de la source"}},
    {ImportText::DoneMakers, {"Hinzugefügte Hersteller:", "Manufacturers added:", "Constructeurs ajoutés :"}},
    {ImportText::DoneNotes, {"Hinweise:", "Notes:", "Remarques :"}},
    {ImportText::FailedTitle, {"Autos nicht importiert", "Cars not imported", "Voitures non importées"}},
    {ImportText::Failed,
     {"Die Autos aus %1 konnten nicht importiert werden.", "The cars from %1 could not be imported.",
      "Les voitures de %1 n'ont pas pu être importées."}},
    {ImportText::NoteTextsFromTarget,
     {"Die Quelle hat keine Textdatenbank: Die Texte seiner IDs sind die des Spiels.",
      "The source has no text database: the texts of its ids are the game's.",
      "La source n'a pas de base de textes : les textes de ses identifiants sont ceux du jeu."}},
    {ImportText::NoteTextEmpty,
     {"Weder die Quelle noch das Spiel hat den Text für %1: Er bleibt leer.",
      "Neither the source nor the game has the text for %1: it stays empty.",
      "Ni la source ni le jeu n'a le texte pour %1 : il reste vide."}},
    {ImportText::NoteManufacturerBitKept,
     {"Die Quelle hat kein Menü: Das Auto behält den Hersteller an Stelle %1, im Spiel „%2“.",
      "The source has no menu: the car keeps manufacturer position %1, in the game “%2”.",
      "La source n'a pas de menu : la voiture garde la position de constructeur %1, dans le jeu « %2 »."}},
    {ImportText::NoteTextureNotProvided,
     {"Die Textur %1, die %2 nennt, liegt weder in der Quelle noch im Spiel als einzelne Datei; das Spiel "
      "hat sie vielleicht gepackt.",
      "The texture %1 that %2 names is a loose file neither in the source nor in the game; the game may "
      "have it packed.",
      "La texture %1 que nomme %2 n'est un fichier séparé ni dans la source ni dans le jeu ; le jeu l'a "
      "peut-être compressée."}},
    {ImportText::NoteFileShared,
     {"%1 hat das Spiel schon mit denselben Bytes: Die Datei wird geteilt, nicht kopiert.",
      "The game has %1 with the same bytes already: the file is shared, not copied.",
      "Le jeu a déjà %1 avec les mêmes octets : le fichier est partagé, pas copié."}},
    {ImportText::NoteFilesShared,
     {"Geteilt statt kopiert, da das Spiel sie mit denselben Bytes hat: %1",
      "Shared, not copied, as the game has them with the same bytes: %1",
      "Partagés, pas copiés, car le jeu les a avec les mêmes octets : %1"}},
    {ImportText::NoteNoPreviewPicture,
     {"Die Quelle hat kein Vorschaubild für das Auto: Es bekommt keins.",
      "The source has no preview picture for the car: it gets none.",
      "La source n'a pas d'image d'aperçu pour la voiture : elle n'en reçoit pas."}},
    {ImportText::TextCarData, {"die Fahrzeugdaten", "the car data", "les données techniques"}},
    {ImportText::TextColour, {"den Namen der Farbe %1", "the name of colour %1", "le nom de la couleur %1"}},
};

// Counts rows only: a new ImportText key without a row fails to build, but a duplicated key
// standing in for a missing one would still pass, and the missing key would then read as empty.
static_assert(std::size(kTexts) == static_cast<std::size_t>(kImportTextCount), "one row per text");

// The core names an empty text in English ("car data", "colour 2"); the window says it in
// the player's language.
QString WhichText(const std::string& name, Language language) {
  const QString which = QString::fromStdString(name);
  // Exact match only; any other spelling falls through unchanged.
  if (which == QLatin1String("car data")) return TextFor(ImportText::TextCarData, language);
  // The prefix "colour " is seven characters, so mid(7) leaves what follows: "colour 2" becomes
  // the colour text filled with "2".
  if (which.startsWith(QLatin1String("colour ")))
    return TextFor(ImportText::TextColour, language).arg(which.mid(7));
  // Any other name is shown as the core gave it, untranslated.
  return which;
}

}  // namespace

// Same linear lookup as the other text tables: first row with the key, column by Language value,
// read as UTF-8 for the umlauts, accents and quotation marks; a key with no row gives an empty
// string.
QString TextFor(ImportText text, Language language) {
  for (const Row& row : kTexts)
    if (row.Key == text) return QString::fromUtf8(row.Text[static_cast<std::size_t>(language)]);
  return {};
}

// Wording for the state column of one source car; the numbers filled in are car numbers in the
// target game.
QString SourceCarStateText(const SourceCar& car, Language language) {
  switch (car.State) {
    case SourceCarState::New:
      return TextFor(ImportText::StateNew, language);
    case SourceCarState::Present:
      // %1 is the game car that already holds this car.
      return TextFor(ImportText::StatePresent, language).arg(car.TargetCar);
    case SourceCarState::Different:
      // A positive TargetCar names the game car with this model name; zero or less gives the
      // sentence about a vehicle of the game, without a car number.
      return car.TargetCar > 0 ? TextFor(ImportText::StateDifferent, language).arg(car.TargetCar)
                               : TextFor(ImportText::StateDifferentVehicle, language);
    case SourceCarState::NotImportable:
      // A car that cannot be imported shows its refusal reason; without one the state cell is
      // empty.
      return car.Refusal ? ReasonText(*car.Refusal, language) : QString();
  }
  // Reached only for a State value outside the enumerators.
  return {};
}

QString ImportNoteText(const ImportNote& note, const std::filesystem::path& folder, Language language) {
  const auto text = [language](ImportText t) { return TextFor(t, language); };
  // An empty File gives an empty string rather than a game-relative path; TextureNotProvided and
  // FileShared put it into their sentences either way.
  const QString file = note.File.empty() ? QString() : GameFileText(note.File, folder);
  // fromStdString reads the note's Name as UTF-8.
  const QString name = QString::fromStdString(note.Name);
  switch (note.Kind) {
    case ImportNoteKind::TextsFromTarget:
      return text(ImportText::NoteTextsFromTarget);
    case ImportNoteKind::TextEmpty:
      // The note's Name says which text stayed empty, translated by WhichText.
      return text(ImportText::NoteTextEmpty).arg(WhichText(note.Name, language));
    case ImportNoteKind::ManufacturerBitKept:
      // Number is the manufacturer position as %1, and Name, the game's manufacturer there, is %2;
      // QString::number turns the position into a string so both go into one two-argument arg
      // call.
      return text(ImportText::NoteManufacturerBitKept).arg(QString::number(note.Number), name);
    case ImportNoteKind::TextureNotProvided:
      // Name is the texture as %1, and the file that names it fills %2.
      return text(ImportText::NoteTextureNotProvided).arg(name, file);
    case ImportNoteKind::FileShared:
      return text(ImportText::NoteFileShared).arg(file);
    case ImportNoteKind::NoPreviewPicture:
      return text(ImportText::NoteNoPreviewPicture);
  }
  // Reached only for a Kind outside the enumerators; the note then has no text.
  return {};
}

}  // namespace vehiquo::app
