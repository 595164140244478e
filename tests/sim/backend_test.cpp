/*
 * Tests the simulated USB backend, which lists only plugged boards. Boards are added with
 * AddBoard, plugged and unplugged, and enumerated by index in the order they were added. A handle
 * from Open serves one board until it is closed. Once that board leaves the bus, the handle fails
 * with an I/O error, even if the board comes back. Writes queue replies that Read and QueueStatus
 * drain, and DeviceListStamp gives a new value after every plug or unplug.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sim/virtual_backend.h"

namespace riradevir::sim {
namespace {

// Fetches one product string, and records a non-fatal failure if the status is not success. It
// returns whatever the text holds even then.
std::string Product(TUsbBackend& backend, std::uint32_t device, std::uint32_t option) {
  std::string text;
  EXPECT_EQ(backend.ProductString(device, option, text), kUsbSuccess);
  return text;
}

TEST(VirtualBackend, NoPluggedBoardMeansDeviceNotFound) {
  TVirtualUsbBackend backend;
  // Seeded with a nonzero value so the test also shows DeviceCount clears it when nothing is
  // found.
  std::uint32_t count = 7;
  EXPECT_EQ(backend.DeviceCount(count), kUsbDeviceNotFound);
  EXPECT_EQ(count, 0u);
  // A board that was added and then unplugged is not counted, so the list is still empty.
  backend.AddBoard()->Unplug();
  EXPECT_EQ(backend.DeviceCount(count), kUsbDeviceNotFound);
  UsbHandle handle = kInvalidUsbHandle;
  EXPECT_EQ(backend.Open(0, handle), kUsbDeviceNotFound);
}

TEST(VirtualBackend, ListsPluggedBoardsWithDescriptionAndSerial) {
  TVirtualUsbBackend backend;
  auto first = backend.AddBoard({.description = "A", .serialNumber = "S1"});
  // With signatureValid false the board starts in its bootloader, and its serial gets a trailing
  // "~", as checked below for index 1.
  auto second =
      backend.AddBoard({.description = "B", .serialNumber = "S2", .signatureValid = false});
  std::uint32_t count = 0;
  ASSERT_EQ(backend.DeviceCount(count), kUsbSuccess);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(Product(backend, 0, kUsbDescriptionOption), "A");
  EXPECT_EQ(Product(backend, 0, kUsbSerialNumberOption), "S1");
  EXPECT_EQ(Product(backend, 1, kUsbSerialNumberOption), "S2~");

  // Switching a running board to its bootloader adds the same "~" suffix to its serial.
  first->SwitchToBootloader();
  EXPECT_EQ(Product(backend, 0, kUsbSerialNumberOption), "S1~");
  first->Unplug();
  ASSERT_EQ(backend.DeviceCount(count), kUsbSuccess);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(Product(backend, 0, kUsbDescriptionOption), "B") << "the numbers close up";

  std::string text;
  // Index 1 now lies past the single plugged board. Option 2 is neither of the two named options,
  // so it is rejected as a bad parameter.
  EXPECT_EQ(backend.ProductString(1, kUsbDescriptionOption, text), kUsbDeviceNotFound);
  EXPECT_EQ(backend.ProductString(0, 2, text), kUsbInvalidParameter);
}

TEST(VirtualBackend, UnknownOrClosedHandleIsInvalid) {
  TVirtualUsbBackend backend;
  backend.AddBoard();
  UsbHandle handle = kInvalidUsbHandle;
  ASSERT_EQ(backend.Open(0, handle), kUsbSuccess);
  // Three cases follow: a handle that was closed, the invalid sentinel, and a value that was never
  // issued.
  ASSERT_EQ(backend.Close(handle), kUsbSuccess);

  const std::uint8_t packet[] = {0x51};
  std::uint8_t buffer[2];
  std::uint32_t count = 0;
  std::uint8_t queueStatus = 0;
  for (const UsbHandle h : {handle, kInvalidUsbHandle, UsbHandle{12345}}) {
    EXPECT_EQ(backend.Write(h, packet, 1, count), kUsbInvalidHandle);
    EXPECT_EQ(backend.Read(h, buffer, 2, count), kUsbInvalidHandle);
    EXPECT_EQ(backend.QueueStatus(h, count, queueStatus), kUsbInvalidHandle);
    EXPECT_EQ(backend.Flush(h, true, true), kUsbInvalidHandle);
    EXPECT_EQ(backend.Close(h), kUsbInvalidHandle);
  }
}

TEST(VirtualBackend, UnpluggedBoardFailsItsHandleUntilOpenedAgain) {
  TVirtualUsbBackend backend;
  auto board = backend.AddBoard();
  UsbHandle handle = kInvalidUsbHandle;
  ASSERT_EQ(backend.Open(0, handle), kUsbSuccess);
  // The handle stays known to the backend, so I/O on it reports a device failure rather than an
  // invalid handle.
  board->Unplug();

  const std::uint8_t packet[] = {0x51};
  std::uint32_t count = 0;
  std::uint8_t queueStatus = 0;
  EXPECT_EQ(backend.Write(handle, packet, 1, count), kUsbDeviceIoFailed);
  board->Plug();
  EXPECT_EQ(backend.Write(handle, packet, 1, count), kUsbDeviceIoFailed)
      << "a re-plugged board is a new device";
  EXPECT_EQ(backend.QueueStatus(handle, count, queueStatus), kUsbDeviceIoFailed);
  EXPECT_EQ(backend.Close(handle), kUsbSuccess) << "the stale handle is still released";

  // Index 0 is the re-plugged board again, and a fresh Open gives a working handle.
  ASSERT_EQ(backend.Open(0, handle), kUsbSuccess);
  EXPECT_EQ(backend.Write(handle, packet, 1, count), kUsbSuccess);
}

TEST(VirtualBackend, AHandleIsGoneOnceItsBoardLeavesTheBusEvenIfItComesBack) {
  TVirtualUsbBackend backend;
  auto board = backend.AddBoard();
  backend.AddBoard({.serialNumber = "VB000002"});
  UsbHandle handle = kInvalidUsbHandle;
  ASSERT_EQ(backend.Open(0, handle), kUsbSuccess);
  // Empties the board's transfer log, so the last check sees only what IsGone itself would send.
  board->ClearTransfers();
  EXPECT_FALSE(backend.IsGone(handle));
  // The second board is plugged but was never opened, and IsGone answers false for a handle it
  // does not know.
  EXPECT_FALSE(backend.IsGone(handle + 1)) << "a handle that is not open";
  board->Unplug();
  EXPECT_TRUE(backend.IsGone(handle));
  board->Plug();
  EXPECT_TRUE(backend.IsGone(handle)) << "a re-plugged board is a new device";
  EXPECT_TRUE(board->Transfers().empty()) << "asking sends nothing to the board";
  ASSERT_EQ(backend.Close(handle), kUsbSuccess);
  // After Close the handle is unknown, so it no longer counts as gone.
  EXPECT_FALSE(backend.IsGone(handle));
}

TEST(VirtualBackend, TheDeviceListStampChangesWithEveryPlugAndUnplug) {
  TVirtualUsbBackend backend;
  auto first = backend.AddBoard();
  auto second = backend.AddBoard({.serialNumber = "VB000002"});
  // Every stamp seen so far is kept, and each step must give one not seen before. This includes
  // re-plugging an already plugged board with the boot button held, and returning to a set of
  // boards that was seen earlier. So the stamp is not a count of boards.
  std::vector<std::uint64_t> stamps{backend.DeviceListStamp()};
  EXPECT_EQ(backend.DeviceListStamp(), stamps.back()) << "nothing happened";
  for (const auto& step : std::vector<std::function<void()>>{
           [&] { first->Unplug(); }, [&] { second->Unplug(); }, [&] { first->Plug(); },
           [&] { first->Plug(true); }, [&] { second->Plug(); }}) {
    step();
    const std::uint64_t stamp = backend.DeviceListStamp();
    // The step number in the message is the number of stamps gathered before this step.
    EXPECT_EQ(std::count(stamps.begin(), stamps.end(), stamp), 0) << "step " << stamps.size();
    stamps.push_back(stamp);
  }
}

TEST(VirtualBackend, AReplugPeriodTakesTheOpenedBoardOffTheBusAndBackAgain) {
  using namespace std::chrono_literals;
  TVirtualUsbBackend backend;
  auto board = backend.AddBoard({.replugPeriod = 60ms});
  // The sleep is longer than the replug period, yet a board that was never opened stays on the
  // bus.
  std::this_thread::sleep_for(80ms);
  std::uint32_t count = 0;
  EXPECT_EQ(backend.DeviceCount(count), kUsbSuccess) << "a board nobody opened stays";
  UsbHandle handle = kInvalidUsbHandle;
  ASSERT_EQ(backend.Open(0, handle), kUsbSuccess);
  EXPECT_FALSE(backend.IsGone(handle));
  // Once the board has been opened, a period later it is off the bus: its handle is gone and no
  // device is listed.
  std::this_thread::sleep_for(80ms);
  EXPECT_TRUE(backend.IsGone(handle));
  EXPECT_EQ(backend.DeviceCount(count), kUsbDeviceNotFound);
  // After another period the board is listed again, but the handle from before the replug stays
  // stale.
  std::this_thread::sleep_for(80ms);
  EXPECT_EQ(backend.DeviceCount(count), kUsbSuccess);
  EXPECT_TRUE(backend.IsGone(handle)) << "the old handle stays stale";
  EXPECT_EQ(backend.Close(handle), kUsbSuccess);
  ASSERT_EQ(backend.Open(0, handle), kUsbSuccess);
  EXPECT_FALSE(backend.IsGone(handle));
}

TEST(VirtualBackend, BoardServesOneHandleAtATime) {
  TVirtualUsbBackend backend;
  backend.AddBoard();
  backend.AddBoard();
  UsbHandle first = kInvalidUsbHandle;
  UsbHandle again = kInvalidUsbHandle;
  UsbHandle other = kInvalidUsbHandle;
  ASSERT_EQ(backend.Open(0, first), kUsbSuccess);
  // A second Open of a board that is already open is refused as an I/O failure, not as a missing
  // device.
  EXPECT_EQ(backend.Open(0, again), kUsbDeviceIoFailed);
  ASSERT_EQ(backend.Open(1, other), kUsbSuccess);
  EXPECT_NE(first, other);
  backend.Close(first);
  EXPECT_EQ(backend.Open(0, again), kUsbSuccess);
  // Closing frees the board, but the new handle gets a fresh value.
  EXPECT_NE(again, first) << "handles are not reused";
}

TEST(VirtualBackend, ReadTakesWhatIsQueuedUpToTheWantedCount) {
  TVirtualUsbBackend backend;
  backend.AddBoard();
  UsbHandle handle = kInvalidUsbHandle;
  ASSERT_EQ(backend.Open(0, handle), kUsbSuccess);
  std::uint32_t count = 0;
  std::uint8_t queueStatus = 0;
  std::uint8_t buffer[4] = {};

  // Reading an empty queue times out and reports zero bytes.
  EXPECT_EQ(backend.Read(handle, buffer, 2, count), kUsbReadTimeout);
  EXPECT_EQ(count, 0u);

  const std::uint8_t twoReads[] = {0x10, 0x00, 0x01};  // DEVID, twice
  // Each such write queues a two-byte reply, so two writes leave 4 bytes waiting.
  backend.Write(handle, twoReads, 3, count);
  backend.Write(handle, twoReads, 3, count);
  ASSERT_EQ(backend.QueueStatus(handle, count, queueStatus), kUsbSuccess);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(queueStatus, kUsbRxReady);
  // Read returns at most the wanted count: 3 of the 4 bytes first, then the 1 that is left.
  ASSERT_EQ(backend.Read(handle, buffer, 3, count), kUsbSuccess);
  EXPECT_EQ(count, 3u);
  ASSERT_EQ(backend.Read(handle, buffer, 3, count), kUsbSuccess);
  EXPECT_EQ(count, 1u);

  backend.Write(handle, twoReads, 3, count);
  // Flushing both directions drops the reply queued by the write just before it.
  ASSERT_EQ(backend.Flush(handle, true, true), kUsbSuccess);
  backend.QueueStatus(handle, count, queueStatus);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(queueStatus, kUsbRxEmpty);
}

TEST(VirtualBackend, TimeoutsAreKept) {
  TVirtualUsbBackend backend;
  // Timeouts are stored on the backend itself, so no board is needed to set or read them.
  EXPECT_EQ(backend.SetTimeouts(500, 700), kUsbSuccess);
  EXPECT_EQ(backend.ReadTimeoutMs(), 500u);
  EXPECT_EQ(backend.WriteTimeoutMs(), 700u);
}

}  // namespace
}  // namespace riradevir::sim
