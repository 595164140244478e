/*
 * Decodes the board firmware's command packets on top of TChipRegisters. Each packet is checked
 * against a table of command codes and exact lengths. Unknown, misshaped or refused packets come
 * back with no reply bytes and a note saying why. Before each packet, Sync advances every running
 * profile stepper to the simulated clock and copies the profile it reports onto the chip's select
 * lines, so register reads see the profile time has reached. Multi-byte fields are big-endian.
 */
#include "sim/firmware.h"

#include <algorithm>
#include <iterator>

namespace riradevir::sim {
namespace {

// A command code and the only packet length accepted for it, code byte included.
struct TCommandShape {
  std::uint8_t code;
  std::size_t length;
};

constexpr TCommandShape kCommands[] = {
    {0x10, 3}, {0x20, 5}, {0x30, 5}, {0x40, 1}, {0x41, 1}, {0x48, 1}, {0x49, 1}, {0x50, 2},
    {0x51, 1}, {0x60, 2}, {0x61, 1}, {0x70, 2}, {0x71, 1}, {0x80, 2}, {0x81, 1},
};

// Notes for refused chip writes; a taken write maps to an empty note.
const char* WriteNote(TChipWrite result) {
  switch (result) {
    case TChipWrite::kNoClock:
      return "not taken: chip not clocked";
    case TChipWrite::kNotWritable:
      return "not taken: not a writable register";
    case TChipWrite::kLinkOn:
      return "not taken: LINK interface on";
    default:
      return "";
  }
}

TPacketResult Reply(TBytes bytes) {
  return {{TReplyPart{std::move(bytes)}}, {}};
}

// A result with no reply bytes, only the note.
TPacketResult Ignored(const char* why) {
  return {{}, why};
}

}  // namespace

TFirmware::TFirmware(TChipRegisters& chip, const TSimClock& clock, const TSwitches& switches)
    : chip_(chip), clock_(clock), switches_(switches) {}

void TFirmware::Reset() {
  settings_ = {};
  durations_ = {};
  for (int channel = 0; channel < kChannelCount; ++channel) {
    steppers_[channel].Stop();
    chip_.SetSelPins(channel, 0);
  }
}

void TFirmware::Sync() {
  const TSimTime now = clock_.Now();
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (steppers_[channel].Running()) {
      if (const auto profile = steppers_[channel].ProfileAt(now)) {
        chip_.SetSelPins(channel, *profile);
      }
    }
  }
}

TPacketResult TFirmware::Handle(std::span<const std::uint8_t> packet) {
  // Synced before decoding so that a register read through 0x10 sees the select lines as of now.
  Sync();
  if (packet.empty()) {
    return Ignored("ignored: empty packet");
  }
  const std::uint8_t code = packet[0];
  const auto* shape = std::ranges::find(kCommands, code, &TCommandShape::code);
  if (shape == std::end(kCommands)) {
    return Ignored("ignored: unknown command");
  }
  if (packet.size() != shape->length) {
    return Ignored("ignored: wrong length");
  }
  // Example: bytes 0x12 and 0x34 starting at `at` give 0x1234.
  const auto word = [&](std::size_t at) {
    return static_cast<std::uint16_t>(packet[at] << 8 | packet[at + 1]);
  };
  switch (code) {
    case 0x10: {
      const std::uint16_t value = chip_.Read(word(1));
      return Reply({static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
    }
    case 0x20:
      return Ignored(WriteNote(chip_.Write(word(1), word(3))));
    case 0x30:
      if (packet[1] >= kProfileCount) {
        return Ignored("ignored: no such profile");
      }
      // The three bytes form a 24-bit duration, high byte first: 0x01 0x02 0x03 stores 0x010203.
      durations_[packet[1]] =
          static_cast<std::uint32_t>(packet[2] << 16 | packet[3] << 8 | packet[4]);
      return {};
    case 0x40:
    case 0x41:
    case 0x48:
    case 0x49:
      // Bit 3 picks the channel and bit 0 the direction: 0x40 starts channel 0, 0x41 stops it, and
      // 0x48 and 0x49 do the same for channel 1.
      return Run((code & 0x08) ? 1 : 0, (code & 0x01) == 0);
    case 0x50:
    case 0x60:
    case 0x70:
    case 0x80:
      return SetSetting(code, packet[1]);
    default:
      // Only the read commands 0x51, 0x61, 0x71 and 0x81 reach here, since every other listed code
      // is handled above.
      return Reply({GetSetting(code)});
  }
}

TPacketResult TFirmware::Run(int channel, bool start) {
  if (start) {
    steppers_[channel].Start(durations_, clock_.Now());
    // Synced right after Start so the select lines follow the stepper from the moment of the start
    // rather than from the next packet.
    Sync();
  } else {
    steppers_[channel].Stop();  // the select lines stay on the profile reached
  }
  return {};
}

TPacketResult TFirmware::SetSetting(std::uint8_t command, std::uint8_t value) {
  if (command == 0x70) {
    settings_.transferMethod = value;  // no switch involved and no reply
    return {};
  }
  const std::uint8_t status = SwitchReply(command, value, switches_);
  // The value is stored only when SwitchReply returns kSettingTaken; the status byte is replied
  // either way.
  if (status == kSettingTaken) {
    (command == 0x50   ? settings_.ddsControl
     : command == 0x60 ? settings_.modulationControl
                       : settings_.controlSignals) = value;
  }
  return Reply({status});
}

std::uint8_t TFirmware::GetSetting(std::uint8_t command) const {
  switch (command) {
    case 0x51:
      return settings_.ddsControl;
    case 0x61:
      return settings_.modulationControl;
    case 0x71:
      return settings_.transferMethod;
    // Reached by 0x81, the last read command.
    default:
      return settings_.controlSignals;
  }
}

}  // namespace riradevir::sim
