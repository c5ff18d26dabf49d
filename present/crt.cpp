#include "present/crt.h"

#include <cmath>

namespace {

constexpr int MAX_CRT_WIDTH = 4 * 560;
constexpr long MAX_CRT_PIXELS = static_cast<long>(MAX_CRT_WIDTH) * CRT_HEIGHT;

// One output pixel's lookup: the source pixel it shows (-1 = black), its
// per-channel gains (red, green, blue, out of 128) and the offset of the
// neighbour it blends with (1, or 0 at the end of a source row).
struct CrtTap {
    int32_t source;
    uint8_t gain[3];
    uint8_t step;
};
static_assert(sizeof(CrtTap) == 8);

CrtTap taps[MAX_CRT_PIXELS];
uint32_t crt_picture[MAX_CRT_PIXELS];
int built_width = 0, built_source_width = 0, built_source_height = 0;

uint8_t gain_byte(float g) { return g > 1.99f ? 255 : static_cast<uint8_t>(128.0f * g); }

void build_taps(int out_width, int n, int h)
{
    for (int i = 0; i < CRT_HEIGHT; i++) {
        const float y = (static_cast<float>(i) + 0.5f) / CRT_HEIGHT * 2.0f - 1.0f;
        for (int j = 0; j < out_width; j++) {
            CrtTap& tap = taps[static_cast<long>(i) * out_width + j];
            const float x = (static_cast<float>(j) + 0.5f) / static_cast<float>(out_width) * 2.0f - 1.0f;
            const float wx = x * (1.0f + 0.072f * y * y) / 1.0405f;
            const float wy = y * (1.0f + 0.045f * x * x) / 1.0405f;
            if (wx < -1.0f || wx > 1.0f || wy < -1.0f || wy > 1.0f) {
                tap = {-1, {0, 0, 0}, 0};
                continue;
            }
            const float sx = (wx + 1.0f) / 2.0f, sy = (wy + 1.0f) / 2.0f;
            int column = static_cast<int>(sx * static_cast<float>(n));
            int row = static_cast<int>(sy * static_cast<float>(h));
            if (column > n - 1) column = n - 1;
            if (row > h - 1) row = h - 1;

            const float vignette = 1.0f - 0.22f * (0.6f * wx * wx + 0.8f * wy * wy);
            const float line = sy * 240.0f;
            const float b = 2.0f * (line - std::floor(line) - 0.5f);
            const float base = 1.18f * vignette * (1.0f - 0.42f * b * b * b * b);
            tap.source = row * n + column;
            for (int c = 0; c < 3; c++)
                tap.gain[c] = gain_byte(base * (j % 3 == c ? 1.0f : 0.78f));
            tap.step = column < n - 1 ? 1 : 0;
        }
    }
    built_width = out_width;
    built_source_width = n;
    built_source_height = h;
}

inline uint32_t shade(uint32_t o, uint32_t t, int shift, uint32_t gain)
{
    const uint32_t blended = (3 * ((o >> shift) & 0xFF) + ((t >> shift) & 0xFF)) >> 2;
    const uint32_t v = blended * gain >> 7;
    return (v > 255 ? 255 : v) << shift;
}

} // namespace

const uint32_t* apply_crt(const uint32_t* source, int source_width, int source_height, int picture_width)
{
    const int out_width = 4 * picture_width;
    if (out_width != built_width || source_width != built_source_width || source_height != built_source_height)
        build_taps(out_width, source_width, source_height);

    const long count = static_cast<long>(out_width) * CRT_HEIGHT;
    for (long k = 0; k < count; k++) {
        const CrtTap tap = taps[k];
        if (tap.source < 0) {
            crt_picture[k] = 0;
            continue;
        }
        const uint32_t o = source[tap.source];
        const uint32_t t = source[tap.source + tap.step];
        crt_picture[k] = shade(o, t, 16, tap.gain[0]) | shade(o, t, 8, tap.gain[1]) | shade(o, t, 0, tap.gain[2]);
    }
    return crt_picture;
}
