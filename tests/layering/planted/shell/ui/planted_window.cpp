// Planted break: the shell reaching up into a subsystem's window.
#include "measure/ui/measurement_document.h"
