/*
 * Checks the parts of the libusb backend that need no board. These are parsing the list of
 * accepted product IDs and the accepted IDs with the environment variable set or unset. They also
 * include decoding UTF-16LE string descriptors to UTF-8, and the backend's answers when no board
 * is attached or a handle was never opened.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "logic/usb_libusb_backend.h"
#include "logic/usb_product_ids.h"
#include "logic/usb_string_descriptor.h"

namespace riradevir {
namespace {

using Ids = std::vector<std::uint16_t>;
using Bytes = std::vector<std::uint8_t>;

TEST(UsbProductIdsTest, ParsesTheListAndSkipsBadEntries) {
  struct Case {
    const char* text;
    Ids expected;
  };
  // Entries are hexadecimal, with or without 0x, in either case, and spaces around each entry are
  // trimmed. A bad entry is skipped on its own, so EA60 still comes through after the bad ones.
  const Case cases[] = {
      {"", {}},
      {"EA61", {0xEA61}},
      {"EA61,EA60", {0xEA61, 0xEA60}},
      {"ea60, 0xEA61 ,\t0X1234 ", {0xEA60, 0xEA61, 0x1234}},
      {"1,01,001", {0x0001}},        // repeats dropped
      {"00EA60", {0xEA60}},          // leading zeros are not an overflow
      {"10000,FFFF", {0xFFFF}},      // more than 16 bits
      {"FFFFFFFFFFFFFFFFFFFF", {}},  // would overflow a wider integer too
      {"EA6G,zz,-1,+2,0x,,EA60", {0xEA60}},
      {",,,", {}},
      {"EA 60", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseUsbProductIds(c.text), c.expected);
  }
}

TEST(UsbProductIdsTest, BoardIdComesFirstAndTheVariableAddsTheRest) {
  const char* saved = getenv(kUsbProductIdsVariable);
  // The value is copied now because the setenv and unsetenv calls below may invalidate the pointer
  // getenv returned.
  const std::string previous = saved ? saved : "";
  struct Case {
    const char* value;  // nullptr: unset
    Ids expected;
  };
  // 0xEA61 always leads; the variable's IDs follow once each, so a repeated EA61 and the bad entry
  // none add nothing.
  const Case cases[] = {
      {nullptr, {0xEA61}},
      {"", {0xEA61}},
      {"EA60", {0xEA61, 0xEA60}},
      {"ea60,EA61,none", {0xEA61, 0xEA60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    if (c.value) {
      setenv(kUsbProductIdsVariable, c.value, 1);
    } else {
      unsetenv(kUsbProductIdsVariable);
    }
    EXPECT_EQ(AcceptedUsbProductIds(), c.expected);
  }
  if (saved) {
    setenv(kUsbProductIdsVariable, previous.c_str(), 1);
  } else {
    unsetenv(kUsbProductIdsVariable);
  }
}

TEST(UsbStringDescriptorTest, DecodesUtf16LeToUtf8) {
  struct Case {
    const char* name;
    Bytes utf16;
    std::string expected;
  };
  // Each unit is two bytes, low byte first: 0x1F 0x04 is U+041F and 0xAC 0x20 is U+20AC. A
  // surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8.
  const Case cases[] = {
      {"empty", {}, ""},
      {"ascii", {'E', 0, 'V', 0, '1', 0}, "EV1"},
      {"tilde", {'1', 0, '~', 0}, "1~"},
      {"two-byte", {0x1F, 0x04, 0x3B, 0x04}, "Пл"},
      {"three-byte", {0xAC, 0x20}, "€"},
      {"surrogate pair", {0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
      {"lone high surrogate",
       {0x3D, 0xD8, 'A', 0},
       "\xEF\xBF\xBD"
       "A"},
      {"lone low surrogate", {0x00, 0xDE}, "\xEF\xBF\xBD"},
      {"high surrogate at the end", {'A', 0, 0x3D, 0xD8}, "A\xEF\xBF\xBD"},
      {"odd last byte", {'A', 0, 'B'}, "A"},
      {"NUL ends the text", {'A', 0, 0, 0, 'B', 0}, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf16LeToUtf8(c.utf16), c.expected);
  }
}

TEST(UsbStringDescriptorTest, TheHeaderBoundsTheText) {
  struct Case {
    const char* name;
    Bytes descriptor;
    std::string expected;
  };
  // Byte 0 is the length including the two-byte header, and byte 1 must be 3, the string type. The
  // text ends at the shorter of that length and the bytes given, so a length of 4 over six bytes
  // keeps only the a.
  const Case cases[] = {
      {"whole", {6, 3, 'a', 0, 'b', 0}, "ab"},
      {"bytes beyond the length field", {4, 3, 'a', 0, 'b', 0}, "a"},
      {"length field beyond the bytes", {40, 3, 'a', 0}, "a"},
      {"header only", {2, 3}, ""},
      {"not a string descriptor", {6, 1, 'a', 0, 'b', 0}, ""},
      {"length below the header", {1, 3, 'a', 0}, ""},
      {"truncated header", {6}, ""},
      {"nothing", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeStringDescriptor(c.descriptor), c.expected);
  }
}

// Without a board (the usual case on a build machine, where there may be no USB at all) the
// backend must say "not found" rather than fail in any other way.
TEST(LibusbBackendTest, WorksWithoutABoard) {
  auto backend = MakeLibusbBackend();
  std::uint32_t count = 12345;
  const UsbStatus status = backend->DeviceCount(count);
  // A connected board makes the no-board checks meaningless, so the test is skipped.
  if (status == kUsbSuccess) {
    GTEST_SKIP() << count << " board(s) attached";
  }
  EXPECT_EQ(status, kUsbDeviceNotFound);
  // The failed count still overwrites 12345 with 0.
  EXPECT_EQ(count, 0u);

  std::string text = "old";
  EXPECT_EQ(backend->ProductString(0, kUsbDescriptionOption, text), kUsbDeviceNotFound);
  // The failed lookup clears the old text rather than leaving it.
  EXPECT_EQ(text, "");
  UsbHandle handle = 7;
  EXPECT_EQ(backend->Open(0, handle), kUsbDeviceNotFound);
  EXPECT_EQ(handle, kInvalidUsbHandle);
  // Setting time-outs succeeds even with no board open.
  EXPECT_EQ(backend->SetTimeouts(500, 500), kUsbSuccess);
}

TEST(LibusbBackendTest, UnknownHandlesAreRefused) {
  auto backend = MakeLibusbBackend();
  std::uint8_t bytes[2] = {};
  std::uint32_t n = 99;
  std::uint8_t queue = 0;
  // None of these handles came from Open, so every call refuses them. Read sets n from 99 to 0,
  // and Write must leave it at 0.
  for (const UsbHandle handle : {kInvalidUsbHandle, UsbHandle{0}, UsbHandle{1}, UsbHandle{0x309}}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(backend->Close(handle), kUsbInvalidHandle);
    EXPECT_EQ(backend->Read(handle, bytes, 2, n), kUsbInvalidHandle);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(backend->Write(handle, bytes, 2, n), kUsbInvalidHandle);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(backend->Flush(handle, true, true), kUsbInvalidHandle);
    EXPECT_EQ(backend->QueueStatus(handle, n, queue), kUsbInvalidHandle);
  }
}

}  // namespace
}  // namespace riradevir
