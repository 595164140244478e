// The libusb backend against the scripted USB board (umockdev): the program's time per
// register read, beside the same USB requests made straight on the device node (the scripted
// board's and umockdev's own time), and the CPU the program burns while a read waits for a
// late reply. Run under umockdev-wrapper (testing/usb_board/umockdev-run).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/ioctl.h>
#include <linux/usbdevice_fs.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "logic/usb_device.h"
#include "logic/usb_libusb_backend.h"
#include "testing/usb_board/scripted_usb_board.h"
#include "testing/usb_fake.h"

namespace riradevir {
namespace {

const TBoardBytes kReadRegister{0x10, 0x00, 0x02};
constexpr std::uint8_t kInEndpoint = 0x81;
constexpr std::uint8_t kOutEndpoint = 0x01;

TBoardReply AnswerAtOnce(const TBoardBytes&) {
  return TBoardReply{.bytes = {0x12, 0x34}};
}

// The board opened through the libusb backend and the wrapper functions: device 0, the
// first board added to the bus.
class TBackendLink {
 public:
  explicit TBackendLink(std::uint32_t timeoutMs) : selected_(MakeLibusbBackend()) {
    std::uint32_t count = 0;
    if (UsbDeviceCount(&count) != kUsbSuccess || UsbOpen(0, &handle_) != kUsbSuccess) {
      throw std::runtime_error("the scripted board does not open: run under umockdev-wrapper");
    }
    UsbSetTimeouts(timeoutMs, timeoutMs);
  }
  ~TBackendLink() { UsbClose(handle_); }
  UsbHandle Handle() const { return handle_; }

  bool RegisterRead() {
    std::uint8_t reply[2] = {};
    std::uint32_t n = 0;
    UsbWrite(handle_, kReadRegister.data(), 3, &n);
    return UsbRead(handle_, reply, 2, &n) == kUsbSuccess && n == 2;
  }

 private:
  TScopedUsbBackend selected_;
  UsbHandle handle_ = kInvalidUsbHandle;
};

// The least a host can do for one register read on usbfs, straight on the device node: submit
// the command, wait for the node to poll ready, reap, and submit the receive request again.
// Its time is the scripted board's and umockdev's own.
class TNodeLink {
 public:
  explicit TNodeLink(const std::string& node) : fd_(open(node.c_str(), O_RDWR | O_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("cannot open " + node + ": run under umockdev-wrapper");
    in_.type = USBDEVFS_URB_TYPE_BULK;
    in_.endpoint = kInEndpoint;
    in_.buffer = inBuffer_;
    in_.buffer_length = sizeof inBuffer_;
    ioctl(fd_, USBDEVFS_SUBMITURB, &in_);
  }
  ~TNodeLink() {
    ioctl(fd_, USBDEVFS_DISCARDURB, &in_);
    usbdevfs_urb* reaped = nullptr;
    while (ioctl(fd_, USBDEVFS_REAPURBNDELAY, &reaped) == 0) {
    }
    close(fd_);
  }

  bool RegisterRead() {
    usbdevfs_urb out{};
    out.type = USBDEVFS_URB_TYPE_BULK;
    out.endpoint = kOutEndpoint;
    out.buffer = command_;
    out.buffer_length = sizeof command_;
    if (ioctl(fd_, USBDEVFS_SUBMITURB, &out) != 0) return false;
    bool sent = false, received = false;
    while (!sent || !received) {
      pollfd ready{fd_, POLLOUT, 0};
      if (poll(&ready, 1, 1000) != 1) return false;
      usbdevfs_urb* reaped = nullptr;
      while (ioctl(fd_, USBDEVFS_REAPURBNDELAY, &reaped) == 0) {
        sent |= reaped == &out;
        received |= reaped == &in_;
      }
    }
    return ioctl(fd_, USBDEVFS_SUBMITURB, &in_) == 0 && in_.actual_length == 2;
  }

 private:
  int fd_;
  std::uint8_t inBuffer_[64] = {};
  std::uint8_t command_[3] = {kReadRegister[0], kReadRegister[1], kReadRegister[2]};
  usbdevfs_urb in_{};  // last: the struct ends in a flexible array
};

void BM_RegisterReadThroughLibusb(benchmark::State& state) {
  TScriptedUsbBus bus;
  TScriptedUsbBoard& board = bus.AddBoard();
  board.SetResponder(AnswerAtOnce);
  TBackendLink link(500);
  const std::size_t ioctlsBefore = board.Ioctls();
  for (auto _ : state) {
    if (!link.RegisterRead()) {
      state.SkipWithError("register read failed");
      break;
    }
  }
  state.counters["ioctls"] = benchmark::Counter(static_cast<double>(board.Ioctls() - ioctlsBefore),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RegisterReadThroughLibusb)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Register reads through the backend and straight on the node, taken in turns so that the
// machine's load falls on both alike. program_us_per_transfer: the backend's extra time per
// USB transfer (a register read is two: the command and its reply).
void BM_ProgramTimePerTransfer(benchmark::State& state) {
  TScriptedUsbBus bus;
  TScriptedUsbBoard& viaBackend = bus.AddBoard();
  TScriptedUsbBoard& straight = bus.AddBoard();
  viaBackend.SetResponder(AnswerAtOnce);
  straight.SetResponder(AnswerAtOnce);
  TBackendLink backend(500);
  TNodeLink node(straight.DeviceNode());
  using Clock = std::chrono::steady_clock;
  Clock::duration backendTime{}, nodeTime{};
  for (auto _ : state) {
    const auto start = Clock::now();
    const bool nodeRead = node.RegisterRead();
    const auto middle = Clock::now();
    const bool backendRead = backend.RegisterRead();
    backendTime += Clock::now() - middle;
    nodeTime += middle - start;
    if (!nodeRead || !backendRead) {
      state.SkipWithError("register read failed");
      break;
    }
  }
  const double reads = static_cast<double>(state.iterations());
  const auto us = [&](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / reads;
  };
  state.counters["node_us"] = us(nodeTime);
  state.counters["backend_us"] = us(backendTime);
  state.counters["program_us_per_transfer"] = (us(backendTime) - us(nodeTime)) / 2;
}
BENCHMARK(BM_ProgramTimePerTransfer)->Unit(benchmark::kMicrosecond)->UseRealTime();

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A read waiting 200 ms for its reply: the whole process's CPU time (the program, libusb's
// event thread, and the scripted board besides) over the wall time of the wait.
void BM_ReadWaitingForALateReply(benchmark::State& state) {
  TScriptedUsbBus bus;
  TScriptedUsbBoard& board = bus.AddBoard();
  board.SetResponder([](const TBoardBytes&) {
    return TBoardReply{.bytes = {0x12, 0x34}, .delay = std::chrono::milliseconds(200)};
  });
  TBackendLink link(1000);
  const UsbHandle handle = link.Handle();
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    std::uint8_t reply[2] = {};
    std::uint32_t n = 0;
    UsbWrite(handle, kReadRegister.data(), 3, &n);
    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    if (UsbRead(handle, reply, 2, &n) != kUsbSuccess || n != 2) {
      state.SkipWithError("late reply not read");
      break;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    cpu += ProcessCpuSeconds() - cpuStart;
  }
  state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
}
BENCHMARK(BM_ReadWaitingForALateReply)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

}  // namespace
}  // namespace riradevir

BENCHMARK_MAIN();
