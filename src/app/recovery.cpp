#include "app/recovery.h"

#include <QStringList>

#include <exception>
#include <filesystem>
#include <vector>

#include "app/dialogs.h"
#include "app/texts/reasons.h"
#include "app/texts/safety.h"
#include "core/change/leftovers.h"
#include "core/change/recovery.h"
#include "core/files/fileio.h"
#include "core/game/gamefolder.h"

namespace vehiquo::app {
namespace {

namespace fs = std::filesystem;

struct Offer {
  QString Text;
  QStringList Choices;
  std::vector<UndoCopyChoice> Meaning;  // per choice but the last, which leaves the folder
  int Default = 0;
};

Offer JournalOffer(const Leftovers& found, Language language) {
  const auto text = [language](SafetyText t) { return SafetyTextFor(t, language); };
  // With a journal the core decides between finishing and undoing; Keep is the choice
  // that never discards what undoes the change.
  return {text(SafetyText::JournalFound).arg(FileNameText(found.Journal)) + QStringLiteral("\n\n") +
              text(SafetyText::JournalChoices),
          {text(SafetyText::FinishOrUndo), text(SafetyText::LeaveAsItIs)},
          {UndoCopyChoice::Keep},
          0};
}

Offer UndoCopyOffer(const Leftovers& found, Language language) {
  const auto text = [language](SafetyText t) { return SafetyTextFor(t, language); };
  QStringList copies;
  for (const UndoCopyState& copy : found.UndoCopies) {
    const SafetyText state = copy.TableMissing ? SafetyText::CopyTableMissing
                             : copy.Differs    ? SafetyText::CopyDiffers
                                               : SafetyText::CopySame;
    copies.append(text(state).arg(FileNameText(copy.Copy), FileDateText(copy.Modified, language),
                                  FileNameText(copy.Table)));
  }
  // Nothing says how old the copies are, so nothing happens to them unasked.
  return {text(SafetyText::UndoCopiesFound) + NameList(copies, language) + QStringLiteral("\n\n") +
              text(SafetyText::UndoCopyChoices),
          {text(SafetyText::UseCopies), text(SafetyText::DiscardCopies), text(SafetyText::LeaveAsItIs)},
          {UndoCopyChoice::Restore, UndoCopyChoice::Discard},
          2};
}

void ReportFailure(QWidget* parent, Dialogs& dialogs, const QString& detail, Language language) {
  dialogs.ShowMessage(parent, MessageIcon::Error, SafetyTextFor(SafetyText::RecoveryFailedTitle, language),
                      SafetyTextFor(SafetyText::RecoveryFailed, language) + QStringLiteral("\n\n") + detail);
}

}  // namespace

void OfferRecovery(QWidget* parent, Dialogs& dialogs, const GameFolder& folder, Language language) {
  const fs::path game = Utf8Path(folder.Folder);
  const std::vector<fs::path> tables = ProtectableTables(folder);
  FileLayer files;
  Leftovers found;
  try {
    found = FindLeftovers(game, tables, files);
  } catch (const std::exception& e) {
    ReportFailure(parent, dialogs, FailureText(e, language), language);  // only read so far
    return;
  }
  if (!found.Any()) return;

  const Offer offer = found.Journal.empty() ? UndoCopyOffer(found, language) : JournalOffer(found, language);
  const int leave = static_cast<int>(offer.Choices.size()) - 1;
  const int chosen =
      dialogs.Choose(parent, MessageIcon::Warning, SafetyTextFor(SafetyText::RecoveryTitle, language),
                     offer.Text, offer.Choices, offer.Default, leave);
  if (chosen < 0 || chosen >= leave) return;

  RecoveryReport report;
  try {
    report = RecoverGameFolder(game, tables, files, offer.Meaning[static_cast<std::size_t>(chosen)]);
  } catch (const std::exception& e) {
    ReportFailure(parent, dialogs, RecoveryFailureText(e, language), language);
    return;
  }
  SafetyText outcome = SafetyText::RecoveredRolledBack;
  switch (report.Outcome) {
    case RecoveryOutcome::NothingFound:
    case RecoveryOutcome::ChoiceNeeded:
      return;  // another run settled it meanwhile, or nothing was to be done
    case RecoveryOutcome::RolledBack:
      outcome = SafetyText::RecoveredRolledBack;
      break;
    case RecoveryOutcome::Completed:
      outcome = SafetyText::RecoveredCompleted;
      break;
    case RecoveryOutcome::RestoredUndoCopies:
      outcome = SafetyText::RecoveredRestored;
      break;
    case RecoveryOutcome::DiscardedUndoCopies:
      outcome = SafetyText::RecoveredDiscarded;
      break;
  }
  dialogs.ShowMessage(parent, MessageIcon::Information, SafetyTextFor(SafetyText::RecoveredTitle, language),
                      SafetyTextFor(outcome, language));
}

}  // namespace vehiquo::app
