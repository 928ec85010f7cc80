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
    if (step.Kind != FileStepKind::Remove || !fs::exists(step.Target, ec)) continue;
    const QString name = GameFileText(step.Target, plan.GameFolder);
    (name.startsWith(QStringLiteral("maps/"), Qt::CaseInsensitive) ? pictures : models).append(name);
  }
  const QStringList deleted = pictures + models;
  QString question =
      text(SafetyText::DeleteQuestion).arg(QString::number(number), car) + QStringLiteral("\n\n");
  question += deleted.isEmpty() ? text(SafetyText::DeleteNoFiles)
                                : text(SafetyText::DeleteFiles) + NameList(deleted, language);
  QStringList consequences;
  for (const PlanNote& note : plan.Notes)
    if (note.Kind == PlanNoteKind::FileKept)
      consequences.append(
          text(SafetyText::DeleteFileKept)
              .arg(GameFileText(note.File, plan.GameFolder), QString::fromStdString(note.Name)));
  if (renumbers) consequences.append(text(SafetyText::DeleteRenumbers));
  if (!consequences.isEmpty()) question += QStringLiteral("\n\n") + consequences.join(u'\n');
  return question + QStringLiteral("\n\n") +
         text(backups ? SafetyText::DeleteBackups : SafetyText::DeleteNoBackups);
}

}  // namespace vehiquo::app
