/*
 * Builds the text of the delete confirmation and of its texture check box from a ChangePlan. The
 * question lists the files the plan removes and the notes on files that are kept or offered, then
 * says whether cars move up and whether backups are made. Every sentence comes from the safety
 * texts of the chosen language.
 */
#include "app/texts/questions.h"

#include <QStringList>

#include <filesystem>
#include <system_error>

#include "app/texts/safety.h"

namespace vehiquo::app {
namespace fs = std::filesystem;

QString DeleteCarQuestion(const ChangePlan& plan, int number, const QString& car, bool renumbers,
                          bool backups, Language language) {
  const auto text = [language](SafetyText t) { return SafetyTextFor(t, language); };
  // Pictures first: a long list is cut, and the car's own picture must not be cut off
  // by its many model files.
  QStringList pictures;
  QStringList models;
  for (const AssetStep& step : plan.Assets) {
    std::error_code ec;
    // Only removal steps count, and only for targets that exist now. An error from exists counts
    // as absent, so a file that is already gone is not listed.
    if (step.Kind != FileStepKind::Remove || !fs::exists(step.Target, ec)) continue;
    // Sorting uses the game-relative name: a name starting with maps/, in any case, counts as a
    // picture, and any other name counts as a model.
    const QString name = GameFileText(step.Target, plan.GameFolder);
    (name.startsWith(QStringLiteral("maps/"), Qt::CaseInsensitive) ? pictures : models).append(name);
  }
  const QStringList deleted = pictures + models;
  QString question =
      text(SafetyText::DeleteQuestion).arg(QString::number(number), car) + QStringLiteral("\n\n");
  // With nothing to delete, the question says so instead of showing an empty list.
  question += deleted.isEmpty() ? text(SafetyText::DeleteNoFiles)
                                : text(SafetyText::DeleteFiles) + NameList(deleted, language);
  // The textures are the player's choice, not part of the car: a list of their own.
  QStringList offered;
  QStringList consequences;
  for (const PlanNote& note : plan.Notes) {
    const QString file = GameFileText(note.File, plan.GameFolder);
    const QString name = QString::fromStdString(note.Name);
    // Notes of any other kind add nothing here. TextureKeptChanged names only the file; the other
    // kept kinds also give the note's name.
    switch (note.Kind) {
      case PlanNoteKind::TextureOffered:
        offered.append(file);
        break;
      case PlanNoteKind::FileKept:
        consequences.append(text(SafetyText::DeleteFileKept).arg(file, name));
        break;
      case PlanNoteKind::TextureKeptShared:
        consequences.append(text(SafetyText::DeleteTextureShared).arg(file, name));
        break;
      case PlanNoteKind::TextureKeptAsked:
        consequences.append(text(SafetyText::DeleteTextureAsked).arg(file, name));
        break;
      case PlanNoteKind::TextureKeptChanged:
        consequences.append(text(SafetyText::DeleteTextureChanged).arg(file));
        break;
      default:
        break;
    }
  }
  if (!offered.isEmpty())
    question += QStringLiteral("\n\n") + text(SafetyText::DeleteTextures) + NameList(offered, language) +
                u'\n' + text(SafetyText::DeleteTexturesStay);
  // The renumbering line goes last, after the lines about kept files.
  if (renumbers) consequences.append(text(SafetyText::DeleteRenumbers));
  if (!consequences.isEmpty()) question += QStringLiteral("\n\n") + consequences.join(u'\n');
  return question + QStringLiteral("\n\n") +
         text(backups ? SafetyText::DeleteBackups : SafetyText::DeleteNoBackups);
}

// Looks only for a TextureOffered note, the same kind that DeleteCarQuestion lists on its own, so
// the box appears exactly when that list does.
QString DeleteTexturesOption(const ChangePlan& plan, Language language) {
  for (const PlanNote& note : plan.Notes)
    if (note.Kind == PlanNoteKind::TextureOffered)
      return SafetyTextFor(SafetyText::DeleteTexturesOption, language);
  return {};
}

}  // namespace vehiquo::app
