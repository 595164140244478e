#pragma once
// The object through which a face works its board: connection with the clock
// test, device listing, board settings, profile encoding and the three synthesis modes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eventlog/event_log.h"
#include "logic/FirmwareInterface.h"
#include "logic/board_settings.h"
#include "logic/board_settings_fields.h"
#include "logic/device_entry.h"
#include "logic/messages.h"
#include "logic/mode_tasks.h"

namespace riradevir {

class TLayerIO;
class TRegistersSet;
class TRegisterImpl;
class TCommandImpl;
struct TFirmwareImage;

// Name of the log file and the size above which it is started afresh.
extern const char* const kEventLogFileName;
// A file left by an older version may be larger: it is deleted before the log starts.
constexpr std::uintmax_t kEventLogSizeLimit = kLogFileSizeLimit;

// Trims and opens the program's event log, kEventLogFileName; the default board's wrapper does
// it when it is built, as the program starts.
void StartProgramEventLog();

class TIOWrapper {
 public:
  // Works the board through `layer`, with the registers of `registers` (which talk through the
  // same layer): one board context's parts (board_context.h).
  TIOWrapper(std::shared_ptr<TLayerIO> layer, std::shared_ptr<TRegistersSet> registers);
  TIOWrapper(const TIOWrapper&) = delete;
  TIOWrapper& operator=(const TIOWrapper&) = delete;

  // Connection.
  void Connect(int deviceNumber, int mode);
  void Disconnect();
  bool IsConnected() const;
  std::vector<std::string> GetDeviceList(int kind);
  // The same boards with their enumeration numbers, which is what Connect takes.
  std::vector<TDeviceEntry> GetDeviceEntries(int kind);
  void RequireConnected() const;
  // Whether the board has left the bus since the link was opened, asked without a word to the
  // board (cheap enough for a few times a second). True once for each loss, also for one
  // that a failing board call found first; the link is closed by then and every board call
  // fails with TBoardUnpluggedError until Disconnect or the next Connect.
  bool TakeBoardUnplugged();
  // Changes whenever a board arrives or leaves (see TUsbBackend::DeviceListStamp).
  std::uint64_t DeviceListStamp() const;
  bool CheckClockGenerator();
  // `progress` (may be empty) follows the programming sequence page by page.
  void UpdateFirmware(const TFirmwareImage& image, const TFirmwareProgress& progress = {});

  // Board settings.
  TBoardSettings GetSettings();
  void ApplySettings(const TBoardSettings& settings);
  double GetClockFreq() const;
  void SetClockFreq(double frequency);
  int GetDdsControl();
  void SetDdsControl(int value);
  int GetModulationControl();
  void SetModulationControl(int value);
  int GetTransferMethod();
  void SetTransferMethod(int value);
  int GetControlSignals();
  void SetControlSignals(int value);
  int GetDacEnabled(int channel);
  void SetDacEnabled(int channel, int value);
  // One setting by its entry in the settings list, as its own call above does it (a choice
  // as a whole number, an on-off setting as 0 or 1).
  void SetSetting(const TBoardSettingField& field, double value);
  // What its own Get call above gives.
  double GetSetting(const TBoardSettingField& field);

  // Profiles.
  void WriteSignalParams(int channel, int profile, double frequency, double phase, double amplitude,
                         double offset);
  void SelectProfile(int channel, int profile);
  void SetProfileDuration(int profile, double duration);
  void RunModulation(int channel, bool start);

  // Modes.
  void StartHarmonic(const THarmonicTask& task);
  void StartModulation(const TModulationTask& task);
  void StopModulation(int channel);
  void StartLfm(const TLfmTask& task);
  void StopLfm(int channel);

 private:
  std::shared_ptr<TRegisterImpl> Register(int id, int channel, int profile) const;
  void WriteField(int id, int channel, int field, std::uint32_t value);
  void WriteWideCode(int lowId, int channel, int profile, std::int64_t code);
  std::uint8_t Exchange(const std::shared_ptr<TCommandImpl>& command);

  // The board context's parts; held shared so that they outlive the wrapper.
  std::shared_ptr<TLayerIO> layer_;
  std::shared_ptr<TRegistersSet> registers_;
  TBoardSettings settings_;
};

// The default board's wrapper (board_context.h), created by the first call (at start-up), which
// also starts the program's event log.
std::shared_ptr<TIOWrapper> GetIOWrapper();
// Test-only: drops the default board's wrapper so the next call constructs a new one.
void ResetIOWrapperForTests();

}  // namespace riradevir
