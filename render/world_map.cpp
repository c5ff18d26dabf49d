#include "render/world_map.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/process_state.h"
#include "game/env_switches.h"
#include "game/levels.h"
#include "game/memory_map.h"
#include "render/flood_fill.h"
#include "render/hash_mix.h"
#include "render/side.h"
#include "render/tile.h"
#include "render/wide_frame.h"

namespace {

constexpr int COLUMNS = 32;
constexpr int ROWS = 30;
constexpr int FIRST_ROW = 10;            // the rows above hold the map's frame, not its ground
constexpr int MIN_GRASS_CELLS = 80;      // of the 640 analysed cells
constexpr int MAX_BLOBS = 16;
constexpr int BLOB_QUEUE = 64;
constexpr int MAX_BLOB_WIDTH = 10;
constexpr int MAX_BLOB_HEIGHT = 6;
constexpr int MAX_VARIANTS = 640;
constexpr int MIN_VARIANTS = 21;         // fewer look like a pattern, not like grass
constexpr int REGION_QUEUE = 960;
constexpr int SIDE_MAP_COLUMNS = 70;
constexpr int PATH_PALETTE = 3;
constexpr int MATCHING_PIXELS = 48;      // of 64
constexpr int BRIGHT_LUMA = 2001;
constexpr int DARK_LUMA = 100;
constexpr int MIN_LINE_ROWS = 24;
// A row of scenery cut by the screen edge is completed as its mirror image
// over at most this many cells: half the screen, the widest a building or a
// wood can be and still be one thing the edge cut, not the map's frame.
constexpr int MIRROR_CELLS = 16;

enum Shade : uint8_t { OTHER = 0, DARK = 1, BRIGHT = 2 };

struct Box {
    int x0, y0, x1, y1;
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
};

struct CellPos {
    uint8_t c, r;
};

// The result of one flood fill: its cells are the first `count` queue entries.
struct Fill {
    Box box;
    int count;
    bool overflowed;
};

// Everything one frame's analysis finds; rebuilt from scratch on every call.
struct Analysis {
    uint8_t tile[ROWS][COLUMNS];
    uint8_t pal[ROWS][COLUMNS];
    int level;
    int pattern_base;
    int grass_tile, grass_pal, grass_count;
    uint8_t grass_like[ROWS][COLUMNS];
    uint8_t visited[ROWS][COLUMNS];
    Box blobs[MAX_BLOBS];
    int blob_count;
    CellPos variants[MAX_VARIANTS];
    int variant_count;
    uint8_t edge_object[ROWS][COLUMNS];
    uint8_t occupied[2][ROWS][SIDE_MAP_COLUMNS];
    FillCell queue[REGION_QUEUE];
    int centre, side_columns;
    uint8_t shade[WIDE_HEIGHT][FRAME_WIDTH];
};

Analysis map;

uint8_t nametable_byte(int offset) { return console->nametable[nametable_index(console, uint16_t(0x2000 + offset))]; }

int cell_tile(int c, int r) { return nametable_byte(32 * r + c); }

int cell_palette(int c, int r)
{
    const int shift = (c & 2) | ((r & 2) << 1);
    return (nametable_byte(0x3C0 + (r / 4) * 8 + c / 4) >> shift) & 3;
}

void pixel_value_counts(int tile, int pattern_base, int counts[4])
{
    uint8_t pattern[16];
    load_pattern(pattern_base + 16 * tile, pattern);
    counts[0] = counts[1] = counts[2] = counts[3] = 0;
    for (int row = 0; row < 8; ++row)
        for (int b = 0; b < 8; ++b)
            ++counts[(((pattern[row + 8] >> b) & 1) << 1) | ((pattern[row] >> b) & 1)];
}

// Most of `tile`'s pixels have the most common value of `reference` (the lowest value on a tie).
bool looks_like(int tile, int reference, int pattern_base)
{
    int counts[4];
    pixel_value_counts(reference, pattern_base, counts);
    int common = 0;
    for (int v = 1; v < 4; ++v)
        if (counts[v] > counts[common])
            common = v;
    pixel_value_counts(tile, pattern_base, counts);
    return counts[common] >= MATCHING_PIXELS;
}

bool is_path(int c, int r) { return map.pal[r][c] == PATH_PALETTE; }
bool is_grass_tile(int c, int r) { return map.tile[r][c] == map.grass_tile; }

// Scenery: anything but the grass tile in the object palettes.
bool is_scenery(int c, int r) { return !is_grass_tile(c, r) && (map.pal[r][c] == 1 || map.pal[r][c] == 2); }

// Distance d from the edge of a side, as a screen column.
int edge_column(Side side, int d) { return side == Side::left ? d : COLUMNS - 1 - d; }

int side_column_x(Side side, int i) { return side == Side::left ? map.centre - 8 - 8 * i : map.centre + 256 + 8 * i; }

// Side column i in the side's occupancy map, whose column 0 is the left
// side's outermost column and the right side's innermost one.
int occupancy_column(Side side, int i) { return side == Side::left ? map.side_columns - 1 - i : i; }

void draw_cell(int tile, int palette, int x, int y, TileFlags flips = TILE_BACKGROUND)
{
    draw_tile(map.pattern_base + 16 * tile, palette, x, y, flips);
}

void draw_grass(int x, int y) { draw_cell(map.grass_tile, map.grass_pal, x, y); }

// Breadth-first fill from (c, r) over the cells `accept` takes, marking each
// reached cell in `marks` with `mark`; cells beyond `capacity` are marked but
// not queued, and the fill is flagged as overflowed. Which cells make the
// capacity, and so what later fills find unmarked, follows from the order.
template <typename Accept>
Fill fill_cells(int c, int r, uint8_t (&marks)[ROWS][COLUMNS], uint8_t mark, int capacity, Accept accept)
{
    FloodFill f{grid_marks(marks), COLUMNS, COLUMNS, ROWS, map.queue, capacity, mark};
    fill_reach(f, c, r);
    Box box{c, r, c, r};
    flood_fill<FillOrder::oldest_first>(f, accept, [&](int x, int y) {
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
    });
    return Fill{box, f.count, f.overflowed};
}

Fill fill_scenery(int c, int r, uint8_t (&visited)[ROWS][COLUMNS])
{
    return fill_cells(c, r, visited, 1, BLOB_QUEUE, [](int nc, int nr) { return nr >= FIRST_ROW && is_scenery(nc, nr); });
}

void read_nametable()
{
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c) {
            map.tile[r][c] = uint8_t(cell_tile(c, r));
            map.pal[r][c] = uint8_t(cell_palette(c, r));
        }
}

bool find_grass()
{
    static int counts[256 * 4];
    std::memset(counts, 0, sizeof counts);
    for (int r = FIRST_ROW; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c)
            ++counts[map.tile[r][c] * 4 + map.pal[r][c]];
    int best = 0;
    for (int key = 1; key < 256 * 4; ++key)
        if (counts[key] > counts[best])
            best = key;
    map.grass_tile = best / 4;
    map.grass_pal = best & 3;
    map.grass_count = counts[best];
    return map.grass_count >= MIN_GRASS_CELLS;
}

// A candidate that sits between paths, in a ring of anything but grass and
// path, or lies wide along a path is part of the map's structure, not scenery.
bool structural(const Box& b)
{
    if (b.x0 > 0 && b.x1 < COLUMNS - 1)
        for (int r = b.y0; r <= b.y1; ++r)
            if (is_path(b.x0 - 1, r) && is_path(b.x1 + 1, r))
                return true;
    for (int r = b.y0 - 1; r <= b.y1 + 1; ++r)
        for (int c = b.x0 - 1; c <= b.x1 + 1; ++c) {
            if (r < FIRST_ROW || r >= ROWS || c < 0 || c >= COLUMNS)
                continue;
            const bool inside = r >= b.y0 && r <= b.y1 && c >= b.x0 && c <= b.x1;
            if (!inside && !map.grass_like[r][c] && !is_path(c, r))
                return true;
        }
    if (b.w() > b.h())
        for (int r = b.y0 - 1; r <= b.y1 + 1; ++r)
            for (int c = b.x0 - 1; c <= b.x1 + 1; ++c)
                if (r >= FIRST_ROW && r < ROWS && c >= 0 && c < COLUMNS && is_path(c, r))
                    return true;
    return false;
}

void find_blobs(bool debug)
{
    std::memset(map.visited, 0, sizeof map.visited);
    map.blob_count = 0;
    for (int r = FIRST_ROW; r < ROWS; ++r)
        for (int c = 1; c < COLUMNS - 1 && map.blob_count < MAX_BLOBS; ++c) {
            if (map.visited[r][c] || !is_scenery(c, r))
                continue;
            const Fill fill = fill_scenery(c, r, map.visited);
            const Box& b = fill.box;
            if (debug)
                std::fprintf(stderr, " cand %d,%d %dx%d ok=%d\n", b.x0, b.y0, b.w(), b.h(), !fill.overflowed);
            if (fill.overflowed || (map.level != LEVEL_FIRST && structural(b)))
                continue;
            if (b.w() == 1 && map.level == LEVEL_FIRST)
                continue;
            if (b.h() < 2 || b.w() > MAX_BLOB_WIDTH || b.h() > MAX_BLOB_HEIGHT || b.x0 < 1 || b.x1 > COLUMNS - 2)
                continue;
            if (b.y0 >= FIRST_ROW + 1 && b.y1 <= ROWS - 2)
                map.blobs[map.blob_count++] = b;
        }
}

void print_debug_dumps(bool cells, bool analysis)
{
    if (cells)
        for (int r = FIRST_ROW; r < ROWS; ++r) {
            std::fprintf(stderr, "%2d ", r);
            for (int c = 0; c < COLUMNS; ++c) {
                char k = 'X';
                if (is_grass_tile(c, r) && map.pal[r][c] == map.grass_pal)
                    k = '.';
                else if (is_path(c, r))
                    k = 'P';
                else if (map.grass_like[r][c])
                    k = 'g';
                std::fputc(k, stderr);
            }
            std::fputc('\n', stderr);
        }
    if (!analysis)
        return;
    std::fprintf(stderr, "grass=%02X pal=%d count=%d blobs=%d\n", map.grass_tile, map.grass_pal, map.grass_count,
                 map.blob_count);
    for (int i = 0; i < map.blob_count; ++i) {
        const Box& b = map.blobs[i];
        std::fprintf(stderr, " blob %d at %d,%d size %dx%d\n", i, b.x0, b.y0, b.w(), b.h());
    }
    for (int r = FIRST_ROW; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c)
            std::fprintf(stderr, "%02X%d ", map.tile[r][c], map.pal[r][c]);
        std::fputc('\n', stderr);
    }
}

bool in_blob(int c, int r)
{
    for (int i = 0; i < map.blob_count; ++i) {
        const Box& b = map.blobs[i];
        if (c >= b.x0 && c <= b.x1 && r >= b.y0 && r <= b.y1)
            return true;
    }
    return false;
}

// Cells that could be grass in a slightly different dress: amid grass-palette
// cells, mostly the grass tile's main colour, not part of a regular pattern.
void find_variants()
{
    map.variant_count = 0;
    for (int r = FIRST_ROW + 1; r < ROWS - 1; ++r)
        for (int c = 1; c < COLUMNS - 1 && map.variant_count < MAX_VARIANTS; ++c) {
            bool amid_grass = true;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    amid_grass &= map.pal[r + dr][c + dc] == map.grass_pal;
            if (!amid_grass || !looks_like(map.tile[r][c], map.grass_tile, map.pattern_base))
                continue;
            const int t = map.tile[r][c];
            if (t != map.grass_tile && c >= 2 && c <= COLUMNS - 3 &&
                (map.tile[r][c - 2] == t || map.tile[r][c + 2] == t) && map.tile[r][c - 1] != t &&
                map.tile[r][c + 1] != t)
                continue;
            if (in_blob(c, r))
                continue;
            map.variants[map.variant_count++] = {uint8_t(c), uint8_t(r)};
        }
}

// The pick for side column i of cell row r, the same wherever the side is filled.
uint32_t side_cell_hash(Side side, int i, int r)
{
    return hash_mix((uint32_t(i) * 0x9E3779B1u) ^ (uint32_t(r) * 40503u), MIX_SCATTER, uint32_t(side) * 977u);
}

void draw_variant(uint32_t h, int x, int y)
{
    const CellPos v = map.variants[h % uint32_t(map.variant_count)];
    draw_cell(map.tile[v.r][v.c], map.grass_pal, x, y);
}

void draw_side_grass()
{
    const bool varied = map.variant_count >= MIN_VARIANTS && map.level != LEVEL_FIRST;
    for (const Side side : BOTH_SIDES)
        for (int i = 0; i < map.side_columns; ++i)
            for (int r = 0; r < ROWS; ++r) {
                const int x = side_column_x(side, i), y = 8 * r;
                if (!varied) {
                    draw_grass(x, y);
                    continue;
                }
                draw_variant(side_cell_hash(side, i, r), x, y);
            }
}

// Small scenery cut by the screen edge, which the first level's map covers with grass.
void mark_edge_objects()
{
    static uint8_t visited[ROWS][COLUMNS];
    std::memset(visited, 0, sizeof visited);
    for (const Side side : BOTH_SIDES)
        for (int d = 0; d < 2; ++d) {
            const int c = edge_column(side, d);
            for (int r = FIRST_ROW; r < ROWS; ++r) {
                if (visited[r][c] || !is_scenery(c, r))
                    continue;
                const Fill fill = fill_scenery(c, r, visited);
                const Box& b = fill.box;
                if (fill.overflowed || b.x1 - b.x0 > 5 || b.y1 - b.y0 > 5 ||
                    (side == Side::right && d == 1 && b.x1 != COLUMNS - 1))
                    continue;
                for (int k = 0; k < fill.count; ++k)
                    map.edge_object[map.queue[k].y][map.queue[k].x] = 1;
            }
        }
}

// The most common tile-and-palette pair among the side's six outermost columns
// that is neither grass palette nor path; -1 when there is none.
int edge_key(Side side)
{
    int counts[256 * 4];
    std::memset(counts, 0, sizeof counts);
    int best = -1;
    for (int r = FIRST_ROW; r < ROWS; ++r)
        for (int d = 0; d < 6; ++d) {
            const int c = edge_column(side, d);
            if (map.pal[r][c] == map.grass_pal || is_path(c, r))
                continue;
            ++counts[map.tile[r][c] * 4 + map.pal[r][c]];
        }
    for (int key = 0; key < 256 * 4; ++key)
        if (counts[key] && (best < 0 || counts[key] > counts[best]))
            best = key;
    return best;
}

// The smallest period 2, 4, 6 or 8, in cells, of cell row r at the side's edge; 0 when none fits.
int edge_cell_period(Side side, int r)
{
    for (int p = 2; p <= 8; p += 2) {
        bool fits = true;
        for (int k = 0; k < p && fits; ++k) {
            const int a = edge_column(side, k), b = edge_column(side, k + p);
            fits = map.tile[r][a] == map.tile[r][b] && map.pal[r][a] == map.pal[r][b];
        }
        if (fits)
            return p;
    }
    return 0;
}

// Side column i of cell row r is taken by continued scenery.
void occupy(Side side, int r, int i) { map.occupied[int(side)][r][occupancy_column(side, i)] = 1; }

void continue_periodic_row(Side side, int r, int p)
{
    int n = 16;
    for (int d = 0; d < 16; ++d) {
        const int c = edge_column(side, d);
        if (is_grass_tile(c, r) || map.edge_object[r][c]) {
            n = d;
            break;
        }
    }
    int u = (n - 1) - ((n - 1) % p);
    if (u >= 9)
        u = 8 - (8 % p);
    const int unit = u > p && !is_path(edge_column(side, 0), r) ? u : p;
    for (int i = 0; i < map.side_columns; ++i) {
        const int c = side == Side::left ? unit - 1 - i % unit : COLUMNS - unit + i % unit;
        draw_cell(map.tile[r][c], map.pal[r][c], side_column_x(side, i), 8 * r);
        occupy(side, r, i);
    }
}

// Mirrors the row's cells up to the first grass or path outwards; along the
// map's top edge the same cells also go upside down above the analysed rows.
// The cells drawn are taken, so that no scattered scenery lands on them.
void mirror_row(Side side, int r, bool top_run, int key)
{
    int run = MIRROR_CELLS;
    for (int d = 0; d < MIRROR_CELLS; ++d) {
        const int c = edge_column(side, d);
        if (map.grass_like[r][c] || is_path(c, r)) {
            run = d;
            break;
        }
    }
    const int n = run < map.side_columns ? run : map.side_columns;
    for (int i = 0; i < n; ++i) {
        const int c = edge_column(side, i);
        const int x = side_column_x(side, i);
        draw_cell(map.tile[r][c], map.pal[r][c], x, 8 * r, TILE_FLIP_H);
        occupy(side, r, i);
        if (r < 20 && top_run) {
            if (map.pal[r][c] != map.grass_pal && key >= 0)
                draw_cell(key / 4, key & 3, x, 152 - 8 * r, TILE_FLIP_H | TILE_FLIP_V);
            else
                draw_cell(map.tile[r][c], map.pal[r][c], x, 152 - 8 * r, TILE_FLIP_H | TILE_FLIP_V);
            occupy(side, 19 - r, i);
        }
    }
}

// A road that crosses the screen edge (the edge cell and the one inward are
// path) without a period of its own runs on with its edge cell to the side's
// outer edge.
void continue_path(Side side, int r)
{
    if (!is_path(edge_column(side, 1), r))
        return;
    const int c = edge_column(side, 0);
    for (int i = 0; i < map.side_columns; ++i) {
        draw_cell(map.tile[r][c], map.pal[r][c], side_column_x(side, i), 8 * r);
        occupy(side, r, i);
    }
}

void continue_rows()
{
    for (const Side side : BOTH_SIDES) {
        const int key = edge_key(side);
        bool top_run = true;
        for (int r = FIRST_ROW; r < ROWS; ++r) {
            const int edge = edge_column(side, 0);
            if (map.grass_like[r][edge]) {
                top_run = false;
                continue;
            }
            if (map.edge_object[r][edge])
                continue;
            if (const int p = edge_cell_period(side, r))
                continue_periodic_row(side, r, p);
            else if (is_path(edge, r))
                continue_path(side, r);
            else
                mirror_row(side, r, top_run, key);
        }
    }
}

// Larger non-grass areas cut by the screen edge are repeated across the side.
void continue_edge_regions()
{
    static uint8_t region[ROWS][COLUMNS];
    for (const Side side : BOTH_SIDES) {
        std::memset(region, 0, sizeof region);
        const int first = side == Side::left ? 0 : 17, last = side == Side::left ? 14 : 31;
        const int edge = edge_column(side, 0);
        uint8_t id = 0;
        for (int r = FIRST_ROW + 1; r < ROWS; ++r) {
            if (region[r][edge] || map.grass_like[r][edge] || is_path(edge, r) || map.edge_object[r][edge])
                continue;
            const Fill fill = fill_cells(edge, r, region, ++id, REGION_QUEUE, [&](int nc, int nr) {
                return nr >= FIRST_ROW + 1 && nc >= first && nc <= last && !is_grass_tile(nc, nr) && !is_path(nc, nr);
            });
            const Box& b = fill.box;
            bool open = false;
            for (int y = b.y0; y <= b.y1; ++y)
                open |= region[y][edge] != id;
            if (b.y1 >= ROWS - 1 || b.x1 - b.x0 < 5 || b.y1 - b.y0 >= 12 || !open)
                continue;
            for (int y = b.y0; y <= b.y1; ++y) {
                if (region[y][edge] != id && !map.grass_like[y][edge])
                    continue;
                for (int i = 0; i < map.side_columns; ++i) {
                    const int c = side == Side::left ? b.x1 - i % b.w() : b.x0 + i % b.w();
                    const int x = side_column_x(side, i);
                    if (region[y][c] == id) {
                        draw_cell(map.tile[y][c], map.pal[y][c], x, 8 * y);
                    } else if (map.variant_count > 20) {
                        draw_variant(side_cell_hash(side, i, y), x, 8 * y);
                    } else {
                        draw_grass(x, 8 * y);
                    }
                    occupy(side, y, i);
                }
            }
        }
    }
}

bool rectangle_free(Side side, int x, int y, int w, int h)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (map.occupied[int(side)][j][i])
                return false;
    return true;
}

void scatter_blobs()
{
    const int room = map.centre / 8;
    for (const Side side : BOTH_SIDES) {
        const uint32_t seed = (uint32_t(side) + 1) * 83492791u;
        for (uint32_t band = 0; band < 8; ++band) {
            const uint32_t bs = (band * 19349663u) ^ seed;
            for (uint32_t attempt = 0; attempt < 16; ++attempt) {
                const uint32_t h = hash_mix((attempt * 73856093u) ^ bs, MIX_SCATTER);
                if ((h & 6) == 0)
                    continue;
                const Box& b = map.blobs[(h >> 4) % uint32_t(map.blob_count)];
                const int x = int(5 * attempt + (h >> 8) % 3), y = int(4 * band + ((h >> 11) & 1));
                if (x + b.w() > room || y + b.h() >= 31 || !rectangle_free(side, x, y, b.w(), b.h()))
                    continue;
                for (int j = 0; j < b.h(); ++j)
                    for (int i = 0; i < b.w(); ++i) {
                        map.occupied[int(side)][y + j][x + i] = 1;
                        const int c = b.x0 + i, r = b.y0 + j;
                        if (is_grass_tile(c, r) || is_path(c, r))
                            continue;
                        const int px = side == Side::left ? (map.centre & 7) + 8 * (x + i) : map.centre + 256 + 8 * (x + i);
                        draw_cell(map.tile[r][c], map.pal[r][c], px, 8 * (y + j));
                    }
            }
        }
    }
}

void cover_edge_objects()
{
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c)
            if (map.edge_object[r][c])
                draw_grass(map.centre + 8 * c, 8 * r);
}

void shade_picture()
{
    for (int y = 0; y < WIDE_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            const int l = luma(ppu_pixel_colour(x, y));
            map.shade[y][x] = l >= BRIGHT_LUMA ? BRIGHT : (l < DARK_LUMA ? DARK : OTHER);
        }
}

// Vertical lines of bright and dark pixels between dark neighbours, at least
// 24 rows long and at least half bright: for each column, the first such
// line's last row and length (length 0: none). All columns are followed in
// one pass down the rows, which reads the shades in the order they are kept.
struct BorderLines {
    int last[FRAME_WIDTH];
    int length[FRAME_WIDTH];
};

void find_lines(BorderLines& lines)
{
    int run[FRAME_WIDTH] = {}, bright[FRAME_WIDTH] = {};
    std::fill_n(lines.length, FRAME_WIDTH, 0);
    for (int y = 0; y <= WIDE_HEIGHT; ++y)
        for (int x = 1; x < FRAME_WIDTH - 1; ++x) {
            const bool extends = y < WIDE_HEIGHT && map.shade[y][x] != OTHER && map.shade[y][x - 1] == DARK &&
                                 map.shade[y][x + 1] == DARK;
            if (extends) {
                ++run[x];
                bright[x] += map.shade[y][x] == BRIGHT;
                continue;
            }
            if (!lines.length[x] && run[x] >= MIN_LINE_ROWS && run[x] <= 2 * bright[x]) {
                lines.length[x] = run[x];
                lines.last[x] = y - 1;
            }
            run[x] = bright[x] = 0;
        }
}

// Six pixels of row y from column x on, only bright and dark, at least two of each.
bool banded(int y, int x)
{
    int bright = 0, dark = 0;
    for (int i = x; i < x + 6; ++i) {
        if (map.shade[y][i] == OTHER)
            return false;
        bright += map.shade[y][i] == BRIGHT;
        dark += map.shade[y][i] == DARK;
    }
    return bright >= 2 && dark >= 2;
}

// The map's frame has a vertical border line that the game draws a few
// columns in; the part of it above the frame's corner is copied to the
// picture's left edge, where the game leaves the border open.
void repair_left_border()
{
    static BorderLines lines;
    find_lines(lines);
    for (int x = 8; x < FRAME_WIDTH - 1; ++x) {
        const int last = lines.last[x], length = lines.length[x];
        if (!length)
            continue;
        const int end = last + 10 < WIDE_HEIGHT - 1 ? last + 10 : WIDE_HEIGHT - 1;
        for (int j = last - 12; j <= end; ++j) {
            if (!banded(j, 0) || !banded(j, x - 6))
                continue;
            const int top = last - length + 1;
            for (int y = top; y < j - 2; ++y) {
                uint32_t* row = wide_frame.pixels + y * wide_frame.width + map.centre;
                for (int k = 0; k < 3; ++k)
                    row[k] = ppu_pixel_colour(x - 1 + k, y);
            }
            return;
        }
    }
}

} // namespace

int tile_matches(int c, int r, int tile, int palette, int pattern_base)
{
    if (cell_palette(c, r) != palette)
        return 0;
    const int own = cell_tile(c, r);
    if (own == tile)
        return 1;
    return looks_like(own, tile, pattern_base) ? 1 : 0;
}

bool render_world_map()
{
    read_nametable();
    if (!find_grass())
        return false;
    map.level = console->ram[RAM_LEVEL];
    map.pattern_base = console->bg_table & 0x1000;
    map.centre = centre_offset(wide_frame.width);
    map.side_columns = (map.centre + 7) / 8;
    for (int r = FIRST_ROW; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c)
            map.grass_like[r][c] = uint8_t(tile_matches(c, r, map.grass_tile, map.grass_pal, map.pattern_base));

    find_blobs(env_switches.map_debug);
    print_debug_dumps(env_switches.map_cells_debug, env_switches.map_debug);

    std::memset(wide_frame.coverage, 0, sizeof wide_frame.coverage);
    std::memset(map.occupied, 0, sizeof map.occupied);
    find_variants();
    draw_side_grass();
    std::memset(map.edge_object, 0, sizeof map.edge_object);
    if (map.level == LEVEL_FIRST && map.blob_count > 0)
        mark_edge_objects();
    // Every map's roads, buildings and woods run on across its edge; on the
    // first map the small scenery it covers at the edge stays covered.
    continue_rows();
    continue_edge_regions();
    if (map.centre >= 16 && map.blob_count > 0)
        scatter_blobs();
    paste_ppu_picture(map.centre, 0);
    cover_edge_objects();
    shade_picture();
    repair_left_border();
    return true;
}
