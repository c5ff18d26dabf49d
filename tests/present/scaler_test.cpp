#include "present/scaler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t INK = 0x00FF8040;
constexpr uint32_t PAPER = 0x00102030;

// Rows of '#' (ink) and '.' (paper), all the same length.
std::vector<uint32_t> picture(const std::vector<std::string>& rows)
{
    std::vector<uint32_t> out;
    for (const std::string& row : rows)
        for (char c : row) out.push_back(c == '#' ? INK : PAPER);
    return out;
}

std::vector<std::string> drawing(const std::vector<uint32_t>& pixels, int width)
{
    std::vector<std::string> rows;
    for (size_t i = 0; i < pixels.size(); i += width) {
        std::string row;
        for (int x = 0; x < width; x++) row += pixels[i + x] == INK ? '#' : pixels[i + x] == PAPER ? '.' : '?';
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> scaled(const std::vector<std::string>& rows, int factor)
{
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    std::vector<uint32_t> src = picture(rows);
    std::vector<uint32_t> dst(static_cast<size_t>(w) * h * factor * factor, 0xDEADBEEF);
    (factor == 2 ? Scale2x : Scale3x)(src.data(), w, h, dst.data());
    return drawing(dst, w * factor);
}

TEST(Scale2x, DiagonalLineBecomesSmooth)
{
    const std::vector<std::string> expected = {
        "..........",
        "..........",
        "..##......",
        "..###.....",
        "...###....",
        "....###...",
        ".....###..",
        "......##..",
        "..........",
        "..........",
    };
    EXPECT_EQ(scaled({".....", ".#...", "..#..", "...#.", "....."}, 2), expected);
}

TEST(Scale2x, BorderNeighboursAreThePixelItself)
{
    // With the outside taken as the corner pixel itself, the top-left ink pixel
    // looks like the convex end of a line and loses its inner corner.
    const std::vector<std::string> expected = {
        "##..",
        "#.#.",
        ".#.#",
        "..##",
    };
    EXPECT_EQ(scaled({"#.", ".#"}, 2), expected);
}

TEST(Scale3x, DiagonalReferencePattern)
{
    const std::vector<std::string> expected = {
        "###......",
        "###......",
        "##.#.....",
        "..####...",
        "...###...",
        "...####..",
        ".....#.##",
        "......###",
        "......###",
    };
    EXPECT_EQ(scaled({"#..", ".#.", "..#"}, 3), expected);
}

TEST(Scale3x, InnerCornerFillsThreePixels)
{
    // E1 and E3 take B and D when the corner pixel beyond differs from E;
    // Scale2x would fill only the single corner pixel.
    std::vector<std::string> out = scaled({"###", "#..", "#.."}, 3);
    EXPECT_EQ(out[3].substr(3, 3), "##.");
    EXPECT_EQ(out[4].substr(3, 3), "#..");
    EXPECT_EQ(out[5].substr(3, 3), "...");
}

TEST(Scalers, OnePixelWideAndSinglePixelPicturesAreReplicated)
{
    for (int factor : {2, 3}) {
        std::vector<std::string> out = scaled({"#", ".", "#", "#"}, factor);
        ASSERT_EQ(out.size(), 4u * factor);
        for (int y = 0; y < 4 * factor; y++)
            EXPECT_EQ(out[y], std::string(factor, y / factor == 1 ? '.' : '#')) << "factor " << factor << " row " << y;
        EXPECT_EQ(scaled({"#"}, factor), std::vector<std::string>(factor, std::string(factor, '#')));
    }
}

TEST(Scalers, ColoursMustMatchExactly)
{
    // Colours one unit apart are different colours to the rules.
    const uint32_t a = 0x00404040, b = 0x00404041;
    const uint32_t src[4] = {a, b, b, a};
    uint32_t dst[16];
    Scale2x(src, 2, 2, dst);
    EXPECT_EQ(dst[1 * 4 + 1], b);   // bottom-right of the top-left pixel
    EXPECT_EQ(dst[0], a);
}

} // namespace
