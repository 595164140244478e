// The board wrapper's connection and board settings, packet by packet.
#include "logic/io_wrapper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "logic/emulation_mode.h"
#include "logic/io_layer.h"
#include "logic/support/board_fixture.h"

namespace riradevir {
namespace {

using ::testing::ElementsAre;
using testing::ErrorOf;
using testing::ReadRegister;
using testing::WriteRegister;

// These are board register addresses used by the expected packets. kCtr holds the DAC enable bits,
// 0x1000 for the first channel and 0x2000 for the second, as the expected writes below show.
constexpr std::uint16_t kSelReg = 0x0002, kCtr = 0x0003, kSync = 0x0004;

// Every member used below (wrapper, usb, boardRegisters, clockRuns, settingsStatus, getReplies,
// Writes, LogContains, LogMessages, ConnectBoard) comes from the shared board fixture.
class WrapperTest : public testing::TBoardTest {};

// The test runs once with a log of exactly kEventLogSizeLimit bytes and once with a log one byte
// larger, so both sides of the boundary are checked.
TEST(WrapperLogTrimming, DeletesOnlyALogLargerThanTheLimit) {
  for (const std::uintmax_t size : {kEventLogSizeLimit, kEventLogSizeLimit + 1}) {
    testing::TTempDir dir;
    const auto previous = std::filesystem::current_path();
    // The wrapper works on Events.log in the current directory, so each pass first moves into its
    // own temporary directory.
    std::filesystem::current_path(dir.Path());
    { std::ofstream("Events.log") << "old"; }
    std::filesystem::resize_file("Events.log", size);  // sparse: no 50 MB written
    // Dropping any existing wrapper makes the next GetIOWrapper build a new one, and the size
    // check then runs against the file just made.
    ResetIOWrapperForTests();
    GetIOWrapper();
    // The log file is made, or appended to, by its first record.
    if (size == kEventLogSizeLimit) {
      EXPECT_EQ(std::filesystem::file_size("Events.log"), size)
          << "a log of exactly the limit is kept";
    } else {
      EXPECT_FALSE(std::filesystem::exists("Events.log")) << "a larger log starts afresh";
    }
    // This pass's wrapper is dropped and the previous directory restored before the temporary one
    // goes out of scope, so later tests start clean.
    ResetIOWrapperForTests();
    std::filesystem::current_path(previous);
  }
}

// Mode 1 connects for real: the clock check comes first, then the default settings, and the read
// timeout ends at 500 ms.
TEST_F(WrapperTest, ConnectTestsTheClockThenAppliesTheSettings) {
  boardRegisters[kSelReg] = 0xFFFF;
  wrapper->Connect(0, 1);
  EXPECT_TRUE(wrapper->IsConnected());
  EXPECT_EQ(usb->ReadTimeoutMs(), 500u);
  // The settings go out in a fixed order, all with zero values since nothing was set before
  // connecting. First DDS control (0x50), then the sync register and modulation control (0x60),
  // transfer method (0x70), 0x80, and two kCtr writes.
  EXPECT_THAT(Writes(),
              ElementsAre(
                  // clock test: 0xFFFF + 1 wraps to 0, the board takes it, the old value goes back
                  ReadRegister(kSelReg), WriteRegister(kSelReg, 0x0000), ReadRegister(kSelReg),
                  WriteRegister(kSelReg, 0xFFFF),
                  // the default settings
                  TUsbPacket{0x50, 0x00}, WriteRegister(kSync, 0x0000), TUsbPacket{0x60, 0x00},
                  TUsbPacket{0x70, 0x00}, TUsbPacket{0x80, 0x00}, WriteRegister(kCtr, 0x0000),
                  WriteRegister(kCtr, 0x0000)));
  // The clock check also leaves its own log record.
  EXPECT_TRUE(LogContains("Проверяем наличие тактового генератора"));
}

// Without a running clock the written probe is not taken: 0x0102 is read, 0x0103 is written, and
// the read-back does not match. Connect then throws kClockErrorMessage without sending a restore
// write or any settings, yet still reports itself connected.
TEST_F(WrapperTest, ConnectWithoutClockFailsAndLeavesTheLinkOpen) {
  clockRuns = false;
  boardRegisters[kSelReg] = 0x0102;
  EXPECT_EQ(ErrorOf([&] { wrapper->Connect(0, 1); }), kClockErrorMessage);
  EXPECT_TRUE(wrapper->IsConnected());
  EXPECT_THAT(Writes(), ElementsAre(ReadRegister(kSelReg), WriteRegister(kSelReg, 0x0103),
                                    ReadRegister(kSelReg)));
  EXPECT_TRUE(LogContains("Нету генератора"));
  EXPECT_TRUE(LogContains(kClockErrorMessage));
}

TEST_F(WrapperTest, FirmwareModeAndDemonstrationConnectWithoutTraffic) {
  // Mode 2, firmware mode by the test's name, opens the connection without sending a single
  // packet.
  wrapper->Connect(0, 2);
  EXPECT_TRUE(wrapper->IsConnected());
  EXPECT_TRUE(Writes().empty());
  wrapper->Disconnect();
  EXPECT_FALSE(wrapper->IsConnected());

  // In emulation mode even mode 1 makes no USB call of any kind, not only no writes. ClearCalls
  // first removes whatever the earlier connect and disconnect recorded.
  SetEmulationMode(true);
  usb->ClearCalls();
  wrapper->Connect(0, 1);
  EXPECT_TRUE(wrapper->IsConnected());
  EXPECT_TRUE(usb->Calls().empty());
}

TEST_F(WrapperTest, DeviceListWithoutBoardsIsEmptyWithAWarning) {
  // An empty device list is no error, only a logged warning. A failing device count, on the other
  // hand, throws with the status text.
  usb->SetDevices({});
  EXPECT_TRUE(wrapper->GetDeviceList(1).empty());
  EXPECT_TRUE(LogContains("Device not found"));
  usb->FailAlways(UsbOp::DeviceCount, kUsbSystemError);
  EXPECT_EQ(ErrorOf([&] { wrapper->GetDeviceList(1); }), "System error");
}

// While disconnected, setters only store their values and getters return the stored ones, each
// logging that the device is off; RequireConnected is what throws.
TEST_F(WrapperTest, SettingsWhileDisconnectedAreKeptAndAppliedAtConnection) {
  wrapper->SetDdsControl(1);
  wrapper->SetDacEnabled(1, 1);
  EXPECT_TRUE(usb->Writes().empty());
  EXPECT_EQ(wrapper->GetDdsControl(), 1);
  EXPECT_EQ(wrapper->GetDacEnabled(1), 1);
  EXPECT_TRUE(LogContains("Устанавливаем метод управления ЦВС"));
  EXPECT_TRUE(
      LogContains("Устройство отключено, значение будет применено при следующем подключении"));
  EXPECT_TRUE(LogContains("Устройство отключено, берем сохраненное значение"));
  // Channel index 1 is logged as channel 2, so the log counts channels from one.
  EXPECT_TRUE(LogContains("Установка ЦАП канала 2 -> 1"));
  EXPECT_EQ(ErrorOf([&] { wrapper->RequireConnected(); }), kNotConnectedMessage);

  // Connecting applies the stored values. DDS control goes out as {0x50, 0x01}, and the final kCtr
  // write carries only the second channel's bit, 0x2000.
  wrapper->Connect(0, 1);
  const auto writes = Writes();
  EXPECT_NE(std::find(writes.begin(), writes.end(), TUsbPacket{0x50, 0x01}), writes.end());
  EXPECT_EQ(writes.back(), WriteRegister(kCtr, 0x2000));  // DAC2_on is bit 13
}

// Each board-backed value read while disconnected logs one warning. Six matches the six reads
// GetSettings makes when connected: four status queries and two kCtr reads. clockFreq comes back
// exactly as it was set.
TEST_F(WrapperTest, DisconnectedGetSettingsWarnsOncePerBoardSetting) {
  wrapper->SetClockFreq(50.0);
  const auto settings = wrapper->GetSettings();
  EXPECT_EQ(settings.clockFreq, 50.0);
  int warnings = 0;
  for (const auto& m : LogMessages())
    warnings += m == "Устройство отключено, берем сохраненное значение";
  EXPECT_EQ(warnings, 6);
}

// settingsStatus is the board's reply byte to each set command. Replies that count as refusals
// become errors naming the switch position to choose. The newest log record must be that same
// error text, or the success message when there is no error.
TEST_F(WrapperTest, SetCommandsReportTheSlideSwitches) {
  struct Case {
    const char* name;
    std::function<void(TIOWrapper&)> set;
    std::uint8_t reply;
    const char* error;  // empty: "Успех!"
  };
  // Which reply counts as success depends on the command, as the cases show. DDS control set to 1
  // accepts reply 1, and control signals accept 3 after 1 and 0 after 0. Every other pairing here
  // fails.
  const Case cases[] = {
      {"DDS 0 -> 2", [](TIOWrapper& w) { w.SetDdsControl(0); }, 2,
       "Ошибка при установке метода управления ЦВС.\nПереведите переключатель XS2 в положение "
       "EXT."},
      {"DDS 0 -> 3", [](TIOWrapper& w) { w.SetDdsControl(0); }, 3,
       "Ошибка при установке метода управления ЦВС.\nПереведите переключатель XS2 в положение MC."},
      {"DDS 1 -> 1", [](TIOWrapper& w) { w.SetDdsControl(1); }, 1, ""},
      {"modulation -> 2", [](TIOWrapper& w) { w.SetModulationControl(1); }, 2,
       "Ошибка при установке метода управления модуляцией.\nПереведите переключатель XS3 в "
       "положение EXT."},
      {"modulation -> 3", [](TIOWrapper& w) { w.SetModulationControl(0); }, 3,
       "Ошибка при установке метода управления модуляцией.\nПереведите переключатель XS3 в "
       "положение MC."},
      {"signals -> 2", [](TIOWrapper& w) { w.SetControlSignals(1); }, 2,
       "Ошибка при установке управляющих сигналов.\nПереведите движковые переключатели XS2 и XS3 "
       "в положение MC."},
      {"signals -> 3", [](TIOWrapper& w) { w.SetControlSignals(1); }, 3, ""},
      {"signals -> 0", [](TIOWrapper& w) { w.SetControlSignals(0); }, 0, ""},
  };
  ConnectBoard();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settingsStatus = c.reply;
    // Counting the records first proves that the command added one, rather than leaving an older
    // record last.
    const auto before = LogMessages().size();
    EXPECT_EQ(ErrorOf([&] { c.set(*wrapper); }), c.error);
    const auto messages = LogMessages();
    ASSERT_GT(messages.size(), before);
    EXPECT_EQ(messages.back(), *c.error ? c.error : "Успех!");
  }
  // The record is refreshed only by the getters.
  settingsStatus = 0;
  // The getter asks the board again, so reply 0 appears as ddsControl 0 whatever was set above.
  EXPECT_EQ(wrapper->GetSettings().ddsControl, 0);
}

TEST_F(WrapperTest, SettingsTrafficPerCommand) {
  ConnectBoard();
  // getReplies answers each get command byte with a value. With kCtr at 0x1000, only the first DAC
  // reads as on.
  getReplies = {{0x51, 1}, {0x61, 1}, {0x71, 1}, {0x81, 0}};
  boardRegisters[kCtr] = 0x1000;  // DAC1 on

  // Transfer method goes out as a single packet, and no reply is read.
  wrapper->SetTransferMethod(1);
  EXPECT_THAT(Writes(), ElementsAre(TUsbPacket{0x70, 0x01}));
  EXPECT_TRUE(usb->Calls(UsbOp::Read).empty());

  usb->ClearCalls();
  // Modulation control first sets the sync register, 0x0100 for 1 and 0 for 0, and then sends the
  // 0x60 command.
  wrapper->SetModulationControl(1);
  wrapper->SetModulationControl(0);
  EXPECT_THAT(Writes(), ElementsAre(WriteRegister(kSync, 0x0100), TUsbPacket{0x60, 0x01},
                                    WriteRegister(kSync, 0x0000), TUsbPacket{0x60, 0x00}));

  usb->ClearCalls();
  // GetSettings sends the four get commands in order, then reads kCtr once per DAC channel. It
  // takes bit 12 for the first channel and bit 13 for the second.
  const auto settings = wrapper->GetSettings();
  EXPECT_THAT(Writes(), ElementsAre(TUsbPacket{0x51}, TUsbPacket{0x61}, TUsbPacket{0x71},
                                    TUsbPacket{0x81}, ReadRegister(kCtr), ReadRegister(kCtr)));
  EXPECT_EQ(settings.ddsControl, 1);
  EXPECT_EQ(settings.modulationControl, 1);
  EXPECT_EQ(settings.transferMethod, 1);
  EXPECT_EQ(settings.dacEnabled[0], 1);
  EXPECT_EQ(settings.dacEnabled[1], 0);

  usb->ClearCalls();
  // No kCtr read is sent: the new bit is composed onto the 0x1000 held since GetSettings, giving
  // 0x3000.
  wrapper->SetDacEnabled(1, 1);
  EXPECT_THAT(Writes(), ElementsAre(WriteRegister(kCtr, 0x3000)));
  usb->ClearCalls();
  // The value 2 needs two bits and does not fit the one-bit DAC field, so the call throws before
  // any packet is sent.
  EXPECT_EQ(ErrorOf([&] { wrapper->SetDacEnabled(0, 2); }),
            "Field error: value is too wide for given field");
  EXPECT_TRUE(Writes().empty());
}

TEST_F(WrapperTest, WrongReplyLengthFailsTheGetter) {
  ConnectBoard();
  // Every packet gets a two-byte reply, so the one-byte status a getter expects never comes. The
  // getter throws and logs the same text.
  usb->SetResponder([](const TUsbPacket&) { return TUsbPacket{0x01, 0x02}; });
  EXPECT_EQ(ErrorOf([&] { wrapper->GetDdsControl(); }), "incoming data is not one byte");
  EXPECT_TRUE(LogContains("incoming data is not one byte"));
}

// Only DDS control is accepted (reply 0). The refusal of modulation control (reply 2) ends
// ApplySettings, so transfer method is never sent and the clock stays at 100.0 instead of the
// wanted 80.0.
TEST_F(WrapperTest, ApplySettingsStopsAtTheFirstRefusal) {
  ConnectBoard();
  TBoardSettings wanted;
  wanted.clockFreq = 80.0;
  wanted.ddsControl = 1;
  wanted.modulationControl = 1;
  wanted.transferMethod = 1;
  settingsStatus = 0;
  usb->SetResponder([this](const TUsbPacket& p) -> TUsbPacket {
    if (p[0] == 0x60) return {2};
    if (p[0] == 0x50) return {0};
    // This responder must keep boardRegisters in step itself. A 0x20 packet carries the address in
    // bytes 1 and 2 and the value in bytes 3 and 4, high byte first.
    if (p[0] == 0x20) {
      boardRegisters[static_cast<std::uint16_t>(p[1] << 8 | p[2])] =
          static_cast<std::uint16_t>(p[3] << 8 | p[4]);
    }
    return {};
  });
  EXPECT_THAT(ErrorOf([&] { wrapper->ApplySettings(wanted); }),
              ::testing::HasSubstr("XS3 в положение EXT"));
  EXPECT_THAT(Writes(), ElementsAre(TUsbPacket{0x50, 0x01}, WriteRegister(kSync, 0x0100),
                                    TUsbPacket{0x60, 0x01}));
  EXPECT_EQ(wrapper->GetClockFreq(), 100.0);
}

TEST_F(WrapperTest, DemonstrationAnswersZeroEverywhere) {
  // In emulation mode a setter logs success without any USB call, and GetSettings gives a
  // default-constructed TBoardSettings.
  SetEmulationMode(true);
  wrapper->Connect(0, 1);
  wrapper->SetDdsControl(1);
  EXPECT_TRUE(LogContains("Успех!"));
  const auto settings = wrapper->GetSettings();
  EXPECT_EQ(settings, TBoardSettings{});
  EXPECT_TRUE(usb->Calls().empty());
}

}  // namespace
}  // namespace riradevir
