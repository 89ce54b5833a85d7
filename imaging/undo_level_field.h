#pragma once
// The undo-level field of the image window's options dialog: an integer
// from 0 to 9999, checked on OK with the standard messages.
// Qt-free.

#include <optional>
#include <string>
#include <string_view>

inline constexpr int kMaxUndoLevel = 9999;

struct UndoLevelField {
  std::optional<int> level;  // the accepted level
  std::string message;       // why it was refused, in the user's language
};

UndoLevelField CheckUndoLevelField(std::string_view text);
