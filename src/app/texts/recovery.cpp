/*
 * Gives every RecoveryText key its wording in the interface language, for the screens that offer
 * to finish, undo or forget an interrupted operation and report how that went. All wordings sit in
 * one constant table, one row per key, with the German, English and French texts in one row.
 * TextFor finds the row for a key, takes the column picked by the language, and turns those UTF-8
 * bytes into a QString. Texts with %1, %2 or %3 keep those markers as they are; the caller fills
 * them in afterwards, for example with a journal's file name or the date of an undo copy.
 */
#include "app/texts/recovery.h"

#include <array>

namespace vehiquo::app {
namespace {

// One entry of the table: a key and its three wordings. kTexts is a constexpr array built by
// aggregate initialization, so Row has to stay a plain aggregate whose members are literal types;
// a constructor or a std::string member would stop the table from compiling as constexpr.
struct Row {
  // The key TextFor compares against. Each key should appear in only one row: the lookup returns
  // at the first match, so a second row with the same key would never be read.
  RecoveryText Key;
  // The three wordings, indexed by the numeric value of Language, so the column order must follow
  // the enum's order. The pointers point at string literals with static storage, so nothing owns
  // or frees them. Several texts hold letters such as ü, é and «, and TextFor reads the bytes as
  // UTF-8. The source must therefore be compiled with UTF-8 narrow literals, or those letters come
  // out garbled.
  std::array<const char*, 3> Text;
};

// German, English, French side by side, as in the other tables.
constexpr Row kTexts[] = {
    {RecoveryText::RecoveryTitle,
     {"Unterbrochener Vorgang", "Interrupted operation", "Opération interrompue"}},
    {RecoveryText::JournalFound,
     {"Ein früherer Vorgang in diesem Spielordner wurde unterbrochen (der Rechner ging aus oder das "
      "Programm wurde beendet). Sein Protokoll %1 zeigt, wie weit er kam; daher lässt er sich abschließen "
      "oder rückgängig machen, und die Tabellen passen danach wieder zusammen.",
      "An earlier operation on this game folder was interrupted (the computer went down or the program "
      "was stopped). Its journal %1 tells how far it got, so it can be finished or undone, and the tables "
      "fit together again afterwards.",
      "Une opération précédente sur ce dossier de jeu a été interrompue (l'ordinateur s'est arrêté ou le "
      "programme a été fermé). Son journal %1 indique jusqu'où elle est allée : elle peut donc être "
      "achevée ou annulée, et les tables concordent de nouveau ensuite."}},
    {RecoveryText::JournalChoices,
     {"„Abschließen oder rückgängig machen“ tut, was das Protokoll verlangt, und sagt danach, was es war.\n"
      "„So lassen“ ändert nichts und lädt die Dateien; Änderungen am Spiel bleiben gesperrt, bis der "
      "Vorgang abgeschlossen oder rückgängig gemacht ist.",
      "“Finish or undo” does what the journal calls for and says afterwards which it was.\n"
      "“Leave as it is” changes nothing and loads the files; changes to the game stay refused until the "
      "operation is finished or undone.",
      "« Achever ou annuler » fait ce que demande le journal et indique ensuite ce qu'il en a été.\n"
      "« Laisser tel quel » ne modifie rien et charge les fichiers ; toute modification du jeu reste "
      "refusée tant que l'opération n'est pas achevée ou annulée."}},
    {RecoveryText::UndoCopiesFound,
     {"Hier liegen Rückgängig-Kopien von Tabellen ohne Protokoll: Ein früherer Vorgang wurde "
      "unterbrochen, und nichts sagt, welcher oder wann. Die Kopien können älter sein als die Tabellen:",
      "Undo copies of tables are here without a journal: an earlier operation was interrupted, and "
      "nothing tells which one or when. The copies may be older than the tables:",
      "Des copies d'annulation de tables sont là sans journal : une opération précédente a été "
      "interrompue, et rien n'indique laquelle ni quand. Les copies peuvent être plus anciennes que les "
      "tables :"}},
    {RecoveryText::CopyDiffers,
     {"%1 vom %2: weicht von %3 ab", "%1 of %2: differs from %3", "%1 du %2 : diffère de %3"}},
    {RecoveryText::CopySame,
     {"%1 vom %2: gleich wie %3", "%1 of %2: the same as %3", "%1 du %2 : identique à %3"}},
    {RecoveryText::CopyTableMissing,
     {"%1 vom %2: %3 fehlt", "%1 of %2: %3 is missing", "%1 du %2 : %3 manque"}},
    {RecoveryText::UndoCopyChoices,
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
    {RecoveryText::FinishOrUndo,
     {"Abschließen oder rückgängig machen", "Finish or undo", "Achever ou annuler"}},
    {RecoveryText::UseCopies, {"Kopien verwenden", "Use the copies", "Utiliser les copies"}},
    {RecoveryText::DiscardCopies, {"Kopien verwerfen", "Discard the copies", "Supprimer les copies"}},
    {RecoveryText::LeaveAsItIs, {"So lassen", "Leave as it is", "Laisser tel quel"}},
    {RecoveryText::RecoveredTitle,
     {"Spielordner wiederhergestellt", "Game folder recovered", "Dossier du jeu réparé"}},
    {RecoveryText::RecoveredRolledBack,
     {"Der unterbrochene Vorgang wurde rückgängig gemacht: Die Tabellen sind wie vor ihm.",
      "The interrupted operation was undone: the tables are as they were before it.",
      "L'opération interrompue a été annulée : les tables sont comme avant elle."}},
    {RecoveryText::RecoveredCompleted,
     {"Der unterbrochene Vorgang war schon vollständig geschrieben; er wurde abgeschlossen, und seine "
      "übrigen Kopien wurden entfernt.",
      "The interrupted operation had already been written completely; it was finished and its leftover "
      "copies were removed.",
      "L'opération interrompue avait déjà été entièrement écrite ; elle a été achevée et ses copies "
      "restantes ont été supprimées."}},
    {RecoveryText::RecoveredRestored,
     {"Die Tabellen wurden aus ihren Rückgängig-Kopien zurückgeholt; die Kopien wurden gelöscht.",
      "The tables were put back from their undo copies; the copies were deleted.",
      "Les tables ont été remises à partir de leurs copies d'annulation ; les copies ont été supprimées."}},
    {RecoveryText::RecoveredDiscarded,
     {"Die Rückgängig-Kopien wurden gelöscht; die Tabellen sind unverändert.",
      "The undo copies were deleted; the tables are as they were.",
      "Les copies d'annulation ont été supprimées ; les tables sont inchangées."}},
    {RecoveryText::RecoveryFailedTitle,
     {"Wiederherstellung gescheitert", "Recovery failed", "Échec de la réparation"}},
    {RecoveryText::RecoveryFailed,
     {"Der Spielordner konnte nicht wiederhergestellt werden.", "The game folder could not be recovered.",
      "Le dossier du jeu n'a pas pu être réparé."}},
    {RecoveryText::JournalUnusable,
     {"Ein früherer Vorgang in diesem Spielordner wurde unterbrochen, aber sein Protokoll %1 lässt sich hier "
      "nicht verwenden: %2",
      "An earlier operation on this game folder was interrupted, but its journal %1 cannot be used here: %2",
      "Une opération précédente sur ce dossier de jeu a été interrompue, mais son journal %1 ne peut pas "
      "être utilisé ici : %2"}},
    {RecoveryText::ForgetList,
     {"„Protokoll vergessen“ löscht diese Dateien; die Tabellen bleiben, wie sie sind:",
      "“Forget the journal” deletes these files; the tables stay as they are:",
      "« Oublier le journal » supprime ces fichiers ; les tables restent telles quelles :"}},
    {RecoveryText::ForgetChoices,
     {"„So lassen“ ändert nichts und lädt die Dateien; Änderungen am Spiel bleiben gesperrt, bis das "
      "Protokoll vergessen ist.",
      "“Leave as it is” changes nothing and loads the files; changes to the game stay refused until the "
      "journal is forgotten.",
      "« Laisser tel quel » ne modifie rien et charge les fichiers ; toute modification du jeu reste "
      "refusée tant que le journal n'est pas oublié."}},
    {RecoveryText::ForgetJournal, {"Protokoll vergessen", "Forget the journal", "Oublier le journal"}},
    {RecoveryText::CopiesUnusable,
     {"„Kopien verwenden“ wird nicht angeboten, denn damit wären die Tabellen beschädigt: %1",
      "“Use the copies” is not offered, as the tables would then be damaged: %1",
      "« Utiliser les copies » n'est pas proposé, car les tables seraient alors endommagées : %1"}},
    {RecoveryText::KeepDamagedTables,
     {"Die Tabellen sind beschädigt, so wie sie jetzt sind: %1\n\nTrotzdem fortfahren? Sie bleiben "
      "beschädigt, und das Spiel startet damit womöglich nicht.",
      "The tables are damaged as they are now: %1\n\nGo on all the same? They stay damaged, and the game "
      "may not start with them.",
      "Les tables sont endommagées telles qu'elles sont : %1\n\nContinuer quand même ? Elles restent "
      "endommagées, et le jeu risque de ne pas démarrer avec elles."}},
    {RecoveryText::RecoveredForgotten,
     {"Das Protokoll und die Reste seines Vorgangs wurden gelöscht; die Tabellen sind unverändert.",
      "The journal and the leftovers of its operation were deleted; the tables are as they were.",
      "Le journal et les restes de son opération ont été supprimés ; les tables sont inchangées."}},
    {RecoveryText::RecoveredMoved,
     {"Das Protokoll wurde für diesen Ordner geschrieben, als er unter %1 lag; jede Datei, die es nennt, "
      "enthält hier, was es festgehalten hat, daher wurde der Vorgang hier zu Ende gebracht.",
      "The journal was written for this folder when it was at %1; every file it names holds here what it "
      "recorded, so the operation was settled here.",
      "Le journal a été écrit pour ce dossier quand il se trouvait à %1 ; chaque fichier qu'il nomme "
      "contient ici ce qu'il a consigné, l'opération a donc été réglée ici."}},
    {RecoveryText::RecoveredBackupNameTaken,
     {"Ein Ordner trägt den Namen %1, den eine Sicherung des Vorgangs bekommen sollte; er bleibt, wie er "
      "ist. Diese Sicherung wurde nicht behalten, und ohne sie lassen sich die übrigen Sicherungen des "
      "Vorgangs nicht zurückholen.",
      "A folder has the name %1 that a backup of the operation was to get; it stays as it is. That backup "
      "was not kept, and without it the operation's other backups cannot be restored.",
      "Un dossier porte le nom %1 qu'une sauvegarde de l'opération devait prendre ; il reste tel quel. "
      "Cette sauvegarde n'a pas été conservée, et sans elle les autres sauvegardes de l'opération ne "
      "peuvent pas être restaurées."}},
};

}  // namespace

// Looks up the text by walking the table from the top and comparing keys one by one. There are
// under thirty rows, so a linear scan costs nothing worth noticing, and no map has to be built at
// start-up. The result is a fresh QString, and placeholders are returned unfilled. For example,
// CopyDiffers in English gives "%1 of %2: differs from %3", which the caller completes with the
// copy, its date and the table it was compared with.
QString TextFor(RecoveryText text, Language language) {
  // The language is cast to std::size_t and used directly as the column index. There is no bounds
  // check, so the value has to be 0, 1 or 2, one for each column of Row::Text. Example: a Language
  // whose value is 1 picks the middle column, which the table comment names as English, so
  // LeaveAsItIs yields "Leave as it is". Going by that comment, the value 2 would pick the French
  // column, and the same key would give "Laisser tel quel".
  for (const Row& row : kTexts)
    if (row.Key == text) return QString::fromUtf8(row.Text[static_cast<std::size_t>(language)]);
  // Reached only when no row carries the key, for example a RecoveryText enumerator that has no
  // row in kTexts. The caller then gets an empty string rather than an error or a crash, so such a
  // gap shows up as a blank title, label or button caption. Every key the dialogs use therefore
  // needs a row here.
  return {};
}

}  // namespace vehiquo::app
