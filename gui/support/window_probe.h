#pragma once
// Runs an action once a window has been painted for the first time: used by the start-up
// timing and by the screenshot option.

#include <functional>

class QWidget;

namespace riradevir {

void WhenFirstPainted(QWidget& window, std::function<void()> action);

// The start-up probe's signal to whoever timed the start: one line "shown" on standard
// output, then the event loop ends.
void ReportShownAndQuit();

}  // namespace riradevir
