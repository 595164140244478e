// What the desktop and a shell see of the program: its command line, its icons at every
// screen scale, and Qt's own messages in the event log.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <fstream>
#include <sstream>

#include "eventlog/event_log.h"
#include "gui/commands/command_icons.h"
#include "gui/commands/command_ids.h"
#include "gui/frame/application.h"
#include "gui/support/qt_message_log.h"
#include "riradevir_version.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

TEST(LaunchOptions, ReadsTheCommandLine) {
  SetApplicationIdentity();
  struct Case {
    QStringList arguments;
    bool exitNow;
    int exitCode;
    QString outputContains;
  };
  const Case cases[] = {
      {{"riradevir"}, false, 0, ""},
      {{"riradevir", "--version"}, true, 0, QString("riradevir ") + RIRADEVIR_VERSION + "\n"},
      {{"riradevir", "-v"}, true, 0, RIRADEVIR_VERSION},
      {{"riradevir", "--help"}, true, 0, "--version"},
      {{"riradevir", "--no-such-option"}, true, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const TLaunchParse parse = ParseLaunchOptions(c.arguments);
    EXPECT_EQ(parse.exitNow, c.exitNow);
    EXPECT_EQ(parse.exitCode, c.exitCode);
    EXPECT_TRUE(parse.output.contains(c.outputContains)) << parse.output.toStdString();
    EXPECT_EQ(parse.error.isEmpty(), c.exitCode == 0);
  }
  // The developer options stay out of the help text.
  EXPECT_FALSE(ParseLaunchOptions({"riradevir", "--help"}).output.contains("screenshot"));

  const TLaunchParse run = ParseLaunchOptions(
      {"riradevir", "--screenshot", "shot.png", "--quit-when-shown", "bench.ebs"});
  EXPECT_FALSE(run.exitNow);
  EXPECT_EQ(run.options.screenshotPath, "shot.png");
  EXPECT_TRUE(run.options.quitWhenShown);
  EXPECT_EQ(run.options.files, QStringList{"bench.ebs"});
}

TEST(CommandIcons, AreDrawnForTheScreensPixelRatio) {
  for (const int id : {cmd::kConnect, cmd::kSaveConfig, cmd::kUpdateAllRegisters}) {
    SCOPED_TRACE(id);
    const QIcon icon = CommandIcon(id);
    const QPixmap normal = icon.pixmap(QSize(24, 24), 1.0);
    const QPixmap doubled = icon.pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(normal.size(), QSize(24, 24));
    EXPECT_EQ(doubled.size(), QSize(48, 48));
    EXPECT_EQ(doubled.devicePixelRatio(), 2.0);
    // Drawn anew, not the small picture blown up: the doubled one has detail of its own.
    const QImage blownUp = normal.toImage().scaled(48, 48).convertToFormat(QImage::Format_ARGB32);
    EXPECT_NE(doubled.toImage().convertToFormat(QImage::Format_ARGB32), blownUp);
    EXPECT_FALSE(icon.availableSizes().isEmpty());
  }
}

std::string LogOfOneWarning(const std::string& filter) {
  TTempDir folder;
  const auto path = folder.Path() / "qt.log";
  ResetEventLogForTests();
  InitEventLog("RiraDevir", "dest=file://" + path.string() + filter);
  InstallQtMessageLog();
  InstallQtMessageLog();  // twice: still one record per message
  qWarning("a warning from Qt");
  qInstallMessageHandler(nullptr);
  ResetEventLogForTests();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(QtMessageLog, WritesQtWarningsUnderTheirOwnTag) {
  const std::string log = LogOfOneWarning("");
  ASSERT_NE(log.find("a warning from Qt"), std::string::npos) << log;
  EXPECT_EQ(log.find("a warning from Qt"), log.rfind("a warning from Qt"));
  // The tag is Qt's own: a filter on it silences exactly these records.
  EXPECT_EQ(LogOfOneWarning(" filter=[-W(qt)]").find("a warning from Qt"), std::string::npos);
}

}  // namespace
}  // namespace riradevir::testing
