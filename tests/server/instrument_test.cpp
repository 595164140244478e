// The instrument in process against a virtual board: the commands of each subsystem, the
// errors they queue in SCPI's form, the status bytes, and the lock between two clients.
#include "server/instrument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "logic/board_context.h"
#include "logic/chip_ids.h"
#include "logic/device_choice.h"
#include "logic/device_entry.h"
#include "logic/io_wrapper.h"
#include "logic/register_lookup.h"
#include "logic/registers_set.h"
#include "riradevir_version.h"
#include "server/board_keeper.h"
#include "sim/virtual_backend.h"
#include "testing/process_state.h"

namespace riradevir::scpi {
namespace {

class InstrumentTest : public ::testing::Test {
 protected:
  InstrumentTest() {
    board_ = backend_->AddBoard();
    context_.Wrapper().Connect(0, kNormalMode);
    instrument_.SetBoard(context_.Wrapper().GetDeviceEntries(kNormalMode).front());
  }

  // The reply to one message, its trailing newline taken off.
  std::string Ask(const std::string& message, TClient& client) {
    // Execute returns the whole reply for one program message, so a message with several queries
    // comes back as one line: the answers are joined by ';' and end in a single newline. A message
    // made only of commands gives an empty reply with no newline, and the check is skipped for it.
    std::string reply = instrument_.Execute(client, message);
    if (!reply.empty()) {
      EXPECT_EQ(reply.back(), '\n');
      reply.pop_back();
    }
    return reply;
  }
  // Most tests speak as alice; only the lock tests need a second client.
  std::string Ask(const std::string& message) { return Ask(message, alice_); }
  // Reads one entry from the error queue, asking as the given client. The lock test reads bob's
  // error as bob.
  std::string NextError(TClient& client) { return Ask("SYST:ERR?", client); }

  // Resolves the register name through the register set for the channel, with no profile, to its
  // address. It then reads what the virtual chip holds there, so a test can check that a write
  // reached the board and not only the instrument's own answer.
  std::uint16_t Held(const char* name, int channel = kCommonChannel) {
    const auto reg =
        context_.Registers().Get(FindRegister(name), channel, kNoProfile)->GetAddress();
    // FindRegister and Get are not checked here, so the name must be one the chip map knows.
    return board_->Chip().Held(reg);
  }

  // Declared first, so it is built before the backend, board and instrument and destroyed after
  // them.
  TFreshProcessState fresh_;
  std::shared_ptr<sim::TVirtualUsbBackend> backend_ = std::make_shared<sim::TVirtualUsbBackend>();
  std::shared_ptr<sim::TVirtualBoard> board_;
  // Members are initialised in declaration order: backend_ must come before context_, and context_
  // before instrument_, which borrows the context's wrapper and registers.
  TBoardContext context_{backend_};
  TInstrument instrument_{context_.Wrapper(), context_.Registers(), TLanguage::kEnglish};
  TClient alice_{1, "alice"};
  TClient bob_{2, "bob"};
};

TEST_F(InstrumentTest, IdentifiesTheBoard) {
  // The virtual board's description is Cyrillic; clients read the answer as ASCII.
  EXPECT_EQ(Ask("*IDN?"),
            "riradevir,DDS evaluation board,VB000001," + std::string(kRiradevirVersion));
}

// Three queries in one message give three answers in the same order; the third uses the long form
// with a leading colon. "*ESE 36" is a command and answers nothing, and the lower-case query reads
// the 36 back.
TEST_F(InstrumentTest, QueriesAnswerInOrderJoinedBySemicolons) {
  EXPECT_EQ(Ask("*OPC?;SYST:VERS?;:SYSTem:ERRor:COUNt?"), "1;1999.0;0");
  EXPECT_EQ(Ask("*ESE 36"), "");
  EXPECT_EQ(Ask("*ese?"), "36");
}

// Each faulty message answers nothing and queues exactly one error; the second read finds the
// queue empty. The exact equality of *ESR? across cases holds only if reading *ESR? clears the
// register. Otherwise the command bit from the first four cases would still be set in the later
// execution-error cases.
TEST_F(InstrumentTest, ErrorsAreQueuedWithTheirNumbersAndEventBits) {
  struct Case {
    const char* message;
    const char* error;
    int eventBit;
  } cases[] = {
      {"NO:SUCH", "-113,\"Undefined header\"", kCommandErrorBit},
      {"SOUR3:FREQ 1 MHZ", "-114,\"Header suffix out of range\"", kCommandErrorBit},
      {"SOUR1:FREQ 1 DEG", "-131,\"Invalid suffix; DEG\"", kCommandErrorBit},
      {"SOUR1:FREQ", "-109,\"Missing parameter\"", kCommandErrorBit},
      {"*ESE 256", "-222,\"Data out of range; 0..255\"", kExecutionErrorBit},
      {"OUTP1 MAYBE", "-224,\"Illegal parameter value; MAYBE\"", kExecutionErrorBit},
      {"REG? NOSUCH", "-224,\"Illegal parameter value; no register NOSUCH\"", kExecutionErrorBit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Ask(c.message), "");
    EXPECT_EQ(NextError(alice_), c.error);
    EXPECT_EQ(NextError(alice_), "0,\"No error\"");
    EXPECT_EQ(Ask("*ESR?"), std::to_string(c.eventBit));
  }
}

TEST_F(InstrumentTest, AValueTheChipCannotProduceIsRefusedWithTheRulesMessage) {
  EXPECT_EQ(Ask("SOUR1:FREQ 60 MHZ"), "");
  const std::string error = NextError(alice_);
  // rfind(prefix, 0) == 0 tests that the error text starts with the prefix; the rest of the detail
  // must name the 50 MHz bound.
  EXPECT_EQ(error.rfind("-222,\"Data out of range; ", 0), 0u) << error;
  EXPECT_NE(error.find("50 MHz"), std::string::npos) << error;
  // The tone kept its value: what the board makes of 10 MHz.
  EXPECT_EQ(Ask("SOUR1:FREQ?"), "10000000.000000142");
}

TEST_F(InstrumentTest, TheToneIsSentAsItChangesWhileTheOutputIsOn) {
  // The tone is set while the output is off; OUTP2 ON comes last in the same message.
  EXPECT_EQ(Ask("SOUR2:FREQ 25 MHZ;VOLT 50;:OUTP2 ON"), "");
  EXPECT_EQ(NextError(alice_), "0,\"No error\"");
  // The answers are what the board can make of the values asked, so VOLT reads back
  // 50.000762951094835 and not 50.
  EXPECT_EQ(Ask("OUTP2?;SOUR2:FREQ?;VOLT?"), "1;25000000;50.000762951094835");
  // Counting transfers before and after shows that changing the frequency with the output on sends
  // it to the board at once.
  const std::size_t before = board_->Transfers().size();
  EXPECT_EQ(Ask("SOUR2:FREQ MAX"), "");
  EXPECT_GT(board_->Transfers().size(), before);
  // MAX gives the highest frequency the chip allows, which is strictly below the 50 MHz bound.
  EXPECT_LT(std::stod(Ask("SOUR2:FREQ?")), 50e6);
  EXPECT_EQ(Ask("OUTP2 OFF;OUTP2?"), "0");
}

TEST_F(InstrumentTest, TheListAndTheChirpStartAsTheirModeSays) {
  // Three frequencies, one dwell and three levels make a three-point list. DWEL? then answers once
  // for each point.
  EXPECT_EQ(Ask("SOUR1:LIST:FREQ 1 MHZ,2 MHZ,3 MHZ;DWEL 30 US;VOLT 50,60,70;:SOUR1:FREQ:MODE LIST;"
                ":OUTP1 ON;:SOUR1:LIST:POIN?;DWEL?"),
            "3;2.9999999999999997e-05,2.9999999999999997e-05,2.9999999999999997e-05");
  EXPECT_EQ(NextError(alice_), "0,\"No error\"");
  // Channel 1 of SCPI is index 0 of the firmware; likewise SOUR2 below is chirp 1.
  EXPECT_TRUE(board_->Firmware().ModulationRunning(0));
  // A list with one value too few for its points is refused whole.
  EXPECT_EQ(Ask("SOUR1:LIST:VOLT 10,20"), "");
  EXPECT_EQ(NextError(alice_), "-221,\"Settings conflict; 2 values for 3 points\"");

  // The header-path rule: DEViation follows STAGe1's path, STAGe3 needs its own.
  EXPECT_EQ(
      Ask("SOUR2:SWE:STAG1:FREQ 5 MHZ;DEV 1 MHZ;:SOUR2:SWE:STAG3:DEV -2 MHZ;:SOUR2:SWE:REP ON;"
          ":SOUR2:FREQ:MODE SWE;:OUTP2 ON;:SOUR2:SWE:STAG1:FREQ?;:SOUR2:SWE:STAG3:DEV?;"
          ":SOUR2:SWE:REP?"),
      "5000000.000000071;-2000000.000279556;1");
  EXPECT_EQ(NextError(alice_), "0,\"No error\"");
  EXPECT_TRUE(board_->Chip().ChirpRunning(1));
  // With stages 1 and 3 already sweeping, a frequency for stage 2 conflicts.
  EXPECT_EQ(Ask("SOUR2:SWE:STAG2:FREQ 1 MHZ"), "");
  EXPECT_EQ(NextError(alice_), "-221,\"Settings conflict; stages 1 and 3 sweep\"");
  // Stage suffixes stop at 3 here, so STAG5 is a header suffix fault and not a value fault.
  EXPECT_EQ(Ask("SOUR2:SWE:STAG5:DWEL 1 MS"), "");
  EXPECT_EQ(NextError(alice_), "-114,\"Header suffix out of range\"");
  EXPECT_EQ(Ask("OUTP2 OFF"), "");
  EXPECT_FALSE(board_->Chip().ChirpRunning(1));

  // *RST stops everything and goes back to the tone and the default settings.
  EXPECT_EQ(Ask("*RST;:SOUR1:FREQ:MODE?;:SOUR1:LIST:POIN?;:OUTP1?"), "CW;0;0");
  EXPECT_FALSE(board_->Firmware().ModulationRunning(0));
}

TEST_F(InstrumentTest, TheSetupBlockGoesOutAndComesBack) {
  // The setup comes back as an IEEE 488.2 block, whose first byte is '#'.
  const std::string saved = Ask("SYST:SET?");
  ASSERT_EQ(saved.front(), '#');
  EXPECT_EQ(Ask("SOUR1:FREQ 3 MHZ;LIST:FREQ 7 MHZ"), "");
  // Restoring the saved block undoes both changes: the frequency returns to what the board makes
  // of 10 MHz and the list is empty again.
  EXPECT_EQ(Ask("SYST:SET " + saved + ";:SOUR1:FREQ?;LIST:POIN?"), "10000000.000000142;0");
  EXPECT_EQ(NextError(alice_), "0,\"No error\"");
  // Bytes that are no configuration change nothing.
  EXPECT_EQ(Ask("SOUR1:FREQ 3 MHZ"), "");
  // "#15junk!" is a definite block of one length digit and 5 bytes, "junk!". It is well formed as
  // a block but is no configuration, so it is refused with -224 and the 3 MHz stays.
  EXPECT_EQ(Ask("SYST:SET #15junk!;:SOUR1:FREQ?"), "3000000.0000001136");
  EXPECT_EQ(NextError(alice_).rfind("-224,", 0), 0u);
}

TEST_F(InstrumentTest, RegistersAndFieldsByTheirChipMapNames) {
  // #H12 is hexadecimal for 18; register names are matched without regard to case.
  EXPECT_EQ(Ask("REG SEL_REG,#H12"), "");
  EXPECT_EQ(Ask("REG? sel_reg"), "18");
  EXPECT_EQ(Held("SEL_REG"), 0x12);
  EXPECT_EQ(Ask("REG:FIELD SEL_REG,Pr_2,5;:REG:FIEL? SEL_REG,Pr_2"), "5");
  const std::string dump = Ask("REG:DUMP?");
  ASSERT_EQ(dump.substr(0, 1), "#");
  // The dump is a definite block "#<n><length><bytes>". For "#3120…", n is 3 and 120 bytes follow
  // the five-byte header, which is what the comparison checks.
  const std::size_t digits = static_cast<std::size_t>(dump[1] - '0');
  EXPECT_EQ(std::stoul(dump.substr(2, digits)), dump.size() - 2 - digits);
  EXPECT_NE(dump.find("\"name\":\"SEL_REG\""), std::string::npos);
  EXPECT_EQ(NextError(alice_), "0,\"No error\"");
}

TEST_F(InstrumentTest, TheLockHolderAloneChangesTheBoardAndOthersStillAsk) {
  // The first request takes the lock (1); while alice holds it, bob's request gets 0.
  EXPECT_EQ(Ask("SYST:LOCK:REQ?", alice_), "1");
  EXPECT_EQ(Ask("SYST:LOCK:REQ?", bob_), "0");
  EXPECT_EQ(Ask("SOUR1:FREQ 1 MHZ", bob_), "");
  // Bob's write is refused with -203, yet his query below still answers.
  EXPECT_EQ(NextError(bob_).rfind("-203,", 0), 0u);
  EXPECT_EQ(Ask("SOUR1:FREQ?", bob_), "10000000.000000142");
  // Forget releases whatever the client held, so bob's next write goes through.
  instrument_.Forget(alice_);  // its connection ended
  EXPECT_EQ(Ask("SOUR1:FREQ 1 MHZ;FREQ?", bob_), "1000000.0000001563");
}

TEST_F(InstrumentTest, ABoardThatIsNotConnectedIsADeviceError) {
  // After Disconnect every board access fails. The error is queued with the positive,
  // device-specific number 1 and sets the device error bit.
  context_.Wrapper().Disconnect();
  EXPECT_EQ(Ask("REG? SEL_REG"), "");
  EXPECT_EQ(NextError(alice_), "1,\"The device is not connected.\"");
  EXPECT_EQ(Ask("*ESR?"), std::to_string(kDeviceErrorBit));
}

// The server's keeper notices the board leaving the bus and connects again when it is back.
TEST_F(InstrumentTest, ABoardThatLeavesAndComesBackIsConnectedAgain) {
  // TBoardKeeper is built over the same wrapper and instrument as the test. Each Poll compares the
  // board's presence with the connection and connects or disconnects to match.
  TBoardKeeper keeper(context_.Wrapper(), instrument_, std::nullopt, std::nullopt);
  keeper.Poll();  // connected already: nothing to do
  EXPECT_EQ(Ask("OUTP1 ON;OUTP1?"), "1");
  board_->Unplug();
  keeper.Poll();
  EXPECT_FALSE(context_.Wrapper().IsConnected());
  // Once the board is gone, OUTP1? reports the output off. REG? gives no answer and queues device
  // error 2.
  EXPECT_EQ(Ask("OUTP1?;REG? SEL_REG"), "0");
  EXPECT_EQ(NextError(alice_), "2,\"The evaluation board has been unplugged.\"");
  board_->Plug();
  keeper.Poll();
  EXPECT_TRUE(context_.Wrapper().IsConnected());
  // A write and a read after the board is back show that the keeper reconnected it.
  EXPECT_EQ(Ask("REG SEL_REG,7;REG? SEL_REG"), "7");
  EXPECT_EQ(NextError(alice_), "0,\"No error\"");
}

TEST_F(InstrumentTest, TheHeaderListingComesFromTheTable) {
  // The same listing is embedded in the reply to SYST:HELP:HEAD?, which wraps it in a block.
  const std::string listing = TInstrument::HeaderListing();
  EXPECT_NE(listing.find("[SOURce#]:FREQuency[:CW]?\n"), std::string::npos);
  EXPECT_NE(listing.find("*IDN?\n"), std::string::npos);
  const std::string block = Ask("SYST:HELP:HEAD?");
  EXPECT_NE(block.find(listing), std::string::npos);
}

// The README's table of headers is the command table's, row for row.
TEST(HeaderTable, IsTheReadmes) {
  // RIRADEVIR_README is a path the build supplies. If the file cannot be read, readme is empty and
  // the check fails with the expected table printed.
  std::ifstream in(RIRADEVIR_README);
  const std::string readme{std::istreambuf_iterator<char>(in), {}};
  const std::string table = TInstrument::HeaderTable();
  EXPECT_NE(readme.find(table), std::string::npos) << "the README's table should read:\n" << table;
}

}  // namespace
}  // namespace riradevir::scpi
