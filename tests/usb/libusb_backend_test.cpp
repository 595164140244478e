// The libusb backend against the scripted board, through the USB wrapper functions: the
// board is reached through the real libusb and the usbfs interface umockdev emulates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "logic/usb_device.h"
#include "logic/usb_libusb_backend.h"
#include "logic/usb_product_ids.h"
#include "testing/usb_board/scripted_usb_board.h"
#include "testing/usb_fake.h"

namespace riradevir {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const TBoardBytes kReadSelReg{0x10, 0x00, 0x02};
const TBoardBytes kReadCtr{0x10, 0x00, 0x03};
constexpr std::uint32_t kTimeoutMs = 100;

// Sets RIRADEVIR_USB_PRODUCT_IDS for the scope (nullptr: unset) and puts it back after.
class TScopedProductIds {
 public:
  explicit TScopedProductIds(const char* value) {
    if (const char* old = getenv(kUsbProductIdsVariable)) previous_ = old;
    Set(value);
  }
  ~TScopedProductIds() { Set(previous_ ? previous_->c_str() : nullptr); }

 private:
  static void Set(const char* value) {
    if (value != nullptr) {
      setenv(kUsbProductIdsVariable, value, 1);
    } else {
      unsetenv(kUsbProductIdsVariable);
    }
  }
  std::optional<std::string> previous_;
};

struct TRead {
  UsbStatus status;
  TBoardBytes bytes;
  Clock::duration took;
};

class LibusbBackendTest : public ::testing::Test {
 protected:
  ~LibusbBackendTest() override { Stop(); }

  // libusb lists the devices when it starts: boards are added before this.
  void Start() {
    selected.emplace(MakeLibusbBackend());
    ASSERT_EQ(UsbSetTimeouts(kTimeoutMs, kTimeoutMs), kUsbSuccess);
  }
  void Stop() { selected.reset(); }

  UsbHandle Open() {
    std::uint32_t count = 0;
    EXPECT_EQ(UsbDeviceCount(&count), kUsbSuccess);
    UsbHandle handle = kInvalidUsbHandle;
    EXPECT_EQ(UsbOpen(0, &handle), kUsbSuccess);
    return handle;
  }

  static UsbStatus Write(UsbHandle handle, const TBoardBytes& bytes) {
    std::uint32_t sent = 0;
    const UsbStatus status =
        UsbWrite(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &sent);
    if (status == kUsbSuccess) {
      EXPECT_EQ(sent, bytes.size());
    }
    return status;
  }

  static TRead Read(UsbHandle handle, std::uint32_t wanted) {
    TBoardBytes buffer(wanted);
    std::uint32_t got = 0;
    const auto start = Clock::now();
    const UsbStatus status = UsbRead(handle, buffer.data(), wanted, &got);
    buffer.resize(got);
    return {status, buffer, Clock::now() - start};
  }

  static std::uint32_t Waiting(UsbHandle handle, UsbStatus expected = kUsbSuccess) {
    std::uint32_t waiting = 0;
    std::uint8_t queueStatus = 0xEE;
    EXPECT_EQ(UsbQueueStatus(handle, &waiting, &queueStatus), expected);
    if (expected == kUsbSuccess) {
      EXPECT_EQ(queueStatus, waiting > 0 ? kUsbRxReady : kUsbRxEmpty);
    }
    return waiting;
  }

  TScriptedUsbBus bus;  // outlives the backend
  TScriptedUsbBoard& board = bus.AddBoard({.description = "Плата A", .serialNumber = "SN01"});
  std::optional<TScopedUsbBackend> selected;
};

TEST_F(LibusbBackendTest, ListsBoardsByVendorAndProductIdWithBothStrings) {
  bus.AddBoard({.vendorId = 0x1234, .description = "Чужое устройство", .serialNumber = "X"});
  bus.AddBoard({.productId = 0xEA60, .description = "Плата B", .serialNumber = "SN02~"});
  struct Case {
    const char* productIds;  // the environment variable; nullptr: unset
    std::vector<std::string> descriptions;
    std::vector<std::string> serials;
  };
  const Case cases[] = {
      {nullptr, {"Плата A"}, {"SN01"}},
      {"EA60", {"Плата A", "Плата B"}, {"SN01", "SN02~"}},
      {"1234,ea61", {"Плата A"}, {"SN01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.productIds ? c.productIds : "(unset)");
    TScopedProductIds ids(c.productIds);
    Start();
    std::uint32_t count = 0;
    ASSERT_EQ(UsbDeviceCount(&count), kUsbSuccess);
    std::vector<std::string> descriptions, serials;
    for (std::uint32_t device = 0; device < count; ++device) {
      char text[kUsbProductStringSize] = {};
      EXPECT_EQ(UsbProductString(device, text, kUsbDescriptionOption), kUsbSuccess);
      descriptions.push_back(text);
      EXPECT_EQ(UsbProductString(device, text, kUsbSerialNumberOption), kUsbSuccess);
      serials.push_back(text);
    }
    EXPECT_EQ(descriptions, c.descriptions);
    EXPECT_EQ(serials, c.serials);
    Stop();
  }
}

TEST_F(LibusbBackendTest, OpenClaimsAndStartsTheInterfaceAndCloseStopsIt) {
  Start();
  const UsbHandle handle = Open();
  EXPECT_THAT(board.Events(), ElementsAre("claim 0", "vendor 00 ffff", "vendor 02 0002"));
  board.ClearRecord();
  EXPECT_EQ(UsbClose(handle), kUsbSuccess);
  EXPECT_THAT(board.Events(), ElementsAre("vendor 02 0004", "release 0"));
  EXPECT_EQ(board.PendingIn(), 0u);
  EXPECT_EQ(UsbClose(handle), kUsbInvalidHandle);
}

TEST_F(LibusbBackendTest, ClosingTheBackendClosesWhatIsOpen) {
  Start();
  Open();
  board.ClearRecord();
  Stop();
  EXPECT_THAT(board.Events(), ElementsAre("vendor 02 0004", "release 0"));
  EXPECT_EQ(board.PendingIn(), 0u);
}

TEST_F(LibusbBackendTest, ReadsARegister) {
  board.Expect(kReadSelReg, {.bytes = {0x12, 0x34}});
  Start();
  const UsbHandle handle = Open();
  ASSERT_EQ(Write(handle, kReadSelReg), kUsbSuccess);
  const TRead read = Read(handle, 2);
  EXPECT_EQ(read.status, kUsbSuccess);
  EXPECT_EQ(read.bytes, (TBoardBytes{0x12, 0x34}));
  EXPECT_THAT(board.Writes(), ElementsAre(kReadSelReg));
  EXPECT_EQ(board.ScriptLeft(), 0u);
  EXPECT_THAT(board.UnexpectedWrites(), IsEmpty());
}

// The firmware may send a reply in several packets: a read waits for all it asked for.
TEST_F(LibusbBackendTest, AReplyInSeveralPacketsIsReadWhole) {
  struct Case {
    const char* name;
    TBoardReply reply;
  };
  const TBoardBytes info{1, 2, 3, 4, 5, 6, 0x55, 0xAA, 0x83};
  const Case cases[] = {
      {"two at once", {.bytes = {0x12, 0x34}, .packets = {1, 1}}},
      {"second 30 ms later", {.bytes = {0x12, 0x34}, .packets = {1, 1}, .gap = 30ms}},
      {"nine in three", {.bytes = info, .packets = {4, 4, 1}, .gap = 5ms}},
  };
  Start();
  const UsbHandle handle = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board.Expect(kReadSelReg, c.reply);
    ASSERT_EQ(Write(handle, kReadSelReg), kUsbSuccess);
    const TRead read = Read(handle, static_cast<std::uint32_t>(c.reply.bytes.size()));
    EXPECT_EQ(read.status, kUsbSuccess);
    EXPECT_EQ(read.bytes, c.reply.bytes);
    EXPECT_EQ(Waiting(handle), 0u);
  }
}

TEST_F(LibusbBackendTest, ASilentBoardTimesOutAndAShortReplyComesBackShort) {
  board.Expect(kReadSelReg, {});
  board.Expect(kReadCtr, {.bytes = {0x56}});
  Start();
  const UsbHandle handle = Open();

  ASSERT_EQ(Write(handle, kReadSelReg), kUsbSuccess);
  TRead read = Read(handle, 2);
  EXPECT_EQ(read.status, kUsbReadTimeout);
  EXPECT_THAT(read.bytes, IsEmpty());
  EXPECT_GE(read.took, std::chrono::milliseconds(kTimeoutMs));
  EXPECT_LT(read.took, std::chrono::milliseconds(kTimeoutMs) + 400ms);

  // What did come is returned when the time is up.
  ASSERT_EQ(Write(handle, kReadCtr), kUsbSuccess);
  read = Read(handle, 2);
  EXPECT_EQ(read.status, kUsbSuccess);
  EXPECT_EQ(read.bytes, (TBoardBytes{0x56}));
  EXPECT_GE(read.took, std::chrono::milliseconds(kTimeoutMs));
}

// A reply that comes after its read gave up waits in the host's queue: the queue status
// shows it, and a flush drops it before the next command.
TEST_F(LibusbBackendTest, ALateReplyWaitsInTheQueueUntilFlushed) {
  board.Expect(kReadSelReg, {.bytes = {0x12, 0x34}, .delay = 300ms});
  board.Expect(kReadCtr, {.bytes = {0x00, 0x10}});
  Start();
  const UsbHandle handle = Open();
  ASSERT_EQ(Write(handle, kReadSelReg), kUsbSuccess);
  EXPECT_EQ(Read(handle, 2).status, kUsbReadTimeout);
  EXPECT_EQ(Waiting(handle), 0u);

  const auto deadline = Clock::now() + 2s;
  while (Waiting(handle) < 2 && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(Waiting(handle), 2u);
  EXPECT_EQ(UsbFlush(handle, true, true), kUsbSuccess);
  EXPECT_EQ(Waiting(handle), 0u);

  ASSERT_EQ(Write(handle, kReadCtr), kUsbSuccess);
  EXPECT_EQ(Read(handle, 2).bytes, (TBoardBytes{0x00, 0x10}));
}

// Waiting for a reply (queue status polls, a read that times out, a flush) costs no USB
// traffic: one bulk IN request stays pending all along and is never cancelled.
TEST_F(LibusbBackendTest, WaitingForAReplyCostsNoUsbTraffic) {
  Start();
  const UsbHandle handle = Open();
  const std::size_t submitted = board.InSubmissions();
  const std::size_t ioctls = board.Ioctls();
  for (int i = 0; i < 100; ++i) Waiting(handle);
  EXPECT_EQ(Read(handle, 2).status, kUsbReadTimeout);
  EXPECT_EQ(UsbFlush(handle, true, true), kUsbSuccess);
  EXPECT_EQ(board.Ioctls(), ioctls);
  EXPECT_EQ(board.InSubmissions(), submitted);
  EXPECT_EQ(board.InCancellations(), 0u);
  EXPECT_EQ(board.PendingIn(), 1u);
}

TEST_F(LibusbBackendTest, AStalledEndpointIsReportedThenCleared) {
  board.Expect(kReadSelReg, {.bytes = {}, .stall = true});
  board.Expect(kReadCtr, {.bytes = {0x00, 0x10}});
  Start();
  const UsbHandle handle = Open();
  board.ClearRecord();

  ASSERT_EQ(Write(handle, kReadSelReg), kUsbSuccess);
  EXPECT_EQ(Read(handle, 2).status, kUsbReadError);
  ASSERT_EQ(Write(handle, kReadCtr), kUsbSuccess);
  const TRead read = Read(handle, 2);
  EXPECT_EQ(read.status, kUsbSuccess);
  EXPECT_EQ(read.bytes, (TBoardBytes{0x00, 0x10}));

  board.HaltOut();
  board.Expect(kReadSelReg, {.bytes = {0x12, 0x34}});
  EXPECT_EQ(Write(handle, kReadSelReg), kUsbWriteError);
  EXPECT_EQ(Write(handle, kReadSelReg), kUsbSuccess);
  EXPECT_EQ(Read(handle, 2).bytes, (TBoardBytes{0x12, 0x34}));
  EXPECT_THAT(board.Events(), ElementsAre("clear-halt 81", "clear-halt 01"));
}

TEST_F(LibusbBackendTest, AnUnpluggedBoardFailsEveryCallButClose) {
  board.Expect(kReadSelReg, {.bytes = {0x12, 0x34}, .delay = 1s});
  Start();
  const UsbHandle handle = Open();
  ASSERT_EQ(UsbSetTimeouts(2000, 2000), kUsbSuccess);
  ASSERT_EQ(Write(handle, kReadSelReg), kUsbSuccess);

  // A read waiting for its reply learns of the loss at once, not at its time-out.
  std::thread unplug([&] {
    std::this_thread::sleep_for(50ms);
    board.Unplug();
  });
  const TRead read = Read(handle, 2);
  unplug.join();
  EXPECT_EQ(read.status, kUsbDeviceIoFailed);
  EXPECT_LT(read.took, 1s);

  EXPECT_EQ(Write(handle, kReadSelReg), kUsbDeviceIoFailed);
  EXPECT_EQ(Read(handle, 2).status, kUsbDeviceIoFailed);
  Waiting(handle, kUsbDeviceIoFailed);
  EXPECT_EQ(UsbFlush(handle, true, true), kUsbDeviceIoFailed);
  EXPECT_EQ(UsbClose(handle), kUsbSuccess);

  // The board has left the bus (libusb learns it from its hot-plug monitor).
  std::uint32_t count = 1;
  const auto deadline = Clock::now() + 2s;
  while (UsbDeviceCount(&count) == kUsbSuccess && Clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(UsbDeviceCount(&count), kUsbDeviceNotFound);
}

// An open board that is pulled out while nothing is going on is found gone well within a
// second, without a word to the board; a handle that is not open is never gone.
TEST_F(LibusbBackendTest, AnIdleOpenBoardPulledOutIsFoundGoneWithoutTraffic) {
  Start();
  const UsbHandle handle = Open();
  EXPECT_FALSE(UsbDeviceGone(handle));
  board.ClearRecord();
  const std::size_t submitted = board.InSubmissions();
  EXPECT_FALSE(UsbDeviceGone(handle));
  EXPECT_THAT(board.Writes(), IsEmpty()) << "asking sends nothing";
  EXPECT_THAT(board.Events(), IsEmpty());
  EXPECT_EQ(board.InSubmissions(), submitted);

  board.Unplug();
  const auto unplugged = Clock::now();
  while (!UsbDeviceGone(handle) && Clock::now() - unplugged < 2s) std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(UsbDeviceGone(handle));
  EXPECT_LT(Clock::now() - unplugged, 1s);
  EXPECT_EQ(UsbClose(handle), kUsbSuccess);
  EXPECT_FALSE(UsbDeviceGone(handle));
  EXPECT_THAT(board.Events(), IsEmpty()) << "no closing request to a board that has gone";
}

// The stamp that lists on screen follow: it changes when a board leaves and when one arrives
// while the backend runs, and stays put otherwise.
TEST_F(LibusbBackendTest, TheDeviceListStampFollowsBoardsLeavingAndArriving) {
  Start();
  const std::uint64_t first = UsbDeviceListStamp();
  EXPECT_EQ(UsbDeviceListStamp(), first);
  const auto changes = [](std::uint64_t from) {
    const auto start = Clock::now();
    while (UsbDeviceListStamp() == from && Clock::now() - start < 2s) {
      std::this_thread::sleep_for(5ms);
    }
    return UsbDeviceListStamp() != from;
  };
  board.Unplug();
  EXPECT_TRUE(changes(first));
  const std::uint64_t empty = UsbDeviceListStamp();
  bus.AddBoard({.description = "Плата B", .serialNumber = "SN02"});
  EXPECT_TRUE(changes(empty));
  std::uint32_t count = 0;
  EXPECT_EQ(UsbDeviceCount(&count), kUsbSuccess);
  EXPECT_EQ(count, 1u);
  char text[kUsbProductStringSize] = {};
  EXPECT_EQ(UsbProductString(0, text, kUsbDescriptionOption), kUsbSuccess);
  EXPECT_STREQ(text, "Плата B");
}

}  // namespace
}  // namespace riradevir
