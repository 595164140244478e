#include "gui/support/translation.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <string>

#include "gui/support/qt_text.h"

namespace riradevir {

namespace {

QString TrWhole(const QString& text) {
  return QCoreApplication::translate("ui", text.toUtf8().constData());
}

// Texts the logic composes: a fixed start and a name or number after it ("%1"). A channel
// named in brackets after the name is translated too ("SEL_REG (Канал 1)").
const char* const kComposed[] = {
    QT_TRANSLATE_NOOP("ui", "Регистр %1"),
    QT_TRANSLATE_NOOP("ui", "Неизвестный код устройства: %1"),
    QT_TRANSLATE_NOOP("ui", "Ошибка записи странцы %1"),
    QT_TRANSLATE_NOOP("ui", "Неправильная контрольная сумма у страницы %1"),
    // Why a file is not a register snapshot.
    QT_TRANSLATE_NOOP("ui", "Недопустимый канал (нужно 1, 2 или -): %1"),
    QT_TRANSLATE_NOOP("ui", "Недопустимый профиль (нужно 0..63, all или -): %1"),
    QT_TRANSLATE_NOOP("ui", "Недопустимое значение (нужно 0..0xFFFF или -): %1"),
    QT_TRANSLATE_NOOP("ui", "Нет поля %1"),
    QT_TRANSLATE_NOOP("ui", "Ошибка JSON в байте %1"),
    QT_TRANSLATE_NOOP("ui", "Файл больше, МБ: %1"),
};

// "<word> <number>" and "<word> <number>: <part>", as the signal preview names its rows.
const char* const kNumbered[] = {QT_TRANSLATE_NOOP("ui", "Профиль %1"),
                                 QT_TRANSLATE_NOOP("ui", "Стадия %1"),
                                 QT_TRANSLATE_NOOP("ui", "Строка %1")};

QString TrComposed(const QString& text) {
  static const QRegularExpression numbered(QStringLiteral("^(\\D+) (\\d+)(?:: (.+))?$"));
  const QRegularExpressionMatch match = numbered.match(text);
  if (match.hasMatch()) {
    const QString pattern = match.captured(1) + " %1";
    for (const char* known : kNumbered) {
      if (pattern != QString::fromUtf8(known)) continue;
      QString result = TrWhole(pattern).arg(match.captured(2));
      if (match.hasCaptured(3)) result += ": " + TrText(match.captured(3).toStdString());
      return result;
    }
  }
  static const QRegularExpression bracketed(QStringLiteral("^(.*) \\((.+)\\)$"));
  for (const char* known : kComposed) {
    const QString pattern = QString::fromUtf8(known);
    const QString start = pattern.left(pattern.indexOf("%1"));
    if (!text.startsWith(start) || text.size() == start.size()) continue;
    QString rest = text.mid(start.size());
    const QRegularExpressionMatch inBrackets = bracketed.match(rest);
    if (inBrackets.hasMatch())
      rest = inBrackets.captured(1) + " (" + TrWhole(inBrackets.captured(2)) + ")";
    return TrWhole(pattern).arg(rest);
  }
  return text;
}

}  // namespace

QString Tr(const char* context, const char* text) {
  return QCoreApplication::translate(context, text);
}

QString TrMessage(const TMessageText& message) {
  return ToQString(FormatMessage(
      message, [](const std::string& text) { return TrWhole(ToQString(text)).toStdString(); }));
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
  return TrComposed(text);
}

}  // namespace riradevir
