// A developer's picture of the signal and event-log views at work: the main window in the
// demonstration mode, a chirp on the first channel, a harmonic started on the second, drawn
// into FILE (also on the offscreen platform). Runs in a temporary folder, so that neither the
// settings file nor the log of the working directory changes.
//
//   view_shots FILE

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include "gui/commands/command_ids.h"
#include "gui/frame/main_frame.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/views/signal_view.h"
#include "logic/emulation_mode.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"

namespace {

using namespace riradevir;

// Lets the views' timers run for a while.
void RunEvents(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    QTextStream(stderr) << "usage: view_shots FILE\n";
    return 2;
  }
  const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  QTemporaryDir work;
  if (!work.isValid() || !QDir::setCurrent(work.path())) return 1;

  SetEmulationMode(true);
  TIOWrapper& wrapper = *GetIOWrapper();
  CMainFrame frame(wrapper, *GetRegistersSet());
  frame.resize(1500, 980);
  frame.show();
  wrapper.Connect(0, kNormalMode);
  frame.LockAllPanes(false);

  CModesPane& second = frame.Channel2Pane();
  second.OnCommand(cmd::kStart);  // a harmonic: its register writes fill the log
  CModesPane& first = frame.Channel1Pane();
  first.ModeCombo()->setCurrentIndex(static_cast<int>(CModesPane::TMode::kLfm));
  CPropertyGrid* chirp = first.GridOf(CModesPane::TMode::kLfm);
  chirp->TypeText(chirp->FindPath({"ЛЧМ", "Стадия 1", "Девиация, MHz"}), "5");
  chirp->TypeText(chirp->FindPath({"ЛЧМ", "Стадия 2", "Сигнал"}), "Включено");
  chirp->TypeText(chirp->FindPath({"ЛЧМ", "Стадия 3", "Длительность, us"}), "150");
  chirp->TypeText(chirp->FindPath({"ЛЧМ", "Стадия 3", "Амплитуда, {%, dB}"}), "60 %");
  chirp->Select(chirp->FindPath({"ЛЧМ"}));
  // The pane the user works in is the one drawn.
  frame.activateWindow();
  RunEvents(100);
  first.Grid()->setFocus();
  frame.SignalView()->Follow(&first);
  RunEvents(300);

  const bool saved = frame.grab().save(path, "PNG");
  QTextStream(stdout) << (saved ? "saved " : "could not save ") << path << "\n";
  wrapper.Disconnect();
  return saved ? 0 : 1;
}
