/*
 * Parses the undo-level field. It trims surrounding whitespace, takes one optional sign and
 * requires only digits, then returns the level or a translated message for text that is not an
 * integer or is out of range.
 */
#include "imaging/undo_level_field.h"

#include <cctype>

#include "platform/ui_text.h"

UndoLevelField CheckUndoLevelField(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return {std::nullopt, UiTr("ImageOptionsDialog", "Please enter an integer.")};
  long long value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return {std::nullopt, UiTr("ImageOptionsDialog", "Please enter an integer.")};
    // For example, "123456" stops growing at 12345 and is refused below, so long digit strings
    // cannot overflow.
    if (value <= kMaxUndoLevel) value = value * 10 + (c - '0');  // stops growing once out of range
  }
  // "-0" stays 0 and is accepted; any other negative number fails the range test.
  if (negative && value != 0) value = -value;
  if (value < 0 || value > kMaxUndoLevel)
    return {std::nullopt, FormatText(UiTr("ImageOptionsDialog", "Please enter an integer between %1 and %2."),
                                     {"0", std::to_string(kMaxUndoLevel)})};
  return {static_cast<int>(value), {}};
}
