/*
 * Saves and loads the command bar state under one settings group: toolbar visibility, the hidden
 * button ids as one space-separated string, and each command's shortcut as portable text in a
 * "Keys" subgroup.
 */
#include "gui/commands/command_bar_state.h"

#include <QStringList>

#include "gui/commands/command_table.h"

namespace riradevir {

namespace {

const QString kGroup = "Commandbar state";

}  // namespace

TCommandBarState DefaultCommandBarState() {
  TCommandBarState state;
  for (const auto& info : CommandTable())
    state.shortcuts[info.id] = info.key ? QKeySequence(info.key) : QKeySequence();
  return state;
}

void SaveCommandBarState(QSettings& settings, const TCommandBarState& state) {
  // Removing the group first drops entries of commands that are no longer in the state.
  settings.remove(kGroup);
  settings.beginGroup(kGroup);
  settings.setValue("Toolbar visible", state.toolbarVisible);
  QStringList hidden;
  for (int id : state.hiddenButtons) hidden << QString::number(id);
  settings.setValue("Hidden buttons", hidden.join(' '));
  settings.beginGroup("Keys");
  for (const auto& [id, keys] : state.shortcuts)
    settings.setValue(QString::number(id), keys.toString(QKeySequence::PortableText));
  settings.endGroup();
  settings.endGroup();
}

std::optional<TCommandBarState> LoadCommandBarState(QSettings& settings) {
  if (!settings.childGroups().contains(kGroup)) return std::nullopt;
  // Starting from the defaults means a command with no stored key keeps its table key, and stored
  // ids the table does not know are never read.
  TCommandBarState state = DefaultCommandBarState();
  settings.beginGroup(kGroup);
  state.toolbarVisible = settings.value("Toolbar visible", true).toBool();
  // Example: "3 7 x" keeps 3 and 7 if FindCommand knows them, and "x" fails toInt and is skipped;
  // an empty value splits into one empty word, which is skipped too.
  for (const QString& word : settings.value("Hidden buttons").toString().split(' ')) {
    bool ok = false;
    const int id = word.toInt(&ok);
    if (ok && FindCommand(id)) state.hiddenButtons.insert(id);
  }
  settings.beginGroup("Keys");
  for (auto& [id, keys] : state.shortcuts) {
    const QVariant stored = settings.value(QString::number(id));
    // A stored empty string is still valid and clears the key; only an absent entry keeps the
    // default.
    if (stored.isValid())
      keys = QKeySequence::fromString(stored.toString(), QKeySequence::PortableText);
  }
  settings.endGroup();
  settings.endGroup();
  return state;
}

}  // namespace riradevir
