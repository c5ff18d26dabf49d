// World-map widening on nametables built by the tests: the thresholds that
// decide whether a screen is a world map, what counts as scenery, when the
// side grass varies, and how rows are continued across the screen edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "game/env_switches.h"
#include "present/palette.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"
#include "render/world_map.h"
#include "tests/support/saved_render_state.h"
#include "tests/support/test_cart.h"

namespace {

constexpr uint32_t MARK = 0x123456;
constexpr int GRASS = 1;      // mostly value 0
constexpr int FLOWER = 2;     // 50 of 64 pixels value 0: passes for grass
constexpr int STONE = 3;      // 47 of 64 pixels value 0: does not
constexpr int FIRST_BUSY = 8; // tiles from here on have patterns of their own, few zeros
constexpr int WIDTH = 432;
constexpr int CENTRE = 88;

uint32_t colour_of(int index) { return 0x200000 + uint32_t(index) * 0x010101; }

struct WorldMapTest : ::testing::Test {
    SavedRenderState saved;
    TestCart cart{RomSpec{.chr_banks = 1}};

    void SetUp() override
    {
        reset();
    }
    // A fresh Console whose first nametable is all grass, for each case of a table.
    void reset()
    {
        ASSERT_TRUE(cart.boot());
        console = cart.get();
        for (int i = 0; i < 64; ++i)
            current_palette[i] = colour_of(i);
        for (int i = 0; i < 32; ++i)
            cart->ram[0x0323 + i] = uint8_t(i);
        wide_view = WideView{};
        settings.picture_width = WIDTH;
        wide_frame.width = WIDTH;
        std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), MARK);
        // Pattern space $0000-$1FFF is CHR ROM 0-8191 in order; the upper half stays blank.
        cart->map.mmc3.chr_mode = 0;
        for (int i = 0; i < 6; ++i)
            cart->map.mmc3.bank[i] = uint8_t(i < 2 ? 2 * i : i + 2);
        cart->bg_table = 0;
        cart->arrangement = ARRANGE_VERTICAL;
        cart->ram[0x077A] = 1;

        std::memset(chr(0), 0, 8192);
        set_pixels(GRASS, 60);
        set_pixels(FLOWER, 50);
        set_pixels(STONE, 47);
        for (int t = FIRST_BUSY; t < 256; ++t)
            for (uint32_t i = 0; i < 64; ++i) {
                uint32_t h = (uint32_t(t) * 0x9E3779B1u) ^ (i * 0x85EBCA77u);
                h ^= h >> 15;
                h *= 0x2C1B3C6Du;
                h ^= h >> 12;
                put_value(t, int(i % 8), int(i / 8), int(1 + h % 3));
            }
        fill(0, 0, 32, 30, GRASS, 0);
    }
    void TearDown() override
    {
        env_switches.map_debug = false;
        env_switches.map_cells_debug = false;
    }

    uint8_t* chr(int offset) { return cart.image.data() + chr_at(cart.spec, size_t(offset)); }
    void put_value(int tile, int x, int y, int v)
    {
        uint8_t* p = chr(16 * tile);
        const uint8_t bit = uint8_t(0x80 >> x);
        p[y] = uint8_t((p[y] & ~bit) | ((v & 1) ? bit : 0));
        p[y + 8] = uint8_t((p[y + 8] & ~bit) | ((v & 2) ? bit : 0));
    }
    // The first `zeros` pixels value 0, the rest value 3.
    void set_pixels(int tile, int zeros)
    {
        for (int i = 0; i < 64; ++i)
            put_value(tile, i % 8, i / 8, i < zeros ? 0 : 3);
    }
    int value(int tile, int x, int y)
    {
        const uint8_t* p = chr(16 * tile);
        return ((p[y] >> (7 - x)) & 1) | (((p[y + 8] >> (7 - x)) & 1) << 1);
    }

    uint8_t& nt(int offset) { return cart->nametable[nametable_index(cart.get(), uint16_t(0x2000 + offset))]; }
    // Palettes come in 2 x 2 cell blocks; setting a cell's palette sets its block's.
    void set_cell(int c, int r, int tile, int pal)
    {
        nt(32 * r + c) = uint8_t(tile);
        uint8_t& attr = nt(0x3C0 + (r / 4) * 8 + c / 4);
        const int shift = (c & 2) | ((r & 2) << 1);
        attr = uint8_t((attr & ~(3 << shift)) | (pal << shift));
    }
    void fill(int c0, int r0, int w, int h, int tile, int pal)
    {
        for (int r = r0; r < r0 + h; ++r)
            for (int c = c0; c < c0 + w; ++c)
                set_cell(c, r, tile, pal);
    }

    uint32_t at(int x, int y) const { return wide_frame.pixels[y * wide_frame.width + x]; }
    // The 8 x 8 block at (x, y) shows `tile` in background palette `pal`.
    bool shows(int x, int y, int tile, int pal, bool flip_h = false)
    {
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                const int v = value(tile, flip_h ? 7 - i : i, j);
                if (at(x + i, y + j) != colour_of(v ? pal * 4 + v : 0))
                    return false;
            }
        return true;
    }
    int left_column_x(int i) const { return CENTRE - 8 - 8 * i; }
    int right_column_x(int i) const { return CENTRE + 256 + 8 * i; }

    // Runs the analysis with PMB_MAPDBG on and returns what it printed.
    std::string analyse()
    {
        env_switches.map_debug = true;
        testing::internal::CaptureStderr();
        widened = render_world_map();
        return testing::internal::GetCapturedStderr();
    }
    bool widened = false;
};

int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(WorldMapTest, EightyCellsOfOneTileMakeAWorldMapSeventyNineDoNot)
{
    for (int grass : {80, 79}) {
        SCOPED_TRACE(grass);
        reset();
        // Rows 0..9 are not counted, however much grass they hold. Below, every
        // other cell holds a tile that occurs at most three times.
        for (int i = 0; i < 640; ++i)
            set_cell(i % 32, 10 + i / 32, i < grass ? GRASS : FIRST_BUSY + i % 200, 0);
        EXPECT_EQ(render_world_map(), grass == 80);
        if (grass == 80) {
            // The rows above the analysed ones are side grass; those below
            // continue the busy cells at the edge.
            EXPECT_TRUE(shows(left_column_x(0), 0, GRASS, 0));
            EXPECT_TRUE(shows(right_column_x(10), 0, GRASS, 0));
        } else {
            EXPECT_EQ(at(0, 0), MARK) << "a rejected screen leaves the frame to screen mode";
        }
    }
}

TEST_F(WorldMapTest, TileMatchesByPaletteThenTileThenMostCommonPixelValue)
{
    set_cell(4, 12, FLOWER, 0);
    set_cell(6, 12, STONE, 0);
    set_cell(8, 12, GRASS, 1);
    EXPECT_EQ(tile_matches(0, 12, GRASS, 0, 0), 1);
    EXPECT_EQ(tile_matches(4, 12, GRASS, 0, 0), 1); // 50 of 64 share the grass's value 0
    EXPECT_EQ(tile_matches(6, 12, GRASS, 0, 0), 0); // 47 do not suffice
    EXPECT_EQ(tile_matches(8, 12, GRASS, 0, 0), 0); // the same tile in another palette
    EXPECT_EQ(tile_matches(8, 12, GRASS, 1, 0), 1);
    // The pattern base moves both tiles: at $1000 every tile is blank, so all look alike.
    EXPECT_EQ(tile_matches(6, 12, GRASS, 0, 0x1000), 1);
}

TEST_F(WorldMapTest, ScenerySizeEdgeAndSurroundingsDecideWhatIsABlob)
{
    struct Case {
        const char* name;
        int level;
        int x, y, w, h;
        int path_left, path_right; // columns of 2 x 2 path blocks in the blob's top rows, or -1
        int stone_x;               // a stone in the blob's top row, or -1
        bool blob;
    };
    const Case cases[] = {
        {"10 x 6 in palette 1", 0, 4, 12, 10, 6, -1, -1, -1, true},
        {"11 wide", 0, 4, 12, 11, 6, -1, -1, -1, false},
        {"7 high", 0, 4, 12, 4, 7, -1, -1, -1, false},
        {"1 high", 0, 4, 12, 4, 1, -1, -1, -1, false},
        {"touching column 0", 0, 0, 12, 4, 4, -1, -1, -1, false},
        {"touching column 31", 0, 28, 12, 4, 4, -1, -1, -1, false},
        {"starting in row 10", 0, 4, 10, 4, 4, -1, -1, -1, false},
        {"reaching row 29", 0, 4, 26, 4, 4, -1, -1, -1, false},
        {"wide beside a path", 1, 4, 12, 4, 2, -1, 8, -1, false},
        {"tall beside a path", 1, 4, 12, 2, 4, -1, 6, -1, true},
        {"between two paths", 1, 4, 12, 2, 2, 2, 6, -1, false},
        {"ringed by a stone", 1, 4, 12, 4, 4, -1, -1, 3, false},
        {"ringed by a stone on the level-0 map", 0, 4, 12, 4, 4, -1, -1, 3, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        reset();
        cart->ram[0x077A] = uint8_t(k.level);
        fill(k.x, k.y, k.w, k.h, FIRST_BUSY + 4, 1);
        for (int path : {k.path_left, k.path_right})
            if (path >= 0)
                fill(path, k.y, 2, 2, GRASS, 3);
        if (k.stone_x >= 0)
            set_cell(k.stone_x, k.y, STONE, 0);
        const std::string err = analyse();
        ASSERT_TRUE(widened);
        char blob[64];
        std::snprintf(blob, sizeof blob, " blob 0 at %d,%d size %dx%d\n", k.x, k.y, k.w, k.h);
        EXPECT_EQ(err.find(blob) != std::string::npos, k.blob) << err;
        EXPECT_NE(err.find(k.blob ? "blobs=1\n" : "blobs=0\n"), std::string::npos) << err;
        EXPECT_EQ(count_of(err, " cand "), 1) << err;
    }
}

TEST_F(WorldMapTest, TheSixteenthBlobEndsTheScan)
{
    // Seventeen 2 x 2 objects, four grass cells apart, scanned row by row.
    int placed = 0;
    for (int y = 12; y <= 24 && placed < 17; y += 4)
        for (int x = 2; x <= 26 && placed < 17; x += 4, ++placed)
            fill(x, y, 2, 2, FIRST_BUSY + placed, 2);
    const std::string err = analyse();
    ASSERT_TRUE(widened);
    EXPECT_NE(err.find("blobs=16\n"), std::string::npos) << err;
    EXPECT_NE(err.find(" blob 15 at 6,20 size 2x2\n"), std::string::npos) << err;
    EXPECT_EQ(count_of(err, " cand "), 16) << "the seventeenth is never looked at: " << err;
    EXPECT_EQ(err.find(" cand 10,20 "), std::string::npos) << err;
}

TEST_F(WorldMapTest, SideGrassVariesOnlyWithTwentyOneVariantsOffTheLevelZeroMap)
{
    struct Case {
        int stones;
        int level;
        bool varied;
    };
    for (const Case k : {Case{15, 1, true}, Case{16, 1, false}, Case{15, 0, false}}) {
        SCOPED_TRACE(testing::Message() << k.stones << " stones, level " << k.level);
        reset();
        cart->ram[0x077A] = uint8_t(k.level);
        // Grass and path blocks alternate, so no cell lies amid grass-palette
        // cells, except inside one 8 x 8 grass area: its 36 inner cells are
        // variants unless stones replace them. Four of them are flowers.
        for (int by = 10; by < 30; by += 2)
            for (int bx = 2; bx < 30; bx += 2)
                fill(bx, by, 2, 2, GRASS, ((bx + by) / 2) % 2 ? 3 : 0);
        fill(12, 14, 8, 8, GRASS, 0);
        for (auto [c, r] : {std::pair{13, 15}, {16, 15}, {13, 18}, {16, 18}})
            set_cell(c, r, FLOWER, 0);
        int stones = 0;
        for (int r = 15; r <= 20 && stones < k.stones; ++r)
            for (int c = 13; c <= 18 && stones < k.stones; ++c)
                if (nt(32 * r + c) == GRASS && (r == 17 || r >= 19 || c >= 17)) {
                    set_cell(c, r, STONE, 0);
                    ++stones;
                }
        ASSERT_EQ(stones, k.stones);
        ASSERT_TRUE(render_world_map());
        int flowers = 0;
        for (int r = 0; r < 30; ++r)
            for (int i = 0; i < 11; ++i) {
                for (int x : {left_column_x(i), right_column_x(i)}) {
                    const bool grass = shows(x, 8 * r, GRASS, 0);
                    EXPECT_TRUE(grass || shows(x, 8 * r, FLOWER, 0)) << x << "," << 8 * r;
                    flowers += !grass;
                }
            }
        EXPECT_EQ(flowers > 0, k.varied) << flowers;
    }
}

TEST_F(WorldMapTest, PeriodicRowsContinueWithTheirRepeatUnit)
{
    // Columns 0..3 repeat every two cells; 4..7 differ. A row with no grass
    // tile among its first 16 cells repeats its last eight; on a path it
    // repeats only the period; with grass seven cells in, the six before it.
    struct Case {
        const char* name;
        int pal;
        int grass_at;
        int unit;
    };
    const Case cases[] = {
        {"no grass within 16", 1, -1, 8},
        {"path at the edge", 3, -1, 2},
        {"grass seven cells in", 1, 7, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        reset();
        const int a = FIRST_BUSY + 1, b = FIRST_BUSY + 2;
        const int tiles[16] = {a, b, a, b, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
        for (int r : {16, 17}) {
            for (int c = 0; c < 16; ++c)
                set_cell(c, r, tiles[c], k.pal);
            if (k.grass_at >= 0)
                set_cell(k.grass_at, r, GRASS, k.pal);
        }
        ASSERT_TRUE(render_world_map());
        for (int i = 0; i < 11; ++i) {
            const int c = k.unit - 1 - i % k.unit;
            const int tile = c == k.grass_at ? GRASS : tiles[c];
            EXPECT_TRUE(shows(left_column_x(i), 8 * 16, tile, k.pal)) << "side column " << i;
            EXPECT_TRUE(shows(left_column_x(i), 8 * 17, tile, k.pal)) << "side column " << i;
        }
        // The picture's own rows are untouched by the continuation, and the
        // grass rows beside them stay grass.
        EXPECT_TRUE(shows(left_column_x(0), 8 * 15, GRASS, 0));
    }
}

TEST_F(WorldMapTest, RowsEndingInSceneryAreMirroredOutwards)
{
    // A 4-wide object at the right edge, not periodic: its cells are mirrored.
    for (int c = 28; c < 32; ++c)
        for (int r : {16, 17})
            set_cell(c, r, FIRST_BUSY + 40 + c - 28, 2);
    ASSERT_TRUE(render_world_map());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(shows(right_column_x(i), 128, FIRST_BUSY + 40 + 3 - i, 2, true)) << i;
    EXPECT_TRUE(shows(right_column_x(4), 128, GRASS, 0));
}

TEST_F(WorldMapTest, RoadsAndBuildingsCutByTheEdgeRunOnAcrossTheSide)
{
    // On the first map and on later ones: a road without a period of its own
    // runs on to the side's outer edge; a building twelve cells wide is
    // completed as its mirror, not cut off eight cells out.
    for (const int level : {0, 1}) {
        SCOPED_TRACE(level);
        reset();
        cart->ram[0x077A] = uint8_t(level);
        for (int r : {12, 13})
            for (int c = 0; c < 8; ++c)
                set_cell(c, r, FIRST_BUSY + 60 + c, 3); // no period within 8
        for (int r : {20, 21})
            for (int c = 0; c < 12; ++c)
                set_cell(c, r, FIRST_BUSY + 80 + c, 1);
        ASSERT_TRUE(render_world_map());
        for (int i = 0; i < 11; ++i) {
            EXPECT_TRUE(shows(left_column_x(i), 8 * 12, FIRST_BUSY + 60, 3)) << "road, side column " << i;
            EXPECT_TRUE(shows(left_column_x(i), 8 * 21, FIRST_BUSY + 80 + i, 1, true)) << "building, side column " << i;
        }
    }
}

TEST_F(WorldMapTest, ScatteredSceneryNeverCoversABuildingTheSideCompleted)
{
    // Blobs to scatter over both sides, and at either edge a building whose
    // rows reach from row 11 to row 28: its mirrored cells stay as mirrored.
    for (int b = 0; b < 4; ++b)
        fill(10 + 4 * b, 14, 2, 2, FIRST_BUSY + 10 + b, 2);
    for (int r = 11; r < 29; ++r)
        for (int d = 0; d < 8; ++d) {
            set_cell(d, r, FIRST_BUSY + 100 + d, 1);
            set_cell(31 - d, r, FIRST_BUSY + 110 + d, 1);
        }
    ASSERT_TRUE(render_world_map());
    for (int r = 12; r < 28; ++r)
        for (int i = 0; i < 8; ++i) {
            EXPECT_TRUE(shows(left_column_x(i), 8 * r, FIRST_BUSY + 100 + i, 1, true)) << "left " << i << ", row " << r;
            EXPECT_TRUE(shows(right_column_x(i), 8 * r, FIRST_BUSY + 110 + i, 1, true)) << "right " << i << ", row " << r;
        }
}

TEST_F(WorldMapTest, LevelZeroMapCoversSmallSceneryAtTheEdgeWithGrass)
{
    cart->ram[0x077A] = 0;
    fill(8, 14, 4, 4, FIRST_BUSY + 3, 1); // a blob, needed for edge objects at all
    fill(0, 20, 2, 2, FIRST_BUSY + 5, 2);  // small, at the edge
    ASSERT_TRUE(render_world_map());
    EXPECT_TRUE(shows(CENTRE + 0, 160, GRASS, 0));
    EXPECT_TRUE(shows(CENTRE + 8, 168, GRASS, 0));
}

TEST_F(WorldMapTest, WideRegionsAtTheEdgeRepeatAcrossTheSide)
{
    // A region six cells wide at the left edge whose last row leaves the edge
    // cell to grass: repeated from its far column inwards across the side.
    for (int c = 0; c < 6; ++c)
        for (int r : {20, 21, 22})
            if (r < 22 || c >= 2)
                set_cell(c, r, FIRST_BUSY + 50 + c, 2);
    ASSERT_TRUE(render_world_map());
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(shows(left_column_x(i), 160, FIRST_BUSY + 50 + 5 - i % 6, 2)) << i;
}

TEST_F(WorldMapTest, DebugDumpsClassifyCellsAndListCandidates)
{
    set_cell(2, 12, FLOWER, 0);
    set_cell(4, 12, STONE, 0);
    fill(8, 12, 2, 2, GRASS, 3);
    fill(12, 12, 2, 2, FIRST_BUSY, 2);
    env_switches.map_cells_debug = true;
    const std::string err = analyse();
    EXPECT_NE(err.find("12 ..g.X...PP..XX" + std::string(18, '.') + "\n"), std::string::npos) << err;
    EXPECT_NE(err.find(" cand 12,12 2x2 ok=1\n"), std::string::npos) << err;
    EXPECT_NE(err.find("grass=01 pal=0 count="), std::string::npos) << err;
    EXPECT_NE(err.find(" blob 0 at 12,12 size 2x2\n"), std::string::npos) << err;
    EXPECT_NE(err.find("010 010 020 010 030 010 010 010 013 013 010 010 082 082 010 "), std::string::npos) << err;
    // Cell classes, the candidate, the summary, the blob, the cell dump.
    EXPECT_EQ(count_of(err, "\n"), 20 + 1 + 1 + 1 + 20) << err;
}

TEST_F(WorldMapTest, BorderLineIsCopiedToThePicturesLeftEdgeAboveTheFramesCorner)
{
    // Column 20 of the picture: a white line between black neighbours in rows
    // 0..39, on grey. A row of alternating white and black at both ends of the
    // border, row 35, marks the frame's corner: the line is copied down to two
    // rows above it.
    enum : uint8_t { GREY = 0x10, BLACK = 0x0F, WHITE = 0x30 };
    for (const bool corner : {true, false}) {
        SCOPED_TRACE(corner);
        reset();
        current_palette[GREY] = 0x808080;
        current_palette[BLACK] = 0x000000;
        current_palette[WHITE] = 0xFFFFFF;
        std::memset(cart->index_frame, GREY, sizeof cart->index_frame);
        for (int y = 0; y < 40; ++y) {
            cart->index_frame[y * 256 + 19] = BLACK;
            cart->index_frame[y * 256 + 20] = WHITE;
            cart->index_frame[y * 256 + 21] = BLACK;
        }
        if (corner)
            for (int i = 0; i < 6; ++i)
                cart->index_frame[35 * 256 + i] = cart->index_frame[35 * 256 + 14 + i] = i % 2 ? BLACK : WHITE;
        ASSERT_TRUE(render_world_map());
        for (int y : {0, 10, 32}) {
            EXPECT_EQ(at(CENTRE + 0, y), corner ? 0x000000u : 0x808080u) << y;
            EXPECT_EQ(at(CENTRE + 1, y), corner ? 0xFFFFFFu : 0x808080u) << y;
            EXPECT_EQ(at(CENTRE + 2, y), corner ? 0x000000u : 0x808080u) << y;
        }
        EXPECT_EQ(at(CENTRE + 1, 33), 0x808080u) << "the copy ends three rows above the corner";
        EXPECT_EQ(at(CENTRE + 20, 10), 0xFFFFFFu) << "the picture itself is pasted unchanged";
    }
}

} // namespace
