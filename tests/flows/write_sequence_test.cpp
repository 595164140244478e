// The exported register write sequence proved by replaying it: on a fresh virtual board, the
// text list's writes give the same register dump as the program's own connection and mode
// start; and the sequence is, write for write, what the program sends a board.
#include "logic/write_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "logic/board_context.h"
#include "logic/chip_ids.h"
#include "logic/config_file.h"
#include "logic/device_entry.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/mode_start.h"
#include "logic/register.h"
#include "logic/register_dump.h"
#include "logic/register_lookup.h"
#include "logic/value_rules.h"
#include "sim/startup_backend.h"
#include "testing/process_state.h"
#include "testing/usb_fake.h"

namespace riradevir {
namespace {

TSequenceSource Source(std::optional<TSequenceStart> start) {
  TSequenceSource source;
  source.start = start;
  source.origin = TMessageText::Literal("test");
  for (auto& channel : source.channels) channel.modulationRows = {0, 1, 2};
  return source;
}

// In the modulation mode the board's microcontroller drives the profile select lines, which a
// replay leaves alone (the sequence notes where they start); the read-only registers that show
// the active profile then differ, and only what the chip holds is compared.
const char* ModeName(TSignalMode mode) {
  return mode == TSignalMode::kHarmonic     ? "harmonic"
         : mode == TSignalMode::kModulation ? "modulation"
                                            : "lfm";
}

std::string DumpText(TRegistersSet& registers, bool onlyHeld = false) {
  std::vector<TRegisterDumpRow> rows = ReadAllRegisters(registers);
  if (onlyHeld)
    std::erase_if(rows, [](const TRegisterDumpRow& row) {
      return (RegisterInfo(FindRegisterByName(row.name)).access & AccessWrite) == 0;
    });
  std::ostringstream text;
  WriteRegisterDumpTable(text, rows);
  return text.str();
}

bool SelectLinesDriven(const TSequenceSource& source) {
  return source.start && source.start->mode == TSignalMode::kModulation;
}

// The state the program itself gives a fresh board: options at the connection, then the start.
std::string ProgramState(const TSequenceSource& source) {
  TBoardContext context(sim::MakeFreshBoardBackend(source.options.ddsControl != 0,
                                                   source.options.modulationControl != 0));
  TIOWrapper& wrapper = context.Wrapper();
  wrapper.ApplySettings(source.options);
  wrapper.Connect(0, kNormalMode);
  if (source.start) {
    TChannelSetup setup = source.channels[static_cast<std::size_t>(source.start->channel)];
    StartChannelMode(wrapper, source.start->mode, setup, source.start->channel);
  }
  return DumpText(context.Registers(), SelectLinesDriven(source));
}

// A replayer as a product's firmware would be: every "0xADDR 0xVALUE" line written in order,
// comments skipped; nothing else reaches the board.
std::string ReplayedState(const std::string& list, bool onlyHeld) {
  TBoardContext context(sim::MakeFreshBoardBackend(false, false));
  context.Layer().Open(0, kNormalMode);
  std::istringstream in(list);
  int writes = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string address, value;
    words >> address >> value;
    context.Layer().Write(
        MakeWriteRegisterCommand(static_cast<std::uint16_t>(std::stoul(address, nullptr, 16)),
                                 static_cast<std::uint16_t>(std::stoul(value, nullptr, 16))));
    ++writes;
  }
  EXPECT_GT(writes, 0);
  return DumpText(context.Registers(), onlyHeld);
}

std::string TextList(const TWriteSequence& sequence) {
  std::ostringstream text;
  WriteSequence(text, sequence, TSequenceFormat::kText);
  return text.str();
}

TEST(WriteSequence, ReplayedOnAFreshBoardGivesTheProgramsState) {
  const testing::TTempDir dir;
  struct Case {
    const char* name;
    TSequenceSource source;
  };
  std::vector<Case> cases;
  for (const TSignalMode mode :
       {TSignalMode::kHarmonic, TSignalMode::kModulation, TSignalMode::kLfm})
    for (int channel = 0; channel < 2; ++channel)
      cases.push_back({ModeName(mode), Source(TSequenceStart{mode, channel})});
  {
    Case changed{"options changed, no start", Source(std::nullopt)};
    changed.source.options.dacEnabled = {0, 1};
    changed.source.options.modulationControl = 1;
    changed.source.options.transferMethod = 1;
    cases.push_back(changed);
  }
  {
    // A configuration file, saved and read back as a face reads it.
    TConfiguration config;
    config.options.clockFreq = 800.0;
    config.options.ddsControl = 1;
    TChannelSetup setup;
    setup.profiles[1].frequency = 33.3;
    setup.profiles[2].amplitude = 40.0;
    setup.lfm.deviation1 = 4.0;
    setup.lfm.autoRepeat = 0;
    setup.modulationRows = {3, 1};
    config.channels = {ToConfiguration(TChannelSetup{}), ToConfiguration(setup)};
    const auto path = dir.Path() / "bench.ebs";
    SaveConfigurationFile(path, config);
    for (const TSignalMode mode : {TSignalMode::kLfm, TSignalMode::kModulation}) {
      Case loaded{"loaded file", SequenceSourceOf(ReadConfigurationFile(path),
                                                  TMessageText::Literal(path.string()))};
      loaded.source.start = TSequenceStart{mode, 1};
      cases.push_back(loaded);
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " on channel " +
                 std::to_string(c.source.start ? c.source.start->channel + 1 : 0));
    const TWriteSequence sequence = RecordWriteSequence(c.source, sim::MakeFreshBoardBackend);
    EXPECT_EQ(ReplayedState(TextList(sequence), SelectLinesDriven(c.source)),
              ProgramState(c.source));
  }
}

// A fresh chip as the recording fake plays it: registers read 0 until written, every setting
// is taken.
TUsbPacket FreshChipReply(std::map<std::uint16_t, std::uint16_t>& chip, const TUsbPacket& packet) {
  const auto word = [&](std::size_t at) {
    return static_cast<std::uint16_t>(packet[at] << 8 | packet[at + 1]);
  };
  switch (packet.at(0)) {
    case 0x10: {
      const std::uint16_t value = chip[word(1)];
      return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    }
    case 0x20:
      chip[word(1)] = word(3);
      return {};
    case 0x50:
    case 0x60:
    case 0x80:
    case 0x51:
    case 0x61:
    case 0x71:
    case 0x81:
      return {0x00};
    default:
      return {};
  }
}

TEST(WriteSequence, IsWriteForWriteWhatTheProgramSendsABoard) {
  for (const TSignalMode mode :
       {TSignalMode::kHarmonic, TSignalMode::kModulation, TSignalMode::kLfm}) {
    SCOPED_TRACE(ModeName(mode));
    TFreshProcessState fresh;
    TSequenceSource source = Source(TSequenceStart{mode, 1});
    source.options.dacEnabled = {1, 0};
    source.channels[1].profiles[0].frequency = 12.5;

    auto usb =
        std::make_shared<TRecordingUsbDevice>(std::vector<TFakeUsbDevice>{{"0001", "Board"}});
    std::map<std::uint16_t, std::uint16_t> chip;
    usb->SetResponder([&](const TUsbPacket& packet) { return FreshChipReply(chip, packet); });
    TScopedUsbBackend selected(usb);
    TIOWrapper& wrapper = *GetIOWrapper();
    wrapper.ApplySettings(source.options);
    wrapper.Connect(0, kNormalMode);
    TChannelSetup setup = source.channels[1];
    StartChannelMode(wrapper, mode, setup, 1);

    std::vector<TRegisterWritePacket> sent;
    for (const TUsbPacket& packet : usb->Writes())
      if (const auto write = RegisterWriteOfPacket(packet)) sent.push_back(*write);
    const auto exported = RecordWriteSequence(source, sim::MakeFreshBoardBackend).Writes();
    ASSERT_EQ(exported.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(exported[i].address, sent[i].address) << "write " << i;
      EXPECT_EQ(exported[i].value, sent[i].value) << "write " << i;
    }
  }
}

TEST(WriteSequence, NotesWhatTheMicrocontrollerDoesAndNamesEachRegister) {
  TSequenceSource source = Source(TSequenceStart{TSignalMode::kModulation, 0});
  source.origin = TMessageText::Literal("bench */ file.ebs");
  const TWriteSequence sequence = RecordWriteSequence(source, sim::MakeFreshBoardBackend);
  const std::string list = TextList(sequence);
  // The settings at the connection, the durations and the start of the profile switching.
  EXPECT_NE(list.find("# плата: Управление ЦВС = Микроконтроллер"), std::string::npos) << list;
  EXPECT_NE(list.find("# плата: длительность профиля 0, шагов"), std::string::npos);
  EXPECT_NE(list.find("# плата: запуск переключения профилей в канале 1"), std::string::npos);
  EXPECT_NE(list.find("0x1400 "), std::string::npos);
  EXPECT_NE(list.find("# dPh_LOW, канал 1, профиль 0"), std::string::npos);
  EXPECT_NE(list.find(": задано 10 MHz, получено 10.0000000000001 MHz"), std::string::npos);

  std::ostringstream header;
  WriteSequence(header, sequence, TSequenceFormat::kC);
  // A path holding the comment's end stays inside the comment.
  EXPECT_EQ(header.str().find("bench */"), std::string::npos);
  EXPECT_NE(header.str().find("#define RIRADEVIR_WRITE_COUNT " +
                              std::to_string(sequence.Writes().size()) + "u"),
            std::string::npos);

  std::ostringstream batch;
  WriteSequence(batch, sequence, TSequenceFormat::kBatch);
  EXPECT_NE(batch.str().find("write dPh_LOW 0x"), std::string::npos);
  EXPECT_NE(batch.str().find(" --channel 1 --profile 0\n"), std::string::npos);
}

TEST(WriteSequence, ARefusedValueIsRefusedBeforeTheModelBoardIsMade) {
  TSequenceSource source = Source(TSequenceStart{TSignalMode::kHarmonic, 0});
  source.channels[0].profiles[0].frequency = 5000.0;  // above what the clock makes
  bool made = false;
  const auto board = [&](bool ext2, bool ext3) {
    made = true;
    return sim::MakeFreshBoardBackend(ext2, ext3);
  };
  EXPECT_THROW(RecordWriteSequence(source, board), TValueRangeError);
  EXPECT_FALSE(made);
}

}  // namespace
}  // namespace riradevir
