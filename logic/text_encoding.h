#pragma once
// Text forms met at the program's edges (configuration files, USB string descriptors):
// UTF-16 and Windows-1251, converted to and from the UTF-8 the program keeps its texts in.

#include <string>
#include <string_view>

namespace riradevir {

// Never fails: a broken UTF-8 sequence becomes U+FFFD, so a comment is never lost to its text.
std::u16string Utf8ToUtf16(std::string_view utf8);

// Never fails: an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// The one byte without a Windows-1251 character (0x98) becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view cp1251);

}  // namespace riradevir
