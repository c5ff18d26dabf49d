#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/process_state.h"
#include "frontend/input/input.h"
#include "frontend/state/settings.h"
#include "frontend/ui/controller_setup.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/text.h"
#include "render/wide_frame.h"
#include "tests/support/bmp_reader.h"

namespace {

constexpr uint32_t BACKGROUND = 0x102030;
constexpr uint32_t BAR = 0x2040A0;
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t ITEM = 0xC0C0C0;

bool near(uint32_t a, uint32_t b, int tolerance) { return colours_near(a, b, tolerance); }

// Every glyph of the font is a solid 8 x 8 block of its pixel value 3, so a
// character cell with a glyph is filled with the text's colour.
struct SetupPage : ::testing::Test {
    std::vector<uint8_t> chr = std::vector<uint8_t>(0x9800, 0xFF);
    RomImage saved_rom = rom_image;
    char saved_name[sizeof input.controller_name];

    void SetUp() override
    {
        rom_image.chr = chr.data();
        rom_image.chr_size = chr.size();
        std::memcpy(saved_name, input.controller_name, sizeof saved_name);
        input.controller_name[0] = 0;
        settings = Settings{};
        menu_state = MenuState{};
        menu_state.open = true;
        menu_state.page = 4;
        paint_frame(432);
    }
    void TearDown() override
    {
        rom_image = saved_rom;
        std::memcpy(input.controller_name, saved_name, sizeof saved_name);
        settings = Settings{};
        menu_state = MenuState{};
    }
    static void paint_frame(int width)
    {
        wide_frame.width = width;
        settings.picture_width = width;
        std::fill(wide_frame.pixels, wide_frame.pixels + width * WIDE_HEIGHT, BACKGROUND);
    }
    static uint32_t at(int x, int y) { return wide_frame.pixels[y * wide_frame.width + x]; }
};

// The shown picture on page 4, with helpers that find design points of the
// two drawings in it.
struct Pictures : SetupPage {
    uint32_t* picture = nullptr;
    int width = 0, height = 0;
    // A window four times the 16:9 frame: a TV effect makes the picture this large.
    const ShownSize shown{4 * 432, 960};

    void show(uint32_t now_ms)
    {
        std::fill(wide_frame.pixels, wide_frame.pixels + wide_frame.width * WIDE_HEIGHT, 0x000000);
        picture = build_shown_picture(shown, width, height, now_ms);
    }
    uint32_t design_pixel(bool modern, float x, float y) const
    {
        const SetupLayout l = setup_layout(wide_frame.width);
        const float u = float(width / wide_frame.width), s = l.m * u;
        const float ox = modern ? (140.0f * l.m + float(l.ox)) * u : float(l.ox) * u;
        const float oy = modern ? 26.0f * u : (24.0f * l.m + 30.0f) * u;
        return picture[int(y * s + oy) * width + int(x * s + ox)];
    }
    // The ring colour just above a round button of radius r.
    uint32_t ring_above(bool modern, float x, float y, float r) const { return design_pixel(modern, x, y - r - 1.8f); }
    bool colour_anywhere(uint32_t colour) const
    {
        for (int i = 0; i < width * height; ++i)
            if (near(picture[i], colour, 12))
                return true;
        return false;
    }
};

TEST(SetupLayout, ScaleAndPlaceForEachPictureWidth)
{
    struct Case {
        int width;
        float m;
        int ox, list_top;
    };
    const Case cases[] = {{256, 0.8f, 12, 107}, {432, 1.12f, 54, 136}, {384, 1.12f, 30, 136}, {560, 1.12f, 118, 136}};
    for (const Case& c : cases) {
        const SetupLayout l = setup_layout(c.width);
        EXPECT_NEAR(l.m, c.m, 1e-5f) << c.width;
        EXPECT_EQ(l.ox, c.ox) << c.width;
        EXPECT_EQ(l.list_top, c.list_top) << c.width;
    }
}

TEST_F(SetupPage, ButtonsBelongToTheFirstActionThatNamesThem)
{
    EXPECT_EQ(action_for_button(0), 0);
    EXPECT_EQ(action_for_button(2), 1);
    EXPECT_EQ(action_for_button(9), 5);
    EXPECT_EQ(action_for_button(1), -1);
    settings.pad_rewind = 0;
    EXPECT_EQ(action_for_button(0), 0);
    EXPECT_EQ(action_for_button(9), -1);
}

TEST_F(SetupPage, TextShowsTitleControllerListAndHint)
{
    const int w = 432, x0 = (w - 240) / 2, top = 136;
    settings.pad_menu = 11;    // a d-pad direction
    settings.pad_rewind = 99;  // no button at all
    menu_state.setup_cursor = 1;
    draw_setup_text();

    EXPECT_EQ(at(3, 2), BACKGROUND);
    EXPECT_EQ(at(4, 2), 0x000000u);
    EXPECT_EQ(at(w - 5, 237), 0x000000u);
    EXPECT_EQ(at(w - 4, 237), BACKGROUND);
    EXPECT_EQ(at((w - 128) / 2, 6), 0xFFD040u);
    EXPECT_EQ(at((w - 184) / 2, 16), 0xE06060u) << "no controller";

    // Each action line: its colour square, then its label and button name.
    const struct {
        int item;
        uint32_t square;
        const char* name;
    } lines[] = {{0, 0x30C040, "A"}, {1, 0x3878FF, "X"}, {4, 0xC060F0, "Up"}, {5, 0x20C8D0, "none"}};
    for (const auto& l : lines) {
        const int y = top + 11 * l.item;
        const uint32_t text = l.item == 1 ? WHITE : ITEM;
        EXPECT_EQ(at(x0 + 3, y + 3), l.square) << l.item;
        EXPECT_EQ(at(x0 + 12, y), text) << l.item;
        const int n = int(std::strlen(l.name)), name_x = x0 + 12 + 16 * 8;
        EXPECT_EQ(at(name_x + 8 * (n - 1), y), text) << l.item;
        EXPECT_EQ(at(name_x + 8 * n, y), l.item == 1 ? BAR : 0x000000) << l.item << ": nothing after the name";
    }
    EXPECT_EQ(at(x0 - 4, top + 11 - 2), BAR);
    EXPECT_EQ(at(x0 + 243, top + 11 + 8), BAR);
    EXPECT_EQ(at(x0 + 12, top + 11 * 7), ITEM) << "Back";
    // "D-pad, left stick always move", 29 characters centred.
    const int hint_x = (w - 29 * 8) / 2;
    EXPECT_EQ(at(hint_x, 228), 0x909090u);
    EXPECT_EQ(at(hint_x + 28 * 8, 228), 0x909090u);
    EXPECT_EQ(at(hint_x + 29 * 8, 228), 0x000000u);
}

TEST_F(SetupPage, WaitingForAButtonAndTheControllerName)
{
    const int w = 432, x0 = (w - 240) / 2, y = 136 + 11 * 2;
    std::strcpy(input.controller_name, "Pad");
    menu_state.setup_cursor = 2;
    menu_state.waiting_for_button = true;
    draw_setup_text();
    EXPECT_EQ(at((w - 24) / 2, 16), 0x909090u);
    EXPECT_EQ(at((w - 184) / 2, 16), 0x000000u);
    // "press button" where the name was; its sixth cell is a blank.
    const int name_x = x0 + 12 + 16 * 8;
    EXPECT_EQ(at(name_x, y), WHITE);
    EXPECT_EQ(at(name_x + 5 * 8, y), BAR);
    EXPECT_EQ(at(name_x + 11 * 8, y), WHITE);
    EXPECT_EQ(at(name_x + 12 * 8, y), BAR);
    // "Press the button you want", 25 characters centred.
    const int hint_x = (w - 25 * 8) / 2;
    EXPECT_EQ(at(hint_x, 228), 0x909090u);
    EXPECT_EQ(at(hint_x + 24 * 8, 228), 0x909090u);
    EXPECT_EQ(at(hint_x + 25 * 8, 228), 0x000000u);
}

TEST_F(Pictures, PictureSizeAndWhereThePadsAreDrawn)
{
    struct Case {
        int32_t filter, tv;
        int width, height;
        bool in_place;
    };
    const Case cases[] = {
        {FILTER_NONE, TV_OFF, 4 * 432, 960, false},    {FILTER_SCALE2X, TV_OFF, 4 * 432, 960, false},
        {FILTER_SCALE3X, TV_SCANLINES, 4 * 432, 960, false}, {FILTER_SCALE4X, TV_OFF, 4 * 432, 960, true},
        {FILTER_SCALE6X, TV_OFF, 6 * 432, 1440, true}, {FILTER_SCALE2X, TV_CRT, 4 * 432, 960, true},
    };
    for (const Case& c : cases) {
        settings.filter = c.filter;
        settings.scanlines = c.tv;
        int fw = 0, fh = 0;
        menu_state.open = false;
        const uint32_t* plain = build_shown_picture(shown, fw, fh, 0);
        menu_state.open = true;
        show(0);
        EXPECT_EQ(width, c.width) << c.filter << "," << c.tv;
        EXPECT_EQ(height, c.height) << c.filter << "," << c.tv;
        EXPECT_EQ(picture == plain, c.in_place) << c.filter << "," << c.tv;
        // The NES pad's light grey body, the modern pad's dark body.
        EXPECT_TRUE(near(design_pixel(false, 10, 5), 0xCDCDCD, 8)) << std::hex << design_pixel(false, 10, 5);
        EXPECT_TRUE(near(design_pixel(true, 31, 62), 0x212326, 12)) << std::hex << design_pixel(true, 31, 62);
    }
}

TEST_F(Pictures, EveryActionWearsItsColourOnBothPadsAndTheChosenOneBlinks)
{
    settings.pad_jump = SDL_CONTROLLER_BUTTON_Y;
    settings.pad_pickup = SDL_CONTROLLER_BUTTON_X;
    settings.pad_start = SDL_CONTROLLER_BUTTON_B;
    settings.pad_select = SDL_CONTROLLER_BUTTON_A;
    settings.pad_menu = SDL_CONTROLLER_BUTTON_BACK;
    settings.pad_rewind = SDL_CONTROLLER_BUTTON_LEFTSTICK;
    menu_state.setup_cursor = 0;
    show(0); // the blink is off
    const struct {
        bool modern;
        float x, y, r;
        uint32_t colour;
    } rings[] = {
        {true, 112, 24, 5.2f, 0x30C040},  // Y: jump
        {true, 102, 34, 5.2f, 0x3878FF},  // X: pick up
        {true, 122, 34, 5.2f, 0xF0C020},  // B: start
        {true, 112, 44, 5.2f, 0xF07828},  // A: select
        {true, 63, 34, 2.8f, 0xC060F0},   // View: menu
        {true, 39, 34, 7.6f, 0x20C8D0},   // left stick: rewind
        {false, 105, 29, 5.6f, 0x30C040}, // NES A
        {false, 89, 29, 5.6f, 0x3878FF},  // NES B
    };
    for (const auto& r : rings)
        EXPECT_TRUE(near(ring_above(r.modern, r.x, r.y, r.r), r.colour, 16))
            << r.x << "," << r.y << std::hex << " " << ring_above(r.modern, r.x, r.y, r.r);
    // The Menu button and the right stick have no action now.
    EXPECT_TRUE(near(ring_above(true, 87, 34, 2.8f), 0x2A2D31, 24)) << std::hex << ring_above(true, 87, 34, 2.8f);

    show(250); // the blink is on: jump's rings turn white on both pads
    EXPECT_TRUE(near(ring_above(true, 112, 24, 5.2f), WHITE, 4));
    EXPECT_TRUE(near(ring_above(false, 105, 29, 5.6f), WHITE, 4));
    EXPECT_TRUE(near(ring_above(true, 102, 34, 5.2f), 0x3878FF, 16));
    show(500);
    EXPECT_TRUE(near(ring_above(true, 112, 24, 5.2f), 0x30C040, 16));
}

TEST_F(Pictures, SharedAndDpadButtonsShowOnlyTheFirstActionsRing)
{
    settings.pad_start = settings.pad_jump; // both on the A button
    settings.pad_menu = SDL_CONTROLLER_BUTTON_DPAD_UP;
    show(0);
    EXPECT_TRUE(near(ring_above(true, 112, 44, 5.2f), 0x30C040, 16));
    // Start's ring is left on the NES pad only; the Menu action has none at all.
    EXPECT_TRUE(near(design_pixel(false, 68 + 5 + 1.8f, 38.8f), 0xF0C020, 16));
    EXPECT_FALSE(near(ring_above(true, 87, 34, 2.8f), 0xF0C020, 40));
    EXPECT_FALSE(colour_anywhere(0xC060F0));
}

TEST_F(Pictures, AKeptDrawingIsOnlyReusedOverTheSamePicture)
{
    for (int32_t filter : {FILTER_SCALE2X, FILTER_SCALE6X}) {
        settings.filter = filter;
        show(0);
        const std::vector<uint32_t> first(picture, picture + width * height);
        show(0);
        EXPECT_TRUE(std::equal(first.begin(), first.end(), picture)) << filter;

        // A changed pixel beneath the drawing's corner shows through.
        const SetupLayout l = setup_layout(432);
        const int x = l.ox, y = int(24 * l.m + 30) - 2;
        std::fill(wide_frame.pixels, wide_frame.pixels + 432 * WIDE_HEIGHT, 0x000000);
        wide_frame.pixels[y * 432 + x] = 0xFF00FF;
        picture = build_shown_picture(shown, width, height, 0);
        const int u = width / 432;
        EXPECT_EQ(picture[(y * u + 1) * width + x * u + 1], 0xFF00FFu) << filter;
    }
}

} // namespace
