// Profile encoding and the mode sequences of the board wrapper, packet by packet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "logic/codes.h"
#include "logic/io_wrapper.h"
#include "logic/support/board_fixture.h"

namespace riradevir {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::ErrorOf;
using ::testing::HasSubstr;
using testing::ReadRegister;
using testing::WriteRegister;

// Addresses of the profile-select, sync and accumulator-clear registers, as the expectations below
// use them.
constexpr std::uint16_t kSelReg = 0x0002, kSync = 0x0004, kClr = 0x0005;

// Profile p of channel c: LOW, MID, HIGH, Ph, Mul, Offset.
std::uint16_t ProfileAddress(int channel, int profile, int offset) {
  // For channel 1, profile 5, offset 0 this gives 0x1300 + 0x1000 + 0x100 + 0x50 = 0x2450, the
  // first register the signal-parameter test expects.
  return static_cast<std::uint16_t>(0x1300 + 0x1000 * channel + 0x100 + 16 * profile + offset);
}

// Takes the address of each 0x20 register-write packet from bytes 1 and 2, high first. Other
// packets are skipped.
std::vector<std::uint16_t> WrittenAddresses(const std::vector<TUsbPacket>& writes) {
  std::vector<std::uint16_t> addresses;
  for (const auto& p : writes)
    if (p[0] == 0x20) addresses.push_back(static_cast<std::uint16_t>(p[1] << 8 | p[2]));
  return addresses;
}

std::vector<std::uint16_t> ProfileAddresses(int channel, int profile) {
  std::vector<std::uint16_t> a;
  // Offset 3 is left out, so six registers are written per profile.
  for (int offset : {0, 1, 2, 4, 5, 6}) a.push_back(ProfileAddress(channel, profile, offset));
  return a;
}

class ModesTest : public testing::TBoardTest {
 protected:
  void SetUp() override { ConnectBoard(); }
};

TEST_F(ModesTest, SignalParametersGoToTheProfileRegistersInOrder) {
  // A frequency whose code is 0x123456789ABC at the default 100 MHz clock.
  const double frequency = static_cast<double>(0x123456789ABC) * 100.0 / 281474976710656.0;
  wrapper->WriteSignalParams(1, 5, frequency, 90.0, 100.0, 0.0);
  EXPECT_THAT(Writes(), ElementsAre(WriteRegister(0x2450, 0x9ABC), WriteRegister(0x2451, 0x5678),
                                    WriteRegister(0x2452, 0x1234), WriteRegister(0x2454, 0x4000),
                                    WriteRegister(0x2455, 0xFFFF), WriteRegister(0x2456, 0x0000)));
  EXPECT_TRUE(LogContains("   * канал 1"));
  EXPECT_TRUE(LogContains("   * фаза 90 градусов"));
  EXPECT_TRUE(usb->Calls(UsbOp::Read).empty());
}

// A NaN amplitude, a zero clock under which the frequency has no finite code, and a NaN duration
// all raise kNotFiniteCodeMessage before any write.
TEST_F(ModesTest, ParametersWithoutACodeSendNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(ErrorOf([&] { wrapper->WriteSignalParams(0, 1, 10.0, 0.0, nan, 0.0); }),
            kNotFiniteCodeMessage);
  wrapper->SetClockFreq(0.0);
  EXPECT_EQ(ErrorOf([&] { wrapper->WriteSignalParams(0, 1, 10.0, 0.0, 100.0, 0.0); }),
            kNotFiniteCodeMessage);
  EXPECT_EQ(ErrorOf([&] { wrapper->SetProfileDuration(1, nan); }), kNotFiniteCodeMessage);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(ModesTest, SelectProfileWritesTheFieldBitByBit) {
  boardRegisters[kSelReg] = 0x0003;
  // The board value 0x0003 is read into the wrapper's stored copy, which SelectProfile then builds
  // on.
  wrapper->CheckClockGenerator();  // leaves the stored value 0x0003
  usb->ClearCalls();
  // The wrapper writes the stored register once per bit of a six-bit field starting at bit 8, each
  // write keeping the bits set so far. Profile 5 (000101) gives 0x0103 twice, then 0x0503 four
  // times, and the low bits 0x0003 stay as read.
  wrapper->SelectProfile(1, 5);
  EXPECT_THAT(Writes(),
              ElementsAre(WriteRegister(kSelReg, 0x0103), WriteRegister(kSelReg, 0x0103),
                          WriteRegister(kSelReg, 0x0503), WriteRegister(kSelReg, 0x0503),
                          WriteRegister(kSelReg, 0x0503), WriteRegister(kSelReg, 0x0503)));
  usb->ClearCalls();
  // 64 needs seven bits, so it is refused before any write.
  EXPECT_EQ(ErrorOf([&] { wrapper->SelectProfile(0, 64); }),
            "Field error: value is too wide for given field");
  EXPECT_TRUE(Writes().empty());
}

TEST_F(ModesTest, ProfileDurationsAndSwitching) {
  struct Case {
    int profile;
    double duration;
    TUsbPacket packet;  // empty: refused
  };
  // The packet is 0x30, the profile's low byte, then a 24-bit count, high byte first. 3000 gives
  // 0x0003E8 = 1000, so one count is 3 us, and 2.9 truncates to 0. 50331645 = 3 * 0xFFFFFF is the
  // largest value accepted. 50331648, negative values and 3 * 2^32 are refused rather than
  // wrapped.
  const Case cases[] = {
      {3, 3000.0, {0x30, 0x03, 0x00, 0x03, 0xE8}},
      {3, 2.9, {0x30, 0x03, 0x00, 0x00, 0x00}},
      {0x105, 3.0, {0x30, 0x05, 0x00, 0x00, 0x01}},  // the profile's low byte
      {1, 50331645.0, {0x30, 0x01, 0xFF, 0xFF, 0xFF}},
      {1, 50331648.0, {}},
      {1, -3.0, {}},
      {1, 3.0 * 4294967296.0, {}},  // never cut to its low bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    usb->ClearCalls();
    if (c.packet.empty()) {
      EXPECT_EQ(ErrorOf([&] { wrapper->SetProfileDuration(c.profile, c.duration); }),
                "longing value is out of range");
      EXPECT_TRUE(Writes().empty());
    } else {
      wrapper->SetProfileDuration(c.profile, c.duration);
      EXPECT_THAT(Writes(), ElementsAre(c.packet));
    }
  }
  usb->ClearCalls();
  wrapper->RunModulation(1, true);
  wrapper->RunModulation(0, false);
  // Each RunModulation call is a single one-byte command, with no read.
  EXPECT_THAT(Writes(), ElementsAre(TUsbPacket{0x48}, TUsbPacket{0x41}));
  EXPECT_TRUE(usb->Calls(UsbOp::Read).empty());

  wrapper->Disconnect();
  usb->ClearCalls();
  // After Disconnect both calls raise kNotConnectedMessage without any USB call.
  EXPECT_EQ(ErrorOf([&] { wrapper->RunModulation(0, true); }), kNotConnectedMessage);
  EXPECT_EQ(ErrorOf([&] { wrapper->SetProfileDuration(1, 3.0); }), kNotConnectedMessage);
  EXPECT_TRUE(usb->Calls().empty());
}

TEST_F(ModesTest, HarmonicWritesTheProfileSelectsItAndClearsTheAccumulators) {
  // Six profile registers are written, then six select writes, the last of which holds 0x0500 for
  // profile 5, and finally 0x000F to the clear register.
  wrapper->StartHarmonic({1, {10.0, 0.0, 100.0, 0.0, 5}});
  auto expected = ProfileAddresses(1, 5);
  for (int i = 0; i < 6; ++i) expected.push_back(kSelReg);
  expected.push_back(kClr);
  EXPECT_THAT(WrittenAddresses(Writes()), ElementsAreArray(expected));
  EXPECT_EQ(Writes().back(), WriteRegister(kClr, 0x000F));
  EXPECT_EQ(Writes()[11], WriteRegister(kSelReg, 0x0500));
  EXPECT_TRUE(LogContains("Претворяем режим гармонических колебаний"));
}

TEST_F(ModesTest, ModulationSendsEachProfileWithItsDuration) {
  // Each profile costs six register writes plus a duration packet, followed by one sync write and
  // the start command: 16 packets. 6000 us gives 2000 = 0x07D0.
  TModulationTask task{0, {3000.0, 6000.0}, {}};
  task.profiles = {{10.0, 0.0, 100.0, 0.0, 2}, {20.0, 0.0, 100.0, 0.0, 7}};
  wrapper->StartModulation(task);
  const auto writes = Writes();
  ASSERT_EQ(writes.size(), 6u + 1 + 6 + 1 + 1 + 1);
  EXPECT_EQ(writes[6], (TUsbPacket{0x30, 0x02, 0x00, 0x03, 0xE8}));
  EXPECT_EQ(writes[13], (TUsbPacket{0x30, 0x07, 0x00, 0x07, 0xD0}));
  EXPECT_EQ(writes[14], WriteRegister(kSync, 0x0100));
  EXPECT_EQ(writes[15], TUsbPacket{0x40});
  EXPECT_TRUE(LogContains("длительность 3000 мс"));

  usb->ClearCalls();
  // With no profiles, channel 1 gets only the sync write and the start command 0x48.
  wrapper->StartModulation({1, {}, {}});
  EXPECT_THAT(Writes(), ElementsAre(WriteRegister(kSync, 0x0100), TUsbPacket{0x48}));
  EXPECT_TRUE(LogContains("- Запуск"));

  usb->ClearCalls();
  // Profiles without matching durations are refused before any write.
  EXPECT_FALSE(ErrorOf([&] { wrapper->StartModulation({0, {}, task.profiles}); }).empty());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(ModesTest, StopModulationStopsClearsAndRereadsSync) {
  wrapper->StopModulation(1);
  // The stop command is sent, sync is written as zero, and then sync is read back.
  EXPECT_THAT(Writes(),
              ElementsAre(TUsbPacket{0x49}, WriteRegister(kSync, 0x0000), ReadRegister(kSync)));
  EXPECT_TRUE(LogContains("Остановка модуляции"));
}

// A valid chirp task: four profiles of 10 to 13 MHz numbered 1, 2, 3, 0, stages of 10, 5, 10 and 5
// us, deviations of 1 and 2 MHz from 10 and 20 MHz, with auto repeat and the second signal on.
// Tests change one field at a time.
TLfmTask ChirpTask(int channel) {
  TLfmTask task;
  task.channel = channel;
  for (int i = 0; i < 4; ++i) task.profiles[i] = {10.0 + i, 0.0, 100.0, 0.0, (i + 1) % 4};
  task.stageDuration = {10.0, 5.0, 10.0, 5.0};
  task.deviation1 = 1.0;
  task.deviation2 = 2.0;
  task.startFreq1 = 10.0;
  task.startFreq2 = 20.0;
  task.autoRepeat = 1;
  task.signalOn2 = 1;
  return task;
}

TEST_F(ModesTest, ChirpSequence) {
  for (int channel : {0, 1}) {
    SCOPED_TRACE(channel);
    usb->ClearCalls();
    wrapper->StartLfm(ChirpTask(channel));
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 68u);
    const std::uint16_t base = channel == 0 ? 0x1000 : 0x2000;
    // stage durations first: 10 us at 100 MHz is 250 steps
    EXPECT_EQ(writes[0], WriteRegister(base + 0x10, 250));
    // The last write clears 0x0010 for channel 0 and 0x0020 for channel 1.
    EXPECT_EQ(writes.back(), WriteRegister(kClr, channel == 0 ? 0x0010 : 0x0020));
    EXPECT_EQ(writes[writes.size() - 2][2], 0x00);  // LS_CTR with LS_on
    // The value is rebuilt from the packet's own bytes, so this checks only that the write targets
    // base.
    EXPECT_EQ(writes[writes.size() - 2], WriteRegister(base, writes[writes.size() - 2][3] << 8 |
                                                                 writes[writes.size() - 2][4]));
    EXPECT_TRUE((writes[writes.size() - 2][3] & 0x80) != 0);
  }
  EXPECT_TRUE(LogContains("Претворяем режим ЛЧМ"));
  EXPECT_TRUE(LogContains(" - Включение коррекции (тестовое)"));
}

TEST_F(ModesTest, ChirpSelOutputsDecideTheSyncWrites) {
  // selOutputs 0 gives 68 writes, while 1 or 2 give one sync write fewer.
  const std::pair<int, std::size_t> cases[] = {{0, 68}, {1, 67}, {2, 67}};
  for (const auto& [sel, count] : cases) {
    auto task = ChirpTask(0);
    task.selOutputs = sel;
    usb->ClearCalls();
    wrapper->StartLfm(task);
    EXPECT_EQ(Writes().size(), count) << "selOutputs " << sel;
  }
}

// A start checks the whole task first: a value outside its rule is refused with the rule's
// message and nothing reaches the board (where it used to stop half way, or send a code the
// chip cannot play).
TEST_F(ModesTest, StartsRefuseAValueOutsideItsRuleBeforeTheFirstWrite) {
  const THarmonicTask tone{0, {10.0, 0.0, 100.0, 0.0, 5}};
  const TModulationTask list{0, {300.0, 300.0}, {tone.profile, tone.profile}};
  // Each case breaks one rule of an otherwise valid task, and the refusal is matched by substring.
  const struct {
    const char* what;
    std::function<void()> start;
    const char* message;  // a part of the refusal
  } cases[] = {
      {"tone at the clock",
       [&] {
         // 100 MHz equals the clock, while frequencies must stay below half of it, 50 MHz.
         wrapper->StartHarmonic({0, {100.0, 0.0, 100.0, 0.0, 5}});
       },
       "Частота 100 MHz вне допустимых пределов: от 0 MHz и меньше 50 MHz при тактовой частоте "
       "100 MHz."},
      {"amplitude over full scale",
       [&] {
         wrapper->StartHarmonic({0, {10.0, 0.0, 150.0, 0.0, 5}});
       },
       "Амплитуда 150 % вне допустимых пределов: от 0 % до 100 %."},
      {"offset beyond the code",
       [&] {
         wrapper->StartHarmonic({0, {10.0, 0.0, 100.0, 2.0, 5}});
       },
       "Смещение 2 V"},
      {"profile 64",
       [&] {
         wrapper->StartHarmonic({0, {10.0, 0.0, 100.0, 0.0, 64}});
       },
       "Номер профиля 64"},
      {"channel 3",
       [&] {
         // Messages number channels, profiles and stages from one, so index 2 is reported as
         // "Канал 3".
         wrapper->StartHarmonic({2, tone.profile});
       },
       "Канал 3"},
      {"modulation profile under one step",
       [&] {
         auto task = list;
         // SetProfileDuration alone takes 2.9 and truncates it, but the start refuses anything
         // under one 3 us count.
         task.durations[1] = 2.9;
         wrapper->StartModulation(task);
       },
       "Профиль 5: Длительность профиля 2.9 us вне допустимых пределов: от 3 us до 50331645 us."},
      {"negative modulation duration",
       [&] {
         auto task = list;
         task.durations[1] = -1000.0;
         wrapper->StartModulation(task);
       },
       "Длительность профиля -1000 us"},
      {"chirp repeat 2",
       [&] {
         auto task = ChirpTask(0);
         task.autoRepeat = 2;
         wrapper->StartLfm(task);
       },
       "Циклическое повторение 2 вне допустимых пределов: от 0 до 1."},
      {"chirp stage of 0",
       [&] {
         auto task = ChirpTask(0);
         // The 0.04 us lower bound in this message is one chirp step, which is why 10 us makes the
         // 250 steps expected above.
         task.stageDuration[2] = 0.0;
         wrapper->StartLfm(task);
       },
       "Стадия 3: Длительность стадии 0 us вне допустимых пределов: от 0.04 us до "},
      {"chirp stage of -5 us",
       [&] {
         auto task = ChirpTask(1);
         task.stageDuration[0] = -5.0;
         wrapper->StartLfm(task);
       },
       "Стадия 1: Длительность стадии -5 us"},
      {"chirp correction scale 16",
       [&] {
         auto task = ChirpTask(0);
         task.correctionScale = 16;
         wrapper->StartLfm(task);
       },
       "Масштаб диапазона коррекции 16 вне допустимых пределов: от 0 до 15."},
      {"chirp sweeping past half the clock",
       [&] {
         auto task = ChirpTask(0);
         // 10 + 45 = 55 MHz, past half the 100 MHz clock.
         task.deviation1 = 45.0;  // from 10 MHz
         wrapper->StartLfm(task);
       },
       "Стадия 1: Начальная частота + девиация 55 MHz"},
      {"chirp SEL use 3",
       [&] {
         auto task = ChirpTask(0);
         task.selOutputs = 3;
         wrapper->StartLfm(task);
       },
       "Выходы SEL 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    usb->ClearCalls();
    EXPECT_THAT(ErrorOf(c.start), HasSubstr(c.message));
    EXPECT_TRUE(Writes().empty());
  }
}

// A downward chirp is a negative deviation; it and a stage that ends just under half the clock
// are taken.
TEST_F(ModesTest, ChirpTakesADownwardSweepAndOneEndingJustUnderHalfTheClock) {
  auto task = ChirpTask(0);
  // Stage one sweeps down from 10 to 1 MHz. Stage two ends at 45 + 4.999 = 49.999 MHz, just under
  // 50.
  task.deviation1 = -9.0;
  task.startFreq2 = 45.0;
  task.deviation2 = 4.999;
  wrapper->StartLfm(task);
  EXPECT_EQ(Writes().size(), 68u);
}

TEST_F(ModesTest, StopChirp) {
  // The planted control value has bit 0x80 of the high byte and 0x10 of the low byte set, so the
  // stop has both bits to clear. It writes the clear register with 0x0040 and then two control
  // writes.
  boardRegisters[0x1000] = 0x8010;
  wrapper->StartLfm(ChirpTask(0));
  usb->ClearCalls();
  wrapper->StopLfm(0);
  const auto writes = Writes();
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0], WriteRegister(kClr, 0x0040));
  EXPECT_EQ(writes[1][3] & 0x80, 0);  // LS_on cleared
  EXPECT_EQ(writes[2][4] & 0x10, 0);  // auto cleared
  EXPECT_TRUE(LogContains("Остановка ЛЧМ"));
}

TEST_F(ModesTest, DisconnectedStartsFailAtOnce) {
  wrapper->Disconnect();
  usb->ClearCalls();
  EXPECT_EQ(ErrorOf([&] {
              // A disconnected StartHarmonic raises the layer's "Invalid handle", while
              // StopModulation is refused with kNotConnectedMessage. Neither makes a USB call.
              wrapper->StartHarmonic({0, {10.0, 0.0, 100.0, 0.0, 1}});
            }),
            "Invalid handle");
  EXPECT_EQ(ErrorOf([&] { wrapper->StopModulation(0); }), kNotConnectedMessage);
  EXPECT_TRUE(usb->Calls().empty());
}

}  // namespace
}  // namespace riradevir
