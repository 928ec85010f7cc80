/*
 * Turns the core's errors, plan notes and export notes into German, English or French sentences
 * for the window. Each text is a Trio of three literals that Pick chooses by language, and Fill
 * puts values into its %n markers in one pass. For an error, ReasonText asks ArgumentsOf for the
 * arguments and a variant, renders each argument with Shown, fills the template KindText chooses,
 * and puts the field's label in front. FailureText and RecoveryFailureText sort a thrown exception
 * by type and add a line on what became of the game folder. NoteText and ExportNoteText word
 * single notes.
 */
#include "app/texts/reasons.h"

#include <QDir>

#include <array>
#include <variant>

#include "app/texts/loading.h"
#include "app/texts/recovery.h"
#include "app/texts/safety.h"
#include "core/change/recovery.h"

namespace vehiquo::app {
namespace {

// Combines several lambdas into one callable whose operator() overloads are all visible, so a
// single std::visit can pick the handler that matches the alternative it holds.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Lets Overloaded{...} deduce its base types from the lambdas given, so no one has to name the
// lambda types.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

using Trio = std::array<const char*, 3>;

// A Trio holds German, English and French in that order, so a Language's value must be 0, 1 or 2
// in that same order for the right literal to come out.
QString Pick(const Trio& text, Language language) {
  // The literals contain umlauts, accents and typographic quotes, and are read as UTF-8.
  return QString::fromUtf8(text[static_cast<std::size_t>(language)]);
}

// Every note and file argument names its file through this one helper, so a change in how files
// are named in messages happens in one place.
QString FileName(const std::filesystem::path& file) {
  return FileNameText(file);
}

// Puts args[n - 1] in place of %n, in one pass, so an argument that itself holds "%2"
// stays as it is; a number with no argument stays too.
QString Fill(const QString& text, const QList<QString>& args) {
  // The output starts with the template's capacity reserved; arguments usually make it longer.
  QString out;
  out.reserve(text.size());
  // Example: with text "%2 of %1" and args {"a%2", "b"}, the '%' at index 0 followed by 2 puts
  // "b"; the loop copies " of "; '%' followed by 1 puts "a%2". That inserted %2 is never scanned
  // again, so the result is "b of a%2". Only one digit is read, so "%12" becomes argument 1
  // followed by "2".
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The following digit is looked up before checking for '%'. At the last character there is
    // none, so n is -1 and a trailing '%' is copied. digitValue gives -1 for a non-digit, so "%x"
    // stays as it is; "%0" fails the n >= 1 test and stays too.
    const qsizetype n = i + 1 < text.size() ? text[i + 1].digitValue() : -1;
    // Arguments that a template does not name are just unused. This lets one argument list serve
    // all three languages, including labels that leave a number out.
    if (text[i] == u'%' && n >= 1 && n <= static_cast<qsizetype>(args.size())) {
      out += args[n - 1];
      // Skips the digit just consumed, so it is not copied after the argument.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Numbers come out in plain decimal with no digit grouping, the same in every language.
QString N(std::int64_t value) {
  return QString::number(value);
}

// The size is passed explicitly, so all of the string's bytes are converted, including any zero
// byte inside it.
QString Utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The wizard's and the panels' own labels; colours and files count from 1 here.
Trio FieldLabel(InputField input) {
  // Labels carry %1 for the colour or data line and %2 for the file within it. ReasonText always
  // passes both as Field.Index + 1 and Field.Item + 1, so ColourTexture with Index 0 and Item 2
  // reads "Color 1, texture file 3". Labels without a marker ignore both numbers.
  switch (input) {
    case InputField::None:
      // None has no label. ReasonText returns before asking for one, and the break leads to the
      // empty Trio below.
      break;
    case InputField::CarName:
      return {"Name des Autos", "Name of the car", "Nom de la voiture"};
    case InputField::ModelName:
      return {"Name der Modell-Datei", "Name of the model file", "Nom du fichier modèle"};
    case InputField::Manufacturer:
      return {"Hersteller", "Manufacturer", "Constructeur"};
    case InputField::TemplateVehicle:
      return {"Eigenschaften verwenden von", "Use properties of", "Utiliser les caractéristiques de"};
    case InputField::Colours:
      return {"Anzahl der Farben", "Number of colors", "Nombre de couleurs"};
    case InputField::ColourName:
      // Here %1 is the colour's number; no file number is used.
      return {"Farbe %1, Name der Farbe", "Color %1, name of the color", "Couleur %1, nom de la couleur"};
    case InputField::ColourModel:
      return {"Farbe %1, Modell-Datei", "Color %1, model file", "Couleur %1, fichier modèle"};
    case InputField::ColourTexture:
      return {"Farbe %1, Textur-Datei %2", "Color %1, texture file %2", "Couleur %1, fichier texture %2"};
    case InputField::CommonTexture:
      // Common textures belong to no colour, so only %2, the file number, appears and the %1 that
      // ReasonText passes is left unused.
      return {"Gemeinsame Texturen, Datei %2", "Common textures, file %2", "Textures communes, fichier %2"};
    case InputField::ExplosionFile:
      return {"Eigenes Explosionsmodell", "Own explosion model", "Modèle d'explosion propre"};
    case InputField::ExplosionCar:
      return {"Vorhandenes Explosionsmodell", "Existing explosion model", "Modèle d'explosion existant"};
    case InputField::PreviewFile:
      return {"Eigenes Vorschaubild", "Own preview picture", "Image d'aperçu propre"};
    case InputField::PreviewCar:
      return {"Vorhandenes Vorschaubild", "Existing preview picture", "Image d'aperçu existante"};
    case InputField::ShadowCar:
      return {"Schattenmodell verwenden von", "Use shadow model of", "Utiliser le modèle d'ombre de"};
    case InputField::Drive:
      return {"Antrieb", "Drive", "Transmission"};
    case InputField::Steering:
      return {"Lenkung", "Steering", "Direction"};
    case InputField::Handbrake:
      return {"Handbremse", "Handbrake", "Frein à main"};
    case InputField::Exhaust:
      return {"Auspuffgase", "Exhaust fumes", "Type de fumée"};
    case InputField::CarData:
      // %1 is the line of the car data, counted from 1 like the colours.
      return {"Fahrzeugdaten, Zeile %1", "Car data, line %1", "Données techniques, ligne %1"};
    case InputField::ManufacturerName:
      return {"Neuer Hersteller", "New manufacturer", "Nouveau constructeur"};
    case InputField::VehicleRecordFile:
      return {"Eigener Fahrzeugeintrag", "Own vehicle record", "Enregistrement de véhicule propre"};
    case InputField::CyclopediaRecordFile:
      return {"Eigener Enzyklopädie-Eintrag", "Own encyclopedia record", "Enregistrement d'encyclopédie propre"};
  }
  // Reached for None and for any value outside the listed enumerators; Pick then gives an empty
  // QString.
  return {"", "", ""};
}

// %1 the file's name, %2 the other name.
Trio FileActionText(FileAction action) {
  // %1 is always the file acted on and %2 the second name the action involves, wherever a language
  // places them. Most actions use only %1.
  switch (action) {
    case FileAction::Open:
      return {"Die Datei %1 lässt sich nicht öffnen.", "The file %1 cannot be opened.",
              "Le fichier %1 ne peut pas être ouvert."};
    case FileAction::Read:
      return {"Die Datei %1 lässt sich nicht lesen.", "The file %1 cannot be read.",
              "Le fichier %1 ne peut pas être lu."};
    case FileAction::Write:
      return {"Die Datei %1 lässt sich nicht schreiben.", "The file %1 cannot be written.",
              "Le fichier %1 ne peut pas être écrit."};
    case FileAction::Replace:
      return {"Die Datei %1 lässt sich nicht ersetzen.", "The file %1 cannot be replaced.",
              "Le fichier %1 ne peut pas être remplacé."};
    // %2 is the temporary file's name, and %1 is the file it was made for.
    case FileAction::CreateTemporary:
      return {"Die temporäre Datei %2 für %1 lässt sich nicht anlegen.",
              "The temporary file %2 for %1 cannot be created.",
              "Le fichier temporaire %2 pour %1 ne peut pas être créé."};
    case FileAction::Delete:
      return {"Die Datei %1 lässt sich nicht löschen.", "The file %1 cannot be deleted.",
              "Le fichier %1 ne peut pas être supprimé."};
    case FileAction::Rename:
      return {"Die Datei %1 lässt sich nicht in %2 umbenennen.", "The file %1 cannot be renamed to %2.",
              "Le fichier %1 ne peut pas être renommé en %2."};
    // The sentence names the other file first: %2 cannot take the name %1. This is the reverse of
    // Rename's order.
    case FileAction::NameTaken:
      return {"%2 lässt sich nicht in %1 umbenennen: Der Name ist vergeben.",
              "%2 cannot be renamed to %1: the name is taken.",
              "%2 ne peut pas être renommé en %1 : ce nom est déjà pris."};
    case FileAction::ClearReadOnly:
      return {"Der Schreibschutz der Datei %1 lässt sich nicht aufheben.",
              "The read-only attribute of %1 cannot be cleared.",
              "L'attribut lecture seule de %1 ne peut pas être retiré."};
    case FileAction::MakeWritable:
      return {"Die Datei %1 lässt sich nicht beschreibbar machen.", "The file %1 cannot be made writable.",
              "Le fichier %1 ne peut pas être rendu modifiable."};
    case FileAction::CreateFolder:
      return {"Der Ordner %1 lässt sich nicht anlegen.", "The folder %1 cannot be created.",
              "Le dossier %1 ne peut pas être créé."};
    case FileAction::CreateInFolder:
      return {"Im Ordner %1 lassen sich keine Dateien anlegen.", "No files can be created in the folder %1.",
              "Aucun fichier ne peut être créé dans le dossier %1."};
    case FileAction::Measure:
      return {"Die Größe der Datei %1 lässt sich nicht bestimmen.",
              "The size of the file %1 cannot be found.",
              "La taille du fichier %1 ne peut pas être déterminée."};
    case FileAction::Examine:
      return {"Die Datei %1 lässt sich nicht prüfen.", "The file %1 cannot be examined.",
              "Le fichier %1 ne peut pas être examiné."};
    case FileAction::NotAFile:
      return {"%1 ist keine Datei.", "%1 is not a file.", "%1 n'est pas un fichier."};
    // Gives a readable sentence for a step that a test makes fail, so such a run shows a real
    // reason rather than an empty one.
    case FileAction::Injected:
      return {"Ein Test hat den Schritt an %1 scheitern lassen.", "A test made the step on %1 fail.",
              "Un test a fait échouer l'étape sur %1."};
  }
  // Reached only for a value outside the listed actions; the reason text is then empty.
  return {"", "", ""};
}

// %1 the file, then the fault's numbers as ArgumentsOf lists them.
Trio FormatFaultText(FormatFault fault) {
  // The arguments arrive in the order ArgumentsOf gives them for the fault. KindText casts the
  // error's variant to the FormatFault that picks the template here.
  switch (fault) {
    // %2 is a part argument, rendered through PartText with its index before it is placed, so the
    // sentence reads as one phrase, for example "the vehicle count (4 bytes at offset 12)".
    case FormatFault::PartOutside:
      return {
          "Die Datei %1 entspricht nicht ihrem Format: Laut ihren Angaben liegt %2 (%3 Bytes ab Stelle %4) "
          "außerhalb ihrer %5 Bytes.",
          "The file %1 does not follow its format: %2 (%3 bytes at offset %4) lies outside its %5 bytes.",
          "Le fichier %1 ne respecte pas son format : %2 (%3 octets à la position %4) se trouve hors de ses "
          "%5 octets."};
    case FormatFault::NoCar:
      return {"Die Datei %1 entspricht nicht ihrem Format: Ihre %2 Bytes enthalten kein Auto.",
              "The file %1 does not follow its format: its %2 bytes hold no car.",
              "Le fichier %1 ne respecte pas son format : ses %2 octets ne contiennent aucune voiture."};
    case FormatFault::NoTextEntries:
      return {"Die Datei %1 entspricht nicht ihrem Format: Die Textdatenbank hat keine Einträge (Anzahl %2).",
              "The file %1 does not follow its format: the text database holds no entries (count %2).",
              "Le fichier %1 ne respecte pas son format : la base de textes ne contient aucune entrée "
              "(nombre %2)."};
    case FormatFault::TextOffsetsOutOfOrder:
      return {
          "Die Datei %1 entspricht nicht ihrem Format: Der Text von Eintrag %2 beginnt bei %3, nicht nach "
          "dem von Eintrag %4 (%5).",
          "The file %1 does not follow its format: the text of entry %2 starts at %3, not after that of "
          "entry %4 (%5).",
          "Le fichier %1 ne respecte pas son format : le texte de l'entrée %2 commence à %3, et non après "
          "celui de l'entrée %4 (%5)."};
    case FormatFault::LastTextBeyondEnd:
      return {
          "Die Datei %1 entspricht nicht ihrem Format: Der letzte Text beginnt laut Tabelle bei %2, hinter "
          "dem Ende der Datei.",
          "The file %1 does not follow its format: its table puts the last text at %2, beyond the end of the "
          "file.",
          "Le fichier %1 ne respecte pas son format : sa table place le dernier texte à %2, au-delà de la "
          "fin du fichier."};
    case FormatFault::VehicleCountTooLarge:
      return {
          "Die Datei %1 entspricht nicht ihrem Format: Laut Zähler hat sie %2 Fahrzeuge, mehr als in die "
          "Datei passen.",
          "The file %1 does not follow its format: its count of %2 vehicles is more than the file can hold.",
          "Le fichier %1 ne respecte pas son format : son compteur de %2 véhicules dépasse ce que le fichier "
          "peut contenir."};
    case FormatFault::BodyLengthTooShort:
      return {
          "Die Datei %1 entspricht nicht ihrem Format: Fahrzeugeintrag %2 ist laut Längenangabe %3 Bytes "
          "lang, zu kurz für seinen Modellnamen.",
          "The file %1 does not follow its format: vehicle record %2 gives its length as %3 bytes, too short "
          "for its model name.",
          "Le fichier %1 ne respecte pas son format : l'enregistrement de véhicule %2 indique une longueur "
          "de %3 octets, trop courte pour son nom de modèle."};
    case FormatFault::MenuSectionMarkers:
      return {
          "Die Datei %1 entspricht nicht ihrem Format: Sie hat %2 Abschnittsmarken; der Herstellerabschnitt "
          "braucht %3.",
          "The file %1 does not follow its format: it holds %2 section markers; the manufacturer section "
          "needs %3.",
          "Le fichier %1 ne respecte pas son format : il contient %2 marqueurs de section ; la section des "
          "constructeurs en demande %3."};
    case FormatFault::NoManufacturerItem:
      return {
          "Die Datei %1 entspricht nicht ihrem Format: Ihr Herstellerabschnitt enthält keinen Hersteller (%2 "
          "Bytes zwischen seinen Marken).",
          "The file %1 does not follow its format: its manufacturer section holds no manufacturer item (%2 "
          "bytes between its markers).",
          "Le fichier %1 ne respecte pas son format : sa section des constructeurs ne contient aucun "
          "constructeur (%2 octets entre ses marqueurs)."};
    case FormatFault::SectionCannotGrow:
      return {
          "Die Datei %1 entspricht nicht ihrem Format: Ihr Herstellerabschnitt mit %2 Einträgen nimmt keinen "
          "weiteren auf.",
          "The file %1 does not follow its format: its manufacturer section of %2 items cannot take another.",
          "Le fichier %1 ne respecte pas son format : sa section des constructeurs de %2 éléments ne peut "
          "pas en recevoir un de plus."};
    case FormatFault::MenuCountTooSmall:
      return {
          "Die Datei %1 entspricht nicht ihrem Format: Ihre Eintragsanzahl %2 lässt keinen Platz für einen "
          "Hersteller.",
          "The file %1 does not follow its format: its item count of %2 leaves no manufacturer item.",
          "Le fichier %1 ne respecte pas son format : son nombre d'éléments, %2, ne laisse aucune place à un "
          "constructeur."};
    case FormatFault::MenuSizeWrong:
      return {
          "Die Datei %1 entspricht nicht ihrem Format: Sie hat %2 Bytes, ihre Eintragsanzahl %3 verlangt "
          "aber %4.",
          "The file %1 does not follow its format: it has %2 bytes, but its item count of %3 needs %4.",
          "Le fichier %1 ne respecte pas son format : il fait %2 octets, mais son nombre d'éléments, %3, en "
          "demande %4."};
    case FormatFault::MenuFull:
      return {"Die Datei %1 entspricht nicht ihrem Format: Das Herstellermenü enthält schon %2 Hersteller.",
              "The file %1 does not follow its format: the manufacturer menu already holds %2 manufacturers.",
              "Le fichier %1 ne respecte pas son format : le menu des constructeurs contient déjà %2 "
              "constructeurs."};
    case FormatFault::NotARegistry:
      return {"Die Datei %1 ist keine Wine-Registrierungsdatei.", "The file %1 is not a Wine registry file.",
              "Le fichier %1 n'est pas un fichier de registre Wine."};
    case FormatFault::RegistryLine:
      return {"Die Registrierungsdatei %1 lässt sich in Zeile %2 nicht lesen: „%3“",
              "The registry file %1 cannot be read at line %2: “%3”",
              "Le fichier de registre %1 est illisible à la ligne %2 : « %3 »"};
    case FormatFault::NotAJournal:
      return {"Die Datei %1 ist kein Protokoll eines Vorgangs.", "The file %1 is not an operation's journal.",
              "Le fichier %1 n'est pas le journal d'une opération."};
    case FormatFault::JournalState:
      return {"Das Protokoll %1 nennt einen unbekannten Zustand („%2“).",
              "The journal %1 names an unknown state (“%2”).",
              "Le journal %1 indique un état inconnu (« %2 »)."};
    case FormatFault::JournalLine:
      return {"Das Protokoll %1 lässt sich in Zeile %2 nicht lesen: „%3“",
              "The journal %1 cannot be read at line %2: “%3”",
              "Le journal %1 est illisible à la ligne %2 : « %3 »"};
    case FormatFault::JournalNoState:
      return {"Das Protokoll %1 nennt keinen Zustand.", "The journal %1 names no state.",
              "Le journal %1 n'indique aucun état."};
    case FormatFault::JournalNoFolder:
      return {"Das Protokoll %1 nennt keinen Ordner.", "The journal %1 names no folder.",
              "Le journal %1 n'indique aucun dossier."};
    case FormatFault::NotABackupSet:
      return {"Die Datei %1 ist kein Backup-Satz.", "The file %1 is not a backup set.",
              "Le fichier %1 n'est pas un jeu de sauvegardes."};
    case FormatFault::BackupSetPathOutside:
      return {"Der Backup-Satz %1 nennt in Zeile %2 einen Pfad außerhalb des Spielordners.",
              "The backup set %1 names a path outside the game folder at line %2.",
              "Le jeu de sauvegardes %1 indique à la ligne %2 un chemin hors du dossier du jeu."};
    case FormatFault::BackupSetHash:
      return {"Der Backup-Satz %1 enthält „%2“, das keine SHA-256-Prüfsumme ist.",
              "The backup set %1 holds “%2”, which is no SHA-256 hash.",
              "Le jeu de sauvegardes %1 contient « %2 », qui n'est pas une empreinte SHA-256."};
    case FormatFault::BackupSetLine:
      return {"Der Backup-Satz %1 lässt sich in Zeile %2 nicht lesen: „%3“",
              "The backup set %1 cannot be read at line %2: “%3”",
              "Le jeu de sauvegardes %1 est illisible à la ligne %2 : « %3 »"};
    case FormatFault::BackupSetNoRun:
      return {"Der Backup-Satz %1 nennt keinen Lauf.", "The backup set %1 names no run.",
              "Le jeu de sauvegardes %1 n'indique aucune exécution."};
    case FormatFault::NotAnInstallRecord:
      return {"Die Datei %1 ist kein Installationsverzeichnis.", "The file %1 is not an install record.",
              "Le fichier %1 n'est pas un registre d'installations."};
    case FormatFault::InstallRecordLine:
      return {"Das Installationsverzeichnis %1 lässt sich in Zeile %2 nicht lesen: „%3“",
              "The install record %1 cannot be read at line %2: “%3”",
              "Le registre d'installations %1 est illisible à la ligne %2 : « %3 »"};
    case FormatFault::InstallRecordPathOutside:
      return {"Das Installationsverzeichnis %1 nennt in Zeile %2 eine Datei außerhalb von models/ und maps/.",
              "The install record %1 names a file outside models/ and maps/ at line %2.",
              "Le registre d'installations %1 indique à la ligne %2 un fichier hors de models/ et maps/."};
    case FormatFault::BackupSetUnknownTable:
      return {"Der Backup-Satz %1 nennt eine Tabelle, die dieses Spiel nicht hat.",
              "The backup set %1 names a table this game does not have.",
              "Le jeu de sauvegardes %1 indique une table que ce jeu n'a pas."};
    case FormatFault::BackupSetFileElsewhere:
      return {
          "Der Backup-Satz %1 nennt in Zeile %2 die Datei %3; ein Lauf ändert aber nur die Dateien der "
          "Autos in models/ und maps/ und das Installationsverzeichnis, daher wird dem Satz nicht vertraut.",
          "The backup set %1 names %3 at line %2, but a run changes no file other than the cars' files in "
          "models/ and maps/ and the install record, so the set is not trusted.",
          "Le jeu de sauvegardes %1 indique %3 à la ligne %2, mais une exécution ne change que les "
          "fichiers des voitures dans models/ et maps/ et le registre d'installations : le jeu n'est donc "
          "pas fiable."};
    case FormatFault::NotAModel:
      return {"Die Datei %1 ist keine Modell-Datei: Sie beginnt nicht mit „4DS“.",
              "The file %1 is not a model file: it does not begin with “4DS”.",
              "Le fichier %1 n'est pas un fichier modèle : il ne commence pas par « 4DS »."};
    case FormatFault::ModelVersion:
      return {"Die Modell-Datei %1 hat die Formatversion %2; die Modelle dieses Spiels haben Version %3.",
              "The model file %1 has format version %2; this game's models have version %3.",
              "Le fichier modèle %1 est au format version %2 ; les modèles de ce jeu sont en version %3."};
    case FormatFault::TooManyMaterials:
      return {"Die Modell-Datei %1 gibt %2 Materialien an; ein Modell hat höchstens %3.",
              "The model file %1 claims %2 materials; a model has at most %3.",
              "Le fichier modèle %1 annonce %2 matériaux ; un modèle en a au plus %3."};
    // In German the offset %3 comes before the part %2. Fill takes markers in any order, so only
    // the numbering has to match ArgumentsOf.
    case FormatFault::TextureNameEmpty:
      return {"Die Modell-Datei %1 ist beschädigt: An Stelle %3 ist %2 leer.",
              "The model file %1 is damaged: %2 (offset %3) is empty.",
              "Le fichier modèle %1 est endommagé : %2 (position %3) est vide."};
    case FormatFault::TextureNameHasDots:
      return {
          "Die Modell-Datei %1 ist beschädigt: An Stelle %3 enthält %2 „..“ und ist damit kein "
          "einfacher Dateiname.",
          "The model file %1 is damaged: %2 holds “..” at offset %3, so it is no plain file name.",
          "Le fichier modèle %1 est endommagé : %2 contient « .. » à la position %3 et n'est donc pas "
          "un simple nom de fichier."};
    // %3 is a byte argument, which Shown writes as 0x and two upper-case hex digits, such as 0x07.
    // %4 is its offset.
    case FormatFault::TextureNameHasByte:
      return {
          "Die Modell-Datei %1 ist beschädigt: An Stelle %4 enthält %2 das Byte %3, das in keinem "
          "Dateinamen stehen darf.",
          "The model file %1 is damaged: %2 holds the byte %3 at offset %4, which no file name may hold.",
          "Le fichier modèle %1 est endommagé : %2 contient à la position %4 l'octet %3, interdit dans "
          "un nom de fichier."};
  }
  // Reached only for a value outside the listed faults; the reason then comes out empty.
  return {"", "", ""};
}

// %1 the index (the car, the entry...).
Trio PartText(FilePart part) {
  // A part's %1 is its index exactly as the PartArgument holds it, not shifted by one as field
  // labels are. Parts with no index, such as the item count, leave it unused. Each result is a
  // lower-case phrase meant to sit inside a FormatFault sentence.
  switch (part) {
    case FilePart::RecordSizeProbe:
      return {"das Prüfbyte der Eintragsgröße", "the record size probe byte",
              "l'octet qui indique la taille des enregistrements"};
    case FilePart::CarName:
      return {"der Name von Auto %1", "the name of car %1", "le nom de la voiture %1"};
    case FilePart::ManufacturerItemTextId:
      return {"die Text-ID von Herstellereintrag %1", "the text id of manufacturer item %1",
              "l'identifiant de texte de l'élément constructeur %1"};
    case FilePart::MenuItemCount:
      return {"die Anzahl der Einträge", "the item count", "le nombre d'éléments"};
    case FilePart::VehicleCount:
      return {"die Anzahl der Fahrzeuge", "the vehicle count", "le nombre de véhicules"};
    case FilePart::VehicleRecord:
      return {"Fahrzeugeintrag %1", "vehicle record %1", "l'enregistrement de véhicule %1"};
    case FilePart::EntryCount:
      return {"die Anzahl der Einträge", "the entry count", "le nombre d'entrées"};
    case FilePart::EntryTable:
      return {"die Tabelle der %1 Einträge", "the table of %1 entries", "la table des %1 entrées"};
    case FilePart::EntryText:
      return {"der Text von Eintrag %1", "the text of entry %1", "le texte de l'entrée %1"};
    case FilePart::ModelHeader:
      return {"der Kopf des Modells", "the model header", "l'en-tête du modèle"};
    case FilePart::ModelMaterial:
      return {"Material %1", "material %1", "le matériau %1"};
    case FilePart::ModelEnvironmentName:
      return {"der Name der Umgebungstextur von Material %1", "the environment texture name of material %1",
              "le nom de la texture d'environnement du matériau %1"};
    case FilePart::ModelDiffuseName:
      return {"der Name der Diffuse-Textur von Material %1", "the diffuse texture name of material %1",
              "le nom de la texture diffuse du matériau %1"};
    case FilePart::ModelAlphaName:
      return {"der Name der Alpha-Textur von Material %1", "the alpha texture name of material %1",
              "le nom de la texture alpha du matériau %1"};
    case FilePart::ModelAnimation:
      return {"die Animationsangaben von Material %1", "the animation of material %1",
              "les données d'animation du matériau %1"};
  }
  // Reached only for a value outside the listed parts; the phrase then comes out empty.
  return {"", "", ""};
}

// A core argument as the window shows it.
QString Shown(const ReasonArgument& argument, Language language) {
  // Each alternative of ReasonArgument becomes text here, and std::visit needs a match for every
  // one, so a new kind of argument needs its own lambda in this list. Only the part argument
  // depends on the language, which is why only that lambda captures it.
  return std::visit(
      Overloaded{
          [](const NumberArgument& a) { return N(a.Value); },
          [](const ByteArgument& a) {
            // The value is masked to its low eight bits and written as two hex digits padded with
            // zero, then upper-cased. So 7 gives "0x07" and 0xab gives "0xAB". The 0x prefix is
            // added outside toUpper, so it stays lower case.
            return QStringLiteral("0x") +
                   QStringLiteral("%1").arg(a.Value & 0xFFU, 2, 16, QLatin1Char('0')).toUpper();
          },
          [](const CharacterArgument& a) { return QString::fromUcs4(&a.Value, 1); },
          [](const TextArgument& a) { return Utf8(a.Value); },
          [](const FileArgument& a) { return FileName(a.Value); },
          [](const PathArgument& a) {
            // A full path keeps the platform's separators, backslashes on Windows. It goes through
            // UTF-16 so that names with non-ASCII characters reach the QString intact.
            return QDir::toNativeSeparators(QString::fromStdU16String(a.Value.u16string()));
          },
          // ReasonText names the field in front, as the panels label it.
          [](const FieldArgument&) { return QString(); },
          [language](const PartArgument& a) { return Fill(Pick(PartText(a.Value), language), {N(a.Index)}); },
          // The system's own words are English; the window's sentence says what failed.
          [](const DetailArgument&) { return QString(); },
      },
      argument);
}

// %n is the core's n-th argument of the kind (ArgumentsOf); a field argument is empty
// here, as ReasonText names the field in front.
Trio KindText(ErrorKind kind, int variant) {
  // Chooses the template for an error kind; variant is the second thing ArgumentsOf returns. For
  // Format and FileAccess it is the FormatFault or FileAction value itself. For kinds with two
  // wordings, 0 chooses the first and any other value the second. All remaining kinds ignore it.
  switch (kind) {
    case ErrorKind::Format:
      // The int is cast straight to the enum, so a value that matches no FormatFault ends at that
      // function's empty fallback and leaves the reason empty.
      return FormatFaultText(static_cast<FormatFault>(variant));
    case ErrorKind::FileAccess:
      return FileActionText(static_cast<FileAction>(variant));
    case ErrorKind::InvalidUtf8:
      return {"Der Text ist kein gültiges UTF-8 (Byte %1 an Stelle %2).",
              "The text is not valid UTF-8 (byte %1 at position %2).",
              "Le texte n'est pas de l'UTF-8 valide (octet %1 à la position %2)."};
    case ErrorKind::Unencodable:
      return {"Das Zeichen „%1“ (%2) lässt sich in windows-%3 nicht schreiben.",
              "The character “%1” (%2) cannot be written in windows-%3.",
              "Le caractère « %1 » (%2) ne peut pas être écrit en windows-%3."};
    case ErrorKind::RegistryValueType:
      // The registry's own error text, the same in every language.
      return {"Invalid data type for '%1'", "Invalid data type for '%1'", "Invalid data type for '%1'"};
    case ErrorKind::Empty:
      return {"Das Feld ist leer.", "The field is empty.", "Le champ est vide."};
    case ErrorKind::TooLong:
      // %1 is the length given and %2 the limit, as in "40 bytes; at most 31 fit."
      return {"%1 Bytes, höchstens %2 passen.", "%1 bytes; at most %2 fit.", "%1 octets ; %2 au plus."};
    case ErrorKind::NameHasDots:
      return {"„..“ ist in einem Dateinamen nicht erlaubt.", "“..” is not allowed in a file name.",
              "« .. » n'est pas permis dans un nom de fichier."};
    case ErrorKind::NameHasControl:
      return {"Steuerzeichen sind in einem Dateinamen nicht erlaubt.",
              "Control characters are not allowed in a file name.",
              "Les caractères de contrôle ne sont pas permis dans un nom de fichier."};
    case ErrorKind::ReservedName:
      return {"Der Name „%1“ ist unter Windows reserviert.", "The name “%1” is reserved by Windows.",
              "Le nom « %1 » est réservé par Windows."};
    case ErrorKind::NameHasCharacter:
      return {"Das Zeichen „%1“ ist in einem Dateinamen nicht erlaubt.",
              "The character “%1” is not allowed in a file name.",
              "Le caractère « %1 » n'est pas permis dans un nom de fichier."};
    case ErrorKind::UnknownChoice:
      return {"Keine gültige Auswahl.", "Not a valid choice.", "Choix non valide."};
    case ErrorKind::NoFile:
      return {"Keine Datei gewählt.", "No file chosen.", "Aucun fichier choisi."};
    case ErrorKind::NotAFile:
      return {"Das ist keine Datei.", "This is not a file.", "Ce n'est pas un fichier."};
    // %1 is the car asked for and %2 how many cars the game has.
    case ErrorKind::NoSuchCar:
      return {"Es gibt kein Auto %1 (das Spiel hat %2).", "There is no car %1 (the game has %2).",
              "Il n'y a pas de voiture %1 (le jeu en a %2)."};
    case ErrorKind::NoSuchManufacturer:
      return {"Es gibt keinen Hersteller %1.", "There is no manufacturer %1.",
              "Il n'y a pas de constructeur %1."};
    case ErrorKind::NoSuchVehicle:
      return {"Es gibt kein Fahrzeug %1.", "There is no vehicle %1.", "Il n'y a pas de véhicule %1."};
    case ErrorKind::ManufacturerBeyondMask:
      return {"Die Position %1 passt nicht in die 32 Herstellerbits eines Autos.",
              "Position %1 does not fit a car's 32 manufacturer bits.",
              "La position %1 ne tient pas dans les 32 bits de constructeur d'une voiture."};
    case ErrorKind::VehicleTooShort:
      return {"Der Fahrzeugeintrag ist %1 Bytes lang, zu kurz für die Fahreigenschaften (%2).",
              "The vehicle record is %1 bytes long, too short for the driving properties (%2).",
              "L'enregistrement du véhicule fait %1 octets, trop peu pour les caractéristiques de conduite "
              "(%2)."};
    case ErrorKind::TooManyTextures:
      return {"Das Auto hat %1 Textur-Dateien; höchstens %2 werden angenommen.",
              "The car has %1 texture files; at most %2 are accepted.",
              "La voiture a %1 fichiers textures ; %2 au plus sont acceptés."};
    // The sentence names the limit %2 before the count given %1, as in "A car has 1 to 4 colors,
    // not 6."
    case ErrorKind::ColourCount:
      return {"Ein Auto hat 1 bis %2 Farben, nicht %1.", "A car has 1 to %2 colors, not %1.",
              "Une voiture a de 1 à %2 couleurs, pas %1."};
    case ErrorKind::NothingToBuildFrom:
      return {
          "Das geladene Spiel hat keine Autos, Fahrzeuge, Hersteller oder Texte, aus denen ein Auto "
          "entstehen kann.",
          "The loaded game has no cars, vehicles, manufacturers or texts to build a car from.",
          "Le jeu chargé n'a ni voitures, ni véhicules, ni constructeurs, ni textes à partir desquels "
          "créer une voiture."};
    case ErrorKind::RecordSizesDisagree:
      return {"Die Einträge der Enzyklopädie (%1 Bytes) passen nicht zu denen des Autoindex (%2 Bytes).",
              "The encyclopedia's records (%1 bytes) do not fit the car index's (%2 bytes).",
              "Les enregistrements de l'encyclopédie (%1 octets) ne correspondent pas à ceux de l'index des "
              "voitures (%2 octets)."};
    case ErrorKind::OnlyCar:
      return {"Das einzige Auto des Spiels kann nicht gelöscht werden.",
              "The only car of the game cannot be deleted.",
              "La seule voiture du jeu ne peut pas être supprimée."};
    case ErrorKind::NoEncyclopediaRecord:
      return {"Die Auto-Enzyklopädie hat keinen Eintrag für Auto %1.",
              "The car encyclopedia holds no record for car %1.",
              "L'encyclopédie des voitures n'a pas d'enregistrement pour la voiture %1."};
    case ErrorKind::ManufacturerMenuFull:
      return {"Das Spiel hat schon %1 Hersteller; mehr als %2 sind nicht möglich.",
              "The game already has %1 manufacturers; no more than %2 are possible.",
              "Le jeu a déjà %1 constructeurs ; %2 au plus sont possibles."};
    case ErrorKind::SourcesCollide:
      return {
          "%1 und %2 bekämen in maps/ denselben Namen (Groß- und Kleinschreibung zählt dort nicht), "
          "haben aber verschiedenen Inhalt.",
          "%1 and %2 would get one name in maps/ (upper and lower case are the same there) but hold "
          "different content.",
          "%1 et %2 recevraient le même nom dans maps/ (majuscules et minuscules y sont identiques) mais "
          "ont un contenu différent."};
    case ErrorKind::TextureIsPreviewName:
      return {
          "Eine Textur darf nicht %1 heißen: So heißt das Vorschaubild des neuen Autos.",
          "A texture cannot be named %1: that is the new car's preview picture.",
          "Une texture ne peut pas s'appeler %1 : c'est le nom de l'image d'aperçu de la nouvelle voiture."};
    case ErrorKind::PreviewNotBmp:
      return {"Das Vorschaubild %1 ist keine BMP-Datei.", "The preview picture %1 is not a BMP file.",
              "L'image d'aperçu %1 n'est pas un fichier BMP."};
    case ErrorKind::VehicleRecordFileInvalid:
      // %4, the smallest record size, is named before %3, the value in the length field. The
      // numbering follows ArgumentsOf, not the order of the sentence.
      return {"%1 enthält %2 Bytes und keinen Fahrzeugeintrag von mindestens %4 Bytes (sein Längenfeld nennt "
              "%3).",
              "%1 holds %2 bytes, not one vehicle record of at least %4 bytes (its length field says %3).",
              "%1 contient %2 octets et non un enregistrement de véhicule d'au moins %4 octets (son champ de "
              "longueur indique %3)."};
    case ErrorKind::KitFolderNotEmpty:
      return {"Der Ordner %1 ist nicht leer: Ein Bausatz wird nur in einen neuen oder leeren Ordner geschrieben.",
              "The folder %1 is not empty: a kit is written only into a new or empty folder.",
              "Le dossier %1 n'est pas vide : un kit ne s'écrit que dans un dossier nouveau ou vide."};
    case ErrorKind::KitFolderInGame:
      return {
          "Der Ordner %1 liegt im Spielordner %2, den ein Export nur liest: Bitte einen Ordner außerhalb "
          "wählen.",
          "The folder %1 lies inside the game folder %2, which an export only reads: choose a folder "
          "outside it.",
          "Le dossier %1 se trouve dans le dossier du jeu %2, qu'un export ne fait que lire : choisissez un "
          "dossier en dehors."};
    case ErrorKind::ImportSourceOverlapsGame:
      return {"Der Ordner %1 ist der Spielordner %2, liegt darin oder enthält ihn: Autos werden aus einem Ordner "
              "neben dem Spiel übernommen.",
              "The folder %1 is the game folder %2, lies in it or holds it: cars are imported from a folder beside "
              "the game.",
              "Le dossier %1 est le dossier du jeu %2, s'y trouve ou le contient : les voitures s'importent d'un "
              "dossier à côté du jeu."};
    case ErrorKind::ImportSourceLacksTable:
      return {"%1 fehlt: Ein Ordner, aus dem Autos übernommen werden, hat in seinem Ordner tables den "
              "Autoindex, die Enzyklopädie und die Fahrzeugliste.",
              "%1 is missing: a folder to import cars from has the car index, the encyclopedia and the vehicle "
              "list in its tables folder.",
              "%1 est introuvable : un dossier d'où importer des voitures a l'index des voitures, "
              "l'encyclopédie et la liste des véhicules dans son dossier tables."};
    // Variant 0 is the wording for one model file. Any other value gives the plural, with %2
    // holding all the names.
    case ErrorKind::SourceModelsNotLoose:
      if (variant == 0)
        return {"Die Modelldatei %2 von Auto %1 liegt nicht als einzelne Datei im Ordner models der Quelle, "
                "aus dem sie übernommen würde.",
                "Car %1's model file %2 is not a loose file in the source's models folder, where an import "
                "takes it from.",
                "Le fichier modèle %2 de la voiture %1 n'est pas un fichier séparé dans le dossier models de "
                "la source, d'où l'import le prendrait."};
      return {"Die Modelldateien %2 von Auto %1 liegen nicht als einzelne Dateien im Ordner models der "
              "Quelle, aus dem sie übernommen würden.",
              "Car %1's model files %2 are not loose files in the source's models folder, where an import "
              "takes them from.",
              "Les fichiers modèles %2 de la voiture %1 ne sont pas des fichiers séparés dans le dossier models "
              "de la source, d'où l'import les prendrait."};
    case ErrorKind::ManufacturerCannotBeAdded:
      return {"Der Hersteller %1 kann nicht hinzugefügt werden: Das Spiel hätte dann %2 Hersteller, und die "
              "Herstellermaske eines Autos hat Platz für %3.",
              "The manufacturer %1 cannot be added: the game would have %2 manufacturers, and a car's "
              "manufacturer mask has room for %3.",
              "Le constructeur %1 ne peut pas être ajouté : le jeu en aurait alors %2, et le masque de "
              "constructeur d'une voiture a de la place pour %3."};
    case ErrorKind::CarNotImportable:
      return {"Auto %1 der Quelle (%2) kann nicht übernommen werden.",
              "Car %1 of the source (%2) cannot be imported.",
              "La voiture %1 de la source (%2) ne peut pas être importée."};
    case ErrorKind::ImportTextNotEncodable:
      return {"Der Text „%2“ von Auto %1 enthält das Zeichen %3, das die Codepage des Spiels, windows-%4, nicht "
              "schreiben kann.",
              "The text “%2” of car %1 holds the character %3, which the game's code page, windows-%4, cannot "
              "write.",
              "Le texte « %2 » de la voiture %1 contient le caractère %3, que la page de codes du jeu, "
              "windows-%4, ne peut pas écrire."};
    case ErrorKind::ModelsNotLoose:
      // Same split as for the source's models: 0 means one file, anything else means several.
      if (variant == 0)
        return {
            "Die Modelldatei %2 von Auto %1 liegt nicht als einzelne Datei in models/: Das Spiel hält "
            "sie in seinen Archiven gepackt, und ein Bausatz nimmt nur einzelne Dateien mit.",
            "Car %1's model file %2 is not a loose file in models/: the game keeps it packed in its "
            "archives, and a kit carries only loose files.",
            "Le fichier modèle %2 de la voiture %1 n'est pas un fichier séparé dans models/ : le jeu le "
            "garde compressé dans ses archives, et un kit n'emporte que des fichiers séparés."};
      return {
          "Die Modelldateien %2 von Auto %1 liegen nicht als einzelne Dateien in models/: Das Spiel hält "
          "sie in seinen Archiven gepackt, und ein Bausatz nimmt nur einzelne Dateien mit.",
          "Car %1's model files %2 are not loose files in models/: the game keeps them packed in its "
          "archives, and a kit carries only loose files.",
          "Les fichiers modèles %2 de la voiture %1 ne sont pas des fichiers séparés dans models/ : le jeu "
          "les garde compressés dans ses archives, et un kit n'emporte que des fichiers séparés."};
    // Variant 0 means the file's size is neither of the record sizes %3 and %4. Any other variant
    // means the record has the other size and could only be made to fit this game's %3 bytes by
    // dropping bytes that are not empty.
    case ErrorKind::CyclopediaRecordFileSize:
      if (variant == 0)
        return {"%1 hat %2 Bytes und ist damit kein Enzyklopädie-Eintrag: Ein Eintrag hat %3 oder %4 Bytes.",
                "%1 holds %2 bytes, which is no encyclopedia record: a record has %3 or %4 bytes.",
                "%1 fait %2 octets et n'est donc pas un enregistrement d'encyclopédie : un enregistrement "
                "fait %3 ou %4 octets."};
      return {"%1 enthält einen Enzyklopädie-Eintrag von %2 Bytes; die dieses Spiels haben %3, und die Bytes, die "
              "wegfielen, sind nicht leer.",
              "%1 holds an encyclopedia record of %2 bytes; this game's have %3, and the bytes that would go are "
              "not empty.",
              "%1 contient un enregistrement d'encyclopédie de %2 octets ; ceux de ce jeu en ont %3, et les "
              "octets qui disparaîtraient ne sont pas vides."};
    case ErrorKind::ManufacturerBeyondMenu:
      return {"Die Datei %1 ist beschädigt: Auto %2 gehört zu Hersteller %3, das Menü hat aber nur %4.",
              "The file %1 is damaged: car %2 names manufacturer %3, but the menu has only %4.",
              "Le fichier %1 est endommagé : la voiture %2 indique le constructeur %3, mais le menu n'en a "
              "que %4."};
    case ErrorKind::Interrupted:
      return {
          "Ein früherer Vorgang wurde unterbrochen (%1); bitte die Dateien neu laden, um ihn "
          "abzuschließen oder rückgängig zu machen.",
          "An earlier operation was interrupted (%1); load the files again to finish or undo it.",
          "Une opération précédente a été interrompue (%1) ; rechargez les fichiers pour l'achever ou "
          "l'annuler."};
    case ErrorKind::UndoCopyPresent:
      return {
          "Die Rückgängig-Kopie %1 eines unterbrochenen Vorgangs liegt noch da; bitte die Dateien neu "
          "laden und entscheiden, was aus ihr wird.",
          "The undo copy %1 of an interrupted operation is still there; load the files again to choose "
          "what becomes of it.",
          "La copie d'annulation %1 d'une opération interrompue est encore là ; rechargez les fichiers "
          "pour choisir ce qu'il en advient."};
    case ErrorKind::ChangedSinceLoad:
      return {"Die Datei %1 wurde seit dem Laden geändert; bitte die Dateien neu laden.",
              "The file %1 has changed since it was loaded; load the files again.",
              "Le fichier %1 a changé depuis son chargement ; rechargez les fichiers."};
    case ErrorKind::SourceMissing:
      return {"Die zu kopierende Datei %1 fehlt.", "The file to install, %1, is missing.",
              "Le fichier à installer, %1, est introuvable."};
    case ErrorKind::NotARegularFile:
      return {"%1 ist keine gewöhnliche Datei.", "%1 is not a regular file.",
              "%1 n'est pas un fichier ordinaire."};
    case ErrorKind::FileTooLarge:
      return {"Die Datei %1 hat %2 Bytes; höchstens %3 werden angenommen.",
              "The file %1 has %2 bytes; at most %3 are accepted.",
              "Le fichier %1 fait %2 octets ; %3 au plus sont acceptés."};
    case ErrorKind::SymbolicLink:
      return {"%1 ist eine symbolische Verknüpfung; ihr wird nicht gefolgt.",
              "%1 is a symbolic link; it is not followed.",
              "%1 est un lien symbolique ; il n'est pas suivi."};
    case ErrorKind::DirectoryInTheWay:
      return {"Ein Ordner trägt den Namen %1.", "A folder has the name %1.", "Un dossier porte le nom %1."};
    case ErrorKind::NotAFolder:
      return {"%1 ist kein Ordner: Eine Datei trägt diesen Namen, wo ein Ordner gebraucht wird.",
              "%1 is not a folder: a file has this name where a folder is needed.",
              "%1 n'est pas un dossier : un fichier porte ce nom là où il faut un dossier."};
    case ErrorKind::NotEnoughSpace:
      return {"Auf dem Datenträger von %1 sind %2 Bytes frei; %3 werden gebraucht.",
              "The disk of %1 has %2 bytes free; %3 are needed.",
              "Le disque de %1 a %2 octets libres ; %3 sont nécessaires."};
    case ErrorKind::FolderLocked:
      return {"Ein anderes Vehiquo ändert gerade diesen Spielordner; bitte gleich noch einmal versuchen.",
              "Another Vehiquo is changing this game folder; try again.",
              "Un autre Vehiquo modifie ce dossier de jeu en ce moment ; réessayez dans un instant."};
    case ErrorKind::Blank:
      return {"Das Feld enthält nur Leerzeichen.", "The field holds only spaces.",
              "Le champ ne contient que des espaces."};
    case ErrorKind::ManufacturerNameTaken:
      return {"Hersteller %1 heißt bereits „%2“.", "Manufacturer %1 is already named “%2”.",
              "Le constructeur %1 s'appelle déjà « %2 »."};
    case ErrorKind::ModelNameTaken:
      return {"Auto %1 „%2“ verwendet diesen Modellnamen schon; seine Modell-Dateien würden überschrieben.",
              "Car %1 “%2” already uses this model name; its model files would be overwritten.",
              "La voiture %1 « %2 » utilise déjà ce nom de modèle ; ses fichiers modèles seraient écrasés."};
    case ErrorKind::ModelNameOfVehicle:
      return {"Fahrzeug %1 verwendet diesen Modellnamen schon.", "Vehicle %1 already uses this model name.",
              "Le véhicule %1 utilise déjà ce nom de modèle."};
    case ErrorKind::ModelNameShared:
      return {
          "Auto %3 teilt seinen Modellnamen mit Auto %1 „%2“; sein Fahrzeugeintrag und seine "
          "Modell-Dateien lassen sich nicht sicher zuordnen.",
          "Car %3 shares its model name with car %1 “%2”; its vehicle record and model files cannot be "
          "told apart.",
          "La voiture %3 partage son nom de modèle avec la voiture %1 « %2 » ; son enregistrement de "
          "véhicule et ses fichiers modèles ne peuvent pas être distingués."};
    case ErrorKind::VehicleRecordsAmbiguous:
      return {
          "%2 Fahrzeugeinträge tragen den Modellnamen von Auto %1; der eigene lässt sich nicht sicher "
          "bestimmen.",
          "%2 vehicle records have the model name of car %1; its own cannot be told apart.",
          "%2 enregistrements de véhicule portent le nom de modèle de la voiture %1 ; le sien ne peut pas "
          "être distingué."};
    // Variant 0 names the single differing file. Otherwise %1 is one of the files and %2 the count
    // of the others.
    case ErrorKind::FilesWouldBeReplaced:
      if (variant == 0)
        return {"Die vorhandene Datei %1 hat einen anderen Inhalt und würde ersetzt.",
                "The existing file %1 holds other content and would be replaced.",
                "Le fichier existant %1 a un autre contenu et serait remplacé."};
      return {"%1 und %2 weitere vorhandene Dateien haben einen anderen Inhalt und würden ersetzt.",
              "%1 and %2 more existing files hold other content and would be replaced.",
              "%1 et %2 autres fichiers existants ont un autre contenu et seraient remplacés."};
    case ErrorKind::JournalBlocksDiscard:
      return {
          "Das Protokoll %1 eines unterbrochenen Vorgangs liegt noch da; seine Rückgängig-Kopien werden "
          "gebraucht, um ihn abzuschließen oder rückgängig zu machen, und werden nicht verworfen.",
          "The journal %1 of an interrupted operation is still there; its undo copies are needed to finish "
          "or undo it and are not discarded.",
          "Le journal %1 d'une opération interrompue est encore là ; ses copies d'annulation servent à "
          "l'achever ou à l'annuler et ne sont pas supprimées."};
    case ErrorKind::NoBackups:
      return {"Im Ordner „%1“ gibt es kein Backup (*.bak) einer Tabelle, das sich zurückspielen ließe.",
              "The folder “%1” holds no backup (*.bak) of a table to restore.",
              "Le dossier « %1 » ne contient aucune sauvegarde (*.bak) de table à restaurer."};
    case ErrorKind::BackupMissing:
      return {
          "Das Backup %1 fehlt, %2 aber ist da: Beide entstehen zusammen, daher lassen sich die Backups "
          "nicht zurückspielen.",
          "The backup %1 is missing, yet %2 is there: they are made together, so the backups cannot be "
          "restored.",
          "La sauvegarde %1 manque, alors que %2 est là : elles sont faites ensemble, les sauvegardes ne "
          "peuvent donc pas être restaurées."};
    case ErrorKind::BackupDoesNotParse:
      return {"Das Backup %1 entspricht nicht dem Format seiner Tabelle und lässt sich nicht zurückspielen.",
              "The backup %1 does not follow its table's format and cannot be restored.",
              "La sauvegarde %1 ne respecte pas le format de sa table et ne peut pas être restaurée."};
    case ErrorKind::UndoCopiesDamaged:
      return {
          "Die Rückgängig-Kopien lassen sich nicht verwenden: Mit ihnen wäre die Tabelle %1 "
          "beschädigt.",
          "The undo copies cannot be used: with them the table %1 would be damaged.",
          "Les copies d'annulation ne peuvent pas être utilisées : avec elles, la table %1 serait "
          "endommagée."};
    case ErrorKind::TablesDamaged:
      return {"Die Tabelle %1 ist beschädigt.", "The table %1 is damaged.", "La table %1 est endommagée."};
    case ErrorKind::JournalUnreadable:
      return {"Das Protokoll %1 eines unterbrochenen Vorgangs lässt sich nicht lesen.",
              "The journal %1 of an interrupted operation cannot be read.",
              "Le journal %1 d'une opération interrompue est illisible."};
    case ErrorKind::JournalFileDiffers:
      return {
          "Das Protokoll wurde für einen anderen Ordner geschrieben, und die Datei %1 enthält hier "
          "nicht, was es festgehalten hat.",
          "The journal was written for another folder, and the file %1 here does not hold what it "
          "recorded.",
          "Le journal a été écrit pour un autre dossier, et le fichier %1 ne contient pas ici ce qu'il "
          "a consigné."};
    case ErrorKind::BackupNotOfSet:
      return {
          "Das Backup %1 enthält nicht, was der Backup-Satz dafür festhält: Es stammt aus einem anderen "
          "Lauf, daher lässt sich der Satz nicht zurückspielen.",
          "The backup %1 does not hold what the backup set recorded for it: it comes from another run, so "
          "the set cannot be restored.",
          "La sauvegarde %1 ne contient pas ce que le jeu de sauvegardes a noté pour elle : elle vient d'une "
          "autre exécution, le jeu ne peut donc pas être restauré."};
    case ErrorKind::LeftoverUnclaimed:
      return {
          "Die Datei %1 stammt von einem unvollendeten Lauf, zu dem sie niemand mehr zählt; löschen Sie "
          "sie, wenn nichts von Ihnen darin steckt.",
          "The file %1 is left from an unfinished run that no run claims; delete it if nothing of yours is "
          "in it.",
          "Le fichier %1 reste d'une exécution inachevée que plus aucune ne réclame ; supprimez-le s'il ne "
          "contient rien de vous."};
    case ErrorKind::BookkeepingNamesCarFile:
      return {
          "%1 nennt in Zeile %2 die Datei %3, die Auto %4 „%5“ verwendet: Kein Lauf von Vehiquo hält "
          "dort die Datei eines anderen Autos fest, daher wird der Zeile nicht vertraut.",
          "%1 names %3 at line %2, which car %4 “%5” uses: no run of Vehiquo records another car's file "
          "there, so the line is not trusted.",
          "%1 indique à la ligne %2 le fichier %3, qu'utilise la voiture %4 « %5 » : aucune exécution de "
          "Vehiquo n'y note le fichier d'une autre voiture, la ligne n'est donc pas fiable."};
    case ErrorKind::Unexpected:
      return {"Unerwarteter Fehler (%1).", "Unexpected failure (%1).", "Erreur inattendue (%1)."};
    case ErrorKind::ForeignJournal:
      return {"Das Protokoll %1 gehört zu einem anderen Ordner oder nennt Dateien außerhalb davon.",
              "The journal %1 belongs to another folder or names files outside it.",
              "Le journal %1 appartient à un autre dossier ou nomme des fichiers hors de celui-ci."};
    case ErrorKind::FolderMissing:
      return {"Den Ordner %1 gibt es nicht.", "The folder %1 does not exist.", "Le dossier %1 n'existe pas."};
    // The advice is chosen when the program is compiled: Windows builds suggest running as
    // administrator, and other builds suggest running as a user with write access or copying the
    // game.
    case ErrorKind::FolderNotWritable:
#ifdef _WIN32
      return {
          "In den Ordner %1 darf dieser Benutzer nicht schreiben, daher lässt sich das Spiel nicht ändern. "
          "Starten Sie Vehiquo als Administrator, oder legen Sie das Spiel in einen eigenen Ordner.",
          "This user may not write to the folder %1, so the game cannot be changed. Run Vehiquo as "
          "administrator, or keep the game in a folder of your own.",
          "Cet utilisateur n'a pas le droit d'écrire dans le dossier %1 : le jeu ne peut pas être modifié. "
          "Lancez Vehiquo en tant qu'administrateur, ou placez le jeu dans un dossier à vous."};
#else
      return {
          "In den Ordner %1 darf dieser Benutzer nicht schreiben, daher lässt sich das Spiel nicht ändern. "
          "Starten Sie Vehiquo als ein Benutzer, der es darf, oder kopieren Sie das Spiel in einen eigenen "
          "Ordner.",
          "This user may not write to the folder %1, so the game cannot be changed. Run Vehiquo as a user "
          "who may, or copy the game to a folder of your own.",
          "Cet utilisateur n'a pas le droit d'écrire dans le dossier %1 : le jeu ne peut pas être modifié. "
          "Lancez Vehiquo sous un utilisateur qui en a le droit, ou copiez le jeu dans un dossier à vous."};
#endif
    case ErrorKind::PartialRecord:
      return {
          "Die Datei %1 ist beschädigt: Ihre %2 Bytes ergeben keine ganze Zahl von Einträgen zu je %3 "
          "Bytes (Rest %4).",
          "The file %1 is damaged: its %2 bytes are not a whole number of %3-byte records (remainder %4).",
          "Le fichier %1 est endommagé : ses %2 octets ne font pas un nombre entier d'enregistrements de "
          "%3 octets (reste %4)."};
    case ErrorKind::CarCountsDisagree:
      return {"Die Datei %1 ist beschädigt: Die Enzyklopädie enthält %2 Autos, der Autoindex %3.",
              "The file %1 is damaged: the encyclopedia holds %2 cars, the car index %3.",
              "Le fichier %1 est endommagé : l'encyclopédie contient %2 voitures, l'index des voitures %3."};
    case ErrorKind::VehicleCountWrong:
      return {"Die Datei %1 ist beschädigt: Laut Zähler hat sie %2 Fahrzeuge, sie enthält aber %3 Einträge.",
              "The file %1 is damaged: its count says %2 vehicles, but it holds %3 records.",
              "Le fichier %1 est endommagé : son compteur indique %2 véhicules, mais il contient %3 "
              "enregistrements."};
    case ErrorKind::TrailingBytes:
      return {"Die Datei %1 ist beschädigt: Nach ihrem letzten Eintrag folgen überzählige Bytes (%2).",
              "The file %1 is damaged: extra bytes (%2) follow its last entry.",
              "Le fichier %1 est endommagé : des octets en trop (%2) suivent sa dernière entrée."};
    case ErrorKind::TextOffsetWrong:
      return {
          "Die Datei %1 ist beschädigt: Der Text von Eintrag %2 beginnt laut Tabelle bei %3 statt bei %4.",
          "The file %1 is damaged: its table puts the text of entry %2 at %3 instead of %4.",
          "Le fichier %1 est endommagé : sa table place le texte de l'entrée %2 à %3 au lieu de %4."};
    case ErrorKind::TextUnterminated:
      return {"Die Datei %1 ist beschädigt: Dem Text von Eintrag %2 fehlt das abschließende Nullbyte.",
              "The file %1 is damaged: the text of entry %2 lacks its closing zero byte.",
              "Le fichier %1 est endommagé : il manque au texte de l'entrée %2 son octet nul final."};
    case ErrorKind::TableMissing:
      return {"Die Tabelle %1 fehlt.", "The table %1 is missing.", "La table %1 est absente."};
  }
  // Reached only for a kind not listed above. The reason then comes out empty, with the field
  // label still in front if there is one.
  return {"", "", ""};
}

// Renders every argument that ArgumentsOf gives, in its order, and fills the kind's template in a
// single Fill pass. This is why an argument's own text is never scanned for markers.
QString KindReason(const ErrorInfo& info, Language language) {
  // Both the values and the variant come from the core, so the numbering of each template here has
  // to follow what ArgumentsOf lists for that kind.
  const ReasonArguments arguments = ArgumentsOf(info);
  QList<QString> values;
  // Field and detail arguments render as empty strings instead of being skipped. That way the n-th
  // value is still the n-th argument, and every %n in the templates points at the right thing.
  for (const ReasonArgument& argument : arguments.Values) values.push_back(Shown(argument, language));
  // The variant chooses the template and the rendered values fill it; an empty template gives an
  // empty reason.
  return Fill(Pick(KindText(info.Kind, arguments.Variant), language), values);
}

// Added after a reason when the failure left the game folder as it was.
Trio NothingChanged() {
  return {"Es wurde nichts geändert.", "Nothing was changed.", "Rien n'a été modifié."};
}

}  // namespace

// Words one plan note as a finished sentence. Each kind uses the note's Number, File or Name as
// its markers need, and a file appears only by FileName.
QString NoteText(const PlanNote& note, Language language) {
  switch (note.Kind) {
    // %1 is the car's number and %2 the picture file it lacks as a loose file.
    case PlanNoteKind::NoPreviewPicture: {
      const Trio text = {"Ohne Vorschaubild: Auto %1 hat sein Bild %2 nicht als einzelne Datei.",
                         "Added without a preview picture: car %1 has no loose picture file %2.",
                         "Ajoutée sans image d'aperçu : la voiture %1 n'a pas d'image %2 en fichier séparé."};
      return Fill(Pick(text, language), {N(note.Number), FileName(note.File)});
    }
    case PlanNoteKind::FileKept: {
      const Trio text = {"%1 bleibt erhalten: Auto %2 „%3“ verwendet die Datei.",
                         "%1 was kept: car %2 “%3” uses it.",
                         "%1 a été conservé : la voiture %2 « %3 » l'utilise."};
      return Fill(Pick(text, language), {FileName(note.File), N(note.Number), Utf8(note.Name)});
    }
    // %1 is the texture's name as the model gives it and %2 the model file that asks for it.
    case PlanNoteKind::TextureNotProvided: {
      const Trio text = {
          "Die Textur %1, die %2 verlangt, ist weder unter den Dateien des Autos noch einzeln in maps/: "
          "Das Spiel muss sie in seinen Archiven haben, sonst bleibt sie am Auto leer.",
          "The texture %1 that %2 asks for is neither among the car's files nor loose in maps/: the game "
          "must have it in its archives, or the car shows it blank.",
          "La texture %1 que demande %2 ne se trouve ni parmi les fichiers de la voiture ni en fichier "
          "séparé dans maps/ : le jeu doit l'avoir dans ses archives, sinon elle restera vide sur la "
          "voiture."};
      return Fill(Pick(text, language), {Utf8(note.Name), FileName(note.File)});
    }
    case PlanNoteKind::TextureNotNamed: {
      // A positive Number names the colour whose model ignores the file. Zero or less means no
      // single colour was meant, and the sentence speaks of every model of the car.
      if (note.Number > 0) {
        const Trio text = {
            "Die Datei %1 wurde wie gewünscht installiert, aber das Modell der Farbe %2 verwendet sie nicht.",
            "%1 was installed as asked, but the model of colour %2 does not name it.",
            "Le fichier %1 a été installé comme demandé, mais le modèle de la couleur %2 ne l'utilise pas."};
        return Fill(Pick(text, language), {FileName(note.File), N(note.Number)});
      }
      const Trio text = {
          "Die Datei %1 wurde wie gewünscht installiert, aber kein Modell des Autos verwendet sie.",
          "%1 was installed as asked, but no model of the car names it.",
          "Le fichier %1 a été installé comme demandé, mais aucun modèle de la voiture ne l'utilise."};
      return Fill(Pick(text, language), {FileName(note.File)});
    }
    case PlanNoteKind::TextureOffered: {
      // Said after the removal, when the player left it.
      const Trio text = {"Die Textur %1, die nur dieses Auto mitgebracht hat, bleibt erhalten.",
                         "The texture %1, which only this car brought, was kept.",
                         "La texture %1, que seule cette voiture avait apportée, a été conservée."};
      return Fill(Pick(text, language), {FileName(note.File)});
    }
    case PlanNoteKind::TextureRemoved: {
      const Trio text = {"Die Textur %1, die nur dieses Auto mitgebracht hat, wurde entfernt.",
                         "The texture %1, which only this car brought, was removed.",
                         "La texture %1, que seule cette voiture avait apportée, a été supprimée."};
      return Fill(Pick(text, language), {FileName(note.File)});
    }
    case PlanNoteKind::TextureKeptShared: {
      const Trio text = {
          "%1 bleibt erhalten: Das Auto mit dem Modell „%2“ wurde ebenfalls damit installiert.",
          "%1 was kept: the car with the model “%2” was installed with it too.",
          "%1 a été conservé : la voiture au modèle « %2 » a aussi été installée avec."};
      return Fill(Pick(text, language), {FileName(note.File), Utf8(note.Name)});
    }
    case PlanNoteKind::TextureKeptAsked: {
      const Trio text = {"%1 bleibt erhalten: Das Modell %2 verwendet die Datei.",
                         "%1 was kept: the model %2 uses it.", "%1 a été conservé : le modèle %2 l'utilise."};
      return Fill(Pick(text, language), {FileName(note.File), Utf8(note.Name)});
    }
    case PlanNoteKind::TextureKeptChanged: {
      const Trio text = {"%1 bleibt erhalten: Die Datei wurde seit dem Hinzufügen des Autos geändert.",
                         "%1 was kept: it changed since the car was added.",
                         "%1 a été conservé : le fichier a changé depuis l'ajout de la voiture."};
      return Fill(Pick(text, language), {FileName(note.File)});
    }
  }
  // A kind not handled above falls back to the file's name alone, so the note is never an empty
  // line.
  return FileName(note.File);
}

// Words one note of an export. Files appear relative to gameFolder through GameFileText instead of
// by bare name, so the player can find them in the game; notes with no file ignore gameFolder.
QString ExportNoteText(const ExportNote& note, const std::filesystem::path& gameFolder, Language language) {
  switch (note.Kind) {
    // %1 is the colour's number and %2 its second model file.
    case ExportNoteKind::ColourModelsDiffer: {
      const Trio text = {
          "Das zweite Modell %2 der Farbe %1 weicht vom ersten ab; der Bausatz enthält das erste, das beim "
          "Hinzufügen für beide installiert wird.",
          "Colour %1's second model %2 differs from its first; the kit carries the first, which the add "
          "installs as both.",
          "Le second modèle %2 de la couleur %1 diffère du premier ; le kit contient le premier, que l'ajout "
          "installe pour les deux."};
      return Fill(Pick(text, language), {N(note.Number), GameFileText(note.File, gameFolder)});
    }
    // This note takes no values; the driving bytes themselves are not shown.
    case ExportNoteKind::DrivingNotAChoice: {
      const Trio text = {
          "Die Fahrwerte im Fahrzeug-Datensatz entsprechen keiner der Auswahlmöglichkeiten; der Datensatz "
          "im Bausatz bringt sie unverändert mit.",
          "The vehicle record's driving bytes are none of the choices; the kit's record carries them as they "
          "are.",
          "Les octets de conduite de l'enregistrement du véhicule ne correspondent à aucun des choix ; "
          "l'enregistrement du kit les emporte tels quels."};
      return Pick(text, language);
    }
    // %1 is the name of the car whose shadow the kit borrows and %2 that car's model name.
    case ExportNoteKind::ShadowOfItsOwn: {
      const Trio text = {
          "Das Schattenmodell des Autos gehört keinem anderen Auto; der Bausatz leiht sich das von „%1“ "
          "(Modell „%2“).",
          "The car's shadow model is no other car's; the kit borrows that of “%1” (model “%2”).",
          "Le modèle d'ombre de la voiture n'appartient à aucune autre ; le kit emprunte celui de « %1 » "
          "(modèle « %2 »)."};
      return Fill(Pick(text, language), {Utf8(note.Name), Utf8(note.Model)});
    }
    // %1 is the manufacturer the kit gives the car and %2 that manufacturer's number.
    case ExportNoteKind::NoManufacturer: {
      const Trio text = {
          "Der Hersteller des Autos steht nicht im Menü; der Bausatz gibt ihm „%1“ (Nr. %2).",
          "The car's manufacturer is none of the menu's; the kit gives it “%1” (number %2).",
          "Le constructeur de la voiture n'est pas dans le menu ; le kit lui donne « %1 » (n° %2)."};
      return Fill(Pick(text, language), {Utf8(note.Name), N(note.Number)});
    }
    case ExportNoteKind::SeveralManufacturers: {
      const Trio text = {
          "Das Auto nennt mehrere Hersteller; der Bausatz gibt ihm den ersten, „%1“ (Nr. %2).",
          "The car names several manufacturers; the kit gives it the first, “%1” (number %2).",
          "La voiture nomme plusieurs constructeurs ; le kit lui donne le premier, « %1 » (n° %2)."};
      return Fill(Pick(text, language), {Utf8(note.Name), N(note.Number)});
    }
    case ExportNoteKind::ColourUnnamed: {
      const Trio text = {"Farbe %1 hat in den Texten des Spiels keinen Namen; der Bausatz nennt sie „%2“.",
                         "Colour %1 has no name in the game's texts; the kit names it “%2”.",
                         "La couleur %1 n'a pas de nom dans les textes du jeu ; le kit la nomme « %2 »."};
      return Fill(Pick(text, language), {N(note.Number), Utf8(note.Name)});
    }
    case ExportNoteKind::ColourNameCut: {
      const Trio text = {
          "Der Name der Farbe %1 ist länger, als ein Farbname sein darf; der Bausatz hat „%2“.",
          "Colour %1's name is longer than a colour name may be; the kit has “%2”.",
          "Le nom de la couleur %1 est plus long qu'un nom de couleur ne peut l'être ; le kit a « %2 »."};
      return Fill(Pick(text, language), {N(note.Number), Utf8(note.Name)});
    }
    case ExportNoteKind::ColourCountChanged: {
      const Trio text = {
          "Der Eintrag des Autos zählt %1 Farben; der Bausatz hat die, die er mitnehmen kann.",
          "The car's record counts %1 colours; the kit has those it can carry.",
          "L'enregistrement de la voiture compte %1 couleurs ; le kit a celles qu'il peut emporter."};
      return Fill(Pick(text, language), {N(note.Number)});
    }
    case ExportNoteKind::CarDataCut: {
      const Trio text = {
          "Zeile %1 der Fahrzeugdaten ist länger, als eine Zeile sein darf; der Bausatz hat ihren Anfang.",
          "Line %1 of the car's data is longer than a line may be; the kit has its start.",
          "La ligne %1 des données de la voiture est plus longue qu'une ligne ne peut l'être ; le kit en a "
          "le début."};
      return Fill(Pick(text, language), {N(note.Number)});
    }
    // %1 counts only the lines beyond six, so car data with eight lines reads "2 lines more than
    // six".
    case ExportNoteKind::CarDataLinesDropped: {
      const Trio text = {
          "Die Fahrzeugdaten haben %1 Zeilen mehr als sechs; der Bausatz lässt sie weg.",
          "The car's data has %1 lines more than six; the kit leaves them out.",
          "Les données de la voiture ont %1 lignes de plus que six ; le kit les laisse de côté."};
      return Fill(Pick(text, language), {N(note.Number)});
    }
    // %1 is the name the kit uses in place of the empty or broken one.
    case ExportNoteKind::CarNameChanged: {
      const Trio text = {"Der Name des Autos ist leer oder enthält ein Null-Byte; der Bausatz nennt es „%1“.",
                         "The car's name is empty or holds a zero byte; the kit names it “%1”.",
                         "Le nom de la voiture est vide ou contient un octet nul ; le kit la nomme « %1 »."};
      return Fill(Pick(text, language), {Utf8(note.Name)});
    }
    case ExportNoteKind::ExplosionRenamed: {
      const Trio text = {
          "Das Explosionsmodell „%1“ des Autos ist nicht nach seinem Modell benannt, und kein anderes Auto "
          "verwendet es; der Bausatz führt es unter dem Namen des Modells.",
          "The car's explosion model “%1” is not named after its model, and no other car uses it; the kit "
          "carries it under the model's name.",
          "Le modèle d'explosion « %1 » de la voiture ne porte pas le nom de son modèle, et aucune autre "
          "voiture ne l'utilise ; le kit l'emporte sous le nom du modèle."};
      return Fill(Pick(text, language), {Utf8(note.Name)});
    }
    case ExportNoteKind::NoPreviewPicture: {
      const Trio text = {
          "Das Vorschaubild %1 des Autos ist keine einzelne Datei (das Spiel hat es vielleicht in seinen "
          "Archiven); der Bausatz hat keines.",
          "The car's preview picture %1 is no loose file (the game may keep it packed); the kit has none.",
          "L'image d'aperçu %1 de la voiture n'est pas un fichier séparé (le jeu la garde peut-être dans ses "
          "archives) ; le kit n'en a pas."};
      return Fill(Pick(text, language), {GameFileText(note.File, gameFolder)});
    }
  }
  // An unlisted kind gives an empty string, so the caller gets no sentence for it.
  return {};
}

// Puts the field's label before the reason so the player sees which input it concerns; errors with
// no field come out as the bare reason. For example, an empty name for the second colour reads
// "Color 2, name of the color: The field is empty."
QString ReasonText(const ErrorInfo& info, Language language) {
  const QString reason = KindReason(info, language);
  // None means the error belongs to no input, so FieldLabel is never asked about None.
  if (info.Field.Input == InputField::None) return reason;
  // Both numbers are passed shifted to count from 1, and the label uses whichever ones it names.
  const QString label =
      Fill(Pick(FieldLabel(info.Field.Input), language), {N(info.Field.Index + 1), N(info.Field.Item + 1)});
  // French puts a space before the colon, as its typography asks; German and English do not.
  return label + (language == Language::French ? QStringLiteral(" : ") : QStringLiteral(": ")) + reason;
}

namespace {

// One of ours worded from its kind; anything else is a fault, shown as it is.
QString Reason(const std::exception& failure, Language language) {
  // Errors of the core's Error type, including any type derived from it, are worded from their
  // ErrorInfo.
  if (const auto* e = dynamic_cast<const Error*>(&failure)) return ReasonText(e->Info(), language);
  const Trio unexpected = {"Unerwarteter Fehler: %1", "Unexpected error: %1", "Erreur inattendue : %1"};
  // Any other exception shows its what() text, read as UTF-8 and left untranslated, inside an
  // unexpected-error sentence.
  return Pick(unexpected, language).arg(QString::fromUtf8(failure.what()));
}

}  // namespace

// Explains why nothing is open: not loaded gives the loading text, a refused load gives the
// refusal's reason, and a load with no refusal gives an empty string.
QString ClosedReason(bool loaded, const std::optional<ErrorInfo>& refusal, Language language) {
  if (!loaded) return TextFor(LoadingText::WhyNotLoaded, language);
  return refusal ? ReasonText(*refusal, language) : QString();
}

// Words a failed operation in lines: first what failed, then what became of the game folder,
// chosen by the exception's type. The two special types are tested first; anything else ends with
// the line that nothing was changed.
QString FailureText(const std::exception& failure, Language language) {
  // When the undo after a failure also failed, both reasons are shown, the first from Info() and
  // the second from UndoFailure(), and then the note that the next load offers recovery.
  if (const auto* e = dynamic_cast<const RollbackFailedError*>(&failure)) {
    const Trio undo = {"Das Rückgängigmachen ist ebenfalls gescheitert: %1", "Undoing it failed as well: %1",
                       "L'annulation a échoué elle aussi : %1"};
    // The window offers the recovery at the next load, which follows every operation.
    const Trio recovery = {
        "Der Spielordner muss wiederhergestellt werden: Beim erneuten Laden der Dateien lässt sich die "
        "Änderung rückgängig machen.",
        "The game folder needs recovery: loading the files again offers to undo the change.",
        "Le dossier du jeu doit être réparé : recharger les fichiers propose d'annuler la modification."};
    return ReasonText(e->Info(), language) + u'\n' +
           Pick(undo, language).arg(ReasonText(e->UndoFailure(), language)) + u'\n' +
           Pick(recovery, language);
  }
  // The change is in place but was not settled. The last line quotes the recovery choice with its
  // own text from RecoveryText, so the sentence and the offered choice always use the same words.
  if (dynamic_cast<const CommittedUnsettledError*>(&failure) != nullptr) {
    // The load that follows every operation offers to finish it.
    const Trio unsettled = {
        "Der Spielordner wurde geändert, aber nicht abgeschlossen: Das Laden der Dateien, das jetzt folgt, "
        "bietet an, den Vorgang zu Ende zu bringen; wählen Sie „%1“.",
        "The game folder was changed, but not settled: loading the files, which follows now, offers to "
        "finish the operation; choose “%1”.",
        "Le dossier du jeu a été modifié, mais pas remis en ordre : le chargement des fichiers, qui suit "
        "maintenant, propose d'achever l'opération ; choisissez « %1 »."};
    // The reason line still comes from Reason, so this error is worded from its info if it is an
    // Error, and from what() otherwise.
    return Reason(failure, language) + u'\n' +
           Pick(unsettled, language).arg(TextFor(RecoveryText::FinishOrUndo, language));
  }
  // Every other failure, an Error or not, gets its reason followed by the sentence that nothing
  // was changed.
  return Reason(failure, language) + u'\n' + Pick(NothingChanged(), language);
}

// Words a failed recovery. Like FailureText, it adds one line on the folder's state, chosen from
// the exception in a fixed order: refusals first, then a rollback, then anything else.
QString RecoveryFailureText(const std::exception& failure, Language language) {
  // Another run holding the folder is found before the first step, as a refusal is.
  const auto* error = dynamic_cast<const Error*>(&failure);
  // A preflight error, or an Error of kind FolderLocked, ends with the line that nothing was
  // changed. The locked folder is matched by its kind, not its type, so any Error carrying that
  // kind qualifies.
  if (dynamic_cast<const PreflightError*>(&failure) != nullptr ||
      (error != nullptr && error->Kind() == ErrorKind::FolderLocked))
    return Reason(failure, language) + u'\n' + Pick(NothingChanged(), language);
  // After a rollback, the last line says the tables are back as they were and the undo copies
  // remain.
  if (dynamic_cast<const RolledBackError*>(&failure) != nullptr) {
    const Trio putBack = {"Die Tabellen sind wieder wie zuvor; die Rückgängig-Kopien bleiben.",
                          "The tables were put back as they were; the undo copies stay.",
                          "Les tables ont été remises comme avant ; les copies d'annulation restent."};
    return Reason(failure, language) + u'\n' + Pick(putBack, language);
  }
  const Trio stopped = {
      "Die Wiederherstellung wurde angehalten; was übrig ist, bleibt für einen neuen Versuch beim nächsten "
      "Laden der Dateien.",
      "Recovery stopped; what is left stays for another try when the files are loaded again.",
      "La réparation s'est arrêtée ; ce qui reste est conservé pour un nouvel essai au prochain "
      "chargement des fichiers."};
  // Any other failure gets the line that recovery stopped and that what is left stays for another
  // try at the next load.
  return Reason(failure, language) + u'\n' + Pick(stopped, language);
}

}  // namespace vehiquo::app
