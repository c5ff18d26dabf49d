#include "scene/extend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ppu.h"
#include "core/process_state.h"
#include "game/env_switches.h"
#include "game/levels.h"
#include "game/memory_map.h"
#include "render/hash_mix.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"
#include "scene/colour_histogram.h"
#include "scene/level_scenery.h"
#include "scene/objects_beyond.h"
#include "scene/row_continuation.h"
#include "scene/side_band.h"
#include "scene/sprite_free.h"

namespace {

constexpr int BANDS = 30;
constexpr int BAND_ROWS = 8;
// Columns of the mirror that completes a row with no pattern at the seam:
// the strip's 32 columns from the edge inward and back.
constexpr int MIRROR_ONCE = 64;

uint32_t* frame_row(int y) { return wide_frame.pixels + y * wide_frame.width; }

// ---- Band fill ----

// Whether the 8 x 32 strip from (x0, top) shows at least seven colours.
bool strip_is_colourful(const PictureColours& pic, int top, int x0)
{
    constexpr int COLOURFUL = 7;
    uint32_t seen[COLOURFUL - 1] = {};
    int count = 0;
    for (int y = top; y < top + BAND_ROWS; ++y) {
        const uint32_t* row = pic.row(y) + x0;
        for (int x = 0; x < 32; ++x) {
            // Every place compared, without a branch on which one matches.
            bool known = false;
            for (int i = 0; i < COLOURFUL - 1; ++i)
                known |= (i < count) & (seen[i] == row[x]);
            if (known)
                continue;
            if (count == COLOURFUL - 1)
                return true;
            seen[count++] = row[x];
        }
    }
    return false;
}

bool strip_mirrors(const PictureColours& pic, int top, const SideBand& band)
{
    const int x0 = edge_strip(band.side, 32);
    ColourHistogram<32> middle;
    middle.add_pixels(pic.row(top + 4) + x0, 32);
    const uint32_t dominant = middle.most_frequent();

    if (luma(dominant) < 700) {
        int count = 0;
        for (int y = top; y < top + BAND_ROWS; ++y)
            count += int(std::count(pic.row(y) + x0, pic.row(y) + x0 + 32, dominant));
        if (count > 225)
            return true;
    }
    if (strip_is_colourful(pic, top, x0))
        return false;

    // A few colours whose outermost columns all match the row's own
    // dominant colour are better filled flat from the edge.
    const int outer = edge_strip(band.side, 4);
    for (int y = top; y < top + BAND_ROWS; ++y) {
        ColourHistogram<32> row;
        row.add_pixels(pic.row(y) + x0, 32);
        const uint32_t d = row.most_frequent();
        for (int x = outer; x < outer + 4; ++x)
            if (pic(x, y) != d)
                return true;
    }
    return false;
}

// The flat fill's colour for every row, dominant_edge_colour over the
// 24-column strips 8..31 and 232..255, found for the whole frame at once: the
// strips' colours are numbered, each strip row kept as runs of one number,
// and each row's 25-row histogram is the one of the row two above with one
// row taken out and one put in. While a histogram
// holds no more colours than dominant_edge_colour counts (a console picture
// has at most 25) the two agree; beyond that, or with more colours than
// numbers, the row asks dominant_edge_colour itself.
constexpr int STRIP = 24;
constexpr int STRIP_IDS = 256;
constexpr int COUNTED_COLOURS = 32;

// One strip row: `runs` runs of colour number ids[i], lengths[i] pixels long.
struct StripRow {
    int runs;
    uint8_t ids[STRIP];
    uint8_t lengths[STRIP];
};

// Per side, indexed by int(Side). The counting loops walk the index itself:
// converting a Side at every access there cost them instructions.
struct EdgeStrips {
    StripRow rows[2][WIDE_HEIGHT];
    uint32_t colours[STRIP_IDS];
    uint32_t dominant[2][WIDE_HEIGHT];
};

EdgeStrips edge_strips;

bool number_edge_strips(const PictureColours& pic)
{
    constexpr int TABLE = 1024;
    static uint16_t table[TABLE]; // id + 1, 0 = free
    std::memset(table, 0, sizeof table);
    int count = 0;
    for (const Side side : BOTH_SIDES)
        for (int y = 0; y < WIDE_HEIGHT; ++y) {
            const uint32_t* row = pic.row(y) + edge_strip(side, STRIP);
            StripRow& strip = edge_strips.rows[int(side)][y];
            strip.runs = 0;
            for (int i = 0; i < STRIP;) {
                const uint32_t colour = row[i];
                int end = i + 1;
                while (end < STRIP && row[end] == colour)
                    ++end;
                unsigned slot = (colour * 0x9E3779B1u) >> 22;
                while (table[slot] && edge_strips.colours[table[slot] - 1] != colour)
                    slot = (slot + 1) & (TABLE - 1);
                if (!table[slot]) {
                    if (count == STRIP_IDS)
                        return false;
                    edge_strips.colours[count] = colour;
                    table[slot] = uint16_t(++count);
                }
                strip.ids[strip.runs] = uint8_t(table[slot] - 1);
                strip.lengths[strip.runs++] = uint8_t(end - i);
                i = end;
            }
        }
    return true;
}

// Of the colours of row y, the one counted most often in the window whose
// counts are given; a tie goes to the colour seen first in the window.
uint32_t window_winner(int side, int y, const int16_t counts[STRIP_IDS])
{
    const StripRow& row = edge_strips.rows[side][y];
    if (row.runs == 1) // the row's only colour
        return edge_strips.colours[row.ids[0]];
    int best = 0;
    for (int i = 0; i < row.runs; ++i)
        best = std::max<int>(best, counts[row.ids[i]]);
    // The row's colours with the best count carry this call's mark, so the
    // marks need no clearing between calls.
    static uint32_t tied[STRIP_IDS];
    static uint32_t mark = 0;
    if (++mark == 0) {
        std::fill_n(tied, STRIP_IDS, 0u);
        mark = 1;
    }
    for (int i = 0; i < row.runs; ++i)
        if (counts[row.ids[i]] == best)
            tied[row.ids[i]] = mark;
    for (int r = y < 24 ? y % 2 : y - 24; r <= std::min(WIDE_HEIGHT - 1, y + 24); r += 2) {
        const StripRow& seen = edge_strips.rows[side][r];
        for (int i = 0; i < seen.runs; ++i)
            if (tied[seen.ids[i]] == mark)
                return edge_strips.colours[seen.ids[i]];
    }
    return 0; // not reached: row y lies in its own window
}

void find_flat_fill_colours(const PictureColours& pic)
{
    const bool numbered = number_edge_strips(pic);
    for (int side = 0; side < 2; ++side) {
        const int x0 = edge_strip(BOTH_SIDES[side], STRIP);
        if (!numbered) {
            for (int y = 0; y < WIDE_HEIGHT; ++y)
                edge_strips.dominant[side][y] = dominant_edge_colour(pic, y, x0, STRIP);
            continue;
        }
        for (int parity = 0; parity < 2; ++parity) {
            int16_t counts[STRIP_IDS] = {};
            int distinct = 0;
            auto put_in = [&](int r) {
                if (r >= WIDE_HEIGHT)
                    return;
                const StripRow& row = edge_strips.rows[side][r];
                for (int i = 0; i < row.runs; ++i) {
                    int16_t& count = counts[row.ids[i]];
                    distinct += count == 0;
                    count = int16_t(count + row.lengths[i]);
                }
            };
            auto take_out = [&](int r) {
                if (r < 0)
                    return;
                const StripRow& row = edge_strips.rows[side][r];
                for (int i = 0; i < row.runs; ++i) {
                    int16_t& count = counts[row.ids[i]];
                    count = int16_t(count - row.lengths[i]);
                    distinct -= count == 0;
                }
            };
            for (int r = parity; r <= parity + 24; r += 2)
                put_in(r);
            for (int y = parity; y < WIDE_HEIGHT; y += 2) {
                edge_strips.dominant[side][y] = distinct <= COUNTED_COLOURS
                                                    ? window_winner(side, y, counts)
                                                    : dominant_edge_colour(pic, y, x0, STRIP);
                put_in(y + 26);
                take_out(y - 24);
            }
        }
    }
}

int band_period(const PictureColours& pic, int top, Side side)
{
    const int x0 = edge_strip(side, 64);
    for (const int period : {8, 16, 32}) {
        bool repeats = true;
        for (int y = top; y < top + BAND_ROWS && repeats; ++y) {
            const uint32_t* row = pic.row(y) + x0;
            repeats = std::equal(row, row + 64 - period, row + period);
        }
        if (repeats)
            return period;
    }
    return 0;
}

// A row with no pattern of its own: a mirror of the strip next to the seam,
// once (what the seam cuts is completed, never repeated), then the flat
// fill; or only the flat fill.
void fill_band_row(const PictureColours& pic, int y, const SideBand& band, bool mirror)
{
    std::fill_n(frame_row(y) + band.first_column(), band.width, edge_strips.dominant[int(band.side)][y]);
    if (mirror)
        for (int k = 0; k < std::min(band.width, MIRROR_ONCE); ++k)
            frame_row(y)[band.column(k)] = pic(band.inward(mirror_fold(k, MIRROR_ONCE / 2)), y);
}

void fill_bands(const PictureColours& pic, int c)
{
    find_flat_fill_colours(pic);
    const SideBand bands[2] = {side_band(c, Side::left), side_band(c, Side::right)};
    for (int top = 0; top < WIDE_HEIGHT; top += BAND_ROWS) {
        // The band's own period carries on a row that shows no pattern of
        // its own height (the first or last row of a pattern).
        const int periods[2] = {band_period(pic, top, Side::left), band_period(pic, top, Side::right)};
        bool mirrors[2];
        for (int s = 0; s < 2; ++s)
            mirrors[s] = !periods[s] && strip_mirrors(pic, top, bands[s]);
        for (int y = top; y < top + BAND_ROWS; ++y)
            for (int s = 0; s < 2; ++s) {
                const PatternContinuation row = read_row_edge(pic, y, bands[s].side);
                if (row.period)
                    continue_row(pic, y, bands[s], row);
                else if (periods[s])
                    continue_row(pic, y, bands[s], PatternContinuation{periods[s], 0, 0, true});
                else
                    fill_band_row(pic, y, bands[s], mirrors[s]);
            }
    }
}

// ---- Vertical repair ----

void copy_band_row(const SideBand& band, int from, int to)
{
    const int first = band.first_column();
    std::copy_n(frame_row(from) + first, band.width, frame_row(to) + first);
}

// Columns at the far end of the strip a row is read over that tell a
// platform, which ends before them, from scenery that runs on past them (a
// status bar, the layers of a cloud sea or a rock face).
constexpr int FAR_COLUMNS = 16;

// Whether each of the bands first .. last - 1 shows its edge colour at the
// far end of the strip too: it reaches across, it does not just touch the edge.
bool reaches_across(const PictureColours& pic, const SideBand& band, int first, int last, const uint32_t* edge)
{
    const int x0 = band.left() ? 8 + ROW_STRIP - FAR_COLUMNS : 256 - ROW_STRIP;
    for (int b = first; b < last; ++b) {
        bool seen = false;
        for (int y = b * BAND_ROWS; y < (b + 1) * BAND_ROWS && !seen; ++y)
            seen = std::find(pic.row(y) + x0, pic.row(y) + x0 + FAR_COLUMNS, edge[b]) != pic.row(y) + x0 + FAR_COLUMNS;
        if (!seen)
            return false;
    }
    return true;
}

// Something that reaches the picture's edge for a few bands only (a
// platform, a ledge) is not continued: the band above it carries on instead.
void repair_intrusions(const PictureColours& pic, const SideBand& band)
{
    uint32_t edge[BANDS];
    const int outer = edge_strip(band.side, 4);
    for (int b = 0; b < BANDS; ++b) {
        ColourHistogram<16> h;
        for (int y = b * BAND_ROWS; y < (b + 1) * BAND_ROWS; ++y)
            h.add_pixels(pic.row(y) + outer, 4);
        edge[b] = h.most_frequent();
    }
    int b = 1;
    while (b < 28) {
        if (edge[b] == edge[b - 1]) {
            ++b;
            continue;
        }
        int j = 1;
        while (j <= 10 && b + j < BANDS && edge[b + j] != edge[b - 1])
            ++j;
        if (j > 10 || b + j >= BANDS || reaches_across(pic, band, b, b + j, edge)) {
            ++b;
            continue;
        }
        const int start = b < 3 ? BAND_ROWS * b : BAND_ROWS * b - 16;
        const int source = b < 3 ? 0 : BAND_ROWS * b - 24;
        for (int y = start; y < BAND_ROWS * (b + j); ++y)
            copy_band_row(band, source, y);
        b += j + 1;
    }
}

// ---- Cloud bank ----

// The bank's top edge at column step k: a slope from the picture's edge,
// then eight round bumps at fixed pseudo-random places.
int cloud_bank_top(Side side, int k, int yc)
{
    float top = float(yc) + (k < 24 ? float(k) / 4.0f : 6.0f);
    for (uint32_t i = 0; i < 8; ++i) {
        const uint32_t h = hash_mix(((i + 1) * 0x9E3779B1u) ^ ((uint32_t(side) + 1) * 40503u), MIX_SCATTER);
        const int r = int((h >> 5) % 12) + 12;
        const int centre = 30 + 46 * int(i) + int(h % 17);
        const int d = k - centre;
        if (std::abs(d) < r)
            top = std::min(top, float(yc) + 6.0f + 0.45f * float(r) - std::sqrt(float(r * r - d * d)));
    }
    return int(top + 0.5f);
}

// The first row from 2 down where the edge column leaves the sky colour of
// row 2; 120 when its top rows are all sky.
int cloud_bank_row(const PictureColours& pic, const SideBand& band)
{
    const int xe = band.edge();
    int yc = 2;
    while (yc < 120 && pic(xe, yc) == pic(xe, 2))
        ++yc;
    return yc;
}

void print_cloud_bank_rows(const PictureColours& pic, const SideBand (&bands)[2])
{
    for (const SideBand& band : bands) {
        const int yc = cloud_bank_row(pic, band);
        std::fprintf(stderr, "side %d sky %06X yc %d\n", int(band.side), unsigned(pic(band.edge(), 2)),
                     yc < 120 ? yc : -1);
    }
}

void cloud_bank(const PictureColours& pic, const SideBand& band, bool room_background)
{
    const int xe = band.edge();
    const uint32_t sky = pic(xe, 2);
    const int yc = cloud_bank_row(pic, band);
    if (yc >= 120)
        return;
    const uint32_t outline = pic(xe, yc), fill = pic(xe, yc + 4);

    int ground = WIDE_HEIGHT;
    if (room_background && yc <= 218 && pic(xe, 239) != fill) {
        ground = 239;
        while (ground - 1 > yc + 20 && pic(xe, ground - 1) != fill)
            --ground;
    }

    for (int k = 0; k < band.width; ++k) {
        const int x = band.column(k);
        const int top = cloud_bank_top(band.side, k, yc);
        for (int y = 0; y <= yc + 15; ++y)
            frame_row(y)[x] = y < top ? sky : y == top ? outline : fill;
        const int floor_x = band.left() ? 23 - k % 16 : 240 + k % 16;
        if (room_background) {
            for (int y = yc + 16; y < ground; ++y)
                frame_row(y)[x] = fill;
            for (int y = ground; y < WIDE_HEIGHT; ++y)
                frame_row(y)[x] = pic(floor_x, y);
        } else {
            for (int y = yc + 16; y < 160; ++y)
                frame_row(y)[x] = fill;
            const int m = mirror_fold(k, 64);
            for (int y = 160; y < 192; ++y)
                frame_row(y)[x] = pic(band.left() ? m : 255 - m, y);
            for (int y = 192; y < WIDE_HEIGHT; ++y)
                frame_row(y)[x] = pic(floor_x, y);
        }
    }

    // Where the fill meets the sky side by side, the outline runs between them.
    for (int k = 1; k < band.width; ++k) {
        const int x = band.column(k), nx = band.column(k - 1);
        for (int y = 1; y <= yc + 15; ++y) {
            uint32_t& p = frame_row(y)[x];
            uint32_t& n = frame_row(y)[nx];
            if (p == fill && n == sky)
                p = outline;
            if (n == fill && p == sky)
                n = outline;
        }
    }
}

// ---- Mirror fill for symmetric pictures ----

// Each test counts over the rows 0, 2, ..., 238 and stops once the rows
// left can no longer change its answer.
bool picture_is_symmetric(const PictureColours& pic)
{
    constexpr int NEEDED = 5376, PER_ROW = 64;
    int matches = 0;
    for (int y = 0; y < WIDE_HEIGHT; y += 2) {
        const uint32_t* row = pic.row(y);
        for (int x = 8; x < 72; ++x)
            matches += row[x] == row[263 - x] || row[x] == row[255 - x];
        const int rows_left = (WIDE_HEIGHT - 1 - y) / 2;
        if (matches >= NEEDED || matches + rows_left * PER_ROW < NEEDED)
            break;
    }
    return matches >= NEEDED;
}

// Nearly every edge row one colour: the band fill already continues it.
bool edges_are_uniform(const PictureColours& pic)
{
    constexpr int NEEDED = 3725, PER_ROW = 32;
    int matches = 0;
    for (int y = 0; y < WIDE_HEIGHT; y += 2) {
        const uint32_t* row = pic.row(y);
        ColourHistogram<64> h;
        h.add_pixels(row + 8, 64);
        const uint32_t d = h.most_frequent();
        for (int x = 8; x < 72; x += 2)
            matches += row[x] == d;
        const int rows_left = (WIDE_HEIGHT - 1 - y) / 2;
        if (matches >= NEEDED || matches + rows_left * PER_ROW < NEEDED)
            break;
    }
    return matches >= NEEDED;
}

bool picture_is_black(const PictureColours& pic)
{
    for (int y = 0; y < WIDE_HEIGHT; y += 4)
        for (int x = 8; x < 256; x += 4)
            if (luma(pic(x, y)) >= 61)
                return false;
    return true;
}

// First row of the strip that shows a detail, below which the band is filled
// flat instead of mirrored.
int detail_row(const PictureColours& pic, const SideBand& band)
{
    // Counted from the edge column inward, for the order of ties.
    ColourHistogram<32> h;
    for (int y = 0; y < WIDE_HEIGHT; ++y)
        h.add_pixels(pic.row(y) + band.edge(), 80, -band.outward());
    uint32_t common[3];
    int n = 0;
    bool taken[32] = {};
    for (; n < 3 && n < h.size; ++n) {
        int best = -1;
        for (int i = 0; i < h.size; ++i)
            if (!taken[i] && (best < 0 || h.counts[i] > h.counts[best]))
                best = i;
        taken[best] = true;
        common[n] = h.colours[best];
    }

    // The strip's first 80 and 32 columns, left to right.
    const int strip80 = edge_strip(band.side, 80), strip32 = edge_strip(band.side, 32);
    const auto uncommon = [&](uint32_t p) { return std::find(common, common + n, p) == common + n; };
    int detail = 0;
    while (detail < WIDE_HEIGHT && std::none_of(pic.row(detail) + strip80, pic.row(detail) + strip80 + 80, uncommon))
        ++detail;

    int bright = 0;
    while (bright < WIDE_HEIGHT && luma(pic(band.edge(), bright)) <= 60)
        ++bright;
    if (bright >= detail)
        return detail;
    const uint32_t q = pic(band.edge(), bright);
    for (int y = bright; y < detail; ++y) {
        const uint32_t* row = pic.row(y) + strip32;
        if (std::find(row, row + 32, q) == row + 32)
            return y;
    }
    return detail;
}

void mirror_fill(const PictureColours& pic, const SideBand& band)
{
    const int detail = detail_row(pic, band);
    const int step = band.outward();
    for (int y = 0; y < WIDE_HEIGHT; ++y) {
        uint32_t* row = frame_row(y);
        // A mirror would break a pattern's period where it folds back.
        const PatternContinuation pattern = read_row_edge(pic, y, band.side);
        if (pattern.texture) {
            continue_row(pic, y, band, pattern);
        } else if (y < detail) {
            const uint32_t* edge = pic.row(y) + band.edge();
            uint32_t* out = row + band.column(0);
            bool have_light = false;
            uint32_t light = 0;
            for (int k = 0; k < band.width; ++k) {
                uint32_t p = edge[-mirror_fold(k, 80) * step];
                if (luma(p) >= 40) {
                    light = p;
                    have_light = true;
                } else if (have_light) {
                    p = light;
                }
                out[k * step] = p;
            }
        } else if (pattern.period) {
            // Below the first detail: an object at the seam, completed once,
            // with the scenery behind it carried on instead of its colours.
            continue_row(pic, y, band, pattern);
        } else {
            ColourHistogram<16> h;
            const int outer = edge_strip(band.side, 4);
            for (int r = std::max(0, y - 2); r <= std::min(WIDE_HEIGHT - 1, y + 2); ++r)
                h.add_pixels(pic.row(r) + outer, 4);
            std::fill_n(row + band.first_column(), band.width, h.most_frequent());
        }
    }
}

// ---- Holding the bands ----

// The bands continue the scenery at the picture's edges, so while that
// scenery holds they are kept as they were made: a walker passing over the
// edge changes the sprite-free picture the steps read, and would otherwise
// flip a band from one fill to another. The scenery holds while every pixel
// of the side's source strip that the background shows now showed it, in
// the same colour, when the band was made; what a sprite covers now is not
// compared. Scenery that a sprite uncovers for the first time makes the
// band again, from more of the truth than before.
constexpr int SOURCE_STRIP = 88; // the widest a band step reads inward from the edge (80 mirrored, plus the dark search)

struct BandHold {
    bool kept[2] = {};
    int level = -1, world_map = -1, width = 0;
    bool room_background = false;
    uint32_t source[2][WIDE_HEIGHT][SOURCE_STRIP];
    uint8_t background[2][WIDE_HEIGHT][SOURCE_STRIP];
    uint32_t pixels[2][WIDE_HEIGHT][WIDE_MAX_WIDTH / 2];
};

BandHold band_hold;

bool band_scene_is_kept_one()
{
    return band_hold.level == console->ram[RAM_LEVEL] && band_hold.world_map == console->ram[RAM_WORLD_MAP_FLAG] &&
           band_hold.width == wide_frame.width && band_hold.room_background == wide_view.room_background;
}

bool band_scenery_holds(const PictureColours& picture, const uint8_t* entries, Side side)
{
    const int s = int(side), x0 = edge_strip(side, SOURCE_STRIP);
    if (!band_hold.kept[s])
        return false;
    for (int y = 0; y < WIDE_HEIGHT; ++y) {
        const uint32_t* now = picture.row(y) + x0;
        const uint8_t* entry = entries + y * FRAME_WIDTH + x0;
        for (int x = 0; x < SOURCE_STRIP; ++x)
            if (entry[x] < FIRST_SPRITE_ENTRY && (!band_hold.background[s][y][x] || now[x] != band_hold.source[s][y][x]))
                return false;
    }
    return true;
}

void keep_band(const PictureColours& picture, const uint8_t* entries, const SideBand& band)
{
    const int s = int(band.side), x0 = edge_strip(band.side, SOURCE_STRIP);
    for (int y = 0; y < WIDE_HEIGHT; ++y) {
        std::copy_n(picture.row(y) + x0, SOURCE_STRIP, band_hold.source[s][y]);
        for (int x = 0; x < SOURCE_STRIP; ++x)
            band_hold.background[s][y][x] = entries[y * FRAME_WIDTH + x0 + x] < FIRST_SPRITE_ENTRY;
        std::copy_n(frame_row(y) + band.first_column(), band.width, band_hold.pixels[s][y]);
    }
    band_hold.kept[s] = true;
}

void put_back_band(const SideBand& band)
{
    for (int y = 0; y < WIDE_HEIGHT; ++y)
        std::copy_n(band_hold.pixels[int(band.side)][y], band.width, frame_row(y) + band.first_column());
}

// ---- Sky and stars ----

constexpr int MAX_STAR_PATCHES = 6;
constexpr int PATCH = 5;

constexpr int STAR_FIRST_ROW = 6, STAR_END_ROW = 150; // the sky searched for stars
constexpr int STAR_CELL = 14;   // side of a band cell that gets one star or none
constexpr uint32_t STAR_ONE_IN = 4; // the densest field: a star in one cell of four
constexpr int STAR_CHANCES = 256;   // steps in which a sparser field thins that out

struct StarPatches {
    int count = 0;
    uint32_t pixels[MAX_STAR_PATCHES][PATCH * PATCH];
    int star_pixels = 0, sky_pixels = 0; // in the picture's searched sky
};

StarPatches star_patches;

uint32_t sky_colour(const PictureColours& pic)
{
    ColourHistogram<64> h;
    for (int y = 8; y < 96; y += 2)
        h.add_pixels(pic.row(y) + 8, 124, 2);
    return h.most_frequent();
}

// The one-pixel ring around the 5 x 5 patch at (x - 2, y) is all sky.
bool ring_is_sky(const PictureColours& pic, int x, int y, uint32_t sky)
{
    for (int r = y - 1; r <= y + PATCH; ++r)
        for (int col = x - 3; col <= x + 3; ++col) {
            const bool inside = r >= y && r < y + PATCH && col >= x - 2 && col <= x + 2;
            if (!inside && pic(col, r) != sky)
                return false;
        }
    return true;
}

// Small bright details standing alone on the dark sky: the stars to
// sprinkle, and how much of the sky they cover, so that the bands keep the
// picture's density of stars.
void collect_star_patches(const PictureColours& pic, uint32_t sky)
{
    star_patches.count = 0;
    star_patches.star_pixels = star_patches.sky_pixels = 0;
    const int threshold = luma(sky) + 300;
    for (int y = STAR_FIRST_ROW; y < STAR_END_ROW; ++y) {
        const uint32_t* row = pic.row(y);
        star_patches.sky_pixels += int(std::count(row + 10, row + 248, sky));
        const auto bright = [&](uint32_t p) { return p != sky && luma(p) >= threshold; };
        for (int x = 10; x < 248; ++x) {
            x = int(std::find_if(row + x, row + 248, bright) - row);
            if (x == 248)
                break;
            if (!ring_is_sky(pic, x, y, sky))
                continue;
            uint32_t patch[PATCH * PATCH];
            for (int r = 0; r < PATCH; ++r)
                for (int col = 0; col < PATCH; ++col)
                    patch[r * PATCH + col] = pic(x - 2 + col, y + r);
            star_patches.star_pixels += PATCH * PATCH - int(std::count(patch, patch + PATCH * PATCH, sky));
            bool known = false;
            for (int i = 0; i < star_patches.count && !known; ++i)
                known = std::equal(patch, patch + PATCH * PATCH, star_patches.pixels[i]);
            if (!known && star_patches.count < MAX_STAR_PATCHES)
                std::copy_n(patch, PATCH * PATCH, star_patches.pixels[star_patches.count++]);
            x += 5; // the loop's step makes it six
        }
    }
}

// Of every STAR_CHANCES cells with a star at the most, how many get one so
// that the band's stars cover as much of its sky as the picture's cover of
// theirs: the kept patches' mean size over the cell gives the share.
int star_cells(uint32_t sky)
{
    int patch_pixels = 0;
    for (int i = 0; i < star_patches.count; ++i)
        patch_pixels += PATCH * PATCH - int(std::count(star_patches.pixels[i], star_patches.pixels[i] + PATCH * PATCH, sky));
    if (patch_pixels == 0 || star_patches.sky_pixels == 0)
        return STAR_CHANCES;
    // cells = density x cell area / mean patch size, out of one cell in STAR_ONE_IN
    const double density = double(star_patches.star_pixels) / star_patches.sky_pixels;
    const double share = density * STAR_CELL * STAR_CELL * star_patches.count / patch_pixels * STAR_ONE_IN;
    return std::min(STAR_CHANCES, int(share * STAR_CHANCES + 0.5));
}

bool area_is_sky(int x0, int y0, int x1, int y1, uint32_t sky)
{
    if (x0 < 0 || y0 < 0 || x1 >= wide_frame.width || y1 >= WIDE_HEIGHT)
        return false;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (frame_row(y)[x] != sky)
                return false;
    return true;
}

// Each 14 x 14 cell of a band gets a star or not from a hash of its place, so
// the field stays the same from frame to frame while the patches do.
void sprinkle_stars(const SideBand& band, uint32_t salt, uint32_t sky, int cells)
{
    const int first = band.first_column(), end = first + band.width;
    for (int y0 = 0; y0 < WIDE_HEIGHT - 2; y0 += STAR_CELL)
        for (int x0 = first; x0 < end; x0 += STAR_CELL) {
            const uint32_t h = hash_mix((uint32_t(y0) * 40503u) ^ (uint32_t(x0) * 0x9E3779B1u), MIX_SKY, salt);
            if (h % STAR_ONE_IN != 0 || int((h >> 24) % STAR_CHANCES) >= cells)
                continue;
            const int x = x0 + int((h >> 4) % 9), y = y0 + int((h >> 8) % 9);
            if (x + 5 >= end || !area_is_sky(x - 1, y - 1, x + 5, y + 5, sky))
                continue;
            const uint32_t* patch = star_patches.pixels[(h >> 12) % uint32_t(star_patches.count)];
            for (int r = 0; r < PATCH; ++r)
                std::copy_n(patch + r * PATCH, PATCH, frame_row(y + r) + x);
        }
}

void sky_and_stars(const PictureColours& pic, int c)
{
    const uint32_t sky = sky_colour(pic);
    if (luma(sky) > 700)
        return;
    collect_star_patches(pic, sky);
    if (console->ram[RAM_LEVEL] == LEVEL_NIGHT && !wide_view.room_background)
        night_scene_before_stars(pic, c, sky);
    if (star_patches.count == 0)
        return;
    const int cells = star_cells(sky);
    sprinkle_stars(side_band(c, Side::left), 0, sky, cells);
    sprinkle_stars(side_band(c, Side::right), 977, sky, cells);
}

} // namespace

void forget_bands() { band_hold.kept[0] = band_hold.kept[1] = false; }

int edge_band_period(const PictureColours& pic, int top, Side side) { return band_period(pic, top, side); }

uint32_t dominant_edge_colour(const PictureColours& pic, int row, int x0, int w)
{
    const int first = std::max(0, x0), end = std::min(256, x0 + w);
    ColourHistogram<32> h;
    for (int y = row - 24; y <= row + 24; y += 2)
        if (y >= 0 && y < WIDE_HEIGHT)
            for (int x = first; x < end; ++x)
                h.add(pic(x, y));
    // Only colours the row itself shows may fill it.
    int best = -1;
    for (int i = 0; i < h.size; ++i) {
        if (best >= 0 && h.counts[i] <= h.counts[best])
            continue;
        bool in_row = false;
        if (row >= 0 && row < WIDE_HEIGHT)
            for (int x = first; x < end && !in_row; ++x)
                in_row = pic(x, row) == h.colours[i];
        if (in_row)
            best = i;
    }
    return best < 0 ? 0 : h.colours[best];
}

void extend_scene(int c)
{
    if (c < 1) {
        fill_rows(0, WIDE_HEIGHT, 0);
        paste_ppu_picture(c, 0);
        return;
    }
    const int level = console->ram[RAM_LEVEL];
    if (level_is_one_colour_screen(level)) {
        extend_one_colour_screen(c);
        return;
    }

    // The scenery is continued from the picture without its moving sprites.
    const PictureColours scenery = build_sprite_free_picture();
    // The special bright screen rebuilds every pixel of the frame itself.
    if (extend_special_bright_screen(c))
        return;
    const SideBand bands[2] = {side_band(c, Side::left), side_band(c, Side::right)};
    const PictureColours picture = ppu_picture_colours();
    const uint8_t* entries = ppu_palette_entry_frame(console);
    if (!band_scene_is_kept_one()) {
        band_hold.kept[0] = band_hold.kept[1] = false;
        band_hold.level = level;
        band_hold.world_map = console->ram[RAM_WORLD_MAP_FLAG];
        band_hold.width = wide_frame.width;
        band_hold.room_background = wide_view.room_background;
    }
    const bool cloud_banks = level == LEVEL_ARENA || wide_view.room_background;
    if (cloud_banks && env_switches.cloud_debug)
        print_cloud_bank_rows(scenery, bands);
    const bool held[2] = {band_scenery_holds(picture, entries, Side::left),
                          band_scenery_holds(picture, entries, Side::right)};
    if (!held[0] || !held[1]) {
        fill_bands(scenery, c);
        for (const SideBand& band : bands)
            repair_intrusions(scenery, band);

        if (cloud_banks) {
            for (const SideBand& band : bands)
                cloud_bank(scenery, band, wide_view.room_background);
        } else if (picture_is_symmetric(scenery) && !edges_are_uniform(scenery) && !picture_is_black(scenery)) {
            for (const SideBand& band : bands)
                mirror_fill(scenery, band);
        }
    }
    for (const SideBand& band : bands) {
        if (held[int(band.side)])
            put_back_band(band);
        else
            keep_band(picture, entries, band);
    }

    sky_and_stars(scenery, c);
    draw_objects_beyond_picture(c, false);

    paste_ppu_picture_as_drawn(c);

    repair_seams();
    if (level == LEVEL_NIGHT)
        night_scene_after_paste(c);
}
