// The error box: the texts chosen by the error's kind, caption, icon and owner; the guard that
// every handler runs in.

#include "gui/support/show_error.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <stdexcept>

#include "gui/support/run_guarded.h"
#include "logic/errors.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

TEST(ErrorBoxText, MapsTheTwoBoardErrorsByKindAndKeepsEveryOtherText) {
  EXPECT_EQ(ErrorBoxText(TUsbError(kUsbInvalidHandle)), "Отладочная плата не подключена.");
  EXPECT_EQ(ErrorBoxText(TClockMissingError()),
            "Не удалось обнаружить источник тактового сигнала.");
  EXPECT_EQ(ErrorBoxText(TUsbError(kUsbReadTimeout)), "Read timeout");
  EXPECT_EQ(ErrorBoxText(std::logic_error("Регистр не найден")), "Регистр не найден");
  // The text alone is not the kind: a message that merely reads the same is shown as it is.
  EXPECT_EQ(ErrorBoxText(std::logic_error("Invalid handle")), "Invalid handle");
  EXPECT_EQ(ErrorBoxText(std::logic_error("")), "");
}

TEST(ShowError, ShowsAModalErrorBoxOwnedByTheMainWindow) {
  TMessageRecorder recorder;
  QWidget owner;
  SetErrorBoxOwner(&owner);
  ShowError(TUsbError(kUsbInvalidHandle));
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

TEST(RunGuarded, ShowsTheErrorOnceAndGivesTheFocusBack) {
  TMessageRecorder recorder;
  QWidget window;
  auto* edit = new QLineEdit(&window);
  auto* other = new QLineEdit(&window);
  window.show();
  QApplication::setActiveWindow(&window);

  other->setFocus();
  EXPECT_TRUE(RunGuarded(edit, [] {}));
  EXPECT_TRUE(recorder.Messages().empty());

  EXPECT_FALSE(RunGuarded(edit, [] { throw TClockMissingError(); }));
  ASSERT_EQ(recorder.Texts(), std::vector<QString>{"Не удалось обнаружить источник тактового сигнала."});
  EXPECT_TRUE(edit->hasFocus());

  // A focus target that went away during the handler is left alone.
  recorder.Clear();
  auto* doomed = new QLineEdit(&window);
  EXPECT_FALSE(RunGuarded(doomed, [&] {
    delete doomed;
    throw std::runtime_error("gone");
  }));
  EXPECT_EQ(recorder.Texts(), std::vector<QString>{"gone"});
}

}  // namespace
}  // namespace riradevir::testing
