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

    const uint32_t* build(int filter, int tv, int w = W)
    {
        return build_final_picture(frame.data(), w, filter, tv, &width, &height);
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

TEST_F(FinalPicture, ScanlinesNeedAFilter)
{
    const uint32_t* p = build(FILTER_NONE, TV_SCANLINES);
    EXPECT_EQ(p, frame.data());
    EXPECT_EQ(width, W);
    for (uint32_t px : frame) ASSERT_EQ(px, GREY);
}

TEST_F(FinalPicture, ScanlinesHalveEveryThirdRowWithScale3x)
{
    const uint32_t* p = build(FILTER_SCALE3X, TV_SCANLINES);
    ASSERT_EQ(height, 720);
    for (int y = 0; y < height; y++) {
        const uint32_t want = y % 3 == 2 ? 0x00404040u : GREY;
        for (int x = 0; x < width; x++) ASSERT_EQ(p[y * width + x], want) << x << "," << y;
    }
    // The effect darkens the output only, never the source frame.
    for (uint32_t px : frame) ASSERT_EQ(px, GREY);
}

TEST_F(FinalPicture, ScanlinesUseTheScaleFactorOfTheFilter)
{
    const uint32_t* p = build(FILTER_SCALE6X, TV_SCANLINES);
    ASSERT_EQ(height, 1440);
    for (int y = 0; y < 12; y++) EXPECT_EQ(p[y * width + 5], y % 6 == 5 ? 0x00404040u : GREY) << "row " << y;
}

TEST_F(FinalPicture, CrtIsFourWideBy960WithBlackCornersForEveryFilter)
{
    for (int filter = FILTER_NONE; filter <= FILTER_SCALE6X; filter++) {
        const uint32_t* p = build(filter, TV_CRT);
        ASSERT_EQ(width, 4 * W) << "filter " << filter;
        ASSERT_EQ(height, CRT_HEIGHT) << "filter " << filter;
        const long last = static_cast<long>(width) * height - 1;
        EXPECT_EQ(p[0], 0u);
        EXPECT_EQ(p[width - 1], 0u);
        EXPECT_EQ(p[last - width + 1], 0u);
        EXPECT_EQ(p[last], 0u);
        EXPECT_NE(p[480 * width + width / 2], 0u) << "filter " << filter;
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
    p = build(FILTER_NONE, TV_CRT, 256);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(p[0], 0u);

    p = build(FILTER_NONE, TV_CRT);
    ASSERT_EQ(static_cast<size_t>(width) * height, first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), p));
}

} // namespace
