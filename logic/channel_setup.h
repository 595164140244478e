#pragma once
// What a channel pane edits, in one record: the channel's 64 profiles, the profile the
// harmonic mode plays, the modulation list with a duration per profile number, and the
// chirp (LFM) parameters. The pane's rows are bound into it; the configuration block and the
// mode tasks are made from it.

#include <array>
#include <cstdint>
#include <vector>

#include "logic/chip_ids.h"
#include "logic/config_file.h"
#include "logic/mode_tasks.h"
#include "logic/ui_text.h"

namespace riradevir {

// A profile number outside 0..63 where a pane needs one.
inline constexpr char kFieldsRangeMessage[] = UI_TEXT(
    "ui", "Выход за допустимые пределы значений одного из полей. Проверьте введенные данные.");

// The profile number that each of the chirp's four stages plays, in stage order.
inline constexpr std::array<std::int32_t, 4> kLfmSlotProfiles{1, 2, 3, 0};

struct TChannelSetup {
  // Profiles at 10 MHz, 0 deg, 100 %, no offset; durations of 100 us; the chirp from 10 and
  // 20 MHz over 1 and 2 MHz in stages of 100 us, repeating.
  TChannelSetup();

  std::array<TSignalProfile, kProfileCount> profiles;  // entry i has number i
  std::int32_t harmonicProfile = 0;
  // Microseconds, one per profile number: modulation rows of the same profile share it.
  std::array<double, kProfileCount> durations;
  std::vector<std::int32_t> modulationRows;  // the profile number of each row, in row order
  // Its channel and profile slots are filled when the chirp starts.
  TLfmTask lfm;

  bool operator==(const TChannelSetup&) const = default;
};

// The configuration block: each modulation row stores the duration of its profile number.
TChannelConfiguration ToConfiguration(const TChannelSetup& setup);

// Takes over what the block holds, or nothing when it names a profile outside 0..63
// (kConfigProfileNumberMessage). A row's duration becomes the duration of its profile
// number, so where two rows name the same profile the later one's stays; durations of
// profiles no row names keep their values, and so does the chirp's SEL output mode, which the
// block does not hold.
void ApplyConfiguration(const TChannelConfiguration& block, TChannelSetup& setup);

// The tasks that start each mode on `channel`; a profile number outside 0..63 is refused
// with kFieldsRangeMessage.
THarmonicTask MakeHarmonicTask(const TChannelSetup& setup, int channel);
TModulationTask MakeModulationTask(const TChannelSetup& setup, int channel);
// Copies the profiles of kLfmSlotProfiles into the chirp record's slots, sets its channel and
// returns it.
const TLfmTask& PrepareLfmTask(TChannelSetup& setup, int channel);

}  // namespace riradevir
