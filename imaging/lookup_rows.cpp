#include "imaging/lookup_rows.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define OCULARIS_LOOKUP_VBMI 1
#define OCULARIS_VBMI_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#endif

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
bool HaveVbmi() {
  static const bool have =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
  return have;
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
#ifdef OCULARIS_LOOKUP_VBMI
  if ((bytesPerPixel == 3 || bytesPerPixel == 4) && HaveVbmi()) {
    from = LookUpVbmi(row, bytes, bytesPerPixel, blue, green, red);
    // The rest of a pixel the runs cut.
    const ChannelTable* tables[3] = {&blue, &green, &red};
    for (; from % bytesPerPixel != 0; ++from)
      if (from % bytesPerPixel < 3) row[from] = (*tables[from % bytesPerPixel])[row[from]];
  }
#endif
  LookUpPlain(row, from, bytes, bytesPerPixel, blue, green, red);
}
