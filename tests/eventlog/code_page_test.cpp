// The log file is written in Windows-1251; what has no form there becomes '?'.
#include "eventlog/code_page.h"

#include <gtest/gtest.h>

#include "eventlog/event_log.h"
#include "eventlog/support/log_test_support.h"

RIRADEVIR_LOG_SOURCE("io_wrapper", "logic/io_wrapper.cpp")

namespace riradevir {
namespace {

// "Открываем девайс" in Windows-1251
constexpr const char* kOpeningCp1251 =
    "\xCE\xF2\xEA\xF0\xFB\xE2\xE0\xE5\xEC \xE4\xE5\xE2\xE0\xE9\xF1";

// One row gives a label for the test name, the UTF-8 input and the exact bytes the encoder must
// return.
struct EncodeCase {
  const char* label;
  const char* utf8;
  const char* cp1251;
};

// GoogleTest prints a parameter through PrintTo; printing only the label keeps failure output free
// of raw bytes.
void PrintTo(const EncodeCase& c, std::ostream* out) {
  *out << c.label;
}

class Cp1251 : public ::testing::TestWithParam<EncodeCase> {};

// Each character becomes one byte. Anything with no Windows-1251 form, and any invalid or cut-off
// sequence, becomes a single '?'.
TEST_P(Cp1251, EncodesEveryCharacterToOneByte) {
  TCp1251Encoder encoder;
  EXPECT_EQ(encoder.Encode(GetParam().utf8), GetParam().cp1251);
}

// A four-byte emoji yields one '?', not one per byte. A lead byte followed by ASCII keeps the
// ASCII. The split literals stop a hex escape such as \xFF from swallowing the letter after it.
INSTANTIATE_TEST_SUITE_P(
    Table, Cp1251,
    ::testing::Values(EncodeCase{"empty", "", ""}, EncodeCase{"ascii", "W 20 00", "W 20 00"},
                      EncodeCase{"russian", "Открываем девайс", kOpeningCp1251},
                      EncodeCase{"yo_ya_numero", "ЁёЯ№", "\xA8\xB8\xDF\xB9"},
                      EncodeCase{"no_cp1251_form", "a中b", "a?b"},
                      EncodeCase{"four_bytes_one_mark", "x😀y", "x?y"},
                      EncodeCase{"not_utf8",
                                 "a\xFF"
                                 "b",
                                 "a?b"},
                      EncodeCase{"broken_sequence",
                                 "\xD0"
                                 "A",
                                 "?A"},
                      EncodeCase{"cut_at_end", "ab\xD0", "ab?"}));

using LogFileCodePage = testing_log::LogTest;

TEST_F(LogFileCodePage, RussianTextIsWrittenInWindows1251AndNothingIsLost) {
  InitEventLog("RiraDevir", "dest=file://" + (dir_ / "Events.log").string());
  LOG_INFO("Открываем девайс");
  LOG_ERROR("Шаг → 5");

  const auto lines = testing_log::SplitLines(testing_log::ReadBytes(dir_ / "Events.log"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with(std::string(" ") + kOpeningCp1251)) << lines[0];
  // The arrow has no Windows-1251 form, so it becomes '?' while the text around it is kept.
  EXPECT_TRUE(lines[1].ends_with("[ERROR] \xD8\xE0\xE3 ? 5")) << lines[1];
}

}  // namespace
}  // namespace riradevir
