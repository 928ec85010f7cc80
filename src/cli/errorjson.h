#pragma once

// A failure as data for --json: its kind by a name that stays the same from release to
// release, the English message as the text output words it, and what the error carries.

#include <exception>
#include <filesystem>
#include <iosfwd>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/format/errors.h"
#include "manifest/manifest.h"

namespace vehiquo::cli {

// snake_case names of the enumerators; scripts match on them, so none may change.
[[nodiscard]] std::string_view ErrorKindName(ErrorKind kind);
[[nodiscard]] std::string_view FileActionName(FileAction action);
[[nodiscard]] std::string_view FormatFaultName(FormatFault fault);
// The kinds of a manifest's refusals, none of them a core kind's name.
[[nodiscard]] std::string_view ManifestProblemName(manifest::ManifestProblem problem);

// What a failure left the game folder as.
enum class FailureState {
  Unchanged,           // nothing was written
  RolledBack,          // written, then undone
  RollbackFailed,      // half-changed; recover puts it right
  MayBeHalfChanged,    // failed while the transaction ran, without saying how far it got
  RecoveryStopped,     // recover stopped; what is left stays for another try
  CommittedUnsettled,  // changed, but what the run left is not cleaned up; recover finishes it
};

// {"error": {...}}, printed by the other; files inside `gameFolder` are named relative to it.
[[nodiscard]] nlohmann::json ErrorJson(const std::exception& failure, FailureState state,
                                       const std::filesystem::path& gameFolder);
void PrintErrorJson(std::ostream& out, const std::exception& failure, FailureState state,
                    const std::filesystem::path& gameFolder);

}  // namespace vehiquo::cli
