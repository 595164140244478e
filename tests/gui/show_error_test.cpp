// The error box: its message mapping, caption, icon and owner.

#include "gui/support/show_error.h"

#include <QWidget>

#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

TEST(ErrorBoxText, MapsTheTwoBoardMessagesAndKeepsEveryOther) {
  const std::pair<std::string, QString> cases[] = {
      {"Invalid handle", "Отладочная плата не подключена."},
      {"Connection error: clock signal does not found",
       "Не удалось обнаружить источник тактового сигнала."},
      {"Read timeout", "Read timeout"},
      {"Регистр не найден", "Регистр не найден"},
      {"Invalid handle.", "Invalid handle."},  // only the exact text is replaced
      {"", ""},
  };
  for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorBoxText(message), shown) << message;
}

TEST(ShowError, ShowsAModalErrorBoxOwnedByTheMainWindow) {
  TMessageRecorder recorder;
  QWidget owner;
  SetErrorBoxOwner(&owner);
  ShowError("Invalid handle");
  SetErrorBoxOwner(nullptr);
  ShowError(QString("Ошибка сохранения"));

  ASSERT_EQ(recorder.Messages().size(), 2u);
  const TMessage& first = recorder.Messages()[0];
  EXPECT_EQ(first.owner, &owner);
  EXPECT_EQ(first.caption, "Ошибка");
  EXPECT_EQ(first.icon, QMessageBox::Critical);
  EXPECT_EQ(first.text, "Отладочная плата не подключена.");
  EXPECT_EQ(recorder.Messages()[1].owner, nullptr);
  EXPECT_EQ(recorder.Messages()[1].text, "Ошибка сохранения");
}

}  // namespace
}  // namespace riradevir::testing
