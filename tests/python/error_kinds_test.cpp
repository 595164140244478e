// The Python class of every C++ error kind, also of those no virtual board can be made to
// raise (a USB status, a failed firmware step); the Python tests raise the others for real.
#include "python/error_kinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "logic/errors.h"
#include "logic/message.h"
#include "logic/messages.h"

namespace riradevir::python {
namespace {

TBoardErrorKind KindOf(const std::function<void()>& raise) {
  try {
    raise();
  } catch (const std::exception& error) {
    return BoardErrorKind(error);
  }
  ADD_FAILURE() << "nothing was thrown";
  return TBoardErrorKind::kBoard;
}

TEST(BoardErrorKind, FollowsTheErrorsTypeNotItsText) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    TBoardErrorKind kind;
  };
  const Case cases[] = {
      {"unplugged", [] { throw TBoardUnpluggedError(); }, TBoardErrorKind::kBoardUnplugged},
      {"clock", [] { throw TClockMissingError(); }, TBoardErrorKind::kClockMissing},
      {"switch", [] { throw TSwitchPositionError("XS2"); }, TBoardErrorKind::kSwitchPosition},
      {"usb status", [] { throw TUsbError(kUsbReadTimeout); }, TBoardErrorKind::kLink},
      {"invalid handle", [] { throw TUsbError(kUsbInvalidHandle); }, TBoardErrorKind::kLink},
      {"firmware step",
       [] {
         throw TFirmwareError({"Ошибка записи странцы %1", false, {TMessageText::Literal("9")}});
       },
       TBoardErrorKind::kFirmware},
      // Other messages of the same base classes stay plain BoardErrors.
      {"user message", [] { throw TUserError(TMessageText("Нет отладочной платы с номером %1.")); },
       TBoardErrorKind::kBoard},
      {"the unplugged text, not the kind", [] { throw std::logic_error(kBoardUnpluggedMessage); },
       TBoardErrorKind::kBoard},
      {"the clock text, not the kind", [] { throw std::logic_error(kClockErrorMessage); },
       TBoardErrorKind::kBoard},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOf(c.raise), c.kind) << c.name;
}

}  // namespace
}  // namespace riradevir::python
