#pragma once
// The rules of the resize dialog without its widgets: how its four fields
// follow one another, and what OK accepts.
// Qt-free.

#include <optional>
#include <string>
#include <string_view>

#include "imaging/image_command.h"
#include "platform/ui_text.h"

// Shown through Translated("ResizeDialog", …).
inline constexpr const char* kIntegerRefusedMessage = UI_TEXT("ResizeDialog", "Please enter an integer.");
inline constexpr const char* kResizeNotPositiveMessage = UI_TEXT("ResizeDialog", "图像的宽度和高度必须大于0。");
inline constexpr const char* kResizeTooLargeMessage = UI_TEXT("ResizeDialog", "图像太大：24 位图像不能达到 200 MB。");

// The values shown by the dialog, in pixels and percent of the starting size.
struct ResizeFields {
  int width = 1;
  int height = 1;
  int percentX = 100;
  int percentY = 100;
  bool operator==(const ResizeFields&) const = default;
};

enum class ResizeField { kWidth, kHeight, kPercentX, kPercentY };

class ResizeDialogModel {
 public:
  // The starting size is taken as at least 1 x 1.
  ResizeDialogModel(int startWidth, int startHeight);

  const ResizeFields& Fields() const { return fields_; }
  int StartWidth() const { return startWidth_; }
  int StartHeight() const { return startHeight_; }

  bool lock = true;
  int quality = 1;  // 0 nearest pixel, 1 bilinear

  // All fields as entered, one of them just changed: the others follow it
  // (with the lock, the other axis too). Results saturate to 0 … INT_MAX.
  void Edit(ResizeField changed, const ResizeFields& entered);

  // OK on the fields as entered: the target size (clamped to 1 … 10000), or
  // the check that keeps the dialog open.
  struct Outcome {
    ResizeCheck check = ResizeCheck::kOk;
    int width = 0;
    int height = 0;
  };
  Outcome Confirm(const ResizeFields& entered);

 private:
  int startWidth_;
  int startHeight_;
  ResizeFields fields_;
};

// The text of a field the dialog takes: digits only, up to INT_MAX.
std::optional<int> ParseResizeField(std::string_view text);
// The warning for a refused target.
const char* ResizeCheckMessage(ResizeCheck check);
