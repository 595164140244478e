#pragma once
// Command packets of the board's microcontroller: a command code, then at most four
// payload bytes, multi-byte values big-endian. Packets are built for one send.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "logic/message.h"

namespace riradevir {

using TBytes = std::vector<std::uint8_t>;

class TCommandImpl {
 public:
  explicit TCommandImpl(TBytes bytes, std::size_t replyLength = 0)
      : bytes_(std::move(bytes)), replyLength_(replyLength) {}
  TBytes GetBytes() const { return bytes_; }
  // How many bytes the board answers; 0 for a command it does not answer.
  std::size_t ReplyLength() const { return replyLength_; }

 private:
  TBytes bytes_;
  std::size_t replyLength_;
};

using TCommand = std::shared_ptr<TCommandImpl>;

TCommand MakeReadRegisterCommand(std::uint16_t address);
TCommand MakeWriteRegisterCommand(std::uint16_t address, std::uint16_t value);
// Refuses a value above 0xFFFFFF with "longing value is out of range".
TCommand MakeLongValueCommand(std::uint8_t index, std::uint32_t value);
TCommand MakeRunCommand(int channel, bool start);
// The argument must fit a signed 16-bit integer (boost::numeric_cast's overflow errors).
TCommand MakeSetDdsControlCommand(int value);
TCommand MakeGetDdsControlCommand();
TCommand MakeSetModulationControlCommand(int value);
TCommand MakeGetModulationControlCommand();
TCommand MakeSetTransferMethodCommand(int value);
TCommand MakeGetTransferMethodCommand();
TCommand MakeSetControlSignalsCommand(int value);
TCommand MakeGetControlSignalsCommand();

// Reply checks; in the demonstration mode the length is not checked.
std::uint8_t ReplyToByte(const TBytes& reply);
std::uint16_t ReplyToWord(const TBytes& reply);

// A packet read back: the register write it carries (MakeWriteRegisterCommand's bytes).
struct TRegisterWritePacket {
  std::uint16_t address;
  std::uint16_t value;
};
std::optional<TRegisterWritePacket> RegisterWriteOfPacket(const TBytes& packet);

// What a packet other than a register read or write has the board's microcontroller do, for a
// reader of a register sequence ("плата: Управление ЦВС = Микроконтроллер"); none for a packet
// that only asks (a register read, a settings query).
std::optional<TMessageText> DescribeBoardCommand(const TBytes& packet);

}  // namespace riradevir
