/*
 * Turns an ErrorInfo into one English sentence in two steps that must agree with each other.
 * ArgumentsOf picks a wording variant and builds an ordered list of typed arguments from the
 * info's fields, and EnglishWording returns a template whose %1, %2 and later placeholders point
 * into that list by position. Fill then replaces each placeholder with the English rendering of
 * its argument, and EnglishReason chains these calls. For Format and FileAccess kinds the variant
 * carries the FormatFault or FileAction as an int, so FaultArguments, FormatFaultWording and
 * FileActionWording must keep the same argument order. Any change to a wording's %n numbers needs
 * the matching change in the argument list, or the wrong value lands in the sentence.
 */
#include "core/format/errors.h"

#include <cstdio>

#include "core/format/carfiles.h"
#include "core/format/pathtext.h"

namespace vehiquo {
namespace {

// Merges several lambdas into one callable that exposes all of their call operators, so std::visit
// in English finds the lambda whose parameter matches the variant's active type.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Deduction guide: it lets Overloaded{lambda, lambda, ...} deduce its base types from the lambdas,
// whose types cannot be written out.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Names the input a FieldArgument refers to. Only five inputs have their own phrase; None and
// every other input fall through the break and get the generic "the name". Each enumerator is
// listed instead of a default, so a switch-coverage warning can point at an InputField added
// later.
std::string Subject(InputField input) {
  switch (input) {
    case InputField::CarName:
      return "the car name";
    case InputField::ModelName:
      return "the model file name";
    case InputField::ManufacturerName:
      return "the manufacturer's name";
    case InputField::ColourName:
      return "the colour name";
    case InputField::CarData:
      return "the line";
    case InputField::None:
    case InputField::Manufacturer:
    case InputField::TemplateVehicle:
    case InputField::Colours:
    case InputField::ColourModel:
    case InputField::ColourTexture:
    case InputField::CommonTexture:
    case InputField::ExplosionFile:
    case InputField::PreviewFile:
    case InputField::ExplosionCar:
    case InputField::PreviewCar:
    case InputField::ShadowCar:
    case InputField::Drive:
    case InputField::Steering:
    case InputField::Handbrake:
    case InputField::Exhaust:
    case InputField::VehicleRecordFile:
    case InputField::CyclopediaRecordFile:
      break;
  }
  // Reached by the enumerators that break above, and by any value cast into InputField from
  // outside its enumerators.
  return "the name";
}

// Describes a file part for PartOutside and the texture-name faults. The index is spliced in only
// for parts that carry one, so CarName with index 3 gives "the name of car 3", while MenuItemCount
// ignores the index. For EntryTable the index is the entry count, not a position.
std::string EnglishPart(FilePart part, std::int64_t index) {
  const std::string n = std::to_string(index);
  switch (part) {
    case FilePart::RecordSizeProbe:
      return "the record size probe byte";
    case FilePart::CarName:
      return "the name of car " + n;
    case FilePart::ManufacturerItemTextId:
      return "the text id of manufacturer item " + n;
    case FilePart::MenuItemCount:
      return "the item count";
    case FilePart::VehicleCount:
      return "the vehicle count";
    case FilePart::VehicleRecord:
      return "vehicle record " + n;
    case FilePart::EntryCount:
      return "the entry count";
    case FilePart::EntryTable:
      return "the entry table of " + n + " entries";
    case FilePart::EntryText:
      return "the text of entry " + n;
    case FilePart::ModelHeader:
      return "the model header";
    case FilePart::ModelMaterial:
      return "material " + n;
    case FilePart::ModelEnvironmentName:
      return "the environment texture name of material " + n;
    case FilePart::ModelDiffuseName:
      return "the diffuse texture name of material " + n;
    case FilePart::ModelAlphaName:
      return "the alpha texture name of material " + n;
    case FilePart::ModelAnimation:
      return "the animation of material " + n;
  }
  // An empty string for a value cast into FilePart that matches none of its enumerators.
  return {};
}

// Encodes one code point as UTF-8, choosing the byte count by range: below 0x80 one byte, below
// 0x800 two, below 0x10000 three, otherwise four. For example, 0x416 is below 0x800, so the first
// byte is 0xC0 | (0x416 >> 6) = 0xD0 and the second is 0x80 | (0x416 & 0x3F) = 0x96.
std::string Utf8OfCharacter(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Renders one argument by its active type. Numbers print in decimal, bytes as 0xHH, characters as
// UTF-8, files and paths through GenericPathText, fields through Subject and parts through
// EnglishPart. A detail gets ": " in front only when it is non-empty, so "cannot open%3" reads
// either "cannot open" or "cannot open: <system reason>".
std::string English(const ReasonArgument& argument) {
  return std::visit(Overloaded{
                        [](const NumberArgument& a) { return std::to_string(a.Value); },
                        [](const ByteArgument& a) {
                          // Eight bytes hold "0x", two hex digits and the terminator. Masking to
                          // the low byte keeps the output at two digits, so a Value of 0x1A5
                          // prints as "0xA5".
                          char text[8];
                          std::snprintf(text, sizeof text, "0x%02X", a.Value & 0xFFU);
                          return std::string(text);
                        },
                        [](const CharacterArgument& a) { return Utf8OfCharacter(a.Value); },
                        [](const TextArgument& a) { return a.Value; },
                        [](const FileArgument& a) { return GenericPathText(a.Value); },
                        [](const PathArgument& a) { return GenericPathText(a.Value); },
                        [](const FieldArgument& a) { return Subject(a.Value.Input); },
                        [](const PartArgument& a) { return EnglishPart(a.Value, a.Index); },
                        [](const DetailArgument& a) { return a.Value.empty() ? a.Value : ": " + a.Value; },
                    },
                    argument);
}

// Puts values[n - 1] in place of %n in one pass, so a value that itself holds "%2" stays
// as it is; a %n with no value stays too.
std::string Fill(std::string_view text, const std::vector<ReasonArgument>& values) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Checking i + 1 against the size first keeps the lookahead inside the view when the text ends
    // in '%'.
    const bool digit = i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
    const std::size_t n = digit ? static_cast<std::size_t>(text[i + 1] - '0') : 0;
    // A digit above the number of values fails this test, so the text keeps the literal "%n"
    // rather than reading past the vector.
    if (text[i] == '%' && n >= 1 && n <= values.size()) {
      out += English(values[n - 1]);
      // Skips the digit that was just consumed, so it is not copied after the substituted value.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Placeholders here: %1 the file, %2 ArgumentsOf's Name, %3 the system's reason as a
// DetailArgument. No wording uses %1, because GameFileError puts the file in front of the reason.
// Each wording ends in %3, so an empty reason leaves the sentence complete with no dangling colon.
std::string_view FileActionWording(FileAction action) {
  // %1 the file, %2 the other name, %3 the system's reason.
  switch (action) {
    case FileAction::Open:
      return "cannot open%3";
    case FileAction::Read:
      return "cannot read%3";
    case FileAction::Write:
      return "cannot write%3";
    case FileAction::Replace:
      return "cannot replace%3";
    case FileAction::CreateTemporary:
      return "cannot create the temporary file %2%3";
    case FileAction::Delete:
      return "cannot delete%3";
    case FileAction::Rename:
      return "cannot rename to %2%3";
    case FileAction::NameTaken:
      return "cannot rename %2: the name is taken%3";
    case FileAction::ClearReadOnly:
      return "cannot clear the read-only attribute%3";
    case FileAction::MakeWritable:
      return "cannot make the file writable%3";
    case FileAction::CreateFolder:
      return "cannot create the folder%3";
    case FileAction::CreateInFolder:
      return "cannot create files in the folder%3";
    case FileAction::Measure:
      return "cannot measure%3";
    case FileAction::Examine:
      return "cannot be examined%3";
    case FileAction::NotAFile:
      return "is not a file%3";
    case FileAction::Injected:
      return "injected failure of the %2 step%3";
  }
  // An empty wording for a value cast into FileAction that matches none of its enumerators.
  return {};
}

// %1 is always the file, placed there by FaultArguments, and none of these wordings use it,
// because GameFileError shows the file in front. The first value of each fault is therefore %2,
// and each wording's numbering must follow FaultArguments' case for the same fault.
std::string_view FormatFaultWording(FormatFault fault) {
  // %1 the file, then the fault's numbers as ArgumentsOf lists them.
  switch (fault) {
    case FormatFault::PartOutside:
      return "%2 (%3 bytes at offset %4) lies outside the file of %5 bytes";
    case FormatFault::NoCar:
      return "the file holds no car (%2 bytes)";
    case FormatFault::NoTextEntries:
      return "the text database holds no entries (count %2)";
    case FormatFault::TextOffsetsOutOfOrder:
      return "the text offset of entry %2 (%3) does not follow that of entry %4 (%5)";
    case FormatFault::LastTextBeyondEnd:
      return "the last text offset (%2) lies beyond the end of the file";
    case FormatFault::VehicleCountTooLarge:
      return "the vehicle count %2 is more than the file can hold";
    case FormatFault::BodyLengthTooShort:
      return "the BodyLength of vehicle record %2 is %3, too short for its model name";
    case FormatFault::MenuSectionMarkers:
      return "the menu definition holds %2 section markers; the manufacturer section needs %3";
    case FormatFault::NoManufacturerItem:
      return "the manufacturer section holds no manufacturer item (%2 bytes between its markers)";
    case FormatFault::SectionCannotGrow:
      return "cannot append to a manufacturer section of %2 items";
    case FormatFault::MenuCountTooSmall:
      return "the item count %2 leaves no manufacturer item";
    case FormatFault::MenuSizeWrong:
      return "the file has %2 bytes, but its item count %3 needs %4";
    case FormatFault::MenuFull:
      return "the manufacturer menu already holds %2 manufacturers";
    case FormatFault::NotARegistry:
      return "not a Wine registry file: the first line is not \"WINE REGISTRY Version 2\"";
    case FormatFault::RegistryLine:
      return "line %2 cannot be read: %3";
    case FormatFault::NotAJournal:
      return "not a transaction journal";
    case FormatFault::JournalState:
      return "unknown journal state '%2'";
    case FormatFault::JournalLine:
      // Only %3, the line's text, is shown; the line number at %2 is passed but left out of this
      // wording, and the same holds for BackupSetLine below.
      return "unreadable journal line '%3'";
    case FormatFault::JournalNoState:
      return "the journal has no state";
    case FormatFault::JournalNoFolder:
      return "the journal names no folder";
    case FormatFault::NotABackupSet:
      return "not a backup set";
    case FormatFault::BackupSetPathOutside:
      // FaultArguments passes a line number at %2 for this fault, but this wording does not use
      // it.
      return "a path leads out of the game folder";
    case FormatFault::BackupSetHash:
      return "'%2' is no SHA-256 hash";
    case FormatFault::BackupSetLine:
      return "unreadable backup set line '%3'";
    case FormatFault::BackupSetNoRun:
      return "the backup set names no run";
    case FormatFault::BackupSetUnknownTable:
      return "the set names a table this game does not have";
    case FormatFault::BackupSetFileElsewhere:
      return "line %2 names %3, but a run changes no file other than the cars' files in models/ and maps/ "
             "and the install record, so the set is not trusted";
    case FormatFault::NotAnInstallRecord:
      return "not an install record";
    case FormatFault::InstallRecordLine:
      return "unreadable install record line %2: '%3'";
    case FormatFault::InstallRecordPathOutside:
      return "line %2 names a file outside models/ and maps/";
    case FormatFault::NotAModel:
      return "not a model file: it does not begin with \"4DS\"";
    case FormatFault::ModelVersion:
      return "the model format version is %2; this game's models have version %3";
    case FormatFault::TooManyMaterials:
      return "the model has %2 materials; a model has at most %3";
    case FormatFault::TextureNameEmpty:
      return "%2 at offset %3 is empty";
    case FormatFault::TextureNameHasDots:
      return "%2 holds \"..\" at offset %3, so it is no plain file name";
    case FormatFault::TextureNameHasByte:
      return "%2 holds the byte %3 at offset %4, which no file name may hold";
  }
  return {};
}

// Builds the argument list for a Format error with the file at index 0, so the first value
// appended becomes %2. For example, PartOutside with Part VehicleRecord, Number 4, Count 120,
// Offset 900 and Limit 1000 renders as "vehicle record 4 (120 bytes at offset 900) lies outside
// the file of 1000 bytes".
std::vector<ReasonArgument> FaultArguments(const ErrorInfo& info) {
  std::vector<ReasonArgument> values{FileArgument{info.File}};
  // Appends one int64 as a NumberArgument; it keeps each case below down to the order of its
  // values.
  const auto number = [&](std::int64_t value) { values.emplace_back(NumberArgument{value}); };
  switch (info.Fault) {
    case FormatFault::PartOutside:
      values.emplace_back(PartArgument{info.Part, info.Number});
      number(info.Count);
      number(info.Offset);
      number(info.Limit);
      break;
    case FormatFault::NoCar:
    case FormatFault::NoTextEntries:
    case FormatFault::VehicleCountTooLarge:
    case FormatFault::NoManufacturerItem:
    case FormatFault::SectionCannotGrow:
    case FormatFault::MenuCountTooSmall:
    case FormatFault::MenuFull:
      number(info.Count);
      break;
    // The order is this entry, its offset, the entry before it, and that entry's offset. For
    // example, Number 7, Count 40 and Offset 60 give "the text offset of entry 7 (40) does not
    // follow that of entry 6 (60)". The previous index is derived as Number - 1 and is not read
    // from the info.
    case FormatFault::TextOffsetsOutOfOrder:
      number(info.Number);
      number(info.Count);
      number(info.Number - 1);
      number(info.Offset);
      break;
    case FormatFault::LastTextBeyondEnd:
      number(info.Offset);
      break;
    case FormatFault::BodyLengthTooShort:
      number(info.Number);
      number(info.Count);
      break;
    case FormatFault::MenuSectionMarkers:
      number(info.Count);
      number(info.Limit);
      break;
    // Count, Number, Limit matches "the file has %2 bytes, but its item count %3 needs %4", which
    // puts the count before the size it requires.
    case FormatFault::MenuSizeWrong:
      number(info.Count);
      number(info.Number);
      number(info.Limit);
      break;
    // Line-based faults always pass the line number and the raw line text at %2 and %3, even when
    // their wording shows only one of them.
    case FormatFault::RegistryLine:
    case FormatFault::JournalLine:
    case FormatFault::BackupSetLine:
    case FormatFault::InstallRecordLine:
      number(info.Number);
      values.emplace_back(TextArgument{info.Text});
      break;
    case FormatFault::JournalState:
    case FormatFault::BackupSetHash:
      values.emplace_back(TextArgument{info.Text});
      break;
    case FormatFault::BackupSetPathOutside:
    case FormatFault::InstallRecordPathOutside:
      number(info.Number);
      break;
    case FormatFault::BackupSetFileElsewhere:
      number(info.Number);
      values.emplace_back(TextArgument{info.Text});
      break;
    case FormatFault::ModelVersion:
      number(info.Number);
      number(info.Limit);
      break;
    case FormatFault::TooManyMaterials:
      number(info.Count);
      number(info.Limit);
      break;
    case FormatFault::TextureNameEmpty:
    case FormatFault::TextureNameHasDots:
      values.emplace_back(PartArgument{info.Part, info.Number});
      number(info.Offset);
      break;
    // The offending character goes through ByteArgument, so it prints as 0xHH masked to its low
    // byte, followed by the offset at %4.
    case FormatFault::TextureNameHasByte:
      values.emplace_back(PartArgument{info.Part, info.Number});
      values.emplace_back(ByteArgument{static_cast<unsigned>(info.Character)});
      number(info.Offset);
      break;
    // These faults carry nothing beyond the file at %1, and their wordings have no placeholders.
    case FormatFault::NotARegistry:
    case FormatFault::NotAJournal:
    case FormatFault::JournalNoState:
    case FormatFault::JournalNoFolder:
    case FormatFault::NotABackupSet:
    case FormatFault::BackupSetNoRun:
    case FormatFault::BackupSetUnknownTable:
    case FormatFault::NotAModel:
    case FormatFault::NotAnInstallRecord:
      break;
  }
  return values;
}

}  // namespace

// Each case chooses which fields appear and in what order, matching the %n numbers of
// EnglishWording for the same kind. Variant is 0 except where a kind has a singular and a plural
// form, or where it carries the fault or action for Format and FileAccess. Kinds with no arguments
// return an empty list with variant 0.
ReasonArguments ArgumentsOf(const ErrorInfo& info) {
  // The common arguments are built once up front, and the cases below pick them in the order their
  // wording needs.
  const FileArgument file{info.File};
  const FieldArgument field{info.Field};
  const NumberArgument number{info.Number};
  const NumberArgument count{info.Count};
  const NumberArgument limit{info.Limit};
  const TextArgument name{info.Name};
  const TextArgument text{info.Text};
  switch (info.Kind) {
    case ErrorKind::Format:
      return {static_cast<int>(info.Fault), FaultArguments(info)};
    case ErrorKind::FileAccess:
      // %1 file, %2 the other name (a temporary file, a rename target or a step), %3 the system's
      // reason, shown only when it is non-empty.
      return {static_cast<int>(info.Action), {file, name, DetailArgument{info.Text}}};
    case ErrorKind::InvalidUtf8:
      // %1 the offending byte as 0xHH, %2 its position in the text.
      return {0, {ByteArgument{static_cast<unsigned>(info.Character)}, number}};
    case ErrorKind::Unencodable:
      // %1 Name, %2 the code point label such as "U+0416", %3 the code page number, which the
      // wording appends to "windows-".
      return {0, {name, TextArgument{CodePointLabel(info.Character)}, NumberArgument{info.CodePageNumber}}};
    case ErrorKind::RegistryValueType:
    case ErrorKind::TextureIsPreviewName:
      return {0, {name}};
    case ErrorKind::Empty:
    case ErrorKind::NameHasDots:
    case ErrorKind::NameHasControl:
    case ErrorKind::Blank:
      return {0, {field}};
    case ErrorKind::TooLong:
      // The field comes last because the wording reads "%3 has %1 bytes; at most %2 fit". For
      // example, the CarName field with Count 40 and Limit 32 gives "the car name has 40 bytes; at
      // most 32 fit".
      return {0, {count, limit, field}};
    case ErrorKind::NameHasCharacter:
      return {0, {CharacterArgument{info.Character}, field}};
    case ErrorKind::ReservedName:
      return {0, {name, field}};
    case ErrorKind::UnknownChoice:
    case ErrorKind::NoFile:
    case ErrorKind::NotAFile:
    case ErrorKind::NothingToBuildFrom:
    case ErrorKind::OnlyCar:
      // These kinds' wordings are fixed sentences with no placeholders.
      return {};
    case ErrorKind::NoSuchCar:
    case ErrorKind::VehicleRecordsAmbiguous:
      return {0, {number, count}};
    case ErrorKind::NoSuchManufacturer:
    case ErrorKind::NoSuchVehicle:
    case ErrorKind::ManufacturerBeyondMask:
    case ErrorKind::NoEncyclopediaRecord:
    case ErrorKind::ModelNameOfVehicle:
      return {0, {number}};
    case ErrorKind::VehicleTooShort:
    case ErrorKind::ColourCount:
    case ErrorKind::TooManyTextures:
    case ErrorKind::RecordSizesDisagree:
    case ErrorKind::ManufacturerMenuFull:
      return {0, {count, limit}};
    case ErrorKind::SourcesCollide:
      // Name holds a UTF-8 path, so Utf8Path turns it into a path and both sides print whole as
      // PathArguments rather than as front-end file names.
      return {0, {PathArgument{info.File}, PathArgument{Utf8Path(info.Name)}}};
    case ErrorKind::FolderNotWritable:  // shown whole: the player must find it
      return {0, {PathArgument{info.File}}};
    case ErrorKind::ManufacturerNameTaken:
    case ErrorKind::ModelNameTaken:
      return {0, {number, name}};
    case ErrorKind::ModelNameShared:
      return {0, {number, name, count}};
    case ErrorKind::FilesWouldBeReplaced:
      // Count is the total number of files including File. When Count is 1 or less the singular
      // wording is used; otherwise %2 counts the others, so a Count of 4 gives "this file and 3
      // more".
      if (info.Count <= 1) return {0, {file}};
      return {1, {file, NumberArgument{info.Count - 1}}};
    case ErrorKind::VehicleRecordFileInvalid:
      return {0, {file, count, number, limit}};
    // kShort and kLong are the two sizes an encyclopedia record can have, one for each car index
    // record size, and they differ by 4 bytes.
    case ErrorKind::CyclopediaRecordFileSize: {
      // The sizes a record has with either car index record size.
      constexpr auto kShort = static_cast<std::int64_t>(kCarIndexProbeOffset + kCyclopediaExtensionSize);
      constexpr std::int64_t kLong = kShort + 4;
      // A size that is one of the two valid ones takes wording 1, which says the size is valid but
      // not this game's. Any other size takes wording 0 and lists both valid sizes as %3 and %4.
      if (info.Count == kShort || info.Count == kLong) return {1, {file, count, limit}};
      return {0, {file, count, NumberArgument{kShort}, NumberArgument{kLong}}};
    }
    case ErrorKind::KitFolderNotEmpty:
      return {0, {file}};
    case ErrorKind::KitFolderInGame:
      return {0, {PathArgument{info.File}, PathArgument{Utf8Path(info.Name)}}};
    case ErrorKind::ModelsNotLoose:
      // More than one file selects the plural wording; Name already holds the list of names joined
      // by ", ".
      return {info.Count > 1 ? 1 : 0, {number, TextArgument{info.Name}}};
    case ErrorKind::ImportSourceOverlapsGame:
      return {0, {PathArgument{info.File}, PathArgument{Utf8Path(info.Name)}}};
    case ErrorKind::ImportSourceLacksTable:
      return {0, {PathArgument{info.File}}};
    case ErrorKind::SourceModelsNotLoose:
      return {info.Count > 1 ? 1 : 0, {number, TextArgument{info.Name}}};
    case ErrorKind::ManufacturerCannotBeAdded:
      return {0, {name, count, limit}};
    case ErrorKind::CarNotImportable:
      return {0, {number, name}};
    case ErrorKind::ImportTextNotEncodable:
      return {0,
              {number, name, TextArgument{CodePointLabel(info.Character)}, NumberArgument{info.CodePageNumber}}};
    case ErrorKind::PreviewNotBmp:
    case ErrorKind::Interrupted:
    case ErrorKind::UndoCopyPresent:
    case ErrorKind::ChangedSinceLoad:
    case ErrorKind::SourceMissing:
    case ErrorKind::NotARegularFile:
    case ErrorKind::SymbolicLink:
    case ErrorKind::DirectoryInTheWay:
    case ErrorKind::NotAFolder:
    case ErrorKind::FolderLocked:
    case ErrorKind::ForeignJournal:
    case ErrorKind::FolderMissing:
    case ErrorKind::JournalBlocksDiscard:
    case ErrorKind::NoBackups:
    case ErrorKind::JournalFileDiffers:
    case ErrorKind::BackupNotOfSet:
    case ErrorKind::LeftoverUnclaimed:
    case ErrorKind::TableMissing:
      // These kinds pass only the file at %1. Their wordings use no placeholder, because
      // GameFileError shows the file in front.
      return {0, {file}};
    case ErrorKind::FileTooLarge:
    case ErrorKind::NotEnoughSpace:
    case ErrorKind::CarCountsDisagree:
      return {0, {file, count, limit}};
    case ErrorKind::BackupMissing:
      return {0, {file, name}};
    case ErrorKind::BookkeepingNamesCarFile:
      // The order matches "line %2 names %3, which car %4 \"%5\" uses": line number, named path,
      // car index, car name.
      return {0, {file, number, text, count, name}};
    case ErrorKind::BackupDoesNotParse:
    case ErrorKind::UndoCopiesDamaged:
    case ErrorKind::TablesDamaged:
    case ErrorKind::JournalUnreadable:
      return {0, {file, text}};
    case ErrorKind::Unexpected:
      return {0, {text}};
    case ErrorKind::PartialRecord:
      // Exactly one byte left over selects the singular "byte". For example, Count 1001 with Limit
      // 100 leaves Number 1 and takes wording 1.
      return {info.Number == 1 ? 1 : 0, {file, count, limit, number}};
    case ErrorKind::TrailingBytes:
      // A single trailing byte selects the singular "byte follows"; any other count takes the
      // plural.
      return {info.Count == 1 ? 1 : 0, {file, count}};
    case ErrorKind::VehicleCountWrong:
    case ErrorKind::TextOffsetWrong:
    case ErrorKind::ManufacturerBeyondMenu:
      // The file sits at %1, unused, so the wordings start at %2.
      return {0, {file, number, count, limit}};
    case ErrorKind::TextUnterminated:
      return {0, {file, number}};
  }
  // An empty list, with variant 0, for a value cast into ErrorKind that matches none of its
  // enumerators.
  return {};
}

// Returns the template for a kind and variant; its %n numbers index into ArgumentsOf's list for
// the same kind. Variant matters only for Format and FileAccess and for the kinds with two forms,
// and it is ignored everywhere else.
std::string_view EnglishWording(ErrorKind kind, int variant) {
  switch (kind) {
    case ErrorKind::Format:
      // The variant is the FormatFault that ArgumentsOf cast to int; it is cast back here to pick
      // the wording.
      return FormatFaultWording(static_cast<FormatFault>(variant));
    case ErrorKind::FileAccess:
      // The variant is the FileAction that ArgumentsOf cast to int.
      return FileActionWording(static_cast<FileAction>(variant));
    case ErrorKind::InvalidUtf8:
      return "the text is not valid UTF-8: byte %1 at position %2";
    case ErrorKind::Unencodable:
      // Quotation marks spelled as UTF-8 bytes so the message does not depend on the
      // compiler's execution character set.
      return "the character \xE2\x80\x9C%1\xE2\x80\x9D (%2) cannot be written in windows-%3";
    case ErrorKind::RegistryValueType:
      return "Invalid data type for '%1'";
    case ErrorKind::Empty:
      return "%1 is empty";
    case ErrorKind::TooLong:
      return "%3 has %1 bytes; at most %2 fit";
    case ErrorKind::NameHasDots:
      return "%1 must not contain \"..\"";
    case ErrorKind::NameHasControl:
      return "%1 must not contain control characters";
    case ErrorKind::NameHasCharacter:
      return "%2 must not contain '%1'";
    case ErrorKind::ReservedName:
      return "%2 \"%1\" is reserved by Windows";
    case ErrorKind::UnknownChoice:
      return "unknown choice";
    case ErrorKind::NoFile:
      return "no file chosen";
    case ErrorKind::NotAFile:
      return "not a file";
    case ErrorKind::NoSuchCar:
      return "there is no car %1 (the game has %2)";
    case ErrorKind::NoSuchManufacturer:
      return "there is no manufacturer %1";
    case ErrorKind::NoSuchVehicle:
      return "there is no vehicle %1";
    case ErrorKind::ManufacturerBeyondMask:
      return "position %1 cannot be written in a car's 32-bit manufacturer mask";
    case ErrorKind::VehicleTooShort:
      return "the vehicle record is %1 bytes long, too short for the driving properties (%2)";
    case ErrorKind::TooManyTextures:
      return "the car has %1 texture files; at most %2 are accepted";
    case ErrorKind::ColourCount:
      return "a car has 1 to %2 colours, not %1";
    case ErrorKind::NothingToBuildFrom:
      return "the loaded game has no cars, vehicles, manufacturers or texts to build a car from";
    case ErrorKind::RecordSizesDisagree:
      return "the encyclopedia's records (%1 bytes) do not fit the car index's (%2 bytes): a new record "
             "would "
             "be written across two";
    case ErrorKind::OnlyCar:
      return "the only car of the game cannot be removed: the tables need one car";
    case ErrorKind::NoEncyclopediaRecord:
      return "the car encyclopedia holds no record for car %1";
    case ErrorKind::ManufacturerMenuFull:
      return "the game already has %1 manufacturers; a car's manufacturer mask has room for %2";
    case ErrorKind::SourcesCollide:
      return "%1 and %2 would get one name in maps/ (letter case does not count there) but hold different "
             "bytes";
    case ErrorKind::TextureIsPreviewName:
      return "a texture cannot be named %1: that is the new car's preview picture";
    case ErrorKind::PreviewNotBmp:
      return "the preview picture must be a BMP file; this one is not";
    case ErrorKind::VehicleRecordFileInvalid:
      return "%1 holds %2 bytes, not one vehicle record of at least %4 bytes (its length field says %3 "
             "follow)";
    case ErrorKind::KitFolderNotEmpty:
      return "%1 is not empty: a kit is written only into a new or empty folder";
    case ErrorKind::ImportSourceOverlapsGame:
      return "%1 is the game folder %2, lies in it or holds it: cars are imported from a folder beside the game";
    case ErrorKind::ImportSourceLacksTable:
      return "%1 is missing: a folder to import cars from has the car index, the encyclopedia and the vehicle "
             "list in its tables folder";
    case ErrorKind::CarNotImportable:
      return "car %1 of the source (%2) cannot be imported";
    case ErrorKind::SourceModelsNotLoose:
      // Variant 1, set when Count > 1, selects the plural wording.
      return variant == 0 ? "car %1's model file %2 is not a loose file in the source's models folder, where "
                            "an import takes it from"
                          : "car %1's model files %2 are not loose files in the source's models folder, where "
                            "an import takes them from";
    case ErrorKind::ManufacturerCannotBeAdded:
      return "the manufacturer %1 cannot be added: the game would have %2 manufacturers, and a car's "
             "manufacturer mask has room for %3";
    case ErrorKind::ImportTextNotEncodable:
      return "the text \xE2\x80\x9C%2\xE2\x80\x9D of car %1 holds the character %3, which cannot be written in "
             "windows-%4, the game's code page";
    case ErrorKind::ModelsNotLoose:
      // Variant 1, set when Count > 1, selects the plural wording, matching the choice ArgumentsOf
      // makes from Count.
      return variant == 0
                 ? "car %1's model file %2 is not a loose file in models/: the game keeps it packed in "
                   "its archives, and a kit carries only loose files"
                 : "car %1's model files %2 are not loose files in models/: the game keeps them packed "
                   "in its archives, and a kit carries only loose files";
    case ErrorKind::CyclopediaRecordFileSize:
      // Variant 1 is chosen when the record's size is one of the two a record can have, variant 0
      // for any other size.
      return variant == 0 ? "%1 holds %2 bytes, which is no encyclopedia record: a record has %3 or %4 bytes"
                          : "%1 holds an encyclopedia record of %2 bytes; this game's have %3, and the bytes "
                            "that would go are not empty";
    case ErrorKind::KitFolderInGame:
      // The file is put in front (GameFileError); the window's wording names it itself.
      return "lies inside the game folder %2, which an export only reads: choose a folder outside it";
    case ErrorKind::ManufacturerBeyondMenu:
      return "car %2 names manufacturer %3, but the menu has %4";
    case ErrorKind::Interrupted:
      return "an earlier operation was interrupted; recover the game folder first";
    case ErrorKind::UndoCopyPresent:
      return "an undo copy of an interrupted operation is there; recover the game folder first";
    case ErrorKind::ChangedSinceLoad:
      return "the file has changed since it was loaded; load the game data again";
    case ErrorKind::SourceMissing:
      return "the file to install is missing";
    case ErrorKind::NotARegularFile:
      return "not a regular file";
    case ErrorKind::FileTooLarge:
      return "the file has %2 bytes; at most %3 are accepted";
    case ErrorKind::SymbolicLink:
      return "a symbolic link is not followed";
    case ErrorKind::DirectoryInTheWay:
      return "a folder has this name";
    case ErrorKind::NotAFolder:
      return "not a folder: a file has this name where a folder is needed";
    case ErrorKind::NotEnoughSpace:
      return "the disk has %2 bytes free; %3 are needed";
    case ErrorKind::FolderLocked:
      return "another Vehiquo is changing this game folder; try again";
    case ErrorKind::Blank:
      return "%1 holds only spaces";
    case ErrorKind::ManufacturerNameTaken:
      return "manufacturer %1 is already named \"%2\"";
    case ErrorKind::ModelNameTaken:
      return "car %1 \"%2\" already uses this model name; its model files would be overwritten";
    case ErrorKind::ModelNameOfVehicle:
      return "vehicle %1 already uses this model name";
    case ErrorKind::ModelNameShared:
      return "car %3 shares its model name with car %1 \"%2\", so its vehicle record and model files cannot "
             "be "
             "told apart";
    case ErrorKind::VehicleRecordsAmbiguous:
      return "%2 vehicle records have the model name of car %1, so its own cannot be told apart";
    case ErrorKind::FilesWouldBeReplaced:
      // Variant 1 means more than one file; its %2 is the number of other files, not the total.
      return variant == 0 ? "the file already exists with other content and would be replaced"
                          : "this file and %2 more already exist with other content and would be replaced";
    case ErrorKind::JournalBlocksDiscard:
      return "the journal of an interrupted operation is there; its undo copies are needed to finish or "
             "undo it and are not discarded";
    case ErrorKind::NoBackups:
      return "no table has a backup (*.bak) to restore";
    case ErrorKind::BackupMissing:
      return "the backup is missing, yet %2 is there: they are made together, so the set cannot be restored";
    case ErrorKind::BackupDoesNotParse:
      return "the backup cannot be restored: %2";
    case ErrorKind::UndoCopiesDamaged:
      return "the undo copies cannot be used: the table would be damaged (%2)";
    case ErrorKind::TablesDamaged:
      return "the table is damaged (%2)";
    case ErrorKind::JournalUnreadable:
      return "the journal of an interrupted operation cannot be read (%2)";
    case ErrorKind::JournalFileDiffers:
      return "the journal was written for another folder, and this file holds other bytes than it recorded "
             "there";
    case ErrorKind::BackupNotOfSet:
      return "the backup does not hold the bytes the backup set recorded for it: it belongs to another run, "
             "so "
             "the set cannot be restored";
    case ErrorKind::LeftoverUnclaimed:
      return "a file of an unfinished run that no run claims; remove it if nothing of yours is in it";
    case ErrorKind::BookkeepingNamesCarFile:
      return "line %2 names %3, which car %4 \"%5\" uses: no run of Vehiquo records another car's file "
             "there, so the line is not trusted";
    case ErrorKind::Unexpected:
      return "unexpected failure: %1";
    case ErrorKind::ForeignJournal:
      return "the journal belongs to another folder or names files outside it";
    case ErrorKind::FolderMissing:
      return "the folder does not exist";
    case ErrorKind::FolderNotWritable:
#ifdef _WIN32
      return "this user may not write to the folder, so the game cannot be changed; run Vehiquo as "
             "administrator, or keep the game in a folder of your own";
#else
      return "this user may not write to the folder, so the game cannot be changed; run Vehiquo as a user "
             "who may, or copy the game to a folder of your own";
#endif
    case ErrorKind::PartialRecord:
      // Variant 1, set when exactly one byte is left over, changes only "bytes" to "byte".
      return variant == 0 ? "its %2 bytes are not a whole number of %3-byte records (%4 bytes left over)"
                          : "its %2 bytes are not a whole number of %3-byte records (%4 byte left over)";
    case ErrorKind::CarCountsDisagree:
      return "the encyclopedia holds %2 cars, the car index %3";
    case ErrorKind::VehicleCountWrong:
      return "the vehicle count is %2, but the file holds %3 records";
    case ErrorKind::TrailingBytes:
      // Variant 1, set when Count is exactly 1, gives the singular form.
      return variant == 0 ? "%2 bytes follow the last entry" : "%2 byte follows the last entry";
    case ErrorKind::TextOffsetWrong:
      return "the text offset of entry %2 is %3; it should be %4";
    case ErrorKind::TextUnterminated:
      return "the text of entry %2 has no zero byte to end it";
    case ErrorKind::TableMissing:
      return "the table is missing";
  }
  // The empty wording for a kind outside the enumerators; Fill then returns an empty reason.
  return {};
}

// Prints at least four uppercase hex digits and more when the value needs them, so 0x416 gives
// "U+0416" and 0x1F600 gives "U+1F600". Sixteen bytes hold "U+", up to eight hex digits and the
// terminator.
std::string CodePointLabel(char32_t codePoint) {
  char label[16];
  std::snprintf(label, sizeof label, "U+%04X", static_cast<unsigned>(codePoint));
  return label;
}

// ArgumentsOf must run first, because its Variant chooses the template that Fill then fills from
// the same argument list.
std::string EnglishReason(const ErrorInfo& info) {
  const ReasonArguments arguments = ArgumentsOf(info);
  return Fill(EnglishWording(info.Kind, arguments.Variant), arguments.Values);
}

}  // namespace vehiquo
