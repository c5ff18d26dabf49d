/*
 * Places the touch controls for one output size, working only from its arguments. touch_layout
 * first sets every control at a default place scaled by the output's smaller side, then asks
 * keep_clear for the two boxes to avoid and tests the drawn circles against them with meets. The
 * top row, the d-pad, the A and B pair, and Start and Select are then adjusted in that order.
 * Controls that meet nothing keep their default place and size.
 */
#include "frontend/input/touch_layout.h"

#include <algorithm>

#include "frontend/input/input.h"
#include "game/screen_areas.h"

namespace {

// In fractions of the output's smaller side: the least room between a moved
// control and the output's edge, and between it and what it keeps clear of.
constexpr float EDGE = 0.02f;
constexpr float GAP = 0.01f;

// Positions in the buttons table of touch_layout, so the two must change together.
enum : int { START_INDEX = 2, SELECT_INDEX = 3, MENU_INDEX = 4, REWIND_INDEX = 5, FAST_FORWARD_INDEX = 6 };

bool meets(float cx, float cy, float r, const OutputBox& box)
{
    // An empty box meets nothing; std::clamp also requires its low bound not to exceed its high
    // one.
    if (box.left >= box.right || box.top >= box.bottom)
        return false;
    // Clamping the centre to the box gives the box's nearest point, and the circle overlaps when
    // that point is closer than the radius.
    const float dx = cx - std::clamp(cx, box.left, box.right), dy = cy - std::clamp(cy, box.top, box.bottom);
    return dx * dx + dy * dy < r * r;
}

bool meets(const TouchButton& b, const OutputBox& box) { return meets(b.cx, b.cy, b.radius, box); }

// A smaller button keeps the room a finger has around it in proportion.
void resize(TouchButton& b, float radius)
{
    // The ratio needs the old radius, so this must run before the radius is replaced.
    b.hit_radius *= radius / b.radius;
    b.radius = radius;
}

} // namespace

KeepClear keep_clear(const SDL_Rect& picture, int picture_width)
{
    const float sx = float(picture.w) / float(picture_width), sy = float(picture.h) / 240.0f;
    // The text area is measured in the 256-pixel game picture, which sits centred in a wide one: a
    // width of 432 shifts it by 88 pixels.
    const float x = float(picture.x), y = float(picture.y), centre = float(picture_width - 256) / 2.0f;
    return {{x, y, x + float(picture.w), y + COUNTER_ROWS * sy},
            {x + (centre + TEXT_AREA.left) * sx, y + TEXT_AREA.top * sy, x + (centre + TEXT_AREA.right) * sx,
             y + TEXT_AREA.bottom * sy}};
}

TouchLayout touch_layout(int w, int h, const SDL_Rect& picture, int picture_width)
{
    const float fw = float(w), fh = float(h);
    const float m = fw < fh ? fw : fh;
    TouchLayout layout{};
    layout.width = w;
    layout.height = h;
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

    const KeepClear keep = keep_clear(picture, picture_width);
    const OutputBox& text = keep.text;
    const float edge = EDGE * m, gap = GAP * m;
    // The room beside the text on either side, and below it, for a control
    // of that radius at most.
    const float left_room = (text.left - gap - edge) / 2.0f, right_room = (fw - edge - text.right - gap) / 2.0f;
    // Halved because these are radii: with m = 1000, a strip of 150 pixels below the text loses 20
    // for the edge and 10 for the gap, leaving a radius of 60.
    const float below_room = (fh - edge - text.bottom - gap) / 2.0f;

    for (int i : {MENU_INDEX, REWIND_INDEX, FAST_FORWARD_INDEX}) {
        TouchButton& b = layout.buttons[i];
        if (meets(b, keep.counters) || meets(b, text))
            b.cy = keep.counters.bottom + gap + b.radius;
    }

    float& R = layout.pad_radius;
    if (meets(layout.pad_x, layout.pad_y, R, text)) {
        // The side allowing the larger circle wins, and std::min below keeps the d-pad from
        // growing past its default size.
        if (left_room >= below_room) {
            R = std::min(R, left_room);
            layout.pad_x = edge + R;
            layout.pad_y = fh - 0.06f * m - R;
        } else {
            R = std::min(R, below_room);
            layout.pad_x = 0.07f * m + R;
            layout.pad_y = text.bottom + gap + R;
        }
    }

    TouchButton& a = layout.buttons[TOUCH_A_INDEX];
    TouchButton& b = layout.buttons[TOUCH_B_INDEX];
    // A and B move as a pair even if just one meets the text, so they stay equal in size.
    if (meets(a, text) || meets(b, text)) {
        if (right_room >= below_room) {
            // One above the other at the right edge, B below in the thumb's reach.
            const float fit = std::min(r, right_room);
            resize(a, fit);
            resize(b, fit);
            a.cx = b.cx = fw - edge - fit;
            b.cy = fh - 0.06f * m - fit;
            // Two radii plus the gap between centres keeps the circles apart by exactly the gap.
            a.cy = b.cy - 2.0f * fit - gap;
        } else {
            const float fit = std::min(r, below_room);
            resize(a, fit);
            resize(b, fit);
            a.cx = fw - 0.06f * m - fit;
            // The spacing shrinks with the buttons: at half size the centres are 0.115 m apart
            // instead of 0.23 m.
            b.cx = a.cx - 0.23f * m * fit / r;
            a.cy = b.cy = text.bottom + gap + fit;
        }
    }

    for (int i : {START_INDEX, SELECT_INDEX}) {
        TouchButton& s = layout.buttons[i];
        // Moves only if the whole circle still fits above the output's bottom; otherwise the
        // button stays where it was.
        if (meets(s, text) && text.bottom + gap + 2.0f * s.radius <= fh)
            s.cy = text.bottom + gap + s.radius;
    }
    return layout;
}
