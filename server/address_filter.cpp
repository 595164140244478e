/*
 * Keeps the networks clients may come from and answers whether an address falls in one of them.
 * Add parses "address[/prefix]", defaulting the prefix to the family's full width, and stores the
 * address with IPv4-mapped IPv6 turned into plain IPv4. Allows converts the client the same way
 * and compares the leading prefix bits, byte by byte, against each stored network of the same
 * family.
 */
#include "server/address_filter.h"

#include <charconv>
#include <stdexcept>

namespace riradevir::scpi {
namespace {

namespace ip = boost::asio::ip;

ip::address Plain(const ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return ip::make_address_v4(ip::v4_mapped, address.to_v6());
  return address;
}

template <std::size_t N>
bool SamePrefix(const std::array<unsigned char, N>& a, const std::array<unsigned char, N>& b,
                unsigned prefix) {
  // Whole bytes are compared while the prefix lasts, then a partial mask. For prefix 20, bytes 0
  // and 1 use 0xFF and byte 2 uses 0xF0, then the loop stops; a prefix of 0 matches every address.
  for (std::size_t i = 0; i < N && prefix > 0; ++i, prefix = prefix > 8 ? prefix - 8 : 0) {
    const unsigned bits = prefix >= 8 ? 8 : prefix;
    const auto mask = static_cast<unsigned char>(0xFF << (8 - bits));
    if ((a[i] & mask) != (b[i] & mask)) return false;
  }
  return true;
}

}  // namespace

void TAddressFilter::Add(std::string_view network) {
  const std::size_t slash = network.find('/');
  boost::system::error_code error;
  const ip::address address = ip::make_address(std::string(network.substr(0, slash)), error);
  if (error) throw std::invalid_argument("not an address: " + std::string(network));
  const unsigned width = address.is_v4() ? 32 : 128;
  unsigned prefix = width;
  if (slash != std::string_view::npos) {
    const std::string_view digits = network.substr(slash + 1);
    const auto [end, failed] =
        std::from_chars(digits.data(), digits.data() + digits.size(), prefix);
    // from_chars rejects an empty text or a sign. Trailing characters, or a length above the
    // family's width (such as "/33" on IPv4), are refused with invalid_argument.
    if (failed != std::errc() || end != digits.data() + digits.size() || prefix > width)
      throw std::invalid_argument("not a prefix length: " + std::string(network));
  }
  networks_.push_back({Plain(address), prefix});
}

bool TAddressFilter::Allows(const ip::address& client) const {
  if (networks_.empty()) return true;
  const ip::address plain = Plain(client);
  for (const TNetwork& network : networks_) {
    // The families are compared after mapping, so an IPv6 network never matches an IPv4 client.
    if (network.address.is_v4() != plain.is_v4()) continue;
    const bool same = plain.is_v4() ? SamePrefix(network.address.to_v4().to_bytes(),
                                                 plain.to_v4().to_bytes(), network.prefix)
                                    : SamePrefix(network.address.to_v6().to_bytes(),
                                                 plain.to_v6().to_bytes(), network.prefix);
    if (same) return true;
  }
  return false;
}

}  // namespace riradevir::scpi
