#pragma once

// Errors are data: a kind and its details, so that each front end words them itself
// (the CLI in English, the window in its interface language). `what()` holds the
// English wording of EnglishReason, for logs and the command line.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vehiquo {

enum class ErrorKind {
  // A file's bytes do not follow its format; Fault tells how.
  Format,
  // The file system refused a step; Action says which, Text is the system's reason.
  FileAccess,
  // Text conversion: Text is not UTF-8 (Number: the byte position), or Character cannot
  // be written in CodePageNumber.
  InvalidUtf8,
  Unencodable,
  // The registry holds the game's value with a type other than a string or binary data.
  RegistryValueType,

  // Input that cannot be added; Field names it.
  Empty,             // the name is empty
  TooLong,           // Count bytes, Limit fit
  NameHasDots,       // ".." in a file name
  NameHasControl,    // a control character in a file name
  NameHasCharacter,  // Character is not allowed in a file name
  ReservedName,      // Name is reserved by Windows (CON, NUL, COM1...)
  UnknownChoice,     // a list position outside the list
  NoFile,            // no file was chosen
  NotAFile,          // the path names no file
  NoSuchCar,         // Number, Count cars in the game
  NoSuchManufacturer,
  NoSuchVehicle,
  ManufacturerBeyondMask,  // menu position Number does not fit the 32-bit mask
  VehicleTooShort,         // the template vehicle has Count bytes, Limit needed
  ColourCount,             // Count colours, 1 to Limit allowed
  TooManyTextures,         // Count texture files, at most Limit
  NothingToBuildFrom,      // no cars, vehicles, manufacturers or texts
  RecordSizesDisagree,     // encyclopedia records of Count bytes, car index records of Limit
  OnlyCar,                 // the last car cannot go
  NoEncyclopediaRecord,    // car Number has no encyclopedia record
  ManufacturerMenuFull,    // Count manufacturers, Limit fit
  SourcesCollide,  // File and the file Name (UTF-8) get one name in maps/ (letter case ignored) and differ
  TextureIsPreviewName,  // the texture would take Name, the new car's preview picture
  PreviewNotBmp,         // File: the preview picture is no BMP file
  // File: Count bytes that are not one vehicle record (its length field says Number bytes
  // follow) of at least Limit bytes
  VehicleRecordFileInvalid,
  // File: an encyclopedia record of Count bytes; this game's have Limit. Worded as a wrong
  // size unless Count is one a record can have (then bytes that are not empty would be cut).
  CyclopediaRecordFileSize,
  KitFolderNotEmpty,  // File: the folder a kit is to be written into holds something
  KitFolderInGame,    // File: the kit's folder, which lies in the game folder Name (UTF-8)
  // Car Number's model files named in Name (UTF-8, ", " between them; Count of them) are no
  // loose files in models/: the game keeps them packed in its archives
  ModelsNotLoose,
  // Importing cars from another folder laid out like a game folder.
  ImportSourceOverlapsGame,  // File: the source folder, which is, lies in or holds the game folder Name (UTF-8)
  ImportSourceLacksTable,    // File: a required table the source has not
  CarNotImportable,          // Number: the source's car, Name: its model (UTF-8); the reason is carried apart
  // Number: the source's car, Name: its text (UTF-8) holding Character, which windows-CodePageNumber cannot hold
  ImportTextNotEncodable,
  // Car Number's model files named in Name (UTF-8, ", " between them; Count of them) are no
  // loose files in the source's models/
  SourceModelsNotLoose,
  // The manufacturer Name (UTF-8) cannot be added: with those added before it the game
  // would have Count, and a car's manufacturer mask has room for Limit
  ManufacturerCannotBeAdded,

  // The transaction refused to start because of leftovers or a changed table.
  Interrupted,        // File: the journal of an interrupted operation
  UndoCopyPresent,    // File: an undo copy of an interrupted operation
  ChangedSinceLoad,   // File: the table no longer holds what was loaded
  SourceMissing,      // File: a file to install is missing
  NotARegularFile,    // File: a file to install is a folder, a pipe or a device
  FileTooLarge,       // File: Count bytes, at most Limit
  SymbolicLink,       // File: a symbolic link where a file is read or written
  DirectoryInTheWay,  // File: a folder has the name a file is to get
  NotAFolder,         // File: a file (or anything but a folder) has the name a folder is to get
  NotEnoughSpace,     // File: its folder's disk has Count bytes free, Limit needed
  FolderLocked,       // File: the lock file another run holds
  ForeignJournal,     // File: a journal written for another folder, or naming paths outside it
  FolderMissing,      // File: the game folder, which does not exist
  FolderNotWritable,  // File: the game folder, or its models or maps, that this user may not write to
  // Names and files that belong to other cars or manufacturers.
  Blank,                    // Field: the name holds only spaces
  ManufacturerNameTaken,    // manufacturer Number is named Name (UTF-8), case and outer spaces ignored
  ModelNameTaken,           // car Number, named Name (UTF-8), has this model name
  ModelNameOfVehicle,       // vehicle record Number has this model name and no car
  ModelNameShared,          // car Number, named Name (UTF-8), shares the model name of car Count
  VehicleRecordsAmbiguous,  // Count vehicle records have the model name of car Number
  FilesWouldBeReplaced,     // File and Count - 1 more existing files hold other bytes

  // Leftovers and backups: what recovery and restoring the backups refuse.
  JournalBlocksDiscard,  // File: the journal; its undo copies are needed to finish or undo it
  NoBackups,             // File: the tables folder, which holds no backup of a table
  BackupMissing,         // File: the backup missing from a set; Name: one that is there
  BackupDoesNotParse,    // File: the backup; Text: why its table's format refuses it (English)
  UndoCopiesDamaged,     // File: a table as its undo copy would make it; Text: the damage (English)
  TablesDamaged,         // File: a table as it is, which would stay so; Text: the damage (English)
  JournalUnreadable,     // File: the journal; Text: why it is no journal (English)
  JournalFileDiffers,    // File: named by a journal written elsewhere, it holds bytes not recorded there
  BackupNotOfSet,        // File: a backup or kept file whose bytes are not those its backup set recorded
  LeftoverUnclaimed,  // File: what a run leaves on its way (*.bak.new, *.vqtmp, a probe) that no run claims
  // File: the backup set or the install record, whose line Number names Text (a path below
  // the game folder), a file car Count (named Name, UTF-8) uses by name: no run records it there
  BookkeepingNamesCarFile,

  // A table that loads but disagrees with itself or its twin; writing it would make it worse.
  PartialRecord,      // File: its Count bytes are no whole number of Limit-byte records (Number left over)
  CarCountsDisagree,  // File: the encyclopedia holds Count cars, the car index Limit
  VehicleCountWrong,  // File: the count says Number vehicles, the records are Count
  TrailingBytes,      // File: Count bytes follow the last entry
  TextOffsetWrong,    // File: entry Number's text offset is Count, the texts before it say Limit
  TextUnterminated,   // File: the text of entry Number has no zero byte to end it
  TableMissing,       // File: a required table is not there
  ManufacturerBeyondMenu,  // File: car Number names manufacturer Count of a menu of Limit
  Unexpected,              // a failure that is not one of these (Text: what it said)
};
// Tests walk every kind up to this one; a kind added after it must move it.
inline constexpr ErrorKind kLastErrorKind = ErrorKind::Unexpected;

// How a file's bytes break its format (ErrorKind::Format), with the numbers that say where.
enum class FormatFault {
  PartOutside,            // Part (Number: its index): Count bytes at Offset, outside a file of Limit bytes
  NoCar,                  // a car file of Count bytes holds no car
  NoTextEntries,          // the text database's entry count is Count
  TextOffsetsOutOfOrder,  // entry Number's text offset Count does not follow entry Number - 1's, Offset
  LastTextBeyondEnd,      // the last text offset, Offset, lies beyond the end
  VehicleCountTooLarge,   // the vehicle count Count is more than the file can hold
  BodyLengthTooShort,     // vehicle record Number has a BodyLength of Count
  MenuSectionMarkers,     // Count section markers, Limit needed
  NoManufacturerItem,     // the manufacturer section (Count bytes between its markers) has no item
  SectionCannotGrow,      // a manufacturer section of Count items takes no other
  MenuCountTooSmall,      // the manufacturer menu's item count Count leaves no manufacturer
  MenuSizeWrong,          // the menu has Count bytes; its item count Number needs Limit
  MenuFull,               // the manufacturer menu already holds Count manufacturers
  NotARegistry,           // no Wine registry file
  RegistryLine,           // line Number of the registry, Text, cannot be read
  NotAJournal,
  JournalState,  // Text: a state the journal does not know
  JournalLine,   // line Number, Text, cannot be read
  JournalNoState,
  JournalNoFolder,
  NotABackupSet,
  BackupSetPathOutside,  // line Number names a path leading out of the game folder
  BackupSetHash,         // Text is no SHA-256 hash
  BackupSetLine,         // line Number, Text, cannot be read
  BackupSetNoRun,
  BackupSetUnknownTable,   // the set names a table the game does not have
  BackupSetFileElsewhere,  // line Number names Text, neither in models/ or maps/ nor the install record
  // Model files; Offset is where the fault lies.
  NotAModel,           // no model signature at the start
  ModelVersion,        // the format version is Number; this game's is Limit
  TooManyMaterials,    // Count materials, at most Limit
  TextureNameEmpty,    // Part (Number: the material) must name a texture and is empty
  TextureNameHasDots,  // Part holds ".."
  TextureNameHasByte,  // Part holds the byte Character, which no file name may hold
  // The install record
  NotAnInstallRecord,
  InstallRecordLine,     // line Number, Text, cannot be read
  InstallRecordPathOutside,  // line Number names a file outside models/ and maps/
};
inline constexpr FormatFault kLastFormatFault = FormatFault::InstallRecordPathOutside;

// A part of a file that a count or offset read from it puts outside it.
enum class FilePart {
  RecordSizeProbe,
  CarName,                 // Number: the car
  ManufacturerItemTextId,  // Number: the item
  MenuItemCount,
  VehicleCount,
  VehicleRecord,  // Number: the record
  EntryCount,
  EntryTable,  // Number: its entries
  EntryText,   // Number: the entry
  // Model files; Number: the material, from 1.
  ModelHeader,
  ModelMaterial,
  ModelEnvironmentName,
  ModelDiffuseName,
  ModelAlphaName,
  ModelAnimation,
};
inline constexpr FilePart kLastFilePart = FilePart::ModelAnimation;

// What the file system was asked to do when it refused.
enum class FileAction {
  Open,
  Read,
  Write,
  Replace,
  CreateTemporary,  // Name: the temporary file
  Delete,
  Rename,     // File: the file renamed; Name: the name it was to get
  NameTaken,  // File: the name wanted; Name: the file that was to get it
  ClearReadOnly,
  MakeWritable,
  CreateFolder,
  CreateInFolder,
  Measure,
  Examine,
  NotAFile,
  Injected,  // a test's injected failure; Name: the step
};
inline constexpr FileAction kLastFileAction = FileAction::Injected;

// The input an error concerns; Index and Item count from 0 (colour, texture).
enum class InputField {
  None,
  CarName,
  ModelName,
  Manufacturer,
  TemplateVehicle,
  Colours,
  ColourName,
  ColourModel,
  ColourTexture,
  CommonTexture,
  ExplosionFile,
  PreviewFile,
  ExplosionCar,
  PreviewCar,
  ShadowCar,
  Drive,
  Steering,
  Handbrake,
  Exhaust,
  CarData,  // Index: the line
  ManufacturerName,
  VehicleRecordFile,
  CyclopediaRecordFile,
};

struct ErrorField {
  InputField Input = InputField::None;
  int Index = -1;
  int Item = -1;
};

struct ErrorInfo {
  ErrorKind Kind = ErrorKind::Format;
  std::filesystem::path File;
  ErrorField Field;
  FileAction Action = FileAction::Open;
  FormatFault Fault = FormatFault::PartOutside;
  FilePart Part = FilePart::RecordSizeProbe;
  std::string Name;  // a file or step name (FileAccess)
  std::string Text;  // English detail: a format's, the system's, a conversion's; or a path a file names
  char32_t Character = 0;
  int CodePageNumber = 0;  // 1250, 1251, 1252
  std::int64_t Number = 0;
  std::int64_t Count = 0;
  std::int64_t Limit = 0;
  std::int64_t Offset = 0;  // a position in a file (Format)
};

// The values a reason's wording puts in place of %1, %2...; each front end shows each
// type its own way.
struct NumberArgument {
  std::int64_t Value = 0;
};
struct ByteArgument {  // shown as 0xHH
  unsigned Value = 0;
};
struct CharacterArgument {
  char32_t Value = 0;
};
struct TextArgument {  // UTF-8, shown as it is
  std::string Value;
};
struct FileArgument {  // a file, as the front end names the files it shows
  std::filesystem::path Value;
};
struct PathArgument {  // a path of the player's, shown whole
  std::filesystem::path Value;
};
struct FieldArgument {  // the input the error concerns (a front end may name it in front instead)
  ErrorField Value;
};
struct PartArgument {
  FilePart Value = FilePart::RecordSizeProbe;
  std::int64_t Index = 0;
};
struct DetailArgument {  // the system's own words, English, for a front end that shows them
  std::string Value;
};
using ReasonArgument = std::variant<NumberArgument, ByteArgument, CharacterArgument, TextArgument,
                                    FileArgument, PathArgument, FieldArgument, PartArgument, DetailArgument>;

struct ReasonArguments {
  // Which of a kind's wordings: the file action, the format fault, or one of two forms
  // (one file or several, one byte or several).
  int Variant = 0;
  std::vector<ReasonArgument> Values;
};

// The one mapping from an error's fields to its wording's arguments, for every front end.
[[nodiscard]] ReasonArguments ArgumentsOf(const ErrorInfo& info);
// The English wording of a kind and variant with %n for the arguments; empty for none.
[[nodiscard]] std::string_view EnglishWording(ErrorKind kind, int variant);
// The reason in English, without the file (GameFileError puts it in front) and without
// the field (a front end names it as it names its inputs).
[[nodiscard]] std::string EnglishReason(const ErrorInfo& info);
// "U+0416".
[[nodiscard]] std::string CodePointLabel(char32_t codePoint);

// Every error the core throws on purpose.
class Error : public std::runtime_error {
 public:
  explicit Error(const ErrorInfo& info) : Error(info, EnglishReason(info)) {}
  [[nodiscard]] const ErrorInfo& Info() const noexcept { return info_; }
  [[nodiscard]] ErrorKind Kind() const noexcept { return info_.Kind; }

 protected:
  Error(ErrorInfo info, const std::string& message) : std::runtime_error(message), info_(std::move(info)) {}

 private:
  ErrorInfo info_;
};

// An error that concerns a game file carries that file, so a load error can name it
// and an operation can tell the user which file to look at.
class GameFileError : public Error {
 public:
  explicit GameFileError(const ErrorInfo& info)
      : Error(info, (info.File.empty() ? "" : info.File.string() + ": ") + EnglishReason(info)) {}

  [[nodiscard]] const std::filesystem::path& File() const noexcept { return Info().File; }
  // The last part of the path, as load messages show it.
  [[nodiscard]] std::string FileName() const { return File().filename().string(); }
  [[nodiscard]] std::string Reason() const { return EnglishReason(Info()); }

 protected:
  GameFileError(ErrorInfo info, const std::string& message) : Error(std::move(info), message) {}
};

// The file's content does not follow its format: info's Fault and numbers say how.
class FormatError final : public GameFileError {
 public:
  explicit FormatError(ErrorInfo info) : GameFileError(AsFormat(std::move(info))) {}

 private:
  static ErrorInfo AsFormat(ErrorInfo info) {
    info.Kind = ErrorKind::Format;
    return info;
  }
};

// The file system refused a step (open, read, write, rename, copy, delete).
class FileAccessError final : public GameFileError {
 public:
  FileAccessError(std::filesystem::path file, FileAction action, std::string systemReason = {},
                  std::string name = {})
      : GameFileError({.Kind = ErrorKind::FileAccess,
                       .File = std::move(file),
                       .Action = action,
                       .Name = std::move(name),
                       .Text = std::move(systemReason)}) {}
};

// The input cannot be added or removed; nothing was written. Field names the input.
class InvalidInputError : public Error {
 public:
  using Error::Error;
};

}  // namespace vehiquo
