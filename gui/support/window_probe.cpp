#include "gui/support/window_probe.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <algorithm>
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

QString DescribeDockLayout(const QMainWindow& window) {
  const auto text = [](const QString& what, const QRect& r) {
    return QString("%1 %2 %3 %4 %5\n")
        .arg(what)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
  };
  QString result = text("window", window.geometry());
  QList<const QDockWidget*> docks;
  for (const QDockWidget* dock : window.findChildren<QDockWidget*>()) docks << dock;
  std::sort(docks.begin(), docks.end(), [](const QDockWidget* a, const QDockWidget* b) {
    return a->objectName() < b->objectName();
  });
  for (const QDockWidget* dock : docks) {
    const QString name = "dock " + dock->objectName();
    const QRect inWindow(dock->mapTo(&window, QPoint(0, 0)), dock->size());
    if (!dock->isVisibleTo(&window))
      result += name + " hidden\n";
    else if (dock->isFloating())
      result += text(name + " floating", dock->geometry());
    else if (!window.rect().intersects(inWindow))
      result += name + " behind a tab\n";  // Qt moves the other tabs out of sight
    else
      result += text(name, inWindow);
  }
  return result;
}

void PrintDockLayout(const char* heading, const QMainWindow& window) {
  std::printf("%s\n%s", heading, DescribeDockLayout(window).toUtf8().constData());
  std::fflush(stdout);
}

void WatchDockLayout(QMainWindow& window) {
  WhenFirstPainted(window, [&window] {
    PrintDockLayout("shown", window);
    auto* timer = new QTimer(&window);
    QObject::connect(timer, &QTimer::timeout, &window,
                     [&window, last = DescribeDockLayout(window)]() mutable {
                       QString now = DescribeDockLayout(window);
                       if (now != last) PrintDockLayout("changed", window);
                       last = std::move(now);
                     });
    timer->start(100);
  });
}

}  // namespace riradevir
