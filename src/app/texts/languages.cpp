/*
 * Builds every text the window shows, once per language, from compile-time tables that hold
 * German, English and French side by side, and hands them out by Language. Build(index) reads
 * column index of each table (0 German, 1 English, 2 French, as the Language enum numbers them)
 * into one LanguageTexts. Message fields are written through member pointers. Captions, marked
 * captions, list items, grid headings and dialog filters go into hashes keyed by control name, and
 * the one-value-per-language entries come from kLanguages. TextsFor builds all three on its first
 * call and keeps them in a function-local static. ClockText and LanguageForSystemId use those
 * results for the status bar clock and the start-up language.
 */
#include "app/texts/languages.h"

#include <QLocale>
#include <QTime>

#include <array>
#include <cstddef>

#include "core/version.h"

namespace vehiquo::app {
namespace {

// One row per text, the three languages side by side, so a missing or shifted
// translation shows up in review. Texts are UTF-8.
using Trio = std::array<const char*, 3>;

// Every table entry is UTF-8 bytes (umlauts, accents, typographic quotes and ellipses), so each
// one goes through fromUtf8; a Latin-1 conversion would split those characters into several wrong
// ones.
QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

// One control's text in each language, shared by the captions, their marked variants and the
// dialog filters. Control is the object name the window looks the text up by, and Text is indexed
// by the Language value.
struct CaptionRow {
  const char* Control;
  Trio Text;
};

// The menus, groups, labels, buttons, radio buttons and check boxes of the main window.
constexpr CaptionRow kCaptions[] = {
    {"MM10", {"Datei", "File", "Fichier"}},
    {"MM12", {"Backups zurückspielen…", "Restore backups…", "Restaurer les sauvegardes…"}},
    {"MM13", {"Spielordner prüfen…", "Check game folder…", "Vérifier le dossier du jeu…"}},
    {"MM14", {"Auto öffnen…", "Open car…", "Ouvrir une voiture…"}},
    {"ImportCarsAction", {"Autos importieren…", "Import cars…", "Importer des voitures…"}},
    {"MM11", {"Beenden", "Exit", "Quitter"}},
    {"MM20", {"Hilfe", "Help", "Aide"}},
    {"MM22", {"Anleitung", "Instructions", "Instructions"}},
    {"MM21", {"Info", "About", "À propos"}},
    {"RadioGroup1", {"Sprache", "Language", "Langue"}},
    {"GroupBox3", {"Benötigte Dateien laden", "Load required files", "Charger les fichiers nécessaires"}},
    {"Label32", {"Vantrel-Verzeichnis:", "Vantrel directory:", "Dossier de Vantrel :"}},
    {"Button26", {"Dateien laden", "Load files", "Charger les fichiers"}},
    {"SpeedButton1", {"Auto hinzufügen", "Add car", "Ajouter une voiture"}},
    {"SpeedButton2", {"Auto löschen", "Delete car", "Supprimer une voiture"}},
    {"SpeedButton3", {"Hersteller hinzufügen", "Add manufacturer", "Ajouter un constructeur"}},
    {"GroupBox5", {"Auto löschen", "Delete car", "Supprimer une voiture"}},
    {"RadioButton5", {"Nummer", "Number", "Numéro"}},
    {"RadioButton6", {"Auto", "Car", "Voiture"}},
    {"RadioButton7", {"Hoch", "Up", "Vers le haut"}},
    {"RadioButton8", {"Runter", "Down", "Vers le bas"}},
    {"Button28", {"Suchen", "Find", "Chercher"}},
    {"CheckBox2", {"Backups erstellen", "Create backups", "Créer une sauvegarde"}},
    {"Button24", {"Zurück", "Back", "Retour"}},
    {"Button25", {"Auto löschen", "Delete car", "Supprimer la voiture"}},
    {"Button27", {"Auto exportieren…", "Export car…", "Exporter la voiture…"}},
    {"GroupBox2", {"Hersteller hinzufügen", "Add manufacturer", "Ajouter un constructeur"}},
    {"Label39", {"Neuer Hersteller:", "New manufacturer:", "Nouveau constructeur :"}},
    {"CheckBox3", {"Backups erstellen", "Create backups", "Créer une sauvegarde"}},
    {"Button4", {"Zurück", "Back", "Retour"}},
    {"Button1", {"Hersteller hinzufügen", "Add manufacturer", "Ajouter le constructeur"}},
    {"GroupBox4", {"Hersteller löschen", "Delete manufacturer", "Supprimer un constructeur"}},
    {"CheckBox4", {"Backups erstellen", "Create backups", "Créer une sauvegarde"}},
    {"Button3", {"Zurück", "Back", "Retour"}},
    {"Button2", {"Hersteller löschen", "Delete manufacturer", "Supprimer le constructeur"}},
    {"GroupBox1", {"Auto hinzufügen", "Add car", "Ajouter une voiture"}},
    {"Button17", {"Auto hinzufügen", "Add car", "Ajouter la voiture"}},
    {"Button22", {"Weiter", "Next", "Suivant"}},
    {"Button19", {"Weiter", "Next", "Suivant"}},
    {"Button23", {"Zurück", "Back", "Retour"}},
    {"Button20", {"Zurück", "Back", "Retour"}},
    {"Button21", {"Zurück", "Back", "Retour"}},
    {"Label8", {"Name des Autos:", "Name of the car:", "Nom de la voiture :"}},
    {"Label13", {"Name der Modell-Datei:", "Name of the model file:", "Nom du fichier modèle :"}},
    {"Label35", {"Fahrzeugdaten*:", "Car data*:", "Données techniques* :"}},
    {"Label1", {"Hersteller:", "Manufacturer:", "Constructeur :"}},
    {"Label7", {"Eigenschaften verwenden von:", "Use properties of:", "Utiliser les caractéristiques de :"}},
    {"Label2", {"Anzahl der Farben:", "Number of colors:", "Nombre de couleurs :"}},
    {"Label33", {"Antrieb:", "Drive:", "Transmission :"}},
    {"Label36", {"Lenkung:", "Steering:", "Direction :"}},
    {"Label37", {"Handbremse:", "Handbrake:", "Frein à main :"}},
    {"Label26", {"Cabriolet:", "Convertible:", "Cabriolet :"}},
    {"Label28", {"Auspuffgase:", "Exhaust fumes:", "Type de fumée :"}},
    {"Label16", {"Name der Farbe:", "Name of the color:", "Nom de la couleur :"}},
    {"Label27", {"Modell-Dateien:", "Model files:", "Fichiers modèles :"}},
    {"Label15", {"Textur-Dateien:", "Texture files:", "Fichiers textures :"}},
    {"Label17", {"Farbe 1:", "Color 1:", "Couleur 1 :"}},
    {"Label18", {"Farbe 2:", "Color 2:", "Couleur 2 :"}},
    {"Label19", {"Farbe 3:", "Color 3:", "Couleur 3 :"}},
    {"Label20", {"Farbe 4:", "Color 4:", "Couleur 4 :"}},
    {"Label21", {"Farbe 5:", "Color 5:", "Couleur 5 :"}},
    {"Label6", {"Gemeinsame Texturen*:", "Common textures*:", "Textures communes* :"}},
    {"Label5", {"Explosionsmodell:", "Explosion model:", "Modèle d'explosion :"}},
    {"RadioButton1", {"Eigenes Explosionsmodell:", "Own explosion model:", "Modèle d'explosion propre :"}},
    {"RadioButton2",
     {"Vorhandenes Explosionsmodell:", "Existing explosion model:", "Modèle d'explosion existant :"}},
    {"Label14", {"Vorschaubild*:", "Preview picture*:", "Image d'aperçu* :"}},
    {"RadioButton3", {"Eigenes Vorschaubild:", "Own preview picture:", "Image d'aperçu propre :"}},
    {"RadioButton4",
     {"Vorhandenes Vorschaubild:", "Existing preview picture:", "Image d'aperçu existante :"}},
    {"Label31", {"Schattenmodell verwenden von:", "Use shadow model of:", "Utiliser le modèle d'ombre de :"}},
    {"CheckBox1", {"Backups erstellen", "Create backups", "Créer une sauvegarde"}},
    // The optional-field notes of page 1, page 2, page 3, delete car, add and delete manufacturer.
    {"Label29", {"* = optional", "* = optional", "* = facultatif"}},
    {"Label34", {"* = optional", "* = optional", "* = facultatif"}},
    {"Label30", {"* = optional", "* = optional", "* = facultatif"}},
    {"Label38", {"* = optional", "* = optional", "* = facultatif"}},
    {"Label9", {"* = optional", "* = optional", "* = facultatif"}},
    {"Label10", {"* = optional", "* = optional", "* = facultatif"}},
};

// The key letters of the menus and buttons, chosen per language so that the controls seen
// together (the menus, the load and mode buttons with one wizard page or one panel) never
// share one; the menus take the letters players know from other programs. A menu's items
// differ among themselves.
constexpr CaptionRow kMnemonics[] = {
    {"MM10", {"&Datei", "&File", "&Fichier"}},
    {"MM20", {"&Hilfe", "&Help", "A&ide"}},
    {"MM14", {"Auto ö&ffnen…", "&Open car…", "&Ouvrir une voiture…"}},
    {"ImportCarsAction", {"Autos &importieren…", "&Import cars…", "&Importer des voitures…"}},
    {"MM12", {"Backups &zurückspielen…", "&Restore backups…", "&Restaurer les sauvegardes…"}},
    {"MM13", {"&Spielordner prüfen…", "&Check game folder…", "&Vérifier le dossier du jeu…"}},
    {"MM11", {"&Beenden", "E&xit", "&Quitter"}},
    {"MM22", {"&Anleitung", "&Instructions", "&Instructions"}},
    {"MM21", {"&Info", "&About", "À &propos"}},
    {"Button26", {"Dateien &laden", "&Load files", "&Charger les fichiers"}},
    {"SpeedButton1", {"&Auto hinzufügen", "&Add car", "&Ajouter une voiture"}},
    {"SpeedButton2", {"Auto lö&schen", "&Delete car", "Su&pprimer une voiture"}},
    {"SpeedButton3", {"He&rsteller hinzufügen", "Add &manufacturer", "Ajouter un c&onstructeur"}},
    {"Button22", {"&Weiter", "&Next", "&Suivant"}},
    {"Button19", {"&Weiter", "&Next", "&Suivant"}},
    {"Button23", {"&Zurück", "&Back", "&Retour"}},
    {"Button20", {"&Zurück", "&Back", "&Retour"}},
    {"Button21", {"&Zurück", "&Back", "&Retour"}},
    {"Button17", {"Auto hinzu&fügen", "Add &car", "Ajouter la &voiture"}},
    {"Button28", {"Su&chen", "F&ind", "C&hercher"}},
    {"Button24", {"&Zurück", "&Back", "&Retour"}},
    {"Button25", {"Auto lösch&en", "Delete &car", "&Supprimer la voiture"}},
    {"Button27", {"Auto e&xportieren…", "&Export car…", "&Exporter la voiture…"}},
    {"Button4", {"&Zurück", "&Back", "&Retour"}},
    {"Button1", {"Hersteller hinzu&fügen", "Add ma&nufacturer", "Ajouter le co&nstructeur"}},
};

// Field points to a QString member of UiTexts, so Build can write each row into its own field with
// texts.*Field without naming the field again. A new message needs a member in UiTexts and one row
// here.
struct MessageRow {
  QString UiTexts::*Field;
  Trio Text;
};

// A piece before a name ends with an opening quotation mark, a piece after a name begins
// with a closing one.
const MessageRow kMessages[] = {
    {&UiTexts::MsgCarAddedTitle,
     {"Auto erfolgreich hinzugefügt", "Car added successfully", "Voiture ajoutée avec succès"}},
    {&UiTexts::MsgCarNotAddedTitle, {"Auto nicht hinzugefügt", "Car not added", "Voiture non ajoutée"}},
    {&UiTexts::MsgErrorTitle, {"Fehler", "Error", "Erreur"}},
    {&UiTexts::MsgLoadErrorPrefix,
     {"Fehler beim Laden der ", "Error while loading the ", "Erreur lors du chargement de "}},
    {&UiTexts::MsgCarRemovedTitle,
     {"Auto erfolgreich gelöscht", "Car removed successfully", "Voiture supprimée avec succès"}},
    {&UiTexts::MsgCarNotRemovedTitle, {"Auto nicht gelöscht", "Car not removed", "Voiture non supprimée"}},
    {&UiTexts::MsgMakerAddedTitle,
     {"Hersteller erfolgreich hinzugefügt", "Manufacturer added successfully",
      "Constructeur ajouté avec succès"}},
    // The French typo is part of this interface's text.
    {&UiTexts::MsgMakerNotAddedTitle,
     {"Hersteller nicht hinzugefügt", "Manufacturer not added", "Constrcuteur non ajouté"}},
    {&UiTexts::MsgHelpMissingTitle,
     {"Hilfe-Datei nicht gefunden", "Help file not found", "Fichier d'aide introuvable"}},
    {&UiTexts::MsgHelpMissingText,
     {"Die Hilfe-Datei konnte nicht gefunden werden.", "The help file could not be found.",
      "Le fichier d'aide n'a pu être trouvé."}},
    // Each language's own quotation marks, as in every other message of the window, which
    // may follow these in one box (a reason, a note).
    {&UiTexts::MsgCarAddedPart1, {"Das Auto „", "The car “", "La voiture « "}},
    {&UiTexts::MsgCarAddedPart2,
     {"“ wurde erfolgreich zum Hersteller „", "” was added to the manufacturer “",
      " » a été ajoutée avec succès au constructeur « "}},
    {&UiTexts::MsgCarAddedPart3, {"“ hinzugefügt.", "” successfully.", " »."}},
    {&UiTexts::MsgCarNotAddedPart1, {"Das Auto „", "The car “", "La voiture « "}},
    {&UiTexts::MsgCarNotAddedPart2,
     {"“ konnte nicht zum Hersteller „", "” could not be added to the manufacturer “",
      " » n'a pu être ajoutée au constructeur « "}},
    {&UiTexts::MsgCarNotAddedPart3, {"“ hinzugefügt werden.", "”.", " »."}},
    {&UiTexts::MsgCarRemovedPart1, {"Das Auto „", "The car “", "La voiture « "}},
    {&UiTexts::MsgCarRemovedPart2,
     {"“ wurde erfolgreich gelöscht.", "” was removed successfully.", " » a été supprimée avec succès."}},
    {&UiTexts::MsgCarNotRemovedPart1, {"Das Auto „", "The car “", "La voiture « "}},
    {&UiTexts::MsgCarNotRemovedPart2,
     {"“ konnte nicht gelöscht werden.", "” could not be removed.", " » n'a pu être supprimée."}},
    {&UiTexts::MsgMakerAddedPart1, {"Der Hersteller „", "The manufacturer “", "Le constructeur « "}},
    {&UiTexts::MsgMakerAddedPart2,
     {"“ wurde erfolgreich hinzugefügt.", "” was added successfully.", " » a été ajouté avec succès."}},
    {&UiTexts::MsgMakerNotAddedPart1, {"Der Hersteller „", "The manufacturer “", "Le constructeur « "}},
    {&UiTexts::MsgMakerNotAddedPart2,
     {"“ konnte nicht hinzugefügt werden.", "” could not be added.", " » n'a pu être ajouté."}},
};

// Items has room for four entries, and rows with fewer leave the rest value-initialised, that is
// null pointers. That is why Build reads only the first Count entries. For example, ComboBox6
// fills two slots and has Count 2, so its list is Yes, No and never gains a third item.
struct ListRow {
  const char* Control;
  std::array<Trio, 4> Items;
  std::size_t Count;  // items are replaced by position, so each list keeps its length
};

// ComboBox11 repeats the three entries of ComboBox10 and adds None as a fourth, so its Count is 4
// where ComboBox10 has 3. The entry order in each row is the item order of the combo box in every
// language.
const ListRow kListItems[] = {
    {"ComboBox6", {{{"Ja", "Yes", "Oui"}, {"Nein", "No", "Non"}}}, 2},
    {"ComboBox7",
     {{{"Weiß", "White", "Blanche"},
       {"Schwarz", "Black", "Noire"},
       {"Flammen", "Flames", "Flammes"},
       {"Keine", "None", "Aucune"}}},
     4},
    {"ComboBox9",
     {{{"Front", "FWD", "Traction"}, {"Heck", "RWD", "Propulsion"}, {"Allrad", "4WD", "4x4"}}},
     3},
    {"ComboBox10",
     {{{"Vorderräder", "Front wheels", "Roues avant"},
       {"Hinterräder", "Rear wheels", "Roues arrière"},
       {"Vorder- und Hinterräder", "Front and rear wheels", "Roues avant et arrière"}}},
     3},
    {"ComboBox11",
     {{{"Vorderräder", "Front wheels", "Roues avant"},
       {"Hinterräder", "Rear wheels", "Roues arrière"},
       {"Vorder- und Hinterräder", "Front and rear wheels", "Roues avant et arrière"},
       {"Keine", "None", "Aucune"}}},
     4},
};

// Every grid gets exactly three headings, one per column 0 to 2, so Build copies all three without
// a count. An empty string leaves that column's heading blank in German and English.
struct GridRow {
  const char* Control;
  std::array<Trio, 3> Headings;  // columns 0, 1, 2
};

// Column 1 of the car and manufacturer grids is hidden; only French names it.
const GridRow kGridHeadings[] = {
    {"StringGrid1", {{{"Nr.", "No.", "No"}, {"", "", "Id."}, {"Auto", "Car", "Voiture"}}}},
    {"StringGrid2", {{{"Nr.", "No.", "No"}, {"ID", "ID", "Id."}, {"Text", "Text", "Texte"}}}},
    {"StringGrid3",
     {{{"Nr.", "No.", "No"}, {"", "", "Id."}, {"Hersteller", "Manufacturer", "Constructeur"}}}},
};

// Each filter is a description, one '|', then the patterns. The patterns are the same in all three
// languages; only the description is translated.
const CaptionRow kDialogFilters[] = {
    {"OpenDialog3",
     {"Vantrel-Modell-Dateien (*.4ds)|*.4ds", "Vantrel model files (*.4ds)|*.4ds",
      "Vantrel - Fichiers modèles (*.4ds)|*.4ds"}},
    {"OpenDialog4",
     {"Vantrel-Textur-Dateien (*.bmp; *.tga)|*.bmp; *.tga",
      "Vantrel texture files (*.bmp; *.tga)|*.bmp; *.tga",
      "Vantrel - Fichiers textures (*.bmp; *.tga)|*.bmp; *.tga"}},
    {"OpenDialog5",
     {"Vantrel-Vorschaubild (*.bmp)|*.bmp", "Vantrel preview picture (*.bmp)|*.bmp",
      "Vantrel - Image d'aperçu (*.bmp)|*.bmp"}},
};

// Everything that is one value per language.
struct LanguageRow {
  // LanguageForSystemId maps these same numbers back to a Language.
  int LanguageId;
  const char* HelpFile;
  // Copied verbatim into UiTexts::ProgramDate, so each row already writes it in its own language's
  // date order rather than through DateFormat.
  const char* ProgramDate;
  const char* AboutCaption;
  const char* AboutCloseCaption;
  const char* FolderPrompt;
  const char* DialogTitle;
  // Left plus width is 397 in every row: 284 + 113, 309 + 88 and 292 + 105. A language with a
  // longer caption therefore starts further left instead of running past that edge.
  int Label6Left;
  int Label6Width;
  // These are Qt format patterns, not system ones. dd and MM pad to two digits while d and M do
  // not; h with AP gives a 12-hour clock followed by AM or PM.
  const char* DateFormat;
  const char* TimeFormat;
  const char* Notice;  // ends with the notice's own line breaks
  const char* TranslationCredit;
  const char* Translator;
  const char* Copyright;
  // The lead-ins carry their trailing blank, and in French the blank before the colon, because the
  // link comes straight after them.
  const char* HomepageLead;
  const char* MailLead;
};

// Rows follow the Language values, row 0 German, row 1 English, row 2 French, the same order as
// each Trio, because Build uses one index for both.
const LanguageRow kLanguages[] = {
    {1031, "vqh_de_help.html", "05.07.2008", "Info", "Schließen",
     "Wähle das Vantrel-Verzeichnis aus:", "Öffnen", 284, 113, "dd.MM.yyyy", "HH:mm:ss",
     "Das Programm befindet sich noch im Beta-Status und hat "
     "daher noch Fehler und keinen vollen Funktionsumfang.<br>"
     "Unicode-Zeichensatz (z.B. Russisch) wird nicht unterstützt!<br>"
     "Für Schäden jeglicher Art wird keine Haftung übernommen!<br><br><br>",
     "Französische Übersetzung: ", "die Vehiquo-Mitwirkenden", "© 2008–2026 die Vehiquo-Entwickler<br>",
     "Homepage: ", "E-Mail: "},
    {1033, "vqh_en_help.html", "7/5/2008", "About", "Close", "Choose the Vantrel directory:", "Open", 309, 88,
     "M/d/yyyy", "h:mm:ss AP",
     "The program is still in beta status and has "
     "faults and no full performance range.<br>"
     "Unicode character set (i.e. Russian) is not supported!<br>"
     "For damages of any type no liability is assumed!<br><br><br>",
     "French translation: ", "the Vehiquo contributors", "© 2008–2026 the Vehiquo developers<br>",
     "Homepage: ", "E-mail: "},
    // The CR LF inside the last sentence and the two closing breaks are the notice as it always was.
    {1036, "vqh_fr_help.html", "05/07/2008", "À propos", "Fermer",
     "Choisissez le dossier de Vantrel :", "Ouvrir", 292, 105, "dd/MM/yyyy", "HH:mm:ss",
     "Le programme est actuellement en phase d'expérimentation, <br>"
     "il comporte des défauts et ne contient pas toutes ses fonctions.<br>"
     "Les caractères unicode (i.e. Russe) ne sont pas supportés !<br>"
     "En cas de dégâts, de toutes sortes qu'ils soient, aucune\r\n"
     "responsabilité ne peut être retenue !<br><br>",
     "Traduction française : ", "les contributeurs de Vehiquo",
     "© 2008–2026 les développeurs de Vehiquo<br>", "Site web : ", "E-mail : "},
};

// The links are the same in every language, so they stay outside kLanguages. BuildAboutText places
// each anchor after its language's lead-in.
constexpr const char* kHomepageLink = "<a href=\"https://vehiquo.invalid/\">https://vehiquo.invalid/</a>";
constexpr const char* kMailLink = "<a href=\"mailto:vehiquo@vehiquo.invalid\">vehiquo@vehiquo.invalid</a>";

QString BuildAboutText(const UiTexts& texts, const LanguageRow& row) {
  return QStringLiteral("<b><u>") + texts.ProgramName + QLatin1Char(' ') + texts.ProgramVersion +
         QStringLiteral("</u></b>   (") + texts.ProgramDate + QStringLiteral(")<br><br>") + Utf8(row.Notice) +
         Utf8(row.TranslationCredit) + Utf8(row.Translator) + QStringLiteral("<br><br>") + Utf8(row.Copyright) +
         Utf8(row.HomepageLead) + Utf8(kHomepageLink) + QStringLiteral("<br>") + Utf8(row.MailLead) +
         Utf8(kMailLink);
}

// index is both the row of kLanguages and the column of every Trio. It is always 0, 1 or 2,
// because only TextsFor calls this, and only with those values.
LanguageTexts Build(std::size_t index) {
  const LanguageRow& row = kLanguages[index];
  LanguageTexts result;
  result.LanguageId = row.LanguageId;
  result.HelpFile = Utf8(row.HelpFile);

  UiTexts& texts = result.Texts;
  texts.ProgramName = QStringLiteral("Vehiquo");
  // Passing the size along takes kVersionText at exactly its length, so it need not end with a
  // terminator.
  texts.ProgramVersion = QString::fromUtf8(kVersionText.data(), static_cast<qsizetype>(kVersionText.size()));
  texts.ProgramDate = Utf8(row.ProgramDate);
  // Writes each message row of this language into its own UiTexts field through the row's member
  // pointer.
  for (const MessageRow& message : kMessages) texts.*message.Field = Utf8(message.Text[index]);

  result.AboutCaption = Utf8(row.AboutCaption);
  result.AboutCloseCaption = Utf8(row.AboutCloseCaption);
  // Needs the name, version and date set just above.
  result.AboutText = BuildAboutText(texts, row);

  // QHash::insert replaces an existing value, so a control named twice would keep its later row's
  // caption.
  for (const CaptionRow& caption : kCaptions)
    result.Captions.insert(Utf8(caption.Control), Utf8(caption.Text[index]));
  // Runs only after Captions is complete, since each marked caption is compared with it. Removing
  // every '&' gives the plain caption: 'Auto ö&ffnen…' becomes 'Auto öffnen…', which equals MM14's
  // German caption, so the marked text is kept. The copy in QString(text) is needed because remove
  // changes its string in place, and text itself must still hold the mark for the insert.
  for (const CaptionRow& marked : kMnemonics) {
    const QString text = Utf8(marked.Text[index]);
    // A mark on a caption that has changed since would show the old caption.
    if (QString(text).remove(u'&') == result.Captions.value(Utf8(marked.Control)))
      result.Mnemonics.insert(Utf8(marked.Control), text);
  }
  result.FolderPrompt = Utf8(row.FolderPrompt);
  // Reads only Count entries of each row; the unused slots of Items are null.
  for (const ListRow& list : kListItems) {
    QStringList items;
    for (std::size_t i = 0; i < list.Count; ++i) items.append(Utf8(list.Items[i][index]));
    result.ListItems.insert(Utf8(list.Control), items);
  }
  // All three headings are copied for each grid, empty ones included, so each list has exactly
  // three entries.
  for (const GridRow& grid : kGridHeadings) {
    QStringList headings;
    for (const Trio& heading : grid.Headings) headings.append(Utf8(heading[index]));
    result.GridHeadings.insert(Utf8(grid.Control), headings);
  }
  result.DialogTitle = Utf8(row.DialogTitle);
  // Keyed by dialog name like the captions, and all three dialogs share the one DialogTitle above.
  for (const CaptionRow& filter : kDialogFilters)
    result.DialogFilters.insert(Utf8(filter.Control), Utf8(filter.Text[index]));

  // The two Label6 values are copied as plain numbers without any check against each other.
  result.Label6Left = row.Label6Left;
  result.Label6Width = row.Label6Width;
  // ClockText uses these two formats with the C locale.
  result.DateFormat = Utf8(row.DateFormat);
  result.TimeFormat = Utf8(row.TimeFormat);
  return result;
}

}  // namespace

// Builds all three languages on the first call in a function-local static, which C++ initialises
// only once even if threads call at the same time. The reference returned stays valid for the rest
// of the program. all[i] is Build(i), so the Language value is the index.
const LanguageTexts& TextsFor(Language language) {
  static const std::array<LanguageTexts, 3> all{Build(0), Build(1), Build(2)};
  const auto index = static_cast<std::size_t>(language);
  // A value outside the enum is no language of ours; English is the fallback everywhere else too.
  return index < all.size() ? all[index] : all[static_cast<std::size_t>(Language::English)];
}

// Formats with the language's DateFormat and TimeFormat through the C locale. At 14:05:09, English
// gives 2:05:09 PM and German gives 14:05:09. Every result begins with one blank.
QString ClockText(const QDateTime& now, Language language) {
  const LanguageTexts& texts = TextsFor(language);
  // The C locale gives "AM"/"PM" whatever the machine's locale is.
  const QLocale c = QLocale::c();
  const QString date = c.toString(now.date(), texts.DateFormat);
  const QTime time = now.time();
  // Only exactly 00:00:00 drops the time; 00:00:01 still shows it. Milliseconds are not looked at.
  if (time.hour() == 0 && time.minute() == 0 && time.second() == 0) return QLatin1Char(' ') + date;
  return QLatin1Char(' ') + date + QLatin1Char(' ') + c.toString(time, texts.TimeFormat);
}

// 1033 and every other id take the default branch, so English needs no case of its own.
Language LanguageForSystemId(int languageId) {
  switch (languageId) {
    case 1031:
      return Language::German;
    case 1036:
      return Language::French;
    default:
      return Language::English;
  }
}

}  // namespace vehiquo::app
