#include "present/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

namespace {

constexpr int WIDTHS[] = {256, 384, 432, 560};

void expect_rect(const SDL_Rect& r, const SDL_Rect& expected, const std::string& what)
{
    EXPECT_EQ(r.x, expected.x) << what;
    EXPECT_EQ(r.y, expected.y) << what;
    EXPECT_EQ(r.w, expected.w) << what;
    EXPECT_EQ(r.h, expected.h) << what;
}

// Whole scaling at every window size a desktop gives, for every picture width
// and both pixel shapes: rows a whole multiple tall, the largest that fits
// (one at least), the columns that multiple of the picture's own, as square
// pixels or as 8:7 ones, and centred.
TEST(PicturePlacement, IntegerScaleIsTheLargestWholeMultipleThatFitsCentred)
{
    for (int32_t shape : {PIXELS_SQUARE, PIXELS_TV})
        for (int picture_width : WIDTHS) {
            const auto columns_at = [&](int n) {
                const double exact = picture_width * n * (shape == PIXELS_TV ? 8.0 / 7.0 : 1.0);
                return int(std::ceil(exact - 1e-9));
            };
            int wrong = 0;
            std::string first;
            for (int ow = 256; ow <= 3840; ow += 7)
                for (int oh = 240; oh <= 2160; oh += 5) {
                    const SDL_Rect r = picture_placement(ow, oh, picture_width, {shape, true});
                    const int n = r.h / 240;
                    const bool whole = n >= 1 && r.h == 240 * n && r.w == columns_at(n);
                    const bool fits = n == 1 || (r.w <= ow && r.h <= oh);
                    const bool largest = columns_at(n + 1) > ow || 240 * (n + 1) > oh;
                    const bool centred = r.x == (ow - r.w) / 2 && r.y == (oh - r.h) / 2;
                    const bool told = integer_scale_of(ow, oh, picture_width, shape) == n;
                    if (!(whole && fits && largest && centred && told) && wrong++ == 0)
                        first = std::to_string(ow) + "x" + std::to_string(oh) + ": " + std::to_string(r.x) + "," +
                                std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
                }
            EXPECT_EQ(wrong, 0) << "shape " << shape << " width " << picture_width << ", first " << first;
        }
}

TEST(PicturePlacement, IntegerScaleCases)
{
    struct Case {
        int ow, oh, picture_width;
        int32_t shape;
        SDL_Rect expected;
    };
    const Case cases[] = {
        {1920, 1080, 432, PIXELS_SQUARE, {96, 60, 1728, 960}},   // 4x, where fitting gives 4.44
        {1920, 1080, 256, PIXELS_SQUARE, {448, 60, 1024, 960}},
        {1920, 1080, 560, PIXELS_SQUARE, {120, 180, 1680, 720}}, // 3x: 4x would be 2240 wide
        {1920, 1080, 256, PIXELS_TV, {374, 60, 1171, 960}},      // 1024 columns as 8:7 ones
        {1920, 1080, 560, PIXELS_TV, {0, 180, 1920, 720}},       // 3 x 640
        {256, 240, 432, PIXELS_SQUARE, {-88, 0, 432, 240}},      // too small for 1x: the sides are cut
        {100, 100, 256, PIXELS_SQUARE, {-78, -70, 256, 240}},
    };
    for (const Case& c : cases)
        expect_rect(picture_placement(c.ow, c.oh, c.picture_width, {c.shape, true}), c.expected,
                    std::to_string(c.ow) + "x" + std::to_string(c.oh) + " width " + std::to_string(c.picture_width) +
                        " shape " + std::to_string(c.shape));
}

// TV pixels fitted to the window: the picture is 8/7 as wide for its height
// as with square pixels, to within one row's rounding, as large as fits, and
// centred.
TEST(PicturePlacement, TvPixelsAreEightBySeven)
{
    const std::pair<int, int> outputs[] = {{1920, 1080}, {1280, 1024}, {3840, 2160}, {800, 600}, {5000, 700}};
    for (int picture_width : WIDTHS)
        for (auto [ow, oh] : outputs) {
            const SDL_Rect r = picture_placement(ow, oh, picture_width, {PIXELS_TV, false});
            const double shape = picture_width * 8.0 / 7.0 / 240.0;
            const std::string what = std::to_string(ow) + "x" + std::to_string(oh) + " width " +
                                     std::to_string(picture_width);
            EXPECT_NEAR(r.w / shape, r.h, 1.0) << what;
            EXPECT_TRUE((r.w >= ow - 1 && r.w <= ow) || r.h == oh) << what << ": " << r.w << "x" << r.h;
            EXPECT_LE(std::abs(ow - r.w - 2 * r.x), 2) << what;
        }
    expect_rect(picture_placement(1920, 1080, 256, {PIXELS_TV, false}), {301, 0, 1316, 1080}, "4:3 at 1920x1080");
    expect_rect(picture_placement(1920, 1080, 432, {PIXELS_TV, false}), {0, 73, 1920, 933}, "16:9 at 1920x1080");
}

// The window for each window size: the picture at that whole scale fills it
// exactly with integer scale on, and fitted into it the picture is that
// scale, a column short at most.
TEST(PicturePlacement, WindowSizeFitsThePictureAtItsScale)
{
    EXPECT_EQ(window_size_for(432, 3, PIXELS_SQUARE).width, 1296);
    EXPECT_EQ(window_size_for(432, 3, PIXELS_SQUARE).height, 720);
    EXPECT_EQ(window_size_for(432, 3, PIXELS_TV).width, 1482); // 1481.14 rounded up
    EXPECT_EQ(window_size_for(560, 2, PIXELS_TV).width, 1280);
    for (int32_t shape : {PIXELS_SQUARE, PIXELS_TV})
        for (int picture_width : WIDTHS)
            for (int scale = 1; scale <= 6; ++scale) {
                const WindowSize size = window_size_for(picture_width, scale, shape);
                const int w = int(size.width), h = int(size.height);
                const std::string what = "shape " + std::to_string(shape) + " width " + std::to_string(picture_width) +
                                         " " + std::to_string(scale) + "x";
                EXPECT_EQ(h, 240 * scale) << what;
                expect_rect(picture_placement(w, h, picture_width, {shape, true}), {0, 0, w, h}, what);
                const SDL_Rect fitted = picture_placement(w, h, picture_width, {shape, false});
                EXPECT_EQ(fitted.h, h) << what;
                EXPECT_GE(fitted.w, w - 1) << what;
            }
}

} // namespace
