#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "manifest/printable.h"

namespace vehiquo {
class FileLayer;
}

namespace vehiquo::cli {

// Exit codes: 0 done, 1 the game data refused the command, 2 usage, 3 changed but not
// settled (recover finishes it).
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitUnsettled = 3;

// Called with the file layer of each run that writes (a transaction, a recovery) before
// it starts; the crash tests' build of the program injects its failures there.
using FileLayerHook = std::function<void(FileLayer&)>;

// The whole command line front end; output and errors go to the given streams so
// tests can run it in-process.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           const FileLayerHook& beforeRun = {});

// Terminal-safe texts, shared with the manifest reader.
using manifest::Printable;
using manifest::Quoted;

}  // namespace vehiquo::cli
