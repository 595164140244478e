// A developer's picture of the signal, event-log, registers, bits or compare view at work: the main
// window in the demonstration mode, a harmonic started on the second channel, the first channel in
// MODE (a chirp unless told otherwise), with VIEW's tab in front (bits: the registers tab with
// SEL_REG selected, its bit picture under the grid; compare: the registers tab comparing a snapshot
// taken before the first channel's mode was started, on the virtual board), drawn into FILE at the
// window size SIZE (the program's first-run size unless told otherwise; also on the offscreen
// platform). VIEW customize or device draws that dialog over the window instead. Runs in a
// temporary folder, so that neither the settings file nor the log of the working directory
// changes; in Russian unless `--lang en`.
//
//   view_shots [--lang ru|en] FILE [signal|log|registers|bits|compare|customize|device]
//              [harmonic|modulation|lfm] [WIDTHxHEIGHT]

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdlib>
#include <memory>

#include "gui/commands/command_ids.h"
#include "gui/dialogs/customize_dlg.h"
#include "gui/dialogs/device_select_dlg.h"
#include "gui/frame/main_frame.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/support/file_dialogs.h"
#include "gui/support/language.h"
#include "gui/support/translation.h"
#include "gui/views/signal_view.h"
#include "logic/emulation_mode.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "sim/startup_backend.h"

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
  const TLanguage language = LanguageOverride(argc, argv).value_or(TLanguage::kRussian);
  InstallLanguage(app, language);
  QStringList args = app.arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == "--lang" && i + 1 < args.size()) {
      args.remove(i, 2);
      break;
    }
    if (args[i].startsWith("--lang=")) {
      args.remove(i);
      break;
    }
  }
  const QStringList modes{"harmonic", "modulation", "lfm"};
  const QString view = args.value(2, "signal");
  const auto mode = static_cast<CModesPane::TMode>(modes.indexOf(args.value(3, "lfm")));
  const QStringList size = args.value(4).split('x');
  const QStringList views{"signal", "log", "registers", "bits", "compare", "customize", "device"};
  if (args.size() < 2 || !views.contains(view) || static_cast<int>(mode) < 0 ||
      (args.size() > 4 && size.size() != 2)) {
    QTextStream(stderr) << "usage: view_shots [--lang ru|en] FILE "
                           "[signal|log|registers|bits|compare|customize|device] "
                           "[harmonic|modulation|lfm] [WIDTHxHEIGHT]\n";
    return 2;
  }
  const QString path = QFileInfo(args[1]).absoluteFilePath();
  QTemporaryDir work;
  if (!work.isValid() || !QDir::setCurrent(work.path())) return 1;

  // The demonstration mode reads zeros: a comparison needs a board that keeps its values.
  if (view == "compare")
    SetUsbBackend(sim::MakeVirtualUsbBackend("on"));
  else
    SetEmulationMode(true);
  TIOWrapper& wrapper = *GetIOWrapper();
  CMainFrame frame(wrapper, *GetRegistersSet());
  if (size.size() == 2) frame.resize(size[0].toInt(), size[1].toInt());
  frame.show();
  wrapper.Connect(0, kNormalMode);
  frame.LockAllPanes(false);

  CModesPane& second = frame.Channel2Pane();
  second.OnCommand(cmd::kStart);  // a harmonic: its register writes fill the log
  CModesPane& first = frame.Channel1Pane();
  if (mode == CModesPane::TMode::kModulation) {
    first.ModeCombo()->setCurrentIndex(static_cast<int>(mode));
    CPropertyGrid* list = first.GridOf(mode);
    for (const char* profile : {"1", "2", "3"}) {
      first.OnCommand(cmd::kAddProfile);
      list->TypeText(list->TopLevelItems()[0]->Children().back(), profile);
    }
    CPropertyGrid* harmonic = first.GridOf(CModesPane::TMode::kHarmonic);
    for (const char* profile : {"1", "2", "3"}) {
      harmonic->TypeText(harmonic->FindPath({TrText("Гармонические колебания"), TrText("Профиль")}),
                         profile);
      harmonic->TypeText(harmonic->FindPath({TrText("Гармонические колебания"), TrText("Профиль"),
                                             TrText("Частота, MHz")}),
                         QString::number(5 * std::atoi(profile)));
    }
  }
  first.ModeCombo()->setCurrentIndex(static_cast<int>(mode));
  if (mode == CModesPane::TMode::kLfm) {
    CPropertyGrid* chirp = first.GridOf(CModesPane::TMode::kLfm);
    chirp->TypeText(chirp->FindPath({TrText("ЛЧМ"), TrText("Стадия 1"), TrText("Девиация, MHz")}),
                    "5");
    chirp->TypeText(chirp->FindPath({TrText("ЛЧМ"), TrText("Стадия 2"), TrText("Сигнал")}),
                    TrText("Включено"));
    chirp->TypeText(
        chirp->FindPath({TrText("ЛЧМ"), TrText("Стадия 3"), TrText("Длительность, us")}), "150");
    chirp->TypeText(
        chirp->FindPath({TrText("ЛЧМ"), TrText("Стадия 3"), TrText("Амплитуда, {%, dB}")}), "60 %");
    chirp->Select(chirp->FindPath({TrText("ЛЧМ")}));
  }
  frame
      .Dock(view == "log"      ? pane::kLogView
            : view != "signal" ? pane::kRegisters
                               : pane::kSignalView)
      ->raise();
  // The pane the user works in is the one drawn.
  frame.activateWindow();
  RunEvents(100);
  first.Grid()->setFocus();
  frame.SignalView()->Follow(&first);
  if (view == "compare") {
    CRegistersPropertyGrid& registers = frame.RegistersGrid();
    const QString snapshot = QDir(work.path()).filePath("before.json");
    SetFileDialogPresenter([snapshot](const TFileRequest&) { return snapshot; });
    registers.OnCommand(cmd::kSaveRegisterSnapshot);
    first.OnCommand(cmd::kStart);
    registers.OnCommand(cmd::kUpdateAllRegisters);
    registers.OnCommand(cmd::kCompareRegisterSnapshot);
    registers.Grid()->setFocus();
  }
  if (view == "bits") {
    CPropertyGrid* registers = frame.RegistersGrid().Grid();
    registers->Select(registers->FindPath({TrText("Общие"), TrText("SEL_REG")}));
    registers->setFocus();
  }
  RunEvents(300);

  bool saved = false;
  if (view == "customize" || view == "device") {
    std::unique_ptr<QDialog> dialog;
    if (view == "customize")
      dialog = std::make_unique<CCustomizeDlg>(frame.CommandBarState(), &frame);
    else
      dialog = std::make_unique<CDeviceSelectDlg>(wrapper, kNormalMode, &frame);
    dialog->show();
    RunEvents(200);
    saved = dialog->grab().save(path, "PNG");
  } else {
    saved = frame.grab().save(path, "PNG");
  }
  QTextStream(stdout) << (saved ? "saved " : "could not save ") << path << "\n";
  wrapper.Disconnect();
  return saved ? 0 : 1;
}
