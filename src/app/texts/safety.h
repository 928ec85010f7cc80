#pragma once

// The questions before deleting a car or replacing files, the words every dialog shares,
// and how the texts show files, dates and lists. Each exists in German, English and French; %n marks a value
// filled in by the caller.

#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>

#include "app/texts/languages.h"

namespace vehiquo::app {

enum class SafetyText {
  Yes,
  No,
  AndMore,  // %1 the number of names left out
  // Deleting a car.
  DeleteTitle,
  DeleteQuestion,  // %1 number, %2 name
  DeleteFiles,
  DeleteNoFiles,
  DeleteFileKept,  // %1 file, %2 the car that uses it
  DeleteRenumbers,
  DeleteBackups,
  DeleteNoBackups,
  DeleteTextures,        // heading of the textures only this car brought
  DeleteTexturesStay,    // they stay unless the box is ticked
  DeleteTexturesOption,  // the box
  DeleteTextureShared,   // %1 file, %2 the other car's model
  DeleteTextureAsked,    // %1 file, %2 the model that names it
  DeleteTextureChanged,  // %1 file
  // Replacing files with other content.
  ReplaceTitle,
  ReplaceList,
  ReplaceQuestion,
};

inline constexpr int kSafetyTextCount = static_cast<int>(SafetyText::ReplaceQuestion) + 1;

[[nodiscard]] QString SafetyTextFor(SafetyText text, Language language);

// A file's name; a file of the game folder as the game names it ("maps/car03.bmp").
[[nodiscard]] QString FileNameText(const std::filesystem::path& file);
[[nodiscard]] QString GameFileText(const std::filesystem::path& file,
                                   const std::filesystem::path& gameFolder);

// One name a line, indented; after ten lines the rest is counted ("and 3 more").
[[nodiscard]] QString NameList(const QStringList& names, Language language);

// A file's date and time as the language writes them.
[[nodiscard]] QString FileDateText(std::chrono::system_clock::time_point time, Language language);

}  // namespace vehiquo::app
