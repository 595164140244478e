// The rules of the values a user gives the board: the edges of every range, what a value the
// code rounds counts as, the messages, and what the board makes of every tone a rule takes.
#include "logic/value_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "common/error_of.h"
#include "logic/codes.h"
#include "logic/message.h"
#include "logic/register_lookup.h"

namespace riradevir {
namespace {

using testing::ErrorOf;
using ::testing::HasSubstr;

constexpr double kClock = 100.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ValueRules, EachRangeTakesItsEdgesFromInsideAndRefusesThemFromOutside) {
  const struct {
    const char* rule;
    TValueRule made;
    std::vector<double> taken, refused;
  } cases[] = {
      {"tone",
       FrequencyRule(kClock),
       {0.0, 1e-12, 49.9999999, 10.0},
       {-1e-6, 50.0, 60.0, 1e6, kNaN}},
      {"tone at 30 MHz", FrequencyRule(30.0), {14.999999}, {15.0}},
      {"chirp start", ChirpStartFrequencyRule(kClock), {0.0, 49.9999999}, {50.0, -1.0}},
      {"deviation", DeviationRule(kClock), {-49.9999999, 0.0, 49.9999999}, {-50.0, 50.0, kInf}},
      {"sweep end", SweepEndRule(kClock), {0.0, 49.9999999}, {50.0, -0.5}},
      {"phase", PhaseRule(), {-720.0, 0.0, 359.9, 1e6}, {kNaN, kInf, -kInf}},
      {"amplitude", AmplitudeRule(), {0.0, 50.0, 100.0}, {-1e-9, 100.0001, 150.0, kNaN}},
      // A volt is the largest code; the smallest is one code further from zero.
      {"offset", OffsetRule(), {1.0, 1.000015, -1.0, -1.00003}, {1.0001, -1.00006, 2.0, kNaN}},
      // Whole steps of 3 us, at least one and at most 2^24 - 1 of them.
      {"profile duration",
       ProfileDurationRule(),
       {3.0, 3.5, 300.0, 50331645.0, 50331647.9},
       {2.999, 0.0, -3.0, -1000.0, 50331648.0, kInf}},
      // Stages of at least one step of four clocks, at most 2^48 - 1 of them.
      {"stage duration",
       StageDurationRule(kClock),
       {0.04, 0.03, 100.0, 11258999068426.0},
       {0.01, 0.0, -5.0, 11258999068426.3, kNaN}},
      {"correction scale", CorrectionScaleRule(), {0.0, 15.0}, {16.0, -1.0, 1.5}},
      {"correction bound", CorrectionMinFreqRule(), {0.0, 65535.0}, {65536.0, -16.0}},
      {"SEL use", SelOutputsRule(), {0.0, 1.0, 2.0}, {3.0, -1.0}},
      {"switch", SwitchRule(TMessageText::Literal("x")), {0.0, 1.0}, {2.0, 0.5}},
      {"profile number", ProfileNumberRule(), {0.0, 63.0}, {64.0, -1.0}},
      {"channel", ChannelRule(), {1.0, 2.0}, {0.0, 3.0}},
      {"register", RegisterValueRule("SEL_REG"), {0.0, 65535.0}, {65536.0, -1.0}},
      {"field", FieldValueRule(FindField(2, "Pr_1")), {0.0, 63.0}, {64.0}},
      {"group", GroupValueRule("LS_F1"), {0.0, 281474976710655.0}, {281474976710656.0, -1.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    for (double value : c.taken) EXPECT_TRUE(c.made.Accepts(value)) << value;
    for (double value : c.refused) EXPECT_FALSE(c.made.Accepts(value)) << value;
  }
}

TEST(ValueRules, StatedRangesFollowTheClockAndTheChipMap) {
  const struct {
    TValueRule rule;
    const char* range;
  } cases[] = {
      {FrequencyRule(kClock), "от 0 MHz и меньше 50 MHz при тактовой частоте 100 MHz"},
      {FrequencyRule(20.0), "от 0 MHz и меньше 10 MHz при тактовой частоте 20 MHz"},
      {DeviationRule(kClock), "больше -50 MHz и меньше 50 MHz при тактовой частоте 100 MHz"},
      {StageDurationRule(kClock), "от 0.04 us до 11258999068426.2 us при тактовой частоте 100 MHz"},
      {AmplitudeRule(), "от 0 % до 100 %"},
      {OffsetRule(), "от -1.00003051850948 V до 1 V"},
      {ProfileDurationRule(), "от 3 us до 50331645 us"},
      {CorrectionScaleRule(), "от 0 до 15"},
      {PhaseRule(), "любое конечное число"},
      {StoredStageDurationRule(), "больше 0 us"},
      {StoredFrequencyRule(kFrequencyName), "не меньше 0 MHz"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatMessage(c.rule.Range()), c.range);
}

TEST(ValueRules, ARefusalNamesTheQuantityTheValueAndTheRangeAndCarriesItsParts) {
  const std::string what = ErrorOf([] { CheckValue(AmplitudeRule(), 150.0); });
  EXPECT_EQ(what, "Амплитуда 150 % вне допустимых пределов: от 0 % до 100 %.");
  try {
    WithinContext(UI_TEXT("ui", "Профиль %1: %2"), "5",
                  [] { CheckValue(FrequencyRule(kClock), 60.0); });
    FAIL() << "taken";
  } catch (const TValueRangeError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Профиль 5: Частота 60 MHz вне допустимых пределов: от 0 MHz и меньше 50 MHz при "
              "тактовой частоте 100 MHz.");
    // Each catalogue text translated on its own; numbers and names stay.
    const std::string english = FormatMessage(e.Message(), [](const std::string& text) {
      if (text == "Профиль %1: %2") return std::string("Profile %1: %2");
      if (text == "%1 %2 вне допустимых пределов: %3.")
        return std::string("%1 %2 is out of range: %3.");
      return std::string("<") + text + ">";
    });
    EXPECT_EQ(english,
              "Profile 5: <Частота> 60 MHz is out of range: <<от 0 MHz и меньше 50 MHz> при "
              "тактовой частоте 100 MHz>.");
  }
}

TEST(ValueRules, MessagePlacesWithoutAnArgumentStayAsTheyAre) {
  EXPECT_EQ(FormatMessage({"%1 и %2, 100%", false, {TMessageText::Literal("a")}}), "a и %2, 100%");
  EXPECT_EQ(FormatMessage(TMessageText::Literal("%1")), "%1");
}

// What the board makes of a tone the rule takes lies between 0 and half the clock: the rule
// is on the code, so a tone that rounds to half the clock (which the chip reads as its
// negative) is refused however close to it.
TEST(ValueRules, EveryTakenToneIsProducedBetweenZeroAndHalfTheClock) {
  std::mt19937_64 random(7);
  for (const double clock : {1.0, 30.0, 100.0, 120.5, 1000.0}) {
    const TValueRule rule = FrequencyRule(clock);
    std::vector<double> tones{0.0,
                              clock / 2,
                              std::nextafter(clock / 2, 0.0),
                              clock / 2 - 1e-12,
                              clock / 2 - clock / 281474976710656.0,
                              clock,
                              -0.0};
    std::uniform_real_distribution<double> any(-clock, clock);
    for (int i = 0; i < 2000; ++i) tones.push_back(any(random));
    for (const double tone : tones) {
      if (!rule.Accepts(tone)) continue;
      const double produced = ProducedFrequency(tone, clock).value;
      EXPECT_GE(produced, 0.0) << tone << " at " << clock;
      EXPECT_LT(produced, clock / 2) << tone << " at " << clock;
    }
  }
}

}  // namespace
}  // namespace riradevir

namespace riradevir {
namespace {

std::string EnglishRange(const TValueRule& rule) {
  const auto text = [&](double v) { return ValueText(rule, v); };
  std::string range;
  if (std::isinf(rule.min) && std::isinf(rule.max))
    range = "any finite number";
  else if (rule.minExcluded)
    range = "above " + text(rule.min) + " and below " + text(rule.max);
  else if (rule.maxExcluded)
    range = "from " + text(rule.min) + " to below " + text(rule.max);
  else
    range = "from " + text(rule.min) + " to " + text(rule.max);
  if (rule.clockMHz > 0)
    range += " at a clock of " + std::to_string(static_cast<int>(rule.clockMHz)) + " MHz";
  return range;
}

// The README's table of ranges is the rules' own, at the default clock.
TEST(ValueRules, TheReadmeStatesTheRangesOfTheRules) {
  std::string table = "| Quantity | What the board takes (100 MHz clock) |\n|---|---|\n";
  for (const TValueRule& rule : TypedValueRules(100.0))
    table += "| " + FormatMessage(rule.name) + " | " + EnglishRange(rule) + " |\n";
  std::ifstream in(RIRADEVIR_README);
  const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(readme.find(table), std::string::npos) << "the README should hold:\n" << table;
}

}  // namespace
}  // namespace riradevir
