/*
 * Drives the property grid's quantity rows (frequency, phase, time and amplitude) by typing text
 * into them. Each case checks the number the row keeps, the variable it is bound to, the text it
 * shows and the notifications the grid sends. The fixture builds one expanded category in a fresh
 * grid and counts notifications. ExpectTyping adds a new row for each case and removes it
 * afterwards, so cases never share a row. Further tests cover the decibel conversions, rebinding,
 * display formats, unit tidying, unit tables and the factories' refusal of a null parent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "gui/items/item_amplitude.h"
#include "gui/items/item_factories.h"
#include "gui/items/item_quantities.h"
#include "gui/propertygrid/property_grid.h"
#include "units/si_prefix_table.h"
#include "units/simple_dimension.h"

namespace riradevir {
namespace {

// Typed text -> the number the row keeps (in its display unit) and the text it shows.
struct TTyping {
  // Fed to the grid through QString::fromUtf8, so Cyrillic unit names are exercised too.
  const char* typed;
  // Compared with EXPECT_EQ, so the row's number must match this value bit for bit, not merely
  // come close.
  double number;
  const char* shown;
};

class QuantityItemsTest : public ::testing::Test {
 protected:
  QuantityItemsTest() {
    category = grid.AddCategory("Профиль");
    category->Expand();
    // The handler ignores both arguments and only counts calls. The comma expression bumps the
    // counter and then yields 0 as the handler's result.
    grid.SetNotifyHandler([this](int, CPropertyGridItem*) { return ++notices, 0; });
  }

  // Types every case into a fresh row made by `add`, bound to a variable that starts at
  // `start`; checks the row, the variable and the one notification.
  void ExpectTyping(const std::function<CItemDimension*(double* var)>& add, double start,
                    const std::vector<TTyping>& cases) {
    for (const TTyping& c : cases) {
      SCOPED_TRACE(c.typed);
      // A fresh variable set to `start` for each case makes a refused text show up as the start
      // value being kept.
      double var = start;
      CItemDimension* row = add(&var);
      // Reset after the row is added, so only the typing is counted. Even refused texts must then
      // give exactly one notification.
      notices = 0;
      // TypeText returns true for refused texts as well, since the refused cases also pass this
      // assertion.
      ASSERT_TRUE(grid.TypeText(row, QString::fromUtf8(c.typed)));
      EXPECT_EQ(row->GetDouble(), c.number);
      EXPECT_EQ(var, c.number) << "the bound variable holds the row's number";
      EXPECT_EQ(grid.ShownValue(row), QString::fromUtf8(c.shown));
      EXPECT_EQ(notices, 1);
      // Removing the row leaves the category as it was, so the next case's row is the only one
      // under it.
      row->Remove();
    }
  }

  // The grid owns the category and its rows; `category` only points into it and is set in the
  // constructor body.
  CPropertyGrid grid;
  CPropertyGridCategory* category = nullptr;
  int notices = 0;
};

// The row keeps megahertz: 1500000 Hz divided by 10^6 is 1.5, and 0.5 GHz times 10^3 is 500.
// Prefix case matters: "m" is milli, so 250 mHz is 2.5e-7 MHz; "K" is taken but "kHz" is refused.
// The 10 MHz start survives a foreign or Cyrillic unit, trailing letters, a unit with no number,
// an empty text, and results that overflow a double, such as 1e400 Hz or 1e300 with the yotta
// prefix.
TEST_F(QuantityItemsTest, FrequencyRowsTakeHertzWithPrefixesAndShowMegahertz) {
  ExpectTyping([this](double* var) { return AddFrequencyItem(category, "Частота, MHz", var, ""); },
               10,
               {
                   {"1.5", 1.5, "1.5 MHz"},
                   {"1.5MHz", 1.5, "1.5 MHz"},
                   {"1.5 M Hz", 1.5, "1.5 MHz"},
                   {"1500000 Hz", 1.5, "1.5 MHz"},
                   {"0.5 GHz", 500, "500 MHz"},
                   {"10 MegHz", 10, "10 MHz"},
                   {"2.5 KHz", 0.0025, "0.0025 MHz"},
                   {"250 mHz", 2.5e-7, "2.5e-07 MHz"},
                   {"-3", -3, "-3 MHz"},
                   // refused texts: the row keeps 10 MHz
                   {"7 deg", 10, "10 MHz"},
                   {"2.5 kHz", 10, "10 MHz"},
                   {"1.5 МГц", 10, "10 MHz"},
                   {"2 Hzx", 10, "10 MHz"},
                   {"2 MHzx", 10, "10 MHz"},
                   {"MHz", 10, "10 MHz"},
                   {"abc", 10, "10 MHz"},
                   {"", 10, "10 MHz"},
                   {"1e400 Hz", 10, "10 MHz"},
                   {"1e300 YHz", 10, "10 MHz"},
               });
}

// Only "deg", spelled in lower case, is accepted, so 1.57 rad and 90 Deg leave the start value 0.
// Leading spaces before the number are skipped.
TEST_F(QuantityItemsTest, PhaseRowsTakeDegreesOnly) {
  ExpectTyping([this](double* var) { return AddPhaseItem(category, "Фаза, deg", var, ""); }, 0,
               {
                   {"90", 90, "90 deg"},
                   {"90deg", 90, "90 deg"},
                   {"  -45.5 deg", -45.5, "-45.5 deg"},
                   {"1.57 rad", 0, "0 deg"},
                   {"90 Deg", 0, "0 deg"},
               });
}

// The final -6 sets the display prefix to micro, so 1 ms becomes 1000 us and 2 s becomes 2e6 us,
// which the default %g prints as 2e+06. The kilo and mega prefixes and trailing letters are
// refused, keeping 100.
TEST_F(QuantityItemsTest, TimeRowsShowTheirDisplayPrefix) {
  ExpectTyping(
      [this](double* var) { return AddTimeIntItem(category, "Длительность, us", var, "", -6); },
      100,
      {
          {"250", 250, "250 us"},
          {"250us", 250, "250 us"},
          {"1 ms", 1000, "1000 us"},
          {"0.3 ms", 300, "300 us"},
          {"2 s", 2e6, "2e+06 us"},
          {"5 ks", 100, "100 us"},
          {"5 Ms", 100, "100 us"},
          {"5 msx", 100, "100 us"},
      });
}

// The variable holds percent while the row shows decibels as 20·log10(p/100): 10 % is -20 dB and
// 50 % about -6.0206 dB. A bare number counts as decibels, and a positive 6 dB is taken as -6 dB.
// The shown text is clamped (0.5 % and -200 dB show the -78.3 dB floor, 150 % shows 0 dB), but
// typing keeps the unclamped number.
TEST_F(QuantityItemsTest, AmplitudeRowsKeepPercentAndShowDecibels) {
  const double minus6dB = DbToPercent(-6);
  ExpectTyping([this](double* var) { return AddAmplitudeItem(category, "Амплитуда", var, ""); },
               10,  // shown as -20 dB
               {
                   {"50 %", 50, "-6.0206 dB"},
                   {"50%", 50, "-6.0206 dB"},
                   {"-6 dB", minus6dB, "-6 dB"},
                   {"6 dB", minus6dB, "-6 dB"},
                   {"-6", minus6dB, "-6 dB"},
                   {"0 dB", 100, "0 dB"},
                   {"0.5 %", 0.5, "-78.3 dB"},
                   {"150 %", 150, "0 dB"},
                   {"-200 dB", DbToPercent(-200), "-78.3 dB"},
                   {"6 dBm", 10, "-20 dB"},
                   {"half", 10, "-20 dB"},
               });
}

// PercentToDb follows 20·log10(p/100) with a floor and a ceiling. 1 % gives exactly -40, while
// 0.999 %, which the formula would put near -40.01, already gives the -78.3 floor, as do
// negatives. Anything above 100 % gives 0.
TEST(AmplitudeConversion, DecibelsAndPercentsWithTheFloorAndTheLimit) {
  EXPECT_NEAR(DbToPercent(-6), 50.1187, 1e-4);
  EXPECT_DOUBLE_EQ(DbToPercent(0), 100);
  EXPECT_DOUBLE_EQ(DbToPercent(-20), 10);
  EXPECT_NEAR(PercentToDb(50), -6.0206, 1e-4);
  EXPECT_DOUBLE_EQ(PercentToDb(1), -40);
  EXPECT_DOUBLE_EQ(PercentToDb(0.999), -78.3);
  EXPECT_DOUBLE_EQ(PercentToDb(-5), -78.3);
  EXPECT_DOUBLE_EQ(PercentToDb(100), 0);
  EXPECT_DOUBLE_EQ(PercentToDb(250), 0);
}

// Unlike typing, SetDouble re-derives the kept number from the shown decibel text. So 0.5 % keeps
// DbToPercent(-78.3), 150 % keeps 100, and 50 % keeps DbToPercent(-6.0206) rather than exactly 50.
// The bound variable receives the same re-derived number.
TEST_F(QuantityItemsTest, AmplitudeNumbersAreReDerivedFromTheDecibelText) {
  double var = 0;
  CItemAmplitude* row = AddAmplitudeItem(category, "Амплитуда", &var, "");
  struct Case {
    double set;
    double kept;
    const char* shown;
  };
  const Case cases[] = {
      {0.5, DbToPercent(-78.3), "-78.3 dB"},
      {150, 100, "0 dB"},
      {50, DbToPercent(-6.0206), "-6.0206 dB"},
      {100, 100, "0 dB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    row->SetDouble(c.set);
    EXPECT_DOUBLE_EQ(row->GetDouble(), c.kept);
    EXPECT_DOUBLE_EQ(var, c.kept);
    EXPECT_EQ(row->Value(), c.shown);
  }
  EXPECT_EQ(notices, 0) << "setting a number is no edit";
}

// The row shows its bound variable. In this test grid.Refresh() is what brings an outside change
// into the shown text. Rebind moves the row to another variable, after which typing writes only to
// the new one.
TEST_F(QuantityItemsTest, BoundRowsFollowTheirVariableAndRebind) {
  double first = 10;
  double second = 20;
  CItemFrequency* row = AddFrequencyItem(category, "Частота, MHz", &first, "описание");
  EXPECT_EQ(row->Value(), "10 MHz");
  EXPECT_EQ(row->Description(), "описание");
  EXPECT_EQ(row->Parent(), category);

  first = 12.5;  // changed by the pane, e.g. another row on the same profile
  grid.Refresh();
  EXPECT_EQ(grid.ShownValue(row), "12.5 MHz");

  row->Rebind(&second);
  EXPECT_EQ(row->Value(), "20 MHz");
  grid.TypeText(row, "30");
  EXPECT_EQ(second, 30);
  EXPECT_EQ(first, 12.5) << "the previous variable is left alone";
}

TEST_F(QuantityItemsTest, SetFormatShowsTheValueAgainInTheNewFormat) {
  double var = 10;
  CItemFrequency* row = AddFrequencyItem(category, "Частота, MHz", &var, "");
  row->SetFormat("%.9f");
  EXPECT_EQ(row->Value(), "10.000000000 MHz");
  grid.TypeText(row, "123.456789123");
  EXPECT_EQ(row->Value(), "123.456789123 MHz");
  EXPECT_EQ(var, 123.456789123);

  row->SetFormat("%s");  // not a number format: back to "%g"
  EXPECT_EQ(row->Value(), "123.457 MHz");
}

// AttachUnit edits the text in place. Spaces inside the number and between prefix and unit are
// dropped, and one space is put before the unit. A bare number gets the display unit, and an
// unknown unit is kept with the display unit appended, so 7 deg becomes 7 deg MHz. The time row's
// 10^-6 display scale makes its bare number read in us.
TEST_F(QuantityItemsTest, AttachUnitTidiesOrAppendsTheUnit) {
  CItemFrequency frequency("Частота");
  CItemTimeInt time("Время");
  time.SetDisplayScale(dim_parsing::PowerOfTen(-6));
  struct Case {
    const CItemDimension* row;
    const char* text;
    const char* tidied;
  };
  const Case cases[] = {
      {&frequency, "1.5MHz", "1.5 MHz"},
      {&frequency, "1.5 M Hz", "1.5 MHz"},
      {&frequency, " 1 . 5 Hz", "1.5 Hz"},
      {&frequency, "1.5", "1.5 MHz"},
      {&frequency, "7 deg", "7 deg MHz"},
      {&time, "250", "250 us"},
      {&time, "2 m s", "2 ms"},
  };
  for (const Case& c : cases) {
    QString text = QString::fromUtf8(c.text);
    c.row->AttachUnit(text);
    EXPECT_EQ(text, QString::fromUtf8(c.tidied)) << c.text;
  }
  EXPECT_EQ(frequency.Value(), "0 MHz") << "construction ends by attaching the unit";
}

// FinishSetup needs at least one unit; a row with none throws std::logic_error carrying exactly
// this message.
TEST(ItemDimension, ARowWithoutUnitsCannotBeFinished) {
  CItemDimension row("Без единиц");
  EXPECT_THAT([&] { row.FinishSetup(); },
              ::testing::ThrowsMessage<std::logic_error>(::testing::StrEq("empty dimension set")));
}

// The first unit becomes the default even with the flag false, and sets the display scale to its
// own 2. A later unit without the flag changes neither. One added with the flag takes over both,
// giving default 2 and scale 4. Units stay in the order they were added.
TEST(ItemDimension, FirstAndLaterDefaultUnitsSetTheDisplayScale) {
  CItemDimension row("Строка");
  row.AddUnit(std::make_unique<dim_parsing::TSimpleDimension>("a"), false, 2);
  EXPECT_EQ(row.DefaultUnit(), 0u);
  EXPECT_EQ(row.DisplayScale(), 2);
  row.AddUnit(std::make_unique<dim_parsing::TSimpleDimension>("b"), false, 3);
  EXPECT_EQ(row.DefaultUnit(), 0u);
  row.AddUnit(std::make_unique<dim_parsing::TSimpleDimension>("c"), true, 4);
  EXPECT_EQ(row.DefaultUnit(), 2u);
  EXPECT_EQ(row.DisplayScale(), 4);
  ASSERT_EQ(row.UnitTable().size(), 3u);
  EXPECT_EQ(row.UnitTable()[1].dimension->BaseName(), "b");
}

// The final 2 asks for a display scale of 10^2 s. Typing 7 is still accepted and notified, but the
// shown text stays as it was.
TEST_F(QuantityItemsTest, ADisplayScaleWithoutAPrefixLeavesTheRowAsItIs) {
  double var = 5;
  // 100 s has no prefix among the small ones: no text can ever be shown in it.
  CItemTimeInt* row = AddTimeIntItem(category, "Время", &var, "", 2);
  const QString before = row->Value();
  EXPECT_TRUE(grid.TypeText(row, "7"));
  EXPECT_EQ(row->Value(), before);
  EXPECT_EQ(notices, 1);
}

// Both factories refuse a null parent category by throwing std::logic_error.
TEST(ItemFactories, ANullParentThrows) {
  double var = 0;
  EXPECT_THROW(AddFrequencyItem(nullptr, "Частота", &var, ""), std::logic_error);
  EXPECT_THROW(AddButtonItem(nullptr, "Кнопка", "Установить", ""), std::logic_error);
}

}  // namespace
}  // namespace riradevir
