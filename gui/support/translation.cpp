#include "gui/support/translation.h"

#include <QCoreApplication>
#include <string>

#include "gui/support/qt_text.h"

namespace riradevir {

namespace {

QString TrWhole(const QString& text) {
  return QCoreApplication::translate("ui", text.toUtf8().constData());
}

}  // namespace

QString Tr(const char* context, const char* text) {
  return QCoreApplication::translate(context, text);
}

TTranslate UiTranslator() {
  return [](const std::string& text) { return TrWhole(ToQString(text)).toStdString(); };
}

QString TrMessage(const TMessageText& message) {
  return ToQString(FormatMessage(message, UiTranslator()));
}

QString TrText(std::string_view utf8) {
  const QString text = ToQString(utf8);
  const QString whole = TrWhole(text);
  if (whole != text || text.isEmpty()) return whole;
  // A message with what the logic added on lines of its own (a file name, the system's
  // reason): each line on its own.
  if (text.contains('\n')) {
    QStringList lines = text.split('\n');
    for (QString& line : lines) line = TrText(line.toStdString());
    return lines.join('\n');
  }
  return text;
}

}  // namespace riradevir
