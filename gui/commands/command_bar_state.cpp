#include "gui/commands/command_bar_state.h"

#include <QAction>
#include <QEvent>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "gui/commands/command_table.h"

namespace riradevir {

namespace {

const QString kGroup = "Commandbar state";

// The options' keys in the group, with the member each one keeps.
struct TOptionKey {
  const char* key;
  bool TCommandBarState::*member;
};
constexpr TOptionKey kOptionKeys[] = {
    {"Large icons", &TCommandBarState::largeIcons},
    {"Text under icons", &TCommandBarState::textUnderIcons},
    {"Show tooltips", &TCommandBarState::showToolTips},
    {"Shortcut keys in tooltips", &TCommandBarState::shortcutsInToolTips},
};

// What a toolbar or a button had before the options touched it.
const char* const kOwnIconSize = "riradevirOwnIconSize";
const char* const kOwnButtonStyle = "riradevirOwnButtonStyle";
const char* const kOwnToolTip = "riradevirOwnToolTip";
constexpr int kLargestIcon = 48;

// Swallows the tooltips of a toolbar's buttons while its `silent` is set.
class CToolTipGate : public QObject {
 public:
  explicit CToolTipGate(QToolBar& bar) : QObject(&bar) { setObjectName(kName); }

  static CToolTipGate& Of(QToolBar& bar) {
    auto* gate = bar.findChild<CToolTipGate*>(kName, Qt::FindDirectChildrenOnly);
    return gate ? *gate : *new CToolTipGate(bar);
  }

  bool silent = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    return silent && event->type() == QEvent::ToolTip;
  }

 private:
  static constexpr const char* kName = "riradevirToolTipGate";
};

// A stored key text Qt cannot read gives an unknown key: such an entry keeps its default.
std::optional<QKeySequence> ReadKeys(const QString& text) {
  const QKeySequence keys = QKeySequence::fromString(text, QKeySequence::PortableText);
  for (int i = 0; i < keys.count(); ++i)
    if (keys[i].key() == Qt::Key_unknown) return std::nullopt;
  return keys;
}

QVariant Own(QObject& object, const char* name, const QVariant& current) {
  if (!object.property(name).isValid()) object.setProperty(name, current);
  return object.property(name);
}

void ApplyToToolBar(QToolBar& bar, const TCommandBarState& state) {
  const QSize own = Own(bar, kOwnIconSize, bar.iconSize()).toSize();
  bar.setIconSize(state.largeIcons ? (own * 2).boundedTo(QSize(kLargestIcon, kLargestIcon)) : own);
  const auto ownStyle =
      static_cast<Qt::ToolButtonStyle>(Own(bar, kOwnButtonStyle, bar.toolButtonStyle()).toInt());
  bar.setToolButtonStyle(state.textUnderIcons ? Qt::ToolButtonTextUnderIcon : ownStyle);

  CToolTipGate& gate = CToolTipGate::Of(bar);
  gate.silent = !state.showToolTips;
  for (QToolButton* button : bar.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    button->installEventFilter(&gate);

  for (QAction* action : bar.actions()) {
    if (action->isSeparator()) continue;
    const QString tip = Own(*action, kOwnToolTip, action->toolTip()).toString();
    QKeySequence keys = action->shortcut();
    if (keys.isEmpty()) {
      bool isId = false;
      const int id = action->data().toInt(&isId);
      const auto found = isId ? state.shortcuts.find(id) : state.shortcuts.end();
      if (found != state.shortcuts.end()) keys = found->second;
    }
    action->setToolTip(state.shortcutsInToolTips && !keys.isEmpty()
                           ? tip + " (" + keys.toString(QKeySequence::NativeText) + ")"
                           : tip);
  }
}

}  // namespace

TCommandBarState DefaultCommandBarState() {
  TCommandBarState state;
  for (const auto& info : CommandTable())
    state.shortcuts[info.id] = info.key ? QKeySequence(info.key) : QKeySequence();
  return state;
}

void SaveCommandBarState(QSettings& settings, const TCommandBarState& state) {
  settings.remove(kGroup);
  settings.beginGroup(kGroup);
  settings.setValue("Toolbar visible", state.toolbarVisible);
  QStringList hidden;
  for (int id : state.hiddenButtons) hidden << QString::number(id);
  settings.setValue("Hidden buttons", hidden.join(' '));
  for (const auto& option : kOptionKeys) settings.setValue(option.key, state.*option.member);
  settings.beginGroup("Keys");
  for (const auto& [id, keys] : state.shortcuts)
    settings.setValue(QString::number(id), keys.toString(QKeySequence::PortableText));
  settings.endGroup();
  settings.endGroup();
}

std::optional<TCommandBarState> LoadCommandBarState(QSettings& settings) {
  if (!settings.childGroups().contains(kGroup)) return std::nullopt;
  TCommandBarState state = DefaultCommandBarState();
  settings.beginGroup(kGroup);
  state.toolbarVisible = settings.value("Toolbar visible", true).toBool();
  for (const QString& word : settings.value("Hidden buttons").toString().split(' ')) {
    bool ok = false;
    const int id = word.toInt(&ok);
    if (ok && FindCommand(id)) state.hiddenButtons.insert(id);
  }
  for (const auto& option : kOptionKeys) {
    const QVariant stored = settings.value(option.key);
    if (stored.isValid()) state.*option.member = stored.toBool();
  }
  settings.beginGroup("Keys");
  for (auto& [id, keys] : state.shortcuts) {
    const QVariant stored = settings.value(QString::number(id));
    if (!stored.isValid()) continue;
    if (const auto read = ReadKeys(stored.toString())) keys = *read;
  }
  settings.endGroup();
  settings.endGroup();
  return state;
}

void ApplyToolBarOptions(QWidget& window, const TCommandBarState& state) {
  for (QToolBar* bar : window.findChildren<QToolBar*>()) ApplyToToolBar(*bar, state);
}

}  // namespace riradevir
