#pragma once

// Opening a car's manifest into the wizard, and why it is refused; exporting a car as a kit.
// Each exists in German, English and French; %n marks a value filled in by the caller.

#include <QString>

#include <filesystem>

#include "app/texts/languages.h"
#include "manifest/manifest.h"

namespace vehiquo::app {

enum class OpenCarText {
  OpenCarTitle,
  OpenCarFilter,
  ManifestRefused,       // %1 the manifest, %2 the reason
  ManifestFieldRefused,  // %1 the manifest, %2 the field, %3 the reason
  ManifestMissing,
  ManifestIsNoFile,
  ManifestUnreadable,
  ManifestTooLarge,
  ManifestNotJson,
  ManifestNotAnObject,
  ManifestRequired,
  ManifestWrongType,
  ManifestUnknownField,
  ManifestEmpty,
  ManifestTooLong,  // %1 bytes that fit
  ManifestNotInCodePage,
  ManifestForbiddenCharacter,
  ManifestOutsideFolder,  // %1 the path given
  ManifestFileMissing,    // the same
  ManifestNotAFile,       // the same
  ManifestWrongCount,
  ManifestOutOfRange,     // %1 the number given
  ManifestNoSuchName,     // %1 the name given
  ManifestAmbiguous,      // the same
  ManifestNotAChoice,     // %1 the value given
  ManifestNotRelative,    // %1 the path given
  ManifestBackslash,      // the same
  ManifestOneOrTheOther,  // %1 the two fields
  ManifestNotTheModels,   // %1 the name given
  OpenedCarToCorrect,     // %1 the manifest, %2 the reason
  WhyNoExplosion,
  TexturesNotFound,  // %1 how many, %2 of how many, %3 their names
  ModelUnreadable,   // %1 the model file, %2 why
  ExportCarTitle,
  ExportFolderPrompt,
  CarExported,       // %1 the car, %2 the kit folder, %3 how many files besides the manifest and records
  TexturesFromGame,  // the list of names follows
  UnnamedColour,     // the word an export names a colour with that has no name ("Colour 2")
  CarNotExported,    // %1 the car, %2 the kit folder
};

inline constexpr int kOpenCarTextCount = static_cast<int>(OpenCarText::CarNotExported) + 1;

[[nodiscard]] QString TextFor(OpenCarText text, Language language);

// Why a car's manifest cannot be opened, naming the field.
[[nodiscard]] QString ManifestErrorText(const manifest::ManifestError& error,
                                        const std::filesystem::path& file, Language language);

}  // namespace vehiquo::app
