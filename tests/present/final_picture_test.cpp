#include "present/final_picture.h"

#include "present/crt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int W = 432;
constexpr uint32_t GREY = 0x00808080;

struct FinalPicture : ::testing::Test {
    std::vector<uint32_t> frame = std::vector<uint32_t>(560 * 240, GREY);
    int width = 0, height = 0;

    // Shown by default in a window four times the frame, where the CRT look
    // has four window pixels to each frame pixel.
    const uint32_t* build(int filter, int tv, int w = W, ShownSize shown = {4 * W, 960})
    {
        return build_final_picture(frame.data(), w, filter, tv, shown, &width, &height);
    }
};

TEST_F(FinalPicture, FlatPictureStaysFlatThroughEveryFilter)
{
    const int factors[5] = {1, 2, 3, 4, 6};
    for (int filter = FILTER_NONE; filter <= FILTER_SCALE6X; filter++) {
        const uint32_t* p = build(filter, TV_OFF);
        EXPECT_EQ(width, W * factors[filter]) << "filter " << filter;
        EXPECT_EQ(height, 240 * factors[filter]) << "filter " << filter;
        long odd = 0;
        for (long i = 0; i < static_cast<long>(width) * height; i++) odd += p[i] != GREY;
        EXPECT_EQ(odd, 0) << "filter " << filter;
    }
}

TEST_F(FinalPicture, ScanlinesDarkenLinesWithUpscalingOff)
{
    const uint32_t* p = build(FILTER_NONE, TV_SCANLINES, W, {3 * W, 720});
    ASSERT_EQ(width, W);
    ASSERT_EQ(height, 720);
    for (int y = 0; y < height; y++) {
        const uint32_t want = y % 3 == 2 ? 0x00404040u : GREY;
        for (int x = 0; x < width; x++) ASSERT_EQ(p[y * width + x], want) << x << "," << y;
    }
    // The effect darkens the output only, never the source frame.
    for (uint32_t px : frame) ASSERT_EQ(px, GREY);
}

TEST_F(FinalPicture, ScanlinesHalveEveryThirdRowWithScale3x)
{
    const uint32_t* p = build(FILTER_SCALE3X, TV_SCANLINES, W, {3 * W, 720});
    ASSERT_EQ(height, 720);
    for (int y = 0; y < height; y++) {
        const uint32_t want = y % 3 == 2 ? 0x00404040u : GREY;
        for (int x = 0; x < width; x++) ASSERT_EQ(p[y * width + x], want) << x << "," << y;
    }
    for (uint32_t px : frame) ASSERT_EQ(px, GREY);
}

// Every game line a colour of its own: the rows of the picture must show the
// line under their centre, and each line's last row is the dark one, at
// whole scales from 2 to 9, at the fitted heights of a 1920 x 1080 display
// at 16:9 (4.44 rows a line) and 4:3 (4.5), and at 2.5. Below two rows a
// line there is no room for a dark row. Through every filter, since each
// comes at the shown height from a different picture.
TEST_F(FinalPicture, ScanlinePatternRepeatsWithTheGameLineAtEveryScale)
{
    const auto line_colour = [](int line) { return static_cast<uint32_t>(0x00204060 + line * 0x00010203); };
    for (int y = 0; y < 240; y++) std::fill_n(frame.begin() + y * W, W, line_colour(y));
    const int heights[] = {480, 720, 960, 1200, 1440, 1680, 1920, 2160, 1066, 1080, 600, 360, 300};
    for (int shown_height : heights)
        for (int filter = FILTER_NONE; filter <= FILTER_SCALE6X; filter++) {
            const uint32_t* p = build(filter, TV_SCANLINES, W, {3 * W, shown_height});
            ASSERT_EQ(height, shown_height);
            const bool whole = shown_height % 240 == 0;
            const double per_line = shown_height / 240.0;
            for (int r = 0; r < height; r++) {
                const int line = static_cast<int>((r + 0.5) / per_line);
                const bool last = r + 1 == height || static_cast<int>((r + 1.5) / per_line) != line;
                const uint32_t lit = line_colour(line);
                const uint32_t want = last && per_line >= 2 ? (lit >> 1) & 0x7F7F7F : lit;
                const uint32_t* row = p + static_cast<long>(r) * width;
                ASSERT_EQ(row[0], want) << "height " << shown_height << " filter " << filter << " row " << r;
                ASSERT_EQ(row[width - 1], want) << "height " << shown_height << " filter " << filter << " row " << r;
                if (whole && per_line >= 2) {
                    ASSERT_EQ(last, r % int(per_line) == int(per_line) - 1) << "height " << shown_height;
                }
            }
        }
}

TEST_F(FinalPicture, CrtIsTheShownSizeWithBlackCornersForEveryFilter)
{
    const struct {
        ShownSize shown;
        int width, height;
    } sizes[] = {{{1296, 720}, 1296, 720}, {{1920, 1066}, 1920, 1066}, {{1001, 700}, 1000, 700}, {{4 * W, 960}, 4 * W, 960}};
    for (const auto& size : sizes)
        for (int filter = FILTER_NONE; filter <= FILTER_SCALE6X; filter++) {
            const uint32_t* p = build(filter, TV_CRT, W, size.shown);
            ASSERT_EQ(width, size.width) << "filter " << filter;
            ASSERT_EQ(height, size.height) << "filter " << filter;
            const long last = static_cast<long>(width) * height - 1;
            EXPECT_EQ(p[0], 0u);
            EXPECT_EQ(p[width - 1], 0u);
            EXPECT_EQ(p[last - width + 1], 0u);
            EXPECT_EQ(p[last], 0u);
            EXPECT_NE(p[height / 2 * width + width / 2], 0u) << "filter " << filter;
        }
}

// Game lines alternately black and white: every window row of one shown line
// must show the same game line, so that each shown line is wholly black or
// wholly lit (the CRT look mixes a pixel with its right neighbour only).
// Rows of one shown line that showed different game lines are what drew
// curved bands over the picture. And a flat picture's shading is the same
// in every line of the middle of the picture.
TEST_F(FinalPicture, CrtShadesEveryGameLineAlike)
{
    const ShownSize sizes[] = {{3 * W, 720}, {1920, 1066}, {5 * W, 1200}, {2 * W, 480}};
    for (const ShownSize shown : sizes) {
        for (int y = 0; y < 240; y++) std::fill_n(frame.begin() + y * W, W, y % 2 ? 0x00FFFFFFu : 0u);
        const uint32_t* p = build(FILTER_NONE, TV_CRT, W, shown);
        const double per_line = height / 240.0;
        for (int column : {width / 2, width / 5, width - width / 5}) {
            int line_start = 0;
            for (int r = 1; r <= height; r++) {
                if (r < height && static_cast<int>((r + 0.5) / per_line) == static_cast<int>((line_start + 0.5) / per_line))
                    continue;
                for (int q = line_start + 1; q < r; q++)
                    ASSERT_EQ(p[q * width + column] != 0, p[line_start * width + column] != 0)
                        << shown.height << " rows, column " << column << ", rows " << line_start << " and " << q;
                line_start = r;
            }
        }

        std::fill(frame.begin(), frame.end(), GREY);
        p = build(FILTER_NONE, TV_CRT, W, shown);
        if (height % 240 != 0)
            continue;
        const int k = height / 240, column = width / 2;
        const auto green = [&](int r) { return static_cast<int>(p[r * width + column] >> 8 & 0xFF); };
        for (int line = 100; line < 140; line++)
            for (int o = 0; o < k; o++)
                EXPECT_NEAR(green(line * k + o) - green(line * k), green(120 * k + o) - green(120 * k), 1)
                    << k << " rows a line, line " << line << " row " << o;
    }
}

// Index of the first non-black pixel in a row.
int first_lit(const uint32_t* p, int width, int row)
{
    int x = 0;
    while (x < width && p[row * width + x] == 0) x++;
    return x;
}

TEST_F(FinalPicture, CrtBowsOutwardAndMasksTheColumns)
{
    const uint32_t* p = build(FILTER_NONE, TV_CRT);
    // The middle row reaches almost to the edge; the top row is pulled in.
    EXPECT_LT(first_lit(p, width, 480), 8);
    EXPECT_GT(first_lit(p, width, 0), first_lit(p, width, 480) + 20);
    // Left half mirrors the right half.
    EXPECT_EQ(first_lit(p, width, 480), first_lit(p, width, 479));

    // Near the centre, grey shows the aperture mask: each column favours one channel.
    const uint32_t* row = p + 470 * width;
    for (int j = width / 2 - 3; j < width / 2 + 3; j++) {
        const uint32_t px = row[j];
        const uint32_t c[3] = {px >> 16 & 0xFF, px >> 8 & 0xFF, px & 0xFF};
        const int favoured = j % 3;
        for (int k = 0; k < 3; k++) {
            if (k == favoured) continue;
            EXPECT_GT(c[favoured], c[k]) << "column " << j;
        }
    }
}

TEST_F(FinalPicture, CrtBlendsWithTheRightNeighbourOnly)
{
    // A single bright column in black: the CRT output left of it picks up a
    // quarter of its brightness, the output right of it none.
    std::fill(frame.begin(), frame.end(), 0u);
    for (int y = 0; y < 240; y++) frame[y * W + W / 2] = 0x00FFFFFF;
    const uint32_t* p = build(FILTER_NONE, TV_CRT);
    const uint32_t* row = p + 470 * width;
    int first = 0;
    while (first < width && row[first] == 0) first++;
    ASSERT_LT(first, width);
    int last = first;
    while (last < width && row[last] != 0) last++;
    // The lit run covers the bright column's four output pixels and the
    // four of the column left of it, which blend a quarter of it.
    EXPECT_GE(last - first, 7);
    EXPECT_LE(last - first, 9);
    const uint32_t left = row[first + 1], centre = row[last - 2];
    EXPECT_LT(left & 0xFF00, centre & 0xFF00);
}

TEST_F(FinalPicture, CrtTablesFollowSizeChanges)
{
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 560; x++) frame[y * 560 + x] = static_cast<uint32_t>((x * 7 + y * 13) & 0xFF) * 0x010101u;
    const uint32_t* p = build(FILTER_NONE, TV_CRT);
    std::vector<uint32_t> first(p, p + static_cast<size_t>(width) * height);

    build(FILTER_SCALE2X, TV_CRT);
    build(FILTER_NONE, TV_CRT, W, {3 * W, 720});
    p = build(FILTER_NONE, TV_CRT, 256, {1024, 960});
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(p[0], 0u);

    p = build(FILTER_NONE, TV_CRT);
    ASSERT_EQ(static_cast<size_t>(width) * height, first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), p));
}

} // namespace
