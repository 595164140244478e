#pragma once
// How the register views show and find chip addresses.

#include <QString>
#include <cstdint>

namespace riradevir {

// "0x0102".
inline QString ChipAddressText(std::uint16_t address) {
  return "0x" + QString("%1").arg(address, 4, 16, QChar('0')).toUpper();
}

// Whether a search text names the address: "0x102", "0102" and "102" all find 0x0102.
inline bool ChipAddressMatches(std::uint16_t address, const QString& needle) {
  QString digits = needle;
  if (digits.startsWith("0x", Qt::CaseInsensitive)) digits = digits.mid(2);
  if (digits.isEmpty()) return false;
  return QString("%1").arg(address, 4, 16, QChar('0')).contains(digits, Qt::CaseInsensitive);
}

}  // namespace riradevir
