#include "logic/FirmwareInterface.h"

#include <stdexcept>
#include <thread>

#include "eventlog/event_log.h"
#include "logic/io_layer.h"
#include "logic/usb_device.h"

RIRADEVIR_LOG_SOURCE("firmware_interface", "logic/FirmwareInterface.cpp")

namespace riradevir {

bool WaitForReply(UsbHandle handle, std::uint32_t count, bool& failed) {
  const auto start = std::chrono::steady_clock::now();
  std::uint32_t waiting = 0;
  while (waiting < count) {
    if (std::chrono::steady_clock::now() - start >= kBootloaderReplyWait) break;
    std::uint8_t queueStatus = 0;
    if (UsbQueueStatus(handle, &waiting, &queueStatus) != kUsbSuccess) {
      // Logged once per wait: a dead queue would otherwise flood the log while we poll.
      if (!failed) LOG_ERROR("Error Checking Queue");
      failed = true;
      waiting = 0;
    }
    if (waiting < count) std::this_thread::yield();
  }
  return waiting >= count;
}

void TLayerIO::GetBootloaderInfo(TBootloaderInfo& info) {
  if (handle_ == kInvalidUsbHandle) {
    LOG_ERROR("Invalid Device Handle");
    throw std::logic_error("Некорректный хендл устройства.");
  }
  const std::uint8_t query = 0x00;
  std::uint32_t sent = 0;
  if (UsbWrite(handle_, &query, 1, &sent) != kUsbSuccess) {
    LOG_ERROR("Error Sending Code");
    throw std::logic_error("Ошибка отправки кода.");
  }
  constexpr std::uint32_t kInfoSize = 9;
  bool failed = false;
  const bool arrived = WaitForReply(handle_, kInfoSize, failed);
  if (failed) throw std::logic_error("Ошибка проверки очереди.");
  if (!arrived) return;  // a board in its firmware does not answer the query

  std::uint8_t reply[kInfoSize] = {};
  std::uint32_t got = 0;
  if (UsbRead(handle_, reply, kInfoSize, &got) != kUsbSuccess || got != kInfoSize) {
    LOG_ERROR("Error Reading Data");
    throw std::logic_error("Ошибка чтения данных.");
  }
  std::copy(reply, reply + info.reserved.size(), info.reserved.begin());
  info.signature = static_cast<std::uint16_t>(reply[6] << 8 | reply[7]);
  info.deviceCode = reply[8];
}

}  // namespace riradevir
