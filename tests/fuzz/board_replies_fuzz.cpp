// fuzz-deps: logic
// Replies of the board's commands, as bytes from a device: the reply checks take exactly the
// lengths they promise, and through the layer a reply never answers a later command, however
// long, short or late it comes (as long as it has come before that command is sent).
//
// Input: the first byte's bits choose a mode for the direct checks; the rest is a session of
// exchanges, each an op byte (bit 0: a one-byte setting query instead of a register read;
// bits 1-2: 0 and 3 in time, 1 late but in before the layer's next call, 2 late and in before
// the call after that; bit 3: the read fails outright), a length byte (0-4) and that many
// reply bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "logic/command.h"
#include "logic/io_layer.h"
#include "logic/usb_backend.h"

namespace {

using namespace riradevir;

// A board whose replies the input writes; each byte remembers the command it answers.
class TScriptedBoard : public TUsbBackend {
 public:
  struct TReply {
    std::vector<std::uint8_t> bytes;
    int lateCalls = 0;  // 0: in time; n: arrives at the n-th backend call after the read
    bool readFails = false;
  };

  void Reset() {
    received_.clear();
    late_.clear();
    next_ = {};
    command_ = 0;
    lastRead_.clear();
  }
  void SetNextReply(TReply reply) { next_ = std::move(reply); }
  int Command() const { return command_; }
  const std::vector<int>& LastReadFrom() const { return lastRead_; }

  UsbStatus DeviceCount(std::uint32_t& count) override {
    count = 1;
    return kUsbSuccess;
  }
  UsbStatus ProductString(std::uint32_t, std::uint32_t, std::string& text) override {
    text = "Board";
    return kUsbSuccess;
  }
  UsbStatus Open(std::uint32_t, UsbHandle& handle) override {
    handle = 1;
    return kUsbSuccess;
  }
  UsbStatus Close(UsbHandle) override { return kUsbSuccess; }
  UsbStatus SetTimeouts(std::uint32_t, std::uint32_t) override { return kUsbSuccess; }

  UsbStatus Write(UsbHandle, const std::uint8_t* data, std::uint32_t count,
                  std::uint32_t& sent) override {
    Arrive();
    sent = count;
    ++command_;
    if (count == 1 && data[0] == 0x00) {
      // The information query at opening: answered at once, by nobody's command.
      for (int i = 0; i < 9; ++i) received_.push_back({0x84, -1});
      return kUsbSuccess;
    }
    std::deque<std::pair<std::uint8_t, int>>& to = next_.lateCalls > 0 ? late_ : received_;
    for (const std::uint8_t byte : next_.bytes) to.push_back({byte, command_});
    lateCountdown_ = next_.lateCalls;
    readFails_ = next_.readFails;
    next_ = {};
    return kUsbSuccess;
  }
  UsbStatus Read(UsbHandle, std::uint8_t* buffer, std::uint32_t wanted,
                 std::uint32_t& got) override {
    got = 0;
    lastRead_.clear();
    if (std::exchange(readFails_, false)) return kUsbReadError;
    if (received_.empty()) {
      armed_ = !late_.empty();
      return kUsbReadTimeout;
    }
    while (got < wanted && !received_.empty()) {
      buffer[got++] = received_.front().first;
      lastRead_.push_back(received_.front().second);
      received_.pop_front();
    }
    return kUsbSuccess;
  }
  UsbStatus Flush(UsbHandle, bool, bool receive) override {
    Arrive();
    if (receive) received_.clear();
    return kUsbSuccess;
  }
  UsbStatus QueueStatus(UsbHandle, std::uint32_t& waiting, std::uint8_t& status) override {
    Arrive();
    waiting = static_cast<std::uint32_t>(received_.size());
    status = waiting > 0 ? kUsbRxReady : kUsbRxEmpty;
    return kUsbSuccess;
  }

 private:
  // A late reply comes in at the start of the backend call it was due for.
  void Arrive() {
    if (!armed_ || --lateCountdown_ > 0) return;
    received_.insert(received_.end(), late_.begin(), late_.end());
    late_.clear();
    armed_ = false;
  }

  std::deque<std::pair<std::uint8_t, int>> received_;
  std::deque<std::pair<std::uint8_t, int>> late_;
  TReply next_;
  int command_ = 0;
  int lateCountdown_ = 0;
  bool armed_ = false;
  bool readFails_ = false;
  std::vector<int> lastRead_;
};

void Check(bool holds) {
  if (!holds) std::abort();
}

// The reply checks by themselves: exactly the promised length, or the promised text.
void CheckReplyChecks(const TBytes& reply) {
  const bool wordOk = reply.size() == 2;
  const bool byteOk = reply.size() == 1;
  try {
    const std::uint16_t word = ReplyToWord(reply);
    Check(wordOk && word == (reply[0] << 8 | reply[1]));
  } catch (const std::logic_error& e) {
    Check(!wordOk && std::strcmp(e.what(), "register value is not 2 bytes length") == 0);
  }
  try {
    const std::uint8_t byte = ReplyToByte(reply);
    Check(byteOk && byte == reply[0]);
  } catch (const std::logic_error& e) {
    Check(!byteOk && std::strcmp(e.what(), "incoming data is not one byte") == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto board = std::make_shared<TScriptedBoard>();
  static const bool installed = (SetUsbBackend(board), true);
  (void)installed;
  if (size == 0) return 0;
  const TBytes whole(data + 1, data + size);
  CheckReplyChecks(whole);

  board->Reset();
  ResetLayerIOForTests();
  const auto layer = GetLayerIO();
  layer->Open(0, kNormalMode);
  std::size_t at = 1;
  while (at < size) {
    const std::uint8_t op = data[at++];
    TScriptedBoard::TReply reply;
    const std::size_t length = at < size ? data[at++] % 5 : 0;
    for (std::size_t i = 0; i < length && at < size; ++i) reply.bytes.push_back(data[at++]);
    const int timing = (op >> 1) & 3;
    reply.lateCalls = timing == 3 ? 0 : timing;
    reply.readFails = (op & 8) != 0;
    board->SetNextReply(reply);

    const bool byteQuery = (op & 1) != 0;
    layer->Write(byteQuery ? MakeGetDdsControlCommand() : MakeReadRegisterCommand(0x0001));
    TBytes got;
    try {
      got = layer->Read();
    } catch (const std::logic_error&) {
      continue;  // a failed read is reported; what matters is the next one
    }
    // Every byte handed over belongs to the command just sent.
    for (const int from : board->LastReadFrom()) Check(from == board->Command());
    Check(got.size() <= 2);
  }
  ResetLayerIOForTests();
  return 0;
}
