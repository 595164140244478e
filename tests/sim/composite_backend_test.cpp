/*
 * Tests the composite USB backend, which joins several backends into one device list. The devices
 * of the first part come first, then those of the next part, so unplugging a board shifts the
 * numbers of later ones. Open returns the composite's own handle, and each later call on that
 * handle is routed to the part that owns the board. DeviceListStamp changes on a change in any
 * part, and SetTimeouts is passed to every part. A part that fails to enumerate, or a null part,
 * leaves the other parts' boards in the list.
 */
#include "sim/composite_backend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "sim/virtual_backend.h"

namespace riradevir::sim {
namespace {

// Stands for a real backend that cannot enumerate at all.
class TBrokenBackend : public TVirtualUsbBackend {
 public:
  // Only enumeration fails here; every other call is inherited from the working virtual backend.
  UsbStatus DeviceCount(std::uint32_t& count) override {
    count = 0;
    return kUsbSystemError;
  }
};

class CompositeBackend : public ::testing::Test {
 protected:
  // This gives devices 0 and 1 from the first part and device 2 from the second part.
  CompositeBackend() {
    first_->AddBoard({.description = "real 0"});
    first_->AddBoard({.description = "real 1"});
    second_->AddBoard({.description = "virtual"});
  }

  std::string Description(std::uint32_t device) {
    std::string text;
    EXPECT_EQ(composite_.ProductString(device, kUsbDescriptionOption, text), kUsbSuccess);
    return text;
  }

  // Shared pointers let the test keep using each part after handing it to the composite.
  std::shared_ptr<TVirtualUsbBackend> first_ = std::make_shared<TVirtualUsbBackend>();
  std::shared_ptr<TVirtualUsbBackend> second_ = std::make_shared<TVirtualUsbBackend>();
  TCompositeUsbBackend composite_{{first_, second_}};
};

TEST_F(CompositeBackend, NumbersThePartsDevicesInOrder) {
  std::uint32_t count = 0;
  ASSERT_EQ(composite_.DeviceCount(count), kUsbSuccess);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(Description(0), "real 0");
  EXPECT_EQ(Description(2), "virtual");

  // With the second real board gone, the virtual board moves up to index 1 and index 2 no longer
  // exists.
  first_->Boards()[1]->Unplug();
  EXPECT_EQ(Description(1), "virtual");
  std::string text;
  EXPECT_EQ(composite_.ProductString(2, kUsbDescriptionOption, text), kUsbDeviceNotFound);
}

// Both parts number their handles alike; the composite's own handles keep them apart.
TEST_F(CompositeBackend, RoutesEachHandleToItsOwnBoard) {
  UsbHandle real = kInvalidUsbHandle;
  UsbHandle simulated = kInvalidUsbHandle;
  ASSERT_EQ(composite_.Open(0, real), kUsbSuccess);
  ASSERT_EQ(composite_.Open(2, simulated), kUsbSuccess);
  EXPECT_NE(real, simulated);

  // Sets register 0x0003 to 0x1234: address and value both go high byte first. Only the board
  // behind the simulated handle takes it.
  const std::uint8_t write[] = {0x20, 0x00, 0x03, 0x12, 0x34};
  std::uint32_t count = 0;
  ASSERT_EQ(composite_.Write(simulated, write, 5, count), kUsbSuccess);
  EXPECT_EQ(second_->Boards()[0]->Chip().Held(0x0003), 0x1234);
  EXPECT_EQ(first_->Boards()[0]->Chip().Held(0x0003), 0);

  const std::uint8_t read[] = {0x10, 0x00, 0x03};
  composite_.Write(simulated, read, 3, count);
  std::uint8_t queueStatus = 0;
  ASSERT_EQ(composite_.QueueStatus(simulated, count, queueStatus), kUsbSuccess);
  // The register read queues a two-byte reply, high byte first.
  EXPECT_EQ(count, 2u);
  std::uint8_t reply[2] = {};
  ASSERT_EQ(composite_.Read(simulated, reply, 2, count), kUsbSuccess);
  EXPECT_EQ(reply[0], 0x12);
  // Nothing written through one handle shows up on the other.
  EXPECT_EQ(composite_.Read(real, reply, 2, count), kUsbReadTimeout);

  ASSERT_EQ(composite_.Close(simulated), kUsbSuccess);
  EXPECT_EQ(composite_.Write(simulated, read, 3, count), kUsbInvalidHandle);
  EXPECT_EQ(composite_.Close(simulated), kUsbInvalidHandle);
  // Closing one composite handle leaves the other one working.
  EXPECT_EQ(composite_.Flush(real, true, true), kUsbSuccess);
}

TEST_F(CompositeBackend, AskingWhetherABoardIsGoneReachesItsOwnPartAndAnyArrivalShows) {
  UsbHandle real = kInvalidUsbHandle;
  UsbHandle simulated = kInvalidUsbHandle;
  ASSERT_EQ(composite_.Open(0, real), kUsbSuccess);
  ASSERT_EQ(composite_.Open(2, simulated), kUsbSuccess);
  const std::uint64_t before = composite_.DeviceListStamp();

  second_->Boards()[0]->Unplug();
  // The question is routed to the second part, whose board has just left the bus.
  EXPECT_TRUE(composite_.IsGone(simulated));
  EXPECT_FALSE(composite_.IsGone(real));
  const std::uint64_t unplugged = composite_.DeviceListStamp();
  EXPECT_NE(unplugged, before);

  first_->Boards()[1]->Unplug();
  // The board behind the real handle is still plugged, so the handle is not gone.
  EXPECT_FALSE(composite_.IsGone(real)) << "another board of the same part left";
  // A change in either part gives the composite a new stamp.
  EXPECT_NE(composite_.DeviceListStamp(), unplugged);
  EXPECT_FALSE(composite_.IsGone(0x7777)) << "a handle that is not open";
}

TEST_F(CompositeBackend, TimeoutsReachEveryPart) {
  EXPECT_EQ(composite_.SetTimeouts(500, 500), kUsbSuccess);
  EXPECT_EQ(first_->ReadTimeoutMs(), 500u);
  EXPECT_EQ(second_->ReadTimeoutMs(), 500u);
}

TEST(CompositeBackendParts, BrokenPartDoesNotHideTheOthers) {
  auto broken = std::make_shared<TBrokenBackend>();
  auto simulated = std::make_shared<TVirtualUsbBackend>();
  TCompositeUsbBackend composite({broken, simulated});
  std::uint32_t count = 0;
  // With no devices anywhere, the broken part's error is what gets reported.
  EXPECT_EQ(composite.DeviceCount(count), kUsbSystemError) << "nothing to list";
  simulated->AddBoard();
  // Once the other part has a board, the failing part no longer hides it. Index 0 then reaches
  // that board.
  ASSERT_EQ(composite.DeviceCount(count), kUsbSuccess);
  EXPECT_EQ(count, 1u);
  UsbHandle handle = kInvalidUsbHandle;
  EXPECT_EQ(composite.Open(0, handle), kUsbSuccess);

  // A null part is accepted, and with no plugged boards the result is device-not-found rather than
  // an error.
  TCompositeUsbBackend empty({simulated, nullptr});
  simulated->Boards()[0]->Unplug();
  EXPECT_EQ(empty.DeviceCount(count), kUsbDeviceNotFound);
}

}  // namespace
}  // namespace riradevir::sim
