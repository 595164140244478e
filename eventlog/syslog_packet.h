#pragma once
// The system-log datagram: "<priority>" and the record, at most 1024 bytes.

#include <string>
#include <string_view>

namespace riradevir {

inline constexpr std::size_t kSyslogPacketLimit = 1024;

// facilityCode 0-184 (local0 = 128 ... local7 = 184), severity 0-7; throws std::logic_error.
// A record too long is cut on a UTF-8 character boundary.
std::string MakeSyslogPacket(int facilityCode, int severity, std::string_view record);

}  // namespace riradevir
