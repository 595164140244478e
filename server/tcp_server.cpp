/*
 * Accepts TCP clients on one or more endpoints and feeds their newline-ended program messages to
 * one instrument. The server and every TConnection share a TShared through shared_ptr, which holds
 * the instrument, the address filter, the limits and the live-connection count. Each connection
 * appends received bytes to buffer_ and cuts off complete messages with MessageEnd. It runs each
 * message through the instrument in arrival order and queues non-empty replies in outbox_, written
 * one async_write at a time. Pending handlers hold the connection by shared_from_this, so it is
 * destroyed once no read or write is outstanding.
 */
#include "server/tcp_server.h"

#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <deque>
#include <optional>
#include <string>

#include "eventlog/event_log.h"
#include "server/instrument.h"
#include "server/scpi_parser.h"

RIRADEVIR_LOG_SOURCE("server", "server/tcp_server.cpp")

namespace riradevir::scpi {

namespace asio = boost::asio;
using asio::ip::tcp;

// Owned jointly by the server, each connection and each pending accept handler, so it lives as
// long as the last of them.
struct TInstrumentServer::TShared {
  TInstrument& instrument;
  TAddressFilter allow;
  TServerLimits limits;
  std::size_t clients = 0;
  // Each connection takes the next number, starting at 1.
  unsigned nextClient = 1;
};

class TInstrumentServer::TConnection : public std::enable_shared_from_this<TConnection> {
 public:
  TConnection(tcp::socket socket, std::shared_ptr<TShared> shared, std::string peer)
      : socket_(std::move(socket)),
        shared_(std::move(shared)),
        client_(shared_->nextClient++, std::move(peer)) {
    // The matching decrement is in the destructor, so a closed connection still counts until its
    // last pending handler has returned.
    ++shared_->clients;
  }
  ~TConnection() {
    --shared_->clients;
    shared_->instrument.Forget(client_);
  }

  void Start() {
    LOG_INFO("Клиент ", client_.peer, " подключился");
    Read();
  }

 private:
  // The captured shared_ptr keeps the connection alive while the read is pending; when no read is
  // restarted and no write is queued, it is destroyed.
  void Read() {
    socket_.async_read_some(
        asio::buffer(chunk_),
        [self = shared_from_this()](boost::system::error_code error, std::size_t got) {
          self->OnRead(error, got);
        });
  }

  void OnRead(boost::system::error_code error, std::size_t got) {
    // End of stream is an ordinary disconnect and logs no reason; any other error, including the
    // abort after Close, logs one, at most once, since Close returns early on a closed socket.
    if (error) return Close(error == asio::error::eof ? nullptr : "ошибка приёма");
    buffer_.append(chunk_.data(), got);
    // A dropped client gets no new read, which lets the connection be released.
    if (!HandleMessages()) return;
    Read();
  }

  // Runs every complete message in the buffer; false when the client has been dropped.
  bool HandleMessages() {
    for (;;) {
      std::optional<std::size_t> end;
      try {
        end = MessageEnd(buffer_);
      } catch (const TScpiError& e) {
        // A block header that cannot be read: the rest of the line is not taken.
        client_.status.Push(e.Code(), e.what());
        // Drops the faulty line through its newline, or the whole buffer when no newline has
        // arrived yet.
        const std::size_t newline = buffer_.find('\n');
        buffer_.erase(0, newline == std::string::npos ? buffer_.size() : newline + 1);
        continue;
      }
      if (!end) {
        // An unfinished message already past the limit cannot become valid. With the default
        // 1<<20, 1048577 buffered bytes without an end close the connection.
        if (buffer_.size() > shared_->limits.messageBytes) {
          LOG_WARN("Клиент ", client_.peer, ": сообщение длиннее ", shared_->limits.messageBytes,
                   " байт, соединение закрыто");
          Close(nullptr);
          return false;
        }
        return true;
      }
      // end counts the newline, hence the +1. With a limit of 10, "0123456789\n" gives end 11 and
      // runs; one byte more closes.
      if (*end > shared_->limits.messageBytes + 1) {
        LOG_WARN("Клиент ", client_.peer, ": сообщение длиннее ", shared_->limits.messageBytes,
                 " байт, соединение закрыто");
        Close(nullptr);
        return false;
      }
      // Drops the newline; the CR before it is part of the terminator too.
      std::string_view message(buffer_.data(), *end - 1);
      if (!message.empty() && message.back() == '\r') message.remove_suffix(1);
      // message is a view into buffer_, so the erase below must come after Execute.
      std::string reply = shared_->instrument.Execute(client_, message);
      buffer_.erase(0, *end);
      if (!reply.empty() && !Send(std::move(reply))) return false;
    }
  }

  bool Send(std::string reply) {
    // Counts the reply being written as well as the queued ones; OnWritten subtracts each when
    // done.
    pendingBytes_ += reply.size();
    if (pendingBytes_ > shared_->limits.pendingReplyBytes) {
      LOG_WARN("Клиент ", client_.peer, " не забирает ответы, соединение закрыто");
      Close(nullptr);
      return false;
    }
    outbox_.push_back(std::move(reply));
    // Starts a write only when the queue was empty; otherwise OnWritten chains to the next, so
    // writes never overlap.
    if (outbox_.size() == 1) Write();
    return true;
  }

  void Write() {
    asio::async_write(socket_, asio::buffer(outbox_.front()),
                      [self = shared_from_this()](boost::system::error_code error, std::size_t) {
                        self->OnWritten(error);
                      });
  }

  void OnWritten(boost::system::error_code error) {
    if (error) return Close("ошибка передачи");
    // The front reply stays in the deque until its write completes, because async_write reads from
    // it.
    pendingBytes_ -= outbox_.front().size();
    outbox_.pop_front();
    if (!outbox_.empty()) Write();
  }

  // Errors from shutdown and close are ignored; pending operations then complete with errors, and
  // their handlers let the connection go.
  void Close(const char* reason) {
    if (!socket_.is_open()) return;
    if (reason != nullptr) LOG_WARN("Клиент ", client_.peer, ": ", reason);
    LOG_INFO("Клиент ", client_.peer, " отключён");
    boost::system::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  tcp::socket socket_;
  std::shared_ptr<TShared> shared_;
  TClient client_;
  std::array<char, 65536> chunk_{};
  std::string buffer_;
  std::deque<std::string> outbox_;
  std::size_t pendingBytes_ = 0;
};

TInstrumentServer::TInstrumentServer(asio::io_context& io, TInstrument& instrument,
                                     const std::vector<tcp::endpoint>& listen, TAddressFilter allow,
                                     TServerLimits limits, bool anyOf)
    : shared_(std::make_shared<TShared>(TShared{instrument, std::move(allow), limits})) {
  std::optional<boost::system::system_error> failure;
  for (const tcp::endpoint& endpoint : listen) {
    try {
      auto acceptor = std::make_unique<tcp::acceptor>(io);
      acceptor->open(endpoint.protocol());
      acceptor->set_option(tcp::acceptor::reuse_address(true));
      // Keeps an IPv6 acceptor from taking IPv4 traffic, so an IPv4 endpoint on the same port can
      // be bound beside it.
      if (endpoint.address().is_v6()) acceptor->set_option(asio::ip::v6_only(true));
      acceptor->bind(endpoint);
      acceptor->listen();
      LOG_INFO("Сервер слушает ", acceptor->local_endpoint().address().to_string(), " порт ",
               acceptor->local_endpoint().port());
      acceptors_.push_back(std::move(acceptor));
    } catch (const boost::system::system_error& e) {
      if (!anyOf) throw;
      LOG_WARN("Сервер не слушает ", endpoint.address().to_string(), ": ", e.what());
      failure = e;
    }
  }
  if (acceptors_.empty() && failure) throw *failure;
  for (const auto& acceptor : acceptors_) Accept(*acceptor);
}

TInstrumentServer::~TInstrumentServer() {
  for (const auto& acceptor : acceptors_) {
    boost::system::error_code ignored;
    // Closing cancels the pending accept, whose handler then returns at the operation_aborted
    // check without touching this.
    acceptor->close(ignored);
  }
}

std::vector<tcp::endpoint> TInstrumentServer::Endpoints() const {
  std::vector<tcp::endpoint> endpoints;
  for (const auto& acceptor : acceptors_) endpoints.push_back(acceptor->local_endpoint());
  return endpoints;
}

std::size_t TInstrumentServer::ClientCount() const {
  return shared_->clients;
}

void TInstrumentServer::Accept(tcp::acceptor& acceptor) {
  acceptor.async_accept(
      [this, &acceptor, shared = shared_](boost::system::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted) return;
        if (!error) {
          boost::system::error_code peerError;
          const tcp::endpoint peer = socket.remote_endpoint(peerError);
          const std::string address = peerError ? "?" : peer.address().to_string();
          // A rejected socket is closed when the handler returns and it goes out of scope.
          if (peerError || !shared->allow.Allows(peer.address())) {
            LOG_WARN("Клиент ", address, " не из разрешённых сетей: соединение закрыто");
          } else if (shared->clients >= shared->limits.maxClients) {
            LOG_WARN("Клиент ", address, ": уже ", shared->limits.maxClients,
                     " клиентов, соединение закрыто");
          } else {
            // A client that sends several queries at once gets their replies in separate
            // writes; with Nagle's algorithm each one behind the first would wait for the
            // client's delayed acknowledgement, some 40 ms.
            boost::system::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<TConnection>(std::move(socket), shared,
                                          address + ":" + std::to_string(peer.port()))
                ->Start();
          }
        }
        // Re-arms after every outcome except the abort, including accept errors.
        Accept(acceptor);
      });
}

}  // namespace riradevir::scpi
