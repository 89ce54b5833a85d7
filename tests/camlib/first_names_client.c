/* A client still calling a first name: the header must warn and name the new one. */
#include "pixlink.h"

int main(void) { return CameraWaiteVsync(); }
