/*
 * Checks the bootloader operations of the firmware interface against a recording USB fake whose
 * replies come from a scripted bootloader, reached through the default board's link. SetUp
 * installs the bootloader's responder and opens one handle. Each table case calls NextCase to
 * clear what the previous case left and set its fault, then Run to call the operation with the CRC
 * preset. A fault sees each written packet and may return its own reply or arm a USB failure.
 * Cases compare the result, the exact packets written, the captured log lines and the CRC; PageCrc
 * is checked against a bitwise CRC-16/KERMIT.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic/FirmwareInterface.h"
#include "logic/board_context.h"
#include "logic/support/log_capture.h"
#include "logic/support/scripted_bootloader.h"
#include "logic/support/srec_files.h"
#include "logic/usb_device.h"
#include "logic/usb_link.h"
#include "testing/usb_fake.h"

namespace riradevir {
namespace {

using Logs = std::vector<std::string>;
using Packets = std::vector<TUsbPacket>;
using Fault = testing_fw::TScriptedBootloader::Fault;

// The recording fake, able to fail just the two-byte read that fetches a page CRC.
class TUsbDevice : public TRecordingUsbDevice {
 public:
  using TRecordingUsbDevice::TRecordingUsbDevice;
  // When set, every Read that asks for exactly two bytes fails with kUsbReadError; NextCase clears
  // it again.
  bool failCrcRead = false;
  UsbStatus Read(UsbHandle handle, std::uint8_t* buffer, std::uint32_t wanted,
                 std::uint32_t& got) override {
    if (failCrcRead && wanted == 2) return kUsbReadError;
    return TRecordingUsbDevice::Read(handle, buffer, wanted, got);
  }
};

// Answers `packet`'s first `prefix` bytes with `reply`.
Fault AnswerTo(TUsbPacket prefix, TUsbPacket reply) {
  // The lambda keeps its own copies of prefix and reply and ignores its int argument. A packet
  // shorter than the prefix never matches: AnswerTo({0x03, 0x01}, ...) answers Half(10, 1) but not
  // Half(10, 0), and every unmatched packet gets nullopt.
  return [prefix, reply](const TUsbPacket& packet, int) -> std::optional<TUsbPacket> {
    if (packet.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), packet.begin()))
      return reply;
    return std::nullopt;
  };
}

const std::vector<std::uint8_t>& Image() {
  // Built once on first use and shared by every test, so Half, kWrite10 and the PageCrc test see
  // the same bytes; 0xFC00 is 64512 bytes, exactly 126 pages of 512.
  static const auto image = testing_fw::PseudoRandomBytes(0xFC00, 5);
  return image;
}

TUsbPacket Half(int page, std::uint8_t half) {
  // The expected write of one half page is 0x03, the half index, then 256 image bytes. For page
  // 10, half 1, those bytes start at 10 * 512 + 256 = 5376, giving a 258-byte packet.
  TUsbPacket packet{0x03, half};
  const auto begin = Image().begin() + page * 512 + half * 256;
  packet.insert(packet.end(), begin, begin + 256);
  return packet;
}

const std::string kEraseWritten = "Written code for ErasePage command";
const std::string kHalfWritten = "Written code for WritePage command";
const std::string kAckChecked = "Checked queue for initial ack (WritePage)";
const std::string kAckRead = "Read status of initial ack (WritePage)";
const std::string kDoneChecked = "Checked queue again for write complete (WritePage)";
const std::string kDoneRead = "Read status again for write complete (WritePage)";
const std::string kCrcChecked = "Checked queue for CRC (WritePage)\n";
const std::string kCrcRead = "Read 2-byte CRC (WritePage)\n";

Logs Concat(std::initializer_list<Logs> parts) {
  Logs all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The default board's link, which the fake stands behind.
TUsbLink& Link() {
  return DefaultBoardContext().Link();
}

// An operation on the open handle; `crc` is WritePage's.
using Operation = std::function<bool(UsbHandle, std::uint16_t& crc)>;
const Operation kSetKeys = [](UsbHandle h, std::uint16_t&) {
  return SetFlashKeys(Link(), h, 0xA5, 0xF1);
};
const Operation kSetPage10 = [](UsbHandle h, std::uint16_t&) { return SetPage(Link(), h, 10); };
const Operation kErase62 = [](UsbHandle h, std::uint16_t&) { return ErasePage(Link(), h, 62); };
const Operation kWrite10 = [](UsbHandle h, std::uint16_t& crc) {
  return WritePage(Link(), h, Image(), 10, crc);
};
const Operation kSign = [](UsbHandle h, std::uint16_t&) { return WriteSignature(Link(), h); };

Operation OnInvalidHandle(Operation op) {
  return [op](UsbHandle, std::uint16_t& crc) { return op(kInvalidUsbHandle, crc); };
}

// Run stores this in crc_ before every operation, so a case can tell whether WritePage assigned a
// CRC; every refusing, silent and failing case expects it unchanged.
constexpr std::uint16_t kCrcPreset = 0xBEEF;

class BootloaderPackets : public ::testing::Test {
 public:  // the fault tables arrange the fixture from lambdas
  void SetUp() override {
    // The responder is installed before the open, and the open's own calls are then cleared so no
    // case counts them. An ASSERT failure here ends the test before any case runs.
    usb_->SetResponder(bootloader_.Responder());
    ASSERT_EQ(UsbOpen(0, &handle_), kUsbSuccess);
    usb_->ClearCalls();
  }

  // Runs `op` and returns its result; the packets and logs are read afterwards.
  bool Run(const Operation& op) {
    crc_ = kCrcPreset;
    return op(handle_, crc_);
  }

  // Between the cases of a table: no unread reply, fault, record or log line is left.
  void NextCase(Fault fault = {}) {
    // Flushes whatever the previous case left queued on the handle before clearing faults, call
    // records and the CRC flag. Without this, earlier writes and replies would leak into the next
    // case's expectations. An empty fault means the next case runs with no fault function.
    usb_->Flush(handle_, true, true);
    usb_->ClearFaults();
    usb_->ClearCalls();
    usb_->failCrcRead = false;
    bootloader_.fault = std::move(fault);
    log_.Clear();
  }

  // Declared before selected_, so the fake exists when the scoped backend is built from it;
  // members are initialised in declaration order.
  std::shared_ptr<TUsbDevice> usb_ =
      std::make_shared<TUsbDevice>(std::vector<TFakeUsbDevice>{{"0001~", "Board"}});
  TScopedUsbBackend selected_{usb_};
  testing_fw::TScriptedBootloader bootloader_;
  testing_fw::TLogCapture log_{"firmware_interface"};
  UsbHandle handle_ = kInvalidUsbHandle;
  std::uint16_t crc_ = kCrcPreset;
};

struct PacketCase {
  const char* name;
  Operation op;
  Fault fault;
  Packets writes;
  Logs logs;
};

TEST_F(BootloaderPackets, AnsweredPackets) {
  const Logs half = {kHalfWritten, kAckChecked, kAckRead, kDoneChecked, kDoneRead};
  // ErasePage writes {0x01, page} before {0x02}, and WritePage sets and erases its page before
  // both halves. The WritePage fault answers the second half with status bytes 0, 0 and CRC bytes
  // 0x12, 0x34. Per half, WritePage logs the write, then an acknowledgement check and read, then a
  // completion check and read.
  const PacketCase cases[] = {
      {"SetFlashKeys", kSetKeys, {}, {{0x06, 0xA5, 0xF1}}, {}},
      {"SetPage", kSetPage10, {}, {{0x01, 10}}, {}},
      {"ErasePage", kErase62, {}, {{0x01, 62}, {0x02}}, {kEraseWritten}},
      {"WriteSignature", kSign, {}, {{0x07, 0xAA, 0x55}}, {}},
      {"WritePage",
       kWrite10,
       AnswerTo({0x03, 0x01}, {0, 0, 0x12, 0x34}),
       {{0x01, 10}, {0x02}, Half(10, 0), Half(10, 1)},
       Concat({{kEraseWritten}, half, half, {kCrcChecked, kCrcRead}})},
  };
  for (const PacketCase& c : cases) {
    NextCase(c.fault);
    EXPECT_TRUE(Run(c.op)) << c.name;
    EXPECT_EQ(usb_->Writes(), c.writes) << c.name;
    EXPECT_EQ(log_.Messages(), c.logs) << c.name;
  }
  // the last case: the CRC reply, high byte first
  EXPECT_EQ(crc_, 0x1234);
}

TEST_F(BootloaderPackets, RefusingStatuses) {
  const Logs erase = {kEraseWritten};
  // Each fault puts a non-zero status where the operation looks, and the operation returns false
  // without sending anything further. The two WritePage half cases show the reply layout: byte 0
  // is the acknowledgement status (5 fails it, logged after kAckRead), and byte 1 is the
  // completion status (4 fails it after kDoneRead).
  const PacketCase cases[] = {
      {"keys", kSetKeys, AnswerTo({0x06}, {7}), {{0x06, 0xA5, 0xF1}}, {"[ERROR] Status = 7"}},
      {"set page",
       kSetPage10,
       AnswerTo({0x01}, {1}),
       {{0x01, 10}},
       {"[ERROR] Device Failed to Set Page"}},
      {"erase: page not set",
       kErase62,
       AnswerTo({0x01}, {1}),
       {{0x01, 62}},
       {"[ERROR] Device Failed to Set Page", "[ERROR] Error Setting Page"}},
      {"erase",
       kErase62,
       AnswerTo({0x02}, {2}),
       {{0x01, 62}, {0x02}},
       {kEraseWritten, "[ERROR] Device Failed to Erase Page"}},
      {"write: erase",
       kWrite10,
       AnswerTo({0x02}, {2}),
       {{0x01, 10}, {0x02}},
       {kEraseWritten, "[ERROR] Device Failed to Erase Page", "[ERROR] Error Erasing Page10"}},
      {"write: data of the first half",
       kWrite10,
       AnswerTo({0x03, 0x00}, {5, 0}),
       {{0x01, 10}, {0x02}, Half(10, 0)},
       {kEraseWritten, kHalfWritten, kAckChecked, kAckRead,
        "[ERROR] Device Failed to Init Data For Page"}},
      {"write: flash write of the second half",
       kWrite10,
       AnswerTo({0x03, 0x01}, {0, 4, 0, 0}),
       {{0x01, 10}, {0x02}, Half(10, 0), Half(10, 1)},
       {kEraseWritten, kHalfWritten, kAckChecked, kAckRead, kDoneChecked, kDoneRead, kHalfWritten,
        kAckChecked, kAckRead, kDoneChecked, kDoneRead, "[ERROR] Device Failed to Write Page"}},
      {"signature already written",
       kSign,
       AnswerTo({0x07}, {3}),
       {{0x07, 0xAA, 0x55}},
       {"[ERROR] Validation Signature should be erased before attempting to rewrite Signature"}},
      {"signature",
       kSign,
       AnswerTo({0x07}, {1}),
       {{0x07, 0xAA, 0x55}},
       {"[ERROR] Unknown error occured!"}},
  };
  for (const PacketCase& c : cases) {
    NextCase(c.fault);
    EXPECT_FALSE(Run(c.op)) << c.name;
    EXPECT_EQ(usb_->Writes(), c.writes) << c.name;
    EXPECT_EQ(log_.Messages(), c.logs) << c.name;
    EXPECT_EQ(crc_, kCrcPreset) << c.name;
  }
}

// A reply that does not come within the wait passes its step; only the CRC then stays
// unknown.
TEST_F(BootloaderPackets, MissingRepliesPass) {
  // With no replies at all, each simple operation still returns true, so a missing reply is not a
  // failure.
  usb_->SetSilent(true);
  for (const Operation& op : {kSetKeys, kSetPage10, kErase62, kSign}) EXPECT_TRUE(Run(op));

  struct Case {
    const char* name;
    Fault fault;
    Logs logs;
  };
  const Logs full = {kHalfWritten, kAckChecked, kAckRead, kDoneChecked, kDoneRead};
  // The silent case never reads an acknowledgement. With only byte 0 sent, completion is never
  // read. Two status bytes with no CRC, or one CRC byte short of two, log the CRC check but no CRC
  // read.
  const Case cases[] = {
      {"silent", {}, {kEraseWritten, kHalfWritten, kAckChecked, kHalfWritten, kAckChecked}},
      {"acknowledged, never written",
       AnswerTo({0x03}, {0}),
       {kEraseWritten, kHalfWritten, kAckChecked, kAckRead, kDoneChecked, kHalfWritten, kAckChecked,
        kAckRead, kDoneChecked}},
      {"no CRC", AnswerTo({0x03, 0x01}, {0, 0}),
       Concat({{kEraseWritten}, full, full, {kCrcChecked}})},
      {"one CRC byte", AnswerTo({0x03, 0x01}, {0, 0, 0x12}),
       Concat({{kEraseWritten}, full, full, {kCrcChecked}})},
  };
  for (const Case& c : cases) {
    NextCase(c.fault);
    // fault == nullptr tests the std::function for emptiness, so only the first case runs silent.
    usb_->SetSilent(c.fault == nullptr);
    EXPECT_TRUE(Run(kWrite10)) << c.name;
    EXPECT_EQ(crc_, kCrcPreset) << c.name;
    EXPECT_EQ(usb_->Writes().size(), 4u) << c.name;
    EXPECT_EQ(log_.Messages(), c.logs) << c.name;
  }
}

// A queue that answers at once must not make the wait spin a core: it is polled once per
// poll interval at most.
TEST_F(BootloaderPackets, WaitForASilentBoardSleepsBetweenPolls) {
  usb_->SetSilent(true);
  bool failed = false;
  EXPECT_FALSE(WaitForReply(Link(), handle_, 1, failed));
  EXPECT_FALSE(failed);
  // There is at most one QueueStatus call per poll interval over the whole wait; the + 1 leaves
  // room for one poll beyond the whole number of intervals. A timeout returns false and leaves
  // failed false.
  EXPECT_LE(usb_->Calls(UsbOp::QueueStatus).size(),
            static_cast<std::size_t>(kBootloaderReplyWait / kUsbQueuePollInterval) + 1);
}

TEST_F(BootloaderPackets, TransportFaults) {
  struct Case {
    const char* name;
    std::function<void(BootloaderPackets&)> arrange;
    Operation op;
    Logs logs;
    // This counts the writes the fake recorded; the write case expects 0, so a write that fails is
    // not recorded.
    std::size_t writes;
  };
  // With the invalid handle, WritePage logs the handle error and then its own errors for setting
  // and erasing the page, while writing nothing.
  const Case cases[] = {
      {"invalid handle",
       [](auto&) {},
       OnInvalidHandle(kSetKeys),
       {"[ERROR] Invalid Device Handle"},
       0},
      {"invalid handle on a page write",
       [](auto&) {},
       OnInvalidHandle(kWrite10),
       {"[ERROR] Invalid Device Handle", "[ERROR] Error Setting Page",
        "[ERROR] Error Erasing Page10"},
       0},
      {"write",
       [](auto& t) { t.usb_->FailNext(UsbOp::Write, kUsbWriteError); },
       kSetKeys,
       {"[ERROR] Error Sending Code"},
       0},
      {"write of a half",
       [](auto& t) {
         // The fault is used only for its side effect: seeing the erase packet arms a failure of
         // the next write, the first half, so 2 writes stay recorded. It captures the fixture by
         // reference.
         t.bootloader_.fault = [&t](const TUsbPacket& packet, int) -> std::optional<TUsbPacket> {
           if (packet[0] == 0x02) t.usb_->FailNext(UsbOp::Write, kUsbWriteError);
           return std::nullopt;
         };
       },
       kWrite10,
       {kEraseWritten, "[ERROR] Error Sending Code"},
       2},
      {"queue",
       [](auto& t) { t.usb_->FailAlways(UsbOp::QueueStatus, kUsbDeviceIoFailed); },
       kSetPage10,
       {"[ERROR] Error Checking Queue"},
       1},
      {"read",
       [](auto& t) { t.usb_->FailNext(UsbOp::Read, kUsbReadError); },
       kSign,
       {"[ERROR] Error Reading Data"},
       1},
      {"read of an acknowledgement",
       [](auto& t) {
         // Any 0x03 packet arms a failure of the next read, which is the first half's
         // acknowledgement read. Unlike the queue case below, this ends the page write after 3
         // writes.
         t.bootloader_.fault = [&t](const TUsbPacket& packet, int) -> std::optional<TUsbPacket> {
           if (packet[0] == 0x03) t.usb_->FailNext(UsbOp::Read, kUsbReadError);
           return std::nullopt;
         };
       },
       kWrite10,
       {kEraseWritten, kHalfWritten, kAckChecked, "[ERROR] Error Reading Data"},
       3},
      {"read of the CRC", [](auto& t) { t.usb_->failCrcRead = true; }, kWrite10,
       Concat({{kEraseWritten},
               {kHalfWritten, kAckChecked, kAckRead, kDoneChecked, kDoneRead},
               {kHalfWritten, kAckChecked, kAckRead, kDoneChecked, kDoneRead},
               {kCrcChecked, "[ERROR] Device Failed to read CRC at the end of page write"}}),
       4},
      // A queue failure ends the half but not the page: the second half is still sent.
      {"queue after the first half",
       [](auto& t) {
         // packet.size() > 1 guards the index. Only the first half (index 0) arms a failing queue
         // check; the second half is still written, 4 writes in all, and the operation still
         // returns false.
         t.bootloader_.fault = [&t](const TUsbPacket& packet, int) -> std::optional<TUsbPacket> {
           if (packet.size() > 1 && packet[0] == 0x03 && packet[1] == 0)
             t.usb_->FailNext(UsbOp::QueueStatus, kUsbDeviceIoFailed);
           return std::nullopt;
         };
       },
       kWrite10,
       {kEraseWritten, kHalfWritten, "[ERROR] Error Checking Queue", kAckChecked, kHalfWritten,
        kAckChecked},
       4},
  };
  for (const Case& c : cases) {
    NextCase();
    c.arrange(*this);
    EXPECT_FALSE(Run(c.op)) << c.name;
    EXPECT_EQ(log_.Messages(), c.logs) << c.name;
    EXPECT_EQ(usb_->Writes().size(), c.writes) << c.name;
    EXPECT_EQ(crc_, kCrcPreset) << c.name;
  }
}

// CRC-16/KERMIT written out bit by bit, to check the page CRC against.
std::uint16_t BitwiseKermit(const std::uint8_t* bytes, std::size_t count) {
  // This uses the reflected form 0x8408 of the polynomial 0x1021, a zero initial value and no
  // final xor, and handles each byte from its lowest bit.
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
  }
  return crc;
}

TEST(PageCrc, IsKermitOfTheWholePage) {
  const std::string check = "123456789";
  // 0x2189 is the standard CRC-16/KERMIT check value over "123456789", which proves the helper
  // before it serves as the reference.
  ASSERT_EQ(BitwiseKermit(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()),
            0x2189);

  std::vector<std::uint8_t> data = Image();
  // Page 10 (bytes 5120 to 5631) becomes all 0xFF, so its CRC is a fixed value that does not
  // depend on the pseudo-random image.
  std::fill(data.begin() + 10 * 512, data.begin() + 11 * 512, 0xFF);
  EXPECT_EQ(PageCrc(data, 10), 0x85FE);
  for (const std::uint32_t page : {0u, 9u, 11u, 125u})
    EXPECT_EQ(PageCrc(data, page), BitwiseKermit(data.data() + page * 512, 512)) << page;
  // Page 126 would start at byte 64512, the end of the image, so PageCrc throws std::out_of_range
  // instead of reading past it.
  EXPECT_THROW(PageCrc(data, 126), std::out_of_range);
}

}  // namespace
}  // namespace riradevir
