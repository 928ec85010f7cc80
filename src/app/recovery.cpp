/*
 * Looks for what an interrupted operation left in a game folder, asks the player what to do about
 * it and carries out the answer. OfferRecovery reads the leftovers and builds one of three Offers:
 * undo copies without a journal, a journal that cannot be used, or a usable journal. It shows that
 * Offer through Dialogs::Choose, maps the chosen button through Offer::Meaning to an
 * UndoCopyChoice and hands that to RecoverGameFolder. Each offer puts leaving the folder as it is
 * last, and a failure at any step is shown as one error message and ends the call.
 */
#include "app/recovery.h"

#include <QDir>
#include <QStringList>

#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/dialogs.h"
#include "app/texts/reasons.h"
#include "app/texts/recovery.h"
#include "app/texts/safety.h"
#include "core/change/leftovers.h"
#include "core/change/recovery.h"
#include "core/files/fileio.h"
#include "core/game/gamefolder.h"

namespace vehiquo::app {
namespace {

namespace fs = std::filesystem;

// One dialog's text and buttons. Choices and Meaning line up by index, and each builder here gives
// Choices exactly one entry more than Meaning: the leave choice at the end, which has no meaning
// entry.
struct Offer {
  QString Text;
  QStringList Choices;
  std::vector<UndoCopyChoice> Meaning;  // per choice but the last, which leaves the folder
  // Index of the preselected choice: finishing or undoing for a usable journal, leaving for an
  // unusable journal or for undo copies.
  int Default = 0;
};

Offer JournalOffer(const Leftovers& found, Language language) {
  const auto text = [language](RecoveryText t) { return TextFor(t, language); };
  // With a journal the core decides between finishing and undoing; Keep is the choice
  // that never discards what undoes the change.
  return {text(RecoveryText::JournalFound).arg(FileNameText(found.Journal)) + QStringLiteral("\n\n") +
              text(RecoveryText::JournalChoices),
          {text(RecoveryText::FinishOrUndo), text(RecoveryText::LeaveAsItIs)},
          {UndoCopyChoice::Keep},
          0};
}

// A journal that cannot be used here can only be forgotten; the files that go are listed.
Offer UnusableJournalOffer(const Leftovers& found, const ErrorInfo& problem,
                           const std::vector<fs::path>& toForget, const fs::path& game, Language language) {
  const auto text = [language](RecoveryText t) { return TextFor(t, language); };
  QStringList files;
  // Each file to be forgotten is worded through GameFileText against the game folder, then joined
  // by NameList under the list heading.
  for (const fs::path& file : toForget) files.append(GameFileText(file, game));
  return {
      text(RecoveryText::JournalUnusable).arg(FileNameText(found.Journal), ReasonText(problem, language)) +
          QStringLiteral("\n\n") + text(RecoveryText::ForgetList) + NameList(files, language) +
          QStringLiteral("\n\n") + text(RecoveryText::ForgetChoices),
      {text(RecoveryText::ForgetJournal), text(RecoveryText::LeaveAsItIs)},
      {UndoCopyChoice::Forget},
      1};
}

Offer UndoCopyOffer(const Leftovers& found, const std::vector<ErrorInfo>& fromCopies, Language language) {
  const auto text = [language](RecoveryText t) { return TextFor(t, language); };
  QStringList copies;
  for (const UndoCopyState& copy : found.UndoCopies) {
    // A missing table is reported even if the copy is also marked as differing; only copies whose
    // table is present are told apart as differing or the same.
    const RecoveryText state = copy.TableMissing ? RecoveryText::CopyTableMissing
                               : copy.Differs    ? RecoveryText::CopyDiffers
                                                 : RecoveryText::CopySame;
    copies.append(text(state).arg(FileNameText(copy.Copy), FileDateText(copy.Modified, language),
                                  FileNameText(copy.Table)));
  }
  // Nothing says how old the copies are, so nothing happens to them unasked.
  Offer offer{
      text(RecoveryText::UndoCopiesFound) + NameList(copies, language) + QStringLiteral("\n\n") +
          text(RecoveryText::UndoCopyChoices),
      {text(RecoveryText::UseCopies), text(RecoveryText::DiscardCopies), text(RecoveryText::LeaveAsItIs)},
      {UndoCopyChoice::Restore, UndoCopyChoice::Discard},
      2};
  // Only the first reason is shown. Dropping the front of both Choices and Meaning keeps them
  // aligned: Discard moves to 0 and leave to 1, so Default 1 still preselects leave.
  if (!fromCopies.empty()) {
    // Copies that would give damaged tables are refused; the choice is not offered.
    offer.Text += QStringLiteral("\n\n") +
                  text(RecoveryText::CopiesUnusable).arg(ReasonText(fromCopies.front(), language));
    offer.Choices.removeFirst();
    offer.Meaning.erase(offer.Meaning.begin());
    offer.Default = 1;
  }
  return offer;
}

// One entry per undo copy, in their order; two copies of one table give that table twice.
std::vector<fs::path> TablesWithCopies(const Leftovers& found) {
  std::vector<fs::path> tables;
  for (const UndoCopyState& copy : found.UndoCopies) tables.push_back(copy.Table);
  return tables;
}

void ReportFailure(QWidget* parent, Dialogs& dialogs, const QString& detail, Language language) {
  dialogs.ShowMessage(parent, MessageIcon::Error, TextFor(RecoveryText::RecoveryFailedTitle, language),
                      TextFor(RecoveryText::RecoveryFailed, language) + QStringLiteral("\n\n") + detail);
}

}  // namespace

void OfferRecovery(QWidget* parent, Dialogs& dialogs, const GameFolder& folder, Language language) {
  const fs::path game = folder.Folder;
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

  Offer offer;
  try {
    if (found.Journal.empty()) {
      // Without a journal only undo copies are offered; the tables that have copies are checked,
      // and any damage found there removes the use-copies choice.
      offer = UndoCopyOffer(found, TableDamage(game, files, TablesWithCopies(found)), language);
    } else if (const std::optional<ErrorInfo> problem = JournalProblem(game, files)) {
      // The files listed are those LeftoversToForget returns for the protectable tables; a throw
      // here is caught like one from the journal check.
      offer = UnusableJournalOffer(found, *problem, LeftoversToForget(game, tables), game, language);
    } else {
      offer = JournalOffer(found, language);
    }
  } catch (const std::exception& e) {
    ReportFailure(parent, dialogs, FailureText(e, language), language);  // only read so far
    return;
  }
  // The leave choice is the last one, so its index equals Meaning's size. With undo copies, leave
  // is 2, 0 means Restore and 1 means Discard.
  const int leave = static_cast<int>(offer.Choices.size()) - 1;
  const int chosen =
      dialogs.Choose(parent, MessageIcon::Warning, TextFor(RecoveryText::RecoveryTitle, language), offer.Text,
                     offer.Choices, offer.Default, leave);
  // A negative result or the leave index ends here with nothing done; any other result is below
  // leave, so it indexes Meaning in range.
  if (chosen < 0 || chosen >= leave) return;
  const UndoCopyChoice choice = offer.Meaning[static_cast<std::size_t>(chosen)];

  RecoveryReport report;
  try {
    // Keeping damaged tables takes a second word, as --despite-damage does on the command line.
    DamagedTables damaged = DamagedTables::Refuse;
    // Only discarding copies or forgetting a journal asks about damage; Restore and Keep go on
    // with damaged tables refused.
    if (choice == UndoCopyChoice::Discard || choice == UndoCopyChoice::Forget) {
      const std::vector<ErrorInfo> damage = TableDamage(game, files);
      if (!damage.empty()) {
        // The question's default answer is no, and declining returns before RecoverGameFolder
        // runs; only the first damage found is named.
        if (!dialogs.Ask(
                parent, MessageIcon::Warning, TextFor(RecoveryText::RecoveryTitle, language),
                TextFor(RecoveryText::KeepDamagedTables, language).arg(ReasonText(damage.front(), language)),
                false))
          return;
        damaged = DamagedTables::Keep;
      }
    }
    report = RecoverGameFolder(game, tables, files, choice, damaged);
  } catch (const std::exception& e) {
    // Failures from this step are worded by RecoveryFailureText, those while reading by
    // FailureText.
    ReportFailure(parent, dialogs, RecoveryFailureText(e, language), language);
    return;
  }
  RecoveryText outcome = RecoveryText::RecoveredRolledBack;
  switch (report.Outcome) {
    case RecoveryOutcome::NothingFound:
    case RecoveryOutcome::ChoiceNeeded:
      return;  // another run settled it meanwhile, or nothing was to be done
    case RecoveryOutcome::RolledBack:
      outcome = RecoveryText::RecoveredRolledBack;
      break;
    case RecoveryOutcome::Completed:
      outcome = RecoveryText::RecoveredCompleted;
      break;
    case RecoveryOutcome::RestoredUndoCopies:
      outcome = RecoveryText::RecoveredRestored;
      break;
    case RecoveryOutcome::DiscardedUndoCopies:
      outcome = RecoveryText::RecoveredDiscarded;
      break;
    case RecoveryOutcome::Forgotten:
      outcome = RecoveryText::RecoveredForgotten;
      break;
  }
  QString message = TextFor(outcome, language);
  // Each step that found a backup name taken adds one paragraph naming that file.
  for (const RecoveryStep& step : report.Steps)
    if (step.Kind == RecoveryStepKind::BackupNameTaken)
      message += QStringLiteral("\n\n") +
                 TextFor(RecoveryText::RecoveredBackupNameTaken, language).arg(GameFileText(step.File, game));
  if (!report.MovedFrom.empty())
    // The journal keeps it with forward slashes; a Windows player reads backslashes.
    message += QStringLiteral("\n\n") +
               TextFor(RecoveryText::RecoveredMoved, language)
                   .arg(QDir::toNativeSeparators(QString::fromStdU16String(report.MovedFrom.u16string())));
  dialogs.ShowMessage(parent, MessageIcon::Information, TextFor(RecoveryText::RecoveredTitle, language),
                      message);
}

}  // namespace vehiquo::app
