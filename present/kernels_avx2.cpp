// The inner loops of the final picture in AVX2, eight pixels at a time, for
// processors that have it (chosen at run time). Only the code below the
// target line is built for AVX2: every header that defines shared code is
// included above it, so no copy of it built for AVX2 can be merged into code
// that runs on processors without.
#if defined(__x86_64__)

#include <immintrin.h>

#include "present/picture_kernels.h"

// Clang does not carry a target pragma into lambdas; its attribute form does.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif

#include "present/lane_kernels.h"

namespace {

struct Avx2 {
    using V = __m256i;
    static constexpr int N = 8;

    static V load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static V eq(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
    static V or_(V a, V b) { return _mm256_or_si256(a, b); }
    static V andnot(V m, V x) { return _mm256_andnot_si256(m, x); }
    static V select(V m, V a, V b) { return _mm256_blendv_epi8(b, a, m); }
    static bool all(V m) { return _mm256_movemask_epi8(m) == -1; }

    static void store2(uint32_t* out, V a, V b)
    {
        const V lo = _mm256_unpacklo_epi32(a, b), hi = _mm256_unpackhi_epi32(a, b); // per 128-bit half
        store(out, _mm256_permute2x128_si256(lo, hi, 0x20));
        store(out + 8, _mm256_permute2x128_si256(lo, hi, 0x31));
    }

    static void store2_same(uint32_t* out, V a)
    {
        store(out, _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3)));
        store(out + 8, _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7)));
    }

    // Each input is permuted once so that every pixel sits where one of the
    // three outputs wants it; each output then blends the three.
    static void store3(uint32_t* out, V a, V b, V c)
    {
        const V pa = _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5));
        const V pb = _mm256_permutevar8x32_epi32(b, _mm256_setr_epi32(5, 0, 3, 6, 1, 4, 7, 2));
        const V pc = _mm256_permutevar8x32_epi32(c, _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7));
        store(out, _mm256_blend_epi32(_mm256_blend_epi32(pa, pb, 0x92), pc, 0x24));      // a0 b0 c0 a1 b1 c1 a2 b2
        store(out + 8, _mm256_blend_epi32(_mm256_blend_epi32(pa, pb, 0x24), pc, 0x49));  // c2 a3 b3 c3 a4 b4 c4 a5
        store(out + 16, _mm256_blend_epi32(_mm256_blend_epi32(pa, pb, 0x49), pc, 0x92)); // b5 c5 a6 b6 c6 a7 b7 c7
    }

    static void store3_same(uint32_t* out, V a)
    {
        store(out, _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(0, 0, 0, 1, 1, 1, 2, 2)));
        store(out + 8, _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(2, 3, 3, 3, 4, 4, 4, 5)));
        store(out + 16, _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(5, 5, 6, 6, 6, 7, 7, 7)));
    }

    static V halve(V v) { return _mm256_and_si256(_mm256_srli_epi32(v, 1), _mm256_set1_epi32(0x7F7F7F)); }

    static V floor_average(V a, V b)
    {
        return _mm256_sub_epi8(_mm256_avg_epu8(a, b), _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi8(1)));
    }
};

// Byte shuffles that spread a group's eight gain pairs (favoured, other) over
// the channels of its pixels, as 16-bit lanes in the order the unpacked
// pixels come in: [phase][low or high unpack]. Phase is the first column's
// mod 3.
struct GainSpread {
    alignas(32) uint8_t bytes[3][2][32];
};

constexpr GainSpread make_gain_spread()
{
    GainSpread s{};
    for (int phase = 0; phase < 3; phase++)
        for (int part = 0; part < 2; part++)
            for (int lane = 0; lane < 2; lane++)
                for (int word = 0; word < 8; word++) {
                    const int pixel = lane * 4 + part * 2 + word / 4, channel = word % 4; // blue, green, red, unused
                    const int favoured = 2 - (phase + pixel) % 3;
                    uint8_t* at = &s.bytes[phase][part][lane * 16 + word * 2];
                    at[0] = channel == 3 ? 0x80 : static_cast<uint8_t>(2 * pixel + (channel == favoured ? 0 : 1));
                    at[1] = 0x80;
                }
    return s;
}

constexpr GainSpread GAIN_SPREAD = make_gain_spread();

// A near group's pixels come from one load and a permute, a far group's from
// two (bit 7 of an offset picks the second), a listed group's from a gather.
// Then per channel min(255, v * gain >> 7), the packing saturating.
void crt_shade_rows(const uint32_t* blended, const CrtLookup& lookup, uint32_t* out, int first, int last)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i* spread = reinterpret_cast<const __m256i*>(GAIN_SPREAD.bytes);
    const __m256i spreads[3][2] = {{spread[0], spread[1]}, {spread[2], spread[3]}, {spread[4], spread[5]}};
    const CrtGroup* groups = lookup.groups;
    const uint32_t* listed = lookup.listed_pixels;
    for_each_crt_group(lookup, first, last, [=, &spreads](long g, auto phase) {
        constexpr int P = decltype(phase)::value;
        const CrtGroup& group = groups[g];
        const __m256i offsets = _mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(group.offsets)));
        const uint32_t source = group.source;
        __m256i v;
        if (source < CRT_FAR) {
            v = _mm256_permutevar8x32_epi32(Avx2::load(blended + source), offsets);
        } else if (source < CRT_LISTED) {
            const uint32_t* window = blended + (source - CRT_FAR);
            const __m256i near = _mm256_permutevar8x32_epi32(Avx2::load(window), offsets);
            const __m256i far = _mm256_permutevar8x32_epi32(Avx2::load(window + 8), offsets);
            v = _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(near), _mm256_castsi256_ps(far),
                                                     _mm256_castsi256_ps(offsets)));
        } else {
            const __m256i sources = Avx2::load(listed + 8L * (source - CRT_LISTED));
            v = _mm256_i32gather_epi32(reinterpret_cast<const int*>(blended), sources, 4);
        }
        const __m256i gains = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(group.gains)));
        const __m256i lo =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), _mm256_shuffle_epi8(gains, spreads[P][0])), 7);
        const __m256i hi =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), _mm256_shuffle_epi8(gains, spreads[P][1])), 7);
        Avx2::store(out + 8 * g, _mm256_packus_epi16(lo, hi));
    });
}

} // namespace

extern const PictureKernels avx2_kernels = {lane_scale2x_span<Avx2>, lane_scale3x_span<Avx2>, Avx2::N,
                                            lane_halve_row<Avx2>,    lane_crt_blend_row<Avx2>, crt_shade_rows};

#if defined(__clang__)
#pragma clang attribute pop
#endif

#endif
