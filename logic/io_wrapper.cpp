/*
 * Implements the board wrapper's connection side: starting the event log, connecting with a clock
 * test, listing boards, noticing a lost board and reaching single registers and fields. Connect,
 * UpdateFirmware and Disconnect run inside LogAndRethrow, so their errors are logged before they
 * reach the caller. Register access goes through the shared register set, which talks through the
 * same layer that Connect opens.
 */
#include "logic/io_wrapper.h"

#include <filesystem>
#include <stdexcept>

#include "logic/FirmwareInterface.h"
#include "logic/FirmwareReader.h"
#include "logic/bit_utils.h"
#include "logic/chip_ids.h"
#include "logic/command.h"
#include "logic/errors.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper_log.h"
#include "logic/register.h"
#include "logic/registers_set.h"
#include "logic/usb_link.h"

namespace riradevir {

const char* const kEventLogFileName = "Events.log";

namespace {

constexpr std::uint32_t kLinkTimeoutMs = 500;

// A log that has grown past the limit is started afresh.
void TrimEventLog() {
  std::error_code error;
  const auto size = std::filesystem::file_size(kEventLogFileName, error);
  // A missing file or a failed size query leaves the log alone, and a failed removal is also
  // swallowed through `error`.
  if (!error && size > kEventLogSizeLimit) std::filesystem::remove(kEventLogFileName, error);
}

}  // namespace

void StartProgramEventLog() {
  TrimEventLog();
  InitEventLog("RiraDevir", std::string("dest=file://") + kEventLogFileName);
}

TIOWrapper::TIOWrapper(std::shared_ptr<TLayerIO> layer, std::shared_ptr<TRegistersSet> registers)
    : layer_(std::move(layer)), registers_(std::move(registers)) {}

void TIOWrapper::Connect(int deviceNumber, int mode) {
  LogAndRethrow([&] {
    layer_->SetTimeouts(kLinkTimeoutMs);
    layer_->Open(static_cast<std::uint32_t>(deviceNumber), mode);
    // The emulated link and a board opened in any mode other than normal skip both the clock test
    // and the settings.
    if (layer_->Link().Emulated() || layer_->GetMode() != kNormalMode) return;
    if (!CheckClockGenerator()) {
      LOG_ERROR("Нету генератора");
      throw TClockMissingError();
    }
    // Passes a copy of the stored settings to ApplySettings, so its argument is not settings_
    // itself.
    ApplySettings(TBoardSettings(settings_));
  });
}

void TIOWrapper::UpdateFirmware(const TFirmwareImage& image, const TFirmwareProgress& progress) {
  LogAndRethrow([&] { ProgramFirmware(*layer_, image, progress); });
}

void TIOWrapper::Disconnect() {
  LogAndRethrow([&] { layer_->Close(); });
}

bool TIOWrapper::IsConnected() const {
  return layer_->IsOpen();
}

std::vector<std::string> TIOWrapper::GetDeviceList(int kind) {
  std::vector<std::string> names;
  for (auto& entry : GetDeviceEntries(kind)) names.push_back(std::move(entry.name));
  return names;
}

std::vector<TDeviceEntry> TIOWrapper::GetDeviceEntries(int kind) {
  try {
    return layer_->ListDevices(kind);
  } catch (const std::exception& e) {
    // No board attached is an empty list, not a failure.
    if (IsUsbStatus(e, kUsbDeviceNotFound)) {
      LOG_WARN(e.what());
      return {};
    }
    LOG_ERROR(e.what());
    throw;
  }
}

bool TIOWrapper::TakeBoardUnplugged() {
  // Runs for its side effect: a board found gone is let go and its loss notice is set, and the
  // next line takes that notice.
  layer_->CheckPresent();
  return layer_->TakeLossNotice();
}

std::uint64_t TIOWrapper::DeviceListStamp() const {
  // The emulated link always reports 0, so its list never appears to change.
  return layer_->Link().Emulated() ? 0 : layer_->Link().DeviceListStamp();
}

void TIOWrapper::RequireConnected() const {
  if (!layer_->IsOpen()) throw std::logic_error(kNotConnectedMessage);
}

bool TIOWrapper::CheckClockGenerator() {
  LOG_INFO("Проверяем наличие тактового генератора");
  if (layer_->Link().Emulated()) return true;
  // The chip takes a register write only while its clock runs.
  const auto selReg = Register(reg::SEL_REG, kCommonChannel, kNoProfile);
  // Writes the value plus one and reads it back; an unchanged read means no clock. For example,
  // 0x0005 written as 0x0006 and read back as 0x0005 gives false. Only a changed register is
  // restored, and the cast wraps 0xFFFF to 0.
  const std::uint16_t before = selReg->Read(false);
  selReg->Write(static_cast<std::uint16_t>(before + 1));
  if (selReg->Read(false) == before) return false;
  selReg->Write(before);
  return true;
}

std::shared_ptr<TRegisterImpl> TIOWrapper::Register(int id, int channel, int profile) const {
  return registers_->Get(id, channel, profile);
}

void TIOWrapper::WriteField(int id, int channel, int field, std::uint32_t value) {
  Register(id, channel, kNoProfile)->GetField(field)->Write(BitsFromUnsigned(value));
}

std::uint8_t TIOWrapper::Exchange(const std::shared_ptr<TCommandImpl>& command) {
  layer_->Write(command);
  // Write records the reply length that Read then uses, so the two calls must stay in this order.
  return ReplyToByte(layer_->Read());
}

}  // namespace riradevir
