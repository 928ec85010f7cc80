/*
 * Holds the German, English and French wording of the restore-backups dialog and its report, and
 * hands back one wording on request. Each row of a constant array pairs a RestoreText key with
 * three UTF-8 strings. TextFor scans the array for the key and converts the column chosen by the
 * language into a QString. The array is not indexed by the enum's value, so rows may stand in any
 * order, and a key without a row yields an empty text. Placeholders stay in the text for the
 * caller, and their numbers, not their place in the sentence, say which value goes where:
 * RestoreFileRenamedBack writes %2 before %1 in every language.
 */
#include "app/texts/restore.h"

#include <array>

namespace vehiquo::app {
namespace {

// One key and its three wordings in column order German, English, French. The strings are raw
// UTF-8 literals, so the umlauts, accents and typographic quotes stay intact only if they are read
// with QString::fromUtf8.
struct Row {
  RestoreText Key;
  std::array<const char*, 3> Text;
};

// German, English, French side by side, as in the other tables.
constexpr Row kTexts[] = {
    {RestoreText::RestoreTitle, {"Backups zurückspielen", "Restore backups", "Restaurer les sauvegardes"}},
    {RestoreText::RestoreQuestion,
     {"Sollen diese Tabellen aus ihren Backups zurückgespielt werden?",
      "Put these tables back from their backups?", "Remettre ces tables à partir de leurs sauvegardes ?"}},
    {RestoreText::RestoreTable, {"%1 aus %2 vom %3", "%1 from %2 of %3", "%1 depuis %2 du %3"}},
    {RestoreText::RestoreSame,
     {"%1 enthält schon %2 vom %3", "%1 already holds %2 of %3", "%1 contient déjà %2 du %3"}},
    {RestoreText::RestoreKeepsNow,
     {"Die Tabellen im jetzigen Zustand werden die neuen Backups: Erneutes Zurückspielen macht dies "
      "rückgängig.",
      "The tables as they are now become the new backups: restoring the backups again undoes this.",
      "Les tables dans leur état actuel deviennent les nouvelles sauvegardes : restaurer à nouveau les "
      "sauvegardes annule cette opération."}},
    {RestoreText::RestoredTitle, {"Backups zurückgespielt", "Backups restored", "Sauvegardes restaurées"}},
    {RestoreText::Restored,
     {"Die Tabellen wurden aus ihren Backups zurückgespielt. Die Tabellen von vorher sind jetzt die "
      "Backups (*.bak): Erneutes Zurückspielen macht dies rückgängig.",
      "The tables were put back from their backups. The tables as they were before are now the backups "
      "(*.bak): restoring again undoes this.",
      "Les tables ont été remises à partir de leurs sauvegardes. Les tables d'avant sont maintenant les "
      "sauvegardes (*.bak) : restaurer à nouveau annule cette opération."}},
    {RestoreText::RestoreFailedTitle,
     {"Backups nicht zurückgespielt", "Backups not restored", "Sauvegardes non restaurées"}},
    {RestoreText::RestoreFailed,
     {"Die Backups konnten nicht zurückgespielt werden.", "The backups could not be restored.",
      "Les sauvegardes n'ont pas pu être restaurées."}},
    {RestoreText::RestoreFilePutBack, {"%1 kommt zurück", "%1 comes back", "%1 revient"}},
    {RestoreText::RestoreFileRemoved,
     {"%1, vom letzten Lauf hinzugefügt, wird entfernt", "%1, added by the last run, is removed",
      "%1, ajouté par la dernière exécution, est supprimé"}},
    {RestoreText::RestoreFileRenamedBack,
     {"%2 heißt wieder %1", "%2 gets its old name %1 back", "%2 reprend son ancien nom %1"}},
    {RestoreText::RestoreFileKeptChanged,
     {"%1 wurde seit dem letzten Lauf geändert und bleibt, wie es ist",
      "%1 has changed since the last run and stays as it is",
      "%1 a changé depuis la dernière exécution et reste tel quel"}},
    {RestoreText::RestoreFileKeptOccupied,
     {"%1 ist durch eine andere Datei belegt und bleibt, wie es ist; die gesicherte Datei kommt nicht zurück",
      "%1 is taken by another file and stays as it is; the kept file does not come back",
      "%1 est occupé par un autre fichier et reste tel quel ; le fichier conservé ne revient pas"}},
    {RestoreText::RestoreFileKeptNeeded,
     {"%1, vom letzten Lauf hinzugefügt, bleibt: Das Modell %2, das bleibt, verwendet die Datei",
      "%1, added by the last run, stays: the model %2, which stays, names it",
      "%1, ajouté par la dernière exécution, reste : le modèle %2, qui reste, l'utilise"}},
    {RestoreText::RestoreOlderBackup,
     {"%1 vom %2 ist älter als die Backups des letzten Laufs und bleibt unberührt",
      "%1 of %2 is older than the last run's backups and is left alone",
      "%1 du %2 est plus ancienne que les sauvegardes de la dernière exécution et reste intacte"}},
    {RestoreText::RestoreWithoutSet,
     {"Diese Backups stammen von einer älteren Vehiquo-Version: Nichts verrät, welche Dateien ihr Lauf "
      "geändert hat, daher kommen nur die Tabellen zurück.",
      "These backups were made by an older Vehiquo: nothing says which files their run changed, so only "
      "the tables come back.",
      "Ces sauvegardes viennent d'une version plus ancienne de Vehiquo : rien n'indique quels fichiers leur "
      "exécution a changés, seules les tables sont donc remises."}},
};

}  // namespace

// TextFor is overloaded on the enum type, so the same name also serves the recovery and wizard
// tables. A linear walk is enough for a table of this size. If a key is listed twice, its first
// row wins.
QString TextFor(RestoreText text, Language language) {
  // The language's integer value picks the column directly, with no bounds check. It must
  // therefore be 0, 1 or 2, in the German, English, French order the rows keep.
  for (const Row& row : kTexts)
    if (row.Key == text) return QString::fromUtf8(row.Text[static_cast<std::size_t>(language)]);
  return {};
}

}  // namespace vehiquo::app
