/*
 * Turns raw sensor frames into packed 24-bit B, G, R pictures, and supplies the tables and
 * statistics that control the look. RawFrame maps row numbers onto the read buffer, optionally
 * interleaving two half-frames. SampleRow tones and subsamples one row of a mode's region. Colour
 * modes then demosaic a GRBG pattern over a ring of three sampled rows, sending each pixel through
 * an Emitter that applies nothing, per-channel gain tables or gain-folded matrix lookups; grey
 * modes copy each toned sample to all three channels. AVX2 and AVX-512 paths take over inner loops
 * where the CPU and the values allow, and the scalar code finishes the columns they leave.
 */
#include "camlib/pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "camlib/pipeline_fast.h"

namespace pixlink {
namespace {

// One entry per mode; Mode(n) returns entry n, so callers pass 0..kModeCount-1.
constexpr ModeGeometry kModes[kModeCount] = {
    {312, 2048, 2048, 240, 0, 0, 320, 240, 343, true},
    {1710, 2048, 2048, 1536, 0, 72, 2048, 1536, 886, true},
    {855, 2048, 2048, 768, 0, 72, 1024, 768, 886, false},
    {855, 2048, 2048, 768, 0, 72, 512, 384, 886, false},
};

// Fixed-point colour matrix; ColourMatrix multiplies it by the saturation matrix.
constexpr std::int32_t kBaseMatrix[4][4] = {
    {205, -63, -34, 0},
    {-65, 222, -125, 0},
    {-12, -32, 286, 0},
    {0, 0, 0, 0},
};

// Weights sum to 28033, so white 255 gives (28033 * 255 >> 15) + 16 = 234 and black gives 16: the
// result stays within 16..234.
inline std::uint8_t Grey(int r, int g, int b) {
  return static_cast<std::uint8_t>(((8432 * r + 16425 * g + 3176 * b) >> 15) + 16);
}

// Input has 14 fractional bits: 100 << 14 gives 100, negatives give 0 and anything past 255 << 14
// gives 255.
inline std::uint8_t FixedToByte(std::int32_t v) {
  if (v < 0) return 0;
  v >>= 14;
  return static_cast<std::uint8_t>(v > 255 ? 255 : v);
}

// Colour step with the gain tables folded into the matrix rows.
struct ColourLuts {
  std::int32_t r[256][4], g[256][4], b[256][4];
  std::int32_t constant[4];
};

void BuildColourLuts(const PictureSettings& s, ColourLuts& l) {
  for (int v = 0; v < 256; ++v) {
    for (int c = 0; c < 4; ++c) {
      l.r[v][c] = s.gainR[v] * s.colour[0][c];
      l.g[v][c] = s.gainG[v] * s.colour[1][c];
      l.b[v][c] = s.gainB[v] * s.colour[2][c];
    }
  }
  for (int c = 0; c < 4; ++c) l.constant[c] = s.colour[3][c];
}

enum class Colour { kNone, kGains, kMatrix };

template <bool kMono, Colour kColour>
struct Emitter {
  const PictureSettings* s;
  const ColourLuts* luts;
  inline void operator()(int b, int g, int r, std::uint8_t* o) const {
    if constexpr (kMono) b = g = r = Grey(r, g, b);
    if constexpr (kColour == Colour::kNone) {
      o[0] = static_cast<std::uint8_t>(b);
      o[1] = static_cast<std::uint8_t>(g);
      o[2] = static_cast<std::uint8_t>(r);
    } else if constexpr (kColour == Colour::kGains) {
      o[0] = s->gainB[b];
      o[1] = s->gainG[g];
      o[2] = s->gainR[r];
    } else {
      const std::int32_t* lr = luts->r[r];
      const std::int32_t* lg = luts->g[g];
      const std::int32_t* lb = luts->b[b];
      o[0] = FixedToByte(lr[2] + lg[2] + lb[2] + luts->constant[2]);
      o[1] = FixedToByte(lr[1] + lg[1] + lb[1] + luts->constant[1]);
      o[2] = FixedToByte(lr[0] + lg[0] + lb[0] + luts->constant[0]);
    }
  }
};

// Toned, subsampled samples of output row i (Process steps 3 and 4).
void SampleRow(const RawFrame& f, const ModeGeometry& m, int mode, bool wide, const ToneTable& tone, std::uint32_t i,
               std::uint8_t* out) {
  // In wide mode each sample spans two bytes and only the first byte of each is toned.
  const std::uint32_t step = wide ? 2 : 1;
  const std::uint8_t* t = tone.data();
  switch (mode) {
    case 0: {
      const std::uint8_t* src = f.Row(m.roiY + i) + m.roiX * step;
      // Writes 320 samples as adjacent pairs at columns 64 + 12k and 65 + 12k, so neighbouring
      // output samples keep the sensor's alternating colours.
      for (std::uint32_t k = 0; k < 160; ++k) {
        out[2 * k] = t[src[(64 + 12 * k) * step]];
        out[2 * k + 1] = t[src[(65 + 12 * k) * step]];
      }
      break;
    }
    case 1: {
      const std::uint8_t* src = f.Row(m.roiY + i) + m.roiX * step;
      if (step == 1) {
        for (std::uint32_t x = 0; x < m.roiWidth; ++x) out[x] = t[src[x]];
      } else {
        for (std::uint32_t x = 0; x < m.roiWidth; ++x) out[x] = t[src[2 * x]];
      }
      break;
    }
    case 2: {
      const std::uint8_t* src = f.Row(m.roiY + i) + m.roiX * step;
      // Keeps only the odd columns 2k + 1 of the region, halving its width.
      for (std::uint32_t k = 0; k < m.outWidth; ++k) out[k] = t[src[(2 * k + 1) * step]];
      break;
    }
    default: {
      // Each output row reads two sensor rows, 2i and 2i + 1, halving the height as well.
      const std::uint8_t* a = f.Row(m.roiY + 2 * i) + m.roiX * step;
      const std::uint8_t* b = f.Row(m.roiY + 2 * i + 1) + m.roiX * step;
      for (std::uint32_t k = 0; k < m.outWidth; ++k) {
        const int sum =
            t[a[(1 + 4 * k) * step]] + t[a[(3 + 4 * k) * step]] + t[b[(1 + 4 * k) * step]] + t[b[(3 + 4 * k) * step]];
        // Four toned samples are summed and capped, so four samples of 80 already give 255.
        out[k] = static_cast<std::uint8_t>(std::min(sum, 255));
      }
      break;
    }
  }
}

// GRBG reconstruction of one inner row; u, c, d are the rows above, at and below.
template <class Sample, class Emit>
inline void DemosaicRow(const Sample* u, const Sample* c, const Sample* d, std::uint32_t w, bool oddRow,
                        std::uint8_t* o, const Emit& emit, std::uint32_t from) {
  std::uint32_t j = from;
  if (oddRow) {  // B G B G…: odd columns G, even columns B
    for (; j + 1 < w; ++j) {
      if (j & 1) {
        emit((c[j - 1] + c[j + 1]) / 2, (c[j] + u[j + 1]) / 2, (u[j] + d[j]) / 2, o + 3 * j);
      } else {
        emit(c[j], (u[j] + d[j] + c[j - 1] + c[j + 1]) / 4, (u[j - 1] + u[j + 1] + d[j - 1] + d[j + 1]) / 4, o + 3 * j);
      }
    }
  } else {  // G R G R…: odd columns R, even columns G
    for (; j + 1 < w; ++j) {
      if (j & 1) {
        emit((u[j - 1] + u[j + 1] + d[j - 1] + d[j + 1]) / 4, (u[j] + d[j] + c[j - 1] + c[j + 1]) / 4, c[j], o + 3 * j);
      } else {
        emit((u[j] + d[j]) / 2, (c[j] + u[j + 1]) / 2, (c[j - 1] + c[j + 1]) / 2, o + 3 * j);
      }
    }
  }
}

// Toned samples of output row i widened to 16 bits, for the vector path.
void SampleRowWide(const RawFrame& f, const ModeGeometry& m, int mode, bool wide, const ToneTable& tone,
                   std::uint32_t i, std::uint8_t* scratch, std::uint16_t* out) {
  // Only mode 1 takes the vector tone path; the other modes sample in scalar code into scratch and
  // then widen.
  if (mode == 1) {
    const std::uint32_t step = wide ? 2 : 1;
    const std::uint8_t* src = f.Row(m.roiY + i) + m.roiX * step;
    const std::uint8_t* t = tone.data();
    static const bool avx512 = ToneVectorAvailable();
    // The vector path runs only where AVX2 is present.
    const std::uint32_t done =
        avx512 ? ToneRowWideVector(src, m.roiWidth, wide, t, out) : ToneRowWideAvx2(src, m.roiWidth, wide, t, out);
    // The vector routine returns how many samples it did; the scalar loop toned the rest.
    for (std::uint32_t x = done; x < m.roiWidth; ++x) out[x] = t[src[step * x]];
    return;
  }
  SampleRow(f, m, mode, wide, tone, i, scratch);
  WidenRow(scratch, m.outWidth, out);
}

// The picture is built with a ring of three sampled rows: row i + 1 is sampled into the slot that
// held row i - 2, so each row is sampled once. Example: at i = 2, slot 0 (row 0) is overwritten
// with row 3 while slots 1 and 2 hold rows 1 and 2.
template <class Emit>
void RenderColour(const RawFrame& f, const PictureSettings& s, std::uint8_t* picture, const Emit& emit,
                  const FastColourInput* fast = nullptr) {
  const ModeGeometry& m = Mode(s.mode);
  const std::uint32_t w = m.outWidth, h = m.outHeight, stride = 3 * w;
  std::uint8_t ring[3];
  // The border colour is whatever the emitter makes of 0, 0, 0; with a mono emitter and no colour
  // step that is 16, 16, 16, not black.
  emit(0, 0, 0, ring);  // the outer ring is black before the later steps
  auto fillRing = [&](std::uint8_t* p, std::uint32_t n) {
    for (std::uint32_t k = 0; k < n; ++k) std::memcpy(p + 3 * k, ring, 3);
  };
  // Below three rows or columns there is no inner pixel to demosaic, so the whole picture is
  // border.
  if (h < 3 || w < 3) {
    fillRing(picture, w * h);
    return;
  }
  // Rows padded so that vector loads may run past their end.
  const std::size_t padded = w + 32;
  fillRing(picture, w);
  if (fast) {
    // The vector path reads three rows of samples widened to 16 bits, each toned and widened once.
    std::vector<std::uint16_t> rows(3 * padded, 0);
    std::vector<std::uint8_t> scratch(padded, 0);
    std::uint16_t* slot[3] = {rows.data(), rows.data() + padded, rows.data() + 2 * padded};
    SampleRowWide(f, m, s.mode, s.wide, s.tone, 0, scratch.data(), slot[0]);
    SampleRowWide(f, m, s.mode, s.wide, s.tone, 1, scratch.data(), slot[1]);
    for (std::uint32_t i = 1; i + 1 < h; ++i) {
      const std::uint16_t* up = slot[(i - 1) % 3];
      const std::uint16_t* cur = slot[i % 3];
      std::uint16_t* down = slot[(i + 1) % 3];
      SampleRowWide(f, m, s.mode, s.wide, s.tone, i + 1, scratch.data(), down);
      std::uint8_t* o = picture + i * stride;
      std::memcpy(o, ring, 3);
      // The vector routine returns the first column it did not do, and DemosaicRow completes the
      // row from there.
      const std::uint32_t from = FastColourRow(up, cur, down, w, (i & 1) != 0, o, *fast);
      // Odd picture rows carry the B, G phase of the pattern, even rows the G, R phase.
      DemosaicRow(up, cur, down, w, (i & 1) != 0, o, emit, from);
      std::memcpy(o + 3 * (w - 1), ring, 3);
    }
  } else {
    std::vector<std::uint8_t> rows(3 * padded, 0);
    std::uint8_t* slot[3] = {rows.data(), rows.data() + padded, rows.data() + 2 * padded};
    SampleRow(f, m, s.mode, s.wide, s.tone, 0, slot[0]);
    SampleRow(f, m, s.mode, s.wide, s.tone, 1, slot[1]);
    for (std::uint32_t i = 1; i + 1 < h; ++i) {
      const std::uint8_t* up = slot[(i - 1) % 3];
      const std::uint8_t* cur = slot[i % 3];
      std::uint8_t* down = slot[(i + 1) % 3];
      SampleRow(f, m, s.mode, s.wide, s.tone, i + 1, down);
      std::uint8_t* o = picture + i * stride;
      std::memcpy(o, ring, 3);
      DemosaicRow(up, cur, down, w, (i & 1) != 0, o, emit, 1);
      std::memcpy(o + 3 * (w - 1), ring, 3);
    }
  }
  // The last row is border; the loop never writes it.
  fillRing(picture + (h - 1) * stride, w);
}

// For modes without colour: each toned sample becomes a grey pixel, with Grey applied when
// monochrome is set and no gains or matrix at all.
void RenderGrey(const RawFrame& f, const PictureSettings& s, std::uint8_t* picture) {
  const ModeGeometry& m = Mode(s.mode);
  std::vector<std::uint8_t> row(m.outWidth);
  for (std::uint32_t i = 0; i < m.outHeight; ++i) {
    SampleRow(f, m, s.mode, s.wide, s.tone, i, row.data());
    std::uint8_t* o = picture + static_cast<std::size_t>(i) * 3 * m.outWidth;
    for (std::uint32_t x = 0; x < m.outWidth; ++x) {
      const std::uint8_t v = s.monochrome ? Grey(row[x], row[x], row[x]) : row[x];
      o[3 * x] = o[3 * x + 1] = o[3 * x + 2] = v;
    }
  }
}

template <bool kMono>
void RenderColourFor(const RawFrame& f, const PictureSettings& s, bool applyColour, std::uint8_t* picture) {
  // Without applyColour no colour step is made here; ApplyColour can apply it to the finished
  // picture.
  if (!applyColour) {
    RenderColour(f, s, picture, Emitter<kMono, Colour::kNone>{&s, nullptr});
  } else if (!s.colourCorrection) {
    RenderColour(f, s, picture, Emitter<kMono, Colour::kGains>{&s, nullptr});
  } else {
    // The lookup tables are rebuilt for each picture from the current settings.
    auto luts = std::make_unique<ColourLuts>();
    BuildColourLuts(s, *luts);
    FastColourInput fast{{s.gains[0], s.gains[1], s.gains[2]}, {}};
    for (int row = 0; row < 4; ++row)
      for (int c = 0; c < 4; ++c) fast.matrix[row][c] = s.colour[row][c];
    // The vector path is used only for colour output and only when FastColourAvailable accepts the
    // gains and matrix.
    const bool vector = !kMono && FastColourAvailable(fast);
    RenderColour(f, s, picture, Emitter<kMono, Colour::kMatrix>{&s, luts.get()}, vector ? &fast : nullptr);
  }
}

}  // namespace

const ModeGeometry& Mode(int mode) { return kModes[mode]; }

// AVX2 support is checked once per process. Gains must lie in 0..255 and each of the nine matrix
// entries, shifted right by 7, must fit a signed 16-bit value: an entry of 5000000 gives 39062 and
// forces the scalar path. The constant row is not checked.
bool FastColourAvailable(const FastColourInput& in) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
#else
  const bool avx2 = false;
#endif
  if (!avx2) return false;
  for (int c = 0; c < 3; ++c)
    if (in.gain[c] < 0 || in.gain[c] > 255) return false;
  // The high parts must fit 16 bits.
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < 3; ++c)
      if ((in.matrix[row][c] >> 7) < -32768 || (in.matrix[row][c] >> 7) > 32767) return false;
  return true;
}

bool ToneVectorAvailable() {
#if defined(__x86_64__) || defined(__i386__)
  // The wide tone routine needs both AVX-512 foundation and byte-word instructions.
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
  return false;
#endif
}

ToneTable BuildToneTable(int gamma, int contrast) {
  ToneTable t{};
  // Gamma is in hundredths of the power, so 100 leaves the curve straight.
  const double power = gamma * 0.01;
  for (int i = 0; i < 256; ++i) {
    const double g = 255.0 * std::pow(i / 255.0, power);
    int v = std::clamp(static_cast<int>(g), 0, 255);
    // Contrast moves a value away from 128 by its distance times contrast / 128: a base value of
    // 192 with contrast 64 gives d = 32 and 224, 64 gives 32, and contrast 0 changes nothing.
    const int d = std::abs(128 - v) * contrast / 128;
    v = v >= 128 ? std::min(v + d, 255) : std::max(v - d, 0);
    t[i] = static_cast<std::uint8_t>(v);
  }
  return t;
}

GainTable BuildGainTable(int gain) {
  GainTable t{};
  // Gain is in 64ths: 64 leaves values unchanged, 128 doubles them (100 becomes 200, 200 is capped
  // at 255).
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(std::clamp((i * gain) >> 6, 0, 255));
  return t;
}

Matrix4 SaturationMatrix(int a) {
  // At a = 128 all of u, v, w are 0 and the matrix is 128 times the identity; at a = 0 they are
  // 39, 78 and 10, every column is equal and all three outputs get the same grey value.
  const int u = (315 * (128 - a)) >> 10;
  const int v = (624 * (128 - a)) >> 10;
  const int w = (84 * (128 - a)) >> 10;
  return Matrix4{{{a + u, u, u, 0}, {v, a + v, v, 0}, {w, w, a + w, 0}, {0, 0, 0, 1}}};
}

Matrix4 ColourMatrix(int saturation) {
  const Matrix4 s = SaturationMatrix(saturation);
  Matrix4 f{};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 4; ++c) {
      std::int32_t sum = 0;
      // f = kBaseMatrix × SaturationMatrix; at saturation 128 the 3×3 part is kBaseMatrix times
      // 128, so 205 becomes 26240.
      for (int k = 0; k < 4; ++k) sum += kBaseMatrix[i][k] * s[k][c];
      f[i][c] = sum;
    }
  return f;
}

std::optional<Gains> WhiteBalanceFromSums(std::uint64_t sumB, std::uint64_t sumG, std::uint64_t sumR) {
  // R or B sums below 64 would make a divisor 0 below, and a zero G sum gives nothing to balance
  // against.
  if (sumR < 64 || sumB < 64 || sumG == 0) return std::nullopt;
  // Gains come out in 64ths, the unit of BuildGainTable: sumG 128000 over sumR 64000 gives 128000
  // / 1000 = 128, twice the green gain of 64.
  const std::uint64_t r = sumG / (sumR / 64);
  const std::uint64_t b = sumG / (sumB / 64);
  if (r < 256 && b < 256) return Gains{static_cast<std::int32_t>(r), 64, static_cast<std::int32_t>(b)};
  // When a gain exceeds 255 the larger one is set to 255 and the others scaled to match: r = 510
  // and b = 100 give 255, 16320 / 510 = 32 and 100 * 255 / 510 = 50.
  if (r >= b) {
    return Gains{255, static_cast<std::int32_t>(16320 / r), static_cast<std::int32_t>(b * 255 / r)};
  }
  return Gains{static_cast<std::int32_t>(r * 255 / b), static_cast<std::int32_t>(16320 / b), 255};
}

std::optional<Gains> WhiteBalance(const std::uint8_t* picture, std::uint32_t width, std::uint32_t height) {
  std::uint64_t sum[3] = {0, 0, 0};
  const std::size_t n = static_cast<std::size_t>(width) * height;
  for (std::size_t p = 0; p < n; ++p)
    for (int c = 0; c < 3; ++c) sum[c] += picture[3 * p + c];
  return WhiteBalanceFromSums(sum[0], sum[1], sum[2]);
}

int Brightness(const std::uint8_t* picture, std::uint32_t width, std::uint32_t height) {
  const std::uint64_t total = static_cast<std::uint64_t>(width) * height;
  if (total == 0) return 0;
  std::uint64_t sum[3] = {0, 0, 0};
  std::uint32_t y0 = 0, y1 = height, x0 = 0, x1 = width;
  // Pictures wider than 640 use only their central half in each direction, a quarter of the
  // pixels, so the sums are multiplied by 4 before dividing by the total.
  const bool central = width > 640;
  if (central) {
    y0 = height / 4, y1 = height * 3 / 4, x0 = width / 4, x1 = width * 3 / 4;
  }
  for (std::uint32_t y = y0; y < y1; ++y) {
    const std::uint8_t* row = picture + static_cast<std::size_t>(y) * 3 * width;
    for (std::uint32_t x = x0; x < x1; ++x)
      for (int c = 0; c < 3; ++c) sum[c] += row[3 * x + c];
  }
  int mean[3];
  for (int c = 0; c < 3; ++c) {
    const std::uint64_t m = central ? sum[c] * 4 / total : sum[c] / total;
    mean[c] = static_cast<int>(std::min<std::uint64_t>(m, 255));
  }
  // The same weights as Grey without its offset, so a white picture gives 218.
  return (16425 * mean[1] + 8432 * mean[2] + 3176 * mean[0]) >> 15;
}

RawFrame::RawFrame(std::uint8_t* data, const ModeGeometry& mode, bool wide, bool merge)
    : rows_(mode.rows), rowBytes_(mode.rowLength * (wide ? 2u : 1u)) {
  const std::uint32_t half = mode.rows / 2;
  const std::uint32_t first = mode.roiY / 2;
  // With merge, rows of the region interleave the two halves of the buffer from roiY / 2 on;
  // written counts the rows that gets.
  const std::uint32_t written = merge && first < half ? 2 * (half - first) : 0;
  for (std::uint32_t m = 0; m < mode.rows; ++m) {
    // Rows past the merged ones keep the frame's own rows.
    const std::uint32_t source = m < written ? (m % 2) * half + first + m / 2 : m;
    rows_[m] = data + static_cast<std::size_t>(source) * rowBytes_;
  }
  merged_ = merge ? written : mode.rows;
}

std::vector<DeadPixel> DetectDeadPixels(const RawFrame& f, std::uint32_t w, std::uint32_t h) {
  std::vector<DeadPixel> found;
  // The scan skips two rows and four columns at each edge; smaller frames have nothing inside.
  if (h < 5 || w < 9) return found;
  std::uint32_t histogram[256] = {};
  for (std::uint32_t y = 2; y + 2 < h && y < f.Rows(); ++y) {
    const std::uint8_t* row = f.Row(y);
    for (std::uint32_t x = 4; x + 4 < w; ++x) ++histogram[row[x]];
  }
  int threshold = 255;
  std::uint32_t total = 0;
  // Counting down from 255 to 17, the threshold is the level at which the brightest samples reach
  // kDetectLimit; if they never do it stays 255 and nothing is flagged.
  for (int level = 255; level >= 17; --level) {
    total += histogram[level];
    if (total >= kDetectLimit) {
      threshold = level;
      break;
    }
  }
  for (std::uint32_t y = 2; y + 2 < h && y < f.Rows(); ++y) {
    const std::uint8_t* row = f.Row(y);
    for (std::uint32_t x = 4; x + 4 < w; ++x) {
      // Only samples strictly above the threshold count, so samples at the threshold level itself
      // are not flagged.
      if (row[x] <= threshold) continue;
      found.emplace_back(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
      if (found.size() == kDetectLimit) return found;
    }
  }
  return found;
}

void CorrectDeadPixels(const RawFrame& f, std::uint32_t w, const std::vector<DeadPixel>& pixels) {
  for (const auto& [x, y] : pixels) {
    // Rows past the merged ones are never shown and may share storage with merged rows.
    if (x <= 2 || x + 2u >= w || y >= f.MergedRows()) continue;
    std::uint8_t* row = f.Row(y);
    // Samples two columns away carry the same pattern colour, and their mean replaces the flagged
    // one.
    row[x] = static_cast<std::uint8_t>((row[x - 2] + row[x + 2]) / 2);
  }
}

void RenderPicture(const RawFrame& f, const PictureSettings& s, bool applyColour, std::uint8_t* picture) {
  if (!Mode(s.mode).colour) {
    RenderGrey(f, s, picture);
  } else if (s.monochrome) {
    RenderColourFor<true>(f, s, applyColour, picture);
  } else {
    RenderColourFor<false>(f, s, applyColour, picture);
  }
}

void ApplyColour(const PictureSettings& s, std::uint8_t* picture, std::uint32_t pixels) {
  // Works in place on finished B, G, R pixels, the step RenderPicture leaves out when applyColour
  // is false.
  if (!s.colourCorrection) {
    const Emitter<false, Colour::kGains> emit{&s, nullptr};
    for (std::uint32_t p = 0; p < pixels; ++p) {
      std::uint8_t* o = picture + 3 * static_cast<std::size_t>(p);
      emit(o[0], o[1], o[2], o);
    }
    return;
  }
  auto luts = std::make_unique<ColourLuts>();
  BuildColourLuts(s, *luts);
  const Emitter<false, Colour::kMatrix> emit{&s, luts.get()};
  for (std::uint32_t p = 0; p < pixels; ++p) {
    std::uint8_t* o = picture + 3 * static_cast<std::size_t>(p);
    emit(o[0], o[1], o[2], o);
  }
}

void MirrorRows(std::uint8_t* picture, std::uint32_t width, std::uint32_t height) {
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* row = picture + static_cast<std::size_t>(y) * 3 * width;
    for (std::uint32_t a = 0, b = width - 1; a < b; ++a, --b)
      std::swap_ranges(row + 3 * a, row + 3 * a + 3, row + 3 * b);
  }
}

void ReverseRowOrder(std::uint8_t* picture, std::uint32_t rowBytes, std::uint32_t height) {
  // The height > 0 test keeps b = height - 1 from wrapping for an empty picture; rowBytes lets
  // this serve any row size, such as raw output.
  for (std::uint32_t a = 0, b = height - 1; height > 0 && a < b; ++a, --b)
    std::swap_ranges(picture + static_cast<std::size_t>(a) * rowBytes,
                     picture + static_cast<std::size_t>(a + 1) * rowBytes,
                     picture + static_cast<std::size_t>(b) * rowBytes);
}

std::uint32_t RawOutputBytes(int mode, bool wide) {
  const ModeGeometry& m = Mode(mode);
  // Wide raw samples take two bytes each.
  return m.outWidth * m.outHeight * (wide ? 2u : 1u);
}

void RawOutput(const RawFrame& f, int mode, bool wide, std::uint8_t* destination) {
  const ModeGeometry& m = Mode(mode);
  const std::uint32_t step = wide ? 2 : 1;
  // Sample x of region row q; rows past the frame read as 0.
  auto sample = [&](std::uint32_t q, std::uint32_t x) -> std::uint32_t {
    const std::uint32_t row = m.roiY + q;
    if (row >= f.Rows()) return 0;
    const std::uint8_t* p = f.Row(row) + (m.roiX + x) * step;
    if (!wide) return p[0];
    // The first byte becomes the high eight bits and the low four bits of the second byte go to
    // bits 4..7: 0x12 and 0x0A give 0x12A0.
    return (static_cast<std::uint32_t>(p[0]) << 8) | ((static_cast<std::uint32_t>(p[1]) << 4) & 0xFFu);
  };
  auto put = [&](std::size_t index, std::uint32_t v) {
    if (!wide) {
      destination[index] = static_cast<std::uint8_t>(v);
    } else {
      destination[2 * index] = static_cast<std::uint8_t>(v);
      // Wide values are written low byte first.
      destination[2 * index + 1] = static_cast<std::uint8_t>(v >> 8);
    }
  };
  for (std::uint32_t r = 0; r < m.outHeight; ++r) {
    const std::size_t base = static_cast<std::size_t>(r) * m.outWidth;
    for (std::uint32_t k = 0; k < m.outWidth; ++k) {
      std::uint32_t v = 0;
      switch (mode) {
        case 0:
          v = sample(r, (k % 2 == 0 ? 64 : 65) + 12 * (k / 2));
          break;
        case 1:
          v = sample(r, k);
          break;
        case 2:
          // Wide output takes the even columns of the region, narrow output the odd ones.
          v = sample(r, wide ? 2 * k : 2 * k + 1);
          break;
        default:
          if (!wide) {
            v = std::min<std::uint32_t>(sample(2 * r, 1 + 4 * k) + sample(2 * r, 3 + 4 * k) +
                                            sample(2 * r + 1, 1 + 4 * k) + sample(2 * r + 1, 3 + 4 * k),
                                        255);
          } else {
            // Wide mode 3 sums a 4×4 block of 16 samples per output value instead of the four the
            // narrow path adds.
            for (std::uint32_t dy = 0; dy < 4; ++dy)
              for (std::uint32_t dx = 0; dx < 4; ++dx) v += sample(2 * r + dy, 4 * k + dx);
            v = std::min<std::uint32_t>(v, 65520);
          }
          break;
      }
      put(base + k, v);
    }
  }
}

}  // namespace pixlink
