/*
 * Turns a caught exception, together with the state the game folder was left in, into a JSON
 * object under "error" for --json output. ErrorJson first fills defaults (kind "unexpected", the
 * message, null file and field), then refines them by the exception's dynamic type: a core Error
 * or a Refusal's cause goes through AddDetails, and a manifest refusal gets its own kind names. A
 * RollbackFailedError additionally gets an "undo_failure" object, and "state" is always set last.
 * The *Name functions map each enumerator to a fixed snake_case word that scripts match on, and
 * PrintErrorJson writes the result indented.
 */
#include "cli/errorjson.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string>

#include "cli/loadgame.h"
#include "core/change/transaction.h"
#include "core/format/pathtext.h"
#include "manifest/fieldname.h"

namespace vehiquo::cli {
namespace {

using nlohmann::json;

// Gives the word stored under "state"; each FailureState enumerator has its own word.
std::string_view StateName(FailureState state) {
  switch (state) {
    case FailureState::Unchanged:
      return "unchanged";
    case FailureState::RolledBack:
      return "rolled_back";
    case FailureState::RollbackFailed:
      return "rollback_failed";
    case FailureState::MayBeHalfChanged:
      return "may_be_half_changed";
    case FailureState::RecoveryStopped:
      return "recovery_stopped";
    case FailureState::CommittedUnsettled:
      return "committed_unsettled";
  }
  // Reached only for a value that is not one of the listed enumerators, such as an integer cast to
  // the enum; the result is an empty view.
  return {};
}

// The game folder itself is named whole: "." would tell a script nothing.
json FileJson(const std::filesystem::path& file, const std::filesystem::path& gameFolder) {
  // An unset path becomes JSON null, so callers can always write the "file" key and scripts can
  // always read it.
  if (file.empty()) return nullptr;
  // Example: with gameFolder "C:/Game", the folder itself comes back as ".", and the next line
  // replaces that with the full path text.
  const std::string name = GameFileName(file, gameFolder);
  return name == "." ? PathText(file) : name;
}

// Only what the kind fills in is meaningful; the numbers are all given so a script need
// not guess which ones exist, the texts only when set.
void AddDetails(json& j, const ErrorInfo& info, const std::filesystem::path& gameFolder) {
  // Overwrites the "unexpected" kind that ErrorJson set as its default.
  j["kind"] = ErrorKindName(info.Kind);
  j["file"] = FileJson(info.File, gameFolder);
  // An empty field name is stored as null rather than "", matching ErrorJson's default for the
  // key.
  const std::string field = ManifestFieldName(info.Field);
  j["field"] = field.empty() ? json(nullptr) : json(field);
  // All four numbers are written even when zero, so a FileAccess error still carries "count": 0
  // and "limit": 0.
  j["numbers"] = {
      {"number", info.Number}, {"count", info.Count}, {"limit", info.Limit}, {"offset", info.Offset}};
  // The action is read only for FileAccess errors and the fault only for Format errors; for other
  // kinds those members carry no meaning and are left out.
  if (info.Kind == ErrorKind::FileAccess) j["action"] = FileActionName(info.Action);
  if (info.Kind == ErrorKind::Format) j["fault"] = FormatFaultName(info.Fault);
  if (!info.Name.empty()) j["name"] = info.Name;
  if (!info.Text.empty()) j["text"] = info.Text;
  // A character of 0 means none was recorded, so the key is omitted; otherwise CodePointLabel
  // renders it as text.
  if (info.Character != 0) j["character"] = CodePointLabel(info.Character);
  // A code page number of 0 means no code page is involved, so the key is left out.
  if (info.CodePageNumber != 0) j["code_page"] = info.CodePageNumber;
}

}  // namespace

// These words are a fixed contract with scripts. A new ErrorKind needs its own case here, or it
// falls through to the empty view after the switch.
std::string_view ErrorKindName(ErrorKind value) {
  switch (value) {
    case ErrorKind::Format:
      return "format";
    case ErrorKind::FileAccess:
      return "file_access";
    case ErrorKind::InvalidUtf8:
      return "invalid_utf8";
    case ErrorKind::Unencodable:
      return "unencodable";
    case ErrorKind::RegistryValueType:
      return "registry_value_type";
    case ErrorKind::Empty:
      return "empty";
    case ErrorKind::TooLong:
      return "too_long";
    case ErrorKind::NameHasDots:
      return "name_has_dots";
    case ErrorKind::NameHasControl:
      return "name_has_control";
    case ErrorKind::NameHasCharacter:
      return "name_has_character";
    case ErrorKind::ReservedName:
      return "reserved_name";
    case ErrorKind::UnknownChoice:
      return "unknown_choice";
    case ErrorKind::NoFile:
      return "no_file";
    case ErrorKind::NotAFile:
      return "not_a_file";
    case ErrorKind::NoSuchCar:
      return "no_such_car";
    case ErrorKind::NoSuchManufacturer:
      return "no_such_manufacturer";
    case ErrorKind::NoSuchVehicle:
      return "no_such_vehicle";
    case ErrorKind::ManufacturerBeyondMask:
      return "manufacturer_beyond_mask";
    case ErrorKind::VehicleTooShort:
      return "vehicle_too_short";
    case ErrorKind::ColourCount:
      return "colour_count";
    case ErrorKind::TooManyTextures:
      return "too_many_textures";
    case ErrorKind::NothingToBuildFrom:
      return "nothing_to_build_from";
    case ErrorKind::RecordSizesDisagree:
      return "record_sizes_disagree";
    case ErrorKind::OnlyCar:
      return "only_car";
    case ErrorKind::NoEncyclopediaRecord:
      return "no_encyclopedia_record";
    case ErrorKind::ManufacturerMenuFull:
      return "manufacturer_menu_full";
    case ErrorKind::SourcesCollide:
      return "sources_collide";
    case ErrorKind::TextureIsPreviewName:
      return "texture_is_preview_name";
    case ErrorKind::PreviewNotBmp:
      return "preview_not_bmp";
    case ErrorKind::VehicleRecordFileInvalid:
      return "vehicle_record_file_invalid";
    case ErrorKind::CyclopediaRecordFileSize:
      return "cyclopedia_record_file_size";
    case ErrorKind::KitFolderNotEmpty:
      return "kit_folder_not_empty";
    case ErrorKind::KitFolderInGame:
      return "kit_folder_in_game";
    case ErrorKind::ModelsNotLoose:
      return "models_not_loose";
    case ErrorKind::ImportSourceOverlapsGame:
      return "import_source_overlaps_game";
    case ErrorKind::ImportSourceLacksTable:
      return "import_source_lacks_table";
    case ErrorKind::CarNotImportable:
      return "car_not_importable";
    case ErrorKind::SourceModelsNotLoose:
      return "source_models_not_loose";
    case ErrorKind::ManufacturerCannotBeAdded:
      return "manufacturer_cannot_be_added";
    case ErrorKind::ImportTextNotEncodable:
      return "import_text_not_encodable";
    case ErrorKind::Interrupted:
      return "interrupted";
    case ErrorKind::UndoCopyPresent:
      return "undo_copy_present";
    case ErrorKind::ChangedSinceLoad:
      return "changed_since_load";
    case ErrorKind::SourceMissing:
      return "source_missing";
    case ErrorKind::NotARegularFile:
      return "not_a_regular_file";
    case ErrorKind::FileTooLarge:
      return "file_too_large";
    case ErrorKind::SymbolicLink:
      return "symbolic_link";
    case ErrorKind::DirectoryInTheWay:
      return "directory_in_the_way";
    case ErrorKind::NotAFolder:
      return "not_a_folder";
    case ErrorKind::NotEnoughSpace:
      return "not_enough_space";
    case ErrorKind::FolderLocked:
      return "folder_locked";
    case ErrorKind::ForeignJournal:
      return "foreign_journal";
    case ErrorKind::FolderMissing:
      return "folder_missing";
    case ErrorKind::FolderNotWritable:
      return "folder_not_writable";
    case ErrorKind::Blank:
      return "blank";
    case ErrorKind::ManufacturerNameTaken:
      return "manufacturer_name_taken";
    case ErrorKind::ModelNameTaken:
      return "model_name_taken";
    case ErrorKind::ModelNameOfVehicle:
      return "model_name_of_vehicle";
    case ErrorKind::ModelNameShared:
      return "model_name_shared";
    case ErrorKind::VehicleRecordsAmbiguous:
      return "vehicle_records_ambiguous";
    case ErrorKind::FilesWouldBeReplaced:
      return "files_would_be_replaced";
    case ErrorKind::JournalBlocksDiscard:
      return "journal_blocks_discard";
    case ErrorKind::NoBackups:
      return "no_backups";
    case ErrorKind::BackupMissing:
      return "backup_missing";
    case ErrorKind::BackupDoesNotParse:
      return "backup_does_not_parse";
    case ErrorKind::UndoCopiesDamaged:
      return "undo_copies_damaged";
    case ErrorKind::TablesDamaged:
      return "tables_damaged";
    case ErrorKind::JournalUnreadable:
      return "journal_unreadable";
    case ErrorKind::JournalFileDiffers:
      return "journal_file_differs";
    case ErrorKind::BackupNotOfSet:
      return "backup_not_of_set";
    case ErrorKind::LeftoverUnclaimed:
      return "leftover_unclaimed";
    case ErrorKind::BookkeepingNamesCarFile:
      return "bookkeeping_names_car_file";
    case ErrorKind::PartialRecord:
      return "partial_record";
    case ErrorKind::CarCountsDisagree:
      return "car_counts_disagree";
    case ErrorKind::VehicleCountWrong:
      return "vehicle_count_wrong";
    case ErrorKind::TrailingBytes:
      return "trailing_bytes";
    case ErrorKind::TextOffsetWrong:
      return "text_offset_wrong";
    case ErrorKind::TextUnterminated:
      return "text_unterminated";
    case ErrorKind::TableMissing:
      return "table_missing";
    case ErrorKind::ManufacturerBeyondMenu:
      return "manufacturer_beyond_menu";
    case ErrorKind::Unexpected:
      return "unexpected";
  }
  // Only a value outside the enumerators reaches this point; it yields an empty kind name.
  return {};
}

// Called by AddDetails only when the error's kind is FileAccess.
std::string_view FileActionName(FileAction value) {
  switch (value) {
    case FileAction::Open:
      return "open";
    case FileAction::Read:
      return "read";
    case FileAction::Write:
      return "write";
    case FileAction::Replace:
      return "replace";
    case FileAction::CreateTemporary:
      return "create_temporary";
    case FileAction::Delete:
      return "delete";
    case FileAction::Rename:
      return "rename";
    case FileAction::NameTaken:
      return "name_taken";
    case FileAction::ClearReadOnly:
      return "clear_read_only";
    case FileAction::MakeWritable:
      return "make_writable";
    case FileAction::CreateFolder:
      return "create_folder";
    case FileAction::CreateInFolder:
      return "create_in_folder";
    case FileAction::Measure:
      return "measure";
    case FileAction::Examine:
      return "examine";
    case FileAction::NotAFile:
      return "not_a_file";
    case FileAction::Injected:
      return "injected";
  }
  return {};
}

// Called by AddDetails only when the error's kind is Format.
std::string_view FormatFaultName(FormatFault value) {
  switch (value) {
    case FormatFault::PartOutside:
      return "part_outside";
    case FormatFault::NoCar:
      return "no_car";
    case FormatFault::NoTextEntries:
      return "no_text_entries";
    case FormatFault::TextOffsetsOutOfOrder:
      return "text_offsets_out_of_order";
    case FormatFault::LastTextBeyondEnd:
      return "last_text_beyond_end";
    case FormatFault::VehicleCountTooLarge:
      return "vehicle_count_too_large";
    case FormatFault::BodyLengthTooShort:
      return "body_length_too_short";
    case FormatFault::MenuSectionMarkers:
      return "menu_section_markers";
    case FormatFault::NoManufacturerItem:
      return "no_manufacturer_item";
    case FormatFault::SectionCannotGrow:
      return "section_cannot_grow";
    case FormatFault::MenuCountTooSmall:
      return "menu_count_too_small";
    case FormatFault::MenuSizeWrong:
      return "menu_size_wrong";
    case FormatFault::MenuFull:
      return "menu_full";
    case FormatFault::NotARegistry:
      return "not_a_registry";
    case FormatFault::RegistryLine:
      return "registry_line";
    case FormatFault::NotAJournal:
      return "not_a_journal";
    case FormatFault::JournalState:
      return "journal_state";
    case FormatFault::JournalLine:
      return "journal_line";
    case FormatFault::JournalNoState:
      return "journal_no_state";
    case FormatFault::JournalNoFolder:
      return "journal_no_folder";
    case FormatFault::NotABackupSet:
      return "not_a_backup_set";
    case FormatFault::BackupSetPathOutside:
      return "backup_set_path_outside";
    case FormatFault::BackupSetHash:
      return "backup_set_hash";
    case FormatFault::BackupSetLine:
      return "backup_set_line";
    case FormatFault::BackupSetNoRun:
      return "backup_set_no_run";
    case FormatFault::BackupSetUnknownTable:
      return "backup_set_unknown_table";
    case FormatFault::BackupSetFileElsewhere:
      return "backup_set_file_elsewhere";
    case FormatFault::NotAModel:
      return "not_a_model";
    case FormatFault::ModelVersion:
      return "model_version";
    case FormatFault::TooManyMaterials:
      return "too_many_materials";
    case FormatFault::TextureNameEmpty:
      return "texture_name_empty";
    case FormatFault::TextureNameHasDots:
      return "texture_name_has_dots";
    case FormatFault::TextureNameHasByte:
      return "texture_name_has_byte";
    case FormatFault::NotAnInstallRecord:
      return "not_an_install_record";
    case FormatFault::InstallRecordLine:
      return "install_record_line";
    case FormatFault::InstallRecordPathOutside:
      return "install_record_path_outside";
  }
  return {};
}
// Several words are chosen to differ from core kind names: Empty becomes "empty_value" rather than
// "empty", TooLong becomes "value_too_long" rather than "too_long", and NotAFile becomes
// "path_not_a_file" rather than "not_a_file". A script can therefore tell a manifest refusal from
// a core error by its kind alone.
std::string_view ManifestProblemName(manifest::ManifestProblem value) {
  using manifest::ManifestProblem;
  switch (value) {
    case ManifestProblem::ManifestMissing:
      return "manifest_missing";
    case ManifestProblem::ManifestNotAFile:
      return "manifest_not_a_file";
    case ManifestProblem::ManifestUnreadable:
      return "manifest_unreadable";
    case ManifestProblem::ManifestTooLarge:
      return "manifest_too_large";
    case ManifestProblem::NotJson:
      return "manifest_not_json";
    case ManifestProblem::NotAnObject:
      return "manifest_not_an_object";
    case ManifestProblem::Required:
      return "field_missing";
    case ManifestProblem::WrongType:
      return "wrong_type";
    case ManifestProblem::UnknownField:
      return "unknown_field";
    case ManifestProblem::Empty:
      return "empty_value";
    case ManifestProblem::TooLong:
      return "value_too_long";
    case ManifestProblem::NotInCodePage:
      return "not_in_code_page";
    case ManifestProblem::ForbiddenCharacter:
      return "forbidden_character";
    case ManifestProblem::NotRelative:
      return "path_not_relative";
    case ManifestProblem::Backslash:
      return "path_has_backslash";
    case ManifestProblem::OutsideFolder:
      return "path_outside_folder";
    case ManifestProblem::FileMissing:
      return "file_not_found";
    case ManifestProblem::NotAFile:
      return "path_not_a_file";
    case ManifestProblem::WrongCount:
      return "wrong_count";
    case ManifestProblem::OutOfRange:
      return "number_out_of_range";
    case ManifestProblem::NoSuchName:
      return "no_such_name";
    case ManifestProblem::Ambiguous:
      return "ambiguous_name";
    case ManifestProblem::NotAChoice:
      return "not_a_choice";
    case ManifestProblem::OneOrTheOther:
      return "one_of_two_fields";
    case ManifestProblem::NotTheModels:
      return "not_the_models_name";
  }
  return {};
}

// Every result has kind, message, file, field and state. The dynamic_cast chain is tried in order
// and only the first matching branch runs. The message always comes from MessageWithField, so no
// branch changes it.
json ErrorJson(const std::exception& failure, FailureState state, const std::filesystem::path& gameFolder) {
  json j = {
      {"kind", "unexpected"}, {"message", MessageWithField(failure)}, {"file", nullptr}, {"field", nullptr}};
  // A core Error supplies kind, file, field, the numbers and the optional texts through
  // AddDetails.
  if (const auto* error = dynamic_cast<const Error*>(&failure)) {
    AddDetails(j, error->Info(), gameFolder);
  } else if (const auto* refused = dynamic_cast<const manifest::ManifestError*>(&failure)) {
    // A manifest refusal names its own file. Field and value are added only when non-empty, so
    // "field" otherwise keeps its null default.
    j["kind"] = ManifestProblemName(refused->Problem());
    j["file"] = FileJson(refused->File(), gameFolder);
    if (!refused->Field().empty()) j["field"] = refused->Field();
    if (!refused->Value().empty()) j["value"] = refused->Value();
  } else if (const auto* refusal = dynamic_cast<const Refusal*>(&failure)) {
    // A Refusal with a cause reports that cause's details. Without one, the kind is "refused" and
    // file and field stay null.
    if (refusal->Cause())
      AddDetails(j, *refusal->Cause(), gameFolder);
    else
      j["kind"] = "refused";
  } else if (dynamic_cast<const UsageError*>(&failure) != nullptr ||
             dynamic_cast<const std::invalid_argument*>(&failure) != nullptr) {
    j["kind"] = "usage";
  }
  // This check is separate from the chain above, so undo_failure is added on top of whatever kind
  // an earlier branch set.
  if (const auto* failed = dynamic_cast<const RollbackFailedError*>(&failure)) {
    // The undo's own failure is reported with its kind, its English reason and its file, relative
    // to the game folder like the main file.
    const ErrorInfo& undo = failed->UndoFailure();
    j["undo_failure"] = {{"kind", ErrorKindName(undo.Kind)},
                         {"message", EnglishReason(undo)},
                         {"file", FileJson(undo.File, gameFolder)}};
  }
  // Written last, so no branch can leave it out.
  j["state"] = StateName(state);
  // The inner object is wrapped as {"error": {...}}; ReasonJson in the import command reads it
  // back through ["error"].
  return {{"error", j}};
}

void PrintErrorJson(std::ostream& out, const std::exception& failure, FailureState state,
                    const std::filesystem::path& gameFolder) {
  // Indents by 2 and ends with a newline, so each error is a complete block of lines.
  out << ErrorJson(failure, state, gameFolder).dump(2) << '\n';
}

}  // namespace vehiquo::cli
