// The platform layer reaching up into a subsystem: the layer check must refuse it.
#include "imaging/raster_image.h"
