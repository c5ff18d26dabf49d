#include "present/crt.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int MAX_CRT_WIDTH = 4 * 560;
constexpr long MAX_CRT_PIXELS = static_cast<long>(MAX_CRT_WIDTH) * CRT_HEIGHT;

// One output pixel's lookup: the source pixel it shows, with the top bit set
// when it blends with the pixel to its right (clear at the end of a source
// row, where it blends with itself), and its gains, one byte per channel in
// the layout of a pixel (out of 128). A pixel outside the warped picture shows
// source pixel 0 with zero gains, which is black.
constexpr uint32_t BLEND_RIGHT = 0x80000000u;
uint32_t taps[MAX_CRT_PIXELS];
uint32_t gains[MAX_CRT_PIXELS];
uint32_t crt_picture[MAX_CRT_PIXELS];
int built_width = 0, built_source_width = 0, built_source_height = 0;

uint32_t gain_byte(float g) { return g > 1.99f ? 255 : static_cast<uint32_t>(128.0f * g); }

void build_taps(int out_width, int n, int h)
{
    for (int i = 0; i < CRT_HEIGHT; i++) {
        const float y = (static_cast<float>(i) + 0.5f) / CRT_HEIGHT * 2.0f - 1.0f;
        for (int j = 0; j < out_width; j++) {
            const long k = static_cast<long>(i) * out_width + j;
            const float x = (static_cast<float>(j) + 0.5f) / static_cast<float>(out_width) * 2.0f - 1.0f;
            const float wx = x * (1.0f + 0.072f * y * y) / 1.0405f;
            const float wy = y * (1.0f + 0.045f * x * x) / 1.0405f;
            if (wx < -1.0f || wx > 1.0f || wy < -1.0f || wy > 1.0f) {
                taps[k] = 0;
                gains[k] = 0;
                continue;
            }
            const float sx = (wx + 1.0f) / 2.0f, sy = (wy + 1.0f) / 2.0f;
            int column = static_cast<int>(sx * static_cast<float>(n));
            int row = static_cast<int>(sy * static_cast<float>(h));
            if (column > n - 1) column = n - 1;
            if (row > h - 1) row = h - 1;
            taps[k] = static_cast<uint32_t>(row * n + column) | (column < n - 1 ? BLEND_RIGHT : 0);

            const float vignette = 1.0f - 0.22f * (0.6f * wx * wx + 0.8f * wy * wy);
            const float line = sy * 240.0f;
            const float b = 2.0f * (line - std::floor(line) - 0.5f);
            const float base = 1.18f * vignette * (1.0f - 0.42f * b * b * b * b);
            const int favoured = j % 3;   // 0 red, 1 green, 2 blue
            uint32_t g = 0;
            for (int c = 0; c < 3; c++)
                g = g << 8 | gain_byte(base * (c == favoured ? 1.0f : 0.78f));
            gains[k] = g;
        }
    }
    built_width = out_width;
    built_source_width = n;
    built_source_height = h;
}

// Pixels are shaded in runs: first the two source pixels of each are gathered,
// then every byte is blended and scaled in one straight loop the compiler can
// vectorise.
constexpr int RUN = 64;

void shade_run(const uint32_t* source, const uint32_t* tap, const uint32_t* gain, uint32_t* out)
{
    uint32_t o[RUN], t[RUN];
    for (int k = 0; k < RUN; k++) {
        const uint32_t l = tap[k] & ~BLEND_RIGHT;
        o[k] = source[l];
        t[k] = source[l + (tap[k] >> 31)];
    }
    // Bytes of the three inputs, read through byte pointers, which may alias anything.
    const uint8_t* ob = reinterpret_cast<const uint8_t*>(o);
    const uint8_t* tb = reinterpret_cast<const uint8_t*>(t);
    const uint8_t* gb = reinterpret_cast<const uint8_t*>(gain);
    uint8_t result[4 * RUN];
    for (int k = 0; k < 4 * RUN; k++) {
        const unsigned v = ((3u * ob[k] + tb[k]) >> 2) * gb[k] >> 7;
        result[k] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
    std::memcpy(out, result, sizeof result);
}

} // namespace

uint32_t* apply_crt(const uint32_t* source, int source_width, int source_height, int picture_width)
{
    const int out_width = 4 * picture_width;
    if (out_width != built_width || source_width != built_source_width || source_height != built_source_height)
        build_taps(out_width, source_width, source_height);

    // 4 W x 960 = W x 60 x 64: always a whole number of runs.
    const long count = static_cast<long>(out_width) * CRT_HEIGHT;
    for (long k = 0; k + RUN <= count; k += RUN)
        shade_run(source, taps + k, gains + k, crt_picture + k);
    return crt_picture;
}
