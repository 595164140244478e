/*
 * Checks the Usb* wrapper functions over whichever backend TScopedUsbBackend selects.
 * CheckUsbStatus must turn a failing status into a TUsbError that carries it. Each wrapper must
 * return the backend's status untouched, copy data both ways and cut product strings to the
 * caller's buffer. Null out arguments must be refused before the backend is reached, and calls
 * from several threads must never overlap inside it. Most tests use a TRecordingUsbDevice, which
 * records each call and can be told to fail.
 */
#include "logic/usb_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "logic/errors.h"
#include "logic/messages.h"

#include "testing/usb_fake.h"

namespace riradevir {
namespace {

// Statuses 0 and 15 both count as success; gaps between the known values and anything beyond them,
// including 256 and negatives, fall back to Unknown error.
TEST(CheckUsbStatusTest, MapsEveryStatusToItsMessage) {
  struct Case {
    UsbStatus status;
    const char* message;  // nullptr: success
  };
  const Case cases[] = {
      {0, nullptr},
      {15, nullptr},
      {1, "Invalid handle"},
      {2, "Read error"},
      {3, "Unknown error"},
      {4, "Write error"},
      {5, "Unknown error"},
      {6, "Invalid parameter"},
      {7, "Invalid request length"},
      {8, "Device io failed"},
      {9, "Unknown error"},
      {11, "Global data error"},
      {12, "System error"},
      {13, "Read timeout"},
      {14, "Write timeout"},
      {16, "Unknown error"},
      {254, "Unknown error"},
      {255, "Device not found"},
      {256, "Unknown error"},
      {-1, "Unknown error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    if (c.message == nullptr) {
      EXPECT_NO_THROW(CheckUsbStatus(c.status));
      continue;
    }
    // A failing status that returns normally is reported by ADD_FAILURE, and the loop goes on with
    // the next case.
    try {
      CheckUsbStatus(c.status);
      ADD_FAILURE() << "no exception";
    } catch (const TUsbError& e) {
      // The kind carries the status; the text stays the status text.
      EXPECT_STREQ(e.what(), c.message);
      EXPECT_EQ(e.Status(), c.status);
      // IsInvalidHandle may be true only for the kUsbInvalidHandle status; every other status in
      // the table must leave it false.
      EXPECT_EQ(IsInvalidHandle(e), c.status == kUsbInvalidHandle);
    }
  }
}

TEST(ErrorKindsTest, OnlyTheKindMarksALinkThatIsNotOpen) {
  // IsInvalidHandle goes by the error's type, not its text: a logic_error with the same words does
  // not count.
  EXPECT_FALSE(IsInvalidHandle(std::logic_error("Invalid handle")));
  EXPECT_FALSE(IsInvalidHandle(TClockMissingError()));
  EXPECT_STREQ(TClockMissingError().what(), kClockErrorMessage);
}

class UsbWrappersTest : public ::testing::Test {
 protected:
  // usb is declared before selected, so it exists when selected takes it and outlives the
  // selection, which ends first on teardown.
  std::shared_ptr<TRecordingUsbDevice> usb =
      std::make_shared<TRecordingUsbDevice>(std::vector<TFakeUsbDevice>{{"0001", "Board"}});
  TScopedUsbBackend selected{usb};
};

TEST_F(UsbWrappersTest, ReturnTheBackendStatusUnchanged) {
  UsbHandle handle = kInvalidUsbHandle;
  ASSERT_EQ(UsbOpen(0, &handle), kUsbSuccess);
  std::uint8_t bytes[4] = {1, 2, 3, 4};
  std::uint32_t n = 0;
  std::uint8_t queue = 0;
  char text[kUsbProductStringSize];
  UsbHandle other = kInvalidUsbHandle;
  struct Case {
    UsbOp op;
    std::function<UsbStatus()> call;
  };
  const std::vector<Case> cases = {
      {UsbOp::DeviceCount, [&] { return UsbDeviceCount(&n); }},
      {UsbOp::ProductString, [&] { return UsbProductString(0, text, 1); }},
      {UsbOp::Open, [&] { return UsbOpen(0, &other); }},
      {UsbOp::Read, [&] { return UsbRead(handle, bytes, 2, &n); }},
      {UsbOp::Write, [&] { return UsbWrite(handle, bytes, 4, &n); }},
      {UsbOp::Flush, [&] { return UsbFlush(handle, true, true); }},
      {UsbOp::SetTimeouts, [&] { return UsbSetTimeouts(500, 500); }},
      {UsbOp::QueueStatus, [&] { return UsbQueueStatus(handle, &n, &queue); }},
      {UsbOp::Close, [&] { return UsbClose(handle); }},
  };
  // Codes the wrappers must not interpret: a success, failures and unknown values.
  for (const UsbStatus status : {15, 2, 13, 255, 77}) {
    // For every status, each of the nine calls gets one armed failure and must hand back that
    // exact status, including success code 15 and unknown 77.
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.op << " status " << status);
      // FailNext affects only the next call of that op, so each case sees its own status and
      // leaves nothing for later ones.
      usb->FailNext(c.op, status);
      EXPECT_EQ(c.call(), status);
    }
  }
}

TEST_F(UsbWrappersTest, PassResultsBetweenCallerAndBackend) {
  std::uint32_t count = 0;
  EXPECT_EQ(UsbDeviceCount(&count), kUsbSuccess);
  EXPECT_EQ(count, 1u);
  UsbHandle handle = kInvalidUsbHandle;
  ASSERT_EQ(UsbOpen(0, &handle), kUsbSuccess);
  EXPECT_EQ(UsbSetTimeouts(500, 300), kUsbSuccess);
  EXPECT_EQ(usb->ReadTimeoutMs(), 500u);
  EXPECT_EQ(usb->WriteTimeoutMs(), 300u);

  // Each write is answered with these three bytes, which are what QueueStatus and Read see next.
  usb->SetResponder([](const TUsbPacket&) { return TUsbPacket{0xAB, 0xCD, 0xEF}; });
  const std::uint8_t packet[] = {0x10, 0x00, 0x02};
  std::uint32_t sent = 0;
  EXPECT_EQ(UsbWrite(handle, packet, 3, &sent), kUsbSuccess);
  EXPECT_EQ(sent, 3u);
  EXPECT_EQ(usb->Writes(), (std::vector<TUsbPacket>{{0x10, 0x00, 0x02}}));

  std::uint32_t waiting = 0;
  std::uint8_t queue = 0xEE;
  EXPECT_EQ(UsbQueueStatus(handle, &waiting, &queue), kUsbSuccess);
  EXPECT_EQ(waiting, 3u);
  EXPECT_EQ(queue, kUsbRxReady);

  std::uint8_t reply[4] = {};
  std::uint32_t got = 0;
  // Asking for two of the three waiting bytes must leave reply[2] at zero.
  EXPECT_EQ(UsbRead(handle, reply, 2, &got), kUsbSuccess);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(reply[0], 0xAB);
  EXPECT_EQ(reply[1], 0xCD);
  EXPECT_EQ(reply[2], 0x00) << "wrote past the wanted bytes";
}

TEST_F(UsbWrappersTest, ProductStringIsZeroTerminatedAndCutToTheBuffer) {
  const std::string cyrillic = "Плата";  // two bytes per letter in UTF-8
  struct Case {
    std::string text;
    std::string expected;
  };
  // The buffer holds 256 bytes, so 255 text bytes and the terminator fit. With 253 bytes of 'e',
  // the two-byte П fills bytes 253 and 254, and the terminator lands at 255.
  const Case cases[] = {
      {"", ""},
      {"Board", "Board"},
      {std::string(255, 'a'), std::string(255, 'a')},
      {std::string(256, 'b'), std::string(255, 'b')},
      {std::string(1000, 'c'), std::string(255, 'c')},
      // A two-byte letter at bytes 254-255 does not fit whole and is dropped.
      {std::string(254, 'd') + cyrillic, std::string(254, 'd')},
      {std::string(253, 'e') + cyrillic, std::string(253, 'e') + "П"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    usb->SetDevices({{"serial", c.text}});
    // Sixteen guard bytes past the first 256 are filled with X and must stay untouched.
    char buffer[kUsbProductStringSize + 16];
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(UsbProductString(0, buffer, kUsbDescriptionOption), kUsbSuccess);
    EXPECT_EQ(std::string(buffer), c.expected);
    for (std::size_t i = kUsbProductStringSize; i < sizeof buffer; ++i) {
      ASSERT_EQ(buffer[i], 'X') << "wrote past the 256-byte buffer at " << i;
    }
  }
}

TEST_F(UsbWrappersTest, ProductStringOfAMissingDeviceIsEmpty) {
  char buffer[kUsbProductStringSize];
  std::memset(buffer, 'X', sizeof buffer);
  // Device 5 does not exist; even so, the buffer pre-filled with X must come back as an empty
  // string.
  EXPECT_EQ(UsbProductString(5, buffer, kUsbSerialNumberOption), kUsbDeviceNotFound);
  EXPECT_STREQ(buffer, "");
}

TEST_F(UsbWrappersTest, MissingOutArgumentsAreRefusedWithoutCallingTheBackend) {
  std::uint8_t byte = 0;
  EXPECT_EQ(UsbDeviceCount(nullptr), kUsbInvalidParameter);
  EXPECT_EQ(UsbProductString(0, nullptr, 0), kUsbInvalidParameter);
  EXPECT_EQ(UsbOpen(0, nullptr), kUsbInvalidParameter);
  EXPECT_EQ(UsbRead(1, &byte, 1, nullptr), kUsbInvalidParameter);
  EXPECT_EQ(UsbWrite(1, &byte, 1, nullptr), kUsbInvalidParameter);
  EXPECT_EQ(UsbQueueStatus(1, nullptr, &byte), kUsbInvalidParameter);
  // Calls() staying empty shows every refusal came before the backend, even for handle 1, which
  // was never opened.
  EXPECT_TRUE(usb->Calls().empty());
}

// Counts how many threads are inside it at once.
class TOverlapDetector : public TUsbBackend {
 public:
  // Each override passes its out-argument assignment to Enter as an ignored argument, so
  // DeviceCount reports one device and Open hands out handle 1.
  UsbStatus DeviceCount(std::uint32_t& count) override { return Enter(count = 1); }
  UsbStatus ProductString(std::uint32_t, std::uint32_t, std::string&) override { return Enter(); }
  UsbStatus Open(std::uint32_t, UsbHandle& handle) override { return Enter(handle = 1); }
  UsbStatus Close(UsbHandle) override { return Enter(); }
  UsbStatus Read(UsbHandle, std::uint8_t*, std::uint32_t, std::uint32_t&) override {
    return Enter();
  }
  UsbStatus Write(UsbHandle, const std::uint8_t*, std::uint32_t, std::uint32_t&) override {
    return Enter();
  }
  UsbStatus Flush(UsbHandle, bool, bool) override { return Enter(); }
  UsbStatus SetTimeouts(std::uint32_t, std::uint32_t) override { return Enter(); }
  UsbStatus QueueStatus(UsbHandle, std::uint32_t&, std::uint8_t&) override { return Enter(); }

  std::atomic<int> overlaps{0};
  std::atomic<int> calls{0};

 private:
  UsbStatus Enter(...) {
    // fetch_add returns the count from before this thread came in, so anything but zero means
    // another call is already inside.
    if (inside_.fetch_add(1) != 0) ++overlaps;
    ++calls;
    // Stay inside long enough for an unserialised caller to run into us.
    std::this_thread::sleep_for(std::chrono::microseconds(20));
    inside_.fetch_sub(1);
    return kUsbSuccess;
  }

  std::atomic<int> inside_{0};
};

// Four threads make nine wrapper calls a round for 100 rounds, so 4 × 100 × 9 = 3600 calls must
// reach the detector, none while another is inside.
TEST(UsbLockTest, NoTwoWrapperCallsReachTheBackendAtOnce) {
  auto detector = std::make_shared<TOverlapDetector>();
  TScopedUsbBackend selected(detector);
  constexpr int kThreads = 4;
  constexpr int kRounds = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([] {
      std::uint8_t bytes[2] = {};
      std::uint32_t n = 0;
      UsbHandle handle = 0;
      char text[kUsbProductStringSize];
      for (int i = 0; i < kRounds; ++i) {
        UsbDeviceCount(&n);
        UsbProductString(0, text, 1);
        UsbOpen(0, &handle);
        UsbSetTimeouts(500, 500);
        UsbWrite(handle, bytes, 2, &n);
        UsbQueueStatus(handle, &n, bytes);
        UsbRead(handle, bytes, 2, &n);
        UsbFlush(handle, true, true);
        UsbClose(handle);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(detector->calls.load(), kThreads * kRounds * 9);
  EXPECT_EQ(detector->overlaps.load(), 0);
}

TEST(UsbBackendSelectionTest, ScopedBackendIsUsedAndThePreviousOneRestored) {
  auto outer = std::make_shared<TRecordingUsbDevice>(std::vector<TFakeUsbDevice>{{"1", "A"}});
  auto inner = std::make_shared<TRecordingUsbDevice>();
  TScopedUsbBackend first(outer);
  std::uint32_t count = 0;
  {
    TScopedUsbBackend second(inner);
    EXPECT_EQ(GetUsbBackend(), inner);
    // inner holds no devices, so its DeviceCount reports kUsbDeviceNotFound, which tells the two
    // backends apart.
    EXPECT_EQ(UsbDeviceCount(&count), kUsbDeviceNotFound);
  }
  // Leaving second's scope puts outer back, and each backend saw exactly one of the two
  // DeviceCount calls.
  EXPECT_EQ(GetUsbBackend(), outer);
  EXPECT_EQ(UsbDeviceCount(&count), kUsbSuccess);
  EXPECT_EQ(inner->Calls().size(), 1u);
  EXPECT_EQ(outer->Calls().size(), 1u);
}

}  // namespace
}  // namespace riradevir
