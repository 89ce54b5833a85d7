#pragma once
// Division of a window sum by a fixed window size with one multiply and a
// shift, exact over the sums a window of 8-bit values can reach.

#include <cstdint>

struct WindowDivisor {
  // For divisor d ≥ 1: floor(s / d) == (s × magic) >> 32 for every
  // 0 ≤ s ≤ 255 × d while 255 × d × d < 2^32 (the rounding error of magic
  // times s then stays below 1 / d); the tests check it for every sum.
  explicit WindowDivisor(std::uint32_t d) : magic((1ull << 32) / d + 1), exact(255ull * d * d < (1ull << 32)) {}
  std::uint32_t Divide(std::uint32_t s) const { return static_cast<std::uint32_t>((s * magic) >> 32); }
  std::uint64_t magic;
  bool exact;
};
