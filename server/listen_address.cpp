/*
 * Turns a --listen argument into a TCP endpoint by splitting it into host and port. Boost.Asio
 * then parses the host and std::from_chars parses the port. The file also builds the pair of
 * loopback endpoints used when no address is given. Bracketed text is an IPv6 host with an
 * optional ":PORT". Unbracketed text is split only when it holds exactly one colon, so "::1" stays
 * whole.
 */
#include "server/listen_address.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

namespace riradevir::scpi {

namespace ip = boost::asio::ip;

ip::tcp::endpoint ParseListenAddress(std::string_view text) {
  std::string_view host = text;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos)
      throw std::invalid_argument("no ']' in " + std::string(text));
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':')
        throw std::invalid_argument("not ADDRESS[:PORT]: " + std::string(text));
      port = rest.substr(1);
    }
  } else if (std::count(text.begin(), text.end(), ':') == 1) {
    const std::size_t colon = text.find(':');
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  boost::system::error_code error;
  const ip::address address = ip::make_address(std::string(host), error);
  if (error) throw std::invalid_argument("not an address: " + std::string(host));
  unsigned number = kScpiRawPort;
  if (!port.empty()) {
    const auto [end, failed] = std::from_chars(port.data(), port.data() + port.size(), number);
    // Parsing into unsigned rejects a sign, so "-1" fails; "65536" parses but fails the range
    // check; "50x" fails because end stops short.
    if (failed != std::errc() || end != port.data() + port.size() || number > 65535)
      throw std::invalid_argument("not a port: " + std::string(port));
  }
  return {address, static_cast<unsigned short>(number)};
}

std::vector<ip::tcp::endpoint> LoopbackEndpoints(unsigned short port) {
  return {{ip::address_v4::loopback(), port}, {ip::address_v6::loopback(), port}};
}

}  // namespace riradevir::scpi
