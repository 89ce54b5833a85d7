// The common colour case of the picture path (colour correction on, no
// monochrome, channel gains up to 255) on 16 pixels at a time with AVX2, and
// on 32 with AVX-512 where the processor has it (checked at run time; those
// functions carry their own target attribute).
// Built with -mavx2: nothing here may run before FastColourAvailable() said yes.
// Gives the same bytes as the scalar path: every step is integer arithmetic
// with the same rounding; the 32-bit matrix products are split, or scaled
// down by a common power of two, so that the 16-bit multiply-add instructions
// compute them exactly.
#include "camlib/pipeline_fast.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace pixlink {
namespace {

struct Coefficients {
  __m256i gain[3];  // R, G, B
  // When every coefficient shares a factor 2^k and the quotients fit 16 bits,
  // one multiply-add per pair is exact: the sum is 2^k times smaller, so it is
  // shifted 14 - k instead of 14.
  bool narrow;
  __m128i shift;
  __m256i rg[3];    // per output channel: (F[R][c] >> k, F[G][c] >> k)
  __m256i b1[3];    // (F[B][c] >> k, F[constant][c] >> k), paired with (b, 1)
  __m256i hiRG[3];  // per output channel: (F[R][c] >> 7, F[G][c] >> 7) as 16-bit pairs
  __m256i hiB[3];   // (F[B][c] >> 7, 0)
  __m256i loRG[3];  // low 7 bits
  __m256i loB[3];
  __m256i constant[3];
};

inline __m256i Load16(const std::uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

inline __m256i Pair(std::int32_t low, std::int32_t high) {
  return _mm256_set1_epi32(static_cast<std::int32_t>((static_cast<std::uint32_t>(high) << 16) |
                                                     (static_cast<std::uint32_t>(low) & 0xFFFFu)));
}

// One output channel for 16 pixels from gained r, g, b (16-bit lanes, 0..255).
inline __m256i Total(const Coefficients& k, int c, __m256i rg, __m256i b) {
  const __m256i hi = _mm256_add_epi32(_mm256_madd_epi16(rg, k.hiRG[c]), _mm256_madd_epi16(b, k.hiB[c]));
  const __m256i lo = _mm256_add_epi32(_mm256_madd_epi16(rg, k.loRG[c]), _mm256_madd_epi16(b, k.loB[c]));
  const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(hi, 7), lo), k.constant[c]);
  return _mm256_srai_epi32(sum, 14);  // negative stays negative, ≥ 256 stays ≥ 256
}

inline __m256i NarrowTotal(const Coefficients& k, int c, __m256i rg, __m256i b1) {
  const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(rg, k.rg[c]), _mm256_madd_epi16(b1, k.b1[c]));
  return _mm256_sra_epi32(sum, k.shift);
}

template <bool kNarrow>
inline __m256i Channel(const Coefficients& k, int c, __m256i rgLo, __m256i rgHi, __m256i bLo, __m256i bHi) {
  __m256i packed;
  if constexpr (kNarrow) {
    packed = _mm256_packus_epi32(NarrowTotal(k, c, rgLo, bLo), NarrowTotal(k, c, rgHi, bHi));
  } else {
    packed = _mm256_packus_epi32(Total(k, c, rgLo, bLo), Total(k, c, rgHi, bHi));  // negative → 0
  }
  return _mm256_min_epu16(packed, _mm256_set1_epi16(255));
}

// Writes 16 pixels as 48 bytes B, G, R (and up to 4 bytes past them, which the
// next pixels overwrite).
inline void StoreBgr(std::uint8_t* o, __m256i b, __m256i g, __m256i r) {
  const __m256i bg = _mm256_or_si256(b, _mm256_slli_epi16(g, 8));
  const __m256i first = _mm256_unpacklo_epi16(bg, r);   // pixels 0-3 | 8-11 as B G R 0
  const __m256i second = _mm256_unpackhi_epi16(bg, r);  // pixels 4-7 | 12-15
  const __m256i squeeze = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8,
                                           9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i a = _mm256_shuffle_epi8(first, squeeze);
  const __m256i c = _mm256_shuffle_epi8(second, squeeze);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(a));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 12), _mm256_castsi256_si128(c));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 24), _mm256_extracti128_si256(a, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 36), _mm256_extracti128_si256(c, 1));
}

template <bool kNarrow>
void Row(const std::uint16_t* u, const std::uint16_t* c, const std::uint16_t* d, std::uint32_t w, bool oddRow,
         std::uint8_t* out, const Coefficients& k, std::uint32_t& done) {
  // Lanes at even offsets from an odd column are the odd columns.
  const __m256i oddColumns = _mm256_set1_epi32(0x0000FFFF);
  // b pairs with 1 for the constant in the narrow form, with 0 otherwise.
  const __m256i partner = kNarrow ? _mm256_set1_epi16(1) : _mm256_setzero_si256();
  std::uint32_t j = done;
  for (; j + 16 < w; j += 16) {
    const __m256i um = Load16(u + j - 1), u0 = Load16(u + j), up = Load16(u + j + 1);
    const __m256i cm = Load16(c + j - 1), c0 = Load16(c + j), cp = Load16(c + j + 1);
    const __m256i dm = Load16(d + j - 1), d0 = Load16(d + j), dp = Load16(d + j + 1);
    const __m256i vertical = _mm256_add_epi16(u0, d0);
    const __m256i horizontal = _mm256_add_epi16(cm, cp);
    const __m256i direct = _mm256_srli_epi16(_mm256_add_epi16(vertical, horizontal), 2);
    const __m256i diagonal = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(um, up), _mm256_add_epi16(dm, dp)), 2);
    const __m256i green2 = _mm256_srli_epi16(_mm256_add_epi16(c0, up), 1);
    const __m256i v2 = _mm256_srli_epi16(vertical, 1);
    const __m256i h2 = _mm256_srli_epi16(horizontal, 1);
    __m256i b, g, r;
    if (!oddRow) {  // G R G R: odd columns R, even columns G
      b = _mm256_blendv_epi8(v2, diagonal, oddColumns);
      g = _mm256_blendv_epi8(green2, direct, oddColumns);
      r = _mm256_blendv_epi8(h2, c0, oddColumns);
    } else {  // B G B G: odd columns G, even columns B
      b = _mm256_blendv_epi8(c0, h2, oddColumns);
      g = _mm256_blendv_epi8(direct, green2, oddColumns);
      r = _mm256_blendv_epi8(diagonal, v2, oddColumns);
    }
    // Gain tables: min((v · gain) >> 6, 255); the product stays below 65536.
    r = _mm256_min_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(r, k.gain[0]), 6), _mm256_set1_epi16(255));
    g = _mm256_min_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(g, k.gain[1]), 6), _mm256_set1_epi16(255));
    b = _mm256_min_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(b, k.gain[2]), 6), _mm256_set1_epi16(255));
    const __m256i rgLo = _mm256_unpacklo_epi16(r, g), rgHi = _mm256_unpackhi_epi16(r, g);
    const __m256i bLo = _mm256_unpacklo_epi16(b, partner), bHi = _mm256_unpackhi_epi16(b, partner);
    StoreBgr(out + 3 * j, Channel<kNarrow>(k, 2, rgLo, rgHi, bLo, bHi), Channel<kNarrow>(k, 1, rgLo, rgHi, bLo, bHi),
             Channel<kNarrow>(k, 0, rgLo, rgHi, bLo, bHi));
  }
  done = j;
}

// Unmasked forms of some AVX-512 intrinsics trip a false uninitialised warning
// in GCC 12; their zero-masked forms are used instead.
#define OCULARIS_AVX512 __attribute__((target("avx512f,avx512bw")))

// The narrow form on 32 pixels at a time with AVX-512; same steps as Row.
// Every coefficient register repeats one 32-bit value.
OCULARIS_AVX512 inline __m512i Wide(__m256i v) { return _mm512_set1_epi32(_mm256_cvtsi256_si32(v)); }

OCULARIS_AVX512 inline __m512i Load32(const std::uint16_t* p) { return _mm512_loadu_si512(p); }

OCULARIS_AVX512 inline __m512i Channel512(const Coefficients& k, int c, __m512i rgLo, __m512i rgHi, __m512i bLo,
                                          __m512i bHi) {
  const __m512i rg = Wide(k.rg[c]), b1 = Wide(k.b1[c]);
  const __m512i lo = _mm512_maskz_sra_epi32(
      0xFFFF, _mm512_add_epi32(_mm512_madd_epi16(rgLo, rg), _mm512_madd_epi16(bLo, b1)), k.shift);
  const __m512i hi = _mm512_maskz_sra_epi32(
      0xFFFF, _mm512_add_epi32(_mm512_madd_epi16(rgHi, rg), _mm512_madd_epi16(bHi, b1)), k.shift);
  return _mm512_min_epu16(_mm512_packus_epi32(lo, hi), _mm512_set1_epi16(255));  // negative → 0
}

// Writes 32 pixels as 96 bytes B, G, R.
OCULARIS_AVX512 inline void StoreBgr512(std::uint8_t* o, __m512i b, __m512i g, __m512i r) {
  const __m512i bg = _mm512_or_si512(b, _mm512_slli_epi16(g, 8));
  const __m512i first = _mm512_unpacklo_epi16(bg, r);   // per 128-bit lane q: pixels 8q..8q+3 as B G R 0
  const __m512i second = _mm512_unpackhi_epi16(bg, r);  // pixels 8q+4..8q+7
  alignas(64) static constexpr std::int8_t kSqueeze[64] = {
      0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
      0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1};
  const __m512i squeeze = _mm512_load_si512(kSqueeze);
  const __m512i a = _mm512_shuffle_epi8(first, squeeze);  // 3 dwords per lane
  const __m512i c = _mm512_shuffle_epi8(second, squeeze);
  // Dword 4q + i of a is index 4q + i, of c 16 + 4q + i: lanes in order a0 c0 a1 c1 a2 c2 a3 c3.
  const __m512i head = _mm512_setr_epi32(0, 1, 2, 16, 17, 18, 4, 5, 6, 20, 21, 22, 8, 9, 10, 24);
  const __m512i tail = _mm512_setr_epi32(25, 26, 12, 13, 14, 28, 29, 30, 0, 0, 0, 0, 0, 0, 0, 0);
  _mm512_storeu_si512(o, _mm512_permutex2var_epi32(a, head, c));
  _mm512_mask_storeu_epi32(o + 64, 0x00FF, _mm512_permutex2var_epi32(a, tail, c));
}

OCULARIS_AVX512 std::uint32_t Row512(const std::uint16_t* u, const std::uint16_t* c, const std::uint16_t* d,
                                     std::uint32_t w, bool oddRow, std::uint8_t* out, const Coefficients& k) {
  const __mmask32 oddColumns = 0x55555555;  // lanes at even offsets from an odd column
  const __m512i partner = _mm512_set1_epi16(1);
  const __m512i max = _mm512_set1_epi16(255);
  const __m512i gainR = Wide(k.gain[0]), gainG = Wide(k.gain[1]), gainB = Wide(k.gain[2]);
  std::uint32_t j = 1;
  for (; j + 32 < w; j += 32) {
    const __m512i um = Load32(u + j - 1), u0 = Load32(u + j), up = Load32(u + j + 1);
    const __m512i cm = Load32(c + j - 1), c0 = Load32(c + j), cp = Load32(c + j + 1);
    const __m512i dm = Load32(d + j - 1), d0 = Load32(d + j), dp = Load32(d + j + 1);
    const __m512i vertical = _mm512_add_epi16(u0, d0);
    const __m512i horizontal = _mm512_add_epi16(cm, cp);
    const __m512i direct = _mm512_srli_epi16(_mm512_add_epi16(vertical, horizontal), 2);
    const __m512i diagonal = _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(um, up), _mm512_add_epi16(dm, dp)), 2);
    const __m512i green2 = _mm512_srli_epi16(_mm512_add_epi16(c0, up), 1);
    const __m512i v2 = _mm512_srli_epi16(vertical, 1);
    const __m512i h2 = _mm512_srli_epi16(horizontal, 1);
    __m512i b, g, r;
    if (!oddRow) {  // G R G R: odd columns R, even columns G
      b = _mm512_mask_blend_epi16(oddColumns, v2, diagonal);
      g = _mm512_mask_blend_epi16(oddColumns, green2, direct);
      r = _mm512_mask_blend_epi16(oddColumns, h2, c0);
    } else {  // B G B G: odd columns G, even columns B
      b = _mm512_mask_blend_epi16(oddColumns, c0, h2);
      g = _mm512_mask_blend_epi16(oddColumns, direct, green2);
      r = _mm512_mask_blend_epi16(oddColumns, diagonal, v2);
    }
    r = _mm512_min_epi16(_mm512_srli_epi16(_mm512_mullo_epi16(r, gainR), 6), max);
    g = _mm512_min_epi16(_mm512_srli_epi16(_mm512_mullo_epi16(g, gainG), 6), max);
    b = _mm512_min_epi16(_mm512_srli_epi16(_mm512_mullo_epi16(b, gainB), 6), max);
    const __m512i rgLo = _mm512_unpacklo_epi16(r, g), rgHi = _mm512_unpackhi_epi16(r, g);
    const __m512i bLo = _mm512_unpacklo_epi16(b, partner), bHi = _mm512_unpackhi_epi16(b, partner);
    StoreBgr512(out + 3 * j, Channel512(k, 2, rgLo, rgHi, bLo, bHi), Channel512(k, 1, rgLo, rgHi, bLo, bHi),
                Channel512(k, 0, rgLo, rgHi, bLo, bHi));
  }
  return j;
}

void Prepare(const FastColourInput& in, Coefficients& k) {
  const auto hi = [&](int row, int c) { return in.matrix[row][c] >> 7; };  // floor, so the rest is 0..127
  const auto lo = [&](int row, int c) { return in.matrix[row][c] - (hi(row, c) << 7); };
  k.gain[0] = _mm256_set1_epi16(static_cast<std::int16_t>(in.gain[0]));
  k.gain[1] = _mm256_set1_epi16(static_cast<std::int16_t>(in.gain[1]));
  k.gain[2] = _mm256_set1_epi16(static_cast<std::int16_t>(in.gain[2]));
  for (int c = 0; c < 3; ++c) {
    k.hiRG[c] = Pair(hi(0, c), hi(1, c));
    k.hiB[c] = Pair(hi(2, c), 0);
    k.loRG[c] = Pair(lo(0, c), lo(1, c));
    k.loB[c] = Pair(lo(2, c), 0);
    k.constant[c] = _mm256_set1_epi32(in.matrix[3][c]);
  }
  int shift = 14;
  for (; shift > 0; --shift) {
    bool fits = true;
    for (int row = 0; row < 4 && fits; ++row)
      for (int c = 0; c < 3 && fits; ++c) {
        const std::int32_t v = in.matrix[row][c];
        const std::int32_t q = v / (1 << (14 - shift));
        fits = q * (1 << (14 - shift)) == v && q >= -32768 && q <= 32767;
      }
    if (fits) break;
  }
  k.narrow = shift > 0;
  k.shift = _mm_cvtsi32_si128(shift);
  for (int c = 0; c < 3 && k.narrow; ++c) {
    const int factor = 1 << (14 - shift);
    k.rg[c] = Pair(in.matrix[0][c] / factor, in.matrix[1][c] / factor);
    k.b1[c] = Pair(in.matrix[2][c] / factor, in.matrix[3][c] / factor);
  }
}

// 32 samples per step: the table widened to 16 bits fills eight registers;
// two 64-entry permutes cover each half and bit 7 of the sample picks the half.
template <bool kWide>
__attribute__((target("avx512f,avx512bw"))) inline std::uint32_t ToneRow(const std::uint8_t* in, std::uint32_t n,
                                                                         const std::uint8_t* tone, std::uint16_t* out) {
  alignas(64) std::uint16_t wide[256];
  for (int i = 0; i < 256; ++i) wide[i] = tone[i];
  __m512i t[8];
  for (int i = 0; i < 8; ++i) t[i] = _mm512_load_si512(wide + 32 * i);
  const __m512i top = _mm512_set1_epi16(0x80), half = _mm512_set1_epi16(0x40);
  std::uint32_t x = 0;
  for (; x + 32 <= n; x += 32) {
    __m512i v;
    if constexpr (kWide) {  // the first byte of each sample is its low byte in memory
      v = _mm512_and_si512(_mm512_loadu_si512(in + 2 * x), _mm512_set1_epi16(0xFF));
    } else {
      v = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x)));
    }
    const __mmask32 upper = _mm512_test_epi16_mask(v, half);
    const __m512i low = _mm512_mask_blend_epi16(upper, _mm512_permutex2var_epi16(t[0], v, t[1]),
                                                _mm512_permutex2var_epi16(t[2], v, t[3]));
    const __m512i high = _mm512_mask_blend_epi16(upper, _mm512_permutex2var_epi16(t[4], v, t[5]),
                                                 _mm512_permutex2var_epi16(t[6], v, t[7]));
    _mm512_storeu_si512(out + x, _mm512_mask_blend_epi16(_mm512_test_epi16_mask(v, top), low, high));
  }
  return x;
}

// The same with AVX2: sixteen 16-entry byte shuffles, each kept where the
// sample reaches its part of the table.
template <bool kWide>
std::uint32_t ToneRowAvx2(const std::uint8_t* in, std::uint32_t n, const std::uint8_t* tone, std::uint16_t* out) {
  __m256i t[16];
  for (int i = 0; i < 16; ++i)
    t[i] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tone + 16 * i)));
  const __m256i nibble = _mm256_set1_epi8(0x0F), flip = _mm256_set1_epi8(static_cast<char>(0x80));
  std::uint32_t x = 0;
  for (; x + 32 <= n; x += 32) {
    __m256i v;
    if constexpr (kWide) {  // first byte of each sample; packing works per 128-bit lane, hence the permute
      const __m256i byte = _mm256_set1_epi16(0xFF);
      const __m256i a = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2 * x)), byte);
      const __m256i b = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2 * x + 32)), byte);
      v = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
    } else {
      v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
    }
    const __m256i low = _mm256_and_si256(v, nibble);
    const __m256i signedV = _mm256_xor_si256(v, flip);
    __m256i toned = _mm256_shuffle_epi8(t[0], low);
    for (int k = 1; k < 16; ++k) {
      const __m256i reached = _mm256_cmpgt_epi8(signedV, _mm256_set1_epi8(static_cast<char>((16 * k - 1) ^ 0x80)));
      toned = _mm256_blendv_epi8(toned, _mm256_shuffle_epi8(t[k], low), reached);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(toned)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 16),
                        _mm256_cvtepu8_epi16(_mm256_extracti128_si256(toned, 1)));
  }
  return x;
}

}  // namespace

std::uint32_t ToneRowWideAvx2(const std::uint8_t* in, std::uint32_t n, bool wide, const std::uint8_t* tone,
                              std::uint16_t* out) {
  return wide ? ToneRowAvx2<true>(in, n, tone, out) : ToneRowAvx2<false>(in, n, tone, out);
}

__attribute__((target("avx512f,avx512bw"))) std::uint32_t ToneRowWideVector(const std::uint8_t* in, std::uint32_t n,
                                                                            bool wide, const std::uint8_t* tone,
                                                                            std::uint16_t* out) {
  return wide ? ToneRow<true>(in, n, tone, out) : ToneRow<false>(in, n, tone, out);
}

void WidenRow(const std::uint8_t* in, std::uint32_t w, std::uint16_t* out) {
  std::uint32_t x = 0;
  for (; x + 16 <= w; x += 16)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x))));
  for (; x < w; ++x) out[x] = in[x];
}

std::uint32_t FastColourRow(const std::uint16_t* u, const std::uint16_t* c, const std::uint16_t* d, std::uint32_t w,
                            bool oddRow, std::uint8_t* out, const FastColourInput& in) {
  Coefficients k;
  Prepare(in, k);
  static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  std::uint32_t done = k.narrow && avx512 ? Row512(u, c, d, w, oddRow, out, k) : 1;
  if (k.narrow) {
    Row<true>(u, c, d, w, oddRow, out, k, done);
  } else {
    Row<false>(u, c, d, w, oddRow, out, k, done);
  }
  return done;
}

}  // namespace pixlink

#else

namespace pixlink {
void WidenRow(const std::uint8_t*, std::uint32_t, std::uint16_t*) {}
std::uint32_t ToneRowWideVector(const std::uint8_t*, std::uint32_t, bool, const std::uint8_t*, std::uint16_t*) {
  return 0;
}
// Referenced by the picture path, which an optimised build drops where
// FastColourAvailable() is always false; an unoptimised one still links it.
std::uint32_t ToneRowWideAvx2(const std::uint8_t*, std::uint32_t, bool, const std::uint8_t*, std::uint16_t*) {
  return 0;
}
std::uint32_t FastColourRow(const std::uint16_t*, const std::uint16_t*, const std::uint16_t*, std::uint32_t, bool,
                            std::uint8_t*, const FastColourInput&) {
  return 1;
}
}  // namespace pixlink

#endif
