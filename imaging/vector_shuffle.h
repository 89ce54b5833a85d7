#pragma once
// Lane shuffles of GCC vector types with GCC's meaning (indices modulo the
// lane count, or twice it for two sources; the mask may be computed at run
// time). Clang, which builds the fuzz targets, has no such builtin: there
// the same is written out lane by lane.
#if defined(__clang__)
#include <cstddef>

// Wide vectors passed by value change the calling convention between builds
// with and without AVX-512; these are inline, file-local helpers, so the
// including file takes clang's warning about it off.
#pragma clang diagnostic ignored "-Wpsabi"

template <class V, class M>
inline V ShuffleLanes(const V& v, const M& mask) {
  constexpr std::size_t n = sizeof(V) / sizeof(v[0]);
  V r;
  for (std::size_t i = 0; i < n; ++i) r[i] = v[static_cast<std::size_t>(mask[i]) % n];
  return r;
}

template <class V, class M>
inline V ShuffleLanes(const V& a, const V& b, const M& mask) {
  constexpr std::size_t n = sizeof(V) / sizeof(a[0]);
  V r;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(mask[i]) % (2 * n);
    r[i] = k < n ? a[k] : b[k - n];
  }
  return r;
}
#define OCULARIS_SHUFFLE ShuffleLanes
#else
#define OCULARIS_SHUFFLE __builtin_shuffle
#endif
