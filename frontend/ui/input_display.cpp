/*
 * Paints a small controller from flat rectangles: a dark panel first, then one rectangle per
 * button, coloured by that button's bit in the byte passed in.
 */
#include "frontend/ui/input_display.h"

#include "core/console.h"
#include "render/wide_frame.h"

namespace {

constexpr uint32_t PANEL = 0x101010;

// Each button's rectangle, from the display's inner top-left corner.
struct ButtonPlace {
    uint8_t bit;
    int x, y, width, height;
};

constexpr ButtonPlace PLACES[8] = {
    {BUTTON_UP, 4, 0, 4, 4},     {BUTTON_DOWN, 4, 8, 4, 4},  {BUTTON_LEFT, 0, 4, 4, 4},
    {BUTTON_RIGHT, 8, 4, 4, 4},  {BUTTON_SELECT, 15, 6, 5, 2}, {BUTTON_START, 22, 6, 5, 2},
    {BUTTON_B, 30, 4, 4, 4},     {BUTTON_A, 36, 4, 4, 4},
};

} // namespace

void draw_input_display(uint8_t buttons)
{
    const int x0 = INPUT_DISPLAY_X, y0 = INPUT_DISPLAY_Y;
    fill_rect(x0, y0, x0 + INPUT_DISPLAY_WIDTH, y0 + INPUT_DISPLAY_HEIGHT, PANEL);
    for (const ButtonPlace& p : PLACES) {
        // The 2 is the panel's border: the places span 40 x 12, which makes 44 x 16 with it.
        const int left = x0 + 2 + p.x, top = y0 + 2 + p.y;
        fill_rect(left, top, left + p.width, top + p.height, (buttons & p.bit) ? INPUT_HELD : INPUT_RELEASED);
    }
}
