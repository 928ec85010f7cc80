/*
 * Builds a demo game folder that the tested programs may read but not write, runs programs against
 * it, and removes it afterwards. The constructor makes a fresh base folder under an open location,
 * with game and scratch folders inside, and generates the game. It then lets the caller prepare
 * the game and locks it: as root the tree stays root's and others may only read and pass through,
 * otherwise the owner's write bits are dropped. Reachable and Run let the restricted user reach
 * and start a program, capturing its output in files in the base. The destructor restores write
 * bits before deleting the base.
 */
#include "support/unwritablegame.h"

#ifndef _WIN32

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "support/tempdir.h"

namespace vehiquo::testing {
namespace {

namespace fs = std::filesystem;

// Wraps text in single quotes for the shell, turning each embedded quote into '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A folder every user may pass through: the tests' own temporary folder may be closed to
// all but its owner.
fs::path OpenBase() {
  std::error_code ec;
  return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::path("/tmp");
}

// Returns the first executable match, or an empty path when none is found.
fs::path FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  // /usr/bin and /bin are appended so they are tried even when PATH lacks them.
  folders += ":/usr/bin:/bin";
  std::size_t start = 0;
  // Using <= lets the entry after the last colon be checked; a missing colon (npos) is clamped to
  // the end, and empty entries are skipped by end > start.
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// Every folder and file below `root` (itself included) given `folders` and `files` modes.
void SetModes(const fs::path& root, fs::perms folders, fs::perms files) {
  fs::permissions(root, folders);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    // Symlinks are skipped so the modes of their targets, which may lie outside root, are left
    // alone.
    if (entry.is_symlink()) continue;
    fs::permissions(entry.path(), entry.is_directory() ? folders : files);
  }
}

constexpr fs::perms kAllRead = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kAllPass = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

// Whether any user may run `program` where it is: every folder on its way open to others.
bool OthersMayRun(const fs::path& program) {
  std::error_code ec;
  // canonical resolves symlinks so the folders checked are those of the real file.
  const fs::path full = fs::canonical(program, ec);
  if (ec) return false;
  if ((fs::status(full, ec).permissions() & fs::perms::others_exec) == fs::perms::none) return false;
  for (fs::path folder = full.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    if ((fs::status(folder, ec).permissions() & fs::perms::others_exec) == fs::perms::none) return false;
    // The root's parent is itself, so the loop must stop here.
    if (folder == folder.root_path()) break;
  }
  return true;
}

}  // namespace

UnwritableGame::UnwritableGame(const demo::DemoOptions& options,
                               const std::function<void(const fs::path& game)>& prepare)
    : asRoot_(::geteuid() == 0) {
  std::string pattern = (OpenBase() / "vehiquo-unwritable-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, which is why the pattern is a mutable string.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  base_ = pattern;
  game_ = base_ / "game";
  scratch_ = base_ / "scratch";
  demo::WriteGameFolder(game_, demo::GenerateGameFiles(options));
  fs::create_directories(scratch_);
  // prepare runs before any modes change, so it can still write to the game.
  if (prepare) prepare(game_);
  if (asRoot_) {
    if (FindProgram("setpriv").empty())
      whyNot_ = "running as root, who writes anywhere, and setpriv is missing to run the programs as nobody";
    // Root's folder, which nobody may read and pass through but not write to.
    fs::permissions(base_, fs::perms::owner_all | kAllRead | kAllPass);
    SetModes(game_, fs::perms::owner_all | kAllRead | kAllPass, fs::perms::owner_write | kAllRead);
    // Scratch is open to everyone so nobody can write there; Run also uses it as nobody's HOME.
    fs::permissions(scratch_, fs::perms::all);
  } else {
    SetModes(game_, fs::perms::owner_read | fs::perms::owner_exec, fs::perms::owner_read);
  }
}

UnwritableGame::~UnwritableGame() {
  std::error_code ec;
  if (!asRoot_) {
    // Write access is given back so remove_all can delete entries; errors go into ec so the
    // destructor never throws.
    fs::permissions(game_, fs::perms::owner_all, ec);
    for (fs::recursive_directory_iterator it(game_, ec), end; !ec && it != end; it.increment(ec))
      if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
  }
  fs::remove_all(base_, ec);
}

fs::path UnwritableGame::Reachable(const fs::path& program) const {
  // Without root the programs run as this user, who can already reach the program.
  if (!asRoot_ || OthersMayRun(program)) return program;
  const fs::path copy = base_ / program.filename();
  std::error_code ec;
  // The copy is made once per filename and reused by later calls.
  if (!fs::exists(copy, ec)) {
    fs::copy_file(program, copy);
    fs::permissions(copy, fs::perms::owner_all | kAllRead | kAllPass);
  }
  return copy;
}

ProgramRun UnwritableGame::Run(const fs::path& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& environment) const {
  const fs::path out = base_ / "run.out";
  const fs::path err = base_ / "run.err";
  std::string command = "cd " + Quoted(base_.string()) + " && env";
  for (const std::string& pair : environment) command += " " + Quoted(pair);
  // setpriv sets real and effective ids to nobody's and clears supplementary groups before
  // starting the program.
  if (asRoot_) {
    const passwd* nobody = ::getpwnam("nobody");
    // A fixed fallback id is used when there is no nobody entry.
    const unsigned uid = nobody != nullptr ? nobody->pw_uid : 65534U;
    const unsigned gid = nobody != nullptr ? nobody->pw_gid : 65534U;
    command += " HOME=" + Quoted(scratch_.string()) + " " + FindProgram("setpriv").string() +
               " --reuid=" + std::to_string(uid) + " --regid=" + std::to_string(gid) + " --clear-groups --";
  }
  command += " " + Quoted(program.string());
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string()) + " </dev/null";
  const int status = std::system(command.c_str());
  ProgramRun run;
  // Code is -1 when the shell did not exit normally, for example when a signal killed it.
  run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ReadFile(out);
  run.Err = ReadFile(err);
  return run;
}

}  // namespace vehiquo::testing

#endif
