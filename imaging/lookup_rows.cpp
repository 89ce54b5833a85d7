// Compiled once per CPU target (Highway's foreach_target): AVX2 and AVX-512
// look up through byte shuffles; AVX-512 with VBMI through byte permutes, by
// hand; the other targets through the plain loop.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/lookup_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace ocularis::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3
using D8 = hn::ScalableTag<std::uint8_t>;
using V8 = hn::Vec<D8>;

// Each byte of v replaced by its entry in `table`: a 16-entry byte shuffle
// by the low nibble per high nibble, the lanes of that high nibble taking
// its result.
HWY_INLINE V8 Look(D8 d, V8 v, const std::uint8_t* table) {
  const V8 low = hn::And(v, hn::Set(d, 0x0F));
  const V8 high = hn::And(hn::BitCast(d, hn::ShiftRight<4>(hn::BitCast(hn::Repartition<std::uint16_t, D8>(), v))),
                          hn::Set(d, 0x0F));
  V8 out = hn::TableLookupBytes(hn::LoadDup128(d, table), low);
  for (int k = 1; k < 16; ++k)
    out = hn::IfThenElse(hn::Eq(high, hn::Set(d, static_cast<std::uint8_t>(k))),
                         hn::TableLookupBytes(hn::LoadDup128(d, table + 16 * k), low), out);
  return out;
}

// Returns the bytes done: whole runs of one vector's lanes of pixels, split
// into channel planes and looked up plane by plane. Gathers were slower than
// the plain loop, and 256-entry byte permutes need AVX-512 VBMI.
int LookUpShuffle(std::uint8_t* row, int bytes, int bpp, const std::uint8_t* blue, const std::uint8_t* green,
                  const std::uint8_t* red) {
  const D8 d;
  const int lanes = static_cast<int>(hn::Lanes(d)), step = lanes * bpp;
  int i = 0;
  for (; i + step <= bytes; i += step) {
    V8 b, g, r, a;
    if (bpp == 3)
      hn::LoadInterleaved3(d, row + i, b, g, r);
    else
      hn::LoadInterleaved4(d, row + i, b, g, r, a);
    b = Look(d, b, blue);
    g = Look(d, g, green);
    r = Look(d, r, red);
    if (bpp == 3)
      hn::StoreInterleaved3(b, g, r, d, row + i);
    else
      hn::StoreInterleaved4(b, g, r, a, d, row + i);
  }
  return i;
}
#else
// Without 256-bit byte shuffles the plain loop is the fastest form.
int LookUpShuffle(std::uint8_t*, int, int, const std::uint8_t*, const std::uint8_t*, const std::uint8_t*) { return 0; }
#endif

}  // namespace ocularis::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "imaging/cpu_target.h"
#include "imaging/lookup_rows.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define OCULARIS_LOOKUP_VBMI 1
#define OCULARIS_VBMI_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#endif

namespace ocularis {
HWY_EXPORT(LookUpShuffle);
}  // namespace ocularis

namespace {

// From byte `from` of the row on (a multiple of bytesPerPixel).
void LookUpPlain(std::uint8_t* row, int from, int bytes, int bpp, const ChannelTable& blue, const ChannelTable& green,
                 const ChannelTable& red) {
  for (int i = from; i < bytes; i += bpp) {
    row[i] = blue[row[i]];
    row[i + 1] = green[row[i + 1]];
    row[i + 2] = red[row[i + 2]];
  }
}

#ifdef OCULARIS_LOOKUP_VBMI
// Byte permutes over 64 or 128 entries exist only with AVX-512 VBMI, which
// Highway's AVX-512 build does not assume; these kernels are written by hand
// for it and run only when the chosen CPU target is AVX-512 and the CPU has
// VBMI, so a target held lower runs the plain loop. Below AVX-512 a 256-entry
// table has no faster vector form: 16-entry shuffles need sixteen rounds per
// table, and the plain loop is already well under the library's table
// lookup there.
bool UseVbmi() {
  static const bool have =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
  return have && CpuTargetHasAvx512();
}

// A table in four vectors of 64 entries.
struct Table64 {
  __m512i part[4];
};

OCULARIS_VBMI_TARGET inline Table64 Load(const ChannelTable& t) {
  return {{_mm512_loadu_si512(t.data()), _mm512_loadu_si512(t.data() + 64), _mm512_loadu_si512(t.data() + 128),
           _mm512_loadu_si512(t.data() + 192)}};
}

// Each byte of v replaced by its entry: two permutes over 128 entries each,
// the byte's top bit choosing between them.
OCULARIS_VBMI_TARGET inline __m512i Look(__m512i v, const Table64& t) {
  const __m512i low = _mm512_permutex2var_epi8(t.part[0], v, t.part[1]);
  const __m512i high = _mm512_permutex2var_epi8(t.part[2], v, t.part[3]);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
}

// Bit j of mask[p][c]: byte j of a 64-byte run starting at a row byte whose
// place in its pixel is p belongs to channel c (3 = the fourth byte).
struct ChannelMasks {
  __mmask64 mask[4][4];
};
constexpr ChannelMasks MakeMasks(int bpp) {
  ChannelMasks m{};
  for (int p = 0; p < bpp; ++p)
    for (int j = 0; j < 64; ++j) m.mask[p][(p + j) % bpp] |= __mmask64{1} << j;
  return m;
}
constexpr ChannelMasks kMasks3 = MakeMasks(3), kMasks4 = MakeMasks(4);

// Returns the bytes done: whole 64-byte runs.
OCULARIS_VBMI_TARGET int LookUpVbmi(std::uint8_t* row, int bytes, int bpp, const ChannelTable& blue,
                                    const ChannelTable& green, const ChannelTable& red) {
  const ChannelMasks& masks = bpp == 3 ? kMasks3 : kMasks4;
  const bool one = blue == green && green == red;
  const Table64 b = Load(blue), g = Load(green), r = Load(red);
  int i = 0, place = 0;  // place: i mod bpp
  for (; i + 64 <= bytes; i += 64, place = (place + 64) % bpp) {
    const __m512i v = _mm512_loadu_si512(row + i);
    const __mmask64* m = masks.mask[place];
    __m512i out;
    if (one) {
      out = Look(v, b);
    } else {
      out = _mm512_mask_blend_epi8(m[1], Look(v, b), Look(v, g));
      out = _mm512_mask_blend_epi8(m[2], out, Look(v, r));
    }
    if (bpp == 4) out = _mm512_mask_blend_epi8(m[3], out, v);
    _mm512_storeu_si512(row + i, out);
  }
  return i;
}
#endif

}  // namespace

void LookUpRow(std::uint8_t* row, int width, int bytesPerPixel, const ChannelTable& blue, const ChannelTable& green,
               const ChannelTable& red) {
  const int bytes = width * bytesPerPixel;
  int from = 0;
  if (bytesPerPixel == 3 || bytesPerPixel == 4) {
#ifdef OCULARIS_LOOKUP_VBMI
    if (UseVbmi()) from = LookUpVbmi(row, bytes, bytesPerPixel, blue, green, red);
#endif
    if (from == 0) {
      using namespace ocularis;  // the dispatch table's name is unqualified
      from = HWY_DYNAMIC_DISPATCH(LookUpShuffle)(row, bytes, bytesPerPixel, blue.data(), green.data(), red.data());
    }
    // The rest of a pixel the runs cut.
    const ChannelTable* tables[3] = {&blue, &green, &red};
    for (; from % bytesPerPixel != 0; ++from)
      if (from % bytesPerPixel < 3) row[from] = (*tables[from % bytesPerPixel])[row[from]];
  }
  LookUpPlain(row, from, bytes, bytesPerPixel, blue, green, red);
}
#endif  // HWY_ONCE
