/* Starts the camera library on the device and settings file the environment
 * names, as a host program does: exit 0 when CameraInit succeeds, 1 (with
 * its status on standard error) when it does not. With --uninit it also shuts
 * the camera down, which saves the parameter set; without, it leaves at once,
 * so that only the start-up is measured. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pixlink.h"

int main(int argc, char** argv) {
  const int uninit = argc > 1 && strcmp(argv[1], "--uninit") == 0;
  const int32_t status = CameraInit(NULL, 0, 0, NULL);
  if (status != 1) {
    fprintf(stderr, "camera_probe: CameraInit returned %d\n", (int)status);
    return 1;
  }
  if (!uninit) {
    fflush(stdout);
    _Exit(0); /* no library teardown: it would save the settings */
  }
  const int32_t down = CameraUnInit();
  if (down != 1) {
    fprintf(stderr, "camera_probe: CameraUnInit returned %d\n", (int)down);
    return 1;
  }
  return 0;
}
