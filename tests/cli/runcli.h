#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace vehiquo::testing {

struct CliResult {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs the command line in-process, as `vehiquo-cli args...`; `beforeRun` gets the file
// layer of each run that writes.
inline CliResult Cli(std::vector<std::string> args, const cli::FileLayerHook& beforeRun = {}) {
  args.insert(args.begin(), "vehiquo-cli");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out;
  std::ostringstream err;
  CliResult r;
  r.code = cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err, beforeRun);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace vehiquo::testing
