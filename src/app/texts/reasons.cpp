#include "app/texts/reasons.h"

#include <QDir>

#include <array>
#include <initializer_list>

#include "app/texts/safety.h"
#include "core/change/recovery.h"

namespace vehiquo::app {
namespace {

using Trio = std::array<const char*, 3>;

QString Pick(const Trio& text, Language language) {
  return QString::fromUtf8(text[static_cast<std::size_t>(language)]);
}

QString FileName(const std::filesystem::path& file) {
  return FileNameText(file);
}

// Puts args[n - 1] in place of %n, in one pass, so an argument that itself holds "%2"
// stays as it is; a number with no argument stays too.
QString Fill(const QString& text, std::initializer_list<QString> args) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype n = i + 1 < text.size() ? text[i + 1].digitValue() : -1;
    if (text[i] == u'%' && n >= 1 && n <= static_cast<qsizetype>(args.size())) {
      out += *(args.begin() + (n - 1));
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

QString N(std::int64_t value) {
  return QString::number(value);
}

QString Utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The wizard's and the panels' own labels; colours and files count from 1 here.
Trio FieldLabel(InputField input) {
  switch (input) {
    case InputField::None:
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
      return {"Farbe %1, Name der Farbe", "Color %1, name of the color", "Couleur %1, nom de la couleur"};
    case InputField::ColourModel:
      return {"Farbe %1, Modell-Datei", "Color %1, model file", "Couleur %1, fichier modèle"};
    case InputField::ColourTexture:
      return {"Farbe %1, Textur-Datei %2", "Color %1, texture file %2", "Couleur %1, fichier texture %2"};
    case InputField::CommonTexture:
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
      return {"Fahrzeugdaten, Zeile %1", "Car data, line %1", "Données techniques, ligne %1"};
    case InputField::ManufacturerName:
      return {"Neuer Hersteller", "New manufacturer", "Nouveau constructeur"};
  }
  return {"", "", ""};
}

// %1 the file's name, %2 the other name.
Trio FileActionText(FileAction action) {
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
    case FileAction::Injected:
      return {"Ein Test hat den Schritt an %1 scheitern lassen.", "A test made the step on %1 fail.",
              "Un test a fait échouer l'étape sur %1."};
  }
  return {"%1", "%1", "%1"};
}

// %1 Number (or Count where there is no number), %2 Count or Limit, %3 Limit; see KindArguments.
Trio KindText(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Format:
      return {"Die Datei %1 entspricht nicht ihrem Format.", "The file %1 does not follow its format.",
              "Le fichier %1 ne respecte pas son format."};
    case ErrorKind::FileAccess:
      break;  // worded by the file action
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
    case ErrorKind::FilesWouldBeReplaced:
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
    case ErrorKind::Unexpected:
      return {"Unerwarteter Fehler (%1).", "Unexpected failure (%1).", "Erreur inattendue (%1)."};
    case ErrorKind::ForeignJournal:
      return {"Das Protokoll %1 gehört zu einem anderen Ordner oder nennt Dateien außerhalb davon.",
              "The journal %1 belongs to another folder or names files outside it.",
              "Le journal %1 appartient à un autre dossier ou nomme des fichiers hors de celui-ci."};
    case ErrorKind::FolderMissing:
      return {"Den Ordner %1 gibt es nicht.", "The folder %1 does not exist.", "Le dossier %1 n'existe pas."};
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
  return {"%1", "%1", "%1"};
}

QString KindReason(const ErrorInfo& info, Language language) {
  const QString text = Pick(KindText(info.Kind), language);
  switch (info.Kind) {
    case ErrorKind::FileAccess:
      return Fill(Pick(FileActionText(info.Action), language), {FileName(info.File), Utf8(info.Name)});
    case ErrorKind::InvalidUtf8:
      return Fill(
          text,
          {QStringLiteral("0x%1").arg(static_cast<uint>(info.Character), 2, 16, QLatin1Char('0')).toUpper(),
           N(info.Number)});
    case ErrorKind::Unencodable:
      return Fill(text, {Utf8(info.Name), QString::fromStdString(CodePointLabel(info.Character)),
                         N(info.CodePageNumber)});
    case ErrorKind::RegistryValueType:
      return Fill(text, {Utf8(info.Name)});
    case ErrorKind::NameHasCharacter:
      return Fill(text, {QString(QChar(static_cast<char16_t>(info.Character)))});
    case ErrorKind::NoSuchCar:
      return Fill(text, {N(info.Number), N(info.Count)});
    case ErrorKind::NoSuchManufacturer:
    case ErrorKind::NoSuchVehicle:
    case ErrorKind::ManufacturerBeyondMask:
    case ErrorKind::NoEncyclopediaRecord:
      return Fill(text, {N(info.Number)});
    case ErrorKind::ReservedName:
      return Fill(text, {Utf8(info.Name)});
    case ErrorKind::ManufacturerNameTaken:
    case ErrorKind::ModelNameTaken:
      return Fill(text, {N(info.Number), Utf8(info.Name)});
    case ErrorKind::ModelNameOfVehicle:
      return Fill(text, {N(info.Number)});
    case ErrorKind::ModelNameShared:
      return Fill(text, {N(info.Number), Utf8(info.Name), N(info.Count)});
    case ErrorKind::VehicleRecordsAmbiguous:
      return Fill(text, {N(info.Number), N(info.Count)});
    case ErrorKind::FilesWouldBeReplaced:
      if (info.Count <= 1) {
        const Trio one = {"Die vorhandene Datei %1 hat einen anderen Inhalt und würde ersetzt.",
                          "The existing file %1 holds other content and would be replaced.",
                          "Le fichier existant %1 a un autre contenu et serait remplacé."};
        return Fill(Pick(one, language), {FileName(info.File)});
      }
      return Fill(text, {FileName(info.File), N(info.Count - 1)});
    case ErrorKind::BackupMissing:
      return Fill(text, {FileName(info.File), Utf8(info.Name)});
    case ErrorKind::Unexpected:
      return Fill(text, {Utf8(info.Text)});
    case ErrorKind::FileTooLarge:
    case ErrorKind::NotEnoughSpace:
      return Fill(text, {FileName(info.File), N(info.Count), N(info.Limit)});
    case ErrorKind::PartialRecord:
      return Fill(text, {FileName(info.File), N(info.Count), N(info.Limit), N(info.Number)});
    case ErrorKind::CarCountsDisagree:
    case ErrorKind::TrailingBytes:
      return Fill(text, {FileName(info.File), N(info.Count), N(info.Limit)});
    case ErrorKind::VehicleCountWrong:
    case ErrorKind::TextOffsetWrong:
    case ErrorKind::TextUnterminated:
    case ErrorKind::ManufacturerBeyondMenu:
      return Fill(text, {FileName(info.File), N(info.Number), N(info.Count), N(info.Limit)});
    case ErrorKind::SourcesCollide:
      return Fill(text, {QDir::toNativeSeparators(QString::fromStdU16String(info.File.u16string())),
                         QDir::toNativeSeparators(Utf8(info.Name))});
    case ErrorKind::TextureIsPreviewName:
      return Fill(text, {Utf8(info.Name)});
    case ErrorKind::TooLong:
    case ErrorKind::VehicleTooShort:
    case ErrorKind::ColourCount:
    case ErrorKind::TooManyTextures:
    case ErrorKind::RecordSizesDisagree:
    case ErrorKind::ManufacturerMenuFull:
      return Fill(text, {N(info.Count), N(info.Limit)});
    default:
      // Kinds about a file name it as %1; the others have no placeholder.
      return Fill(text, {FileName(info.File)});
  }
}

Trio NothingChanged() {
  return {"Es wurde nichts geändert.", "Nothing was changed.", "Rien n'a été modifié."};
}

}  // namespace

QString NoteText(const PlanNote& note, Language language) {
  switch (note.Kind) {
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
  }
  return FileName(note.File);
}

QString ReasonText(const ErrorInfo& info, Language language) {
  const QString reason = KindReason(info, language);
  if (info.Field.Input == InputField::None) return reason;
  const QString label =
      Fill(Pick(FieldLabel(info.Field.Input), language), {N(info.Field.Index + 1), N(info.Field.Item + 1)});
  return label + (language == Language::French ? QStringLiteral(" : ") : QStringLiteral(": ")) + reason;
}

namespace {

// One of ours worded from its kind; anything else is a fault, shown as it is.
QString Reason(const std::exception& failure, Language language) {
  if (const auto* e = dynamic_cast<const Error*>(&failure)) return ReasonText(e->Info(), language);
  const Trio unexpected = {"Unerwarteter Fehler: %1", "Unexpected error: %1", "Erreur inattendue : %1"};
  return Pick(unexpected, language).arg(QString::fromUtf8(failure.what()));
}

}  // namespace

QString ClosedReason(bool loaded, const std::optional<ErrorInfo>& refusal, Language language) {
  if (!loaded) return SafetyTextFor(SafetyText::WhyNotLoaded, language);
  return refusal ? ReasonText(*refusal, language) : QString();
}

QString FailureText(const std::exception& failure, Language language) {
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
  return Reason(failure, language) + u'\n' + Pick(NothingChanged(), language);
}

QString RecoveryFailureText(const std::exception& failure, Language language) {
  // Another run holding the folder is found before the first step, as a refusal is.
  const auto* error = dynamic_cast<const Error*>(&failure);
  if (dynamic_cast<const PreflightError*>(&failure) != nullptr ||
      (error != nullptr && error->Kind() == ErrorKind::FolderLocked))
    return Reason(failure, language) + u'\n' + Pick(NothingChanged(), language);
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
  return Reason(failure, language) + u'\n' + Pick(stopped, language);
}

}  // namespace vehiquo::app
