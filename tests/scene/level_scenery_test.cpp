#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "core/console_side.h"
#include "core/ppu.h"
#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "present/palette.h"
#include "render/colour_overrides.h"
#include "render/wide_frame.h"
#include "scene/level_scenery.h"
#include "scene/sprite_free.h"
#include "tests/support/saved_render_state.h"
#include "tests/support/test_cart.h"

namespace {

constexpr uint8_t SKY = 0x02;   // deep blue
constexpr uint8_t BLACK = 0x0F;
constexpr uint8_t WHITE = 0x30;
constexpr uint8_t GREEN = 0x21; // a plain screen colour
constexpr uint32_t SKY_COLOUR = 0x2404C8;
constexpr uint32_t FIRE_ORANGE = 0xF07818;
constexpr uint32_t CREATURE_EYE = 0xFCD878;
constexpr uint32_t SHUT_EYE = 0x6C5C20;

struct SceneryTest : ::testing::Test {
    SavedRenderState saved;
    TestCart cart{RomSpec{.chr_banks = 2}};

    void SetUp() override
    {
        ASSERT_TRUE(cart.boot());
        console = cart.get();
        for (int i = 0; i < 64; ++i)
            current_palette[i] = 0x300000 + uint32_t(i) * 0x0101;
        current_palette[SKY] = SKY_COLOUR;
        current_palette[BLACK] = 0x000000;
        current_palette[WHITE] = 0xFFFFFF;
        std::memset(cart->palette, BLACK, sizeof cart->palette);
        std::memset(cart->oam, 0xFF, sizeof cart->oam);
        set_width(432);
    }

    void set_width(int width)
    {
        settings.picture_width = width;
        wide_frame.width = width;
        std::fill(wide_frame.pixels, wide_frame.pixels + width * 240, 0x777777u);
    }
    uint32_t at(int x, int y) const { return wide_frame.pixels[y * wide_frame.width + x]; }
    void paint(int x0, int y0, int x1, int y1, uint8_t index)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                cart->index_frame[y * 256 + x] = index;
    }
    long count(int x0, int x1, int y0, int y1, uint32_t colour) const
    {
        long n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += at(x, y) == colour;
        return n;
    }
    void sprite(int slot, int y, int tile, int attributes, int x)
    {
        uint8_t* s = cart->oam + 4 * slot;
        s[0] = uint8_t(y);
        s[1] = uint8_t(tile);
        s[2] = uint8_t(attributes);
        s[3] = uint8_t(x);
    }
};

TEST_F(SceneryTest, OneColourScreenIsItsDominantColourAroundThePicture)
{
    struct Case {
        int level;
        uint8_t screen;
    };
    for (const Case& k : {Case{0x58, BLACK}, Case{0x55, GREEN}}) {
        cart->ram[0x077A] = uint8_t(k.level);
        paint(0, 0, 255, 239, k.screen);
        paint(100, 100, 120, 110, WHITE);
        paint(3, 0, 3, 239, WHITE); // blank columns 0..7 of the game's picture are not shown
        paint(8, 0, 8, 239, WHITE);
        set_width(432);
        extend_one_colour_screen(88);
        const uint32_t screen = current_palette[k.screen];
        EXPECT_EQ(one_colour_dominant, screen);
        EXPECT_EQ(count(0, 431, 0, 239, screen), 432L * 240 - 21 * 11 - 240) << "level " << k.level;
        EXPECT_EQ(at(88 + 8, 50), 0xFFFFFFu);
        EXPECT_EQ(at(88 + 3, 50), screen);
        EXPECT_EQ(at(88 + 110, 105), 0xFFFFFFu);
    }
}

TEST_F(SceneryTest, StarSpritesOfLevel5BSparkleAndRepeatBesideThePicture)
{
    cart->ram[0x077A] = 0x5B;
    paint(0, 0, 255, 239, GREEN);
    const uint32_t screen = current_palette[GREEN];
    sprite(0, 100, 0xA0, 0x00, 100);
    sprite(1, 60, 0xB0, 0x00, 40);  // another tile
    sprite(2, 80, 0xA5, 0x01, 60);  // another palette
    sprite(3, 50, 0xAF, 0x20, 250); // repeated a picture width to the left, in the left band
    sprite(4, 239, 0xA0, 0x00, 30); // below the picture
    for (uint32_t counter : {0u, 10u}) {
        // Star 0 blinks its outer points on frames where counter / 10 is a multiple of 4.
        machine.knowledge.frame_counter = counter;
        set_width(432);
        extend_one_colour_screen(88);
        EXPECT_EQ(at(88 + 104, 105), 0xFFFFFFu);
        EXPECT_EQ(at(88 + 105, 105), 0xFFF4B0u);
        EXPECT_EQ(at(88 + 104, 104), 0xFFF4B0u);
        EXPECT_EQ(at(88 + 106, 105), counter == 0 ? screen : 0xB8A8FFu);
        EXPECT_EQ(at(88 + 104, 107), counter == 0 ? screen : 0xB8A8FFu);
        EXPECT_EQ(at(88 + 44, 65), screen) << "tile $B0 is no star";
        EXPECT_EQ(at(88 + 64, 85), screen) << "palette 1 is no star";
        EXPECT_EQ(at(88 + 254, 55), 0xFFFFFFu);
        EXPECT_EQ(at(88 + 254 - 256, 55), 0xFFFFFFu);
        EXPECT_EQ(count(0, 431, 0, 239, 0xFFFFFF), 2 + 1) << "no more stars than these";
    }
}

// The star screen's own star sprites take the colour found this frame even
// when the frame's PPU colours were already worked out with last frame's.
TEST_F(SceneryTest, StarScreenPastesItsSpritesInThisFramesDominantColour)
{
    cart->ram[0x077A] = 0x5B;
    paint(0, 0, 255, 239, GREEN);
    paint(50, 40, 51, 41, WHITE);
    uint8_t* entries = console_side(console).palette_entries;
    entries[40 * 256 + 50] = 17; // a sprite pixel in the first sprite palette
    one_colour_dominant = 0x123456;
    hold_ppu_colours();
    (void)ppu_pixel_colour(50, 40); // the row worked out with the old colour
    extend_one_colour_screen(88);
    release_ppu_colours();
    EXPECT_EQ(one_colour_dominant, current_palette[GREEN]);
    EXPECT_EQ(at(88 + 50, 40), current_palette[GREEN]);
    EXPECT_EQ(at(88 + 51, 40), 0xFFFFFFu);
}

// A night picture: sky above a row of trees (sky between them) on the left,
// a tall tower on the right, black ground from row `horizon`.
void night_picture(SceneryTest& t, int horizon, bool tower)
{
    t.paint(0, 0, 255, 239, SKY);
    for (int y = horizon - 16; y < horizon; ++y)
        for (int x = 0; x < 256; ++x)
            if (x % 8 >= 1 && x % 8 <= 6)
                t.paint(x, y, x, y, BLACK);
    if (tower)
        t.paint(200, 80, 255, horizon - 1, BLACK);
    t.paint(0, horizon, 255, 239, BLACK);
}

struct NightResult {
    bool creature, campfire;
};

NightResult night_frame(SceneryTest& t, int width)
{
    t.set_width(width);
    const int c = centre_offset(width);
    std::fill(wide_frame.pixels, wide_frame.pixels + width * 240, SKY_COLOUR);
    night_scene_before_stars(ppu_picture_colours(), c, SKY_COLOUR);
    paste_ppu_picture(c, 8);
    night_scene_after_paste(c);
    // Open eyes, or shut ones (drawn in the leaf colour on the eye row).
    const long eyes = t.count(c + 256, width - 1, 0, 239, CREATURE_EYE) + t.count(c + 256, width - 1, 0, 239, SHUT_EYE);
    return {eyes > 0, t.count(0, c + 7, 0, 239, FIRE_ORANGE) > 0};
}

TEST_F(SceneryTest, NightSceneCreatureAndCampfireWhereTheyFit)
{
    cart->ram[0x077A] = 0x54;
    struct Case {
        const char* name;
        int width, horizon;
        bool tower;
        bool creature, campfire;
    };
    const Case cases[] = {
        {"16:9", 432, 176, true, true, true},
        {"21:9", 560, 176, true, true, true},
        {"centre offset 10", 276, 176, true, true, false},
        {"horizon at 206", 432, 206, true, true, true},
        {"horizon below 206", 432, 207, true, true, false},
        {"both sides have a low horizon", 432, 176, false, false, false},
    };
    for (const Case& k : cases) {
        night_picture(*this, k.horizon, k.tower);
        const NightResult r = night_frame(*this, k.width);
        EXPECT_EQ(r.creature, k.creature) << k.name;
        EXPECT_EQ(r.campfire, k.campfire) << k.name;
        const int c = centre_offset(k.width);
        EXPECT_EQ(count(c + 8, c + 255, 0, 239, CREATURE_EYE), 0) << k.name << ": nothing over the picture";
    }
}

TEST_F(SceneryTest, ShootingStarsFlyTwentyTwoFramesInTwoPeriodsOfThree)
{
    cart->ram[0x077A] = 0x54;
    night_picture(*this, 176, true);
    const auto star_at = [&](uint32_t n) {
        machine.knowledge.frame_counter = n;
        night_frame(*this, 432);
        return count(0, 431, 0, 79, SKY_COLOUR) != 432L * 80;
    };
    // A flight lasts 22 frames, so looking every 20th frame misses none.
    // The first period's hash (0) is divisible by 3: no star.
    for (uint32_t n = 0; n < 300; n += 20)
        EXPECT_FALSE(star_at(n)) << n;
    // The second period's is not: one flight, found and then measured.
    uint32_t seen = 0;
    for (uint32_t n = 300; n < 600 && !seen; n += 20)
        seen = star_at(n) ? n : 0;
    ASSERT_NE(seen, 0u);
    uint32_t first = seen, last = seen;
    while (star_at(first - 1))
        --first;
    while (star_at(last + 1))
        ++last;
    EXPECT_EQ(last - first + 1, 22u);
    EXPECT_GE(first, 300u + 40);
    EXPECT_LE(last, 300u + 219 + 21);
}

// The special bright screen: a light wall (L) from column 8, a coloured right
// edge (E), a dark object at column 20 of row 60.
struct SpecialScreenTest : SceneryTest {
    static constexpr uint8_t EDGE = 0x16;
    void SetUp() override
    {
        SceneryTest::SetUp();
        draw_screen();
    }
    void draw_screen()
    {
        paint(0, 0, 255, 239, WHITE);
        paint(255, 0, 255, 239, EDGE);
        paint(20, 55, 30, 65, BLACK);
        paint(40, 190, 40, 190, GREEN);
    }
};

TEST_F(SpecialScreenTest, RecognisedScreenIsMirroredAboutTheFramesCentre)
{
    // Recognised by the game's own colours, not by the last sprite-free picture's.
    std::fill(std::begin(sprite_free.pixels), std::end(sprite_free.pixels), 0u);
    ASSERT_TRUE(extend_special_bright_screen(88));
    // Column 216 + d shows picture column 20 + d, and so does 216 - d.
    EXPECT_EQ(at(216 + 20, 190), current_palette[GREEN]);
    EXPECT_EQ(at(216 - 20, 190), current_palette[GREEN]);
    EXPECT_EQ(at(216 + 2, 60), 0u) << "the dark object stays near the centre";
    EXPECT_EQ(at(216 + 8, 60), 0xFFFFFFu) << "and is painted over further out";
}

TEST_F(SpecialScreenTest, ScreensThatDifferAreLeftToTheGeneralRules)
{
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
        uint8_t index;
    };
    const Case cases[] = {
        {"too few light rows at the left edge", 14, 30, 14, 45, GREEN},
        {"no dark column in row 60", 20, 55, 30, 65, WHITE},
        {"right edge like the wall", 255, 0, 255, 239, WHITE},
        {"dim wall", 0, 0, 254, 239, GREEN},
    };
    for (const Case& k : cases) {
        draw_screen();
        paint(k.x0, k.y0, k.x1, k.y1, k.index);
        set_width(432);
        EXPECT_FALSE(extend_special_bright_screen(88)) << k.name;
        EXPECT_EQ(at(0, 0), 0x777777u) << k.name << ": nothing drawn";
    }
}

TEST_F(SceneryTest, RandomPicturesSpritesAndPalettesStayInBounds)
{
    // Every byte the scenery reads from the game, at random, at every width;
    // the sanitizers of the test build catch any access out of bounds.
    std::mt19937 rng(0x5CE4E);
    const uint8_t levels[] = {0x53, 0x54, 0x55, 0x58, 0x5B, 0x5C};
    for (int round = 0; round < 120; ++round) {
        for (uint8_t& b : cart->index_frame)
            b = uint8_t(rng() % 4 == 0 ? rng() : SKY);
        for (uint8_t& b : cart->oam)
            b = uint8_t(rng());
        for (uint8_t& b : cart->palette)
            b = uint8_t(rng());
        uint8_t* entries = console_side(console).palette_entries;
        for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i)
            entries[i] = uint8_t(rng());
        cart->ram[0x077A] = levels[round % std::size(levels)];
        machine.knowledge.frame_counter = rng();
        const int widths[] = {256, 276, 384, 432, 560};
        set_width(widths[round % std::size(widths)]);
        const int c = centre_offset(wide_frame.width);
        extend_one_colour_screen(c);
        if (extend_special_bright_screen(c))
            continue;
        night_scene_before_stars(ppu_picture_colours(), c, round % 2 ? SKY_COLOUR : current_palette[rng() % 64]);
        paste_ppu_picture(c, 8);
        night_scene_after_paste(c);
        // Below the rows any of the scenery touches, the picture is as the game drew it.
        for (int x = 8; x < 256; x += 7)
            ASSERT_EQ(at(c + x, 236), ppu_pixel_colour(x, 236)) << "round " << round << " x " << x;
    }
}

} // namespace
