// Planted break: two files that include each other.
#include "users/planted_circle_b.h"
