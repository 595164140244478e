#pragma once
// Which client networks may connect (--allow): addresses with a prefix length, IPv4 and IPv6;
// an IPv4 client seen through an IPv6 socket (::ffff:a.b.c.d) is matched as IPv4.

#include <boost/asio/ip/address.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace riradevir::scpi {

class TAddressFilter {
 public:
  // No networks: every client may connect.
  TAddressFilter() = default;
  // "192.168.1.0/24", "10.0.0.7", "::1", "fd00::/8". Throws std::invalid_argument.
  void Add(std::string_view network);
  bool Empty() const { return networks_.empty(); }
  bool Allows(const boost::asio::ip::address& client) const;

 private:
  struct TNetwork {
    boost::asio::ip::address address;
    unsigned prefix = 0;
  };
  std::vector<TNetwork> networks_;
};

}  // namespace riradevir::scpi
