#include "app/texts/safety.h"

#include <QDateTime>
#include <QLocale>

#include <array>
#include <utility>

#include "core/format/pathtext.h"

namespace vehiquo::app {
namespace {

using Trio = std::array<const char*, 3>;

struct SafetyRow {
  SafetyText Key;
  Trio Text;
};

// German, English, French side by side, as in the other tables.
constexpr SafetyRow kSafetyTexts[] = {
    {SafetyText::Yes, {"Ja", "Yes", "Oui"}},
    {SafetyText::No, {"Nein", "No", "Non"}},
    {SafetyText::AndMore, {"und %1 weitere", "and %1 more", "et %1 autres"}},

    {SafetyText::DeleteTitle, {"Auto löschen?", "Delete car?", "Supprimer la voiture ?"}},
    {SafetyText::DeleteQuestion,
     {"Soll Auto %1 „%2“ aus dem Spiel gelöscht werden?", "Delete car %1 “%2” from the game?",
      "Supprimer la voiture %1 « %2 » du jeu ?"}},
    {SafetyText::DeleteFiles,
     {"Diese Dateien werden mit ihm gelöscht:", "These files are deleted with it:",
      "Ces fichiers sont supprimés avec elle :"}},
    {SafetyText::DeleteNoFiles,
     {"Es hat keine Modell-Dateien und kein Vorschaubild im Spielordner.",
      "It has no model files and no preview picture in the game folder.",
      "Elle n'a ni fichiers modèles ni image d'aperçu dans le dossier du jeu."}},
    {SafetyText::DeleteFileKept,
     {"%1 bleibt: Das Auto „%2“ verwendet die Datei.", "%1 stays: the car “%2” uses it.",
      "%1 est conservé : la voiture « %2 » l'utilise."}},
    {SafetyText::DeleteRenumbers,
     {"Die Autos danach rücken eine Nummer auf, ihre Vorschaubilder mit ihnen.",
      "The cars after it move up one number, their preview pictures with them.",
      "Les voitures suivantes avancent d'un numéro, avec leurs images d'aperçu."}},
    {SafetyText::DeleteBackups,
     {"Die Tabellen werden im jetzigen Zustand als Backups (*.bak) aufbewahrt, die gelöschten Dateien "
      "ebenso: „Backups zurückspielen…“ holt das Auto zurück.",
      "The tables as they are now are kept as backups (*.bak), and the deleted files with them: "
      "“Restore backups…” brings the car back.",
      "Les tables sont conservées dans leur état actuel comme sauvegardes (*.bak), les fichiers supprimés "
      "aussi : « Restaurer les sauvegardes… » ramène la voiture."}},
    {SafetyText::DeleteNoBackups,
     {"Es werden keine Backups erstellt („Backups erstellen“ ist aus).",
      "No backups are made (“Create backups” is off).",
      "Aucune sauvegarde n'est faite (« Créer une sauvegarde » est désactivé)."}},

    {SafetyText::ReplaceTitle, {"Dateien ersetzen?", "Replace files?", "Remplacer des fichiers ?"}},
    {SafetyText::ReplaceList,
     {"Diese Dateien liegen schon mit anderem Inhalt im Spielordner und können zu anderen Autos gehören:",
      "These files are already in the game folder with other content and may belong to other cars:",
      "Ces fichiers sont déjà dans le dossier du jeu avec un autre contenu et peuvent appartenir à "
      "d'autres voitures :"}},
    {SafetyText::ReplaceQuestion,
     {"Sollen sie durch die Dateien des neuen Autos ersetzt werden? Mit „Nein“ wird nichts hinzugefügt.",
      "Replace them with the new car's files? With “No” nothing is added.",
      "Les remplacer par les fichiers de la nouvelle voiture ? Avec « Non », rien n'est ajouté."}},

    {SafetyText::RecoveryTitle, {"Unterbrochener Vorgang", "Interrupted operation", "Opération interrompue"}},
    {SafetyText::JournalFound,
     {"Ein früherer Vorgang in diesem Spielordner wurde unterbrochen (der Rechner ging aus oder das "
      "Programm wurde beendet). Sein Protokoll %1 zeigt, wie weit er kam; daher lässt er sich abschließen "
      "oder rückgängig machen, und die Tabellen passen danach wieder zusammen.",
      "An earlier operation on this game folder was interrupted (the computer went down or the program "
      "was stopped). Its journal %1 tells how far it got, so it can be finished or undone, and the tables "
      "fit together again afterwards.",
      "Une opération précédente sur ce dossier de jeu a été interrompue (l'ordinateur s'est arrêté ou le "
      "programme a été fermé). Son journal %1 indique jusqu'où elle est allée : elle peut donc être "
      "achevée ou annulée, et les tables concordent de nouveau ensuite."}},
    {SafetyText::JournalChoices,
     {"„Abschließen oder rückgängig machen“ tut, was das Protokoll verlangt, und sagt danach, was es war.\n"
      "„So lassen“ ändert nichts und lädt die Dateien; Änderungen am Spiel bleiben gesperrt, bis der "
      "Vorgang abgeschlossen oder rückgängig gemacht ist.",
      "“Finish or undo” does what the journal calls for and says afterwards which it was.\n"
      "“Leave as it is” changes nothing and loads the files; changes to the game stay refused until the "
      "operation is finished or undone.",
      "« Achever ou annuler » fait ce que demande le journal et indique ensuite ce qu'il en a été.\n"
      "« Laisser tel quel » ne modifie rien et charge les fichiers ; toute modification du jeu reste "
      "refusée tant que l'opération n'est pas achevée ou annulée."}},
    {SafetyText::UndoCopiesFound,
     {"Hier liegen Rückgängig-Kopien von Tabellen ohne Protokoll: Ein früherer Vorgang wurde "
      "unterbrochen, und nichts sagt, welcher oder wann. Die Kopien können älter sein als die Tabellen:",
      "Undo copies of tables are here without a journal: an earlier operation was interrupted, and "
      "nothing tells which one or when. The copies may be older than the tables:",
      "Des copies d'annulation de tables sont là sans journal : une opération précédente a été "
      "interrompue, et rien n'indique laquelle ni quand. Les copies peuvent être plus anciennes que les "
      "tables :"}},
    {SafetyText::CopyDiffers,
     {"%1 vom %2: weicht von %3 ab", "%1 of %2: differs from %3", "%1 du %2 : diffère de %3"}},
    {SafetyText::CopySame,
     {"%1 vom %2: gleich wie %3", "%1 of %2: the same as %3", "%1 du %2 : identique à %3"}},
    {SafetyText::CopyTableMissing,
     {"%1 vom %2: %3 fehlt", "%1 of %2: %3 is missing", "%1 du %2 : %3 manque"}},
    {SafetyText::UndoCopyChoices,
     {"„Kopien verwenden“ holt jede Tabelle aus ihrer Kopie zurück (alle oder keine) und löscht dann die "
      "Kopien.\n"
      "„Kopien verwerfen“ löscht die Kopien; die Tabellen bleiben, wie sie sind.\n"
      "„So lassen“ ändert nichts und lädt die Dateien; Änderungen am Spiel bleiben gesperrt, bis die Wahl "
      "getroffen ist.",
      "“Use the copies” puts every table back from its copy (all of them or none), then deletes the "
      "copies.\n"
      "“Discard the copies” deletes the copies; the tables stay as they are.\n"
      "“Leave as it is” changes nothing and loads the files; changes to the game stay refused until you "
      "have chosen.",
      "« Utiliser les copies » remet chaque table à partir de sa copie (toutes ou aucune), puis supprime "
      "les copies.\n"
      "« Supprimer les copies » supprime les copies ; les tables restent telles quelles.\n"
      "« Laisser tel quel » ne modifie rien et charge les fichiers ; toute modification du jeu reste "
      "refusée tant que le choix n'est pas fait."}},
    {SafetyText::FinishOrUndo,
     {"Abschließen oder rückgängig machen", "Finish or undo", "Achever ou annuler"}},
    {SafetyText::UseCopies, {"Kopien verwenden", "Use the copies", "Utiliser les copies"}},
    {SafetyText::DiscardCopies, {"Kopien verwerfen", "Discard the copies", "Supprimer les copies"}},
    {SafetyText::LeaveAsItIs, {"So lassen", "Leave as it is", "Laisser tel quel"}},
    {SafetyText::RecoveredTitle,
     {"Spielordner wiederhergestellt", "Game folder recovered", "Dossier du jeu réparé"}},
    {SafetyText::RecoveredRolledBack,
     {"Der unterbrochene Vorgang wurde rückgängig gemacht: Die Tabellen sind wie vor ihm.",
      "The interrupted operation was undone: the tables are as they were before it.",
      "L'opération interrompue a été annulée : les tables sont comme avant elle."}},
    {SafetyText::RecoveredCompleted,
     {"Der unterbrochene Vorgang war schon vollständig geschrieben; er wurde abgeschlossen, und seine "
      "übrigen Kopien wurden entfernt.",
      "The interrupted operation had already been written completely; it was finished and its leftover "
      "copies were removed.",
      "L'opération interrompue avait déjà été entièrement écrite ; elle a été achevée et ses copies "
      "restantes ont été supprimées."}},
    {SafetyText::RecoveredRestored,
     {"Die Tabellen wurden aus ihren Rückgängig-Kopien zurückgeholt; die Kopien wurden gelöscht.",
      "The tables were put back from their undo copies; the copies were deleted.",
      "Les tables ont été remises à partir de leurs copies d'annulation ; les copies ont été supprimées."}},
    {SafetyText::RecoveredDiscarded,
     {"Die Rückgängig-Kopien wurden gelöscht; die Tabellen sind unverändert.",
      "The undo copies were deleted; the tables are as they were.",
      "Les copies d'annulation ont été supprimées ; les tables sont inchangées."}},
    {SafetyText::RecoveryFailedTitle,
     {"Wiederherstellung gescheitert", "Recovery failed", "Échec de la réparation"}},
    {SafetyText::RecoveryFailed,
     {"Der Spielordner konnte nicht wiederhergestellt werden.", "The game folder could not be recovered.",
      "Le dossier du jeu n'a pas pu être réparé."}},
    {SafetyText::JournalUnusable,
     {"Ein früherer Vorgang in diesem Spielordner wurde unterbrochen, aber sein Protokoll %1 lässt sich hier "
      "nicht verwenden: %2",
      "An earlier operation on this game folder was interrupted, but its journal %1 cannot be used here: %2",
      "Une opération précédente sur ce dossier de jeu a été interrompue, mais son journal %1 ne peut pas "
      "être utilisé ici : %2"}},
    {SafetyText::ForgetList,
     {"„Protokoll vergessen“ löscht diese Dateien; die Tabellen bleiben, wie sie sind:",
      "“Forget the journal” deletes these files; the tables stay as they are:",
      "« Oublier le journal » supprime ces fichiers ; les tables restent telles quelles :"}},
    {SafetyText::ForgetChoices,
     {"„So lassen“ ändert nichts und lädt die Dateien; Änderungen am Spiel bleiben gesperrt, bis das "
      "Protokoll vergessen ist.",
      "“Leave as it is” changes nothing and loads the files; changes to the game stay refused until the "
      "journal is forgotten.",
      "« Laisser tel quel » ne modifie rien et charge les fichiers ; toute modification du jeu reste "
      "refusée tant que le journal n'est pas oublié."}},
    {SafetyText::ForgetJournal, {"Protokoll vergessen", "Forget the journal", "Oublier le journal"}},
    {SafetyText::CopiesUnusable,
     {"„Kopien verwenden“ wird nicht angeboten, denn damit wären die Tabellen beschädigt: %1",
      "“Use the copies” is not offered, as the tables would then be damaged: %1",
      "« Utiliser les copies » n'est pas proposé, car les tables seraient alors endommagées : %1"}},
    {SafetyText::KeepDamagedTables,
     {"Die Tabellen sind beschädigt, so wie sie jetzt sind: %1\n\nTrotzdem fortfahren? Sie bleiben "
      "beschädigt, und das Spiel startet damit womöglich nicht.",
      "The tables are damaged as they are now: %1\n\nGo on all the same? They stay damaged, and the game "
      "may not start with them.",
      "Les tables sont endommagées telles qu'elles sont : %1\n\nContinuer quand même ? Elles restent "
      "endommagées, et le jeu risque de ne pas démarrer avec elles."}},
    {SafetyText::RecoveredForgotten,
     {"Das Protokoll und die Reste seines Vorgangs wurden gelöscht; die Tabellen sind unverändert.",
      "The journal and the leftovers of its operation were deleted; the tables are as they were.",
      "Le journal et les restes de son opération ont été supprimés ; les tables sont inchangées."}},
    {SafetyText::RecoveredMoved,
     {"Das Protokoll wurde für diesen Ordner geschrieben, als er unter %1 lag; jede Datei, die es nennt, "
      "enthält hier, was es festgehalten hat, daher wurde der Vorgang hier zu Ende gebracht.",
      "The journal was written for this folder when it was at %1; every file it names holds here what it "
      "recorded, so the operation was settled here.",
      "Le journal a été écrit pour ce dossier quand il se trouvait à %1 ; chaque fichier qu'il nomme "
      "contient ici ce qu'il a consigné, l'opération a donc été réglée ici."}},

    {SafetyText::RestoreTitle, {"Backups zurückspielen", "Restore backups", "Restaurer les sauvegardes"}},
    {SafetyText::RestoreQuestion,
     {"Sollen diese Tabellen aus ihren Backups zurückgespielt werden?",
      "Put these tables back from their backups?", "Remettre ces tables à partir de leurs sauvegardes ?"}},
    {SafetyText::RestoreTable, {"%1 aus %2 vom %3", "%1 from %2 of %3", "%1 depuis %2 du %3"}},
    {SafetyText::RestoreSame,
     {"%1 enthält schon %2 vom %3", "%1 already holds %2 of %3", "%1 contient déjà %2 du %3"}},
    {SafetyText::RestoreKeepsNow,
     {"Die Tabellen im jetzigen Zustand werden die neuen Backups: Erneutes Zurückspielen macht dies "
      "rückgängig.",
      "The tables as they are now become the new backups: restoring the backups again undoes this.",
      "Les tables dans leur état actuel deviennent les nouvelles sauvegardes : restaurer à nouveau les "
      "sauvegardes annule cette opération."}},
    {SafetyText::RestoredTitle, {"Backups zurückgespielt", "Backups restored", "Sauvegardes restaurées"}},
    {SafetyText::Restored,
     {"Die Tabellen wurden aus ihren Backups zurückgespielt. Die Tabellen von vorher sind jetzt die "
      "Backups (*.bak): Erneutes Zurückspielen macht dies rückgängig.",
      "The tables were put back from their backups. The tables as they were before are now the backups "
      "(*.bak): restoring again undoes this.",
      "Les tables ont été remises à partir de leurs sauvegardes. Les tables d'avant sont maintenant les "
      "sauvegardes (*.bak) : restaurer à nouveau annule cette opération."}},
    {SafetyText::RestoreFailedTitle,
     {"Backups nicht zurückgespielt", "Backups not restored", "Sauvegardes non restaurées"}},
    {SafetyText::RestoreFailed,
     {"Die Backups konnten nicht zurückgespielt werden.", "The backups could not be restored.",
      "Les sauvegardes n'ont pas pu être restaurées."}},

    {SafetyText::RestoreFilePutBack, {"%1 kommt zurück", "%1 comes back", "%1 revient"}},
    {SafetyText::RestoreFileRemoved,
     {"%1, vom letzten Lauf hinzugefügt, wird entfernt", "%1, added by the last run, is removed",
      "%1, ajouté par la dernière exécution, est supprimé"}},
    {SafetyText::RestoreFileRenamedBack,
     {"%2 heißt wieder %1", "%2 gets its old name %1 back", "%2 reprend son ancien nom %1"}},
    {SafetyText::RestoreFileKeptChanged,
     {"%1 wurde seit dem letzten Lauf geändert und bleibt, wie es ist",
      "%1 has changed since the last run and stays as it is",
      "%1 a changé depuis la dernière exécution et reste tel quel"}},
    {SafetyText::RestoreFileKeptOccupied,
     {"%1 ist durch eine andere Datei belegt und bleibt, wie es ist; die gesicherte Datei kommt nicht zurück",
      "%1 is taken by another file and stays as it is; the kept file does not come back",
      "%1 est occupé par un autre fichier et reste tel quel ; le fichier conservé ne revient pas"}},
    {SafetyText::RestoreOlderBackup,
     {"%1 vom %2 ist älter als die Backups des letzten Laufs und bleibt unberührt",
      "%1 of %2 is older than the last run's backups and is left alone",
      "%1 du %2 est plus ancienne que les sauvegardes de la dernière exécution et reste intacte"}},
    {SafetyText::RestoreWithoutSet,
     {"Diese Backups stammen von einer älteren Vehiquo-Version: Nichts verrät, welche Dateien ihr Lauf "
      "geändert hat, daher kommen nur die Tabellen zurück.",
      "These backups were made by an older Vehiquo: nothing says which files their run changed, so only "
      "the tables come back.",
      "Ces sauvegardes viennent d'une version plus ancienne de Vehiquo : rien n'indique quels fichiers leur "
      "exécution a changés, seules les tables sont donc remises."}},

    {SafetyText::CheckTitle, {"Spielordner prüfen", "Check game folder", "Vérifier le dossier du jeu"}},
    {SafetyText::CheckSummary,
     {"%1 Tabellen geprüft. Schäden: %2, Hinweise: %3.", "%1 tables checked. Damage: %2, notes: %3.",
      "%1 tables vérifiées. Dommages : %2, remarques : %3."}},
    {SafetyText::CheckHealthy,
     {"Keine Schäden: Der Spielordner kann geändert werden.", "No damage: the game folder can be changed.",
      "Aucun dommage : le dossier du jeu peut être modifié."}},
    {SafetyText::CheckDamaged,
     {"Der Spielordner ist beschädigt; beschädigte Tabellen werden nicht geändert.",
      "The game folder is damaged; damaged tables are not changed.",
      "Le dossier du jeu est endommagé ; les tables endommagées ne sont pas modifiées."}},
    {SafetyText::CheckNotAGame,
     {"%1 ist kein Spielordner: tables/version.txt fehlt.",
      "%1 is not a game folder: tables/version.txt is missing.",
      "%1 n'est pas un dossier de jeu : tables/version.txt est introuvable."}},
    {SafetyText::FindingDamage, {"Schaden", "Damage", "Dommage"}},
    {SafetyText::FindingNote, {"Hinweis", "Note", "Remarque"}},
    {SafetyText::NoteVehicleUnresolved,
     {"Kein Fahrzeugeintrag trägt den Modellnamen der Autos %1.",
      "No vehicle record has the model name of cars %1.",
      "Aucun enregistrement de véhicule ne porte le nom de modèle des voitures %1."}},
    {SafetyText::NoteModelFilesNotLoose,
     {"Die Modell-Dateien der Autos %1 liegen nicht einzeln in models (das Spiel kann sie gepackt haben).",
      "The model files of cars %1 are not loose files in models (the game may keep them packed).",
      "Les fichiers modèles des voitures %1 ne sont pas des fichiers séparés dans models (le jeu peut les "
      "garder dans une archive)."}},
    {SafetyText::NotePreviewNotLoose,
     {"Die Vorschaubilder der Autos %1 liegen nicht einzeln in maps (das Spiel kann sie gepackt haben).",
      "The preview pictures of cars %1 are not loose files in maps (the game may keep them packed).",
      "Les images d'aperçu des voitures %1 ne sont pas des fichiers séparés dans maps (le jeu peut les "
      "garder dans une archive)."}},
    {SafetyText::NoteNamesDiffer,
     {"Die Enzyklopädie nennt die Autos %1 anders als der Autoindex.",
      "The encyclopedia names cars %1 otherwise than the car index.",
      "L'encyclopédie nomme les voitures %1 autrement que l'index des voitures."}},
    {SafetyText::NoteBackup, {"Backup vom %1.", "Backup of %1.", "Sauvegarde du %1."}},
    {SafetyText::NoteBackupUnclaimed,
     {"Backup vom %1, älter als der Backup-Satz des letzten Laufs: Zurückspielen lässt es unberührt.",
      "Backup of %1, older than the last run's backup set: restoring leaves it alone.",
      "Sauvegarde du %1, plus ancienne que le jeu de sauvegardes de la dernière exécution : la restauration "
      "la laisse intacte."}},
    {SafetyText::Copy, {"Kopieren", "Copy", "Copier"}},
    {SafetyText::Close, {"Schließen", "Close", "Fermer"}},
    {SafetyText::LoadDamagedTitle, {"Beschädigte Tabellen", "Damaged tables", "Tables endommagées"}},
    {SafetyText::LoadDamaged,
     {"Diese Tabellen sind beschädigt. Sie werden gezeigt, soweit sie lesbar sind, aber kein Vorgang "
      "schreibt sie:",
      "These tables are damaged. They are shown as far as they can be read, but no operation writes them:",
      "Ces tables sont endommagées. Elles sont affichées dans la mesure où elles sont lisibles, mais aucune "
      "opération ne les écrit :"}},
    {SafetyText::HelpNotOpenedTitle, {"Hilfe nicht geöffnet", "Help not opened", "Aide non ouverte"}},
    {SafetyText::HelpNotOpened,
     {"Kein Programm konnte die Hilfe öffnen. Sie liegt hier:\n%1",
      "No program could open the help. It is here:\n%1",
      "Aucun programme n'a pu ouvrir l'aide. Elle se trouve ici :\n%1"}},
    {SafetyText::OpenCarTitle, {"Auto öffnen", "Open car", "Ouvrir une voiture"}},
    {SafetyText::OpenCarFilter,
     {"Auto-Manifest (*.json)", "Car manifest (*.json)", "Manifeste de voiture (*.json)"}},
    {SafetyText::ManifestRefused,
     {"Das Auto aus „%1“ lässt sich nicht öffnen: %2", "The car from “%1” cannot be opened: %2",
      "La voiture de « %1 » ne peut pas être ouverte : %2"}},
    {SafetyText::ManifestFieldRefused,
     {"Das Auto aus „%1“ lässt sich nicht öffnen.\n\nFeld „%2“: %3",
      "The car from “%1” cannot be opened.\n\nField “%2”: %3",
      "La voiture de « %1 » ne peut pas être ouverte.\n\nChamp « %2 » : %3"}},
    {SafetyText::ManifestNotAManifest,
     {"Die Datei ist nicht lesbar, zu groß oder kein Auto-Manifest im JSON-Format.",
      "the file cannot be read, is too large or is no car manifest in JSON.",
      "le fichier est illisible, trop grand ou n'est pas un manifeste de voiture en JSON."}},
    {SafetyText::ManifestRequired, {"fehlt.", "is missing.", "manque."}},
    {SafetyText::ManifestWrongType,
     {"hat die falsche Art von Wert (Text, Zahl, Liste oder Objekt).",
      "has the wrong kind of value (text, number, list or object).",
      "a un type de valeur incorrect (texte, nombre, liste ou objet)."}},
    {SafetyText::ManifestUnknownField,
     {"ist kein Feld eines Auto-Manifests.", "is no field of a car manifest.",
      "n'est pas un champ d'un manifeste de voiture."}},
    {SafetyText::ManifestEmpty, {"darf nicht leer sein.", "must not be empty.", "ne doit pas être vide."}},
    {SafetyText::ManifestTooLong,
     {"ist zu lang; höchstens %1 Zeichen passen.", "is too long; at most %1 characters fit.",
      "est trop long ; %1 caractères au plus tiennent."}},
    {SafetyText::ManifestNotInCodePage,
     {"enthält ein Zeichen, das die Texte des Spiels nicht aufnehmen können.",
      "holds a character that the game's texts cannot hold.",
      "contient un caractère que les textes du jeu ne peuvent pas contenir."}},
    {SafetyText::ManifestForbiddenCharacter,
     {"enthält ein Zeichen, das hier nicht erlaubt ist.", "holds a character that is not allowed here.",
      "contient un caractère qui n'est pas permis ici."}},
    {SafetyText::ManifestOutsideFolder,
     {"„%1“ liegt nicht im Ordner des Manifests.", "“%1” does not lie in the manifest's folder.",
      "« %1 » ne se trouve pas dans le dossier du manifeste."}},
    {SafetyText::ManifestFileMissing,
     {"Die Datei „%1“ gibt es nicht.", "the file “%1” does not exist.", "le fichier « %1 » n'existe pas."}},
    {SafetyText::ManifestNotAFile,
     {"„%1“ ist keine Datei.", "“%1” is not a file.", "« %1 » n'est pas un fichier."}},
    {SafetyText::ManifestWrongCount,
     {"hat zu viele oder zu wenige Einträge.", "has too many or too few entries.",
      "a trop ou trop peu d'entrées."}},
    {SafetyText::ManifestOutOfRange,
     {"Die Nummer %1 gibt es im geladenen Spiel nicht.", "the number %1 does not exist in the loaded game.",
      "le numéro %1 n'existe pas dans le jeu chargé."}},
    {SafetyText::ManifestNoSuchName,
     {"Im geladenen Spiel heißt nichts „%1“.", "nothing in the loaded game is named “%1”.",
      "rien dans le jeu chargé ne s'appelle « %1 »."}},
    {SafetyText::ManifestAmbiguous,
     {"„%1“ nennt mehrere Einträge; bitte die Nummer angeben.",
      "“%1” names several entries; give the number instead.",
      "« %1 » désigne plusieurs entrées ; indiquez plutôt le numéro."}},
    {SafetyText::ManifestNotAChoice,
     {"„%1“ ist keiner der erlaubten Werte.", "“%1” is none of the allowed values.",
      "« %1 » n'est aucune des valeurs permises."}},
    {SafetyText::OpenedCarToCorrect,
     {"Das Auto aus „%1“ steht im Assistenten, aber so kann es nicht hinzugefügt werden:\n\n%2",
      "The car from “%1” is in the wizard, but it cannot be added as it is:\n\n%2",
      "La voiture de « %1 » est dans l'assistant, mais elle ne peut pas être ajoutée telle quelle :\n\n%2"}},
    {SafetyText::WhyNotLoaded,
     {"Zuerst die Dateien des Spiels laden.", "Load the game's files first.",
      "Chargez d'abord les fichiers du jeu."}},
    {SafetyText::WhyNoTables,
     {"In diesem Ordner fehlen Tabellen des Spiels (tables/version.txt und die Tabellen, die sie nennt).",
      "This folder lacks tables of the game (tables/version.txt and the tables it names).",
      "Il manque à ce dossier des tables du jeu (tables/version.txt et les tables qu'il nomme)."}},
    {SafetyText::WhyNoExplosion,
     {"Zuerst die Datei des Explosionsmodells wählen.", "Choose the explosion model file first.",
      "Choisissez d'abord le fichier du modèle d'explosion."}},
};

constexpr qsizetype kListedNames = 10;

}  // namespace

QString SafetyTextFor(SafetyText text, Language language) {
  for (const SafetyRow& row : kSafetyTexts)
    if (row.Key == text) return QString::fromUtf8(row.Text[static_cast<std::size_t>(language)]);
  return {};
}

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString ManifestErrorText(const manifest::ManifestError& error, const std::filesystem::path& file,
                          Language language) {
  using manifest::ManifestProblem;
  static constexpr std::pair<ManifestProblem, SafetyText> kProblems[] = {
      {ManifestProblem::NotAManifest, SafetyText::ManifestNotAManifest},
      {ManifestProblem::Required, SafetyText::ManifestRequired},
      {ManifestProblem::WrongType, SafetyText::ManifestWrongType},
      {ManifestProblem::UnknownField, SafetyText::ManifestUnknownField},
      {ManifestProblem::Empty, SafetyText::ManifestEmpty},
      {ManifestProblem::TooLong, SafetyText::ManifestTooLong},
      {ManifestProblem::NotInCodePage, SafetyText::ManifestNotInCodePage},
      {ManifestProblem::ForbiddenCharacter, SafetyText::ManifestForbiddenCharacter},
      {ManifestProblem::OutsideFolder, SafetyText::ManifestOutsideFolder},
      {ManifestProblem::FileMissing, SafetyText::ManifestFileMissing},
      {ManifestProblem::NotAFile, SafetyText::ManifestNotAFile},
      {ManifestProblem::WrongCount, SafetyText::ManifestWrongCount},
      {ManifestProblem::OutOfRange, SafetyText::ManifestOutOfRange},
      {ManifestProblem::NoSuchName, SafetyText::ManifestNoSuchName},
      {ManifestProblem::Ambiguous, SafetyText::ManifestAmbiguous},
      {ManifestProblem::NotAChoice, SafetyText::ManifestNotAChoice},
  };
  SafetyText problem = SafetyText::ManifestNotAManifest;
  for (const auto& [kind, text] : kProblems)
    if (kind == error.Problem()) problem = text;
  QString reason = SafetyTextFor(problem, language);
  if (reason.contains(QStringLiteral("%1"))) reason = reason.arg(QString::fromStdString(error.Value()));
  if (error.Field().empty())
    return SafetyTextFor(SafetyText::ManifestRefused, language).arg(FileNameText(file), reason);
  return SafetyTextFor(SafetyText::ManifestFieldRefused, language)
      .arg(FileNameText(file), QString::fromStdString(error.Field()), reason);
}

QString FileNameText(const std::filesystem::path& file) {
  return FromUtf8(PathText(file.filename()));
}

QString GameFileText(const std::filesystem::path& file, const std::filesystem::path& gameFolder) {
  return FromUtf8(GameFileName(file, gameFolder));
}

QString NameList(const QStringList& names, Language language) {
  const qsizetype shown = names.size() <= kListedNames ? names.size() : kListedNames - 1;
  QString list;
  for (qsizetype i = 0; i < shown; ++i) list += QStringLiteral("\n    ") + names[i];
  if (shown < names.size())
    list += QStringLiteral("\n    ") + SafetyTextFor(SafetyText::AndMore, language).arg(names.size() - shown);
  return list;
}

QString FileDateText(std::chrono::system_clock::time_point time, Language language) {
  const LanguageTexts& texts = TextsFor(language);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
  // The C locale gives "AM"/"PM" whatever the machine's locale is.
  return QLocale::c().toString(QDateTime::fromSecsSinceEpoch(seconds),
                               texts.DateFormat + u' ' + texts.TimeFormat);
}

}  // namespace vehiquo::app
