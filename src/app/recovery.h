#pragma once

// What an interrupted operation left in a game folder is dealt with when the files are
// loaded: the player is told what was found and chooses among what the core allows.

class QWidget;

namespace vehiquo {
struct GameFolder;
}

namespace vehiquo::app {

class Dialogs;
enum class Language;

// Finishes or undoes a journalled operation, or uses or discards undo copies without a
// journal, as the player chooses; or leaves the folder as it is. Reports the outcome or
// the failure; the load goes on in every case (operations stay refused while leftovers
// remain). `folder` must be checked.
void OfferRecovery(QWidget* parent, Dialogs& dialogs, const GameFolder& folder, Language language);

}  // namespace vehiquo::app
