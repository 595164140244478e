/*
 * Builds the packets the board's microcontroller takes, each a shared TCommandImpl holding its
 * bytes and how many reply bytes to expect. Replies of one byte, or of one big-endian word, are
 * parsed and length-checked. In the other direction, RegisterWriteOfPacket recovers the address
 * and value of a register write. DescribeBoardCommand turns other non-query packets into message
 * text, naming the four set commands through the board settings list.
 */
#include "logic/command.h"

#include <boost/numeric/conversion/cast.hpp>
#include <cstdio>
#include <stdexcept>

#include "logic/board_settings_fields.h"
#include "logic/ui_text.h"

namespace riradevir {
namespace {

// The microcontroller's command codes.
enum TCode : std::uint8_t {
  kBootloaderInfo = 0x00,  // asked by the layer when it opens a board
  kReadRegister = 0x10,
  kWriteRegister = 0x20,
  kLongValue = 0x30,  // a profile's duration
  kRunChannel1 = 0x40,
  kStopChannel1 = 0x41,
  kRunChannel2 = 0x48,
  kStopChannel2 = 0x49,
  kSetDdsControl = 0x50,
  kGetDdsControl = 0x51,
  kSetModulationControl = 0x60,
  kGetModulationControl = 0x61,
  kSetTransferMethod = 0x70,
  kGetTransferMethod = 0x71,
  kSetControlSignals = 0x80,
  kGetControlSignals = 0x81,
};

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
  // The reply is the two-byte register value that ReplyToWord reads.
  return Make({kReadRegister, High(address), Low(address)}, 2);
}

TCommand MakeWriteRegisterCommand(std::uint16_t address, std::uint16_t value) {
  // These five bytes are exactly the shape RegisterWriteOfPacket recognizes and
  // DescribeBoardCommand leaves without text.
  return Make({kWriteRegister, High(address), Low(address), High(value), Low(value)});
}

TCommand MakeLongValueCommand(std::uint8_t index, std::uint32_t value) {
  // The payload is three bytes big-endian, so 0x123456 is sent as 12 34 56; the message text
  // matches kDurationRangeMessage.
  if (value > 0xFFFFFF) throw std::logic_error("longing value is out of range");
  return Make({kLongValue, index, static_cast<std::uint8_t>(value >> 16),
               static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

TCommand MakeRunCommand(int channel, bool start) {
  // Channel 0 selects the first channel's codes; any other number selects the second's.
  if (channel == 0) return Make({start ? kRunChannel1 : kStopChannel1});
  return Make({start ? kRunChannel2 : kStopChannel2});
}

TCommand MakeSetDdsControlCommand(int value) {
  // The check bounds the value only to int16, and LowByte then sends its low byte, so 256 goes out
  // as 0.
  const auto checked = boost::numeric_cast<std::int16_t>(value);
  return Make({kSetDdsControl, LowByte(checked)}, 1);  // answered with the switch status
}
TCommand MakeGetDdsControlCommand() {
  return Make({kGetDdsControl}, 1);
}

TCommand MakeSetModulationControlCommand(int value) {
  // LowByte keeps bits 7..0 only, so -1 is sent as 0xFF.
  return Make({kSetModulationControl, LowByte(value)}, 1);
}
TCommand MakeGetModulationControlCommand() {
  return Make({kGetModulationControl}, 1);
}

TCommand MakeSetTransferMethodCommand(int value) {
  // Unlike the other set commands, this one is built with no reply expected.
  return Make({kSetTransferMethod, LowByte(value)});
}
TCommand MakeGetTransferMethodCommand() {
  return Make({kGetTransferMethod}, 1);
}

TCommand MakeSetControlSignalsCommand(int value) {
  return Make({kSetControlSignals, LowByte(value)}, 1);
}
TCommand MakeGetControlSignalsCommand() {
  return Make({kGetControlSignals}, 1);
}

std::uint8_t ReplyToByte(const TBytes& reply) {
  if (reply.size() != 1) throw std::logic_error("incoming data is not one byte");
  return reply[0];
}

std::uint16_t ReplyToWord(const TBytes& reply) {
  if (reply.size() != 2) throw std::logic_error("register value is not 2 bytes length");
  // Big-endian: the bytes 12 34 give 0x1234.
  return static_cast<std::uint16_t>(reply[0] << 8 | reply[1]);
}

std::optional<TRegisterWritePacket> RegisterWriteOfPacket(const TBytes& packet) {
  // Any packet that is not exactly five bytes starting with the write code is not taken as a
  // register write.
  if (packet.size() != 5 || packet[0] != kWriteRegister) return std::nullopt;
  return TRegisterWritePacket{static_cast<std::uint16_t>(packet[1] << 8 | packet[2]),
                              static_cast<std::uint16_t>(packet[3] << 8 | packet[4])};
}

namespace {

TMessageText Number(unsigned value) {
  return TMessageText::Literal(std::to_string(value));
}

TMessageText PacketText(const TBytes& packet) {
  std::string text;
  for (const std::uint8_t byte : packet) {
    char hex[4];
    // Four bytes hold a space, two hex digits and the terminator; {0x30, 0x01} becomes "30 01".
    std::snprintf(hex, sizeof hex, "%s%02X", text.empty() ? "" : " ", byte);
    text += hex;
  }
  return TMessageText::Literal(text);
}

// The settings list's entry that a set command changes.
const TBoardSettingField* SettingOfCommand(std::uint8_t code) {
  // Each case assigns id and the default returns, so id is set before the search uses it.
  TBoardSettingId id;
  switch (code) {
    case kSetDdsControl:
      id = TBoardSettingId::DdsControl;
      break;
    case kSetModulationControl:
      id = TBoardSettingId::ModulationControl;
      break;
    case kSetTransferMethod:
      id = TBoardSettingId::TransferMethod;
      break;
    case kSetControlSignals:
      id = TBoardSettingId::ControlSignals;
      break;
    default:
      return nullptr;
  }
  for (const TBoardSettingField& field : kBoardSettingFields)
    if (field.id == id) return &field;
  // Reached when no entry of kBoardSettingFields carries the id.
  return nullptr;
}

}  // namespace

std::optional<TMessageText> DescribeBoardCommand(const TBytes& packet) {
  if (packet.empty()) return std::nullopt;
  const std::uint8_t code = packet[0];
  // The bootloader's information query, register reads and settings queries.
  const bool query = (code == kBootloaderInfo && packet.size() == 1) || code == kReadRegister ||
                     code == kGetDdsControl || code == kGetModulationControl ||
                     code == kGetTransferMethod || code == kGetControlSignals;
  // Queries and register writes get no text. A bootloader-info code followed by more bytes does
  // not count as the query and falls through to the later checks.
  if (query || RegisterWriteOfPacket(packet)) return std::nullopt;
  if (code == kLongValue && packet.size() == 5) {
    // Bytes 2..4 are the 24-bit step count, big-endian as MakeLongValueCommand wrote it, and byte
    // 1 is the profile index.
    const unsigned steps = static_cast<unsigned>(packet[2] << 16 | packet[3] << 8 | packet[4]);
    return TMessageText{UI_TEXT("ui", "плата: длительность профиля %1, шагов %2"),
                        false,
                        {Number(packet[1]), Number(steps)}};
  }
  if (packet.size() == 1 && (code == kRunChannel1 || code == kRunChannel2))
    return TMessageText{UI_TEXT("ui", "плата: запуск переключения профилей в канале %1"),
                        false,
                        {Number(code == kRunChannel1 ? 1 : 2)}};
  if (packet.size() == 1 && (code == kStopChannel1 || code == kStopChannel2))
    return TMessageText{UI_TEXT("ui", "плата: остановка переключения профилей в канале %1"),
                        false,
                        {Number(code == kStopChannel1 ? 1 : 2)}};
  // A set command with one value byte is named by the field's caption. Values 0 and 1 show the
  // field's two texts, and any other value is shown as a number.
  if (const TBoardSettingField* field = SettingOfCommand(code); field && packet.size() == 2) {
    const std::uint8_t value = packet[1];
    const TMessageText choice = value == 0   ? TMessageText(field->text0)
                                : value == 1 ? TMessageText(field->text1)
                                             : Number(value);
    return TMessageText{
        UI_TEXT("ui", "плата: %1 = %2"), false, {TMessageText(field->caption), choice}};
  }
  // Anything left, including a known code with an unexpected length, is shown as its bytes in hex.
  return TMessageText{UI_TEXT("ui", "плата: команда %1"), false, {PacketText(packet)}};
}

}  // namespace riradevir
