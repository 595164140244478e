#pragma once
// Runs an action once a window has been painted for the first time: used by the start-up
// timing and by the screenshot option.

#include <QString>
#include <functional>

class QMainWindow;
class QWidget;

namespace riradevir {

void WhenFirstPainted(QWidget& window, std::function<void()> action);

// The start-up probe's signal to whoever timed the start: one line "shown" on standard
// output, then the event loop ends.
void ReportShownAndQuit();

// The geometry of the window and of each of its dock panes (by name, in the window's
// coordinates), one line each, for comparing layouts between runs and in tests.
QString DescribeDockLayout(const QMainWindow& window);

// The --print-layout probe on standard output: `heading`, then the layout.
void PrintDockLayout(const char* heading, const QMainWindow& window);
// Prints the layout once the window is painted ("shown") and whenever it has changed
// since ("changed", looked at every 100 ms).
void WatchDockLayout(QMainWindow& window);

}  // namespace riradevir
