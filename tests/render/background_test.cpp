#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "render/background.h"
#include "render/tile.h"
#include "render/wide_view.h"
#include "tests/render/map_fixture.h"

namespace {

using BackgroundTest = MapFixture;

TEST_F(BackgroundTest, DrawTileMapsThePatternAddressThroughTheChrBanks)
{
    struct Case {
        int chr_mode, address, reg, bank_value, offset;
    };
    const Case cases[] = {
        {0, 0x0000, 0, 5, 4 * 1024},           // 2 KiB pair: bit 0 of R0 cleared
        {0, 0x0410, 0, 4, 5 * 1024 + 0x10},    // second half of the pair
        {0, 0x0C20, 1, 6, 7 * 1024 + 0x20},    // R1's second half
        {0, 0x1800, 4, 9, 9 * 1024},           // R4 as a single 1 KiB bank
        {0, 0x1C00, 5, 19, 3 * 1024},          // beyond the 16 KiB of CHR: wraps
        {1, 0x0000, 2, 3, 3 * 1024},           // inverted: R2 at $0000
        {1, 0x0C00, 5, 12, 12 * 1024},         // inverted: R5 at $0C00
        {1, 0x1400, 0, 10, 11 * 1024},         // inverted: R0's pair at $1000
        {1, 0x1800, 1, 14, 14 * 1024},         // inverted: R1's pair at $1800
    };
    for (const Case& k : cases) {
        clear_chr();
        std::memset(cart->map.mmc3.bank, 0x0F, 8); // other registers point at an empty bank
        cart->map.mmc3.bank[k.reg] = uint8_t(k.bank_value);
        cart->map.mmc3.chr_mode = k.chr_mode;
        put_solid_tile(k.offset, 3);
        draw_tile(k.address, 1, 20, 30, TILE_BACKGROUND);
        EXPECT_EQ(at(20, 30), colour_of(7)) << "mode " << k.chr_mode << " address " << k.address;
        EXPECT_EQ(at(27, 37), colour_of(7)) << "mode " << k.chr_mode << " address " << k.address;
    }
}

TEST_F(BackgroundTest, DrawTileFlipsAndClipsAtTheFrameEdges)
{
    clear_chr();
    // Column values 0 0 2 2 1 1 3 3, and one mark in row 0 column 0 of the high plane only.
    put_tile(0x100, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}, {0xB3, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33});

    draw_tile(0x100, 0, -4, 0, TILE_BACKGROUND);
    for (int x = 0; x < 4; ++x) {
        const int v = x < 2 ? 1 : 3;
        EXPECT_EQ(at(x, 1), colour_of(v)) << x;
        EXPECT_EQ(covered(x, 1), 1) << x;
    }
    EXPECT_EQ(at(4, 1), MARK) << "only the right four columns are inside the frame";
    EXPECT_EQ(covered(4, 1), 7);

    // Flipped both ways: the marked pixel (value 2) lands in the bottom-right corner.
    draw_tile(0x100, 0, 100, 100, TILE_FLIP_H | TILE_FLIP_V);
    EXPECT_EQ(at(107, 107), colour_of(2));
    EXPECT_EQ(at(107, 106), colour_of(0)) << "value 0 is the backdrop in background style";
    EXPECT_EQ(covered(107, 106), 0);
    draw_tile(0x100, 0, 200, 100, TILE_FLIP_H);
    EXPECT_EQ(at(207, 100), colour_of(2));
    EXPECT_EQ(at(200, 101), colour_of(3)) << "mirrored columns start with the tile's right column";

    // Tiles hanging off the right and bottom edges draw only their inside part.
    draw_tile(0x100, 0, 428, 236, TILE_BACKGROUND);
    EXPECT_EQ(at(428, 237), colour_of(0));
    EXPECT_EQ(at(431, 239), colour_of(2));
    draw_tile(0x100, 0, -8, -8, TILE_BACKGROUND);
    draw_tile(0x100, 0, 432, 240, TILE_BACKGROUND);
    EXPECT_EQ(at(0, 0), colour_of(1)) << "earlier pixels stay";
}

TEST_F(BackgroundTest, SpriteStyleIsTransparentHonoursPriorityAndWarmsSkinTones)
{
    clear_chr();
    put_tile(0x200, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}, {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC});
    // Columns: 0 value 3, 2 value 1, 4 value 2, 6 value 0.
    struct Case {
        uint8_t entry2, entry3;
        uint32_t value2_colour;
    };
    const Case cases[] = {
        {0x28, 0x12, 0xF0C4A0}, {0x18, 0x12, 0xB97D52}, {0x68, 0x52, 0xF0C4A0}, // masked to six bits
        {0x28, 0x13, colour_of(0x28)}, {0x27, 0x12, colour_of(0x27)}, {0x12, 0x28, colour_of(0x12)},
    };
    for (const Case& k : cases) {
        cart->ram[0x0323 + 16 + 8 + 2] = k.entry2; // sprite palette 2
        cart->ram[0x0323 + 16 + 8 + 3] = k.entry3;
        std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), MARK);
        std::fill(std::begin(wide_frame.coverage), std::end(wide_frame.coverage), uint8_t(0));
        draw_tile(0x200, 2, 10, 10, TILE_SPRITE);
        EXPECT_EQ(at(14, 10), k.value2_colour) << int(k.entry2) << "/" << int(k.entry3);
        EXPECT_EQ(at(10, 10), colour_of(k.entry3 & 0x3F)) << "value 3 keeps its colour";
        EXPECT_EQ(at(12, 10), colour_of(16 + 8 + 1));
        EXPECT_EQ(at(16, 10), MARK) << "value 0 is transparent";
        EXPECT_EQ(covered(10, 10), 0) << "sprites leave the coverage alone";
    }

    // Behind the background: covered pixels stay, uncovered ones are drawn.
    std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), MARK);
    wide_frame.coverage[10 * 432 + 12] = 1;
    draw_tile(0x200, 0, 10, 10, TILE_SPRITE | TILE_BEHIND);
    EXPECT_EQ(at(12, 10), MARK);
    EXPECT_EQ(at(10, 10), colour_of(16 + 3));

    // The palette source switch reads palette RAM instead of the game's buffer.
    wide_view.palette_from_ppu = true;
    draw_tile(0x200, 0, 10, 20, TILE_SPRITE);
    draw_tile(0x200, 1, 10, 30, TILE_BACKGROUND);
    EXPECT_EQ(at(12, 20), colour_of(32 + 16 + 1));
    EXPECT_EQ(at(16, 30), colour_of(32));
    EXPECT_EQ(at(10, 30), colour_of(32 + 4 + 3));
}

// A ghost's tile: each opaque pixel halfway between the sprite's colour and
// the one below, channel by channel; value 0 leaves the picture alone.
TEST_F(BackgroundTest, HalfStrengthSpritesMixHalfwayWithThePictureBelow)
{
    clear_chr();
    put_tile(0x200, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}, {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC});
    const struct {
        uint32_t below;
    } cases[] = {{0x000000}, {0xFFFFFF}, {0x01FE80}, {0x123457}};
    for (const auto& k : cases) {
        std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), k.below);
        draw_tile(0x200, 0, 10, 10, TILE_SPRITE | TILE_HALF);
        const auto half = [&](uint32_t sprite) {
            uint32_t mixed = 0;
            for (int shift : {0, 8, 16})
                mixed |= ((((k.below >> shift) & 0xFF) + ((sprite >> shift) & 0xFF)) / 2) << shift;
            return mixed;
        };
        EXPECT_EQ(at(10, 10), half(colour_of(16 + 3))) << std::hex << k.below;
        EXPECT_EQ(at(12, 17), half(colour_of(16 + 1))) << std::hex << k.below;
        EXPECT_EQ(at(14, 10), half(colour_of(16 + 2))) << std::hex << k.below;
        EXPECT_EQ(at(16, 10), k.below) << "value 0 stays transparent";
    }
}

TEST_F(BackgroundTest, BackgroundSwitchedOffLeavesOnlyTheBackdrop)
{
    define_metatile(2);
    set_map(40, 15, 2);
    cart->ram[0x0316] = 0x10;
    cart->ram[0x0323] = 0x0C;
    render_background(picture_choices(settings));
    const uint32_t backdrop = colour_of(0x0C);
    EXPECT_TRUE(std::all_of(wide_frame.pixels, wide_frame.pixels + 432 * 240, [&](uint32_t p) { return p == backdrop; }));
    EXPECT_TRUE(std::all_of(wide_frame.coverage, wide_frame.coverage + 432 * 240, [](uint8_t m) { return m == 0; }));
}

TEST_F(BackgroundTest, DrawsTheMapAtTheViewWithClassPalettes)
{
    for (int k = 1; k <= 12; ++k)
        define_metatile(k);
    set_map(40, 20, 1);
    for (int j = 0; j < 40; ++j)
        set_cell(3, j, uint8_t(1 + j % 12));
    // Row 5 lives in work RAM, reached through a mirror; row 6 points at ROM and reads as zeros.
    prg_ram(0x7D3D + 5) = 0x00;
    prg_ram(0x7DDD + 5) = 0x0E;
    for (int j = 0; j < 40; ++j)
        cart->ram[0x0600 + j] = 7;
    prg_ram(0x7D3D + 6) = 0x00;
    prg_ram(0x7DDD + 6) = 0x80;
    prg_ram(0x6000) = prg_ram(0x6100) = prg_ram(0x6200) = prg_ram(0x6300) = 13;
    put_solid_tile(16 * 13, 2);

    wide_view.view_x = 37; // not a multiple of 16: partial metatiles at both sides
    wide_view.view_y = 5;
    render_background(picture_choices(settings));
    for (int j = 2; j < 29; ++j)
        EXPECT_EQ(cell_colour(3, j), metatile_colour(1 + j % 12)) << j;
    EXPECT_EQ(at(0, 16 * 3 - 5 + 4), metatile_colour(1 + 2 % 12)) << "the partly shown column on the left";
    EXPECT_EQ(at(431, 16 * 3 - 5 + 4), metatile_colour(1 + (37 + 431) / 16 % 12)) << "and on the right";
    EXPECT_EQ(cell_colour(5, 10), metatile_colour(7));
    EXPECT_EQ(cell_colour(6, 10), colour_of(2)) << "a row outside RAM is metatile 0";
    EXPECT_EQ(at(0, 0), metatile_colour(1));
    EXPECT_EQ(covered(0, 0), 1);

    // A map narrower than the picture: without edge synthesis the sides are backdrop.
    set_map(17, 14, 4);
    wide_view.view_x = -80;
    wide_view.view_y = 0;
    render_background(picture_choices(settings));
    EXPECT_EQ(at(79, 100), colour_of(0));
    EXPECT_EQ(covered(79, 100), 0);
    EXPECT_EQ(at(80, 100), metatile_colour(4));
    EXPECT_EQ(at(80 + 272 - 1, 100), metatile_colour(4));
    EXPECT_EQ(at(80 + 272, 100), colour_of(0));
    EXPECT_EQ(at(200, 239), colour_of(0)) << "below the map's fourteen rows";
}

TEST_F(BackgroundTest, GoldRecolourFollowsLumaThresholds)
{
    define_metatile(1, 0x30);
    set_map(40, 15, 1);
    struct Case {
        uint32_t colour, expected;
    };
    const Case cases[] = {
        {0x0000C7, 0x0000C7},   // luma 199 keeps its colour
        {0x0000C8, 0xC07800},   // 200
        {0xFF6905, 0xC07800},   // 1400
        {0xFF6906, 0xFFC818},   // 1401
        {colour_of(0), colour_of(0)}, // the backdrop colour is left alone
    };
    for (const Case& k : cases) {
        current_palette[1] = k.colour;
        render_background(picture_choices(settings));
        EXPECT_EQ(at(100, 100), k.expected) << std::hex << k.colour;
    }

    // Marked metatiles: the shimmer list takes positions, the debug overlay marks their top row.
    define_metatile(2, 0x2C);
    set_map(40, 15, 1);
    set_cell(2, 3, 2);
    wide_view.view_x = 8;
    settings.debug_overlay = 1;
    render_background(picture_choices(settings));
    ASSERT_EQ(shimmer_list.count, 1);
    EXPECT_EQ(shimmer_list.x[0], 16 * 3 - 8);
    EXPECT_EQ(shimmer_list.y[0], 32);
    EXPECT_EQ(at(40, 32), 0xFF00FFu);
    EXPECT_EQ(at(55, 32), 0xFF00FFu);
    EXPECT_EQ(at(40, 33), metatile_colour(2));
    EXPECT_EQ(at(0, 0), 0xFF00FFu) << "the gold metatile is marked too";
    clear_shimmer_list();
    settings.extras = 0;
    render_background(picture_choices(settings));
    EXPECT_EQ(shimmer_list.count, 0) << "no shimmer without extras";
}

// The scatter of sky metatiles over synthesised cells, as a reference.
bool sky_cell(int row, int column, int count, int* which)
{
    uint32_t h = (uint32_t(column) * 0x9E3779B1u + 0x08B35B68u) ^ (uint32_t(row) * 0x9E37u + 0x2F968Bu);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    *which = int((h >> 8) % uint32_t(count));
    return h % 12 == 0;
}

TEST_F(BackgroundTest, EdgeSynthesisFillsBeyondOpenEdgesAndRepeatsClosedOnes)
{
    for (int k = 1; k <= 6; ++k)
        define_metatile(k);
    constexpr int FILL = 1, SKY_A = 2, SKY_B = 3, WALL = 4, FLOOR = 5;
    set_map(16, 15, FILL);
    for (int j = 0; j < 16; ++j)
        set_cell(14, j, FLOOR);
    set_cell(9, 0, WALL);   // rows 8..10 next to the left edge are not open
    set_cell(10, 0, SKY_B); // a sky candidate on the edge does not close it (row 11)
    set_cell(2, 15, SKY_A); // a sky candidate on the edge keeps it open
    wide_view.view_x = -88;
    EdgeSynthesis edges;
    edges.on = true;
    edges.fill_metatile = FILL;
    edges.sky_count = 2;
    edges.sky[0] = SKY_A;
    edges.sky[1] = SKY_B;
    render_background(picture_choices(settings), edges);

    int sky_seen = 0;
    for (int i = 0; i < 14; ++i)
        for (int j : {-5, -4, -3, -2, -1, 16, 17, 18, 19, 20}) {
            int expected = FILL;
            int which = 0;
            if (i < 8 && sky_cell(i, j, 2, &which)) {
                expected = which == 0 ? SKY_A : SKY_B;
                ++sky_seen;
            }
            if (j < 0 && i >= 8 && i <= 10)
                expected = i == 9 ? WALL : i == 10 ? SKY_B : FILL; // the edge column repeats
            EXPECT_EQ(cell_colour(i, j), metatile_colour(expected)) << "row " << i << " column " << j;
        }
    EXPECT_GT(sky_seen, 0) << "the scatter reaches some cells of this view";
    EXPECT_EQ(cell_colour(13, -1), metatile_colour(FILL));
    EXPECT_EQ(cell_colour(14, -1), metatile_colour(FLOOR)) << "a floor row repeats its edge";
    EXPECT_EQ(cell_colour(14, 20), metatile_colour(FLOOR));
    EXPECT_EQ(at(200, 239), metatile_colour(FLOOR)) << "row 14 ends at y 239";

    // Without a fill metatile the edge columns repeat; with the synthesis off the sides are backdrop.
    edges.fill_metatile = -1;
    render_background(picture_choices(settings), edges);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(cell_colour(i, -3), cell_colour(i, 0)) << i;
    EXPECT_EQ(cell_colour(2, 19), metatile_colour(SKY_A));
    edges.on = false;
    edges.fill_metatile = FILL;
    render_background(picture_choices(settings), edges);
    EXPECT_EQ(cell_colour(5, -3), colour_of(0));
    EXPECT_EQ(cell_colour(5, 18), colour_of(0));
}


// A map row that repeats a group of metatiles next to the edge continues
// the group in its own phase, not as copies of the edge metatile (which
// would show a pattern the room never has); a row the pattern does not
// explain at the edge repeats its edge column as before.
TEST_F(BackgroundTest, EdgeCellsContinueTheRowsOwnPattern)
{
    for (int k = 1; k <= 6; ++k)
        define_metatile(k);
    constexpr int FILL = 1, A = 2, B = 3, C = 4, WALL = 5, DARK = 6;
    set_map(16, 15, FILL);
    for (int j = 0; j < 16; ++j) {
        set_cell(12, j, j % 2 ? B : A);                  // period 2
        set_cell(13, j, j % 3 == 0 ? A : j % 3 == 1 ? B : C); // period 3, 16 not a multiple
        set_cell(5, j, j == 0 ? WALL : j == 1 ? A : DARK); // a frame of two metatiles, then the room
    }
    wide_view.view_x = -88;
    EdgeSynthesis edges;
    edges.on = true;
    render_background(picture_choices(settings), edges);
    const int period3[3] = {A, B, C};
    for (int j : {-5, -4, -3, -2, -1, 16, 17, 18, 19, 20}) {
        const int wrapped = (j % 3 + 3) % 3;
        EXPECT_EQ(cell_colour(12, j), metatile_colour((j % 2 + 2) % 2 ? B : A)) << "column " << j;
        EXPECT_EQ(cell_colour(13, j), metatile_colour(period3[wrapped])) << "column " << j;
        EXPECT_EQ(cell_colour(5, j), metatile_colour(j < 0 ? WALL : DARK)) << "column " << j;
    }
}

} // namespace
