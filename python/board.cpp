/*
 * Exposes a board to Python: names, channels, profiles and values are checked and converted before
 * the board is touched, and each board call then runs through Work, which takes the board's
 * context and refuses a closed board. The constructor picks a device entry, claims it against
 * other Boards of the process and connects; Close and the destructor disconnect and release the
 * claim. Per-channel setups_ remember what each mode was last started with, so a later call
 * changes only what it is given. A setup is stored back only once its start returned, so a refusal
 * or a board error leaves it as it was.
 */
#include "python/board.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "eventlog/event_log.h"
#include "logic/board_settings_fields.h"
#include "logic/device_choice.h"
#include "logic/device_entry.h"
#include "logic/messages.h"
#include "logic/mode_checks.h"
#include "logic/mode_start.h"
#include "logic/signal_preview.h"
#include "logic/usb_link.h"
#include "logic/value_rules.h"
#include "python/board_calls.h"
#include "python/errors.h"
#include "python/files.h"
#include "python/records.h"
#include "python/sequences.h"

namespace py = pybind11;

namespace riradevir::python {
namespace {

// A register or a group by name, placed.
struct TTarget {
  // The register placed with its channel and profile; for a group, the group's low register.
  TRegisterTarget place;
  // True when the name matched a group rather than a register.
  bool group = false;
};

// Refusing, for a face call outside the board lock: ValueError.
template <typename Make>
auto Refused(Make&& make) -> decltype(make()) {
  // Any std::invalid_argument that escapes, a TValueRangeError among them, becomes a Python
  // ValueError with the same what() text.
  try {
    return Refusing(std::forward<Make>(make));
  } catch (const std::invalid_argument& e) {
    throw py::value_error(e.what());
  }
}

// A Python whole number has no width: one beyond a double's range counts as infinite, which
// every rule refuses.
double WholeNumber(const py::int_& value) {
  // PyLong_AsDouble returns -1.0 with an error set when the number does not fit a double. The
  // error is cleared and infinity returned, so 2**2000 reaches the rules and is refused as out of
  // range.
  const double number = PyLong_AsDouble(value.ptr());
  // -1.0 by itself is a real value; only with a pending error is it a failure.
  if (number == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    return std::numeric_limits<double>::infinity();
  }
  return number;
}

// What the record's slots hold; the chirp's rules then say what the board takes.
constexpr std::uint32_t kLargestWhole = std::numeric_limits<std::int32_t>::max();

// Python's bool is a subclass of int, so True and False are refused on their own; without that,
// True would pass as 1. A negative number, or one above `max`, is a ValueError naming the range.
std::uint32_t Whole(py::handle value, std::uint32_t max, const char* what) {
  if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value))
    throw py::value_error(std::string(what) + " must be a whole number");
  const long long number = value.cast<long long>();
  if (number < 0 || static_cast<unsigned long long>(number) > max)
    throw py::value_error(std::string(what) + " must be 0.." + std::to_string(max));
  return static_cast<std::uint32_t>(number);
}

// A register or a group by name, placed; ValueError before anything is sent.
TTarget Resolve(const std::string& name, std::optional<int> channel,
                std::optional<py::object> profile) {
  // The profile may be absent or None, meaning none given, the string "all", or an int from 0
  // below kProfileCount. A bool, any other string or any other type is a ValueError.
  std::optional<int> c;
  if (channel) c = Channel(*channel);
  std::optional<int> p;
  if (profile && !profile->is_none()) {
    if (py::isinstance<py::str>(*profile)) {
      if (profile->cast<std::string>() != "all")
        throw py::value_error("profile must be 0..63 or 'all'");
      p = kAllProfiles;
    } else if (py::isinstance<py::int_>(*profile) && !py::isinstance<py::bool_>(*profile)) {
      const long long number = profile->cast<long long>();
      if (number < 0 || number >= kProfileCount)
        throw py::value_error("profile must be 0..63 or 'all'");
      p = static_cast<int>(number);
    } else {
      throw py::value_error("profile must be 0..63 or 'all'");
    }
  }
  TTarget target;
  // Register names are tried first; a group is placed by its low register with the group flag set,
  // so later steps can tell the two apart.
  int id = FindRegister(name);
  if (id < 0) {
    const TGroupInfo* group = FindRegisterGroup(name);
    if (group == nullptr)
      throw py::value_error(std::string(kRegisterNotFoundMessage) + ": " + name);
    id = group->lowId;
    target.group = true;
  }
  // The lookup's own error texts pass to Python as ValueError.
  try {
    target.place = PlaceRegister(id, c, p);
  } catch (const TRegisterLookupError& e) {
    throw py::value_error(e.what());
  }
  return target;
}

// Groups have no fields, so a field on a group is refused before any lookup.
const TFieldInfo& FieldOf(const TTarget& target, const std::string& field) {
  if (target.group) throw py::value_error("a group has no fields: name one of its registers");
  try {
    return FindField(target.place.id, field);
  } catch (const TRegisterLookupError& e) {
    throw py::value_error(e.what());
  }
}

void RequireAccessible(const TRegisterTarget& target, int access) {
  try {
    riradevir::RequireAccess(target, access);
  } catch (const TRegisterLookupError& e) {
    throw py::value_error(e.what());
  }
}

}  // namespace

// Lists normal-mode entries first, then bootloader entries, each as a dict; "entry" is the device
// number within its mode, and "bootloader" tells which list it came from.
py::list ListBoards(const std::optional<std::string>& virtualBoard) {
  std::vector<TDeviceEntry> normal, bootloader;
  TBoardContext context(SharedBus(virtualBoard));
  OnBoard(context, [&] {
    normal = context.Wrapper().GetDeviceEntries(kNormalMode);
    bootloader = context.Wrapper().GetDeviceEntries(kBootloaderMode);
  });
  py::list boards;
  for (const auto* entries : {&normal, &bootloader})
    for (const TDeviceEntry& entry : *entries) {
      py::dict item;
      item["entry"] = entry.deviceNumber;
      item["description"] = entry.name;
      item["serial"] = entry.serial;
      item["bootloader"] = entries == &bootloader;
      boards.append(item);
    }
  return boards;
}

template <typename Action>
auto TBoard::Work(Action&& work) -> decltype(work()) {
  // The open check runs inside the same OnBoard call as the work, so a Close made through OnBoard
  // cannot fall between them.
  return OnBoard(*context_, [&]() -> decltype(work()) {
    if (!open_) throw std::invalid_argument("the Board is closed");
    return work();
  });
}

TBoard::TBoard(std::optional<int> device, std::optional<std::string> virtualBoard, bool demo,
               std::optional<std::string> log, std::optional<std::string> serial) {
  // Argument errors are raised before the log, the bus or any device is touched.
  if (device && *device < 0) throw py::value_error("device must be an entry number");
  if (device && serial) throw py::value_error("give device or serial, not both");
  if (log) {
    // The event log is one per process: the set-up given last is the one that holds.
    try {
      InitEventLog("RiraDevir", *log);
    } catch (const std::exception& e) {
      throw py::value_error(std::string("log: ") + e.what());
    }
  }
  bus_ = SharedBus(virtualBoard);
  context_ = std::make_unique<TBoardContext>(bus_);
  // Both pointers point into context_, which this Board owns for its whole life.
  wrapper_ = &context_->Wrapper();
  registers_ = &context_->Registers();
  context_->Link().SetEmulated(demo);
  OnBoard(*context_, [&] {
    TDeviceEntry entry;
    // An explicit device, a serial or demo mode goes to ChooseDeviceEntry. Otherwise the first
    // listed entry no other Board holds is taken, and if every one is held, ChooseDeviceEntry is
    // asked with nothing given.
    if (device || serial || demo) {
      entry = ChooseDeviceEntry(*wrapper_, kNormalMode, device, serial);
    } else {
      // The first board that no other Board of the process holds.
      const auto entries = wrapper_->GetDeviceEntries(kNormalMode);
      const auto free = std::find_if(entries.begin(), entries.end(), [&](const auto& listed) {
        return !TBoardClaim::Held(bus_, listed);
      });
      entry = free != entries.end() ? *free : ChooseDeviceEntry(*wrapper_, kNormalMode, {});
    }
    // Demo boards are emulated and take no claim, so several may share an entry.
    if (!demo) claim_ = TBoardClaim(bus_, entry);
    // Named in the event log by its serial while the process works more than one board.
    if (!entry.serial.empty()) context_->SetLogName(entry.serial);
    try {
      wrapper_->Connect(static_cast<int>(entry.deviceNumber), kNormalMode);
    } catch (...) {
      try {
        wrapper_->Disconnect();
      } catch (const std::exception&) {
        // The first failure is the one to report.
      }
      throw;
    }
    // Set only after Connect returns, so a constructor that throws leaves open_ false.
    open_ = true;
    demo_ = demo;
    description_ = entry.name;
    serial_ = entry.serial;
  });
}

TBoard::~TBoard() {
  if (!open_) return;
  // The quiet variant is used because a destructor must not throw; a closed Board needs nothing.
  OnBoardQuietly(*context_, [&] { CloseLocked(); });
}

void TBoard::Close() {
  OnBoard(*context_, [&] {
    if (open_) CloseLocked();
  });
}

// For example "<riradevir.Board 'Name' SERIAL open>"; the serial is left out when empty.
std::string TBoard::Repr() const {
  // The description and the serial number as boards() lists them.
  std::string text = "<riradevir.Board " + py::repr(py::str(description_)).cast<std::string>();
  if (!serial_.empty()) text += " " + serial_;
  text += !open_ ? " closed>" : demo_ ? " demo>" : " open>";
  return text;
}

std::uint64_t TBoard::Read(const std::string& name, std::optional<int> channel,
                           std::optional<py::object> profile) {
  // The name, profile and access are resolved before Work, so a bad call is a ValueError even on a
  // closed Board.
  const TTarget target = Resolve(name, channel, profile);
  RequireAccessible(target.place, AccessRead);
  return Work([&]() -> std::uint64_t {
    if (target.group) return ReadGroup(*registers_, target.place);
    return Get(target.place)->Read(false);
  });
}

void TBoard::Write(const std::string& name, const py::int_& given, std::optional<int> channel,
                   std::optional<py::object> profile) {
  const TTarget target = Resolve(name, channel, profile);
  RequireAccessible(target.place, AccessWrite);
  // The rules compare doubles, so the int is converted first; the cast to an integer comes only
  // after the rule accepts it.
  const double number = WholeNumber(given);
  Refused([&] {
    if (target.group)
      CheckValue(GroupValueRule(name), number);
    else
      CheckValue(RegisterValueRule(RegisterName(target.place.id)), number);
  });
  const auto value = static_cast<std::uint64_t>(number);
  Work([&] {
    if (target.group)
      WriteGroup(*registers_, target.place, value);
    else
      Get(target.place)->Write(static_cast<std::uint16_t>(value));
  });
}

std::uint32_t TBoard::Field(const std::string& name, const std::string& field,
                            std::optional<int> channel, std::optional<py::object> profile) {
  const TTarget target = Resolve(name, channel, profile);
  // The field is looked up before the access check, so an unknown field is reported first.
  const TFieldInfo& info = FieldOf(target, field);
  RequireAccessible(target.place, AccessRead);
  return Work([&] { return ReadField(*registers_, target.place, info); });
}

void TBoard::SetField(const std::string& name, const std::string& field, const py::int_& given,
                      std::optional<int> channel, std::optional<py::object> profile) {
  const TTarget target = Resolve(name, channel, profile);
  const TFieldInfo& info = FieldOf(target, field);
  RequireAccessible(target.place, AccessWrite);
  const double number = WholeNumber(given);
  Refused([&] { CheckValue(FieldValueRule(info), number); });
  const auto value = static_cast<std::uint32_t>(number);
  Work([&] { WriteField(*registers_, target.place, info, value); });
}

py::list TBoard::Dump() {
  // Rows are read inside Work; the Python dicts are built afterwards.
  const auto rows = Work([&] { return ReadAllRegisters(*registers_); });
  py::list result;
  for (const TRegisterDumpRow& row : rows) result.append(DumpRowDict(row));
  return result;
}

py::dict TBoard::Restore(const py::object& snapshot) {
  // The whole snapshot is checked against the chip map before the board is touched.
  const TRestorePlan plan = PlanRestoreOf(snapshot);
  return RestoreReportDict(Work([&] { return RestoreRegisters(*registers_, plan); }));
}

py::dict TBoard::Settings() {
  return SettingsDict(Work([&] { return wrapper_->GetSettings(); }));
}

// An unknown name is a KeyError. The clock frequency is converted to MHz and refuses bool; every
// other field goes through Switch. IsBoardSettingValue then checks the number before anything is
// sent.
void TBoard::SetSetting(const std::string& name, py::object value) {
  const TBoardSettingField* field = FindBoardSettingField(name);
  if (field == nullptr) throw py::key_error("no setting '" + name + "'");
  double number = 0;
  if (field->kind == TSettingKind::Frequency) {
    if (py::isinstance<py::bool_>(value)) throw py::value_error("clock_freq takes hertz");
    number = FrequencyMHz(Quantity(value, "clock_freq"), "clock_freq");
  } else {
    number = Switch(value, field->key);
  }
  if (!IsBoardSettingValue(*field, number))
    throw py::value_error(std::string(field->key) + ": no such value");
  Work([&] { wrapper_->SetSetting(*field, number); });
}

// Works on a copy of the channel's setup and stores it back only after StartChannelMode returns.
// The result maps each quantity's name to its produced value in base units.
py::dict TBoard::Harmonic(int channel, const TQuantity& frequency, const TQuantity& phase,
                          const TQuantity& amplitude, const TQuantity& offset, int profile) {
  const int c = Channel(channel);
  TChannelSetup setup = setups_[static_cast<std::size_t>(c)];
  TSignalProfile& p = setup.profiles[static_cast<std::size_t>(ProfileNumber(profile))];
  p.frequency = FrequencyMHz(frequency, "frequency");
  p.phase = PhaseDegrees(phase, "phase");
  p.amplitude = AmplitudePercent(amplitude, "amplitude");
  p.offset = Volts(offset, "offset");
  setup.harmonicProfile = profile;
  const TSignalPreview preview =
      Work([&] { return StartChannelMode(*wrapper_, TSignalMode::kHarmonic, setup, c); });
  setups_[static_cast<std::size_t>(c)] = setup;
  py::dict result;
  for (const TActualValue& value : preview.values)
    result[QuantityUnits(value.quantity).name] = InBaseUnits(value.quantity, value.actual.value);
  return result;
}

py::list TBoard::Modulation(int channel, const std::vector<py::dict>& profiles) {
  const int c = Channel(channel);
  // A modulation takes from 1 to kProfileCount profiles.
  if (profiles.empty() || profiles.size() > static_cast<std::size_t>(kProfileCount))
    throw py::value_error("modulation takes 1 to 64 profiles");
  TChannelSetup setup = setups_[static_cast<std::size_t>(c)];
  setup.modulationRows.clear();
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    const py::dict& row = profiles[i];
    // Every key is checked before any value is read, so a misspelt key refuses the whole call.
    for (const auto& [key, unused] : row) {
      const std::string word = py::str(key);
      if (word != "frequency" && word != "phase" && word != "amplitude" && word != "offset" &&
          word != "duration")
        throw py::value_error("unknown modulation profile key '" + word + "'");
    }
    // Frequency is required. Missing keys default to phase 0, amplitude 100, offset 0 and duration
    // 100.
    if (!row.contains("frequency")) throw py::value_error("a modulation profile needs frequency");
    TSignalProfile& p = setup.profiles[i];
    const auto given = [&](const char* key) { return Quantity(row[key], key); };
    p.frequency = FrequencyMHz(given("frequency"), "frequency");
    p.phase = row.contains("phase") ? PhaseDegrees(given("phase"), "phase") : 0;
    p.amplitude =
        row.contains("amplitude") ? AmplitudePercent(given("amplitude"), "amplitude") : 100;
    p.offset = row.contains("offset") ? Volts(given("offset"), "offset") : 0;
    setup.durations[i] = row.contains("duration") ? DurationUs(given("duration"), "duration") : 100;
    // Row i fills profile i, and modulationRows lists 0..n-1 in the order given.
    setup.modulationRows.push_back(static_cast<std::int32_t>(i));
  }
  const TSignalPreview preview =
      Work([&] { return StartChannelMode(*wrapper_, TSignalMode::kModulation, setup, c); });
  setups_[static_cast<std::size_t>(c)] = setup;
  return ValueList(preview);
}

py::list TBoard::Lfm(int channel, const py::kwargs& options) {
  const int c = Channel(channel);
  TChannelSetup setup = setups_[static_cast<std::size_t>(c)];
  TLfmTask& lfm = setup.lfm;
  // Stage k, from 1 to 4, uses profile kStageProfile[k-1]: amplitude3 sets profile 3, amplitude4
  // sets profile 0.
  constexpr int kStageProfile[] = {1, 2, 3, 0};
  for (const auto& [key, value] : options) {
    const std::string word = py::str(key);
    const auto quantity = [&, &value = value] { return Quantity(value, word.c_str()); };
    // The keyword must be the prefix followed by one digit 1..4: "duration2" gives stage index 1,
    // while "duration" or "duration5" gives -1 and falls through to the next test.
    const auto stage = [&](const char* prefix) -> int {
      const std::string p(prefix);
      if (word.size() != p.size() + 1 || word.compare(0, p.size(), p) != 0) return -1;
      const char n = word.back();
      return n >= '1' && n <= '4' ? n - '1' : -1;
    };
    if (word == "start_freq1") {
      lfm.startFreq1 = FrequencyMHz(quantity(), "start_freq1");
    } else if (word == "deviation1") {
      lfm.deviation1 = FrequencyMHz(quantity(), "deviation1");
    } else if (word == "start_freq2") {
      lfm.startFreq2 = FrequencyMHz(quantity(), "start_freq2");
    } else if (word == "deviation2") {
      lfm.deviation2 = FrequencyMHz(quantity(), "deviation2");
    } else if (const int s = stage("duration"); s >= 0) {
      lfm.stageDuration[static_cast<std::size_t>(s)] = DurationUs(quantity(), "duration");
    } else if (const int s = stage("amplitude"); s >= 0) {
      setup.profiles[kStageProfile[s]].amplitude = AmplitudePercent(quantity(), "amplitude");
    } else if (const int s = stage("phase"); s >= 0) {
      setup.profiles[kStageProfile[s]].phase = PhaseDegrees(quantity(), "phase");
    } else if (word == "phase_reset1") {
      lfm.phaseReset1 = Switch(value, "phase_reset1");
    } else if (word == "phase_reset3") {
      lfm.phaseReset3 = Switch(value, "phase_reset3");
    } else if (word == "zero_step2") {
      lfm.zeroStep2 = Switch(value, "zero_step2");
    } else if (word == "zero_step4") {
      lfm.zeroStep4 = Switch(value, "zero_step4");
    } else if (word == "signal2") {
      lfm.signalOn2 = Switch(value, "signal2");
    } else if (word == "signal4") {
      lfm.signalOn4 = Switch(value, "signal4");
    } else if (word == "auto_repeat") {
      lfm.autoRepeat = Switch(value, "auto_repeat");
    } else if (word == "pa_bypass") {
      lfm.paBypass = Switch(value, "pa_bypass");
    } else if (word == "correction") {
      lfm.correctionOn = Switch(value, "correction");
    } else if (word == "correction_scale") {
      lfm.correctionScale = Whole(value, kLargestWhole, "correction_scale");
    } else if (word == "correction_min_freq") {
      lfm.correctionMinFreq = Whole(value, kLargestWhole, "correction_min_freq");
    } else if (word == "sel_outputs") {
      lfm.selOutputs = static_cast<std::int32_t>(Whole(value, kLargestWhole, "sel_outputs"));
    } else {
      // Unknown keywords are a TypeError, as Python raises for an unexpected keyword argument.
      // Keys not given keep the channel's stored values.
      throw py::type_error("lfm() got an unexpected keyword argument '" + word + "'");
    }
  }
  const TSignalPreview preview =
      Work([&] { return StartChannelMode(*wrapper_, TSignalMode::kLfm, setup, c); });
  setups_[static_cast<std::size_t>(c)] = setup;
  return ValueList(preview);
}

void TBoard::Stop(int channel, const std::string& mode) {
  const int c = Channel(channel);
  if (!IsStopName(mode)) throw py::value_error("mode must be 'modulation', 'lfm' or 'all'");
  Work([&] { StopChannelModes(*wrapper_, mode, c); });
}

py::object TBoard::LoadConfig(const std::filesystem::path& path, std::optional<std::string> start,
                              std::optional<int> channel) {
  // Either both a start and a channel are given or neither.
  if (start.has_value() != channel.has_value())
    throw py::value_error("start and channel go together");
  if (start && !SignalModeByName(*start))
    throw py::value_error("start must be 'harmonic', 'modulation' or 'lfm'");
  // Without a start the channel is unused, so 0 only keeps `setup` valid.
  const int c = channel ? Channel(*channel) : 0;
  const TConfiguration config = ReadConfigFile(path);
  // The whole file is read before the board is touched; the tasks are made before too.
  std::array<TChannelSetup, kConfigChannelCount> setups = setups_;
  try {
    for (std::size_t i = 0; i < setups.size(); ++i)
      ApplyConfiguration(config.channels[i], setups[i]);
  } catch (const std::exception& e) {
    RaiseConfigFileError(path, e);
  }
  TChannelSetup& setup = setups[static_cast<std::size_t>(c)];
  // With the file's clock, before its settings reach the board.
  if (start)
    Refused(
        [&] { CheckChannelStart(*SignalModeByName(*start), setup, c, config.options.clockFreq); });
  std::optional<TSignalPreview> preview;
  // The settings and the start share one Work, so no other call comes between them.
  Work([&] {
    wrapper_->ApplySettings(config.options);
    if (start) preview = StartChannelMode(*wrapper_, *SignalModeByName(*start), setup, c);
  });
  // setups_ is replaced only after the board work succeeded.
  setups_ = setups;
  if (!preview) return py::none();
  return ValueList(*preview);
}

void TBoard::SaveConfig(const std::filesystem::path& path, const std::string& comment) {
  TConfiguration config;
  // An empty comment is stored as kNoCommentText.
  config.comment = comment.empty() ? kNoCommentText : comment;
  for (std::size_t i = 0; i < setups_.size(); ++i) config.channels[i] = ToConfiguration(setups_[i]);
  config.options = Work([&] { return wrapper_->GetSettings(); });
  try {
    // The GIL is released only while the file is written, so other Python threads can run. The
    // release object is destroyed before the catch runs, so RaiseConfigFileError runs holding the
    // GIL.
    py::gil_scoped_release release;
    SaveConfigurationFile(path, config);
  } catch (const std::exception& e) {
    RaiseConfigFileError(path, e);
  }
}

TRegister TBoard::Get(const TRegisterTarget& target) const {
  return registers_->Get(target.id, target.channel, target.profile);
}

// open_ is cleared first. The claim moves into a local that is destroyed when the function ends,
// after Disconnect, or during unwinding if Disconnect throws, so the entry is released in both
// cases.
void TBoard::CloseLocked() {
  open_ = false;
  const TBoardClaim released(std::move(claim_));
  wrapper_->Disconnect();
}

}  // namespace riradevir::python
