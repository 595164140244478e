#pragma once
// Where the server listens: --listen ADDRESS[:PORT] ("0.0.0.0", "192.168.1.5:5025", "[::]:5025",
// "::1"); the port of SCPI's raw socket, 5025, when none is given.

#include <boost/asio/ip/tcp.hpp>
#include <string_view>
#include <vector>

namespace riradevir::scpi {

constexpr unsigned short kScpiRawPort = 5025;

// Throws std::invalid_argument.
boost::asio::ip::tcp::endpoint ParseListenAddress(std::string_view text);
// The loopback addresses, IPv4 and IPv6, on `port`.
std::vector<boost::asio::ip::tcp::endpoint> LoopbackEndpoints(unsigned short port);

}  // namespace riradevir::scpi
