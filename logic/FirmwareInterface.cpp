/*
 * Drives a board's bootloader over a USB link. Each command is a short packet led by an operation
 * code and answered with status bytes: SendPacket writes the packet, WaitForReply polls the
 * receive queue until the bytes are waiting, and ReadReply or ReceiveStatus then reads them. The
 * page commands build on one another: ErasePage calls SetPage first, and WritePage calls ErasePage
 * first. PageCrc computes a page's CRC on the host, for comparison with the one WritePage receives
 * from the device. The packet operations log and return false, while TLayerIO::GetBootloaderInfo
 * throws the user's text.
 */
#include "logic/FirmwareInterface.h"

#include <algorithm>
#include <boost/crc.hpp>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "eventlog/event_log.h"
#include "logic/bootloader_constants.h"
#include "logic/io_layer.h"
#include "logic/ui_text.h"
#include "logic/usb_link.h"

RIRADEVIR_LOG_SOURCE("firmware_interface", "logic/FirmwareInterface.cpp")

namespace riradevir {
namespace {

constexpr std::uint8_t kSetPageCode = 0x01;
constexpr std::uint8_t kErasePageCode = 0x02;
constexpr std::uint8_t kWritePageCode = 0x03;
constexpr std::uint8_t kSetFlashKeysCode = 0x06;
constexpr std::uint8_t kWriteSignatureCode = 0x07;

// Each WritePage packet carries the opcode, the half index and then half a page of image bytes.
constexpr std::uint32_t kHalfPageSize = kFlashPageSize / 2;
// The bootloader's answer to a second write-signature command.
constexpr std::uint8_t kSignatureAlreadyWritten = 3;

constexpr char kReadError[] = "Error Reading Data";

bool SendPacket(TUsbLink& link, UsbHandle handle, const std::vector<std::uint8_t>& packet) {
  if (handle == kInvalidUsbHandle) {
    LOG_ERROR("Invalid Device Handle");
    return false;
  }
  std::uint32_t sent = 0;
  if (link.Write(handle, packet.data(), static_cast<std::uint32_t>(packet.size()), &sent) !=
      kUsbSuccess) {
    LOG_ERROR("Error Sending Code");
    return false;
  }
  return true;
}

// Reads a reply that WaitForReply saw arrive.
bool ReadReply(TUsbLink& link, UsbHandle handle, std::uint8_t* buffer, std::uint32_t count,
               const char* failureText) {
  std::uint32_t got = 0;
  if (link.Read(handle, buffer, count, &got) != kUsbSuccess || got != count) {
    LOG_ERROR(failureText);
    return false;
  }
  return true;
}

// The one status byte that answers a packet, or nothing after a queue or read failure
// (already logged). A status that does not come in time reads as success: a silent
// bootloader does not stop the step.
std::optional<std::uint8_t> ReceiveStatus(TUsbLink& link, UsbHandle handle) {
  bool failed = false;
  // Arrival without a queue failure reads the byte; a plain timeout falls through with status
  // still 0, which callers treat as success.
  const bool arrived = WaitForReply(link, handle, 1, failed);
  if (failed) return std::nullopt;
  std::uint8_t status = 0;
  if (arrived && !ReadReply(link, handle, &status, 1, kReadError)) return std::nullopt;
  return status;
}

const std::uint8_t* PageBytes(const std::vector<std::uint8_t>& data, std::uint32_t page) {
  // Comparing the whole-page count instead of computing page * kFlashPageSize first cannot
  // overflow. With an image of 126 pages, page 125 passes and page 126 throws.
  if (data.size() / kFlashPageSize <= page) throw std::out_of_range("page beyond the image");
  return data.data() + page * kFlashPageSize;
}

}  // namespace

// `failed` is only ever set here, never cleared, so a caller can share one flag across several
// waits and learn whether any of them hit a queue error.
bool WaitForReply(TUsbLink& link, UsbHandle handle, std::uint32_t count, bool& failed) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + kBootloaderReplyWait;
  std::uint32_t waiting = 0;
  while (waiting < count) {
    const auto polled = Clock::now();
    // The deadline is taken once, so the whole call lasts at most kBootloaderReplyWait plus the
    // time of one queue call.
    if (polled >= deadline) break;
    std::uint8_t queueStatus = 0;
    // The queue call itself waits for the reply, up to one poll interval.
    if (link.QueueStatus(handle, &waiting, &queueStatus) != kUsbSuccess) {
      // Logged once per wait: a dead queue would otherwise flood the log while we poll.
      if (!failed) LOG_ERROR("Error Checking Queue");
      failed = true;
      // Zeroing the count keeps a failed poll from counting as arrival; a later poll that succeeds
      // can still see the bytes.
      waiting = 0;
    }
    // A queue that answers at once (a failing one, a silent board) must not make this loop
    // spin a core for the whole wait: the rest of the poll interval is slept here.
    if (waiting < count) {
      // Capping at the deadline keeps the last sleep from running past the wait.
      std::this_thread::sleep_until(std::min(polled + kUsbQueuePollInterval, deadline));
    }
  }
  return waiting >= count;
}

bool SetFlashKeys(TUsbLink& link, UsbHandle handle, std::uint8_t key1, std::uint8_t key2) {
  // The packet is three bytes: the opcode, then the two keys in argument order.
  if (!SendPacket(link, handle, {kSetFlashKeysCode, key1, key2})) return false;
  const auto status = ReceiveStatus(link, handle);
  if (!status) return false;
  if (*status != 0) {
    LOG_ERROR("Status = ", *status);
    return false;
  }
  return true;
}

bool SetPage(TUsbLink& link, UsbHandle handle, std::uint8_t page) {
  if (!SendPacket(link, handle, {kSetPageCode, page})) return false;
  const auto status = ReceiveStatus(link, handle);
  if (!status) return false;
  if (*status != 0) {
    LOG_ERROR("Device Failed to Set Page");
    return false;
  }
  return true;
}

bool ErasePage(TUsbLink& link, UsbHandle handle, std::uint8_t page) {
  if (!SetPage(link, handle, page)) {
    LOG_ERROR("Error Setting Page");
    return false;
  }
  // The erase packet has no page number; it relies on the page that SetPage has just selected.
  if (!SendPacket(link, handle, {kErasePageCode})) return false;
  LOG_INFO("Written code for ErasePage command");
  const auto status = ReceiveStatus(link, handle);
  if (!status) return false;
  if (*status != 0) {
    LOG_ERROR("Device Failed to Erase Page");
    return false;
  }
  return true;
}

bool WritePage(TUsbLink& link, UsbHandle handle, const std::vector<std::uint8_t>& data,
               std::uint8_t page, std::uint16_t& crc) {
  // The page is resolved before erasing, so an out-of-range page throws before the device is
  // touched.
  const std::uint8_t* bytes = PageBytes(data, page);
  if (!ErasePage(link, handle, page)) {
    LOG_ERROR("Error Erasing Page", page);
    return false;
  }
  bool failed = false;
  // Half 0 sends bytes 0 to 255 of the page and half 1 sends bytes 256 to 511. Each half expects
  // an initial status and a write-complete status, and after half 1 the device also sends a
  // two-byte CRC.
  for (std::uint8_t half = 0; half < 2; ++half) {
    std::vector<std::uint8_t> packet{kWritePageCode, half};
    const std::uint8_t* halfBytes = bytes + half * kHalfPageSize;
    packet.insert(packet.end(), halfBytes, halfBytes + kHalfPageSize);
    if (!SendPacket(link, handle, packet)) return false;
    LOG_INFO("Written code for WritePage command");

    // A missing acknowledgement skips the rest of this half: the bootloader may
    // simply be slow, and the page CRC decides in the end.
    bool arrived = WaitForReply(link, handle, 1, failed);
    LOG_INFO("Checked queue for initial ack (WritePage)");
    // A timeout moves on to the next half, while a queue failure keeps `failed` set and so makes
    // the final result false.
    if (!arrived || failed) continue;
    std::uint8_t status = 0;
    if (!ReadReply(link, handle, &status, 1, kReadError)) return false;
    LOG_INFO("Read status of initial ack (WritePage)");
    if (status != 0) {
      LOG_ERROR("Device Failed to Init Data For Page");
      return false;
    }

    arrived = WaitForReply(link, handle, 1, failed);
    LOG_INFO("Checked queue again for write complete (WritePage)");
    if (!arrived || failed) continue;
    if (!ReadReply(link, handle, &status, 1, kReadError)) return false;
    LOG_INFO("Read status again for write complete (WritePage)");
    if (status != 0) {
      LOG_ERROR("Device Failed to Write Page");
      return false;
    }

    if (half == 1) {
      arrived = WaitForReply(link, handle, 2, failed);
      LOG_INFO("Checked queue for CRC (WritePage)\n");
      if (arrived && !failed) {
        std::uint8_t reply[2] = {};
        if (!ReadReply(link, handle, reply, 2,
                       "Device Failed to read CRC at the end of page write"))
          return false;
        LOG_INFO("Read 2-byte CRC (WritePage)\n");
        // The CRC arrives high byte first: a reply of 0x12, 0x34 gives 0x1234.
        crc = static_cast<std::uint16_t>(reply[0] << 8 | reply[1]);
      }
    }
  }
  // Every status may be zero and the result still false, if any queue poll failed during the
  // write.
  return !failed;
}

bool WriteSignature(TUsbLink& link, UsbHandle handle) {
  // The signature is sent low byte first, then high byte.
  if (!SendPacket(link, handle,
                  {kWriteSignatureCode, static_cast<std::uint8_t>(kValidationSignature & 0xFF),
                   static_cast<std::uint8_t>(kValidationSignature >> 8)}))
    return false;
  const auto status = ReceiveStatus(link, handle);
  if (!status) return false;
  if (*status == kSignatureAlreadyWritten) {
    LOG_ERROR("Validation Signature should be erased before attempting to rewrite Signature");
    return false;
  }
  if (*status != 0) {
    LOG_ERROR("Unknown error occured!");
    return false;
  }
  return true;
}

std::uint16_t PageCrc(const std::vector<std::uint8_t>& data, std::uint32_t page) {
  const std::uint8_t* bytes = PageBytes(data, page);
  // These parameters are width 16, polynomial 0x1021, zero initial value and final XOR, with
  // reflected input and output.
  boost::crc_optimal<16, 0x1021, 0, 0, true, true> crc;
  crc.process_bytes(bytes, kFlashPageSize);
  return crc.checksum();
}

void TLayerIO::GetBootloaderInfo(TBootloaderInfo& info) {
  if (handle_ == kInvalidUsbHandle) {
    LOG_ERROR("Invalid Device Handle");
    throw std::logic_error(UI_TEXT("ui", "Некорректный хендл устройства."));
  }
  // The information request is a single byte with no arguments.
  const std::uint8_t query = 0x00;
  std::uint32_t sent = 0;
  if (link_->Write(handle_, &query, 1, &sent) != kUsbSuccess) {
    LOG_ERROR("Error Sending Code");
    throw std::logic_error(UI_TEXT("ui", "Ошибка отправки кода."));
  }
  constexpr std::uint32_t kInfoSize = 9;
  bool failed = false;
  const bool arrived = WaitForReply(*link_, handle_, kInfoSize, failed);
  if (failed) throw std::logic_error(UI_TEXT("ui", "Ошибка проверки очереди."));
  // A silent board leaves `info` exactly as the caller passed it.
  if (!arrived) return;  // a board in its firmware does not answer the query

  std::uint8_t reply[kInfoSize] = {};
  std::uint32_t got = 0;
  if (link_->Read(handle_, reply, kInfoSize, &got) != kUsbSuccess || got != kInfoSize) {
    LOG_ERROR("Error Reading Data");
    throw std::logic_error(UI_TEXT("ui", "Ошибка чтения данных."));
  }
  // The reply is laid out as the reserved bytes from the start, the signature in bytes 6 and 7
  // with the high byte first, and the device code in byte 8.
  std::copy(reply, reply + info.reserved.size(), info.reserved.begin());
  info.signature = static_cast<std::uint16_t>(reply[6] << 8 | reply[7]);
  info.deviceCode = reply[8];
}

}  // namespace riradevir
