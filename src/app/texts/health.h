#pragma once

// The health report of a game folder and the damage a load found, worded in the
// interface language.

#include <QString>

#include <vector>

#include "app/texts/languages.h"
#include "core/format/errors.h"
#include "core/ops/checkgame.h"

namespace vehiquo::app {

struct ReportText {
  QString Summary;  // what the report comes to, in a sentence or two
  QString Details;  // one finding a line: its kind, the file, what was found
};

[[nodiscard]] ReportText HealthReportText(const HealthReport& report, Language language);

// The damaged tables of a load, one a line with its reason, under the explanation.
[[nodiscard]] QString LoadDamageText(const std::vector<ErrorInfo>& damage, Language language);

}  // namespace vehiquo::app
