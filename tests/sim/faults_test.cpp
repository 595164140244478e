/*
 * Tests the fault and timing settings of a simulated board through TBoardLink, which holds the
 * backend, the board and an open handle. Fault settings change how the board answers: silent,
 * shortened or lengthened replies, or vanishing after some transfers. The board still acts on
 * every packet it receives. Timing settings delay replies, or make a read wait out its timeout.
 * These are checked against what Read and QueueStatus report and against elapsed time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "sim/support/board_link.h"

namespace riradevir::sim {
namespace {

using testing::TBoardLink;
using namespace std::chrono_literals;

// Reading register 0x0001 normally answers 0x0A51 in two bytes. A change of -1 drops the last
// byte, -5 cuts the reply to nothing rather than failing, and +1 appends 0xEE.
TEST(Faults, ReplyLengthFaultsShapeEveryReply) {
  const struct {
    TFaults faults;
    TBytes reply;
  } cases[] = {
      {{}, {0x0A, 0x51}},
      {{.silent = true}, {}},
      {{.replyLengthChange = -1}, {0x0A}},
      {{.replyLengthChange = -5}, {}},
      {{.replyLengthChange = 1}, {0x0A, 0x51, 0xEE}},
  };
  for (const auto& c : cases) {
    // A fresh link for each case keeps one case's faults from reaching the next.
    TBoardLink link;
    link.Board().SetFaults(c.faults);
    EXPECT_EQ(link.Exchange({0x10, 0x00, 0x01}), c.reply);
  }
}

TEST(Faults, SilentBoardStillActsOnPackets) {
  TBoardLink link;
  link.Board().SetFaults({.silent = true});
  // The write is carried out even though the board sends no reply, as the held register value
  // shows.
  link.WriteRegister(0x0003, 0x3000);
  link.Send({0x10, 0x00, 0x03});
  EXPECT_EQ(link.Board().Chip().Held(0x0003), 0x3000);
  EXPECT_EQ(link.Board().Transfers().back().note, "not sent: silent");
  std::uint8_t buffer[2];
  std::uint32_t got = 0;
  EXPECT_EQ(link.Backend().Read(link.Handle(), buffer, 2, got), kUsbReadTimeout);
}

// A register exchange is a write and a read: vanishing after one transfer loses the reply.
TEST(Faults, BoardVanishesAfterTheGivenNumberOfTransfers) {
  TBoardLink link;
  link.Board().SetFaults({.vanishAfterTransfers = 1});
  const std::uint8_t read[] = {0x10, 0x00, 0x01};
  std::uint8_t buffer[2];
  std::uint32_t count = 0;
  // The write is the one allowed transfer, so the board leaves the bus before the read.
  EXPECT_EQ(link.Backend().Write(link.Handle(), read, 3, count), kUsbSuccess);
  EXPECT_EQ(link.Backend().Read(link.Handle(), buffer, 2, count), kUsbDeviceIoFailed);
  EXPECT_FALSE(link.Board().IsPlugged());
  EXPECT_EQ(link.Backend().DeviceCount(count), kUsbDeviceNotFound);

  // The old handle is stale after a replug, so the link opens a new one.
  link.Board().Plug();
  link.Reopen();
  EXPECT_EQ(link.ReadRegister(0x0001), 0x0A51) << "the fault went with the board";
}

TEST(Faults, DelayedReplyIsInvisibleUntilItArrivesAndReadWaitsForIt) {
  TBoardLink link;
  // The reply is held back for 30 ms, so it is not in the queue right after sending.
  link.Board().SetTiming({.transferDelay = 30ms});
  const auto start = std::chrono::steady_clock::now();
  link.Send({0x10, 0x00, 0x01});
  std::uint32_t waiting = 0;
  std::uint8_t queueStatus = 0;
  link.Backend().QueueStatus(link.Handle(), waiting, queueStatus);
  EXPECT_EQ(waiting, 0u);

  std::uint8_t buffer[2];
  std::uint32_t got = 0;
  // Read waits for the delayed reply within the default timeout instead of timing out at once.
  EXPECT_EQ(link.Backend().Read(link.Handle(), buffer, 2, got), kUsbSuccess);
  EXPECT_EQ(got, 2u);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

// As on the real link, asking for the queue waits up to one poll for a reply on its way, so
// that polling for a late reply sleeps instead of spinning.
TEST(Faults, QueueStatusWaitsOnePollForAReplyOnItsWay) {
  TBoardLink link;
  link.Board().SetTiming({.transferDelay = 5ms});
  const auto start = std::chrono::steady_clock::now();
  link.Send({0x10, 0x00, 0x01});
  std::uint32_t waiting = 0;
  std::uint8_t queueStatus = 0;
  int polls = 0;
  // The cap of 1000 polls keeps the loop finite. Since each poll waits up to one interval, a 5 ms
  // delay should take no more polls than the bound below.
  while (waiting < 2 && polls < 1000) {
    ASSERT_EQ(link.Backend().QueueStatus(link.Handle(), waiting, queueStatus), kUsbSuccess);
    ++polls;
  }
  EXPECT_EQ(waiting, 2u);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 5ms);
  EXPECT_LE(polls, 5ms / kUsbQueuePollInterval + 1);
}

TEST(Faults, ReplyLaterThanTheReadTimeoutIsATimeout) {
  TBoardLink link;
  // A 10 ms read timeout against a 200 ms delay: Read must give up long before the reply arrives.
  link.Backend().SetTimeouts(10, 10);
  link.Board().SetTiming({.transferDelay = 200ms});
  link.Send({0x10, 0x00, 0x01});
  std::uint8_t buffer[2];
  std::uint32_t got = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(link.Backend().Read(link.Handle(), buffer, 2, got), kUsbReadTimeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 150ms);
}

TEST(Faults, WaitingOutTheTimeoutTakesTheTimeout) {
  TBoardLink link;
  link.Backend().SetTimeouts(20, 20);
  // With this setting a read that finds nothing spends at least the read timeout before reporting
  // it.
  link.Board().SetTiming({.waitOutReadTimeout = true});
  std::uint8_t buffer[2];
  std::uint32_t got = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(link.Backend().Read(link.Handle(), buffer, 2, got), kUsbReadTimeout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
}

// The erase status comes a flash operation later than a plain status, and replies keep
// their order.
TEST(Faults, FlashOperationsAddTheirDelay) {
  // The board starts in its bootloader, so flash commands are answered. The key pair is set first
  // so the erase gets a plain status.
  TBoardLink link({.signatureValid = false});
  link.Board().SetTiming({.flashDelay = 40ms});
  ASSERT_EQ(link.Exchange({0x06, 0xA5, 0xF1}), TBytes{0});
  link.Send({0x01, 20});
  link.Send({0x02});
  link.Send({0x01, 21});
  std::uint32_t waiting = 0;
  std::uint8_t queueStatus = 0;
  // Only the first page selection has answered. The erase status waits the flash delay, and the
  // next status is queued behind it.
  link.Backend().QueueStatus(link.Handle(), waiting, queueStatus);
  EXPECT_EQ(waiting, 1u) << "only the first set-page status";
  std::uint8_t buffer[3];
  std::uint32_t got = 0;
  ASSERT_EQ(link.Backend().Read(link.Handle(), buffer, 3, got), kUsbSuccess);
  EXPECT_EQ(got, 1u);
  ASSERT_EQ(link.Backend().Read(link.Handle(), buffer, 3, got), kUsbSuccess);
  // Once the erase status arrives, the status queued behind it comes in the same read.
  EXPECT_EQ(got, 2u) << "the erase status and the next one, together";
}

}  // namespace
}  // namespace riradevir::sim
