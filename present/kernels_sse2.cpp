// The inner loops of the final picture in SSE2, which every x86-64 processor
// has: four pixels at a time.
#if defined(__x86_64__)

#include <emmintrin.h>

#include "present/lane_kernels.h"

namespace {

struct Sse2 {
    using V = __m128i;
    static constexpr int N = 4;

    static V load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static V eq(V a, V b) { return _mm_cmpeq_epi32(a, b); }
    static V or_(V a, V b) { return _mm_or_si128(a, b); }
    static V andnot(V m, V x) { return _mm_andnot_si128(m, x); }
    static V select(V m, V a, V b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }
    static bool all(V m) { return _mm_movemask_epi8(m) == 0xFFFF; }

    static void store2(uint32_t* out, V a, V b)
    {
        store(out, _mm_unpacklo_epi32(a, b));
        store(out + 4, _mm_unpackhi_epi32(a, b));
    }

    static void store2_same(uint32_t* out, V a) { store2(out, a, a); }

    // From the pairs ab, bc and ca, each output vector takes two from one and
    // two from another.
    static void store3(uint32_t* out, V a, V b, V c)
    {
        const __m128 ab_lo = _mm_castsi128_ps(_mm_unpacklo_epi32(a, b)); // a0 b0 a1 b1
        const __m128 ab_hi = _mm_castsi128_ps(_mm_unpackhi_epi32(a, b)); // a2 b2 a3 b3
        const __m128 bc_lo = _mm_castsi128_ps(_mm_unpacklo_epi32(b, c)); // b0 c0 b1 c1
        const __m128 bc_hi = _mm_castsi128_ps(_mm_unpackhi_epi32(b, c)); // b2 c2 b3 c3
        const __m128 ca_lo = _mm_castsi128_ps(_mm_unpacklo_epi32(c, a)); // c0 a0 c1 a1
        const __m128 ca_hi = _mm_castsi128_ps(_mm_unpackhi_epi32(c, a)); // c2 a2 c3 a3
        store(out, _mm_castps_si128(_mm_shuffle_ps(ab_lo, ca_lo, _MM_SHUFFLE(3, 0, 1, 0))));     // a0 b0 c0 a1
        store(out + 4, _mm_castps_si128(_mm_shuffle_ps(bc_lo, ab_hi, _MM_SHUFFLE(1, 0, 3, 2)))); // b1 c1 a2 b2
        store(out + 8, _mm_castps_si128(_mm_shuffle_ps(ca_hi, bc_hi, _MM_SHUFFLE(3, 2, 3, 0)))); // c2 a3 b3 c3
    }

    static void store3_same(uint32_t* out, V a)
    {
        store(out, _mm_shuffle_epi32(a, _MM_SHUFFLE(1, 0, 0, 0)));
        store(out + 4, _mm_shuffle_epi32(a, _MM_SHUFFLE(2, 2, 1, 1)));
        store(out + 8, _mm_shuffle_epi32(a, _MM_SHUFFLE(3, 3, 3, 2)));
    }

    static V halve(V v) { return _mm_and_si128(_mm_srli_epi32(v, 1), _mm_set1_epi32(0x7F7F7F)); }

    // The rounding-up average, less the bit it rounded up by.
    static V floor_average(V a, V b)
    {
        return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
    }
};

// The word shuffle that spreads a pixel's (favoured, other) gain pair over
// blue, green, red and the unused byte, for the pixel's column mod 3.
constexpr int spread(int phase)
{
    int order = 0;
    for (int channel = 0; channel < 4; channel++)
        order |= (channel == 2 - phase ? 0 : 1) << 2 * channel;
    return order;
}

// Four pixels, the first in a column P mod 3: each channel min(255,
// v * gain >> 7), the packing saturating.
template <int P>
void shade_four(__m128i v, const uint16_t* gains, uint32_t* out)
{
    const __m128i zero = _mm_setzero_si128(), no_unused = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i pairs = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(gains)), zero);
    const __m128i first = _mm_unpacklo_epi32(pairs, pairs), second = _mm_unpackhi_epi32(pairs, pairs);
    constexpr int s0 = spread(P), s1 = spread((P + 1) % 3), s2 = spread((P + 2) % 3);
    const __m128i g_lo = _mm_and_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(first, s0), s1), no_unused);
    const __m128i g_hi = _mm_and_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(second, s2), s0), no_unused);
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), g_lo), 7);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), g_hi), 7);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
}

void crt_shade_rows(const uint32_t* blended, const CrtLookup& lookup, uint32_t* out, int first, int last)
{
    for_each_crt_group(lookup, first, last, [&](long g, auto phase) {
        constexpr int P = decltype(phase)::value;
        const CrtGroup& group = lookup.groups[g];
        alignas(16) uint32_t pixels[8];
        crt_fetch_group(blended, lookup, group, pixels);
        shade_four<P>(_mm_load_si128(reinterpret_cast<const __m128i*>(pixels)), group.gains, out + 8 * g);
        shade_four<(P + 1) % 3>(_mm_load_si128(reinterpret_cast<const __m128i*>(pixels + 4)), group.gains + 4,
                                out + 8 * g + 4);
    });
}

} // namespace

extern const PictureKernels sse2_kernels = {lane_scale2x_span<Sse2>, lane_scale3x_span<Sse2>, Sse2::N,
                                            lane_halve_row<Sse2>,    lane_crt_blend_row<Sse2>, crt_shade_rows};

#endif
