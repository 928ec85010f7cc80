/*
 * Keeps the loading and help texts in one table of German, English and French and returns one of
 * them by key and language.
 */
#include "app/texts/loading.h"

#include <array>

namespace vehiquo::app {
namespace {

struct Row {
  LoadingText Key;
  std::array<const char*, 3> Text;
};

// German, English, French side by side, as in the other tables.
constexpr Row kTexts[] = {
    {LoadingText::HelpNotOpenedTitle, {"Hilfe nicht geöffnet", "Help not opened", "Aide non ouverte"}},
    {LoadingText::HelpNotOpened,
     {"Kein Programm konnte die Hilfe öffnen. Sie liegt hier:\n%1",
      "No program could open the help. It is here:\n%1",
      "Aucun programme n'a pu ouvrir l'aide. Elle se trouve ici :\n%1"}},
    {LoadingText::WhyNotLoaded,
     {"Zuerst die Dateien des Spiels laden.", "Load the game's files first.",
      "Chargez d'abord les fichiers du jeu."}},
    {LoadingText::WhyNoTables,
     {"In diesem Ordner fehlen Tabellen des Spiels (tables/version.txt und die Tabellen, die sie nennt).",
      "This folder lacks tables of the game (tables/version.txt and the tables it names).",
      "Il manque à ce dossier des tables du jeu (tables/version.txt et les tables qu'il nomme)."}},
};

}  // namespace

// Searches kTexts in order and returns the first row with this key; the Language value (0 German,
// 1 English, 2 French) picks the column. A key without a row gives an empty QString. The %1 in
// HelpNotOpened stays in the result for the caller to fill with arg.
QString TextFor(LoadingText text, Language language) {
  for (const Row& row : kTexts)
    if (row.Key == text) return QString::fromUtf8(row.Text[static_cast<std::size_t>(language)]);
  return {};
}

}  // namespace vehiquo::app
