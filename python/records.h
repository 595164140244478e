#pragma once
// The logic's records as plain Python data (dicts and lists in base units), as the calls
// return them.

#include <pybind11/pybind11.h>

#include "logic/board_settings_fields.h"
#include "logic/config_file.h"
#include "logic/firmware_description.h"
#include "logic/register_lookup.h"
#include "logic/register_restore.h"
#include "logic/signal_preview.h"

namespace riradevir::python {

// Every produced value: caption, quantity, typed, produced, step.
pybind11::list ValueList(const TSignalPreview& preview);
// The board options under the names Board.settings uses.
pybind11::dict SettingsDict(const TBoardSettings& settings);
// A configuration file's channel block: profiles, harmonic_profile, modulation, lfm.
pybind11::dict ChannelDict(const TChannelConfiguration& block);
// device_code, description, version.
pybind11::dict FirmwareDict(const TFirmwareInfo& info);
// One register of a dump: name, channel (1, 2 or None), profile (0..63, "all" or None),
// address, value (None for a register that cannot be read).
pybind11::dict DumpRowDict(const TRegisterDumpRow& row);
// compared, written, read_only, write_only, without_value, and mismatches: the registers that
// did not take their value, each as a dump row with the value it should have had ("wanted").
pybind11::dict RestoreReportDict(const TRestoreReport& report);

}  // namespace riradevir::python
