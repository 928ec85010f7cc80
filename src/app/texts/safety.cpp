/*
 * Holds the wording of the delete-car and replace-files questions and the shared Yes/No in German,
 * English and French, looked up by SafetyText. Beside the table are the helpers the dialogs use to
 * render file names, game-folder paths, name lists and file dates. SafetyTextFor scans the table
 * for the key and converts the language's column from UTF-8. NameList borrows the AndMore row to
 * count the names it leaves out. FileDateText takes its date and time patterns from the language's
 * LanguageTexts. The path helpers go through PathText and GameFileName and turn their std::string
 * results into QStrings.
 */
#include "app/texts/safety.h"

#include <QDateTime>
#include <QLocale>

#include <array>
#include <utility>

#include "core/format/pathtext.h"

namespace vehiquo::app {
namespace {

using Trio = std::array<const char*, 3>;

// A key with its German, English and French wording, in that column order. The language's value
// indexes this Trio directly.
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
    {SafetyText::DeleteTextures,
     {"Diese Texturen hat nur dieses Auto mitgebracht:", "Only this car brought these textures:",
      "Seule cette voiture a apporté ces textures :"}},
    {SafetyText::DeleteTexturesStay,
     {"Sie bleiben im Spielordner, wenn unten „Diese Texturen auch löschen“ nicht angekreuzt ist.",
      "They stay in the game folder unless “Delete these textures too” below is ticked.",
      "Elles restent dans le dossier du jeu, sauf si « Supprimer aussi ces textures » est coché "
      "ci-dessous."}},
    {SafetyText::DeleteTexturesOption,
     {"Diese Texturen auch löschen", "Delete these textures too", "Supprimer aussi ces textures"}},
    {SafetyText::DeleteTextureShared,
     {"%1 bleibt: Das Auto mit dem Modell „%2“ wurde ebenfalls damit installiert.",
      "%1 stays: the car with the model “%2” was installed with it too.",
      "%1 est conservé : la voiture au modèle « %2 » a aussi été installée avec."}},
    {SafetyText::DeleteTextureAsked,
     {"%1 bleibt: Das Modell %2 verwendet die Datei.", "%1 stays: the model %2 uses it.",
      "%1 est conservé : le modèle %2 l'utilise."}},
    {SafetyText::DeleteTextureChanged,
     {"%1 bleibt: Die Datei wurde seit dem Hinzufügen des Autos geändert.",
      "%1 stays: it changed since the car was added.",
      "%1 est conservé : le fichier a changé depuis l'ajout de la voiture."}},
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
};

// NameList's limit. A list of up to this many names is shown whole; a longer one shows one name
// fewer, so that the "and N more" line keeps the total at ten lines.
constexpr qsizetype kListedNames = 10;

}  // namespace

// Returns an empty QString for a key that has no row. The language must be 0, 1 or 2, because it
// indexes the three-entry array unchecked.
QString SafetyTextFor(SafetyText text, Language language) {
  for (const SafetyRow& row : kSafetyTexts)
    if (row.Key == text) return QString::fromUtf8(row.Text[static_cast<std::size_t>(language)]);
  return {};
}

// Only the last path component is shown, so a full path gives just "car03.bmp". The text is
// rendered by PathText and read back as UTF-8.
QString FileNameText(const std::filesystem::path& file) {
  return QString::fromStdString(PathText(file.filename()));
}

// Both paths go to GameFileName, which decides how a file inside the game folder is named. The
// result is only converted to a QString.
QString GameFileText(const std::filesystem::path& file, const std::filesystem::path& gameFolder) {
  return QString::fromStdString(GameFileName(file, gameFolder));
}

QString NameList(const QStringList& names, Language language) {
  // Worked example: 8 names give 8 lines. 10 names give all 10. 12 names give 9 names plus "and 3
  // more", and the last line is counted like a name.
  const qsizetype shown = names.size() <= kListedNames ? names.size() : kListedNames - 1;
  QString list;
  // Every line, the first included, starts with a line break and four spaces. The result can
  // therefore be appended straight after a heading, and an empty list adds nothing.
  for (qsizetype i = 0; i < shown; ++i) list += QStringLiteral("\n    ") + names[i];
  if (shown < names.size())
    list += QStringLiteral("\n    ") + SafetyTextFor(SafetyText::AndMore, language).arg(names.size() - shown);
  return list;
}

// Sub-second parts of the time point are dropped by the cast to whole seconds.
// QDateTime::fromSecsSinceEpoch then gives the machine's local time. The language only chooses the
// pattern, a date format and a time format joined by one space.
QString FileDateText(std::chrono::system_clock::time_point time, Language language) {
  const LanguageTexts& texts = TextsFor(language);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
  // The C locale gives "AM"/"PM" whatever the machine's locale is.
  return QLocale::c().toString(QDateTime::fromSecsSinceEpoch(seconds),
                               texts.DateFormat + u' ' + texts.TimeFormat);
}

}  // namespace vehiquo::app
