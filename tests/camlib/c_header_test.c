/* The public header compiles alone as C, and the shared object links and
 * answers, under the first names as well as the new ones. */
#include <stdio.h>

#include "pixlink.h"

static void OnPicture(void* context, uint8_t* picture) {
  (void)context;
  (void)picture;
}

int main(void) {
  int32_t width = 0, height = 0;
  uint8_t set = 0;
  PixlinkNotifyTarget target = {0, 0};
  (void)target;
  if (CameraSetSnapMode() != -4) return 1;
  if (CameraPlay() != 0) return 1;
  if (CameraGetImageSize(&width, &height) != 0) return 1;
  if (CameraSetDataWide(1) != -1) return 1;
  if (CameraSetFrameCallback(&OnPicture, &width) != 0) return 1;
  if (CameraWaitVsync() != 0 || CameraGetCurrentParameterSet(&set) != 0 || CameraGetImageData(&set) != 0) return 1;
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  if (CameraWaiteVsync() != 0 || CameraGetCurrentParameterTeam(&set) != 0 || CameraGetImageDate(&set) != 0) return 1;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  puts("pixlink.h compiles as C; libpixlink answers");
  return 0;
}
