/*
 * Builds Intel HEX records by hand: byte count, big-endian address, type and data, then a
 * checksum, all as uppercase hex pairs after a colon and ending in CR LF.
 */
#include "logic/support/hex_text.h"

#include <cstdio>

namespace riradevir::testing_fw {

std::string HexRecord(std::uint8_t type, std::uint16_t address,
                      const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(bytes.size()),
                                   static_cast<std::uint8_t>(address >> 8),
                                   static_cast<std::uint8_t>(address & 0xFF), type};
  fields.insert(fields.end(), bytes.begin(), bytes.end());
  std::uint8_t sum = 0;
  for (const std::uint8_t b : fields) sum = static_cast<std::uint8_t>(sum + b);
  // The checksum is the two's complement of the byte sum, so all the record's bytes add up to zero
  // mod 256.
  fields.push_back(static_cast<std::uint8_t>(-sum));

  std::string text = ":";
  for (const std::uint8_t b : fields) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", b);
    text += pair;
  }
  return text + "\r\n";
}

std::string DataRecord(std::uint16_t address, const std::vector<std::uint8_t>& bytes) {
  return HexRecord(0, address, bytes);
}

std::string InfoRecord(std::uint32_t lastPage, std::uint8_t code, std::uint8_t major,
                       std::uint8_t minor) {
  // Pages are 512 bytes long. The three bytes start 5 bytes before the end of lastPage, so
  // lastPage 3 gives address 2043.
  return DataRecord(static_cast<std::uint16_t>((lastPage + 1) * 512 - 5), {code, major, minor});
}

}  // namespace riradevir::testing_fw
