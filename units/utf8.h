#pragma once
// UTF-8, the form every text of the program is kept in: the one decoder and encoder, used by
// the unit texts here and by the text conversions at the program's edges above.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dim_parsing {

// The character that starts at text[at], moving `at` past it. Strict: an overlong form, a
// surrogate, a code point past U+10FFFF or a cut sequence gives nothing and leaves `at`.
std::optional<char32_t> DecodeUtf8Char(std::string_view text, std::size_t& at);

// Strict decoding of the whole text (as DecodeUtf8Char), so that broken input is simply not
// a unit.
std::optional<std::u32string> DecodeUtf8(std::string_view text);

// Appends `c`, which must be a code point (not a surrogate, at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace dim_parsing
