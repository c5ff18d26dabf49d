/*
 * Sets real environment variables in the test process and compares the whole EnvSwitches that
 * read_env_switches returns with an expected one. The environment is shared by the whole process,
 * so the fixture clears the names in NAMES around each test, and the loops clear their own
 * variable before moving on. Expected values start from a default EnvSwitches, so a case states
 * only what differs from it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/shell/env_switches.h"

namespace {

// Both the clearing and the empty-value test walk this list. A variable left out of it could leak
// in from the shell that starts the tests, and would miss the empty-value check.
const char* const NAMES[] = {
    "PMB_POKE",     "PMB_MAPDBG",   "PMB_MAPDBG2", "PMB_CLOUDDBG",  "PMB_PATHDBG",   "PMB_ROOMDBG",
    "PMB_SNDDBG",   "PMB_BGPICDUMP", "PMB_TOUCH",  "PMB_RENDERALL", "PMB_SHOTEVERY", "PMB_SHOTDIR",
    "PMB_STATEDIR", "PMB_LOAD",     "PMB_SAVE",    "PMB_OBJDBG",    "PMB_PIXDBG",    "PMB_OAMDBG",
    "PMB_RAMDUMP",  "PMB_STATETEST", "PMB_MENU",   "PMB_TOUCHSHOT", "PMB_PACEDBG",
};

struct EnvSwitchesTest : ::testing::Test {
    void SetUp() override { unset_all(); }
    // Also covers a test that a failed ASSERT ends before its own unsetenv.
    void TearDown() override { unset_all(); }
    static void unset_all()
    {
        for (const char* name : NAMES)
            unsetenv(name);
    }
};

TEST_F(EnvSwitchesTest, NothingSetLeavesEverySwitchOff)
{
    // This only shows that reading adds nothing to the defaults; the checks below pin the defaults
    // themselves.
    EXPECT_TRUE(read_env_switches() == EnvSwitches{});
    const EnvSwitches s = read_env_switches();
    EXPECT_EQ(s.shot_dir, ".");
    EXPECT_EQ(s.load_slot, -1);
    EXPECT_EQ(s.save_slot, -1);
}

// Each variable on its own reaches its own switch and no other.
TEST_F(EnvSwitchesTest, EachVariableSetsItsOwnSwitch)
{
    struct Case {
        const char* name;
        const char* value;
        // Edits a default EnvSwitches into the expected one; an empty body means the value must be
        // ignored.
        void (*expect)(EnvSwitches&);
    };
    // Rejected values sit beside accepted ones: PMB_SHOTEVERY=3 gives 3, while -2 and "often" keep
    // the default, as does PMB_MENU=4 with no second number.
    const Case cases[] = {
        {"PMB_POKE", "10:20:77b=5", [](EnvSwitches& s) { s.poke = "10:20:77b=5"; }},
        {"PMB_POKE", "", [](EnvSwitches&) {}},
        {"PMB_MAPDBG", "1", [](EnvSwitches& s) { s.map_debug = true; }},
        {"PMB_MAPDBG", "", [](EnvSwitches&) {}},
        {"PMB_MAPDBG2", "1", [](EnvSwitches& s) { s.map_cells_debug = true; }},
        {"PMB_CLOUDDBG", "1", [](EnvSwitches& s) { s.cloud_debug = true; }},
        {"PMB_PATHDBG", "1", [](EnvSwitches& s) { s.path_debug = true; }},
        {"PMB_ROOMDBG", "1", [](EnvSwitches& s) { s.room_debug = true; }},
        {"PMB_SNDDBG", "1", [](EnvSwitches& s) { s.sound_debug = true; }},
        {"PMB_PACEDBG", "1", [](EnvSwitches& s) { s.pace_debug = true; }},
        {"PMB_BGPICDUMP", "picture.bmp", [](EnvSwitches& s) { s.sprite_free_dump = "picture.bmp"; }},
        {"PMB_TOUCH", "1", [](EnvSwitches& s) { s.touch = true; }},
        {"PMB_RENDERALL", "1", [](EnvSwitches& s) { s.render_all = true; }},
        {"PMB_SHOTEVERY", "3", [](EnvSwitches& s) { s.shot_every = 3; }},
        {"PMB_SHOTEVERY", "-2", [](EnvSwitches&) {}},
        {"PMB_SHOTEVERY", "often", [](EnvSwitches&) {}},
        {"PMB_SHOTDIR", "shots", [](EnvSwitches& s) { s.shot_dir = "shots"; }},
        {"PMB_SHOTDIR", "", [](EnvSwitches&) {}},
        {"PMB_STATEDIR", "/tmp/states/", [](EnvSwitches& s) { s.state_dir = "/tmp/states/"; }},
        {"PMB_LOAD", "4", [](EnvSwitches& s) { s.load_slot = 4; }},
        {"PMB_LOAD", "", [](EnvSwitches&) {}},
        {"PMB_SAVE", "7", [](EnvSwitches& s) { s.save_slot = 7; }},
        {"PMB_OBJDBG", "1", [](EnvSwitches& s) { s.object_dump = true; }},
        {"PMB_PIXDBG", "0,0,16,8", [](EnvSwitches& s) { s.pixel_dump = "0,0,16,8"; }},
        {"PMB_OAMDBG", "1", [](EnvSwitches& s) { s.oam_dump = true; }},
        {"PMB_RAMDUMP", "ram.bin", [](EnvSwitches& s) { s.ram_dump = "ram.bin"; }},
        {"PMB_STATETEST", "1", [](EnvSwitches& s) { s.state_test = true; }},
        {"PMB_MENU", "4,2", [](EnvSwitches& s) { s.menu = MenuShown{4, 2}; }},
        {"PMB_MENU", "4", [](EnvSwitches&) {}},
        {"PMB_TOUCHSHOT", "touch.bmp", [](EnvSwitches& s) { s.touch_shot = "touch.bmp"; }},
    };
    for (const Case& k : cases) {
        ASSERT_EQ(setenv(k.name, k.value, 1), 0);
        EnvSwitches want;
        k.expect(want);
        EXPECT_TRUE(read_env_switches() == want) << k.name << "=" << k.value;
        // Left set, PMB_MAPDBG2=1 would still turn on map_cells_debug in the PMB_CLOUDDBG case and
        // fail it.
        unsetenv(k.name);
    }
}

// "PMB_SHOTDIR=" in a script clears the switch: empty is unset, for every
// variable, so no empty path ever names the root folder or the working one.
TEST_F(EnvSwitchesTest, AnEmptyVariableCountsAsUnset)
{
    for (const char* name : NAMES) {
        // The variable exists here with an empty value, which getenv reports differently from a
        // missing one.
        ASSERT_EQ(setenv(name, "", 1), 0);
        EXPECT_TRUE(read_env_switches() == EnvSwitches{}) << name;
        unsetenv(name);
    }
}

} // namespace
