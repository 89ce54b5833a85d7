#pragma once
// Text of the Qt-free code (UTF-8) as Qt text.

#include <QString>
#include <string_view>

inline QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
