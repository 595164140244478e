#include "logic/command.h"

#include <boost/numeric/conversion/cast.hpp>
#include <stdexcept>

namespace riradevir {
namespace {

std::uint8_t High(std::uint16_t v) {
  return static_cast<std::uint8_t>(v >> 8);
}
std::uint8_t Low(std::uint16_t v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}
std::uint8_t LowByte(int v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}

TCommand Make(TBytes bytes, std::size_t replyLength = 0) {
  return std::make_shared<TCommandImpl>(std::move(bytes), replyLength);
}

}  // namespace

TCommand MakeReadRegisterCommand(std::uint16_t address) {
  return Make({0x10, High(address), Low(address)}, 2);
}

TCommand MakeWriteRegisterCommand(std::uint16_t address, std::uint16_t value) {
  return Make({0x20, High(address), Low(address), High(value), Low(value)});
}

TCommand MakeLongValueCommand(std::uint8_t index, std::uint32_t value) {
  if (value > 0xFFFFFF) throw std::logic_error("longing value is out of range");
  return Make({0x30, index, static_cast<std::uint8_t>(value >> 16),
               static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

TCommand MakeRunCommand(int channel, bool start) {
  if (channel == 0) return Make({static_cast<std::uint8_t>(start ? 0x40 : 0x41)});
  return Make({static_cast<std::uint8_t>(start ? 0x48 : 0x49)});
}

TCommand MakeSetDdsControlCommand(int value) {
  const auto checked = boost::numeric_cast<std::int16_t>(value);
  return Make({0x50, LowByte(checked)}, 1);  // answered with the switch status
}
TCommand MakeGetDdsControlCommand() {
  return Make({0x51}, 1);
}

TCommand MakeSetModulationControlCommand(int value) {
  return Make({0x60, LowByte(value)}, 1);
}
TCommand MakeGetModulationControlCommand() {
  return Make({0x61}, 1);
}

TCommand MakeSetTransferMethodCommand(int value) {
  return Make({0x70, LowByte(value)});
}
TCommand MakeGetTransferMethodCommand() {
  return Make({0x71}, 1);
}

TCommand MakeSetControlSignalsCommand(int value) {
  return Make({0x80, LowByte(value)}, 1);
}
TCommand MakeGetControlSignalsCommand() {
  return Make({0x81}, 1);
}

std::uint8_t ReplyToByte(const TBytes& reply) {
  if (reply.size() != 1) throw std::logic_error("incoming data is not one byte");
  return reply[0];
}

std::uint16_t ReplyToWord(const TBytes& reply) {
  if (reply.size() != 2) throw std::logic_error("register value is not 2 bytes length");
  return static_cast<std::uint16_t>(reply[0] << 8 | reply[1]);
}

}  // namespace riradevir
