// The layer I/O and the board wrapper over the libusb backend, against the scripted board:
// the way the program reaches a real board, with no board attached.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "common/error_of.h"
#include "common/temp_dir.h"
#include "eventlog/event_log.h"
#include "logic/command.h"
#include "logic/emulation_mode.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/messages.h"
#include "logic/registers_set.h"
#include "logic/usb_libusb_backend.h"
#include "sim/virtual_board.h"
#include "testing/process_state.h"
#include "testing/usb_board/scripted_usb_board.h"
#include "testing/usb_fake.h"

namespace riradevir {
namespace {

using ::testing::ElementsAre;
using testing::ErrorOf;
using namespace std::chrono_literals;

// Fresh process-wide objects in a temporary working folder; the libusb backend selected
// once the boards are on the bus.
class ScriptedBoardLinkTest : public ::testing::Test {
 protected:
  ScriptedBoardLinkTest() : previousDir_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.Path());
    ResetProcessState();
  }
  ~ScriptedBoardLinkTest() override {
    ResetProcessState();
    selected_.reset();
    std::filesystem::current_path(previousDir_);
  }

  void Start() { selected_.emplace(MakeLibusbBackend()); }
  static void Reset() {
    ResetIOWrapperForTests();
    ResetLayerIOForTests();
    ResetRegistersSetForTests();
  }

  TScriptedUsbBus bus;  // outlives the backend
  TScriptedUsbBoard& board = bus.AddBoard({.description = "Плата A", .serialNumber = "SN01"});

 private:
  testing::TTempDir dir_;
  std::filesystem::path previousDir_;
  std::optional<TScopedUsbBackend> selected_;
};

TEST_F(ScriptedBoardLinkTest, LayerListsOpensAndExchangesWithBoardsOfBothKinds) {
  const TBoardBytes info{1, 2, 3, 4, 5, 6, 0x55, 0xAA, 0x83};
  TScriptedUsbBoard& loader = bus.AddBoard({.description = "Плата B", .serialNumber = "SN02~"});
  loader.Expect({0x00}, {.bytes = info, .packets = {4, 5}, .gap = 10ms});
  Start();
  auto layer = GetLayerIO();
  const auto firmware = layer->ListDevices(kNormalMode);
  const auto bootloader = layer->ListDevices(kBootloaderMode);
  ASSERT_EQ(firmware.size(), 1u);
  ASSERT_EQ(bootloader.size(), 1u);
  EXPECT_EQ(firmware[0].name, "Плата A");
  EXPECT_EQ(bootloader[0].name, "Плата B");
  layer->SetTimeouts(500);

  // The bootloader answers the information query of the open.
  layer->Open(bootloader[0].deviceNumber, kBootloaderMode);
  EXPECT_EQ(layer->GetDeviceInfo().signature, 0x55AA);
  EXPECT_EQ(layer->GetDeviceInfo().deviceCode, 0x83);
  layer->Close();

  // The firmware does not; a register read then comes back whole though split in two.
  layer->Open(firmware[0].deviceNumber, kNormalMode);
  EXPECT_THAT(board.Writes(), ElementsAre(TBoardBytes{0x00}));
  board.Expect({0x10, 0x00, 0x02}, {.bytes = {0x12, 0x34}, .packets = {1, 1}, .gap = 20ms});
  layer->Write(MakeReadRegisterCommand(0x0002));
  EXPECT_EQ(layer->Read(), (TBytes{0x12, 0x34}));
  layer->Close();
  EXPECT_THAT(board.Events(), ::testing::Contains("vendor 02 0004"));
}

// The board wrapper's connection, clock test included, against a scripted board that
// answers as the real one does (the virtual board's firmware computes the replies).
TEST_F(ScriptedBoardLinkTest, WrapperConnectsAfterItsClockTest) {
  struct Case {
    bool clock;
    std::string error;
  };
  const Case cases[] = {{true, ""}, {false, kClockErrorMessage}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock ? "clock" : "no clock");
    sim::TBoardConfig config;
    config.clockPresent = c.clock;
    sim::TVirtualBoard firmware(config);
    board.SetResponder([&](const TBoardBytes& packet) -> std::optional<TBoardReply> {
      firmware.Receive(packet);
      TBoardBytes reply(firmware.BytesWaiting());
      reply.resize(firmware.TakeReply(reply.data(), static_cast<std::uint32_t>(reply.size())));
      if (reply.empty()) return std::nullopt;
      return TBoardReply{.bytes = reply};
    });
    auto wrapper = GetIOWrapper();
    EXPECT_EQ(ErrorOf([&] { wrapper->Connect(0, kNormalMode); }), c.error);
    EXPECT_TRUE(wrapper->IsConnected());
    wrapper->Disconnect();
    board.SetResponder({});
    Reset();
  }
}

}  // namespace
}  // namespace riradevir
