/*
 * Holds the static tables behind the frame's commands: one entry per command with its texts,
 * default shortcut and enable rule, plus the popup menu layout and the main toolbar layout. Every
 * text is wrapped in QT_TRANSLATE_NOOP, so the tables keep the untranslated source strings of the
 * "ui" context and translation happens where they are shown. Each table is a function-local static
 * built on first call and returned by reference, so pointers into it, such as those FindCommand
 * returns, stay valid for the rest of the program. IsEnabledBy turns an entry's rule and the
 * connection state into an enabled flag.
 */
#include "gui/commands/command_table.h"

#include "gui/commands/command_ids.h"
#include "gui/support/translation.h"

namespace riradevir {

namespace {

// Used as both the prompt and the tooltip of the export command, so the long text is written once.
const char* const kExportSequenceTip = QT_TRANSLATE_NOOP(
    "ui",
    "Сохранить записи в регистры микросхемы, которые приводят только что включённую плату к "
    "настройкам и режиму из окна: заголовок C, список или пакет команд");

}  // namespace

const std::vector<TCommandInfo>& CommandTable() {
  using enum TEnableRule;
  // A function-local static, initialised once on first call; later calls return the same vector.
  static const std::vector<TCommandInfo> table{
      {cmd::kConnect, QT_TRANSLATE_NOOP("ui", "Подключиться"),
       QT_TRANSLATE_NOOP("ui", "Установить соединение"), QT_TRANSLATE_NOOP("ui", "Соединиться"),
       nullptr, kDisconnected},
      {cmd::kDisconnect, QT_TRANSLATE_NOOP("ui", "Отключиться"),
       QT_TRANSLATE_NOOP("ui", "Разорвать соединение"), QT_TRANSLATE_NOOP("ui", "Разъединиться"),
       nullptr, kConnected},
      {cmd::kLoadConfig, QT_TRANSLATE_NOOP("ui", "Загрузить конфигурацию"), nullptr, nullptr,
       nullptr, kDisconnected},
      {cmd::kSaveConfig, QT_TRANSLATE_NOOP("ui", "Сохранить конфигурацию"), nullptr, nullptr,
       nullptr, kAlways},
      {cmd::kExportSequence, QT_TRANSLATE_NOOP("ui", "Экспорт последовательности записи..."),
       kExportSequenceTip, kExportSequenceTip, nullptr, kAlways},
      {cmd::kExit, QT_TRANSLATE_NOOP("ui", "В&ыход"), nullptr, nullptr, nullptr, kAlways},
      {cmd::kToggleToolbar, QT_TRANSLATE_NOOP("ui", "&Главная"), nullptr, nullptr, nullptr,
       kAlways},
      {cmd::kCustomize, QT_TRANSLATE_NOOP("ui", "&Настроить..."), nullptr, nullptr, nullptr,
       kAlways},
      {cmd::kResetLayout, QT_TRANSLATE_NOOP("ui", "&Восстановить расположение панелей"),
       QT_TRANSLATE_NOOP("ui", "Вернуть панели на места и размеры первого запуска"), nullptr,
       nullptr, kAlways},
      {cmd::kUpdateRegister, QT_TRANSLATE_NOOP("ui", "Обновить текущий регистр"), nullptr, nullptr,
       "F5", kAlways},
      {cmd::kUpdateAllRegisters, QT_TRANSLATE_NOOP("ui", "Обновить все регистры"), nullptr, nullptr,
       "F6", kAlways},
      {cmd::kUpdateFlags, QT_TRANSLATE_NOOP("ui", "Обновить флаги"), nullptr, nullptr, "F7",
       kAlways},
      {cmd::kFirmwareUpdate, QT_TRANSLATE_NOOP("ui", "Обновление микропрограммы"), nullptr, nullptr,
       nullptr, kDisconnected},
      {cmd::kDemoMode, QT_TRANSLATE_NOOP("ui", "Демонстрационный режим"), nullptr, nullptr, nullptr,
       kDisconnected},
      {cmd::kAbout, QT_TRANSLATE_NOOP("ui", "&Об этом..."), nullptr, nullptr, nullptr, kAlways},
      {cmd::kViewComment, QT_TRANSLATE_NOOP("ui", "Смотреть комментарий..."), nullptr, nullptr,
       nullptr, kAlways},
  };
  return table;
}

// Linear search in table order, so if an id appeared twice the first entry would win. The pointer
// refers into the static table.
const TCommandInfo* FindCommand(int id) {
  for (const auto& info : CommandTable())
    if (info.id == id) return &info;
  return nullptr;
}

// For kAlways, and for any value outside the three named ones, the switch falls through to true.
bool IsEnabledBy(TEnableRule rule, bool connected) {
  switch (rule) {
    case TEnableRule::kDisconnected:
      return !connected;
    case TEnableRule::kConnected:
      return connected;
    case TEnableRule::kAlways:
      break;
  }
  return true;
}

const std::vector<TMenuPopup>& MenuLayout() {
  // Entries are read in order: in the second popup, kMenuSubmenu opens a submenu titled by the
  // first string of submenuTitles and holding kToggleToolbar, a separator and kCustomize.
  // kMenuSubmenuEnd closes it, so kResetLayout sits directly in the popup.
  static const std::vector<TMenuPopup> layout{
      {QT_TRANSLATE_NOOP("ui", "&Меню"),
       {cmd::kConnect, cmd::kDisconnect, kMenuSeparator, cmd::kLoadConfig, cmd::kSaveConfig,
        cmd::kExportSequence, kMenuSeparator, cmd::kExit},
       {}},
      {QT_TRANSLATE_NOOP("ui", "&Вид"),
       {kMenuSubmenu, cmd::kToggleToolbar, kMenuSeparator, cmd::kCustomize, kMenuSubmenuEnd,
        cmd::kResetLayout},
       {QT_TRANSLATE_NOOP("ui", "&Панель инструментов")}},
      {QT_TRANSLATE_NOOP("ui", "Сервис"),
       {cmd::kUpdateRegister, cmd::kUpdateAllRegisters, cmd::kUpdateFlags, kMenuSeparator,
        cmd::kFirmwareUpdate, cmd::kDemoMode},
       {}},
      {QT_TRANSLATE_NOOP("ui", "&Помощь"), {cmd::kAbout, cmd::kViewComment}, {}},
  };
  return layout;
}

const std::vector<int>& MainToolBarLayout() {
  // kMenuSeparator is reused here to mean a toolbar separator.
  static const std::vector<int> layout{cmd::kConnect, cmd::kDisconnect, kMenuSeparator,
                                       cmd::kLoadConfig, cmd::kSaveConfig};
  return layout;
}

}  // namespace riradevir
