#pragma once
// What the user can change in the command bars, and how it is kept in the settings file
// under "Commandbar state".

#include <QKeySequence>
#include <QSettings>
#include <map>
#include <optional>
#include <set>

namespace riradevir {

struct TCommandBarState {
  bool toolbarVisible = true;
  std::set<int> hiddenButtons;            // commands taken off the main toolbar
  std::map<int, QKeySequence> shortcuts;  // by command id; empty sequence: no key

  bool operator==(const TCommandBarState&) const = default;
};

// The state before any customisation: the table's keys, every button shown.
TCommandBarState DefaultCommandBarState();

void SaveCommandBarState(QSettings& settings, const TCommandBarState& state);
// Nothing when no state is stored; entries that are missing or unknown keep their defaults.
std::optional<TCommandBarState> LoadCommandBarState(QSettings& settings);

}  // namespace riradevir
