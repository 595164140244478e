#pragma once
// Unit texts arrive as UTF-8; the prefix rules count whole characters.

#include <optional>
#include <string>
#include <string_view>

namespace dim_parsing {

// Strict decoding: overlong forms, surrogates, code points past U+10FFFF and cut sequences
// give nothing, so that broken input is simply not a unit.
std::optional<std::u32string> DecodeUtf8(std::string_view text);

std::string EncodeUtf8(std::u32string_view text);

}  // namespace dim_parsing
