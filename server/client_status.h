#pragma once
// What IEEE 488.2 and SCPI keep for each client: the error queue and the status bytes (the
// standard event status register with its enable mask, the service request enable mask).

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

namespace riradevir::scpi {

// Bits of the standard event status register.
enum TEventBit : std::uint8_t {
  kOperationComplete = 0x01,
  kQueryErrorBit = 0x04,
  kDeviceErrorBit = 0x08,
  kExecutionErrorBit = 0x10,
  kCommandErrorBit = 0x20,
};

// Bits of the status byte.
enum TStatusBit : std::uint8_t {
  kErrorQueueBit = 0x04,  // SCPI: the error queue is not empty
  kMessageAvailable = 0x10,
  kEventSummary = 0x20,
  kServiceRequest = 0x40,
};

class TClientStatus {
 public:
  // The queue holds this many; a further error replaces the last with "Queue overflow".
  static constexpr std::size_t kQueueSize = 16;

  // Queues the error and sets its class's bit of the event register: command errors
  // (-100..-199), execution errors (-200..-299), device errors (-300..-399 and the
  // instrument's own positive numbers), query errors (-400..-499).
  void Push(int code, const std::string& text);
  // The oldest error, or 0,"No error".
  std::pair<int, std::string> Pop();
  std::size_t ErrorCount() const { return errors_.size(); }

  // *ESR? reads and clears.
  std::uint8_t TakeEvents();
  void SetEvent(std::uint8_t bits) { events_ |= bits; }
  std::uint8_t eventEnable = 0;
  std::uint8_t serviceEnable = 0;
  // *STB?, with the message-available bit as the caller knows it.
  std::uint8_t StatusByte(bool messageAvailable) const;
  // *CLS: the queue and the event register (not the masks).
  void Clear();

 private:
  std::deque<std::pair<int, std::string>> errors_;
  std::uint8_t events_ = 0;
};

}  // namespace riradevir::scpi
