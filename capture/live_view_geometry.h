#pragma once
// Where the live picture is shown in its window, and which picture point a
// window point is over. The picture is shown in the largest 4:3 box that
// fits the window, from the top-left corner, then moved down so that it ends
// flush with the window's bottom when the box is lower than the window.
// Picture points count rows upward from the bottom row, as the measurements do.

#include <optional>

struct LiveViewRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const LiveViewRect&) const = default;
};

struct LivePicturePoint {
  int x = 0, y = 0;
  bool operator==(const LivePicturePoint&) const = default;
};

// The box for a window of windowWidth × windowHeight and a frame of
// frameWidth × frameHeight; empty when either has no pixels.
LiveViewRect LiveViewBox(int windowWidth, int windowHeight, int frameWidth, int frameHeight);

// The picture point under window point (x, y) of a box, or nothing when the
// point is not over the picture. The inverse of the drawing, which shows at
// each window pixel the picture pixel under the window pixel's centre:
// column trunc((x − left + ½) × frameWidth / width), row from the top
// trunc((y − top + ½) × frameHeight / height).
std::optional<LivePicturePoint> LivePictureAt(const LiveViewRect& box, int frameWidth, int frameHeight, int x, int y);
