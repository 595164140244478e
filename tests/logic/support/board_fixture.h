#pragma once
// A board wrapper over the recording USB device, for exact packet sequences. The device
// answers like a clocked board: register writes take, reads return what was written, and
// settings commands answer with the configured status byte.

#include <gtest/gtest.h>

#include "common/error_of.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logic/io_wrapper.h"
#include "logic/support/temp_log.h"
#include "testing/usb_fake.h"

namespace riradevir::testing {

// The process-wide objects made afresh in a temporary working folder (the wrapper keeps
// its log there).
class TBoardTest : public ::testing::Test {
 protected:
  TBoardTest();
  ~TBoardTest() override;

  // Opens board 0 in normal mode and forgets the connection's traffic.
  void ConnectBoard();
  // Packets written since the last ClearCalls, without the bootloader query of the open.
  std::vector<TUsbPacket> Writes() const;
  std::vector<std::string> LogMessages() const;
  bool LogContains(const std::string& text) const;

  // Register file behind the fake board.
  std::map<std::uint16_t, std::uint16_t> boardRegisters;
  bool clockRuns = true;
  std::uint8_t settingsStatus = 0;                  // reply byte of the settings commands
  std::map<std::uint8_t, std::uint8_t> getReplies;  // get command -> reply byte

  std::shared_ptr<TRecordingUsbDevice> usb;
  std::shared_ptr<TIOWrapper> wrapper;

 private:
  TUsbPacket Respond(const TUsbPacket& packet);

  TTempDir dir_;
  std::filesystem::path previousDir_;
  std::unique_ptr<TScopedUsbBackend> selected_;
};

TUsbPacket WriteRegister(std::uint16_t address, std::uint16_t value);
TUsbPacket ReadRegister(std::uint16_t address);


}  // namespace riradevir::testing
