#pragma once
// The lock keys as the keyboard lights show them.

struct LockKeyState {
  bool caps = false, num = false, scroll = false;
};

// From the X server; all off when not on X11.
LockKeyState ReadX11LockKeys();
