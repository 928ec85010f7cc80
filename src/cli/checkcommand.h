#pragma once

// `check`: the health report of a game folder, in English or as JSON. It changes nothing.

#include <iosfwd>
#include <string>

namespace vehiquo::cli {

// Exit code 0 without damage (notes allowed), 1 with damage or for a folder that is no
// game folder, 2 for an unknown code page.
int CheckCommand(const std::string& game, bool asJson, const std::string& codePage, std::ostream& out,
                 std::ostream& err);

}  // namespace vehiquo::cli
