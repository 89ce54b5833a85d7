// The recursive Gaussian against a plain transcription of the filter: rows,
// quarter turn clockwise, rows with the vertical radius, quarter turn back.
// Sizes cross the kernel's strips (8 rows, 64 bytes), the 16-byte blocks of
// the row transpose and the blocks of positions; every CPU target's build.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/filters.h"
#include "imaging/geometry_operations.h"
#include "reference_gauss.h"
#include "test_images.h"
#include "tests/support/cpu_targets.h"

namespace {

// Every byte 0 or 255: the sharpest edges, so results overshoot both ends.
RasterImage BinaryImage(int w, int h, int bits, unsigned seed) {
  RasterImage img = RandomImage(w, h, bits, seed, false);
  for (std::size_t i = 0; i < img.ByteSize(); ++i) img.Pixels()[i] = img.Pixels()[i] & 1 ? 255 : 0;
  return img;
}

class RecursiveGaussian : public CpuTargetTest {};

}  // namespace

TEST_P(RecursiveGaussian, MatchesPlainFilterAcrossStripsAndBlocks) {
  // Lengths around 4 (the first positions), 36/37 (one block of 32 after
  // them) and several blocks; rows of whole 64-byte strips (64 × 3 bytes) and
  // rows ending inside one (21 × 3 = 63, 21 × 4 = 84 bytes), rows of 16-byte
  // blocks and a few bytes more (6 × 3 = 18); heights off the 8-row strips.
  const Size2 sizes[] = {{4, 4},  {5, 6},  {69, 3}, {3, 69},   {36, 11}, {11, 37},
                         {64, 9}, {21, 9}, {6, 17}, {150, 70}, {33, 141}};
  struct Radii {
    int h, v;
  };
  const Radii radii[] = {{0, 0}, {2, 2}, {5, 5}, {32, 32}, {3, 20}};
  for (const Size2 s : sizes)
    for (const int bits : {24, 32})
      for (const bool binary : {false, true}) {
        // 32 bits with random alpha: the colours must not depend on it and alpha stays.
        const unsigned seed = s.w * 1000 + s.h * 10 + bits + binary;
        const RasterImage src = binary ? BinaryImage(s.w, s.h, bits, seed) : RandomImage(s.w, s.h, bits, seed, false);
        for (const Radii r : radii) {
          RasterImage img = src;
          RunPixelProcess(*MakeRecursiveGaussian(r.h, r.v), img, nullptr);
          EXPECT_TRUE(SamePixels(img, PlainGauss(src, r.h, r.v)))
              << s.w << "x" << s.h << "x" << bits << (binary ? " binary" : "") << " radii " << r.h << "," << r.v;
        }
      }
}

TEST(RecursiveGaussianProgress, RisesToHundred) {
  struct Sink : ProgressSink {
    void Reset() override {}
    void SetPercent(int p) override { seen.push_back(p); }
    std::vector<int> seen;
  } sink;
  RasterImage img = RandomImage(40, 9, 24, 3);
  RunPixelProcess(*MakeRecursiveGaussian(5, 5), img, &sink);
  ASSERT_FALSE(sink.seen.empty());
  EXPECT_TRUE(std::is_sorted(sink.seen.begin(), sink.seen.end()));
  EXPECT_EQ(sink.seen.back(), 100);
}

OCULARIS_ON_EVERY_CPU_TARGET(RecursiveGaussian);
