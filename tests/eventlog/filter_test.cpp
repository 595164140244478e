// Which (level, tag) records pass after a set-up string's filter text.
#include <gtest/gtest.h>

#include <array>

#include "eventlog/event_log.h"
#include "eventlog/support/log_test_support.h"

namespace riradevir {
namespace {

// Order of the flags: error, warning, info, debug.
using Levels = std::array<bool, 4>;
constexpr Levels kAllOn{true, true, true, true};
constexpr Levels kAllOff{false, false, false, false};

struct FilterCase {
  const char* filter;
  Levels ioLayer;
  Levels registerTag;
};

void PrintTo(const FilterCase& c, std::ostream* out) {
  *out << '[' << c.filter << ']';
}

class FilterRules : public testing_log::LogTest,
                    public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterRules, PassesExactlyTheEnabledLevelsAndTags) {
  const FilterCase& c = GetParam();
  InitEventLog("RiraDevir", std::string("dest=cout filter=[") + c.filter + "]");
  for (int level = 0; level < 4; ++level) {
    const auto logLevel = static_cast<LogLevel>(level);
    EXPECT_EQ(IsLogEnabled(logLevel, "io_layer"), c.ioLayer[level]) << "level " << level;
    EXPECT_EQ(IsLogEnabled(logLevel, "register"), c.registerTag[level]) << "level " << level;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FilterRules,
    ::testing::Values(FilterCase{"", kAllOn, kAllOn},
                      FilterCase{"-D", {true, true, true, false}, {true, true, true, false}},
                      FilterCase{" - D ", {true, true, true, false}, {true, true, true, false}},
                      FilterCase{"-A+E(io_layer)", {true, false, false, false}, kAllOff},
                      // the comma is the separator skipped after ')'
                      FilterCase{"-E(io_layer),-W(io_layer)", {false, false, true, true}, kAllOn},
                      FilterCase{"-A", kAllOff, kAllOff},
                      FilterCase{"-A(io_layer)", kAllOff, kAllOff},  // "all" ignores the tag
                      FilterCase{"-A +A", kAllOn, kAllOn},
                      FilterCase{"-A +E", {true, false, false, false}, {true, false, false, false}},
                      // switching a whole level on forgets the tags switched off before
                      FilterCase{"-D(io_layer) +D", kAllOn, kAllOn},
                      // with the default off, "off" takes a tag back out of the enabled ones
                      FilterCase{"-A +I(register) -I(register)", kAllOff, kAllOff},
                      // switching everything off forgets the tags switched on before
                      FilterCase{"-A +I(register) -A", kAllOff, kAllOff},
                      FilterCase{"-W(io_layer) +W(io_layer)", kAllOn, kAllOn},
                      FilterCase{"+E(io_layer)", kAllOn, kAllOn}));

}  // namespace
}  // namespace riradevir
