// The pause menu's pages drawn by the headless hook over a level of the demo
// cartridge, in the cartridge's own font, at 4:3, 16:9 and 21:9: every text
// line where the page puts it, and the picture outside the panel dimmed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/ui/controller_setup.h"
#include "tests/demo/demo_play.h"
#include "tests/support/bmp_reader.h"

namespace fs = std::filesystem;

namespace {

constexpr int W = 432; // the headless default aspect, 16:9, without an upscaler
constexpr int H = 240;

struct Aspect {
    const char* name;
    int width;
};
constexpr Aspect ASPECTS[] = {{"4:3", 256}, {"16:9", 432}, {"21:9", 560}};

constexpr uint32_t TITLE = 0xFFD040;
constexpr uint32_t SELECTED = 0xFFFFFF;
constexpr uint32_t ITEM = 0xC0C0C0;
constexpr uint32_t HINT = 0x909090;
constexpr uint32_t BAR = 0x2040A0;

Picture shoot(const fs::path& dir, const std::vector<std::string>& env, const char* aspect = "16:9")
{
    write_file(dir / "script.txt", std::vector<uint8_t>(TO_LEVEL, TO_LEVEL + std::string(TO_LEVEL).size()));
    fs::remove(dir / "shot.bmp");
    ProgramRun run = run_pimbly({"--rom", PMB_DEMO_ROM, "--script", "script.txt", "--screenshot", "shot.bmp",
                                 "--filter", "none", "--aspect", aspect},
                                dir, env);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    return read_bmp(dir / "shot.bmp");
}

uint32_t dim(uint32_t c)
{
    return (((c >> 16) & 0xFF) * 90 >> 8) << 16 | (((c >> 8) & 0xFF) * 90 >> 8) << 8 | ((c & 0xFF) * 90 >> 8);
}

struct Line {
    int x, y;
    uint32_t colour;
    int length;
};

struct Page {
    int page;
    int cursor;
    int left, top, right, bottom; // the panel, inclusive
    std::vector<Line> lines;
};

// Whether any pixel of the colour lies in columns [x0, x1) of rows [y0, y1).
bool has_colour(const Picture& p, int x0, int y0, int x1, int y1, uint32_t colour)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (p.at(x, y) == colour)
                return true;
    return false;
}

std::vector<Page> pages(int W)
{
    std::vector<Page> out;
    {
        const int x0 = (W - 208) / 2;
        Page p{0, 4, x0 - 10, 11, x0 + 217, 229, {{x0 + 80, 17, TITLE, 6}}};
        for (int i = 0; i < 22; ++i)
            p.lines.push_back({x0 + 8, 30 + 9 * i, i == 4 ? SELECTED : ITEM, 10});
        out.push_back(p);
    }
    {
        const int x0 = (W - 240) / 2;
        Page p{1, 0, x0 - 8, 4, x0 + 247, 235, {{x0, 10, TITLE, 8}}};
        for (int k = 0; k < 23; ++k)
            p.lines.push_back({x0, 20 + 9 * k, SELECTED, k == 20 ? 30 : 13});
        out.push_back(p);
    }
    const int c0 = (W - 176) / 2;
    out.push_back({2, 0, c0 - 8, 92, c0 + 183, 139, {{c0 + 32, 100, TITLE, 14}, {c0 + 16, 120, SELECTED, 18}}});
    out.push_back({3, 0, c0 - 8, 92, c0 + 183, 139, {{c0 + 36, 100, TITLE, 13}, {c0 + 16, 120, SELECTED, 18}}});
    {
        const int x0 = std::max((W - 256) / 2, 4);
        Page p{5, 0, x0 - 10, 59, x0 + 265, 171, {{x0 + 104, 67, TITLE, 6}, {(W - 248) / 2, 154, HINT, 31}}};
        for (int i = 0; i < 5; ++i)
            p.lines.push_back({x0 + 8, 85 + 13 * i, i == 0 ? SELECTED : ITEM, 4});
        out.push_back(p);
    }
    {
        // The keyboard set-up page: its title, the actions and their keys, the
        // chosen key in the title's colour, and the hint.
        const int x0 = (W - 240) / 2;
        Page p{6, 0, x0 - 8, 20, x0 + 247, 217, {{(W - 112) / 2, 28, TITLE, 14}, {x0 + 96, 44, TITLE, 2}}};
        p.lines.push_back({x0, 44, SELECTED, 2});
        for (int i = 1; i < 13; ++i)
            p.lines.push_back({x0, 44 + 11 * i, ITEM, 4});
        p.lines.push_back({(W - 184) / 2, 196, HINT, 23});
        out.push_back(p);
    }
    return out;
}

TEST(DemoMenu, PagesDrawTheirTextOverTheDimmedLevel)
{
    fs::path dir = make_temp_dir("demo_menu");
    for (const Aspect& aspect : ASPECTS) {
        const int W = aspect.width;
        const Picture plain = shoot(dir, {}, aspect.name);
        ASSERT_EQ(plain.pixels.size(), size_t(W * H));

        for (const Page& page : pages(W)) {
            const std::string name = std::string(aspect.name) + " page " + std::to_string(page.page);
            const Picture menu =
                shoot(dir, {"PMB_MENU=" + std::to_string(page.page) + "," + std::to_string(page.cursor)}, aspect.name);
            ASSERT_EQ(menu.pixels.size(), size_t(W * H)) << name;

            // Outside the panel the level shows through, every pixel dimmed, and
            // no letter comes near the picture's edge.
            int changed = 0, wrong = 0, at_edge = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const bool inside = x >= page.left && x <= page.right && y >= page.top && y <= page.bottom;
                    if ((x < 2 || x >= W - 2) && inside)
                        at_edge += menu.at(x, y) != 0 && menu.at(x, y) != BAR;
                    if (inside)
                        continue;
                    changed += menu.at(x, y) != plain.at(x, y);
                    wrong += menu.at(x, y) != dim(plain.at(x, y));
                }
            EXPECT_EQ(wrong, 0) << name;
            EXPECT_EQ(at_edge, 0) << name;
            EXPECT_GT(changed, 1000) << name;

            EXPECT_EQ(menu.at(std::max(page.left, 0), page.top), 0u) << name;
            EXPECT_EQ(menu.at(std::min(page.right, W - 1), page.bottom), 0u) << name;

            // Each line starts in its row and column: the font's letters fill
            // rows 0..6 and columns 1..5 of their cells, so the colour appears in
            // the line's first row but not the row above, and first within a few
            // columns after its left edge.
            for (const Line& l : page.lines) {
                const int end = l.x + 8 * l.length;
                const std::string at = name + " line at " + std::to_string(l.x) + "," + std::to_string(l.y);
                EXPECT_TRUE(has_colour(menu, l.x, l.y, end, l.y + 1, l.colour)) << at;
                EXPECT_FALSE(has_colour(menu, l.x, l.y - 1, end, l.y, l.colour)) << at;
                EXPECT_TRUE(has_colour(menu, l.x + 1, l.y, l.x + 4, l.y + 8, l.colour)) << at;
                EXPECT_FALSE(has_colour(menu, l.x - 1, l.y, l.x + 1, l.y + 8, l.colour)) << at;
            }
            if (page.page == 0 || page.page == 5 || page.page == 6) {
                const int left = std::max(page.left, 0), right = std::min(page.right, W - 1);
                EXPECT_TRUE(has_colour(menu, left, page.top, right, page.bottom, BAR)) << name;
            }
        }
    }
}

// Page 4 at 16:9 without an upscaler: the picture is enlarged to 1728 x 960
// for the two pads, which sit above the list with every ring in its place.
TEST(DemoMenu, ControllerSetupPageShowsBothPads)
{
    fs::path dir = make_temp_dir("demo_menu_setup");
    const Picture shot = shoot(dir, {"PMB_MENU=4,2"});
    ASSERT_EQ(shot.width, 4 * W);
    ASSERT_EQ(shot.height, 4 * H);
    auto frame_pixel = [&](int x, int y) { return shot.at(4 * x + 1, 4 * y + 1); };
    const int x0 = (W - 240) / 2, start_row = 136 + 11 * 2;
    EXPECT_EQ(frame_pixel(x0 - 4, start_row - 2), BAR) << "the Start action is chosen";
    EXPECT_EQ(frame_pixel(x0 + 3, start_row + 3), 0xF0C020u);
    EXPECT_EQ(frame_pixel(5, 3), 0u) << "the page's panel";

    const SetupLayout layout = setup_layout(W);
    const float s = layout.m * 4;
    auto nes = [&](float x, float y) {
        return shot.at(int(x * s + float(layout.ox) * 4), int(y * s + (24 * layout.m + 30) * 4));
    };
    auto modern = [&](float x, float y) {
        return shot.at(int(x * s + (140 * layout.m + float(layout.ox)) * 4), int(y * s + 26 * 4));
    };
    EXPECT_TRUE(colours_near(nes(10, 5), 0xCDCDCD, 8)) << std::hex << nes(10, 5);
    EXPECT_TRUE(colours_near(nes(89, 29 - 5.6f - 1.8f), 0x3878FF, 16)) << std::hex << nes(89, 21.6f);
    EXPECT_TRUE(colours_near(modern(31, 62), 0x212326, 12)) << std::hex << modern(31, 62);
    EXPECT_TRUE(colours_near(modern(112, 44 - 5.2f - 1.8f), 0x30C040, 16)) << std::hex << modern(112, 37);
}

} // namespace
