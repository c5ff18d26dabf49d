// The player run headless on the demo cartridge: it accepts it as it would
// the game, every scene is reached by a script, and the debug hooks see what
// the cartridge does.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/demo/demo_play.h"

namespace fs = std::filesystem;

namespace {

// The last "chN music=M sfx=E" count for a channel; -1 when absent.
int sound_count(const std::string& err, int channel, const std::string& kind)
{
    int result = -1;
    size_t at = 0;
    const std::string key = "ch" + std::to_string(channel) + " music=";
    while ((at = err.find(key, at)) != std::string::npos) {
        int music = 0, sfx = 0;
        if (std::sscanf(err.c_str() + at, "ch%*d music=%d sfx=%d", &music, &sfx) == 2)
            result = kind == "music" ? music : sfx;
        at += key.size();
    }
    return result;
}

TEST(DemoHeadless, EachSceneIsReachedByAScript)
{
    struct Case {
        const char* name;
        std::string script;
        const char* summary;
    };
    const Case cases[] = {
        {"title", "60\n", "level=0 scrolling=0"},
        {"world map", TO_MAP, "level=1 scrolling=0"},
        {"level", TO_LEVEL + std::string("120 R\n"), "level=2 scrolling=1"},
        {"room", TO_ROOM, "level=3 scrolling=0"},
    };
    fs::path dir = make_temp_dir("demo_scenes");
    for (const Case& k : cases) {
        ProgramRun run = play(dir, k.script);
        EXPECT_EQ(run.exit_code, 0) << k.name;
        EXPECT_TRUE(has(run.out + run.err, k.summary)) << k.name << ": " << run.out << run.err;
        // Accepted as the game itself: both patches find their bytes.
        EXPECT_FALSE(has(run.err, "note:")) << k.name << ": " << run.err;
    }
}

TEST(DemoHeadless, WarpTakesTheEntranceToTheChosenLevel)
{
    fs::path dir = make_temp_dir("demo_warp");
    for (const char* level : {"3", "7"}) {
        ProgramRun run = play(dir, TO_LEVEL, {"--warp", level});
        EXPECT_TRUE(has(run.out + run.err, std::string("level=") + level + " ")) << run.out << run.err;
        EXPECT_FALSE(has(run.err, "--warp not supported")) << run.err;
    }
}

TEST(DemoHeadless, DebugHooksSeeObjectsAndBothKindsOfSound)
{
    fs::path dir = make_temp_dir("demo_debug");
    ProgramRun run = play(dir, TO_LEVEL + std::string("100 R\n10 RA\n30 R\n"), {},
                          {"PMB_OBJDBG=1", "PMB_SNDDBG=1"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has(run.err, "obj ")) << run.err;
    // Pulse 1 carries the melody, pulse 2 the effects.
    EXPECT_GT(sound_count(run.err, 0, "music"), 0) << run.err;
    EXPECT_GT(sound_count(run.err, 1, "sfx"), 0) << run.err;
}

} // namespace
