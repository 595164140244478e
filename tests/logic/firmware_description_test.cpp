// The texts of a firmware image, as the firmware dialog and the command-line program show them.
#include "logic/firmware_description.h"

#include <gtest/gtest.h>

namespace riradevir {
namespace {

TEST(FirmwareDescription, CodeVersionAndDescription) {
  struct Case {
    TFirmwareInfo info;
    const char* code;
    const char* version;
  };
  const Case cases[] = {
      {{0xAB, 1, 2, "Плата"}, "0xAB", "1.2"},
      {{0x05, 0, 17, "Плата"}, "0x 5", "0.17"},  // two places, space-padded
      {{0x00, 0xFF, 0xFF, ""}, "0x 0", "Не установлена"},
      {{0x10, 0xFF, 0, ""}, "0x10", "255.0"},  // only both at 0xFF mean none
      {{0x10, 0, 0xFF, ""}, "0x10", "0.255"},
  };
  for (const Case& c : cases) {
    const TFirmwareDescription shown = DescribeFirmware(c.info);
    EXPECT_EQ(shown.deviceCode, c.code);
    EXPECT_EQ(shown.version, c.version);
    EXPECT_EQ(shown.description, c.info.description);
  }
}

}  // namespace
}  // namespace riradevir
