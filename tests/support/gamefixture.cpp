/*
 * Writes generated demo games into temporary folders and lets tests snapshot, compare and restore
 * those folders. A GameFixture writes its files on construction. Check and Load read the files
 * back through the core. Data keeps each load in a deque, so references it returned stay valid
 * after later calls. ResetFolder and ForEachFailingStep rerun an interrupted change from the same
 * starting files. SameRun masks run ids, times and hashes before Differences compares two runs.
 */
#include "support/gamefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vehiquo::testing {
namespace fs = std::filesystem;

demo::DemoOptions SmallGame() {
  demo::DemoOptions options;
  options.Cars = 12;
  options.Vehicles = 14;
  options.Texts = 120;
  options.Manufacturers = 6;
  return options;
}

demo::DemoOptions RefusingGame() {
  demo::DemoOptions options = SmallGame();
  options.Cars = 1;
  options.Vehicles = 1;
  options.Manufacturers = 32;
  return options;
}

namespace {

constexpr std::string_view kKeptFiles = "tables/vehiquo-backup/";

// Two runs of one plan differ only in their backup set's run id and time.
std::string SameRun(std::string path) {
  if (path.starts_with(kKeptFiles)) {
    // For example, "tables/vehiquo-backup/abc/tables/cars.bin" becomes
    // "tables/vehiquo-backup/RUN/tables/cars.bin". A path with no '/' after the run folder stays
    // as it is.
    const std::size_t end = path.find('/', kKeptFiles.size());
    if (end != std::string::npos) path = std::string(kKeptFiles) + "RUN" + path.substr(end);
  }
  return path;
}

// The lines in order: a run that drops an install another overwrites takes the same
// steps in another order.
std::string SameRunAndTime(const std::string& set) {
  std::vector<std::string> lines;
  std::istringstream in(set);
  for (std::string line; std::getline(in, line);) {
    // The install record's bytes hold its cars' times, so their hashes differ too.
    if (line.find("\ttables/vehiquo.vqi\t") != std::string::npos) line = line.substr(0, line.find("vqi\t") + 3);
    // A "run\t…" line becomes "run\t" and a "made\t…" line becomes "made".
    lines.push_back(line.starts_with("run\t") || line.starts_with("made\t") ? line.substr(0, 4) : line);
  }
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// An install record with each car's time set aside.
std::string SameTimes(const std::string& record) {
  std::istringstream in(record);
  std::string text;
  for (std::string line; std::getline(in, line);) {
    // Requiring a tab past index 3 means a field follows the "car\t" prefix, so "car\t7\t123"
    // becomes "car\t7\tTIME".
    if (line.starts_with("car\t") && line.rfind('\t') > 3) line = line.substr(0, line.rfind('\t')) + "\tTIME";
    text += line + "\n";
  }
  return text;
}

}  // namespace

FolderSnapshot Snapshot(const fs::path& folder) {
  FolderSnapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().filename() != "vehiquo.lock")
      files[entry.path().lexically_relative(folder).generic_string()] = ReadFile(entry.path());
  return files;
}

FolderSnapshot SameRun(const FolderSnapshot& files) {
  FolderSnapshot same;
  for (const auto& [path, bytes] : files) {
    const std::string name = SameRun(path);
    // The install record is matched by its ending, so its copies kept in the backup set are masked
    // as well.
    same[name] = name == "tables/vehiquo.vqb"       ? SameRunAndTime(bytes)
                 : name.ends_with("tables/vehiquo.vqi") ? SameTimes(bytes)
                                                        : bytes;
  }
  return same;
}

std::string Differences(const FolderSnapshot& expected, const FolderSnapshot& actual) {
  std::string out;
  for (const auto& [path, bytes] : expected) {
    const auto other = actual.find(path);
    if (other == actual.end())
      out += "missing " + path + "\n";
    else if (other->second != bytes)
      out += "changed " + path + "\n";
  }
  for (const auto& [path, bytes] : actual)
    if (!expected.count(path)) out += "extra " + path + "\n";
  return out;
}

namespace {

// Read-only, hidden or system files cannot be replaced or deleted as they are.
void MakeWritable(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
#ifdef _WIN32
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
#else
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
#endif
}

}  // namespace

void ResetFolder(const fs::path& folder, const FolderSnapshot& now, const FolderSnapshot& wanted) {
  for (const auto& [path, bytes] : now) {
    // Deletions come first. After that, only files that are absent or whose bytes differ are
    // rewritten. Folders emptied here stay, and Snapshot does not see them.
    if (wanted.count(path) != 0) continue;
    MakeWritable(folder / path);
    fs::remove(folder / path);
  }
  for (const auto& [path, bytes] : wanted) {
    const auto current = now.find(path);
    if (current != now.end() && current->second == bytes) continue;
    MakeWritable(folder / path);
    WriteFile(folder / path, bytes);
  }
}

void ForEachFailingStep(const fs::path& folder, const FolderSnapshot& before, std::size_t steps,
                        const std::function<FolderSnapshot(std::size_t)>& failingRun) {
  FolderSnapshot now = Snapshot(folder);
  for (std::size_t n = 1; n <= steps; ++n) {
    // ResetFolder skips files it believes already match, so the snapshot failingRun returns must
    // be accurate. With steps 0, failingRun is never called.
    ResetFolder(folder, now, before);
    now = failingRun(n);
  }
}

demo::DemoGame WithUntitledMenuItem(const demo::DemoOptions& options, int item) {
  demo::DemoGame game = demo::DescribeGame(options);
  // `item` is 1-based. at() throws for an item past the list.
  const std::int32_t id = game.ManufacturerTextIds.at(static_cast<std::size_t>(item - 1));
  std::erase_if(game.Texts.Entries, [id](const TextEntry& entry) { return entry.Id == id; });
  return game;
}

GameFixture::GameFixture(const demo::DemoOptions& options) : GameFixture(demo::DescribeGame(options)) {}

GameFixture::GameFixture(demo::DemoGame game) : game_(std::move(game)) {
  demo::WriteGameFolder(dir_.Path(), demo::GenerateGameFiles(game_));
}

GameFolder GameFixture::Check() const {
  GameFolder folder;
  CheckGameFolder(folder, dir_.Path().string());
  if (!folder.CanLoad) throw std::runtime_error("the generated folder cannot be loaded");
  return folder;
}

GameData GameFixture::Load() const {
  FileLayer files;
  return LoadGameData(Check(), files);
}

const GameData& GameFixture::Data() const {
  // Each call loads anew and appends. Growing a deque at its end moves no earlier element.
  return loaded_.emplace_back(Load());
}

const TableChange& TableNamed(const ChangePlan& plan, std::string_view fileName) {
  for (const TableChange& table : plan.Tables)
    if (table.Table.filename() == fileName) return table;
  // ADD_FAILURE does not stop the test, so the throw keeps the caller from going on with no table.
  ADD_FAILURE() << "the plan protects no table " << fileName;
  throw std::runtime_error("no table " + std::string(fileName));
}

}  // namespace vehiquo::testing
