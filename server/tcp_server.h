#pragma once
// The instrument on TCP: one connection per client, program messages ended by a newline,
// every message of every client handed to the one instrument in turn on the server's one
// thread. A client beyond the allowed networks or the connection limit is closed at once; one
// that sends a message longer than the limit, or stops taking its replies, is dropped. None of
// it touches the other clients or the board.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstddef>
#include <memory>
#include <vector>

#include "server/address_filter.h"

namespace riradevir::scpi {

class TInstrument;

struct TServerLimits {
  std::size_t maxClients = 8;
  // One program message, blocks included: a configuration's setup block fits many times.
  std::size_t messageBytes = 1 << 20;
  // Replies a client has not taken yet; beyond it the client is dropped.
  std::size_t pendingReplyBytes = 16 << 20;
};

class TInstrumentServer {
 public:
  // Listens on every endpoint (port 0: one the system chooses); throws boost::system::system_error
  // when one cannot be bound, or with `anyOf` when none can (the default loopback addresses: a
  // machine without IPv6 still gets 127.0.0.1).
  TInstrumentServer(boost::asio::io_context& io, TInstrument& instrument,
                    const std::vector<boost::asio::ip::tcp::endpoint>& listen, TAddressFilter allow,
                    TServerLimits limits = {}, bool anyOf = false);
  ~TInstrumentServer();
  TInstrumentServer(const TInstrumentServer&) = delete;
  TInstrumentServer& operator=(const TInstrumentServer&) = delete;

  // Where it listens, with the ports bound.
  std::vector<boost::asio::ip::tcp::endpoint> Endpoints() const;
  std::size_t ClientCount() const;

 private:
  class TConnection;
  struct TShared;

  void Accept(boost::asio::ip::tcp::acceptor& acceptor);

  std::shared_ptr<TShared> shared_;
  std::vector<std::unique_ptr<boost::asio::ip::tcp::acceptor>> acceptors_;
};

}  // namespace riradevir::scpi
