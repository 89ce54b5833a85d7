/* pixlink_viewer: a small host of the camera library. It opens the camera
 * (the simulated one unless PIXLINK_DEVICE says otherwise), shows the live
 * picture in an X11 window through the library's display, prints one line per
 * frame notification and writes a BMP and JPEG snapshot on any key.
 *
 *   pixlink_viewer [--mode N] [--frames N] [--snapshot BASE]
 *
 * --frames N quits after N notifications (default: run until the window closes). */
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/xcb.h>

#include "pixlink.h"

/* Counts notifications: on_post adds to it on a library thread while the main loop reads it, hence
   the atomic. */
static atomic_int g_frames;

/* Runs on a library thread once per frame notification, so it only counts and prints; camera calls
   that start or stop streaming would be refused from there. */
static void on_post(void* context, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  (void)context;
  (void)wparam;
  (void)lparam;
  int n = atomic_fetch_add(&g_frames, 1) + 1;
  /* Flushing makes each line appear at once even when stdout is a pipe or a file. */
  printf("frame %d message 0x%x\n", n, (unsigned)message);
  fflush(stdout);
}

static xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  /* One blocking round trip; a failed request yields no reply, and the atom falls back to
     XCB_ATOM_NONE. */
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
  xcb_atom_t atom = r ? r->atom : XCB_ATOM_NONE;
  free(r);
  return atom;
}

int main(int argc, char** argv) {
  int mode = 0, frames = 0;
  const char* base = "pixlink-snapshot";
  /* Options are read in pairs: an unknown flag skips its value, a trailing lone word is ignored,
     and atoi turns a non-number into 0 (for --frames: run until the window closes). */
  for (int i = 1; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--mode") == 0)
      mode = atoi(argv[i + 1]);
    else if (strcmp(argv[i], "--frames") == 0)
      frames = atoi(argv[i + 1]);
    else if (strcmp(argv[i], "--snapshot") == 0)
      base = argv[i + 1];
  }
  /* Overwrite flag 0 keeps a PIXLINK_DEVICE the user already set; otherwise the simulated camera
     is chosen. */
  setenv("PIXLINK_DEVICE", "sim", 0);

  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) {
    fprintf(stderr, "pixlink_viewer: no X display\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_window_t window = xcb_generate_id(c);
  /* Values must follow the mask's bit order, background pixel before event mask. */
  uint32_t values[2] = {screen->black_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 640, 480, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  const char* title = "pixlink viewer";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, (uint32_t)strlen(title),
                      title);
  xcb_atom_t protocols = intern(c, "WM_PROTOCOLS"), close_atom = intern(c, "WM_DELETE_WINDOW");
  /* Listing WM_DELETE_WINDOW in WM_PROTOCOLS makes the window manager send a client message on
     close instead of cutting the connection. */
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32, 1, &close_atom);
  xcb_map_window(c, window);
  /* The flush creates and maps the window before its id is handed to CameraInit for the live
     picture. */
  xcb_flush(c);

  PixlinkNotifyTarget target = {on_post, NULL};
  int32_t rc = CameraInit(NULL, mode, window, &target);
  /* Only 1 is success; 0 and every negative code end the program. */
  if (rc != 1) {
    fprintf(stderr, "pixlink_viewer: CameraInit failed (%d)\n", rc);
    xcb_disconnect(c);
    return 1;
  }
  CameraSetVideoMessage(0x401);
  CameraPlay();
  printf("window 0x%x\n", (unsigned)window);
  fflush(stdout);

  int running = 1;
  while (running) {
    xcb_generic_event_t* e;
    while ((e = xcb_poll_for_event(c)) != NULL) {
      /* The mask drops the bit on events sent by another client, so the window manager's close
         message still matches XCB_CLIENT_MESSAGE. */
      switch (e->response_type & 0x7f) {
        case XCB_KEY_PRESS: {
          /* Made here on the host thread, where the header allows it. */
          int32_t result = CameraSaveCurrentImage(base, PIXLINK_FORMAT_BMP | PIXLINK_FORMAT_JPEG, 90);
          printf("snapshot %s %d\n", base, result);
          fflush(stdout);
          break;
        }
        case XCB_CLIENT_MESSAGE:
          if (((xcb_client_message_event_t*)e)->data.data32[0] == close_atom) running = 0;
          break;
        default:
          break;
      }
      /* Every event returned by xcb_poll_for_event is heap memory the caller frees. */
      free(e);
    }
    if (xcb_connection_has_error(c) || (frames > 0 && atomic_load(&g_frames) >= frames)) running = 0;
    struct timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
  /* Stream and library are shut down before disconnecting, since closing the connection destroys
     the window the library draws into. */
  CameraStop();
  CameraUnInit();
  xcb_disconnect(c);
  return 0;
}
