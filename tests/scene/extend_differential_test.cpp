// The band steps of the scene extension against their plain evaluation: the
// reference below reads the picture pixel by pixel, one histogram per
// question, exactly as the steps are defined; the scene extension must give
// the same wide frame on every generated picture.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/env_switches.h"
#include "game/levels.h"
#include "game/memory_map.h"
#include "render/picture_hold.h"
#include "scene/colour_histogram.h"
#include "scene/extend.h"
#include "scene/level_scenery.h"
#include "scene/objects_beyond.h"
#include "scene/row_continuation.h"
#include "scene/side_band.h"
#include "scene/sprite_free.h"
#include "tests/scene/scene_fixture.h"

namespace reference {

// Which paths the generated pictures reached, so that the comparison
// provably covers every step.
struct Reached {
    int periods, mirrored, flat, full_windows, intrusions, cloud_banks, mirror_fills, detail_rows, star_patches;
};
Reached reached;

int edge_period(int top, bool left);
uint32_t dominant_edge_colour(int row, int x0, int w);

constexpr int BANDS = 30;
constexpr int BAND_ROWS = 8;

// The band steps read the picture without its moving sprites.
uint32_t pic(int x, int y) { return sprite_free.pixels[y * FRAME_WIDTH + x]; }

uint32_t* frame_row(int y) { return wide_frame.pixels + y * wide_frame.width; }

// ---- Band fill ----

// Whether a band without a period is better mirrored than filled flat: its
// edge strip is one dark colour, or a few colours that do not simply run
// into the edge.
bool strip_mirrors(int top, const SideBand& band)
{
    const int x0 = band.left() ? 8 : 224;
    ColourHistogram<32> middle;
    for (int x = x0; x < x0 + 32; ++x)
        middle.add(pic(x, top + 4));
    const uint32_t dominant = middle.most_frequent();

    ColourHistogram<32> strip;
    for (int y = top; y < top + BAND_ROWS; ++y)
        for (int x = x0; x < x0 + 32; ++x)
            strip.add(pic(x, y));
    if (luma(dominant) < 700 && strip.count_of(dominant) > 225)
        return true;
    if (strip.size >= 7)
        return false;

    // A few colours whose outermost columns all match the row's own
    // dominant colour are better filled flat from the edge.
    const int outer = band.left() ? 8 : 252;
    for (int y = top; y < top + BAND_ROWS; ++y) {
        ColourHistogram<32> row;
        for (int x = x0; x < x0 + 32; ++x)
            row.add(pic(x, y));
        const uint32_t d = row.most_frequent();
        for (int x = outer; x < outer + 4; ++x)
            if (pic(x, y) != d)
                return true;
    }
    return false;
}

void fill_band_row(int y, const SideBand& band, int period, bool mirror)
{
    uint32_t* row = frame_row(y);
    if (period) {
        for (int k = 0; k < band.width; ++k) {
            const int x = band.left() ? period + 7 - k % period : 256 - period + k % period;
            row[band.column(k)] = pic(x, y);
        }
    } else {
        const uint32_t fallback = dominant_edge_colour(y, band.left() ? 8 : 232, 24);
        for (int k = 0; k < band.width; ++k)
            row[band.column(k)] = mirror && k < 64 ? pic(band.inward(mirror_fold(k, 32)), y) : fallback;
    }
}

void fill_bands(int c)
{
    const SideBand bands[2] = {side_band(c, Side::left), side_band(c, Side::right)};
    for (int top = 0; top < WIDE_HEIGHT; top += BAND_ROWS) {
        const int periods[2] = {edge_period(top, true), edge_period(top, false)};
        bool mirrors[2];
        for (int s = 0; s < 2; ++s)
            mirrors[s] = !periods[s] && strip_mirrors(top, bands[s]);
        for (int s = 0; s < 2; ++s) {
            reached.periods += periods[s] != 0;
            reached.mirrored += mirrors[s];
            reached.flat += !periods[s] && !mirrors[s];
        }
        // A row that shows a pattern of its own continues it (the row
        // reading is the composer's own, shown by the generated scenes).
        for (int y = top; y < top + BAND_ROWS; ++y)
            for (int s = 0; s < 2; ++s) {
                const PatternContinuation row = read_row_edge(PictureColours{sprite_free.pixels}, y, bands[s].side);
                if (row.period)
                    continue_row(PictureColours{sprite_free.pixels}, y, bands[s], row);
                else
                    fill_band_row(y, bands[s], periods[s], mirrors[s]);
            }
    }
}

// ---- Vertical repair ----

void copy_band_row(const SideBand& band, int from, int to)
{
    const int first = band.first_column();
    std::copy_n(frame_row(from) + first, band.width, frame_row(to) + first);
}

// Something that reaches the picture's edge for a few bands only (a
// platform, a ledge) is not continued: the band above it carries on instead.
void repair_intrusions(const SideBand& band)
{
    uint32_t edge[BANDS];
    const int outer = band.left() ? 8 : 252;
    for (int b = 0; b < BANDS; ++b) {
        ColourHistogram<16> h;
        for (int y = b * BAND_ROWS; y < (b + 1) * BAND_ROWS; ++y)
            for (int x = outer; x < outer + 4; ++x)
                h.add(pic(x, y));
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
        // Bands that show their edge colour at the far end of the 192-column
        // strip too reach across it: scenery, not a platform.
        bool across = true;
        for (int i = b; i < b + j && across && j <= 10 && b + j < BANDS; ++i) {
            bool seen = false;
            for (int y = i * BAND_ROWS; y < (i + 1) * BAND_ROWS; ++y)
                for (int m = 176; m < 192; ++m)
                    seen |= pic(band.inward(m), y) == edge[i];
            across = seen;
        }
        if (j > 10 || b + j >= BANDS || across) {
            ++b;
            continue;
        }
        ++reached.intrusions;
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
int cloud_bank_top(int side, int k, int yc)
{
    float top = float(yc) + (k < 24 ? float(k) / 4.0f : 6.0f);
    for (uint32_t i = 0; i < 8; ++i) {
        uint32_t h = ((i + 1) * 0x9E3779B1u) ^ (uint32_t(side + 1) * 40503u);
        h ^= h >> 13;
        h *= 0x5BD1E995u;
        h ^= h >> 15;
        const int r = int((h >> 5) % 12) + 12;
        const int centre = 30 + 46 * int(i) + int(h % 17);
        const int d = k - centre;
        if (std::abs(d) < r)
            top = std::min(top, float(yc) + 6.0f + 0.45f * float(r) - std::sqrt(float(r * r - d * d)));
    }
    return int(top + 0.5f);
}

void cloud_bank(const SideBand& band, bool room_background, bool debug)
{
    const int xe = band.edge();
    const uint32_t sky = pic(xe, 2);
    int yc = 2;
    while (yc < 120 && pic(xe, yc) == sky)
        ++yc;
    if (debug)
        std::fprintf(stderr, "side %d sky %06X yc %d\n", int(band.side), unsigned(sky), yc < 120 ? yc : -1);
    if (yc >= 120)
        return;
    ++reached.cloud_banks;
    const uint32_t outline = pic(xe, yc), fill = pic(xe, yc + 4);

    int ground = WIDE_HEIGHT;
    if (room_background && yc <= 218 && pic(xe, 239) != fill) {
        ground = 239;
        while (ground - 1 > yc + 20 && pic(xe, ground - 1) != fill)
            --ground;
    }

    for (int k = 0; k < band.width; ++k) {
        const int x = band.column(k);
        const int top = cloud_bank_top(int(band.side), k, yc);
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

bool picture_is_symmetric()
{
    int matches = 0;
    for (int y = 0; y < WIDE_HEIGHT; y += 2)
        for (int x = 8; x < 72; ++x) {
            const uint32_t p = pic(x, y);
            matches += p == pic(263 - x, y) || p == pic(255 - x, y);
        }
    return matches >= 5376;
}

// Nearly every edge row one colour: the band fill already continues it.
bool edges_are_uniform()
{
    int matches = 0;
    for (int y = 0; y < WIDE_HEIGHT; y += 2) {
        ColourHistogram<64> h;
        for (int x = 8; x < 72; ++x)
            h.add(pic(x, y));
        const uint32_t d = h.most_frequent();
        for (int x = 8; x < 72; x += 2)
            matches += pic(x, y) == d;
    }
    return matches > 3724;
}

bool picture_is_black()
{
    for (int y = 0; y < WIDE_HEIGHT; y += 4)
        for (int x = 8; x < 256; x += 4)
            if (luma(pic(x, y)) >= 61)
                return false;
    return true;
}

// First row of the strip that shows a detail, below which the band is filled
// flat instead of mirrored.
int detail_row(const SideBand& band)
{
    ColourHistogram<32> h;
    for (int y = 0; y < WIDE_HEIGHT; ++y)
        for (int m = 0; m < 80; ++m)
            h.add(pic(band.inward(m), y));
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

    int detail = WIDE_HEIGHT;
    for (int y = 0; y < WIDE_HEIGHT && detail == WIDE_HEIGHT; ++y)
        for (int m = 0; m < 80; ++m) {
            const uint32_t p = pic(band.inward(m), y);
            if (std::find(common, common + n, p) == common + n) {
                detail = y;
                break;
            }
        }

    int bright = 0;
    while (bright < WIDE_HEIGHT && luma(pic(band.edge(), bright)) <= 60)
        ++bright;
    if (bright >= detail)
        return detail;
    const uint32_t q = pic(band.edge(), bright);
    for (int y = bright; y < detail; ++y) {
        bool has_q = false;
        for (int m = 0; m < 32 && !has_q; ++m)
            has_q = pic(band.inward(m), y) == q;
        if (!has_q)
            return y;
    }
    return detail;
}

void mirror_fill(const SideBand& band)
{
    const int detail = detail_row(band);
    ++reached.mirror_fills;
    reached.detail_rows += detail < WIDE_HEIGHT;
    for (int y = 0; y < WIDE_HEIGHT; ++y) {
        uint32_t* row = frame_row(y);
        const PatternContinuation pattern = read_row_edge(PictureColours{sprite_free.pixels}, y, band.side);
        if (pattern.texture || (y >= detail && pattern.period)) {
            continue_row(PictureColours{sprite_free.pixels}, y, band, pattern);
        } else if (y < detail) {
            bool have_light = false;
            uint32_t light = 0;
            for (int k = 0; k < band.width; ++k) {
                uint32_t p = pic(band.inward(mirror_fold(k, 80)), y);
                if (luma(p) >= 40) {
                    light = p;
                    have_light = true;
                } else if (have_light) {
                    p = light;
                }
                row[band.column(k)] = p;
            }
        } else {
            ColourHistogram<16> h;
            const int outer = band.left() ? 8 : 252;
            for (int r = std::max(0, y - 2); r <= std::min(WIDE_HEIGHT - 1, y + 2); ++r)
                for (int x = outer; x < outer + 4; ++x)
                    h.add(pic(x, r));
            std::fill_n(row + band.first_column(), band.width, h.most_frequent());
        }
    }
}

// ---- Sky and stars ----

constexpr int MAX_STAR_PATCHES = 6;
constexpr int PATCH = 5;

struct StarPatches {
    int count = 0;
    uint32_t pixels[MAX_STAR_PATCHES][PATCH * PATCH];
};

StarPatches star_patches;

uint32_t sky_colour()
{
    ColourHistogram<64> h;
    for (int y = 8; y < 96; y += 2)
        for (int x = 8; x < 256; x += 2)
            h.add(pic(x, y));
    return h.most_frequent();
}

// The one-pixel ring around the 5 x 5 patch at (x - 2, y) is all sky.
bool ring_is_sky(int x, int y, uint32_t sky)
{
    for (int r = y - 1; r <= y + PATCH; ++r)
        for (int col = x - 3; col <= x + 3; ++col) {
            const bool inside = r >= y && r < y + PATCH && col >= x - 2 && col <= x + 2;
            if (!inside && pic(col, r) != sky)
                return false;
        }
    return true;
}

// Small bright details standing alone on the dark sky: the stars to sprinkle.
// How many star pixels and sky pixels the searched sky holds, for the
// band's density of stars.
int star_pixels = 0, sky_pixels = 0;

void collect_star_patches(uint32_t sky)
{
    star_patches.count = 0;
    star_pixels = sky_pixels = 0;
    const int threshold = luma(sky) + 300;
    for (int y = 6; y < 150; ++y)
        for (int x = 10; x < 248; ++x)
            sky_pixels += pic(x, y) == sky;
    for (int y = 6; y < 150; ++y)
        for (int x = 10; x < 248; ++x) {
            const uint32_t p = pic(x, y);
            if (p == sky || luma(p) < threshold || !ring_is_sky(x, y, sky))
                continue;
            uint32_t patch[PATCH * PATCH];
            for (int r = 0; r < PATCH; ++r)
                for (int col = 0; col < PATCH; ++col)
                    patch[r * PATCH + col] = pic(x - 2 + col, y + r);
            for (uint32_t q : patch)
                star_pixels += q != sky;
            bool known = false;
            for (int i = 0; i < star_patches.count && !known; ++i)
                known = std::equal(patch, patch + PATCH * PATCH, star_patches.pixels[i]);
            if (!known && star_patches.count < MAX_STAR_PATCHES)
                std::copy_n(patch, PATCH * PATCH, star_patches.pixels[star_patches.count++]);
            x += 5; // the loop's step makes it six
        }
}

// Of 256 chances, those that give a cell a star: the share that makes the
// band's stars cover its sky as the picture's cover theirs, one cell in
// four at the most.
int star_cells(uint32_t sky)
{
    int patch_pixels = 0;
    for (int i = 0; i < star_patches.count; ++i)
        for (uint32_t q : star_patches.pixels[i])
            patch_pixels += q != sky;
    if (patch_pixels == 0 || sky_pixels == 0)
        return 256;
    const double share = double(star_pixels) / sky_pixels * 196 * star_patches.count / patch_pixels * 4;
    return std::min(256, int(share * 256 + 0.5));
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
    for (int y0 = 0; y0 < WIDE_HEIGHT - 2; y0 += 14)
        for (int x0 = first; x0 < end; x0 += 14) {
            uint32_t h = (uint32_t(y0) * 40503u) ^ (uint32_t(x0) * 0x9E3779B1u);
            h = ((h >> 15) ^ h ^ salt) * 0x2C1B3C6Du;
            h ^= h >> 12;
            if (h % 4 != 0 || int((h >> 24) % 256) >= cells)
                continue;
            const int x = x0 + int((h >> 4) % 9), y = y0 + int((h >> 8) % 9);
            if (x + 5 >= end || !area_is_sky(x - 1, y - 1, x + 5, y + 5, sky))
                continue;
            const uint32_t* patch = star_patches.pixels[(h >> 12) % uint32_t(star_patches.count)];
            for (int r = 0; r < PATCH; ++r)
                std::copy_n(patch + r * PATCH, PATCH, frame_row(y + r) + x);
        }
}

void sky_and_stars(int c)
{
    const uint32_t sky = sky_colour();
    if (luma(sky) > 700)
        return;
    collect_star_patches(sky);
    reached.star_patches += star_patches.count > 0;
    if (console->ram[RAM_LEVEL] == LEVEL_NIGHT && !wide_view.room_background)
        night_scene_before_stars(PictureColours{sprite_free.pixels}, c, sky);
    if (star_patches.count == 0)
        return;
    const int cells = star_cells(sky);
    sprinkle_stars(side_band(c, Side::left), 0, sky, cells);
    sprinkle_stars(side_band(c, Side::right), 977, sky, cells);
}


int edge_period(int top, bool left)
{
    const int x0 = left ? 8 : 192;
    for (const int period : {8, 16, 32}) {
        bool repeats = true;
        for (int y = top; y < top + BAND_ROWS && repeats; ++y)
            for (int x = x0; x < x0 + 64 - period && repeats; ++x)
                repeats = pic(x, y) == pic(x + period, y);
        if (repeats)
            return period;
    }
    return 0;
}

uint32_t dominant_edge_colour(int row, int x0, int w)
{
    const int first = std::max(0, x0), end = std::min(256, x0 + w);
    ColourHistogram<32> h;
    for (int y = row - 24; y <= row + 24; y += 2)
        if (y >= 0 && y < WIDE_HEIGHT)
            for (int x = first; x < end; ++x)
                h.add(pic(x, y));
    reached.full_windows += h.size == 32;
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

    build_sprite_free_picture();
    if (extend_special_bright_screen(c))
        return;
    fill_bands(c);

    const SideBand bands[2] = {side_band(c, Side::left), side_band(c, Side::right)};
    for (const SideBand& band : bands)
        repair_intrusions(band);

    if (level == LEVEL_ARENA || wide_view.room_background) {
        for (const SideBand& band : bands)
            cloud_bank(band, wide_view.room_background, env_switches.cloud_debug);
    } else if (picture_is_symmetric() && !edges_are_uniform() && !picture_is_black()) {
        for (const SideBand& band : bands)
            mirror_fill(band);
    }

    sky_and_stars(c);
    draw_objects_beyond_picture(c, false);

    paste_ppu_picture(c, 8);

    repair_seams();
    if (level == LEVEL_NIGHT)
        night_scene_after_paste(c);
}


} // namespace reference

namespace {

struct ExtendDifferentialTest : SceneTest {
    std::mt19937 rng{30};

    int below(int n) { return int(rng() % uint32_t(n)); }

    // The wide frame that `extend` composes from the painted picture, each
    // run starting from nothing remembered of earlier frames.
    std::vector<uint32_t> compose(void (*extend)(int))
    {
        forget_wide_picture();
        forget_scenery();
        std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), 0x123456u);
        extend(centre());
        return {wide_frame.pixels, wide_frame.pixels + wide_frame.width * WIDE_HEIGHT};
    }

    void expect_same_as_reference(const std::string& what)
    {
        const std::vector<uint32_t> expected = compose(reference::extend_scene);
        const std::vector<uint32_t> got = compose(extend_scene);
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(got[i], expected[i]) << what << ": W " << wide_frame.width << " at " << i % wide_frame.width
                                           << "," << i / wide_frame.width;
    }

    // Colour indices 4..63 get colours of their own drawn at random, some of
    // them sharing a luma; 0..3 keep their places on the brightness scale.
    void random_palette()
    {
        for (int i = 4; i < 64; ++i)
            current_palette[i] = i % 5 == 0 ? current_palette[i - 1] ^ 0x030000 : rng() & 0xFFFFFF;
    }

    uint8_t any_colour(int colours) { return uint8_t(4 + below(colours)); }

    void noise(int colours)
    {
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 256; ++x)
                index(x, y) = any_colour(colours);
    }

    // Noise whose set of 20 colours moves on every few rows, so that colours
    // come into the 25-row windows and leave them again, more than 32 at once.
    void shifting_noise()
    {
        int first = 0;
        for (int y = 0; y < 240; ++y) {
            if (below(6) == 0)
                first = below(40);
            for (int x = 0; x < 256; ++x)
                index(x, y) = uint8_t(4 + first + below(20));
        }
    }

    // Every band a tile of 8, 16 or 32 columns repeated across the picture,
    // or noise; some bands broken by a pixel that spoils their repeat.
    void periodic_bands()
    {
        for (int top = 0; top < 240; top += 8) {
            const int period = std::array{0, 8, 16, 32}[below(4)];
            const int colours = 1 + below(6);
            uint8_t tile[8][32];
            for (auto& row : tile)
                for (uint8_t& p : row)
                    p = any_colour(colours);
            for (int y = top; y < top + 8; ++y)
                for (int x = 0; x < 256; ++x)
                    index(x, y) = period ? tile[y - top][x % period] : any_colour(colours);
            if (below(3) == 0)
                index(8 + below(64), top + below(8)) = any_colour(60);
            if (below(3) == 0)
                index(192 + below(64), top + below(8)) = any_colour(60);
        }
    }

    // Flat bands of a few colours, with platforms that reach one edge or the
    // other for a band or a few.
    void ledges()
    {
        const uint8_t ground = any_colour(6);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 256; ++x)
                index(x, y) = y % 24 < 2 ? any_colour(3) : ground;
        for (int n = below(6); n > 0; --n) {
            const int top = below(240), rows = 4 + below(40), left = below(2) ? 0 : 200 + below(40);
            fill(left, top, std::min(256, left + 56), std::min(240, top + rows), any_colour(10));
        }
    }

    // Left and right halves mirrored about the picture's middle (column
    // x against 255 - x) or about the blank-column-corrected middle (263 - x),
    // in runs of a few colours, with a few stray pixels.
    void symmetric()
    {
        const int axis = below(2) ? 255 : 263;
        const int colours = 2 + below(12);
        for (int y = 0; y < 240; ++y) {
            uint8_t p = any_colour(colours);
            for (int x = 0; x < 132; ++x) {
                if (below(12) == 0)
                    p = y > 150 && below(2) ? BLACK : any_colour(colours);
                index(x, y) = p;
                if (axis - x >= 0 && axis - x < 256)
                    index(axis - x, y) = p;
            }
        }
        for (int n = below(200); n > 0; --n)
            index(below(256), below(240)) = any_colour(colours);
    }

    // One bright colour with `specks` pixels of others at the even columns
    // 8..70 of even rows, mirrored: as many as the uniform-edges test allows,
    // or one more.
    void nearly_uniform_edges(int specks)
    {
        fill(0, 0, 256, 240, any_colour(60));
        int left = specks;
        for (int y = 0; y < 240 && left > 0; y += 2)
            for (int x = 8 + 2 * below(4); x < 72 && left > 0; x += 2 + 2 * below(6), --left) {
                index(x, y) = any_colour(3);
                index(263 - x, y) = index(x, y);
            }
    }

    // One bright colour with `misses` pixels of others in the columns 8..71
    // of even rows, not mirrored: as many as the symmetry test allows, or one
    // more.
    void nearly_symmetric(int misses)
    {
        const uint8_t base = uint8_t(4 + below(50));
        fill(0, 0, 256, 240, base);
        for (int i = 0; i < misses; ++i)
            index(8 + i / 120 + i % 2 * 32, i % 120 * 2) = uint8_t(60 + below(3));
    }

    // Symmetric vertical stripes of three colours, one of them black, under
    // black rows; details on the columns where the mirror fill's strips
    // begin and end, and rows whose outermost 32 columns lack the edge's
    // bright colour.
    void striped_frame()
    {
        const uint8_t stripes[3] = {uint8_t(4 + below(30)), BLACK, uint8_t(34 + below(30))};
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 256; ++x)
                index(x, y) = stripes[std::min(x - 8 < 0 ? 0 : x - 8, 255 - x) / 3 % 3];
        fill(0, 0, 256, below(30), BLACK); // dark rows above the first bright edge pixel
        for (int n = 1 + below(2); n > 0; --n) {
            constexpr int columns[] = {8, 39, 40, 87, 88, 175, 176, 223, 224, 255};
            index(columns[below(10)], below(240)) = WHITE;
        }
        for (int n = below(2) * below(3); n > 0; --n) {
            const int y = 30 + below(200), left = below(2);
            fill(left ? 8 + below(2) : 224 + below(2), y, left ? 40 : 256, y + 1, stripes[1 + below(2)]);
        }
    }

    // A dark sky with small bright shapes, some repeated, some touching, over
    // a ground of a few colours.
    void starry_sky()
    {
        const uint8_t sky = std::array{BLACK, NAVY, DARK}[below(3)];
        fill(0, 0, 256, 240, sky);
        for (int y = 160 + below(40); y < 240; ++y)
            for (int x = 0; x < 256; ++x)
                index(x, y) = any_colour(4);
        const uint8_t shapes[3][9] = {{0, 1, 0, 1, 1, 1, 0, 1, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 1, 1, 0, 0, 0, 0}};
        for (int n = below(20); n > 0; --n) {
            const int x = below(250), y = below(170);
            const uint8_t* shape = shapes[below(3)];
            const uint8_t star = below(3) ? WHITE : any_colour(8);
            for (int i = 0; i < 9; ++i)
                if (shape[i])
                    index(x + i % 3, y + i / 3) = star;
        }
    }

    // Two colours alternating, so that every histogram ties.
    void ties()
    {
        const uint8_t a = any_colour(60), b = any_colour(60);
        const int kind = below(3);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 256; ++x) {
                const bool odd = kind == 0 ? (x + y) % 2 : kind == 1 ? x % 2 : (x / 4 + y / 8) % 2;
                index(x, y) = odd ? a : b;
            }
    }

    // Dark edge strips with 30 or 31 specks of many colours in every band:
    // just dark enough to mirror, or just not. A bright block keeps the
    // picture from counting as symmetric.
    void dark_strips()
    {
        fill(0, 0, 256, 240, DARK);
        fill(192, 0, 224, 240, WHITE);
        for (int top = 0; top < 240; top += 8)
            for (const int x0 : {8, 224})
                for (int i = 0, specks = 30 + below(2); i < specks; ++i) {
                    const int at = i * 8 + below(8); // one speck in each of the first 8-pixel runs
                    index(x0 + at % 32, top + at / 32) = uint8_t(4 + i % 9);
                }
    }

    // Mostly one dark colour with bright specks: bands to mirror.
    void dark_specks()
    {
        fill(0, 0, 256, 240, DARK);
        for (int n = below(2000); n > 0; --n)
            index(below(256), below(240)) = any_colour(1 + below(10));
    }
};

TEST_F(ExtendDifferentialTest, EdgePeriodMatchesThePlainComparison)
{
    // Arbitrary colours, more than any histogram holds, with repeats of
    // every period and broken ones.
    const PictureColours pic{sprite_free.pixels};
    for (int picture = 0; picture < 20; ++picture) {
        for (int top = 0; top < 240; top += 8) {
            const int period = std::array{8, 16, 32, 64}[below(4)];
            for (int y = top; y < top + 8; ++y)
                for (int x = 0; x < 256; ++x)
                    sprite_free.pixels[y * 256 + x] = x % period == 0 ? rng() & 0xFFFFFF : sprite_free.pixels[y * 256 + x - 1];
            if (below(2))
                sprite_free.pixels[(top + below(8)) * 256 + below(256)] ^= 1;
        }
        for (int top = 0; top < 240; top += 8)
            for (bool left : {true, false})
                ASSERT_EQ(edge_band_period(pic, top, left ? Side::left : Side::right), reference::edge_period(top, left))
                    << "picture " << picture << " band " << top << (left ? " left" : " right");
    }
}

TEST_F(ExtendDifferentialTest, ExtendedSceneMatchesThePlainEvaluation)
{
    struct Kind {
        const char* name;
        void (*paint)(ExtendDifferentialTest&);
    };
    const Kind kinds[] = {
        {"noise of 2 colours", [](ExtendDifferentialTest& t) { t.noise(2); }},
        {"noise of 7 colours", [](ExtendDifferentialTest& t) { t.noise(7); }},
        {"noise of 26 colours", [](ExtendDifferentialTest& t) { t.noise(26); }},
        {"noise of 60 colours", [](ExtendDifferentialTest& t) { t.noise(60); }},
        {"shifting noise", [](ExtendDifferentialTest& t) { t.shifting_noise(); }},
        {"nearly uniform edges", [](ExtendDifferentialTest& t) { t.nearly_uniform_edges(114 + t.below(3)); }},
        {"striped frame", [](ExtendDifferentialTest& t) { t.striped_frame(); }},
        {"nearly symmetric", [](ExtendDifferentialTest& t) { t.nearly_symmetric(2303 + t.below(3)); }},
        {"periodic bands", [](ExtendDifferentialTest& t) { t.periodic_bands(); }},
        {"ledges", [](ExtendDifferentialTest& t) { t.ledges(); }},
        {"symmetric", [](ExtendDifferentialTest& t) { t.symmetric(); }},
        {"starry sky", [](ExtendDifferentialTest& t) { t.starry_sky(); }},
        {"ties", [](ExtendDifferentialTest& t) { t.ties(); }},
        {"dark specks", [](ExtendDifferentialTest& t) { t.dark_specks(); }},
        {"dark strips", [](ExtendDifferentialTest& t) { t.dark_strips(); }},
    };
    // The arena's cloud bank, the night level's scenery and the room
    // background's bank besides the plain steps.
    const uint8_t levels[] = {0x00, 0x00, 0x46, 0x54};
    reference::reached = {};
    for (const Kind& kind : kinds)
        for (int picture = 0; picture < 12; ++picture) {
            set_width(std::array{384, 432, 560}[picture % 3]);
            cart->ram[0x077A] = levels[below(4)];
            wide_view.room_background = below(8) == 0;
            if (below(2))
                random_palette();
            kind.paint(*this);
            expect_same_as_reference(std::string(kind.name) + " " + std::to_string(picture));
            if (HasFatalFailure())
                return;
        }
    const reference::Reached& r = reference::reached;
    const std::pair<const char*, int> paths[] = {
        {"periods", r.periods},         {"mirrored bands", r.mirrored},    {"flat bands", r.flat},
        {"full windows", r.full_windows}, {"intrusions", r.intrusions},   {"cloud banks", r.cloud_banks},
        {"mirror fills", r.mirror_fills}, {"detail rows", r.detail_rows}, {"star patches", r.star_patches},
    };
    for (const auto& [path, count] : paths)
        EXPECT_GT(count, 0) << "the pictures never reached the " << path;
}

} // namespace
