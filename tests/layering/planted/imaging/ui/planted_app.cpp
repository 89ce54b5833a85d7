// A subsystem's Qt layer reaching into the application: the layer check must refuse it.
#include "app/main_frame.h"
