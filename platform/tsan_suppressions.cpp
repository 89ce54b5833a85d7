// Linked into every program and test of a ThreadSanitizer build.
//
// The picture codecs' GDAL plugin takes its two global locks in both orders
// while it registers its drivers on one thread: not ours to mend, and no
// reason for a ThreadSanitizer run to fail.
extern "C" const char* __tsan_default_suppressions() { return "deadlock:libgdal.so\n"; }
