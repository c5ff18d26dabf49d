/*
 * Builds random but repeatable 2D scenes as frames of colour indices, and shows them on a console
 * at a chosen frame number. A painter holds one random generator and a table of colours already
 * taken; textures, objects and walkers all draw from both, so the order of the calls decides the
 * picture, and an added or moved draw changes everything after it. The background is painted once,
 * sky first and the family's pattern over it. Walkers are stored only as data and are drawn when
 * the scene is shown, their position worked out from the frame number alone.
 */
#include "tests/scene/scene_generator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "core/ppu.h"
#include "game/frame_runner.h"
#include "game/machine.h"

namespace {

// Colour indices of the base palette by kind, each distinct there.
constexpr uint8_t SKIES[] = {0x21, 0x22, 0x31, 0x32, 0x2C, 0x11, 0x12};
constexpr uint8_t GREENS[] = {0x09, 0x19, 0x1A, 0x29, 0x2A, 0x0A, 0x1B};
constexpr uint8_t BROWNS[] = {0x06, 0x07, 0x16, 0x17, 0x27, 0x18, 0x08, 0x28, 0x37, 0x38};
constexpr uint8_t GREYS[] = {0x00, 0x10, 0x2D, 0x3D};
constexpr uint8_t DARKS[] = {0x0F, 0x01, 0x02, 0x0C};
// Missing from the five lists above, so colour() never hands it out and white details differ from
// every colour chosen there. The lists share no value either, so using up one kind leaves the
// others untouched.
constexpr uint8_t WHITE = 0x30;

// Writes straight into the scene it refers to, so that scene must outlive it.
struct Painter {
    GeneratedScene& scene;
    std::mt19937 rng;
    // Indexed by colour, so values in the lists must stay below 64. It is shared by the whole
    // scene: walkers avoid colours the background took.
    uint8_t used[64] = {};

    // Both ends are included, and low must not exceed high.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    template <size_t N> int one_of(const int (&choices)[N]) { return choices[between(0, int(N) - 1)]; }
    // A colour of the kind not used yet in this scene (any of them once all are).
    template <size_t N> uint8_t colour(const uint8_t (&kind)[N])
    {
        // The tries are random, not a search: with one of four greys still free, sixteen draws
        // miss it about once in a hundred times and a used colour comes back. Callers can't rely
        // on their colours being distinct.
        for (int tries = 0; tries < 16; ++tries) {
            const uint8_t c = kind[between(0, int(N) - 1)];
            if (!used[c]) {
                used[c] = 1;
                return c;
            }
        }
        return kind[between(0, int(N) - 1)];
    }

    // Drops pixels outside the frame, which lets objects hang over an edge without clipping of
    // their own.
    void put(int x, int y, uint8_t c)
    {
        if (x >= 0 && x < FRAME_WIDTH && y >= 0 && y < FRAME_HEIGHT)
            scene.index[y][x] = c;
    }
    // The end column and row are left out, so an empty or reversed range paints nothing.
    void fill(int x0, int y0, int x1, int y1, uint8_t c)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                put(x, y, c);
    }
    // Clips before calling f, so f gets only coordinates inside the frame and may read the scene
    // at them. Coordinates are the frame's, not the rectangle's.
    template <class F> void paint(int x0, int y0, int x1, int y1, F f)
    {
        for (int y = std::max(0, y0); y < std::min(FRAME_HEIGHT, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(FRAME_WIDTH, x1); ++x)
                scene.index[y][x] = f(x, y);
    }
    void disc(int cx, int cy, int r, uint8_t c)
    {
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    put(x, y, c);
    }

    // ---- Textures, each over a rectangle ----

    // Bricks w x h with one row of mortar under each course and one column
    // after each brick, every second course offset by half a brick.
    void bricks(int x0, int y0, int x1, int y1)
    {
        const int w = one_of({16, 24, 32, 48, 64}), h = one_of({8, 16});
        const int ox = between(0, w - 1), oy = between(0, h - 1);
        const uint8_t mortar = colour(GREYS), brick = colour(BROWNS), lit = colour(BROWNS);
        paint(x0, y0, x1, y1, [=](int x, int y) {
            const int course = (y + oy) / h;
            // With w = 16, h = 8 and no offsets, mortar stands at columns 15, 31 and so on in
            // course 0, but at 7, 23 and so on in course 1, where 8 is added. Every w is even, so
            // the half is exact.
            const int xx = (x + ox + (course & 1) * w / 2) % w, yy = (y + oy) % h;
            if (yy == h - 1 || xx == w - 1)
                return mortar;
            return yy == 0 ? lit : brick;
        });
    }
    void checkers(int x0, int y0, int x1, int y1)
    {
        const int cell = one_of({4, 8, 16, 32});
        const uint8_t a = colour(GREYS), b = colour(BROWNS);
        // Rows count from y0, so the pattern starts with a full row of cells; columns count from
        // the frame's edge, whatever x0 is.
        paint(x0, y0, x1, y1, [=](int x, int y) { return ((x / cell + (y - y0) / cell) & 1) ? a : b; });
    }
    // Blades of one period over a grass top row, dirt with specks below.
    void grass(int x0, int ground, int x1)
    {
        const int period = one_of({4, 6, 8, 12, 16});
        // Has room for the longest period, 16. A height of 0 leaves a gap between blades.
        int blade[16];
        for (int i = 0; i < period; ++i)
            blade[i] = between(0, 6);
        const uint8_t top = colour(GREENS), dark = colour(GREENS), dirt = colour(BROWNS), speck = colour(BROWNS);
        for (int x = x0; x < x1; ++x)
            for (int y = ground - blade[x % period]; y < ground; ++y)
                put(x, y, top);
        fill(x0, ground, x1, ground + 4, top);
        fill(x0, ground + 4, x1, ground + 6, dark);
        // Drawn once before painting so that the dirt repeats every 16 pixels. Blades of period 12
        // over it make a whole that repeats only every 48 columns.
        uint8_t specks[16][16];
        for (auto& row : specks)
            for (uint8_t& s : row)
                s = between(0, 9) == 0;
        paint(x0, ground + 6, x1, FRAME_HEIGHT,
              [&](int x, int y) { return specks[y % 16][x % 16] ? speck : dirt; });
    }
    // A face of rock: one random tile repeated, its top edge jagged with the tile.
    void rock(int x0, int top, int x1)
    {
        const int w = one_of({8, 16, 24, 32}), h = one_of({8, 16});
        const uint8_t colours[3] = {colour(GREYS), colour(BROWNS), colour(GREYS)};
        uint8_t tile[16][32];
        // Halving 0..4 gives 0, 0, 1, 1, 2: the first two colours get two fifths of the pixels
        // each, the third one fifth.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                tile[y][x] = colours[std::min(2, between(0, 4) / 2)];
        int edge[32];
        for (int x = 0; x < w; ++x)
            edge[x] = between(0, 3);
        // Above the jagged edge the pixel is returned as it was, so the sky must be painted before
        // the rock. An edge of 2 leaves rows top and top + 1 of that column alone.
        paint(x0, top, x1, FRAME_HEIGHT, [&](int x, int y) {
            return y - top < edge[x % w] ? scene.index[y][x] : tile[(y - top) % h][x % w];
        });
    }
    // A sea of clouds: scallops of one period along its top, rows of
    // shaded scallops below.
    void cloud_sea(int top)
    {
        const int period = one_of({16, 24, 32, 48});
        const uint8_t outline = colour(SKIES), white = WHITE, shade = colour(SKIES);
        const double r = period / 2.0;
        // How many rows the arc lies below its crest at column x. For period 32 it is 0 in the
        // middle (column 16) and 7 at column 0; the factor 0.6 flattens the half circle.
        auto scallop = [&](int x, int shift) {
            const double d = double((x + shift) % period) + 0.5 - r;
            return int(std::lround((r - std::sqrt(std::max(0.0, r * r - d * d))) * 0.6));
        };
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            const int t = top + scallop(x, 0);
            put(x, t, outline);
            for (int y = t + 1; y < FRAME_HEIGHT; ++y) {
                // Each 24 rows hold 16 white ones, then 8 that may be shaded. The shift by half a
                // period puts these crests between those of the top: for period 32, column 0 is
                // shaded in all 8 rows, column 16 only in the last.
                const int in_row = (y - top) % 24;
                const bool shaded = in_row >= 16 && in_row - 16 >= scallop(x, period / 2);
                put(x, y, shaded ? shade : white);
            }
        }
    }
    void water(int top)
    {
        const int period = one_of({8, 16, 24, 32});
        const uint8_t deep = colour(DARKS), wave = colour(SKIES);
        fill(0, top, FRAME_WIDTH, top + 1, WHITE);
        paint(0, top + 1, FRAME_WIDTH, FRAME_HEIGHT, [=](int x, int y) {
            // Each band of four rows has waves in its upper two, a quarter period further left
            // than in the band above. For period 16 they cover columns 0..3 in band 0 and 12..15
            // in band 1.
            const int row = (y - top) / 4;
            return (y - top) % 4 < 2 && (x + row * period / 4) % period < period / 4 ? wave : deep;
        });
    }
    void fence(int ground)
    {
        const int period = one_of({16, 24, 32, 48});
        const uint8_t wood = colour(BROWNS), dark = colour(BROWNS);
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            const int p = x % period;
            for (int y = ground - 24; y < ground; ++y) {
                // Counts up from the ground, 1 being the row just above it. Pixels between posts
                // and rails are not written, so the scene behind shows through.
                const int h = ground - y;
                if (p < 4)
                    put(x, y, p == 3 ? dark : wood);
                else if ((h >= 18 && h <= 20) || (h >= 8 && h <= 10))
                    put(x, y, h == 18 || h == 8 ? dark : wood);
            }
        }
    }
    // A line of dark status rows with white figures across it.
    void status_bar(int top, int height)
    {
        const uint8_t back = colour(DARKS), rule = colour(GREYS);
        scene.status_bar = true;
        fill(0, top, FRAME_WIDTH, top + height, back);
        fill(0, top + height - 1, FRAME_WIDTH, top + height, rule);
        // The gap is drawn anew after each figure and is at least 8, so figures 3 wide never
        // touch. Each of their pixels is lit with a chance of two in three.
        for (int x = between(8, 24); x + 8 < FRAME_WIDTH; x += between(8, 40))
            for (int y = 0; y < 5; ++y)
                for (int c = 0; c < 3; ++c)
                    if (between(0, 2))
                        put(x + c, top + height / 2 - 2 + y, WHITE);
    }

    // ---- Single objects, standing on `ground` with their middle at column cx ----

    void tree(int cx, int ground)
    {
        const int trunk = between(4, 6), height = between(12, 24), r = between(10, 18);
        const uint8_t bark = colour(BROWNS), leaf = colour(GREENS), shade = colour(GREENS), edge = colour(DARKS);
        fill(cx - trunk / 2, ground - height, cx - trunk / 2 + trunk, ground, bark);
        // Puts the crown's lowest row four below the trunk's top so that they join: for ground
        // 180, height 20 and r 12, the trunk starts at row 160 and the crown ends at 164.
        const int cy = ground - height - r + 4;
        // Largest first: each disc covers the middle of the one before, leaving a dark rim, and
        // the leaf disc, shifted up and left, leaves shade at the lower right.
        disc(cx, cy, r, edge);
        disc(cx, cy, r - 1, shade);
        disc(cx - r / 4, cy - r / 4, r - 3, leaf);
    }
    void pillar(int cx, int ground)
    {
        const int w = between(12, 24), top = between(40, 100);
        const uint8_t lit = colour(GREYS), face = colour(BROWNS), dark = colour(DARKS);
        paint(cx - w / 2, top, cx - w / 2 + w, ground, [=](int x, int) {
            const int i = x - (cx - w / 2);
            return i < 2 ? lit : i >= w - 3 ? dark : face;
        });
        fill(cx - w / 2 - 2, top - 4, cx - w / 2 + w + 2, top, lit);
        fill(cx - w / 2 - 2, top, cx - w / 2 + w + 2, top + 1, dark);
    }
    void house(int cx, int ground)
    {
        const int w = between(32, 56), h = between(24, 40);
        const uint8_t wall = colour(BROWNS), roof = colour(BROWNS), window = colour(DARKS);
        const int x0 = cx - w / 2;
        fill(x0, ground - h, x0 + w, ground, wall);
        // Each pass is one column narrower at both sides and i * 2 / 3 rows high, so overlapping
        // fills build the slope. At i = 3 it rises two rows over columns x0 + 1 to x0 + w - 2.
        for (int i = 0; i <= w / 2 + 2; ++i)
            fill(x0 - 2 + i, ground - h - (w / 2 + 2 - std::abs(w / 2 + 2 - i)) * 2 / 3, x0 + w + 2 - i, ground - h, roof);
        fill(x0 + 6, ground - h + 6, x0 + 14, ground - h + 14, window);
        fill(x0 + w - 14, ground - 16, x0 + w - 6, ground, window);
    }
    void cloud(int cx, int cy)
    {
        const int w = between(24, 48);
        const uint8_t edge = colour(SKIES), shade = colour(SKIES);
        const int r = w / 4;
        // All three rims come before any white disc; otherwise the rim of one puff would cut
        // through the white of its neighbour.
        for (const int dx : {-w / 4, 0, w / 4})
            disc(cx + dx, cy - (dx == 0 ? r / 2 : 0), r + 1, edge);
        for (const int dx : {-w / 4, 0, w / 4})
            disc(cx + dx, cy - (dx == 0 ? r / 2 : 0), r, WHITE);
        fill(cx - w / 4 - r + 2, cy + r / 2, cx + w / 4 + r - 2, cy + r - 1, shade);
    }
    void flag(int cx, int ground)
    {
        const int height = between(40, 64);
        const uint8_t pole = colour(GREYS), cloth = colour(BROWNS), stripe = colour(GREENS);
        fill(cx, ground - height, cx + 2, ground, pole);
        paint(cx + 2, ground - height + 2, cx + 18, ground - height + 12,
              [=](int, int y) { return (y / 2) & 1 ? cloth : stripe; });
        disc(cx + 1, ground - height - 1, 2, WHITE);
    }

    // Plain sky over a ground of grass or bricks; the ground row.
    int plain_ground(uint8_t sky)
    {
        fill(0, 0, FRAME_WIDTH, FRAME_HEIGHT, sky);
        const int ground = between(150, 200);
        if (between(0, 1))
            grass(0, ground, FRAME_WIDTH);
        else
            bricks(0, ground, FRAME_WIDTH, FRAME_HEIGHT);
        return ground;
    }

    // The column of an object's middle across one of the seams.
    int across_a_seam(int width)
    {
        // Keeps the middle within a quarter of the width from the seam, so the object has a part
        // on both sides. Width 36 gives 9: a middle at -1..17 or 246..264.
        const int reach = std::max(1, width / 4);
        return between(0, 1) ? 8 + between(-reach, reach) : 255 + between(-reach, reach);
    }

    // Paints the family's scene; the row its walkers stand on.
    int paint_family(SceneFamily family)
    {
        // The sky comes first because several textures leave pixels unpainted and the rock reads
        // them back.
        const uint8_t sky = colour(SKIES);
        fill(0, 0, FRAME_WIDTH, FRAME_HEIGHT, sky);
        switch (family) {
        case SceneFamily::bricks:
            if (between(0, 1)) {
                // A screen framed by a wall, with a checker floor.
                const int wall = one_of({24, 32, 48, 64});
                bricks(0, 0, FRAME_WIDTH, FRAME_HEIGHT);
                // The left wall is measured from column 8 and the right one from the frame's edge,
                // so a wall of 24 leaves columns 32 up to FRAME_WIDTH - 25 open.
                fill(8 + wall, 24, FRAME_WIDTH - wall, 192, sky);
                checkers(8 + wall, 192, FRAME_WIDTH - wall, FRAME_HEIGHT);
                // A walker is 16 rows high, so row 176 puts its feet on the floor at 192. The
                // other families mostly subtract 16 for the same reason.
                return 176;
            }
            bricks(0, 0, FRAME_WIDTH, FRAME_HEIGHT);
            fill(80, 48, 176, 176, sky);
            return 192;
        case SceneFamily::checkers: {
            const int floor = between(96, 176);
            checkers(0, floor, FRAME_WIDTH, FRAME_HEIGHT);
            return floor - 16;
        }
        case SceneFamily::grass: {
            const int ground = between(120, 200);
            grass(0, ground, FRAME_WIDTH);
            return ground - 16;
        }
        case SceneFamily::rock: {
            const int top = between(60, 160);
            rock(0, top, FRAME_WIDTH);
            return top - 16;
        }
        case SceneFamily::clouds: {
            const int top = between(100, 180);
            cloud_sea(top);
            if (between(0, 1))
                status_bar(FRAME_HEIGHT - 24, 24);
            // Only 12, so the feet sink four rows into the scalloped top instead of hovering over
            // its dips.
            return top - 12;
        }
        case SceneFamily::water: {
            const int top = between(120, 200);
            water(top);
            return top - 16;
        }
        case SceneFamily::fences: {
            const int ground = between(150, 200);
            grass(0, ground, FRAME_WIDTH);
            fence(ground);
            return ground - 16;
        }
        case SceneFamily::tree: {
            const int ground = plain_ground(sky);
            tree(across_a_seam(36), ground);
            return ground - 16;
        }
        case SceneFamily::pillar: {
            const int ground = plain_ground(sky);
            pillar(across_a_seam(24), ground);
            return ground - 16;
        }
        case SceneFamily::house: {
            const int ground = plain_ground(sky);
            house(across_a_seam(48), ground);
            return ground - 16;
        }
        case SceneFamily::cloud: {
            const int ground = plain_ground(sky);
            cloud(across_a_seam(40), between(24, 100));
            return ground - 16;
        }
        case SceneFamily::flag: {
            const int ground = plain_ground(sky);
            flag(across_a_seam(8), ground);
            return ground - 16;
        }
        case SceneFamily::status_bar: {
            const int ground = plain_ground(sky);
            if (between(0, 1))
                status_bar(0, one_of({24, 32}));
            else
                status_bar(FRAME_HEIGHT - 32, one_of({24, 32}));
            // Keeps the feet above a bar at the bottom, whichever end the bar was drawn at.
            return std::min(ground, FRAME_HEIGHT - 32) - 16;
        }
        }
        return FRAME_HEIGHT - 32;
    }

    // Needs the row returned by paint_family. Stretches lie near the left or right side, where
    // walkers cross or come close to the seams.
    void add_walkers(int row)
    {
        const int count = between(1, 3);
        for (int i = 0; i < count; ++i) {
            Walker w{};
            const bool left = between(0, 1);
            w.low = left ? between(0, 16) : between(176, 184);
            // The limit keeps a figure 16 wide inside the frame at the far end of its stretch.
            w.high = std::min(w.low + between(24, 56), FRAME_WIDTH - 16);
            w.x0 = between(w.low, w.high);
            // The lower limit also keeps y - 1 from going below zero when show_scene writes it as
            // a sprite position.
            w.y = std::clamp(row + between(-4, 4), 8, FRAME_HEIGHT - 24);
            w.step = between(0, 1) ? one_of({1, 2}) : -one_of({1, 2});
            w.colours[0] = colour(DARKS);
            w.colours[1] = colour(BROWNS);
            w.colours[2] = colour(GREENS);
            scene.walkers.push_back(w);
        }
    }
};

// Where a walker stands after t frames: it walks to the end of its stretch
// and back.
int walker_column(const Walker& w, int t)
{
    // Folds a steady walk of period 2 * span into a way there and back. With low 10, high 40, x0
    // 30 and step 2, frame 10 gives p = 40, past the span of 30, so the column is 10 + 60 - 40 =
    // 30. An empty stretch returns early, as the remainder would divide by zero.
    const int span = w.high - w.low;
    if (span <= 0)
        return w.low;
    int p = (w.x0 - w.low + w.step * t) % (2 * span);
    // A remainder in C++ takes the sign of its dividend. One step left from the low end gives -1,
    // which becomes 2 * span - 1 and so column low + 1: the walker turns round.
    if (p < 0)
        p += 2 * span;
    return w.low + (p <= span ? p : 2 * span - p);
}

// The walker's 16 x 16 figure: which of its colours (1..3) or 0 for none,
// its legs in one of two steps.
int walker_pixel(int x, int y, int stride)
{
    // A disc of radius 3 around (8, 3) without its lowest row, which the body covers; the eyes at
    // columns 7 and 9 take colour 1.
    if (y < 6) // the head
        return (x - 8) * (x - 8) + (y - 3) * (y - 3) <= 9 ? (y == 3 && (x == 7 || x == 9) ? 1 : 3) : 0;
    if (y < 13) // the body
        return x >= 3 && x <= 12 ? (x == 3 || x == 12 ? 1 : 2) : 0;
    // Legs are either apart, at columns 3..5 and 10..12, or together as one block over 5..10.
    const int leg = stride ? (x >= 3 && x <= 5) || (x >= 10 && x <= 12) : (x >= 5 && x <= 7) || (x >= 8 && x <= 10);
    return leg ? 1 : 0;
}

} // namespace

// Looks the name up by the family's number, so the list must keep the order of SceneFamily and
// grow with it.
std::string family_name(SceneFamily family)
{
    static const char* const NAMES[] = {"bricks", "checkers", "grass", "rock",  "clouds", "water",     "fences",
                                        "tree",   "pillar",   "house", "cloud", "flag",   "status_bar"};
    return NAMES[int(family)];
}

GeneratedScene generate_scene(SceneFamily family, uint32_t seed, bool walkers)
{
    GeneratedScene scene{};
    scene.family = family;
    scene.seed = seed;
    // The multiplication wraps at 32 bits, which is well defined for unsigned values. Adding the
    // family gives each family a different random sequence for the same seed.
    Painter painter{scene, std::mt19937(seed * 2654435761u + uint32_t(family))};
    // The background takes its random draws before the walkers do, so a seed gives the same
    // background with or without them.
    const int row = painter.paint_family(family);
    if (walkers)
        painter.add_walkers(row);
    return scene;
}

void show_scene(const GeneratedScene& scene, int t, Console* console)
{
    auto* entries = const_cast<uint8_t*>(ppu_palette_entry_frame(console));
    // Copying the whole background erases walkers drawn by an earlier call, so frames can be shown
    // in any order.
    std::memcpy(console->index_frame, scene.index, sizeof scene.index);
    std::memset(entries, 1, size_t(FRAME_WIDTH) * FRAME_HEIGHT); // all background
    std::memset(console->oam, 0xFF, sizeof console->oam);
    // Sprites 8 wide and 16 high let two entries side by side cover one walker.
    console->sprite_8x16 = 1;
    for (size_t i = 0; i < scene.walkers.size(); ++i) {
        const Walker& w = scene.walkers[i];
        const int x0 = walker_column(w, t);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int px = x0 + x, py = w.y + y;
                const int c = walker_pixel(x, y, (t / 4) & 1);
                if (!c || px >= FRAME_WIDTH || py >= FRAME_HEIGHT)
                    continue;
                console->index_frame[py * FRAME_WIDTH + px] = w.colours[c - 1];
                // Gives 18..20 for colours 1..3. Entries from 16 up are the sprite half of the NES
                // palette memory, so these pixels count as sprite, unlike the background's 1.
                entries[py * FRAME_WIDTH + px] = uint8_t(17 + c);
            }
        for (int half = 0; half < 2; ++half) {
            const int slot = int(2 * i) + half;
            // The NES shows a sprite one line below the Y stored for it, so y - 1 lines the entry
            // up with the pixels painted above.
            console->oam[4 * slot] = uint8_t(w.y - 1);
            console->oam[4 * slot + 1] = 0;
            console->oam[4 * slot + 2] = 0;
            console->oam[4 * slot + 3] = uint8_t(x0 + 8 * half);
            // Only the slots in use are reset; walker i owns slots 2 * i and 2 * i + 1.
            machine.knowledge.sprite_ages.age[slot] = 0;
        }
    }
}
