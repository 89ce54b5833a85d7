/*
 * Checks the picture pipeline piece by piece, then as a whole. The pieces are the tone and gain
 * tables, the saturation and colour matrices, white balance from channel sums, brightness, raw
 * output and dead-pixel handling. The main test runs RenderPicture and the flip helpers over
 * random frames in every mode and at both sample widths. It compares the result byte for byte with
 * Reference::Picture, a slow step-by-step rendering: field merge, dead-pixel repair, tone and
 * crop, per-mode subsampling, demosaic, optional grey conversion, gains and colour matrix, then
 * flips. The last test checks the x86 vector tone look-ups directly against the table.
 */
#include "camlib/pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "camlib/pipeline_fast.h"

namespace pixlink {
namespace {

TEST(ToneTable, GammaAndContrastCases) {
  const ToneTable identity = BuildToneTable(100, 0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(identity[i], i);
  const ToneTable steep = BuildToneTable(100, 100);
  EXPECT_EQ(steep[0], 0);
  // Contrast 100 spreads the mid-tones apart: 64 drops to 14 and 192 rises to 242, while both ends
  // stay at 0 and 255.
  EXPECT_EQ(steep[64], 14);
  EXPECT_EQ(steep[192], 242);
  EXPECT_EQ(steep[255], 255);
  // gamma 2.0: 255·(128/255)² = 64.25 → 64, then contrast 0 keeps it
  EXPECT_EQ(BuildToneTable(200, 0)[128], 64);
}

TEST(GainTable, UnityAndDouble) {
  // A gain of 64 is unity. A gain of 128 doubles and clamps: 127 gives 254, and 128 would give 256
  // but stops at 255.
  const GainTable unity = BuildGainTable(64);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(unity[i], i);
  const GainTable twice = BuildGainTable(128);
  EXPECT_EQ(twice[127], 254);
  EXPECT_EQ(twice[128], 255);
  EXPECT_EQ(twice[255], 255);
}

TEST(ColourMatrix, NeutralSaturationScalesTheBase) {
  // At saturation 128 the matrix is 128 on the diagonal with 1 in the corner. ColourMatrix(128) is
  // therefore the base matrix times 128, with a zero offset row.
  const Matrix4 s = SaturationMatrix(128);
  EXPECT_EQ(s, (Matrix4{{{128, 0, 0, 0}, {0, 128, 0, 0}, {0, 0, 128, 0}, {0, 0, 0, 1}}}));
  const Matrix4 f = ColourMatrix(128);
  EXPECT_EQ(f[0][0], 205 * 128);
  EXPECT_EQ(f[1][2], -125 * 128);
  EXPECT_EQ(f[2][1], -32 * 128);
  EXPECT_EQ(f[3], (std::array<std::int32_t, 4>{0, 0, 0, 0}));
  // Negative offsets floor: a = 255 gives u = (315·−127) >> 10 = −40.
  EXPECT_EQ(SaturationMatrix(255)[0][1], -40);
  EXPECT_EQ(SaturationMatrix(0)[1][1], 78);  // a + v = 0 + (624·128 >> 10)
}

// The base matrix's output columns sum to 128, 127 and 127: grey keeps R and
// loses under 1 % in G and B (two levels at the top of the range).
TEST(ColourMatrix, GreyThroughUnityGains) {
  PictureSettings s;
  s.gainR = s.gainG = s.gainB = BuildGainTable(64);
  // ColourMatrix(128) entries are the base times 128. An output column summing to 128 gives 128 ×
  // 128 = 16384, exactly the 1 << 14 the path shifts out, so R returns unchanged. G and B become v
  // × 127 / 128, for example 255 → 253.
  s.colour = ColourMatrix(128);
  for (int v = 0; v < 256; ++v) {
    std::uint8_t px[3] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v)};
    ApplyColour(s, px, 1);
    // Pixels are stored B, G, R, so px[2] is red.
    EXPECT_EQ(px[2], v);
    EXPECT_EQ(px[1], v * 127 / 128) << v;
    EXPECT_EQ(px[0], v * 127 / 128) << v;
    if (v <= 128) {
      EXPECT_LE(v - px[0], 1);
    }
  }
}

TEST(WhiteBalance, SumCases) {
  struct Case {
    std::uint64_t b, g, r;
    std::optional<Gains> expected;
  };
  // Gains come out as r, g, b with 64 as unity, so red at half the others' sum doubles to 128.
  // When red would need 64 × 6.4 ≈ 410, the test expects 255 for red and 39 (about 64 × 255 /
  // 409.6) for the others. A red sum of 63, or a zero green sum, yields no gains.
  const Case cases[] = {
      {640000, 640000, 320000, Gains{128, 64, 64}},
      {640000, 640000, 100000, Gains{255, 39, 39}},
      {100000, 640000, 640000, Gains{39, 39, 255}},
      {640000, 640000, 63, std::nullopt},
      {640000, 0, 640000, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = WhiteBalanceFromSums(c.b, c.g, c.r);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(got->r, c.expected->r);
      EXPECT_EQ(got->g, c.expected->g);
      EXPECT_EQ(got->b, c.expected->b);
    }
  }
}

TEST(Brightness, WholeOrCentralRegion) {
  std::vector<std::uint8_t> small(4 * 2 * 3, 200);
  // The weights 16425, 8432 and 3176 sum to 28033 out of 32768, so a uniform 200 gives 5606600 >>
  // 15 = 171.
  EXPECT_EQ(Brightness(small.data(), 4, 2), (16425 * 200 + 8432 * 200 + 3176 * 200) >> 15);
  // Wider than 640: only the central half in each direction counts.
  const std::uint32_t w = 1024, h = 8;
  // Only the central block, rows 2 to 5 and columns 256 to 767, is lit. The zero border would pull
  // the result below 85 if the whole frame counted.
  std::vector<std::uint8_t> big(w * h * 3, 0);
  for (std::uint32_t y = h / 4; y < h * 3 / 4; ++y)
    std::fill(big.begin() + (y * w + w / 4) * 3, big.begin() + (y * w + w * 3 / 4) * 3, 100);
  EXPECT_EQ(Brightness(big.data(), w, h), (16425 * 100 + 8432 * 100 + 3176 * 100) >> 15);
}

// --- The whole picture path against a plain, step-by-step reference. ---

struct Reference {
  static std::vector<std::uint8_t> Picture(std::vector<std::uint8_t> raw, const PictureSettings& s,
                                           const std::vector<DeadPixel>& dead, bool hflip, bool vflip) {
    // Uses the same tables as the fast path but simple loops over int. No stage wraps before its
    // own explicit clamp or the final narrowing to bytes.
    const ModeGeometry& m = Mode(s.mode);
    // A 16-bit sample takes two bytes and the reference reads only the first, so column offsets
    // are scaled by step.
    const std::uint32_t step = s.wide ? 2 : 1, rowBytes = m.rowLength * step;
    if (s.mode == 1) {  // field merge through a scratch copy
      std::vector<std::uint8_t> scratch = raw;
      const std::uint32_t half = m.rows / 2;
      // Output row 2j comes from first-field row roiY/2 + j, and row 2j + 1 from the second field,
      // which starts at half. Rows past the interleaved part keep the scratch copy's original
      // data.
      for (std::uint32_t j = 0; m.roiY / 2 + j < half; ++j) {
        std::copy_n(&raw[(m.roiY / 2 + j) * rowBytes], rowBytes, &scratch[2 * j * rowBytes]);
        std::copy_n(&raw[(half + m.roiY / 2 + j) * rowBytes], rowBytes, &scratch[(2 * j + 1) * rowBytes]);
      }
      raw = scratch;
    }
    // Dead pixels are repaired only in 8-bit frames. Repair happens only when both neighbours two
    // columns away, the same mosaic colour, lie inside the width. The entry at x = 2 fails x > 2
    // and stays untouched.
    if (!s.wide)
      for (const auto& [x, y] : dead)
        if (x > 2 && x + 2u < m.roiWidth)
          raw[y * m.roiWidth + x] = (raw[y * m.roiWidth + x - 2] + raw[y * m.roiWidth + x + 2]) / 2;
    std::vector<int> crop(m.roiWidth * m.roiHeight);
    for (std::uint32_t q = 0; q < m.roiHeight; ++q)
      for (std::uint32_t x = 0; x < m.roiWidth; ++x)
        crop[q * m.roiWidth + x] = s.tone[raw[(m.roiY + q) * rowBytes + (m.roiX + x) * step]];
    const std::uint32_t W = m.outWidth, H = m.outHeight;
    std::vector<int> sub(W * H);
    for (std::uint32_t i = 0; i < H; ++i)
      for (std::uint32_t k = 0; k < W; ++k) {
        const int* row = &crop[i * m.roiWidth];
        switch (s.mode) {
          case 0:
            // Mode 0 keeps columns 64 and 65, then the next pair every 12 columns, so the mosaic's
            // alternation survives: k = 4 reads 88 and k = 5 reads 89.
            sub[i * W + k] = row[(k % 2 ? 65 : 64) + 12 * (k / 2)];
            break;
          case 1:
            sub[i * W + k] = row[k];
            break;
          case 2:
            sub[i * W + k] = row[2 * k + 1];
            break;
          default: {
            const int* a = &crop[2 * i * m.roiWidth];
            const int* b = a + m.roiWidth;
            // Mode 3 adds the odd-column samples at 1 + 4k and 3 + 4k from rows 2i and 2i + 1,
            // four samples, and clamps the sum at 255.
            sub[i * W + k] = std::min(255, a[1 + 4 * k] + a[3 + 4 * k] + b[1 + 4 * k] + b[3 + 4 * k]);
          }
        }
      }
    // pic starts at zero, so colour modes keep a black one-pixel border, which the demosaic loop
    // skips.
    std::vector<int> pic(W * H * 3, 0);
    auto S = [&](int i, int j) { return sub[i * W + j]; };
    for (std::uint32_t i = 0; i < H; ++i)
      for (std::uint32_t j = 0; j < W; ++j) {
        int* o = &pic[(i * W + j) * 3];
        if (!m.colour) {
          o[0] = o[1] = o[2] = S(i, j);
          continue;
        }
        if (i == 0 || j == 0 || i == H - 1 || j == W - 1) continue;
        const int n4 = (S(i - 1, j) + S(i + 1, j) + S(i, j - 1) + S(i, j + 1)) / 4;
        const int d4 = (S(i - 1, j - 1) + S(i - 1, j + 1) + S(i + 1, j - 1) + S(i + 1, j + 1)) / 4;
        const int gg = (S(i, j) + S(i - 1, j + 1)) / 2;
        // Odd-row odd-column and even-row even-column sites are green: they average the centre
        // with the upper-right diagonal and take the others from the horizontal or vertical
        // neighbours. An odd row with an even column is a blue site, and an even row with an odd
        // column is a red site. Each fills the missing colours from its four edge and four corner
        // neighbours.
        if (i % 2 == 1 && j % 2 == 1) {
          o[0] = (S(i, j - 1) + S(i, j + 1)) / 2, o[1] = gg, o[2] = (S(i - 1, j) + S(i + 1, j)) / 2;
        } else if (i % 2 == 1) {
          o[0] = S(i, j), o[1] = n4, o[2] = d4;
        } else if (j % 2 == 1) {
          o[0] = d4, o[1] = n4, o[2] = S(i, j);
        } else {
          o[0] = (S(i - 1, j) + S(i + 1, j)) / 2, o[1] = gg, o[2] = (S(i, j - 1) + S(i, j + 1)) / 2;
        }
      }
    for (std::uint32_t p = 0; s.monochrome && p < W * H; ++p) {
      int* o = &pic[p * 3];
      // Grey conversion runs before the gains and adds 16. White 255 gives (28033 × 255) >> 15 =
      // 218, then 234, and the black border becomes 16.
      o[0] = o[1] = o[2] = ((8432 * o[2] + 16425 * o[1] + 3176 * o[0]) >> 15) + 16;
    }
    for (std::uint32_t p = 0; m.colour && p < W * H; ++p) {
      int* o = &pic[p * 3];
      // Each gain table is indexed by its own channel's value. Without colour correction the
      // gained values are stored unchanged.
      const int r = s.gainR[o[2]], g = s.gainG[o[1]], b = s.gainB[o[0]];
      if (!s.colourCorrection) {
        o[0] = b, o[1] = g, o[2] = r;
        continue;
      }
      int out[3];
      for (int c = 0; c < 3; ++c) {
        const std::int64_t v = std::int64_t{r} * s.colour[0][c] + std::int64_t{g} * s.colour[1][c] +
                               std::int64_t{b} * s.colour[2][c] + s.colour[3][c];
        // Matrix rows take R, G, B and the offset; column c yields output R, G or B. 4194304 is
        // 256 << 14, so any sum that would shift to 256 or more saturates at 255, and negatives go
        // to 0.
        out[c] = v >= 4194304 ? 255 : v < 0 ? 0 : static_cast<int>(v >> 14);
      }
      o[0] = out[2], o[1] = out[1], o[2] = out[0];
    }
    std::vector<std::uint8_t> bytes(pic.begin(), pic.end());
    // The horizontal flip swaps whole 3-byte pixels across the row; the vertical flip then swaps
    // whole rows.
    if (hflip)
      for (std::uint32_t i = 0; i < H; ++i)
        for (std::uint32_t j = 0; j < W / 2; ++j)
          std::swap_ranges(&bytes[(i * W + j) * 3], &bytes[(i * W + j) * 3 + 3], &bytes[(i * W + W - 1 - j) * 3]);
    if (vflip)
      for (std::uint32_t i = 0; i < H / 2; ++i)
        std::swap_ranges(&bytes[i * W * 3], &bytes[(i + 1) * W * 3], &bytes[(H - 1 - i) * W * 3]);
    return bytes;
  }
};

TEST(RenderPicture, MatchesTheStepByStepReference) {
  struct Case {
    int mode;
    bool wide, mono, colourCorrection, hflip, vflip;
    int saturation;
  };
  // Saturation 0, 40 and 255 push the matrix to its extremes; at 128 the matrix
  // shares a power-of-two factor, which the vector path may exploit.
  const Case cases[] = {
      {0, false, false, true, false, false, 150}, {0, false, false, true, false, false, 0},
      {0, false, false, true, false, false, 255}, {0, false, true, true, true, false, 128},
      {0, false, false, false, false, true, 128}, {0, true, false, true, true, true, 40},
      {0, true, true, false, false, false, 128},  {1, false, false, true, false, false, 150},
      {1, false, false, true, false, false, 128}, {1, true, false, true, false, false, 128},
      {0, false, false, true, true, false, 128},  {1, true, true, true, true, true, 128},
      {2, false, false, true, false, false, 128}, {2, true, true, true, true, false, 128},
      {3, false, false, true, false, true, 128},  {3, true, true, true, false, false, 128},
  };
  // A fixed seed makes each case's frame repeatable, so a reported byte offset can be reproduced.
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.wide ? " 16-bit" : " 8-bit") + (c.mono ? " mono" : "") +
                 (c.colourCorrection ? " cc" : ""));
    const ModeGeometry& m = Mode(c.mode);
    std::vector<std::uint8_t> raw(m.rowLength * m.rows * (c.wide ? 2 : 1));
    // Low values so that mode 3 sums both clamp and do not.
    for (auto& b : raw) b = static_cast<std::uint8_t>(random() % (c.mode == 3 ? 90 : 256));
    PictureSettings s;
    s.mode = c.mode;
    s.wide = c.wide;
    s.monochrome = c.mono;
    s.colourCorrection = c.colourCorrection;
    s.tone = BuildToneTable(80, 30);
    s.gainR = BuildGainTable(74);
    s.gainG = BuildGainTable(64);
    s.gainB = BuildGainTable(96);
    s.gains[0] = 74, s.gains[1] = 64, s.gains[2] = 96;  // lets the vector path run where it exists
    s.colour = ColourMatrix(c.saturation);
    // The list includes column 2, which the edge rule skips, and column 2045, near the right edge.
    const std::vector<DeadPixel> dead = {{100, 10}, {2, 20}, {2045, 30}, {517, 200}};
    const auto expected = Reference::Picture(raw, s, dead, c.hflip, c.vflip);

    // The 0xEE fill makes any byte the render leaves unwritten differ from the reference, whose
    // border is 0.
    std::vector<std::uint8_t> picture(m.outWidth * m.outHeight * 3, 0xEE);
    const RawFrame frame(raw.data(), m, c.wide, c.mode == 1);
    // Repair works on the raw frame in place, before rendering, in the same order as the
    // reference; both skip it for 16-bit frames.
    if (!c.wide) CorrectDeadPixels(frame, m.roiWidth, dead);
    RenderPicture(frame, s, true, picture.data());
    if (c.hflip) MirrorRows(picture.data(), m.outWidth, m.outHeight);
    if (c.vflip) ReverseRowOrder(picture.data(), m.outWidth * 3, m.outHeight);
    const auto mismatch = std::mismatch(picture.begin(), picture.end(), expected.begin());
    EXPECT_TRUE(mismatch.first == picture.end()) << "first difference at byte " << (mismatch.first - picture.begin());
  }
}

TEST(RenderPicture, MonochromeWhiteAndModeThreeClamp) {
  PictureSettings s;
  s.tone = BuildToneTable(100, 0);
  s.gainR = s.gainG = s.gainB = BuildGainTable(64);
  s.colour = ColourMatrix(128);
  s.monochrome = true;
  s.mode = 0;
  const ModeGeometry& m0 = Mode(0);
  std::vector<std::uint8_t> raw(m0.rowLength * m0.rows, 255), picture(m0.outWidth * m0.outHeight * 3);
  RenderPicture(RawFrame(raw.data(), m0, false, false), s, false, picture.data());
  // Grey white comes out as 218 + 16 = 234, as in the reference's conversion.
  EXPECT_EQ(picture[(5 * m0.outWidth + 5) * 3], 234);
  EXPECT_EQ(picture[0], 16);  // the black ring turns grey 16

  s.mode = 3;
  s.monochrome = false;
  const ModeGeometry& m3 = Mode(3);
  raw.assign(m3.rowLength * m3.rows, 100);
  picture.assign(m3.outWidth * m3.outHeight * 3, 0);
  // With 100 everywhere, each mode 3 sum is 400 and clamps to 255. Finding 255 in the first and
  // last bytes shows mode 3 renders grey with no border, since the reference leaves a border only
  // in colour modes.
  RenderPicture(RawFrame(raw.data(), m3, false, false), s, true, picture.data());
  EXPECT_EQ(picture[0], 255);
  EXPECT_EQ(picture[picture.size() - 1], 255);
}

TEST(RawOutput, SampleFormatsSizesAndSums) {
  EXPECT_EQ(RawOutputBytes(1, false), 2048u * 1536u);
  EXPECT_EQ(RawOutputBytes(0, true), 320u * 240u * 2u);
  EXPECT_EQ(RawOutputBytes(3, true), 512u * 384u * 2u);

  // 16-bit: first byte bits 11..4, second byte's low nibble bits 3..0 → left-aligned word.
  const ModeGeometry& m0 = Mode(0);
  std::vector<std::uint8_t> raw(m0.rowLength * m0.rows * 2, 0);
  raw[2 * 64] = 0xAB;
  raw[2 * 64 + 1] = 0xFC;  // high nibble ignored
  std::vector<std::uint8_t> out(RawOutputBytes(0, true));
  RawOutput(RawFrame(raw.data(), m0, true, false), 0, true, out.data());
  // 0xAB and the low nibble 0xC form 0xABC, left-aligned to 0xABC0 and written low byte first.
  EXPECT_EQ(out[0], 0xC0);
  EXPECT_EQ(out[1], 0xAB);

  // Mode 3, 16-bit: 16 samples of 0xFFF0 clamp at 65520; 8-bit: four samples of 100 clamp at 255.
  const ModeGeometry& m3 = Mode(3);
  // With every byte 0xFF, each sample is 0xFFF0, so the sum stops at 65520, the largest
  // left-aligned 12-bit value.
  raw.assign(m3.rowLength * m3.rows * 2, 0xFF);
  out.assign(RawOutputBytes(3, true), 0);
  RawOutput(RawFrame(raw.data(), m3, true, true), 3, true, out.data());
  EXPECT_EQ(out[0] | (out[1] << 8), 65520);
  raw.assign(m3.rowLength * m3.rows, 100);
  out.assign(RawOutputBytes(3, false), 0);
  RawOutput(RawFrame(raw.data(), m3, false, true), 3, false, out.data());
  EXPECT_EQ(out[0], 255);

  // Mode 1, 8-bit: the merge interleaves the two fields from row 36 of each.
  const ModeGeometry& m1 = Mode(1);
  raw.assign(m1.rowLength * m1.rows, 0);
  // r % 251 puts a marker below 256 in each row's first byte, so an output row shows which raw row
  // it came from.
  for (std::uint32_t r = 0; r < m1.rows; ++r) raw[r * m1.rowLength] = static_cast<std::uint8_t>(r % 251);
  out.assign(RawOutputBytes(1, false), 0);
  RawOutput(RawFrame(raw.data(), m1, false, true), 1, false, out.data());
  // Output row 0 = merged row 72 = first field row 36 + 36.
  EXPECT_EQ(out[0], 72 % 251);
  // The next output row comes from the second field, which starts at raw row 855.
  EXPECT_EQ(out[2048], (855 + 72) % 251);
}

TEST(DeadPixels, DetectionFindsHotSamplesAboveTheFiftiethBrightest) {
  const ModeGeometry& m = Mode(0);
  std::vector<std::uint8_t> raw(m.rowLength * m.rows, 40);
  // 60 samples at 200 set the threshold at 200; the three hot ones above it are listed.
  for (int k = 0; k < 60; ++k) raw[(10 + k) * m.rowLength + 500] = 200;
  raw[5 * m.rowLength + 7] = 255;
  raw[100 * m.rowLength + 1000] = 250;
  raw[200 * m.rowLength + 2040] = 230;
  raw[1 * m.rowLength + 50] = 255;  // row 1 is outside the scanned rows
  const RawFrame frame(raw.data(), m, false, false);
  const auto found = DetectDeadPixels(frame, m.roiWidth, m.roiHeight);
  EXPECT_EQ(found, (std::vector<DeadPixel>{{7, 5}, {1000, 100}, {2040, 200}}));
  CorrectDeadPixels(frame, m.roiWidth, found);
  // Correction replaces the hot sample with the mean of its neighbours two columns away, both 40
  // here.
  EXPECT_EQ(raw[100 * m.rowLength + 1000], 40);
}

}  // namespace
}  // namespace pixlink

// Both vector tone look-ups against the table, every sample value, both widths;
// the picture test above only reaches the one this processor prefers.
TEST(ToneLookUp, VectorFormsMatchTheTable) {
#if defined(__x86_64__) || defined(__i386__)
  using namespace pixlink;
  ToneTable tone{};
  // 167 is odd, so i × 167 + 13 modulo 256 reaches each value once, and a look-up from the wrong
  // index always gives a different value.
  for (int i = 0; i < 256; ++i) tone[i] = static_cast<std::uint8_t>((i * 167 + 13) % 256);  // a permutation
  constexpr std::uint32_t n = 512 + 7;                                                      // the tail is the caller's
  // Twice n covers the 16-bit case, plus 64 spare bytes past the last sample.
  std::vector<std::uint8_t> in(2 * n + 64);
  for (std::size_t k = 0; k < in.size(); ++k) in[k] = static_cast<std::uint8_t>(k * 89 + k / 256);
  using Form = std::uint32_t (*)(const std::uint8_t*, std::uint32_t, bool, const std::uint8_t*, std::uint16_t*);
  // A form is called only where the processor supports it; otherwise it is null and skipped.
  const std::pair<const char*, Form> forms[] = {{"avx2", __builtin_cpu_supports("avx2") ? &ToneRowWideAvx2 : nullptr},
                                                {"avx512", ToneVectorAvailable() ? &ToneRowWideVector : nullptr}};
  for (const auto& [name, form] : forms) {
    if (form == nullptr) continue;
    for (const bool wide : {false, true}) {
      SCOPED_TRACE(std::string(name) + (wide ? " 16-bit" : " 8-bit"));
      std::vector<std::uint16_t> out(n, 0xFFFF);
      // Each form handles whole groups, 512 of the 519 samples, and leaves the 7-sample tail to
      // its caller.
      const std::uint32_t done = form(in.data(), n, wide, tone.data(), out.data());
      EXPECT_EQ(done, 512u);
      // A 16-bit sample is looked up by its first byte, in[2x].
      for (std::uint32_t x = 0; x < done; ++x) ASSERT_EQ(out[x], tone[in[wide ? 2 * x : x]]) << "sample " << x;
      // out[512] still at 0xFFFF shows the form wrote nothing past the count it returned.
      EXPECT_EQ(out[done], 0xFFFF);
    }
  }
#else
  GTEST_SKIP() << "no vector forms here";
#endif
}
