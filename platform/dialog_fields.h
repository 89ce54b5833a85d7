#pragma once
// The numeric fields of the dialogs: how a double or an unsigned integer is
// shown, and which texts are taken back. A refused text keeps its dialog
// open; the message tells the user what the field wants.
// Qt-free; independent of the user's locale (the decimal point is '.').

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui_text.h"

// The message for a refused decimal field, as written (UI_TEXT); the user
// reads NumberRefusedMessage().
inline constexpr const char* kNumberRefusedMessage = UI_TEXT("DialogFields", "请输入一个数字。");
std::string NumberRefusedMessage();

// 15 significant digits in the shortest form: "20", "0.1234567", "1e-20".
std::string FormatDoubleField(double value);
// A decimal number: optional sign, digits with an optional fraction, an
// optional exponent; blanks around it are ignored. Anything else (empty,
// trailing text, hexadecimal, "inf", "nan", out of the double range) is refused.
std::optional<double> ParseDoubleField(std::string_view text);

// Decimal digits with an optional '+', blanks around them ignored; refused
// when negative, not a whole number or above max.
std::optional<std::uint32_t> ParseUnsignedField(std::string_view text, std::uint32_t max);
// The message for a refused unsigned field: the range it takes, in the
// user's language.
std::string UnsignedRefusedMessage(std::uint32_t max);
