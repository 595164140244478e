// The register write sequence, taken from the packets the program's own board calls send.
#include "logic/write_sequence.h"

#include <mutex>
#include <utility>

#include "eventlog/log_board.h"
#include "logic/board_context.h"
#include "logic/device_entry.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/mode_checks.h"
#include "logic/mode_start.h"
#include "logic/ui_text.h"

namespace riradevir {
namespace {

// Passes every call on to the board behind it and keeps each packet that was sent whole.
class TPacketTap final : public TUsbBackend {
 public:
  // Keeps the board it wraps for every forwarded call; the tap adds nothing of its own but the
  // packet list.
  explicit TPacketTap(std::shared_ptr<TUsbBackend> board) : board_(std::move(board)) {}

  // Hands over the packets gathered since the last Take and leaves the list empty, under the same
  // lock Write takes. RecordWriteSequence takes after each stage, so each stage's packets land
  // under that stage's heading.
  std::vector<TBytes> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(sent_, {});
  }

  UsbStatus DeviceCount(std::uint32_t& count) override { return board_->DeviceCount(count); }
  UsbStatus ProductString(std::uint32_t device, std::uint32_t option, std::string& text) override {
    return board_->ProductString(device, option, text);
  }
  UsbStatus Open(std::uint32_t device, UsbHandle& handle) override {
    return board_->Open(device, handle);
  }
  UsbStatus Close(UsbHandle handle) override { return board_->Close(handle); }
  UsbStatus Read(UsbHandle handle, std::uint8_t* buffer, std::uint32_t wanted,
                 std::uint32_t& got) override {
    return board_->Read(handle, buffer, wanted, got);
  }
  UsbStatus Write(UsbHandle handle, const std::uint8_t* data, std::uint32_t count,
                  std::uint32_t& sent) override {
    // The board call runs first; a packet is kept only if it succeeded and every byte went out. A
    // failed or partial write adds nothing, so the sequence never lists a packet the board did not
    // take whole.
    const UsbStatus status = board_->Write(handle, data, count, sent);
    if (status == kUsbSuccess && sent == count) {
      std::lock_guard lock(mutex_);
      sent_.emplace_back(data, data + count);
    }
    return status;
  }
  UsbStatus Flush(UsbHandle handle, bool transmit, bool receive) override {
    return board_->Flush(handle, transmit, receive);
  }
  UsbStatus SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override {
    return board_->SetTimeouts(readMs, writeMs);
  }
  UsbStatus QueueStatus(UsbHandle handle, std::uint32_t& bytesWaiting,
                        std::uint8_t& queueStatus) override {
    return board_->QueueStatus(handle, bytesWaiting, queueStatus);
  }
  bool IsGone(UsbHandle handle) override { return board_->IsGone(handle); }
  std::uint64_t DeviceListStamp() override { return board_->DeviceListStamp(); }

 private:
  std::shared_ptr<TUsbBackend> board_;
  std::mutex mutex_;
  std::vector<TBytes> sent_;
};

// A heading step carries only its text; address, value and reg keep their defaults, and Writes()
// skips it because its kind is not kWrite.
TSequenceStep Heading(TMessageText text) {
  TSequenceStep step;
  step.kind = TSequenceStep::TKind::kHeading;
  step.text = std::move(text);
  return step;
}

// The writes and the board's own commands among the packets; reads and queries change nothing.
void AddPackets(std::vector<TSequenceStep>& steps, const std::vector<TBytes>& packets) {
  // Each packet becomes at most one step, in the order sent. A register write keeps its address,
  // value and the chip map's register there, which may be null. A board command keeps its
  // description. Any other packet, a read or a query, is dropped.
  for (const TBytes& packet : packets) {
    TSequenceStep step;
    if (const auto write = RegisterWriteOfPacket(packet)) {
      step.address = write->address;
      step.value = write->value;
      step.reg = RegisterAt(write->address);
    } else if (auto text = DescribeBoardCommand(packet)) {
      step.kind = TSequenceStep::TKind::kBoard;
      step.text = std::move(*text);
    } else {
      continue;
    }
    steps.push_back(std::move(step));
  }
}

}  // namespace

// Only kWrite steps, in their order; headings and board notes are left out. Its size is the write
// count the headings and the C header give.
std::vector<TRegisterWritePacket> TWriteSequence::Writes() const {
  std::vector<TRegisterWritePacket> writes;
  for (const TSequenceStep& step : steps)
    if (step.kind == TSequenceStep::TKind::kWrite) writes.push_back({step.address, step.value});
  return writes;
}

// The options are copied as they are. Each channel of the source is filled by ApplyConfiguration
// from the configuration's channel of the same index, and `at` throws if the configuration has
// fewer. No start is set, so nothing is started.
TSequenceSource SequenceSourceOf(const TConfiguration& config, TMessageText origin) {
  TSequenceSource source;
  source.options = config.options;
  for (std::size_t channel = 0; channel < source.channels.size(); ++channel)
    ApplyConfiguration(config.channels.at(channel), source.channels[channel]);
  source.origin = std::move(origin);
  return source;
}

TWriteSequence RecordWriteSequence(const TSequenceSource& source,
                                   const TFreshBoardFactory& freshBoard) {
  const TBoardSettings& options = source.options;
  // The start is checked with the options' clock before any board is made. A refusal throws with
  // no packet sent and nothing to disconnect.
  if (source.start) {
    const TSequenceStart& start = *source.start;
    CheckChannelStart(start.mode, source.channels.at(static_cast<std::size_t>(start.channel)),
                      start.channel, options.clockFreq);
  }
  // The model board is nobody's board: its calls stay out of the user's log.
  const TLogQuietScope quiet;
  // The factory gets the two slide switches: a nonzero ddsControl or modulationControl puts that
  // control on the external inputs.
  auto tap = std::make_shared<TPacketTap>(
      freshBoard(options.ddsControl != 0, options.modulationControl != 0));
  // The context talks only to the tap, so every packet its wrapper sends passes through
  // TPacketTap::Write.
  TBoardContext context(tap);
  TIOWrapper& wrapper = context.Wrapper();
  // The model board runs its firmware, which never answers the bootloader's query: its wait
  // would only cost time.
  context.Layer().SetInfoQueryAtOpen(false);

  TWriteSequence sequence;
  sequence.source = source;
  auto& steps = sequence.steps;
  // Given while disconnected, the options reach the board as it connects, as in every face.
  wrapper.ApplySettings(options);
  steps.push_back(
      Heading(UI_TEXT("ui", "Подключение: проверка тактового генератора, параметры платы")));
  // The fresh board is the only one, so entry 0 of the normal mode is taken.
  wrapper.Connect(0, kNormalMode);
  AddPackets(steps, tap->Take());

  if (source.start) {
    const TSequenceStart& start = *source.start;
    steps.push_back(Heading({UI_TEXT("ui", "Канал %1: запуск, %2"),
                             false,
                             {TMessageText::Literal(std::to_string(start.channel + 1)),
                              TMessageText(SignalModeCaption(start.mode))}}));
    // A copy, because the source is const and StartChannelMode is given the record to work on.
    TChannelSetup setup = source.channels.at(static_cast<std::size_t>(start.channel));
    sequence.produced = StartChannelMode(wrapper, start.mode, setup, start.channel);
    AddPackets(steps, tap->Take());
  }
  // The disconnect's packets are never taken, so the sequence ends with the start or with the
  // connection.
  wrapper.Disconnect();
  return sequence;
}

}  // namespace riradevir
