// The set-up string: keys, values, the unknown-key rule and the set-up errors.
#include <gtest/gtest.h>

#include <stdexcept>

#include "eventlog/event_log.h"
#include "eventlog/support/log_test_support.h"

namespace riradevir {
namespace {

// One row: the set-up text and the destination, address, facility and filter item count
// ParseLogSetup is expected to give; empty strings and 0 mean not set.
struct SetupCase {
  const char* text;
  const char* dest;
  const char* addr;
  int facility;
  std::size_t filterItems;
};

void PrintTo(const SetupCase& c, std::ostream* out) {
  *out << '"' << c.text << '"';
}

class SetupParser : public ::testing::TestWithParam<SetupCase> {};

TEST_P(SetupParser, ReadsEveryKnownItem) {
  const SetupCase& c = GetParam();
  // ParseLogSetup does not refuse a missing destination as InitEventLog does, so rows whose "dest"
  // is lost still parse.
  const TLogSetup setup = ParseLogSetup(c.text);
  EXPECT_EQ(setup.dest, c.dest);
  EXPECT_EQ(setup.addr, c.addr);
  EXPECT_EQ(setup.facility, c.facility);
  EXPECT_EQ(setup.filter.size(), c.filterItems);
}

// Blanks and tabs around keys and values are skipped; a value ends at a blank, at the ']' closing
// a filter, or after a number's digits, so "facility=3dest=cout" yields both; an unclosed filter
// still gives its item and trailing words without '=' are ignored; after an unknown key "addr"
// survives but "dest" and "facility" do not.
INSTANTIATE_TEST_SUITE_P(
    Table, SetupParser,
    ::testing::Values(
        SetupCase{"dest=file://Events.log", "file://Events.log", "", 0, 0},
        SetupCase{"  dest =  cout\taddr= 10.0.0.7 facility=7 filter=[-D +E(io_layer)]", "cout",
                  "10.0.0.7", 7, 2},
        SetupCase{"Dest=cout", "", "", 0, 0},  // keys are case-sensitive
        // an unknown key's value joins the next key: "bar dest" is not recognised
        SetupCase{"foo=bar dest=cout", "", "", 0, 0},
        SetupCase{"addr=host foo=x dest=cout facility=3", "", "host", 0, 0},
        SetupCase{"filter=[-D]dest=cout", "cout", "", 0, 1},
        SetupCase{"facility=3dest=cout", "cout", "", 3, 0},  // the number ends at its digits
        SetupCase{"dest=cout filter=[-D", "cout", "", 0, 1},
        SetupCase{"dest=syslog addr=", "syslog", "", 0, 0},
        SetupCase{"dest=cout trailing text", "cout", "", 0, 0}));

TEST(LogFilterParser, ReadsSignLevelAndTagOfEachItem) {
  // Blanks may stand before and between a sign and its level, and the character after a tag's ')'
  // is skipped, here the comma; "A" is the level that comes with an empty tag.
  const auto items = ParseLogFilter(" -A +E(io_layer),- W(register)");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_FALSE(items[0].on);
  EXPECT_EQ(items[0].level, TFilterItem::Level::All);
  EXPECT_EQ(items[0].tag, "");
  EXPECT_TRUE(items[1].on);
  EXPECT_EQ(items[1].level, TFilterItem::Level::Error);
  EXPECT_EQ(items[1].tag, "io_layer");
  EXPECT_FALSE(items[2].on);
  EXPECT_EQ(items[2].level, TFilterItem::Level::Warning);
  EXPECT_EQ(items[2].tag, "register");
}

struct ErrorCase {
  const char* setup;
  const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
  *out << '"' << c.setup << '"';
}

// Derives from LogTest so each refused set-up starts from a reset log.
class SetupErrors : public testing_log::LogTest, public ::testing::WithParamInterface<ErrorCase> {};

// InitEventLog refuses by throwing std::logic_error carrying one of the fixed messages below.
TEST_P(SetupErrors, InitEventLogRefuses) {
  try {
    InitEventLog("RiraDevir", GetParam().setup);
    FAIL() << "no error for \"" << GetParam().setup << "\"";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

constexpr const char* kNoDest = "no log destination set";
constexpr const char* kSyslogParams = "not enough params set for logging with syslog";
constexpr const char* kUnknownDest = "unknown logging destination was set";
constexpr const char* kFilter = "filter parse error";
constexpr const char* kFacility = "facility value is incorrect";

// A missing dest includes one swallowed by an unknown key; syslog needs an address, and a facility
// alone is not enough; destination names and filter levels are case-sensitive; facility must lie
// from 0 to 7, and a non-number or an eleven-digit value is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SetupErrors,
    ::testing::Values(
        ErrorCase{"", kNoDest}, ErrorCase{"addr=host", kNoDest},
        ErrorCase{"foo=1 dest=cout", kNoDest}, ErrorCase{"dest=syslog", kSyslogParams},
        ErrorCase{"dest=syslog facility=3", kSyslogParams}, ErrorCase{"dest=udp", kUnknownDest},
        ErrorCase{"dest=File://x", kUnknownDest}, ErrorCase{"dest=cout filter=[-X]", kFilter},
        ErrorCase{"dest=cout filter=[*D]", kFilter}, ErrorCase{"dest=cout filter=[-d]", kFilter},
        ErrorCase{"dest=cout filter=[-]", kFilter},
        // the separator is skipped only after a tag
        ErrorCase{"dest=cout filter=[-D,-W]", kFilter},
        // ... and whatever it is: here it eats the next item's sign
        ErrorCase{"dest=cout filter=[-E(io_layer)-W(register)]", kFilter},
        // the skipped character is the blank, so '[' is read as a sign
        ErrorCase{"dest=cout filter= [-D]", kFilter}, ErrorCase{"dest=cout facility=8", kFacility},
        ErrorCase{"facility=-1 dest=cout", kFacility}, ErrorCase{"dest=cout facility=x", kFacility},
        ErrorCase{"dest=cout facility=99999999999", kFacility}));

using SetupLog = testing_log::LogTest;

TEST_F(SetupLog, RefusedSetupKeepsThePreviousOne) {
  // After the refused set-up the filter of the earlier one still applies, so a failed InitEventLog
  // changes nothing: info passes, debug does not.
  InitEventLog("RiraDevir", "dest=cout filter=[-D]");
  EXPECT_THROW(InitEventLog("RiraDevir", "dest=udp"), std::logic_error);
  EXPECT_TRUE(IsLogEnabled(LogLevel::Info, "io_layer"));
  EXPECT_FALSE(IsLogEnabled(LogLevel::Debug, "io_layer"));
}

}  // namespace
}  // namespace riradevir
