// The text form of register values: normalising, parsing and printing.

#include "logic/hex_view_policy.h"

#include <gtest/gtest.h>

#include "common/error_of.h"

namespace riradevir {
namespace {

using testing::ErrorOf;
using TBytes = THexViewPolicy::TBytes;

// bytes2str puts a single space between bytes and none after the last one, so an empty vector
// prints as an empty string.
TEST(HexViewPolicyTest, PrintsTwoUpperCaseDigitsPerByte) {
  EXPECT_EQ(THexViewPolicy::bytes2str({}), "");
  EXPECT_EQ(THexViewPolicy::bytes2str({0x01, 0xA2}), "01 A2");
  EXPECT_EQ(THexViewPolicy::bytes2str({0x00, 0xFF, 0x0B}), "00 FF 0B");
}

TEST(HexViewPolicyTest, ReadsWhatTheUserTypes) {
  struct Case {
    const char* text;
    std::size_t n;
    const char* normalised;  // nullptr: too long
    TBytes bytes;            // empty with a normalised text: not hexadecimal
  };
  // normalize drops plain spaces, upper-cases, left-pads with zeros to 2*n characters and pairs
  // them: "1a2" with n=2 becomes "01A2", shown as "01 A2". Text with more than 2*n characters,
  // such as five for n=2, raises kHexTooLongMessage from both calls. Text that pads and pairs but
  // holds a non-hex character still normalises, yet str2bytes raises kHexConversionMessage.
  const Case cases[] = {
      {"1a2", 2, "01 A2", {0x01, 0xA2}},
      {"1 2 3", 2, "01 23", {0x01, 0x23}},
      {"", 2, "00 00", {0x00, 0x00}},
      {"  ", 2, "00 00", {0x00, 0x00}},
      {"ab", 6, "00 00 00 00 00 AB", {0, 0, 0, 0, 0, 0xAB}},
      {"FFFF", 2, "FF FF", {0xFF, 0xFF}},
      {"0x12", 2, "0X 12", {}},     // the prefix is no digit
      {"-1", 2, "00 -1", {}},       // nor is a sign
      {"12\t3", 2, "12 \t3", {}},   // only the plain space is dropped
      {"g", 2, "00 0G", {}},
      {"12345", 2, nullptr, {}},
      {"1234567890123", 6, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.normalised == nullptr) {
      EXPECT_EQ(ErrorOf([&] { THexViewPolicy::normalize(c.text, c.n); }), kHexTooLongMessage);
      EXPECT_EQ(ErrorOf([&] { THexViewPolicy::str2bytes(c.text, c.n); }), kHexTooLongMessage);
      continue;
    }
    EXPECT_EQ(THexViewPolicy::normalize(c.text, c.n), c.normalised);
    if (c.bytes.empty()) {
      EXPECT_EQ(ErrorOf([&] { THexViewPolicy::str2bytes(c.text, c.n); }), kHexConversionMessage);
    } else {
      EXPECT_EQ(THexViewPolicy::str2bytes(c.text, c.n), c.bytes);
    }
  }
}

TEST(HexViewPolicyTest, RegisterWordsAreBigEndian) {
  // str2word reads at most two bytes with the first as the high byte, so "1a2" gives 0x01A2 and
  // five digits exceed the limit.
  EXPECT_EQ(THexViewPolicy::str2word("1a2"), 0x01A2);
  EXPECT_EQ(THexViewPolicy::word2str(0x01A2), "01 A2");
  EXPECT_EQ(ErrorOf([] { THexViewPolicy::str2word("12345"); }), kHexTooLongMessage);
}

}  // namespace
}  // namespace riradevir
