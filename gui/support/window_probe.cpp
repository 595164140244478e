#include "gui/support/window_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace riradevir {

namespace {

class CFirstPaintFilter : public QObject {
 public:
  CFirstPaintFilter(QWidget& window, std::function<void()> action)
      : QObject(&window), action_(std::move(action)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && action_) {
      // Run after this paint has reached the screen.
      QTimer::singleShot(0, watched, std::move(action_));
      action_ = nullptr;
      watched->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void WhenFirstPainted(QWidget& window, std::function<void()> action) {
  window.installEventFilter(new CFirstPaintFilter(window, std::move(action)));
}

void ReportShownAndQuit() {
  std::puts("shown");
  std::fflush(stdout);
  // exit, not quit: quit would close the windows and run their close handlers.
  QCoreApplication::exit(0);
}

}  // namespace riradevir
