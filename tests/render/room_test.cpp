// Room mode on small rooms laid out in cartridge RAM, with a PPU picture
// painted to match (or not) what the room's map draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/env_switches.h"
#include "render/room.h"
#include "scene/compose.h"
#include "tests/render/map_fixture.h"

namespace {

constexpr int FILL = 1, SKY_A = 2, WALL = 5, FLOOR = 4;
constexpr uint8_t SPRITE_INDEX = 63;

struct RoomTest : MapFixture {
    void SetUp() override
    {
        MapFixture::SetUp();
        for (int k = 1; k <= 12; ++k)
            define_metatile(k);
        cart->ram[0x0090] = 0;
        cart->ram[0x077A] = 3;
        set_room(16, 15, FILL);
        set_width(560);
    }

    void set_width(int width)
    {
        settings.picture_width = width;
        wide_frame.width = width;
    }
    int centre() const { return centre_offset(wide_frame.width); }

    // The room's map, in the game's RAM as well as the renderer's copy.
    void set_room(int width, int height, uint8_t metatile)
    {
        set_map(width, height, metatile);
        cart->ram[0x077B] = uint8_t(width);
        cart->ram[0x077C] = uint8_t(height);
    }

    // Colour index that palette RAM gives metatile k in room mode, where
    // tile colours come from the PPU's palette RAM (32 + entry here).
    static uint8_t ppu_index_of(int k) { return uint8_t(32 + (k - 1) / 3 * 4 + (k - 1) % 3 + 1); }
    static uint32_t room_colour(int k) { return colour_of(ppu_index_of(k)); }

    // The PPU picture as the game would show the room's top-left screen.
    void paint_ppu_from_map()
    {
        for (int y = 0; y < FRAME_HEIGHT; ++y)
            for (int x = 0; x < FRAME_WIDTH; ++x)
                cart->index_frame[y * FRAME_WIDTH + x] = ppu_index_of(map_byte(y / 16, x / 16));
    }
    // Spoils the first `count` samples of the room check.
    void spoil_samples(int count)
    {
        for (int n = 0; n < count; ++n) {
            const int x = 12 + 6 * (n % 40), y = 4 + 6 * (n / 40);
            cart->index_frame[y * FRAME_WIDTH + x] = SPRITE_INDEX;
        }
    }
    // Colour of the middle of map cell (row, column) in the wide frame.
    uint32_t room_cell(int row, int column) const
    {
        return at(16 * column - wide_view.view_x + 8, 16 * row - wide_view.view_y + 8);
    }
};

TEST_F(RoomTest, DecidesOnTheShareOfMatchingSamples)
{
    struct Case {
        int level, spoiled;
        RenderMode mode;
        bool room_background;
    };
    const Case cases[] = {
        {3, ROOM_SAMPLES - 792, RenderMode::room, false},
        {3, ROOM_SAMPLES - 791, RenderMode::screen, false},
        {0x54, ROOM_SAMPLES - 792, RenderMode::screen, true}, // the room is the screen's backdrop
        {0x54, ROOM_SAMPLES - 791, RenderMode::screen, false},
    };
    for (const Case& k : cases) {
        cart->ram[0x077A] = uint8_t(k.level);
        paint_ppu_from_map();
        spoil_samples(k.spoiled);
        wide_view.room_background = false;
        render_wide_frame(picture_choices(settings));
        EXPECT_EQ(wide_view.mode, k.mode) << k.level << " " << k.spoiled;
        EXPECT_EQ(wide_view.room_background, k.room_background) << k.level << " " << k.spoiled;
    }
}

TEST_F(RoomTest, AcceptedRoomContinuesTheMapAroundTheGamesOwnPicture)
{
    for (int j = 0; j < 16; ++j)
        for (int i = 12; i < 15; ++i)
            set_cell(i, j, FLOOR);
    set_cell(6, 0, WALL); // closes the left edge for rows 5..8; two tall, so not an isolated metatile
    set_cell(7, 0, WALL);
    paint_ppu_from_map();
    // A sprite the map does not know of, and a mark in the columns the game leaves blank.
    for (int y = 100; y < 110; ++y)
        for (int x = 100; x < 110; ++x)
            cart->index_frame[y * FRAME_WIDTH + x] = SPRITE_INDEX;
    cart->index_frame[50 * FRAME_WIDTH + 3] = SPRITE_INDEX;

    for (int width : {384, 432, 560}) {
        set_width(width);
        render_wide_frame(picture_choices(settings));
        ASSERT_EQ(wide_view.mode, RenderMode::room) << width;
        const int c = centre();
        EXPECT_EQ(wide_view.view_x, -c);
        EXPECT_EQ(wide_view.view_y, 0);
        for (int y = 0; y < FRAME_HEIGHT; ++y)
            for (int x = 8; x < FRAME_WIDTH; ++x)
                ASSERT_EQ(at(c + x, y), colour_of(cart->index_frame[y * FRAME_WIDTH + x])) << x << "," << y;
        EXPECT_EQ(at(c + 3, 50), room_colour(FILL)) << "columns 0..7 come from the map";

        const int first_left = -(c + 15) / 16, last_right = (width - c - 9) / 16;
        for (int j : {-1, first_left, 16, last_right}) {
            EXPECT_EQ(room_cell(13, j), room_colour(FLOOR)) << "the floor repeats, column " << j;
            EXPECT_EQ(room_cell(2, j), room_colour(FILL)) << "open fill is continued, column " << j;
        }
        for (int i = 5; i <= 8; ++i)
            EXPECT_EQ(room_cell(i, -2), room_colour(i == 6 || i == 7 ? WALL : FILL)) << "a closed edge repeats, row " << i;
        EXPECT_EQ(room_cell(4, -2), room_colour(FILL));
        EXPECT_EQ(room_cell(6, 17), room_colour(FILL)) << "the right edge is open";
    }
}

// Lava in a room is listed for the shimmer while the room is drawn; the
// frame leaves the list empty, so a level frame after it shimmers only its own.
TEST_F(RoomTest, LavaListedByARoomFrameIsGoneWhenTheFrameEnds)
{
    constexpr int LAVA = 12;
    define_metatile(LAVA, 0x2C);
    for (int j = 0; j < 16; ++j)
        set_cell(13, j, LAVA);
    paint_ppu_from_map();
    settings.extras = 1;
    for (int width : {256, 432}) {
        set_width(width);
        render_background(picture_choices(settings)); // the room's lava as room mode lists it
        ASSERT_GT(shimmer_list.count, 0);
        render_wide_frame(picture_choices(settings));
        EXPECT_EQ(wide_view.mode, width == 256 ? RenderMode::screen : RenderMode::room) << width;
        EXPECT_EQ(shimmer_list.count, 0) << width;
    }
}

TEST_F(RoomTest, CameraPlacesTheViewOrFallsBackToTheTopLeftScreen)
{
    set_room(16, 30, FILL);
    struct Case {
        int active, x, y, x_offset, y_offset, flags;
        int view_y; // view x is always the room's left edge
    };
    const Case cases[] = {
        {0, 900, 900, 0, 0, 0, 0},     // no camera object: the top-left screen
        {1, 128, 220, 128, 120, 0, 100},
        {1, 128, 376, 128, 120, 0, 256}, // the lowest screen of a 30-row room
        {1, 128, 377, 128, 120, 0, 0},   // below it
        {1, 128, 100, 128, 120, 0, 0},   // above the top
        {1, 128, 400, 128, 0, 1, 144},   // y one screen further up
        {1, 140, 0, 128, 0, 0, 0},       // x right of the only screen
        {1, 384, 0, 128, 0, 2, 0},       // x one screen further left
    };
    for (const Case& k : cases) {
        cart->ram[0x0430] = uint8_t(k.active);
        cart->ram[0x0450] = uint8_t((k.x * 4) >> 8);
        cart->ram[0x0470] = uint8_t(k.x * 4);
        cart->ram[0x0440] = uint8_t((k.y * 4) >> 8);
        cart->ram[0x0460] = uint8_t(k.y * 4);
        cart->ram[0x05B4] = uint8_t(k.x_offset);
        cart->ram[0x05C4] = uint8_t(k.y_offset);
        cart->ram[0x0594] = uint8_t(k.flags);
        render_room(picture_choices(settings));
        EXPECT_EQ(wide_view.view_x, -centre()) << k.x << "," << k.y;
        EXPECT_EQ(wide_view.view_y, k.view_y) << k.x << "," << k.y;
    }
}

TEST_F(RoomTest, FillMetatileIsTheCommonestOfTheTopRows)
{
    // Rows 0..3 half metatile 2, half metatile 1: a tie the lower number wins,
    // so the lone 3 among the 1s below is an isolated metatile of the fill.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 8; ++j)
            set_cell(i, j, 2);
    set_cell(8, 8, 3);
    paint_ppu_from_map();
    const EdgeSynthesis edges = room_edges();
    EXPECT_TRUE(edges.on);
    EXPECT_EQ(edges.fill_metatile, FILL);
    ASSERT_EQ(edges.sky_count, 1);
    EXPECT_EQ(edges.sky[0], 3);

    // No metatile covers a row's worth of the top rows: no synthesis, the
    // bands repeat the edge columns.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 16; ++j)
            set_cell(i, j, uint8_t(1 + (i * 16 + j) % 12));
    set_cell(6, 0, 7);
    set_cell(6, 15, 8);
    paint_ppu_from_map();
    render_room(picture_choices(settings));
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(room_cell(i, -3), room_cell(i, 0)) << i;
        EXPECT_EQ(room_cell(i, 18), room_cell(i, 15)) << i;
    }
    EXPECT_EQ(room_cell(6, -9), metatile_colour(7));
}

TEST_F(RoomTest, AtMostEightIsolatedMetatilesBecomeSkyCandidates)
{
    // Ten lone metatiles in scan order, one of them twice, one in the map's
    // corner (cells beyond the map are no neighbours), and a touching pair.
    const int lone[][3] = {{0, 0, 2}, {0, 5, 3}, {2, 2, 4}, {2, 9, 2}, {4, 4, 6}, {4, 12, 7},
                           {6, 1, 8}, {6, 7, 9}, {8, 3, 10}, {10, 10, 11}};
    for (const auto& cell : lone)
        set_cell(cell[0], cell[1], uint8_t(cell[2]));
    set_cell(12, 5, 12);
    set_cell(12, 6, 12);
    const EdgeSynthesis edges = room_edges();
    const uint8_t expected[] = {2, 3, 4, 6, 7, 8, 9, 10};
    ASSERT_EQ(edges.sky_count, 8);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(edges.sky[n], expected[n]) << n;
}

TEST_F(RoomTest, DebugSweepPrintsEveryShiftedViewAndDecidesOnTheUnshiftedOne)
{
    // A pattern of five metatiles that no shift of the sweep lines up again.
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 16; ++j)
            set_cell(i, j, uint8_t(1 + (i + 2 * j) % 5));
    wide_view.palette_from_ppu = true;
    paint_ppu_from_map();
    spoil_samples(ROOM_SAMPLES - 792);
    env_switches.room_debug = true;
    ::testing::internal::CaptureStderr();
    const RoomResult result = render_room(picture_choices(settings));
    const std::string err = ::testing::internal::GetCapturedStderr();
    env_switches.room_debug = false;

    EXPECT_EQ(result, RoomResult::accepted);
    int lines = 0;
    size_t at_line = 0;
    for (int dy = -48; dy <= 48; dy += 8)
        for (int dx = -16; dx <= 16; dx += 8) {
            char prefix[64];
            std::snprintf(prefix, sizeof prefix, "dy %d dx %d match ", dy, dx);
            const size_t found = err.find(prefix, at_line);
            ASSERT_NE(found, std::string::npos) << prefix << "\n" << err;
            int matches = 0, samples = 0;
            ASSERT_EQ(std::sscanf(err.c_str() + found + std::strlen(prefix), "%d/%d", &matches, &samples), 2);
            EXPECT_EQ(samples, 1440);
            if (dy == 0 && dx == 0)
                EXPECT_EQ(matches, 792);
            else
                EXPECT_LT(matches, 792) << prefix;
            at_line = found + 1;
            ++lines;
        }
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), lines);
}

} // namespace
