#include "core/format/errors.h"

#include <cstdio>

namespace vehiquo {
namespace {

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
    default:
      return "the name";
  }
}

std::string FileAccessReason(const ErrorInfo& info) {
  std::string action;
  switch (info.Action) {
    case FileAction::Open:
      action = "cannot open";
      break;
    case FileAction::Read:
      action = "cannot read";
      break;
    case FileAction::Write:
      action = "cannot write";
      break;
    case FileAction::Replace:
      action = "cannot replace";
      break;
    case FileAction::CreateTemporary:
      action = "cannot create the temporary file " + info.Name;
      break;
    case FileAction::Delete:
      action = "cannot delete";
      break;
    case FileAction::Rename:
      action = "cannot rename to " + info.Name;
      break;
    case FileAction::NameTaken:
      action = "cannot rename " + info.Name + ": the name is taken";
      break;
    case FileAction::ClearReadOnly:
      action = "cannot clear the read-only attribute";
      break;
    case FileAction::MakeWritable:
      action = "cannot make the file writable";
      break;
    case FileAction::CreateFolder:
      action = "cannot create the folder";
      break;
    case FileAction::CreateInFolder:
      action = "cannot create files in the folder";
      break;
    case FileAction::Measure:
      action = "cannot measure";
      break;
    case FileAction::Examine:
      action = "cannot be examined";
      break;
    case FileAction::NotAFile:
      action = "is not a file";
      break;
    case FileAction::Injected:
      action = "injected failure of the " + info.Name + " step";
      break;
  }
  return info.Text.empty() ? action : action + ": " + info.Text;
}

std::string KindReason(const ErrorInfo& info) {
  const auto n = [](std::int64_t value) { return std::to_string(value); };
  const auto bytes = [](std::int64_t value) {
    return std::to_string(value) + (value == 1 ? " byte" : " bytes");
  };
  const std::string subject = Subject(info.Field.Input);
  switch (info.Kind) {
    case ErrorKind::Format:
      return info.Text;
    case ErrorKind::FileAccess:
      return FileAccessReason(info);
    case ErrorKind::InvalidUtf8: {
      char detail[64];
      std::snprintf(detail, sizeof detail, "byte 0x%02X at position %lld",
                    static_cast<unsigned>(info.Character), static_cast<long long>(info.Number));
      return std::string("the text is not valid UTF-8: ") + detail;
    }
    case ErrorKind::Unencodable:
      // Quotation marks spelled as UTF-8 bytes so the message does not depend on the
      // compiler's execution character set.
      return "the character \xE2\x80\x9C" + info.Name + "\xE2\x80\x9D (" + CodePointLabel(info.Character) +
             ") cannot be written in windows-" + n(info.CodePageNumber);
    case ErrorKind::RegistryValueType:
      return "Invalid data type for '" + info.Name + "'";
    case ErrorKind::Empty:
      return subject + " is empty";
    case ErrorKind::TooLong:
      return subject + " has " + n(info.Count) + " bytes; at most " + n(info.Limit) + " fit";
    case ErrorKind::NameHasDots:
      return subject + " must not contain \"..\"";
    case ErrorKind::NameHasControl:
      return subject + " must not contain control characters";
    case ErrorKind::NameHasCharacter:
      return subject + " must not contain '" + std::string(1, static_cast<char>(info.Character)) + "'";
    case ErrorKind::ReservedName:
      return subject + " \"" + info.Name + "\" is reserved by Windows";
    case ErrorKind::UnknownChoice:
      return "unknown choice";
    case ErrorKind::NoFile:
      return "no file chosen";
    case ErrorKind::NotAFile:
      return "not a file";
    case ErrorKind::NoSuchCar:
      return "there is no car " + n(info.Number) + " (the game has " + n(info.Count) + ")";
    case ErrorKind::NoSuchManufacturer:
      return "there is no manufacturer " + n(info.Number);
    case ErrorKind::NoSuchVehicle:
      return "there is no vehicle " + n(info.Number);
    case ErrorKind::ManufacturerBeyondMask:
      return "position " + n(info.Number) + " cannot be written in a car's 32-bit manufacturer mask";
    case ErrorKind::VehicleTooShort:
      return "the vehicle record is " + n(info.Count) +
             " bytes long, too short for the driving properties (" + n(info.Limit) + ")";
    case ErrorKind::TooManyTextures:
      return "the car has " + n(info.Count) + " texture files; at most " + n(info.Limit) + " are accepted";
    case ErrorKind::ColourCount:
      return "a car has 1 to " + n(info.Limit) + " colours, not " + n(info.Count);
    case ErrorKind::NothingToBuildFrom:
      return "the loaded game has no cars, vehicles, manufacturers or texts to build a car from";
    case ErrorKind::RecordSizesDisagree:
      return "the encyclopedia's records (" + n(info.Count) + " bytes) do not fit the car index's (" +
             n(info.Limit) + " bytes): a new record would be written across two";
    case ErrorKind::OnlyCar:
      return "the only car of the game cannot be removed: the tables need one car";
    case ErrorKind::NoEncyclopediaRecord:
      return "the car encyclopedia holds no record for car " + n(info.Number);
    case ErrorKind::ManufacturerMenuFull:
      return "the game already has " + n(info.Count) +
             " manufacturers; a car's manufacturer mask has room for " + n(info.Limit);
    case ErrorKind::SourcesCollide:
      return info.File.generic_string() + " and " + info.Name +
             " would get one name in maps/ (letter case does not count there) but hold different bytes";
    case ErrorKind::TextureIsPreviewName:
      return "a texture cannot be named " + info.Name + ": that is the new car's preview picture";
    case ErrorKind::PreviewNotBmp:
      return "the preview picture must be a BMP file; this one is not";
    case ErrorKind::ManufacturerBeyondMenu:
      return "car " + n(info.Number) + " names manufacturer " + n(info.Count) + ", but the menu has " +
             n(info.Limit);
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
      return "the file has " + n(info.Count) + " bytes; at most " + n(info.Limit) + " are accepted";
    case ErrorKind::SymbolicLink:
      return "a symbolic link is not followed";
    case ErrorKind::DirectoryInTheWay:
      return "a folder has this name";
    case ErrorKind::NotEnoughSpace:
      return "the disk has " + n(info.Count) + " bytes free; " + n(info.Limit) + " are needed";
    case ErrorKind::FolderLocked:
      return "another Vehiquo is changing this game folder; try again";
    case ErrorKind::Blank:
      return subject + " holds only spaces";
    case ErrorKind::ManufacturerNameTaken:
      return "manufacturer " + n(info.Number) + " is already named \"" + info.Name + "\"";
    case ErrorKind::ModelNameTaken:
      return "car " + n(info.Number) + " \"" + info.Name +
             "\" already uses this model name; its model files would be overwritten";
    case ErrorKind::ModelNameOfVehicle:
      return "vehicle " + n(info.Number) + " already uses this model name";
    case ErrorKind::ModelNameShared:
      return "car " + n(info.Count) + " shares its model name with car " + n(info.Number) + " \"" +
             info.Name + "\", so its vehicle record and model files cannot be told apart";
    case ErrorKind::VehicleRecordsAmbiguous:
      return n(info.Count) + " vehicle records have the model name of car " + n(info.Number) +
             ", so its own cannot be told apart";
    case ErrorKind::FilesWouldBeReplaced:
      return info.Count > 1 ? "this file and " + n(info.Count - 1) +
                                  " more already exist with other content and would be replaced"
                            : "the file already exists with other content and would be replaced";
    case ErrorKind::JournalBlocksDiscard:
      return "the journal of an interrupted operation is there; its undo copies are needed to finish or "
             "undo it and are not discarded";
    case ErrorKind::NoBackups:
      return "no table has a backup (*.bak) to restore";
    case ErrorKind::BackupMissing:
      return "the backup is missing, yet " + info.Name +
             " is there: they are made together, so the set cannot be restored";
    case ErrorKind::BackupDoesNotParse:
      return "the backup cannot be restored: " + info.Text;
    case ErrorKind::UndoCopiesDamaged:
      return "the undo copies cannot be used: the table would be damaged (" + info.Text + ")";
    case ErrorKind::TablesDamaged:
      return "the table is damaged (" + info.Text + ")";
    case ErrorKind::JournalUnreadable:
      return "the journal of an interrupted operation cannot be read (" + info.Text + ")";
    case ErrorKind::JournalFileDiffers:
      return "the journal was written for another folder, and this file holds other bytes than it "
             "recorded there";
    case ErrorKind::BackupNotOfSet:
      return "the backup does not hold the bytes the backup set recorded for it: it belongs to another run, "
             "so the set cannot be restored";
    case ErrorKind::LeftoverUnclaimed:
      return "a file of an unfinished run that no run claims; remove it if nothing of yours is in it";
    case ErrorKind::Unexpected:
      return "unexpected failure: " + info.Text;
    case ErrorKind::ForeignJournal:
      return "the journal belongs to another folder or names files outside it";
    case ErrorKind::FolderMissing:
      return "the folder does not exist";
    case ErrorKind::PartialRecord:
      return "its " + n(info.Count) + " bytes are not a whole number of " + n(info.Limit) +
             "-byte records (" + bytes(info.Number) + " left over)";
    case ErrorKind::CarCountsDisagree:
      return "the encyclopedia holds " + n(info.Count) + " cars, the car index " + n(info.Limit);
    case ErrorKind::VehicleCountWrong:
      return "the vehicle count is " + n(info.Number) + ", but the file holds " + n(info.Count) + " records";
    case ErrorKind::TrailingBytes:
      return bytes(info.Count) + (info.Count == 1 ? " follows" : " follow") + " the last entry";
    case ErrorKind::TextOffsetWrong:
      return "the text offset of entry " + n(info.Number) + " is " + n(info.Count) + "; it should be " +
             n(info.Limit);
    case ErrorKind::TextUnterminated:
      return "the text of entry " + n(info.Number) + " has no zero byte to end it";
    case ErrorKind::TableMissing:
      return "the table is missing";
  }
  return "unknown error";
}

}  // namespace

std::string ManifestFieldName(const ErrorField& field) {
  const std::string index = "[" + std::to_string(field.Index) + "]";
  const std::string item = "[" + std::to_string(field.Item) + "]";
  switch (field.Input) {
    case InputField::None:
    case InputField::ManufacturerName:
      return "";
    case InputField::CarName:
      return "name";
    case InputField::ModelName:
      return "model";
    case InputField::Manufacturer:
      return "manufacturer";
    case InputField::TemplateVehicle:
      return "properties_of";
    case InputField::Colours:
      return "colours";
    case InputField::ColourName:
      return "colours" + index + ".name";
    case InputField::ColourModel:
      return "colours" + index + ".model";
    case InputField::ColourTexture:
      return "colours" + index + ".textures" + item;
    case InputField::CommonTexture:
      return "common_textures" + item;
    case InputField::ExplosionFile:
      return "explosion.file";
    case InputField::ExplosionCar:
      return "explosion.car";
    case InputField::PreviewFile:
      return "preview.file";
    case InputField::PreviewCar:
      return "preview.car";
    case InputField::ShadowCar:
      return "shadow_of";
    case InputField::Drive:
      return "drive";
    case InputField::Steering:
      return "steering";
    case InputField::Handbrake:
      return "handbrake";
    case InputField::Exhaust:
      return "exhaust";
    case InputField::CarData:
      return "car_data" + index;
  }
  return "";
}

std::string CodePointLabel(char32_t codePoint) {
  char label[16];
  std::snprintf(label, sizeof label, "U+%04X", static_cast<unsigned>(codePoint));
  return label;
}

std::string EnglishReasonOfField(const ErrorInfo& info) {
  return KindReason(info);
}

std::string EnglishReason(const ErrorInfo& info) {
  const std::string field = ManifestFieldName(info.Field);
  return field.empty() ? KindReason(info) : field + ": " + KindReason(info);
}

}  // namespace vehiquo
