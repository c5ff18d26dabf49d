#include "present/crt.h"

#include <cmath>

#include "present/picture_kernels.h"

namespace {

constexpr int MAX_CRT_WIDTH = 4 * 560;
constexpr long MAX_CRT_PIXELS = static_cast<long>(MAX_CRT_WIDTH) * CRT_HEIGHT;

CrtGroup groups[MAX_CRT_PIXELS / 8];
uint32_t listed_pixels[MAX_CRT_PIXELS]; // at worst every group is listed
uint32_t crt_picture[MAX_CRT_PIXELS];
CrtLookup lookup{groups, listed_pixels, 0};
int built_source_width = 0, built_source_height = 0;

uint32_t gain_byte(float g) { return g > 1.99f ? 255 : static_cast<uint32_t>(128.0f * g); }

// One output pixel: the source pixel it shows, or -1 outside the warped
// picture (black, with zero gains), and its gains as CrtLookup keeps them.
struct Tap {
    int32_t source;
    uint16_t gain;
};

Tap tap_at(int j, float y, int out_width, int n, int h)
{
    const float x = (static_cast<float>(j) + 0.5f) / static_cast<float>(out_width) * 2.0f - 1.0f;
    const float wx = x * (1.0f + 0.072f * y * y) / 1.0405f;
    const float wy = y * (1.0f + 0.045f * x * x) / 1.0405f;
    if (wx < -1.0f || wx > 1.0f || wy < -1.0f || wy > 1.0f)
        return {-1, 0};
    const float sx = (wx + 1.0f) / 2.0f, sy = (wy + 1.0f) / 2.0f;
    int column = static_cast<int>(sx * static_cast<float>(n));
    int row = static_cast<int>(sy * static_cast<float>(h));
    if (column > n - 1) column = n - 1;
    if (row > h - 1) row = h - 1;

    const float vignette = 1.0f - 0.22f * (0.6f * wx * wx + 0.8f * wy * wy);
    const float line = sy * 240.0f;
    const float b = 2.0f * (line - std::floor(line) - 0.5f);
    const float base = 1.18f * vignette * (1.0f - 0.42f * b * b * b * b);
    const uint32_t favoured = gain_byte(base), other = gain_byte(base * 0.78f);
    return {row * n + column, static_cast<uint16_t>(favoured | other << 8)};
}

// Each group's pixels in the smallest window that holds them.
void build_lookup(int out_width, int n, int h)
{
    uint32_t listed = 0;
    for (int i = 0; i < CRT_HEIGHT; i++) {
        const float y = (static_cast<float>(i) + 0.5f) / CRT_HEIGHT * 2.0f - 1.0f;
        for (int j = 0; j < out_width; j += 8) {
            CrtGroup& group = groups[(static_cast<long>(i) * out_width + j) / 8];
            Tap taps[8];
            int32_t low = INT32_MAX, high = -1;
            for (int k = 0; k < 8; k++) {
                taps[k] = tap_at(j + k, y, out_width, n, h);
                group.gains[k] = taps[k].gain;
                if (taps[k].source < 0) continue; // black whatever it shows
                if (taps[k].source < low) low = taps[k].source;
                if (taps[k].source > high) high = taps[k].source;
            }
            if (high < 0) low = high = 0;
            if (high - low < 16) {
                group.source = static_cast<uint32_t>(low) | (high - low < 8 ? 0 : CRT_FAR);
                for (int k = 0; k < 8; k++) {
                    const int offset = taps[k].source < 0 ? 0 : taps[k].source - low;
                    group.offsets[k] = static_cast<int8_t>((offset & 7) | (offset & 8 ? 0x80 : 0));
                }
            } else {
                group.source = CRT_LISTED | listed;
                for (int k = 0; k < 8; k++) {
                    listed_pixels[8L * listed + k] = taps[k].source < 0 ? 0 : static_cast<uint32_t>(taps[k].source);
                    group.offsets[k] = 0;
                }
                listed++;
            }
        }
    }
    lookup.width = out_width;
    built_source_width = n;
    built_source_height = h;
}

} // namespace

uint32_t* prepare_crt(int picture_width, int source_width, int source_height)
{
    const int out_width = 4 * picture_width;
    if (out_width != lookup.width || source_width != built_source_width || source_height != built_source_height)
        build_lookup(out_width, source_width, source_height);
    return crt_picture;
}

void blend_for_crt(const uint32_t* from, uint32_t* to, int width, int first, int last)
{
    const PictureKernels& k = picture_kernels();
    for (int y = first; y < last; y++)
        k.crt_blend_row(from + static_cast<long>(y) * width, to + static_cast<long>(y) * width, width);
}

void crt_rows(const uint32_t* blended, int first, int last)
{
    picture_kernels().crt_shade_rows(blended, lookup, crt_picture, first, last);
}
