#include <gtest/gtest.h>

#include "frontend/shell/window.h"

namespace {

TEST(WindowPosition, StaysWhereItIsWhenItFitsElseCentresOnTheScreen)
{
    const SDL_Rect screen{0, 0, 1920, 1080};
    struct Case {
        SDL_Rect window;
        SDL_Point expected;
    };
    const Case cases[] = {
        {{100, 50, 864, 480}, {100, 50}},       // fits
        {{1056, 600, 864, 480}, {1056, 600}},   // touching the right and bottom edges still fits
        {{1200, 50, 1120, 480}, {400, 300}},    // grown past the right edge
        {{-10, 50, 864, 480}, {528, 300}},      // off the left edge
        {{100, 700, 864, 480}, {528, 300}},     // off the bottom
        {{0, 0, 2240, 1200}, {-160, -60}},      // larger than the screen: centred, overhanging both sides
    };
    for (const Case& k : cases) {
        SDL_Point at = position_on_screen(k.window, screen);
        EXPECT_EQ(at.x, k.expected.x) << k.window.x << "," << k.window.y << " " << k.window.w;
        EXPECT_EQ(at.y, k.expected.y) << k.window.x << "," << k.window.y << " " << k.window.w;
    }
    // A second display to the right: centred on that one.
    SDL_Point at = position_on_screen({3000, 100, 1120, 480}, {1920, 0, 1920, 1080});
    EXPECT_EQ(at.x, 1920 + 400);
    EXPECT_EQ(at.y, 300);
}

} // namespace
