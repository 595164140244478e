#pragma once
// The chip's register writes that take a freshly powered board to a state (the board options,
// and optionally a mode started on a channel), in the order the program sends them: what a
// product's own firmware must write over SPI to get the same signal. The sequence is not
// written from a list of our own: the program's board calls are run against a freshly powered
// board model and their packets are taken as they leave. What the board's microcontroller does
// itself (its settings, switches, profile switching) stays in the sequence as notes.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "logic/board_settings.h"
#include "logic/channel_setup.h"
#include "logic/chip_map.h"
#include "logic/command.h"
#include "logic/config_file.h"
#include "logic/message.h"
#include "logic/signal_preview.h"
#include "logic/usb_backend.h"

namespace riradevir {

// A mode started on a channel (0 or 1) with that channel's record.
struct TSequenceStart {
  TSignalMode mode = TSignalMode::kHarmonic;
  int channel = 0;
};

// What the sequence is made from.
struct TSequenceSource {
  TBoardSettings options;
  std::array<TChannelSetup, kChannelCount> channels{};
  std::optional<TSequenceStart> start;
  // Where the options and the channels came from (a file's path, the stored settings, the
  // window), for the sequence's heading.
  TMessageText origin;
};

struct TSequenceStep {
  enum class TKind {
    kWrite,    // a register write: address and value
    kBoard,    // something the board's microcontroller did: `text` says what
    kHeading,  // where a stage of the sequence begins: `text` names it
  };
  TKind kind = TKind::kWrite;
  std::uint16_t address = 0;
  std::uint16_t value = 0;
  const TRegisterInstance* reg = nullptr;  // the chip map's register at `address`
  TMessageText text;
};

struct TWriteSequence {
  TSequenceSource source;
  std::vector<TSequenceStep> steps;
  // The started mode's values as typed and as the board makes them; empty without a start.
  TSignalPreview produced;

  // The register writes alone, in order.
  std::vector<TRegisterWritePacket> Writes() const;
};

// The options and both channels of a configuration, each channel as its pane holds it once the
// block is loaded into a new channel (ApplyConfiguration), without a start.
TSequenceSource SequenceSourceOf(const TConfiguration& config, TMessageText origin);

// A freshly powered board to run the program's calls against (a virtual board, say), with its
// slide switches where the options need them: the data-synthesizer and the modulation control
// on the external inputs or on the microcontroller.
using TFreshBoardFactory =
    std::function<std::shared_ptr<TUsbBackend>(bool ddsExternal, bool modulationExternal)>;

// Connects to a board made by `freshBoard` as a face connects (the options given before the
// connection reach the board with it), starts the source's mode, if any, and returns what was
// sent. The mode's values are checked by their rules before anything is sent; a refusal, or
// any error of the run, is thrown as it would be on a board. Writes nothing to the event log.
TWriteSequence RecordWriteSequence(const TSequenceSource& source,
                                   const TFreshBoardFactory& freshBoard);

// Forms of a written sequence.
enum class TSequenceFormat {
  kC,      // a C99 header: an array of address/value pairs and their count
  kText,   // "0xADDR 0xVALUE" a line, '#' comments
  kBatch,  // `write` lines for riradevir-cli batch
};
// "c", "text" or "batch"; none for another.
std::optional<TSequenceFormat> SequenceFormatByName(std::string_view name);
// The file name ending a format's files take: ".h", ".txt", ".batch".
const char* SequenceFormatExtension(TSequenceFormat format);

// Writes the sequence with its heading (the program, its version, where it came from, the
// options and the started mode's values as typed and produced) and a note on each write (the
// register's name, channel and profile). Texts of the catalogue go through `translate`.
void WriteSequence(std::ostream& out, const TWriteSequence& sequence, TSequenceFormat format,
                   const TTranslate& translate = {});
// The same into a file, replaced whole or not at all (ReplaceFile). Throws TUserError.
void SaveSequence(const std::filesystem::path& path, const TWriteSequence& sequence,
                  TSequenceFormat format, const TTranslate& translate = {});

}  // namespace riradevir
