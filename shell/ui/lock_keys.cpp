/*
 * Reads the keyboard's lock-key lights from the X server through the application's XCB connection.
 */
#include "shell/ui/lock_keys.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

LockKeyState ReadX11LockKeys() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  // If this is not an X11 application, or there is no application yet, all keys read as off.
  if (!c) return {};
  // Keyboard lights 1, 2 and 3 are Caps Lock, Num Lock and Scroll Lock.
  xcb_get_keyboard_control_reply_t* r = xcb_get_keyboard_control_reply(c, xcb_get_keyboard_control(c), nullptr);
  if (!r) return {};
  const LockKeyState s{(r->led_mask & 1u) != 0, (r->led_mask & 2u) != 0, (r->led_mask & 4u) != 0};
  // The caller must free XCB replies, so the bits are copied out before the reply is freed.
  free(r);
  return s;
}
