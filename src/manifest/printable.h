#pragma once

#include <string>
#include <string_view>

namespace vehiquo::manifest {

// UTF-8 text as the terminal may show it. Game files and manifests are made by others:
// a name with an escape sequence in it could recolour the terminal, move the cursor or
// rewrite what was printed before. Control characters (C0, DEL, C1) become "\x1B" or
// "\u0085", bytes that are no UTF-8 "\xNN"; everything else stays. Escaping twice changes
// nothing, so a message may be escaped as a whole when parts of it already were.
[[nodiscard]] std::string Printable(std::string_view utf8);

// A name or value as messages show it: in double quotes, printable.
[[nodiscard]] inline std::string Quoted(std::string_view text) {
  return "\"" + Printable(text) + "\"";
}

}  // namespace vehiquo::manifest
