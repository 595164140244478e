// The server on loopback: clients in parallel get their own replies in order, a client outside
// the allowed networks or beyond the limit is closed at once, one that floods a line without a
// newline is dropped and the others go on; listen and allow addresses are read as written.
#include "server/tcp_server.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "logic/board_context.h"
#include "logic/device_entry.h"
#include "logic/io_wrapper.h"
#include "server/instrument.h"
#include "server/listen_address.h"
#include "sim/virtual_backend.h"
#include "testing/process_state.h"

namespace riradevir::scpi {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// Each test runs the server on its own io_context in a background thread, and clients use blocking
// sockets on separate contexts. server_ is declared after io_, so it is destroyed before the
// context it was built on.
class TcpServerTest : public ::testing::Test {
 protected:
  // Listening on loopback port 0 lets the system pick a free port, and Endpoints reports the one
  // actually bound. io_ starts running only after the server has set up its accept.
  void Start(TAddressFilter allow = {}, TServerLimits limits = {}) {
    backend_->AddBoard();
    context_.Wrapper().Connect(0, kNormalMode);
    server_.emplace(io_, instrument_,
                    std::vector<tcp::endpoint>{{asio::ip::address_v4::loopback(), 0}},
                    std::move(allow), limits);
    port_ = server_->Endpoints().front().port();
    thread_ = std::thread([this] { io_.run(); });
  }
  // Stopping io_ makes run() return so the thread can be joined. A test that never calls Start has
  // no thread to join.
  ~TcpServerTest() override {
    io_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // A client connected from `from` (a loopback address).
  std::unique_ptr<tcp::socket> Connect(const char* from = "127.0.0.1") {
    auto socket = std::make_unique<tcp::socket>(clientIo_);
    socket->open(tcp::v4());
    // Binding the local side before connecting makes the server see `from` as the client address,
    // which the address filter test depends on.
    socket->bind({asio::ip::make_address(from), 0});
    socket->connect({asio::ip::address_v4::loopback(), port_});
    return socket;
  }
  static std::string Line(tcp::socket& socket) {
    asio::streambuf buffer;
    boost::system::error_code error;
    // A read error, such as the server closing the connection, becomes "<message>", so tests check
    // for a leading '<'.
    asio::read_until(socket, buffer, '\n', error);
    if (error) return "<" + error.message() + ">";
    // read_until may read past the first newline, so only the text before it is returned. The rest
    // is lost with the local buffer, which is why tests ask one query at a time.
    std::string line{asio::buffers_begin(buffer.data()), asio::buffers_end(buffer.data())};
    return line.substr(0, line.find('\n'));
  }
  static void Send(tcp::socket& socket, const std::string& text) {
    asio::write(socket, asio::buffer(text));
  }

  TFreshProcessState fresh_;
  std::shared_ptr<sim::TVirtualUsbBackend> backend_ = std::make_shared<sim::TVirtualUsbBackend>();
  TBoardContext context_{backend_};
  TInstrument instrument_{context_.Wrapper(), context_.Registers(), TLanguage::kEnglish};
  asio::io_context io_;
  asio::io_context clientIo_;
  std::optional<TInstrumentServer> server_;
  unsigned short port_ = 0;
  std::thread thread_;
};

// Each client runs on its own thread with its own io_context and socket.
TEST_F(TcpServerTest, ClientsInParallelGetTheirOwnRepliesInOrder) {
  Start();
  constexpr int kClients = 8;
  constexpr int kQueries = 1000;
  std::vector<std::thread> clients;
  std::vector<int> good(kClients, 0);
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      asio::io_context io;
      tcp::socket socket(io);
      socket.connect({asio::ip::address_v4::loopback(), port_});
      for (int q = 0; q < kQueries; ++q) {
        // Each client asks something only it knows the answer to: its own mask.
        const int mask = (c * 31 + q) % 256;
        // The "\r\n" ending checks that the CR before the newline is dropped.
        Send(socket, "*ESE " + std::to_string(mask) + ";*ESE?\r\n");
        if (Line(socket) == std::to_string(mask)) ++good[c];
      }
    });
  }
  for (auto& client : clients) client.join();
  for (int c = 0; c < kClients; ++c) EXPECT_EQ(good[c], kQueries) << "client " << c;
}

TEST_F(TcpServerTest, AClientOutsideTheAllowedNetworksIsClosed) {
  TAddressFilter allow;
  allow.Add("127.0.0.1/32");
  Start(std::move(allow));
  auto refused = Connect("127.0.0.2");
  Send(*refused, "*IDN?\n");
  EXPECT_EQ(Line(*refused).front(), '<');
  auto welcome = Connect("127.0.0.1");
  Send(*welcome, "*OPC?\n");
  EXPECT_EQ(Line(*welcome), "1");
}

TEST_F(TcpServerTest, ClientsBeyondTheLimitAreClosed) {
  // With room for one client, the second connection is closed while the first is still open.
  Start({}, TServerLimits{.maxClients = 1});
  auto first = Connect();
  Send(*first, "*OPC?\n");
  EXPECT_EQ(Line(*first), "1");
  auto second = Connect();
  Send(*second, "*OPC?\n");
  EXPECT_EQ(Line(*second).front(), '<');
}

TEST_F(TcpServerTest, AFloodedLineDropsItsClientAndTheOthersGoOn) {
  // The line is 64 KiB with no newline, against a 4096-byte limit. The write reports its error
  // into `error` instead of throwing, because the server may close the socket before all bytes are
  // sent.
  Start({}, TServerLimits{.messageBytes = 4096});
  auto flooding = Connect();
  auto quiet = Connect();
  boost::system::error_code error;
  const std::string junk(64 * 1024, 'A');
  asio::write(*flooding, asio::buffer(junk), error);
  EXPECT_EQ(Line(*flooding).front(), '<');
  // The other client is still served, and its error queue shows nothing from the flood.
  Send(*quiet, "SYST:ERR?\n");
  EXPECT_EQ(Line(*quiet), "0,\"No error\"");
}

TEST_F(TcpServerTest, AClientGoneInTheMiddleOfItsRepliesLeavesTheOthersServed) {
  Start();
  auto leaving = Connect();
  auto staying = Connect();
  std::string dumps;
  for (int i = 0; i < 20; ++i) dumps += "REG:DUMP?\n";
  // Twenty dump queries leave the server with large replies to write to a socket that is then shut
  // down and closed.
  Send(*leaving, dumps);
  boost::system::error_code error;
  leaving->shutdown(tcp::socket::shutdown_both, error);
  leaving->close();
  // Fifty round trips on the other connection show that the server goes on after writes to the
  // closed one fail.
  for (int i = 0; i < 50; ++i) {
    Send(*staying, "*OPC?\n");
    ASSERT_EQ(Line(*staying), "1");
  }
}

TEST_F(TcpServerTest, ABlockMayHoldNewlines) {
  Start();
  auto client = Connect();
  // A definite block whose bytes hold a newline and a semicolon is one parameter, not two
  // messages: the setting refuses it whole.
  Send(*client, "*ESE #15a\n;bc\n*OPC?\n");
  EXPECT_EQ(Line(*client), "1");
  Send(*client, "SYST:ERR?\n");
  EXPECT_EQ(Line(*client), "-104,\"Data type error\"");
}

// The default addresses are taken as the machine has them; addresses the user named must all be
// there.
TEST_F(TcpServerTest, AnAddressTheMachineLacksIsSkippedOnlyAmongTheDefaults) {
  // 192.0.2.1 is kept for documentation: no machine has it.
  const std::vector<tcp::endpoint> listen{{asio::ip::address_v4::loopback(), 0},
                                          {asio::ip::make_address("192.0.2.1"), 0}};
  // Without the last argument every listed address must bind, so the missing one throws.
  EXPECT_THROW(TInstrumentServer(io_, instrument_, listen, {}), boost::system::system_error);
  // With the last argument true, the missing address is skipped and only loopback is bound.
  TInstrumentServer server(io_, instrument_, listen, {}, {}, true);
  ASSERT_EQ(server.Endpoints().size(), 1u);
  EXPECT_TRUE(server.Endpoints().front().address().is_loopback());
  // When no address at all can be bound, the server still throws.
  const std::vector<tcp::endpoint> none{{asio::ip::make_address("192.0.2.1"), 0}};
  EXPECT_THROW(TInstrumentServer(io_, instrument_, none, {}, {}, true),
               boost::system::system_error);
}

// A missing port means 5025; an IPv6 address with a port needs brackets, and one without a port
// may be bare or bracketed.
TEST(ListenAddress, IsReadAsWritten) {
  struct Case {
    const char* text;
    const char* address;
    unsigned short port;
  } cases[] = {
      {"0.0.0.0", "0.0.0.0", 5025},   {"192.168.1.5:6000", "192.168.1.5", 6000},
      {"[::]:5025", "::", 5025},      {"::1", "::1", 5025},
      {"[fe80::1]", "fe80::1", 5025},
  };
  for (const Case& c : cases) {
    const tcp::endpoint endpoint = ParseListenAddress(c.text);
    EXPECT_EQ(endpoint.address().to_string(), c.address) << c.text;
    EXPECT_EQ(endpoint.port(), c.port) << c.text;
  }
  // These are refused with invalid_argument: an empty text, a host name, a port above 65535, an
  // unclosed bracket and a port that is not a number.
  for (const char* bad : {"", "localhost", "1.2.3.4:99999", "[::1", "1.2.3.4:x"})
    EXPECT_THROW(ParseListenAddress(bad), std::invalid_argument) << bad;
}

TEST(AddressFilter, MatchesNetworksOfBothFamilies) {
  TAddressFilter filter;
  filter.Add("192.168.1.0/24");
  filter.Add("fd00::/8");
  filter.Add("10.0.0.7");
  struct Case {
    const char* client;
    bool allowed;
  } cases[] = {
      {"192.168.1.200", true}, {"192.168.2.1", false}, {"::ffff:192.168.1.9", true},
      {"fd12::5", true},       {"fe80::1", false},     {"10.0.0.7", true},
      {"10.0.0.8", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(filter.Allows(asio::ip::make_address(c.client)), c.allowed) << c.client;
  // A filter with no networks admits any client.
  EXPECT_TRUE(TAddressFilter().Allows(asio::ip::make_address("8.8.8.8")));
  // These are refused: an octet above 255, prefix lengths past 32 for IPv4 and past 128 for IPv6,
  // and text that is no address.
  for (const char* bad : {"300.1.1.1", "10.0.0.0/33", "::/129", "net"})
    EXPECT_THROW(TAddressFilter().Add(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace riradevir::scpi
