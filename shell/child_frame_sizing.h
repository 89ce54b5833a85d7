#pragma once
// The proportion rule of image and capture windows: while an edge or the
// bottom-right corner is dragged, the outer rectangle keeps close to 4 : 3
// plus 30 pixels of caption. Integer arithmetic, divisions toward zero.
// Qt-free.

struct FrameRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const FrameRect&) const = default;
};

enum class SizingEdge { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// before: the outer rectangle before this drag step; proposed: where the
// drag would put it. Returns the rectangle to apply.
FrameRect ApplyChildSizingRule(SizingEdge edge, const FrameRect& before, FrameRect proposed);
