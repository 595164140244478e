// Registers and fields on the board: the packets they send through the layer I/O to a
// recording USB device, what they keep when a transfer fails, and what they log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "eventlog/event_log.h"
#include "logic/board_context.h"
#include "logic/emulation_mode.h"
#include "logic/io_layer.h"
#include "logic/register.h"
#include "testing/process_state.h"
#include "testing/usb_fake.h"

namespace riradevir {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

using Packets = std::vector<TUsbPacket>;
constexpr int RW = AccessRead | AccessWrite;

// The log file is kept in Windows-1251.
std::string FromCp1251(const std::string& bytes) {
  // The output buffer allows three UTF-8 bytes per input byte, the most any CP1251 character
  // needs. The unused tail is cut off at the end.
  const iconv_t cd = iconv_open("UTF-8", "CP1251");
  std::string out(bytes.size() * 3, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* dst = out.data();
  std::size_t outLeft = out.size();
  iconv(cd, &in, &inLeft, &dst, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// Each test gets a fresh log file, a fake USB device holding one board, and layer I/O opened on
// that device with its call record cleared.
class RegisterIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the file name keeps concurrent runs of this binary off each other's log.
    // Any stale file is removed first.
    logPath_ = std::filesystem::temp_directory_path() /
               ("register_io_test_" + std::to_string(getpid()) + ".log");
    std::filesystem::remove(logPath_);
    ResetProcessState();
    InitEventLog("RiraDevir", "dest=file://" + logPath_.string());

    usb_ = std::make_shared<TRecordingUsbDevice>(std::vector<TFakeUsbDevice>{{"0001", "Board"}});
    backend_.emplace(usb_);
    // The fake answers a read (command 0x10) with boardValue_ and the bootloader query with nine
    // zero bytes. Every other packet gets an empty reply.
    usb_->SetResponder([this](const TUsbPacket& packet) -> TUsbPacket {
      if (packet == TUsbPacket{0x00}) return TUsbPacket(9, 0);  // the bootloader query
      if (!packet.empty() && packet[0] == 0x10) return boardValue_;
      return {};
    });
    // Layer I/O is rebuilt and opened once the fake backend is installed. ClearCalls then drops
    // the opening traffic, so each test sees only its own packets.
    ResetLayerIOForTests();
    GetLayerIO()->Open(0, kNormalMode);
    usb_->ClearCalls();
  }

  void TearDown() override {
    // Process state is reset while the fake backend is still installed; only then are the backend
    // and the log file removed.
    ResetProcessState();
    backend_.reset();
    std::filesystem::remove(logPath_);
  }

  std::string LogText() const {
    std::ifstream in(logPath_, std::ios::binary);
    return FromCp1251({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  }
  // A record of the register module at the given level prefix ("[WARN] ", "[ERROR] ").
  std::string Record(const std::string& level, const std::string& message) const {
    // This is the expected record text: the module tag, the level prefix, the message and a
    // newline. HasSubstr finds it anywhere in the log.
    return "..\\logic\\register.cp " + level + message + "\n";
  }

  std::filesystem::path logPath_;
  std::shared_ptr<TRecordingUsbDevice> usb_;
  std::optional<TScopedUsbBackend> backend_;
  // A register read returns these two bytes high byte first, so {0xAB, 0xCD} reads as 0xABCD.
  TUsbPacket boardValue_{0x00, 0x00};
};

// A board read sends the read command with the address high byte first and asks for two bytes
// back. A cached read then returns the same value without any USB call.
TEST_F(RegisterIoTest, ReadSendsTheAddressAndKeepsTheReply) {
  TRegisterImpl reg(0x1234, RW, &DefaultBoardContext());
  boardValue_ = {0xAB, 0xCD};
  EXPECT_EQ(reg.Read(false), 0xABCD);
  EXPECT_EQ(usb_->Writes(), (Packets{{0x10, 0x12, 0x34}}));
  ASSERT_EQ(usb_->Calls(UsbOp::Read).size(), 1U);
  EXPECT_EQ(usb_->Calls(UsbOp::Read)[0].wanted, 2U);

  usb_->ClearCalls();
  EXPECT_EQ(reg.Read(true), 0xABCD);
  EXPECT_THAT(usb_->Calls(), IsEmpty());
}

// The write command carries the address and then the value, high bytes first. The value is also
// kept for later cached reads.
TEST_F(RegisterIoTest, WriteSendsAddressAndValueWithoutReadingAReply) {
  TRegisterImpl reg(0x1234, RW, &DefaultBoardContext());
  reg.Write(0xABCD);
  EXPECT_EQ(usb_->Writes(), (Packets{{0x20, 0x12, 0x34, 0xAB, 0xCD}}));
  EXPECT_THAT(usb_->Calls(UsbOp::Read), IsEmpty());
  EXPECT_EQ(reg.Read(true), 0xABCD);
}

// A refused access returns 0, sends nothing and logs a warning. This includes a cached read of a
// write-only register.
TEST_F(RegisterIoTest, RefusedAccessWarnsAndSendsNothing) {
  struct Case {
    const char* what;
    int access;
    std::function<std::uint16_t(TRegisterImpl&)> action;
    const char* warning;
  };
  const Case cases[] = {
      {"write a read-only register", AccessRead,
       [](TRegisterImpl& r) {
         r.Write(0x5555);
         return std::uint16_t{0};
       },
       "Нельзя писать в этот регистр"},
      {"read a write-only register", AccessWrite, [](TRegisterImpl& r) { return r.Read(false); },
       "Нельзя читать из этого регистра"},
      {"cached read of a write-only register", AccessWrite,
       [](TRegisterImpl& r) { return r.Read(true); }, "Нельзя читать из этого регистра"},
  };
  boardValue_ = {0x12, 0x34};
  for (const auto& c : cases) {
    TRegisterImpl reg(0x0042, c.access, &DefaultBoardContext());
    EXPECT_EQ(c.action(reg), 0) << c.what;
    EXPECT_THAT(usb_->Calls(), IsEmpty()) << c.what;
    EXPECT_THAT(LogText(), HasSubstr(Record("[WARN] ", c.warning))) << c.what;
  }
  // A refused write stores nothing either, so the cached value of a new register stays 0.
  TRegisterImpl readOnly(0x0042, AccessRead, &DefaultBoardContext());
  readOnly.Write(0x5555);
  EXPECT_EQ(readOnly.Read(true), 0);  // nothing was stored either
}

TEST_F(RegisterIoTest, FieldReadTakesItsBitsFromOneBoardRead) {
  struct Case {
    TUsbPacket board;
    std::uint16_t low;
    std::uint16_t high;
    BitVector bits;
  };
  // Bits come least significant first. 0x0A50 shifted down by 4 is 0xA5, which reads from bit 4
  // upward as 1,0,1,0,0,1,0,1.
  const Case cases[] = {
      {{0x00, 0x18}, 3, 4, {true, true}},
      {{0x00, 0x08}, 3, 4, {true, false}},
      {{0x80, 0x00}, 15, 15, {true}},
      {{0x0A, 0x50}, 4, 11, {true, false, true, false, false, true, false, true}},
  };
  for (const auto& c : cases) {
    TRegisterImpl reg(0x0003, RW, &DefaultBoardContext());
    reg.AddField(1, c.low, c.high);
    boardValue_ = c.board;
    usb_->ClearCalls();
    // Each field read costs exactly one read command, and that read also refreshes the cached
    // register value.
    EXPECT_EQ(reg.GetField(1)->Read(), c.bits) << c.low << ".." << c.high;
    EXPECT_EQ(usb_->Writes(), (Packets{{0x10, 0x00, 0x03}}));
    EXPECT_EQ(reg.Read(true), c.board[0] << 8 | c.board[1]);  // the read refreshed the value
  }
}

// A field write composes onto the cached value without reading the board. It then writes the whole
// register once per bit, from low to high, even when a bit does not change.
TEST_F(RegisterIoTest, FieldWriteWritesTheRegisterOncePerBitInAscendingOrder) {
  TRegisterImpl reg(0x0003, RW, &DefaultBoardContext());
  reg.AddField(1, 4, 7);
  reg.Write(0x00F0);
  usb_->ClearCalls();

  reg.GetField(1)->Write(BitsFromUnsigned(1));  // 1, 0, 0, 0 into bits 4..7
  // Starting from 0x00F0: bit 4 stays 1 (0x00F0 is resent), then bit 5 clears (0x00D0), bit 6
  // clears (0x0090) and bit 7 clears (0x0010).
  EXPECT_EQ(usb_->Writes(), (Packets{{0x20, 0x00, 0x03, 0x00, 0xF0},
                                     {0x20, 0x00, 0x03, 0x00, 0xD0},
                                     {0x20, 0x00, 0x03, 0x00, 0x90},
                                     {0x20, 0x00, 0x03, 0x00, 0x10}}));
  EXPECT_THAT(usb_->Calls(UsbOp::Read), IsEmpty());
  EXPECT_EQ(reg.Read(true), 0x0010);
}

// 5 is three bits (1, 0, 1) while the field has two, so the write throws before any transfer.
TEST_F(RegisterIoTest, FieldWriteWiderThanTheFieldSendsNothing) {
  TRegisterImpl reg(0x0003, RW, &DefaultBoardContext());
  reg.AddField(1, 4, 5);
  EXPECT_THAT(
      [&] { reg.GetField(1)->Write(BitsFromUnsigned(5)); },
      ThrowsMessage<std::logic_error>(StrEq("Field error: value is too wide for given field")));
  EXPECT_THAT(usb_->Calls(), IsEmpty());
}

// On a write-only register the cached read is refused with a warning and returns 0. The field bit
// is therefore set on 0 rather than on the 0x0F00 last written, giving 0x0002.
TEST_F(RegisterIoTest, FieldWriteOnAWriteOnlyRegisterComposesOntoZero) {
  TRegisterImpl reg(0x0005, AccessWrite, &DefaultBoardContext());
  reg.AddField(27, 1);
  reg.Write(0x0F00);
  usb_->ClearCalls();

  reg.GetField(27)->Write({true});
  EXPECT_EQ(usb_->Writes(), (Packets{{0x20, 0x00, 0x05, 0x00, 0x02}}));
  EXPECT_THAT(LogText(), HasSubstr(Record("[WARN] ", "Нельзя читать из этого регистра")));
}

// Each case describes one way a transfer can fail. fault arranges the failure on the fake device
// or in the board reply, and action runs the register call that meets it.
struct TFailureCase {
  const char* name;
  std::function<void(TRecordingUsbDevice&, TUsbPacket& boardValue)> fault;
  std::function<void(TRegisterImpl&)> action;
  const char* message;  // nullptr: the text of the USB status
};

const TFailureCase kFailureCases[] = {
    {"ReadCommandRefused", [](auto& usb, auto&) { usb.FailNext(UsbOp::Write, kUsbWriteError); },
     [](TRegisterImpl& r) { r.Read(false); }, nullptr},
    {"ReadWithoutReply", [](auto& usb, auto&) { usb.FailNext(UsbOp::Read, kUsbReadTimeout); },
     [](TRegisterImpl& r) { r.Read(false); }, nullptr},
    {"WriteRefused", [](auto& usb, auto&) { usb.FailNext(UsbOp::Write, kUsbWriteError); },
     [](TRegisterImpl& r) { r.Write(0x2222); }, nullptr},
    {"OneByteReply", [](auto&, auto& board) { board = {0xAB}; },
     [](TRegisterImpl& r) { r.Read(false); }, "register value is not 2 bytes length"},
    {"ReadWithNoDeviceOpen", [](auto&, auto&) { GetLayerIO()->Close(); },
     [](TRegisterImpl& r) { r.Read(false); }, "Invalid handle"},
    {"WriteWithNoDeviceOpen", [](auto&, auto&) { GetLayerIO()->Close(); },
     [](TRegisterImpl& r) { r.Write(0x2222); }, "Invalid handle"},
};

class RegisterFailureTest : public RegisterIoTest,
                            public ::testing::WithParamInterface<TFailureCase> {};

// Writing 0x1111 first gives a known cached value, which no failed read or write may change. The
// failure must throw a logic_error, and its text must also be logged at error level.
TEST_P(RegisterFailureTest, IsLoggedAndKeepsTheStoredValue) {
  const auto& c = GetParam();
  TRegisterImpl reg(0x0042, RW, &DefaultBoardContext());
  reg.Write(0x1111);
  c.fault(*usb_, boardValue_);

  std::string message;
  try {
    c.action(reg);
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    message = e.what();
  }
  // With no fixed message, only a nonempty error text is required.
  if (c.message != nullptr) {
    EXPECT_EQ(message, c.message);
  }
  EXPECT_FALSE(message.empty());
  EXPECT_THAT(LogText(), HasSubstr(Record("[ERROR] ", message)));
  EXPECT_EQ(reg.Read(true), 0x1111);
}

// Each case's name becomes the name of its test.
INSTANTIATE_TEST_SUITE_P(Transfers, RegisterFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegisterIoTest, DemonstrationModeAnswersZeroWithoutUsb) {
  // Layer I/O is rebuilt after switching the mode, so that it opens in emulation mode.
  SetEmulationMode(true);
  ResetLayerIOForTests();
  GetLayerIO()->Open(0, kNormalMode);
  usb_->ClearCalls();

  TRegisterImpl reg(0x0042, RW, &DefaultBoardContext());
  // A write still fills the cache. A board read, however, answers 0 and overwrites the cache, all
  // without any USB call.
  reg.Write(0x1234);
  EXPECT_EQ(reg.Read(true), 0x1234);
  EXPECT_EQ(reg.Read(false), 0);
  EXPECT_EQ(reg.Read(true), 0);
  EXPECT_THAT(usb_->Calls(), IsEmpty());
}

}  // namespace
}  // namespace riradevir
