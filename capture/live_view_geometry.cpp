/*
 * Maps between the capture window and the live picture. One function places the 4:3 box in the
 * window. The other turns a window point inside that box into a picture pixel, counting rows from
 * the bottom. 64-bit arithmetic keeps the products from overflowing int.
 */
#include "capture/live_view_geometry.h"

#include <cstdint>

// Frame sizes are only checked for being positive; the box depends on the window alone.
LiveViewRect LiveViewBox(int windowWidth, int windowHeight, int frameWidth, int frameHeight) {
  if (windowWidth < 1 || windowHeight < 1 || frameWidth < 1 || frameHeight < 1) return {};
  int w = windowWidth, h = windowHeight;
  // A window wider than 4:3 keeps its height. Example: 800×500 gives 2400 > 2000, so w = 666, h =
  // 500, box {0,0,666,500}. For 640×600, h = 480, box {0,120,640,480}.
  if (3LL * w > 4LL * h)
    w = static_cast<int>(4LL * h / 3);
  else
    h = static_cast<int>(3LL * w / 4);
  // Catches very small windows, e.g. a height of 1 makes the box width 1, while 1×1 gives a height
  // of 0.
  if (w < 1 || h < 1) return {};
  return {0, windowHeight - h, w, h};
}

std::optional<LivePicturePoint> LivePictureAt(const LiveViewRect& box, int frameWidth, int frameHeight, int x, int y) {
  if (box.width < 1 || box.height < 1 || frameWidth < 1 || frameHeight < 1) return std::nullopt;
  const std::int64_t dx = std::int64_t{x} - box.x, dy = std::int64_t{y} - box.y;
  if (dx < 0 || dy < 0 || dx >= box.width || dy >= box.height) return std::nullopt;
  // The picture pixel whose area holds the window pixel's centre.
  const auto px = static_cast<int>((2 * dx + 1) * frameWidth / (2 * std::int64_t{box.width}));
  const auto row = static_cast<int>((2 * dy + 1) * frameHeight / (2 * std::int64_t{box.height}));  // from the top
  return LivePicturePoint{px, frameHeight - 1 - row};
}
