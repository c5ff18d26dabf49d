#include "render/background.h"

#include <algorithm>
#include <cstring>

#include "core/process_state.h"
#include "game/game_memory.h"
#include "game/memory_map.h"
#include "render/hash_mix.h"
#include "render/pattern_continuation.h"
#include "render/tile.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"

ShimmerList shimmer_list;

namespace {

constexpr uint8_t BEHAVIOUR_GOLD = 0x30;
constexpr uint8_t BEHAVIOUR_SHIMMER = 0x2C;

constexpr int GOLD_DARK_LUMA = 200;    // below: outlines keep their colour
constexpr int GOLD_BRIGHT_LUMA = 1401; // from here: the bright gold
constexpr uint32_t GOLD_COLOUR = 0xC07800;
constexpr uint32_t GOLD_BRIGHT_COLOUR = 0xFFC818;
constexpr uint32_t DEBUG_MARK_COLOUR = 0xFF00FF;

// Synthesised sky metatiles appear only in the map's upper rows, about one cell in twelve.
constexpr int SKY_ROWS = 8;
constexpr uint32_t SKY_ONE_IN = 12;

// The game's map pointers may point anywhere in the CPU's space; only work
// RAM and cartridge RAM hold map data.
uint8_t cpu_map_read(uint32_t address)
{
    const uint16_t a = uint16_t(address);
    return a < 0x2000 ? read_work_ram(console, a) : read_cart_ram(console, a);
}

bool is_sky_candidate(const EdgeSynthesis& edges, int metatile)
{
    for (int k = 0; k < edges.sky_count; ++k)
        if (edges.sky[k] == metatile)
            return true;
    return false;
}

// Deterministic scatter of sky metatiles over the synthesised cells.
uint32_t cell_hash(int row, int column)
{
    return hash_mix((uint32_t(column) * 0x9E3779B1u + 0x08B35B68u) ^ (uint32_t(row) * 0x9E37u + 0x2F968Bu), MIX_SKY);
}

// The metatile synthesised for a cell beyond the map's edge, or -1 when the
// map's edge next to it is not open fill (the edge column then repeats).
int synthesised_metatile(const EdgeSynthesis& edges, int row, int column, int map_width, int map_height)
{
    const int edge = column < 0 ? 0 : map_width - 1;
    for (int r = row - 1; r <= row + 1; ++r) {
        if (r < 0 || r >= map_height)
            continue;
        const int k = map_byte(r, edge);
        if (k != edges.fill_metatile && !is_sky_candidate(edges, k))
            return -1;
    }
    if (row < SKY_ROWS && edges.sky_count > 0) {
        const uint32_t h = cell_hash(row, column);
        if (h % SKY_ONE_IN == 0)
            return edges.sky[(h >> 8) % uint32_t(edges.sky_count)];
    }
    return edges.fill_metatile;
}

// A map row read as a pattern of metatiles (16 pixels each): repeats of up
// to four metatiles (64 pixels), shown twice and over four at least. No objects: a metatile
// group at the edge that the pattern does not explain may as well be the
// room's own frame (a wall of two different brick metatiles), which
// carries on as the edge column.
constexpr PatternLimits MAP_ROW = {4, 2, 4, 0, 0};
constexpr int MAP_ROW_READ = 16; // metatiles read from the edge inward: one screen

// The map column that a cell beyond the map's edge shows: the row's own
// pattern continued in its phase, or else the edge column.
int continued_map_column(int row, int column, int map_width)
{
    const bool left = column < 0;
    const int n = std::min(MAP_ROW_READ, map_width);
    uint8_t s[MAP_ROW_READ];
    for (int m = 0; m < n; ++m)
        s[m] = map_byte(row, left ? m : map_width - 1 - m);
    const PatternContinuation c = read_pattern(s, n, MAP_ROW, [](int, int, int) { return true; });
    const int k = left ? -column - 1 : column - map_width; // steps beyond the edge
    const int m = c.period ? continued_index(c, k) : 0;
    return left ? m : map_width - 1 - m;
}

// The metatile drawn in map cell (row, column), or -1 for none.
int cell_metatile(const EdgeSynthesis& edges, int row, int column, int map_width, int map_height)
{
    const bool beyond = column < 0 || column >= map_width;
    if (edges.on && edges.fill_metatile >= 0 && row >= 0 && row < map_height && beyond) {
        const int k = synthesised_metatile(edges, row, column, map_width, map_height);
        if (k >= 0)
            return k;
    }
    if (edges.on && map_width > 0 && beyond && row >= 0 && row < map_height)
        column = continued_map_column(row, column, map_width);
    if (row < 0 || row >= map_height || column < 0 || column >= map_width)
        return -1;
    return map_byte(row, column);
}

void gold_recolour(int x, int y, uint32_t backdrop)
{
    const int width = wide_frame.width;
    for (int py = std::max(y, 0); py < std::min(y + 16, WIDE_HEIGHT); ++py)
        for (int px = std::max(x, 0); px < std::min(x + 16, width); ++px) {
            const int at = py * width + px;
            const uint32_t colour = wide_frame.pixels[at];
            if (!wide_frame.coverage[at] || colour == backdrop)
                continue;
            const int l = luma(colour);
            if (l >= GOLD_BRIGHT_LUMA)
                wide_frame.pixels[at] = GOLD_BRIGHT_COLOUR;
            else if (l >= GOLD_DARK_LUMA)
                wide_frame.pixels[at] = GOLD_COLOUR;
        }
}

void draw_metatile(int k, int x, int y, uint32_t backdrop, const PictureChoices& choices)
{
    const int attribute_class = read_cart_ram(console, CRAM_METATILE_CLASS + k) & 0x0F;
    const int palette = read_work_ram(console, RAM_CLASS_PALETTE + attribute_class) & 3;
    const auto tile = [&](uint16_t table, int tx, int ty) {
        draw_tile(16 * read_cart_ram(console, table + k), palette, tx, ty, TILE_BACKGROUND);
    };
    tile(CRAM_METATILE_TOP_LEFT, x, y);
    tile(CRAM_METATILE_TOP_RIGHT, x + 8, y);
    tile(CRAM_METATILE_BOTTOM_LEFT, x, y + 8);
    tile(CRAM_METATILE_BOTTOM_RIGHT, x + 8, y + 8);

    const uint8_t behaviour = read_cart_ram(console, CRAM_METATILE_BEHAVIOUR + k);
    if (behaviour == BEHAVIOUR_GOLD)
        gold_recolour(x, y, backdrop);
    if (behaviour == BEHAVIOUR_SHIMMER && choices.extras && shimmer_list.count < SHIMMER_CAPACITY) {
        shimmer_list.x[shimmer_list.count] = x;
        shimmer_list.y[shimmer_list.count] = y;
        ++shimmer_list.count;
    }
    if (choices.debug_overlay && behaviour != 0 && y >= 0 && y < WIDE_HEIGHT) {
        uint32_t* row = wide_frame.pixels + y * wide_frame.width;
        for (int px = std::max(x, 0); px < std::min(x + 16, wide_frame.width); ++px)
            row[px] = DEBUG_MARK_COLOUR;
    }
}

} // namespace

uint8_t map_byte(int row, int column)
{
    const uint32_t pointer = cpu_map_read(CRAM_MAP_ROW_LO + row) | (cpu_map_read(CRAM_MAP_ROW_HI + row) << 8);
    return cpu_map_read(pointer + column);
}

void render_background(const PictureChoices& choices, const EdgeSynthesis& edges)
{
    const int width = wide_frame.width;
    const uint32_t backdrop = palette_entry_colour(0);
    fill_rows(0, WIDE_HEIGHT, backdrop);
    std::memset(wide_frame.coverage, 0, sizeof wide_frame.coverage);
    if (!(read_work_ram(console, RAM_PPU_MASK_COPY) & MASK_BACKGROUND_SHOWN))
        return;

    const int map_width = wide_view.map_width;
    const int map_height = wide_view.map_height;
    const int first_row = wide_view.view_y >> 4; // floor, also for negative views
    const int first_column = wide_view.view_x >> 4;
    for (int i = first_row; i <= first_row + 16; ++i)
        for (int j = first_column; j <= first_column + width / 16; ++j) {
            const int k = cell_metatile(edges, i, j, map_width, map_height);
            if (k >= 0)
                draw_metatile(k, 16 * j - wide_view.view_x, 16 * i - wide_view.view_y, backdrop, choices);
        }
}

void clear_shimmer_list() { shimmer_list.count = 0; }
