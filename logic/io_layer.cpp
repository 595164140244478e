#include "logic/io_layer.h"

#include <stdexcept>
#include <utility>

#include "eventlog/event_log.h"
#include "logic/errors.h"
#include "logic/hex_dump.h"
#include "logic/messages.h"
#include "logic/ui_text.h"
#include "logic/usb_device.h"
#include "logic/usb_link.h"

RIRADEVIR_LOG_SOURCE("io_layer", "logic/io_layer.cpp")

namespace riradevir {
namespace {

constexpr UsbHandle kEmulatedHandle = 0x309;
constexpr char kEmulatedDeviceName[] = UI_TEXT("ui", "Эмуляция устройства");

std::string ProductString(TUsbLink& link, std::uint32_t device, std::uint32_t option) {
  char buffer[kUsbProductStringSize] = {};
  link.ProductString(device, buffer, option);  // the status is not looked at
  buffer[kUsbProductStringSize - 1] = '\0';
  return buffer;
}

}  // namespace

TLayerIO::TLayerIO(std::shared_ptr<TUsbLink> link) : link_(std::move(link)) {}

TLayerIO::~TLayerIO() {
  try {
    Close();
  } catch (...) {
    // Nothing can be reported at exit.
  }
}

void TLayerIO::SetTimeouts(std::uint32_t milliseconds) {
  LOG_INFO("Ставим таймаут на чтение/запись: ", milliseconds);
  if (!link_->Emulated()) CheckUsbStatus(link_->SetTimeouts(milliseconds, milliseconds));
}

std::vector<std::string> TLayerIO::List(int kind) {
  std::vector<std::string> names;
  for (auto& entry : ListDevices(kind)) names.push_back(std::move(entry.name));
  return names;
}

std::vector<TDeviceEntry> TLayerIO::ListDevices(int kind) {
  LOG_INFO("Читаем лист девайсов");
  std::uint32_t count = 1;
  if (!link_->Emulated()) CheckUsbStatus(link_->DeviceCount(&count));

  std::vector<TDeviceEntry> entries;
  for (std::uint32_t device = 0; device < count; ++device) {
    if (link_->Emulated()) {
      entries.push_back({kEmulatedDeviceName, device, {}});
      continue;
    }
    const std::string description = ProductString(*link_, device, kUsbDescriptionOption);
    std::string serial = ProductString(*link_, device, kUsbSerialNumberOption);
    const bool inBootloader = !serial.empty() && serial.back() == '~';
    // The board's own serial number is the same in both modes.
    if (inBootloader) serial.pop_back();
    if ((inBootloader && kind == kBootloaderMode) || (!inBootloader && kind == kNormalMode))
      entries.push_back({description, device, std::move(serial)});
  }
  LOG_INFO("Нашли ", count, " девайс(ов)");
  return entries;
}

void TLayerIO::Open(std::uint32_t deviceNumber, int mode) {
  LOG_INFO("Открываем девайс");
  lost_ = false;
  lossNotice_ = false;
  if (link_->Emulated()) {
    handle_ = kEmulatedHandle;
  } else {
    UsbHandle handle = kInvalidUsbHandle;
    CheckUsbStatus(link_->Open(deviceNumber, &handle));
    handle_ = handle;
    CheckUsbStatus(link_->Flush(handle_, true, true));
    if (infoQueryAtOpen_) GetBootloaderInfo(deviceInfo_);
  }
  open_ = true;
  mode_ = mode;
}

bool TLayerIO::CheckPresent() {
  if (lost_) return false;
  if (!open_ || link_->Emulated() || handle_ == kInvalidUsbHandle) return true;
  if (!link_->DeviceGone(handle_)) return true;
  LetGoOfLostBoard();
  return false;
}

void TLayerIO::LetGoOfLostBoard() {
  LOG_ERROR(kBoardUnpluggedMessage);
  // The backend says nothing to a board that has gone; the handle's resources are freed.
  link_->Close(handle_);
  handle_ = kInvalidUsbHandle;
  open_ = false;
  mode_ = 0;
  expectedReply_ = 0;
  faultReported_ = false;
  lost_ = true;
  lossNotice_ = true;
}

void TLayerIO::Check(UsbStatus status) {
  if (status == kUsbSuccess || status == kUsbIoPending) return;
  if (!CheckPresent()) throw TBoardUnpluggedError();
  CheckUsbStatus(status);
}

void TLayerIO::DiscardStaleReply() {
  std::uint32_t waiting = 0;
  std::uint8_t queue = kUsbRxEmpty;
  Check(link_->QueueStatus(handle_, &waiting, &queue));
  if (waiting == 0) return;
  Check(link_->Flush(handle_, false, true));
  if (!faultReported_) LOG_WARN("Сбрасываем приём: ", waiting, " байт от прежнего ответа");
  faultReported_ = false;
}

void TLayerIO::FlushAfterFault(const char* what, std::size_t got, std::size_t expected) {
  // The read's own error is what the caller reports; a failing flush must not replace it.
  link_->Flush(handle_, false, true);
  if (faultReported_) return;
  if (expected == 0) {
    LOG_WARN("Сбрасываем приём: ", what);
  } else {
    LOG_WARN("Сбрасываем приём: ", what, " (", got, " байт вместо ", expected, ")");
  }
  faultReported_ = true;
}

void TLayerIO::Close() {
  if (handle_ != kInvalidUsbHandle) {
    LOG_INFO("Закрываем девайс");
    if (!link_->Emulated()) CheckUsbStatus(link_->Close(handle_));
    handle_ = kInvalidUsbHandle;
  }
  // Closing by hand after a loss: the loss needs no more telling.
  lost_ = false;
  lossNotice_ = false;
  open_ = false;
  mode_ = 0;
  expectedReply_ = 0;
  faultReported_ = false;
}

void TLayerIO::Write(const TCommand& command) {
  if (lost_) throw TBoardUnpluggedError();
  if (!open_) throw TUsbError(kUsbInvalidHandle);
  const TBytes bytes = command->GetBytes();
  expectedReply_ = 0;
  if (link_->Emulated()) {
    expectedReply_ = command->ReplyLength();
  } else {
    if (mode_ != kNormalMode) throw std::logic_error("Write error");
    // One queue-status call; nothing more unless something is left over.
    if (command->ReplyLength() > 0) DiscardStaleReply();
    std::uint32_t sent = 0;
    Check(link_->Write(handle_, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &sent));
    expectedReply_ = command->ReplyLength();
  }
  LOG_DEBUG("W ", HexDump(bytes));
}

TBytes TLayerIO::Read() {
  if (lost_) throw TBoardUnpluggedError();
  if (!open_) throw TUsbError(kUsbInvalidHandle);
  const std::size_t expected = std::exchange(expectedReply_, 0);
  // The emulated board answers zeros of the length the command is answered with.
  TBytes reply(link_->Emulated() && expected != 0 ? expected : 2, 0);
  if (!link_->Emulated()) {
    if (mode_ != kNormalMode) throw std::logic_error("Write error");
    // Ask for the length the command is answered with: a read waits until it has every byte
    // asked for, so asking a one-byte answer for two would wait out the whole time-out.
    const auto wanted = static_cast<std::uint32_t>(expected != 0 ? expected : reply.size());
    std::uint32_t got = 0;
    UsbStatus status = link_->Read(handle_, reply.data(), wanted, &got);
    if (status == kUsbSuccess && got == wanted && wanted < reply.size()) {
      // Bytes that came along with the answer make it an oversized one.
      std::uint32_t waiting = 0;
      if (link_->QueueStatus(handle_, &waiting, nullptr) == kUsbSuccess && waiting != 0) {
        std::uint32_t more = 0;
        status = link_->Read(handle_, reply.data() + got,
                             static_cast<std::uint32_t>(reply.size()) - got, &more);
        got += more;
      }
    }
    // A reply still on its way, or the rest of a reply cut short, would otherwise answer the
    // next command.
    if (status != kUsbSuccess && status != kUsbReadTimeout) Check(status);
    if (status == kUsbReadTimeout) FlushAfterFault(LOG_TEXT("ответ не пришёл вовремя"), 0, 0);
    CheckUsbStatus(status);
    reply.resize(std::min<std::size_t>(got, reply.size()));
    if (expected != 0 && reply.size() != expected) {
      FlushAfterFault(LOG_TEXT("ответ не той длины"), reply.size(), expected);
    } else if (expected != 0) {
      faultReported_ = false;
    }
  }
  LOG_DEBUG("R ", HexDump(reply));
  return reply;
}

}  // namespace riradevir
