// Planted break: the settings tool reaching into the capture window.
#include "capture/ui/capture_view.h"
