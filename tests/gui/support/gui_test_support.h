#pragma once
// Shared by the interface tests (the QApplication comes from qt_application.cpp): a
// temporary start directory, fresh process-wide board objects, and recorders that answer message
// boxes and modal dialogs instead of blocking.

#include <gtest/gtest.h>

#include <QDialog>
#include <QString>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "common/temp_dir.h"
#include "gui/support/message_box.h"
#include "logic/usb_backend.h"

namespace riradevir {
class CMainFrame;
}  // namespace riradevir

namespace riradevir::testing {

using TTempFolder = TTempDir;

// Runs the event loop until `done` holds or `limit` has passed; returns how long it took.
std::chrono::milliseconds RunUntil(const std::function<bool()>& done,
                                   std::chrono::milliseconds limit);
// Runs the event loop for `time`.
void RunFor(std::chrono::milliseconds time);

// Every message box shown while it exists, answered with `answer`.
class TMessageRecorder {
 public:
  explicit TMessageRecorder(QMessageBox::StandardButton answer = QMessageBox::Ok);
  ~TMessageRecorder();
  const std::vector<TMessage>& Messages() const { return messages_; }
  std::vector<QString> Texts() const;
  // For each message, whether the wait cursor was on while it was shown.
  const std::vector<bool>& UnderWaitCursor() const { return underWaitCursor_; }
  void Clear() {
    messages_.clear();
    underWaitCursor_.clear();
  }

 private:
  std::vector<TMessage> messages_;
  std::vector<bool> underWaitCursor_;
  QMessageBox::StandardButton answer_;
  TMessagePresenter previous_;
};

// Modal dialogs are handed to the scripted steps in order; a dialog without a step left is
// rejected. Each step returns the dialog's result.
class TModalScript {
 public:
  using Step = std::function<int(QDialog&)>;
  TModalScript();
  ~TModalScript();
  void Then(Step step) { steps_.push_back(std::move(step)); }
  // Titles of every dialog run so far.
  const std::vector<QString>& Shown() const { return shown_; }

 private:
  std::deque<Step> steps_;
  std::vector<QString> shown_;
};

// A clean start: the current directory is a new temporary folder, the board wrapper and
// the layer are made afresh over `backend`, the demonstration mode is off.
class TGuiTest : public ::testing::Test {
 protected:
  TGuiTest();
  ~TGuiTest() override;

  // Selects the USB backend for the rest of the test.
  void UseBackend(std::shared_ptr<TUsbBackend> backend);
  // "Подключиться" as a user does it: the device dialog accepted with the board it lists first.
  void ConnectWithTheListedBoard(CMainFrame& frame);

  TTempFolder folder;
  TMessageRecorder messages;
  TModalScript modals;

 private:
  std::filesystem::path previousDir_;
  std::shared_ptr<TUsbBackend> previousBackend_;
  bool backendSelected_ = false;
};

}  // namespace riradevir::testing
