// The sprite-free picture on PPU pictures painted so that every pixel tells
// where it came from: a masked pixel that kept its own colour was not
// painted out, and one that changed names its source.
#include <gtest/gtest.h>

#include <cstring>

#include "core/console_side.h"
#include "core/ppu.h"
#include "core/process_state.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "present/palette.h"
#include "render/wide_frame.h"
#include "scene/sprite_free.h"
#include "tests/support/saved_render_state.h"
#include "tests/support/test_cart.h"

namespace {

struct SpriteFreeTest : ::testing::Test {
    SavedRenderState saved;
    TestCart cart;
    SpriteAges saved_ages = machine.knowledge.sprite_ages;

    void SetUp() override
    {
        ASSERT_TRUE(cart.boot());
        console = cart.get();
        for (int i = 0; i < 64; ++i)
            current_palette[i] = 0x100000 + uint32_t(i) * 0x010203;
        machine.knowledge.sprite_ages = SpriteAges{};
        hide_all_sprites();
        paint_picture();
        // Every pixel a sprite's, so no scenery is known: the painting-over rules show.
        set_entries(0, 0, FRAME_WIDTH, FRAME_HEIGHT, 17);
    }
    static void set_entries(int x0, int y0, int x1, int y1, uint8_t entry)
    {
        uint8_t* entries = console_side(console).palette_entries;
        for (int y = y0; y < y1; ++y)
            std::memset(entries + y * FRAME_WIDTH + x0, entry, size_t(x1 - x0));
    }
    void TearDown() override { machine.knowledge.sprite_ages = saved_ages; }

    void hide_all_sprites()
    {
        std::memset(cart->oam, 0xFF, sizeof cart->oam);
        cart->sprite_8x16 = 0;
    }
    void put_sprite(int slot, int x, int y, int age)
    {
        cart->oam[4 * slot] = uint8_t(y);
        cart->oam[4 * slot + 3] = uint8_t(x);
        machine.knowledge.sprite_ages.age[slot] = uint8_t(age);
    }
    // No row repeats and every nearby pixel differs from its neighbours in
    // both directions.
    static int scenery_index(int x, int y) { return (x + 7 * y) % 50; }
    void paint_picture()
    {
        for (int y = 0; y < FRAME_HEIGHT; ++y)
            for (int x = 0; x < FRAME_WIDTH; ++x)
                set_index(x, y, scenery_index(x, y));
    }
    void set_index(int x, int y, int index) { cart->index_frame[y * FRAME_WIDTH + x] = uint8_t(index); }
    uint32_t ppu(int x, int y) const { return current_palette[cart->index_frame[y * FRAME_WIDTH + x]]; }
    uint32_t out(int x, int y) const { return sprite_free.pixels[y * FRAME_WIDTH + x]; }
};

TEST_F(SpriteFreeTest, PaintsOutABoxAroundEachRecentlyMovedSprite)
{
    struct Case {
        int x, y, age;
        bool tall;
        int left, right, top, bottom; // painted-out box; left > right for none
    };
    const Case cases[] = {
        {100, 50, 7, false, 96, 111, 48, 61},
        {100, 50, 8, false, 1, 0, 1, 0},     // standing still for eight frames: a decoration
        {100, 50, 0, true, 96, 111, 48, 69}, // 8 x 16 sprites
        {250, 100, 0, false, 246, 255, 98, 111},
        {20, 238, 0, false, 16, 31, 236, 239},
        {20, 239, 0, false, 1, 0, 1, 0},     // hidden below the picture
        {2, 0, 3, true, 0, 13, 1, 19},       // row 0 keeps its own pixels when nothing is beside it
    };
    for (const Case& k : cases) {
        hide_all_sprites();
        cart->sprite_8x16 = k.tall;
        put_sprite(17, k.x, k.y, k.age);
        build_sprite_free_picture();
        for (int y = 1; y < FRAME_HEIGHT; ++y)
            for (int x = 0; x < FRAME_WIDTH; ++x) {
                const bool inside = x >= k.left && x <= k.right && y >= k.top && y <= k.bottom;
                ASSERT_EQ(out(x, y) != ppu(x, y), inside) << "sprite " << k.x << "," << k.y << " pixel " << x << "," << y;
            }
    }
}

TEST_F(SpriteFreeTest, FillsFromTheNearerSideOrFromAbove)
{
    put_sprite(0, 100, 100, 0); // columns 96..112 with the next sprite: 95 and 113 are the sides
    put_sprite(1, 101, 100, 0);
    put_sprite(2, 8, 150, 0);   // columns 4..19: left of them only the blank columns 0..7
    put_sprite(3, 250, 200, 0); // columns 246..255: nothing to the right
    build_sprite_free_picture();
    struct Case {
        int x, y, source_x, source_y;
    };
    const Case cases[] = {
        {103, 105, 95, 105},  {104, 105, 95, 105}, // an equal distance takes the left side
        {105, 105, 113, 105}, {96, 98, 95, 98},   {112, 111, 113, 111},
        {10, 155, 10, 147},   {4, 160, 4, 147},     // never from columns 0..7
        {250, 205, 250, 197}, {255, 211, 255, 197}, // nothing right of it: from the row above the box
    };
    for (const Case& k : cases)
        EXPECT_EQ(out(k.x, k.y), ppu(k.source_x, k.source_y)) << k.x << "," << k.y;
}

TEST_F(SpriteFreeTest, RowsRepeatingEvery16PixelsTakeTheCopyOnePeriodAway)
{
    // Rows 44..59 are bricks, 16 pixels wide; a few marked bricks tell which copy was taken.
    for (int y = 44; y < 60; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x)
            set_index(x, y, 51 + x % 16 / 2);
    set_index(100 - 16, 50, 60);
    set_index(100 + 16, 50, 61);
    set_index(10 + 16, 50, 62);
    put_sprite(0, 100, 45, 0); // columns 96..111, rows 43..56
    put_sprite(1, 4, 45, 0);   // columns 0..15
    build_sprite_free_picture();

    EXPECT_EQ(out(100, 50), current_palette[60]) << "the copy to the left first";
    EXPECT_EQ(out(10, 50), current_palette[62]) << "to the right where the left one would be a blank column";
    for (int y = 44; y < 57; ++y)
        for (int x : {0, 7, 96, 103, 111}) {
            if (y != 50 || (x != 0 && x != 100)) {
                EXPECT_EQ(out(x, y), ppu(x, y)) << x << "," << y;
            }
        }
    EXPECT_EQ(out(100, 43), ppu(95, 43)) << "the row above the bricks does not repeat";
}

TEST_F(SpriteFreeTest, ReturnedBesideTheGamesOwnPicture)
{
    put_sprite(0, 100, 100, 0);
    for (int build = 0; build < 2; ++build) { // the second built from the PPU's picture, not from the first
        const PictureColours built = build_sprite_free_picture();
        EXPECT_EQ(built.pixels, sprite_free.pixels);
        EXPECT_EQ(built(100, 105), ppu(95, 105)) << build;
        EXPECT_EQ(ppu_pixel_colour(100, 105), ppu(100, 105)) << "the game's own picture is still the PPU's";
    }
}

TEST_F(SpriteFreeTest, KeepsTheSceneryAroundASpriteAndTheSceneryLastSeenUnderIt)
{
    // A first picture of the scene with nothing over the sprite's place:
    // it is all scenery.
    set_entries(0, 0, FRAME_WIDTH, FRAME_HEIGHT, 1);
    build_sprite_free_picture();
    const uint32_t under = ppu(102, 53);
    // Then a sprite there: its eight by eight pixels come from sprite
    // palette entries and show a colour of their own.
    for (int y = 51; y < 59; ++y)
        for (int x = 100; x < 108; ++x)
            set_index(x, y, 63);
    set_entries(100, 51, 108, 59, 18);
    put_sprite(0, 100, 50, 0); // box: columns 96..111, rows 48..61
    build_sprite_free_picture();
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            const bool sprite = x >= 100 && x < 108 && y >= 51 && y < 59;
            ASSERT_EQ(out(x, y), sprite ? current_palette[scenery_index(x, y)] : ppu(x, y)) << x << "," << y;
        }
    EXPECT_EQ(out(102, 53), under);

    // In another scene nothing is known: the sprite is painted over from
    // the scenery nearest to it, inside its box where the box shows scenery.
    cart->ram[0x077A] = 9;
    build_sprite_free_picture();
    EXPECT_EQ(out(102, 53), ppu(99, 53));
}

} // namespace
