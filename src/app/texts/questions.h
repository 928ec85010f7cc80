#pragma once

// The questions the window asks before a change that cannot be taken back by itself,
// composed from the texts of each language.

#include <QString>

#include "app/texts/languages.h"
#include "core/change/changeplan.h"

namespace vehiquo::app {

// What the player is asked before car `number` goes: the car, the files that go with it
// (those that are there), the files that stay for other cars, whether the cars after it
// move up, and whether backups are made. The textures only this car brought are listed
// apart, with why the others it brought stay.
[[nodiscard]] QString DeleteCarQuestion(const ChangePlan& plan, int number, const QString& car,
                                        bool renumbers, bool backups, Language language);
// The check box that removes those textures too; empty when the plan offers none.
[[nodiscard]] QString DeleteTexturesOption(const ChangePlan& plan, Language language);

}  // namespace vehiquo::app
