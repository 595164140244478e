/*
 * Holds one client's error queue and event register. Push turns an error code into its event bit
 * and appends the error, capping the queue. Pop hands errors back oldest first. StatusByte derives
 * the status byte from the queue, from the events masked by eventEnable, and from serviceEnable.
 */
#include "server/client_status.h"

#include "server/scpi_parser.h"

namespace riradevir::scpi {
namespace {

std::uint8_t ClassBit(int code) {
  // For example -113 gives the command-error bit. Codes from -300 to -399, zero, positives and
  // anything else unlisted fall through to the device-error bit.
  if (code <= -100 && code > -200) return kCommandErrorBit;
  if (code <= -200 && code > -300) return kExecutionErrorBit;
  if (code <= -400 && code > -500) return kQueryErrorBit;
  return kDeviceErrorBit;
}

}  // namespace

void TClientStatus::Push(int code, const std::string& text) {
  SetEvent(ClassBit(code));
  // Once the queue is full, its last entry is overwritten by the overflow error. The queue stays
  // at kQueueSize, and the entries before the last are kept.
  if (errors_.size() >= kQueueSize) {
    errors_.back() = {kQueueOverflow, ScpiErrorText(kQueueOverflow)};
    return;
  }
  errors_.emplace_back(code, text);
}

std::pair<int, std::string> TClientStatus::Pop() {
  if (errors_.empty()) return {kNoError, ScpiErrorText(kNoError)};
  auto oldest = std::move(errors_.front());
  errors_.pop_front();
  return oldest;
}

std::uint8_t TClientStatus::TakeEvents() {
  const std::uint8_t events = events_;
  events_ = 0;
  return events;
}

std::uint8_t TClientStatus::StatusByte(bool messageAvailable) const {
  std::uint8_t status = 0;
  if (!errors_.empty()) status |= kErrorQueueBit;
  if (messageAvailable) status |= kMessageAvailable;
  if ((events_ & eventEnable) != 0) status |= kEventSummary;
  // The request-service bit is set when any other set bit is also enabled in serviceEnable; bit
  // 0x40 itself is left out of the test.
  if ((status & serviceEnable & ~kServiceRequest) != 0) status |= kServiceRequest;
  return status;
}

void TClientStatus::Clear() {
  errors_.clear();
  events_ = 0;
}

}  // namespace riradevir::scpi
