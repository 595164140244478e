/*
 * Runs SCPI messages against the board for every client. Execute parses a message into program
 * units. RunUnit matches each unit against the static command table by header and query flag,
 * checks the numeric suffixes and the lock, and calls the row's member handler through a
 * TCallContext. Exceptions thrown by handlers become entries in the calling client's error queue,
 * mapped to SCPI or board codes, and the answers of the queries are joined with ';'. The lock
 * owner, board entry, setups, outputs and modes are kept once for all clients; the error queue and
 * masks are per client.
 */
#include "server/instrument.h"

#include <algorithm>
#include <stdexcept>

#include "eventlog/event_log.h"
#include "logic/errors.h"
#include "logic/io_wrapper.h"
#include "logic/messages.h"
#include "logic/mode_start.h"
#include "logic/ui_catalogue.h"
#include "logic/value_rules.h"
#include "riradevir_version.h"
#include "server/scpi_format.h"

RIRADEVIR_LOG_SOURCE("server", "server/instrument.cpp")

namespace riradevir::scpi {
namespace {

using I = TInstrument;

// The board is not connected (yet, or again after it left the bus).
class TNotConnectedError : public std::logic_error {
 public:
  // PushBoardError reports this type with kBoardNotConnectedError and the message
  // kNotConnectedMessage.
  TNotConnectedError() : std::logic_error(kNotConnectedMessage) {}
};

// Each row holds the header pattern, whether it is a query, whether it changes the board (and so
// is refused while another client holds the lock), the handler, and its help text. RunUnit takes
// the first row that matches.
std::vector<TCommand> MakeCommands() {
  // Query and setting forms of one header are two rows; the listing shows both.
  return {
      {THeaderPattern("*IDN"), true, false, &I::Identify, "maker, model, serial number, version"},
      {THeaderPattern("*RST"), false, true, &I::Reset,
       "both channels stopped, the default settings given to the board"},
      {THeaderPattern("*CLS"), false, false, &I::ClearStatus, "clears the error queue and events"},
      {THeaderPattern("*ESE"), false, false, &I::SetEventEnable, "event status enable mask"},
      {THeaderPattern("*ESE"), true, false, &I::EventEnable, "event status enable mask"},
      {THeaderPattern("*ESR"), true, false, &I::EventRegister, "event status register (cleared)"},
      {THeaderPattern("*OPC"), false, false, &I::SetOperationComplete, "sets operation complete"},
      {THeaderPattern("*OPC"), true, false, &I::OperationComplete, "1 once all before is done"},
      {THeaderPattern("*SRE"), false, false, &I::SetServiceEnable, "service request enable mask"},
      {THeaderPattern("*SRE"), true, false, &I::ServiceEnable, "service request enable mask"},
      {THeaderPattern("*STB"), true, false, &I::StatusByte, "status byte"},
      {THeaderPattern("*TST"), true, false, &I::SelfTest, "0 when the board answers"},
      {THeaderPattern("*WAI"), false, false, &I::Wait, "waits for all before (always done)"},
      {THeaderPattern("SYSTem:ERRor[:NEXT]"), true, false, &I::NextError,
       "the oldest error of this client: number,\"text\""},
      {THeaderPattern("SYSTem:ERRor:COUNt"), true, false, &I::ErrorCount,
       "errors waiting in this client's queue"},
      {THeaderPattern("SYSTem:VERSion"), true, false, &I::Version, "SCPI version: 1999.0"},
      {THeaderPattern("SYSTem:HELP:HEADers"), true, false, &I::Headers, "this listing, as a block"},
      {THeaderPattern("SYSTem:LOCK:REQuest"), true, false, &I::RequestLock,
       "1 when this client now holds the board, 0 when another does"},
      {THeaderPattern("SYSTem:LOCK:RELease"), false, false, &I::ReleaseLock,
       "gives the board back"},
      {THeaderPattern("[SOURce#]:FREQuency[:CW]"), false, true, &I::SetFrequency,
       "tone frequency (HZ; MIN, MAX, DEF)"},
      {THeaderPattern("[SOURce#]:FREQuency[:CW]"), true, false, &I::Frequency,
       "frequency the board produces, Hz"},
      {THeaderPattern("[SOURce#]:FREQuency:MODE"), false, true, &I::SetFrequencyMode,
       "what OUTPut starts: CW the tone, LIST the profile list, SWEep the chirp"},
      {THeaderPattern("[SOURce#]:FREQuency:MODE"), true, false, &I::FrequencyMode,
       "CW, LIST or SWE"},
      {THeaderPattern("[SOURce#]:PHASe[:ADJust]"), false, true, &I::SetPhase,
       "phase offset (DEG, RAD; DEF)"},
      {THeaderPattern("[SOURce#]:PHASe[:ADJust]"), true, false, &I::Phase,
       "phase the board produces, degrees"},
      {THeaderPattern("[SOURce#]:VOLTage[:LEVel][:IMMediate][:AMPLitude]"), false, true,
       &I::SetAmplitude, "amplitude (PCT of full scale, or DB; MIN, MAX, DEF)"},
      {THeaderPattern("[SOURce#]:VOLTage[:LEVel][:IMMediate][:AMPLitude]"), true, false,
       &I::Amplitude, "amplitude the board produces, percent"},
      {THeaderPattern("[SOURce#]:VOLTage[:LEVel][:IMMediate]:OFFSet"), false, true, &I::SetOffset,
       "offset (V; MIN, MAX, DEF)"},
      {THeaderPattern("[SOURce#]:VOLTage[:LEVel][:IMMediate]:OFFSet"), true, false, &I::Offset,
       "offset the board produces, volts"},
      {THeaderPattern("[SOURce#]:PROFile"), false, true, &I::SetProfile,
       "the profile (0..63) the tone is written to"},
      {THeaderPattern("[SOURce#]:PROFile"), true, false, &I::Profile, "the tone's profile"},
      {THeaderPattern("[SOURce#]:LIST:FREQuency"), false, true, &I::SetListFrequency,
       "the list's frequencies, 1 to 64 points (HZ)"},
      {THeaderPattern("[SOURce#]:LIST:FREQuency"), true, false, &I::ListFrequency,
       "frequencies the board produces, Hz"},
      {THeaderPattern("[SOURce#]:LIST:VOLTage"), false, true, &I::SetListAmplitude,
       "amplitudes, one a point or one for all (PCT, DB)"},
      {THeaderPattern("[SOURce#]:LIST:VOLTage"), true, false, &I::ListAmplitude,
       "amplitudes the board produces, percent"},
      {THeaderPattern("[SOURce#]:LIST:PHASe"), false, true, &I::SetListPhase,
       "phases, one a point or one for all (DEG, RAD)"},
      {THeaderPattern("[SOURce#]:LIST:PHASe"), true, false, &I::ListPhase, "phases, degrees"},
      {THeaderPattern("[SOURce#]:LIST:DWELl"), false, true, &I::SetListDwell,
       "dwell times, one a point or one for all (S; steps of 3 us)"},
      {THeaderPattern("[SOURce#]:LIST:DWELl"), true, false, &I::ListDwell,
       "dwell times the board counts, seconds"},
      {THeaderPattern("[SOURce#]:LIST:POINts"), true, false, &I::ListPoints, "points of the list"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:FREQuency"), false, true, &I::SetStageFrequency,
       "start frequency of stage 1 or 3 (HZ)"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:FREQuency"), true, false, &I::StageFrequency,
       "start frequency the board produces, Hz"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:DEViation"), false, true, &I::SetStageDeviation,
       "frequency deviation of stage 1 or 3, negative sweeps down (HZ)"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:DEViation"), true, false, &I::StageDeviation,
       "deviation the board produces, Hz"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:DWELl"), false, true, &I::SetStageDwell,
       "duration of a stage, 1 to 4 (S)"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:DWELl"), true, false, &I::StageDwell,
       "duration the board counts, seconds"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:VOLTage"), false, true, &I::SetStageAmplitude,
       "amplitude of a stage (PCT, DB)"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:VOLTage"), true, false, &I::StageAmplitude,
       "amplitude the board produces, percent"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:PHASe"), false, true, &I::SetStagePhase,
       "phase of a stage (DEG, RAD)"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:PHASe"), true, false, &I::StagePhase,
       "phase of a stage, degrees"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:PHASe:RESet"), false, true, &I::SetStageSwitch,
       "stage 1 or 3 starts from phase zero (ON|OFF)"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:PHASe:RESet"), true, false, &I::StageSwitch,
       "1 when it does"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:ZERO"), false, true, &I::SetStageSwitch,
       "stage 2 or 4 holds frequency 0 (ON|OFF)"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:ZERO"), true, false, &I::StageSwitch,
       "1 when it does"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:SIGNal"), false, true, &I::SetStageSwitch,
       "stage 2 or 4 puts out its amplitude (ON|OFF)"},
      {THeaderPattern("[SOURce#]:SWEep:STAGe#:SIGNal"), true, false, &I::StageSwitch,
       "1 when it does"},
      {THeaderPattern("[SOURce#]:SWEep:REPeat"), false, true, &I::SetSweepSwitch,
       "the chirp repeats (ON|OFF)"},
      {THeaderPattern("[SOURce#]:SWEep:REPeat"), true, false, &I::SweepSwitch, "1 when it does"},
      {THeaderPattern("[SOURce#]:SWEep:BYPass"), false, true, &I::SetSweepSwitch,
       "the phase accumulator is bypassed (ON|OFF)"},
      {THeaderPattern("[SOURce#]:SWEep:BYPass"), true, false, &I::SweepSwitch, "1 when it is"},
      {THeaderPattern("[SOURce#]:SWEep:CORRection[:STATe]"), false, true, &I::SetSweepSwitch,
       "the frequency correction (ON|OFF)"},
      {THeaderPattern("[SOURce#]:SWEep:CORRection[:STATe]"), true, false, &I::SweepSwitch,
       "1 when it is on"},
      {THeaderPattern("[SOURce#]:SWEep:CORRection:SCALe"), false, true, &I::SetSweepNumber,
       "the correction's scale, 0..15"},
      {THeaderPattern("[SOURce#]:SWEep:CORRection:SCALe"), true, false, &I::SweepNumber,
       "the correction's scale"},
      {THeaderPattern("[SOURce#]:SWEep:CORRection:MINimum"), false, true, &I::SetSweepNumber,
       "the correction's lower bound code"},
      {THeaderPattern("[SOURce#]:SWEep:CORRection:MINimum"), true, false, &I::SweepNumber,
       "the correction's lower bound code"},
      {THeaderPattern("[SOURce#]:SWEep:SELect"), false, true, &I::SetSweepNumber,
       "what the SEL outputs show, 0..2"},
      {THeaderPattern("[SOURce#]:SWEep:SELect"), true, false, &I::SweepNumber,
       "what the SEL outputs show"},
      {THeaderPattern("OUTPut#[:STATe]"), false, true, &I::SetOutput,
       "ON starts the channel's mode and turns its DAC on; OFF stops it, DAC off"},
      {THeaderPattern("OUTPut#[:STATe]"), true, false, &I::Output, "1 while started"},
      {THeaderPattern("BOARd:SETTing"), false, true, &I::SetBoardSetting,
       "a board option by its settings name: clock_freq, synthetik_control, ..."},
      {THeaderPattern("BOARd:SETTing"), true, false, &I::BoardSetting,
       "a board option as the board holds it"},
      {THeaderPattern("REGister[:VALue]"), false, true, &I::SetRegister,
       "name,value[,channel[,profile]]: a register or group by its chip-map name"},
      {THeaderPattern("REGister[:VALue]"), true, false, &I::Register,
       "name[,channel[,profile]]: its value read from the board"},
      {THeaderPattern("REGister:FIELd"), false, true, &I::SetField,
       "register,field,value[,channel[,profile]]"},
      {THeaderPattern("REGister:FIELd"), true, false, &I::Field,
       "register,field[,channel[,profile]]"},
      {THeaderPattern("REGister:DUMP"), true, false, &I::Dump,
       "every register read from the board, as a block of JSON lines"},
      {THeaderPattern("SYSTem:SET"), false, true, &I::SetSetup,
       "takes a setup block: a configuration file's bytes (*.ebs)"},
      {THeaderPattern("SYSTem:SET"), true, false, &I::Setup,
       "both channels and the board options as a configuration file's bytes (*.ebs), a block"},
  };
}

}  // namespace

// Built on first use and kept for the life of the program; a function-local static is initialised
// only once, even with several threads.
const std::vector<TCommand>& TInstrument::Commands() {
  static const std::vector<TCommand> commands = MakeCommands();
  return commands;
}

// One line per row, with "?" after query headers.
std::string TInstrument::HeaderListing() {
  std::string listing;
  for (const TCommand& command : Commands())
    listing += command.header.Text() + (command.query ? "?" : "") + "\n";
  return listing;
}

std::string TInstrument::HeaderTable() {
  // A Markdown table with one row per command.
  std::string table = "| Header | What it does |\n|---|---|\n";
  for (const TCommand& command : Commands()) {
    std::string help;
    // A pipe in a cell would end it: "ON|OFF" is written "ON\|OFF".
    for (const char c : std::string_view(command.help)) {
      if (c == '|') help += '\\';
      help += c;
    }
    table += "| `" + command.header.Text() + (command.query ? "?" : "") + "` | " + help + " |\n";
  }
  return table;
}

TInstrument::TInstrument(TIOWrapper& wrapper, TRegistersSet& registers, TLanguage language)
    : wrapper_(wrapper), registers_(registers), language_(language) {}

std::string TInstrument::Execute(TClient& client, std::string_view message) {
  // Every unit runs, even after an earlier one failed. A parse error is queued after the errors of
  // the units that did run.
  const TParsedMessage parsed = ParseMessage(message);
  std::string response;
  for (const TProgramUnit& unit : parsed.units) RunUnit(client, unit, response);
  if (parsed.error) client.status.Push(parsed.error->Code(), parsed.error->what());
  // With no query answers nothing is sent; otherwise the whole answer goes out as one line ending
  // in a newline.
  if (response.empty()) return {};
  return response + "\n";
}

void TInstrument::RunUnit(TClient& client, const TProgramUnit& unit, std::string& response) {
  const TCommand* found = nullptr;
  // A header without a suffix counts as 1, so FREQ means SOURce1:FREQ.
  THeaderPattern::TSuffixes suffixes{1, 1};
  for (const TCommand& command : Commands()) {
    // The query flag must agree as well, so "*ESE" reaches SetEventEnable and "*ESE?" reaches
    // EventEnable.
    if (command.query == unit.query && command.header.Matches(unit, suffixes)) {
      found = &command;
      break;
    }
  }
  if (found == nullptr) {
    client.status.Push(kUndefinedHeader, ScpiErrorText(kUndefinedHeader));
    return;
  }
  const std::size_t suffixCount = found->header.SuffixCount();
  // The first # is the channel, 1 to 2, and the second is the stage, 1 to 4. For example,
  // SOUR3:FREQ or SWE:STAG5:DWEL is refused before any handler runs.
  if ((suffixCount >= 1 && (suffixes[0] < 1 || suffixes[0] > 2)) ||
      (suffixCount >= 2 && (suffixes[1] < 1 || suffixes[1] > 4))) {
    client.status.Push(kHeaderSuffixOutOfRange, ScpiErrorText(kHeaderSuffixOutOfRange));
    return;
  }
  // Only rows marked as changing the board are held back by another client's lock; queries and
  // status commands still run.
  if (found->changesBoard && lockOwner_ != nullptr && lockOwner_ != &client) {
    LOG_WARN("Клиент ", client.peer, ": команда отклонена, плата захвачена другим клиентом");
    client.status.Push(kCommandProtected,
                       "Command protected; the board is locked by another client");
    return;
  }
  std::string answer;
  // The handler writes to its own answer string, so a query that throws adds nothing to the
  // response.
  TCallContext call{client, unit, suffixes[0], suffixes[1], answer};
  try {
    (this->*found->handler)(call);
  } catch (const TScpiError& e) {
    client.status.Push(e.Code(), e.what());
    return;
  } catch (const TValueRangeError& e) {
    client.status.Push(kDataOutOfRange, std::string(ScpiErrorText(kDataOutOfRange)) + "; " +
                                            UserMessage(e, language_));
    return;
  } catch (const std::exception& e) {
    PushBoardError(client, e);
    return;
  }
  // Only queries add to the response, joined with ';': "*ESE?;*SRE?" gives "0;0".
  if (!found->query) return;
  if (!response.empty()) response += ';';
  response += answer;
}

void TInstrument::PushBoardError(TClient& client, const std::exception& error) {
  int code = kBoardErrorCode;
  // The kinds are tried in this order, and the first match sets the code; an error of any other
  // kind keeps kBoardErrorCode. The message is rendered by UserMessage in the instrument's
  // language.
  if (dynamic_cast<const TNotConnectedError*>(&error) != nullptr || IsInvalidHandle(error))
    code = kBoardNotConnectedError;
  else if (dynamic_cast<const TBoardUnpluggedError*>(&error) != nullptr)
    code = kBoardUnpluggedErrorCode;
  else if (dynamic_cast<const TClockMissingError*>(&error) != nullptr)
    code = kClockMissingErrorCode;
  else if (dynamic_cast<const TSwitchPositionError*>(&error) != nullptr)
    code = kSwitchPositionErrorCode;
  else if (dynamic_cast<const TUsbError*>(&error) != nullptr)
    code = kLinkErrorCode;
  client.status.Push(code, UserMessage(error, language_));
}

// Tells a board that left the bus (boardGone_ set) from one not connected at all; the work runs
// only while connected.
void TInstrument::OnBoard(const std::function<void()>& work) {
  if (!wrapper_.IsConnected()) {
    if (boardGone_) throw TBoardUnpluggedError();
    throw TNotConnectedError();
  }
  work();
}

// lockOwner_ points at the client, so it is cleared here when that client goes, letting others
// take the board again.
void TInstrument::Forget(const TClient& client) {
  if (lockOwner_ != &client) return;
  lockOwner_ = nullptr;
  LOG_INFO("Клиент ", client.peer, " отключился, плата освобождена");
}

// Common commands.

void TInstrument::Identify(TCallContext& call) {
  // Clients read *IDN? as ASCII: a description in another script gives way to a plain name.
  const bool plain =
      !board_.name.empty() && std::all_of(board_.name.begin(), board_.name.end(),
                                          [](unsigned char c) { return c >= 0x20 && c < 0x7F; });
  // An empty name, or one with any byte outside printable ASCII, gives the fixed model name.
  std::string model = plain ? board_.name : "DDS evaluation board";
  // Commas would split the *IDN? fields and semicolons the response units, so both become spaces.
  for (char& c : model)
    if (c == ',' || c == ';') c = ' ';
  const std::string serial = board_.serial.empty() ? "0" : board_.serial;
  // Four comma-separated fields: maker, model, serial number ("0" when the board gives none), and
  // version.
  call.response = "riradevir," + model + "," + serial + "," + kRiradevirVersion;
}

void TInstrument::Reset(TCallContext&) {
  // The local state is reset before the board is touched. Even when OnBoard throws because no
  // board is connected, the setups, outputs and modes are already defaults, and the error is
  // queued.
  setups_ = {};
  outputOn_ = {false, false};
  modes_ = {TSignalMode::kHarmonic, TSignalMode::kHarmonic};
  OnBoard([&] {
    // Both channels are stopped first, then the default board settings are written.
    for (int channel = 0; channel < 2; ++channel) StopChannelModes(wrapper_, "all", channel);
    wrapper_.ApplySettings(TBoardSettings{});
  });
}

void TInstrument::ClearStatus(TCallContext& call) {
  call.client.status.Clear();
}

namespace {

// *ESE and *SRE both read their single parameter through Whole with 255 and keep it as an 8-bit
// mask.
std::uint8_t Mask(const TProgramUnit& unit) {
  return static_cast<std::uint8_t>(Whole(OnlyParameter(unit.parameters), 255));
}

}  // namespace

void TInstrument::SetEventEnable(TCallContext& call) {
  call.client.status.eventEnable = Mask(call.unit);
}

void TInstrument::EventEnable(TCallContext& call) {
  call.response = std::to_string(call.client.status.eventEnable);
}

void TInstrument::EventRegister(TCallContext& call) {
  call.response = std::to_string(call.client.status.TakeEvents());
}

void TInstrument::SetOperationComplete(TCallContext& call) {
  // Every command has finished once the next is read.
  call.client.status.SetEvent(kOperationComplete);
}

void TInstrument::OperationComplete(TCallContext& call) {
  // *OPC? always answers 1, since each command has finished before the next is read.
  call.response = "1";
}

void TInstrument::SetServiceEnable(TCallContext& call) {
  // The request-service bit is dropped from the mask, so *SRE 255 stores 191 and *SRE? reports it.
  call.client.status.serviceEnable = Mask(call.unit) & ~kServiceRequest;
}

void TInstrument::ServiceEnable(TCallContext& call) {
  call.response = std::to_string(call.client.status.serviceEnable);
}

void TInstrument::StatusByte(TCallContext& call) {
  // Reported with the message-available bit always clear.
  call.response = std::to_string(call.client.status.StatusByte(false));
}

void TInstrument::SelfTest(TCallContext& call) {
  // A reading of the settings stands for the test. A failure is caught here rather than left to
  // RunUnit, so the error is queued and the query still answers "1".
  try {
    OnBoard([&] { wrapper_.GetSettings(); });
    call.response = "0";
  } catch (const std::exception& e) {
    PushBoardError(call.client, e);
    call.response = "1";
  }
}

// Nothing is pending, since every command finishes before the next is read.
void TInstrument::Wait(TCallContext&) {}

// The system subsystem.

void TInstrument::NextError(TCallContext& call) {
  // An empty queue gives 0 and "No error", so the answer then is 0,"No error".
  const auto [code, text] = call.client.status.Pop();
  call.response = std::to_string(code) + "," + QuotedString(text);
}

void TInstrument::ErrorCount(TCallContext& call) {
  call.response = std::to_string(call.client.status.ErrorCount());
}

void TInstrument::Version(TCallContext& call) {
  call.response = "1999.0";
}

void TInstrument::Headers(TCallContext& call) {
  // The listing has a newline after every header, so it is sent as a definite-length block whose
  // length tells the client where it ends.
  call.response = DefiniteBlock(HeaderListing());
}

void TInstrument::RequestLock(TCallContext& call) {
  // Another client's lock gives "0" and no error. A client that already holds the lock gets "1"
  // again without a second log line.
  if (lockOwner_ != nullptr && lockOwner_ != &call.client) {
    LOG_INFO("Клиент ", call.client.peer, ": плата уже захвачена другим клиентом");
    call.response = "0";
    return;
  }
  if (lockOwner_ == nullptr) LOG_INFO("Клиент ", call.client.peer, " захватил плату");
  lockOwner_ = &call.client;
  call.response = "1";
}

void TInstrument::ReleaseLock(TCallContext& call) {
  // Releasing a lock this client does not hold, including when there is no lock, is queued as a
  // settings conflict.
  if (lockOwner_ != &call.client) throw TScpiError(kSettingsConflict, "this client holds no lock");
  lockOwner_ = nullptr;
  LOG_INFO("Клиент ", call.client.peer, " освободил плату");
}

}  // namespace riradevir::scpi
