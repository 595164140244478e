// bench-deps: server
// The SCPI instrument server on loopback, on virtual boards without delays (no transfer record,
// event log off), against the same work without the network:
//   - *IDN?: the round trip of one client with a blocking socket (query, read the reply line);
//   - REG? SEL_REG against the same register read in process on a board context of its own;
//   - REG:DUMP? (a definite block of JSON lines) against `riradevir-cli --virtual dump --json`
//     as a whole process (wall time, its output read through a pipe as the client reads its own);
//   - two queries in one send (two replies written one after the other).
// Each query runs against the server library in this process (program:0) and against the
// program riradevir-server as a child (program:1). The summary at the end sets the medians
// against their budgets.
// With --idle: the CPU that riradevir-server takes, idle, from /proc/PID/stat over SECONDS,
// first with no client, then with 8 connected clients that send nothing.
//
//   build/release/bench/server_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only
//   build/release/bench/server_bench --idle [SECONDS]        (10 s by default)
// The programs are the builds beside this one (server/riradevir-server, cli/riradevir-cli).
// On virtual cores a round trip between two of them is mostly the hypervisor waking the halted
// one; under `taskset -c 0` client and server share a core, and what remains is the server's.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "eventlog/event_log.h"
#include "logic/board_context.h"
#include "logic/chip_ids.h"
#include "logic/device_choice.h"
#include "logic/device_entry.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "server/board_keeper.h"
#include "server/instrument.h"
#include "server/tcp_server.h"
#include "sim/startup_backend.h"

extern char** environ;

namespace riradevir {
namespace {

namespace fs = std::filesystem;
namespace asio = boost::asio;

fs::path BuildFolder() {
  return fs::canonical("/proc/self/exe").parent_path().parent_path();
}

// A blocking loopback client on plain sockets, so that the client's own cost stays small.
class TClientSocket {
 public:
  explicit TClientSocket(unsigned short port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) throw std::runtime_error("socket");
    // Every query is one write, so the client's side needs no NODELAY; it is set all the same
    // so that only the server's side is timed.
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd_);
      throw std::runtime_error("connect: " + std::string(std::strerror(errno)));
    }
  }
  ~TClientSocket() { close(fd_); }
  TClientSocket(const TClientSocket&) = delete;
  TClientSocket& operator=(const TClientSocket&) = delete;

  void Send(std::string_view text) {
    while (!text.empty()) {
      const ssize_t sent = write(fd_, text.data(), text.size());
      if (sent <= 0) throw std::runtime_error("write");
      text.remove_prefix(static_cast<std::size_t>(sent));
    }
  }

  // One reply line, without its newline.
  std::string Line() {
    for (;;) {
      const std::size_t newline = buffer_.find('\n');
      if (newline != std::string::npos) {
        std::string line = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        return line;
      }
      Fill();
    }
  }

  // A definite-length block reply (#<n><length><bytes>) and its newline; the bytes.
  std::string Block() {
    while (buffer_.size() < 2) Fill();
    if (buffer_[0] != '#') throw std::runtime_error("not a block: " + buffer_.substr(0, 40));
    const std::size_t digits = static_cast<std::size_t>(buffer_[1] - '0');
    while (buffer_.size() < 2 + digits) Fill();
    const std::size_t length = std::stoul(buffer_.substr(2, digits));
    const std::size_t end = 2 + digits + length + 1;
    while (buffer_.size() < end) Fill();
    std::string bytes = buffer_.substr(2 + digits, length);
    buffer_.erase(0, end);
    return bytes;
  }

 private:
  void Fill() {
    char chunk[65536];
    const ssize_t got = read(fd_, chunk, sizeof chunk);
    if (got <= 0) throw std::runtime_error("the server closed the connection");
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }

  int fd_ = -1;
  std::string buffer_;
};

// A child process with its standard output on a pipe; killed and reaped with the object.
class TChild {
 public:
  explicit TChild(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed) {
      close(out[0]);
      throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(failed));
    }
    out_ = out[0];
  }
  ~TChild() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      Wait();
    }
    if (out_ >= 0) close(out_);
  }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  pid_t Pid() const { return pid_; }

  // Reads its output until `text` appears (or the end): what it read.
  std::string ReadUntil(std::string_view text) {
    std::string read_text;
    char buffer[4096];
    ssize_t got;
    while ((text.empty() || read_text.find(text) == std::string::npos) &&
           (got = read(out_, buffer, sizeof buffer)) > 0)
      read_text.append(buffer, static_cast<std::size_t>(got));
    return read_text;
  }

  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

// The server program on the virtual board, listening on a port of the system's choice.
class TServerProgram {
 public:
  TServerProgram()
      : child_({(BuildFolder() / "server" / "riradevir-server").string(), "--virtual", "--listen",
                "127.0.0.1:0", "--log", "dest=no"}) {
    // "riradevir-server: listening on 127.0.0.1:PORT"; the board is connected before the
    // server takes its first client.
    const std::string text = child_.ReadUntil("\n");
    const std::size_t colon = text.rfind(':');
    if (text.find("listening on") == std::string::npos || colon == std::string::npos)
      throw std::runtime_error("riradevir-server did not start: " + text);
    port_ = static_cast<unsigned short>(std::stoi(text.substr(colon + 1)));
  }
  unsigned short Port() const { return port_; }
  pid_t Pid() const { return child_.Pid(); }

 private:
  TChild child_;
  unsigned short port_ = 0;
};

// The server library in this process, on a virtual board of its own, its io_context on a
// thread, as the program runs it (the board connected by the keeper, as the program does).
class TServerInProcess {
 public:
  TServerInProcess() {
    scpi::TBoardKeeper keeper(context_.Wrapper(), instrument_, std::nullopt, std::nullopt);
    keeper.Poll();
    if (!context_.Wrapper().IsConnected()) throw std::runtime_error("no virtual board");
    server_.emplace(io_, instrument_,
                    std::vector<asio::ip::tcp::endpoint>{{asio::ip::address_v4::loopback(), 0}},
                    scpi::TAddressFilter{});
    port_ = server_->Endpoints().front().port();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~TServerInProcess() {
    io_.stop();
    thread_.join();
  }
  unsigned short Port() const { return port_; }

 private:
  TBoardContext context_{sim::MakeVirtualUsbBackend("1")};
  scpi::TInstrument instrument_{context_.Wrapper(), context_.Registers(), TLanguage::kEnglish};
  asio::io_context io_;
  std::optional<scpi::TInstrumentServer> server_;
  unsigned short port_ = 0;
  std::thread thread_;
};

// Each kind of server is started at its first use and kept for every run; main stops them.
std::unique_ptr<TServerInProcess> inProcessServer;
std::unique_ptr<TServerProgram> serverProgram;

unsigned short ServerPort(bool program) {
  if (program) {
    if (!serverProgram) serverProgram = std::make_unique<TServerProgram>();
    return serverProgram->Port();
  }
  if (!inProcessServer) inProcessServer = std::make_unique<TServerInProcess>();
  return inProcessServer->Port();
}

const char* ServerLabel(bool program) {
  return program ? "riradevir-server" : "server in process";
}

void BM_Idn(benchmark::State& state) {
  TClientSocket client(ServerPort(state.range(0) != 0));
  for (auto _ : state) {
    client.Send("*IDN?\n");
    benchmark::DoNotOptimize(client.Line());
  }
  state.SetLabel(ServerLabel(state.range(0) != 0));
}
BENCHMARK(BM_Idn)->ArgName("program")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_RegisterQuery(benchmark::State& state) {
  TClientSocket client(ServerPort(state.range(0) != 0));
  client.Send("REG? SEL_REG\n");
  if (client.Line().empty()) state.SkipWithError("no value");
  for (auto _ : state) {
    client.Send("REG? SEL_REG\n");
    benchmark::DoNotOptimize(client.Line());
  }
  state.SetLabel(ServerLabel(state.range(0) != 0));
}
BENCHMARK(BM_RegisterQuery)
    ->ArgName("program")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Two queries in one send, as a client that does not wait between them: two replies, which the
// server writes one after the other.
void BM_TwoQueriesInOneSend(benchmark::State& state) {
  TClientSocket client(ServerPort(state.range(0) != 0));
  for (auto _ : state) {
    client.Send("*IDN?\nREG? SEL_REG\n");
    benchmark::DoNotOptimize(client.Line());
    benchmark::DoNotOptimize(client.Line());
  }
  state.SetLabel(ServerLabel(state.range(0) != 0));
}
BENCHMARK(BM_TwoQueriesInOneSend)
    ->ArgName("program")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The same read the server's REG? makes, in process, without the network and the parser.
void BM_RegisterReadInProcess(benchmark::State& state) {
  TBoardContext context(sim::MakeVirtualUsbBackend("1"));
  context.Wrapper().Connect(ChooseDevice(context.Wrapper(), kNormalMode, std::nullopt),
                            kNormalMode);
  const TRegister reg = context.Registers().Get(reg::SEL_REG, kCommonChannel, kNoProfile);
  for (auto _ : state) benchmark::DoNotOptimize(reg->Read(false));
}
BENCHMARK(BM_RegisterReadInProcess)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Dump(benchmark::State& state) {
  TClientSocket client(ServerPort(state.range(0) != 0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    client.Send("REG:DUMP?\n");
    bytes = client.Block().size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetLabel(ServerLabel(state.range(0) != 0));
}
BENCHMARK(BM_Dump)->ArgName("program")->Arg(0)->Arg(1)->UseRealTime()->Unit(
    benchmark::kMillisecond);

// The command-line program's dump as a whole process: start, connect, read, print, exit.
void BM_CliDumpProcess(benchmark::State& state) {
  const std::string program = (BuildFolder() / "cli" / "riradevir-cli").string();
  std::size_t bytes = 0;
  for (auto _ : state) {
    TChild child({program, "--virtual", "dump", "--json"});
    bytes = child.ReadUntil("").size();
    if (const int status = child.Wait(); status != 0) state.SkipWithError("riradevir-cli failed");
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CliDumpProcess)->UseRealTime()->Unit(benchmark::kMillisecond);

// The console's report, and each benchmark's median (its only run without repetitions) kept
// for the summary.
class TSummary : public benchmark::ConsoleReporter {
 public:
  // In colour on a terminal only: a reporter of our own does not take --benchmark_color.
  TSummary() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const double microseconds =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
      const std::string name =
          run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      if (run.run_type == Run::RT_Iteration)
        single_[name] = microseconds;
      else if (run.aggregate_name == "median")
        medians_[name] = microseconds;
    }
  }

  void PrintBudgets() const {
    std::printf("\nMedians against their budgets:\n");
    const auto read = Get("BM_RegisterReadInProcess");
    const auto cli = Get("BM_CliDumpProcess");
    for (const bool program : {false, true}) {
      const std::string arg = program ? "/program:1" : "/program:0";
      std::printf(" %s:\n", ServerLabel(program));
      if (const auto idn = Get("BM_Idn" + arg))
        std::printf("  *IDN? round trip  %10.1f us  (budget 100 us)\n", *idn);
      if (const auto query = Get("BM_RegisterQuery" + arg); query && read)
        std::printf(
            "  REG? SEL_REG      %10.1f us  read in process %.2f us, ratio %.1f "
            "(budget 2 x in process + 50 us = %.1f us)\n",
            *query, *read, *query / *read, 2 * *read + 50);
      if (const auto dump = Get("BM_Dump" + arg); dump && cli)
        std::printf(
            "  REG:DUMP?         %10.1f us  riradevir-cli --virtual dump --json %.1f us, "
            "ratio %.3f (budget 1.0)\n",
            *dump, *cli, *dump / *cli);
    }
  }

 private:
  // The median of the repetitions, else the one run.
  std::optional<double> Get(const std::string& name) const {
    for (const auto* figures : {&medians_, &single_})
      if (const auto found = figures->find(name); found != figures->end()) return found->second;
    return std::nullopt;
  }
  std::map<std::string, double> medians_;
  std::map<std::string, double> single_;
};

// --idle: user and system time of the server program from /proc/PID/stat, and its threads'
// run time from their schedstat (nanoseconds, finer than the stat's ticks).
struct TCpu {
  double statSeconds = 0;
  double runSeconds = 0;
  long voluntarySwitches = 0;
};

TCpu CpuOf(pid_t pid) {
  TCpu cpu;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The fields after the command's name in parentheses: state is the 3rd, utime the 14th.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::vector<std::string> values{"", "", ""};
  for (std::string value; fields >> value;) values.push_back(value);
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  cpu.statSeconds = (std::stod(values[14]) + std::stod(values[15])) / tick;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream schedstat(task.path() / "schedstat");
    double ns = 0;
    schedstat >> ns;
    cpu.runSeconds += ns / 1e9;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
        cpu.voluntarySwitches += std::stol(line.substr(line.find(':') + 1));
  }
  return cpu;
}

void MeasureIdle(const TServerProgram& server, double seconds, const char* what) {
  const TCpu before = CpuOf(server.Pid());
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const TCpu after = CpuOf(server.Pid());
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "riradevir-server idle, %s: %.3f %% of one core (utime+stime %.2f s over %.1f s; "
      "threads' run time %.4f s = %.3f %%; %ld wake-ups, %.1f a second)\n",
      what, 100 * (after.statSeconds - before.statSeconds) / wall,
      after.statSeconds - before.statSeconds, wall, after.runSeconds - before.runSeconds,
      100 * (after.runSeconds - before.runSeconds) / wall,
      after.voluntarySwitches - before.voluntarySwitches,
      static_cast<double>(after.voluntarySwitches - before.voluntarySwitches) / wall);
  std::fflush(stdout);
}

int RunIdle(double seconds) {
  TServerProgram server;
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past its start-up
  MeasureIdle(server, seconds, "no client");
  std::vector<std::unique_ptr<TClientSocket>> clients;
  for (int i = 0; i < 8; ++i) clients.push_back(std::make_unique<TClientSocket>(server.Port()));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  MeasureIdle(server, seconds, "8 silent clients");
  // Every client was served all along.
  int answered = 0;
  for (const auto& client : clients) {
    client->Send("*OPC?\n");
    if (client->Line() == "1") ++answered;
  }
  std::printf("clients answered afterwards: %d of 8\n", answered);
  return answered == 8 ? 0 : 1;
}

}  // namespace
}  // namespace riradevir

int main(int argc, char** argv) {
  using namespace riradevir;
  signal(SIGPIPE, SIG_IGN);
  // The programs write their event log where they run: a folder of their own.
  const fs::path folder =
      fs::temp_directory_path() / ("riradevir-server-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::current_path(folder);
  InitEventLog("RiraDevir", "dest=no");
  int result = 0;
  if (argc > 1 && std::string(argv[1]) == "--idle") {
    result = RunIdle(argc > 2 ? std::max(1.0, std::atof(argv[2])) : 10.0);
  } else {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    summary.PrintBudgets();
    benchmark::Shutdown();
    inProcessServer.reset();
    serverProgram.reset();
  }
  fs::current_path(fs::temp_directory_path());
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return result;
}
