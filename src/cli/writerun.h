#pragma once

// What the commands that change a game folder share: how a run goes (or a dry run
// prints it), how a failure is reported and in what state it left the folder, and the
// plan as data for --json.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "cli/writecommands.h"
#include "core/change/changeplan.h"

namespace vehiquo::cli {

// `vehiquo-cli recover "GAME" FLAG`, quoted as a command to run.
[[nodiscard]] std::string RecoverCommandLine(const std::string& game, std::string_view flag = {});
// The ways out of undo copies without a journal that can succeed, one per line.
[[nodiscard]] std::string UndoCopyWays(const std::string& game);
// The way out of a journal that cannot be used here.
[[nodiscard]] std::string ForgetHint(const std::string& game);
[[nodiscard]] std::vector<std::filesystem::path> TablesToRecover(const std::string& game);
[[nodiscard]] std::filesystem::path FolderOf(const std::string& game);

// Asked before anything else: a folder this user may not write to takes no change.
void RefuseUnlessWritable(const std::string& game);

// Whether the transaction has started decides what a failure may have left behind.
enum class Phase { Planning, Running };

// Called from a catch block: tells why the command failed and in what state it left the
// game folder, with `json` as data there too; returns the exit code.
int ReportFailure(const std::string& game, Phase phase, std::ostream& err, std::ostream* json = nullptr);

// Runs the plan as one transaction, or for a dry run prints it; returns whether it ran.
bool Run(const ChangePlan& plan, const WriteSettings& settings, Phase& phase, std::ostream& out);

// The files ReviewInstalls found there with other content: without --replace-files the
// run is refused (on `err`, and as data on `out` for --json) and this returns true;
// with it the text output lists what will be replaced.
bool RefuseReplacing(const std::vector<std::filesystem::path>& replaced, const WriteSettings& settings,
                     const std::filesystem::path& gameFolder, std::ostream& out, std::ostream& err);

// What the plan did otherwise than asked (a file kept, a picture left out).
void PrintNotes(const ChangePlan& plan, std::ostream& out);
void BackupNote(const WriteSettings& settings, std::ostream& out);
// A file as the commands name it: relative to the game folder, printable.
[[nodiscard]] std::string Shown(const std::filesystem::path& file, const std::filesystem::path& folder);

[[nodiscard]] std::string_view NoteKindName(PlanNoteKind kind);
// The plan the text output prints, as data: what each table and file undergoes, the
// notes, and for a run whether backups were kept.
[[nodiscard]] nlohmann::json PlanJson(const ChangePlan& plan, const WriteSettings& settings,
                                      const std::vector<std::filesystem::path>& replaced = {});
void PrintJson(const nlohmann::json& j, std::ostream& out);

}  // namespace vehiquo::cli
