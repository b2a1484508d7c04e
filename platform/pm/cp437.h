// Code page 437 at the Qt boundary: records hold CP437 bytes, Qt holds
// Unicode. A character that code page 437 lacks becomes "?".
#pragma once
#include <QString>
#include <string>
#include <string_view>

QString cp437_to_qstring(std::string_view bytes);
std::string qstring_to_cp437(const QString &text);
