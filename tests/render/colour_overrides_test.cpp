/*
 * Checks which pixels of the emulated picture get something other than their plain palette colour,
 * and that asking for a whole row agrees with asking pixel by pixel. The fixture boots a
 * cartridge, makes it the current console and gives each colour index its own value; the tests
 * write index bytes, entry bytes and palette RAM directly, then read back through ppu_pixel_colour
 * or overridden_ppu_row. The window analysis is kept for one emulated frame, so a test that
 * changes a pane after a lookup must advance the frame counter before it can expect a new result.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/console_side.h"
#include "core/ppu.h"
#include "core/process_state.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "present/palette.h"
#include "render/colour_overrides.h"
#include "render/wide_frame.h"
#include "scene/sprite_free.h"
#include "tests/support/saved_render_state.h"
#include "tests/support/test_cart.h"

namespace {

constexpr uint32_t LIGHT_SKIN = 0xF0C4A0;
constexpr uint32_t DARK_SKIN = 0xB97D52;

struct OverrideTest : ::testing::Test {
    SavedRenderState saved;
    TestCart cart;
    uint32_t saved_dominant = one_colour_dominant;

    void SetUp() override
    {
        ASSERT_TRUE(cart.boot());
        console = cart.get();
        for (int i = 0; i < 64; ++i)
            current_palette[i] = 0x300000 + uint32_t(i);
        // entries() goes through the global console, so this must come after the assignment above.
        std::memset(entries(), 0, FRAME_WIDTH * FRAME_HEIGHT);
        std::memset(cart->index_frame, 0x21, sizeof cart->index_frame);
        std::memset(cart->palette, 0x0F, sizeof cart->palette);
        // A new frame number keeps an analysis made for an earlier picture from being used for
        // this one.
        next_frame();
    }
    void TearDown() override
    {
        std::memset(entries(), 0, FRAME_WIDTH * FRAME_HEIGHT);
        one_colour_dominant = saved_dominant;
    }

    // The PPU's palette-entry frame is read-only to the renderer; the tests
    // write it as the PPU would.
    static uint8_t* entries() { return console_side(console).palette_entries; }
    void pixel(int x, int y, uint8_t index, uint8_t entry)
    {
        cart->index_frame[y * 256 + x] = index;
        entries()[y * 256 + x] = entry;
    }
    // The window analysis is redone once per emulated frame.
    void next_frame() { ++machine.knowledge.frame_counter; }
    void set_level(int level) { cart->ram[0x077A] = uint8_t(level); }
};

// Only value 2 of a sprite palette can match, and only when the entry after it holds $12: entry 18
// with $28 then $12 gives the light tone. Entry 2 belongs to a background palette, and 17 and 19
// are other values of the same sprite palette, so they stay plain. The pixel's index is $21
// throughout, which shows that palette RAM at its entry decides.
TEST_F(OverrideTest, SkinTonesOfSpritePalettesWithTheShade12)
{
    struct Case {
        int entry;
        uint8_t colour, shade;
        uint32_t expected;
    };
    const uint32_t plain = 0x300000 + 0x21;
    const Case cases[] = {
        {18, 0x28, 0x12, LIGHT_SKIN}, {30, 0x18, 0x12, DARK_SKIN}, {22, 0x16, 0x12, plain},
        {26, 0x28, 0x11, plain},      {2, 0x28, 0x12, plain},      {17, 0x28, 0x12, plain},
        {19, 0x28, 0x12, plain},
    };
    for (const Case& k : cases) {
        std::memset(cart->palette, 0x0F, sizeof cart->palette);
        cart->palette[k.entry] = k.colour;
        cart->palette[(k.entry + 1) & 31] = k.shade;
        pixel(40, 50, 0x21, uint8_t(k.entry));
        EXPECT_EQ(ppu_pixel_colour(40, 50), k.expected) << "entry " << k.entry;
    }
}

// Whole rows take a shortcut on frames with only the skin rule; on random
// pictures and palettes, skin or not, it gives what each pixel gives.
TEST_F(OverrideTest, ARowAtATimeGivesWhatEachPixelGivesOnRandomPictures)
{
    uint32_t seed = 12345;
    // The fixed seed makes a failure repeatable. The upper half is returned because the low bits
    // of such a generator repeat after short periods.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    // So few choices make skin pairs frequent: $28 or $18 followed by $12 comes up in 2/6 x 1/6,
    // or 1 in 18, draws of two neighbouring entries.
    const uint8_t palette_choices[] = {0x28, 0x18, 0x12, 0x0F, 0x16, 0x30};
    for (const int level : {0, 0x10, 0x54}) {
        set_level(level);
        for (int round = 0; round < 20; ++round) {
            for (uint8_t& entry : cart->palette)
                entry = palette_choices[next() % 6];
            for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i)
                pixel(i % 256, i / 256, uint8_t(next()), uint8_t(next()));
            next_frame();
            for (int y = 0; y < FRAME_HEIGHT; y += 7) {
                uint32_t row[256];
                overridden_ppu_row(y, 0, 256, row);
                for (int x = 0; x < 256; ++x)
                    ASSERT_EQ(row[x], ppu_pixel_colour(x, y)) << x << "," << y << " level " << level;
            }
        }
    }
}

// On level $5B a sprite entry takes the dominant colour unless its low two bits are 0: 17 and 19
// change, 16 and 20 do not. On $55 to $58, index $18 with entry 6 becomes skin, light on the odd
// levels and dark on the even ones.
TEST_F(OverrideTest, OneColourScreensRecolourTheirSpritesAndSkin)
{
    one_colour_dominant = 0x123456;
    const uint32_t plain = 0x300000 + 0x18;
    struct Case {
        int level;
        uint8_t index, entry;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x5B, 0x18, 17, 0x123456}, {0x5B, 0x18, 19, 0x123456}, {0x5B, 0x18, 20, plain},
        {0x5B, 0x18, 16, plain},    {0x5A, 0x18, 17, plain},    {0x55, 0x18, 6, LIGHT_SKIN},
        {0x56, 0x18, 6, DARK_SKIN}, {0x57, 0x18, 6, LIGHT_SKIN}, {0x58, 0x18, 6, DARK_SKIN},
        {0x59, 0x18, 6, plain},     {0x54, 0x18, 6, plain},     {0x55, 0x28, 6, 0x300000 + 0x28},
        {0x55, 0x18, 5, plain},
    };
    for (const Case& k : cases) {
        set_level(k.level);
        pixel(10, 20, k.index, k.entry);
        EXPECT_EQ(ppu_pixel_colour(10, 20), k.expected) << std::hex << "level " << k.level << " entry " << int(k.entry);
    }
}

// A window frame of $08 joined to the rectangle's border with, inside it, a
// $08 pane and a $18 pane that do not touch the frame.
struct RecolourWindowTest : OverrideTest {
    void SetUp() override
    {
        OverrideTest::SetUp();
        const uint8_t window_palette[][2] = {{1, 0x18}, {2, 0x08}, {3, 0x02}, {9, 0x28}, {10, 0x08}, {11, 0x02}};
        for (const auto& e : window_palette)
            cart->palette[e[0]] = e[1];
        for (int y = 108; y <= 177; ++y)
            for (int x = 122; x <= 189; ++x) {
                // The bars at x 140 and y 130 run into the rectangle's border, so the whole frame
                // is one connected $08 shape. The $08 pane stays at least two pixels away from it
                // on each side.
                const bool frame = x == 122 || y == 108 || x == 140 || y == 130;
                const bool pane_08 = x >= 125 && x <= 130 && y >= 112 && y <= 118;
                const bool pane_18 = x >= 150 && x <= 160 && y >= 150 && y <= 160;
                pixel(x, y, frame || pane_08 ? 0x08 : pane_18 ? 0x18 : 0x21, 2);
            }
        next_frame();
    }
};

// Pixels written after the first lookup take effect without next_frame(), because entry 9 and the
// white points do not wait for a new window analysis.
TEST_F(RecolourWindowTest, PanesInsideTheFrameAreRecolouredTheFrameIsNot)
{
    EXPECT_EQ(ppu_pixel_colour(127, 115), DARK_SKIN) << "enclosed $08";
    EXPECT_EQ(ppu_pixel_colour(155, 155), 0xCB9268u) << "enclosed $18";
    EXPECT_EQ(ppu_pixel_colour(140, 150), current_palette[0x08]) << "the frame reaches the border";
    EXPECT_EQ(ppu_pixel_colour(170, 170), current_palette[0x21]);
    // Entry 9 anywhere, and the white points on index $0F.
    pixel(20, 30, 0x21, 9);
    EXPECT_EQ(ppu_pixel_colour(20, 30), LIGHT_SKIN);
    pixel(100, 138, 0x0F, 0);
    pixel(100, 137, 0x0F, 0);
    pixel(152, 138, 0x10, 0);
    EXPECT_EQ(ppu_pixel_colour(100, 138), 0xFFFFFFu);
    EXPECT_EQ(ppu_pixel_colour(100, 137), current_palette[0x0F]) << "not a white point";
    EXPECT_EQ(ppu_pixel_colour(152, 138), current_palette[0x10]) << "a white point, but not index $0F";
}

// Row 115 crosses the $08 pane and an entry 9 pixel, row 138 a sprite skin pixel and a white
// point, row 160 the last line of the $18 pane. Output starts at the first column asked for, so
// row[0] is x 8.
TEST_F(RecolourWindowTest, ARowAtATimeGivesWhatEachPixelGives)
{
    cart->palette[22] = 0x28;
    cart->palette[23] = 0x12;
    pixel(10, 138, 0x21, 22);
    pixel(100, 138, 0x0F, 0);
    pixel(20, 115, 0x21, 9);
    for (int y : {115, 138, 160}) {
        uint32_t row[256];
        overridden_ppu_row(y, 8, 256, row);
        for (int x = 8; x < 256; ++x)
            ASSERT_EQ(row[x - 8], ppu_pixel_colour(x, y)) << x << "," << y;
    }
}

TEST_F(RecolourWindowTest, AnalysedOncePerFrameAndOffWithAnotherPalette)
{
    EXPECT_EQ(ppu_pixel_colour(127, 115), DARK_SKIN);
    // Joined to the frame within the same emulated frame: the analysis stands.
    pixel(131, 115, 0x08, 2);
    // Together with x 131 this bridges the pane, which ends at 130, to the bar at 140.
    pixel(132, 115, 0x08, 2);
    for (int x = 133; x < 140; ++x)
        pixel(x, 115, 0x08, 2);
    EXPECT_EQ(ppu_pixel_colour(127, 115), DARK_SKIN);
    next_frame();
    EXPECT_EQ(ppu_pixel_colour(127, 115), current_palette[0x08]) << "re-analysed on the next frame";

    // One entry that differs from the window palette turns off both the panes and the entry 9
    // rule.
    cart->palette[11] = 0x03;
    pixel(20, 30, 0x21, 9);
    next_frame();
    EXPECT_EQ(ppu_pixel_colour(155, 155), current_palette[0x18]);
    EXPECT_EQ(ppu_pixel_colour(20, 30), current_palette[0x21]);
}

TEST_F(OverrideTest, TheSpriteFreePictureIsMadeFromTheOverriddenColours)
{
    set_level(0x55);
    pixel(10, 20, 0x18, 6);
    std::memset(cart->oam, 0xFF, sizeof cart->oam); // no sprite to paint out
    // A colour that no rule produces, so the skin tone below cannot be this stored value.
    sprite_free.pixels[20 * 256 + 10] = 0xABCDEF;
    EXPECT_EQ(build_sprite_free_picture()(10, 20), LIGHT_SKIN);
    EXPECT_EQ(ppu_pixel_colour(10, 20), LIGHT_SKIN);
}

// Index $FF has to end up at $3F, the last of the 64 colours. Entry 31 is the last of the 32
// palette entries, and the larger ones must give the same result.
TEST_F(OverrideTest, OutOfRangeBytesAreBounded)
{
    // Index and entry bytes beyond their ranges (a damaged frame) and palette bytes with high bits.
    std::memset(cart->palette, 0xFF, sizeof cart->palette);
    for (uint8_t entry : {uint8_t(31), uint8_t(32), uint8_t(0xFE), uint8_t(0xFF)}) {
        pixel(255, 239, 0xFF, entry);
        EXPECT_EQ(ppu_pixel_colour(255, 239), current_palette[0x3F]) << int(entry);
    }
}

} // namespace
