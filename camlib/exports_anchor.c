/* The shared object's own translation unit; the exports come from pixlink_core. */
#include "pixlink.h"
