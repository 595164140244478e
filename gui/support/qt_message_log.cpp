/*
 * Installs a Qt message handler that writes each enabled message to the event log under the qt
 * tag, mapping Qt's message type to a log level. It then passes the message on to whatever handler
 * was installed before, which is kept in a function-local static.
 */
#include "gui/support/qt_message_log.h"

#include <QString>
#include <QtGlobal>
#include <string>

#include "eventlog/event_log.h"

namespace riradevir {

namespace {

QtMessageHandler& PreviousHandler() {
  static QtMessageHandler previous = nullptr;
  return previous;
}

LogLevel LevelOf(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
      return LogLevel::Debug;
    case QtInfoMsg:
      return LogLevel::Info;
    case QtWarningMsg:
      return LogLevel::Warning;
    case QtCriticalMsg:
    // Critical and fatal messages, and any type not listed, fall through to Error.
    case QtFatalMsg:
      break;
  }
  return LogLevel::Error;
}

void LogQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const LogLevel level = LevelOf(type);
  if (IsLogEnabled(level, kQtLogTag)) {
    // Release builds of Qt leave the file out; the category names the source then.
    const char* where = context.file != nullptr ? context.file
                        : context.category != nullptr ? context.category
                                                      : "qt";
    WriteLogRecord(level, kQtLogTag, MakeLogPosition(where, context.line), message.toStdString());
  }
  // This call runs even when the event log skips the level, so the previous handler still sees
  // every message.
  if (QtMessageHandler previous = PreviousHandler()) previous(type, context, message);
}

}  // namespace

void InstallQtMessageLog() {
  QtMessageHandler previous = qInstallMessageHandler(LogQtMessage);
  // Installing twice must not make the handler call itself.
  if (previous != LogQtMessage) PreviousHandler() = previous;
}

}  // namespace riradevir
