/*
 * Keeps the resize dialog's four fields consistent. Edit recomputes the other fields from the one
 * just changed, using the starting size, and links both axes while lock is set. Confirm stores the
 * fields and passes width and height to CheckResizeTarget.
 */
#include "imaging/resize_dialog_model.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/dialog_fields.h"

namespace {

// Nearest integer, halves away from zero; saturated so that a huge entry
// cannot overflow the fields.
int Nearest(double value) {
  // std::round takes halves away from zero, so 2.5 gives 3; the clamp sends negative results to 0
  // and caps large ones at INT_MAX before the cast.
  const double rounded = std::round(value);
  return static_cast<int>(std::clamp(rounded, 0.0, static_cast<double>(INT_MAX)));
}

}  // namespace

// A start size of at least 1 keeps every division by sw or sh in Edit away from zero.
ResizeDialogModel::ResizeDialogModel(int startWidth, int startHeight)
    : startWidth_(std::max(startWidth, 1)), startHeight_(std::max(startHeight, 1)) {
  fields_ = {startWidth_, startHeight_, 100, 100};
}

void ResizeDialogModel::Edit(ResizeField changed, const ResizeFields& entered) {
  ResizeFields f = entered;
  const double sw = startWidth_;
  const double sh = startHeight_;
  switch (changed) {
    case ResizeField::kWidth:
      // From a 640 × 480 start with lock on, a width of 320 gives percentX 50, then percentY 50
      // and height 320 × 480 / 640 = 240.
      f.percentX = Nearest(f.width * 100.0 / sw);
      if (lock) {
        f.percentY = f.percentX;
        f.height = Nearest(f.width * sh / sw);
      }
      break;
    case ResizeField::kHeight:
      f.percentY = Nearest(f.height * 100.0 / sh);
      if (lock) {
        f.percentX = f.percentY;
        f.width = Nearest(f.height * sw / sh);
      }
      break;
    case ResizeField::kPercentX:
      // Under the lock, height comes from the percent, not from the rounded width.
      f.width = Nearest(f.percentX * sw / 100);
      if (lock) {
        f.percentY = f.percentX;
        f.height = Nearest(f.percentX * sh / 100);
      }
      break;
    case ResizeField::kPercentY:
      f.height = Nearest(f.percentY * sh / 100);
      if (lock) {
        f.percentX = f.percentY;
        f.width = Nearest(f.percentY * sw / 100);
      }
      break;
  }
  fields_ = f;
}

// Edit is not run here; the outcome carries the entered width and height unchanged.
ResizeDialogModel::Outcome ResizeDialogModel::Confirm(const ResizeFields& entered) {
  fields_ = entered;
  Outcome out{ResizeCheck::kOk, entered.width, entered.height};
  out.check = CheckResizeTarget(out.width, out.height);
  return out;
}

std::optional<int> ParseResizeField(std::string_view text) {
  // A sign is refused before ParseUnsignedField, which gets INT_MAX as its bound.
  if (text.find('+') != std::string_view::npos) return std::nullopt;  // digits only
  const auto value = ParseUnsignedField(text, INT_MAX);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

const char* ResizeCheckMessage(ResizeCheck check) {
  switch (check) {
    case ResizeCheck::kNotPositive:
      return kResizeNotPositiveMessage;
    case ResizeCheck::kTooLarge:
      return kResizeTooLargeMessage;
    case ResizeCheck::kOk:
      break;
  }
  return "";
}
