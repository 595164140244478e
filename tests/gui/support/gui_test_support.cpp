/*
 * Implements the shared GUI fixtures: the recorder and modal script install presenters that log
 * each message box or dialog and answer it at once, TGuiTest moves into the temporary folder with
 * fresh process state and a recording USB backend and undoes both on destruction, and RunUntil
 * pumps the event loop.
 */
#include "gui_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>

#include "gui/support/modal_runner.h"
#include "logic/emulation_mode.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "testing/process_state.h"
#include "testing/usb_fake.h"
#include "gui/frame/main_frame.h"

namespace riradevir::testing {

TMessageRecorder::TMessageRecorder(QMessageBox::StandardButton answer) : answer_(answer) {
  previous_ = SetMessagePresenter([this](const TMessage& message) {
    messages_.push_back(message);
    // Recorded at the moment of showing, so a test can check that the wait cursor was lifted
    // before the box appeared.
    underWaitCursor_.push_back(QApplication::overrideCursor() != nullptr);
    return answer_;
  });
}

TMessageRecorder::~TMessageRecorder() {
  SetMessagePresenter(std::move(previous_));
}

std::vector<QString> TMessageRecorder::Texts() const {
  std::vector<QString> texts;
  for (const auto& message : messages_) texts.push_back(message.text);
  return texts;
}

TModalScript::TModalScript() {
  SetModalRunner([this](QDialog& dialog) {
    shown_.push_back(dialog.windowTitle());
    // A dialog past the last step is rejected, yet its title is still logged.
    if (steps_.empty()) return static_cast<int>(QDialog::Rejected);
    Step step = std::move(steps_.front());
    steps_.pop_front();
    return step(dialog);
  });
}

TModalScript::~TModalScript() {
  SetModalRunner(nullptr);
}

TGuiTest::TGuiTest() {
  previousDir_ = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  ResetProcessState();
  // No test reaches a real board.
  UseBackend(std::make_shared<TRecordingUsbDevice>());
}

TGuiTest::~TGuiTest() {
  ResetProcessState();
  if (backendSelected_) SetUsbBackend(previousBackend_);
  std::filesystem::current_path(previousDir_);
}

void TGuiTest::UseBackend(std::shared_ptr<TUsbBackend> backend) {
  auto previous = ExchangeUsbBackend(std::move(backend));
  // Only the first swap keeps what it replaced, so after several UseBackend calls the destructor
  // restores the backend that was active before the test.
  if (!backendSelected_) previousBackend_ = std::move(previous);
  backendSelected_ = true;
}

void TGuiTest::ConnectWithTheListedBoard(CMainFrame& frame) {
  modals.Then([](QDialog& dialog) {
    dialog.accept();
    return dialog.result();
  });
  frame.OnConnect();
}

std::chrono::milliseconds RunUntil(const std::function<bool()>& done,
                                   std::chrono::milliseconds limit) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limit.count()) {
    // Each pass waits at most 10 ms for events, so the returned time can pass the limit by the
    // length of one pass.
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return std::chrono::milliseconds(timer.elapsed());
}

void RunFor(std::chrono::milliseconds time) {
  RunUntil([] { return false; }, time);
}

}  // namespace riradevir::testing
