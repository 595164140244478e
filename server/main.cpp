// riradevir-server: the board as an SCPI instrument on TCP (the composition root of the server).
#include <CLI/CLI.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "eventlog/event_log.h"
#include "logic/emulation_mode.h"
#include "logic/io_wrapper.h"
#include "logic/language_choice.h"
#include "logic/registers_set.h"
#include "logic/usb_backend.h"
#include "riradevir_version.h"
#include "server/board_keeper.h"
#include "server/instrument.h"
#include "server/listen_address.h"
#include "server/tcp_server.h"
#include "sim/startup_backend.h"

namespace {

using namespace riradevir;
using namespace riradevir::scpi;

// Each poll re-arms the timer only after the previous poll returns, so a slow poll stretches the
// period beyond 250 ms.
constexpr std::chrono::milliseconds kBoardPollInterval{250};

// Unset optionals mean the option was not given, and the steps below then fall back to their
// defaults.
struct TOptions {
  std::vector<std::string> listen;
  std::vector<std::string> allow;
  std::size_t maxClients = 8;
  std::optional<int> device;
  std::optional<std::string> serial;
  std::optional<std::string> virtualBoard;
  bool demo = false;
  std::optional<std::string> log;
  std::optional<std::string> language;
};

// Polls once, then re-arms the timer so polling repeats on the io_context until a wait ends with
// an error, such as a cancelled timer. The lambda holds timer and keeper by reference, so both
// must outlive io.run().
void Poll(boost::asio::steady_timer& timer, TBoardKeeper& keeper) {
  keeper.Poll();
  timer.expires_after(kBoardPollInterval);
  timer.async_wait([&timer, &keeper](boost::system::error_code error) {
    if (!error) Poll(timer, keeper);
  });
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The evaluation board as an SCPI instrument on TCP (raw socket, port 5025)",
               "riradevir-server"};
  TOptions options;
  app.add_option("--listen", options.listen,
                 "ADDRESS[:PORT] to listen on, repeatable (default: the loopback addresses, "
                 "port 5025; [::1]:5025 for IPv6)")
      ->type_name("ADDRESS[:PORT]");
  app.add_option("--allow", options.allow,
                 "A client network that may connect (192.168.1.0/24), repeatable; others are "
                 "closed at once (default: every client that reaches a listening address)")
      ->type_name("NETWORK");
  app.add_option("--max-clients", options.maxClients, "Clients connected at once")
      ->check(CLI::Range(1, 64))
      ->capture_default_str();
  // The option is kept so --serial can exclude it: giving both is a parse error.
  auto* device = app.add_option("--device", options.device, "The board's entry number")
                     ->type_name("N")
                     ->check(CLI::Range(0, 9999));
  app.add_option("--serial", options.serial, "The board with this serial number")
      ->type_name("SERIAL")
      ->excludes(device);
  // Given bare, the flag stores "1" in virtualBoard; with a value it stores that value.
  app.add_flag("--virtual{1}", options.virtualBoard,
               "Virtual boards instead of real ones; WORDS as RIRADEVIR_VIRTUAL_BOARD takes them");
  app.add_flag("--demo", options.demo, "Demonstration mode: an emulated board, no USB");
  app.add_option("--log", options.log, "Event log set-up (default: dest=file://Events.log)")
      ->type_name("SETUP");
  app.add_option("--lang", options.language, "Language of the board's messages: ru or en")
      ->type_name("ru|en")
      ->check(CLI::IsMember({"ru", "en"}, CLI::ignore_case));
  app.set_version_flag("--version", std::string("riradevir-server ") + kRiradevirVersion);
  // Returns from main on --help, --version or a parse error.
  CLI11_PARSE(app, argc, argv);

  std::vector<boost::asio::ip::tcp::endpoint> listen;
  TAddressFilter allow;
  // Bad addresses, networks or log set-up exit with status 2, kept apart from the status 1 of a
  // server that could not start.
  try {
    for (const std::string& text : options.listen) listen.push_back(ParseListenAddress(text));
    // Without --listen, both loopback addresses are used on 5025.
    if (listen.empty()) listen = LoopbackEndpoints(kScpiRawPort);
    for (const std::string& network : options.allow) allow.Add(network);
    if (options.log) CheckLogSetup(*options.log);
  } catch (const std::exception& e) {
    std::cerr << "riradevir-server: " << e.what() << "\n";
    return 2;
  }

  SetUsbBackend(options.virtualBoard ? sim::MakeVirtualUsbBackend(*options.virtualBoard)
                                     : sim::MakeStartupUsbBackend());
  SetEmulationMode(options.demo);
  const auto wrapper = GetIOWrapper();
  if (options.log) InitEventLog("RiraDevir", *options.log);
  // SCPI's strings are ASCII, which is what VISA clients read by default: English unless asked.
  const char* variable = std::getenv(kLanguageVariable);
  // --lang wins over the environment variable; an unknown code in either gives no choice, and
  // ChooseLanguage then falls back to English.
  const std::optional<TLanguage> asked = options.language ? LanguageFromCode(*options.language)
                                         : variable       ? LanguageFromCode(variable)
                                                          : std::nullopt;
  const TLanguage language = ChooseLanguage(asked, std::nullopt, TLanguage::kEnglish);
  TInstrument instrument(*wrapper, *GetRegistersSet(), language);

  boost::asio::io_context io;
  // Held in an optional so a failed construction can be caught and reported with status 1, and so
  // the server can be destroyed explicitly before the board is disconnected.
  std::optional<TInstrumentServer> server;
  try {
    // The default loopback addresses are taken as the machine has them; named ones must all bind.
    server.emplace(io, instrument, listen, allow, TServerLimits{.maxClients = options.maxClients},
                   options.listen.empty());
  } catch (const std::exception& e) {
    std::cerr << "riradevir-server: " << e.what() << "\n";
    return 1;
  }
  for (const auto& endpoint : server->Endpoints())
    std::cout << "riradevir-server: listening on " << endpoint << std::endl;

  TBoardKeeper keeper(*wrapper, instrument, options.device, options.serial);
  boost::asio::steady_timer timer(io);
  // The first poll runs at once, before io.run(); later ones run on the loop.
  Poll(timer, keeper);
  boost::asio::signal_set signals(io, SIGINT, SIGTERM);
  // SIGINT or SIGTERM stops the loop, which lets main go on to the shutdown steps below.
  signals.async_wait([&](boost::system::error_code, int) { io.stop(); });
  // With SIGPIPE ignored, writing to a client that has hung up returns an error instead of ending
  // the process.
  std::signal(SIGPIPE, SIG_IGN);
  io.run();
  // The server goes first, while instrument and wrapper still exist; a failing Disconnect is
  // swallowed so shutdown still returns 0.
  server.reset();
  try {
    wrapper->Disconnect();
  } catch (const std::exception&) {
    // Going down: nothing to tell.
  }
  return 0;
}
