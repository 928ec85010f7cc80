#pragma once

// The core names an input by its ErrorField; a car manifest names it by its JSON path.

#include <exception>
#include <string>

#include "core/format/errors.h"

namespace vehiquo {

// The field as a car manifest names it ("colours[1].textures[0]"); empty for none.
[[nodiscard]] std::string ManifestFieldName(const ErrorField& field);

// The English message of a failure with the manifest field it concerns in front of its
// reason ("colours[1].textures[0]: not a file"), as the command line prints it.
[[nodiscard]] std::string MessageWithField(const std::exception& failure);

}  // namespace vehiquo
