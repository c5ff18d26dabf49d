#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/console.h"
#include "game/frame_runner.h"
#include "game/level_timer.h"
#include "game/machine.h"
#include "game/memory_map.h"
#include "tests/support/run_program.h"

namespace {

TEST(LevelTimer, CountsFromTheFirstFrameOffTheMapToTheFirstFrameBackOnIt)
{
    LevelTimer t;
    const uint8_t flags[] = {0, 0, 1, 1, 0, 0, 0, 1, 1};
    for (uint8_t f : flags)
        update_level_timer(t, f, 7, 3);
    EXPECT_FALSE(t.running);
    EXPECT_TRUE(t.has_split);
    EXPECT_EQ(t.frames, 3u) << "entered on the 5th frame, back on the map on the 8th";
    EXPECT_EQ(t.level, 7);
    EXPECT_EQ(t.since_end, 1u);
    EXPECT_FALSE(t.ended) << "the end is told in its own frame only";

    LevelTimer title;
    for (uint8_t f : {0xFF, 0, 0, 0, 1})
        update_level_timer(title, f, 0, 3);
    EXPECT_FALSE(title.running) << "power-on RAM and the title are no level";
    EXPECT_FALSE(title.has_split);
}

// The assisted mark belongs to one run: set while it runs, kept by its split,
// cleared by the next entry. A state put back in a level is no entry.
TEST(LevelTimer, AssistanceMarksTheRunningRunOnlyAndAStateJumpIsNoEntry)
{
    auto frames = [](LevelTimer& t, std::initializer_list<uint8_t> flags) {
        for (uint8_t f : flags)
            update_level_timer(t, f, 3, 3);
    };
    LevelTimer t;
    frames(t, {1, 1});
    mark_assisted(t);
    frames(t, {0, 0});
    EXPECT_TRUE(t.running);
    EXPECT_FALSE(t.assisted) << "help on the map before the entry is not the run's";
    mark_assisted(t);
    frames(t, {0, 1});
    EXPECT_TRUE(t.ended);
    EXPECT_TRUE(t.assisted) << "the split keeps its mark";
    mark_assisted(t);
    frames(t, {1, 0});
    EXPECT_TRUE(t.running);
    EXPECT_FALSE(t.assisted) << "a new entry is a new run";

    // A rewind or load inside the run marks it and it runs on.
    note_state_jump(t);
    frames(t, {0});
    EXPECT_TRUE(t.running);
    EXPECT_TRUE(t.assisted);
    EXPECT_EQ(t.frames, 1u);

    // On the map, a state put back inside a level starts no run; the next
    // real entry does, unassisted.
    LevelTimer map;
    frames(map, {1, 1});
    note_state_jump(map);
    frames(map, {0, 0});
    EXPECT_FALSE(map.running);
    frames(map, {1, 0});
    EXPECT_TRUE(map.running);
    EXPECT_FALSE(map.assisted);
    EXPECT_TRUE(level_just_entered(map));
    frames(map, {0});
    EXPECT_FALSE(level_just_entered(map));
}

// A life lost anywhere in the run marks it, even after one was won; the
// next entry starts unmarked, and lives lost on the map are not the run's.
TEST(LevelTimer, ALifeLostInTheRunMarksItsSplit)
{
    struct Frame {
        uint8_t flag, lives;
    };
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        bool life_lost;
    };
    const Case cases[] = {
        {"no life lost", {{1, 3}, {0, 3}, {0, 3}, {1, 3}}, false},
        {"lost in the level", {{1, 3}, {0, 3}, {0, 2}, {1, 2}}, true},
        {"won, then lost", {{1, 3}, {0, 3}, {0, 4}, {0, 3}, {1, 3}}, true},
        {"lost on the map before the entry", {{1, 3}, {1, 2}, {0, 2}, {1, 2}}, false},
        {"lost in an earlier run", {{1, 3}, {0, 3}, {0, 2}, {1, 2}, {0, 2}, {0, 2}, {1, 2}}, false},
    };
    for (const Case& c : cases) {
        LevelTimer t;
        for (const Frame& f : c.frames)
            update_level_timer(t, f.flag, 4, f.lives);
        EXPECT_TRUE(t.has_split) << c.what;
        EXPECT_EQ(t.life_lost, c.life_lost) << c.what;
    }
}

TEST(LevelTimer, FormatsFramesAsMinutesSecondsAndHundredths)
{
    const struct {
        uint32_t frames;
        const char* text;
    } cases[] = {
        {0, "0:00.00"}, {60, "0:00.99"}, {61, "0:01.01"}, {3748, "1:02.36"}, {600990, "166:40.03"},
        {UINT32_MAX, "1191085:09.03"},
    };
    for (const auto& c : cases) {
        char text[32];
        format_level_time(c.frames, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.frames;
    }
}

#ifdef PMB_DEMO_ROM

struct Step {
    int frames;
    uint8_t buttons;
};

// A level of the demo entered from its map and left again, the timer's count
// against the frames between the two changes of the world-map flag counted here.
TEST(LevelTimer, ADemoLevelTakesTheFramesBetweenTheTwoFlagChanges)
{
    const struct {
        const char* how;
        std::vector<Step> steps;
    } runs[] = {
        {"quit with Select", {{60, 0}, {4, BUTTON_START}, {30, 0}, {4, BUTTON_A}, {95, 0}, {4, BUTTON_SELECT}, {60, 0}}},
        {"quit after a run to the right",
         {{60, 0}, {4, BUTTON_START}, {30, 0}, {4, BUTTON_A}, {40, 0}, {150, BUTTON_RIGHT}, {4, BUTTON_SELECT}, {60, 0}}},
    };
    const std::string file = read_text(PMB_DEMO_ROM);
    for (const auto& run : runs) {
        std::vector<uint8_t> rom(file.begin(), file.end());
        Machine m;
        Console* c = create();
        ASSERT_TRUE(c && load(c, rom.data(), rom.size())) << PMB_DEMO_ROM;
        install_console(m, c);
        int frame = 0, entered = -1, left = -1, ends = 0, level = -1;
        uint8_t previous = 0xFF;
        for (const Step& s : run.steps)
            for (int i = 0; i < s.frames; ++i, ++frame) {
                c->pad1_buttons = s.buttons;
                run_game_frame(m, Cheats{});
                const uint8_t flag = c->ram[RAM_WORLD_MAP_FLAG];
                if (previous == 1 && flag == 0 && entered < 0) {
                    entered = frame;
                    level = c->ram[RAM_LEVEL];
                }
                if (previous == 0 && flag == 1 && entered >= 0 && left < 0)
                    left = frame;
                ends += m.knowledge.level_timer.ended;
                EXPECT_EQ(m.knowledge.level_timer.ended, frame == left) << run.how << " frame " << frame;
                previous = flag;
            }
        const LevelTimer t = m.knowledge.level_timer;
        install_console(m, nullptr);
        destroy(c);
        ASSERT_GE(entered, 0) << run.how;
        ASSERT_GT(left, entered) << run.how;
        EXPECT_EQ(ends, 1) << run.how;
        EXPECT_EQ(t.frames, uint32_t(left - entered)) << run.how;
        EXPECT_EQ(t.level, level) << run.how;
    }
}

#endif

} // namespace
