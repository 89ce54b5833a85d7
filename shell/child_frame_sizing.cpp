/*
 * Keeps a dragged child frame near 4 : 3 plus a 30-pixel caption by recomputing the dimension that
 * the dragged edge does not control.
 */
#include "shell/child_frame_sizing.h"

FrameRect ApplyChildSizingRule(SizingEdge edge, const FrameRect& before, FrameRect proposed) {
  const int w = before.Width();
  const int h = before.Height();
  switch (edge) {
    case SizingEdge::Left:
    case SizingEdge::Right:
      // Example: a width of 400 puts the bottom at top + 300 + 30.
      proposed.bottom = before.top + 3 * w / 4 + 30;
      break;
    case SizingEdge::Top:
    case SizingEdge::Bottom:
      if (h > 30) proposed.right = before.left + (4 * h - 120) / 3;
      break;
    case SizingEdge::BottomRight:
      // When 3w exceeds 4h + 30, height follows width and width is then recomputed from the new
      // height; otherwise width follows height.
      if (3 * w > 4 * h + 30) {
        proposed.bottom = before.top + 3 * w / 4 + 30;
        if (h > 30) proposed.right = proposed.left + (4 * (proposed.bottom - proposed.top) - 120) / 3;
      } else if (h > 30) {
        proposed.right = before.left + (4 * h - 120) / 3;
      }
      break;
    case SizingEdge::TopLeft:
    case SizingEdge::TopRight:
    case SizingEdge::BottomLeft:
      break;
  }
  return proposed;
}
