#pragma once
// The program: board wrapper, Qt, the settings file, the main frame, then Qt's event loop.

#include <QString>
#include <QStringList>

namespace riradevir {

struct TLaunchOptions {
  QString screenshotPath;      // --screenshot PATH: save the main window as an image, quit
  bool quitWhenShown = false;  // --quit-when-shown: print "shown" once painted, quit
  QStringList files;           // configuration files named on the command line
};

// The command line read: either options to run with, or a text to print and an exit code
// (--help, --version, an unknown option).
struct TLaunchParse {
  TLaunchOptions options;
  bool exitNow = false;
  int exitCode = 0;
  QString output;  // for standard output (help, version)
  QString error;   // for standard error
};

// `arguments` as QCoreApplication::arguments() gives them (Qt's own options removed).
TLaunchParse ParseLaunchOptions(const QStringList& arguments);

// Name, version and desktop entry of the running application.
void SetApplicationIdentity();

int RunApplication(int argc, char** argv);

}  // namespace riradevir
