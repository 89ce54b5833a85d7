#pragma once
// Draws the live picture into a host X11 window, stretched to the window's
// size with the nearest pixel. Drawn from one thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace pixlink {

class XcbDisplay {
 public:
  // Nothing for window 0 or when no X server can be reached.
  static std::unique_ptr<XcbDisplay> Open(std::uint32_t window);
  ~XcbDisplay();
  XcbDisplay(const XcbDisplay&) = delete;
  XcbDisplay& operator=(const XcbDisplay&) = delete;

  // picture: B, G, R rows top to bottom, width × height.
  void Draw(const std::uint8_t* picture, std::uint32_t width, std::uint32_t height);

 private:
  XcbDisplay(xcb_connection_t* connection, std::uint32_t window, std::uint32_t gc);
  xcb_connection_t* connection_;
  std::uint32_t window_, gc_;
  std::vector<std::uint8_t> pixels_;
  std::vector<std::uint32_t> columns_;
};

}  // namespace pixlink
