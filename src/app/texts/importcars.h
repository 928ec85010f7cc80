#pragma once

// Importing cars from another game folder or a mod: the dialog, its list and what the
// import reports. Each exists in German, English and French; %n marks a value filled in by
// the caller.

#include <QString>

#include <filesystem>

#include "app/texts/languages.h"
#include "core/ops/importcars.h"

namespace vehiquo::app {

enum class ImportText {
  Title,
  SourcePrompt,  // the folder dialog's prompt
  SourceLine,    // %1 the source folder
  Reading,       // %1 the source folder
  Planning,
  Stopping,
  SourceRefused,  // %1 the source folder, %2 the reason
  PlanRefused,    // %1 the reason
  Chosen,         // %1 cars ticked, %2 cars in the source, %3 of them new
  ChosenOne,      // one car ticked: %1 is 1; %2, %3 as for Chosen
  HeadingNumber,
  HeadingCar,
  HeadingModel,
  HeadingManufacturer,
  HeadingState,
  StateNew,
  StatePresent,           // %1 the game's car
  StateDifferent,         // %1 the game's car
  StateDifferentVehicle,  // a vehicle without a car
  ManufacturerAdded,      // %1 its name
  NoManufacturer,
  MakersTab,  // %1 how many
  FilesTab,   // %1 how many
  NotesTab,   // %1 how many
  NoMakers,
  NoFiles,
  NoNotes,
  CarLabel,  // %1 number, %2 name
  CarState,  // %1 the car, %2 its state
  TickNew,
  TickNone,
  Backups,
  Import,
  Cancel,
  DoneTitle,
  DoneOne,     // %1 the source folder
  Done,        // %1 how many cars, %2 the source folder
  DoneCar,     // %1 the game's new number, %2 name, %3 manufacturer, %4 the source's number
  DoneMakers,  // the list of manufacturers added follows
  DoneNotes,   // the notes follow
  FailedTitle,
  Failed,  // %1 the source folder
  // The notes of a car's import.
  NoteTextsFromTarget,
  NoteTextEmpty,            // %1 which text
  NoteManufacturerBitKept,  // %1 position, %2 the game's manufacturer there
  NoteTextureNotProvided,   // %1 texture, %2 the model that names it
  NoteFileShared,           // %1 file
  NoteFilesShared,          // %1 the files, ", " between them
  NoteNoPreviewPicture,
  TextCarData,
  TextColour,  // %1 the colour's number
};

inline constexpr int kImportTextCount = static_cast<int>(ImportText::TextColour) + 1;

[[nodiscard]] QString TextFor(ImportText text, Language language);

// Why a source car is or is not ticked: new, present, different, or its refusal worded.
[[nodiscard]] QString SourceCarStateText(const SourceCar& car, Language language);

// A note of an imported car; its files are named as the game names them, below `folder`.
[[nodiscard]] QString ImportNoteText(const ImportNote& note, const std::filesystem::path& folder,
                                     Language language);

}  // namespace vehiquo::app
