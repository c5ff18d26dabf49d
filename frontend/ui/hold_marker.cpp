#include "frontend/ui/hold_marker.h"

#include "render/picture_hold.h"
#include "render/wide_frame.h"

namespace {

constexpr uint32_t INK = 0xFFFFFF;
// A dark rim keeps the sign readable on bright and dark scenes alike.
constexpr uint32_t RIM = 0x000000;

// Whether the sign's pixel (x, y) of its 11 x 7 inside is inked: two
// arrowheads five columns wide with a column between them.
bool inked(int x, int y, bool rewind)
{
    if (x < 0 || x >= HOLD_MARKER_WIDTH - 2 || y < 0 || y >= HOLD_MARKER_HEIGHT - 2 || x % 6 == 5)
        return false;
    const int column = x % 6, depth = 3 - (y < 3 ? 3 - y : y - 3);
    return rewind ? column >= 4 - depth : column <= depth;
}

} // namespace

void draw_hold_marker(bool rewind)
{
    const int width = wide_frame.width;
    const int left = hold_marker_left(width);
    before_drawing_over_wide_picture();
    for (int y = 0; y < HOLD_MARKER_HEIGHT; ++y)
        for (int x = 0; x < HOLD_MARKER_WIDTH; ++x) {
            const int px = left + x;
            if (px < 0 || px >= width)
                continue;
            bool rim = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    rim = rim || inked(x - 1 + dx, y - 1 + dy, rewind);
            uint32_t& pixel = wide_frame.pixels[(HOLD_MARKER_TOP + y) * width + px];
            if (inked(x - 1, y - 1, rewind))
                pixel = INK;
            else if (rim)
                pixel = RIM;
        }
}
