#include "frontend/ui/state_marks.h"

#include <cstdio>
#include <cstring>

#include "frontend/ui/hold_marker.h"
#include "frontend/ui/text.h"
#include "render/picture_hold.h"
#include "render/wide_frame.h"

namespace {

constexpr uint32_t BOX = 0x101010;
constexpr uint32_t INK = 0xFFFFFF;
constexpr uint32_t RIM = 0x000000;

// The dot: a disc of RECORDING_DOT pixels across, its rows' half widths.
constexpr int DOT_HALF_WIDTHS[RECORDING_DOT] = {1, 2, 3, 3, 3, 2, 1};

bool on_dot(int x, int y)
{
    if (y < 0 || y >= RECORDING_DOT)
        return false;
    const int half = DOT_HALF_WIDTHS[y], centre = RECORDING_DOT / 2;
    return x >= centre - half && x <= centre + half;
}

// The dot with a dark rim a pixel wide, its inside's top-left at (left, top).
void draw_dot(int left, int top)
{
    before_drawing_over_wide_picture();
    const int width = wide_frame.width;
    for (int y = -1; y <= RECORDING_DOT; ++y)
        for (int x = -1; x <= RECORDING_DOT; ++x) {
            const int px = left + x, py = top + y;
            if (px < 0 || px >= width || py < 0 || py >= WIDE_HEIGHT)
                continue;
            bool rim = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    rim = rim || on_dot(x + dx, y + dy);
            if (on_dot(x, y))
                wide_frame.pixels[py * width + px] = RECORDING_RED;
            else if (rim)
                wide_frame.pixels[py * width + px] = RIM;
        }
}

} // namespace

void draw_paused_label()
{
    const char* text = "Paused";
    const int box = 8 * int(std::strlen(text)) + 12, left = (wide_frame.width - box) / 2;
    fill_rect(left, PAUSED_LABEL_TOP, left + box, PAUSED_LABEL_TOP + PAUSED_LABEL_HEIGHT, BOX);
    draw_text(left + 6, PAUSED_LABEL_TOP + 3, text, INK);
}

void draw_recording_mark(uint32_t frames)
{
    char count[16];
    std::snprintf(count, sizeof count, "%u", unsigned(frames));
    // Right-aligned with the sign above it; the dot three columns before the count.
    const int right = hold_marker_left(wide_frame.width) + HOLD_MARKER_WIDTH;
    const int text_left = right - 8 * int(std::strlen(count));
    draw_dot(text_left - 3 - RECORDING_DOT, RECORDING_MARK_TOP);
    draw_text(text_left, RECORDING_MARK_TOP, count, INK);
}
