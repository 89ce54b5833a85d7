// A subsystem's Qt layer reaching up to the application object: the layer check must refuse it.
#include "app/application.h"
