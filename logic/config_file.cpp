/*
 * Serializes a configuration into an archive byte stream and reads it back. The order is the
 * version string, the comment, the board settings in kBoardSettingsInStoreOrder, then one block
 * per channel with its profiles, harmonic profile, modulation rows and LFM task. Each Read
 * function mirrors its Write function field for field, with no tags and no length except the
 * modulation count, so a change on one side must be matched on the other. ReadConfiguration passes
 * each block to its handler only after that block is fully read and checked.
 */
#include "logic/config_file.h"

#include <stdexcept>

#include "logic/board_settings_fields.h"

namespace riradevir {
namespace {

// A stored row is an int32 profile plus a double duration, 12 bytes. The count check uses this
// size, so 1000 rows need 12000 bytes left before anything is allocated.
constexpr std::uint64_t kModulationRowBytes = 4 + 8;

// The profile's number is not written here: channel profiles take it from their position, and LFM
// slots write it just before.
void WriteProfileValues(TArchiveWriter& out, const TSignalProfile& profile) {
  out.WriteDouble(profile.amplitude);
  out.WriteDouble(profile.frequency);
  out.WriteDouble(profile.offset);
  out.WriteDouble(profile.phase);
}

void ReadProfileValues(TArchiveReader& in, TSignalProfile& profile) {
  profile.amplitude = in.ReadDouble();
  profile.frequency = in.ReadDouble();
  profile.offset = in.ReadDouble();
  profile.phase = in.ReadDouble();
}

// A pane indexes its 64 profiles and durations with these numbers.
std::int32_t CheckedProfileNumber(std::int32_t number) {
  if (number < 0 || number >= kProfileCount) throw std::logic_error(kConfigProfileNumberMessage);
  return number;
}

void WriteLfm(TArchiveWriter& out, const TLfmTask& lfm) {
  out.WriteInt32(lfm.channel);
  out.WriteInt32(lfm.autoRepeat);
  out.WriteDouble(lfm.deviation1);
  out.WriteDouble(lfm.deviation2);
  out.WriteDouble(lfm.startFreq1);
  out.WriteDouble(lfm.startFreq2);
  for (const TSignalProfile& slot : lfm.profiles) {
    out.WriteInt32(slot.number);
    WriteProfileValues(out, slot);
  }
  out.WriteInt32(lfm.paBypass);
  for (const double duration : lfm.stageDuration) out.WriteDouble(duration);
  out.WriteInt32(lfm.phaseReset1);
  out.WriteInt32(lfm.phaseReset3);
  out.WriteInt32(lfm.zeroStep2);
  out.WriteInt32(lfm.zeroStep4);
  out.WriteInt32(lfm.signalOn2);
  out.WriteInt32(lfm.signalOn4);
  out.WriteInt32(lfm.correctionOn);
  // The unsigned fields pass through int32 and ReadLfm casts them back, which keeps all 32 bits.
  out.WriteInt32(static_cast<std::int32_t>(lfm.correctionScale));
  out.WriteInt32(static_cast<std::int32_t>(lfm.correctionMinFreq));
}

TLfmTask ReadLfm(TArchiveReader& in) {
  TLfmTask lfm;
  lfm.channel = in.ReadInt32();
  lfm.autoRepeat = in.ReadInt32();
  lfm.deviation1 = in.ReadDouble();
  lfm.deviation2 = in.ReadDouble();
  lfm.startFreq1 = in.ReadDouble();
  lfm.startFreq2 = in.ReadDouble();
  for (TSignalProfile& slot : lfm.profiles) {
    slot.number = in.ReadInt32();
    ReadProfileValues(in, slot);
  }
  lfm.paBypass = in.ReadInt32();
  for (double& duration : lfm.stageDuration) duration = in.ReadDouble();
  lfm.phaseReset1 = in.ReadInt32();
  lfm.phaseReset3 = in.ReadInt32();
  lfm.zeroStep2 = in.ReadInt32();
  lfm.zeroStep4 = in.ReadInt32();
  lfm.signalOn2 = in.ReadInt32();
  lfm.signalOn4 = in.ReadInt32();
  lfm.correctionOn = in.ReadInt32();
  lfm.correctionScale = static_cast<std::uint32_t>(in.ReadInt32());
  lfm.correctionMinFreq = static_cast<std::uint32_t>(in.ReadInt32());
  return lfm;
}

std::string ReadVersion(TArchiveReader& in) {
  // Only a failure to read the version string becomes a version error. Data too short to hold it
  // reports TConfigVersionError rather than the reader's own error.
  try {
    return in.ReadString();
  } catch (const std::logic_error&) {
    // Too short to hold even a version: not a file of ours.
    throw TConfigVersionError();
  }
}

}  // namespace

void WriteOptionsBlock(TArchiveWriter& out, const TBoardSettings& options) {
  for (const TBoardSettingField& field : kBoardSettingsInStoreOrder) {
    // Frequency settings are stored as doubles and all others as int32. ReadOptionsBlock chooses
    // by whether the field has a frequency accessor, so both tests must select the same fields or
    // the layout shifts.
    if (field.kind == TSettingKind::Frequency) {
      out.WriteDouble(GetBoardSetting(options, field));
    } else {
      out.WriteInt32(static_cast<std::int32_t>(GetBoardSetting(options, field)));
    }
  }
}

TBoardSettings ReadOptionsBlock(TArchiveReader& in) {
  TBoardSettings options;
  for (const TBoardSettingField& field : kBoardSettingsInStoreOrder) {
    if (field.frequency != nullptr) {
      field.frequency(options) = in.ReadDouble();
    } else {
      field.integer(options) = in.ReadInt32();  // the value as stored, unchecked
    }
  }
  return options;
}

void WriteChannelBlock(TArchiveWriter& out, const TChannelConfiguration& block) {
  for (const TSignalProfile& profile : block.profiles) WriteProfileValues(out, profile);
  out.WriteInt32(block.harmonicProfile);
  out.WriteInt32(static_cast<std::int32_t>(block.modulation.size()));
  for (const TModulationRow& row : block.modulation) {
    out.WriteInt32(row.profile);
    out.WriteDouble(row.duration);
  }
  WriteLfm(out, block.lfm);
}

TChannelConfiguration ReadChannelBlock(TArchiveReader& in) {
  TChannelConfiguration block;
  for (std::size_t i = 0; i < block.profiles.size(); ++i) {
    // Profile numbers are not stored, so they are restored from the position.
    block.profiles[i].number = static_cast<std::int32_t>(i);
    ReadProfileValues(in, block.profiles[i]);
  }
  block.harmonicProfile = CheckedProfileNumber(in.ReadInt32());
  const std::int32_t rows = in.ReadInt32();
  // rows is below 2^31, so the 64-bit product cannot overflow. The bound stops a corrupt count
  // from resizing the vector past what the remaining data could fill.
  if (rows < 0 || static_cast<std::uint64_t>(rows) * kModulationRowBytes > in.Remaining()) {
    throw std::logic_error(kConfigModulationCountMessage);
  }
  block.modulation.resize(static_cast<std::size_t>(rows));
  for (TModulationRow& row : block.modulation) {
    row.profile = CheckedProfileNumber(in.ReadInt32());
    row.duration = in.ReadDouble();
  }
  block.lfm = ReadLfm(in);
  return block;
}

std::vector<std::uint8_t> WriteConfiguration(const TConfiguration& config) {
  TArchiveWriter out;
  out.WriteString(kConfigVersion);
  out.WriteString(config.comment);
  WriteOptionsBlock(out, config.options);
  // Channels are written in array order, and ReadConfiguration reads exactly kConfigChannelCount
  // of them back.
  for (const TChannelConfiguration& block : config.channels) WriteChannelBlock(out, block);
  return out.Bytes();
}

void ReadConfiguration(TArchiveReader& in, const TConfigurationHandlers& handlers) {
  // The version is checked before any handler runs, so a file of another format changes nothing.
  if (ReadVersion(in) != kConfigVersion) throw TConfigVersionError();
  const std::string comment = in.ReadString();
  if (handlers.comment) handlers.comment(comment);
  const TBoardSettings options = ReadOptionsBlock(in);
  if (handlers.options) handlers.options(options);
  for (int channel = 0; channel < kConfigChannelCount; ++channel) {
    // Each block is read completely before its handler sees it. A file that ends inside the second
    // channel block has still delivered the comment, the options and channel 0.
    const TChannelConfiguration block = ReadChannelBlock(in);
    if (handlers.channel) handlers.channel(channel, block);
  }
}

void ReadConfiguration(std::span<const std::uint8_t> bytes,
                       const TConfigurationHandlers& handlers) {
  TArchiveReader in(bytes);
  ReadConfiguration(in, handlers);
}

TConfiguration ReadConfiguration(std::span<const std::uint8_t> bytes) {
  TConfiguration config;
  // The handlers fill a local configuration that is returned only if every block was read, so an
  // error leaves the caller nothing partial.
  ReadConfiguration(bytes, {
                               .comment = [&](const std::string& text) { config.comment = text; },
                               .options = [&](const TBoardSettings& o) { config.options = o; },
                               .channel =
                                   [&](int channel, const TChannelConfiguration& block) {
                                     config.channels[static_cast<std::size_t>(channel)] = block;
                                   },
                           });
  return config;
}

}  // namespace riradevir
