/*
 * Draws RGB pictures, 3 bytes per pixel, into an existing X window through XCB. Open connects to
 * the default display and creates a graphics context on the window, checking for errors. Draw
 * queries the window's current size on every call, scales the picture to it by nearest-neighbour
 * sampling, and sends it as 32-bit Z-pixmap images, split into strips of rows that each fit one X
 * request. The column table and pixel buffer are reused between calls.
 */
#include "camlib/display.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace pixlink {

std::unique_ptr<XcbDisplay> XcbDisplay::Open(std::uint32_t window) {
  if (window == 0) return nullptr;
  // A null display name makes XCB use the DISPLAY environment variable.
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (c == nullptr || xcb_connection_has_error(c)) {
    if (c != nullptr) xcb_disconnect(c);
    return nullptr;
  }
  const std::uint32_t gc = xcb_generate_id(c);
  // The checked variant plus xcb_request_check makes a bad window fail here, synchronously, rather
  // than later as an event.
  xcb_void_cookie_t cookie = xcb_create_gc_checked(c, gc, window, 0, nullptr);
  if (xcb_generic_error_t* e = xcb_request_check(c, cookie)) {
    std::free(e);
    xcb_disconnect(c);
    return nullptr;
  }
  return std::unique_ptr<XcbDisplay>(new XcbDisplay(c, window, gc));
}

XcbDisplay::XcbDisplay(xcb_connection_t* connection, std::uint32_t window, std::uint32_t gc)
    : connection_(connection), window_(window), gc_(gc) {}

XcbDisplay::~XcbDisplay() {
  xcb_free_gc(connection_, gc_);
  xcb_flush(connection_);
  xcb_disconnect(connection_);
}

void XcbDisplay::Draw(const std::uint8_t* picture, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || xcb_connection_has_error(connection_)) return;
  // A blocking round trip to the server on every call, so a resized window is followed at once.
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr);
  if (g == nullptr) return;  // the window is gone
  const std::uint32_t cw = g->width, ch = g->height;
  const std::uint8_t depth = g->depth;
  std::free(g);
  if (cw == 0 || ch == 0) return;

  // Only 32-bit pixels (depth 24 or 32) are drawn; that is every modern X server's true colour.
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  bool ok = false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == depth && it.data->bits_per_pixel == 32) ok = true;
  if (!ok) return;
  const bool lsb = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;

  columns_.resize(cw);
  for (std::uint32_t x = 0; x < cw; ++x)
    columns_[x] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(x) * width / cw) * 3;
  // Strips of rows that fit one request.
  const std::uint64_t maxBytes = static_cast<std::uint64_t>(xcb_get_maximum_request_length(connection_)) * 4 - 64;
  const std::uint32_t rowBytes = cw * 4;
  const std::uint32_t stripRows =
      static_cast<std::uint32_t>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(ch, maxBytes / rowBytes)));
  if (rowBytes > maxBytes) return;
  pixels_.resize(static_cast<std::size_t>(stripRows) * rowBytes);
  for (std::uint32_t y0 = 0; y0 < ch; y0 += stripRows) {
    const std::uint32_t rows = std::min(stripRows, ch - y0);
    for (std::uint32_t r = 0; r < rows; ++r) {
      const std::uint32_t sy = static_cast<std::uint32_t>(static_cast<std::uint64_t>(y0 + r) * height / ch);
      const std::uint8_t* src = picture + static_cast<std::size_t>(sy) * width * 3;
      std::uint8_t* dst = pixels_.data() + static_cast<std::size_t>(r) * rowBytes;
      for (std::uint32_t x = 0; x < cw; ++x) {
        const std::uint8_t* p = src + columns_[x];
        // Both byte orders give the same pixel value: p[0] is the least significant byte, p[2]
        // bits 16–23, and the top byte 0.
        if (lsb) {
          dst[4 * x] = p[0], dst[4 * x + 1] = p[1], dst[4 * x + 2] = p[2], dst[4 * x + 3] = 0;
        } else {
          dst[4 * x] = 0, dst[4 * x + 1] = p[2], dst[4 * x + 2] = p[1], dst[4 * x + 3] = p[0];
        }
      }
    }
    // Each strip goes to its own row offset y0; the width and height are narrowed to the 16 bits
    // that X allows.
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<std::uint16_t>(cw),
                  static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y0), 0, depth, rows * rowBytes,
                  pixels_.data());
  }
  xcb_flush(connection_);
}

}  // namespace pixlink
