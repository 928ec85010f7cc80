#pragma once

// The game's single-byte code pages and their conversion to and from UTF-8. Game text
// stays bytes in the core; only the window and the CLI see it as UTF-8.
//
// Every byte converts: the few bytes a code page leaves undefined stand for the C1
// control of the same value, so a byte string survives the round trip unchanged.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/format/errors.h"

namespace vehiquo {

enum class CodePage { Windows1250, Windows1251, Windows1252 };

// A character that the code page cannot hold, or text that is not UTF-8.
class CodePageError final : public Error {
 public:
  using Error::Error;
};

// The code page the game uses for a text database language suffix ("ru", "pl", ...).
[[nodiscard]] CodePage CodePageForSuffix(std::string_view textDbSuffix);
// "1251", "cp1251" or "windows-1251", in any letter case.
[[nodiscard]] std::optional<CodePage> ParseCodePage(std::string_view name);
// "windows-1250", "windows-1251" or "windows-1252".
[[nodiscard]] std::string_view CodePageName(CodePage codePage);
// 1250, 1251 or 1252.
[[nodiscard]] int CodePageNumber(CodePage codePage);

[[nodiscard]] std::string ToUtf8(std::string_view bytes, CodePage codePage);
// Throws CodePageError rather than replacing what cannot be written.
[[nodiscard]] std::string FromUtf8(std::string_view utf8, CodePage codePage);
// The same for the text of an input field, which the error then names.
[[nodiscard]] std::string FromUtf8(std::string_view utf8, CodePage codePage, const ErrorField& field);
// False for a character the code page cannot hold and for text that is not UTF-8.
[[nodiscard]] bool CanEncode(std::string_view utf8, CodePage codePage);

}  // namespace vehiquo
