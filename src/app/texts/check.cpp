/*
 * Holds the texts of the folder health check and of load damage in a table with one row per key
 * and one column per interface language, and looks them up. TextFor scans the rows in order and
 * returns the first whose key matches, taking the column whose index is the Language's numeric
 * value. The columns must therefore follow that enumeration's order: German, English, French. A
 * key without a row yields an empty string.
 */
#include "app/texts/check.h"

#include <array>

namespace vehiquo::app {
namespace {

// One row of the table: the key and its wording in each of the three languages, as UTF-8 literals.
struct Row {
  CheckText Key;
  // Indexed by the Language cast to a number, which must be 0, 1 or 2 for these three columns.
  std::array<const char*, 3> Text;
};

// German, English, French side by side, as in the other tables.
constexpr Row kTexts[] = {
    {CheckText::CheckTitle, {"Spielordner prüfen", "Check game folder", "Vérifier le dossier du jeu"}},
    {CheckText::CheckSummary,
     {"%1 Tabellen geprüft. Schäden: %2, Hinweise: %3.", "%1 tables checked. Damage: %2, notes: %3.",
      "%1 tables vérifiées. Dommages : %2, remarques : %3."}},
    {CheckText::CheckHealthy,
     {"Keine Schäden: Der Spielordner kann geändert werden.", "No damage: the game folder can be changed.",
      "Aucun dommage : le dossier du jeu peut être modifié."}},
    {CheckText::CheckDamaged,
     {"Der Spielordner ist beschädigt; beschädigte Tabellen werden nicht geändert.",
      "The game folder is damaged; damaged tables are not changed.",
      "Le dossier du jeu est endommagé ; les tables endommagées ne sont pas modifiées."}},
    {CheckText::CheckNotAGame,
     {"%1 ist kein Spielordner: tables/version.txt fehlt.",
      "%1 is not a game folder: tables/version.txt is missing.",
      "%1 n'est pas un dossier de jeu : tables/version.txt est introuvable."}},
    {CheckText::FindingDamage, {"Schaden", "Damage", "Dommage"}},
    {CheckText::FindingNote, {"Hinweis", "Note", "Remarque"}},
    {CheckText::NoteVehicleUnresolved,
     {"Kein Fahrzeugeintrag trägt den Modellnamen der Autos %1.",
      "No vehicle record has the model name of cars %1.",
      "Aucun enregistrement de véhicule ne porte le nom de modèle des voitures %1."}},
    {CheckText::NoteModelFilesNotLoose,
     {"Die Modell-Dateien der Autos %1 liegen nicht einzeln in models (das Spiel kann sie gepackt haben).",
      "The model files of cars %1 are not loose files in models (the game may keep them packed).",
      "Les fichiers modèles des voitures %1 ne sont pas des fichiers séparés dans models (le jeu peut les "
      "garder dans une archive)."}},
    {CheckText::NotePreviewNotLoose,
     {"Die Vorschaubilder der Autos %1 liegen nicht einzeln in maps (das Spiel kann sie gepackt haben).",
      "The preview pictures of cars %1 are not loose files in maps (the game may keep them packed).",
      "Les images d'aperçu des voitures %1 ne sont pas des fichiers séparés dans maps (le jeu peut les "
      "garder dans une archive)."}},
    {CheckText::NoteNamesDiffer,
     {"Die Enzyklopädie nennt die Autos %1 anders als der Autoindex.",
      "The encyclopedia names cars %1 otherwise than the car index.",
      "L'encyclopédie nomme les voitures %1 autrement que l'index des voitures."}},
    {CheckText::NoteTexturesNotLoose,
     {"Die Modelle der Autos %1 nennen Texturen, die nicht einzeln in maps liegen (das Spiel muss sie gepackt "
      "haben, sonst bleiben sie leer).",
      "The models of cars %1 name textures that are not loose files in maps (the game must keep them packed, "
      "or it shows them blank).",
      "Les modèles des voitures %1 nomment des textures qui ne sont pas des fichiers séparés dans maps (le jeu "
      "doit les garder dans une archive, sinon elles restent vides)."}},
    {CheckText::NoteBackup, {"Backup vom %1.", "Backup of %1.", "Sauvegarde du %1."}},
    {CheckText::NoteBackupUnclaimed,
     {"Backup vom %1, älter als der Backup-Satz des letzten Laufs: Zurückspielen lässt es unberührt.",
      "Backup of %1, older than the last run's backup set: restoring leaves it alone.",
      "Sauvegarde du %1, plus ancienne que le jeu de sauvegardes de la dernière exécution : la restauration "
      "la laisse intacte."}},
    {CheckText::Copy, {"Kopieren", "Copy", "Copier"}},
    {CheckText::Close, {"Schließen", "Close", "Fermer"}},
    {CheckText::LoadDamagedTitle, {"Beschädigte Tabellen", "Damaged tables", "Tables endommagées"}},
    {CheckText::LoadDamaged,
     {"Diese Tabellen sind beschädigt. Sie werden gezeigt, soweit sie lesbar sind, aber kein Vorgang "
      "schreibt sie:",
      "These tables are damaged. They are shown as far as they can be read, but no operation writes them:",
      "Ces tables sont endommagées. Elles sont affichées dans la mesure où elles sont lisibles, mais aucune "
      "opération ne les écrit :"}},
};

}  // namespace

// A linear search over the 18 rows; if a key appeared twice, the first row would win. The literals
// hold umlauts, ß and French accents, so they are read as UTF-8.
QString TextFor(CheckText text, Language language) {
  for (const Row& row : kTexts)
    if (row.Key == text) return QString::fromUtf8(row.Text[static_cast<std::size_t>(language)]);
  // Reached only for a key with no row; the caller then gets an empty QString, and any arg on it
  // has no placeholder to fill.
  return {};
}

}  // namespace vehiquo::app
