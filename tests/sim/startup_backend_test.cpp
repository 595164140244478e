/*
 * Builds the startup backend with the virtual-board variable set, unset or "0". It checks that
 * virtual boards are listed after any real devices, carry VB serials and can be opened and talked
 * to. Each test unsets the variable right after building the backend, so the setting must already
 * have been read by then and cannot reach later tests.
 */
#include "sim/startup_backend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "sim/virtual_board_setting.h"

namespace riradevir::sim {
namespace {

// Serial numbers of every device the backend lists.
std::vector<std::string> Serials(TUsbBackend& backend) {
  // A failing device count gives an empty list. The status of each ProductString call is not
  // checked, so every index below count adds an entry.
  std::uint32_t count = 0;
  std::vector<std::string> serials;
  if (backend.DeviceCount(count) != kUsbSuccess) {
    return serials;
  }
  for (std::uint32_t device = 0; device < count; ++device) {
    std::string text;
    backend.ProductString(device, kUsbSerialNumberOption, text);
    serials.push_back(text);
  }
  return serials;
}

// Whatever real boards the machine has come first; the virtual one follows them.
TEST(StartupBackend, VariableAddsOneVirtualBoardAfterTheRealOnes) {
  ::setenv(kVirtualBoardVariable, "0x83,boot", 1);
  const auto backend = MakeStartupUsbBackend();
  ::unsetenv(kVirtualBoardVariable);
  const auto serials = Serials(*backend);
  ASSERT_FALSE(serials.empty());
  EXPECT_EQ(serials.back(), "VB000001~");

  UsbHandle handle = kInvalidUsbHandle;
  ASSERT_EQ(backend->Open(static_cast<std::uint32_t>(serials.size() - 1), handle), kUsbSuccess);
  // The single byte 0x00 is the bootloader's information query. The ninth byte of its reply is the
  // device code 0x83 from the setting.
  const std::uint8_t info[] = {0x00};
  std::uint32_t count = 0;
  ASSERT_EQ(backend->Write(handle, info, 1, count), kUsbSuccess);
  std::uint8_t reply[9] = {};
  ASSERT_EQ(backend->Read(handle, reply, 9, count), kUsbSuccess);
  EXPECT_EQ(reply[8], 0x83);
  EXPECT_EQ(backend->Close(handle), kUsbSuccess);
}

// Several boards at once: each with its own serial, each open on its own handle.
TEST(StartupBackend, BoardsAsksForSeveralThatOpenTogether) {
  ::setenv(kVirtualBoardVariable, "boards=2", 1);
  const auto backend = MakeStartupUsbBackend();
  ::unsetenv(kVirtualBoardVariable);
  const auto serials = Serials(*backend);
  ASSERT_GE(serials.size(), 2u);
  EXPECT_EQ(serials[serials.size() - 2], "VB000001");
  EXPECT_EQ(serials.back(), "VB000002");
  UsbHandle first = kInvalidUsbHandle;
  UsbHandle second = kInvalidUsbHandle;
  const auto count = static_cast<std::uint32_t>(serials.size());
  ASSERT_EQ(backend->Open(count - 2, first), kUsbSuccess);
  ASSERT_EQ(backend->Open(count - 1, second), kUsbSuccess);
  EXPECT_NE(first, second);
  EXPECT_EQ(backend->Close(first), kUsbSuccess);
  EXPECT_EQ(backend->Close(second), kUsbSuccess);
}

TEST(StartupBackend, WithoutTheVariableNoVirtualBoard) {
  // A null pointer stands for the variable being unset. rfind(prefix, 0) is a prefix test, so no
  // serial may start with VB000001.
  for (const char* value : {static_cast<const char*>(nullptr), "0"}) {
    if (value) {
      ::setenv(kVirtualBoardVariable, value, 1);
    } else {
      ::unsetenv(kVirtualBoardVariable);
    }
    const auto backend = MakeStartupUsbBackend();
    for (const std::string& serial : Serials(*backend)) {
      EXPECT_NE(serial.rfind("VB000001", 0), 0u);
    }
  }
  ::unsetenv(kVirtualBoardVariable);
}

}  // namespace
}  // namespace riradevir::sim
