/*
 * Exercises the effects drawn over a finished wide picture: heat shimmer, twinkling stars, clouds
 * and the slider overlay of level $5C. The tests paint a simple frame, set the frame counter, view
 * or slider tracker that drives an effect, run it and inspect the pixels it leaves. The effects
 * change the global wide_frame in place, so the frame is repainted before each step of a sequence;
 * otherwise the changes of one step would count as picture content in the next. TearDown puts the
 * slider tracker back and resets the view and the shimmer list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "present/palette.h"
#include "render/background.h"
#include "render/extras.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"
#include "tests/support/saved_render_state.h"
#include "tests/support/test_cart.h"

namespace {

constexpr uint32_t BLACK = 0x000000;
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint8_t BACKDROP_INDEX = 0x0F;

struct ExtrasTest : ::testing::Test {
    SavedRenderState saved;
    // Two CHR banks of 8 KiB make up the 16 KiB that the slider tests fill with opaque tiles.
    TestCart cart{RomSpec{.chr_banks = 2}};
    // Copied while the fixture is constructed, before SetUp or a test can change the tracker.
    SliderTracker saved_tracker = machine.knowledge.slider_tracker;
    std::vector<uint32_t> sprite_free = std::vector<uint32_t>(FRAME_WIDTH * FRAME_HEIGHT); // what the slider paints out from

    void SetUp() override
    {
        ASSERT_TRUE(cart.boot());
        console = cart.get();
        for (int i = 0; i < 64; ++i)
            current_palette[i] = 0x400000 + uint32_t(i);
        cart->ram[0x0323] = BACKDROP_INDEX; // the backdrop, through the game's palette buffer
        set_backdrop(BLACK);
        wide_view = WideView{};
        clear_shimmer_list();
        set_width(432);
        fill(BLACK);
    }
    void TearDown() override
    {
        machine.knowledge.slider_tracker = saved_tracker;
        wide_view = WideView{};
        clear_shimmer_list();
    }

    // The backdrop is looked up in two steps, RAM $0323 to index $0F to current_palette, so
    // replacing the last one is enough to change it.
    void set_backdrop(uint32_t colour) { current_palette[BACKDROP_INDEX] = colour; }
    // The two widths must change together. Pixels are packed at wide_frame.width, which at() and
    // fill() use as their stride, so the frame needs filling again after a change.
    void set_width(int width)
    {
        settings.picture_width = width;
        wide_frame.width = width;
    }
    void fill(uint32_t colour) { std::fill(wide_frame.pixels, wide_frame.pixels + wide_frame.width * 240, colour); }
    uint32_t& at(int x, int y) { return wide_frame.pixels[y * wide_frame.width + x]; }
    // The pixels within 12 of (x, y) that lie in the frame: a star and its glints.
    std::vector<uint32_t> around(int x, int y)
    {
        std::vector<uint32_t> pixels;
        for (int py = std::max(y - 12, 0); py <= std::min(y + 12, 239); ++py)
            for (int px = std::max(x - 12, 0); px <= std::min(x + 12, wide_frame.width - 1); ++px)
                pixels.push_back(at(px, py));
        return pixels;
    }
    void rect(int x0, int y0, int w, int h, uint32_t colour)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                at(x, y) = colour;
    }
};

TEST_F(ExtrasTest, ShimmerShiftsWholeMetatileRowsByAtMostOnePixel)
{
    // Every pixel its own colour, so a shift shows as an exact offset.
    const auto original = [](int x, int y) { return uint32_t(0x010000 + y * 1024 + x + 1); };
    // The outer two positions put the metatile against a frame edge, where a shift brings in a
    // column from outside. That column is expected as 0, a value original() never gives.
    for (int x0 : {0, 200, 432 - 16}) {
        bool seen[3] = {};
        for (uint32_t counter = 0; counter < 40; ++counter) {
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 432; ++x)
                    at(x, y) = original(x, y);
            machine.knowledge.frame_counter = counter;
            wide_view.view_y = int(counter) * 7;
            clear_shimmer_list();
            shimmer_list.x[0] = x0;
            shimmer_list.y[0] = 100;
            shimmer_list.count = 1;
            heat_shimmer();
            for (int y = 0; y < 240; ++y) {
                const bool inside = y >= 100 && y < 116;
                // One offset for the whole row: compare against each candidate.
                int offset = 99;
                // Offset o means the pixel at x came from x - o, so 1 is a move to the right. With
                // x0 0 and offset 1, column 0 comes from column -1 and must be 0. As no two
                // original pixels are equal, only one candidate can fit a row.
                for (int o = -1; o <= 1 && offset == 99; ++o) {
                    bool match = true;
                    for (int x = x0; x < x0 + 16 && match; ++x) {
                        const int from = x - o;
                        const uint32_t expected = from < 0 || from >= 432 ? 0 : original(from, y);
                        match = at(x, y) == expected;
                    }
                    if (match)
                        offset = o;
                }
                ASSERT_NE(offset, 99) << "row " << y << " at x " << x0 << " moved by more than one pixel";
                if (!inside) {
                    ASSERT_EQ(offset, 0) << "row " << y << " lies outside the metatile";
                }
                // Only rows of the metatile count, so the untouched rows around it cannot stand in
                // for a moment of rest.
                seen[offset + 1] = seen[offset + 1] || inside;
                for (int x = 0; x < 432; ++x) {
                    if (x < x0 || x >= x0 + 16) {
                        ASSERT_EQ(at(x, y), original(x, y)) << "outside the metatile: " << x << "," << y;
                    }
                }
            }
        }
        EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "both directions and rest occur at x " << x0;
    }
}

TEST_F(ExtrasTest, StarBoxLimitsDecideWhatTwinkles)
{
    struct Case {
        const char* name;
        int x, y, w, h;
        bool twinkles;
    };
    const int W = 256; // the narrowest frame keeps the many searches quick
    set_width(W);
    // The limits follow from position plus size. From y 219 a height of 3 covers rows 219 to 221
    // and twinkles, while 4 reaches row 222 and does not. With W 256 the column cases start at
    // 251, so a width of 3 ends at 253, which is W - 3, and a width of 4 at 254. The last case is
    // small enough but has its first pixel on row 220, where no star is picked up.
    const Case cases[] = {
        {"single pixel", 100, 50, 1, 1, true},
        {"7 wide", 100, 50, 7, 2, true},
        {"8 wide is too large", 100, 50, 8, 2, false},
        {"7 high", 100, 50, 1, 7, true},
        {"8 high is too large", 100, 50, 1, 8, false},
        {"reaches row 221", 100, 219, 2, 3, true},
        {"reaches row 222", 100, 219, 2, 4, false},
        {"reaches column W - 3", W - 5, 50, 3, 1, true},
        {"reaches column W - 2", W - 5, 50, 4, 1, false},
        {"seeded on row 220 is not searched", 100, 220, 1, 1, false},
    };
    // A star's first pixel over 320 frames, two periods at least, one letter a
    // frame: p untouched, d halfway to the backdrop, s white with glints.
    const std::string one_twinkle = "p" + std::string(14, 'd') + std::string(6, 's') + "p";
    for (const Case& k : cases) {
        std::string history;
        for (uint32_t counter = 0; counter < 320; ++counter) {
            fill(BLACK);
            rect(k.x, k.y, k.w, k.h, WHITE);
            const std::vector<uint32_t> before = around(k.x, k.y);
            machine.knowledge.frame_counter = counter;
            star_twinkle();
            const uint32_t p = at(k.x, k.y);
            // White alone is ambiguous, since a sparkling star is white too; the surroundings tell
            // an untouched star from one with glints. A dimmed star is white averaged with the
            // black backdrop, 255 / 2 = 127 or 0x7F in each channel.
            history += p == WHITE && around(k.x, k.y) == before ? 'p' : p == 0x7F7F7F ? 'd' : 's';
        }
        if (k.twinkles) {
            // The p at both ends makes the lengths exact: 14 dimmed frames, then 6 sparkling ones.
            // A twinkle cut off by frame 0 does not match, which is why the history spans more
            // than one period.
            EXPECT_NE(history.find(one_twinkle), std::string::npos) << k.name << ": " << history;
        } else {
            EXPECT_EQ(history, std::string(320, 'p')) << k.name;
        }
    }
}

TEST_F(ExtrasTest, SparkleWhitensTheStarAndSetsFourGlintsOnOpenSky)
{
    const uint32_t sky = 0x102040;
    set_backdrop(sky);
    // The mask removes the bits that the shift carries into the neighbouring channel. The sky
    // halves to 0x081020 and the glint becomes 0x878F9F, about midway between sky and white.
    const uint32_t glint = ((sky >> 1) & 0x7F7F7F) + 0x7F7F7F;
    int sparkles = 0;
    for (uint32_t counter = 0; counter < 160; ++counter) {
        fill(sky);
        rect(100, 50, 3, 1, 0xC0C0C0); // 3 wide: glints 3 pixels from the centre (101, 50)
        machine.knowledge.frame_counter = counter;
        star_twinkle();
        // The star is painted grey, so white here means a sparkle; untouched and dimmed frames are
        // skipped.
        if (at(101, 50) != WHITE)
            continue;
        ++sparkles;
        EXPECT_EQ(at(100, 50), WHITE);
        EXPECT_EQ(at(102, 50), WHITE);
        // The glint left of the star is already behind the search; the others
        // may be taken for stars of their own later in the same search.
        EXPECT_EQ(at(98, 50), glint);
        EXPECT_EQ(at(101, 47), glint);
        EXPECT_NE(at(104, 50), sky);
        EXPECT_NE(at(101, 53), sky);
        EXPECT_EQ(at(99, 50), sky);
    }
    // 160 frames cover at least one full period, and each period has 6 sparkling frames.
    EXPECT_GE(sparkles, 6);
}

// Column 150 in a view at 0 and column 110 in a view at 40 are both world column 150, so the two
// must agree on each frame. A rhythm tied to screen columns would jump whenever the view scrolled.
TEST_F(ExtrasTest, StarsKeepTheirRhythmInWorldCoordinates)
{
    // The same star seen through two views: its pixel follows the world position.
    std::vector<uint32_t> first, second;
    for (uint32_t counter = 0; counter < 160; ++counter) {
        machine.knowledge.frame_counter = counter;
        fill(BLACK);
        wide_view.view_x = 0;
        at(150, 60) = WHITE;
        star_twinkle();
        first.push_back(at(150, 60));
        fill(BLACK);
        wide_view.view_x = 40;
        at(110, 60) = WHITE;
        star_twinkle();
        second.push_back(at(110, 60));
    }
    EXPECT_EQ(first, second);
}

TEST_F(ExtrasTest, ALightBackdropDisablesTheStarSearch)
{
    // Luma 3 R + 6 G + B: 700 still searches, 701 does not.
    struct Case {
        uint32_t backdrop;
        bool searched;
    };
    // Green 0x74 is 116 and adds 6 x 116 = 696, so a blue of 4 or 5 lands on 700 or 701.
    const Case cases[] = {{0x007404, true}, {0x007405, false}};
    for (const Case& k : cases) {
        ASSERT_EQ(luma(k.backdrop), k.searched ? 700 : 701);
        set_backdrop(k.backdrop);
        bool changed = false;
        for (uint32_t counter = 0; counter < 160; ++counter) {
            fill(k.backdrop);
            at(100, 50) = WHITE;
            machine.knowledge.frame_counter = counter;
            star_twinkle();
            // A sparkling star is still white at this pixel, so it is the dimmed frames that show
            // up as a change.
            changed = changed || at(100, 50) != WHITE;
        }
        EXPECT_EQ(changed, k.searched) << std::hex << k.backdrop;
    }
}

TEST_F(ExtrasTest, CloudsDriftRightAndCloudThreeWrapsAfter512Positions)
{
    // Cloud 3 (rows 176..188) moves a quarter pixel per frame over W + 2 x 40 = 512 positions.
    const auto cloud_three = [&](uint32_t counter) {
        machine.knowledge.frame_counter = counter;
        fill(BLACK);
        draw_clouds();
        std::vector<uint32_t> rows(wide_frame.pixels + 176 * 432, wide_frame.pixels + 189 * 432);
        return rows;
    };
    // The rows start at column 0, so i % 432 is the column. If no cloud pixel is visible the
    // result is 432.
    const auto leftmost = [](const std::vector<uint32_t>& rows) {
        int left = 432;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] != BLACK)
                left = std::min(left, int(i % 432));
        return left;
    };
    // 512 positions at 4 frames each make a cycle of 2048 frames. The comparison at half that
    // distance rules out a cycle of 1024.
    EXPECT_EQ(cloud_three(100), cloud_three(100 + 512 * 4));
    EXPECT_NE(cloud_three(100), cloud_three(100 + 256 * 4));
    EXPECT_EQ(leftmost(cloud_three(104)), leftmost(cloud_three(100)) + 1) << "a pixel further right 4 frames later";
    // Early in a new cycle it comes in over the left edge, cut off there.
    const auto shown = [](const std::vector<uint32_t>& rows) {
        return std::count_if(rows.begin(), rows.end(), [](uint32_t p) { return p != BLACK; });
    };
    // This is 192 positions, or frame 768. A leftmost column of 0 could also be a whole cloud
    // touching the edge, so the smaller pixel count below confirms that part of it is cut off.
    const std::vector<uint32_t> wrapped = cloud_three(uint32_t(512 - 330 + 10) * 4);
    EXPECT_EQ(leftmost(wrapped), 0);
    EXPECT_LT(shown(wrapped), shown(cloud_three(100)));
    // Over black the cloud's core is 60 % of white (blue) and of its shade (red, green).
    const std::vector<uint32_t> rows = cloud_three(100);
    // 60 % of 255 is 153, or 0x99, and the shade gives 0x81 at that strength. The darker pair,
    // 0x59 and 0x4B, is the same two colours at about 35 %.
    for (uint32_t p : rows) {
        if (p != BLACK) {
            EXPECT_TRUE(p == 0x595959 || p == 0x999999 || p == 0x4B4B59 || p == 0x818199) << std::hex << p;
        }
    }
}

// slider_x counts in the game picture's own columns, which start centre_offset(width) into the
// wide frame. With width 432 that is 88, so a tile at slider_x 248 + 2 appears at column 338.
struct SliderCase {
    const char* name;
    int width, level, slider_x;
    bool following;
    int frame_count;
    bool drawn;
};

TEST_F(ExtrasTest, SliderOverlayLeavesTheTilesThePictureShows)
{
    // Every sprite tile opaque in sprite palette 0 colour 1.
    std::memset(cart.image.data() + chr_at(cart.spec, 0), 0xFF, 16384);
    // With both bit planes at 0xFF each tile pixel has value 3, which in the first sprite palette
    // is entry 16 + 3 = 19.
    cart->palette[19] = 0x21;
    const uint32_t tile_colour = current_palette[0x21];
    cart->sprite_table = 0x1000;
    const SliderCase cases[] = {
        {"shape at x 100 is in the picture", 432, 0x5C, 98, true, 100, false},
        {"shape at x 250 is beside it", 432, 0x5C, 248, true, 100, true},
        {"not following: drawn", 432, 0x5C, 98, false, 100, true},
        {"other level", 432, 0x5B, 248, true, 100, false},
        {"4:3 has no side band", 256, 0x5C, 248, true, 100, false},
        {"off the left edge: in the left band", 432, 0x5C, -60, true, 100, true},
    };
    for (const SliderCase& k : cases) {
        set_width(k.width);
        fill(BLACK);
        wide_view.palette_from_ppu = true;
        cart->ram[0x077A] = uint8_t(k.level);
        machine.knowledge.slider_tracker = SliderTracker{};
        machine.knowledge.slider_tracker.slider_x = k.slider_x;
        machine.knowledge.slider_tracker.following = k.following;
        machine.knowledge.slider_tracker.slide_frame_count = k.frame_count;
        level_5c_overlay(centre_offset(k.width), PictureColours{sprite_free.data()});
        // The black frame has no other source of the tile colour 0x400021, so one such pixel
        // proves that the overlay drew.
        const long drawn = std::count(wide_frame.pixels, wide_frame.pixels + k.width * 240, tile_colour);
        EXPECT_EQ(drawn > 0, k.drawn) << k.name;
        if (k.drawn && k.slider_x == 248) {
            // Row 3 starts with a tile at slider x + 2; row 0 with one three tiles further.
            EXPECT_EQ(at(88 + 250, 153), tile_colour);
            EXPECT_EQ(at(88 + 250, 129), BLACK);
            EXPECT_EQ(at(88 + 250 + 24, 129), tile_colour);
        }
    }
}

// While sliding in, the shape is drawn to the right of the slider's own position by a push that
// shrinks from 102 pixels to 0 over 88 frames.
TEST_F(ExtrasTest, SlidingInPushesTheShapeOutAndPaintsOutTheGamesCopy)
{
    std::memset(cart.image.data() + chr_at(cart.spec, 0), 0xFF, 16384);
    cart->palette[19] = 0x21;
    const uint32_t tile_colour = current_palette[0x21];
    cart->ram[0x077A] = 0x5C;
    wide_view.palette_from_ppu = true;
    // Green differs from both the black fill and the tile colour, so painted-out pixels can be
    // recognised.
    std::fill(sprite_free.begin(), sprite_free.end(), 0x00AA00u);
    // The slide started at x 240 and moves two pixels a frame.
    const auto leftmost_tile = [&](int frame_count) {
        fill(BLACK);
        machine.knowledge.slider_tracker = SliderTracker{};
        // After 44 frames the slider is at 240 - 88 = 152, after 88 frames at 64.
        machine.knowledge.slider_tracker.slider_x = 240 - 2 * frame_count;
        machine.knowledge.slider_tracker.slide_start_x = 240;
        machine.knowledge.slider_tracker.following = true;
        machine.knowledge.slider_tracker.slide_frame_count = frame_count;
        level_5c_overlay(88, PictureColours{sprite_free.data()});
        for (int x = 0; x < 432; ++x)
            if (at(x, 153) == tile_colour)
                return x;
        return -1;
    };
    EXPECT_EQ(leftmost_tile(88), -1) << "settled and following: the picture shows it";
    // W - (start + centre) - 2 = 102 pixels at first, easing out: 102 x (1 - 44/88)^2 = 25.5.
    EXPECT_EQ(leftmost_tile(44), 88 + 152 + 26 + 2);
    // These two checks read the frame left by leftmost_tile(44), so they must come before the next
    // call, which repaints it.
    EXPECT_EQ(at(88 + 8, 129), 0x00AA00u) << "the picture's rows 129..160 come from the sprite-free copy";
    EXPECT_EQ(at(88 + 8, 161), BLACK);
    // With the full push, the first tile of this row would start at 88 + 240 + 102 + 2 = 432, one
    // past the last column.
    EXPECT_EQ(leftmost_tile(0), -1) << "at the start the whole shape lies beyond the right edge";
}

} // namespace
