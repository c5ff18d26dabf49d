/*
 * Writes pictures with write_png and compares what is read back pixel by pixel, then makes writes
 * fail and checks that nothing is left on disk. Each writing test has its own temporary directory,
 * so listing its names shows any stray file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "present/final_picture.h"
#include "present/png_file.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/write_faults.h"

namespace {

// A wide frame with every channel's bits exercised, through Scale3x and the
// CRT effect, as the window would show it.
TEST(PngFile, DecodesToExactlyTheFinalPicture)
{
    const int w = 400;
    std::vector<uint32_t> frame(size_t(w) * 240);
    // The odd multiplier gives each of the 96,000 pixels a different 24-bit colour, and the mask
    // clears the top byte.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    int width = 0, height = 0;
    const uint32_t* picture = build_final_picture(frame.data(), w, FILTER_SCALE3X, TV_CRT, {3 * w, 720}, &width, &height);
    const std::vector<uint32_t> expected(picture, picture + size_t(width) * size_t(height));

    const auto dir = make_temp_dir("png");
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(write_png(path.c_str(), expected.data(), width, height));
    const Picture decoded = read_png(path);
    EXPECT_EQ(decoded.width, width);
    EXPECT_EQ(decoded.height, height);
    EXPECT_TRUE(decoded.pixels == expected) << "every pixel as the final picture has it";
    EXPECT_EQ(names_in(dir), std::set<std::string>{"shot.png"}) << "the temporary is renamed into place";
}

TEST(PngFile, AFailedWriteKeepsNothingHalfWritten)
{
    const auto dir = make_temp_dir("png-fail");
    std::vector<uint32_t> noise(size_t(1024) * 720);
    // Noise hardly compresses, so 1024 x 720 pixels cannot fit in the 4096 bytes allowed below.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    EXPECT_FALSE(write_png((dir / "missing" / "shot.png").string().c_str(), noise.data(), 4, 4));
    const std::string path = (dir / "shot.png").string();
    // The block runs in a child process, which keeps the size limit away from the other tests. Its
    // exit code is 0 when write_png reports failure and 1 when it reports success.
    EXPECT_EXIT(
        {
            limit_file_size(4096);
            _exit(write_png(path.c_str(), noise.data(), 1024, 720) ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_TRUE(names_in(dir).empty()) << "a full disk leaves neither the file nor its temporary";
}

TEST(PngFile, NamesPngByItsEndingInAnyCase)
{
    // Only the end of the whole path counts, dot included, so neither a directory called dir.png
    // nor a bare "png" is enough.
    const std::pair<const char*, bool> cases[] = {
        {"a.png", true}, {"A.PNG", true}, {"dir.png/a.bmp", false}, {"png", false}, {".png", true}, {"a.bmp", false}};
    for (const auto& [path, png] : cases)
        EXPECT_EQ(names_png(path), png) << path;
}

} // namespace
