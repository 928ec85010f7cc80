#pragma once

// The add-car wizard: why its Next or "Add car" waits, and where a car's textures come from.
// Each exists in German, English and French; %n marks a value filled in by the caller.

#include <QString>

#include "app/texts/languages.h"

namespace vehiquo::app {

enum class WizardText {
  WhyNoCarName,
  WhyNoModelName,
  WhyNoColourName,      // %1 the colour's number
  WhyNoColourModel,     // the same
  WhyNoColourTextures,  // the same
  TexturesFromGame,     // %1 how many, %2 of how many, %3 their names
  TexturesUnprovided,   // the same
  AllTexturesFromGame,  // an empty texture field whose model's textures all come from elsewhere
  MoreNames,            // %1 how many more
};

inline constexpr int kWizardTextCount = static_cast<int>(WizardText::MoreNames) + 1;

[[nodiscard]] QString TextFor(WizardText text, Language language);

}  // namespace vehiquo::app
