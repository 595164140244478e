#pragma once
// The logic keeps its texts as UTF-8 in std::string and std::string_view; the window shows
// them as QString through this one conversion.

#include <QString>
#include <string_view>

namespace riradevir {

inline QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace riradevir
