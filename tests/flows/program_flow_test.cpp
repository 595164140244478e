// Whole flows of the program's logic against the virtual board: the layer I/O listing and
// opening boards of both kinds, and the board wrapper connecting, setting the board up and
// starting each synthesis mode, checked on the board's own state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "common/error_of.h"
#include "eventlog/event_log.h"
#include "logic/FirmwareReader.h"
#include "logic/codes.h"
#include "logic/emulation_mode.h"
#include "logic/errors.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "logic/usb_backend.h"
#include "sim/virtual_backend.h"
#include "testing/process_state.h"

namespace riradevir {
namespace {

using sim::TSwitch;
using sim::TSwitchPosition;
using ::testing::ElementsAre;

using testing::ErrorOf;

// Fresh process-wide objects in a temporary working folder, over a virtual backend.
class ProgramFlow : public ::testing::Test {
 protected:
  // Each test runs in a new temporary folder of its own, so any Events.log a test writes there is
  // read back by that test alone; the previous folder and the previous backend are kept for the
  // destructor to put back.
  ProgramFlow() {
    previous_ = std::filesystem::current_path();
    char pattern[] = "/tmp/riradevir-flow-XXXXXX";
    dir_ = mkdtemp(pattern);
    std::filesystem::current_path(dir_);
    ResetProcessState();
    previousBackend_ = ExchangeUsbBackend(backend);
  }
  // Undoes the constructor in reverse order: the process-wide objects are reset while the virtual
  // backend is still the installed one, and only then do the old backend and working folder return
  // and the temporary folder, logs included, get deleted.
  ~ProgramFlow() override {
    ResetProcessState();
    ExchangeUsbBackend(previousBackend_);
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

  // A member initializer, so it already exists when the constructor body hands it to
  // ExchangeUsbBackend; the tests add their boards to it afterwards.
  std::shared_ptr<sim::TVirtualUsbBackend> backend = std::make_shared<sim::TVirtualUsbBackend>();

 private:
  std::filesystem::path previous_, dir_;
  std::shared_ptr<TUsbBackend> previousBackend_;
};

TEST_F(ProgramFlow, LayerListsAndOpensBoardsOfBothKinds) {
  sim::TBoardConfig normal;
  normal.description = "Плата A";
  sim::TBoardConfig boot;
  boot.description = "Плата B";
  boot.serialNumber = "VB000002";
  boot.signatureValid = false;  // comes up in its bootloader
  boot.deviceCode = 0x83;
  // The order of adding fixes the device numbers: the bootloader board becomes device 0 and the
  // normal board device 1, which the deviceNumber checks below rely on.
  backend->AddBoard(boot);
  backend->AddBoard(normal);
  auto layer = GetLayerIO();

  // Each mode's listing holds only the boards that come up in that mode, so each of the two lists
  // has exactly one entry.
  const auto firmware = layer->ListDevices(kNormalMode);
  ASSERT_EQ(firmware.size(), 1u);
  EXPECT_EQ(firmware[0].name, "Плата A");
  EXPECT_EQ(firmware[0].deviceNumber, 1u);  // not its position in the filtered list
  const auto bootloaders = layer->ListDevices(kBootloaderMode);
  ASSERT_EQ(bootloaders.size(), 1u);
  EXPECT_EQ(bootloaders[0].deviceNumber, 0u);

  layer->Open(bootloaders[0].deviceNumber, kBootloaderMode);
  EXPECT_EQ(layer->GetDeviceInfo().deviceCode, 0x83);
  EXPECT_THAT(layer->GetDeviceInfo().reserved, ElementsAre(1, 2, 3, 4, 5, 6));
  EXPECT_EQ(ErrorOf([&] { layer->Read(); }), "Write error");
  layer->Close();

  layer->Open(firmware[0].deviceNumber, kNormalMode);
  // Register 0x0002 is written and then read back on the normal board; the reply has to carry the
  // same word.
  layer->Write(MakeWriteRegisterCommand(0x0002, 0x0105));
  layer->Write(MakeReadRegisterCommand(0x0002));
  EXPECT_EQ(ReplyToWord(layer->Read()), 0x0105);
  layer->Close();
}

// A board that answers late or with a stray byte: the read that failed reports its error, and
// the next read returns its own register instead of the earlier reply; one log line per fault.
TEST_F(ProgramFlow, LateOrOversizedReplyNeverAnswersTheNextRead) {
  using namespace std::chrono_literals;
  // One row per fault: the board's timing and faults are set only for the first exchange of the
  // case, and everything after it runs on a healthy board.
  struct Case {
    const char* name;
    sim::TTiming timing;
    sim::TFaults faults;
    TCommand (*command)();
    const char* error;  // of the first exchange; empty when it succeeds
  };
  // The reply is converted by the width the command expects, so a reply of the wrong size is
  // caught by whichever conversion that command calls for.
  const auto readChipId = [] { return MakeReadRegisterCommand(0x0001); };
  const auto wordOf = [](const TBytes& reply) { return ReplyToWord(reply); };
  const auto byteOf = [](const TBytes& reply) { return std::uint16_t{ReplyToByte(reply)}; };
  const Case cases[] = {
      {"late reply", {.transferDelay = 200ms}, {}, readChipId, "Read timeout"},
      {"stray byte after a register", {}, {.replyLengthChange = 1}, readChipId, ""},
      {"stray byte after a setting",
       {},
       {.replyLengthChange = 1},
       MakeGetDdsControlCommand,
       "incoming data is not one byte"},
      {"register cut short",
       {},
       {.replyLengthChange = -1},
       readChipId,
       "register value is not 2 bytes length"},
  };
  // The log goes to Events.log in the test's temporary folder, which resyncLines reads back.
  InitEventLog("RiraDevir", "dest=file://Events.log");
  auto board = backend->AddBoard();
  auto layer = GetLayerIO();
  // A short timeout, so the 200 ms transfer delay of the late-reply case makes its read fail with
  // Read timeout.
  layer->SetTimeouts(20);
  layer->Open(0, kNormalMode);
  // Written once; every case then reads it back and must get 0x0105, not a reply left over from
  // the faulty exchange.
  layer->Write(MakeWriteRegisterCommand(0x0002, 0x0105));
  // Counts the layer's WARN lines; each case must add exactly one of them.
  const auto resyncLines = [] {
    std::ifstream log("Events.log", std::ios::binary);
    std::size_t count = 0;
    for (std::string line; std::getline(log, line);) {
      count += line.find("..\\logic\\io_layer.cp [WARN] ") != std::string::npos;
    }
    return count;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before the case, so the check at the end counts only the lines this case added.
    const std::size_t linesBefore = resyncLines();
    board->SetTiming(c.timing);
    board->SetFaults(c.faults);
    const TCommand command = c.command();
    const std::string error = ErrorOf([&] {
      layer->Write(command);
      const TBytes reply = layer->Read();
      // Only the exception matters here: the converted value is dropped.
      command->ReplyLength() == 2 ? wordOf(reply) : byteOf(reply);
    });
    EXPECT_EQ(error, c.error);
    // Whatever the board still sends has reached the host before the user's next command.
    std::this_thread::sleep_for(c.timing.transferDelay);
    // Faults and delays are cleared before the follow-up reads, so those reads see a normal board.
    board->SetTiming({});
    board->SetFaults({});

    layer->Write(MakeReadRegisterCommand(0x0002));
    EXPECT_EQ(ReplyToWord(layer->Read()), 0x0105);
    // A second register with a different expected value: a stale reply meant for the other read
    // would fail one of the two checks.
    layer->Write(MakeReadRegisterCommand(0x0001));
    EXPECT_EQ(ReplyToWord(layer->Read()), 0x0A51);
    EXPECT_EQ(resyncLines() - linesBefore, 1u);
  }
}

// A missing clock makes Connect throw, yet the link stays open, so the test has to disconnect
// before trying again.
TEST_F(ProgramFlow, ConnectNeedsTheClockAndLeavesTheLinkOpenWithoutIt) {
  auto board = backend->AddBoard();
  auto wrapper = GetIOWrapper();
  board->SetClockPresent(false);
  EXPECT_EQ(ErrorOf([&] { wrapper->Connect(0, 1); }), kClockErrorMessage);
  EXPECT_TRUE(wrapper->IsConnected());
  wrapper->Disconnect();

  board->SetClockPresent(true);
  wrapper->Connect(0, 1);
  EXPECT_TRUE(wrapper->IsConnected());
  wrapper->Disconnect();
}

TEST_F(ProgramFlow, SettingsFollowTheSlideSwitches) {
  auto board = backend->AddBoard();
  auto wrapper = GetIOWrapper();
  wrapper->Connect(0, 1);
  // A refusal's text, when it is of the kind the faces tell apart.
  const auto refusal = [](auto&& call) -> std::string {
    try {
      call();
    } catch (const TSwitchPositionError& error) {
      return error.what();
    } catch (const std::exception&) {
      return "(another kind)";
    }
    return "(taken)";
  };

  // At MC the microcontroller drives the chip; external inputs need EXT.
  EXPECT_THAT(refusal([&] { wrapper->SetDdsControl(1); }),
              ::testing::HasSubstr("XS2 в положение EXT"));
  EXPECT_THAT(refusal([&] { wrapper->SetModulationControl(1); }),
              ::testing::HasSubstr("XS3 в положение EXT"));
  // With both switches at EXT, the calls that were refused above are now accepted.
  board->SetSwitch(TSwitch::kXS2, TSwitchPosition::kExt);
  board->SetSwitch(TSwitch::kXS3, TSwitchPosition::kExt);
  wrapper->SetDdsControl(1);
  wrapper->SetModulationControl(1);
  // Going back to MC control is refused while XS2 stays at EXT, and the text names the position
  // MC.
  EXPECT_THAT(refusal([&] { wrapper->SetDdsControl(0); }),
              ::testing::HasSubstr("XS2 в положение MC"));
  EXPECT_THAT(refusal([&] { wrapper->SetControlSignals(1); }), ::testing::HasSubstr("XS2 и XS3"));
  wrapper->SetTransferMethod(1);
  wrapper->SetDacEnabled(1, 1);

  // Only accepted calls show up here: controlSignals stays 0 after its refusal, and only the
  // second DAC is enabled, because SetDacEnabled(1, 1) set only index 1.
  const auto settings = wrapper->GetSettings();
  EXPECT_EQ(settings.ddsControl, 1);
  EXPECT_EQ(settings.modulationControl, 1);
  EXPECT_EQ(settings.transferMethod, 1);
  EXPECT_EQ(settings.controlSignals, 0);
  EXPECT_EQ(settings.dacEnabled[0], 0);
  EXPECT_EQ(settings.dacEnabled[1], 1);
  // Checked on the board's firmware as well, not just in the wrapper's copy.
  EXPECT_EQ(board->Firmware().Settings().ddsControl, 1);
}

// Settings set before Connect wait in the wrapper; the board keeps its defaults until Connect
// sends them.
TEST_F(ProgramFlow, SettingsMadeWhileDisconnectedReachTheBoardAtConnection) {
  auto board = backend->AddBoard();
  board->SetSwitch(TSwitch::kXS2, TSwitchPosition::kExt);
  auto wrapper = GetIOWrapper();
  wrapper->SetDdsControl(1);
  wrapper->SetTransferMethod(1);
  EXPECT_EQ(board->Firmware().Settings().ddsControl, 0);
  wrapper->Connect(0, 1);
  EXPECT_EQ(board->Firmware().Settings().ddsControl, 1);
  EXPECT_EQ(board->Firmware().Settings().transferMethod, 1);
}

// In emulation mode the list holds one emulated entry, connecting and starting a mode succeed, the
// settings stay at their defaults, and the board records no transfer at all.
TEST_F(ProgramFlow, DemonstrationModeNeverTouchesTheBoard) {
  auto board = backend->AddBoard();
  SetEmulationMode(true);
  auto wrapper = GetIOWrapper();
  EXPECT_THAT(wrapper->GetDeviceList(1), ElementsAre("Эмуляция устройства"));
  wrapper->Connect(0, 1);
  wrapper->StartHarmonic({0, {10.0, 0.0, 100.0, 0.0, 3}});
  EXPECT_EQ(wrapper->GetSettings(), TBoardSettings{});
  EXPECT_TRUE(board->Transfers().empty());
}

TEST_F(ProgramFlow, HarmonicModePlaysTheChosenProfile) {
  auto board = backend->AddBoard();
  auto wrapper = GetIOWrapper();
  wrapper->Connect(0, 1);
  wrapper->StartHarmonic({1, {25.0, 90.0, 100.0, 0.0, 5}});
  // Channel 1 plays profile 5, the one given in the task.
  EXPECT_EQ(board->ActiveProfile(1), 5);
  EXPECT_EQ(board->Chip().ProfileRegister(1, 5, 2), 0x4000);  // HIGH part of 25/100 * 2^48
  EXPECT_EQ(board->Chip().ProfileRegister(1, 5, 4), 0x4000);  // 90 degrees
  // The channel's read-only view reports the playing profile.
  EXPECT_EQ(board->Chip().Read(0x2808), 5);
  EXPECT_EQ(board->Chip().Read(0x2802), 0x4000);
}

TEST_F(ProgramFlow, ModulationStepsThroughTheProfilesUntilStopped) {
  auto board = backend->AddBoard();
  auto wrapper = GetIOWrapper();
  wrapper->Connect(0, 1);
  TModulationTask task{0, {300.0, 600.0}, {}};
  task.profiles = {{10.0, 0.0, 100.0, 0.0, 2}, {20.0, 0.0, 100.0, 0.0, 7}};
  wrapper->StartModulation(task);
  EXPECT_TRUE(board->Firmware().ModulationRunning(0));
  std::set<int> seen;
  // Twenty samples taken 100 µs apart, 2 ms in all; the set has to end up holding both profiles, 2
  // and 7, and nothing else.
  for (int step = 0; step < 20; ++step) {
    seen.insert(board->ActiveProfile(0));
    board->AdvanceTime(std::chrono::microseconds(100));
  }
  EXPECT_EQ(seen, (std::set<int>{2, 7}));
  wrapper->StopModulation(0);
  EXPECT_FALSE(board->Firmware().ModulationRunning(0));
}

TEST_F(ProgramFlow, ChirpRunsUntilStopped) {
  auto board = backend->AddBoard();
  auto wrapper = GetIOWrapper();
  wrapper->Connect(0, 1);
  TLfmTask task;
  task.channel = 1;
  task.stageDuration = {10.0, 5.0, 10.0, 5.0};
  task.startFreq1 = 10.0;
  task.startFreq2 = 20.0;
  task.deviation1 = 1.0;
  task.deviation2 = 1.0;
  task.autoRepeat = 1;
  // Profile numbers (i + 1) % 4 give 1, 2, 3 and 0 for the four stages.
  for (int i = 0; i < 4; ++i) task.profiles[i] = {10.0, 0.0, 100.0, 0.0, (i + 1) % 4};
  wrapper->StartLfm(task);
  // Only the channel given in the task, channel 1, runs a chirp.
  EXPECT_TRUE(board->Chip().ChirpRunning(1));
  EXPECT_FALSE(board->Chip().ChirpRunning(0));
  EXPECT_EQ(board->Chip().Held(0x2010), CalcKodT(10.0, 100.0));
  wrapper->StopLfm(1);
  EXPECT_FALSE(board->Chip().ChirpRunning(1));
}

TEST_F(ProgramFlow, FirmwareUpdateErrorsAreLoggedAndPassedOn) {
  sim::TBoardConfig config;
  config.signatureValid = false;
  auto board = backend->AddBoard(config);
  auto wrapper = GetIOWrapper();
  // With the layer closed right after connecting, the update that follows has no open link to use.
  wrapper->Connect(0, 2);
  GetLayerIO()->Close();  // the link is gone: the update has no device to talk to
  TFirmwareImage image;
  const std::string error = ErrorOf([&] { wrapper->UpdateFirmware(image); });
  // Only that some error came back is checked, not its text; the log line below has to name the
  // wrapper at ERROR level.
  EXPECT_FALSE(error.empty());
  std::ifstream log("Events.log", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(text.find("..\\logic\\io_wrapper. [ERROR] "), std::string::npos);
}

}  // namespace
}  // namespace riradevir
