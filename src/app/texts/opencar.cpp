/*
 * Holds the texts for opening a car manifest, its refusals and exporting a car in German, English
 * and French, and turns a manifest error into one message. TextFor finds a text by key and
 * language in kTexts. ManifestErrorText maps the error's problem to a reason text and fills the
 * error's value into it. It then wraps the reason in one of two frames, one naming only the file
 * and one also naming the field.
 */
#include "app/texts/opencar.h"

#include <array>
#include <utility>

#include "app/texts/safety.h"

namespace vehiquo::app {
namespace {

// Key identifies the text, and Text holds German, English and French in the order of the Language
// values.
struct Row {
  OpenCarText Key;
  std::array<const char*, 3> Text;
};

// German, English, French side by side, as in the other tables.
constexpr Row kTexts[] = {
    {OpenCarText::OpenCarTitle, {"Auto öffnen", "Open car", "Ouvrir une voiture"}},
    {OpenCarText::OpenCarFilter,
     {"Auto-Manifest (*.json)", "Car manifest (*.json)", "Manifeste de voiture (*.json)"}},
    {OpenCarText::ManifestRefused,
     {"Das Auto aus „%1“ lässt sich nicht öffnen: %2", "The car from “%1” cannot be opened: %2",
      "La voiture de « %1 » ne peut pas être ouverte : %2"}},
    {OpenCarText::ManifestFieldRefused,
     {"Das Auto aus „%1“ lässt sich nicht öffnen.\n\nFeld „%2“: %3",
      "The car from “%1” cannot be opened.\n\nField “%2”: %3",
      "La voiture de « %1 » ne peut pas être ouverte.\n\nChamp « %2 » : %3"}},
    {OpenCarText::ManifestMissing,
     {"Die Datei gibt es nicht, oder der Ordner enthält keine car.json.",
      "the file does not exist, or the folder holds no car.json.",
      "le fichier n'existe pas, ou le dossier ne contient pas de car.json."}},
    {OpenCarText::ManifestIsNoFile,
     {"Das ist keine Datei.", "it is not a file.", "ce n'est pas un fichier."}},
    {OpenCarText::ManifestUnreadable,
     {"Die Datei lässt sich nicht lesen.", "the file cannot be read.", "le fichier ne peut pas être lu."}},
    {OpenCarText::ManifestTooLarge,
     {"Die Datei ist größer als 1 MiB; ein Auto-Manifest braucht wenige KiB.",
      "the file is larger than 1 MiB; a car manifest needs a few KiB.",
      "le fichier dépasse 1 Mio ; un manifeste de voiture n'a besoin que de quelques Kio."}},
    {OpenCarText::ManifestNotJson,
     {"Die Datei ist kein gültiges JSON.", "the file is not valid JSON.",
      "le fichier n'est pas du JSON valide."}},
    {OpenCarText::ManifestNotAnObject,
     {"Die Datei ist kein Auto-Manifest: Sie enthält kein JSON-Objekt.",
      "the file is no car manifest: it holds no JSON object.",
      "le fichier n'est pas un manifeste de voiture : il ne contient pas d'objet JSON."}},
    {OpenCarText::ManifestRequired, {"fehlt.", "is missing.", "manque."}},
    {OpenCarText::ManifestWrongType,
     {"hat die falsche Art von Wert (Text, Zahl, Liste oder Objekt).",
      "has the wrong kind of value (text, number, list or object).",
      "a un type de valeur incorrect (texte, nombre, liste ou objet)."}},
    {OpenCarText::ManifestUnknownField,
     {"ist kein Feld eines Auto-Manifests.", "is no field of a car manifest.",
      "n'est pas un champ d'un manifeste de voiture."}},
    {OpenCarText::ManifestEmpty, {"darf nicht leer sein.", "must not be empty.", "ne doit pas être vide."}},
    {OpenCarText::ManifestTooLong,
     {"ist zu lang; höchstens %1 Zeichen passen.", "is too long; at most %1 characters fit.",
      "est trop long ; %1 caractères au plus tiennent."}},
    {OpenCarText::ManifestNotInCodePage,
     {"enthält ein Zeichen, das die Texte des Spiels nicht aufnehmen können.",
      "holds a character that the game's texts cannot hold.",
      "contient un caractère que les textes du jeu ne peuvent pas contenir."}},
    {OpenCarText::ManifestForbiddenCharacter,
     {"enthält ein Zeichen, das hier nicht erlaubt ist.", "holds a character that is not allowed here.",
      "contient un caractère qui n'est pas permis ici."}},
    {OpenCarText::ManifestOutsideFolder,
     {"„%1“ liegt nicht im Ordner des Manifests.", "“%1” does not lie in the manifest's folder.",
      "« %1 » ne se trouve pas dans le dossier du manifeste."}},
    {OpenCarText::ManifestFileMissing,
     {"Die Datei „%1“ gibt es nicht.", "the file “%1” does not exist.", "le fichier « %1 » n'existe pas."}},
    {OpenCarText::ManifestNotAFile,
     {"„%1“ ist keine Datei.", "“%1” is not a file.", "« %1 » n'est pas un fichier."}},
    {OpenCarText::ManifestWrongCount,
     {"hat zu viele oder zu wenige Einträge.", "has too many or too few entries.",
      "a trop ou trop peu d'entrées."}},
    {OpenCarText::ManifestOutOfRange,
     {"Die Nummer %1 gibt es im geladenen Spiel nicht.", "the number %1 does not exist in the loaded game.",
      "le numéro %1 n'existe pas dans le jeu chargé."}},
    {OpenCarText::ManifestNoSuchName,
     {"Im geladenen Spiel heißt nichts „%1“.", "nothing in the loaded game is named “%1”.",
      "rien dans le jeu chargé ne s'appelle « %1 »."}},
    {OpenCarText::ManifestAmbiguous,
     {"„%1“ nennt mehrere Einträge; bitte die Nummer angeben.",
      "“%1” names several entries; give the number instead.",
      "« %1 » désigne plusieurs entrées ; indiquez plutôt le numéro."}},
    {OpenCarText::ManifestNotAChoice,
     {"„%1“ ist keiner der erlaubten Werte.", "“%1” is none of the allowed values.",
      "« %1 » n'est aucune des valeurs permises."}},
    {OpenCarText::ManifestNotRelative,
     {"„%1“ ist kein Pfad relativ zum Ordner des Manifests.",
      "“%1” is no path relative to the manifest's folder.",
      "« %1 » n'est pas un chemin relatif au dossier du manifeste."}},
    {OpenCarText::ManifestBackslash,
     {"„%1“ enthält einen umgekehrten Schrägstrich; Ordner werden mit „/“ getrennt.",
      "“%1” holds a backslash; folders are separated with “/”.",
      "« %1 » contient une barre oblique inverse ; les dossiers sont séparés par « / »."}},
    {OpenCarText::ManifestNotTheModels,
     {"„%1“ beginnt nicht mit dem Modellnamen, wie es die Dateien des Autos tun.",
      "“%1” does not begin with the model name, as the car's own files do.",
      "« %1 » ne commence pas par le nom du modèle, comme les fichiers de la voiture."}},
    {OpenCarText::ManifestOneOrTheOther,
     {"Genau eines der Felder %1 muss angegeben sein.", "exactly one of the fields %1 must be given.",
      "exactement un des champs %1 doit être indiqué."}},
    {OpenCarText::OpenedCarToCorrect,
     {"Das Auto aus „%1“ steht im Assistenten, aber so kann es nicht hinzugefügt werden:\n\n%2",
      "The car from “%1” is in the wizard, but it cannot be added as it is:\n\n%2",
      "La voiture de « %1 » est dans l'assistant, mais elle ne peut pas être ajoutée telle quelle :\n\n%2"}},
    {OpenCarText::WhyNoExplosion,
     {"Zuerst die Datei des Explosionsmodells wählen.", "Choose the explosion model file first.",
      "Choisissez d'abord le fichier du modèle d'explosion."}},
    {OpenCarText::TexturesNotFound,
     {"%1 von %2 Texturen nicht gefunden: %3", "%1 of %2 textures not found: %3",
      "%1 textures sur %2 introuvables : %3"}},
    {OpenCarText::ModelUnreadable,
     {"Das Modell „%1“ lässt sich nicht lesen: %2", "The model “%1” cannot be read: %2",
      "Le modèle « %1 » ne peut pas être lu : %2"}},
    {OpenCarText::ExportCarTitle, {"Auto exportieren", "Export car", "Exporter la voiture"}},
    {OpenCarText::ExportFolderPrompt,
     {"Neuen oder leeren Ordner für den Bausatz wählen", "Choose a new or empty folder for the kit",
      "Choisissez un dossier nouveau ou vide pour le kit"}},
    {OpenCarText::CarExported,
     {"Das Auto „%1“ wurde als Bausatz nach „%2“ exportiert: car.json, seine beiden Datensätze und %3 "
      "Dateien.",
      "The car “%1” was exported as a kit to “%2”: car.json, its two records and %3 files.",
      "La voiture « %1 » a été exportée en kit dans « %2 » : car.json, ses deux enregistrements et %3 "
      "fichiers."}},
    {OpenCarText::TexturesFromGame,
     {"Die Modelle verlangen außerdem Texturen, die das Spiel in seinen Archiven hat (ein Spiel ohne sie "
      "zeigt sie leer):",
      "Its models also ask for textures the game keeps packed (a game without them shows them blank):",
      "Ses modèles demandent aussi des textures que le jeu garde dans ses archives (un jeu qui ne les a "
      "pas les affiche vides) :"}},
    {OpenCarText::UnnamedColour, {"Farbe", "Colour", "Couleur"}},
    {OpenCarText::CarNotExported,
     {"Das Auto „%1“ wurde nicht nach „%2“ exportiert.", "The car “%1” was not exported to “%2”.",
      "La voiture « %1 » n'a pas été exportée dans « %2 »."}},
};

}  // namespace

// Searches kTexts linearly, and the first matching row wins; a key with no row returns an empty
// QString. The language's enum value picks the column. Placeholders such as %1, %2 and %3 stay in
// the result for the caller to fill.
QString TextFor(OpenCarText text, Language language) {
  for (const Row& row : kTexts)
    if (row.Key == text) return QString::fromUtf8(row.Text[static_cast<std::size_t>(language)]);
  return {};
}

// Builds the whole refusal: first the reason from the problem, then the frame around it. For
// example, a TooLong error on field name with value 31 gives, in English, "The car from “…” cannot
// be opened." followed by a blank line and "Field “name”: is too long; at most 31 characters fit."
// The file appears as FileNameText renders it.
QString ManifestErrorText(const manifest::ManifestError& error, const std::filesystem::path& file,
                          Language language) {
  using manifest::ManifestProblem;
  // Pairs each manifest problem with its reason text. Manifest-level ManifestNotAFile takes
  // ManifestIsNoFile, which has no placeholder. NotAFile, about a file the manifest names, takes
  // ManifestNotAFile with %1 for that path. The names cross over, so keep the two apart when
  // adding rows.
  static constexpr std::pair<ManifestProblem, OpenCarText> kProblems[] = {
      {ManifestProblem::ManifestMissing, OpenCarText::ManifestMissing},
      {ManifestProblem::ManifestNotAFile, OpenCarText::ManifestIsNoFile},
      {ManifestProblem::ManifestUnreadable, OpenCarText::ManifestUnreadable},
      {ManifestProblem::ManifestTooLarge, OpenCarText::ManifestTooLarge},
      {ManifestProblem::NotJson, OpenCarText::ManifestNotJson},
      {ManifestProblem::NotAnObject, OpenCarText::ManifestNotAnObject},
      {ManifestProblem::Required, OpenCarText::ManifestRequired},
      {ManifestProblem::WrongType, OpenCarText::ManifestWrongType},
      {ManifestProblem::UnknownField, OpenCarText::ManifestUnknownField},
      {ManifestProblem::Empty, OpenCarText::ManifestEmpty},
      {ManifestProblem::TooLong, OpenCarText::ManifestTooLong},
      {ManifestProblem::NotInCodePage, OpenCarText::ManifestNotInCodePage},
      {ManifestProblem::ForbiddenCharacter, OpenCarText::ManifestForbiddenCharacter},
      {ManifestProblem::OutsideFolder, OpenCarText::ManifestOutsideFolder},
      {ManifestProblem::FileMissing, OpenCarText::ManifestFileMissing},
      {ManifestProblem::NotAFile, OpenCarText::ManifestNotAFile},
      {ManifestProblem::WrongCount, OpenCarText::ManifestWrongCount},
      {ManifestProblem::OutOfRange, OpenCarText::ManifestOutOfRange},
      {ManifestProblem::NoSuchName, OpenCarText::ManifestNoSuchName},
      {ManifestProblem::Ambiguous, OpenCarText::ManifestAmbiguous},
      {ManifestProblem::NotAChoice, OpenCarText::ManifestNotAChoice},
      {ManifestProblem::NotRelative, OpenCarText::ManifestNotRelative},
      {ManifestProblem::Backslash, OpenCarText::ManifestBackslash},
      {ManifestProblem::OneOrTheOther, OpenCarText::ManifestOneOrTheOther},
      {ManifestProblem::NotTheModels, OpenCarText::ManifestNotTheModels},
  };
  // A problem missing from kProblems falls back to the unreadable-file reason rather than an empty
  // text. The loop does not stop at a match, so if a problem appeared twice, its last row would
  // win.
  OpenCarText problem = OpenCarText::ManifestUnreadable;
  for (const auto& [kind, text] : kProblems)
    if (kind == error.Problem()) problem = text;
  // The reason is looked up in the same language as the frame, so the two parts of the message
  // always match.
  QString reason = TextFor(problem, language);
  // Only reasons with a %1 take the error's value: a path, a number, a name, a length limit or the
  // list of fields. QString::arg on a text without a marker warns and changes nothing, so that
  // call is skipped. For example, OutOfRange with value 42 becomes "the number 42 does not exist
  // in the loaded game."
  if (reason.contains(QStringLiteral("%1"))) reason = reason.arg(QString::fromStdString(error.Value()));
  // An empty field means the error concerns the manifest file as a whole (missing, unreadable, not
  // JSON, no object), and the short frame is used. Otherwise the field frame puts the field name
  // in %2 and the reason in %3.
  if (error.Field().empty())
    return TextFor(OpenCarText::ManifestRefused, language).arg(FileNameText(file), reason);
  // The multi-argument arg fills %1, %2 and %3 in one pass. A percent sign followed by a digit in
  // the file name, the field or the already filled reason is therefore not replaced a second time.
  return TextFor(OpenCarText::ManifestFieldRefused, language)
      .arg(FileNameText(file), QString::fromStdString(error.Field()), reason);
}

}  // namespace vehiquo::app
