// Unit texts are decoded strictly: anything that is not well-formed UTF-8 is not a unit.
#include "units/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dim_parsing {
namespace {

struct DecodeCase {
  const char* label;
  std::string bytes;
  // An empty optional means DecodeUtf8 must refuse the bytes and return nullopt.
  std::optional<std::u32string> decoded;
};

TEST(Utf8, DecodesWellFormedTextAndRefusesEverythingElse) {
  // "nul_inside" is built with an explicit length of 3 so the literal is not cut at the NUL. The
  // refused cases cover stray and lone continuation bytes, truncation, overlong forms, surrogates
  // and values past the last code point.
  const DecodeCase cases[] = {
      {"empty", "", U""},
      {"ascii", "MHz", U"MHz"},
      {"cyrillic", "мкс", U"\u043C\u043A\u0441"},
      {"three_bytes", "\xE2\x86\x92", U"\u2192"},
      {"four_bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"nul_inside", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
      {"stray_byte", "a\xFF", std::nullopt},
      {"lone_continuation", "\x80", std::nullopt},
      {"cut_at_end", "Гц\xD0", std::nullopt},
      {"bad_continuation",
       "\xD0"
       "A",
       std::nullopt},
      {"overlong_two", "\xC0\xAF", std::nullopt},
      {"overlong_three", "\xE0\x80\x80", std::nullopt},
      {"surrogate", "\xED\xA0\x80", std::nullopt},
      {"past_last_code_point", "\xF4\x90\x80\x80", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(DecodeUtf8(c.bytes), c.decoded);
    // Only the accepted cases are re-encoded: encoding the decoded code points must give back the
    // very same bytes.
    if (c.decoded) {
      EXPECT_EQ(EncodeUtf8(*c.decoded), c.bytes);
    }
  }
}

}  // namespace
}  // namespace dim_parsing
