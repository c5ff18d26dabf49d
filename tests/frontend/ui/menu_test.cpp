// The pause menu driven through its key handler, page by page, with the
// settings file, the toasts, the cheats and the game reset it reaches.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/ppu.h"
#include "frontend/input/input.h"
#include "frontend/state/level_retry.h"
#include "frontend/ui/builtin_glyphs.h"
#include "frontend/ui/controller_setup.h"
#include "frontend/ui/key_setup.h"
#include "frontend/ui/menu.h"
#include "frontend/ui/text.h"
#include "frontend/ui/toast.h"
#include "game/env_switches.h"
#include "game/levels.h"
#include "game/memory_map.h"
#include "game/rom_patches.h"
#include "present/palette.h"
#include "render/wide_frame.h"
#include "tests/frontend/state_fixture.h"

namespace {

// The main page's last items, counted from the end: new settings go in above them.
const int RETRY_ITEM = MAIN_ITEMS - 11;
// With the 34 lines that the reading test further down lists, this is 34 - 10 = 24. The tests
// write items 0 to 20 as plain numbers instead, so an item put in among those shifts the numbers
// they use.
const int SLOW_MOTION_ITEM = MAIN_ITEMS - 10;
const int FOCUS_PAUSE_ITEM = MAIN_ITEMS - 9;
const int OPEN_CARTRIDGE_ITEM = MAIN_ITEMS - 8;
const int RECENT_ITEM = MAIN_ITEMS - 7;
const int KEYBOARD_SETUP_ITEM = MAIN_ITEMS - 6;
const int CONTROLLER_SETUP_ITEM = MAIN_ITEMS - 5;
const int KEYBOARD_CONTROLS_ITEM = MAIN_ITEMS - 4;
const int CHEATS_ITEM = MAIN_ITEMS - 3;
const int RESET_ITEM = MAIN_ITEMS - 2;
const int QUIT_ITEM = MAIN_ITEMS - 1;

// Each test starts with the menu open on the main page's first item and with no cheats on. Keys go
// in through press(), and what they did is read from menu_state, settings, the toast and the
// settings file in the test's folder.
class MenuTest : public StateFixture {
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        // The menu and the cheats are globals that outlive a test, so both are cleared here and
        // again in TearDown. menu_open comes after that, since it has to act on the fresh state.
        menu_state = MenuState{};
        cheats = Cheats{};
        menu_open();
    }

    void TearDown() override
    {
        menu_state = MenuState{};
        cheats = Cheats{};
        settings.colours = 0;
        // Writing the setting does not change current_palette by itself; the rebuild brings the
        // colours back for the tests that follow.
        rebuild_palette(settings.colours);
        // A game reset replaces the Console; the fixture frees the one in use.
        c = console;
        StateFixture::TearDown();
    }

    // Hands the key straight to the menu's own handler, past handle_event. Each press gets its own
    // EffectFlags, so a flag found in the result was raised by this key and not by an earlier one.
    EffectFlags press(SDL_Keycode key)
    {
        EffectFlags effects;
        menu_key(key, effects);
        return effects;
    }

    // The newline put in front lets file_says find the file's first line in the same way as the
    // others.
    std::string settings_file() const { return "\n" + read_text(dir / "pimbly.cfg"); }
    // Only a whole line counts. With a newline on both sides, "volume=10" is not found in
    // "volume=100", nor "key_jump=0" in a line whose name merely ends that way.
    bool file_says(const std::string& line) const
    {
        return settings_file().find("\n" + line + "\n") != std::string::npos;
    }
};

TEST_F(MenuTest, OpeningShowsTheFirstMainItemAndKeepsTheOtherCursors)
{
    // The fixture has already opened the menu, so a closed one is made here, with a page and
    // cursors away from their defaults. A menu_open that left the page or the main cursor alone
    // would then show.
    menu_state = MenuState{};
    menu_state.page = PAGE_CHEATS;
    menu_state.main_cursor = 7;
    menu_state.cheats_cursor = 3;
    menu_state.setup_cursor = 5;
    menu_open();
    EXPECT_TRUE(menu_is_open());
    EXPECT_TRUE(menu_on_main_page());
    EXPECT_EQ(menu_state.main_cursor, 0);
    EXPECT_EQ(menu_state.cheats_cursor, 3);
    EXPECT_EQ(menu_state.setup_cursor, 5);
}

TEST_F(MenuTest, MainCursorWrapsAtBothEnds)
{
    // Up from item 0 gives MAIN_ITEMS - 1, and Down from there gives 0 again instead of running
    // past the end.
    press(SDLK_UP);
    EXPECT_EQ(menu_state.main_cursor, QUIT_ITEM);
    press(SDLK_DOWN);
    EXPECT_EQ(menu_state.main_cursor, 0);
    press(SDLK_DOWN);
    EXPECT_EQ(menu_state.main_cursor, 1);
}

TEST_F(MenuTest, BackspaceAndEscapeCloseTheMainPage)
{
    for (SDL_Keycode key : {SDLK_BACKSPACE, SDLK_ESCAPE}) {
        // The key before has closed the menu, so it is opened anew for each one.
        menu_open();
        press(key);
        EXPECT_FALSE(menu_is_open()) << key;
    }
    // A closed menu takes no keys.
    press(SDLK_DOWN);
    // Opening put the cursor on 0, and the Down after closing must not have moved it.
    EXPECT_EQ(menu_state.main_cursor, 0);
}

TEST_F(MenuTest, SettingItemsStepWrapClampSaveAndRaiseTheirFlags)
{
    // A case names one flag or none. The loop compares all three flags with it, so a flag raised
    // by the wrong setting fails as well as one that is missing.
    enum Flag { NONE, ASPECT, FULLSCREEN, WINDOW };
    struct Case {
        int item;
        // A pointer to member lets one loop set and read any of the settings through
        // settings.*k.field.
        int32_t Settings::*field;
        int32_t before;
        SDL_Keycode key;
        int32_t after;
        const char* line;
        Flag flag;
    };
    // Volume shows how the keys differ. Right adds ten and stops at the top: 95 + 10 = 105 becomes
    // 100. Return adds ten but starts again at 0 once past the top: 95 becomes 0, while 90 + 10 =
    // 100 still fits. The other items with more than two values go round in both directions, as
    // slot does between 9 and 1.
    const Case cases[] = {
        {3, &Settings::slot, 9, SDLK_RIGHT, 1, "slot=1", NONE},
        {3, &Settings::slot, 1, SDLK_LEFT, 9, "slot=9", NONE},
        {3, &Settings::slot, 4, SDLK_RETURN, 5, "slot=5", NONE},
        {4, &Settings::aspect, ASPECT_4_3, SDLK_LEFT, ASPECT_21_9, "aspect=21:9", ASPECT},
        {4, &Settings::aspect, ASPECT_21_9, SDLK_SPACE, ASPECT_4_3, "aspect=4:3", ASPECT},
        {5, &Settings::filter, FILTER_SCALE6X, SDLK_RIGHT, FILTER_NONE, "filter=none", NONE},
        {5, &Settings::filter, FILTER_NONE, SDLK_LEFT, FILTER_SCALE6X, "filter=scale6x", NONE},
        {6, &Settings::sharp, 1, SDLK_LEFT, 0, "sharp=0", NONE},
        {7, &Settings::colours, 2, SDLK_RIGHT, 0, "colours=0", NONE},
        {7, &Settings::colours, 0, SDLK_LEFT, 2, "colours=2", NONE},
        {8, &Settings::scanlines, TV_CRT, SDLK_x, TV_OFF, "scanlines=0", NONE},
        {9, &Settings::noflicker, 0, SDLK_RIGHT, 1, "noflicker=1", NONE},
        {10, &Settings::extras, 1, SDLK_RETURN, 0, "extras=0", NONE},
        {11, &Settings::fullscreen, 0, SDLK_LEFT, 1, "fullscreen=1", FULLSCREEN},
        {12, &Settings::volume, 95, SDLK_RETURN, 0, "volume=0", NONE},
        {12, &Settings::volume, 90, SDLK_RETURN, 100, "volume=100", NONE},
        {12, &Settings::volume, 95, SDLK_RIGHT, 100, "volume=100", NONE},
        {12, &Settings::volume, 100, SDLK_RIGHT, 100, "volume=100", NONE},
        {12, &Settings::volume, 5, SDLK_LEFT, 0, "volume=0", NONE},
        {13, &Settings::music, 100, SDLK_SPACE, 0, "music=0", NONE},
        {13, &Settings::music, 30, SDLK_LEFT, 20, "music=20", NONE},
        {14, &Settings::sfx, 0, SDLK_LEFT, 0, "sfx=0", NONE},
        {14, &Settings::sfx, 50, SDLK_RIGHT, 60, "sfx=60", NONE},
        {15, &Settings::stereo, 1, SDLK_RIGHT, 0, "stereo=0", NONE},
        {16, &Settings::runahead, 0, SDLK_RIGHT, 1, "runahead=1", NONE},
        {16, &Settings::runahead, 2, SDLK_RETURN, 0, "runahead=0", NONE},
        {16, &Settings::runahead, 0, SDLK_LEFT, 2, "runahead=2", NONE},
        {17, &Settings::pixel_shape, PIXELS_SQUARE, SDLK_RIGHT, PIXELS_TV, "pixelshape=tv", WINDOW},
        {17, &Settings::pixel_shape, PIXELS_TV, SDLK_RETURN, PIXELS_SQUARE, "pixelshape=square", WINDOW},
        {18, &Settings::integer_scale, 0, SDLK_LEFT, 1, "integerscale=1", NONE},
        {19, &Settings::window_scale, 3, SDLK_RIGHT, 4, "windowsize=4", WINDOW},
        {19, &Settings::window_scale, 6, SDLK_RIGHT, 1, "windowsize=1", WINDOW},
        {19, &Settings::window_scale, 1, SDLK_LEFT, 6, "windowsize=6", WINDOW},
        {20, &Settings::fast_forward, FAST_X4, SDLK_RIGHT, FAST_MAX, "fastforward=max", NONE},
        {20, &Settings::fast_forward, FAST_X2, SDLK_LEFT, FAST_MAX, "fastforward=max", NONE},
    };
    for (const Case& k : cases) {
        // Without this, a line left by an earlier case could stand in for one that was not
        // written: "volume=100" is expected three times in a row. It also shows that a press which
        // leaves the value at its limit, as Right does at 100, still saves.
        std::filesystem::remove(dir / "pimbly.cfg");
        settings.*k.field = k.before;
        menu_state.main_cursor = k.item;
        EffectFlags effects = press(k.key);
        EXPECT_EQ(settings.*k.field, k.after) << k.line;
        EXPECT_TRUE(file_says(k.line)) << k.line << " in" << settings_file();
        EXPECT_EQ(effects.aspect_changed, k.flag == ASPECT) << k.line;
        EXPECT_EQ(effects.fullscreen_changed, k.flag == FULLSCREEN) << k.line;
        EXPECT_EQ(effects.window_size_changed, k.flag == WINDOW) << k.line;
        EXPECT_FALSE(effects.quit_requested) << k.line;
        EXPECT_TRUE(menu_is_open() && menu_on_main_page()) << k.line;
    }
}

TEST_F(MenuTest, SettingChangesReachThePaletteTheAudioUnitAndThePpu)
{
    // Fixed numbers are used for these items, each with its label beside it; they have to match
    // the order of the main page.
    menu_state.main_cursor = 7; // Colours
    press(SDLK_RIGHT);
    // The starting setting is the one that shows the base palette as it is. One step away must
    // change some entry, and the step back must restore every byte.
    EXPECT_NE(std::memcmp(current_palette, BASE_PALETTE, sizeof current_palette), 0);
    press(SDLK_LEFT);
    EXPECT_EQ(std::memcmp(current_palette, BASE_PALETTE, sizeof current_palette), 0);

    menu_state.main_cursor = 9; // Flicker
    press(SDLK_RETURN);
    EXPECT_TRUE(ppu_no_flicker(console));

    // Read before the press and checked a few lines down to be 256, which is how the audio unit
    // holds 100 percent.
    const int32_t full_music = machine.audio.apu.music_volume;
    menu_state.main_cursor = 13; // Music
    press(SDLK_LEFT);
    // Left takes music from 100 to 90, and 90 * 256 / 100 is 230 in whole numbers, the fraction
    // dropped.
    EXPECT_EQ(machine.audio.apu.music_volume, 90 * 256 / 100);
    const int32_t full_effects = machine.audio.apu.effect_volume;
    menu_state.main_cursor = 14; // Effects
    press(SDLK_LEFT);
    // Scales the value read before the press. That is the right number only if the effects setting
    // starts at 100, as ten less is then 90 percent of it.
    EXPECT_EQ(machine.audio.apu.effect_volume, full_effects * 90 / 100);
    EXPECT_EQ(full_music, 100 * 256 / 100);
    menu_state.main_cursor = 15; // Sound
    press(SDLK_RETURN);
    // The press toggles, so a result of 1 also relies on the fixture starting with stereo off.
    EXPECT_EQ(machine.audio.apu.stereo, 1);

    menu_state.main_cursor = 16; // Run-ahead
    press(SDLK_RIGHT);
    EXPECT_STREQ(current_toast(), "Run-ahead 1");
}

// Slow motion lasts for the run: stepped and told like a setting, never
// written to the settings file.
TEST_F(MenuTest, SlowMotionStepsThroughItsSpeedsForThisRunOnly)
{
    // The presses form a chain, each starting at the speed the one before it left: full, half,
    // quarter, full, and then Left from full goes round to quarter. Their order can't be changed
    // without changing the expected speeds.
    const struct {
        SDL_Keycode key;
        int32_t speed;
        const char* toast;
    } presses[] = {
        {SDLK_RIGHT, SPEED_HALF, "Slow motion 1/2 speed"},
        {SDLK_RETURN, SPEED_QUARTER, "Slow motion 1/4 speed"},
        {SDLK_RIGHT, SPEED_FULL, "Slow motion off"},
        {SDLK_LEFT, SPEED_QUARTER, "Slow motion 1/4 speed"},
    };
    menu_state.main_cursor = SLOW_MOTION_ITEM;
    for (const auto& p : presses) {
        press(p.key);
        EXPECT_EQ(settings.slow_motion, p.speed) << p.toast;
        EXPECT_STREQ(current_toast(), p.toast);
        EXPECT_TRUE(menu_is_open() && menu_on_main_page()) << p.toast;
    }
    // None of the four presses may have created the file, whereas one step of a saved setting is
    // enough to write it.
    EXPECT_FALSE(std::filesystem::exists(dir / "pimbly.cfg"));
    // The chain ends at quarter speed and MenuTest::TearDown does not touch this setting, so it is
    // put back by hand.
    settings.slow_motion = SPEED_FULL;
}

TEST_F(MenuTest, RetryLevelClosesTheMenuAndSaysWhenNoLevelWasEntered)
{
    // Whatever ran earlier, there is now no entered level to go back to, which is the case this
    // test is about.
    forget_level_entry();
    menu_state.main_cursor = RETRY_ITEM;
    // The record is taken before the press and compared after it, so a refused retry that still
    // changed the machine would show.
    const std::vector<uint8_t> before = record();
    press(SDLK_RETURN);
    EXPECT_FALSE(menu_is_open());
    EXPECT_STREQ(current_toast(), "No level to retry yet");
    EXPECT_EQ(record(), before);
}

TEST_F(MenuTest, ItemsWithoutAValueIgnoreLeftAndRight)
{
    const std::filesystem::path file = dir / "pimbly.cfg";
    // Items 0, 1 and 2 are Resume, Save state and Load state. Left and Right on an item without a
    // value must neither carry it out nor move the cursor.
    for (int item : {0, 1, 2, RETRY_ITEM, OPEN_CARTRIDGE_ITEM, RECENT_ITEM, CONTROLLER_SETUP_ITEM, KEYBOARD_CONTROLS_ITEM, CHEATS_ITEM, RESET_ITEM, QUIT_ITEM}) {
        for (SDL_Keycode key : {SDLK_LEFT, SDLK_RIGHT}) {
            menu_open();
            menu_state.main_cursor = item;
            press(key);
            EXPECT_TRUE(menu_is_open() && menu_on_main_page()) << item;
            EXPECT_EQ(menu_state.main_cursor, item);
        }
    }
    // No settings file means that nothing was saved as a changed setting, and no slot file means
    // that Left and Right did not set off Save state.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(slot_file(settings.slot)));
}

TEST_F(MenuTest, ReturnOnEachOtherItemLeadsWhereItSays)
{
    struct Case {
        int item;
        bool open;
        int page;
    };
    // Resume is the one case that closes the menu. Save state and Load state close it too, but
    // have a test of their own because they also touch the slot's file.
    const Case cases[] = {
        {0, false, PAGE_MAIN},           {OPEN_CARTRIDGE_ITEM, true, PAGE_FILES},
        {RECENT_ITEM, true, PAGE_RECENT}, {CONTROLLER_SETUP_ITEM, true, PAGE_SETUP},
        {KEYBOARD_CONTROLS_ITEM, true, PAGE_KEYBOARD}, {CHEATS_ITEM, true, PAGE_CHEATS},
        {RESET_ITEM, true, PAGE_RESET},  {QUIT_ITEM, true, PAGE_QUIT},
    };
    for (const Case& k : cases) {
        menu_open();
        menu_state.main_cursor = k.item;
        // Both cursors and the wait are given leftover values before each press, so the zeros
        // checked below can only come from entering the page.
        menu_state.cheats_cursor = 3;
        menu_state.setup_cursor = 5;
        menu_state.waiting_for_button = true;
        press(SDLK_RETURN);
        EXPECT_EQ(menu_is_open(), k.open) << k.item;
        EXPECT_EQ(menu_state.page, k.page) << k.item;
        if (k.page == PAGE_SETUP) {
            EXPECT_EQ(menu_state.setup_cursor, 0);
            EXPECT_FALSE(menu_state.waiting_for_button);
        }
        if (k.page == PAGE_CHEATS) {
            EXPECT_EQ(menu_state.cheats_cursor, 0);
        }
    }
}

TEST_F(MenuTest, SaveAndLoadStateUseTheCurrentSlotTellAndClose)
{
    settings.slot = 4;
    // Loading comes first, while slot 4 has no file: the toast names the slot, and the menu closes
    // although nothing was loaded.
    menu_state.main_cursor = 2; // Load state, nothing saved yet
    press(SDLK_RETURN);
    EXPECT_STREQ(current_toast(), "Slot 4 is empty");
    EXPECT_FALSE(menu_is_open());

    run(10);
    // Taken before the save, so the comparison at the end covers both steps: saving must not
    // disturb the machine, and loading must bring back exactly this.
    const std::vector<uint8_t> at_save = record();
    menu_open();
    menu_state.main_cursor = 1;
    press(SDLK_RETURN);
    EXPECT_STREQ(current_toast(), "Saved to slot 4");
    EXPECT_FALSE(menu_is_open());
    EXPECT_TRUE(std::filesystem::exists(slot_file(4)));

    // Ten more frames move the game on from the saved point; otherwise the load could do nothing
    // and still pass.
    run(10);
    menu_open();
    menu_state.main_cursor = 2;
    press(SDLK_RETURN);
    EXPECT_STREQ(current_toast(), "Loaded slot 4");
    EXPECT_EQ(record(), at_save);
    EXPECT_FALSE(menu_is_open());
}

TEST_F(MenuTest, KeyboardPageReturnsToTheMainPageOnAnyKey)
{
    for (SDL_Keycode key : {SDLK_LEFT, SDLK_a, SDLK_ESCAPE, SDLK_RETURN}) {
        // Each key leaves the page, so it is set again every time. Escape is among the keys
        // because here it goes back one page instead of closing the menu.
        menu_state.page = PAGE_KEYBOARD;
        press(key);
        EXPECT_TRUE(menu_is_open() && menu_on_main_page()) << key;
    }
}

TEST_F(MenuTest, QuitIsConfirmedOnlyByReturnSpaceOrX)
{
    // These keys cancel: the page goes back to the main one without the quit flag. Q is included
    // to show that a letter does not confirm just because the word begins with it.
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_DOWN, SDLK_q}) {
        menu_state.page = PAGE_QUIT;
        EXPECT_FALSE(press(key).quit_requested) << key;
        EXPECT_TRUE(menu_on_main_page()) << key;
    }
    for (SDL_Keycode key : {SDLK_RETURN, SDLK_SPACE, SDLK_x}) {
        menu_state.page = PAGE_QUIT;
        EXPECT_TRUE(press(key).quit_requested) << key;
        // Confirming only raises the flag for the caller to act on. The menu itself stays open and
        // returns to its main page.
        EXPECT_TRUE(menu_is_open() && menu_on_main_page()) << key;
    }
    // Quitting writes nothing.
    EXPECT_FALSE(std::filesystem::exists(dir / "pimbly.cfg"));
}

TEST_F(MenuTest, ConfirmedResetStartsTheGameAfreshAndKeepsTheCheats)
{
    // Thirty frames give a frame count to compare with and fill the rewind history, so that the
    // reset has something to clear.
    run(30);
    const int counted = frames_counted();
    ASSERT_GT(rewind_count(), 0);
    cheats.infinite_lives = true;
    menu_state.page = PAGE_RESET;
    // Backspace cancels the reset, which the unchanged frame count shows.
    press(SDLK_BACKSPACE);
    EXPECT_TRUE(menu_on_main_page());
    EXPECT_EQ(frames_counted(), counted);

    // Written straight into the settings, past the menu, so the audio unit has not been told. The
    // volume found after the reset must therefore come from the reset itself: 50 * 256 / 100 =
    // 128.
    settings.music = 50;
    menu_state.page = PAGE_RESET;
    press(SDLK_RETURN);
    // The reset has replaced the Console, so the fixture's pointer is renewed before the RAM is
    // read through it.
    c = console;
    EXPECT_FALSE(menu_is_open());
    EXPECT_STREQ(current_toast(), "Game reset");
    EXPECT_EQ(rewind_count(), 0);
    // Power-on work RAM is all 0xFF and the audio unit starts over at the current volumes.
    EXPECT_EQ(c->ram[0x10], 0xFF);
    EXPECT_EQ(c->ram[0x11], 0xFF);
    EXPECT_EQ(machine.audio.apu.music_volume, 50 * 256 / 100);
    EXPECT_TRUE(cheats.infinite_lives);
    run(5);
    // Only five frames have run since the reset, against thirty before it, so a smaller count
    // means that counting started over.
    EXPECT_LT(frames_counted(), counted);
}

TEST_F(MenuTest, SetupPageCursorWaitingAndItsLastTwoItems)
{
    menu_state.main_cursor = CONTROLLER_SETUP_ITEM;
    press(SDLK_RETURN);
    ASSERT_EQ(menu_state.page, PAGE_SETUP);
    press(SDLK_UP);
    // The page has eight rows: the six actions 0 to 5, "Reset to default" at 6 and Back at 7. Up
    // from the first goes round to the last.
    EXPECT_EQ(menu_state.setup_cursor, 7);
    press(SDLK_DOWN);
    EXPECT_EQ(menu_state.setup_cursor, 0);

    // While waiting only Escape counts, and it only ends the wait.
    press(SDLK_DOWN);
    // X chooses the line just as Return does, so the wait is now for action 1.
    press(SDLK_x);
    EXPECT_TRUE(menu_state.waiting_for_button);
    press(SDLK_DOWN);
    press(SDLK_BACKSPACE);
    // Neither Down nor Backspace, which elsewhere move the cursor and leave the page, had any
    // effect during the wait.
    EXPECT_EQ(menu_state.setup_cursor, 1);
    EXPECT_TRUE(menu_state.waiting_for_button);
    press(SDLK_ESCAPE);
    EXPECT_FALSE(menu_state.waiting_for_button);
    EXPECT_EQ(menu_state.page, PAGE_SETUP);
    press(SDLK_ESCAPE);
    EXPECT_TRUE(menu_on_main_page());

    // Reset to default: only the six buttons, saved, told, staying on the page.
    menu_state.page = PAGE_SETUP;
    menu_state.setup_cursor = 6;
    // Two buttons are moved away from their defaults to see them come back, and the volume is
    // changed as well to see that it stays.
    settings.pad_jump = 14;
    settings.pad_rewind = 99;
    settings.volume = 30;
    press(SDLK_RETURN);
    EXPECT_EQ(settings.pad_jump, 0);
    EXPECT_EQ(settings.pad_rewind, 9);
    EXPECT_EQ(settings.volume, 30);
    EXPECT_TRUE(file_says("pad_jump=0") && file_says("pad_rewind=9")) << settings_file();
    EXPECT_STREQ(current_toast(), "Controller reset to default");
    EXPECT_EQ(menu_state.page, PAGE_SETUP);

    menu_state.setup_cursor = 7; // Back
    press(SDLK_SPACE);
    EXPECT_TRUE(menu_on_main_page());
}

TEST_F(MenuTest, ControllerButtonIsAssignedToTheWaitingActionAndSaved)
{
    struct Case {
        int action;
        int button;
        int32_t Settings::*field;
        const char* line;
    };
    // The action is the row on the page, and the button is SDL's number for it. All six actions
    // are covered, so a row tied to the wrong setting is caught by its field and by its line in
    // the file.
    const Case cases[] = {
        {0, 3, &Settings::pad_jump, "pad_jump=3"},       {1, 1, &Settings::pad_pickup, "pad_pickup=1"},
        {2, 10, &Settings::pad_start, "pad_start=10"},   {3, 7, &Settings::pad_select, "pad_select=7"},
        {4, 5, &Settings::pad_menu, "pad_menu=5"},       {5, 14, &Settings::pad_rewind, "pad_rewind=14"},
    };
    for (const Case& k : cases) {
        menu_state.page = PAGE_SETUP;
        menu_state.setup_cursor = k.action;
        press(SDLK_RETURN);
        ASSERT_TRUE(menu_state.waiting_for_button);

        SDL_Event e;
        // SDL_Event is a union; clearing the whole of it leaves no stray bytes in fields the
        // handler may look at.
        std::memset(&e, 0, sizeof e);
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = uint8_t(k.button);
        EffectFlags effects;
        // Sent through handle_event, because a waiting page has to get the button before its usual
        // meaning applies. In SDL's numbering 1 is B, which leaves the cheats page in a later
        // test, and 14 is right on the D-pad; here both are simply assigned.
        handle_event(e, effects);
        EXPECT_EQ(settings.*k.field, k.button) << k.line;
        EXPECT_FALSE(menu_state.waiting_for_button) << k.line;
        EXPECT_EQ(menu_state.page, PAGE_SETUP) << k.line;
        EXPECT_TRUE(file_says(k.line)) << k.line << " in" << settings_file();
    }
    // Not waiting, the page does not take buttons.
    EXPECT_FALSE(menu_take_button(2));
    // The waiting flag alone is not enough: on another page the button is refused as well.
    menu_state.page = PAGE_MAIN;
    menu_state.waiting_for_button = true;
    EXPECT_FALSE(menu_take_button(2));
}

TEST_F(MenuTest, CheatTogglesAndQuibsWithTheirToasts)
{
    // Up three times from item 0 goes round the end and back to MAIN_ITEMS - 3, the Cheats item.
    for (int i = 0; i < 3; ++i)
        press(SDLK_UP);
    press(SDLK_RETURN); // Cheats
    ASSERT_EQ(menu_state.page, PAGE_CHEATS);
    press(SDLK_UP);
    // The page has five rows, 0 to 4, and its cursor goes round like the main one.
    EXPECT_EQ(menu_state.cheats_cursor, 4);
    press(SDLK_DOWN);
    EXPECT_EQ(menu_state.cheats_cursor, 0);

    struct Case {
        int item;
        SDL_Keycode key;
        bool lives, health;
        const char* toast;
    };
    // Lives and health are the states after the press, and each case starts from what the one
    // before it left. Return, Left, Right, Space and X all toggle.
    const Case toggles[] = {
        {0, SDLK_RETURN, true, false, "Infinite lives on"},   {0, SDLK_LEFT, false, false, "Infinite lives off"},
        {0, SDLK_RIGHT, true, false, "Infinite lives on"},    {1, SDLK_SPACE, true, true, "Infinite health on"},
        {1, SDLK_x, true, false, "Infinite health off"},
    };
    for (const Case& k : toggles) {
        menu_state.cheats_cursor = k.item;
        press(k.key);
        EXPECT_EQ(cheats.infinite_lives, k.lives) << k.toast;
        EXPECT_EQ(cheats.infinite_health, k.health) << k.toast;
        EXPECT_STREQ(current_toast(), k.toast);
    }

    menu_state.cheats_cursor = 2;
    show_toast("", 0);
    for (SDL_Keycode key : {SDLK_LEFT, SDLK_RIGHT, SDLK_a}) {
        press(key);
        // 0xFF is what work RAM holds at power-on, so the count is untouched: this line carries
        // out an action, and Left, Right and a letter must not set it off.
        EXPECT_EQ(c->ram[RAM_QUIBS], 0xFF) << key;
    }
    press(SDLK_RETURN);
    // The count is kept as decimal digits, four bits each: 0x99 is the 99 that the toast gives.
    EXPECT_EQ(c->ram[RAM_QUIBS], 0x99);
    EXPECT_STREQ(current_toast(), "99 quibs");

    menu_state.cheats_cursor = 4; // Back
    // Back has no value to change, so Right leaves the page open and only a choosing key such as
    // Return goes back.
    press(SDLK_RIGHT);
    EXPECT_EQ(menu_state.page, PAGE_CHEATS);
    press(SDLK_RETURN);
    EXPECT_TRUE(menu_on_main_page());
    menu_state.page = PAGE_CHEATS;
    press(SDLK_ESCAPE);
    EXPECT_TRUE(menu_on_main_page());
}

TEST_F(MenuTest, CheatsReachTheFrameRunner)
{
    // Low values are put in place first, so that what the cheats write cannot be mistaken for what
    // was there.
    c->ram[RAM_LIVES] = 2;
    c->ram[RAM_HEALTH] = 1;
    menu_state.page = PAGE_CHEATS;
    menu_state.cheats_cursor = 0;
    press(SDLK_RETURN);
    menu_state.cheats_cursor = 1;
    press(SDLK_RETURN);
    // The values are read after one frame, since the cheats are applied as frames run; toggling on
    // the page only sets the flags.
    run(1);
    EXPECT_EQ(c->ram[RAM_LIVES], 0x98);
    EXPECT_EQ(c->ram[RAM_HEALTH], 3);

    // Off again: the counters are left as they are.
    press(SDLK_RETURN);
    menu_state.cheats_cursor = 0;
    press(SDLK_RETURN);
    // Written again because the cheats had changed both. Staying at 2 and 1 through a frame shows
    // that nothing refills them any more.
    c->ram[RAM_LIVES] = 2;
    c->ram[RAM_HEALTH] = 1;
    run(1);
    EXPECT_EQ(c->ram[RAM_LIVES], 2);
    EXPECT_EQ(c->ram[RAM_HEALTH], 1);
}

TEST_F(MenuTest, LevelSelectRunsThroughOffAndEveryLevelAndPatchesTheGame)
{
    // PRG large enough to hold the game's warp instruction.
    std::vector<uint8_t> prg(ROM_WARP_POINT + 3, 0);
    // In 6502 code 0xBD loads from an address indexed by X and takes three bytes. The patch
    // replaces it with 0xA9, a load of the constant that follows, and since that is only two bytes
    // long, 0xEA, which does nothing, fills the third.
    const uint8_t original[3] = {0xBD, 0x7F, 0xA7};
    std::memcpy(&prg[ROM_WARP_POINT], original, 3);
    rom_image.prg = prg.data();
    rom_image.prg_size = prg.size();
    // Returns a copy of the three bytes as they are at the call, so it can be compared after each
    // key.
    auto warp = [&] { return std::vector<uint8_t>(&prg[ROM_WARP_POINT], &prg[ROM_WARP_POINT] + 3); };

    menu_state.page = PAGE_CHEATS;
    menu_state.cheats_cursor = 3;
    press(SDLK_LEFT);
    // Off comes before level 0 in the round, so Left from off lands on the last level, 92, and
    // Right from 92 is off again.
    EXPECT_EQ(menu_state.level_select, 92);
    EXPECT_EQ(warp(), (std::vector<uint8_t>{0xA9, 92, 0xEA}));
    press(SDLK_RIGHT);
    EXPECT_EQ(menu_state.level_select, LEVEL_SELECT_OFF);
    // Choosing off has to put the original bytes back, not merely stop patching.
    EXPECT_EQ(warp(), (std::vector<uint8_t>{0xBD, 0x7F, 0xA7}));
    // From off the six presses give 0, 1, 2, 3, 4 and 5, so Return, Space and X step forward just
    // as Right does.
    for (SDL_Keycode key : {SDLK_RETURN, SDLK_SPACE, SDLK_x, SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT})
        press(key);
    EXPECT_EQ(menu_state.level_select, 5);
    EXPECT_EQ(warp(), (std::vector<uint8_t>{0xA9, 5, 0xEA}));
    // From the second level on, the bytes in the image are those of the earlier patch and no
    // longer the original. They must be recognised as the warp instruction too, or the number
    // would stay at the first level chosen.
    press(SDLK_LEFT);
    EXPECT_EQ(warp(), (std::vector<uint8_t>{0xA9, 4, 0xEA}));
    EXPECT_EQ(menu_state.page, PAGE_CHEATS);

    // A ROM without the instruction: the value still changes, the image does not.
    std::fill(prg.begin(), prg.end(), uint8_t(0));
    press(SDLK_RIGHT);
    EXPECT_EQ(menu_state.level_select, 5);
    EXPECT_EQ(warp(), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(MenuTest, ShowingAPageForTheHeadlessHook)
{
    menu_state = MenuState{};
    // Page 4 is the controller set-up page. The cursor goes to that page's own cursor and to the
    // main one alike, so both are 2 afterwards.
    EXPECT_TRUE(menu_show(4, 2));
    EXPECT_TRUE(menu_is_open());
    EXPECT_EQ(menu_state.page, PAGE_SETUP);
    EXPECT_EQ(menu_state.setup_cursor, 2);
    EXPECT_EQ(menu_state.main_cursor, 2);
    EXPECT_TRUE(menu_show(0, QUIT_ITEM));
    EXPECT_EQ(menu_state.main_cursor, QUIT_ITEM);
    // Showing the main page leaves the set-up page's cursor where it was.
    EXPECT_EQ(menu_state.setup_cursor, 2);

    menu_state = MenuState{};
    // The refused cases are a page past the last, a page below zero, a main cursor on either side
    // of its range, and row 8 of the set-up page, whose rows end at 7. The menu must stay closed
    // after all of them.
    for (auto [page, cursor] : {std::pair{PAGE_KEYS + 1, 0}, {-1, 0}, {0, MAIN_ITEMS}, {0, -1}, {4, 8}})
        EXPECT_FALSE(menu_show(page, cursor)) << page << "," << cursor;
    EXPECT_FALSE(menu_is_open());
}

namespace keys {

// A key press as SDL gives it, with the key's place on the keyboard.
SDL_Event press(SDL_Keycode key, SDL_Scancode code)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    // Both key code and scancode are filled in: the menu's own keys go by the code, while the
    // bound keys in the settings are stored as scancodes.
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    return e;
}

} // namespace keys

// The keyboard set-up page: Return waits for a key, the key pressed becomes
// the chosen one of the action under the cursor and is saved, a key another
// action had leaves it, hotkeys are refused, Escape ends a wait, Delete
// clears a key and "Reset to default" brings every key back.
TEST_F(MenuTest, KeyboardSetupBindsTheKeysPressed)
{
    EffectFlags effects;
    // Keys to be bound go through handle_event, which carries the scancode; press() gives the menu
    // only the key code and is used for moving about and choosing.
    auto event = [&](SDL_Keycode key, SDL_Scancode code) { handle_event(keys::press(key, code), effects); };
    menu_state.main_cursor = KEYBOARD_SETUP_ITEM;
    // A leftover cursor and a leftover wait, which entering the page must clear.
    menu_state.keys_cursor = 5;
    menu_state.waiting_for_key = true;
    press(SDLK_RETURN);
    ASSERT_EQ(menu_state.page, PAGE_KEYS);
    EXPECT_EQ(menu_state.keys_cursor, 0);
    EXPECT_FALSE(menu_state.waiting_for_key);
    press(SDLK_UP);
    EXPECT_EQ(menu_state.keys_cursor, KEY_SETUP_ITEMS - 1);
    press(SDLK_DOWN);

    // Jump's first key becomes K.
    for (int i = 0; i < KEY_JUMP; ++i)
        press(SDLK_DOWN);
    press(SDLK_RETURN);
    EXPECT_TRUE(menu_state.waiting_for_key);
    event(SDLK_k, SDL_SCANCODE_K);
    EXPECT_FALSE(menu_state.waiting_for_key);
    EXPECT_EQ(settings.key_jump, SDL_SCANCODE_K);
    EXPECT_EQ(settings.key_jump2, SDL_SCANCODE_SPACE);
    // The file holds the scancode as a number, not the key's name.
    EXPECT_TRUE(file_says("key_jump=" + std::to_string(SDL_SCANCODE_K)));

    // Its second key becomes Z, which Pick up had.
    press(SDLK_RIGHT);
    press(SDLK_RETURN);
    // The Right press moved the choice from the action's first key to its second, so this key goes
    // to key_jump2 and leaves the K just set alone.
    event(SDLK_z, SDL_SCANCODE_Z);
    EXPECT_EQ(settings.key_jump2, SDL_SCANCODE_Z);
    // 0 stands for no key. A key belongs to one action at a time, so binding Z to Jump takes it
    // from Pick up, and the toast says so.
    EXPECT_EQ(settings.key_pickup, 0);
    EXPECT_STREQ(current_toast(), "Z moved from Pick up  B");

    // Hotkeys and function keys are refused and the page goes on waiting;
    // Escape ends the wait and a second one leaves the page.
    press(SDLK_RETURN);
    for (auto [key, toast] : {std::pair{SDLK_p, "P is a hotkey"}, {SDLK_F6, "F6 is a hotkey"}, {SDLK_5, "5 is a hotkey"}}) {
        // The scancode is worked out from the expected toast: its first character names the key,
        // except for F6, whose name is two characters long. The temporary string lives until the
        // event call is over, so its c_str() stays valid that long.
        event(key, SDL_GetScancodeFromName(toast[0] == 'F' ? "F6" : std::string(1, toast[0]).c_str()));
        EXPECT_STREQ(current_toast(), toast);
        EXPECT_TRUE(menu_state.waiting_for_key) << toast;
    }
    event(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(menu_state.waiting_for_key);
    // Escape was not bound and the refused keys were not kept: the second key is still the Z from
    // before the wait.
    EXPECT_EQ(settings.key_jump2, SDL_SCANCODE_Z);
    EXPECT_EQ(menu_state.page, PAGE_KEYS);

    // Delete clears the chosen key.
    press(SDLK_DELETE);
    EXPECT_EQ(settings.key_jump2, 0);
    EXPECT_TRUE(file_says("key_jump2=0"));

    // Reset to default, then Back.
    while (menu_state.keys_cursor != KEY_ACTIONS)
        press(SDLK_DOWN);
    // KEY_ACTIONS is the row after the last action, "Reset to default"; Back is the row below it.
    press(SDLK_RETURN);
    EXPECT_STREQ(current_toast(), "Keyboard reset to default");
    // A newly made Settings holds the defaults, so the expected keys come from there and need not
    // be repeated here.
    const Settings defaults;
    EXPECT_EQ(settings.key_jump, defaults.key_jump);
    EXPECT_EQ(settings.key_jump2, defaults.key_jump2);
    EXPECT_EQ(settings.key_pickup, defaults.key_pickup);
    EXPECT_TRUE(file_says("key_jump=" + std::to_string(SDL_SCANCODE_X)));
    press(SDLK_DOWN);
    press(SDLK_RETURN);
    EXPECT_TRUE(menu_is_open() && menu_on_main_page());
    // Clears whatever the events above left in the global input state, so that the next test does
    // not start with it.
    input = InputState{};
}

// In the open menu, keys bound to the directions and to Jump move and choose
// as the arrows and Return do; other game keys still do nothing there.
TEST_F(MenuTest, BoundDirectionAndJumpKeysWorkTheMenu)
{
    // W and S are added as second keys, so the arrows stay bound, while K takes the place of
    // Jump's first key.
    settings.key_up2 = SDL_SCANCODE_W;
    settings.key_down2 = SDL_SCANCODE_S;
    settings.key_jump = SDL_SCANCODE_K;
    EffectFlags effects;
    auto event = [&](SDL_Keycode key, SDL_Scancode code) { handle_event(keys::press(key, code), effects); };
    event(SDLK_s, SDL_SCANCODE_S);
    event(SDLK_s, SDL_SCANCODE_S);
    EXPECT_EQ(menu_state.main_cursor, 2);
    event(SDLK_w, SDL_SCANCODE_W);
    EXPECT_EQ(menu_state.main_cursor, 1);
    // Z is Pick up's default key. It has no meaning in the menu, so the cursor stays on 1 and the
    // menu stays open.
    event(SDLK_z, SDL_SCANCODE_Z);
    EXPECT_TRUE(menu_is_open());
    EXPECT_EQ(menu_state.main_cursor, 1);
    menu_state.main_cursor = CHEATS_ITEM;
    event(SDLK_k, SDL_SCANCODE_K);
    EXPECT_EQ(menu_state.page, PAGE_CHEATS);
    input = InputState{};
}

// ---- drawing -------------------------------------------------------------------

constexpr uint32_t BEHIND = 0x804020;
// Worked out from BEHIND: 0x80 is 128, and 128 * 90 >> 8 = 45 = 0x2D; likewise 64 gives 22 = 0x16
// and 32 gives 11 = 0x0B. A change to BEHIND needs this value worked out again.
constexpr uint32_t DIMMED = 0x2D160B; // each channel * 90 >> 8
constexpr uint32_t PANEL = 0x000000;
// All the colours in this list differ, so the colour of a single pixel is enough to tell what was
// drawn there.
constexpr uint32_t BAR = 0x2040A0;
constexpr uint32_t TITLE = 0xFFD040;
constexpr uint32_t SELECTED = 0xFFFFFF;
constexpr uint32_t ITEM = 0xC0C0C0;
constexpr uint32_t HINT = 0x909090;

// Every glyph of this font is a solid 8 x 8 block in the colour asked for, so
// a probe at a text's top-left pixel finds that colour.
class MenuDrawing : public MenuTest {
protected:
    std::vector<uint8_t> chr = std::vector<uint8_t>(0x9800, 0);

    void SetUp() override
    {
        MenuTest::SetUp();
        for (int ch = 0; ch < 128; ++ch) {
            // A negative offset means the font has no tile for the character, so there is nothing
            // to fill in.
            int at = font_offset(char(ch));
            if (at < 0)
                continue;
            const bool digit = ch >= '0' && ch <= '9';
            // Letters take the colour at pixel value 3, digits at 2.
            std::memset(&chr[at], digit ? 0 : 0xFF, 8);
            // A tile is sixteen bytes: the first eight hold the low bit of each pixel, row by row,
            // and the last eight the high bit. 0xFF in both halves gives value 3 all over, and
            // 0xFF in the second half alone gives 2.
            std::memset(&chr[at + 8], 0xFF, 8);
        }
        // rom_image only points at these bytes; they belong to the fixture, so they last as long
        // as the test that draws with them.
        rom_image.chr = chr.data();
        rom_image.chr_size = chr.size();
        wide_frame.width = 432;
    }

    uint32_t at(int x, int y) const { return wide_frame.pixels[y * wide_frame.width + x]; }

    // Paints the whole picture first, so nothing from an earlier draw can pass for this one. It
    // sets the main and the cheats cursor only; a test of the set-up or keys page has to set that
    // page's cursor itself.
    void draw(int page, int cursor)
    {
        std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), BEHIND);
        menu_state.page = page;
        menu_state.main_cursor = menu_state.cheats_cursor = cursor;
        draw_menu();
    }
};

struct Probe {
    int x, y;
    uint32_t colour;
};

void expect_probes(const uint32_t* pixels, int width, const std::vector<Probe>& probes, const char* page)
{
    for (const Probe& p : probes)
        EXPECT_EQ(pixels[p.y * width + p.x], p.colour) << page << " at " << p.x << "," << p.y;
}

TEST_F(MenuDrawing, MainPageLayout)
{
    const int x0 = (432 - 208) / 2;
    draw(PAGE_MAIN, 4);
    // The probes sit on both sides of each edge. The panel covers columns x0 - 10 to x0 + 217 and
    // rows 11 to 213, and one step further out the picture is dimmed. Rows are 9 apart: item 4 has
    // its text at 30 + 36 = 66 and its bar from 65 to 73.
    expect_probes(wide_frame.pixels, 432,
                  {
                      {x0 - 11, 100, DIMMED},        {x0 - 10, 11, PANEL},        {x0 + 217, 213, PANEL},
                      {x0 + 218, 213, DIMMED},       {x0 - 10, 10, DIMMED},       {x0 - 10, 214, DIMMED},
                      {x0 + 80, 17, TITLE},          {x0 + 79, 17, PANEL},        {x0 + 8, 30, ITEM},
                      {x0 + 8, 29 + 9 * 3, PANEL},    {x0 + 8, 30 + 9 * 19, ITEM}, {x0 + 8, 30 + 9 * 4, SELECTED},
                      {x0 - 4, 29 + 9 * 4, BAR},     {x0 + 211, 37 + 9 * 4, BAR}, {x0 + 212, 37 + 9 * 4, PANEL},
                      {x0 - 4, 38 + 9 * 4, PANEL},   {x0 - 2, 30 + 9 * 4, TITLE}, {x0 + 200, 30 + 9 * 4, TITLE},
                  },
                  "main");
    // Items without a value get only the left marker; the bar on the last
    // row stays inside the panel (the list scrolled by as many items as lie
    // between it and the first item without a value).
    ASSERT_GE(KEYBOARD_SETUP_ITEM, MAIN_ITEMS_SHOWN - 1);
    draw(PAGE_MAIN, KEYBOARD_SETUP_ITEM);
    EXPECT_EQ(at(x0 - 2, 30 + 9 * (MAIN_ITEMS_SHOWN - 1)), TITLE);
    // Bar colour where an item with a value has its right marker.
    EXPECT_EQ(at(x0 + 200, 30 + 9 * (MAIN_ITEMS_SHOWN - 1)), BAR);
    EXPECT_EQ(at(x0 - 4, 37 + 9 * (MAIN_ITEMS_SHOWN - 1)), BAR);
    EXPECT_EQ(at(x0 - 4, 38 + 9 * (MAIN_ITEMS_SHOWN - 1)), PANEL);
    // Row 4 was drawn as selected before; with the cursor elsewhere it has to be back in the plain
    // colour.
    EXPECT_EQ(at(x0 + 8, 30 + 9 * 4), ITEM);
}

// The main page is longer than its panel: the list moves only as far as the
// cursor needs, a thumb at its right shows which part is shown, and opening
// the menu shows its top again.
TEST_F(MenuDrawing, MainPageScrollsToKeepTheCursorsItemShown)
{
    ASSERT_GT(MAIN_ITEMS, MAIN_ITEMS_SHOWN);
    const int x0 = (432 - 208) / 2, last_row = MAIN_ITEMS_SHOWN - 1;
    // Asks for the bar and the marker together, so neither a bar nor a marker alone counts as the
    // cursor's row.
    auto bar_on_row = [&](int row) { return at(x0 - 4, 29 + 9 * row) == BAR && at(x0 - 2, 30 + 9 * row) == TITLE; };
    auto thumb_at = [&](int y) { return at(x0 + 214, y) == HINT && at(x0 + 215, y) == HINT; };
    struct Step {
        int cursor;
        int row; // where its bar is
    };
    // The list's position is kept from one draw to the next, so these steps only hold in this
    // order. With the last item at the bottom, the top row shows item MAIN_ITEMS -
    // MAIN_ITEMS_SHOWN; the cursor can climb to that one before the list has to move.
    const Step steps[] = {
        {0, 0},
        {last_row, last_row},
        {last_row + 1, last_row},        // one past the bottom: the list moves by one
        {MAIN_ITEMS - 1, last_row},      // the last item at the bottom
        {MAIN_ITEMS - 2, last_row - 1},  // going back up, the list stays
        {MAIN_ITEMS - MAIN_ITEMS_SHOWN, 0},
        {MAIN_ITEMS - MAIN_ITEMS_SHOWN - 1, 0}, // until the cursor passes the top
        {0, 0},
    };
    for (const Step& step : steps) {
        draw(PAGE_MAIN, step.cursor);
        EXPECT_TRUE(bar_on_row(step.row)) << "cursor " << step.cursor;
        for (int row = 0; row <= last_row; ++row) {
            // Every other row is checked too, so a second bar left behind by the scrolling would
            // be found.
            if (row != step.row) {
                EXPECT_FALSE(bar_on_row(row)) << "cursor " << step.cursor << " row " << row;
            }
        }
    }
    draw(PAGE_MAIN, 0);
    // Row 29 is the first of the list and 28 + 9 * MAIN_ITEMS_SHOWN the last. The thumb must touch
    // exactly one of them at each end of the list, which also shows that it is shorter than its
    // track.
    EXPECT_TRUE(thumb_at(29));
    EXPECT_FALSE(thumb_at(28 + 9 * MAIN_ITEMS_SHOWN));
    draw(PAGE_MAIN, MAIN_ITEMS - 1);
    EXPECT_FALSE(thumb_at(29));
    EXPECT_TRUE(thumb_at(28 + 9 * MAIN_ITEMS_SHOWN));
    menu_open();
    draw(PAGE_MAIN, 0);
    EXPECT_TRUE(thumb_at(29));
}

TEST_F(MenuDrawing, OtherPagesLayout)
{
    struct Case {
        int page;
        int cursor;
        std::vector<Probe> probes;
    };
    // Left edges of the text on pages 240, 176 and 256 pixels wide, which is 30, 22 and 32
    // characters of eight pixels, centred in the picture.
    const int k0 = (432 - 240) / 2, c0 = (432 - 176) / 2, h0 = (432 - 256) / 2;
    const Case cases[] = {
        // Twenty-three lines 9 rows apart below the title, none of them empty,
        // the longest thirty characters.
        {PAGE_KEYBOARD, 0,
         {{k0 - 8, 4, PANEL}, {k0 + 247, 235, PANEL}, {k0 + 248, 235, DIMMED}, {k0 - 8, 3, DIMMED},
          {k0 - 8, 236, DIMMED}, {k0, 10, TITLE}, {k0, 18, PANEL}, {k0, 20, SELECTED}, {k0, 20 + 9 * 14, SELECTED},
          {k0, 20 + 9 * 19, SELECTED}, {k0, 20 + 9 * 20, SELECTED}, {k0, 20 + 9 * 21, SELECTED},
          {k0 + 8 * 29, 20 + 9 * 20, SELECTED}, {k0 + 8 * 30, 20 + 9 * 20, PANEL}, {k0, 20 + 9 * 22, SELECTED},
          {k0, 20 + 9 * 23, PANEL}}},
        {PAGE_RESET, 0,
         {{c0 - 8, 92, PANEL}, {c0 + 183, 139, PANEL}, {c0 + 183, 140, DIMMED}, {c0 + 32, 100, TITLE},
          {c0 + 31, 100, PANEL}, {c0 + 16, 120, SELECTED}}},
        {PAGE_QUIT, 0, {{c0 + 36, 100, TITLE}, {c0 + 35, 100, PANEL}, {c0 + 16, 120, SELECTED}}},
        {PAGE_CHEATS, 2,
         {{h0 - 10, 59, PANEL}, {h0 + 265, 171, PANEL}, {h0 + 266, 171, DIMMED}, {h0 + 104, 67, TITLE},
          {h0 + 8, 85, ITEM}, {h0 + 8, 85 + 13 * 2, SELECTED}, {h0 - 4, 83 + 13 * 2, BAR},
          {h0 + 259, 93 + 13 * 2, BAR}, {h0 + 259, 94 + 13 * 2, PANEL}, {h0 - 2, 85 + 13 * 2, TITLE},
          {h0 + 8, 85 + 13 * 4, ITEM}, {h0 + 4, 154, HINT}, {h0 + 3, 154, PANEL}}},
    };
    for (const Case& k : cases) {
        draw(k.page, k.cursor);
        expect_probes(wide_frame.pixels, 432, k.probes, ("page " + std::to_string(k.page)).c_str());
    }
    // With a level chosen the hint says how to use it, in as many letters.
    menu_state.level_select = 7;
    draw(PAGE_CHEATS, 0);
    EXPECT_EQ(at(h0 + 4, 154), HINT);
    // Thirty-one letters of eight pixels cover h0 + 4 to h0 + 251, so this is the first pixel
    // after the hint, and a hint of 32 letters would colour it.
    EXPECT_EQ(at(h0 + 4 + 8 * 31, 154), PANEL);
}

// Every page in every state it has, at 4:3, 16:9 and 21:9: outside its panel
// the picture is only dimmed, and no letter reaches the picture's outermost
// two columns or rows. The font's glyphs are solid cells here, so a cell cut
// by the panel's or the picture's edge is caught whole.
TEST_F(MenuDrawing, EveryPageKeepsItsTextInsideItsPanelAndThePicture)
{
    struct State {
        const char* name;
        int page;
        int cursor;
        bool waiting;
        int level_select;
    };
    std::vector<State> states = {
        {"keyboard", PAGE_KEYBOARD, 0, false, LEVEL_SELECT_OFF},
        {"reset", PAGE_RESET, 0, false, LEVEL_SELECT_OFF},
        {"quit", PAGE_QUIT, 0, false, LEVEL_SELECT_OFF},
    };
    // One state for each item, so that the list is also seen at each position it scrolls to.
    for (int i = 0; i < MAIN_ITEMS; ++i)
        states.push_back({"main", PAGE_MAIN, i, false, LEVEL_SELECT_OFF});
    // The last two rows are not actions and cannot wait for a button, so for them the flag stays
    // false.
    for (int i = 0; i < SETUP_ITEMS; ++i)
        for (bool waiting : {false, true})
            states.push_back({"setup", PAGE_SETUP, i, waiting && i < SETUP_ACTIONS, LEVEL_SELECT_OFF});
    // Off, the first level and the last one, since the chosen level changes the text of its line
    // and of the hint.
    for (int i = 0; i < CHEAT_ITEMS; ++i)
        for (int level : {LEVEL_SELECT_OFF, 0, LEVEL_COUNT - 1})
            states.push_back({"cheats", PAGE_CHEATS, i, false, level});
    for (int i = 0; i < KEY_SETUP_ITEMS; ++i)
        for (bool waiting : {false, true})
            states.push_back({"keys", PAGE_KEYS, i, waiting && i < KEY_ACTIONS, LEVEL_SELECT_OFF});
    // Anything in one of these colours counts as text, the markers beside the chosen line
    // included. Panel, bar and dimmed picture do not.
    const uint32_t text_colours[] = {TITLE, SELECTED, ITEM, HINT, COLOUR_WARNING};
    auto is_text = [&](uint32_t c) {
        return std::find(std::begin(text_colours), std::end(text_colours), c) != std::end(text_colours);
    };

    for (bool named : {false, true}) {
        // No controller, or one with the longest name a controller can have.
        std::snprintf(input.controller_name, sizeof input.controller_name, "%s",
                      named ? std::string(40, 'W').c_str() : "");
        for (int width : {256, 432, 560}) {
            wide_frame.width = width;
            for (const State& st : states) {
                // The second round differs only in the controller's name, so it repeats the set-up
                // page alone.
                if (named && st.page != PAGE_SETUP)
                    continue;
                menu_state.waiting_for_button = st.waiting;
                menu_state.waiting_for_key = st.waiting;
                // Even rows have the first key chosen and odd rows the second, so both columns are
                // drawn without doubling the number of states.
                menu_state.keys_column = st.cursor % 2;
                menu_state.level_select = st.level_select;
                // draw() does not set these two cursors, so the set-up and keys pages get theirs
                // here.
                menu_state.setup_cursor = st.cursor;
                menu_state.keys_cursor = st.cursor;
                draw(st.page, st.cursor);
                int left = 0, top = 0, right = 0, bottom = 0; // the panel, inclusive
                switch (st.page) {
                // At width 432 this gives 112 - 10 = 102 for left and 329 for right, the same
                // edges that the layout test probes.
                case PAGE_MAIN: left = (width - 208) / 2 - 10, top = 11, right = left + 227, bottom = 213; break;
                case PAGE_KEYBOARD: left = (width - 240) / 2 - 8, top = 4, right = left + 255, bottom = 235; break;
                case PAGE_KEYS: left = (width - 240) / 2 - 8, top = 20, right = left + 255, bottom = 217; break;
                case PAGE_RESET:
                case PAGE_QUIT: left = (width - 176) / 2 - 8, top = 92, right = left + 191, bottom = 139; break;
                case PAGE_SETUP: left = 4, top = 2, right = width - 5, bottom = 237; break;
                // At width 256 the max gives 4, so left is -6 and right is 269: the panel runs
                // past both sides, and only the rows above and below it are left to be checked as
                // dimmed. At 432 it lies between 78 and 353.
                default: left = std::max((width - 256) / 2, 4) - 10, top = 59, right = left + 275, bottom = 171; break;
                }
                const std::string where = std::to_string(width) + " " + st.name + " item " +
                                          std::to_string(st.cursor) + (st.waiting ? " waiting" : "") + " level " +
                                          std::to_string(st.level_select) + (named ? " named" : "");
                int outside = 0, at_edge = 0, letters = 0;
                for (int y = 0; y < WIDE_HEIGHT; ++y)
                    for (int x = 0; x < width; ++x) {
                        const uint32_t c = at(x, y);
                        const bool inside = x >= left && x <= right && y >= top && y <= bottom;
                        outside += !inside && c != DIMMED;
                        at_edge += (x < 2 || x >= width - 2 || y < 2 || y >= WIDE_HEIGHT - 2) && is_text(c);
                        letters += is_text(c);
                    }
                EXPECT_EQ(outside, 0) << where;
                EXPECT_EQ(at_edge, 0) << where;
                // A page that drew no text at all would pass the two checks above, so some must be
                // there.
                EXPECT_GT(letters, 0) << where;
            }
        }
    }
    // The name is global and TearDown does not clear it, so it is emptied for the tests that
    // follow.
    input.controller_name[0] = 0;
}

// On the set-up page the chosen line, "press button" included, lies on its
// bar, and a toast sits over the hint at the bottom, never over the list.
TEST_F(MenuDrawing, SetupLineOnItsBarAndToastsClearOfTheList)
{
    for (int width : {256, 432, 560}) {
        wide_frame.width = width;
        // The top of the list is asked of the page's own layout for each width, so the rows below
        // are found wherever the page puts them.
        const int x0 = (width - 240) / 2, top = setup_layout(width).list_top;
        for (int item = 0; item < SETUP_ITEMS; ++item) {
            menu_state.setup_cursor = item;
            // Actions are drawn while waiting, when the line holds "press button"; the last two
            // rows have no such state.
            menu_state.waiting_for_button = item < SETUP_ACTIONS;
            draw(PAGE_SETUP, item);
            // Lines are 11 pixels apart and the text is 8 high. The bar runs from x0 - 4 to x0 +
            // 243, so text in the selected colour must not be found in these rows beyond that.
            const int y = top + 11 * item;
            int outside_bar = 0;
            for (int x = 0; x < width; ++x)
                for (int row = y; row < y + 8; ++row)
                    outside_bar += at(x, row) == SELECTED && (x < x0 - 4 || x > x0 + 243);
            EXPECT_EQ(outside_bar, 0) << width << " item " << item;
        }
        menu_state.waiting_for_button = false;
        menu_state.setup_cursor = 6;
        draw(PAGE_SETUP, 6);
        // A copy of the page without the toast, so that any pixel the toast changes in the list's
        // area can be counted.
        const std::vector<uint32_t> without(wide_frame.pixels, wide_frame.pixels + width * WIDE_HEIGHT);
        show_toast("Controller reset to default", 1000);
        draw_toast(1000, menu_toast_top());
        int changed_in_list = 0;
        for (int y = 0; y < top + 11 * SETUP_ITEMS; ++y)
            for (int x = 0; x < width; ++x)
                changed_in_list += at(x, y) != without[size_t(y * width + x)];
        EXPECT_EQ(changed_in_list, 0) << width;
        int toast_rows = 0;
        // The toast is 228 pixels wide here: 27 letters of eight make 216, and 12 more lie around
        // them. Two pixels in from its left edge there is only its background, so counting that
        // colour down the column gives its height.
        for (int y = 0; y < WIDE_HEIGHT; ++y)
            toast_rows += at((width - 228) / 2 + 2, y) == 0x101010;
        EXPECT_EQ(toast_rows, 14) << width << ": the toast is shown";
        // The toast fills fourteen rows from its top, and the panel's last row is 237, so top + 14
        // may be 238 at most.
        EXPECT_LE(menu_toast_top() + 14, 238) << "inside the page's panel";
    }
}

TEST_F(MenuDrawing, ItemTextsShowTheCurrentValues)
{
    // Row by row, the cells holding a glyph: the item texts at their values.
    auto row_text_cells = [&](int x, int y, int cells) {
        std::string cells_seen;
        // Glyphs are solid blocks in this font, so the first pixel of a cell is enough: panel or
        // bar colour means the cell is blank.
        for (int i = 0; i < cells; ++i)
            cells_seen += at(x + 8 * i, y) == PANEL || at(x + 8 * i, y) == BAR ? ' ' : '#';
        return cells_seen;
    };
    // Only the pattern of filled and blank cells is compared, not the letters. "Slot        2 used
    // " becomes "####        # ####  ", so a value of another length shows while one of the same
    // length does not; the reading tests cover the letters.
    auto shape = [](const std::string& text) {
        std::string out;
        for (char ch : text)
            out += font_offset(ch) < 0 ? ' ' : '#';
        return out;
    };
    const int x0 = (432 - 208) / 2 + 8;
    settings.aspect = ASPECT_16_10;
    settings.slot = 2;
    std::filesystem::create_directories(dir / "saves");
    // One byte is enough: the line says "used" because the slot's file is there, not because it
    // holds a state that could be loaded.
    write_file(slot_file(2), {1});
    draw(PAGE_MAIN, 0);
    EXPECT_EQ(row_text_cells(x0, 30 + 9 * 3, 20), shape("Slot        2 used  "));
    EXPECT_EQ(row_text_cells(x0, 30 + 9 * 4, 20), shape("Screen      16x10   "));
    settings.slot = 3;
    settings.runahead = 2;
    draw(PAGE_MAIN, 0);
    EXPECT_EQ(row_text_cells(x0, 30 + 9 * 3, 20), shape("Slot        3 empty "));
    EXPECT_EQ(row_text_cells(x0, 30 + 9 * 12, 20), shape("Volume      80      "));
    EXPECT_EQ(row_text_cells(x0, 30 + 9 * 16, 20), shape("Run-ahead   2       "));
}

// Each glyph here draws only its top row, the bits of its character's code, so
// every main-page line can be read back letter by letter as drawn.
class MenuReading : public MenuTest {
protected:
    std::vector<uint8_t> chr = std::vector<uint8_t>(0x9800, 0);

    void SetUp() override
    {
        MenuTest::SetUp();
        // Starts at 1 because an empty row reads as code 0, which line_at takes for a blank.
        for (int ch = 1; ch < 128; ++ch) {
            const int at = font_offset(char(ch));
            if (at >= 0)
                chr[at] = uint8_t(ch);
        }
        rom_image.chr = chr.data();
        rom_image.chr_size = chr.size();
        wide_frame.width = 432;
    }

    // The main page's lines as drawn, trailing blanks left out: the page's
    // first screenful with the cursor on the first item, then the rest with
    // the cursor on the last.
    std::vector<std::string> main_page_lines()
    {
        std::vector<std::string> lines;
        for (int cursor : {0, MAIN_ITEMS - 1}) {
            std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), BEHIND);
            menu_state.page = PAGE_MAIN;
            menu_state.main_cursor = cursor;
            draw_menu();
            // The first pass has read MAIN_ITEMS_SHOWN lines, and the rest stand at the bottom of
            // the second screen. If 20 of 34 items were shown, 14 would be left, starting at row
            // 20 - 14 = 6. This needs the list to be no longer than two screens.
            const int first_row = cursor == 0 ? 0 : MAIN_ITEMS_SHOWN - (MAIN_ITEMS - int(lines.size()));
            for (int row = first_row; row < MAIN_ITEMS_SHOWN && int(lines.size()) < MAIN_ITEMS; ++row)
                lines.push_back(line_at(30 + 9 * row, (432 - 208) / 2 + 8, 24));
        }
        return lines;
    }

    // The lines as the reader reads them: a character the font lacks is drawn
    // from its built-in tile, whose top row the reader takes for the code.
    static std::vector<std::string> as_read(const std::vector<std::string>& lines)
    {
        std::vector<std::string> out;
        for (const std::string& line : lines) {
            std::string read;
            for (char ch : line) {
                const uint8_t* tile = font_offset(ch) < 0 ? builtin_glyph(ch) : nullptr;
                // The top row in both halves of the tile, joined, gives the pixels that are not
                // background, which is just what line_at sees.
                const int code = tile ? tile[0] | tile[8] : 0;
                read += tile ? (code ? char(code) : ' ') : ch;
            }
            // For a line of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the
            // result is an empty string.
            out.push_back(read.substr(0, read.find_last_not_of(' ') + 1));
        }
        return out;
    }

    // The text of `cells` cells from (x0, y), trailing blanks left out.
    std::string line_at(int y, int x0, int cells)
    {
        const uint32_t* row = wide_frame.pixels + y * 432;
        std::string line;
        for (int cell = 0; cell < cells; ++cell) {
            int code = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const uint32_t c = row[x0 + 8 * cell + bit];
                // The leftmost pixel is the highest bit. "A" is 0x41, drawn as 01000001, and code
                // goes 0, 1, 2, 4, 8, 16, 32, 65. Any colour but the panel's and the bar's counts
                // as a set pixel, so chosen and plain lines read alike.
                code = code << 1 | (c != PANEL && c != BAR);
            }
            line += code ? char(code) : ' ';
        }
        return line.substr(0, line.find_last_not_of(' ') + 1);
    }
};

// The keyboard controls page names every key, the bound ones as they are bound.
TEST_F(MenuReading, ControlsPageNamesEveryKeyAsBound)
{
    auto controls_lines = [&] {
        std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), BEHIND);
        menu_state.page = PAGE_KEYBOARD;
        draw_menu();
        std::vector<std::string> lines;
        // Twenty-three rows 9 pixels apart, each read over the page's full thirty cells.
        for (int k = 0; k < 23; ++k)
            lines.push_back(line_at(20 + 9 * k, (432 - 240) / 2, 30));
        return lines;
    };
    const std::vector<std::string> defaults = {
        "Move          arrows",
        "Jump          X Space",
        "Pick up       Z Ctrl",
        "Start         Enter",
        "Select        Backspace RShift",
        "Menu          Esc",
        "Quick save    F5",
        "Quick load    F9",
        "Slot          1 to 9",
        "Fast forward  Tab (hold)",
        "Fast on/off   F",
        "Rewind        R (hold)",
        "Volume  - =   Mute  M",
        "Fullscreen F11 Screenshot F12",
        "Screen F1     Upscale F2",
        "TV effect F3  Video clip F10",
        "Debug overlay F4  Timer F6",
        "Retry level Home  Slow End",
        "Pause  P     One frame  .",
        "Movie  F7    Show input F8",
        "Controllers   Controller setup",
        "Keys          Keyboard setup",
        "Press any key",
    };
    // Some of the signs on this page are not in the font, so the expected lines are first turned
    // into what the reader makes of their built-in tiles.
    EXPECT_EQ(controls_lines(), as_read(defaults));

    settings.key_up = SDL_SCANCODE_W;
    settings.key_down = SDL_SCANCODE_S;
    settings.key_left = SDL_SCANCODE_A;
    settings.key_right = SDL_SCANCODE_D;
    settings.key_jump = SDL_SCANCODE_K;
    // 0 means no key is bound, and an action left without any key is shown as "none".
    settings.key_start = 0;
    settings.key_rewind2 = SDL_SCANCODE_Q;
    settings.key_fast_toggle = 0;
    settings.key_select = SDL_SCANCODE_CAPSLOCK;
    const std::vector<std::string> bound = controls_lines();
    EXPECT_EQ(bound[0], "Move          W S A D");
    EXPECT_EQ(bound[1], "Jump          K Space");
    EXPECT_EQ(bound[3], "Start         none");
    // The label and its gap take 14 cells and "Caps Lock RShift" takes 16, which fills the thirty
    // cells exactly and so is still written out.
    EXPECT_EQ(bound[4], "Select        Caps Lock RShift");
    EXPECT_EQ(bound[10], as_read({"Fast on/off   none"})[0]);
    EXPECT_EQ(bound[11], as_read({"Rewind        R Q (hold)"})[0]);
    // Keys that would run past the page's edge are left to the set-up page.
    settings.key_down = SDL_SCANCODE_DOWN;
    settings.key_select = SDL_SCANCODE_PRINTSCREEN;
    EXPECT_EQ(controls_lines()[0], "Move          W Down A D");
    settings.key_left = SDL_SCANCODE_LEFT;
    settings.key_right = SDL_SCANCODE_RIGHT;
    // "W Down Left Right" is 17 characters, and with the 14 before it the line would be 31, one
    // more than fits. With two arrows fewer, as just above, it was 24.
    EXPECT_EQ(controls_lines()[0], "Move          Keyboard setup");
    EXPECT_EQ(controls_lines()[4], "Select        Keyboard setup");
}

TEST_F(MenuReading, MainPageLinesSayEachValueAsTheMenuAlwaysHas)
{
    // The position in this list is the item's number, so an item added to the page needs its line
    // at the same place here.
    const std::vector<std::string> defaults = {
        "Resume", "Save state", "Load state", "Slot        1 empty", "Screen      16x9", "Upscale     Scale2x",
        "Sharp pixels on", "Colours     Bright", "TV effect   off", "Flicker     original", "Extras      on",
        "Fullscreen  off", "Volume      80", "Music       100", "Effects     100", "Sound       Stereo",
        "Run-ahead   0", "Pixel shape square", "Integer scale off", "Window size 3x", "Fast forward x4", "Timer       off",
        "Ghost       off", "Retry level", "Slow motion off", "Focus pause on", "Open cartridge", "Recent", "Keyboard setup", "Controller setup", "Keyboard controls", "Cheats", "Reset game", "Quit",
    };
    // Set by hand, so that the lists below do not depend on the sound settings the fixture starts
    // with.
    settings.music = settings.sfx = 100;
    settings.stereo = 1;
    EXPECT_EQ(main_page_lines(), defaults);

    settings.slot = 2;
    std::filesystem::create_directories(dir / "saves");
    write_file(slot_file(2), {1});
    settings.aspect = ASPECT_21_9;
    settings.filter = FILTER_NONE;
    settings.sharp = 0;
    settings.colours = COLOURS_SOFT;
    settings.scanlines = TV_CRT;
    settings.noflicker = 1;
    settings.extras = 0;
    settings.fullscreen = 1;
    settings.volume = 0;
    settings.music = 30;
    settings.sfx = 5;
    settings.stereo = 0;
    settings.runahead = 2;
    settings.focus_pause = 0;
    // Starts as a copy of the defaults, so every line not named below must come out unchanged; a
    // setting that altered a neighbour's line would be caught.
    std::vector<std::string> changed = defaults;
    const std::pair<int, const char*> lines[] = {
        {3, "Slot        2 used"},  {4, "Screen      21x9"},     {5, "Upscale     Off"}, {6, "Sharp pixels off"},
        {7, "Colours     Soft"},    {8, "TV effect   CRT"},      {9, "Flicker     removed"},
        {10, "Extras      off"},    {11, "Fullscreen  on"},      {12, "Volume      0"},   {13, "Music       30"},
        {14, "Effects     5"},      {15, "Sound       Mono"},    {16, "Run-ahead   2"},
        {FOCUS_PAUSE_ITEM, "Focus pause off"},
    };
    for (const auto& [item, line] : lines)
        changed[size_t(item)] = line;
    EXPECT_EQ(main_page_lines(), changed);

    // A second round for values that the first one could not show, as each setting has only one
    // value at a time.
    settings.aspect = ASPECT_16_10;
    settings.filter = FILTER_SCALE6X;
    settings.colours = COLOURS_WARM;
    settings.scanlines = TV_SCANLINES;
    const std::vector<std::string> more = main_page_lines();
    EXPECT_EQ(more[4], "Screen      16x10");
    EXPECT_EQ(more[5], "Upscale     Scale6x");
    EXPECT_EQ(more[7], "Colours     Warm");
    EXPECT_EQ(more[8], "TV effect   Scanlines");

    settings.volume = 70;
    // Muting is kept apart from the volume: the line still gives 70 and adds the word.
    settings.muted = 1;
    EXPECT_EQ(main_page_lines()[12], "Volume      70 muted");
}

// Level select names what the level is and its number, as --warp takes it.
TEST_F(MenuReading, LevelSelectNamesTheLevelsKind)
{
    const struct {
        int level;
        const char* line;
    } cases[] = {
        {LEVEL_SELECT_OFF, "Level select    off"}, {0, "Level select    level 0"},
        {0x44, "Level select    room 68"},          {LEVEL_ARENA, "Level select    arena 70"},
        {LEVEL_CLOUD_ROOM, "Level select    room 71"}, {LEVEL_NIGHT, "Level select    room 84"},
        {LEVEL_ONE_COLOUR_FIRST, "Level select    screen 85"}, {LEVEL_STAR_SCREEN, "Level select    screen 91"},
        {LEVEL_SLIDER, "Level select    level 92"},
    };
    const int x0 = (432 - 256) / 2 + 8, y = 85 + 13 * 3;
    menu_state.page = PAGE_CHEATS;
    for (const auto& k : cases) {
        menu_state.level_select = k.level;
        std::fill(std::begin(wide_frame.pixels), std::end(wide_frame.pixels), BEHIND);
        draw_menu();
        std::string line;
        for (int cell = 0; cell < 28; ++cell) {
            int code = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const uint32_t c = wide_frame.pixels[y * 432 + x0 + 8 * cell + bit];
                // Read back bit by bit as line_at does, but at this page's place and over 28
                // cells; the longest line expected, "Level select    screen 85", has 25.
                code = code << 1 | (c != PANEL && c != BAR);
            }
            line += code ? char(code) : ' ';
        }
        EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), k.line) << k.level;
    }
}

// ---- the ways in and out -------------------------------------------------------

namespace events {

// The scancode stays 0 here, unlike in keys::press, so these events can only be understood by
// their key code.
SDL_Event key(SDL_Keycode code, bool repeat = false)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.repeat = repeat;
    e.key.keysym.sym = code;
    return e;
}

SDL_Event button(int b)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = uint8_t(b);
    return e;
}

SDL_Event of_type(uint32_t type, uint8_t window_event = 0)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    // The type is the first member of every kind of event in the union, so filling in window.event
    // after it does not disturb it.
    e.type = type;
    e.window.event = window_event;
    return e;
}

} // namespace events

TEST_F(MenuTest, EventsThatOpenTheMenuOnItsFirstItem)
{
    struct Case {
        const char* name;
        SDL_Event event;
        bool touch_visible;
        bool opens;
    };
    // Escape held down sends repeats. If those opened the menu, the press that closes it would
    // bring it straight back, so only a first press counts. Button 8 is the one the menu action
    // has by default.
    const Case cases[] = {
        {"Escape", events::key(SDLK_ESCAPE), false, true},
        {"Escape repeated", events::key(SDLK_ESCAPE, true), false, false},
        {"back key", events::key(SDLK_AC_BACK), false, true},
        {"guide button", events::button(SDL_CONTROLLER_BUTTON_GUIDE), false, true},
        {"menu button", events::button(8), false, true},
        {"A button", events::button(SDL_CONTROLLER_BUTTON_A), false, false},
        {"to the background", events::of_type(SDL_APP_WILLENTERBACKGROUND), false, true},
        {"focus lost, touch shown", events::of_type(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST), true, true},
        {"focus lost, no touch", events::of_type(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST), false, false},
    };
    // Switched off, so the two focus cases differ in touch_visible and nothing else.
    env_switches.touch = false;
    for (const Case& k : cases) {
        menu_state = MenuState{};
        // Starts away from 0, so that a menu opened without going back to its first item is
        // noticed.
        menu_state.main_cursor = 5;
        input.touch_visible = k.touch_visible;
        EffectFlags effects;
        handle_event(k.event, effects);
        EXPECT_EQ(menu_is_open(), k.opens) << k.name;
        if (k.opens) {
            EXPECT_TRUE(menu_on_main_page()) << k.name;
            EXPECT_EQ(menu_state.main_cursor, 0) << k.name;
        }
    }
    input = InputState{};
}

TEST_F(MenuTest, ControllerAndKeyEventsWhileTheMenuIsOpen)
{
    EffectFlags effects;
    // Key repeats move the cursor; hotkeys do not apply.
    handle_event(events::key(SDLK_DOWN, true), effects);
    // With the menu closed F1 changes the screen's shape; here the aspect must stay as it was.
    handle_event(events::key(SDLK_F1), effects);
    EXPECT_EQ(menu_state.main_cursor, 1);
    EXPECT_EQ(settings.aspect, ASPECT_16_9);

    // The menu button closes the main page; elsewhere it is only its other mappings.
    menu_state.page = PAGE_CHEATS;
    // Off the main page the menu button does not close anything, while B, sent next, goes back one
    // page.
    handle_event(events::button(8), effects);
    EXPECT_TRUE(menu_is_open());
    EXPECT_EQ(menu_state.page, PAGE_CHEATS);
    handle_event(events::button(SDL_CONTROLLER_BUTTON_B), effects);
    EXPECT_TRUE(menu_on_main_page());
    handle_event(events::button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), effects);
    // The repeated Down at the start had moved it to 1, and the visit to the cheats page left it
    // there, so one more step gives 2.
    EXPECT_EQ(menu_state.main_cursor, 2);
    handle_event(events::button(8), effects);
    EXPECT_FALSE(menu_is_open());

    // The back key acts as Escape in the open menu.
    menu_open();
    menu_state.page = PAGE_KEYBOARD;
    // The first press leaves the keyboard page and the second closes the menu, one level at a
    // time.
    handle_event(events::key(SDLK_AC_BACK), effects);
    EXPECT_TRUE(menu_is_open() && menu_on_main_page());
    handle_event(events::key(SDLK_AC_BACK), effects);
    EXPECT_FALSE(menu_is_open());
    input = InputState{};
}

} // namespace
