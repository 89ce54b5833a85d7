#include "imaging/filters.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "imaging/clamp_byte.h"
#include "imaging/exact_division.h"
#include "imaging/geometry_operations.h"
#include "imaging/image_threads.h"
#include "imaging/vector_clones.h"
#include "imaging/vector_shuffle.h"

namespace {

// Rows run downwards in memory; fetching the next one ahead keeps its loads
// from waiting.
void PrefetchRow(const RasterImage& image, int y) {
  if (y < 0 || y >= image.Height()) return;
  const char* p = reinterpret_cast<const char*>(image.Row(y));
  const int bytes = image.Width() * image.BytesPerPixel();
  for (int k = 0; k < bytes; k += 64) __builtin_prefetch(p + k);
}

// ---------------------------------------------------------------- convolution

OCULARIS_VECTOR_CLONES void MultiplyAdd16(std::int16_t* __restrict n, const std::uint8_t* __restrict s, std::int16_t w,
                                          int lanes) {
  for (int i = 0; i < lanes; ++i) n[i] = static_cast<std::int16_t>(n[i] + w * s[i]);
}

OCULARIS_VECTOR_CLONES void DivideLanes(int* sums, float d, int lanes) {
  for (int i = 0; i < lanes; ++i) sums[i] = static_cast<int>(static_cast<float>(sums[i]) / d);
}

// The last rows read, each with edge pixels repeated on both sides: what a
// window needs, without a padded copy of the whole image. Rows are visited
// top first and written in place, so a row is loaded while it is still
// unchanged, before the rows above it that need it are written.
class EdgeRing {
 public:
  // Holds count rows; row j (−top ≤ j) gets left and right edge pixels.
  bool Start(const RasterImage& image, int left, int right, int top, int count) {
    w_ = image.Width(), h_ = image.Height(), bpp_ = image.BytesPerPixel();
    left_ = left, right_ = right, top_ = top, count_ = count;
    stride_ = static_cast<std::size_t>(w_ + left + right) * bpp_;
    if (w_ < 1 || h_ < 1) return false;
    rows_.assign(stride_ * count_, 0);
    return true;
  }
  // Copies row j of the image (clamped to its rows), replacing row j − count.
  void Load(const RasterImage& image, int j) {
    std::uint8_t* d = Slot(j);
    const std::uint8_t* s = image.Row(std::clamp(j, 0, h_ - 1));
    const std::size_t bytes = static_cast<std::size_t>(w_) * bpp_;
    for (int x = 0; x < left_; ++x) std::memcpy(d + x * bpp_, s, bpp_);
    std::memcpy(d + static_cast<std::size_t>(left_) * bpp_, s, bytes);
    for (int x = 0; x < right_; ++x)
      std::memcpy(d + (left_ + w_ + x) * static_cast<std::size_t>(bpp_), s + bytes - bpp_, bpp_);
  }
  // Padded row j; pixel x of the image at offset (x + left) × bpp.
  const std::uint8_t* Row(int j) { return Slot(j); }
  void Release() { std::vector<std::uint8_t>().swap(rows_); }

 private:
  std::uint8_t* Slot(int j) { return rows_.data() + static_cast<std::size_t>((j + top_) % count_) * stride_; }
  int w_ = 0, h_ = 0, bpp_ = 3, left_ = 0, right_ = 0, top_ = 0, count_ = 1;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> rows_;
};

// A k × k window's ring (k odd): rows y − k/2 … y + k/2 after Advance(y).
// A band of rows starts anywhere: the first Advance, or one that does not
// follow the last, loads the whole window.
class WindowRing : public EdgeRing {
 public:
  bool Start(const RasterImage& image, int k) {
    r_ = k / 2;
    next_ = INT_MIN;
    return EdgeRing::Start(image, r_, r_, r_, k);
  }
  void Advance(const RasterImage& image, int y) {
    if (y != next_)
      for (int j = y - r_; j < y + r_; ++j) Load(image, j);
    Load(image, y + r_);
    next_ = y + 1;
  }
  const std::uint8_t* Row(int y, int dy) { return EdgeRing::Row(y + dy); }

 private:
  int r_ = 0, next_ = INT_MIN;
};

class ConvolutionProcess : public PixelProcess {
 public:
  ConvolutionProcess(int k, std::vector<int> weights, int divisor, int offset)
      : k_(k), weights_(std::move(weights)), divisor_(divisor < 2 ? 1 : divisor), offset_(offset) {
    long long reach = 0;
    for (int w : weights_) reach += std::abs(static_cast<long long>(w));
    // Sums below 2^24 divide exactly in single precision; below 2^15 they
    // also fit 16-bit lanes (twice as many per vector).
    floatDivide_ = reach * 255 < (1LL << 24);
    narrow_ = reach * 255 < (1LL << 15);
  }
  bool Validate(const RasterImage& image) const override {
    return image.IsTrueColour() && k_ > 0 && (k_ & 1) && static_cast<int>(weights_.size()) == k_ * k_;
  }
  ProcessKind Kind() const override { return ProcessKind::kPerPixel; }
  bool SameBytesAtAnyDepth() const override { return true; }  // alpha is never read
  bool WritesNewPicture() const override { return true; }     // rows come from the picture Enter saw
  void Enter(RasterImage& image) override {
    source_ = &image;
    if (!ring_.Start(image, k_)) failed_ = true;
    sums_.assign(static_cast<std::size_t>(image.Width()) * image.BytesPerPixel(), 0);
    narrowSums_.assign(sums_.size(), 0);
  }
  // Each band its own ring and sums.
  std::unique_ptr<PixelProcess> ForBand() const override { return std::make_unique<ConvolutionProcess>(*this); }
  void StepRow(RasterImage& image, int y, std::uint8_t* row) override {
    if (failed_) return;
    const int bpp = image.BytesPerPixel();
    const int lanes = image.Width() * bpp;
    int* sums = sums_.data();
    ring_.Advance(*source_, y);
    if (narrow_) {
      std::int16_t* n = narrowSums_.data();
      std::fill(n, n + lanes, 0);
      for (int ky = 0; ky < k_; ++ky) {
        const std::uint8_t* src = ring_.Row(y, ky - k_ / 2);
        for (int kx = 0; kx < k_; ++kx) {
          const std::int16_t w = static_cast<std::int16_t>(weights_[ky * k_ + kx]);
          if (w == 0) continue;
          MultiplyAdd16(n, src + kx * bpp, w, lanes);
        }
      }
      for (int i = 0; i < lanes; ++i) sums[i] = n[i];
    } else {
      std::fill(sums, sums + lanes, 0);
      Accumulate(y, bpp, lanes, sums);
    }
    Finish(bpp, lanes, sums, row);
  }
  void Leave(RasterImage&) override { ring_.Release(); }

 private:
  // Every byte lane (alpha included, it is not written back) at once.
  void Accumulate(int y, int bpp, int lanes, int* sums) {
    for (int ky = 0; ky < k_; ++ky) {
      const std::uint8_t* src = ring_.Row(y, ky - k_ / 2);
      for (int kx = 0; kx < k_; ++kx) {
        const int w = weights_[ky * k_ + kx];
        if (w == 0) continue;
        const std::uint8_t* s = src + kx * bpp;
        for (int i = 0; i < lanes; ++i) sums[i] += w * s[i];
      }
    }
  }
  void Finish(int bpp, int lanes, int* sums, std::uint8_t* row) {
    if (floatDivide_) {
      DivideLanes(sums, static_cast<float>(divisor_), lanes);
    } else {
      for (int i = 0; i < lanes; ++i) sums[i] /= divisor_;
    }
    if (bpp == 3) {
      for (int i = 0; i < lanes; ++i) row[i] = ClampByte(sums[i] + offset_);
    } else {
      for (int i = 0; i < lanes; i += 4)
        for (int c = 0; c < 3; ++c) row[i + c] = ClampByte(sums[i + c] + offset_);
    }
  }

  int k_;
  std::vector<int> weights_;
  int divisor_, offset_;
  const RasterImage* source_ = nullptr;
  bool floatDivide_ = false, narrow_ = false, failed_ = false;
  WindowRing ring_;
  std::vector<int> sums_;
  std::vector<std::int16_t> narrowSums_;
};

// ---------------------------------------------------------------- mean

// d[i] = (window sum ending before lane i + span) / area by multiply and shift.
OCULARIS_VECTOR_CLONES void WindowMeans(const std::uint32_t* __restrict pre, int span, std::uint8_t* __restrict d,
                                        int count, std::uint64_t magic) {
  for (int i = 0; i < count; ++i)
    d[i] = static_cast<std::uint8_t>((static_cast<std::uint64_t>(pre[i + span] - pre[i]) * magic) >> 32);
}

// Running sums along a row of interleaved blue, green, red sums:
// pre[i + 3] = pre[i] + col[i], pre[0 … 2] = 0, modulo 2^32. Blocks of 48
// lanes (16 pixels) form their prefixes in registers; one add per block
// carries the totals on.
using U32x16 = std::uint32_t __attribute__((vector_size(64)));
using I32x16 = std::int32_t __attribute__((vector_size(64)));

OCULARIS_VECTOR_CLONES void RunningSums3(const std::uint32_t* __restrict col, std::uint32_t* __restrict pre,
                                         int lanes) {
  constexpr I32x16 up3 = {16, 17, 18, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  constexpr I32x16 up6 = {16, 17, 18, 19, 20, 21, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  constexpr I32x16 up12 = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 0, 1, 2, 3};
  // Lanes 13, 14, 15 hold a vector's totals of the channels of lanes
  // 1, 2, 0 (mod 3) of the vector after it, and of 0, 1, 2 two vectors on.
  constexpr I32x16 last = {13, 14, 15, 13, 14, 15, 13, 14, 15, 13, 14, 15, 13, 14, 15, 13};
  constexpr I32x16 shift1 = {1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
  constexpr I32x16 shift2 = {2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2};
  const U32x16 zero = {};
  // By reference: vectors this wide are no by-value arguments in every build.
  auto local = [&](const std::uint32_t* p, U32x16& v) {
    std::memcpy(&v, p, sizeof v);
    v += OCULARIS_SHUFFLE(v, zero, up3);
    v += OCULARIS_SHUFFLE(v, zero, up6);
    v += OCULARIS_SHUFFLE(v, zero, up12);
  };
  pre[0] = pre[1] = pre[2] = 0;
  U32x16 carry = {};  // lane k: the total so far of channel k mod 3
  int i = 0;
  for (; i + 48 <= lanes; i += 48) {
    U32x16 v0, v1, v2;
    local(col + i, v0);
    local(col + i + 16, v1);
    local(col + i + 32, v2);
    v1 += OCULARIS_SHUFFLE(v0, last);
    v2 += OCULARIS_SHUFFLE(v1, last);
    const U32x16 p0 = v0 + carry, p1 = v1 + OCULARIS_SHUFFLE(carry, shift1), p2 = v2 + OCULARIS_SHUFFLE(carry, shift2);
    std::memcpy(pre + i + 3, &p0, sizeof p0);
    std::memcpy(pre + i + 19, &p1, sizeof p1);
    std::memcpy(pre + i + 35, &p2, sizeof p2);
    carry += OCULARIS_SHUFFLE(v2, last);
  }
  for (; i < lanes; ++i) pre[i + 3] = pre[i] + col[i];
}

// Column sums move down a row: the entering row added, the leaving one taken
// away. Meanwhile the row that enters next is fetched (ahead, its bytes).
OCULARIS_VECTOR_CLONES void MoveColumnSums(std::uint32_t* __restrict col, const std::uint8_t* __restrict add,
                                           const std::uint8_t* __restrict sub, int lanes, const std::uint8_t* ahead,
                                           int aheadBytes) {
  constexpr int kLine = 64;
  int i0 = 0;
  for (; i0 + kLine <= lanes; i0 += kLine) {
    if (i0 < aheadBytes) __builtin_prefetch(ahead + i0);
    for (int i = i0; i < i0 + kLine; ++i) col[i] += static_cast<std::uint32_t>(add[i]) - sub[i];
  }
  for (int i = i0; i < lanes; ++i) col[i] += static_cast<std::uint32_t>(add[i]) - sub[i];
}

class MeanProcess : public PixelProcess {
 public:
  explicit MeanProcess(int n) : n_(std::max(n, 2)) {}
  ProcessKind Kind() const override { return ProcessKind::kWholeImage; }
  // A 24-bit picture's working form is opaque: the plain average either way.
  bool SameBytesAtAnyDepth() const override { return true; }
  bool WritesNewPicture() const override { return true; }
  void WholeImageFrom(const RasterImage& source, RasterImage& target, ProgressSink* progress) override {
    if (source.BytesPerPixel() != 3) {  // alpha may weight the window: filter a copy
      target = source;
      WholeImage(target, progress);
    } else if (target.CreateSameShape(source)) {
      Opaque(source, target, ImageBands(source.Height()), progress);
    }
  }
  void WholeImage(RasterImage& image, ProgressSink* progress) override {
    if (image.Empty()) return;
    const int h = image.Height();
    std::atomic<bool> opaque{true};
    if (image.BytesPerPixel() == 4)
      ForEachBand(h, ImageBands(h), [&](int, int y0, int y1) {
        for (int y = y0; y < y1 && opaque.load(std::memory_order_relaxed); ++y) {
          const std::uint8_t* p = image.Row(y);
          for (int x = 0; x < image.Width(); ++x)
            if (p[4 * x + 3] != 255) {
              opaque.store(false, std::memory_order_relaxed);
              break;
            }
        }
      });
    if (opaque.load()) {
      // In place, a band would read rows the band above has written: bands
      // read a copy instead.
      if (ImageBands(h) > 1) {
        const RasterImage copy = image;
        if (!copy.Empty()) {
          Opaque(copy, image, ImageBands(h), progress);
          return;
        }
      }
      Opaque(image, image, 1, progress);
    } else if (ExpandEdges(image, n_ / 2, n_ / 2, n_ / 2, n_ / 2, backup_)) {
      Weighted(image, progress);
    }
  }
  void Leave(RasterImage&) override { backup_.Release(); }

 private:
  // Every weight 255: the plain window average, truncated. Column sums run
  // down each band over a ring of the window's rows (plus the one leaving);
  // the window sum runs along the row.
  // With one band, the rows are read from source before target's row of the
  // same number is written, so both may be the same picture.
  void Opaque(const RasterImage& image, RasterImage& target, int bands, ProgressSink* progress) {
    const int h = image.Height();
    BandProgress combined(progress, h);
    ForEachBand(h, bands, [&](int, int y0, int y1) { OpaqueRows(image, target, y0, y1, combined); });
  }

  void OpaqueRows(const RasterImage& image, RasterImage& target, int y0, int y1, BandProgress& progress) {
    const int n = n_, w = image.Width(), h = image.Height(), bpp = image.BytesPerPixel();
    const int top = n / 2;
    EdgeRing ring;
    if (!ring.Start(image, top, n - 1 - top, top, n + 1)) return;
    const int lanes = (w + n - 1) * bpp;
    std::vector<std::uint32_t> col(lanes, 0);
    for (int j = y0 - top; j < y0 + n - top; ++j) {
      ring.Load(image, j);
      const std::uint8_t* s = ring.Row(j);
      for (int i = 0; i < lanes; ++i) col[i] += s[i];
    }
    const std::uint32_t area = static_cast<std::uint32_t>(n * n);
    const WindowDivisor divisor(area);  // exact for every size a dialog offers
    std::vector<std::uint32_t> pre(static_cast<std::size_t>(lanes) + bpp, 0);
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* d = target.Row(y);
      // Window sums as differences of running sums along the row (modulo
      // 2^32, exact since a window sum is far smaller); every lane at once,
      // alpha included: an opaque window averages to 255.
      if (bpp == 3)
        RunningSums3(col.data(), pre.data(), lanes);
      else
        for (int i = 0; i < lanes; ++i) pre[i + bpp] = pre[i] + col[i];
      if (divisor.exact)
        WindowMeans(pre.data(), n * bpp, d, w * bpp, divisor.magic);
      else
        for (int i = 0; i < w * bpp; ++i) d[i] = static_cast<std::uint8_t>((pre[i + n * bpp] - pre[i]) / area);
      if (y + 1 < y1) {
        ring.Load(image, y + n - top);  // still unchanged: below row y
        const std::uint8_t* add = ring.Row(y + n - top);
        const std::uint8_t* sub = ring.Row(y - top);
        MoveColumnSums(col.data(), add, sub, lanes, image.Row(std::min(y + n - top + 1, h - 1)), w * bpp);
      }
      progress.Add(1);
    }
  }

  // Alpha-weighted window sums of a 32-bit image, from the expanded backup
  // (bands read only that, so they may write the image at once).
  void Weighted(RasterImage& image, ProgressSink* progress) {
    const int h = image.Height();
    BandProgress combined(progress, h);
    ForEachBand(h, ImageBands(h), [&](int, int y0, int y1) { WeightedRows(image, y0, y1, combined); });
  }

  void WeightedRows(RasterImage& image, int y0, int y1, BandProgress& progress) {
    const int n = n_, w = image.Width();
    const int bw = backup_.Width();
    // Per backup column: sum of weights and of channel × weight over the window rows.
    std::vector<std::int64_t> col(static_cast<std::size_t>(bw) * 4, 0);
    auto addRow = [&](int r, int sign) {
      const std::uint8_t* s = backup_.Row(r);
      for (int x = 0; x < bw; ++x) {
        const int a = s[4 * x + 3];
        col[4 * x + 3] += sign * a;
        for (int c = 0; c < 3; ++c) col[4 * x + c] += sign * s[4 * x + c] * a;
      }
    };
    for (int r = y0; r < y0 + n; ++r) addRow(r, 1);
    const std::int64_t area = static_cast<std::int64_t>(n) * n;
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* d = image.Row(y);
      std::int64_t acc[4] = {0, 0, 0, 0};
      for (int x = 0; x < n; ++x)
        for (int c = 0; c < 4; ++c) acc[c] += col[4 * x + c];
      for (int x = 0; x < w; ++x, d += 4) {
        const std::int64_t wsum = acc[3];
        for (int c = 0; c < 3; ++c) d[c] = wsum == 0 ? 0 : static_cast<std::uint8_t>(acc[c] / wsum);
        d[3] = static_cast<std::uint8_t>(wsum / area);
        if (x + 1 < w)
          for (int c = 0; c < 4; ++c) acc[c] += col[4 * (x + n) + c] - col[4 * x + c];
      }
      if (y + 1 < y1) {
        addRow(y + n, 1);
        addRow(y, -1);
      }
      progress.Add(1);
    }
  }

  int n_;
  RasterImage backup_;
};

// ---------------------------------------------------------------- median

// Per source row, once: 32-bit colour words blue | green << 8 | red << 16
// and 16-bit grey << 8, with the edge pixels repeated once on each side. Per window: 16-bit keys grey << 8 | index in
// the window (row × 3 + column); they are all different and order as a stable row-by-row sort by grey would. The
// winner's index then picks its colour.
constexpr int kMedianChunk = 256;  // pixels per block: its arrays stay in L1
constexpr int kPickLanes = 16;     // pixels per colour pick
constexpr int kSortLanes = 32;     // columns per pass of the column sort

// (11 b + 59 g + 30 r) / 100 by multiply and shift, for every sum up to 25500.
constexpr bool GreyDivisionExact() {
  for (std::uint32_t s = 0; s <= 25500; ++s)
    if ((s * 5243u) >> 19 != s / 100) return false;
  return true;
}
static_assert(GreyDivisionExact());

using Bytes64 = std::uint8_t __attribute__((vector_size(64)));

using U16x16 = std::uint16_t __attribute__((vector_size(32)));

// The grey key of a colour word.
inline std::uint16_t GreyKey(std::uint32_t v) {
  return static_cast<std::uint16_t>((((v & 255) * 11 + (v >> 8 & 255) * 59 + (v >> 16) * 30) * 5243u >> 19) << 8);
}

// Words and grey keys of w pixels into c[1 … w] and g[1 … w]; the edges are
// the caller's.
OCULARIS_VECTOR_CLONES void MedianWords3(const std::uint8_t* __restrict p, std::uint32_t* __restrict c,
                                         std::uint16_t* __restrict g, int w, const std::uint8_t* ahead) {
  // Sixteen pixels from 64 bytes: each 16-byte lane takes four pixels' 12
  // bytes, then spreads them to four words.
  constexpr I32x16 lanes = {0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12};
  constexpr Bytes64 spread = {0,  1,  2,  12, 3,  4,  5,  13, 6,  7,  8,  14, 9,  10, 11, 15, 16, 17, 18, 28, 19, 20,
                              21, 29, 22, 23, 24, 30, 25, 26, 27, 31, 32, 33, 34, 44, 35, 36, 37, 45, 38, 39, 40, 46,
                              41, 42, 43, 47, 48, 49, 50, 60, 51, 52, 53, 61, 54, 55, 56, 62, 57, 58, 59, 63};
  int x = 0;
  for (; 3 * x + 64 <= 3 * w; x += 16) {  // the 64 bytes lie within the row
    U32x16 v;
    __builtin_prefetch(ahead + 3 * x);
    std::memcpy(&v, p + 3 * x, sizeof v);
    v = reinterpret_cast<U32x16>(OCULARIS_SHUFFLE(reinterpret_cast<Bytes64>(OCULARIS_SHUFFLE(v, lanes)), spread));
    v &= 0xFFFFFFu;
    const U32x16 grey = ((v & 255) * 11 + (v >> 8 & 255) * 59 + (v >> 16) * 30) * 5243u >> 19 << 8;
    const U16x16 key = __builtin_convertvector(grey, U16x16);
    std::memcpy(c + x + 1, &v, sizeof v);
    std::memcpy(g + x + 1, &key, sizeof key);
  }
  for (; x < w; ++x) {
    c[x + 1] = p[3 * x] | p[3 * x + 1] << 8 | p[3 * x + 2] << 16;
    g[x + 1] = GreyKey(c[x + 1]);
  }
}
OCULARIS_VECTOR_CLONES void MedianWords4(const std::uint8_t* __restrict p, std::uint32_t* __restrict c,
                                         std::uint16_t* __restrict g, int w) {
  for (int x = 0; x < w; ++x) {
    std::uint32_t v;
    std::memcpy(&v, p + 4 * x, 4);
    c[x + 1] = v & 0xFFFFFFu;
    g[x + 1] = GreyKey(v & 0xFFFFFFu);
  }
}

// Keys of the block's columns 0 … n − 1 (window rows 0, 1, 2 give indices
// 0, 3, 6), each column of three sorted. Sorting first and adding the column
// within the window later keeps the order: a column's three share it.
OCULARIS_VECTOR_CLONES void SortColumns(const std::uint16_t* __restrict g0, const std::uint16_t* __restrict g1,
                                        const std::uint16_t* __restrict g2, std::uint16_t* __restrict lo,
                                        std::uint16_t* __restrict mid, std::uint16_t* __restrict hi, int n) {
  for (int c = 0; c < n; ++c) {
    const std::uint16_t a = g0[c], b = static_cast<std::uint16_t>(g1[c] | 3), d = static_cast<std::uint16_t>(g2[c] | 6);
    const std::uint16_t ab = std::min(a, b), ba = std::max(a, b);
    const std::uint16_t m0 = std::min(ba, d);
    hi[c] = std::max(ba, d), lo[c] = std::min(ab, m0), mid[c] = std::max(ab, m0);
  }
}

// With the columns sorted, the median of nine is the middle of the largest
// low, the middle of the middles and the smallest high; a window's second
// and third columns add 1 and 2 to the index.
OCULARIS_VECTOR_CLONES void MedianOfColumns(const std::uint16_t* __restrict lo, const std::uint16_t* __restrict mid,
                                            const std::uint16_t* __restrict hi, std::uint16_t* __restrict out, int n) {
  for (int x = 0; x < n; ++x) {
    const std::uint16_t l1 = static_cast<std::uint16_t>(lo[x + 1] + 1), l2 = static_cast<std::uint16_t>(lo[x + 2] + 2);
    const std::uint16_t h1 = static_cast<std::uint16_t>(hi[x + 1] + 1), h2 = static_cast<std::uint16_t>(hi[x + 2] + 2);
    const std::uint16_t l = std::max(std::max(lo[x], l1), l2);
    const std::uint16_t h = std::min(std::min(hi[x], h1), h2);
    const std::uint16_t m0 = mid[x], m1 = static_cast<std::uint16_t>(mid[x + 1] + 1);
    const std::uint16_t m2 = static_cast<std::uint16_t>(mid[x + 2] + 2);
    const std::uint16_t m = std::max(std::min(m0, m1), std::min(std::max(m0, m1), m2));
    out[x] = std::max(std::min(l, m), std::min(std::max(l, m), h));
  }
}

// The winners' colours, kPickLanes pixels at a time, written as n pixels of
// kBpp bytes (alpha left alone): pixel i's winner lies in columns i … i + 2
// of one of the three colour rows, so two vectors of each row hold every
// candidate.
template <int kBpp>
OCULARIS_VECTOR_CLONES void PickColours(const std::uint16_t* __restrict keys, const std::uint32_t* __restrict c0,
                                        const std::uint32_t* __restrict c1, const std::uint32_t* __restrict c2,
                                        std::uint8_t* __restrict d, int n) {
  constexpr I32x16 lane = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // Three bytes of each word to the front of its 16-byte lane, then the
  // lanes' twelve bytes together: 48 bytes of pixels.
  constexpr Bytes64 pack = {0,  1,  2,  4,  5,  6,  8,  9,  10, 12, 13, 14, 3,  7,  11, 15, 16, 17, 18, 20, 21, 22,
                            24, 25, 26, 28, 29, 30, 19, 23, 27, 31, 32, 33, 34, 36, 37, 38, 40, 41, 42, 44, 45, 46,
                            35, 39, 43, 47, 48, 49, 50, 52, 53, 54, 56, 57, 58, 60, 61, 62, 51, 55, 59, 63};
  constexpr I32x16 join = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 3, 7, 11, 15};
  for (int i = 0; i < n; i += kPickLanes) {
    U16x16 k16;
    U32x16 a0, b0, a1, b1, a2, b2;
    std::memcpy(&k16, keys + i, sizeof k16);
    std::memcpy(&a0, c0 + i, sizeof a0), std::memcpy(&b0, c0 + i + kPickLanes, sizeof b0);
    std::memcpy(&a1, c1 + i, sizeof a1), std::memcpy(&b1, c1 + i + kPickLanes, sizeof b1);
    std::memcpy(&a2, c2 + i, sizeof a2), std::memcpy(&b2, c2 + i + kPickLanes, sizeof b2);
    const I32x16 index = __builtin_convertvector(k16, I32x16) & 15;
    const I32x16 row = index * 11 >> 5;  // index / 3 for 0 … 8
    const I32x16 at = lane + index - row * 3;
    const U32x16 p0 = OCULARIS_SHUFFLE(a0, b0, at), p1 = OCULARIS_SHUFFLE(a1, b1, at);
    const U32x16 p2 = OCULARIS_SHUFFLE(a2, b2, at);
    U32x16 r = row == 0 ? p0 : (row == 1 ? p1 : p2);
    const int count = std::min(kPickLanes, n - i);
    std::uint8_t* out = d + static_cast<std::size_t>(i) * kBpp;
    if constexpr (kBpp == 4) {
      U32x16 old;
      if (count == kPickLanes) {
        std::memcpy(&old, out, sizeof old);
        r = (r & 0xFFFFFFu) | (old & 0xFF000000u);
        std::memcpy(out, &r, sizeof r);
        continue;
      }
    } else {
      r = OCULARIS_SHUFFLE(reinterpret_cast<U32x16>(OCULARIS_SHUFFLE(reinterpret_cast<Bytes64>(r), pack)), join);
      if (count == kPickLanes) {
        std::memcpy(out, &r, 3 * kPickLanes);
        continue;
      }
    }
    std::uint32_t words[kPickLanes];  // the row's last, partial block
    std::memcpy(words, &r, sizeof words);
    if constexpr (kBpp == 4) {
      for (int j = 0; j < count; ++j) std::memcpy(out + 4 * j, &words[j], 3);
    } else {
      std::memcpy(out, words, 3 * static_cast<std::size_t>(count));
    }
  }
}

class MedianProcess : public PixelProcess {
 public:
  ProcessKind Kind() const override { return ProcessKind::kPerPixel; }
  bool SameBytesAtAnyDepth() const override { return true; }
  bool WritesNewPicture() const override { return true; }  // rows come from the picture Enter saw
  void Enter(RasterImage& image) override {
    source_ = &image;
    w_ = image.Width(), h_ = image.Height(), bpp_ = image.BytesPerPixel();
    if (w_ < 1 || h_ < 1) {
      failed_ = true;
      return;
    }
    // Room for whole vectors past the last padded column.
    stride_ = static_cast<std::size_t>(w_) + 2 + kPickLanes + kSortLanes;
    colours_.assign(3 * stride_, 0);
    grey_.assign(3 * stride_, 0);
    next_ = INT_MIN;
  }
  // Each band its own three rows.
  std::unique_ptr<PixelProcess> ForBand() const override { return std::make_unique<MedianProcess>(*this); }
  void StepRow(RasterImage&, int y, std::uint8_t* row) override {
    if (failed_) return;
    if (y != next_) {  // a band's first row
      Load(*source_, y - 1);
      Load(*source_, y);
    }
    Load(*source_, y + 1);  // row y + 1 is still unchanged
    next_ = y + 1;
    const std::uint32_t* c[3] = {Colours(y - 1), Colours(y), Colours(y + 1)};
    const std::uint16_t* g[3] = {Grey(y - 1), Grey(y), Grey(y + 1)};
    constexpr int kArray = kMedianChunk + kPickLanes + kSortLanes;
    alignas(64) std::uint16_t lo[kArray], mid[kArray], hi[kArray], keys[kArray];
    for (int x0 = 0; x0 < w_; x0 += kMedianChunk) {
      const int n = std::min(kMedianChunk, w_ - x0);
      const int blocks = (n + kPickLanes - 1) / kPickLanes * kPickLanes;
      // Whole passes only: a partial one would take the compiler's slow tail.
      const int columns = (blocks + kPickLanes + kSortLanes - 1) / kSortLanes * kSortLanes;
      SortColumns(g[0] + x0, g[1] + x0, g[2] + x0, lo, mid, hi, columns);
      MedianOfColumns(lo, mid, hi, keys, blocks);
      std::uint8_t* d = row + static_cast<std::size_t>(x0) * bpp_;
      if (bpp_ == 4)
        PickColours<4>(keys, c[0] + x0, c[1] + x0, c[2] + x0, d, n);
      else
        PickColours<3>(keys, c[0] + x0, c[1] + x0, c[2] + x0, d, n);
    }
  }
  void Leave(RasterImage&) override {
    std::vector<std::uint32_t>().swap(colours_);
    std::vector<std::uint16_t>().swap(grey_);
  }

 private:
  std::size_t Slot(int j) const { return static_cast<std::size_t>((j + 3) % 3) * stride_; }
  std::uint32_t* Colours(int j) { return colours_.data() + Slot(j); }
  std::uint16_t* Grey(int j) { return grey_.data() + Slot(j); }
  void Load(const RasterImage& image, int j) {
    const std::uint8_t* p = image.Row(std::clamp(j, 0, h_ - 1));
    std::uint32_t* c = Colours(j);
    std::uint16_t* g = Grey(j);
    if (bpp_ == 4) {
      MedianWords4(p, c, g, w_);
      PrefetchRow(image, j + 1);
    } else {
      MedianWords3(p, c, g, w_, image.Row(std::clamp(j + 1, 0, h_ - 1)));
    }
    c[0] = c[1], c[w_ + 1] = c[w_];
    g[0] = g[1], g[w_ + 1] = g[w_];
  }

  const RasterImage* source_ = nullptr;
  bool failed_ = false;
  int w_ = 0, h_ = 0, bpp_ = 3, next_ = INT_MIN;
  std::size_t stride_ = 0;
  std::vector<std::uint32_t> colours_;
  std::vector<std::uint16_t> grey_;
};

}  // namespace

std::unique_ptr<PixelProcess> MakeConvolution(int k, std::vector<int> weights, int divisor, int offset) {
  return std::make_unique<ConvolutionProcess>(k, std::move(weights), divisor, offset);
}
std::unique_ptr<PixelProcess> MakeLowPass() { return MakeConvolution(3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0); }
std::unique_ptr<PixelProcess> MakeAntiAlias() {
  return MakeConvolution(5, {0, 1, 2, 1, 0, 1, 3, 4, 3, 1, 2, 4, 8, 4, 2, 1, 3, 4, 3, 1, 0, 1, 2, 1, 0}, 52, 0);
}
std::unique_ptr<PixelProcess> MakeSharpen(int s) {
  return MakeConvolution(3, {-1, -1, -1, -1, s + 8, -1, -1, -1, -1}, s, 0);
}
std::unique_ptr<PixelProcess> MakeSharpenLow() { return MakeSharpen(14); }
std::unique_ptr<PixelProcess> MakeSharpenMedium() { return MakeSharpen(8); }
std::unique_ptr<PixelProcess> MakeSharpenHigh() { return MakeSharpen(4); }
std::unique_ptr<PixelProcess> MakeMean(int n) { return std::make_unique<MeanProcess>(n); }
std::unique_ptr<PixelProcess> MakeGreyMedian() { return std::make_unique<MedianProcess>(); }
