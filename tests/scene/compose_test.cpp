/*
 * Renders wide frames on a console loaded from a generated ROM and compares the resulting pixels
 * and view fields with worked values. A test writes map size, camera and mode bytes into console
 * RAM and palette indices into index_frame, runs render_wide_frame or darkness_fallback, then
 * reads the globals wide_frame and wide_view. Because those globals, the palette and the settings
 * outlive a single render, the table-driven cases call reset() before setting anything up. Some
 * tests render twice without a reset, since what carries over between frames is what they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/process_state.h"
#include "frontend/state/settings.h"
#include "present/palette.h"
#include "game/frame_runner.h"
#include "game/machine.h"
#include "render/picture_hold.h"
#include "render/wide_frame.h"
#include "render/wide_view.h"
#include "scene/compose.h"
#include "tests/support/rom_builder.h"
#include "tests/support/saved_render_state.h"

namespace {

// No palette entry set by reset() has this value and it is not black, so a pixel still holding it
// was not written by the code under test.
constexpr uint32_t MARK = 0x123456;
constexpr uint8_t DARK = 1;   // luma 3: dark, yet told apart from black
constexpr uint8_t BRIGHT = 2; // white
constexpr uint32_t DARK_COLOUR = 0x000003;

// Member order matters: `saved` is built first and destroyed last, and `spec` must precede
// `image`, whose initialiser reads it. The ROM bytes stay alive until after TearDown has destroyed
// the console.
struct ComposeTest : ::testing::Test {
    SavedRenderState saved;
    RomSpec spec;
    std::vector<uint8_t> image = build_rom(spec);
    Console* c = nullptr;

    void SetUp() override
    {
        c = create();
        ASSERT_TRUE(c);
        ASSERT_TRUE(load(c, image.data(), image.size()));
        console = c;
        reset();
    }
    // A fresh frame and renderer state on zeroed game RAM, for each case of a table.
    void reset()
    {
        std::memset(c->ram, 0, sizeof c->ram);
        // A palette where every index has its own bright colour, except the two marked ones.
        for (int i = 0; i < 64; ++i)
            current_palette[i] = 0x808080 + uint32_t(i);
        // These two overrides must follow the loop, which fills all 64 entries.
        current_palette[DARK] = DARK_COLOUR;
        current_palette[BRIGHT] = 0xFFFFFF;
        settings.picture_width = 432;
        settings.extras = 1;
        // Drops the remembered camera and accepted y, which would otherwise leak from one case
        // into the next.
        wide_view = WideView{};
        wide_frame.width = 432;
        std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), MARK);
        // Index 40 is the bright colour 0x8080A8, so a frame is not taken for a dark one unless a
        // test darkens it.
        std::memset(c->index_frame, 40, sizeof c->index_frame);
    }
    void TearDown() override
    {
        destroy(c);
    }

    // Sizes are in 16-pixel metatiles, one byte each: width 40 means a map 640 pixels wide. After
    // reset() both are 0, which selects screen mode.
    void set_map(int width, int height)
    {
        c->ram[0x077B] = uint8_t(width);
        c->ram[0x077C] = uint8_t(height);
    }
    // Camera object at a pixel position (held in quarter pixels, 16-bit).
    void set_camera(int x, int y)
    {
        c->ram[0x0430] = 1;
        // Converting to unsigned wraps negative positions into 16-bit two's complement. x = 300
        // gives 1200 = 0x04B0, stored as 0x04 and 0xB0; y = -40 gives -160 = 0xFF60.
        const unsigned vx = unsigned(x * 4) & 0xFFFF, vy = unsigned(y * 4) & 0xFFFF;
        c->ram[0x0450] = uint8_t(vx >> 8);
        c->ram[0x0470] = uint8_t(vx);
        c->ram[0x0440] = uint8_t(vy >> 8);
        c->ram[0x0460] = uint8_t(vy);
    }
    // The setting and the frame must change together: at() uses wide_frame.width as its row
    // stride. Old pixels are not rearranged, so refill with MARK if the test relies on it.
    void set_width(int width)
    {
        settings.picture_width = width;
        wide_frame.width = width;
    }
    uint32_t at(int x, int y) const { return wide_frame.pixels[y * wide_frame.width + x]; }
    uint8_t& index(int x, int y) { return c->index_frame[y * 256 + x]; }
};

TEST_F(ComposeTest, LevelModeNeedsAScrollingMapAndNoWorldMap)
{
    struct Case {
        int world_map, map_width, map_height, width;
        bool level;
    };
    // Level mode starts at 17 x 15 metatiles. One column fewer (16, exactly 256 pixels) or one row
    // fewer (14) is refused, as is a large enough map while the world-map byte is set. The picture
    // width plays no part.
    const Case cases[] = {
        {0, 17, 15, 432, true},  {0, 17, 15, 256, true},   {0, 255, 255, 560, true}, {0, 16, 15, 432, false},
        {0, 17, 14, 432, false}, {1, 17, 15, 432, false}, {0, 0, 0, 384, false},
    };
    for (const Case& k : cases) {
        reset();
        c->ram[0x0090] = uint8_t(k.world_map);
        set_map(k.map_width, k.map_height);
        c->ram[0x0316] = 0x18;
        set_width(k.width);
        render_wide_frame(picture_choices(settings));
        EXPECT_EQ(wide_view.mode == RenderMode::level, k.level) << k.map_width << "x" << k.map_height << " W " << k.width;
        EXPECT_EQ(is_scrolling_level(), k.level);
        EXPECT_FALSE(wide_view.palette_from_ppu) << "the palette source is cleared before the frame ends";
        EXPECT_EQ(wide_frame.width, k.width);
    }
}

TEST_F(ComposeTest, ScreenModeShowsThePpuPictureCentred)
{
    // Values run from 8 to 55, avoiding DARK and BRIGHT, so the darkness fallback stays out of it.
    // Horizontal neighbours differ, so a picture shifted by one column would fail.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 256; ++x)
            index(x, y) = uint8_t(8 + (x * 7 + y) % 48);
    for (int width : {256, 384, 432, 560}) {
        set_width(width);
        std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), MARK);
        render_wide_frame(picture_choices(settings));
        ASSERT_EQ(wide_view.mode, RenderMode::screen);
        const int centre = (width - 256) / 2;
        // At 4:3 the picture fills the frame, its first eight columns included.
        const int first = width == 256 ? 0 : 8;
        for (int y = 0; y < 240; ++y)
            for (int x = first; x < 256; ++x)
                ASSERT_EQ(at(centre + x, y), current_palette[index(x, y)]) << "W " << width << " at " << x << "," << y;
    }
}

TEST_F(ComposeTest, PpuPixelColourMasksTheIndexToSixBits)
{
    // 0xC5 has both top bits set; masked with 0x3F it leaves 5.
    index(3, 4) = 0xC5;
    EXPECT_EQ(ppu_pixel_colour(3, 4), current_palette[5]);
}

TEST_F(ComposeTest, LevelViewFollowsTheCameraWithinTheMap)
{
    struct Case {
        int map_width, width, cam_x, view_x;
    };
    // Away from the edges the view starts half the extra width left of the camera: 200 - (432 -
    // 256) / 2 = 112. Camera 300 would give 212 and is held at 208; camera 50 would give -38 and
    // is held at 0. A map narrower than the picture is centred instead: (272 - 560) / 2 = -144.
    const Case cases[] = {
        {17, 560, 500, -144}, // 272-pixel map centred in 560
        {40, 432, 300, 208},  // clamped to the right edge (640 - 432)
        {40, 432, 50, 0},     // clamped to the left edge
        {40, 432, 200, 112},  // centred on the camera
        {40, 256, 200, 200},
        {40, 384, 100, 36},
        {17, 256, 100, 16}, // span 16
    };
    for (const Case& k : cases) {
        reset();
        set_map(k.map_width, 20);
        set_width(k.width);
        set_camera(k.cam_x, 50);
        render_wide_frame(picture_choices(settings));
        EXPECT_EQ(wide_view.view_x, k.view_x) << "map " << k.map_width << " W " << k.width << " cam " << k.cam_x;
        EXPECT_EQ(wide_view.cam_x, k.cam_x);
        EXPECT_EQ(wide_view.view_y, 50);
    }
}

TEST_F(ComposeTest, CameraPositionFromTheCameraObject)
{
    struct Case {
        uint8_t x_hi, x_lo, y_hi, y_lo, x_offset, y_offset, flags;
        int cam_x, cam_y;
    };
    // High and low byte form a signed 16-bit value that is divided by 4, then reduced by the
    // offset. 0x0400 gives 256 and 0x0102 gives 64; with offset 6 and flag 2, x becomes 256 - 6 -
    // 256 = -6. 0xFFF0 is -16, hence -4.
    const Case cases[] = {
        {0x04, 0x00, 0x01, 0x02, 0, 0, 0, 256, 64},   // quarter pixels, the division truncating
        {0x04, 0x00, 0x01, 0x02, 6, 4, 0, 250, 60},   // offsets subtracted
        {0x04, 0x00, 0x01, 0x02, 6, 4, 2, -6, 60},    // x one screen further left
        {0x04, 0x00, 0x01, 0x02, 0, 0, 1, 256, -192}, // y one screen further up
        {0xFF, 0xF0, 0xFF, 0x60, 0, 0, 0, -4, -40},   // signed positions
        {0x7F, 0xFC, 0x00, 0x00, 0, 0, 0, 8191, 0},
    };
    for (const Case& k : cases) {
        reset();
        set_map(40, 20);
        c->ram[0x0430] = 1;
        c->ram[0x0450] = k.x_hi;
        c->ram[0x0470] = k.x_lo;
        c->ram[0x0440] = k.y_hi;
        c->ram[0x0460] = k.y_lo;
        c->ram[0x05B4] = k.x_offset;
        c->ram[0x05C4] = k.y_offset;
        c->ram[0x0594] = k.flags;
        render_wide_frame(picture_choices(settings));
        EXPECT_EQ(wide_view.cam_x, k.cam_x) << int(k.x_hi) << " " << int(k.x_lo);
        EXPECT_EQ(wide_view.cam_y, k.cam_y) << int(k.y_hi) << " " << int(k.y_lo);
    }
}

TEST_F(ComposeTest, CameraYOutsideTheMapKeepsTheLastAcceptedY)
{
    // Map 20 metatiles high: H = 320, accepted up to H - 192 = 128, clamped to H - 224 = 96.
    struct Case {
        int cam_y, view_y;
    };
    // Pairs straddle both limits: -32 and 128 are accepted and clamped to 0 and 96, while -33 and
    // 129 are refused, leaving the 50 of the frame before.
    const Case cases[] = {{-40, 50}, {-33, 50}, {-32, 0}, {-10, 0}, {80, 80}, {128, 96}, {129, 50}};
    for (const Case& k : cases) {
        reset();
        set_map(40, 20);
        // This first frame supplies the accepted y that a refused position falls back to.
        set_camera(300, 50);
        render_wide_frame(picture_choices(settings));
        ASSERT_EQ(wide_view.view_y, 50);
        set_camera(300, k.cam_y);
        render_wide_frame(picture_choices(settings));
        EXPECT_EQ(wide_view.view_y, k.view_y) << "camera y " << k.cam_y;
        // What is remembered is the clamped value: camera y 128 is stored as 96.
        EXPECT_EQ(wide_view.accepted_cam_y, k.view_y);
        EXPECT_EQ(wide_view.cam_y, k.cam_y) << "the camera memory keeps the raw position";
    }
}

TEST_F(ComposeTest, InactiveCameraKeepsTheView)
{
    set_map(40, 20);
    set_camera(300, 60);
    render_wide_frame(picture_choices(settings));
    EXPECT_EQ(wide_view.view_x, 208);
    EXPECT_EQ(wide_view.view_y, 60);

    c->ram[0x0430] = 0;
    // With the position bytes zeroed as well, code that ignored the active flag would move the
    // view to 0 and fail the checks below.
    c->ram[0x0450] = c->ram[0x0470] = c->ram[0x0440] = c->ram[0x0460] = 0;
    render_wide_frame(picture_choices(settings));
    EXPECT_EQ(wide_view.view_x, 208);
    EXPECT_EQ(wide_view.view_y, 60);
    EXPECT_EQ(wide_view.cam_x, 300);
    EXPECT_EQ(wide_view.cam_y, 60);

    // A narrower picture recomputes the view from the remembered camera.
    set_width(256);
    render_wide_frame(picture_choices(settings));
    // At width 256 the view equals the camera x, and 300 lies within the limit of 640 - 256 = 384.
    // Reusing the old view would have given 208.
    EXPECT_EQ(wide_view.view_x, 300);
}

TEST_F(ComposeTest, LevelModeBlacksTheBottomSixteenRows)
{
    set_map(40, 20);
    set_camera(300, 60);
    set_width(560);
    render_wide_frame(picture_choices(settings));
    for (int y = 224; y < 240; ++y)
        for (int x = 0; x < 560; ++x)
            ASSERT_EQ(at(x, y), 0u) << x << "," << y;
}

TEST_F(ComposeTest, BlackLevelScreenShowsThePpuPictureCentredWithoutItsFirstColumns)
{
    // Every sample is dark, so the level drawing is replaced by the console picture, starting at
    // (560 - 256) / 2 = 152.
    std::memset(c->index_frame, DARK, sizeof c->index_frame);
    set_map(40, 20);
    set_camera(300, 60);
    set_width(560);
    render_wide_frame(picture_choices(settings));
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 560; ++x) {
            const bool picture = x >= 152 + 8 && x < 152 + 256;
            ASSERT_EQ(at(x, y), picture ? DARK_COLOUR : 0u) << x << "," << y;
        }
}

TEST_F(ComposeTest, DarknessThresholdsOfLevelAndOtherFrames)
{
    struct Case {
        bool level_frame;
        int bright_samples;
        bool black_out;
    };
    // 14,880 samples; level frames black out from 14,732 dark, others from 14,434.
    const Case cases[] = {{true, 148, true}, {true, 149, false}, {false, 446, true}, {false, 447, false}};
    for (const Case& k : cases) {
        reset();
        c->ram[0x077A] = 0x10;
        std::memset(c->index_frame, DARK, sizeof c->index_frame);
        // Walks the sampling grid itself, so each write turns exactly one sample bright. Column 9
        // is not sampled and stays DARK, which the check at centre + 9 relies on.
        for (int n = 0; n < k.bright_samples; ++n)
            index(8 + 2 * (n % 124), 2 * (n / 124)) = BRIGHT;
        darkness_fallback(k.level_frame);
        const int centre = 88;
        if (k.black_out) {
            EXPECT_EQ(at(0, 0), 0u);
            EXPECT_EQ(at(centre + 7, 0), 0u);
            EXPECT_EQ(at(centre + 8, 0), 0xFFFFFFu);
            EXPECT_EQ(at(centre + 9, 0), DARK_COLOUR);
            EXPECT_EQ(at(431, 239), 0u);
        } else {
            // Only row 0 is inspected, because its 124 samples are all bright here. On a non-level
            // frame, wholly dark rows further down may still lose their side bands.
            EXPECT_EQ(at(0, 0), MARK) << k.bright_samples;
            EXPECT_EQ(at(centre + 8, 0), MARK) << k.bright_samples;
        }
    }
}

TEST_F(ComposeTest, DarkRowsLoseTheirSideBandsOnOtherFrames)
{
    struct Case {
        int level, width;
        bool level_frame, blacked;
    };
    const Case cases[] = {
        {0x10, 432, false, true}, {0x10, 560, false, true},  {0x54, 432, false, false},
        {0x5C, 432, false, false}, {0x10, 256, false, false}, {0x10, 432, true, false},
    };
    for (const Case& k : cases) {
        reset();
        c->ram[0x077A] = uint8_t(k.level);
        set_width(k.width);
        std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), MARK);
        // A hundred dark rows give at most 50 x 124 = 6,200 dark samples, far below the
        // whole-frame threshold, so only the per-row rule can act.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 256; ++x)
                index(x, y) = DARK;
        index(9, 50) = BRIGHT;  // between the samples: row 50 still counts as dark
        index(254, 60) = BRIGHT; // the last sample: row 60 is not dark
        darkness_fallback(k.level_frame);

        const int centre = (k.width - 256) / 2;
        const uint32_t side = k.blacked ? 0u : MARK;
        // The left band includes the picture's first eight columns, hence centre + 8; the right
        // band begins directly after the picture.
        for (int x = 0; x < centre + 8; ++x)
            ASSERT_EQ(at(x, 50), side) << "level " << k.level << " W " << k.width << " x " << x;
        for (int x = centre + 256; x < k.width; ++x)
            ASSERT_EQ(at(x, 50), side) << "level " << k.level << " W " << k.width << " x " << x;
        EXPECT_EQ(at(centre + 8, 50), MARK) << "the picture part of a row is left alone";
        EXPECT_EQ(at(0, 60), MARK);
        // Row 150 keeps index 40 from reset() and is bright, so its sides must survive.
        EXPECT_EQ(at(0, 150), MARK);
    }
}

// A held picture is the one composed, whatever was drawn over the frame
// after it (the menu, a toast, a marker) and whether or not anything was.
TEST_F(ComposeTest, HeldPictureLeavesOutWhatWasDrawnOverIt)
{
    for (const bool drawn_over : {false, true}) {
        reset();
        // reset() does not drop the held picture, so without this call the second pass could start
        // with the one from the first.
        forget_wide_picture();
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 256; ++x)
                index(x, y) = uint8_t(0x20 + (x / 16 + y / 8) % 24);
        c->show_bg = true;
        render_wide_frame(picture_choices(settings));
        // A copy is needed because the drawing and the second render both write to
        // wide_frame.pixels.
        const std::vector<uint32_t> composed(wide_frame.pixels, wide_frame.pixels + 432 * 240);
        if (drawn_over)
            fill_rect(0, 0, 432, 240, MARK);
        // The next game frame: the same console picture with rendering off.
        ++machine.knowledge.frame_counter;
        c->show_bg = c->show_sprites = false;
        render_wide_frame(picture_choices(settings));
        // Both passes expect the identical composed pixels; index_frame was not touched between
        // the two renders.
        EXPECT_TRUE(std::equal(composed.begin(), composed.end(), wide_frame.pixels)) << "drawn over " << drawn_over;
    }
}

} // namespace
