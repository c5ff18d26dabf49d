/*
 * Draws the level timer plain and assisted at each width and compares the two pictures pixel by
 * pixel, to find the dot and whatever else it changed. The helper returns a copy of the picture,
 * so the next draw into the shared wide_frame does not alter it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frontend/ui/level_timer_display.h"
#include "render/wide_frame.h"

namespace {

constexpr uint32_t SCENE = 0x3C8CF0;
constexpr uint32_t DOT = 0xFF8020;

std::vector<uint32_t> drawn(const LevelTimer& t, int width)
{
    wide_frame.width = width;
    std::fill(wide_frame.pixels, wide_frame.pixels + width * WIDE_HEIGHT, SCENE);
    draw_level_timer(t);
    return {wide_frame.pixels, wide_frame.pixels + width * WIDE_HEIGHT};
}

// An assisted run's timer has a dot before the time: the panel grows to the
// left to hold it, and the time itself stays where it was.
TEST(LevelTimerDisplay, AnAssistedRunHasADotBeforeTheTimeWhichStaysInPlace)
{
    for (int width : {256, 432}) {
        LevelTimer t;
        t.running = true;
        t.frames = 3748;
        const std::vector<uint32_t> plain = drawn(t, width);
        t.assisted = true;
        const std::vector<uint32_t> marked = drawn(t, width);
        // The leftmost values start at width and the rightmost at -1, both outside the picture, so
        // the first hit replaces them.
        int dots = 0, changed_right_of_dots = 0, leftmost_change = width, leftmost_dot = width, rightmost_dot = -1;
        for (int y = 0; y < WIDE_HEIGHT; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = size_t(y * width + x);
                dots += marked[i] == DOT;
                EXPECT_NE(plain[i], DOT);
                if (marked[i] == DOT) {
                    leftmost_dot = std::min(leftmost_dot, x);
                    rightmost_dot = std::max(rightmost_dot, x);
                }
                if (marked[i] != plain[i])
                    leftmost_change = std::min(leftmost_change, x);
            }
        // The column directly after the dot may change; from rightmost_dot + 2 on, both pictures
        // must agree.
        for (int y = 0; y < WIDE_HEIGHT; ++y)
            for (int x = rightmost_dot + 2; x < width; ++x)
                changed_right_of_dots += marked[size_t(y * width + x)] != plain[size_t(y * width + x)];
        // 4 * 4 = 16, less four corners.
        EXPECT_EQ(dots, 12) << "4 x 4 without the corners";
        EXPECT_EQ(changed_right_of_dots, 0) << width;
        EXPECT_LT(leftmost_change, leftmost_dot) << "the panel reaches past the dot";
        EXPECT_GT(leftmost_dot, width * 2 / 3) << "in the top-right corner";

        // A split keeps its mark while it is held.
        t.running = false;
        // A stopped timer with a split is the third state drawn, still marked as assisted.
        t.has_split = true;
        t.since_end = 10;
        const std::vector<uint32_t> split = drawn(t, width);
        EXPECT_EQ(std::count(split.begin(), split.end(), DOT), 12);
    }
}

} // namespace
