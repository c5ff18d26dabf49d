// The sprite-free picture against a plain evaluation that copies the whole
// picture, remembers every scenery pixel and paints every row pixel by pixel,
// frame after frame of generated scenes: the scenery remembered from earlier
// frames shows in the later ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "core/console_side.h"
#include "core/ppu.h"
#include "core/process_state.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "game/memory_map.h"
#include "present/palette.h"
#include "render/wide_frame.h"
#include "scene/sprite_free.h"
#include "tests/support/saved_render_state.h"
#include "tests/support/test_cart.h"

namespace {

// The plain evaluation, step by step over every pixel.
namespace plain {

// Ages 0 to 7 are masked. At age 8 the sprite counts as standing still and stays in the picture.
constexpr int RECENT_AGE = 7;
// Columns 0 to 7 are never copied from when filling leftwards.
constexpr int FIRST_SOURCE_COLUMN = 8;
constexpr int REPEAT_PERIOD = 16;
// Fifteen steps of 16 reach 240 columns, enough to cross the row; a sixteenth would leave it from
// any x.
constexpr int MAX_REPEAT_STEPS = 15;
constexpr uint8_t FIRST_SPRITE_ENTRY = 16;
constexpr int PIXELS = FRAME_WIDTH * FRAME_HEIGHT;

// Kept apart from `out`, so a filled pixel is never taken for a source when looking sideways.
uint32_t picture[PIXELS];
uint8_t mask[PIXELS];
bool row_repeats[FRAME_HEIGHT];
uint32_t out[PIXELS];

// A colour means something only where `known` is 1. Level and world map start at -1, which no RAM
// byte equals, so the first frame always starts afresh.
struct SceneryMemory {
    int level = -1, world_map = -1;
    uint32_t colour[PIXELS];
    uint8_t known[PIXELS];
};
SceneryMemory scenery;

void forget()
{
    scenery.level = scenery.world_map = -1;
    std::memset(scenery.known, 0, sizeof scenery.known);
}

// Needs `picture` filled for this frame, and must run before `pixel`, so that background showing
// inside a mask box already counts as known. A change of level or world map flag drops what was
// remembered, since the same screen position then belongs to other scenery.
void remember_scenery()
{
    const int level = console->ram[RAM_LEVEL], world_map = console->ram[RAM_WORLD_MAP_FLAG];
    if (level != scenery.level || world_map != scenery.world_map) {
        forget();
        scenery.level = level;
        scenery.world_map = world_map;
    }
    const uint8_t* entries = ppu_palette_entry_frame(console);
    for (int i = 0; i < PIXELS; ++i)
        if (entries[i] < FIRST_SPRITE_ENTRY) {
            scenery.colour[i] = picture[i];
            scenery.known[i] = 1;
        }
}

// Each box is 16 columns wide and six rows taller than the sprite. An 8 x 8 sprite at x 100, y 50
// masks columns 96 to 111 and rows 48 to 61. At x 250 the right edge is held to column 255, so the
// box doesn't run on into the next row.
void mask_moving_sprites()
{
    std::memset(mask, 0, sizeof mask);
    const int height = console->sprite_8x16 ? 16 : 8;
    for (int slot = 0; slot < OAM_SLOTS; ++slot) {
        const int y = console->oam[4 * slot];
        const int x = console->oam[4 * slot + 3];
        // A sprite shows from the row below its OAM y, so from 239 on nothing of it is in the
        // picture.
        if (y > 238 || machine.knowledge.sprite_ages.age[slot] > RECENT_AGE)
            continue;
        for (int row = y - 2; row < std::min(y + height + 4, FRAME_HEIGHT); ++row)
            for (int column = x - 4; column <= std::min(x, 244) + 11; ++column)
                if (row >= 0 && column >= 0)
                    mask[row * FRAME_WIDTH + column] = 1;
    }
}

bool repeats_every_16(int y)
{
    int compared = 0, equal = 0;
    // Starting at 24 makes the first partner column 8, leaving the blank left columns out of the
    // count.
    for (int c = 24; c < FRAME_WIDTH; ++c)
        if (!mask[y * FRAME_WIDTH + c] && !mask[y * FRAME_WIDTH + c - REPEAT_PERIOD]) {
            ++compared;
            if (picture[y * FRAME_WIDTH + c] == picture[y * FRAME_WIDTH + c - REPEAT_PERIOD])
                ++equal;
        }
    // At least 64 pairs must be comparable, which also rejects a wholly masked row, where 0 >= 0
    // would pass. With all 232 pairs unmasked, 226 must match: 22600 reaches 22504, 22500 does
    // not.
    return equal * 100 >= compared * 97 && compared > 63;
}

// Unmasked pixels, and masked ones showing or remembering scenery.
bool is_scenery(int i) { return !mask[i] || scenery.known[i]; }

// Call it only where `is_scenery` holds; elsewhere the remembered colour may be stale or never
// set.
uint32_t scenery_colour(int i)
{
    if (!mask[i])
        return picture[i];
    return ppu_palette_entry_frame(console)[i] < FIRST_SPRITE_ENTRY ? picture[i] : scenery.colour[i];
}

// Tries the sources in a fixed order: the pixel's own scenery, a copy whole periods away in a
// repeating row, the nearer side, then the rows above. The order decides the colour whenever
// several sources exist.
uint32_t pixel(int x, int y)
{
    const int i = y * FRAME_WIDTH + x;
    if (is_scenery(i))
        return scenery_colour(i);
    if (row_repeats[y])
        for (int n = 1; n <= MAX_REPEAT_STEPS; ++n) {
            // For x 100 the columns tried are 84, 116, 68, 132 and so on; for x 10 the left one is
            // out of range, so 26 comes first. Merely remembered scenery doesn't serve here, as
            // the source must be unmasked.
            const int left = x - REPEAT_PERIOD * n, right = x + REPEAT_PERIOD * n;
            if (left >= FIRST_SOURCE_COLUMN && !mask[y * FRAME_WIDTH + left])
                return picture[y * FRAME_WIDTH + left];
            if (right < FRAME_WIDTH && !mask[y * FRAME_WIDTH + right])
                return picture[y * FRAME_WIDTH + right];
        }
    int left = x - 1, right = x + 1;
    while (left >= FIRST_SOURCE_COLUMN && !is_scenery(y * FRAME_WIDTH + left))
        --left;
    while (right < FRAME_WIDTH && !is_scenery(y * FRAME_WIDTH + right))
        ++right;
    // Both sides must exist, otherwise the rows above decide. The strict comparison gives a tie to
    // the left: with 96 to 112 masked, x 104 is 9 from both 95 and 113 and takes 95.
    if (left >= FIRST_SOURCE_COLUMN && right < FRAME_WIDTH)
        return scenery_colour(y * FRAME_WIDTH + (right - x < x - left ? right : left));
    for (int row = y - 1; row >= 1; --row)
        if (!mask[row * FRAME_WIDTH + x])
            return out[row * FRAME_WIDTH + x];
    // Row 0 has nothing above it and keeps its own colour; lower rows fall back on what row 0 was
    // given.
    return y == 0 ? picture[x] : out[x];
}

void build()
{
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x)
            picture[y * FRAME_WIDTH + x] = ppu_pixel_colour(x, y);
    remember_scenery();
    mask_moving_sprites();
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        row_repeats[y] = repeats_every_16(y);
    // Rows must go from top to bottom, because `pixel` reads finished rows of `out`.
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x)
            out[y * FRAME_WIDTH + x] = pixel(x, y);
}

} // namespace plain

// The kinds of scenery the rules tell apart.
enum class Scenery { random, few_colours, bricks, many_colours, stripes };

struct SpriteFreeDifferentialTest : ::testing::Test {
    SavedRenderState saved;
    TestCart cart;
    SpriteAges saved_ages = machine.knowledge.sprite_ages;
    // The fixed seed repeats the same scenes on each run, so a reported frame can be reproduced.
    std::mt19937 random{20261215};

    void SetUp() override
    {
        ASSERT_TRUE(cart.boot());
        console = cart.get();
        // The 64 colours all differ, so a pixel taken from a wrong index can't match by accident.
        for (int i = 0; i < 64; ++i)
            current_palette[i] = 0x100000 + uint32_t(i) * 0x010203;
        plain::forget();
    }
    void TearDown() override { machine.knowledge.sprite_ages = saved_ages; }

    int below(int n) { return int(random() % uint32_t(n)); }
    static uint8_t* entries() { return console_side(console).palette_entries; }
    uint8_t& index(int x, int y) { return cart->index_frame[y * FRAME_WIDTH + x]; }

    void paint_scenery(Scenery kind)
    {
        const int colours = kind == Scenery::few_colours ? 2 + below(2) : kind == Scenery::many_colours ? 64 : 25;
        uint8_t brick[16];
        for (uint8_t& b : brick)
            b = uint8_t(below(colours));
        for (int y = 0; y < FRAME_HEIGHT; ++y) {
            // About one row in four gets strays in a twentieth of its pixels. Each can spoil two
            // pairs, usually more than the six mismatches a full row may have.
            const bool noisy_row = below(4) == 0;
            for (int x = 0; x < FRAME_WIDTH; ++x) {
                switch (kind) {
                case Scenery::bricks: // a few stray pixels, so some rows fall short of repeating
                    index(x, y) = noisy_row && below(20) == 0 ? uint8_t(below(64)) : brick[(x + y / 8) % 16];
                    break;
                case Scenery::stripes:
                    index(x, y) = uint8_t((x / (1 + y % 5) + y / 16) % colours);
                    break;
                default:
                    index(x, y) = uint8_t(below(colours));
                }
                // Entries 0 to 15 mark the whole picture as background until sprites are drawn
                // over it.
                entries()[y * FRAME_WIDTH + x] = uint8_t(below(16));
            }
        }
    }

    // Sprites, some standing still, drawn over the scenery with sprite
    // palette entries in colours of their own.
    void place_sprites(int count)
    {
        // A y of 255 hides the slots that aren't placed below.
        std::memset(cart->oam, 0xFF, sizeof cart->oam);
        for (int slot = 0; slot < count; ++slot) {
            const int x = below(256), y = below(5) == 0 ? 230 + below(26) : below(240);
            cart->oam[4 * slot] = uint8_t(y);
            cart->oam[4 * slot + 3] = uint8_t(x);
            // Ages run from 0 to 11, on both sides of the limit of 7.
            machine.knowledge.sprite_ages.age[slot] = uint8_t(below(12));
            const uint8_t colour = uint8_t(below(64));
            for (int row = y + 1; row < std::min(y + 9, FRAME_HEIGHT); ++row)
                for (int column = x; column < std::min(x + 8, FRAME_WIDTH); ++column)
                    if (below(4) != 0) {
                        // Roughly a quarter of the pixels are left out, so background also shows
                        // within the sprite's own square.
                        index(column, row) = colour;
                        entries()[row * FRAME_WIDTH + column] = uint8_t(17 + below(15));
                    }
        }
    }

    // Both evaluations of one frame, under held colours as when composing.
    void compare_frame(const char* what, int frame)
    {
        hold_ppu_colours();
        const PictureColours built = build_sprite_free_picture();
        plain::build();
        // Released before comparing, because a failing ASSERT_EQ leaves the function at once and
        // would keep the colours held.
        release_ppu_colours();
        for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i)
            ASSERT_EQ(built.pixels[i], plain::out[i])
                << what << " frame " << frame << " pixel " << i % FRAME_WIDTH << "," << i / FRAME_WIDTH;
    }
};

TEST_F(SpriteFreeDifferentialTest, SameAsThePlainEvaluationFrameAfterFrame)
{
    const struct {
        const char* name;
        Scenery kind;
        int sprites;
    } scenes[] = {
        {"random", Scenery::random, 12},       {"few colours", Scenery::few_colours, 20},
        {"bricks", Scenery::bricks, 6},        {"bricks, crowded", Scenery::bricks, 40},
        {"many colours", Scenery::many_colours, 64}, {"stripes", Scenery::stripes, 16},
        {"no sprites", Scenery::random, 0},    {"one sprite", Scenery::bricks, 1},
    };
    for (int round = 0; round < 4; ++round)
        for (const auto& scene : scenes) {
            // A new scene; now and then the same one again after the memory
            // was forgotten, or a scene change that only the world map tells.
            if (below(3) == 0) {
                // Both memories must be dropped together, or later frames would differ for that
                // reason alone.
                forget_scenery();
                plain::forget();
            } else if (below(2) == 0) {
                cart->ram[RAM_WORLD_MAP_FLAG] ^= 1;
            } else {
                // The same level may be drawn again; the memory then carries over into the newly
                // painted scenery.
                cart->ram[RAM_LEVEL] = uint8_t(below(93));
            }
            cart->sprite_8x16 = uint8_t(below(2));
            paint_scenery(scene.kind);
            std::vector<uint8_t> scenery_indices(cart->index_frame, cart->index_frame + FRAME_WIDTH * FRAME_HEIGHT);
            std::vector<uint8_t> scenery_entries(entries(), entries() + FRAME_WIDTH * FRAME_HEIGHT);
            for (int frame = 0; frame < 6; ++frame) {
                // The sprites move over the same scenery, part of which changes.
                std::copy(scenery_indices.begin(), scenery_indices.end(), cart->index_frame);
                // Without this, the last frame's sprite entries would stay and hide scenery from
                // the memory.
                std::copy(scenery_entries.begin(), scenery_entries.end(), entries());
                // These changes last one frame, as the saved copy isn't touched, but may be
                // remembered under a later sprite.
                for (int i = 0; i < 200; ++i)
                    cart->index_frame[below(FRAME_WIDTH * FRAME_HEIGHT)] = uint8_t(below(64));
                place_sprites(scene.sprites);
                compare_frame(scene.name, frame);
                // A fatal failure in `compare_frame` returns only from that helper, so the loops
                // have to be left here.
                if (HasFatalFailure())
                    return;
            }
        }
}

} // namespace
