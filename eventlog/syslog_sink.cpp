/*
 * Sends each line as one UDP datagram, built by MakeSyslogPacket, to the first endpoint the
 * constructor resolves. The socket is opened once, and a mutex keeps sends from different levels
 * apart.
 */
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <mutex>

#include "eventlog/log_sink.h"
#include "eventlog/syslog_packet.h"

namespace riradevir {
namespace {

using boost::asio::ip::udp;

// Error maps to syslog severity 3, warning to 4, info to 6, and any other level to 7.
int SeverityOf(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
      return 3;
    case LogLevel::Warning:
      return 4;
    case LogLevel::Info:
      return 6;
    default:
      return 7;
  }
}

class TSyslogSink : public TLogSink {
 public:
  TSyslogSink(const std::string& host, const std::string& service, int facilityCode)
      : socket_(io_), facilityCode_(facilityCode) {
    udp::resolver resolver(io_);
    // Resolution blocks here, once; its failures throw out of the constructor, and an empty result
    // is turned into host_not_found as well.
    const auto endpoints = resolver.resolve(host, service);
    if (endpoints.empty()) {
      throw boost::system::system_error(boost::asio::error::host_not_found, host);
    }
    receiver_ = *endpoints.begin();
    socket_.open(receiver_.protocol());
  }

  void Write(LogLevel level, std::string_view line) override {
    // Built before the lock is taken, so only the send itself is serialised.
    const std::string packet = MakeSyslogPacket(facilityCode_, SeverityOf(level), line);
    std::lock_guard lock(mutex_);
    // A datagram that cannot be sent is lost: logging never fails the operation that logged.
    boost::system::error_code ignored;
    // The error_code overload reports failures in `ignored` instead of throwing.
    socket_.send_to(boost::asio::buffer(packet), receiver_, 0, ignored);
  }

 private:
  std::mutex mutex_;
  // Declared before socket_, so it is built first (the socket is made on it) and destroyed after
  // it.
  boost::asio::io_context io_;
  udp::socket socket_;
  udp::endpoint receiver_;
  int facilityCode_;
};

}  // namespace

std::shared_ptr<TLogSink> MakeSyslogSink(const std::string& host, const std::string& service,
                                         int facilityCode) {
  return std::make_shared<TSyslogSink>(host, service, facilityCode);
}

}  // namespace riradevir
