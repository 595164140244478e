#pragma once
// The frame's commands: texts, tooltips, keys and the rule that enables each one.

#include <vector>

namespace riradevir {

enum class TEnableRule {
  kAlways,
  kDisconnected,
  kConnected,
};

struct TCommandInfo {
  int id;
  const char* text;     // menu text, '&' marks the mnemonic
  const char* prompt;   // status-bar prompt; nullptr: the text
  const char* tooltip;  // nullptr: the text
  const char* key;      // default shortcut, nullptr for none
  TEnableRule enable;
};

const std::vector<TCommandInfo>& CommandTable();
// nullptr for an id that is not in the table.
const TCommandInfo* FindCommand(int id);
bool IsEnabledBy(TEnableRule rule, bool connected);

// One entry of a popup: a command id, kMenuSeparator, or kMenuSubmenu followed by the
// submenu's entries up to kMenuSubmenuEnd.
constexpr int kMenuSeparator = 0;
constexpr int kMenuSubmenu = -1;
constexpr int kMenuSubmenuEnd = -2;

struct TMenuPopup {
  const char* title;
  std::vector<int> entries;
  std::vector<const char*> submenuTitles;  // in the order the submenus appear
};

const std::vector<TMenuPopup>& MenuLayout();
// The commands of the main toolbar, kMenuSeparator for a separator.
const std::vector<int>& MainToolBarLayout();

}  // namespace riradevir
