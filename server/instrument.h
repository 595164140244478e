#pragma once
// The board as an SCPI instrument: one program message of one client at a time, against the one
// board, through the command table. Clients keep their own error queue and status bytes; one
// client may lock the board, and then the others' commands that change it are refused.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/channel_setup.h"
#include "logic/device_entry.h"
#include "logic/language_choice.h"
#include "logic/signal_preview.h"
#include "logic/value_rules.h"
#include "server/client_status.h"
#include "server/scpi_header.h"

namespace riradevir {
class TIOWrapper;
class TRegistersSet;
}  // namespace riradevir

namespace riradevir::scpi {

// The instrument's own error numbers (positive, as SCPI reserves them for devices), each with
// the program's message as its text.
enum TDeviceErrorCode : int {
  kBoardNotConnectedError = 1,
  kBoardUnpluggedErrorCode = 2,
  kClockMissingErrorCode = 3,
  kSwitchPositionErrorCode = 4,
  kLinkErrorCode = 5,
  kBoardErrorCode = 10,
};
inline constexpr int kCommandProtected = -203;

struct TClient {
  TClient(unsigned id, std::string peer) : id(id), peer(std::move(peer)) {}
  const unsigned id;
  const std::string peer;  // the address, for the event log
  TClientStatus status;
};

class TInstrument;

// What a handler gets: the client, its unit, the channel its header's first suffix named (1 or
// 2; 1 when the header takes none), the chirp stage its second named (1..4) and the response it
// adds to.
struct TCallContext {
  TClient& client;
  const TProgramUnit& unit;
  unsigned channel;
  unsigned stage;
  std::string& response;
};

struct TCommand {
  THeaderPattern header;
  bool query;
  bool changesBoard;  // refused while another client holds the lock
  void (TInstrument::*handler)(TCallContext&);
  const char* help;  // what it does, for the header listing and the README's table
};

class TInstrument {
 public:
  TInstrument(TIOWrapper& wrapper, TRegistersSet& registers, TLanguage language);

  // Runs one program message; the response message ("" when it asks nothing), ended by "\n".
  std::string Execute(TClient& client, std::string_view message);
  // The client has gone: its lock ends with it.
  void Forget(const TClient& client);
  // The board the server is connected to, for *IDN? (the serial, else 0).
  void SetBoard(const TDeviceEntry& entry) {
    board_ = entry;
    boardGone_ = false;
  }
  // The board has left the bus: nothing runs on it any more, and until it is back every board
  // command is told so.
  void BoardLost() {
    outputOn_ = {false, false};
    boardGone_ = true;
  }

  // Every header with its forms ("SOURce#:FREQuency[:CW]", query and set), one a line: the
  // listing SYSTem:HELP:HEADers? returns and the README's table is checked against.
  static const std::vector<TCommand>& Commands();
  static std::string HeaderListing();
  // The same as the README's table: | `header` | what it does |, a row a form.
  static std::string HeaderTable();

  // Handlers, in the table's order.
  void Identify(TCallContext& call);
  void Reset(TCallContext& call);
  void ClearStatus(TCallContext& call);
  void SetEventEnable(TCallContext& call);
  void EventEnable(TCallContext& call);
  void EventRegister(TCallContext& call);
  void SetOperationComplete(TCallContext& call);
  void OperationComplete(TCallContext& call);
  void SetServiceEnable(TCallContext& call);
  void ServiceEnable(TCallContext& call);
  void StatusByte(TCallContext& call);
  void SelfTest(TCallContext& call);
  void Wait(TCallContext& call);
  void NextError(TCallContext& call);
  void ErrorCount(TCallContext& call);
  void Version(TCallContext& call);
  void Headers(TCallContext& call);
  void RequestLock(TCallContext& call);
  void ReleaseLock(TCallContext& call);
  void SetFrequency(TCallContext& call);
  void Frequency(TCallContext& call);
  void SetPhase(TCallContext& call);
  void Phase(TCallContext& call);
  void SetAmplitude(TCallContext& call);
  void Amplitude(TCallContext& call);
  void SetOffset(TCallContext& call);
  void Offset(TCallContext& call);
  void SetProfile(TCallContext& call);
  void Profile(TCallContext& call);
  void SetFrequencyMode(TCallContext& call);
  void FrequencyMode(TCallContext& call);
  void SetListFrequency(TCallContext& call);
  void ListFrequency(TCallContext& call);
  void SetListAmplitude(TCallContext& call);
  void ListAmplitude(TCallContext& call);
  void SetListPhase(TCallContext& call);
  void ListPhase(TCallContext& call);
  void SetListDwell(TCallContext& call);
  void ListDwell(TCallContext& call);
  void ListPoints(TCallContext& call);
  void SetStageFrequency(TCallContext& call);
  void StageFrequency(TCallContext& call);
  void SetStageDeviation(TCallContext& call);
  void StageDeviation(TCallContext& call);
  void SetStageDwell(TCallContext& call);
  void StageDwell(TCallContext& call);
  void SetStageAmplitude(TCallContext& call);
  void StageAmplitude(TCallContext& call);
  void SetStagePhase(TCallContext& call);
  void StagePhase(TCallContext& call);
  void SetStageSwitch(TCallContext& call);
  void StageSwitch(TCallContext& call);
  void SetSweepSwitch(TCallContext& call);
  void SweepSwitch(TCallContext& call);
  void SetSweepNumber(TCallContext& call);
  void SweepNumber(TCallContext& call);
  void SetSetup(TCallContext& call);
  void Setup(TCallContext& call);
  void SetOutput(TCallContext& call);
  void Output(TCallContext& call);
  void SetBoardSetting(TCallContext& call);
  void BoardSetting(TCallContext& call);
  void SetRegister(TCallContext& call);
  void Register(TCallContext& call);
  void SetField(TCallContext& call);
  void Field(TCallContext& call);
  void Dump(TCallContext& call);

 private:
  void RunUnit(TClient& client, const TProgramUnit& unit, std::string& response);
  // A board call: the board must be connected; its failure becomes the error of its kind.
  void OnBoard(const std::function<void()>& work);
  void PushBoardError(TClient& client, const std::exception& error);
  TChannelSetup& SetupOf(const TCallContext& call);
  // Runs `change` on a copy of the channel's record, checks what the channel's mode then starts
  // with, sends it at once while the channel's output is on in that mode, and keeps it.
  void ChangeChannel(const TCallContext& call, TSignalMode mode,
                     const std::function<void(TChannelSetup&)>& change);
  // Sets one value of every point of the list (one given for each, or one for all), each by
  // `rule`, into the slot of its profile.
  void SetListValues(const TCallContext& call, const TValueRule& rule,
                     const std::function<double(const TParameter&)>& read,
                     double& (*slot)(TChannelSetup&, std::size_t profile));
  // The produced values of `mode` on the call's channel, in the preview's order.
  std::vector<TActualValue> ProducedValues(const TCallContext& call, TSignalMode mode);
  TSignalProfile& HarmonicProfile(const TCallContext& call);
  // Changes the harmonic profile of the call's channel: checked against the clock, and sent
  // at once while the channel's output is on.
  void ChangeHarmonic(const TCallContext& call, const std::function<void(TSignalProfile&)>& change);
  // What the board produces from the channel's harmonic profile (the "produced" values).
  double Produced(const TCallContext& call, int quantity);
  double ClockMHz();

  TIOWrapper& wrapper_;
  TRegistersSet& registers_;
  TLanguage language_;
  TDeviceEntry board_;
  const TClient* lockOwner_ = nullptr;
  bool boardGone_ = false;
  std::array<TChannelSetup, 2> setups_{};
  std::array<bool, 2> outputOn_{false, false};
  std::array<TSignalMode, 2> modes_{TSignalMode::kHarmonic, TSignalMode::kHarmonic};
};

}  // namespace riradevir::scpi
