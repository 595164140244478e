// The channel pane: each mode started from its page reaches the virtual board, stop sends
// only while a mode runs, the modulation rows and their rules, the chirp page, failures, the
// channel block, and the tooltips with what the board produces.

#include "gui/panes/modes_pane.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QToolBar>

#include "gui/commands/command_ids.h"
#include "gui/items/item_amplitude.h"
#include "gui/panes/options_pane.h"
#include "gui/propertygrid/property_grid.h"
#include "logic/codes.h"
#include "logic/config_file.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

using TMode = CModesPane::TMode;

// Offsets of a profile's registers on the chip.
constexpr std::uint16_t kFrequencyHigh = 2;
constexpr std::uint16_t kPhase = 4;
constexpr std::uint16_t kAmplitude = 5;

// The row captions used to find rows by path must match the grid's Russian texts exactly, because
// the tests run in Russian.
const QString kProfile = "Профиль";
const QString kFrequency = "Частота, MHz";
const QString kPhaseRow = "Начальная фаза, deg";
const QString kAmplitudeRow = "Амплитуда, {%, dB}";
const QString kDuration = "Длительность, us";

class ModesPaneTest : public TGuiTest {
 protected:
  // The virtual backend replaces the USB one, so what the panes send reaches a simulated board and
  // chip.
  ModesPaneTest() { UseBackend(boards); }

  void Connect() {
    wrapper().Connect(0, 1);
    // Transfers made while connecting are dropped, so later checks of Transfers see only what the
    // test's actions sent.
    board->ClearTransfers();
  }
  TIOWrapper& wrapper() { return *GetIOWrapper(); }

  // A built pane of `channel`, unlocked as after a connect.
  CModesPane& Pane(int channel = 0) {
    // Each channel's pane is built on first use, parented to host, and reused by later calls.
    auto& pane = panes[static_cast<std::size_t>(channel)];
    if (!pane) {
      pane = std::make_unique<CModesPane>(channel, wrapper());
      pane->Create(&host);
    }
    return *pane;
  }
  CPropertyGrid& Page(TMode mode, int channel = 0) { return *Pane(channel).GridOf(mode); }
  void SwitchTo(TMode mode, int channel = 0) {
    // The combo's index is the TMode value, so the combo lists the modes in the enum's order.
    Pane(channel).ModeCombo()->setCurrentIndex(static_cast<int>(mode));
  }
  void Press(int id, int channel = 0) { Pane(channel).Action(id)->trigger(); }
  bool Type(TMode mode, const QStringList& path, const QString& text, int channel = 0) {
    CPropertyGridItem* row = Page(mode, channel).FindPath(path);
    EXPECT_TRUE(row) << path.join('/').toStdString();
    return row && Page(mode, channel).TypeText(row, text);
  }
  QString Shown(TMode mode, const QStringList& path, int channel = 0) {
    CPropertyGridItem* row = Page(mode, channel).FindPath(path);
    EXPECT_TRUE(row) << path.join('/').toStdString();
    return row ? Page(mode, channel).ShownValue(row) : QString();
  }

  // The modulation page's profile rows, in order.
  std::vector<CPropertyGridItem*> ProfileRows(int channel = 0) {
    // The first top-level item of the modulation page holds the profile rows as its children.
    return Page(TMode::kModulation, channel).TopLevelItems()[0]->Children();
  }
  bool TypeInRow(std::size_t row, const QString& caption, const QString& text) {
    CPropertyGridItem* target = ProfileRows()[row];
    // The caption kProfile targets the row itself, which shows the profile number; any other
    // caption targets the child with that caption.
    if (caption != kProfile) target = target->FindChild(caption);
    return Page(TMode::kModulation).TypeText(target, text);
  }
  QString ShownInRow(std::size_t row, const QString& caption) {
    CPropertyGridItem* target = ProfileRows()[row];
    if (caption != kProfile) target = target->FindChild(caption);
    return Page(TMode::kModulation).ShownValue(target);
  }

  // Start enabled, stop enabled, combo enabled.
  std::vector<bool> Controls(int channel = 0) {
    return {Pane(channel).Action(cmd::kStart)->isEnabled(),
            Pane(channel).Action(cmd::kStop)->isEnabled(), Pane(channel).ModeCombo()->isEnabled()};
  }
  // The expected values of Controls for an idle pane and for a running one.
  const std::vector<bool> kIdle{true, false, true};
  const std::vector<bool> kRunning{false, true, false};

  // One virtual board is added to the backend; the test keeps it to read its chip and firmware.
  std::shared_ptr<sim::TVirtualUsbBackend> boards = std::make_shared<sim::TVirtualUsbBackend>();
  std::shared_ptr<sim::TVirtualBoard> board = boards->AddBoard();
  QWidget host;  // outlives the panes
  std::array<std::unique_ptr<CModesPane>, 2> panes;
};

TEST_F(ModesPaneTest, BuildsTheToolbarsAndShowsTheHarmonicPage) {
  CModesPane& pane = Pane();
  QStringList modes;
  for (int i = 0; i < pane.ModeCombo()->count(); ++i) modes << pane.ModeCombo()->itemText(i);
  EXPECT_EQ(modes, QStringList({"Гармонические колебания", "Модуляция", "ЛЧМ"}));
  EXPECT_EQ(pane.CurrentMode(), TMode::kHarmonic);
  EXPECT_EQ(Controls(), kIdle);
  EXPECT_FALSE(pane.Action(cmd::kStop)->isVisible());
  EXPECT_TRUE(pane.ProfileToolBar()->isHidden());
  EXPECT_FALSE(pane.GridOf(TMode::kHarmonic)->isHidden());
  EXPECT_TRUE(pane.GridOf(TMode::kModulation)->isHidden());
  EXPECT_TRUE(pane.GridOf(TMode::kLfm)->isHidden());
  // The defaults are profile 0, 10 MHz and an amplitude of 0 dB.
  EXPECT_EQ(Shown(TMode::kHarmonic, {"Гармонические колебания", kProfile}), "0");
  EXPECT_EQ(Shown(TMode::kHarmonic, {"Гармонические колебания", kProfile, kFrequency}),
            "10.000000000 MHz");
  EXPECT_EQ(Shown(TMode::kHarmonic, {"Гармонические колебания", kProfile, kAmplitudeRow}), "0 dB");

  // The toolbar of each page.
  const struct {
    TMode mode;
    bool stopVisible, profileBar;
  } pages[] = {{TMode::kModulation, true, true},
               {TMode::kLfm, true, false},
               {TMode::kHarmonic, false, false}};
  for (const auto& page : pages) {
    SwitchTo(page.mode);
    EXPECT_EQ(pane.CurrentMode(), page.mode);
    EXPECT_EQ(pane.Action(cmd::kStop)->isVisible(), page.stopVisible);
    EXPECT_EQ(pane.ProfileToolBar()->isHidden(), !page.profileBar);
    for (TMode other : {TMode::kHarmonic, TMode::kModulation, TMode::kLfm}) {
      EXPECT_EQ(pane.GridOf(other)->isHidden(), other != page.mode);
    }
  }
}

TEST_F(ModesPaneTest, HarmonicStartPlaysTheChosenProfileAndLeavesThePaneIdle) {
  Connect();
  const QStringList profile{"Гармонические колебания", kProfile};
  // The profile number is typed first, so the frequency and phase edits that follow go to profile
  // 5 while profile 0 keeps its 10 MHz.
  ASSERT_TRUE(Type(TMode::kHarmonic, profile, "5", 1));
  ASSERT_TRUE(Type(TMode::kHarmonic, profile + QStringList{kFrequency}, "25", 1));
  ASSERT_TRUE(Type(TMode::kHarmonic, profile + QStringList{kPhaseRow}, "90", 1));
  EXPECT_EQ(Pane(1).Setup().profiles[5].frequency, 25.0);
  EXPECT_EQ(Pane(1).Setup().profiles[0].frequency, 10.0);

  Press(cmd::kStart, 1);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(board->ActiveProfile(1), 5);
  // At the 100 MHz clock, 25 MHz is a quarter of 2^48, so the high word reads 0.25 × 65536 =
  // 0x4000. A 90° phase is a quarter turn, giving 0x4000 as well.
  EXPECT_EQ(board->Chip().ProfileRegister(1, 5, kFrequencyHigh), 0x4000);
  EXPECT_EQ(board->Chip().ProfileRegister(1, 5, kPhase), 0x4000);
  EXPECT_EQ(Controls(1), kIdle);
  EXPECT_FALSE(Pane(1).IsRunning());

  // Choosing another profile shows its own values.
  ASSERT_TRUE(Type(TMode::kHarmonic, profile, "6", 1));
  EXPECT_EQ(Shown(TMode::kHarmonic, profile + QStringList{kFrequency}, 1), "10.000000000 MHz");
  ASSERT_TRUE(Type(TMode::kHarmonic, profile, "5", 1));
  EXPECT_EQ(Shown(TMode::kHarmonic, profile + QStringList{kFrequency}, 1), "25.000000000 MHz");
}

TEST_F(ModesPaneTest, ModulationRunsTheListedProfilesUntilStopped) {
  Connect();
  SwitchTo(TMode::kModulation);
  // Row 0 plays profile 2 for 300 us. Row 1 plays profile 7 at 20 MHz for 600 us.
  Press(cmd::kAddProfile);
  Press(cmd::kAddProfile);
  ASSERT_TRUE(TypeInRow(0, kProfile, "2"));
  ASSERT_TRUE(TypeInRow(0, kDuration, "300"));
  ASSERT_TRUE(TypeInRow(1, kProfile, "7"));
  ASSERT_TRUE(TypeInRow(1, kFrequency, "20"));
  ASSERT_TRUE(TypeInRow(1, kDuration, "600"));

  Press(cmd::kStart);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_TRUE(board->Firmware().ModulationRunning(0));
  // Durations are indexed by profile number, not by row: 300 us / 3 = 100 steps and 600 us / 3 =
  // 200 steps.
  EXPECT_EQ(board->Firmware().Durations()[2], 100u);  // in steps of 3 us
  EXPECT_EQ(board->Firmware().Durations()[7], 200u);
  EXPECT_EQ(board->Chip().ProfileRegister(0, 7, kFrequencyHigh), 0x3333);  // 20 / 100 of 2^48
  EXPECT_EQ(Controls(), kRunning);
  EXPECT_TRUE(Pane().IsRunning());

  // The mode cannot be switched while it runs; unlocking the pane does not change that.
  Pane().LockPane(true);
  Pane().LockPane(false);
  EXPECT_FALSE(Pane().ModeCombo()->isEnabled());

  Press(cmd::kStop);
  EXPECT_FALSE(board->Firmware().ModulationRunning(0));
  EXPECT_EQ(Controls(), kIdle);
  // Once the mode is stopped, the combo is enabled again and the page can be switched.
  SwitchTo(TMode::kLfm);
  EXPECT_EQ(Pane().CurrentMode(), TMode::kLfm);
}

TEST_F(ModesPaneTest, ModulationWithoutRowsStartsAnEmptyList) {
  Connect();
  SwitchTo(TMode::kModulation);
  // With no rows, start still runs the firmware's modulation with an empty list and reports
  // nothing.
  Press(cmd::kStart);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_TRUE(board->Firmware().ModulationRunning(0));
  EXPECT_EQ(Controls(), kRunning);
}

TEST_F(ModesPaneTest, TheChirpPlaysProfiles1230WithTheAmplitudesAndPhasesOfItsPage) {
  Connect();
  // Frequencies come from the profiles as the other pages left them.
  const QStringList harmonic{"Гармонические колебания", kProfile};
  // Profile 1 of channel 1 gets 12.5 MHz on the harmonic page. The chirp plays profiles 1, 2, 3
  // and 0 for stages 1 to 4, so stage 1 uses this frequency.
  ASSERT_TRUE(Type(TMode::kHarmonic, harmonic, "1", 1));
  ASSERT_TRUE(Type(TMode::kHarmonic, harmonic + QStringList{kFrequency}, "12.5", 1));
  SwitchTo(TMode::kLfm, 1);
  ASSERT_TRUE(Type(TMode::kLfm, {"ЛЧМ", "Стадия 1", kAmplitudeRow}, "-6", 1));
  ASSERT_TRUE(Type(TMode::kLfm, {"ЛЧМ", "Стадия 1", kPhaseRow}, "90", 1));
  ASSERT_TRUE(Type(TMode::kLfm, {"ЛЧМ", "Стадия 3", kAmplitudeRow}, "50 %", 1));
  ASSERT_TRUE(Type(TMode::kLfm, {"ЛЧМ", "Стадия 4", kPhaseRow}, "45", 1));
  ASSERT_TRUE(Type(TMode::kLfm, {"ЛЧМ", "Стадия 2", kDuration}, "10", 1));

  Press(cmd::kStart, 1);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_TRUE(board->Chip().ChirpRunning(1));
  EXPECT_FALSE(board->Chip().ChirpRunning(0));
  // 12.5 MHz out of 100 MHz is one eighth, so the high word is 65536 / 8 = 0x2000.
  EXPECT_EQ(board->Chip().ProfileRegister(1, 1, kFrequencyHigh), 0x2000);  // 12.5 MHz
  // −6 dB is converted to a percentage and then to an amplitude code. Stage 3's 50 % lands in
  // profile 3, and stage 4's 45° lands in profile 0.
  EXPECT_EQ(board->Chip().ProfileRegister(1, 1, kAmplitude), CalcKodAr(DbToPercent(-6)));
  EXPECT_EQ(board->Chip().ProfileRegister(1, 1, kPhase), 0x4000);
  EXPECT_EQ(board->Chip().ProfileRegister(1, 3, kAmplitude), CalcKodAr(50.0));
  EXPECT_EQ(board->Chip().ProfileRegister(1, 0, kPhase), CalcKodPhi(45.0));
  const TLfmTask& lfm = Pane(1).Setup().lfm;
  EXPECT_EQ(lfm.channel, 1);
  const int numbers[] = {1, 2, 3, 0};
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(lfm.profiles[slot].number, numbers[slot]);
  // Index 1 of stageDuration is stage 2, where 10 us was typed.
  EXPECT_EQ(lfm.stageDuration[1], 10.0);
  EXPECT_EQ(Controls(1), kRunning);

  Press(cmd::kStop, 1);
  EXPECT_FALSE(board->Chip().ChirpRunning(1));
  EXPECT_EQ(Controls(1), kIdle);
}

TEST_F(ModesPaneTest, StopSendsOnlyWhileAModeRuns) {
  Connect();
  for (TMode mode : {TMode::kHarmonic, TMode::kModulation, TMode::kLfm}) {
    SCOPED_TRACE(static_cast<int>(mode));
    SwitchTo(mode);
    // OnStopMessage is called directly on an idle pane on every page, and none of these calls
    // sends a transfer.
    Pane().OnStopMessage();
    EXPECT_TRUE(board->Transfers().empty());
    EXPECT_EQ(Controls(), kIdle);
  }
  // A stop after a stop sends nothing either.
  SwitchTo(TMode::kModulation);
  Press(cmd::kStart);
  Pane().OnStopMessage();
  // The first stop's transfers are dropped, so only the second stop is checked.
  board->ClearTransfers();
  Pane().OnStopMessage();
  EXPECT_TRUE(board->Transfers().empty());
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ModesPaneTest, WithoutABoardStartSaysSoAndThePaneStaysIdle) {
  for (TMode mode : {TMode::kHarmonic, TMode::kModulation, TMode::kLfm}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // The recorder keeps messages across rounds, so it is cleared before each page.
    messages.Clear();
    SwitchTo(mode);
    Press(cmd::kStart);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, kModeWithoutBoardText);
    EXPECT_EQ(messages.Messages()[0].caption, "Ошибка");
    EXPECT_EQ(messages.Messages()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(Controls(), kIdle);
    EXPECT_FALSE(Pane().IsRunning());
  }
}

TEST_F(ModesPaneTest, AnyOtherFailureGoesToTheErrorBoxAndChangesNothing) {
  Connect();
  SwitchTo(TMode::kLfm);
  // A slower clock after the tones were typed: the chirp's 20 MHz start is an alias now.
  wrapper().SetClockFreq(30.0);
  board->ClearTransfers();
  Press(cmd::kStart);
  EXPECT_EQ(messages.Texts(),
            std::vector<QString>{"Стадия 3: Начальная частота 20 MHz вне допустимых пределов: от "
                                 "0 MHz и меньше 15 MHz при тактовой частоте 30 MHz."});
  EXPECT_EQ(Controls(), kIdle);
  EXPECT_FALSE(Pane().IsRunning());
  EXPECT_TRUE(board->Transfers().empty());
}

// A typed value outside its rule is refused with the rule's message, however the edit ends,
// and the row keeps what it had.
TEST_F(ModesPaneTest, RowsRefuseValuesOutsideTheirRules) {
  Connect();
  SwitchTo(TMode::kLfm);
  const QStringList correction{"ЛЧМ", "Кусочно-линейная коррекция"};
  const QStringList scale = correction + QStringList{"Масштаб диапазона коррекции"};
  EXPECT_FALSE(Type(TMode::kLfm, scale, "16"));  // read-only while the correction is off
  ASSERT_TRUE(Type(TMode::kLfm, correction, "Включено"));
  // Each case gives the typed text, what the row shows after the refusal, and a part of the
  // message. The match is by substring because some messages go on past the checked part.
  const struct {
    TMode mode;
    QStringList path;
    QString typed, shown, message;
  } cases[] = {
      {TMode::kLfm, scale, "16", "0",
       "Масштаб диапазона коррекции 16 вне допустимых пределов: от 0 до 15."},
      {TMode::kLfm, correction + QStringList{"Нижняя граница диапазона коррекции"}, "-16", "0",
       "Нижняя граница диапазона коррекции -16 вне допустимых пределов: от 0 до 65535."},
      {TMode::kHarmonic,
       {"Гармонические колебания", kProfile, kFrequency},
       "50",
       "10.000000000 MHz",
       "Частота 50 MHz вне допустимых пределов: от 0 MHz и меньше 50 MHz при тактовой частоте "
       "100 MHz."},
      {TMode::kHarmonic,
       {"Гармонические колебания", kProfile, kFrequency},
       "-1",
       "10.000000000 MHz",
       "Частота -1 MHz вне допустимых пределов"},
      {TMode::kHarmonic,
       {"Гармонические колебания", kProfile, kAmplitudeRow},
       "150 %",
       "0 dB",
       "Амплитуда 150 % вне допустимых пределов: от 0 % до 100 %."},
      {TMode::kLfm,
       {"ЛЧМ", "Стадия 2", kDuration},
       "0",
       "100 us",
       "Длительность стадии 0 us вне допустимых пределов: от 0.04 us до "},
      {TMode::kLfm,
       {"ЛЧМ", "Стадия 1", "Девиация, MHz"},
       "-50",
       "1.000000000 MHz",
       "Девиация -50 MHz вне допустимых пределов: больше -50 MHz и меньше 50 MHz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    messages.Clear();
    // The return value is not checked here; a refusal shows only as one message and the kept
    // value.
    Type(c.mode, c.path, c.typed);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_THAT(messages.Texts()[0].toStdString(), ::testing::HasSubstr(c.message.toStdString()));
    EXPECT_EQ(Shown(c.mode, c.path), c.shown);
  }
  // The record is untouched by the refusals: scale 0, 10 MHz and 100 %, which is the 0 dB shown.
  EXPECT_EQ(Pane().Setup().lfm.correctionScale, 0u);
  EXPECT_EQ(Pane().Setup().profiles[0].frequency, 10.0);
  EXPECT_EQ(Pane().Setup().profiles[0].amplitude, 100.0);

  // Just inside the edges is taken.
  messages.Clear();
  // Upper bounds such as "меньше 50 MHz" and the deviation's "больше -50 MHz" are exclusive, so
  // 49.999 and −5 are taken while 50 and −50 are refused.
  ASSERT_TRUE(Type(TMode::kLfm, scale, "15"));
  ASSERT_TRUE(Type(TMode::kHarmonic, {"Гармонические колебания", kProfile, kFrequency}, "49.999"));
  ASSERT_TRUE(Type(TMode::kLfm, {"ЛЧМ", "Стадия 1", "Девиация, MHz"}, "-5"));
  EXPECT_TRUE(messages.Texts().empty());
  EXPECT_EQ(Pane().Setup().lfm.correctionScale, 15u);
  EXPECT_EQ(Pane().Setup().profiles[0].frequency, 49.999);
  EXPECT_EQ(Pane().Setup().lfm.deviation1, -5.0);
  // Editing rows sends nothing to the board; values only reach it on start.
  EXPECT_TRUE(board->Transfers().empty());
}

TEST_F(ModesPaneTest, DurationsAreWholeMultiplesOfThreeMicroseconds) {
  SwitchTo(TMode::kModulation);
  Press(cmd::kAddProfile);
  // "10" becomes 3 whole steps, which is 9 us, and "1 ms" becomes 333 steps, which is 999 us.
  // "2.99" and "1" are below one 3 us step. "60 s" is above (2^24 − 1) × 3 = 50331645 us.
  const struct {
    QString typed, shown;
    double stored;
    bool refused;
  } cases[] = {{"10", "9 us", 9, false},       {"9.5", "9.5 us", 9.5, false},
               {"1", "9.5 us", 9.5, true},     {"-7", "9.5 us", 9.5, true},
               {"3", "3 us", 3, false},        {"2.99", "3 us", 3, true},
               {"1 ms", "999 us", 999, false}, {"12.7", "12.7 us", 12.7, false},
               {"60 s", "12.7 us", 12.7, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    messages.Clear();
    // TypeText returns true even when the rule then refuses the value, so this ASSERT holds in the
    // refused cases too.
    ASSERT_TRUE(TypeInRow(0, kDuration, c.typed));
    EXPECT_EQ(ShownInRow(0, kDuration), c.shown);
    EXPECT_EQ(Pane().Setup().durations[0], c.stored);
    // Under one step of the microcontroller, or over its 24 bits of steps: refused, not raised.
    EXPECT_EQ(messages.Texts().size(), c.refused ? 1u : 0u);
  }
}

TEST_F(ModesPaneTest, RowsOfTheSameProfileShareItsValuesAndDuration) {
  SwitchTo(TMode::kModulation);
  Press(cmd::kAddProfile);
  Press(cmd::kAddProfile);
  // Both rows name profile 4, so an edit made through either row shows in both. The duration is
  // kept per profile as well.
  ASSERT_TRUE(TypeInRow(0, kProfile, "4"));
  ASSERT_TRUE(TypeInRow(1, kProfile, "4"));
  ASSERT_TRUE(TypeInRow(0, kFrequency, "15"));
  ASSERT_TRUE(TypeInRow(1, kDuration, "30"));
  ASSERT_TRUE(TypeInRow(1, kPhaseRow, "45"));
  ASSERT_TRUE(TypeInRow(0, kAmplitudeRow, "-3"));
  for (std::size_t row : {0u, 1u}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ShownInRow(row, kFrequency), "15.000000000 MHz");
    EXPECT_EQ(ShownInRow(row, kDuration), "30 us");
    EXPECT_EQ(ShownInRow(row, kPhaseRow), "45 deg");
    EXPECT_EQ(ShownInRow(row, kAmplitudeRow), "-3 dB");
  }
  // The harmonic page shows the same profile.
  ASSERT_TRUE(Type(TMode::kHarmonic, {"Гармонические колебания", kProfile}, "4"));
  EXPECT_EQ(Shown(TMode::kHarmonic, {"Гармонические колебания", kProfile, kFrequency}),
            "15.000000000 MHz");
  // Moving a row to another profile shows that profile's values.
  ASSERT_TRUE(TypeInRow(1, kProfile, "9"));
  EXPECT_EQ(ShownInRow(1, kFrequency), "10.000000000 MHz");
  EXPECT_EQ(ShownInRow(1, kDuration), "100 us");
  EXPECT_EQ(ShownInRow(0, kDuration), "30 us");
}

TEST_F(ModesPaneTest, ProfileRowsAreAddedAtTheEndAndTheSelectedOneIsDeleted) {
  SwitchTo(TMode::kModulation);
  CPropertyGrid& page = Page(TMode::kModulation);
  QAction* remove = Pane().Action(cmd::kRemoveProfile);
  EXPECT_FALSE(remove->isEnabled());
  for (const char* number : {"1", "2", "3"}) {
    Press(cmd::kAddProfile);
    // A new row is appended showing profile 0, and its number is then set to 1, 2 or 3.
    EXPECT_EQ(ShownInRow(ProfileRows().size() - 1, kProfile), "0");
    ASSERT_TRUE(TypeInRow(ProfileRows().size() - 1, kProfile, number));
  }
  ASSERT_EQ(ProfileRows().size(), 3u);
  EXPECT_TRUE(ProfileRows()[2]->IsExpanded());
  // The new row is expanded and has four children: frequency, phase, amplitude and duration.
  EXPECT_EQ(ProfileRows()[2]->ChildCount(), 4);

  page.Select(ProfileRows()[1]->FindChild(kFrequency));
  EXPECT_FALSE(remove->isEnabled());  // only a profile row can go
  page.Select(ProfileRows()[1]);
  EXPECT_TRUE(remove->isEnabled());
  // Removing row 1 (profile 2) leaves the list {1, 3}.
  Press(cmd::kRemoveProfile);
  ASSERT_EQ(ProfileRows().size(), 2u);
  EXPECT_EQ(page.SelectedItem(), ProfileRows()[1]);  // the row that moved into its place
  EXPECT_EQ(Pane().Setup().modulationRows, (std::vector<std::int32_t>{1, 3}));

  // The remaining rows still edit their own entries of the list.
  ASSERT_TRUE(TypeInRow(1, kProfile, "5"));
  EXPECT_EQ(Pane().Setup().modulationRows, (std::vector<std::int32_t>{1, 5}));

  // The selected row was the last one, so nothing takes its place: the selection becomes null and
  // remove is disabled again.
  Press(cmd::kRemoveProfile);
  EXPECT_EQ(Pane().Setup().modulationRows, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(page.SelectedItem(), nullptr);  // nothing stands at its place
  EXPECT_FALSE(remove->isEnabled());
}

TEST_F(ModesPaneTest, TheCorrectionBoundsAreEditableOnlyWhileTheCorrectionIsOn) {
  SwitchTo(TMode::kLfm);
  CPropertyGridItem* correction = Page(TMode::kLfm).FindPath({"ЛЧМ", "Кусочно-линейная коррекция"});
  ASSERT_TRUE(correction);
  auto boundsReadOnly = [&] {
    return std::vector<bool>{correction->Child(0)->IsReadOnly(),
                             correction->Child(1)->IsReadOnly()};
  };
  EXPECT_EQ(boundsReadOnly(), (std::vector<bool>{true, true}));
  ASSERT_TRUE(Page(TMode::kLfm).TypeText(correction, "Включено"));
  EXPECT_EQ(boundsReadOnly(), (std::vector<bool>{false, false}));
  EXPECT_TRUE(correction->IsExpanded());
  // Child 1 feeds correctionMinFreq.
  ASSERT_TRUE(Page(TMode::kLfm).TypeText(correction->Child(1), "1234"));
  EXPECT_EQ(Pane().Setup().lfm.correctionMinFreq, 1234u);
  // A lock followed by an unlock keeps the bounds' state tied to the correction switch rather than
  // resetting them to editable.
  Pane().LockPane(true);
  Pane().LockPane(false);
  EXPECT_EQ(boundsReadOnly(), (std::vector<bool>{false, false}));
  ASSERT_TRUE(Page(TMode::kLfm).TypeText(correction, "Отключено"));
  EXPECT_EQ(boundsReadOnly(), (std::vector<bool>{true, true}));
  Pane().LockPane(true);
  Pane().LockPane(false);
  EXPECT_EQ(boundsReadOnly(), (std::vector<bool>{true, true}));
}

TEST_F(ModesPaneTest, TheChannelBlockRestoresEveryPage) {
  CModesPane& source = Pane(0);
  const QStringList harmonic{"Гармонические колебания", kProfile};
  ASSERT_TRUE(Type(TMode::kHarmonic, harmonic, "7"));
  ASSERT_TRUE(Type(TMode::kHarmonic, harmonic + QStringList{kFrequency}, "33.5"));
  ASSERT_TRUE(Type(TMode::kHarmonic, harmonic + QStringList{kPhaseRow}, "12.5"));
  ASSERT_TRUE(Type(TMode::kHarmonic, harmonic + QStringList{kAmplitudeRow}, "-6"));
  SwitchTo(TMode::kModulation);
  Press(cmd::kAddProfile);
  Press(cmd::kAddProfile);
  ASSERT_TRUE(TypeInRow(0, kProfile, "5"));
  ASSERT_TRUE(TypeInRow(0, kDuration, "30"));
  ASSERT_TRUE(TypeInRow(1, kProfile, "2"));
  ASSERT_TRUE(TypeInRow(1, kDuration, "60"));
  const QStringList lfm{"ЛЧМ"};
  ASSERT_TRUE(Type(TMode::kLfm, lfm + QStringList{"Кусочно-линейная коррекция"}, "Включено"));
  ASSERT_TRUE(
      Type(TMode::kLfm, {"ЛЧМ", "Кусочно-линейная коррекция", "Масштаб диапазона коррекции"}, "7"));
  ASSERT_TRUE(Type(TMode::kLfm, {"ЛЧМ", "Стадия 2", "Сигнал"}, "Включено"));
  ASSERT_TRUE(Type(TMode::kLfm, {"ЛЧМ", "Стадия 1", "Начальная частота, MHz"}, "11"));
  ASSERT_TRUE(Type(TMode::kLfm, {"ЛЧМ", "Стадия 3", "Девиация, MHz"}, "0.5"));
  ASSERT_TRUE(Type(TMode::kLfm, {"ЛЧМ", "Стадия 3", kDuration}, "50"));
  ASSERT_TRUE(Type(TMode::kLfm, lfm + QStringList{"Циклическое повторение"}, "Отключено"));
  TArchiveWriter out;
  // Store writes the channel block through the archive writer, and the bytes are then loaded into
  // channel 1.
  source.Store(out);

  CModesPane& target = Pane(1);
  TArchiveReader in(out.Bytes());
  target.Load(in);
  // Load consumes every stored byte, and the two setups compare equal.
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(target.Setup(), source.Setup());
  EXPECT_EQ(Shown(TMode::kHarmonic, harmonic, 1), "7");
  EXPECT_EQ(Shown(TMode::kHarmonic, harmonic + QStringList{kFrequency}, 1), "33.500000000 MHz");
  EXPECT_EQ(Shown(TMode::kHarmonic, harmonic + QStringList{kAmplitudeRow}, 1), "-6 dB");
  const auto rows = ProfileRows(1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Page(TMode::kModulation, 1).ShownValue(rows[0]), "5");
  EXPECT_EQ(Page(TMode::kModulation, 1).ShownValue(rows[0]->FindChild(kDuration)), "30 us");
  EXPECT_EQ(Page(TMode::kModulation, 1).ShownValue(rows[1]), "2");
  EXPECT_EQ(Page(TMode::kModulation, 1).ShownValue(rows[1]->FindChild(kDuration)), "60 us");
  EXPECT_EQ(Shown(TMode::kLfm, {"ЛЧМ", "Стадия 2", "Сигнал"}, 1), "Включено");
  CPropertyGridItem* correction =
      Page(TMode::kLfm, 1).FindPath({"ЛЧМ", "Кусочно-линейная коррекция"});
  // The correction was on in the source, so the restored row is expanded and its bounds are
  // editable.
  EXPECT_TRUE(correction->IsExpanded());
  EXPECT_FALSE(correction->Child(0)->IsReadOnly());

  // A block naming a profile the pane does not have changes nothing.
  TChannelConfiguration bad = source.Configuration();
  // This block names a profile the pane does not have.
  bad.modulation.push_back({64, 3.0});
  const TChannelSetup before = target.Setup();
  // ApplyConfiguration throws before changing anything, so the setup and both rows stay as they
  // were.
  EXPECT_THROW(target.ApplyConfiguration(bad), std::logic_error);
  EXPECT_EQ(target.Setup(), before);
  EXPECT_EQ(ProfileRows(1).size(), 2u);
}

// The modulation and chirp pages are built when first asked for: from the record as it is
// then, and locked if the pane is.
TEST_F(ModesPaneTest, PagesBuiltLaterShowTheRecordAndTheLock) {
  CModesPane& source = Pane(0);
  // The rows go into the record while only the harmonic page exists; ProfileRows builds the
  // modulation page from that record.
  Press(cmd::kAddProfile);  // before the modulation page exists
  Press(cmd::kAddProfile);
  EXPECT_EQ(ProfileRows(0).size(), 2u);
  TArchiveWriter out;
  source.Store(out);

  CModesPane& target = Pane(1);
  // The pane is locked before Load and before the later pages are built, so those pages come up
  // disabled and read-only.
  target.LockPane(true);
  TArchiveReader in(out.Bytes());
  target.Load(in);
  for (TMode mode : {TMode::kModulation, TMode::kLfm}) {
    EXPECT_FALSE(target.GridOf(mode)->isEnabled());
  }
  const auto rows = ProfileRows(1);
  ASSERT_EQ(rows.size(), 2u);
  CPropertyGridItem* start =
      Page(TMode::kLfm, 1).FindPath({"ЛЧМ", "Стадия 1", "Начальная частота, MHz"});
  CPropertyGridItem* correction =
      Page(TMode::kLfm, 1).FindPath({"ЛЧМ", "Кусочно-линейная коррекция"});
  ASSERT_TRUE(start && correction);
  EXPECT_TRUE(rows[1]->IsReadOnly());
  EXPECT_TRUE(start->IsReadOnly());

  target.LockPane(false);
  EXPECT_FALSE(rows[1]->IsReadOnly());
  EXPECT_FALSE(start->IsReadOnly());
  // The correction is off: its bounds stay read-only.
  EXPECT_TRUE(correction->Child(0)->IsReadOnly());
}

TEST_F(ModesPaneTest, TooltipsShowWhatTheBoardProducesAtTheCurrentClock) {
  QWidget optionsHost;
  // The options pane is built on the same wrapper, so a clock typed there changes the clock this
  // pane's tooltips use.
  COptionsPane options(wrapper());
  options.Create(&optionsHost);
  auto tip = [&](TMode mode, const QStringList& path) {
    CPropertyGridItem* row = Page(mode).FindPath(path);
    return row ? row->ToolTip() : QString("no row");
  };
  const QStringList frequency{"Гармонические колебания", kProfile, kFrequency};
  // The tone range stops below half the clock: 100 / 2 = 50 MHz.
  const QString toneRange = "\nДопустимо: от 0 MHz и меньше 50 MHz при тактовой частоте 100 MHz";
  EXPECT_EQ(tip(TMode::kHarmonic, frequency),
            "Фактически: 10,00000000000014 MHz; шаг 355 nHz" + toneRange);
  ASSERT_TRUE(Type(TMode::kHarmonic, {"Гармонические колебания", kProfile, kPhaseRow}, "45.7"));
  // The phase step is 360° / 65536 ≈ 0.00549°, and 45.7° rounds to 8319 steps, which is 45.6976°.
  EXPECT_EQ(tip(TMode::kHarmonic, {"Гармонические колебания", kProfile, kPhaseRow}),
            "Фактически: 45,6976 deg; шаг 0,00549 deg");
  EXPECT_EQ(tip(TMode::kHarmonic, {"Гармонические колебания", kProfile, kAmplitudeRow}),
            "Допустимо: от 0 % до 100 %");
  // At 100 MHz the stage step is 40 ns, and the upper limit is 2^48 × 0.04 us ≈ 11258999068426.2
  // us.
  EXPECT_EQ(tip(TMode::kLfm, {"ЛЧМ", "Стадия 1", kDuration}),
            "Фактически: 100 µs; шаг 40 ns\nДопустимо: от 0.04 us до 11258999068426.2 us при "
            "тактовой частоте 100 MHz");
  // 888 µHz is the 355 nHz frequency step times the 2500 steps of 40 ns in the 100 us stage.
  EXPECT_EQ(tip(TMode::kLfm, {"ЛЧМ", "Стадия 1", "Девиация, MHz"}),
            "Фактически: 1,00000000014 MHz; шаг 888 µHz\nДопустимо: больше -50 MHz и меньше 50 MHz "
            "при тактовой частоте 100 MHz");
  SwitchTo(TMode::kModulation);
  Press(cmd::kAddProfile);
  // The default 100 us becomes 33 steps of 3 us, which is 99 us. The limit is (2^24 − 1) × 3 =
  // 50331645 us and does not depend on the clock.
  EXPECT_EQ(ProfileRows()[0]->FindChild(kDuration)->ToolTip(),
            "Фактически: 99 µs; шаг 3 µs\nДопустимо: от 3 us до 50331645 us");

  // A new clock in the options pane: the codes, and so the tips, change with it.
  ASSERT_TRUE(options.Grid()->TypeText(options.Grid()->FindItem("Тактовая частота, MHz"), "50"));
  // At 50 MHz the frequency step halves to 178 nHz and the stage step doubles to 80 ns, which
  // doubles the duration limits too.
  EXPECT_EQ(
      tip(TMode::kHarmonic, frequency),
      "Фактически: 9,99999999999996 MHz; шаг 178 nHz\nДопустимо: от 0 MHz и меньше 25 MHz при "
      "тактовой частоте 50 MHz");
  EXPECT_EQ(tip(TMode::kLfm, {"ЛЧМ", "Стадия 1", kDuration}),
            "Фактически: 100 µs; шаг 80 ns\nДопустимо: от 0.08 us до 22517998136852.4 us при "
            "тактовой частоте 50 MHz");
  // A tone the clock no longer allows: no produced value (the board would play an alias), the
  // range only.
  ASSERT_TRUE(options.Grid()->TypeText(options.Grid()->FindItem("Тактовая частота, MHz"), "15"));
  // At 15 MHz tones must stay below 7.5 MHz, so 10 MHz has no produced value and the tip gives
  // only the range.
  EXPECT_EQ(tip(TMode::kHarmonic, frequency),
            "Допустимо: от 0 MHz и меньше 7.5 MHz при тактовой частоте 15 MHz");
}

}  // namespace
}  // namespace riradevir::testing
