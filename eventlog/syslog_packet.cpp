#include "eventlog/syslog_packet.h"

#include <stdexcept>

namespace riradevir {

std::string MakeSyslogPacket(int facilityCode, int severity, std::string_view record) {
  if (facilityCode < 0 || facilityCode > 184) {
    throw std::logic_error("facility value is incorrect");
  }
  if (severity < 0 || severity > 7) throw std::logic_error("severity value is incorrect");
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "<" + text + ">".
  std::string packet(1, '<');
  packet += std::to_string(facilityCode + severity);
  packet += '>';
  packet += record;
  if (packet.size() > kSyslogPacketLimit) {
    std::size_t size = kSyslogPacketLimit;
    // Back off to the first byte of the character that would be split.
    while (size > 0 && (static_cast<unsigned char>(packet[size]) & 0xC0) == 0x80) --size;
    packet.resize(size);
  }
  return packet;
}

}  // namespace riradevir
