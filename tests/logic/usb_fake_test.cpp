/*
 * Checks TRecordingUsbDevice, the fake backend. It covers the device list and handles, and a
 * receive stream fed by queued replies and by a responder that answers each write. It also covers
 * one-shot and lasting faults, silence, reply limits, delays, flushing and call recording. The
 * fixture opens device 0 in its constructor, and its helpers all use that handle.
 */
#include "testing/usb_fake.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <variant>

namespace riradevir {
namespace {

using namespace std::chrono_literals;

// The bytes of one read, or its status when it fails.
using ReadResult = std::variant<TUsbPacket, UsbStatus>;

class RecordingUsbDeviceTest : public ::testing::Test {
 protected:
  RecordingUsbDeviceTest() : usb({{"0001", "Board"}, {"0002~", "Loader"}}) {
    EXPECT_EQ(usb.Open(0, handle), kUsbSuccess);
  }

  std::uint32_t Waiting() {
    std::uint32_t waiting = 0;
    std::uint8_t queue = 0;
    EXPECT_EQ(usb.QueueStatus(handle, waiting, queue), kUsbSuccess);
    // The flag must read kUsbRxReady exactly when bytes are waiting.
    EXPECT_EQ(queue, waiting > 0 ? kUsbRxReady : kUsbRxEmpty);
    return waiting;
  }

  ReadResult ReadUpTo(std::uint32_t wanted) {
    TUsbPacket bytes(wanted);
    std::uint32_t got = 0;
    const UsbStatus status = usb.Read(handle, bytes.data(), wanted, got);
    if (status != kUsbSuccess) return status;
    // The buffer is sized for the whole request first, then cut to what Read reported.
    bytes.resize(got);
    return bytes;
  }

  void Send(TUsbPacket packet) {
    std::uint32_t sent = 0;
    ASSERT_EQ(usb.Write(handle, packet.data(), static_cast<std::uint32_t>(packet.size()), sent),
              kUsbSuccess);
    ASSERT_EQ(sent, packet.size());
  }

  TRecordingUsbDevice usb;
  UsbHandle handle = kInvalidUsbHandle;
};

TEST_F(RecordingUsbDeviceTest, DeviceListAndHandles) {
  std::uint32_t count = 0;
  EXPECT_EQ(usb.DeviceCount(count), kUsbSuccess);
  EXPECT_EQ(count, 2u);
  std::string text;
  EXPECT_EQ(usb.ProductString(1, kUsbSerialNumberOption, text), kUsbSuccess);
  EXPECT_EQ(text, "0002~");
  EXPECT_EQ(usb.ProductString(1, kUsbDescriptionOption, text), kUsbSuccess);
  EXPECT_EQ(text, "Loader");
  // Option 2 is neither the serial number nor the description, and index 2 is past the two
  // devices.
  EXPECT_EQ(usb.ProductString(1, 2, text), kUsbInvalidParameter);
  EXPECT_EQ(usb.ProductString(2, kUsbDescriptionOption, text), kUsbDeviceNotFound);

  UsbHandle second = kInvalidUsbHandle;
  EXPECT_EQ(usb.Open(1, second), kUsbSuccess);
  EXPECT_NE(second, kInvalidUsbHandle);
  EXPECT_NE(second, handle);
  EXPECT_EQ(usb.Close(second), kUsbSuccess);
  // A closed handle is refused like any unknown one.
  EXPECT_EQ(usb.Close(second), kUsbInvalidHandle);
  EXPECT_EQ(usb.Flush(second, true, true), kUsbInvalidHandle);
  UsbHandle none = 5;
  EXPECT_EQ(usb.Open(2, none), kUsbDeviceNotFound);
  // A failed Open overwrites the caller's handle, here 5, with kInvalidUsbHandle.
  EXPECT_EQ(none, kInvalidUsbHandle);

  usb.SetDevices({});
  EXPECT_EQ(usb.DeviceCount(count), kUsbDeviceNotFound);
  EXPECT_EQ(count, 0u);
}

TEST_F(RecordingUsbDeviceTest, ReadTakesUpToTheWantedBytesInArrivalOrder) {
  usb.QueueReply({1, 2, 3});
  usb.QueueReply({4});
  EXPECT_EQ(Waiting(), 4u);
  EXPECT_EQ(ReadUpTo(2), ReadResult(TUsbPacket{1, 2}));
  // Queued replies form one byte stream: asking for 9 returns the 3 and the 4 from two replies,
  // and only what is left.
  EXPECT_EQ(ReadUpTo(9), ReadResult(TUsbPacket{3, 4}));
  // With nothing waiting, a read fails with kUsbReadTimeout until SetEmptyReadStatus changes that
  // status.
  EXPECT_EQ(ReadUpTo(2), ReadResult(kUsbReadTimeout));
  usb.SetEmptyReadStatus(kUsbSuccess);
  EXPECT_EQ(ReadUpTo(2), ReadResult(TUsbPacket{}));
  EXPECT_EQ(usb.ReadBytes(), (TUsbPacket{1, 2, 3, 4}));
}

TEST_F(RecordingUsbDeviceTest, ResponderAnswersEachWrite) {
  usb.SetResponder([this](const TUsbPacket& packet) {
    std::uint32_t count = 0;
    usb.DeviceCount(count);  // calling back in must not deadlock
    return TUsbPacket{static_cast<std::uint8_t>(packet[0] + 1)};
  });
  Send({0x10});
  Send({0x20, 0x00});
  // Both one-byte answers, 0x11 and 0x21, queue in write order and come out in one read.
  EXPECT_EQ(ReadUpTo(2), ReadResult(TUsbPacket{0x11, 0x21}));
  EXPECT_EQ(usb.Writes(), (std::vector<TUsbPacket>{{0x10}, {0x20, 0x00}}));
}

TEST_F(RecordingUsbDeviceTest, FailNextHitsOnceAndFailAlwaysUntilCleared) {
  int answered = 0;
  usb.SetResponder([&](const TUsbPacket&) {
    ++answered;
    return TUsbPacket{0};
  });
  usb.FailNext(UsbOp::Write, kUsbWriteTimeout);
  usb.FailNext(UsbOp::Write, kUsbWriteError);
  std::uint8_t byte = 7;
  std::uint32_t sent = 99;
  // The two FailNext calls queue up: the first write gets the time-out and the second the write
  // error. A failed write sets sent to 0.
  EXPECT_EQ(usb.Write(handle, &byte, 1, sent), kUsbWriteTimeout);
  EXPECT_EQ(sent, 0u);
  EXPECT_EQ(usb.Write(handle, &byte, 1, sent), kUsbWriteError);
  EXPECT_EQ(usb.Write(handle, &byte, 1, sent), kUsbSuccess);
  EXPECT_EQ(answered, 1) << "a failed write reached the device";
  // Writes() keeps only the write that succeeded, while Calls(UsbOp::Write) records all three.
  EXPECT_EQ(usb.Writes().size(), 1u);
  EXPECT_EQ(usb.Calls(UsbOp::Write).size(), 3u);

  usb.FailAlways(UsbOp::QueueStatus, kUsbDeviceIoFailed);
  std::uint32_t waiting = 0;
  std::uint8_t queue = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(usb.QueueStatus(handle, waiting, queue), kUsbDeviceIoFailed);
  }
  usb.ClearFaults();
  // After ClearFaults, the one-byte reply to the successful write is visible again.
  EXPECT_EQ(Waiting(), 1u);
}

TEST_F(RecordingUsbDeviceTest, SilenceAcceptsWritesAndNothingArrives) {
  usb.SetResponder([](const TUsbPacket&) { return TUsbPacket{0, 0}; });
  usb.SetSilent(true);
  Send({0x00});
  usb.QueueReply({1});
  // Silence hides both the responder's answer and the reply queued directly.
  EXPECT_EQ(Waiting(), 0u);
  EXPECT_EQ(ReadUpTo(2), ReadResult(kUsbReadTimeout));
  EXPECT_EQ(usb.Writes().size(), 1u);
}

TEST_F(RecordingUsbDeviceTest, ReplyLimitKeepsTheFirstBytes) {
  usb.SetResponder([](const TUsbPacket&) { return TUsbPacket{1, 2, 3, 4, 5, 6, 7, 8, 9}; });
  usb.SetReplyLimit(4);
  Send({0x00});
  // Of the nine-byte answer, only the first four bytes wait to be read.
  EXPECT_EQ(Waiting(), 4u);
  EXPECT_EQ(ReadUpTo(9), ReadResult(TUsbPacket{1, 2, 3, 4}));
}

TEST_F(RecordingUsbDeviceTest, DelayedReplyIsHiddenUntilItsTime) {
  usb.SetResponder([](const TUsbPacket&) { return TUsbPacket{0xAA}; });
  usb.SetReplyDelay(200ms);
  const auto start = TRecordingUsbDevice::Clock::now();
  Send({0x01});
  // The delay is taken when the write is made, so clearing it afterwards still leaves the 0xAA
  // answer 200 ms away.
  usb.SetReplyDelay(0ms);
  usb.QueueReply({0xBB});  // may not overtake the delayed one
  EXPECT_EQ(Waiting(), 0u);
  EXPECT_EQ(ReadUpTo(1), ReadResult(kUsbReadTimeout)) << "read waited without a time-out set";
  while (Waiting() == 0) std::this_thread::sleep_for(1ms);
  EXPECT_GE(TRecordingUsbDevice::Clock::now() - start, 200ms);
  // Once the delayed byte arrives, 0xBB, queued behind it, shows up too.
  EXPECT_EQ(Waiting(), 2u);
  EXPECT_EQ(ReadUpTo(2), ReadResult(TUsbPacket{0xAA, 0xBB}));
}

TEST_F(RecordingUsbDeviceTest, ReadWaitsForADelayedReplyWithinItsTimeout) {
  usb.SetTimeouts(500, 500);
  usb.QueueReply({0x42}, 30ms);
  const auto start = TRecordingUsbDevice::Clock::now();
  // With a 500 ms read time-out, the read waits out the 30 ms delay.
  EXPECT_EQ(ReadUpTo(2), ReadResult(TUsbPacket{0x42}));
  EXPECT_GE(TRecordingUsbDevice::Clock::now() - start, 30ms);

  usb.QueueReply({0x43}, 10s);
  const auto before = TRecordingUsbDevice::Clock::now();
  // A reply 10 s away lies beyond the 500 ms time-out, so the read gives up with kUsbReadTimeout.
  EXPECT_EQ(ReadUpTo(2), ReadResult(kUsbReadTimeout));
  EXPECT_LT(TRecordingUsbDevice::Clock::now() - before, 1s) << "slept for a reply out of reach";
}

TEST_F(RecordingUsbDeviceTest, FlushEmptiesTheReceiveBuffer) {
  usb.QueueReply({1, 2});
  usb.QueueReply({3}, 10s);
  // With the second flag false, all three queued bytes stay, the delayed one included; with it
  // set, they are all dropped.
  EXPECT_EQ(usb.Flush(handle, true, false), kUsbSuccess);
  EXPECT_EQ(usb.PendingBytes(), 3u);
  EXPECT_EQ(usb.Flush(handle, true, true), kUsbSuccess);
  EXPECT_EQ(usb.PendingBytes(), 0u);
}

TEST_F(RecordingUsbDeviceTest, RecordsArgumentsAndCanBeCleared) {
  // ClearCalls drops the fixture's Open, so only the two calls below remain.
  usb.ClearCalls();
  usb.SetTimeouts(500, 250);
  ReadUpTo(2);
  const auto calls = usb.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, UsbOp::SetTimeouts);
  EXPECT_EQ(calls[0].readTimeoutMs, 500u);
  EXPECT_EQ(calls[0].writeTimeoutMs, 250u);
  EXPECT_EQ(calls[1].op, UsbOp::Read);
  EXPECT_EQ(calls[1].handle, handle);
  EXPECT_EQ(calls[1].wanted, 2u);
  // Nothing was queued, so the recorded Read carries kUsbReadTimeout.
  EXPECT_EQ(calls[1].status, kUsbReadTimeout);
}

}  // namespace
}  // namespace riradevir
