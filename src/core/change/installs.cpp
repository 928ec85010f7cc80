/*
 * Trims a change plan's install steps before they run. ReviewInstalls walks the asset steps from
 * last to first, so the latest install to each target is seen first. OutcomeOf then sorts each
 * remaining install as a copy, a no-op or a replacement by comparing source and target on disk.
 * The kept steps and the replaced targets are reversed back into plan order.
 */
#include "core/change/installs.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <system_error>

namespace vehiquo {
namespace fs = std::filesystem;

namespace {

bool IsPlainFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

}  // namespace

bool SameFileBytes(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(a, ec);
  // Sizes are compared first, so files of different length are never read. A size error on either
  // file reports them unequal.
  if (ec || fs::file_size(b, ec) != size || ec) return false;
  std::ifstream first(a, std::ios::binary);
  std::ifstream second(b, std::ios::binary);
  if (!first || !second) return false;
  std::array<char, 1 << 16> x{};
  std::array<char, 1 << 16> y{};
  while (first && second) {
    first.read(x.data(), x.size());
    second.read(y.data(), y.size());
    if (first.gcount() != second.gcount() || !std::equal(x.begin(), x.begin() + first.gcount(), y.begin()))
      return false;
  }
  // Both streams must reach end of file together. A read failure that ends the loop without eof
  // counts as different bytes.
  return first.eof() && second.eof();
}

namespace {

enum class Outcome { Copy, Nothing, Replace };

Outcome OutcomeOf(const AssetStep& step) {
  // A missing target, or a link or special file on either side, keeps the step as a plain copy for
  // later checks to judge.
  if (!IsPlainFile(step.Target) || !IsPlainFile(step.Source)) return Outcome::Copy;
  std::error_code ec;
  if (fs::equivalent(step.Source, step.Target, ec) || SameFileBytes(step.Source, step.Target))
    return Outcome::Nothing;
  return Outcome::Replace;
}

}  // namespace

std::vector<fs::path> ReviewInstalls(ChangePlan& plan) {
  std::vector<fs::path> replaced;
  std::set<fs::path> later;  // targets a later install writes
  std::vector<AssetStep> kept;
  kept.reserve(plan.Assets.size());
  for (auto step = plan.Assets.rbegin(); step != plan.Assets.rend(); ++step) {
    if (step->Kind == FileStepKind::Install) {
      // A target already in the set belongs to a later install that overwrites this one, so this
      // step is dropped. Non-install steps are always kept.
      if (!later.insert(step->Target).second) continue;
      const Outcome outcome = OutcomeOf(*step);
      if (outcome == Outcome::Nothing) continue;
      if (outcome == Outcome::Replace) replaced.push_back(step->Target);
    }
    kept.push_back(*step);
  }
  std::reverse(kept.begin(), kept.end());
  std::reverse(replaced.begin(), replaced.end());
  plan.Assets = std::move(kept);
  return replaced;
}

}  // namespace vehiquo
