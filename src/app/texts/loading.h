#pragma once

// Loading the game folder: why the panels wait for it, and its help file.
// Each exists in German, English and French; %n marks a value filled in by the caller.

#include <QString>

#include "app/texts/languages.h"

namespace vehiquo::app {

enum class LoadingText {
  HelpNotOpenedTitle,
  HelpNotOpened,  // %1 the file
  WhyNotLoaded,
  WhyNoTables,
};

inline constexpr int kLoadingTextCount = static_cast<int>(LoadingText::WhyNoTables) + 1;

[[nodiscard]] QString TextFor(LoadingText text, Language language);

}  // namespace vehiquo::app
