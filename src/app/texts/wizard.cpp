/*
 * Holds the German, English and French wording the add-car wizard shows when Next or "Add car"
 * cannot go on, and when it reports where a car's textures come from. TextFor, overloaded on
 * WizardText, walks the table for the key and converts the language's column from UTF-8. Counts,
 * colour numbers and name lists are left as numbered placeholders for the caller to fill.
 */
#include "app/texts/wizard.h"

#include <array>

namespace vehiquo::app {
namespace {

// One WizardText key with its German, English and French wording, in the column order the
// language's value indexes.
struct Row {
  WizardText Key;
  std::array<const char*, 3> Text;
};

// German, English, French side by side, as in the other tables.
constexpr Row kTexts[] = {
    {WizardText::WhyNoCarName,
     {"Zuerst den Namen des Autos eingeben.", "Enter the car's name first.",
      "Saisissez d'abord le nom de la voiture."}},
    {WizardText::WhyNoModelName,
     {"Zuerst den Namen der Modelldateien eingeben.", "Enter the name of the model files first.",
      "Saisissez d'abord le nom des fichiers modèles."}},
    {WizardText::WhyNoColourName,
     {"Farbe %1 braucht einen Namen.", "Colour %1 needs a name.", "La couleur %1 a besoin d'un nom."}},
    {WizardText::WhyNoColourModel,
     {"Die Modelldatei der Farbe %1 wählen.", "Choose the model file of colour %1.",
      "Choisissez le fichier modèle de la couleur %1."}},
    {WizardText::WhyNoColourTextures,
     {"Die Modelldatei oder die Texturen der Farbe %1 wählen.",
      "Choose the model file or the textures of colour %1.",
      "Choisissez le fichier modèle ou les textures de la couleur %1."}},
    {WizardText::TexturesFromGame,
     {"%1 von %2 Texturen aus maps/ des Spiels: %3", "%1 of %2 textures from the game's maps/: %3",
      "%1 textures sur %2 prises dans maps/ du jeu : %3"}},
    {WizardText::TexturesUnprovided,
     {"%1 von %2 Texturen weder beim Auto noch in maps/ (gepackt oder leer): %3",
      "%1 of %2 textures in neither the car nor maps/ (packed, or blank): %3",
      "%1 textures sur %2 ni à la voiture ni dans maps/ (archivées, ou vides) : %3"}},
    {WizardText::AllTexturesFromGame,
     {"keine eigenen: die des Spiels", "none of its own: the game's", "aucune à elle : celles du jeu"}},
    {WizardText::MoreNames, {"und %1 weitere", "and %1 more", "et %1 autres"}},
};

}  // namespace

// Returns an empty QString for a key with no row, and the first row for a key listed twice. The
// language's integer value indexes the three strings unchecked, so it must be 0, 1 or 2.
QString TextFor(WizardText text, Language language) {
  for (const Row& row : kTexts)
    if (row.Key == text) return QString::fromUtf8(row.Text[static_cast<std::size_t>(language)]);
  return {};
}

}  // namespace vehiquo::app
