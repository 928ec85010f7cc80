/*
 * Turns a folder health report and a load's damage list into text in the interface language.
 * HealthReportText builds a two-line summary from the report's counts and one detail line per
 * finding through FindingLine. FindingLine picks the wording with NoteText and fills it with a
 * reason, a date or a list of car numbers shortened by CarNumbers.
 */
#include "app/texts/health.h"

#include <QStringList>

#include "app/texts/check.h"
#include "app/texts/reasons.h"
#include "app/texts/safety.h"
#include "core/format/pathtext.h"

namespace vehiquo::app {
namespace {

// A folder with thousands of cars still gives a readable line.
constexpr std::size_t kCarsShown = 30;

// Lists at most kCarsShown numbers, comma-separated; with 35 cars the first 30 are shown, then a
// space and the AndMore text filled with 5.
QString CarNumbers(const std::vector<int>& cars, Language language) {
  QStringList numbers;
  for (std::size_t k = 0; k < cars.size() && k < kCarsShown; ++k) numbers.append(QString::number(cars[k]));
  QString text = numbers.join(QStringLiteral(", "));
  if (cars.size() > kCarsShown)
    text += u' ' + SafetyTextFor(SafetyText::AndMore, language).arg(cars.size() - kCarsShown);
  return text;
}

CheckText NoteText(NoteKind kind) {
  switch (kind) {
    case NoteKind::VehicleUnresolved:
      return CheckText::NoteVehicleUnresolved;
    case NoteKind::ModelFilesNotLoose:
      return CheckText::NoteModelFilesNotLoose;
    case NoteKind::PreviewNotLoose:
      return CheckText::NotePreviewNotLoose;
    case NoteKind::NamesDiffer:
      return CheckText::NoteNamesDiffer;
    case NoteKind::TexturesNotLoose:
      return CheckText::NoteTexturesNotLoose;
    case NoteKind::Backup:
      // Backup, and any value outside the enumerators, fall through to NoteBackup below.
      break;
    case NoteKind::BackupUnclaimed:
      return CheckText::NoteBackupUnclaimed;
  }
  return CheckText::NoteBackup;
}

QString FindingLine(const Finding& finding, const HealthReport& report, Language language) {
  const bool damage = finding.Level == Severity::Damage;
  QString what;
  // Damage is worded by its reason; the two backup notes take the file date as %1, and the other
  // notes take a list of car numbers.
  if (damage)
    what = ReasonText(finding.Damage, language);
  else if (finding.Note == NoteKind::Backup || finding.Note == NoteKind::BackupUnclaimed)
    what = TextFor(NoteText(finding.Note), language).arg(FileDateText(finding.Modified, language));
  else
    what = TextFor(NoteText(finding.Note), language).arg(CarNumbers(finding.Cars, language));
  const QString kind = TextFor(damage ? CheckText::FindingDamage : CheckText::FindingNote, language);
  // Gives a line of the form kind, dash, file, colon, what was found; French puts a space before
  // the colon, as its punctuation wants.
  return kind + QStringLiteral(" \u2014 ") + GameFileText(finding.File, report.Folder) +
         (language == Language::French ? QStringLiteral(" : ") : QStringLiteral(": ")) + what;
}

}  // namespace

ReportText HealthReportText(const HealthReport& report, Language language) {
  const auto text = [language](CheckText t) { return TextFor(t, language); };
  // A folder that is not a game gives only the not-a-game sentence, with empty Details.
  if (!report.IsGameFolder) {
    return {text(CheckText::CheckNotAGame).arg(QString::fromStdString(PathText(report.Folder))), {}};
  }
  const std::size_t damage = report.Count(Severity::Damage);
  ReportText worded;
  // The counts fill %1 to %3; the second line says healthy only when no finding is damage.
  worded.Summary =
      text(CheckText::CheckSummary).arg(report.TablesChecked).arg(damage).arg(report.Count(Severity::Note)) +
      u'\n' + text(damage == 0 ? CheckText::CheckHealthy : CheckText::CheckDamaged);
  QStringList lines;
  for (const Finding& finding : report.Findings) lines.append(FindingLine(finding, report, language));
  worded.Details = lines.join(u'\n');
  return worded;
}

QString LoadDamageText(const std::vector<ErrorInfo>& damage, Language language) {
  QStringList lines;
  for (const ErrorInfo& info : damage) lines.append(ReasonText(info, language));  // each names its file
  return TextFor(CheckText::LoadDamaged, language) + NameList(lines, language);
}

}  // namespace vehiquo::app
