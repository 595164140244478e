// A board pulled out while connected, against the virtual board: the loss is found without a
// word to the board (also while nothing is going on), reported once, and nothing more reaches
// the USB backend until the next connection, which works as usual.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "common/error_of.h"
#include "eventlog/event_log.h"
#include "logic/chip_ids.h"
#include "logic/errors.h"
#include "logic/io_wrapper.h"
#include "logic/messages.h"
#include "logic/register.h"
#include "logic/registers_set.h"
#include "logic/usb_backend.h"
#include "sim/virtual_backend.h"
#include "testing/process_state.h"

namespace riradevir {
namespace {

using testing::ErrorOf;

// Passes every call on to the virtual boards and counts them.
class TCountingBackend : public TUsbBackend {
 public:
  explicit TCountingBackend(std::shared_ptr<sim::TVirtualUsbBackend> inner)
      : inner_(std::move(inner)) {}

  int calls = 0;

  UsbStatus DeviceCount(std::uint32_t& count) override {
    ++calls;
    return inner_->DeviceCount(count);
  }
  UsbStatus ProductString(std::uint32_t device, std::uint32_t option, std::string& text) override {
    ++calls;
    return inner_->ProductString(device, option, text);
  }
  UsbStatus Open(std::uint32_t device, UsbHandle& handle) override {
    ++calls;
    return inner_->Open(device, handle);
  }
  UsbStatus Close(UsbHandle handle) override {
    ++calls;
    return inner_->Close(handle);
  }
  UsbStatus Read(UsbHandle handle, std::uint8_t* buffer, std::uint32_t wanted,
                 std::uint32_t& got) override {
    ++calls;
    return inner_->Read(handle, buffer, wanted, got);
  }
  UsbStatus Write(UsbHandle handle, const std::uint8_t* data, std::uint32_t count,
                  std::uint32_t& sent) override {
    ++calls;
    return inner_->Write(handle, data, count, sent);
  }
  UsbStatus Flush(UsbHandle handle, bool transmit, bool receive) override {
    ++calls;
    return inner_->Flush(handle, transmit, receive);
  }
  UsbStatus SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override {
    ++calls;
    return inner_->SetTimeouts(readMs, writeMs);
  }
  UsbStatus QueueStatus(UsbHandle handle, std::uint32_t& bytesWaiting,
                        std::uint8_t& queueStatus) override {
    ++calls;
    return inner_->QueueStatus(handle, bytesWaiting, queueStatus);
  }
  bool IsGone(UsbHandle handle) override {
    ++calls;
    return inner_->IsGone(handle);
  }
  std::uint64_t DeviceListStamp() override {
    ++calls;
    return inner_->DeviceListStamp();
  }

 private:
  std::shared_ptr<sim::TVirtualUsbBackend> inner_;
};

class BoardUnplug : public ::testing::Test {
 protected:
  BoardUnplug() {
    previous_ = std::filesystem::current_path();
    char pattern[] = "/tmp/riradevir-unplug-XXXXXX";
    dir_ = mkdtemp(pattern);
    std::filesystem::current_path(dir_);
    ResetProcessState();
    previousBackend_ = ExchangeUsbBackend(counting);
    wrapper = GetIOWrapper();
  }
  ~BoardUnplug() override {
    wrapper.reset();
    ResetProcessState();
    ExchangeUsbBackend(previousBackend_);
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

  // How often the link's event log lines say that the board has gone (a refused call logs
  // its own error besides, as every failed call does).
  static std::size_t UnplugLines() {
    std::ifstream log("Events.log", std::ios::binary);
    // The log file is in Windows-1251: the message's last word, "отключена.", is found by
    // its bytes there.
    const std::string word = "\xEE\xF2\xEA\xEB\xFE\xF7\xE5\xED\xE0.";
    std::size_t count = 0;
    for (std::string line; std::getline(log, line);) {
      count += line.find("..\\logic\\io_layer.cp [ERROR] ") != std::string::npos &&
               line.find(word) != std::string::npos;
    }
    return count;
  }

  // After the loss every kind of board call fails at once, none reaching the backend.
  void ExpectEverythingRefusedWithoutTheBackend() {
    const int before = counting->calls;
    const std::function<void()> calls[] = {
        [&] { GetRegistersSet()->Get(reg::SEL_REG, kCommonChannel, kNoProfile)->Read(false); },
        [&] { wrapper->GetDdsControl(); },
        [&] {
          wrapper->StartHarmonic({0, {10.0, 0.0, 100.0, 0.0, 3}});
        },
        [&] { wrapper->StopModulation(0); },
    };
    for (const auto& call : calls) {
      const std::string error = ErrorOf(call);
      EXPECT_TRUE(error == kBoardUnpluggedMessage || error == kNotConnectedMessage || error.empty())
          << error;
    }
    EXPECT_FALSE(wrapper->TakeBoardUnplugged()) << "told once";
    EXPECT_FALSE(wrapper->IsConnected());
    EXPECT_EQ(counting->calls, before);
  }

  std::shared_ptr<sim::TVirtualUsbBackend> boards = std::make_shared<sim::TVirtualUsbBackend>();
  std::shared_ptr<sim::TVirtualBoard> board = boards->AddBoard();
  std::shared_ptr<TCountingBackend> counting = std::make_shared<TCountingBackend>(boards);
  std::shared_ptr<TIOWrapper> wrapper;

 private:
  std::filesystem::path previous_, dir_;
  std::shared_ptr<TUsbBackend> previousBackend_;
};

TEST_F(BoardUnplug, AnIdleLinkFindsTheLossWithoutAWordToTheBoardAndTellsOnce) {
  wrapper->Connect(0, kNormalMode);
  board->ClearTransfers();
  EXPECT_FALSE(wrapper->TakeBoardUnplugged());
  EXPECT_TRUE(wrapper->IsConnected());
  EXPECT_TRUE(board->Transfers().empty()) << "asking sends nothing";

  board->Unplug();
  EXPECT_TRUE(wrapper->TakeBoardUnplugged());
  EXPECT_EQ(UnplugLines(), 1u);
  ExpectEverythingRefusedWithoutTheBackend();
  // Disconnecting afterwards closes nothing more and says nothing more.
  const int before = counting->calls;
  wrapper->Disconnect();
  EXPECT_EQ(counting->calls, before);
  EXPECT_EQ(ErrorOf([&] { wrapper->StopLfm(1); }), kInvalidHandleMessage);
  EXPECT_EQ(UnplugLines(), 1u);
}

// A board call in flight finds the loss first: it fails with the one message, and the notice
// the window asks for still comes, once.
TEST_F(BoardUnplug, ACallThatLosesTheBoardFailsWithTheMessageAndNothingMoreIsSent) {
  struct Case {
    const char* name;
    std::uint32_t transfersLeft;
    std::function<void(TIOWrapper&)> call;
  };
  TModulationTask modulation{0, {300.0, 600.0}, {}};
  modulation.profiles = {{10.0, 0.0, 100.0, 0.0, 2}, {20.0, 0.0, 100.0, 0.0, 7}};
  const Case cases[] = {
      {"modulation start", 6, [&](TIOWrapper& w) { w.StartModulation(modulation); }},
      {"settings", 2, [](TIOWrapper& w) { w.ApplySettings(TBoardSettings{}); }},
      {"register after register", 30,
       [](TIOWrapper&) {
         for (int i = 0; i < 100; ++i) {
           GetRegistersSet()->Get(reg::CTR, kCommonChannel, kNoProfile)->Read(false);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board->Plug();
    wrapper->Connect(0, kNormalMode);
    board->SetFaults({.vanishAfterTransfers = c.transfersLeft});
    EXPECT_EQ(ErrorOf([&] { c.call(*wrapper); }), kBoardUnpluggedMessage);
    EXPECT_FALSE(board->IsPlugged());
    EXPECT_TRUE(wrapper->TakeBoardUnplugged());
    ExpectEverythingRefusedWithoutTheBackend();
    wrapper->Disconnect();
  }
  EXPECT_EQ(UnplugLines(), std::size(cases));
}

TEST_F(BoardUnplug, PluggedInAgainOneConnectionSendsWhatWasSetMeanwhile) {
  wrapper->Connect(0, kNormalMode);
  board->Unplug();
  ASSERT_TRUE(wrapper->TakeBoardUnplugged());
  // What the window hands over after the loss is kept for the next connection.
  board->SetSwitch(sim::TSwitch::kXS2, sim::TSwitchPosition::kExt);
  TBoardSettings typed;
  typed.ddsControl = 1;
  typed.transferMethod = 1;
  wrapper->ApplySettings(typed);
  wrapper->Disconnect();

  board->Plug();
  EXPECT_EQ(board->Firmware().Settings().ddsControl, 0) << "a fresh start of the board";
  wrapper->Connect(0, kNormalMode);
  EXPECT_TRUE(wrapper->IsConnected());
  EXPECT_FALSE(wrapper->TakeBoardUnplugged());
  EXPECT_EQ(board->Firmware().Settings().ddsControl, 1);
  EXPECT_EQ(board->Firmware().Settings().transferMethod, 1);
}

TEST_F(BoardUnplug, TheDeviceListStampFollowsArrivalsAndDepartures) {
  const std::uint64_t plugged = wrapper->DeviceListStamp();
  EXPECT_EQ(wrapper->DeviceListStamp(), plugged);
  board->Unplug();
  const std::uint64_t unplugged = wrapper->DeviceListStamp();
  EXPECT_NE(unplugged, plugged);
  EXPECT_TRUE(wrapper->GetDeviceList(kNormalMode).empty());
  board->Plug();
  EXPECT_NE(wrapper->DeviceListStamp(), unplugged);
  EXPECT_EQ(wrapper->GetDeviceList(kNormalMode).size(), 1u);
}

}  // namespace
}  // namespace riradevir
