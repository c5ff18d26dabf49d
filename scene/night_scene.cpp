// Level $54's night: the dark horizon continued into the side bands, a
// creature on the silhouette, a campfire with its glow, the glowing ball and
// shooting stars.
#include "scene/level_scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/machine.h"
#include "render/flood_fill.h"
#include "render/hash_mix.h"
#include "render/wide_frame.h"
#include "scene/colour_histogram.h"
#include "scene/side_band.h"

namespace {

// Continues a night picture into the side bands in two passes around the paste of the game's own
// picture. The first looks for a horizon in a strip at each edge; a side that has one gets its
// strip mirrored outward, and when only the left has one the right band is built from the left
// strip, with a creature on it and, where there is room, a campfire on the left. The second reads
// the console's picture again, repeats a small lit block, redraws a round object as a sphere and
// may add a shooting star. The passes share the state in `night`, whose flag tells the second
// which case the first took, so they must run in that order within a frame.
constexpr int STRIP_WIDTH = 60;        // edge strip that holds the horizon
// Compared with luma(), whose scale runs well past 255: the sunburst code tests it against 1200.
constexpr int SILHOUETTE_DARK_LUMA = 200;
constexpr int MAX_SILHOUETTE_ROWS = 48;
// 60 columns of the whole strip followed by 44 of its short piece; the strip changes direction
// every cycle, so the pattern repeats after 208 columns.
constexpr int MIRROR_CYCLE = 104;      // columns of the side-band mirror pattern
constexpr int STAR_LUMA_ABOVE_SKY = 300;
constexpr int STAR_MIN_BLUE = 200;
constexpr int MAX_HOLE = 69;           // sky holes up to this size are filled

constexpr int CAMPFIRE_MIN_CENTRE = 12;
// The fire's last row is horizon + 18 + 13, so a horizon at 206 puts it on row 237, still inside
// the picture's 240 rows.
constexpr int CAMPFIRE_LOWEST_HORIZON = 206;
constexpr int CAMPFIRE_FRAME_TICKS = 7;

constexpr uint32_t NIGHT_LEAF = 0x6C5C20;
constexpr uint32_t CREATURE_EYE = 0xFCD878;
constexpr uint32_t CREATURE_PUPIL = 0x000000;
// Bits 0 to 6 and 14 to 19 are set: two short blinks close together, then open eyes for the rest
// of the cycle.
constexpr uint32_t BLINK_FRAMES = 1032319; // bit b set: eyes shut on frame b of 200
constexpr uint32_t BLINK_CYCLE = 200;

// '.' leaves the background, D is body, E eye and P pupil. The eyes take rows 3 and 4, which
// place_creature recolours while they are shut.
const char* const CREATURE[10] = {
    "D.......D", "DD.....DD", "DDDDDDDDD", "DEEDDDEED", "DEPDDDPED",
    "DDDDDDDDD", ".DDDDDDD.", ".DDDDDDD.", "..DDDDD..", "..D...D..",
};
constexpr int CREATURE_W = 9, CREATURE_H = 10;
constexpr int CREATURE_EYE_ROW = 4;

constexpr int FIRE_W = 16, FIRE_H = 14;
// The last four rows are the same in all three frames, so only the flames move.
const char* const FIRE[3][FIRE_H] = {
    {"......Y.........", ".....YY...Y.....", "....YOY..YY.....", "....OYO.YOY.....", "...OOYOOOYO.....",
     "...ROYYOYOOR....", "..RROYWYYOOR....", "..ROOYWWYYORR...", "..RROYWWYYOOR...", "...ROOYYYYOR....",
     "..LLD.....DLL...", "...DLLLLLLLLD...", ".S..DDDDDDDD..S.", "SSS..........SSS"},
    {".........Y......", "....Y....YY.....", "....YY..YOY.....", "...YOY..OYO.....", "...OYOOOYOO.....",
     "..ROOYOYYOR.....", "..ROOYYWYORR....", "..RROYWWYOOR....", "..RROYWWYYOR....", "...ROOYYYYOR....",
     "..LLD.....DLL...", "...DLLLLLLLLD...", ".S..DDDDDDDD..S.", "SSS..........SSS"},
    {".......Y........", "...Y...YY.......", "...YY.YOY..Y....", "...OY.OYO.YY....", "..ROYOOYOOYO....",
     "..ROYYOYYOOR....", "..RROYWYYOORR...", "..ROOYWWYYOOR...", "..RROYWWYYOOR...", "...ROOYYYYOR....",
     "..LLD.....DLL...", "...DLLLLLLLLD...", ".S..DDDDDDDD..S.", "SSS..........SSS"},
};

// Any letter without a case comes out yellow, so a new one needs its own case, and callers must
// skip '.' themselves.
uint32_t fire_colour(char ch)
{
    switch (ch) {
    case 'D': return 0x543000;
    case 'L': return 0x8C5018;
    case 'O': return 0xF07818;
    case 'R': return 0xB82810;
    case 'S': return 0x747474;
    case 'W': return 0xFCF8D8;
    default: return 0xFCD878; // 'Y'
    }
}

// What this frame's night scenery found, for the touches after the paste.
struct NightScene {
    // Set when the right band was continued from the left, even if no level spot for the creature
    // turned up; it switches on the lit block and the shooting star.
    bool creature_drawn = false;
    uint32_t creature_count = 0; // frames that reached the creature; drives the blinking
    uint32_t campfire_count = 0;
};

NightScene night;

int red(uint32_t c) { return int(c >> 16) & 0xFF; }
int green(uint32_t c) { return int(c >> 8) & 0xFF; }
int blue(uint32_t c) { return int(c) & 0xFF; }

// Pixel (x, y) of `pic`, clamped to the picture.
uint32_t picture(const PictureColours& pic, int x, int y) { return pic(std::clamp(x, 0, 255), std::clamp(y, 0, 239)); }

// Null outside the frame. Callers that use the result unchecked must keep to columns and rows they
// know lie inside.
uint32_t* wide_pixel(int x, int y)
{
    if (x < 0 || x >= wide_frame.width || y < 0 || y >= WIDE_HEIGHT)
        return nullptr;
    return wide_frame.pixels + y * wide_frame.width + x;
}

// Drops points outside the frame, so shapes may be drawn partly over its border without clipping
// of their own.
void put(int x, int y, uint32_t colour)
{
    if (uint32_t* p = wide_pixel(x, y))
        *p = colour;
}

// Offset into the 60-column edge strip for side-band step k: the strip
// mirrored back and forth, with a short mirrored piece of its first 14
// columns between, so the silhouette never repeats in plain copies.
int mirror_offset(int k)
{
    // Step 0 gives offset 59 and step 59 gives 0; steps 60..73 run 13 down to 0, 74..87 back up to
    // 13, 88..101 down again. Step 104 starts an odd cycle, which runs 0 up to 59.
    const int g = k % MIRROR_CYCLE;
    if (g < STRIP_WIDTH)
        return (k / MIRROR_CYCLE) % 2 ? g : STRIP_WIDTH - 1 - g;
    const int h = g - STRIP_WIDTH < 28 ? g - STRIP_WIDTH : g - 88;
    return h < 14 ? 13 - h : h - 14;
}

bool row_has(const PictureColours& pic, const SideBand& band, int y, uint32_t colour)
{
    for (int a = 0; a < STRIP_WIDTH; ++a)
        if (picture(pic, band.inward(a), y) == colour)
            return true;
    return false;
}

bool row_has_dark(const PictureColours& pic, const SideBand& band, int y)
{
    for (int a = 0; a < STRIP_WIDTH; ++a)
        if (luma(picture(pic, band.inward(a), y)) < SILHOUETTE_DARK_LUMA)
            return true;
    return false;
}

// When found, rows top .. horizon - 1 hold both silhouette and sky, and horizon - top is at most
// MAX_SILHOUETTE_ROWS. Otherwise the rows must not be used.
struct Horizon {
    int top = 0;     // T: first row of the dark silhouette standing on the horizon
    int horizon = 0; // H: first row below the sky
    bool found = false;
};

Horizon find_horizon(const PictureColours& pic, const SideBand& band, uint32_t sky)
{
    Horizon h;
    bool seen_sky = false;
    int y = 0;
    for (; y < FRAME_HEIGHT; ++y) {
        const bool sky_row = row_has(pic, band, y, sky);
        // Rows without sky above the first sky row do not end the search; only the loss of sky
        // after it was seen does.
        if (!sky_row && seen_sky)
            break;
        seen_sky = seen_sky || sky_row;
    }
    // Either no row showed the sky colour or it reaches the bottom row: there is no horizon.
    if (y == FRAME_HEIGHT)
        return h;
    h.horizon = y;
    h.top = y;
    // Climbs while each row has a dark pixel: with the horizon at 150 and dark pixels in rows
    // 130..149, top becomes 130. This needs a sky of luma 200 or more; a darker one would count as
    // silhouette itself and the run would grow too tall to be accepted.
    while (h.top > 0 && row_has_dark(pic, band, h.top - 1))
        --h.top;
    h.found = h.horizon - h.top <= MAX_SILHOUETTE_ROWS;
    return h;
}

// Stars and the moon are not repeated in the side band: they become sky.
uint32_t without_stars(uint32_t p, uint32_t sky)
{
    // Both tests must hold, so a bright but warm light stays: 0xFCD878 has a blue of only 120.
    return blue(p) >= STAR_MIN_BLUE && luma(p) > luma(sky) + STAR_LUMA_ABOVE_SKY ? sky : p;
}

void refill_silhouette(const PictureColours& pic, const SideBand& band, const Horizon& h, uint32_t sky)
{
    for (int y = h.top; y < h.horizon; ++y)
        for (int k = 0; k < band.width; ++k)
            put(band.column(k), y, without_stars(picture(pic, band.inward(mirror_offset(k)), y), sky));
}

// ---- Silhouette continued into the right band ----

constexpr int HOLE_MAX_BAND = 256, HOLE_MAX_ROWS = MAX_SILHOUETTE_ROWS + 1;
uint8_t hole_seen[HOLE_MAX_ROWS][HOLE_MAX_BAND];
FillCell hole_cells[HOLE_MAX_ROWS * HOLE_MAX_BAND];

// Fills the sky-coloured holes of at most MAX_HOLE pixels that the
// continued outline encloses: regions that reach neither the open sky above
// nor the band's outer edge.
void fill_holes(const SideBand& right, int top, int bottom, uint32_t sky, uint32_t outline)
{
    // Columns past HOLE_MAX_BAND are left alone; the last column examined then counts as the outer
    // edge.
    const int x0 = right.first_column(), width = std::min(right.width, HOLE_MAX_BAND);
    const int rows = std::min(bottom - top, HOLE_MAX_ROWS);
    std::memset(hole_seen, 0, sizeof hole_seen);
    FloodFill f{grid_marks(hole_seen), HOLE_MAX_BAND, width, rows, hole_cells, HOLE_MAX_ROWS * HOLE_MAX_BAND};
    const auto is_sky = [&](int x, int r) { return *wide_pixel(x0 + x, top + r) == sky; };
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < width; ++x) {
            if (hole_seen[r][x] || !is_sky(x, r))
                continue;
            int size = 0;
            bool open = false;
            // Only the first MAX_HOLE cells are kept while size counts on, so a larger region is
            // recognised without overrunning the array.
            FillCell region[MAX_HOLE];
            fill_reach(f, x, r);
            flood_fill<FillOrder::newest_first>(f, is_sky, [&](int px, int pr) {
                if (size < MAX_HOLE)
                    region[size] = {int16_t(px), int16_t(pr)};
                ++size;
                // Column 0 does not count as open: a hole that touches the picture's side may
                // still be filled.
                open = open || pr == 0 || px == width - 1;
            });
            if (open || size > MAX_HOLE)
                continue;
            for (int k = 0; k < size; ++k)
                put(x0 + region[k].x, top + region[k].y, outline);
        }
}

// The right band from the top of the sky down to the horizon: sky above the
// silhouette, then the picture's left part in the same mirror pattern.
void continue_silhouette(const PictureColours& pic, const SideBand& left, const SideBand& right, const Horizon& h,
                         uint32_t sky)
{
    // The outline colour is counted in the picture's strip, where each column counts once, not in
    // the mirrored band, where some columns recur.
    ColourHistogram<16> dark;
    for (int y = h.top; y < h.horizon; ++y)
        for (int a = 0; a < STRIP_WIDTH; ++a) {
            const uint32_t p = picture(pic, left.inward(a), y);
            if (luma(p) < SILHOUETTE_DARK_LUMA)
                dark.add(p);
        }
    for (int y = 0; y < h.horizon; ++y)
        for (int k = 0; k < right.width; ++k) {
            const uint32_t p = y < h.top ? sky : without_stars(picture(pic, left.inward(mirror_offset(k)), y), sky);
            put(right.column(k), y, p);
        }
    // Must follow the painting above, because the holes are found by reading the band back from
    // the frame.
    fill_holes(right, h.top, h.horizon, sky, dark.most_frequent());
}

// The creature stands where the outline is level, near its average height,
// with as much sky above it as that allows; never over the picture.
void place_creature(const PictureColours& pic, const SideBand& right, const Horizon& h, uint32_t sky)
{
    const int first = right.first_column(), last = wide_frame.width - CREATURE_W;
    // A band narrower than the creature gets none. This also keeps the division for the average
    // below from dividing by zero.
    if (last < first)
        return;
    // Indexed by frame column; only the entries from `first` to the frame's last column are set.
    // Each is the first row that is not sky, or the horizon where the column is all sky.
    int edge[WIDE_MAX_WIDTH];
    long sum = 0;
    for (int x = first; x < wide_frame.width; ++x) {
        int y = h.top;
        while (y < h.horizon && *wide_pixel(x, y) == sky)
            ++y;
        edge[x] = y;
        sum += y;
    }
    const int average = int(sum / (wide_frame.width - first));
    int best_x = -1, best_score = 0;
    for (int x = first; x <= last; ++x) {
        const int foot = edge[x + CREATURE_W / 2];
        // The creature needs all its rows inside the frame, and a column without silhouette offers
        // nothing to stand on.
        if (foot - CREATURE_H < 0 || foot >= h.horizon)
            continue;
        const auto [low, high] = std::minmax_element(edge + x, edge + x + CREATURE_W);
        // A lower foot scores higher, distance from the average costs double and unevenness
        // triple. With top 130, foot 140, average 142 and edges from 139 to 141 the score is 10 -
        // 4 - 6 = 0. The leftmost spot wins a tie.
        const int score = (foot - h.top) - 2 * std::abs(foot - average) - 3 * (*high - *low);
        if (best_x < 0 || score > best_score) {
            best_x = x;
            best_score = score;
        }
    }
    if (best_x < 0)
        return;

    // The ground colour at the picture's right edge, on the first row below the sky.
    const uint32_t body = picture(pic, right.edge(), h.horizon);
    const uint32_t b = (night.creature_count++ + 1) % BLINK_CYCLE;
    // The limit of 19 covers the last set bit and also keeps the shift below the 32 bits of the
    // mask.
    const bool shut = b <= 19 && ((BLINK_FRAMES >> b) & 1);
    const int top = edge[best_x + CREATURE_W / 2] - CREATURE_H;
    for (int r = 0; r < CREATURE_H; ++r)
        for (int k = 0; k < CREATURE_W; ++k) {
            const char ch = CREATURE[r][k];
            if (ch == '.')
                continue;
            // With shut eyes the lower eye row becomes a line in NIGHT_LEAF and the upper one
            // takes the body colour.
            uint32_t colour = body;
            if (ch == 'E' || ch == 'P')
                colour = shut ? (r == CREATURE_EYE_ROW ? NIGHT_LEAF : body) : ch == 'E' ? CREATURE_EYE : CREATURE_PUPIL;
            put(best_x + k, top + r, colour);
        }
}

// ---- Campfire in the left band ----

void draw_campfire(const SideBand& left, int horizon)
{
    const int frame = int((night.campfire_count++ + 1) / CAMPFIRE_FRAME_TICKS % 3);
    const int band_end = left.first_column() + left.width; // the fire stays in the left band
    const int centre = band_end / 2;
    // The row of the fire's base, 18 + 13 rows below the horizon, so the glow spreads around its
    // foot.
    const int glow_row = horizon + 31;
    for (int dy = -10; dy <= 3; ++dy)
        for (int dx = -26; dx <= 26; ++dx) {
            const int x = centre + dx, y = glow_row + dy;
            uint32_t* p = wide_pixel(x, y);
            // Only dark ground is tinted; anything brighter keeps its colour.
            if (!p || x >= band_end || luma(*p) > 120)
                continue;
            // An ellipse 26 columns to each side, 10 rows up but only 4 down. At dx = 13, dy = -5
            // it gives 0.25 + 0.25 = 0.5, which is in the dimmer outer part.
            const float e = float(dx * dx) / 676.0f + float(dy * dy) / (dy < 0 ? 100.0f : 16.0f);
            // The inner part is a checkerboard; its pixels with even x and y fall through to the
            // sparser outer pattern, so the two blend.
            if (e < 0.45f && (x + y) % 2 == 1)
                *p = 0x6C2800;
            else if (e < 1.0f && x % 2 == 0 && y % 2 == 0)
                *p = 0x4C1800;
        }
    for (int r = 0; r < FIRE_H; ++r)
        for (int k = 0; k < FIRE_W; ++k) {
            const char ch = FIRE[frame][r][k];
            const int x = centre - 8 + k;
            if (ch != '.' && x < band_end)
                put(x, horizon + 18 + r, fire_colour(ch));
        }
}

// ---- After the paste ----

bool pale_yellow(uint32_t p) { return blue(p) < 170 && red(p) > 200 && green(p) > 200; }

// A small lit block (a window) in the picture is repeated a few columns to each side.
void copy_bright_block(const PictureColours& pic, int c)
{
    constexpr int MAX_BLOCK = 12;
    for (int y = 40; y < 200; ++y)
        for (int x = 8; x < 256; ++x) {
            if (!pale_yellow(picture(pic, x, y)))
                continue;
            int x1 = x, y1 = y;
            // The size is measured only along the first row and the first column from the block's
            // first pixel in reading order.
            while (x1 + 1 < 256 && x1 - x < MAX_BLOCK && pale_yellow(picture(pic, x1 + 1, y)))
                ++x1;
            while (y1 + 1 < 200 && y1 - y < MAX_BLOCK && pale_yellow(picture(pic, x, y1 + 1)))
                ++y1;
            // The first pale yellow pixel decides: if its block is too large the search ends
            // without trying another.
            if (x1 - x >= MAX_BLOCK || y1 - y >= MAX_BLOCK)
                return;
            // Leaves two columns free on each side: a block in columns 100..105 shifts by 8, to
            // 92..97 and 108..113.
            const int shift = x1 - x + 3;
            for (int by = y; by <= y1; ++by)
                for (int bx = x; bx <= x1; ++bx) {
                    const uint32_t p = picture(pic, bx, by);
                    if (!pale_yellow(p))
                        continue;
                    put(c + bx - shift, by, p);
                    put(c + bx + shift, by, p);
                }
            return;
        }
}

constexpr int BALL_X0 = 8, BALL_X1 = 141, BALL_Y0 = 8, BALL_Y1 = 109;
constexpr int BALL_W = BALL_X1 - BALL_X0 + 1, BALL_H = BALL_Y1 - BALL_Y0 + 1;
constexpr int BALL_MIN = 12, BALL_MAX = 40;
uint8_t ball_seen[BALL_H][BALL_W];
FillCell ball_cells[BALL_H * BALL_W];

bool ball_like(uint32_t p)
{
    const int r = red(p), g = green(p), b = blue(p);
    const bool reddish = r >= g + 48 && r >= b + 48;
    const bool grey = std::max({r, g, b}) - std::min({r, g, b}) <= 24 && luma(p) >= SILHOUETTE_DARK_LUMA;
    return reddish || grey;
}

// The bounds are inclusive and in picture coordinates, without the centre offset.
struct Blob {
    int x0, y0, x1, y1, pixels;
    uint32_t colour;
};

// The start must lie in the ball window. The fill works in window coordinates, so BALL_X0 and
// BALL_Y0 are added back for each pixel.
Blob grow_blob(const PictureColours& pic, int sx, int sy)
{
    Blob b = {sx, sy, sx, sy, 0, 0};
    ColourHistogram<8> colours;
    FloodFill f{grid_marks(ball_seen), BALL_W, BALL_W, BALL_H, ball_cells, BALL_W * BALL_H};
    fill_reach(f, sx - BALL_X0, sy - BALL_Y0);
    // Depth first: a tie between the ball's colours goes to the one this order meets first.
    flood_fill<FillOrder::newest_first>(
        f, [&](int x, int y) { return ball_like(picture(pic, BALL_X0 + x, BALL_Y0 + y)); },
        [&](int fx, int fy) {
            const int x = BALL_X0 + fx, y = BALL_Y0 + fy;
            ++b.pixels;
            colours.add(picture(pic, x, y));
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        });
    b.colour = colours.most_frequent();
    return b;
}

uint32_t scale(uint32_t colour, float f)
{
    // The clamp is needed because draw_sphere's light can rise to about 1.1, which would carry a
    // bright channel into its neighbour.
    const auto ch = [f](int v) { return uint32_t(std::clamp(float(v) * f, 0.0f, 255.0f)); };
    return ch(red(colour)) << 16 | ch(green(colour)) << 8 | ch(blue(colour));
}

// s must lie in 0..1, as the result is not clamped: 0 keeps `from`, 1 gives `to`.
uint32_t mix(uint32_t from, uint32_t to, float s)
{
    const auto ch = [s](int a, int b) { return uint32_t(float(a) + (float(b) - float(a)) * s); };
    return ch(red(from), red(to)) << 16 | ch(green(from), green(to)) << 8 | ch(blue(from), blue(to));
}

// Redraws a round object as a lit sphere with a soft halo.
void draw_sphere(int c, const Blob& b)
{
    const float cx = float(c) + float(b.x0 + b.x1) / 2.0f, cy = float(b.y0 + b.y1) / 2.0f;
    // Half the mean of width and height: a box of 20 by 22 gives 42 / 4 = 10.5.
    const float radius = float(b.x1 - b.x0 + b.y1 - b.y0 + 2) / 4.0f;
    // The halo ends 6 pixels beyond the radius; the seventh makes up for the fractions cut off
    // here.
    const int reach = int(radius) + 7;
    for (int y = int(cy) - reach; y <= int(cy) + reach; ++y)
        for (int x = int(cx) - reach; x <= int(cx) + reach; ++x) {
            uint32_t* p = wide_pixel(x, y);
            if (!p)
                continue;
            const float dx = float(x) - cx, dy = float(y) - cy;
            const float dist = std::sqrt(dx * dx + dy * dy);
            if (dist <= radius) {
                // Lit from the upper left.
                const float nz = std::sqrt(std::max(0.0f, 1.0f - dist * dist / (radius * radius)));
                // No part falls below 0.35 of the colour. The middle, where dx = dy = 0 and nz =
                // 1, gets 0.35 + 0.75 * 0.7 = 0.875.
                const float light = 0.35f + 0.75f * std::max(0.0f, -0.45f * dx / radius - 0.55f * dy / radius + 0.7f * nz);
                *p = scale(b.colour, light);
                continue;
            }
            const float beyond = dist - radius;
            const float strength = beyond < 1.5f ? 0.55f : beyond < 3.0f ? 0.3f : beyond < 4.5f ? 0.14f : beyond < 6.0f ? 0.05f : 0.0f;
            if (strength > 0.0f)
                *p = mix(*p, b.colour, strength);
        }
}

void glowing_ball(const PictureColours& pic, int c)
{
    std::memset(ball_seen, 0, sizeof ball_seen);
    for (int y = BALL_Y0; y <= BALL_Y1; ++y)
        for (int x = BALL_X0; x <= BALL_X1; ++x) {
            // Pixels of a blob that was turned down stay marked, so it is not grown again from
            // each of its pixels.
            if (ball_seen[y - BALL_Y0][x - BALL_X0] || !ball_like(picture(pic, x, y)))
                continue;
            const Blob b = grow_blob(pic, x, y);
            // The blob must cover 60% of its box: 240 pixels of 20 by 20, where a full disc has
            // about 314. Thin or ragged shapes fail.
            const int w = b.x1 - b.x0 + 1, h = b.y1 - b.y0 + 1;
            // Round: the blob fills most of the disc its box holds.
            if (w >= BALL_MIN && w <= BALL_MAX && h >= BALL_MIN && h <= BALL_MAX && b.pixels * 10 >= w * h * 6) {
                draw_sphere(c, b);
                return;
            }
        }
}

constexpr uint32_t SHOOTING_PERIOD = 300;
constexpr int SHOOTING_FRAMES = 22;
constexpr int TRAIL_POINTS = 16;

bool deep_blue(uint32_t p) { return blue(p) > 150 && red(p) <= 89 && green(p) <= 89; }

// Keeps no state: the flight follows from the frame counter alone, with one hash for each period
// of 300 frames. About one period in three stays empty.
void shooting_star()
{
    const uint32_t n = machine.knowledge.frame_counter;
    const uint32_t h = hash_mix((n / SHOOTING_PERIOD) * 0x9E3779B1u, MIX_OUTLINE);
    if (h % 3 == 0)
        return;
    // Starts between frames 40 and 219 of the period, so the 22 frames of flight end before the
    // next period changes the hash.
    const int start = int((h >> 8) % 180) + 40;
    const int t = int(n % SHOOTING_PERIOD) - start;
    if (t < 0 || t >= SHOOTING_FRAMES)
        return;
    const int width = wide_frame.width;
    const float vx = (h >> 4) & 1 ? -3.2f : 3.2f, vy = 1.4f;
    // Starts at least 40 columns from either side; the modulus needs a frame wider than 80
    // columns.
    const float head_x = float((h >> 12) % uint32_t(width - 80) + 40) + vx * float(t);
    const float head_y = float((h >> 20) % 40 + 14) + vy * float(t);
    const float speed = std::sqrt(vx * vx + vy * vy);
    // Rises over 0.2, 0.4 and 0.6, holds 1 for t = 3..16, then falls from 5/6 to 1/6 at t = 21.
    const float fade = t < 3 ? float(t + 1) / 5.0f : t <= 16 ? 1.0f : float(22 - t) / 6.0f;
    for (int p = 0; p < TRAIL_POINTS; ++p) {
        const int x = int(std::lround(head_x - vx / speed * float(p)));
        const int y = int(std::lround(head_y - vy / speed * float(p)));
        uint32_t* pixel = wide_pixel(x, y);
        // Painting only over deep blue makes the star pass behind everything that is not sky.
        if (!pixel || !deep_blue(*pixel))
            continue;
        // Full for the two points at the head, then fading along the trail to 1/15 at p = 15.
        const float strength = (p < 2 ? 1.0f : 1.0f - float(p - 1) / 15.0f) * fade;
        *pixel = mix(*pixel, p < 4 ? 0xFFFADC : 0xFFE6FF, strength);
    }
}

} // namespace

void night_scene_before_stars(const PictureColours& scenery, int c, uint32_t sky)
{
    night.creature_drawn = false;
    const SideBand left_band = side_band(c, Side::left), right_band = side_band(c, Side::right);
    const Horizon left = find_horizon(scenery, left_band, sky);
    const Horizon right = find_horizon(scenery, right_band, sky);
    if (left.found)
        refill_silhouette(scenery, left_band, left, sky);
    if (right.found)
        refill_silhouette(scenery, right_band, right, sky);
    // With a horizon on the right, or none on the left, the bands are finished here and the extras
    // are left out.
    if (!left.found || right.found)
        return;
    // Comes before the creature, which finds its footing by reading this outline from the frame.
    continue_silhouette(scenery, left_band, right_band, left, sky);
    place_creature(scenery, right_band, left, sky);
    night.creature_drawn = true;
    if (c >= CAMPFIRE_MIN_CENTRE && left.horizon <= CAMPFIRE_LOWEST_HORIZON)
        draw_campfire(left_band, left.horizon);
}

void night_scene_after_paste(int c)
{
    // The lit window and the ball are the game's own, sprites and all.
    const PictureColours pic = ppu_picture_colours();
    if (night.creature_drawn)
        copy_bright_block(pic, c);
    glowing_ball(pic, c);
    if (night.creature_drawn)
        shooting_star();
    // Cleared so that a later call without a first pass before it does not repeat these touches.
    night.creature_drawn = false;
}
