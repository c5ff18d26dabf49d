#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/ui/hold_marker.h"
#include "render/wide_frame.h"

namespace {

constexpr uint32_t SCENE = 0x3C8CF0;

// The sign in the top-right corner, white on a black rim, pointing the way
// the game runs; nothing outside its box changes.
TEST(HoldMarker, ArrowheadsInTheTopRightCornerPointingTheWayTheGameRuns)
{
    for (int width : {256, 432, 560}) {
        wide_frame.width = width;
        const int left = hold_marker_left(width);
        EXPECT_EQ(left + HOLD_MARKER_WIDTH, width - 6);
        auto at = [&](int x, int y) { return wide_frame.pixels[(HOLD_MARKER_TOP + y) * width + left + x]; };
        for (bool rewind : {false, true}) {
            std::fill(wide_frame.pixels, wide_frame.pixels + width * WIDE_HEIGHT, SCENE);
            draw_hold_marker(rewind);
            int outside = 0;
            for (int y = 0; y < WIDE_HEIGHT; ++y)
                for (int x = 0; x < width; ++x) {
                    const bool in_box = x >= left && x < left + HOLD_MARKER_WIDTH && y >= HOLD_MARKER_TOP &&
                                        y < HOLD_MARKER_TOP + HOLD_MARKER_HEIGHT;
                    outside += !in_box && wide_frame.pixels[y * width + x] != SCENE;
                }
            EXPECT_EQ(outside, 0) << width;
            // The middle row of each arrowhead is four pixels long; its tip
            // points right for fast forward, left for rewind. The box's
            // outer ring is rim or scene, never ink.
            const int mid = 1 + 3;
            for (int head : {0, 6}) {
                const int tip = rewind ? 2 + head : 4 + head, back = rewind ? 5 + head : 1 + head;
                EXPECT_EQ(at(tip, mid), 0xFFFFFFu) << width << " " << rewind;
                EXPECT_EQ(at(back, mid), 0xFFFFFFu) << width << " " << rewind;
                EXPECT_NE(at(tip, 1), 0xFFFFFFu) << "the first row is one pixel, at the back";
                EXPECT_EQ(at(back, 1), 0xFFFFFFu);
            }
            int ink = 0, rim = 0;
            for (int y = 0; y < HOLD_MARKER_HEIGHT; ++y)
                for (int x = 0; x < HOLD_MARKER_WIDTH; ++x) {
                    const uint32_t p = at(x, y);
                    ink += p == 0xFFFFFF;
                    rim += p == 0x000000;
                    if (x == 0 || y == 0 || x == HOLD_MARKER_WIDTH - 1 || y == HOLD_MARKER_HEIGHT - 1) {
                        EXPECT_NE(p, 0xFFFFFFu) << x << "," << y;
                    }
                }
            EXPECT_EQ(ink, 2 * 16) << "two heads of 1 + 2 + 3 + 4 + 3 + 2 + 1 pixels";
            EXPECT_GT(rim, ink / 2);
        }
    }
}

} // namespace
