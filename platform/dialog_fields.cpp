/*
 * Shows and reads the dialogs' numeric fields without the locale. Doubles are printed by to_chars
 * and read by from_chars once a hand-written grammar check has passed. Unsigned values are built
 * digit by digit against the caller's maximum. The refusal messages come from the translation
 * helpers.
 */
#include "platform/dialog_fields.h"

#include <charconv>
#include <system_error>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Skips a run of digits; returns how many there were.
std::size_t SkipDigits(std::string_view s, std::size_t& i) {
  const std::size_t start = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i - start;
}

}  // namespace

std::string FormatDoubleField(double value) {
  char buffer[64];
  // General format at precision 15 drops trailing zeros, so 20.0 prints as "20". The 64-byte
  // buffer is far longer than any such text.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

std::optional<double> ParseDoubleField(std::string_view text) {
  std::string_view s = Trim(text);
  bool negative = false;
  // The sign is taken off before the grammar check, so "-1.5" and "+2" get through.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Checked by hand first: from_chars alone would take "inf", "nan" and a
  // number followed by anything.
  std::size_t i = 0;
  std::size_t digits = SkipDigits(s, i);
  if (i < s.size() && s[i] == '.') {
    ++i;
    digits += SkipDigits(s, i);
  }
  // A lone "." or a bare sign has no digits and is refused, while "5." and ".5" pass.
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (SkipDigits(s, i) == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  // The sign is applied here: from_chars refuses a '+'.
  double value = 0;
  const auto result = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  // The grammar has already passed here, so this mostly catches range errors: "1e400" gives
  // result_out_of_range.
  if (result.ec != std::errc() || result.ptr != s.data() + s.size()) return std::nullopt;
  return negative ? -value : value;
}

std::optional<std::uint32_t> ParseUnsignedField(std::string_view text, std::uint32_t max) {
  std::string_view s = Trim(text);
  // Only '+' is dropped. A '-' stays and fails the digit test.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : s) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // The 64-bit total is checked after every digit, so it cannot wrap. With max 100, "0100"
    // passes and "101" is refused at its last digit.
    if (value > max) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::string NumberRefusedMessage() { return Translated("DialogFields", kNumberRefusedMessage); }

std::string UnsignedRefusedMessage(std::uint32_t max) {
  return FormatText(UiTr("DialogFields", "请输入0到%1之间的整数。"), {std::to_string(max)});
}
