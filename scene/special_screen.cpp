// The special bright screen: a light room picture recognised by its colours,
// widened by mirroring it about the frame's centre, with a framed picture
// box, a potted flower and a strip of floor drawn into it.
#include "scene/level_scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/process_state.h"
#include "present/palette.h"
#include "render/colour_overrides.h"
#include "render/wide_frame.h"

namespace {

constexpr int LIGHT_LUMA = 1999;   // the room's light colour L is brighter than this
constexpr int DARK_LUMA = 40;
constexpr uint32_t STRIP_BLUE = 0x5C94FC;
constexpr uint32_t STRIP_DEEP = 0x2404C8;
constexpr uint32_t LEAF_DARK = 0x005C00, LEAF_MID = 0x00A300, LEAF_LIGHT = 0x43F611;

// The potted flower: ten tiles of CHR ROM, five rows of two.
constexpr uint32_t FLOWER_CHR = 21512;
constexpr uint32_t FLOWER_CHR_NEEDED = 22527;
constexpr int FLOWER_TILES[10] = {54, 55, 12, 13, 28, 29, 44, 45, 60, 61};
constexpr uint8_t FLOWER_COLOURS[4] = {0, 0x0F, 0x30, 0x06};

uint32_t picture(int x, int y) { return ppu_pixel_colour(std::clamp(x, 0, 255), std::clamp(y, 0, 239)); }

void put(int x, int y, uint32_t colour)
{
    if (x >= 0 && x < wide_frame.width && y >= 0 && y < WIDE_HEIGHT)
        wide_frame.pixels[y * wide_frame.width + x] = colour;
}

struct SpecialScreen {
    uint32_t light;  // L
    uint32_t edge;   // E, the right edge's colour
    int dark_column; // b: first dark column of row 60
    bool stripe_found = false;
    bool has_stripe = false; // found and more than 7 rows high
    uint32_t stripe = 0;     // M
    int stripe_top = 0, stripe_bottom = 0;
};

bool recognise(SpecialScreen& s)
{
    s.light = picture(10, 100);
    if (luma(s.light) <= LIGHT_LUMA)
        return false;
    int light_rows = 0;
    for (int y = 30; y < 180; ++y)
        light_rows += picture(8, y) == s.light && picture(14, y) == s.light;
    if (light_rows < 135)
        return false;
    s.edge = picture(255, 60);
    int edge_rows = 0;
    for (int y = 30; y < 100; ++y)
        edge_rows += picture(255, y) == s.edge;
    if (edge_rows < 60 || luma(s.edge) <= 99 || s.edge == s.light)
        return false;
    bool light_right = false;
    for (int x = 128; x < 256; ++x)
        light_right = light_right || picture(x, 60) == s.light;
    if (!light_right)
        return false;
    s.dark_column = -1;
    for (int x = 8; x <= 46 && s.dark_column < 0; ++x)
        if (luma(picture(x, 60)) < DARK_LUMA)
            s.dark_column = x;
    return s.dark_column >= 0;
}

// The coloured stripe down the right edge, below row 60.
void find_stripe(SpecialScreen& s)
{
    int first = -1;
    for (int y = 60; y < 240 && first < 0; ++y) {
        const uint32_t p = picture(255, y);
        if (p != s.edge && p != s.light && luma(p) >= DARK_LUMA) {
            first = y;
            s.stripe = p;
        }
    }
    if (first < 0)
        return;
    int last = first;
    for (int y = first; y < 240; ++y)
        if (picture(255, y) == s.stripe)
            last = y;
    s.stripe_found = true;
    s.stripe_top = first;
    s.stripe_bottom = last;
    s.has_stripe = last - first + 1 > 7;
}

// Column x of the frame is picture column b + |x - W/2|: the picture from
// its first dark column on, mirrored about the centre. Worked out a row at a
// time, each distance from the centre once.
void mirror_columns(const SpecialScreen& s)
{
    const int width = wide_frame.width, half = width / 2;
    const PictureColours colours = ppu_picture_colours();
    // The light wall's span in each picture column; a dark object inside it
    // would be repeated, so it is painted over, except at the centre.
    int span_top[FRAME_WIDTH], span_bottom[FRAME_WIDTH];
    std::fill_n(span_top, FRAME_WIDTH, -1);
    std::fill_n(span_bottom, FRAME_WIDTH, -1);
    for (int y = 0; y < WIDE_HEIGHT; ++y)
        for (int x = s.dark_column; x < FRAME_WIDTH; ++x) {
            // Without branches, so the loop vectorises.
            const bool light = colours(x, y) == s.light;
            span_top[x] = light && span_top[x] < 0 ? y : span_top[x];
            span_bottom[x] = light ? y : span_bottom[x];
        }
    uint32_t by_distance[WIDE_MAX_WIDTH / 2 + 1];
    for (int y = 0; y < WIDE_HEIGHT; ++y) {
        const uint32_t* row = colours.row(y);
        // Beyond the picture: its last column, the stripe framed as a strip of its own.
        uint32_t beyond = row[255];
        if (s.has_stripe && y >= s.stripe_top && y <= s.stripe_bottom) {
            const int inset = std::min(y - s.stripe_top, s.stripe_bottom - y);
            beyond = inset == 0 ? 0 : inset == 1 ? STRIP_BLUE : STRIP_DEEP;
        } else if (s.stripe_found && beyond == s.stripe) {
            beyond = s.edge;
        }
        const int inside = std::min(half, 255 - s.dark_column); // the last distance inside the picture
        for (int distance = 0; distance <= inside; ++distance) {
            const int source = s.dark_column + distance;
            const uint32_t p = row[source];
            const bool painted = distance > 5 && y > span_top[source] && y < span_bottom[source] && luma(p) < DARK_LUMA;
            by_distance[distance] = painted ? s.light : p;
        }
        std::fill(by_distance + inside + 1, by_distance + half + 1, beyond);
        uint32_t* out = wide_frame.pixels + y * width;
        std::reverse_copy(by_distance + 1, by_distance + half + 1, out);
        std::copy(by_distance, by_distance + (width - half), out + half);
    }
}

uint8_t chr_rom_byte(uint32_t offset) { return console->rom[console->chr_offset + offset]; }

void draw_flower(int x0)
{
    if (console->chr_banks <= 0 || uint32_t(console->chr_banks) * 8192 <= FLOWER_CHR_NEEDED)
        return;
    for (int t = 0; t < 10; ++t) {
        const uint32_t tile = FLOWER_CHR + 16 * uint32_t(FLOWER_TILES[t]);
        for (int r = 0; r < 8; ++r) {
            const uint8_t low = chr_rom_byte(tile + r), high = chr_rom_byte(tile + r + 8);
            for (int k = 0; k < 8; ++k) {
                const int v = ((high >> (7 - k)) & 1) << 1 | ((low >> (7 - k)) & 1);
                if (v)
                    put(x0 + (t % 2) * 8 + k, 44 + (t / 2) * 8 + r, current_palette[FLOWER_COLOURS[v]]);
            }
        }
    }
}

// Four lobed discs of leaves, lit from the upper left: the same shape every
// frame, worked out once.
constexpr int FOLIAGE_TOP = 55, FOLIAGE_ROWS = 31, FOLIAGE_LEFT = 11, FOLIAGE_COLUMNS = 70;

struct Foliage {
    bool ready = false;
    uint32_t colour[FOLIAGE_ROWS][FOLIAGE_COLUMNS]; // 1: no leaf there
};

Foliage foliage;

void shape_foliage()
{
    constexpr float CENTRES[4][2] = {{30, 43}, {44, 39}, {58, 43}, {44, 47}};
    constexpr float RADII[4] = {11, 13, 11, 12};
    for (int row = 0; row < FOLIAGE_ROWS; ++row)
        for (int col = 0; col < FOLIAGE_COLUMNS; ++col) {
            const float lx = float(FOLIAGE_LEFT + col - 1), ly = float(FOLIAGE_TOP + row - 32);
            uint32_t colour = 1;
            for (int k = 0; k < 4; ++k) {
                const float dx = lx - CENTRES[k][0], dy = ly - CENTRES[k][1];
                const float dist = std::sqrt(dx * dx + dy * dy);
                const float edge = RADII[k] + 1.2f * std::sin(7.0f * std::atan2(dy, dx) + float(k));
                if (dist >= edge)
                    continue;
                const float lit = (-0.6f * dx - 0.8f * dy) / RADII[k];
                colour = dist > edge - 1.5f || lit < -0.35f ? LEAF_DARK : lit > 0.3f ? LEAF_LIGHT : LEAF_MID;
                break;
            }
            foliage.colour[row][col] = colour;
        }
    foliage.ready = true;
}

void draw_foliage(int x0)
{
    if (!foliage.ready)
        shape_foliage();
    for (int row = 0; row < FOLIAGE_ROWS; ++row)
        for (int col = 0; col < FOLIAGE_COLUMNS; ++col)
            if (foliage.colour[row][col] != 1)
                put(x0 + FOLIAGE_LEFT + col, FOLIAGE_TOP + row, foliage.colour[row][col]);
}

// A black-framed picture box over the wall, a floor strip below it.
void draw_box(int centre_line, int dark_column)
{
    const int x0 = dark_column + centre_line - 192;
    const int right = dark_column + centre_line - 63;
    for (int x = x0 + 1; x <= x0 + 129; ++x) {
        put(x, 31, 0);
        put(x, 96, 0);
    }
    for (int y = 31; y <= 96; ++y) {
        put(x0, y, 0);
        put(right, y, 0);
    }
    const uint32_t floor = picture(65, 33);
    for (int x = x0 + 1; x <= x0 + 128; ++x) {
        const int k = x - x0 - 1;
        for (int y = 128; y < 180; ++y)
            put(x, y, floor);
        put(x, 180, LEAF_DARK);
        for (int y = 181; y < 192; ++y)
            put(x, y, (3 * (y - 128) + 7 * k) % 11 == 0 ? LEAF_LIGHT : LEAF_MID);
    }
    draw_flower(x0 + 56);
    draw_foliage(x0);
}

} // namespace

bool extend_special_bright_screen(int c)
{
    (void)c; // the screen is rebuilt about the frame's centre, not the picture's place
    SpecialScreen s;
    if (!recognise(s))
        return false;
    find_stripe(s);
    mirror_columns(s);
    if (luma(picture(63, 31)) <= DARK_LUMA && luma(picture(192, 96)) <= DARK_LUMA)
        draw_box(wide_frame.width / 2, s.dark_column);
    if (s.stripe_found) {
        // The stripe's colour near the frame's ends is the floor's wood.
        const int width = wide_frame.width;
        const auto recolour = [&](int y, int from, int to) {
            for (uint32_t* p = wide_frame.pixels + y * width + from; p < wide_frame.pixels + y * width + to; ++p)
                if (*p == s.stripe)
                    *p = SKIN_DARK_COLOUR;
        };
        for (int y = 40; y < WIDE_HEIGHT; ++y) {
            recolour(y, 0, std::min(70, width));
            recolour(y, std::max(70, width - 70), width);
        }
    }
    return true;
}
