#include "present/crt.h"

#include <algorithm>
#include <vector>

#include "present/picture_kernels.h"
#include "present/shown_size.h"

namespace {

std::vector<CrtGroup> groups;
std::vector<uint32_t> listed_pixels;
std::vector<uint32_t> crt_picture;
CrtLookup lookup{nullptr, nullptr, 0};
int built_height = 0, built_source_width = 0, built_source_height = 0;

uint32_t gain_byte(float g) { return g > 1.99f ? 255 : static_cast<uint32_t>(128.0f * g); }

// One output pixel: the source pixel it shows, or -1 outside the warped
// picture (black, with zero gains), and its gains as CrtLookup keeps them.
struct Tap {
    int32_t source;
    uint16_t gain;
};

// Where a shown row lies: y from -1 at the top to 1 at the bottom; the game
// line it belongs to, as that line's centre in the same measure; and how far
// down that line it lies, 0 to 1.
struct ShownRow {
    float y, line_centre, within;
};

ShownRow shown_row(int i, int out_height)
{
    const int line = shown_line(i, out_height);
    const float lines = (static_cast<float>(i) + 0.5f) * 240.0f / static_cast<float>(out_height);
    return {(static_cast<float>(i) + 0.5f) / static_cast<float>(out_height) * 2.0f - 1.0f,
            (static_cast<float>(line) + 0.5f) / 240.0f * 2.0f - 1.0f, lines - static_cast<float>(line)};
}

// The warp bends the edges of the picture and the vignette darkens them pixel
// by pixel, but every shown row of one game line shows the same source line,
// the one the warp puts under the line's centre: the scanline shading then
// always falls between source lines, and each game line gets the same
// shading at any size.
Tap tap_at(int j, const ShownRow& r, int out_width, int n, int h)
{
    const float x = (static_cast<float>(j) + 0.5f) / static_cast<float>(out_width) * 2.0f - 1.0f;
    const float bow_x = 1.0f + 0.045f * x * x;
    const float wx = x * (1.0f + 0.072f * r.y * r.y) / 1.0405f, wy = r.y * bow_x / 1.0405f;
    if (wx < -1.0f || wx > 1.0f || wy < -1.0f || wy > 1.0f)
        return {-1, 0};
    const float cx = x * (1.0f + 0.072f * r.line_centre * r.line_centre) / 1.0405f;
    const float cy = r.line_centre * bow_x / 1.0405f;
    const int column = std::clamp(static_cast<int>((cx + 1.0f) / 2.0f * static_cast<float>(n)), 0, n - 1);
    const int line = std::clamp(static_cast<int>((cy + 1.0f) / 2.0f * 240.0f), 0, 239);
    const int per_line = h / 240;
    const int row = line * per_line + std::min(static_cast<int>(r.within * static_cast<float>(per_line)), per_line - 1);

    const float vignette = 1.0f - 0.22f * (0.6f * wx * wx + 0.8f * wy * wy);
    const float b = 2.0f * (r.within - 0.5f);
    const float base = 1.18f * vignette * (1.0f - 0.42f * b * b * b * b);
    const uint32_t favoured = gain_byte(base), other = gain_byte(base * 0.78f);
    return {row * n + column, static_cast<uint16_t>(favoured | other << 8)};
}

// Each group's pixels in the smallest window that holds them.
void build_lookup(int out_width, int out_height, int n, int h)
{
    const long pixels = static_cast<long>(out_width) * out_height;
    groups.resize(static_cast<size_t>(pixels / 8));
    listed_pixels.clear();
    crt_picture.resize(static_cast<size_t>(pixels));
    for (int i = 0; i < out_height; i++) {
        const ShownRow r = shown_row(i, out_height);
        for (int j = 0; j < out_width; j += 8) {
            CrtGroup& group = groups[static_cast<size_t>((static_cast<long>(i) * out_width + j) / 8)];
            Tap taps[8];
            int32_t low = INT32_MAX, high = -1;
            for (int k = 0; k < 8; k++) {
                taps[k] = tap_at(j + k, r, out_width, n, h);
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
                group.source = CRT_LISTED | static_cast<uint32_t>(listed_pixels.size() / 8);
                for (int k = 0; k < 8; k++) {
                    listed_pixels.push_back(taps[k].source < 0 ? 0 : static_cast<uint32_t>(taps[k].source));
                    group.offsets[k] = 0;
                }
            }
        }
    }
    lookup = {groups.data(), listed_pixels.data(), out_width};
    built_height = out_height;
    built_source_width = n;
    built_source_height = h;
}

} // namespace

uint32_t* prepare_crt(int out_width, int out_height, int source_width, int source_height)
{
    if (out_width != lookup.width || out_height != built_height || source_width != built_source_width ||
        source_height != built_source_height)
        build_lookup(out_width, out_height, source_width, source_height);
    return crt_picture.data();
}

void blend_for_crt(const uint32_t* from, uint32_t* to, int width, int first, int last)
{
    const PictureKernels& k = picture_kernels();
    for (int y = first; y < last; y++)
        k.crt_blend_row(from + static_cast<long>(y) * width, to + static_cast<long>(y) * width, width);
}

void crt_rows(const uint32_t* blended, int first, int last)
{
    picture_kernels().crt_shade_rows(blended, lookup, crt_picture.data(), first, last);
}
