// Planted break: two files that include each other.
#include "planted_circle_a.h"
