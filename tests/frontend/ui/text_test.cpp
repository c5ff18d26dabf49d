#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "frontend/ui/builtin_glyphs.h"
#include "frontend/ui/text.h"
#include "frontend/ui/toast.h"
#include "render/wide_frame.h"

namespace {

constexpr uint32_t MARK = 0x123456;
constexpr uint32_t GOLD = 0xF8B800;

// Glyph row 0 holds pixel values 0, 1, 2, 3 in columns 0..3; the other rows are empty.
void put_value_ramp(std::vector<uint8_t>& chr, char c)
{
    int at = font_offset(c);
    chr[at] = 0x50;     // low plane: columns 1 and 3
    chr[at + 8] = 0x30; // high plane: columns 2 and 3
}

struct TextTest : ::testing::Test {
    std::vector<uint8_t> chr = std::vector<uint8_t>(0x9800, 0);
    RomImage saved = rom_image;

    void SetUp() override
    {
        put_value_ramp(chr, 'A');
        put_value_ramp(chr, '7');
        rom_image.chr = chr.data();
        rom_image.chr_size = chr.size();
        wide_frame.width = 256;
        for (uint32_t& p : wide_frame.pixels)
            p = MARK;
    }
    void TearDown() override { rom_image = saved; }

    uint32_t at(int x, int y) const { return wide_frame.pixels[y * wide_frame.width + x]; }
};

TEST(Font, OffsetsOfEveryCharacterClass)
{
    struct Case {
        char c;
        int offset;
    };
    const Case cases[] = {
        {'a', 0x9420}, {'z', 0x95B0}, {'A', 0x95C0}, {'Y', 0x9740}, {'Z', -1}, {'0', 0x12A0},
        {'5', 0x12F0}, {'6', 0x13C0}, {'9', 0x13F0}, {'!', 0x9770}, {'\'', 0x9400}, {',', 0x9760},
        {'-', 0x97C0}, {'.', 0x9750}, {' ', -1},     {':', -1},     {'%', -1},     {'<', -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(font_offset(c.c), c.offset) << "character '" << c.c << "'";
}

TEST_F(TextTest, LettersAndDigitsColourTheirPixelValuesDifferently)
{
    struct Case {
        const char* text;
        uint32_t colour;
        uint32_t value1, value2, value3;
    };
    const Case cases[] = {
        {"A", GOLD, 0x505050, 0xA8A8A8, GOLD},
        {"A", 0xFFFFFF, 0x505050, 0xA8A8A8, 0xFFFFFF},
        {"7", GOLD, 0x202020, GOLD, 0x202020},
    };
    for (const Case& c : cases) {
        SetUp();
        draw_text(10, 20, c.text, c.colour);
        EXPECT_EQ(at(10, 20), MARK) << c.text << ": value 0 is transparent";
        EXPECT_EQ(at(11, 20), c.value1) << c.text;
        EXPECT_EQ(at(12, 20), c.value2) << c.text;
        EXPECT_EQ(at(13, 20), c.value3) << c.text;
        EXPECT_EQ(at(11, 21), MARK) << c.text;
    }
}

TEST_F(TextTest, CharactersWithoutGlyphAdvanceEightPixels)
{
    draw_text(0, 0, "A %A", GOLD);
    EXPECT_EQ(at(3, 0), GOLD);
    for (int x = 8; x < 24; ++x)
        EXPECT_EQ(at(x, 0), MARK) << x;
    EXPECT_EQ(at(27, 0), GOLD);
}

TEST_F(TextTest, NegativeXIsClippedNotShiftedNorWrapped)
{
    draw_text(-10, 5, "AA", GOLD);
    // The first glyph lies wholly left of the picture, the second starts at -2.
    EXPECT_EQ(at(0, 5), 0xA8A8A8);
    EXPECT_EQ(at(1, 5), GOLD);
    EXPECT_EQ(at(2, 5), MARK);
    for (int x = 240; x < 256; ++x)
        EXPECT_EQ(at(x, 4), MARK) << "wrapped into the previous row at " << x;
}

TEST_F(TextTest, TextOffTheBottomOrRightIsSkipped)
{
    draw_text(250, 236, "AAAA", GOLD);
    EXPECT_EQ(at(253, 236), GOLD);
    draw_text(0, 240, "A", GOLD);
    draw_text(0, -8, "A", GOLD);
    EXPECT_EQ(at(3, 0), MARK);
}

TEST_F(TextTest, ShortChrDumpIsNeverReadPastItsEnd)
{
    // A dump that ends inside the 'A' glyph: the glyph is treated as missing.
    std::vector<uint8_t> short_chr(chr.begin(), chr.begin() + font_offset('A') + 15);
    rom_image.chr = short_chr.data();
    rom_image.chr_size = short_chr.size();
    draw_text(0, 0, "A7", GOLD);
    EXPECT_EQ(at(3, 0), MARK);
    EXPECT_EQ(at(10, 0), GOLD) << "a glyph inside the dump is still drawn";

    rom_image.chr = nullptr;
    rom_image.chr_size = 0;
    draw_text(0, 0, "A", GOLD);
    Canvas canvas{wide_frame.pixels, 64, 64, 1.0f, 0, 0};
    draw_scaled_text(canvas, 20, 20, "A", GOLD, 8);
    EXPECT_EQ(at(3, 0), MARK);
}

// The cell of a built-in glyph as the text drawer leaves it: each pixel
// value's colour as for the font's letters, MARK where the glyph is empty.
std::vector<uint32_t> builtin_cell(char c, uint32_t colour, uint32_t empty)
{
    const uint8_t* g = builtin_glyph(c);
    std::vector<uint32_t> cell;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const int value = ((g[i + 8] >> (7 - j)) & 1) * 2 + ((g[i] >> (7 - j)) & 1);
            const uint32_t colours[4] = {empty, 0x505050, 0xA8A8A8, colour};
            cell.push_back(colours[value]);
        }
    return cell;
}

TEST(BuiltinGlyphs, ShapesInTheFontsLetterStyle)
{
    // The colon: two 2 x 2 dots in columns 2..3, rows 1..2 and 4..5, each
    // with its shadow one down and right; nothing else in the cell.
    const uint8_t* colon = builtin_glyph(':');
    ASSERT_NE(colon, nullptr);
    const char* const rows[8] = {"........", "..##....", "..###...", "...##...",
                                 "..##....", "..###...", "...##...", "........"};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const int value = ((colon[i + 8] >> (7 - j)) & 1) * 2 + ((colon[i] >> (7 - j)) & 1);
            const bool stroke = (i == 1 || i == 2 || i == 4 || i == 5) && (j == 2 || j == 3);
            EXPECT_EQ(value, stroke ? 3 : rows[i][j] == '#' ? 1 : 0) << i << "," << j;
        }
    // A capital Z of its own, where the font's Z is its small z.
    const uint8_t* z = builtin_glyph('Z');
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z[8], 0x7C) << "the top stroke, columns 1..5";
    EXPECT_EQ(z[8 + 6], 0x7C) << "the bottom stroke";
    for (char c : {'(', ')', '/', '+', '&', '?', '_'})
        EXPECT_NE(builtin_glyph(c), nullptr) << c;
    for (char c : {'A', 'a', '0', ' ', '%', '<'})
        EXPECT_EQ(builtin_glyph(c), nullptr) << c;
}

TEST_F(TextTest, TheRewindToastShowsItsColon)
{
    wide_frame.width = 432;
    const char* const text = "Rewind: as far back as it goes";
    show_toast(text, 0);
    draw_toast(0, TOAST_TOP);
    // Box 252 wide from x = 90; the text from 96, the colon its seventh character.
    const std::vector<uint32_t> want = builtin_cell(':', 0xFFFFFF, 0x101010);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(at(96 + 6 * 8 + j, TOAST_TOP + 3 + i), want[size_t(i * 8 + j)]) << i << "," << j;
}

TEST_F(TextTest, BuiltinGlyphsDrawAtBothSizes)
{
    draw_text(16, 8, "Z", GOLD);
    const std::vector<uint32_t> want = builtin_cell('Z', GOLD, MARK);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(at(16 + j, 8 + i), want[size_t(i * 8 + j)]) << i << "," << j;
    // Scaled: only the strokes, each a block of k x k.
    Canvas canvas{wide_frame.pixels, 256, 240, 1.0f, 0, 0};
    draw_scaled_text(canvas, 100, 100, ":", GOLD, 16); // k = 2, cell from (92, 92)
    EXPECT_EQ(at(92 + 4, 92 + 2), GOLD);
    EXPECT_EQ(at(92 + 7, 92 + 5), GOLD);
    EXPECT_EQ(at(92 + 8, 92 + 6), MARK) << "no shadow at scale";
    EXPECT_EQ(at(92 + 4, 92 + 6), MARK);
}

// A toast too wide for a 4:3 picture, such as "Controller ready - RS click
// for menu", breaks at its last space that lets the first line fit into two
// centred lines in one box that grows upwards from row 204.
TEST_F(TextTest, ToastTooWideForThePictureTakesTwoLines)
{
    // 36 characters: 29 letters, a space, 6 letters; the second line would
    // be the shorter one.
    show_toast((std::string(29, 'A') + " " + std::string(6, 'A')).c_str(), 0);
    draw_toast(0, TOAST_TOP);
    // The box fits the longer line: 29 * 8 + 12 = 244 wide from x = 6.
    for (int x = 0; x < 256; ++x) {
        const bool in_box = x >= 6 && x < 6 + 244;
        EXPECT_EQ(at(x, 193), MARK) << x;
        EXPECT_EQ(at(x, 194) == 0x101010u, in_box) << x;
        EXPECT_EQ(at(x, 217) == 0x101010u, in_box) << x;
        EXPECT_EQ(at(x, 218), MARK) << x;
    }
    // Each 'A' of the test font shows the text colour in column 3 of its
    // first row: the first line from x = 12 on row 197, the second centred
    // from x = 104 on row 207.
    EXPECT_EQ(at(12 + 3, 197), 0xFFFFFFu);
    EXPECT_EQ(at(12 + 28 * 8 + 3, 197), 0xFFFFFFu);
    EXPECT_EQ(at(104 + 3, 207), 0xFFFFFFu);
    EXPECT_EQ(at(104 + 5 * 8 + 3, 207), 0xFFFFFFu);
    EXPECT_EQ(at(104 + 6 * 8 + 3, 207), 0x101010u);
    EXPECT_EQ(at(104 - 8 + 3, 207), 0x101010u);
}

TEST_F(TextTest, FortyCharacterToastOnNarrowPictureIsClippedBothSides)
{
    // Without a space to break at, a toast too wide for the picture is cut.
    const std::string text(40, 'A');
    show_toast(text.c_str(), 1000);
    draw_toast(1000, TOAST_TOP);
    // Box 332 wide from x = -38: it covers every column of rows 204..217.
    for (int x = 0; x < 256; ++x) {
        EXPECT_EQ(at(x, 203), MARK) << x;
        EXPECT_EQ(at(x, 204), 0x101010u) << x;
        EXPECT_EQ(at(x, 218), MARK) << x;
    }
    // Text starts at -32, so the fifth letter begins at column 0.
    EXPECT_EQ(at(3, 207), 0xFFFFFFu);
    EXPECT_EQ(at(251, 207), 0xFFFFFFu);
    EXPECT_EQ(at(0, 207), 0x101010u);
}

TEST_F(TextTest, ToastLastsTwoSecondsAndTheLatestWins)
{
    wide_frame.width = 560;
    show_toast("AAAAAAAAAA", 5000);
    show_toast("A", 5000);
    draw_toast(7000, TOAST_TOP);
    // "A": box 20 wide at x = 270.
    EXPECT_EQ(at(269, 210), MARK);
    EXPECT_EQ(at(270, 210), 0x101010u);
    EXPECT_EQ(at(289, 210), 0x101010u);
    EXPECT_EQ(at(290, 210), MARK);
    EXPECT_EQ(at(279, 207), 0xFFFFFFu);

    SetUp();
    wide_frame.width = 560;
    draw_toast(7001, TOAST_TOP);
    EXPECT_EQ(at(280, 210), MARK) << "expired toast drawn";
}

TEST_F(TextTest, ToastSurvivesTickWrapAround)
{
    show_toast("A", 0xFFFFFF00u);
    draw_toast(0x00000100u, TOAST_TOP);
    EXPECT_EQ(at(128, 210), 0x101010u);
}

TEST_F(TextTest, LongToastIsCutTo63Characters)
{
    wide_frame.width = 560;
    const std::string text(100, 'A');
    show_toast(text.c_str(), 0);
    draw_toast(0, TOAST_TOP);
    // 63 characters: box 516 wide from x = 22.
    EXPECT_EQ(at(21, 204), MARK);
    EXPECT_EQ(at(22, 204), 0x101010u);
    EXPECT_EQ(at(537, 204), 0x101010u);
    EXPECT_EQ(at(538, 204), MARK);
}

TEST_F(TextTest, ScaledTextBlockSizeAndPlacement)
{
    // Only the high plane counts: give 'A' one high-plane pixel, at its top-left,
    // and a full low-plane row that must not show.
    int a = font_offset('A');
    chr[a] = 0xFF;
    chr[a + 8] = 0x80;
    struct Case {
        float size, scale;
        int k;
    };
    const Case cases[] = {{2.6f, 1.0f, 1}, {5.0f, 1.12f, 1}, {16.0f, 1.0f, 2}, {12.0f, 2.0f, 3}, {0.1f, 1.0f, 1}};
    std::vector<uint32_t> pixels(96 * 96);
    for (const Case& c : cases) {
        std::fill(pixels.begin(), pixels.end(), MARK);
        Canvas canvas{pixels.data(), 96, 96, c.scale, 3.0f, 2.0f};
        draw_scaled_text(canvas, 20, 20, "A", GOLD, c.size);
        const int top = int(20 * c.scale + 2.0f) - 4 * c.k;
        const int left = int(20 * c.scale + 3.0f) - ((8 * c.k) >> 1);
        int count = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                if (pixels[y * 96 + x] == GOLD) {
                    ++count;
                    EXPECT_TRUE(x >= left && x < left + c.k && y >= top && y < top + c.k)
                        << "size " << c.size << " scale " << c.scale << " pixel " << x << "," << y;
                }
        EXPECT_EQ(count, c.k * c.k) << "size " << c.size << " scale " << c.scale;
    }
}

TEST_F(TextTest, ScaledTextIsClippedToTheCanvas)
{
    int a = font_offset('A');
    chr[a + 8] = 0xFF;
    std::vector<uint32_t> pixels(16 * 16, MARK);
    Canvas canvas{pixels.data(), 16, 16, 4.0f, 0, 0};
    // k = 4: an 8-block row 32 pixels wide starting at x = -16, y = -16; its row lies above the canvas.
    draw_scaled_text(canvas, 0, 0, "A", GOLD, 8);
    for (uint32_t p : pixels)
        EXPECT_EQ(p, MARK);
    // Moved down by 4 design units (16 pixels), the row reaches rows 0..3 and columns 0..15.
    draw_scaled_text(canvas, 0, 4, "A", GOLD, 8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(pixels[y * 16 + x], y < 4 ? GOLD : MARK) << x << "," << y;
}

} // namespace
