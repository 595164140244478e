// The system-log destination: datagram priority, no time field, the 1024-byte cut, and
// a receiver that is not there.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "eventlog/event_log.h"
#include "eventlog/support/log_test_support.h"
#include "eventlog/syslog_packet.h"

// Supplies the tag and module used by the LOG_ macros below; the module shows up as
// "..\logic\io_layer.cp" in each datagram.
RIRADEVIR_LOG_SOURCE("io_layer", "logic/io_layer.cpp")

namespace riradevir {
namespace {

struct PacketCase {
  int facilityCode;
  int severity;
  const char* packet;  // nullptr: refused with `error`
  const char* error;
};

void PrintTo(const PacketCase& c, std::ostream* out) {
  *out << c.facilityCode << '+' << c.severity;
}

class SyslogPacket : public ::testing::TestWithParam<PacketCase> {};

// MakeSyslogPacket puts "<priority>" before the text, the priority being the facility code plus
// the severity: 152 and 3 give 155. Codes above 184 or below 0, and severities outside 0 to 7,
// throw std::logic_error.
TEST_P(SyslogPacket, PutsThePriorityInFrontOrRefuses) {
  const PacketCase& c = GetParam();
  if (c.packet != nullptr) {
    EXPECT_EQ(MakeSyslogPacket(c.facilityCode, c.severity, "rec\n"), c.packet);
    return;
  }
  try {
    MakeSyslogPacket(c.facilityCode, c.severity, "rec\n");
    FAIL() << "accepted " << c.facilityCode << ", " << c.severity;
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), c.error);
  }
}

constexpr const char* kFacility = "facility value is incorrect";
constexpr const char* kSeverity = "severity value is incorrect";

INSTANTIATE_TEST_SUITE_P(Table, SyslogPacket,
                         ::testing::Values(PacketCase{152, 3, "<155>rec\n", nullptr},
                                           PacketCase{0, 0, "<0>rec\n", nullptr},
                                           PacketCase{184, 7, "<191>rec\n", nullptr},
                                           PacketCase{185, 3, nullptr, kFacility},
                                           PacketCase{-1, 3, nullptr, kFacility},
                                           PacketCase{152, 8, nullptr, kSeverity},
                                           PacketCase{152, -1, nullptr, kSeverity}));

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(SyslogPacketCut, KeepsAtMost1024BytesAndWholeCharacters) {
  const std::string ascii = MakeSyslogPacket(152, 3, std::string(3000, 'x'));
  // "<155>" takes 5 bytes, leaving 1019 for the text.
  EXPECT_EQ(ascii, "<155>" + std::string(1019, 'x'));
  // "<155>" then two-byte letters: byte 1024 would be the second half of one
  const std::string split = MakeSyslogPacket(152, 3, Repeat("Ж", 1000));
  // Of the 1019 bytes only 509 two-byte letters (1018 bytes) fit, so the packet is 1023 bytes
  // rather than split a letter.
  EXPECT_EQ(split, "<155>" + Repeat("Ж", 509));
  const std::string aligned = MakeSyslogPacket(152, 3, "x" + Repeat("Ж", 1000));
  // With one ASCII byte first, 1 + 509 × 2 fills the 1019 bytes exactly and the packet is the full
  // 1024.
  EXPECT_EQ(aligned, "<155>x" + Repeat("Ж", 509));
}

// A UDP socket on a free loopback port.
class Receiver {
 public:
  // Binding to port 0 of the loopback address lets the system pick a free port, which getsockname
  // then reads back.
  Receiver() : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // A two-second receive timeout makes Receive return "<nothing received>" instead of waiting
    // for ever when a datagram never comes.
    timeval timeout{2, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  }
  ~Receiver() { close(fd_); }
  std::string Port() const { return std::to_string(port_); }
  std::string Receive() const {
    char buffer[4096];
    const ssize_t size = recv(fd_, buffer, sizeof buffer, 0);
    return size < 0 ? std::string("<nothing received>") : std::string(buffer, size);
  }

 private:
  int fd_;
  int port_ = 0;
};

using Syslog = testing_log::LogTest;

TEST_F(Syslog, EachLevelSendsItsPriorityAndNoTime) {
  Receiver receiver;
  // Points the log at the receiver's port; facility=3 in the set-up then gives the base 152 seen
  // in the priorities below.
  SetSyslogPortForTests(receiver.Port());
  InitEventLog("RiraDevir", "dest=syslog addr=127.0.0.1 facility=3");
  LOG_ERROR("Read timeout");
  LOG_WARN("refused");
  LOG_INFO("opened");
  LOG_DEBUG("W 20 00 02");

  const std::string head =
      testing_log::ExpectedProcessField("RiraDevir") + " ..\\logic\\io_layer.cp ";
  // Priorities are 152 plus the severity: 3 for error, 4 for warning, 6 for info, 7 for debug.
  // Each datagram has the process field and position but no time, and ends with a newline.
  EXPECT_EQ(receiver.Receive(), "<155>" + head + "[ERROR] Read timeout\n");
  EXPECT_EQ(receiver.Receive(), "<156>" + head + "[WARN] refused\n");
  EXPECT_EQ(receiver.Receive(), "<158>" + head + "opened\n");
  EXPECT_EQ(receiver.Receive(), "<159>" + head + "W 20 00 02\n");

  // The 3000-byte record is cut to 1024 bytes in all, priority and head included, so its newline
  // is cut off too.
  LOG_INFO(std::string(3000, 'x'));
  const std::string longRecord = receiver.Receive();
  EXPECT_EQ(longRecord.size(), 1024u);
  EXPECT_TRUE(longRecord.starts_with("<158>" + head + "xxx")) << longRecord;
}

TEST_F(Syslog, UnreachableReceiverNeverThrows) {
  std::string closedPort;
  {
    // The socket is closed at the end of this block, leaving a port on which nothing listens.
    Receiver gone;
    closedPort = gone.Port();
  }
  // a closed loopback port, and a broadcast address the socket may not send to
  for (const auto& [addr, port] :
       {std::pair{"127.0.0.1", closedPort}, {"255.255.255.255", "514"}}) {
    SetSyslogPortForTests(port);
    InitEventLog("RiraDevir", std::string("dest=syslog addr=") + addr);
    // Three records per address, so sends after a failed one are also checked.
    for (int i = 0; i < 3; ++i) {
      EXPECT_NO_THROW(LOG_ERROR("lost ", i)) << addr;
    }
  }
}

}  // namespace
}  // namespace riradevir
