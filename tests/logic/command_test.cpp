/*
 * Tests the functions that build TCommand packets for the board. Each packet is an opcode byte
 * followed by big-endian arguments, and ReplyLength gives how many bytes the board answers with.
 * The builders are checked against fixed byte lists and against refusals of arguments out of
 * range. ReplyToWord and ReplyToByte are then checked to accept only a reply of exactly the length
 * their command is answered with.
 */
#include "logic/command.h"

#include <gtest/gtest.h>

#include <boost/numeric/conversion/cast.hpp>
#include <functional>
#include <stdexcept>

#include "common/error_of.h"
#include "testing/process_state.h"

namespace riradevir {
namespace {

// One builder under test. build is a factory, so each comparison gets a freshly made command.
// replyLength defaults to 0 for commands the board does not answer.
struct BuilderCase {
  const char* name;
  std::function<TCommand()> build;
  TBytes bytes;
  std::size_t replyLength = 0;  // what the board answers
};

TEST(CommandBuilders, ProduceTheBoardsPackets) {
  // For run commands, channel 1 adds 0x08 to the opcode and a stop sets bit 0. DDS and modulation
  // control send only the low byte, so 0x0105 sends 0x05 and -1 sends 0xFF. A long value sends its
  // index byte and then three value bytes.
  const BuilderCase cases[] = {
      {"read register", [] { return MakeReadRegisterCommand(0x1234); }, {0x10, 0x12, 0x34}, 2},
      {"read register 0x1001",
       [] { return MakeReadRegisterCommand(0x1001); },
       {0x10, 0x10, 0x01},
       2},
      {"write register",
       [] { return MakeWriteRegisterCommand(0x1234, 0xABCD); },
       {0x20, 0x12, 0x34, 0xAB, 0xCD}},
      {"write SEL_REG",
       [] { return MakeWriteRegisterCommand(0x0002, 0x01A2); },
       {0x20, 0x00, 0x02, 0x01, 0xA2}},
      {"long value",
       [] { return MakeLongValueCommand(1, 0x123456); },
       {0x30, 0x01, 0x12, 0x34, 0x56}},
      {"long value at its maximum",
       [] { return MakeLongValueCommand(63, 0xFFFFFF); },
       {0x30, 0x3F, 0xFF, 0xFF, 0xFF}},
      {"start channel 0", [] { return MakeRunCommand(0, true); }, {0x40}},
      {"stop channel 0", [] { return MakeRunCommand(0, false); }, {0x41}},
      {"start channel 1", [] { return MakeRunCommand(1, true); }, {0x48}},
      {"stop channel 1", [] { return MakeRunCommand(1, false); }, {0x49}},
      {"set DDS control", [] { return MakeSetDdsControlCommand(0x0105); }, {0x50, 0x05}, 1},
      {"set DDS control, negative", [] { return MakeSetDdsControlCommand(-1); }, {0x50, 0xFF}, 1},
      {"get DDS control", [] { return MakeGetDdsControlCommand(); }, {0x51}, 1},
      {"set modulation control",
       [] { return MakeSetModulationControlCommand(0x1FF); },
       {0x60, 0xFF},
       1},
      {"get modulation control", [] { return MakeGetModulationControlCommand(); }, {0x61}, 1},
      {"set transfer method", [] { return MakeSetTransferMethodCommand(2); }, {0x70, 0x02}},
      {"get transfer method", [] { return MakeGetTransferMethodCommand(); }, {0x71}, 1},
      {"set control signals", [] { return MakeSetControlSignalsCommand(0x0F); }, {0x80, 0x0F}, 1},
      {"get control signals", [] { return MakeGetControlSignalsCommand(); }, {0x81}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.build()->GetBytes(), c.bytes) << c.name;
    EXPECT_EQ(c.build()->ReplyLength(), c.replyLength) << c.name;
  }
}

// A long value wider than 24 bits throws std::logic_error. The DDS control value goes through
// boost's numeric conversion to a 16-bit range, so each direction of overflow throws its own boost
// exception type.
TEST(CommandBuilders, RefuseOutOfRangeArguments) {
  try {
    MakeLongValueCommand(1, 0x1000000);
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "longing value is out of range");
  }
  try {
    MakeSetDdsControlCommand(40000);
    FAIL() << "no error";
  } catch (const boost::numeric::positive_overflow& e) {
    EXPECT_STREQ(e.what(), "bad numeric conversion: positive overflow");
  }
  try {
    MakeSetDdsControlCommand(-32769);
    FAIL() << "no error";
  } catch (const boost::numeric::negative_overflow& e) {
    EXPECT_STREQ(e.what(), "bad numeric conversion: negative overflow");
  }
  // The bounds of the signed 16-bit range, 32767 and -32768, must still be accepted.
  EXPECT_NO_THROW(MakeSetDdsControlCommand(32767));
  EXPECT_NO_THROW(MakeSetDdsControlCommand(-32768));
}

class ReplyChecks : public ::testing::Test {
 protected:
  // Each test in the fixture runs while this TFreshProcessState member is alive.
  TFreshProcessState fresh_;
};

using testing::ErrorOf;

// A reply is taken only at the length its command is answered with; the demonstration
// mode's layer answers zeros of that length, so it needs no leniency here.
TEST_F(ReplyChecks, CheckTheReplyLength) {
  // One reply, with the word and byte each must decode to; -1 marks a refusal.
  struct Case {
    TBytes reply;
    int word;  // -1: refused
    int byte;  // -1: refused
  };
  const Case cases[] = {
      {{0xAB, 0xCD}, 0xABCD, -1},
      {{0x01}, -1, 0x01},
      {{}, -1, -1},
      {{0x01, 0x02, 0x03}, -1, -1},
  };
  for (const auto& c : cases) {
    // The trace names the reply's size, because a failure inside the loop would not otherwise show
    // which case it was.
    SCOPED_TRACE(::testing::Message() << "reply of " << c.reply.size() << " bytes");
    if (c.word >= 0) {
      EXPECT_EQ(ReplyToWord(c.reply), c.word);
    } else {
      EXPECT_EQ(ErrorOf([&] { ReplyToWord(c.reply); }), "register value is not 2 bytes length");
    }
    if (c.byte >= 0) {
      EXPECT_EQ(ReplyToByte(c.reply), c.byte);
    } else {
      EXPECT_EQ(ErrorOf([&] { ReplyToByte(c.reply); }), "incoming data is not one byte");
    }
  }
}

}  // namespace
}  // namespace riradevir
