// The level timer on the demo cartridge, headless: the time drawn in the
// top-right corner while a level runs and for the split's hold after it, and
// `--timer`'s line for each level that ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/demo/demo_play.h"
#include "tests/support/bmp_reader.h"

namespace {

// The times printed, one "level <n> frames <f>" a line.
std::string timer_lines(const std::string& out)
{
    std::string lines;
    size_t at = 0;
    while ((at = out.find("level ", at)) != std::string::npos) {
        int level = 0;
        unsigned frames = 0;
        if (at == 0 || out[at - 1] == '\n') {
            if (std::sscanf(out.c_str() + at, "level %d frames %u", &level, &frames) == 2)
                lines += std::to_string(level) + ":" + std::to_string(frames) + "\n";
        }
        at += 6;
    }
    return lines;
}

TEST(DemoTimer, DrawnInTheCornerWhileALevelRunsAndForTheSplitsHold)
{
    const std::string in_level = std::string(TO_LEVEL) + "30\n";
    const std::string quit = std::string(TO_LEVEL) + "95\n4 s\n";
    const struct {
        const char* what;
        std::string script;
        bool drawn;
        // level:frames of each level ended; that the count is the frames between
        // the two flag changes is LevelTimer.ADemoLevelTakesTheFramesBetweenTheTwoFlagChanges.
        const char* lines;
    } cases[] = {
        {"on the title", "30\n", false, ""},
        {"in the level", in_level, true, ""},
        {"just after quitting to the map", quit + "60\n", true, "2:140\n"},
        {"after the split's hold", quit + "130\n", false, "2:140\n"},
    };
    for (const auto& c : cases) {
        const auto dir = make_temp_dir("demo-timer");
        const ProgramRun plain = play(dir, c.script);
        const Picture without = read_bmp(dir / "shot.bmp");
        const ProgramRun timed = play(dir, c.script, {"--timer"});
        const Picture with = read_bmp(dir / "shot.bmp");
        ASSERT_EQ(plain.exit_code, 0) << c.what << plain.err;
        ASSERT_EQ(timed.exit_code, 0) << c.what << timed.err;
        ASSERT_EQ(with.width, without.width);
        ASSERT_GT(with.width, 0);
        EXPECT_EQ(timer_lines(plain.out), "") << c.what;
        EXPECT_EQ(timer_lines(timed.out), c.lines) << c.what;

        int corner = 0, elsewhere = 0;
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x)
                if (with.at(x, y) != without.at(x, y))
                    ++(x >= with.width * 3 / 4 && y < with.height / 10 ? corner : elsewhere);
        EXPECT_EQ(elsewhere, 0) << c.what;
        EXPECT_EQ(corner > 0, c.drawn) << c.what;
    }
}

} // namespace
