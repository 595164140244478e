/*
 * Gives each board test a fresh temporary working folder, reset process-wide state and a recording
 * USB fake with one board, whose responder acts like a register file plus settings commands. The
 * shared IO wrapper is obtained while the fake backend is selected. The destructor releases these
 * in reverse order. Helpers filter the written packets and split the Events.log file into bare
 * messages.
 */
#include "logic/support/board_fixture.h"

#include <fstream>
#include <iterator>

#include "eventlog/event_log.h"
#include "logic/emulation_mode.h"
#include "logic/io_layer.h"
#include "logic/registers_set.h"
#include "testing/process_state.h"

namespace riradevir::testing {

TBoardTest::TBoardTest() {
  previousDir_ = std::filesystem::current_path();
  // The wrapper keeps its log in the working folder, so the log lands in the temporary folder.
  std::filesystem::current_path(dir_.Path());
  ResetProcessState();
  usb = std::make_shared<TRecordingUsbDevice>(std::vector<TFakeUsbDevice>{{"SN1", "Плата"}});
  usb->SetResponder([this](const TUsbPacket& packet) { return Respond(packet); });
  // The scoped backend must be selected before GetIOWrapper, so that the wrapper talks to the
  // fake.
  selected_ = std::make_unique<TScopedUsbBackend>(usb);
  wrapper = GetIOWrapper();
}

TBoardTest::~TBoardTest() {
  // The wrapper is dropped before the process state is reset and before the fake backend goes
  // away.
  wrapper.reset();
  ResetProcessState();
  selected_.reset();
  std::filesystem::current_path(previousDir_);
}

TUsbPacket TBoardTest::Respond(const TUsbPacket& packet) {
  if (packet.empty()) return {};
  const std::uint8_t code = packet[0];
  // A read is 0x10 followed by a big-endian address, and the reply is the value big-endian. An
  // address never written reads 0, because operator[] inserts a zero entry.
  if (code == 0x10 && packet.size() == 3) {
    const std::uint16_t value =
        boardRegisters[static_cast<std::uint16_t>(packet[1] << 8 | packet[2])];
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  }
  if (code == 0x20 && packet.size() == 5) {
    // Writes only take effect while clockRuns is set. Clearing it lets a test act as a board whose
    // clock has stopped.
    if (clockRuns)
      boardRegisters[static_cast<std::uint16_t>(packet[1] << 8 | packet[2])] =
          static_cast<std::uint16_t>(packet[3] << 8 | packet[4]);
    return {};
  }
  if (code == 0x50 || code == 0x60 || code == 0x80) return {settingsStatus};
  // A get code with no configured reply answers 0.
  if (code == 0x51 || code == 0x61 || code == 0x71 || code == 0x81) return {getReplies[code]};
  return {};  // 0x00 (bootloader query), 0x30, 0x40.., 0x70: no answer
}

void TBoardTest::ConnectBoard() {
  wrapper->Connect(0, 1);
  usb->ClearCalls();
}

std::vector<TUsbPacket> TBoardTest::Writes() const {
  std::vector<TUsbPacket> writes;
  for (auto& packet : usb->Writes())
    if (packet != TUsbPacket{0x00}) writes.push_back(packet);
  return writes;
}

std::vector<std::string> TBoardTest::LogMessages() const {
  std::ifstream in("Events.log", std::ios::binary);
  // The log file is written in CP1251 and is converted here so it can be compared with UTF-8 test
  // text.
  const std::string text = Cp1251ToUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
  // "hh:mm:ss " is 9 characters, then a 25-character field and a space, then a 20-character field
  // and a space, so messages start at column 56.
  constexpr std::size_t kMessageColumn = 9 + 25 + 1 + 20 + 1;
  std::vector<std::string> messages;
  std::size_t start = 0;
  while (start < text.size()) {
    // A message may hold line breaks of its own; records start with the time "hh:mm:ss ".
    std::size_t next = start;
    // Extends a record to the next line that looks like a time stamp. Only the two colons and the
    // space are checked, not the digits.
    do {
      next = text.find('\n', next);
      if (next == std::string::npos)
        next = text.size();
      else
        ++next;
    } while (next < text.size() && !(next + 9 <= text.size() && text[next + 2] == ':' &&
                                     text[next + 5] == ':' && text[next + 8] == ' '));
    std::string line = text.substr(start, next - start);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // Lines too short to reach the message column are skipped.
    if (line.size() >= kMessageColumn) {
      std::string message = line.substr(kMessageColumn);
      // Level prefixes are removed, so tests compare the bare text.
      for (std::string_view prefix : {"[ERROR] ", "[WARN] "})
        if (message.rfind(prefix, 0) == 0) message.erase(0, prefix.size());
      messages.push_back(message);
    }
    start = next;
  }
  return messages;
}

bool TBoardTest::LogContains(const std::string& text) const {
  for (const auto& m : LogMessages())
    if (m == text) return true;
  return false;
}

// Builds the same big-endian layout that Respond parses.
TUsbPacket WriteRegister(std::uint16_t address, std::uint16_t value) {
  return {0x20, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

TUsbPacket ReadRegister(std::uint16_t address) {
  return {0x10, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
}

}  // namespace riradevir::testing
