#pragma once
// Hand-written Intel HEX records for the reader and update tests.

#include <cstdint>
#include <string>
#include <vector>

namespace riradevir::testing_fw {

// One record with a correct checksum and a CR LF line end.
std::string HexRecord(std::uint8_t type, std::uint16_t address,
                      const std::vector<std::uint8_t>& bytes);
std::string DataRecord(std::uint16_t address, const std::vector<std::uint8_t>& bytes);
inline const std::string kEndRecord = ":00000001FF\r\n";

// The three information bytes at the end of `lastPage`: device code and version.
std::string InfoRecord(std::uint32_t lastPage, std::uint8_t code, std::uint8_t major = 1,
                       std::uint8_t minor = 5);

}  // namespace riradevir::testing_fw
