#pragma once
// The program: board wrapper, Qt, the settings file, the main frame, then Qt's event loop.

#include <QString>
#include <QStringList>

namespace riradevir {

// Developer options, not shown to users.
struct TLaunchOptions {
  QString screenshotPath;      // --screenshot PATH: save the main window as an image, quit
  bool quitWhenShown = false;  // --quit-when-shown: print "shown" once painted, quit
};

// Unknown arguments are left alone.
TLaunchOptions ParseLaunchOptions(const QStringList& arguments);

int RunApplication(int argc, char** argv);

}  // namespace riradevir
