#pragma once
// Hot loops get AVX-512 and AVX2 builds beside the baseline one, picked at
// load time. Same results in every build: integer lanes, or doubles without
// contraction into fused multiply-add (the project builds with
// -ffp-contract=off and never with -ffast-math).
// ThreadSanitizer builds go without: the loader runs a clone's resolver
// before the sanitizer's runtime is up, and the instrumented resolver crashes.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define OCULARIS_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define OCULARIS_VECTOR_CLONES
#endif
