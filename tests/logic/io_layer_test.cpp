/*
 * Exercises the shared USB I/O layer against a recording fake backend: listing boards by mode,
 * opening with timeouts, the flush and bootloader-information query done by Open, packet exchange,
 * closing, and an emulation mode that makes no USB calls. The fixture builds its members in
 * declaration order, a fresh process state first, then the fake with three boards, the scoped
 * backend holding it and a temporary log, and SetUp only then takes the layer. Tests steer the
 * fake through responders, injected faults, reply delays and length limits, then compare the
 * recorded calls and log lines. Where a case needs a blank device record, the singleton is reset
 * first.
 */
#include "logic/io_layer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/error_of.h"
#include "logic/emulation_mode.h"
#include "logic/support/temp_log.h"
#include "testing/process_state.h"
#include "testing/usb_fake.h"

namespace riradevir {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

using testing::ErrorOf;

// The fake returns these nine bytes to the information query. The tests below show the first six
// landing in reserved, 0x55 then 0xAA forming signature 0x55AA (high byte first), and 0x83
// becoming deviceCode.
const TUsbPacket kInfoReply{1, 2, 3, 4, 5, 6, 0x55, 0xAA, 0x83};

class LayerIOTest : public ::testing::Test {
 protected:
  void SetUp() override { layer = GetLayerIO(); }

  TFreshProcessState fresh;  // first made, last gone: around the log and the backend
  // The second board is listed only in bootloader mode. The third has an empty serial number yet
  // is still listed in normal mode at enumeration index 2.
  std::shared_ptr<TRecordingUsbDevice> usb =
      std::make_shared<TRecordingUsbDevice>(std::vector<TFakeUsbDevice>{
          {"SN0001", "Плата 1"}, {"SN0002~", "Плата 2 (загрузчик)"}, {"", "Плата 3"}});
  TScopedUsbBackend selected{usb};
  testing::TTempLog log;
  std::shared_ptr<TLayerIO> layer;
};

// GetLayerIO hands back the same shared instance on every call until the instance is reset.
TEST_F(LayerIOTest, AccessorKeepsOneInstance) {
  EXPECT_EQ(GetLayerIO(), layer);
}

// List filters by mode, but deviceNumber keeps the index in the full enumeration. "Плата 3" is
// second in the normal list yet carries number 2, and the bootloader board carries 1. An unknown
// mode such as 3 yields an empty list, not an error.
TEST_F(LayerIOTest, ListsEachKindWithItsEnumerationNumbers) {
  EXPECT_THAT(layer->List(kNormalMode), ElementsAre("Плата 1", "Плата 3"));
  EXPECT_THAT(layer->List(kBootloaderMode), ElementsAre("Плата 2 (загрузчик)"));
  EXPECT_TRUE(layer->List(3).empty());

  // The entry the user picks must open that very board.
  const auto normal = layer->ListDevices(kNormalMode);
  ASSERT_EQ(normal.size(), 2u);
  EXPECT_EQ(normal[1].name, "Плата 3");
  EXPECT_EQ(normal[1].deviceNumber, 2u);
  const auto boot = layer->ListDevices(kBootloaderMode);
  ASSERT_EQ(boot.size(), 1u);
  EXPECT_EQ(boot[0].deviceNumber, 1u);

  // The count logged covers all three enumerated boards, not only those of the requested mode.
  EXPECT_TRUE(log.Contains("Читаем лист девайсов"));
  EXPECT_TRUE(log.Contains("Нашли 3 девайс(ов)"));
}

TEST_F(LayerIOTest, ListWithoutBoardsFails) {
  usb->SetDevices({});
  // An empty enumeration is raised as "Device not found" rather than returned as an empty list.
  EXPECT_EQ(ErrorOf([&] { layer->List(kNormalMode); }), "Device not found");
}

TEST_F(LayerIOTest, OpenFlushesAndQueriesTheBootloader) {
  usb->SetResponder([](const TUsbPacket& packet) {
    // Only the single-byte 0x00 packet, the query Open sends, gets the information reply. Any
    // other packet gets nothing.
    return packet == TUsbPacket{0x00} ? kInfoReply : TUsbPacket{};
  });
  // SetTimeouts comes before Open and is applied to both directions when the device opens, as the
  // two timeout checks show.
  layer->SetTimeouts(500);
  layer->Open(1, kBootloaderMode);

  EXPECT_TRUE(layer->IsOpen());
  EXPECT_EQ(layer->GetMode(), kBootloaderMode);
  EXPECT_NE(layer->GetHandle(), kInvalidUsbHandle);
  EXPECT_EQ(usb->ReadTimeoutMs(), 500u);
  EXPECT_EQ(usb->WriteTimeoutMs(), 500u);
  const auto opens = usb->Calls(UsbOp::Open);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].device, 1u);
  const auto flushes = usb->Calls(UsbOp::Flush);
  ASSERT_EQ(flushes.size(), 1u);
  // Open makes one flush that clears both transmit and receive, and then writes the query packet.
  EXPECT_TRUE(flushes[0].transmit && flushes[0].receive);
  EXPECT_THAT(usb->Writes(), ElementsAre(TUsbPacket{0x00}));

  const auto& info = layer->GetDeviceInfo();
  EXPECT_THAT(info.reserved, ElementsAre(1, 2, 3, 4, 5, 6));
  EXPECT_EQ(info.signature, 0x55AA);
  EXPECT_EQ(info.deviceCode, 0x83);
  EXPECT_TRUE(log.Contains("Ставим таймаут на чтение/запись: 500"));
  EXPECT_TRUE(log.Contains("Открываем девайс"));
}

// A reply delayed by 180 ms, cut to 8 of its 9 bytes, or absent does not fail Open. The device
// record keeps the 0x42 planted before the open.
TEST_F(LayerIOTest, InformationQueryKeepsTheRecordWhenTheReplyIsLateOrMissing) {
  struct Case {
    const char* name;
    std::chrono::milliseconds delay;
    std::optional<std::size_t> limit;
  };
  for (const Case& c :
       {Case{"late", 180ms, std::nullopt}, Case{"short", 0ms, 8}, Case{"missing", 0ms, 0}}) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new layer, so the record into which 0x42 is planted carries nothing
    // from a previous case.
    ResetLayerIOForTests();
    auto fresh = GetLayerIO();
    fresh->GetDeviceInfo().deviceCode = 0x42;
    usb->ClearFaults();
    usb->SetReplyDelay(c.delay);
    usb->SetReplyLimit(c.limit);
    usb->SetResponder([](const TUsbPacket&) { return kInfoReply; });

    const auto started = std::chrono::steady_clock::now();
    fresh->Open(0, kNormalMode);
    const auto waited = std::chrono::steady_clock::now() - started;

    EXPECT_TRUE(fresh->IsOpen());
    EXPECT_EQ(fresh->GetDeviceInfo().deviceCode, 0x42);
    // Whichever way the reply fails, the open takes at least 100 ms and less than a second.
    EXPECT_GE(waited, 100ms);
    EXPECT_LT(waited, 1s);
    fresh->Close();
  }
}

// Each failing step of the query raises its own message and logs an English line, and the layer
// stays closed.
TEST_F(LayerIOTest, InformationQueryFailuresRaiseTheirMessages) {
  struct Case {
    UsbOp op;
    const char* message;
    const char* logged;
  };
  const Case cases[] = {
      {UsbOp::Write, "Ошибка отправки кода.", "Error Sending Code"},
      {UsbOp::QueueStatus, "Ошибка проверки очереди.", "Error Checking Queue"},
      {UsbOp::Read, "Ошибка чтения данных.", "Error Reading Data"},
  };
  usb->SetResponder([](const TUsbPacket&) { return kInfoReply; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    usb->ClearFaults();
    usb->FailNext(c.op, kUsbDeviceIoFailed);
    EXPECT_EQ(ErrorOf([&] { layer->Open(0, kNormalMode); }), c.message);
    EXPECT_FALSE(layer->IsOpen());
    EXPECT_TRUE(log.Contains(c.logged));
    layer->Close();
  }
  // Without a handle nothing is sent.
  usb->ClearCalls();
  TBootloaderInfo info;
  // Without an open handle, GetBootloaderInfo raises before writing anything.
  EXPECT_EQ(ErrorOf([&] { layer->GetBootloaderInfo(info); }), "Некорректный хендл устройства.");
  EXPECT_TRUE(log.Contains("Invalid Device Handle"));
  EXPECT_TRUE(usb->Writes().empty());
}

// A failed open leaves the handle invalid as well as the layer closed.
TEST_F(LayerIOTest, FailedOpenLeavesTheLayerClosed) {
  usb->FailNext(UsbOp::Open, kUsbDeviceNotFound);
  EXPECT_EQ(ErrorOf([&] { layer->Open(7, kNormalMode); }), "Device not found");
  EXPECT_FALSE(layer->IsOpen());
  EXPECT_EQ(layer->GetHandle(), kInvalidUsbHandle);
}

// Before any open, both directions raise "Invalid handle". In bootloader mode both raise "Write
// error", so packets pass only in normal mode.
TEST_F(LayerIOTest, ExchangesPacketsOnlyWhileOpenInNormalMode) {
  EXPECT_EQ(ErrorOf([&] { layer->Read(); }), "Invalid handle");
  EXPECT_EQ(ErrorOf([&] { layer->Write(MakeReadRegisterCommand(2)); }), "Invalid handle");

  layer->Open(1, kBootloaderMode);
  EXPECT_EQ(ErrorOf([&] { layer->Read(); }), "Write error");
  EXPECT_EQ(ErrorOf([&] { layer->Write(MakeReadRegisterCommand(2)); }), "Write error");
  layer->Close();

  layer->Open(0, kNormalMode);
  usb->ClearCalls();
  // A register-read command is 0x10 followed by the address, high byte first. The following read
  // asks for 2 bytes, the length of a register reply.
  layer->Write(MakeReadRegisterCommand(0x1001));
  usb->QueueReply({0xAB, 0xCD});
  EXPECT_THAT(layer->Read(), ElementsAre(0xAB, 0xCD));
  EXPECT_THAT(usb->Writes(), ElementsAre(TUsbPacket{0x10, 0x10, 0x01}));
  EXPECT_EQ(usb->Calls(UsbOp::Read).at(0).wanted, 2u);

  // One byte is what arrived; the reply check decides what that means.
  usb->QueueReply({0x01});
  EXPECT_THAT(layer->Read(), ElementsAre(0x01));
  // Once the queued bytes are used up, a read with nothing arriving raises "Read timeout".
  EXPECT_EQ(ErrorOf([&] { layer->Read(); }), "Read timeout");

  // Each packet is logged as W or R and then upper-case hex bytes, each followed by a space, with
  // a newline at the end.
  EXPECT_TRUE(log.Contains("W 10 10 01 \n"));
  EXPECT_TRUE(log.Contains("R AB CD \n"));
  EXPECT_TRUE(log.Contains("R 01 \n"));
}

// Keeps only the operation of each recorded call, in order, so call sequences can be compared as
// lists.
std::vector<UsbOp> Ops(const std::vector<TUsbCall>& calls) {
  std::vector<UsbOp> ops;
  for (const auto& call : calls) ops.push_back(call.op);
  return ops;
}

// Counts log lines about discarding received data and checks that each is a warning tagged with
// the layer's source. Callers compare counts taken before and after, not absolute values.
std::size_t ResyncLines(const testing::TTempLog& log) {
  std::size_t count = 0;
  for (const auto& line : log.Lines()) {
    if (line.find("Сбрасываем приём") == std::string::npos) continue;
    EXPECT_THAT(line, HasSubstr("..\\logic\\io_layer.cp [WARN] "));
    ++count;
  }
  return count;
}

// Answers the query with kInfoReply and any packet starting with 0x10 with 0x01 0x05. Everything
// else, write commands included, gets no reply.
TUsbPacket AnswerRegisterReads(const TUsbPacket& packet) {
  if (packet == TUsbPacket{0x00}) return kInfoReply;
  return packet.at(0) == 0x10 ? TUsbPacket{0x01, 0x05} : TUsbPacket{};
}

// In step, a command the board answers costs one queue-status call and nothing else; one it
// does not answer costs nothing extra.
TEST_F(LayerIOTest, GoodPathAddsOneQueueStatusPerAnsweredCommand) {
  usb->SetResponder(AnswerRegisterReads);
  layer->Open(0, kNormalMode);
  usb->ClearCalls();
  layer->Write(MakeWriteRegisterCommand(2, 5));
  // A command that gets no reply costs only its write.
  EXPECT_THAT(Ops(usb->Calls()), ElementsAre(UsbOp::Write));
  usb->ClearCalls();
  layer->Write(MakeReadRegisterCommand(2));
  EXPECT_THAT(layer->Read(), ElementsAre(0x01, 0x05));
  // The answered read command adds one QueueStatus before its write, which is where leftover bytes
  // would be found.
  EXPECT_THAT(Ops(usb->Calls()), ElementsAre(UsbOp::QueueStatus, UsbOp::Write, UsbOp::Read));
  EXPECT_EQ(ResyncLines(log), 0u);
}

// A late, short or oversized reply belongs to the read that asked for it: the receive side is
// flushed after a read that timed out or got the wrong length, and before the next answered
// command whatever is still left over is discarded, so the next read gets its own reply. Each
// fault is logged once.
TEST_F(LayerIOTest, ReadsAskForTheLengthTheCommandIsAnsweredWith) {
  // A read waits for every byte it asks for: a one-byte answer asked for as two would cost
  // the whole read time-out on a real link.
  usb->SetResponder([](const TUsbPacket& packet) {
    // Register reads get two bytes back and every other command gets one.
    return packet[0] == 0x10 ? TUsbPacket{0x01, 0x02} : TUsbPacket{0x01};
  });
  layer->Open(0, kNormalMode);
  struct Case {
    TCommand (*command)();
    std::uint32_t wanted;
  };
  const Case cases[] = {
      {[] { return MakeReadRegisterCommand(2); }, 2},
      {MakeGetDdsControlCommand, 1},
      {MakeGetTransferMethodCommand, 1},
  };
  for (const Case& c : cases) {
    usb->ClearCalls();
    layer->Write(c.command());
    layer->Read();
    ASSERT_FALSE(usb->Calls(UsbOp::Read).empty());
    // The read length comes from the last command written: 2 for a register read and 1 for the DDS
    // control and transfer-method queries.
    EXPECT_EQ(usb->Calls(UsbOp::Read).front().wanted, c.wanted);
  }
}

TEST_F(LayerIOTest, FaultyRepliesNeverAnswerALaterCommand) {
  using Setup = std::function<void(TRecordingUsbDevice&)>;
  struct Case {
    const char* name;
    TCommand (*command)();  // the first command
    Setup fault;            // for the first exchange
    Setup meanwhile;        // what reaches the host before the next command
    TUsbPacket first;       // what the first read returns
    const char* firstError;
    std::vector<UsbOp> firstRead;  // the calls of the first read
    std::vector<UsbOp> nextWrite;  // the calls of the next command
  };
  const Setup nothing = [](TRecordingUsbDevice&) {};
  const auto readRegister = [] { return MakeReadRegisterCommand(2); };
  // Late reply: the read times out and flushes the receive side, and the bytes arriving afterwards
  // are found by the next command's queue check and flushed before its write. Short reply: one
  // byte is returned without error, then flushed. A stray byte after a two-byte reply is left by
  // the read and flushed before the next write. After a one-byte reply, the queue check finds the
  // stray byte, the read returns both bytes and flushes, so the next command needs only its queue
  // check.
  const Case cases[] = {
      {"late reply",
       readRegister,
       [](TRecordingUsbDevice& u) { u.SetSilent(true); },
       [](TRecordingUsbDevice& u) {
         u.QueueReply({0xDE, 0xAD});
       },
       {},
       "Read timeout",
       {UsbOp::Read, UsbOp::Flush},
       {UsbOp::QueueStatus, UsbOp::Flush, UsbOp::Write}},
      {"short reply whose rest comes later",
       readRegister,
       [](TRecordingUsbDevice& u) { u.SetReplyLimit(1); },
       [](TRecordingUsbDevice& u) { u.QueueReply({0x05}); },
       {0x01},
       "",
       {UsbOp::Read, UsbOp::Flush},
       {UsbOp::QueueStatus, UsbOp::Flush, UsbOp::Write}},
      {"stray byte after the reply",
       readRegister,
       [](TRecordingUsbDevice& u) {
         u.SetResponder([](const TUsbPacket&) { return TUsbPacket{0x01, 0x05, 0xEE}; });
       },
       nothing,
       {0x01, 0x05},
       "",
       {UsbOp::Read},
       {UsbOp::QueueStatus, UsbOp::Flush, UsbOp::Write}},
      {"stray byte after a one-byte reply",
       MakeGetDdsControlCommand,
       [](TRecordingUsbDevice& u) {
         u.SetResponder([](const TUsbPacket&) { return TUsbPacket{0x01, 0xEE}; });
       },
       nothing,
       {0x01, 0xEE},
       "",
       // The one byte asked for, then what came along with it.
       {UsbOp::Read, UsbOp::QueueStatus, UsbOp::Read, UsbOp::Flush},
       {UsbOp::QueueStatus, UsbOp::Write}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The layer and responder are reset so the faults and leftovers of one case do not reach the
    // next.
    ResetLayerIOForTests();
    layer = GetLayerIO();
    usb->ClearFaults();
    usb->SetResponder(AnswerRegisterReads);
    layer->Open(0, kNormalMode);
    const std::size_t linesBefore = ResyncLines(log);

    c.fault(*usb);
    layer->Write(c.command());
    // Calls are cleared after the write, so firstRead holds only what the read itself did.
    usb->ClearCalls();
    TBytes first;
    EXPECT_EQ(ErrorOf([&] { first = layer->Read(); }), c.firstError);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(Ops(usb->Calls()), c.firstRead);

    usb->ClearFaults();
    usb->SetResponder(AnswerRegisterReads);
    c.meanwhile(*usb);
    usb->ClearCalls();
    layer->Write(MakeReadRegisterCommand(2));
    EXPECT_EQ(Ops(usb->Calls()), c.nextWrite);
    // Every flush recorded clears only the receive side.
    for (const auto& flush : usb->Calls(UsbOp::Flush)) {
      EXPECT_TRUE(flush.receive && !flush.transmit);
    }
    EXPECT_THAT(layer->Read(), ElementsAre(0x01, 0x05));
    // Each fault yields exactly one discard warning across the failed read and the next command
    // together.
    EXPECT_EQ(ResyncLines(log) - linesBefore, 1u);
  }
}

// A failing release raises and keeps the layer open, so Close can be called again. After a
// successful close the mode is 0 and the handle invalid. A further Close on a closed layer makes
// no USB call and writes no log line.
TEST_F(LayerIOTest, CloseReleasesOnceAndKeepsTheLayerWhenReleaseFails) {
  layer->Open(0, kNormalMode);
  usb->FailNext(UsbOp::Close, kUsbInvalidHandle);
  EXPECT_EQ(ErrorOf([&] { layer->Close(); }), "Invalid handle");
  EXPECT_TRUE(layer->IsOpen());

  layer->Close();
  EXPECT_FALSE(layer->IsOpen());
  EXPECT_EQ(layer->GetMode(), 0);
  EXPECT_EQ(layer->GetHandle(), kInvalidUsbHandle);

  usb->ClearCalls();
  const auto linesBefore = log.Lines().size();
  layer->Close();
  EXPECT_TRUE(usb->Calls().empty());
  EXPECT_EQ(log.Lines().size(), linesBefore);
}

// In emulation mode each list holds one emulated board, and a read after a register write returns
// two zero bytes. No USB call is made, yet the write, the read, the one-board count and the close
// are all logged. The write line shows the 0x20 command with address and value, each high byte
// first.
TEST_F(LayerIOTest, EmulatedBoardAnswersZerosWithoutUsb) {
  SetEmulationMode(true);
  EXPECT_THAT(layer->List(kNormalMode), ElementsAre("Эмуляция устройства"));
  EXPECT_THAT(layer->List(kBootloaderMode), ElementsAre("Эмуляция устройства"));
  layer->SetTimeouts(500);
  layer->Open(0, kNormalMode);
  EXPECT_TRUE(layer->IsOpen());
  layer->Write(MakeWriteRegisterCommand(2, 0x01A2));
  EXPECT_THAT(layer->Read(), ElementsAre(0, 0));
  layer->Close();
  EXPECT_TRUE(usb->Calls().empty());
  EXPECT_TRUE(log.Contains("W 20 00 02 01 A2 \n"));
  EXPECT_TRUE(log.Contains("R 00 00 \n"));
  EXPECT_TRUE(log.Contains("Нашли 1 девайс(ов)"));
  EXPECT_TRUE(log.Contains("Закрываем девайс"));
}

// Packet lines carry the layer's source tag but neither the ERROR nor the WARN level. The last
// matching line is the one checked.
TEST_F(LayerIOTest, PacketLinesAreDebugRecordsOfTheLayer) {
  layer->Open(0, kNormalMode);
  layer->Write(MakeGetDdsControlCommand());
  std::string line;
  for (const auto& l : log.Lines())
    if (l.find("W 51 ") != std::string::npos) line = l;
  ASSERT_FALSE(line.empty());
  EXPECT_THAT(line, HasSubstr("..\\logic\\io_layer.cp W 51 "));
  EXPECT_THAT(line, ::testing::Not(HasSubstr("[ERROR]")));
  EXPECT_THAT(line, ::testing::Not(HasSubstr("[WARN]")));
}

}  // namespace
}  // namespace riradevir
