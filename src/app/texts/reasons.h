#pragma once

// The reasons of core errors in the interface language: the core hands over a kind and
// its details, the window words them from the three tables here.

#include <QString>

#include <exception>
#include <filesystem>
#include <optional>

#include "app/texts/languages.h"
#include "core/change/changeplan.h"
#include "core/format/errors.h"
#include "core/ops/exportcar.h"

namespace vehiquo::app {

// One reason, e.g. "Name of the model file: the character "/" is not allowed in a file
// name."
[[nodiscard]] QString ReasonText(const ErrorInfo& info, Language language);

// Why a panel is closed: no game loaded, or the core's refusal; empty while it is open.
[[nodiscard]] QString ClosedReason(bool loaded, const std::optional<ErrorInfo>& refusal, Language language);

// What a failed operation tells the player under its message: the reason and what the
// failure left behind (nothing changed, or the folder needs recovery).
[[nodiscard]] QString FailureText(const std::exception& failure, Language language);

// The same for a failed recovery of an interrupted operation: nothing changed, the
// tables put back with the undo copies kept, or what is left waits for another try.
[[nodiscard]] QString RecoveryFailureText(const std::exception& failure, Language language);

// A note of a plan that ran, e.g. "models/red.4ds was kept: car 3 “Ember” uses it."
[[nodiscard]] QString NoteText(const PlanNote& note, Language language);

// A note of a car's export; its files are shown as the game names them.
[[nodiscard]] QString ExportNoteText(const ExportNote& note, const std::filesystem::path& gameFolder,
                                     Language language);

}  // namespace vehiquo::app
