/* The public header compiles alone as C, and the shared object links and answers. */
#include <stdio.h>

#include "pixlink.h"

int main(void) {
  int32_t width = 0, height = 0;
  PixlinkNotifyTarget target = {0, 0};
  (void)target;
  if (CameraSetSnapMode() != -4) return 1;
  if (CameraPlay() != 0) return 1;
  if (CameraGetImageSize(&width, &height) != 0) return 1;
  if (CameraSetDataWide(1) != -1) return 1;
  puts("pixlink.h compiles as C; libpixlink answers");
  return 0;
}
