#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "game/env_switches.h"
#include "scene/extend.h"
#include "scene/side_band.h"
#include "tests/scene/scene_fixture.h"

namespace {

using ExtendTest = SceneTest;

// Columns 8..11 of every 16 one colour, the rest changing from row to row:
// a period of 16 with the same edge colour in every band, and nothing a
// mirror would match.
uint8_t striped(int x, int y) { return x % 16 >= 8 ? 33 : uint8_t(35 + (x % 16 + y) % 20); }

// Scattered values with no period along a row.
uint32_t scatter(int x, int y)
{
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13;
    return h * 0x9E3779B1u >> 16;
}

// A left-to-right ramp in steps of four columns: no period, no symmetry, no dark sky.
uint8_t ramp(int x) { return uint8_t(30 + (x / 4) % 30); }

TEST_F(ExtendTest, BrickWallContinuesSeamlesslyIntoBothBands)
{
    auto brick = [](int x, int y) -> uint8_t {
        const int shift = (y / 8) % 2 * 8;
        return y % 8 == 0 || (x + shift) % 16 == 0 ? 10 : 20;
    };
    for (int width : {384, 432, 560}) {
        set_width(width);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 256; ++x)
                index(x, y) = y < 120 ? ramp(x) : brick(x, y);
        extend_scene(centre());
        for (int y = 120; y < 240; ++y)
            for (int x = 0; x < width; ++x) {
                const int column = ((x - centre()) % 16 + 16) % 16;
                ASSERT_EQ(at(x, y), colour(brick(column, y))) << "W " << width << " at " << x << "," << y;
            }
    }
}

TEST_F(ExtendTest, TheGamesFirstEightColumnsShowWhereItDrawsThem)
{
    // A frame of bricks 32 pixels wide at both edges around a ramp: where
    // the game draws its first eight columns the frame is as wide on the left
    // as on the right; where the PPU or the game blanks them, the band fills
    // them.
    auto brick = [](int x, int y) -> uint8_t { return y % 8 == 0 || (x + (y / 8) % 2 * 8) % 16 == 0 ? 10 : 20; };
    struct Case {
        const char* name;
        bool shown_by_the_ppu;
        bool blank_tiles;
        bool kept;
    };
    const Case cases[] = {
        {"drawn", true, false, true},
        {"blanked by the PPU", false, false, false},
        {"blank tiles", true, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cart->show_bg_left = k.shown_by_the_ppu;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 256; ++x)
                index(x, y) = x < 32 || x >= 224 ? brick(x, y) : ramp(x);
        if (k.blank_tiles)
            fill(0, 0, 8, 240, BLACK);
        extend_scene(centre());
        int shown = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 8; ++x) {
                shown += at(centre() + x, y) == picture(x, y);
                EXPECT_NE(at(centre() + x, y), colour(BLACK)) << x << "," << y;
            }
        if (k.kept)
            EXPECT_EQ(shown, 240 * 8);
        else
            EXPECT_LT(shown, 240 * 8);
    }
}

TEST_F(ExtendTest, BandWithoutPeriodIsMirroredOrFilledFlat)
{
    struct Case {
        const char* name;
        uint8_t (*pixel)(int x, int y);
        bool mirrored;
    };
    const Case cases[] = {
        {"dark nearly uniform", [](int x, int y) -> uint8_t { return scatter(x, y) % 7 ? DARK : 40; }, true},
        {"few colours with details at the edge", [](int x, int y) -> uint8_t { return scatter(x, y) % 5 ? 45 : 46; }, true},
        {"few colours running plainly into the edge",
         [](int x, int y) -> uint8_t { return scatter(x, y) % 5 || x < 16 || x > 239 ? 45 : 46; }, false},
        {"many colours", [](int x, int y) -> uint8_t { return uint8_t(30 + scatter(x, y) % 17); }, false},
        {"more colours than a histogram holds", [](int x, int y) -> uint8_t { return uint8_t(8 + scatter(x, y) % 50); },
         false},
    };
    for (const Case& k : cases) {
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 256; ++x)
                index(x, y) = y < 232 ? ramp(x) : k.pixel(x, y);
        extend_scene(centre());
        const int c = centre();
        const PictureColours pic = ppu_picture_colours();
        for (int y = 232; y < 240; ++y) {
            for (int side = 0; side < 2; ++side) {
                const SideBand band = side_band(c, BOTH_SIDES[side]);
                const uint32_t flat = dominant_edge_colour(pic, y, side == 0 ? 8 : 232, 24);
                for (int s = 0; s < band.width; ++s) {
                    // The mirror completes what the seam cuts once, then the flat fill.
                    const uint32_t expected = k.mirrored && s < 64 ? picture(band.inward(mirror_fold(s, 32)), y) : flat;
                    ASSERT_EQ(at(band.column(s), y), expected) << k.name << " side " << side << " step " << s;
                }
            }
        }
    }
}

TEST_F(ExtendTest, FlatFillTakesEachRowsDominantEdgeColour)
{
    // Scattered colours beside edge columns of one colour: no period, no
    // mirror, no ledge; the counts of the busiest colours often tie.
    std::mt19937 rng(17);
    for (int colours : {6, 7, 12, 40}) {
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 256; ++x)
                index(x, y) = x < 12 || x > 251 ? 8 : uint8_t(10 + rng() % unsigned(colours));
        extend_scene(centre());
        const PictureColours pic = ppu_picture_colours();
        for (int y = 0; y < 240; ++y)
            for (int side = 0; side < 2; ++side) {
                const SideBand band = side_band(centre(), BOTH_SIDES[side]);
                const uint32_t flat = dominant_edge_colour(pic, y, side == 0 ? 8 : 232, 24);
                for (int k = 0; k < band.width; ++k)
                    ASSERT_EQ(at(band.column(k), y), flat) << colours << " colours, row " << y << " side " << side;
            }
    }
}

TEST_F(ExtendTest, PlatformReachingTheEdgeForAFewBandsIsNotContinued)
{
    struct Case {
        int first_band, bands;
        int from, to, source; // left band rows from..to - 1 become copies of row `source`
    };
    const Case cases[] = {{12, 2, 80, 112, 72}, {1, 2, 8, 24, 0}};
    for (const Case& k : cases) {
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 256; ++x)
                index(x, y) = striped(x, y);
        fill(8, 8 * k.first_band, 100, 8 * (k.first_band + k.bands), 60);
        extend_scene(centre());
        const int c = centre();
        for (int y = k.from; y < k.to; ++y)
            for (int x = 0; x < c + 8; ++x)
                ASSERT_EQ(at(x, y), at(x, k.source)) << "row " << y << " column " << x;
        // The rest of the band keeps the picture's own period.
        for (int x = 0; x < c + 8; ++x)
            ASSERT_EQ(at(x, k.to + 8), picture(8 + ((x - c - 8) % 16 + 16) % 16, k.to + 8)) << x;
    }
}

TEST_F(ExtendTest, CloudBankOnTheArenaWithItsDebugLines)
{
    cart->ram[0x077A] = 0x46;
    fill(0, 0, 256, 60, 40);   // sky
    fill(0, 60, 256, 62, 41);  // the bank's outline
    fill(0, 62, 256, 160, 42); // its body
    for (int y = 160; y < 240; ++y)
        for (int x = 0; x < 256; ++x)
            index(x, y) = uint8_t(y < 192 ? 30 + x % 8 : 44 + x % 16);
    fill(200, 0, 256, 120, 40); // the right side's top 120 rows are all sky

    env_switches.cloud_debug = true;
    testing::internal::CaptureStderr();
    extend_scene(centre());
    extend_scene(centre());
    const std::string err = testing::internal::GetCapturedStderr();
    env_switches.cloud_debug = false;
    char line[64];
    std::snprintf(line, sizeof line, "side 0 sky %06X yc 60\nside 1 sky %06X yc -1\n", colour(40), colour(40));
    EXPECT_EQ(err, std::string(line) + line);

    const int c = centre();
    const SideBand left = side_band(c, Side::left);
    for (int y = 0; y < 240; ++y) {
        const uint32_t expected = y < 60 ? colour(40) : y == 60 ? colour(41) : y < 160 ? colour(42) : y < 192 ? picture(0, y) : picture(23, y);
        ASSERT_EQ(at(left.column(0), y), expected) << "next to the picture, row " << y;
    }
    for (int k = 0; k < left.width; ++k) {
        for (int y = 192; y < 240; ++y)
            ASSERT_EQ(at(left.column(k), y), picture(23 - k % 16, y)) << "ground, step " << k;
        for (int y = 160; y < 192; ++y)
            ASSERT_EQ(at(left.column(k), y), picture(mirror_fold(k, 64), y)) << "step " << k;
        // Far out the bank's bumps rise above its edge at the picture.
        for (int y = 0; y < 53; ++y)
            ASSERT_EQ(at(left.column(k), y), colour(40)) << "sky, step " << k << " row " << y;
    }
}

TEST_F(ExtendTest, StarFieldStaysPutWhileThePatchesStayTheSame)
{
    fill(0, 0, 256, 240, NAVY);
    index(50, 30) = WHITE; // a plus
    index(49, 31) = index(50, 31) = index(51, 31) = WHITE;
    index(50, 32) = WHITE;
    index(120, 60) = 45;                      // a single pixel
    fill(200, 100, 202, 102, 46);             // a 2 x 2 block
    fill(0, 200, 256, 240, 50);               // ground
    // More pluses, scattered with no period, so that the sky is as starry
    // as the bands at their densest.
    for (int i = 0, placed = 0; i < 4000 && placed < 60; ++i) {
        const int x = 56 + int(scatter(i, 1) % 144), y = 10 + int(scatter(i, 2) % 128);
        bool clear = true;
        for (int r = y - 3; r <= y + 6; ++r)
            for (int col = x - 5; col <= x + 5; ++col)
                clear &= index(col, r) == NAVY;
        if (!clear)
            continue;
        index(x, y) = index(x, y + 2) = WHITE;
        index(x - 1, y + 1) = index(x, y + 1) = index(x + 1, y + 1) = WHITE;
        ++placed;
    }
    auto bands = [&] {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < wide_frame.width; ++x)
                if (x < centre() + 8 || x >= centre() + 256)
                    pixels.push_back(at(x, y));
        return pixels;
    };
    for (int width : {384, 560}) {
        set_width(width);
        extend_scene(centre());
        const std::vector<uint32_t> first = bands();
        int stars[64] = {};
        for (uint32_t p : first) {
            ASSERT_TRUE(p == colour(NAVY) || p == colour(WHITE) || p == colour(45) || p == colour(46) ||
                        p == colour(50))
                << std::hex << p;
            for (uint8_t i : {WHITE, uint8_t(45), uint8_t(46)})
                stars[i] += p == colour(i);
        }
        EXPECT_EQ(stars[WHITE] % 5, 0) << "whole plus patches only";
        EXPECT_GT(stars[WHITE], 0);
        EXPECT_GT(stars[45], 0);
        EXPECT_GT(stars[46], 0);

        // The single star moves: the same patches in the same order, the same field.
        index(120, 60) = NAVY;
        index(126, 64) = 45;
        extend_scene(centre());
        EXPECT_EQ(bands(), first) << "W " << width;
        index(126, 64) = NAVY;
        index(120, 60) = 45;
    }
}

TEST_F(ExtendTest, SymmetricPictureIsMirroredWideAndFilledBelowItsDetails)
{
    // A framed title: a border around a bright field, a symmetric emblem in
    // the middle, and a ground strip.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 256; ++x) {
            const int from_edge = std::min(x - 8, 255 - x);
            index(x, y) = uint8_t(y >= 200 ? 50 : from_edge < 10 ? 41 : 43);
        }
    fill(100, 80, 156, 120, 44); // emblem
    fill(20, 150, 30, 160, 45);  // a detail near the left edge: the mirror stops above it
    fill(226, 150, 236, 160, 45);
    extend_scene(centre());
    const int c = centre();
    const SideBand left = side_band(c, Side::left);
    for (int k = 0; k < left.width; ++k)
        for (int y = 0; y < 150; ++y)
            ASSERT_EQ(at(left.column(k), y), picture(8 + mirror_fold(k, 80), y)) << "step " << k << " row " << y;
    // Below the detail the border is completed once by its mirror half and
    // the field behind it carries on.
    for (int k = 0; k < left.width; ++k)
        EXPECT_EQ(at(left.column(k), 170), colour(k < 10 ? 41 : 43)) << "step " << k;
}

} // namespace
