#include "gui/frame/application.h"

#include <QApplication>
#include <QPixmap>
#include <exception>
#include <iostream>
#include <memory>

#include "gui/frame/main_frame.h"
#include "gui/support/settings_file.h"
#include "gui/support/window_probe.h"
#include "logic/io_wrapper.h"
#include "logic/usb_backend.h"
#include "sim/startup_backend.h"

namespace riradevir {

TLaunchOptions ParseLaunchOptions(const QStringList& arguments) {
  TLaunchOptions options;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--screenshot" && i + 1 < arguments.size())
      options.screenshotPath = arguments[++i];
    else if (arguments[i] == "--quit-when-shown")
      options.quitWhenShown = true;
  }
  return options;
}

int RunApplication(int argc, char** argv) {
  // Real boards, and a virtual one when RIRADEVIR_VIRTUAL_BOARD asks for it.
  SetUsbBackend(sim::MakeStartupUsbBackend());
  GetIOWrapper();
  QApplication application(argc, argv);
  application.setApplicationName("riradevir");
  SetSettingsFileName("./locals.ini");

  std::unique_ptr<CMainFrame> frame;
  try {
    frame = std::make_unique<CMainFrame>();
  } catch (const std::exception& e) {
    std::cerr << "riradevir: " << e.what() << std::endl;
    return 1;
  }

  const TLaunchOptions options = ParseLaunchOptions(QApplication::arguments());
  if (!options.screenshotPath.isEmpty()) {
    // Leaves without the close handler: a screenshot must not rewrite the settings file.
    WhenFirstPainted(*frame, [&frame, path = options.screenshotPath] {
      const bool saved = frame->grab().save(path);
      if (!saved) std::cerr << "riradevir: cannot save " << path.toStdString() << std::endl;
      QCoreApplication::exit(saved ? 0 : 1);
    });
  } else if (options.quitWhenShown) {
    WhenFirstPainted(*frame, ReportShownAndQuit);
  }
  frame->show();
  return application.exec();
}

}  // namespace riradevir
