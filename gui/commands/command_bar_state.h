#pragma once
// What the user can change in the command bars, how it is kept in the settings file under
// "Commandbar state", and how the toolbar options reach the toolbars.

#include <QKeySequence>
#include <QSettings>
#include <map>
#include <optional>
#include <set>

class QWidget;

namespace riradevir {

struct TCommandBarState {
  bool toolbarVisible = true;
  std::set<int> hiddenButtons;            // commands taken off the main toolbar
  std::map<int, QKeySequence> shortcuts;  // by command id; empty sequence: no key
  // The options page, for the main toolbar and the panes' toolbars alike.
  bool largeIcons = false;          // twice each bar's own icon size, at most 48 pixels
  bool textUnderIcons = false;      // otherwise each bar's own button style
  bool showToolTips = true;         // tooltips of the toolbar buttons
  bool shortcutsInToolTips = true;  // "Обновить все (F6)"

  bool operator==(const TCommandBarState&) const = default;
};

// The state before any customisation: the table's keys, every button shown.
TCommandBarState DefaultCommandBarState();

void SaveCommandBarState(QSettings& settings, const TCommandBarState& state);
// Nothing when no state is stored; entries that are missing or unknown keep their defaults.
std::optional<TCommandBarState> LoadCommandBarState(QSettings& settings);

// Applies the toolbar options to every toolbar inside `window` (its own and its panes'):
// icon size, button style, tooltips on or off, the command's key in its tooltip (a pane's
// button takes the key of the frame command with the same id). Call again after buttons
// were added.
void ApplyToolBarOptions(QWidget& window, const TCommandBarState& state);

}  // namespace riradevir
