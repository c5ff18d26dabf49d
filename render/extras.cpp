#include "render/extras.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/process_state.h"
#include "game/levels.h"
#include "game/machine.h"
#include "game/memory_map.h"
#include "render/background.h"
#include "render/hash_mix.h"
#include "render/render_mode.h"
#include "render/tile.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"

namespace {

// ---- Heat shimmer ----

// Each row of a shimmering metatile is shifted by 1.2 sin(...) rounded: -1, 0 or 1.
constexpr float SHIMMER_AMPLITUDE = 1.2f;
constexpr float SHIMMER_TIME_RATE = 0.08f;
constexpr float SHIMMER_ROW_RATE = 0.55f;
constexpr int SHIMMER_MARGIN = 4; // pixels copied beyond each side of the metatile

void shimmer_row(uint32_t* row, int width, int x, int offset)
{
    uint32_t copy[16 + 2 * SHIMMER_MARGIN];
    for (int i = 0; i < 16 + 2 * SHIMMER_MARGIN; ++i) {
        const int px = x - SHIMMER_MARGIN + i;
        copy[i] = px >= 0 && px < width ? row[px] : 0;
    }
    for (int i = std::max(0, -x); i < 16 && x + i < width; ++i)
        row[x + i] = copy[SHIMMER_MARGIN + i - offset];
}

// ---- Star twinkle ----

constexpr int STAR_BACKDROP_MAX_LUMA = 700; // lighter skies have no stars to find
constexpr int STAR_LUMA_ABOVE_BACKDROP = 400;
constexpr int STAR_MAX_EXTENT = 7;          // a box this wide or high is no star
constexpr int STAR_SCAN_FIRST_ROW = 4, STAR_SCAN_LAST_ROW = 219;
constexpr int STAR_ROW_LIMIT = 222;         // boxes may not reach this row
constexpr int STAR_SPARKLE_LAST_ROW = 223;
constexpr int TWINKLE_DIM_UNTIL = 13, TWINKLE_SPARKLE_UNTIL = 19;

uint8_t star_visited[WIDE_MAX_WIDTH * WIDE_HEIGHT];

struct StarBox {
    int x0, y0, x1, y1;
};

// Grows the box of the bright group seeded at (x, y) to every non-backdrop
// pixel touching it. False when the group reaches the frame's border band.
bool grow_star_box(StarBox& b, uint32_t backdrop, int width)
{
    for (;;) {
        bool grew = false;
        // The bounds are read afresh at every step: a group found mid-scan is
        // followed at once. Pixels inside the box are stepped over.
        for (int y = b.y0 - 1; y <= b.y1 + 1; ++y)
            for (int x = b.x0 - 1; x <= b.x1 + 1; ++x) {
                if (y >= b.y0 && y <= b.y1 && x >= b.x0 && x <= b.x1) {
                    x = b.x1;
                    continue;
                }
                if (y < 1 || y > STAR_ROW_LIMIT || x < 1 || x > width - 2)
                    return false;
                if (wide_frame.pixels[y * width + x] == backdrop)
                    continue;
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
                grew = true;
            }
        if (!grew || b.x1 - b.x0 >= STAR_MAX_EXTENT || b.y1 - b.y0 >= STAR_MAX_EXTENT)
            return true;
    }
}

// Where in its own rhythm a star at world position (wx, wy) is this frame.
uint32_t twinkle_phase(int32_t wx, int32_t wy)
{
    const uint32_t h = hash_mix((uint32_t(wx) * 73856093u) ^ (uint32_t(wy) * 19349663u), MIX_SCATTER);
    const uint32_t period = h % 80 + 80;
    return (h % 211 + machine.knowledge.frame_counter) % period;
}

uint32_t half(uint32_t colour) { return (colour >> 1) & 0x7F7F7F; }

void twinkle(const StarBox& b, uint32_t backdrop, int width)
{
    const int cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    const uint32_t t = twinkle_phase(wide_view.view_x + cx, wide_view.view_y + cy);
    if (t > TWINKLE_SPARKLE_UNTIL)
        return;
    const bool sparkle = t > TWINKLE_DIM_UNTIL;
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) {
            uint32_t& p = wide_frame.pixels[y * width + x];
            if (p != backdrop)
                p = sparkle ? 0xFFFFFF : half(p) + half(backdrop);
        }
    if (!sparkle)
        return;
    // Four glints around the star, where they fall on open sky.
    const int d = (b.x1 - b.x0) / 2 + 2;
    if (cx - d < 0 || cx + d >= width || cy - d < 0 || cy + d > STAR_SPARKLE_LAST_ROW)
        return;
    const int points[4][2] = {{cx - d, cy}, {cx + d, cy}, {cx, cy - d}, {cx, cy + d}};
    for (const auto& point : points) {
        uint32_t& p = wide_frame.pixels[point[1] * width + point[0]];
        if (p == backdrop)
            p = half(backdrop) + 0x7F7F7F;
    }
}

// ---- Clouds ----

struct Cloud {
    int y, width, height;
    uint32_t speed, phase; // speed in 1/16 pixel per frame
};

constexpr Cloud CLOUDS[] = {
    {64, 34, 12, 3, 0},
    {118, 26, 10, 2, 170},
    {176, 40, 13, 4, 330},
};

float sq(float v) { return v * v; }

void draw_cloud(const Cloud& cloud, int width)
{
    const uint32_t cycle = uint32_t(width + 2 * cloud.width);
    const int left = int(((cloud.speed * machine.knowledge.frame_counter >> 4) + cloud.phase) % cycle) - cloud.width;
    for (int r = 0; r < cloud.height; ++r) {
        const int y = cloud.y + r;
        if (y < 0 || y >= WIDE_HEIGHT)
            continue;
        const float v = (float(r) + 0.5f) / float(cloud.height);
        for (int c = 0; c < cloud.width; ++c) {
            const int x = left + c;
            if (x < 0 || x >= width)
                continue;
            // Three overlapping ellipses make the puffs.
            const float u = (float(c) + 0.5f) / float(cloud.width);
            const float d1 = sq(u - 0.30f) / 0.05f + sq(v - 0.60f) / 0.16f;
            const float d2 = sq(u - 0.55f) / 0.07f + sq(v - 0.45f) / 0.20f;
            const float d3 = sq(u - 0.78f) / 0.04f + sq(v - 0.62f) / 0.14f;
            const float d = std::min({d1, d2, d3});
            if (d > 1.0f)
                continue;
            const float a = d > 0.75f ? 0.35f : 0.6f; // thinner at the rim
            const float shade = v > 0.62f ? 215.0f : 255.0f; // greyer underside
            uint32_t& p = wide_frame.pixels[y * width + x];
            const auto blend = [a](uint32_t channel, float target) {
                return uint32_t(float(channel) * (1.0f - a) + target * a);
            };
            p = blend((p >> 16) & 0xFF, shade) << 16 | blend((p >> 8) & 0xFF, shade) << 8 | blend(p & 0xFF, 255.0f);
        }
    }
}

// ---- Level $5C ----

constexpr int SLIDER_SHOWN_FROM = -400;
constexpr int SLIDE_IN_FRAMES = 88;
constexpr int SLIDER_TOP = 129;
constexpr int SLIDER_BOTTOM = 160;

constexpr uint8_t SLIDER_SHAPE[4][6] = {
    {0x00, 0x00, 0x00, 0xC9, 0xCA, 0xCB},
    {0x00, 0x00, 0xD8, 0xD9, 0xDA, 0xDB},
    {0x00, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB},
    {0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB},
};

// How far the shape is pushed out into the right band while it slides in.
int slide_in_shift(int width, int centre)
{
    const SliderTracker& s = machine.knowledge.slider_tracker;
    if (s.slide_frame_count > SLIDE_IN_FRAMES - 1)
        return 0;
    const int dist = width - (s.slide_start_x + centre) - 2;
    if (dist <= 0)
        return 0;
    const float f = 1.0f - float(s.slide_frame_count) / float(SLIDE_IN_FRAMES);
    return int(float(dist) * f * f + 0.5f);
}

} // namespace

void heat_shimmer()
{
    const int width = wide_frame.width;
    const float time = SHIMMER_TIME_RATE * float(machine.knowledge.frame_counter);
    for (int k = 0; k < shimmer_list.count; ++k) {
        const int x = shimmer_list.x[k], y = shimmer_list.y[k];
        for (int r = 0; r < 16; ++r) {
            const int row = y + r;
            if (row < 0 || row >= WIDE_HEIGHT)
                continue;
            const float wave = std::sin(time + SHIMMER_ROW_RATE * float(row + wide_view.view_y));
            const int offset = int(std::lround(SHIMMER_AMPLITUDE * wave));
            if (offset != 0)
                shimmer_row(wide_frame.pixels + row * width, width, x, offset);
        }
    }
}

void star_twinkle()
{
    const int width = wide_frame.width;
    const uint32_t backdrop = palette_entry_colour(0);
    const int floor_luma = luma(backdrop) + STAR_LUMA_ABOVE_BACKDROP;
    if (luma(backdrop) > STAR_BACKDROP_MAX_LUMA || width < 9)
        return;
    std::memset(star_visited, 0, size_t(width) * WIDE_HEIGHT);
    for (int y = STAR_SCAN_FIRST_ROW; y <= STAR_SCAN_LAST_ROW; ++y)
        for (int x = 4; x <= width - 5; ++x) {
            const uint32_t p = wide_frame.pixels[y * width + x];
            if (p == backdrop || star_visited[y * width + x] || luma(p) < floor_luma)
                continue;
            StarBox b = {x, y, x, y};
            const bool inside = grow_star_box(b, backdrop, width);
            for (int by = b.y0; by <= b.y1; ++by)
                std::memset(star_visited + by * width + b.x0, 1, size_t(b.x1 - b.x0 + 1));
            if (inside && b.x1 - b.x0 < STAR_MAX_EXTENT && b.y1 - b.y0 < STAR_MAX_EXTENT)
                twinkle(b, backdrop, width);
        }
}

void draw_clouds()
{
    for (const Cloud& cloud : CLOUDS)
        draw_cloud(cloud, wide_frame.width);
}

void level_5c_overlay(int centre, const PictureColours& sprite_free)
{
    const int width = wide_frame.width;
    const SliderTracker& s = machine.knowledge.slider_tracker;
    if (width < MIN_SIDE_BAND_WIDTH || s.slider_x < SLIDER_SHOWN_FROM || console->ram[RAM_LEVEL] != LEVEL_SLIDER)
        return;
    const int shift = slide_in_shift(width, centre);
    if (shift > 0) {
        // While the shape is pushed aside, the game's own copy of it is painted out of the picture.
        for (int y = SLIDER_TOP; y <= SLIDER_BOTTOM; ++y)
            std::memcpy(wide_frame.pixels + y * width + centre + 8, sprite_free.row(y) + 8,
                        (FRAME_WIDTH - 8) * sizeof(uint32_t));
    }
    const int pattern_base = console->sprite_table & 0x1000;
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 6; ++c) {
            const int tile = SLIDER_SHAPE[k][c];
            const int relative = s.slider_x + shift + 2 + 8 * c;
            // While it moves with the game the PPU picture already shows the tiles inside it.
            if (tile == 0 || (shift == 0 && s.following && relative >= 8 && relative <= 248))
                continue;
            draw_tile(tile * 16 + pattern_base, 0, relative + centre, SLIDER_TOP + 8 * k, TILE_SPRITE);
        }
}
