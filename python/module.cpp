// The compiled part of the Python package: the board wrapper, the register set, the channel
// model and the configuration and firmware files, turned into Python calls. It formats and
// asks; every decision is the logic's.
//
// The wrapper, the register set, the USB backend and the demonstration flag are process-wide,
// so one Board is open at a time. Every call that works the board holds one lock and releases
// the interpreter's lock meanwhile: calls from several threads run one after another while
// other Python threads go on.
#include <pybind11/functional.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "eventlog/event_log.h"
#include "logic/FirmwareReader.h"
#include "logic/board_settings_fields.h"
#include "logic/channel_setup.h"
#include "logic/config_file.h"
#include "logic/device_choice.h"
#include "logic/device_entry.h"
#include "logic/emulation_mode.h"
#include "logic/errors.h"
#include "logic/firmware_description.h"
#include "logic/io_wrapper.h"
#include "logic/messages.h"
#include "logic/mode_checks.h"
#include "logic/mode_start.h"
#include "logic/register.h"
#include "logic/register_lookup.h"
#include "logic/registers_set.h"
#include "logic/signal_preview.h"
#include "logic/ui_catalogue.h"
#include "logic/usb_backend.h"
#include "logic/value_rules.h"
#include "riradevir_version.h"
#include "sim/startup_backend.h"
#include "units/value_entry.h"

namespace py = pybind11;

namespace riradevir::python {
namespace {

// A call that needs the board objects while a Board holds them.
class TBusyError : public std::runtime_error {
 public:
  TBusyError() : std::runtime_error("a Board is open: close it first (one board at a time)") {}
};

// Serialises every use of the process-wide board objects.
std::mutex gBoardMutex;
// Set while a Board is open; read and written under gBoardMutex.
bool gBoardOpen = false;
PyObject* gBoardError = nullptr;
PyObject* gConfigFileError = nullptr;

// A number, or a text with units.
using TQuantity = std::variant<double, std::string>;

// The language of the messages, by the rule of every face: RIRADEVIR_LANG, else the window's
// choice kept in ./locals.ini, else the system's language; chosen when the module is imported.
TLanguage MessageLanguage() {
  static const TLanguage language = LanguageFromEnvironment(std::nullopt, kSettingsFileName);
  return language;
}

// What the user is told of an error, in the messages' language.
std::string Told(const std::exception& error) {
  return UserMessage(error, MessageLanguage());
}

[[noreturn]] void RaiseBoardError(const std::exception& error) {
  py::object instance = py::reinterpret_borrow<py::object>(gBoardError)(Told(error));
  if (const auto* usb = dynamic_cast<const TUsbError*>(&error)) {
    instance.attr("status") = usb->Status();
    instance.attr("status_text") = UsbStatusText(usb->Status());
  }
  PyErr_SetObject(gBoardError, instance.ptr());
  throw py::error_already_set();
}

// Runs `work` on the board objects without the interpreter's lock and turns its failure into
// the Python exception of its kind: a refused argument ValueError, anything else BoardError.
template <typename Work>
auto OnBoard(Work&& work) -> decltype(work()) {
  try {
    py::gil_scoped_release release;
    std::lock_guard lock(gBoardMutex);
    return work();
  } catch (const py::error_already_set&) {
    throw;  // raised by a Python callback
  } catch (const py::builtin_exception&) {
    throw;
  } catch (const std::invalid_argument& e) {
    throw py::value_error(Told(e));
  } catch (const TBusyError& e) {
    PyErr_SetString(PyExc_RuntimeError, e.what());
    throw py::error_already_set();
  } catch (const std::exception& e) {
    RaiseBoardError(e);
  }
}

// What the logic refuses in a task before anything is sent (a value without a code, a
// duration out of range, a profile number outside 0..63) is an argument error.
template <typename Make>
auto Refusing(Make&& make) -> decltype(make()) {
  try {
    return make();
  } catch (const std::exception& e) {
    throw std::invalid_argument(Told(e));
  }
}

// A file the system cannot open: the OSError subclass of its errno, with the file name.
[[noreturn]] void RaiseFileError(const std::filesystem::path& path, int error) {
  errno = error;
  PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
  throw py::error_already_set();
}

void RequireReadable(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) RaiseFileError(path, errno ? errno : ENOENT);
  if (std::filesystem::is_directory(path)) RaiseFileError(path, EISDIR);
}

// A file that was opened but holds no valid content: ConfigFileError, an OSError.
[[noreturn]] void RaiseConfigFileError(const std::filesystem::path& path, const std::exception& e) {
  // OSError's (errno, strerror, filename): str() is then the reason and the file (see
  // __init__.py), never "[Errno None] None".
  py::object instance =
      py::reinterpret_borrow<py::object>(gConfigFileError)(py::none(), Told(e), path.string());
  instance.attr("filename") = path.string();
  PyErr_SetObject(gConfigFileError, instance.ptr());
  throw py::error_already_set();
}

// Quantities: numbers in base units, texts read by the units library in the units the
// logic keeps (MHz, degrees, percent, microseconds).
template <typename Parse>
double FromText(const std::string& text, const char* what, Parse parse) {
  try {
    return parse(text);
  } catch (const std::exception& e) {
    throw py::value_error(std::string("invalid ") + what + " '" + text + "': " + e.what());
  }
}

double Finite(double value, const char* what) {
  if (!std::isfinite(value)) throw py::value_error(std::string(what) + " must be finite");
  return value;
}

double FrequencyMHz(const TQuantity& value, const char* what) {
  if (const auto* hz = std::get_if<double>(&value)) return Finite(*hz, what) / 1e6;
  return FromText(std::get<std::string>(value), what, dim_parsing::ParseFrequencyMHz);
}

double PhaseDegrees(const TQuantity& value, const char* what) {
  if (const auto* deg = std::get_if<double>(&value)) return Finite(*deg, what);
  return FromText(std::get<std::string>(value), what, dim_parsing::ParsePhaseDegrees);
}

double AmplitudePercent(const TQuantity& value, const char* what) {
  if (const auto* percent = std::get_if<double>(&value)) return Finite(*percent, what);
  return FromText(std::get<std::string>(value), what, dim_parsing::ParseAmplitudePercent);
}

double DurationUs(const TQuantity& value, const char* what) {
  if (const auto* seconds = std::get_if<double>(&value)) return Finite(*seconds, what) * 1e6;
  return FromText(std::get<std::string>(value), what,
                  [](const std::string& t) { return dim_parsing::ParseTimeInterval(t, -6); });
}

double Volts(const TQuantity& value, const char* what) {
  if (const auto* volts = std::get_if<double>(&value)) return Finite(*volts, what);
  return FromText(std::get<std::string>(value), what, [](const std::string& t) {
    std::size_t used = 0;
    const double number = std::stod(t, &used);
    if (t.find_first_not_of(" \tV", used) != std::string::npos)
      throw std::invalid_argument("volts");
    return number;
  });
}

// A number (not a bool) or a text; TypeError otherwise.
TQuantity Quantity(py::handle value, const char* what) {
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  if ((py::isinstance<py::float_>(value) || py::isinstance<py::int_>(value)) &&
      !py::isinstance<py::bool_>(value))
    return value.cast<double>();
  throw py::type_error(std::string(what) + " takes a number or a text with units");
}

// Channels are 1 and 2 as the window numbers them; the logic counts from 0.
int Channel(int channel) {
  if (channel != 1 && channel != 2) throw py::value_error("channel must be 1 or 2");
  return channel - 1;
}

int ProfileNumber(int profile) {
  if (profile < 0 || profile >= kProfileCount) throw py::value_error("profile must be 0..63");
  return profile;
}

int Switch(py::handle value, const char* what) {
  if (py::isinstance<py::bool_>(value)) return value.cast<bool>() ? 1 : 0;
  if (py::isinstance<py::int_>(value)) {
    const long number = value.cast<long>();
    if (number == 0 || number == 1) return static_cast<int>(number);
  }
  throw py::value_error(std::string(what) + " must be 0 or 1");
}

py::list ValueList(const TSignalPreview& preview) {
  py::list values;
  for (const TActualValue& value : preview.values) {
    py::dict item;
    item["caption"] = FormatMessage(value.caption, CatalogueTranslator(MessageLanguage()));
    item["quantity"] = QuantityUnits(value.quantity).name;
    item["typed"] = InBaseUnits(value.quantity, value.typed);
    item["produced"] = InBaseUnits(value.quantity, value.actual.value);
    item["step"] = InBaseUnits(value.quantity, value.actual.step);
    values.append(item);
  }
  return values;
}

py::dict ProfileDict(const TSignalProfile& profile) {
  py::dict item;
  item["frequency"] = InBaseUnits(TSignalQuantity::kFrequency, profile.frequency);
  item["phase"] = profile.phase;
  item["amplitude"] = profile.amplitude;
  item["offset"] = profile.offset;
  return item;
}

py::dict SettingsDict(const TBoardSettings& settings) {
  py::dict result;
  for (const TBoardSettingField& field : kBoardSettingsInStoreOrder) {
    const double value = GetBoardSetting(settings, field);
    if (field.kind == TSettingKind::Frequency)
      result[field.key] = value * 1e6;
    else
      result[field.key] = static_cast<int>(value);
  }
  return result;
}

py::dict LfmDict(const TLfmTask& lfm) {
  py::dict item;
  item["start_freq1"] = lfm.startFreq1 * 1e6;
  item["deviation1"] = lfm.deviation1 * 1e6;
  item["start_freq2"] = lfm.startFreq2 * 1e6;
  item["deviation2"] = lfm.deviation2 * 1e6;
  py::list durations;
  for (const double us : lfm.stageDuration) durations.append(us * 1e-6);
  item["durations"] = durations;
  item["phase_reset1"] = lfm.phaseReset1;
  item["phase_reset3"] = lfm.phaseReset3;
  item["zero_step2"] = lfm.zeroStep2;
  item["zero_step4"] = lfm.zeroStep4;
  item["signal2"] = lfm.signalOn2;
  item["signal4"] = lfm.signalOn4;
  item["auto_repeat"] = lfm.autoRepeat;
  item["pa_bypass"] = lfm.paBypass;
  item["correction"] = lfm.correctionOn;
  item["correction_scale"] = lfm.correctionScale;
  item["correction_min_freq"] = lfm.correctionMinFreq;
  return item;
}

py::dict ChannelDict(const TChannelConfiguration& block) {
  py::dict item;
  py::list profiles;
  for (const TSignalProfile& profile : block.profiles) profiles.append(ProfileDict(profile));
  item["profiles"] = profiles;
  item["harmonic_profile"] = block.harmonicProfile;
  py::list rows;
  for (const TModulationRow& row : block.modulation) {
    py::dict entry;
    entry["profile"] = row.profile;
    entry["duration"] = row.duration * 1e-6;
    rows.append(entry);
  }
  item["modulation"] = rows;
  item["lfm"] = LfmDict(block.lfm);
  return item;
}

TConfiguration ReadConfigFile(const std::filesystem::path& path) {
  RequireReadable(path);
  TConfiguration config;
  try {
    py::gil_scoped_release release;
    LoadConfigurationFile(path, {[&](const std::string& c) { config.comment = c; },
                                 [&](const TBoardSettings& options) { config.options = options; },
                                 [&](int channel, const TChannelConfiguration& block) {
                                   config.channels[static_cast<std::size_t>(channel)] = block;
                                 }});
  } catch (const std::exception& e) {
    RaiseConfigFileError(path, e);
  }
  return config;
}

std::shared_ptr<TUsbBackend> ChooseBackend(const std::optional<std::string>& virtualBoard) {
  return virtualBoard ? sim::MakeVirtualUsbBackend(*virtualBoard) : sim::MakeStartupUsbBackend();
}

void RequireNoOpenBoard() {
  if (gBoardOpen) throw TBusyError();
}

TFirmwareImage LoadImage(const std::filesystem::path& path) {
  RequireReadable(path);
  TFirmwareImage image;
  try {
    py::gil_scoped_release release;
    image.LoadHexFile(path);
  } catch (const std::exception& e) {
    RaiseConfigFileError(path, e);
  }
  return image;
}

py::dict FirmwareDict(const TFirmwareInfo& info) {
  const TFirmwareDescription text = DescribeFirmware(info);
  py::dict item;
  item["device_code"] = info.deviceCode;
  item["description"] = info.description;
  item["version"] = text.version;
  return item;
}

py::list ListBoards(const std::optional<std::string>& virtualBoard) {
  std::vector<TDeviceEntry> normal, bootloader;
  OnBoard([&] {
    RequireNoOpenBoard();
    SetUsbBackend(ChooseBackend(virtualBoard));
    const auto wrapper = GetIOWrapper();
    normal = wrapper->GetDeviceEntries(kNormalMode);
    bootloader = wrapper->GetDeviceEntries(kBootloaderMode);
  });
  py::list boards;
  for (const auto* entries : {&normal, &bootloader})
    for (const TDeviceEntry& entry : *entries) {
      py::dict item;
      item["entry"] = entry.deviceNumber;
      item["description"] = entry.name;
      item["bootloader"] = entries == &bootloader;
      boards.append(item);
    }
  return boards;
}

void UpdateFirmware(const std::filesystem::path& path, std::optional<int> device,
                    std::optional<py::function> progress,
                    const std::optional<std::string>& virtualBoard) {
  const TFirmwareImage image = LoadImage(path);
  TFirmwareProgress report;
  if (progress) {
    report = [&progress](TFirmwareStep step, std::uint32_t page, std::uint32_t done,
                         std::uint32_t total) {
      const char* name = step == TFirmwareStep::kErase   ? "erase"
                         : step == TFirmwareStep::kWrite ? "write"
                                                         : "sign";
      py::gil_scoped_acquire acquire;
      (*progress)(name, page, done, total);
    };
  }
  OnBoard([&] {
    RequireNoOpenBoard();
    SetUsbBackend(ChooseBackend(virtualBoard));
    SetEmulationMode(false);
    const auto wrapper = GetIOWrapper();
    wrapper->Connect(ChooseDevice(*wrapper, kBootloaderMode, device), kBootloaderMode);
    try {
      wrapper->UpdateFirmware(image, report);
    } catch (...) {
      try {
        wrapper->Disconnect();
      } catch (const std::exception&) {
        // The first failure is the one to report.
      }
      throw;
    }
    wrapper->Disconnect();
  });
}

// One connection to a board, with the channel records the mode calls start from.
class TBoard {
 public:
  TBoard(std::optional<int> device, std::optional<std::string> virtualBoard, bool demo,
         std::optional<std::string> log) {
    if (device && *device < 0) throw py::value_error("device must be an entry number");
    OnBoard([&] {
      RequireNoOpenBoard();
      if (log) {
        try {
          InitEventLog("RiraDevir", *log);
        } catch (const std::exception& e) {
          throw std::invalid_argument(std::string("log: ") + e.what());
        }
      }
      SetUsbBackend(ChooseBackend(virtualBoard));
      SetEmulationMode(demo);
      wrapper_ = GetIOWrapper();
      registers_ = GetRegistersSet();
      // Every Board starts from the window's default settings, not the previous Board's.
      wrapper_->ApplySettings(TBoardSettings{});
      const int number = ChooseDevice(*wrapper_, kNormalMode, device);
      try {
        wrapper_->Connect(number, kNormalMode);
      } catch (...) {
        try {
          wrapper_->Disconnect();
        } catch (const std::exception&) {
          // The first failure is the one to report.
        }
        SetEmulationMode(false);
        throw;
      }
      gBoardOpen = true;
      open_ = true;
    });
  }
  TBoard(const TBoard&) = delete;
  TBoard& operator=(const TBoard&) = delete;
  // A Board dropped without close(): disconnect quietly.
  ~TBoard() {
    if (!open_) return;
    py::gil_scoped_release release;
    std::lock_guard lock(gBoardMutex);
    try {
      CloseLocked();
    } catch (const std::exception&) {
      // Nobody is left to be told.
    }
  }

  void Close() {
    OnBoard([&] {
      if (open_) CloseLocked();
    });
  }
  bool IsOpen() const { return open_; }

  // Registers.
  std::uint64_t Read(const std::string& name, std::optional<int> channel,
                     std::optional<py::object> profile) {
    const TTarget target = Resolve(name, channel, profile);
    RequireAccess(target.place, AccessRead);
    return Work([&]() -> std::uint64_t {
      if (target.group) return ReadGroup(*registers_, target.place);
      return Get(target.place)->Read(false);
    });
  }

  void Write(const std::string& name, const py::int_& given, std::optional<int> channel,
             std::optional<py::object> profile) {
    const TTarget target = Resolve(name, channel, profile);
    RequireAccess(target.place, AccessWrite);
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

  std::uint32_t Field(const std::string& name, const std::string& field, std::optional<int> channel,
                      std::optional<py::object> profile) {
    const TTarget target = Resolve(name, channel, profile);
    const TFieldInfo& info = FieldOf(target, field);
    RequireAccess(target.place, AccessRead);
    return Work([&] { return ReadField(*registers_, target.place, info); });
  }

  void SetField(const std::string& name, const std::string& field, const py::int_& given,
                std::optional<int> channel, std::optional<py::object> profile) {
    const TTarget target = Resolve(name, channel, profile);
    const TFieldInfo& info = FieldOf(target, field);
    RequireAccess(target.place, AccessWrite);
    const double number = WholeNumber(given);
    Refused([&] { CheckValue(FieldValueRule(info), number); });
    const auto value = static_cast<std::uint32_t>(number);
    Work([&] { WriteField(*registers_, target.place, info, value); });
  }

  py::list Dump() {
    const auto rows = Work([&] { return ReadAllRegisters(*registers_); });
    py::list result;
    const py::object none = py::none();
    for (const TRegisterDumpRow& row : rows) {
      py::dict item;
      item["name"] = row.name;
      item["channel"] = row.channel == kCommonChannel ? none : py::int_(row.channel + 1);
      if (row.profile == kNoProfile)
        item["profile"] = none;
      else if (row.profile == kAllProfiles)
        item["profile"] = "all";
      else
        item["profile"] = row.profile;
      item["address"] = row.address;
      if (row.value)
        item["value"] = *row.value;
      else
        item["value"] = none;
      result.append(item);
    }
    return result;
  }

  // Settings.
  py::dict Settings() {
    return SettingsDict(Work([&] { return wrapper_->GetSettings(); }));
  }

  void SetSetting(const std::string& name, py::object value) {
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

  // Modes.
  py::dict Harmonic(int channel, const TQuantity& frequency, const TQuantity& phase,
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

  py::list Modulation(int channel, const std::vector<py::dict>& profiles) {
    const int c = Channel(channel);
    if (profiles.empty() || profiles.size() > static_cast<std::size_t>(kProfileCount))
      throw py::value_error("modulation takes 1 to 64 profiles");
    TChannelSetup setup = setups_[static_cast<std::size_t>(c)];
    setup.modulationRows.clear();
    for (std::size_t i = 0; i < profiles.size(); ++i) {
      const py::dict& row = profiles[i];
      for (const auto& [key, unused] : row) {
        const std::string word = py::str(key);
        if (word != "frequency" && word != "phase" && word != "amplitude" && word != "offset" &&
            word != "duration")
          throw py::value_error("unknown modulation profile key '" + word + "'");
      }
      if (!row.contains("frequency")) throw py::value_error("a modulation profile needs frequency");
      TSignalProfile& p = setup.profiles[i];
      const auto given = [&](const char* key) { return Quantity(row[key], key); };
      p.frequency = FrequencyMHz(given("frequency"), "frequency");
      p.phase = row.contains("phase") ? PhaseDegrees(given("phase"), "phase") : 0;
      p.amplitude =
          row.contains("amplitude") ? AmplitudePercent(given("amplitude"), "amplitude") : 100;
      p.offset = row.contains("offset") ? Volts(given("offset"), "offset") : 0;
      setup.durations[i] =
          row.contains("duration") ? DurationUs(given("duration"), "duration") : 100;
      setup.modulationRows.push_back(static_cast<std::int32_t>(i));
    }
    const TSignalPreview preview =
        Work([&] { return StartChannelMode(*wrapper_, TSignalMode::kModulation, setup, c); });
    setups_[static_cast<std::size_t>(c)] = setup;
    return ValueList(preview);
  }

  py::list Lfm(int channel, const py::kwargs& options) {
    const int c = Channel(channel);
    TChannelSetup setup = setups_[static_cast<std::size_t>(c)];
    TLfmTask& lfm = setup.lfm;
    constexpr int kStageProfile[] = {1, 2, 3, 0};
    for (const auto& [key, value] : options) {
      const std::string word = py::str(key);
      const auto quantity = [&, &value = value] { return Quantity(value, word.c_str()); };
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
        throw py::type_error("lfm() got an unexpected keyword argument '" + word + "'");
      }
    }
    const TSignalPreview preview =
        Work([&] { return StartChannelMode(*wrapper_, TSignalMode::kLfm, setup, c); });
    setups_[static_cast<std::size_t>(c)] = setup;
    return ValueList(preview);
  }

  void Stop(int channel, const std::string& mode) {
    const int c = Channel(channel);
    if (!IsStopName(mode)) throw py::value_error("mode must be 'modulation', 'lfm' or 'all'");
    Work([&] { StopChannelModes(*wrapper_, mode, c); });
  }

  // Files.
  py::object LoadConfig(const std::filesystem::path& path, std::optional<std::string> start,
                        std::optional<int> channel) {
    if (start.has_value() != channel.has_value())
      throw py::value_error("start and channel go together");
    if (start && !SignalModeByName(*start))
      throw py::value_error("start must be 'harmonic', 'modulation' or 'lfm'");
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
      Refused([&] {
        CheckChannelStart(*SignalModeByName(*start), setup, c, config.options.clockFreq);
      });
    std::optional<TSignalPreview> preview;
    Work([&] {
      wrapper_->ApplySettings(config.options);
      if (start) preview = StartChannelMode(*wrapper_, *SignalModeByName(*start), setup, c);
    });
    setups_ = setups;
    if (!preview) return py::none();
    return ValueList(*preview);
  }

  void SaveConfig(const std::filesystem::path& path, const std::string& comment) {
    TConfiguration config;
    config.comment = comment.empty() ? kNoCommentText : comment;
    for (std::size_t i = 0; i < setups_.size(); ++i)
      config.channels[i] = ToConfiguration(setups_[i]);
    config.options = Work([&] { return wrapper_->GetSettings(); });
    try {
      py::gil_scoped_release release;
      SaveConfigurationFile(path, config);
    } catch (const std::exception& e) {
      RaiseConfigFileError(path, e);
    }
  }

 private:
  struct TTarget {
    TRegisterTarget place;
    bool group = false;
  };

  // Refusing, for a face call outside the board lock: ValueError.
  template <typename Make>
  static auto Refused(Make&& make) -> decltype(make()) {
    try {
      return Refusing(std::forward<Make>(make));
    } catch (const std::invalid_argument& e) {
      throw py::value_error(e.what());
    }
  }

  // A Python whole number has no width: one beyond a double's range counts as infinite, which
  // every rule refuses.
  static double WholeNumber(const py::int_& value) {
    const double number = PyLong_AsDouble(value.ptr());
    if (number == -1.0 && PyErr_Occurred()) {
      PyErr_Clear();
      return std::numeric_limits<double>::infinity();
    }
    return number;
  }

  // What the record's slots hold; the chirp's rules then say what the board takes.
  static constexpr std::uint32_t kLargestWhole = std::numeric_limits<std::int32_t>::max();

  static std::uint32_t Whole(py::handle value, std::uint32_t max, const char* what) {
    if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value))
      throw py::value_error(std::string(what) + " must be a whole number");
    const long long number = value.cast<long long>();
    if (number < 0 || static_cast<unsigned long long>(number) > max)
      throw py::value_error(std::string(what) + " must be 0.." + std::to_string(max));
    return static_cast<std::uint32_t>(number);
  }

  // A register or a group by name, placed; ValueError before anything is sent.
  static TTarget Resolve(const std::string& name, std::optional<int> channel,
                         std::optional<py::object> profile) {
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
    int id = FindRegister(name);
    if (id < 0) {
      const TGroupInfo* group = FindRegisterGroup(name);
      if (group == nullptr)
        throw py::value_error(std::string(kRegisterNotFoundMessage) + ": " + name);
      id = group->lowId;
      target.group = true;
    }
    try {
      target.place = PlaceRegister(id, c, p);
    } catch (const TRegisterLookupError& e) {
      throw py::value_error(e.what());
    }
    return target;
  }

  static const TFieldInfo& FieldOf(const TTarget& target, const std::string& field) {
    if (target.group) throw py::value_error("a group has no fields: name one of its registers");
    try {
      return FindField(target.place.id, field);
    } catch (const TRegisterLookupError& e) {
      throw py::value_error(e.what());
    }
  }

  static void RequireAccess(const TRegisterTarget& target, int access) {
    try {
      riradevir::RequireAccess(target, access);
    } catch (const TRegisterLookupError& e) {
      throw py::value_error(e.what());
    }
  }

  TRegister Get(const TRegisterTarget& target) const {
    return registers_->Get(target.id, target.channel, target.profile);
  }

  // Board work on this connection.
  template <typename Action>
  auto Work(Action&& work) -> decltype(work()) {
    return OnBoard([&]() -> decltype(work()) {
      if (!open_) throw std::invalid_argument("the Board is closed");
      return work();
    });
  }

  void CloseLocked() {
    open_ = false;
    gBoardOpen = false;
    try {
      wrapper_->Disconnect();
    } catch (...) {
      SetEmulationMode(false);
      throw;
    }
    SetEmulationMode(false);
  }

  std::shared_ptr<TIOWrapper> wrapper_;
  std::shared_ptr<TRegistersSet> registers_;
  std::array<TChannelSetup, kConfigChannelCount> setups_{};
  bool open_ = false;
};

}  // namespace
}  // namespace riradevir::python

namespace {
using riradevir::python::TBoard;
using riradevir::python::TQuantity;
namespace rp = riradevir::python;

constexpr char kBoardDoc[] = R"(A connection to one board, opened by the constructor.

Board(device=None, virtual=None, demo=False, log=None)

device   the entry number as boards() lists it; the first board when None.
virtual  a virtual board instead of real ones, in the words RIRADEVIR_VIRTUAL_BOARD takes:
         "1", "boot", "0x83,noclock". None: the real boards (plus the virtual one that
         RIRADEVIR_VIRTUAL_BOARD asks for).
demo     the demonstration mode: an emulated board, nothing reaches USB.
log      the event log set-up string, e.g. "dest=file://Events.log"; None logs nothing.

Connecting includes the clock test. A new Board starts from the default settings (100 MHz
clock, everything controlled by the microcontroller, both DACs off). Use it as a context
manager: the board is disconnected on leaving the block, also on an exception.

Quantities are numbers in base units (Hz, degrees, seconds, volts; amplitude in percent) or
texts with units read as the window reads them ("10 MHz", "250 us", "-6 dB", "90 deg").
Channels are 1 and 2, profiles 0..63.

Errors: BoardError for what the board or the link did (its message is the program's own);
ValueError for a wrong argument, raised before anything is sent; OSError subclasses for files.

Threads: the process holds one board at a time. Every method may be called from several
threads at once; the calls take turns on the board, and the interpreter's lock is released
while one waits for the board, so other Python threads (an instrument's, a plot's) run on.)";

}  // namespace

PYBIND11_MODULE(_riradevir, m) {
  m.doc() = "The evaluation board from Python: registers, settings, modes, files, firmware.";
  m.attr("__version__") = kRiradevirVersion;

  {
    py::dict members;
    members["status"] = py::none();
    members["status_text"] = py::none();
    members["__doc__"] =
        "A board fault. str() is the program's Russian message; status is the USB status code "
        "where the fault came from a USB operation (else None), status_text its name.";
    rp::gBoardError = PyErr_NewException("riradevir.BoardError", PyExc_Exception, members.ptr());
    m.add_object("BoardError", py::handle(rp::gBoardError));
    py::dict fileMembers;
    fileMembers["__doc__"] =
        "A configuration or firmware file that was opened but could not be read or written as "
        "one: str() says why, filename names it.";
    rp::gConfigFileError =
        PyErr_NewException("riradevir.FileFormatError", PyExc_OSError, fileMembers.ptr());
    m.add_object("FileFormatError", py::handle(rp::gConfigFileError));
  }

  m.def("boards", &rp::ListBoards, py::arg("virtual") = py::none(),
        R"(The boards attached, as a list of dicts: entry (the number Board(device=) takes),
description, and bootloader (True for a board in its bootloader, which only
update_firmware() opens). virtual: as Board takes it. RuntimeError while a Board is open.)");

  m.def(
      "read_config",
      [](const std::filesystem::path& path) {
        const riradevir::TConfiguration config = rp::ReadConfigFile(path);
        py::dict result;
        result["comment"] = config.comment;
        result["settings"] = rp::SettingsDict(config.options);
        py::list channels;
        for (const auto& block : config.channels) channels.append(rp::ChannelDict(block));
        result["channels"] = channels;
        return result;
      },
      py::arg("path"),
      R"(The contents of a configuration file (*.ebs) as plain data, without a board: a dict
with comment, settings (as Board.settings names them) and channels (two dicts: profiles,
harmonic_profile, modulation rows of profile and duration, lfm). Base units throughout.
FileNotFoundError and other OSErrors when it cannot be opened, FileFormatError when it is
no configuration of this version.)");

  m.def(
      "firmware_info",
      [](const std::filesystem::path& path) { return rp::FirmwareDict(rp::LoadImage(path).info); },
      py::arg("path"),
      R"(What a firmware image (Intel HEX) says of itself: a dict of device_code,
description and version ("major.minor"). FileFormatError for a file that is no image.)");

  m.def("update_firmware", &rp::UpdateFirmware, py::arg("path"), py::arg("device") = py::none(),
        py::arg("progress") = py::none(), py::arg("virtual") = py::none(),
        R"(Writes a firmware image (Intel HEX) to a board in its bootloader.

The whole file is read and checked before the board is touched. device: its entry number
as boards() lists it; the first board in its bootloader when None. progress: called as
progress(step, page, done, total) with step "erase", "write" or "sign"; an exception it
raises stops the update. virtual: as Board takes it. BoardError when no board is in its
bootloader or the update fails; RuntimeError while a Board is open.)");

  py::class_<TBoard>(m, "Board", kBoardDoc)
      .def(py::init<std::optional<int>, std::optional<std::string>, bool,
                    std::optional<std::string>>(),
           py::arg("device") = py::none(), py::arg("virtual") = py::none(), py::arg("demo") = false,
           py::arg("log") = py::none())
      .def(
          "__enter__", [](TBoard& board) -> TBoard& { return board; },
          py::return_value_policy::reference)
      .def("__exit__",
           [](TBoard& board, py::args) {
             board.Close();
             return false;
           })
      .def("close", &TBoard::Close,
           "Disconnects the board; later calls raise ValueError. Closing twice does nothing.")
      .def_property_readonly(
          "closed", [](const TBoard& board) { return !board.IsOpen(); },
          "True once the board was disconnected.")
      .def("read", &TBoard::Read, py::arg("register"), py::kw_only(),
           py::arg("channel") = py::none(), py::arg("profile") = py::none(),
           R"(A register's value, read from the board.

register: a name of the chip map in any case ("SEL_REG", "LS_F1_LOW") or its id; a group's
name ("LS_F1") reads its LOW, MID and HIGH registers as one 48-bit value. channel (1 or 2)
for channel and profile registers, profile (0..63) for profile registers. ValueError for a
name, placement or write-only register the map does not allow.)")
      .def("write", &TBoard::Write, py::arg("register"), py::arg("value"), py::kw_only(),
           py::arg("channel") = py::none(), py::arg("profile") = py::none(),
           R"(Writes a register (16 bits) or a group (48 bits, LOW first). profile="all" writes
every profile at once. ValueError for a value too wide or a read-only register.)")
      .def("field", &TBoard::Field, py::arg("register"), py::arg("field"), py::kw_only(),
           py::arg("channel") = py::none(), py::arg("profile") = py::none(),
           R"(A bit field's value, read from the board; the field by name ("Pr_1") or label
("[5:0] Pr_1"), any case.)")
      .def("set_field", &TBoard::SetField, py::arg("register"), py::arg("field"), py::arg("value"),
           py::kw_only(), py::arg("channel") = py::none(), py::arg("profile") = py::none(),
           R"(Sets a bit field; the register's other bits are written back as the board holds
them. ValueError for a value wider than the field.)")
      .def("dump", &TBoard::Dump,
           R"(Every register of the chip, read from the board, as a list of dicts: name,
channel (1, 2 or None), profile (0..63, "all" or None), address and value (None for a
register that cannot be read). pandas.DataFrame(board.dump()) makes a table of it.)")
      .def("_settings", &TBoard::Settings)
      .def("set_setting", &TBoard::SetSetting, py::arg("name"), py::arg("value"),
           R"(Sets one board option by the name Board.settings uses: clock_freq (Hz, or a text
such as "100 MHz"), the choices synthetik_control, modulation_control, transfer_method,
control_signals and the switches adc1, adc2 (0 or 1). KeyError for an unknown name,
ValueError for a value the option cannot take, BoardError when the board's slide switches
refuse it.)")
      .def("harmonic", &TBoard::Harmonic, py::arg("channel"), py::arg("freq"),
           py::arg("phase") = TQuantity(0.0), py::arg("amplitude") = TQuantity(100.0),
           py::arg("offset") = TQuantity(0.0), py::arg("profile") = 0,
           R"(Plays one steady tone: frequency (Hz), phase (degrees), amplitude (percent, or a
text in dB), offset (volts), held in `profile`.

Returns what the board produces from the codes it was sent: a dict of frequency, phase,
amplitude and offset in base units, to compare a measurement with.)")
      .def("modulation", &TBoard::Modulation, py::arg("channel"), py::arg("profiles"),
           R"(Cycles the channel through profiles 0, 1, ...: one dict per profile with
frequency and optionally phase (0), amplitude (100 %), offset (0 V) and duration
(100 µs, in seconds).

Returns the produced values as a list of dicts: caption (as the signal view shows it),
quantity, typed, produced and step, in base units.)")
      .def("lfm", &TBoard::Lfm, py::arg("channel"),
           R"(Runs the four-stage chirp. Keywords, each defaulting to the window's value or to
what this Board last started on the channel:
start_freq1 (10 MHz), deviation1 (1 MHz), start_freq2 (20 MHz), deviation2 (2 MHz),
duration1..duration4 (100 µs), amplitude1..amplitude4 (100 %), phase1..phase4 (0 deg),
phase_reset1, phase_reset3, zero_step2, zero_step4, signal2, signal4, pa_bypass,
correction (0 or 1), auto_repeat (1), correction_scale (0..15), correction_min_freq
(0..65535), sel_outputs (0..2).

Returns the produced values as modulation() does.)")
      .def("stop", &TBoard::Stop, py::arg("channel"), py::arg("mode") = "all",
           R"(Stops the modulation ("modulation"), the chirp ("lfm") or both ("all").)")
      .def("load_config", &TBoard::LoadConfig, py::arg("path"), py::arg("start") = py::none(),
           py::arg("channel") = py::none(),
           R"(Gives the board the settings of a configuration file (*.ebs) and keeps its channel
data for later mode calls and save_config(). start ("harmonic", "modulation" or "lfm") with
channel starts that mode from the file's data and returns its produced values. The whole
file is read before the board is touched.)")
      .def("save_config", &TBoard::SaveConfig, py::arg("path"), py::arg("comment") = "",
           R"(Saves the board's settings and the channel data of the last mode calls (the
window's defaults where none was made) as a configuration file the window opens. A failed
save leaves an earlier file as it was.)");
}
