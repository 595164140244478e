/*
 * Checks the configuration reader and writer against a file layout built by hand, byte by byte, in
 * the file's item order. TLayout appends little-endian integers, doubles and short UTF-16 strings.
 * Sample builds the TConfiguration, and SampleLayout builds the bytes that configuration should
 * become. Read runs ReadConfiguration through handlers that record each block's name as it is
 * handed over and keep any std::logic_error text, so a test can see which blocks were applied
 * before a failure. The offset constants let tests cut or patch the sample at item boundaries.
 */
#include "logic/config_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace riradevir {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The file written out by hand, item by item in the order of the layout table.
class TLayout {
 public:
  // Appends the bytes unchanged, for markers and items that the typed helpers cannot express.
  void Raw(const Bytes& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  // Writes the low `size` bytes, least significant first; Le(0x1234, 2) appends 0x34, 0x12, and
  // any bits above 8 * size are dropped.
  void Le(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  // Goes through uint32 so that a negative value keeps its two's-complement bits: -16 is written
  // as F0 FF FF FF.
  void I32(std::int32_t value) { Le(static_cast<std::uint32_t>(value), 4); }
  // bit_cast keeps the IEEE-754 bit pattern, so the double is stored exactly, low byte first.
  void F64(double value) { Le(std::bit_cast<std::uint64_t>(value), 8); }
  // Short UTF-16 text: marker, one length byte, the units.
  void Str(const std::u16string& text) {
    // The length byte counts UTF-16 units, not bytes, and is cut to one byte, so this helper only
    // fits texts of up to 255 units.
    Raw({0xFF, 0xFE, 0xFF, static_cast<std::uint8_t>(text.size())});
    for (const char16_t unit : text) Le(unit, 2);
  }
  const Bytes& Get() const { return bytes_; }

 private:
  Bytes bytes_;
};

TSignalProfile Profile(int channel, int i) {
  TSignalProfile p;
  p.frequency = 10.0 + i + 100.0 * channel;
  p.phase = 0.5 * i;
  p.amplitude = 100.0 - i;
  p.offset = -0.01 * i;
  p.number = i;
  return p;
}

// Every field a different value, so that a field read into the wrong place shows.
TLfmTask Lfm(int k) {
  TLfmTask t;
  t.channel = k;
  t.autoRepeat = 1;
  t.deviation1 = 1.5 + k;
  t.deviation2 = 2.5 + k;
  t.startFreq1 = 10.25 + k;
  t.startFreq2 = 20.75 + k;
  for (int s = 0; s < 4; ++s) {
    // Stage numbers run 1, 2, 3 and then 0, so a zero number is covered as well.
    t.profiles[s] = {.frequency = 30.0 + s,
                     .phase = 40.0 + s,
                     .amplitude = 50.0 + s,
                     .offset = 0.1 * s,
                     .number = s == 3 ? 0 : s + 1};
  }
  t.paBypass = 2 + k;
  t.stageDuration = {101.0, 102.0, 103.0, 104.0 + k};
  t.phaseReset1 = 3;
  t.phaseReset3 = 4;
  t.zeroStep2 = 5;
  t.zeroStep4 = 6;
  t.signalOn2 = 7;
  t.signalOn4 = 8;
  t.correctionOn = 9;
  t.correctionScale = 15;
  t.correctionMinFreq = 0xFFFFFFF0u;  // a 32-bit slot, stored as the int32 -16
  return t;
}

// Must follow the file's order, which differs from the field order of TLfmTask: each stage is
// written as number, amplitude, frequency, offset, phase. The record is 256 bytes: 40 for the
// header fields, 4 x 36 for the stages, 4 for paBypass, 32 for the durations and 36 for the nine
// int32 flags.
void AppendLfm(TLayout& l, int k) {
  l.I32(k);          // channel
  l.I32(1);          // autoRepeat
  l.F64(1.5 + k);    // deviation1
  l.F64(2.5 + k);    // deviation2
  l.F64(10.25 + k);  // startFreq1
  l.F64(20.75 + k);  // startFreq2
  for (int s = 0; s < 4; ++s) {
    l.I32(s == 3 ? 0 : s + 1);  // number
    l.F64(50.0 + s);            // amplitude
    l.F64(30.0 + s);            // frequency
    l.F64(0.1 * s);             // offset
    l.F64(40.0 + s);            // phase
  }
  l.I32(2 + k);  // paBypass
  for (double d : {101.0, 102.0, 103.0, 104.0 + k}) l.F64(d);
  // The nine int32 fields from phaseReset1 to correctionMinFreq, in the order Lfm sets them; -16
  // is the int32 form of 0xFFFFFFF0.
  for (int v : {3, 4, 5, 6, 7, 8, 9, 15, -16}) l.I32(v);
}

// Eight UTF-16 units, so the comment item takes 4 + 16 bytes.
const std::u16string kComment = u"Проба №1";

TConfiguration Sample() {
  TConfiguration c;
  c.comment = "Проба №1";
  c.options = {.clockFreq = 120.5,
               .ddsControl = 1,
               .modulationControl = 2,
               .transferMethod = 3,
               .controlSignals = 4,
               .dacEnabled = {5, 6}};
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = 0; i < 64; ++i) c.channels[ch].profiles[i] = Profile(ch, i);
    c.channels[ch].lfm = Lfm(ch);
  }
  c.channels[0].harmonicProfile = 7;
  // Three rows with one of them repeated, to show that the rows are kept as given and in order.
  c.channels[0].modulation = {{5, 30.0}, {2, 60.0}, {5, 30.0}};
  c.channels[1].harmonicProfile = 63;  // and an empty modulation list
  return c;
}

// Must stay byte for byte what WriteConfiguration makes from Sample, because the first test checks
// both directions.
Bytes SampleLayout() {
  TLayout l;
  l.Raw({0xFF, 0xFE, 0xFF, 0x03, 0x30, 0x00, 0x2E, 0x00, 0x32, 0x00});  // "0.2"
  l.Str(kComment);
  l.F64(120.5);
  for (int v : {1, 2, 3, 4, 5, 6}) l.I32(v);
  for (int ch = 0; ch < 2; ++ch) {
    // A profile row holds four doubles only: amplitude, frequency, offset and phase. It carries no
    // number.
    for (int i = 0; i < 64; ++i) {
      l.F64(100.0 - i);              // amplitude
      l.F64(10.0 + i + 100.0 * ch);  // frequency
      l.F64(-0.01 * i);              // offset
      l.F64(0.5 * i);                // phase
    }
    // After the profiles come the harmonic profile, the row count, and then each row as an int32
    // profile number followed by a double.
    if (ch == 0) {
      l.I32(7);
      l.I32(3);
      l.I32(5);
      l.F64(30.0);
      l.I32(2);
      l.F64(60.0);
      l.I32(5);
      l.F64(30.0);
    } else {
      // Channel 1 has harmonic profile 63 and a count of zero, with no rows after it.
      l.I32(63);
      l.I32(0);
    }
    AppendLfm(l, ch);
  }
  return l.Get();
}

// Sizes of the sample's items, from the size rule of the format.
constexpr std::size_t kVersionEnd = 10;
// The header is 10 bytes, the comment 4 + 16, so the comment ends at 30. The options are one
// double and six int32 values, which brings the total to 62.
const std::size_t kCommentEnd = kVersionEnd + 4 + 2 * kComment.size();
const std::size_t kOptionsEnd = kCommentEnd + 32;
// A channel is 64 rows x 32 = 2048 bytes, 8 for the harmonic profile and count, 12 per modulation
// row and 256 for the LFM record: 62 + 2048 + 8 + 36 + 256 = 2410, and channel 2, with no rows,
// ends at 4722.
const std::size_t kChannel1End = kOptionsEnd + 2048 + 4 + 4 + 12 * 3 + 256;
const std::size_t kChannel2End = kChannel1End + 2048 + 4 + 4 + 256;

// What a read handed over, block by block.
struct TApplied {
  // Block names, in the order the handlers were called.
  std::vector<std::string> blocks;
  std::string error;
  TConfiguration config;
};

TApplied Read(const Bytes& bytes) {
  TApplied a;
  // Each handler captures `a` by reference, so whatever it stored survives an exception thrown
  // later in the read.
  TConfigurationHandlers handlers{
      .comment =
          [&](const std::string& text) {
            a.blocks.push_back("comment");
            a.config.comment = text;
          },
      .options =
          [&](const TBoardSettings& o) {
            a.blocks.push_back("options");
            a.config.options = o;
          },
      .channel =
          [&](int channel, const TChannelConfiguration& block) {
            a.blocks.push_back("channel " + std::to_string(channel));
            // The channel argument is used directly as an index, 0 or 1 for this sample.
            a.config.channels[channel] = block;
          },
  };
  // Only std::logic_error is caught. Because the version tests find their message in `error`, the
  // version error is caught here too.
  try {
    ReadConfiguration(bytes, handlers);
  } catch (const std::logic_error& e) {
    a.error = e.what();
  }
  return a;
}

const std::vector<std::string> kNone{};
const std::vector<std::string> kUpToComment{"comment"};
const std::vector<std::string> kUpToOptions{"comment", "options"};
const std::vector<std::string> kUpToChannel1{"comment", "options", "channel 0"};
const std::vector<std::string> kAll{"comment", "options", "channel 0", "channel 1"};

TEST(ConfigFile, HandWrittenLayoutLoadsAndIsWrittenBackIdentically) {
  const Bytes layout = SampleLayout();
  // Checks the hand-built layout against the size arithmetic before anything is read.
  ASSERT_EQ(layout.size(), kChannel2End);

  const TApplied read = Read(layout);
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.blocks, kAll);
  const TConfiguration expected = Sample();
  EXPECT_EQ(read.config.comment, expected.comment);
  EXPECT_EQ(read.config.options, expected.options);
  for (int ch = 0; ch < 2; ++ch) {
    EXPECT_EQ(read.config.channels[ch].profiles, expected.channels[ch].profiles) << ch;
    EXPECT_EQ(read.config.channels[ch].harmonicProfile, expected.channels[ch].harmonicProfile);
    EXPECT_EQ(read.config.channels[ch].modulation, expected.channels[ch].modulation) << ch;
    EXPECT_EQ(read.config.channels[ch].lfm, expected.channels[ch].lfm) << ch;
  }

  // The writer must reproduce the hand-built layout exactly, including the UTF-16 comment and the
  // int32 form of correctionMinFreq.
  EXPECT_EQ(WriteConfiguration(expected), layout);
}

TEST(ConfigFile, SelOutputModeIsNotStored) {
  TConfiguration config = Sample();
  // selOutputs has no place in the layout, so writing ignores it and reading leaves it at 0.
  config.channels[1].lfm.selOutputs = 2;
  EXPECT_EQ(WriteConfiguration(config), SampleLayout());
  EXPECT_EQ(ReadConfiguration(SampleLayout()).channels[1].lfm.selOutputs, 0);
}

TEST(ConfigFile, EmptyCommentIsAnEmptyUnicodeString) {
  TConfiguration config = Sample();
  config.comment = "";
  const Bytes bytes = WriteConfiguration(config);
  // An empty comment keeps the UTF-16 marker with a length of 0, rather than using the single-byte
  // form.
  EXPECT_EQ(Bytes(bytes.begin() + kVersionEnd, bytes.begin() + kVersionEnd + 4),
            (Bytes{0xFF, 0xFE, 0xFF, 0x00}));
  EXPECT_EQ(ReadConfiguration(bytes), config);
}

TEST(ConfigFile, LongCommentRoundTrips) {
  TConfiguration config = Sample();
  // The lengths sit around the one-byte and 16-bit limits, and 70000 goes past 16 bits, so each of
  // these sizes has to round-trip. The leading "ё" keeps the text from being plain ASCII.
  for (std::size_t length : {254u, 255u, 0xFFFDu, 0xFFFEu, 70000u}) {
    config.comment = std::string(length, 'x');
    config.comment.replace(0, 1, "ё");
    EXPECT_EQ(ReadConfiguration(WriteConfiguration(config)), config) << length;
  }
}

TEST(ConfigFile, SingleByteCommentIsReadAsWindows1251) {
  Bytes bytes = SampleLayout();
  // "Тест" as the program's predecessors wrote it: a length byte and Windows-1251 text.
  bytes.erase(bytes.begin() + kVersionEnd, bytes.begin() + kCommentEnd);
  const Bytes narrow = {0x04, 0xD2, 0xE5, 0xF1, 0xF2};
  bytes.insert(bytes.begin() + kVersionEnd, narrow.begin(), narrow.end());
  const TApplied read = Read(bytes);
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.config.comment, "Тест");
  // Matching the last block shows that reading resumed at the right offset after the shorter
  // comment.
  EXPECT_EQ(read.config.channels[1].lfm, Sample().channels[1].lfm);
}

TEST(ConfigFile, OnlyVersion02IsAccepted) {
  struct Case {
    Bytes version;
    bool accepted;
  };
  // Only the text "0.2" passes, in either string form. A wrong digit, an extra or missing
  // character, an empty string, another file's header or an impossible length all give the version
  // message.
  const Case cases[] = {
      {{0xFF, 0xFE, 0xFF, 0x03, '0', 0, '.', 0, '2', 0}, true},
      {{0x03, '0', '.', '2'}, true},  // the same text in the single-byte form
      {{0xFF, 0xFE, 0xFF, 0x03, '0', 0, '.', 0, '3', 0}, false},
      {{0xFF, 0xFE, 0xFF, 0x03, '0', 0, '.', 0, '1', 0}, false},
      {{0xFF, 0xFE, 0xFF, 0x04, '0', 0, '.', 0, '2', 0, ' ', 0}, false},
      {{0xFF, 0xFE, 0xFF, 0x02, '0', 0, '.', 0}, false},
      {{0xFF, 0xFE, 0xFF, 0x00}, false},
      {{0x50, 0x4B, 0x03, 0x04}, false},                                      // some other file
      {{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, false},  // absurd length
  };
  for (const auto& c : cases) {
    Bytes bytes = c.version;
    const Bytes layout = SampleLayout();
    const Bytes rest(layout.begin() + kVersionEnd, layout.end());
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    const TApplied read = Read(bytes);
    if (c.accepted) {
      EXPECT_EQ(read.error, "");
      EXPECT_EQ(read.blocks, kAll);
    } else {
      EXPECT_EQ(read.error, kConfigVersionMessage);
      // A refused version applies no block.
      EXPECT_EQ(read.blocks, kNone);                                // nothing has changed
      EXPECT_THROW(ReadConfiguration(bytes), TConfigVersionError);  // callers decide by kind
    }
  }
}

TEST(ConfigFile, FileCutOffKeepsTheBlocksBeforeTheCut) {
  struct Case {
    const char* where;
    std::size_t size;
    const char* message;
    const std::vector<std::string>& applied;
  };
  // Blocks before the cut are handed over, and the one being read is not. A cut at 29 leaves the
  // 16-byte comment text one byte short, which is reported as too long rather than as cut. At 2138
  // only 20 of the 36 row bytes remain, so the count of 3 is refused as not fitting.
  const Case cases[] = {
      {"empty file", 0, kConfigVersionMessage, kNone},
      {"in the version", 5, kConfigVersionMessage, kNone},
      {"in the comment header", kVersionEnd + 2, kConfigTruncatedMessage, kNone},
      {"in the comment text", kCommentEnd - 1, kConfigStringTooLongMessage, kNone},
      {"before the options", kCommentEnd, kConfigTruncatedMessage, kUpToComment},
      {"in the options", kOptionsEnd - 1, kConfigTruncatedMessage, kUpToComment},
      {"in channel 1 profiles", kOptionsEnd + 1000, kConfigTruncatedMessage, kUpToOptions},
      {"in channel 1 modulation list", kOptionsEnd + 2048 + 8 + 20, kConfigModulationCountMessage,
       kUpToOptions},
      {"in channel 1 LFM record", kChannel1End - 1, kConfigTruncatedMessage, kUpToOptions},
      {"before channel 2", kChannel1End, kConfigTruncatedMessage, kUpToChannel1},
      {"in channel 2 profiles", kChannel1End + 100, kConfigTruncatedMessage, kUpToChannel1},
      {"in channel 2 LFM record", kChannel2End - 1, kConfigTruncatedMessage, kUpToChannel1},
      {"complete", kChannel2End, "", kAll},
  };
  const Bytes layout = SampleLayout();
  for (const auto& c : cases) {
    const TApplied read = Read(Bytes(layout.begin(), layout.begin() + c.size));
    EXPECT_EQ(read.error, c.message) << c.where;
    EXPECT_EQ(read.blocks, c.applied) << c.where;
  }
  // The blocks handed over before a cut are complete.
  const TApplied cut = Read(Bytes(layout.begin(), layout.begin() + kChannel2End - 1));
  EXPECT_EQ(cut.config.options, Sample().options);
  EXPECT_EQ(cut.config.channels[0], Sample().channels[0]);
}

TEST(ConfigFile, CountsAndProfileNumbersBeyondTheFileAreRefusedBeforeTheBlockIsApplied) {
  // With the sample's numbers, harmonic0 is 62 + 2048 = 2110, count0 is 2114 and firstRow0 is
  // 2118; harmonic1 is 2410 + 2048 = 4458 and count1 is 4462.
  const std::size_t harmonic0 = kOptionsEnd + 2048;
  const std::size_t count0 = harmonic0 + 4;
  const std::size_t firstRow0 = count0 + 4;
  const std::size_t harmonic1 = kChannel1End + 2048;
  const std::size_t count1 = harmonic1 + 4;
  struct Case {
    const char* what;
    std::size_t at;
    std::int32_t value;
    const char* message;
    const std::vector<std::string>& applied;
  };
  // In channel 1 only the 256-byte LFM record follows the count, so 21 rows (252 bytes) would fit
  // and 22 (264) do not. Profile numbers, both in the rows and for the harmonic profile, must lie
  // in 0..63.
  const Case cases[] = {
      {"negative list length", count0, -1, kConfigModulationCountMessage, kUpToOptions},
      {"largest list length", count0, 0x7FFFFFFF, kConfigModulationCountMessage, kUpToOptions},
      {"list length one beyond the file", count1, 256 / 12 + 1, kConfigModulationCountMessage,
       kUpToChannel1},
      {"modulation profile 64", firstRow0, 64, kConfigProfileNumberMessage, kUpToOptions},
      {"modulation profile -1", firstRow0 + 12, -1, kConfigProfileNumberMessage, kUpToOptions},
      {"harmonic profile 64", harmonic0, 64, kConfigProfileNumberMessage, kUpToOptions},
      {"harmonic profile -2^31", harmonic1, INT32_MIN, kConfigProfileNumberMessage, kUpToChannel1},
      {"modulation profile 63 is fine", firstRow0, 63, "", kAll},
  };
  for (const auto& c : cases) {
    Bytes bytes = SampleLayout();
    // Overwrites the four bytes at `at` with the value in little-endian order.
    for (int i = 0; i < 4; ++i) {
      bytes[c.at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.value) >> (8 * i));
    }
    const TApplied read = Read(bytes);
    EXPECT_EQ(read.error, c.message) << c.what;
    EXPECT_EQ(read.blocks, c.applied) << c.what;
  }
  // A comment claiming more than the file holds is refused before anything is applied.
  Bytes bytes = SampleLayout();
  // Only the comment's length field is widened; the text and everything after it stay in place.
  bytes[kVersionEnd + 3] = 0xFF;
  const std::vector<std::uint8_t> huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
  bytes.insert(bytes.begin() + kVersionEnd + 4, huge.begin(), huge.end());
  const TApplied read = Read(bytes);
  EXPECT_EQ(read.error, kConfigStringTooLongMessage);
  EXPECT_EQ(read.blocks, kNone);
}

TEST(ConfigFile, AFailingReceiverStopsTheReading) {
  std::vector<std::string> seen;
  const TConfigurationHandlers handlers{
      .comment = [&](const std::string&) { seen.push_back("comment"); },
      .options =
          [&](const TBoardSettings&) {
            seen.push_back("options");
            // Stands for a receiver that fails part-way, after the comment has already been
            // accepted.
            throw std::logic_error("Invalid handle");
          },
      .channel = [&](int, const TChannelConfiguration&) { seen.push_back("channel"); },
  };
  try {
    ReadConfiguration(SampleLayout(), handlers);
    // Reached only if ReadConfiguration returns normally.
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Invalid handle");
  }
  // The receiver's exception passes out unchanged, and the channel receiver is never called.
  EXPECT_EQ(seen, kUpToOptions);

  // Receivers left empty skip their blocks.
  int channels = 0;
  // Default-constructed handlers are empty; only the channel receiver is set here.
  TConfigurationHandlers onlyChannels;
  onlyChannels.channel = [&](int, const TChannelConfiguration&) { ++channels; };
  ReadConfiguration(SampleLayout(), onlyChannels);
  EXPECT_EQ(channels, 2);
}

}  // namespace
}  // namespace riradevir
