/*
 * Draws the button display into the shared wide_frame for several button masks and reads single
 * pixels back: each lamp must show the held or the released colour, and three pixels outside the
 * display must keep the fill.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/console.h"
#include "frontend/ui/input_display.h"
#include "render/wide_frame.h"

namespace {

// Each button's place inside the display: the centre of its lamp.
struct Lamp {
    uint8_t bit;
    int x, y;
};
constexpr Lamp LAMPS[8] = {
    {BUTTON_UP, 8, 4},     {BUTTON_DOWN, 8, 12},    {BUTTON_LEFT, 4, 8}, {BUTTON_RIGHT, 12, 8},
    {BUTTON_SELECT, 19, 8}, {BUTTON_START, 26, 8}, {BUTTON_B, 34, 8},   {BUTTON_A, 40, 8},
};

// Takes a place relative to the display's corner; wide_frame.width is the row length, so it must
// be set before drawing and reading.
uint32_t at(int x, int y) { return wide_frame.pixels[(INPUT_DISPLAY_Y + y) * wide_frame.width + INPUT_DISPLAY_X + x]; }

TEST(InputDisplay, LightsExactlyTheHeldButtonsInTheBottomLeftCorner)
{
    // wide_frame outlives the test, so its width is put back at the end.
    const int32_t width_before = wide_frame.width;
    wide_frame.width = 432;
    const int cases[] = {0x00, 0xFF, BUTTON_A | BUTTON_RIGHT, BUTTON_START, BUTTON_UP | BUTTON_B | BUTTON_SELECT};
    for (int buttons : cases) {
        std::fill(wide_frame.pixels, wide_frame.pixels + 432 * 240, 0x123456u);
        draw_input_display(uint8_t(buttons));
        for (const Lamp& l : LAMPS)
            EXPECT_EQ(at(l.x, l.y), (buttons & l.bit) ? INPUT_HELD : INPUT_RELEASED) << buttons << " bit " << int(l.bit);
        // The game's picture is left alone outside the display's corner.
        EXPECT_EQ(wide_frame.pixels[(INPUT_DISPLAY_Y - 1) * 432 + INPUT_DISPLAY_X], 0x123456u);
        EXPECT_EQ(wide_frame.pixels[INPUT_DISPLAY_Y * 432 + INPUT_DISPLAY_X + INPUT_DISPLAY_WIDTH], 0x123456u);
        EXPECT_EQ(wide_frame.pixels[200 * 432 + 216], 0x123456u);
    }
    wide_frame.width = width_before;
}

} // namespace
