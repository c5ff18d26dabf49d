/*
 * Writes a small picture as a BMP, reads it back with SDL and compares size, depth and colours,
 * then checks that a missing folder makes the write fail.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "present/bmp_file.h"
#include "tests/support/run_program.h"
#include "tests/support/write_faults.h"

namespace {

TEST(BmpFile, RoundTripsColoursAndFailsOnAnUnwritablePath)
{
    auto dir = make_temp_dir("bmp");
    const uint32_t pixels[6] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF};
    std::string path = (dir / "pic.bmp").string();
    ASSERT_TRUE(write_bmp(path.c_str(), pixels, 3, 2));

    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    ASSERT_NE(loaded, nullptr);
    // Converting to one known layout lets the pixels be compared as 0xRRGGBB whatever channel
    // order the loader chose.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->w, 3);
    EXPECT_EQ(rgb->h, 2);
    EXPECT_EQ(loaded->format->BitsPerPixel, 32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Rows are pitch bytes apart, which need not equal width times four, so the step is
            // taken in bytes before the cast.
            auto row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch);
            EXPECT_EQ(row[x] & 0xFFFFFF, pixels[y * 3 + x]) << x << "," << y;
        }
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(names_in(dir), std::set<std::string>{"pic.bmp"}) << "the temporary is renamed into place";

    EXPECT_FALSE(write_bmp((dir / "no-such-dir" / "pic.bmp").string().c_str(), pixels, 3, 2));
}

} // namespace
