#pragma once

// `model-textures`: the texture names each model file asks for, and where they are found.
// It changes nothing.

#include <iosfwd>
#include <string>
#include <vector>

namespace vehiquo::cli {

// Exit code 0 when every model reads, 1 when one does not (the others are still listed),
// 2 for an unknown code page.
int ModelTexturesCommand(const std::vector<std::string>& models, const std::string& game, bool asJson,
                         const std::string& codePage, std::ostream& out, std::ostream& err);

}  // namespace vehiquo::cli
