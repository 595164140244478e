#include "gui/commands/command_table.h"

#include "gui/commands/command_ids.h"

namespace riradevir {

const std::vector<TCommandInfo>& CommandTable() {
  using enum TEnableRule;
  static const std::vector<TCommandInfo> table{
      {cmd::kConnect, "Подключиться", "Установить соединение", "Соединиться", nullptr,
       kDisconnected},
      {cmd::kDisconnect, "Отключиться", "Разорвать соединение", "Разъединиться", nullptr,
       kConnected},
      {cmd::kLoadConfig, "Загрузить конфигурацию", nullptr, nullptr, nullptr, kDisconnected},
      {cmd::kSaveConfig, "Сохранить конфигурацию", nullptr, nullptr, nullptr, kAlways},
      {cmd::kExit, "В&ыход", nullptr, nullptr, nullptr, kAlways},
      {cmd::kToggleToolbar, "&Главная", nullptr, nullptr, nullptr, kAlways},
      {cmd::kCustomize, "&Настроить...", nullptr, nullptr, nullptr, kAlways},
      {cmd::kUpdateRegister, "Обновить текущий регистр", nullptr, nullptr, "F5", kAlways},
      {cmd::kUpdateAllRegisters, "Обновить все регистры", nullptr, nullptr, "F6", kAlways},
      {cmd::kUpdateFlags, "Обновить флаги", nullptr, nullptr, "F7", kAlways},
      {cmd::kFirmwareUpdate, "Обновление микропрограммы", nullptr, nullptr, nullptr, kDisconnected},
      {cmd::kDemoMode, "Демонстрационный режим", nullptr, nullptr, nullptr, kDisconnected},
      {cmd::kAbout, "&Об этом...", nullptr, nullptr, nullptr, kAlways},
      {cmd::kViewComment, "Смотреть комментарий...", nullptr, nullptr, nullptr, kAlways},
  };
  return table;
}

const TCommandInfo* FindCommand(int id) {
  for (const auto& info : CommandTable())
    if (info.id == id) return &info;
  return nullptr;
}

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
  static const std::vector<TMenuPopup> layout{
      {"&Меню",
       {cmd::kConnect, cmd::kDisconnect, kMenuSeparator, cmd::kLoadConfig, cmd::kSaveConfig,
        kMenuSeparator, cmd::kExit},
       {}},
      {"&Вид",
       {kMenuSubmenu, cmd::kToggleToolbar, kMenuSeparator, cmd::kCustomize, kMenuSubmenuEnd},
       {"&Панель инструментов"}},
      {"Сервис",
       {cmd::kUpdateRegister, cmd::kUpdateAllRegisters, cmd::kUpdateFlags, kMenuSeparator,
        cmd::kFirmwareUpdate, cmd::kDemoMode},
       {}},
      {"&Помощь", {cmd::kAbout, cmd::kViewComment}, {}},
  };
  return layout;
}

const std::vector<int>& MainToolBarLayout() {
  static const std::vector<int> layout{cmd::kConnect, cmd::kDisconnect, kMenuSeparator,
                                       cmd::kLoadConfig, cmd::kSaveConfig};
  return layout;
}

}  // namespace riradevir
