#pragma once
/// UTF-8 checks for text that comes from outside (table files, downloads, saves).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The offset of the first byte that does not start or continue a well-formed UTF-8 sequence (RFC 3629:
/// no overlong forms, no surrogates, nothing above U+10FFFF); empty when the whole text is well formed.
std::optional<std::size_t> FindInvalidUtf8(std::string_view text);

inline bool IsValidUtf8(std::string_view text) { return !FindInvalidUtf8(text).has_value(); }

/// The text with each byte that is not well-formed UTF-8 replaced by U+FFFD, for quoting bad input in a line.
std::string ReplaceInvalidUtf8(std::string_view text);

/// "byte 0xC3 at offset 4" for the first bad byte of `text`; empty when the text is well formed.
std::string DescribeInvalidUtf8(std::string_view text);

}  // namespace platform
