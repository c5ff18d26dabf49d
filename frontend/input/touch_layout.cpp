#include "frontend/input/touch_layout.h"

#include "frontend/input/input.h"

TouchLayout touch_layout(int w, int h)
{
    const float fw = float(w), fh = float(h);
    const float m = fw < fh ? fw : fh;
    TouchLayout layout{};
    layout.m = m;
    layout.pad_radius = 0.19f * m;
    layout.pad_x = 0.07f * m + layout.pad_radius;
    layout.pad_y = fh - 0.06f * m - layout.pad_radius;

    const float r = 0.085f * m;
    const float a_x = fw - 0.06f * m - r, a_y = fh - 0.2f * m - r;
    const float small = 0.05f * m, corner = 0.055f * m;
    const TouchButton buttons[TOUCH_BUTTON_COUNT] = {
        {TOUCH_A, a_x, a_y, r, 1.35f * r},
        {TOUCH_B, a_x - 0.23f * m, a_y + 0.1f * m, r, 1.35f * r},
        {TOUCH_START, 0.5f * fw + 0.1f * m, fh - 0.07f * m, small, small * 1.6f},
        {TOUCH_SELECT, 0.5f * fw - 0.1f * m, fh - 0.07f * m, small, small * 1.6f},
        {TOUCH_MENU, fw - 0.08f * m, 0.08f * m, corner, corner * 1.6f},
        {TOUCH_REWIND, 0.08f * m, 0.08f * m, corner, corner * 1.5f},
        {TOUCH_FAST_FORWARD, 0.23f * m, 0.08f * m, corner, corner * 1.5f},
    };
    for (int i = 0; i < TOUCH_BUTTON_COUNT; ++i)
        layout.buttons[i] = buttons[i];
    return layout;
}
