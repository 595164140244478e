/*
 * Tests the binary configuration archive. TArchiveWriter appends little-endian int32 values,
 * doubles and strings; TArchiveReader reads them back from a span or from a stream limited to a
 * given size. A string carries a length prefix in an 8-, 16- or 32-bit form. The prefix is either
 * plain, for Windows-1251 text, or follows the FF FE FF marker, for UTF-16LE text. The writer
 * always uses the UTF-16 form. The reader accepts both forms, returns UTF-8, and refuses data that
 * ends early using one of two message constants.
 */
#include "logic/config_file_archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic/text_encoding.h"

namespace riradevir {
namespace {

using Bytes = std::vector<std::uint8_t>;

// head is taken by value, so the copy can be appended to and returned without touching the
// caller's bytes.
Bytes Concat(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Reads one string and returns the std::logic_error message, or "no error" if it read cleanly.
std::string ErrorOf(const Bytes& bytes) {
  TArchiveReader in(bytes);
  try {
    in.ReadString();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "no error";
}

TEST(ConfigArchive, NumbersAreLittleEndian) {
  TArchiveWriter out;
  out.WriteInt32(0x01020304);
  out.WriteInt32(-2);
  out.WriteDouble(1.0);
  // -0.0 differs from 0.0 only in the sign bit, which lands in the last byte as 0x80. So the
  // read-back below checks signbit rather than comparing with ==.
  out.WriteDouble(-0.0);
  EXPECT_EQ(out.Bytes(), (Bytes{0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,
                                0,    0,    0xF0, 0x3F, 0,    0,    0,    0,    0, 0, 0, 0x80}));

  TArchiveReader in(out.Bytes());
  EXPECT_EQ(in.ReadInt32(), 0x01020304);
  EXPECT_EQ(in.ReadInt32(), -2);
  EXPECT_EQ(in.ReadDouble(), 1.0);
  EXPECT_TRUE(std::signbit(in.ReadDouble()));
  EXPECT_EQ(in.Remaining(), 0u);
}

// Lengths up to 254 take one byte. 255 to 0xFFFD take an FF escape and then 16 bits. 0xFFFE and
// above take FF, FF FF and then 32 bits, so 0xFFFE never appears as a 16-bit length field.
TEST(ConfigArchive, StringLengthTakesTheShortestPrefixAfterTheUnicodeMarker) {
  struct Case {
    std::size_t length;
    Bytes prefix;
  };
  const Case cases[] = {
      {0, {0xFF, 0xFE, 0xFF, 0x00}},
      {3, {0xFF, 0xFE, 0xFF, 0x03}},
      {254, {0xFF, 0xFE, 0xFF, 0xFE}},
      {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {0x10000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    // Cyrillic, so that the length counts UTF-16 units and not UTF-8 bytes.
    std::string text;
    // 'ж' is two UTF-8 bytes but one UTF-16 unit. The body size check of 2 * length below
    // therefore fails if the writer counts bytes.
    for (std::size_t i = 0; i < c.length; ++i) text += (i % 2) ? "ж" : "a";
    TArchiveWriter out;
    out.WriteString(text);
    const Bytes& bytes = out.Bytes();
    // ASSERT rather than EXPECT, because the slices below read past the prefix and need the size
    // to hold.
    ASSERT_EQ(bytes.size(), c.prefix.size() + 2 * c.length) << c.length;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
    if (c.length >= 2) {
      const std::size_t body = c.prefix.size();
      EXPECT_EQ(Bytes(bytes.begin() + body, bytes.begin() + body + 4),
                (Bytes{'a', 0x00, 0x36, 0x04}));  // "a", U+0436
    }
    TArchiveReader in(bytes);
    EXPECT_EQ(in.ReadString(), text) << c.length;
    EXPECT_EQ(in.Remaining(), 0u);
  }
}

TEST(ConfigArchive, ReadsEveryPrefixFormInBothWidths) {
  // "Пуск" in Windows-1251 and in UTF-16LE.
  const Bytes narrow = {0xCF, 0xF3, 0xF1, 0xEA};
  const Bytes wide = {0x1F, 0x04, 0x43, 0x04, 0x41, 0x04, 0x3A, 0x04};
  struct Case {
    const char* form;
    Bytes bytes;
  };
  const Case cases[] = {
      {"single-byte, 8-bit length", Concat({0x04}, narrow)},
      {"single-byte, 16-bit length", Concat({0xFF, 0x04, 0x00}, narrow)},
      {"single-byte, 32-bit length", Concat({0xFF, 0xFF, 0xFF, 0x04, 0, 0, 0}, narrow)},
      {"UTF-16, 8-bit length", Concat({0xFF, 0xFE, 0xFF, 0x04}, wide)},
      {"UTF-16, 16-bit length", Concat({0xFF, 0xFE, 0xFF, 0xFF, 0x04, 0x00}, wide)},
      {"UTF-16, 32-bit length", Concat({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0, 0, 0}, wide)},
  };
  for (const auto& c : cases) {
    // The trailing 0x2A must stay unread. A reader that took the prefix or the body at the wrong
    // width would consume it or stop short of it.
    const Bytes bytes = Concat(c.bytes, {0x2A});
    TArchiveReader in(bytes);
    EXPECT_EQ(in.ReadString(), "Пуск") << c.form;
    EXPECT_EQ(in.Remaining(), 1u) << c.form;  // exactly the string consumed
  }
}

TEST(ConfigArchive, SingleByteTextIsWindows1251) {
  // All of the Cyrillic block, the sign of numero, and the one byte without a character.
  Bytes bytes = {0xFF, 0x44, 0x00};
  for (int b = 0xC0; b <= 0xFF; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
  bytes.push_back(0xB9);
  // 0x98 has no Windows-1251 character and must come out as U+FFFD rather than being dropped.
  bytes.push_back(0x98);
  bytes.push_back('!');
  bytes.push_back(0xA8);  // Ё
  TArchiveReader in(bytes);
  EXPECT_EQ(in.ReadString(),
            "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя№\uFFFD!Ё");
}

TEST(ConfigArchive, TextsOutsideTheBasicPlaneAndBrokenUnitsSurvive) {
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("ω 😀 Ж")), "ω 😀 Ж");
  EXPECT_EQ(Utf8ToUtf16("😀"), (std::u16string{0xD83D, 0xDE00}));
  // An unpaired high or low surrogate each becomes U+FFFD, while the letters around them survive.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', 0xD83D, u'b', 0xDE00}), "a\uFFFDb\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("a\xD0"), u"a\uFFFD");            // cut sequence
  // Each byte of the overlong C0 AF becomes its own U+FFFD, and z after it is still read.
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAFz"), u"\uFFFD\uFFFDz");  // overlong form
}

TEST(ConfigArchive, DataEndingEarlyIsRefusedWithoutReadingPastTheEnd) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* message;
  };
  // Data ending inside the marker or a length prefix gives the truncated message. A declared
  // length longer than what is left gives the too-long message. In the last case the length is
  // 0x80000000 units, or 2^32 bytes, a count that needs 33 bits.
  const Case cases[] = {
      {"nothing", {}, kConfigTruncatedMessage},
      {"cut in the marker", {0xFF, 0xFE}, kConfigTruncatedMessage},
      {"cut in a 16-bit length", {0xFF, 0xFE, 0xFF, 0xFF, 0x01}, kConfigTruncatedMessage},
      {"cut in a 32-bit length", {0xFF, 0xFF, 0xFF, 0x01, 0x00}, kConfigTruncatedMessage},
      {"one character short", {0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b'}, kConfigStringTooLongMessage},
      {"single-byte one short", {0x03, 'a', 'b'}, kConfigStringTooLongMessage},
      {"the largest 32-bit length",
       {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       kConfigStringTooLongMessage},
      {"a 32-bit length whose byte count needs 33 bits",
       {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80},
       kConfigStringTooLongMessage},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.bytes), c.message) << c.what;

  const Bytes seven = {1, 2, 3, 4, 5, 6, 7};
  // Only 3 of the 7 bytes are visible, so a 4-byte int32 cannot be read. The full 7 bytes are
  // still one short of a double.
  TArchiveReader in(std::span<const std::uint8_t>(seven).first(3));
  EXPECT_THROW(in.ReadInt32(), std::logic_error);
  TArchiveReader in8(seven);
  EXPECT_THROW(in8.ReadDouble(), std::logic_error);
}

TEST(ConfigArchive, StreamReaderStopsAtTheGivenSizeAndAtTheStreamEnd) {
  std::istringstream data(std::string("\x01\x00\x00\x00\x02\x00\x00\x00", 8));
  // The size limit of 4 hides the second int32 even though the stream holds it.
  TArchiveReader limited(data, 4);
  EXPECT_EQ(limited.ReadInt32(), 1);
  EXPECT_THROW(limited.ReadInt32(), std::logic_error);

  // A file that shrank after its size was taken.
  std::istringstream shrunk(std::string("\x01\x00\x00\x00\x02\x00", 6));
  // Here the size claims 8 bytes but the stream ends at 6, so the second read has to fail on the
  // stream itself and report truncation.
  TArchiveReader stale(shrunk, 8);
  EXPECT_EQ(stale.ReadInt32(), 1);
  try {
    stale.ReadInt32();
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), kConfigTruncatedMessage);
  }
}

}  // namespace
}  // namespace riradevir
