/*
 * Turns the logic's structures into dicts and lists of Python numbers, texts and None, scaling
 * stored values to base units on the way. Frequencies are multiplied by 1e6 and durations by 1e-6.
 * ProfileDict and LfmDict exist only for ChannelDict, and RestoreReportDict reuses DumpRowDict for
 * its mismatches. Every function builds a fresh object from its argument and keeps no state
 * between calls.
 */
#include "python/records.h"

#include "logic/ui_catalogue.h"
#include "python/errors.h"

namespace py = pybind11;

namespace riradevir::python {
namespace {

py::dict ProfileDict(const TSignalProfile& profile) {
  py::dict item;
  // Only the frequency goes through InBaseUnits; phase, amplitude and offset are passed on as
  // stored.
  item["frequency"] = InBaseUnits(TSignalQuantity::kFrequency, profile.frequency);
  item["phase"] = profile.phase;
  item["amplitude"] = profile.amplitude;
  item["offset"] = profile.offset;
  return item;
}

py::dict LfmDict(const TLfmTask& lfm) {
  py::dict item;
  // A stored start frequency of 10 comes out as 10000000.0; the same factor applies to all four
  // frequency fields.
  item["start_freq1"] = lfm.startFreq1 * 1e6;
  item["deviation1"] = lfm.deviation1 * 1e6;
  item["start_freq2"] = lfm.startFreq2 * 1e6;
  item["deviation2"] = lfm.deviation2 * 1e6;
  py::list durations;
  // Stage durations are stored in microseconds, so 100 becomes 0.0001 seconds in the list.
  for (const double us : lfm.stageDuration) durations.append(us * 1e-6);
  item["durations"] = durations;
  item["phase_reset1"] = lfm.phaseReset1;
  item["phase_reset3"] = lfm.phaseReset3;
  item["zero_step2"] = lfm.zeroStep2;
  item["zero_step4"] = lfm.zeroStep4;
  item["signal2"] = lfm.signalOn2;
  item["signal4"] = lfm.signalOn4;
  item["auto_repeat"] = lfm.autoRepeat;
  item["pa_bypass"] = lfm.paBypass;
  item["correction"] = lfm.correctionOn;
  item["correction_scale"] = lfm.correctionScale;
  item["correction_min_freq"] = lfm.correctionMinFreq;
  return item;
}

}  // namespace

py::list ValueList(const TSignalPreview& preview) {
  py::list values;
  for (const TActualValue& value : preview.values) {
    py::dict item;
    // The caption is translated on each call into the current message language, so it follows a
    // language change between calls.
    item["caption"] = FormatMessage(value.caption, CatalogueTranslator(MessageLanguage()));
    item["quantity"] = QuantityUnits(value.quantity).name;
    item["typed"] = InBaseUnits(value.quantity, value.typed);
    item["produced"] = InBaseUnits(value.quantity, value.actual.value);
    item["step"] = InBaseUnits(value.quantity, value.actual.step);
    values.append(item);
  }
  return values;
}

py::dict SettingsDict(const TBoardSettings& settings) {
  py::dict result;
  for (const TBoardSettingField& field : kBoardSettingsInStoreOrder) {
    const double value = GetBoardSetting(settings, field);
    // Frequency settings are multiplied by 1e6 (100 becomes 100000000.0). Every other kind is a
    // choice or a switch and is truncated to int, so 1.0 becomes 1.
    if (field.kind == TSettingKind::Frequency)
      result[field.key] = value * 1e6;
    else
      result[field.key] = static_cast<int>(value);
  }
  return result;
}

py::dict ChannelDict(const TChannelConfiguration& block) {
  py::dict item;
  py::list profiles;
  for (const TSignalProfile& profile : block.profiles) profiles.append(ProfileDict(profile));
  item["profiles"] = profiles;
  item["harmonic_profile"] = block.harmonicProfile;
  py::list rows;
  for (const TModulationRow& row : block.modulation) {
    py::dict entry;
    entry["profile"] = row.profile;
    // A row's duration of 100 microseconds becomes 0.0001 seconds.
    entry["duration"] = row.duration * 1e-6;
    rows.append(entry);
  }
  item["modulation"] = rows;
  item["lfm"] = LfmDict(block.lfm);
  return item;
}

py::dict FirmwareDict(const TFirmwareInfo& info) {
  // Only the version comes from DescribeFirmware; device_code and description are taken from the
  // raw info.
  const TFirmwareDescription text = DescribeFirmware(info);
  py::dict item;
  item["device_code"] = info.deviceCode;
  item["description"] = info.description;
  item["version"] = text.version;
  return item;
}

py::dict DumpRowDict(const TRegisterDumpRow& row) {
  const py::object none = py::none();
  py::dict item;
  item["name"] = row.name;
  // The stored channel counts from 0 while Python sees 1 or 2, so 0 becomes 1. kCommonChannel
  // marks a register that belongs to no channel and becomes None.
  item["channel"] = row.channel == kCommonChannel ? none : py::int_(row.channel + 1);
  // There are three cases. kNoProfile becomes None, kAllProfiles becomes the text "all", and any
  // other value is the profile number itself.
  if (row.profile == kNoProfile)
    item["profile"] = none;
  else if (row.profile == kAllProfiles)
    item["profile"] = "all";
  else
    item["profile"] = row.profile;
  item["address"] = row.address;
  if (row.value)
    item["value"] = *row.value;
  else
    item["value"] = none;
  return item;
}

py::dict RestoreReportDict(const TRestoreReport& report) {
  py::list mismatches;
  for (const TRestoreMismatch& mismatch : report.mismatches) {
    // Built by DumpRowDict, so a mismatch has exactly a dump row's keys, plus wanted.
    py::dict item = DumpRowDict(mismatch.row);
    item["wanted"] = mismatch.wanted;
    mismatches.append(item);
  }
  py::dict result;
  result["compared"] = report.compared;
  result["written"] = report.written;
  result["read_only"] = report.readOnly;
  result["write_only"] = report.writeOnly;
  result["without_value"] = report.withoutValue;
  result["mismatches"] = mismatches;
  return result;
}

}  // namespace riradevir::python
