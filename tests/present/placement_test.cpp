#include "present/placement.h"

#include <gtest/gtest.h>

namespace {

TEST(PicturePlacement, FitsCentredWithSquarePixels)
{
    struct Case {
        int ow, oh, picture_width;
        SDL_Rect expected;
    };
    const Case cases[] = {
        {1920, 1080, 432, {0, 6, 1920, 1066}},   // full width, 6 rows above and 8 below
        {1280, 720, 256, {256, 0, 768, 720}},    // pillarbox at 4:3
        {2240, 960, 560, {0, 0, 2240, 960}},     // exact fit
        {432, 1000, 432, {0, 380, 432, 240}},    // letterbox
        {1000, 2000, 256, {0, 531, 1000, 937}},  // scale 3.90625 is not rounded
    };
    for (const Case& c : cases) {
        SDL_Rect r = picture_placement(c.ow, c.oh, c.picture_width);
        EXPECT_EQ(r.x, c.expected.x) << c.ow << "x" << c.oh;
        EXPECT_EQ(r.y, c.expected.y) << c.ow << "x" << c.oh;
        EXPECT_EQ(r.w, c.expected.w) << c.ow << "x" << c.oh;
        EXPECT_EQ(r.h, c.expected.h) << c.ow << "x" << c.oh;
    }
}

} // namespace
