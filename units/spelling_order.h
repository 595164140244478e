#pragma once
// Prefix spellings are kept in the order of their single-byte Windows-1251 forms, the code
// page the unit texts were designed in. That order decides which of two spellings of one
// prefix is shown (K before k, К before к) and which spelling a factor is shown with.

#include <string>

namespace dim_parsing {

// The Windows-1251 byte of a character where it has one among ASCII and the Russian
// letters; every other character sorts after them by code point. The mapping is one-to-one,
// so the order is total.
constexpr char32_t Cp1251Rank(char32_t c) {
  if (c < 0x80) return c;
  if (c >= 0x0410 && c <= 0x044F) return 0xC0 + (c - 0x0410);  // А..я
  if (c == 0x0401) return 0xA8;                                // Ё
  if (c == 0x0451) return 0xB8;                                // ё
  return 0x100 + c;
}

struct TSpellingLess {
  bool operator()(const std::u32string& a, const std::u32string& b) const {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
      const char32_t ra = Cp1251Rank(a[i]);
      const char32_t rb = Cp1251Rank(b[i]);
      if (ra != rb) return ra < rb;
    }
    return a.size() < b.size();
  }
};

}  // namespace dim_parsing
