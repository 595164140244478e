// The yardstick of the start-up benchmark: a bare Qt program showing a main window with
// five empty docks, built with the same libraries as the program.
//
//   bare_frame [--quit-when-shown]

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>

#include "gui/frame/application.h"
#include "gui/support/window_probe.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.resize(1100, 760);
  const Qt::DockWidgetArea areas[] = {Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea,
                                      Qt::RightDockWidgetArea, Qt::RightDockWidgetArea,
                                      Qt::RightDockWidgetArea};
  for (int i = 0; i < 5; ++i) {
    auto* dock = new QDockWidget(QString("Dock %1").arg(i + 1), &window);
    dock->setObjectName(QString::number(i));
    dock->setWidget(new QWidget(dock));
    window.addDockWidget(areas[i], dock);
  }
  if (riradevir::ParseLaunchOptions(QApplication::arguments()).options.quitWhenShown)
    riradevir::WhenFirstPainted(window, riradevir::ReportShownAndQuit);
  window.show();
  return application.exec();
}
