// Row lookups against the per-pixel lookup on every CPU target, at widths
// that cut 16-, 32-, 64- and 128-byte runs anywhere in a pixel.
#include "imaging/lookup_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/support/cpu_targets.h"

namespace {

class LookupRows : public CpuTargetTest {};

TEST_P(LookupRows, GiveThePerPixelBytes) {
  // Fixed seed, so any failure repeats.
  std::mt19937 random(5);
  ChannelTable tables[3], same;
  for (auto& t : tables)
    for (auto& v : t) v = static_cast<std::uint8_t>(random());
  for (auto& v : same) v = static_cast<std::uint8_t>(random());
  struct {
    const char* name;
    const ChannelTable *blue, *green, *red;
  } sets[] = {{"three tables", &tables[0], &tables[1], &tables[2]}, {"one table", &same, &same, &same}};
  for (const auto& set : sets)
    for (int bpp : {3, 4})
      for (int width : {1, 2, 5, 6, 10, 11, 21, 22, 31, 43, 64, 65, 100, 4001}) {
        // Sixteen random bytes past the pixels stay unchanged in want, so the whole-row compare
        // catches any write beyond width × bpp.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * bpp + 16);
        for (auto& v : row) v = static_cast<std::uint8_t>(random());
        std::vector<std::uint8_t> want = row;
        for (int x = 0; x < width; ++x) {
          std::uint8_t* p = &want[static_cast<std::size_t>(x) * bpp];
          // Reference maps only bytes 0–2 of each pixel; at 4 bytes per pixel the fourth stays as
          // it was.
          p[0] = (*set.blue)[p[0]], p[1] = (*set.green)[p[1]], p[2] = (*set.red)[p[2]];
        }
        LookUpRow(row.data(), width, bpp, *set.blue, *set.green, *set.red);
        ASSERT_EQ(row, want) << set.name << ", " << bpp << " bytes per pixel, width " << width;
      }
}

OCULARIS_ON_EVERY_CPU_TARGET(LookupRows);

}  // namespace
