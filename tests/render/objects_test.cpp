/*
 * Checks how game memory becomes sprite tile placements, and how those placements end up as
 * pixels. The first group of cases writes layout tables into a test cartridge's PRG and object or
 * sprite bytes into its RAM, then calls the layout, object-list or leftover-sprite function
 * directly and compares the returned entries. The second group fills in the global console,
 * palette, settings and view as well, runs a whole wide frame and reads single pixels. Both start
 * from zeroed RAM, so a byte that a case does not set counts as 0, and several expectations depend
 * on that.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "present/palette.h"
#include "render/objects.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"
#include "scene/compose.h"
#include "tests/support/saved_render_state.h"
#include "tests/support/test_cart.h"

namespace {

// Sprite-layout type used by most cases, its tile base and where its tables point.
constexpr int TYPE = 3;
// The expectations OR this with a layout's tile byte, so byte 0x09 becomes tile 0x49. The bytes
// used stay below 0x40, where OR and addition agree.
constexpr uint8_t TILE_BASE = 0x40;
// Frame f finds its layout address split over two tables: the low byte at LOW_TABLE + f, the high
// byte at HIGH_TABLE + f. For frame 0 those hold 0x00 and 0xB0, which make LAYOUT.
constexpr uint16_t LOW_TABLE = 0xA100;  // frame layout addresses, low bytes
constexpr uint16_t HIGH_TABLE = 0xA200; // ... high bytes
constexpr uint16_t LAYOUT = 0xB000;

// gtest builds a new fixture for each test, so bytes put into the cartridge image do not carry
// over to the next test. They do stay in place between the cases of a loop within one test.
struct ObjectsTest : ::testing::Test {
    TestCart cart;

    void SetUp() override
    {
        // A failed boot ends this function before the console's RAM is touched, and gtest then
        // skips the test body.
        ASSERT_TRUE(cart.boot());
        std::memset(cart->ram, 0, sizeof cart->ram);
    }

    uint8_t& ram(int address) { return cart->ram[address]; }
    // A byte of the layout area: the first 8 KiB of PRG, addressed as the game does ($A000-$BFFF).
    void put(uint16_t address, std::initializer_list<uint8_t> bytes)
    {
        // The mask lets callers pass either a CPU address or a plain offset: 0xB000 becomes
        // 0x1000, while 0x0EE1 stays as it is.
        put_prg(cart.image, cart.spec, address & 0x1FFF, bytes);
    }
    // Five parallel byte tables are indexed by type: low and high byte of the low-byte table's
    // address, the same for the high-byte table, then the tile base. The first four start 20 bytes
    // apart, so a type above 19 would write into the following table. For type 3 and 0xA100,
    // 0x0EE4 gets 0x00 and 0x0EF8 gets 0xA1.
    void set_tables(int type, uint16_t low_table, uint16_t high_table, uint8_t tile_base)
    {
        put(uint16_t(0x0EE1 + type), {uint8_t(low_table)});
        put(uint16_t(0x0EF5 + type), {uint8_t(low_table >> 8)});
        put(uint16_t(0x0F09 + type), {uint8_t(high_table)});
        put(uint16_t(0x0F1D + type), {uint8_t(high_table >> 8)});
        put(uint16_t(0x0F45 + type), {tile_base});
    }
    // Frame `frame` of TYPE uses the layout at `address`, given as header and body bytes.
    void set_layout(int frame, uint16_t address, std::initializer_list<uint8_t> bytes)
    {
        // Each call points TYPE back at the standard tables, which undoes an earlier set_tables
        // for that type.
        set_tables(TYPE, LOW_TABLE, HIGH_TABLE, TILE_BASE);
        put(uint16_t(LOW_TABLE + frame), {uint8_t(address)});
        put(uint16_t(HIGH_TABLE + frame), {uint8_t(address >> 8)});
        put(address, bytes);
    }
    // Slot 0 is the default because its override mask is 0 in cleared RAM, so the attributes come
    // from the layout alone.
    std::vector<TilePlacement> layout(int x, int y, bool flip_h = false, bool flip_v = false, int slot = 0,
                                      int frame = 0, int type = TYPE)
    {
        TilePlacement out[MAX_LAYOUT_TILES];
        const int n = layout_tiles(cart.get(), type, frame, x, y, flip_h, flip_v, slot, out);
        return {out, out + n};
    }
    std::vector<TilePlacement> leftovers()
    {
        TilePlacement out[MAX_LEFTOVER_SPRITES];
        const int n = leftover_sprite_tiles(cart.get(), out);
        return {out, out + n};
    }
    std::vector<ObjectPlacement> objects(int view_x, int view_y)
    {
        ObjectPlacement out[OBJECT_SLOTS];
        const int n = objects_to_draw(cart.get(), view_x, view_y, out);
        return {out, out + n};
    }
    // An active object in slot s at a world pixel position (stored in quarter pixels).
    void set_object(int s, int type, int flags, int x, int y)
    {
        ram(0x0584 + s) = uint8_t(type);
        ram(0x0594 + s) = uint8_t(flags);
        // Splits the 16-bit quarter-pixel position over two bytes: x = 300 is 1200, or 0x04B0,
        // stored as 0x04 and 0xB0. Positions from 16384 pixels up would lose their top bits.
        ram(0x0450 + s) = uint8_t((x * 4) >> 8);
        ram(0x0470 + s) = uint8_t(x * 4);
        ram(0x0440 + s) = uint8_t((y * 4) >> 8);
        ram(0x0460 + s) = uint8_t(y * 4);
    }
};

// A tile takes 16 bytes, and sprite tiles come from the second 4 KiB pattern table, so tile 0x41
// lies at 0x1410.
int pattern(int tile) { return tile * 16 + 0x1000; }

TEST_F(ObjectsTest, ListLayoutPlacesTilesAndChangesPalette)
{
    // Header $85: default attribute from $067E + 5 (palette 1, behind the background).
    ram(0x067E + 5) = 0x21;
    ram(0x06B6 + 2) = 0xFB; // only the low two bits count: palette 3
    // After the header come entries of dx, dy and tile. 0xF8, 0xF0 is (-8, -16), which puts tile 1
    // at (92, 184) for an object at (100, 200). 0x81 with operand 2 takes the palette from $06B6 +
    // 2. The three bytes after 0x80 would form one more tile if the end mark were missed.
    set_layout(0, LAYOUT, {0x85, 0xF8, 0xF0, 0x01, 0x81, 0x02, 0x00, 0xF0, 0x02, 0x80, 0x05, 0x05, 0x03});

    struct Case {
        bool flip_h, flip_v;
        int x0, y0, x1, y1;
    };
    // Flipping negates the offset from the object's position: dx -8 becomes +8, so x goes from 92
    // to 108, and dy -16 becomes +16, so y goes from 184 to 216. Tile 2 has dx 0 and keeps its
    // column.
    const Case cases[] = {
        {false, false, 92, 184, 100, 184},
        {true, false, 108, 184, 100, 184}, // dx negated
        {false, true, 92, 216, 100, 216},  // dy negated
        {true, true, 108, 216, 100, 216},
    };
    for (const Case& k : cases) {
        const auto tiles = layout(100, 200, k.flip_h, k.flip_v);
        ASSERT_EQ(tiles.size(), 2u) << "stops at $80";
        EXPECT_EQ(tiles[0].pattern_address, pattern(0x41));
        EXPECT_EQ(tiles[0].palette, 1);
        EXPECT_EQ(tiles[0].x, k.x0);
        EXPECT_EQ(tiles[0].y, k.y0);
        EXPECT_EQ(tiles[1].pattern_address, pattern(0x42));
        EXPECT_EQ(tiles[1].palette, 3) << "palette change applies to the entries after it";
        EXPECT_EQ(tiles[1].x, k.x1);
        EXPECT_EQ(tiles[1].y, k.y1);
        for (const TilePlacement& t : tiles) {
            EXPECT_TRUE(t.flags & TILE_BEHIND);
            EXPECT_EQ((t.flags & TILE_FLIP_H) != 0, k.flip_h);
            EXPECT_EQ((t.flags & TILE_FLIP_V) != 0, k.flip_v);
        }
    }
}

// The attribute used is the layout's bits where the slot's mask is 0 and the slot's bits where it
// is 1. With 0x21 from the layout, mask 0x03 and bits 0x02 give 0x22, while mask 0x20 and bits
// 0x03 give 0x01: the slot's palette bits are ignored there and the priority bit is cleared.
TEST_F(ObjectsTest, SlotOverridesTheMaskedAttributeBits)
{
    ram(0x067E + 5) = 0x21;
    set_layout(0, LAYOUT, {0x85, 0x00, 0x00, 0x07, 0x80});
    struct Case {
        uint8_t mask, bits;
        int palette;
        bool behind;
    };
    const Case cases[] = {
        {0x00, 0xFF, 1, true},  // nothing overridden
        {0x03, 0x02, 2, true},  // palette from the slot, priority from the layout
        {0x20, 0x03, 1, false}, // priority from the slot only
        {0xFF, 0x23, 3, true},
    };
    for (const Case& k : cases) {
        ram(0x05F4 + 6) = k.mask;
        ram(0x0604 + 6) = k.bits;
        const auto tiles = layout(0, 0, false, false, 6);
        ASSERT_EQ(tiles.size(), 1u);
        EXPECT_EQ(tiles[0].palette, k.palette) << int(k.mask) << " " << int(k.bits);
        EXPECT_EQ((tiles[0].flags & TILE_BEHIND) != 0, k.behind) << int(k.mask) << " " << int(k.bits);
    }
}

TEST_F(ObjectsTest, ListWithoutEndStopsAfter64Entries)
{
    // Entry i has dx i and tile i. The largest first byte is 69, below 0x80, so none of the 70
    // entries reads as an end mark or a palette change.
    std::vector<uint8_t> body{0x80};
    for (int i = 0; i < 70; ++i)
        body.insert(body.end(), {uint8_t(i), 0x00, uint8_t(i)});
    // Sets up the pointers alone; the body follows byte by byte because put takes an initializer
    // list, not a vector.
    set_layout(0, LAYOUT, {});
    for (size_t i = 0; i < body.size(); ++i)
        put(uint16_t(LAYOUT + i), {body[i]});
    const auto tiles = layout(0, 0);
    ASSERT_EQ(tiles.size(), 64u);
    EXPECT_EQ(tiles.back().x, 63);
    EXPECT_EQ(tiles.back().pattern_address, pattern(TILE_BASE | 63));

    // Palette changes count as entries too.
    std::vector<uint8_t> changes{0x80};
    for (int i = 0; i < 64; ++i)
        changes.insert(changes.end(), {0x81, 0x00});
    // This tile would be the 65th entry, so an empty result shows that the 64 palette changes used
    // up the limit.
    changes.insert(changes.end(), {0x00, 0x00, 0x01, 0x80});
    for (size_t i = 0; i < changes.size(); ++i)
        put(uint16_t(LAYOUT + i), {changes[i]});
    EXPECT_TRUE(layout(0, 0).empty());
}

TEST_F(ObjectsTest, GridLayoutPlacementAndFlips)
{
    // gx 4, gy -2, 3 columns, 2 rows; the middle cell of the top row is empty.
    ram(0x067E + 1) = 0x02;
    // The cells are stored row by row: 1, empty, 3, then 4, 5, 6. 0x80 takes up a cell but yields
    // no placement, which leaves five tiles.
    set_layout(0, LAYOUT, {0x01, 0x04, 0xFE, 3, 2, 0x01, 0x80, 0x03, 0x04, 0x05, 0x06});
    struct Case {
        bool flip_h, flip_v;
        std::vector<std::array<int, 3>> tiles; // tile, x, y
    };
    // A horizontal flip mirrors the columns within the same span, 92 to 108. A vertical flip does
    // not swap the two rows: the second stays at 190 and the first moves from 182 to 198, below
    // it. The order of the placements stays that of the stored cells.
    const Case cases[] = {
        {false, false, {{1, 92, 182}, {3, 108, 182}, {4, 92, 190}, {5, 100, 190}, {6, 108, 190}}},
        {true, false, {{1, 108, 182}, {3, 92, 182}, {4, 108, 190}, {5, 100, 190}, {6, 92, 190}}},
        {false, true, {{1, 92, 198}, {3, 108, 198}, {4, 92, 190}, {5, 100, 190}, {6, 108, 190}}},
        {true, true, {{1, 108, 198}, {3, 92, 198}, {4, 108, 190}, {5, 100, 190}, {6, 92, 190}}},
    };
    for (const Case& k : cases) {
        const auto tiles = layout(100, 200, k.flip_h, k.flip_v);
        ASSERT_EQ(tiles.size(), k.tiles.size());
        for (size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles[i].pattern_address, pattern(TILE_BASE | k.tiles[i][0])) << i;
            EXPECT_EQ(tiles[i].x, k.tiles[i][1]) << "tile " << i << " flips " << k.flip_h << k.flip_v;
            EXPECT_EQ(tiles[i].y, k.tiles[i][2]) << "tile " << i << " flips " << k.flip_h << k.flip_v;
            EXPECT_EQ(tiles[i].palette, 2);
            EXPECT_FALSE(tiles[i].flags & TILE_BEHIND);
            EXPECT_EQ((tiles[i].flags & TILE_FLIP_H) != 0, k.flip_h);
            EXPECT_EQ((tiles[i].flags & TILE_FLIP_V) != 0, k.flip_v);
        }
    }
}

TEST_F(ObjectsTest, GridSizeOutsideOneToEightDrawsNothing)
{
    for (const auto& [columns, rows, drawn] : std::vector<std::array<int, 3>>{
             {0, 1, 0}, {9, 1, 0}, {1, 0, 0}, {1, 9, 0}, {8, 8, 64}, {1, 1, 1}}) {
        // The cell bytes are not written here. The count of 64 for 8 x 8 therefore relies on the
        // image holding no 0x80, the empty cell, in that area.
        set_layout(0, LAYOUT, {0x00, 0x00, 0x00, uint8_t(columns), uint8_t(rows)});
        EXPECT_EQ(int(layout(0, 0).size()), drawn) << columns << " x " << rows;
    }
}

TEST_F(ObjectsTest, BadPointersDrawNothing)
{
    // A working layout comes first, so that the empty results below can be put down to the changed
    // pointer.
    set_layout(0, LAYOUT, {0x00, 0x00, 0x00, 1, 1, 0x07});
    ASSERT_EQ(layout(0, 0).size(), 1u);

    set_tables(TYPE, 0x9FFF, HIGH_TABLE, TILE_BASE);
    EXPECT_TRUE(layout(0, 0).empty()) << "frame low-byte table below $A000";
    set_tables(TYPE, LOW_TABLE, 0x9FFF, TILE_BASE);
    EXPECT_TRUE(layout(0, 0).empty()) << "frame high-byte table below $A000";

    // These high bytes put the layout just below $A000, just past $BFFF, and at zero. set_layout
    // also restores both frame tables, which the lines above left pointing elsewhere.
    for (uint8_t high : {0x9F, 0xC0, 0x00}) {
        set_layout(1, uint16_t(high << 8), {});
        EXPECT_TRUE(layout(0, 0, false, false, 0, 1).empty()) << int(high);
    }
    // An empty type table entry points nowhere.
    EXPECT_TRUE(layout(0, 0, false, false, 0, 0, 9).empty());
}

TEST_F(ObjectsTest, TableAddressesWrapWithinTheFirst8KiB)
{
    // Frame 2 of a table at $BFFF reads $C001, which is $0001 of the layout area.
    set_tables(TYPE, 0xBFFF, HIGH_TABLE, TILE_BASE);
    put(0x0001, {uint8_t(LAYOUT)});
    put(uint16_t(HIGH_TABLE + 2), {uint8_t(LAYOUT >> 8)});
    put(LAYOUT, {0x80, 0x00, 0x00, 0x09, 0x80});
    const auto tiles = layout(0, 0, false, false, 0, 2);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].pattern_address, pattern(TILE_BASE | 9));
}

TEST_F(ObjectsTest, ObjectsInDrawingOrderAtTheirViewPosition)
{
    ram(0x0316) = 0x10;
    set_object(0, 1, 0x04, 100, 50);  // layer 4
    set_object(2, 1, 0x0C, 100, 50);  // layer 12
    set_object(5, 1, 0x08, 100, 50);  // layer 8: never drawn
    set_object(7, 1, 0x03, 100, 50);  // layer 0, other attribute bits ignored
    set_object(9, 1, 0x00, 100, 50);  // layer 0
    set_object(11, 0, 0x00, 100, 50); // empty slot
    // The two flips have separate bytes per slot. Slot 9 gets the horizontal one and slot 7 the
    // vertical one, so a mix-up of the two would show.
    ram(0x05A4 + 9) = 6;
    ram(0x05D4 + 9) = 1;
    ram(0x05E4 + 7) = 0x80;

    // The view's corner is subtracted from the world position: (100, 50) becomes (60, 40).
    const auto drawn = objects(40, 10);
    std::vector<int> slots;
    for (const ObjectPlacement& o : drawn)
        slots.push_back(o.slot);
    EXPECT_EQ(slots, (std::vector<int>{9, 7, 0, 2})) << "layers 0, 4, 12; the lower slot last, so on top";
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].x, 60);
    EXPECT_EQ(drawn[0].y, 40);
    EXPECT_EQ(drawn[0].frame, 6);
    EXPECT_EQ(drawn[0].type, 1);
    EXPECT_TRUE(drawn[0].flip_h);
    EXPECT_FALSE(drawn[0].flip_v);
    EXPECT_FALSE(drawn[1].flip_h);
    EXPECT_TRUE(drawn[1].flip_v);

    ram(0x0316) = 0x08;
    EXPECT_TRUE(objects(40, 10).empty()) << "sprites switched off by the game";
}

TEST_F(ObjectsTest, ObjectPositionIsQuarterPixelsTruncated)
{
    ram(0x0316) = 0x10;
    ram(0x0584 + 4) = 1;
    // 0x0103 is 259 quarter pixels, or 64.75, cut to 64; subtracting a view x of -88 adds 88. For
    // y, 0xFFFF is 65535 quarters, cut to 16383, where a signed reading would give -1. The bytes
    // are set directly because set_object stores whole pixels.
    ram(0x0450 + 4) = 0x01;
    ram(0x0470 + 4) = 0x03;
    ram(0x0440 + 4) = 0xFF;
    ram(0x0460 + 4) = 0xFF;
    const auto drawn = objects(-88, 0);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x, 64 + 88);
    EXPECT_EQ(drawn[0].y, 16383) << "positions are unsigned here";
}

TEST_F(ObjectsTest, LeftoverSpritesFromTheOffset)
{
    // Every sprite on screen: Y = 10 + index, tile index, attributes $E1 for odd, $02 for even, X = 3 * index.
    for (int i = 0; i < 64; ++i) {
        ram(0x0200 + 4 * i) = uint8_t(10 + i);
        ram(0x0201 + 4 * i) = uint8_t(i);
        ram(0x0202 + 4 * i) = i % 2 ? 0xE1 : 0x02;
        ram(0x0203 + 4 * i) = uint8_t(3 * i);
    }
    struct Case {
        int start;
        std::vector<int> sprites;
    };
    // The start is a byte offset with four bytes to a sprite, so 240 begins at sprite 60. 252 is
    // the last offset whose four bytes fit in the 256-byte page; 253 and 255 yield nothing, and
    // neither does 0.
    const Case cases[] = {{0, {}}, {253, {}}, {255, {}}, {252, {63}}, {240, {60, 61, 62, 63}}};
    for (const Case& k : cases) {
        ram(0x0583) = uint8_t(k.start);
        const auto tiles = leftovers();
        ASSERT_EQ(tiles.size(), k.sprites.size()) << "start " << k.start;
        for (size_t n = 0; n < tiles.size(); ++n) {
            const int i = k.sprites[n];
            EXPECT_EQ(tiles[n].pattern_address, pattern(i));
            EXPECT_EQ(tiles[n].x, 3 * i);
            EXPECT_EQ(tiles[n].y, 11 + i);
            EXPECT_EQ(tiles[n].palette, i % 2 ? 1 : 2);
            EXPECT_EQ((tiles[n].flags & TILE_FLIP_H) != 0, i % 2 == 1);
            EXPECT_EQ((tiles[n].flags & TILE_FLIP_V) != 0, i % 2 == 1);
            EXPECT_FALSE(tiles[n].flags & TILE_BEHIND) << "the priority bit is not honoured";
        }
    }
}

TEST_F(ObjectsTest, LeftoverSpriteAtTheBottomAndHidden)
{
    ram(0x0583) = 244;
    ram(0x0200 + 244) = 238;
    ram(0x0200 + 248) = 239;
    ram(0x0200 + 252) = 0xFF;
    const auto tiles = leftovers();
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].y, 239);
}

// Whole level-mode frames on a cartridge whose every tile is solid (pixel value 3).
struct DrawnObjectsTest : ObjectsTest {
    SavedRenderState saved;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        // Setting both bit planes makes each tile pixel value 3, so a sprite's colour depends on
        // its palette and not on its tile number.
        for (size_t i = chr_at(cart.spec, 0); i < cart.image.size(); ++i)
            cart.image[i] = 0xFF;
        console = cart.get();
        // Each index gets a different colour, so a pixel read back tells which palette entry it
        // came from.
        for (int i = 0; i < 64; ++i)
            current_palette[i] = 0x808080 + uint32_t(i);
        std::memset(cart->index_frame, 0x30, sizeof cart->index_frame); // a bright PPU picture: no black-out
        settings.picture_width = 432;
        settings.extras = 0;
        wide_frame.width = 432;
        wide_view = WideView{};
        ram(0x077B) = 60; // 960 x 320 pixels
        ram(0x077C) = 20;
        ram(0x0316) = 0x10; // sprites on, background off: the frame is the backdrop
        ram(0x0323) = 0x0F;
        for (int p = 0; p < 4; ++p)
            ram(0x0323 + 16 + 4 * p + 3) = uint8_t(0x21 + p); // sprite palette p's solid colour
        // Camera object in slot 0, itself without a layout: the game's screen spans x 300..555.
        ram(0x0430) = 1;
        // Type 0 keeps the slot from being drawn, while its position still sets the view: 300 less
        // the side area of (432 - 256) / 2 = 88 puts the left edge at 212, and the top is at 80.
        set_object(0, 0, 0, 300, 80);
        // One 8 x 8 tile whose top-left pixel sits at the object's position.
        set_layout(0, LAYOUT, {0x00, 0x04, 0x08, 1, 1, 0x00});
    }
    uint32_t at(int x, int y) const { return wide_frame.pixels[y * wide_frame.width + x]; }
    static uint32_t sprite_colour(int palette) { return current_palette[0x21 + palette]; }
    // Mask 0x03 replaces the palette bits alone, so the priority still comes from the layout's
    // attribute.
    void set_palette_override(int s, int palette)
    {
        ram(0x05F4 + s) = 0x03;
        ram(0x0604 + s) = uint8_t(palette);
    }
};

TEST_F(DrawnObjectsTest, ObjectBeyondTheGamesScreenIsDrawnInTheSideArea)
{
    // World x 596 less the view's 212 is column 384, and y 180 less 80 is row 100, so the tile
    // covers columns 384 to 391 and rows 100 to 107. The pixels checked just outside it must show
    // the backdrop.
    set_object(3, TYPE, 0, 556 + 40, 180); // 40 pixels beyond the right edge of the game's screen
    render_wide_frame(picture_choices(settings));
    ASSERT_EQ(wide_view.mode, RenderMode::level);
    ASSERT_EQ(wide_view.view_x, 300 - 88);
    ASSERT_EQ(wide_view.view_y, 80);
    for (int y = 100; y < 108; ++y)
        for (int x = 384; x < 392; ++x)
            ASSERT_EQ(at(x, y), sprite_colour(0)) << x << "," << y;
    EXPECT_EQ(at(383, 100), current_palette[0x0F]);
    EXPECT_EQ(at(392, 100), current_palette[0x0F]);
    EXPECT_EQ(at(384, 99), current_palette[0x0F]);
}

TEST_F(DrawnObjectsTest, LayersAndSlotsDecideWhatIsOnTop)
{
    struct Object {
        int slot, flags, palette;
    };
    struct Case {
        std::vector<Object> objects;
        int palette; // on top, -1 for the backdrop
    };
    // The first two cases hold the same objects written in opposite order, which must not affect
    // the result.
    const Case cases[] = {
        {{{4, 0x00, 1}, {9, 0x00, 2}}, 1},  // same layer: the lower slot on top
        {{{9, 0x00, 2}, {4, 0x00, 1}}, 1},
        {{{4, 0x00, 1}, {9, 0x0C, 2}}, 2},  // layer 12 over layer 0
        {{{4, 0x04, 1}, {9, 0x0C, 2}}, 2},  // ... and over layer 4
        {{{4, 0x04, 1}, {9, 0x00, 2}}, 1},  // layer 4 over layer 0
        {{{4, 0x08, 1}, {9, 0x00, 2}}, 2},  // layer 8 is not drawn
        {{{4, 0x08, 1}}, -1},
    };
    for (const Case& k : cases) {
        // Empties the slots of the previous case but leaves out slot 0, whose object positions the
        // view.
        for (int s = 1; s < OBJECT_SLOTS; ++s)
            ram(0x0584 + s) = 0;
        for (const Object& o : k.objects) {
            set_object(o.slot, TYPE, o.flags, 400, 150);
            set_palette_override(o.slot, o.palette);
        }
        render_wide_frame(picture_choices(settings));
        const uint32_t expected = k.palette < 0 ? current_palette[0x0F] : sprite_colour(k.palette);
        EXPECT_EQ(at(400 - 212, 70), expected) << "first slot " << k.objects[0].slot << " layer " << k.objects[0].flags;
    }
}

TEST_F(DrawnObjectsTest, LeftoverSpritesAreDrawnWithTheGamesSpritesSwitchedOff)
{
    ram(0x0316) = 0x00;
    set_object(3, TYPE, 0, 400, 150);
    // Offset 8 is sprite 2, whose four bytes start at $0208. Y 0xF0 puts the sprites below the
    // picture; without it, the later ones, zero in cleared RAM, would show near the top left
    // corner.
    ram(0x0583) = 8;
    for (int o = 0; o < 256; o += 4)
        ram(0x0200 + o) = 0xF0;
    ram(0x0208) = 50; // Y
    ram(0x0209) = 0x12;
    ram(0x020A) = 0x03; // palette 3
    ram(0x020B) = 10;   // X, a wide-frame column as it is
    render_wide_frame(picture_choices(settings));
    // Column 10 is used without the 88-pixel side offset, and stored Y 50 gives row 51, so row 50
    // is still backdrop.
    EXPECT_EQ(at(10, 51), sprite_colour(3));
    EXPECT_EQ(at(10, 50), current_palette[0x0F]);
    EXPECT_EQ(at(400 - 212, 70), current_palette[0x0F]) << "the object pass follows the game's sprite switch";
}

} // namespace
